// The acceptance run of the time/date/offsets file, on a real X display
// (skipped elsewhere), with real input events on the real windows: the
// pitched recording loaded through the file dialog, then a .tdo file written
// by the program with magnetometer offsets, an acceleration offset, a logger
// orientation and a pressure subtraction loaded through "Load TDO file"; the
// restored boxes and channels are checked and the program closes through its
// question. With ZARK_SCREENSHOT_DIR set every step leaves a screenshot.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "gui/acceptance/acceptance_steps.h"

namespace zark::test {
namespace {

TEST(AcceptanceTdo, RestoredThroughItsButton) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    AcceptanceRun run("zark_acceptance_tdo");
    ASSERT_TRUE(run.set_points_per_split(2000));
    ASSERT_TRUE(run.select_recording());
    ASSERT_TRUE(run.load());
    run.tdo_restored_through_its_button();
    run.close_through_question();
}

}  // namespace
}  // namespace zark::test
