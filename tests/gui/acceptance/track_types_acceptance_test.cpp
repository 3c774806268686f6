// The acceptance run of the track types on a real X display (skipped
// elsewhere), with real input events: the generated recording loaded, its GPS
// fixes synchronised, then a GPS track, parallel coordinates and a
// centripetal track added from the view's type list, each built and drawn.
// With ZARK_SCREENSHOT_DIR set every step leaves a screenshot.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "gui/acceptance/acceptance_steps.h"

namespace zark::test {
namespace {

TEST(AcceptanceTrackTypes, GpsParallelAndCentripetalFromTheTypeList) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    AcceptanceRun run("zark_acceptance_track_types");
    ASSERT_TRUE(run.set_points_per_split(2000));
    ASSERT_TRUE(run.select_recording());
    ASSERT_TRUE(run.load());
    run.traces_drawn();
    if (run.import_and_sync_gps()) run.track_types_from_type_list();
    run.close_through_question();
}

}  // namespace
}  // namespace zark::test
