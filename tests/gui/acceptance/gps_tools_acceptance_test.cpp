// The acceptance run of the GPS tools, on a real X display (skipped
// elsewhere), with real input events on the real windows: the pitched
// grid for the elevation service written, the elevation file made from the
// service's answer and preloaded; the recording loaded through the file
// dialog; a GPS file of a fix every 10 s loaded, synchronised, resampled to a
// fix a second and synchronised again; a GPS view drawing the terrain; the
// program closes through its question.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "gui/acceptance/acceptance_steps.h"

namespace zark::test {
namespace {

TEST(AcceptanceGpsTools, ElevationPreloadedAndTrackResampled) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    AcceptanceRun run("zark_acceptance_gps_tools");
    run.elevation_file_made_and_preloaded();
    ASSERT_TRUE(run.set_points_per_split(2000));
    ASSERT_TRUE(run.select_recording());
    ASSERT_TRUE(run.load());
    run.gps_resampled_from_gps_page();
    run.gps_view_draws_the_terrain();
    run.close_through_question();
}

}  // namespace
}  // namespace zark::test
