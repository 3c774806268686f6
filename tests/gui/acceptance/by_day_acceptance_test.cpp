// The acceptance run of loading by days, on a real X display (skipped
// elsewhere), with real input events on the real windows: the pitched
// recording selected through the file dialog, cut into days from the start
// screen's "Load/export by days" and saved day by day ("Split file - Go!"),
// the day files read back; the program closes through its question. With
// ZARK_SCREENSHOT_DIR set every step leaves a screenshot.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "gui/acceptance/acceptance_steps.h"

namespace zark::test {
namespace {

TEST(AcceptanceByDay, SplitFileGoSavesEveryDay) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    AcceptanceRun run("zark_acceptance_by_day");
    ASSERT_TRUE(run.set_points_per_split(2000));
    ASSERT_TRUE(run.select_recording());
    run.by_day_split_saves_every_day();
    run.close_through_question();
}

}  // namespace
}  // namespace zark::test
