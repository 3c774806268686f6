// The acceptance run of the counting and sphere types on a real X display
// (skipped elsewhere), with real input events on the view's window: the
// generated recording loaded, then a ball, a 1D/2D histogram, a Dubai plot, an
// orientation sphere and a 3D histogram added from the type list, each built
// and drawn in its square. With ZARK_SCREENSHOT_DIR set every step leaves a
// screenshot.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "gui/acceptance/acceptance_steps.h"

namespace zark::test {
namespace {

TEST(AcceptanceCountingTypes, EachIsAddedFromTheTypeListAndDrawn) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    AcceptanceRun run("zark_acceptance_counting");
    ASSERT_TRUE(run.set_points_per_split(2000));
    ASSERT_TRUE(run.select_recording());
    ASSERT_TRUE(run.load());
    run.traces_drawn();
    run.counting_types_from_type_list();
    run.close_through_question();
}

}  // namespace
}  // namespace zark::test
