// The acceptance run of the magnetometer calibration, on a real X display
// (skipped elsewhere), with real input events on the real windows: a
// recording of a logger with known hard and soft iron is loaded through the
// file dialog; its heading saved from the save page is visibly wrong; a
// bookmark over its tumble is added from the view's button and chosen for the
// correction with Alt + right click in the strip; the "Mag calibration"
// page's buttons correct it, and the saved heading at rest is within 1 degree
// of the true one. A right click in the view with the correction started
// runs the angle scan, whose progress window's "Cancel" stops it; Ctrl + click
// on that button undoes the corrections and the saved heading is as before. The correction screens
// are then walked from the view's buttons: the bookmark chosen in the strip
// appears in the right cloud, the ellipsoid and the synthetic sphere follow.
// Last an own .raw file with fly-wire channels is loaded, a fly-wire offset
// bar moved to 0.1 g with the keys, and its saved column read back.
// With ZARK_SCREENSHOT_DIR set every step leaves a screenshot.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "gui/acceptance/acceptance_steps.h"

namespace zark::test {
namespace {

TEST(AcceptanceMagnetometer, CalibratedFromTheWindowToItsSavedHeading) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    AcceptanceRun run("zark_acceptance_mag");
    ASSERT_TRUE(run.calibrate_magnetometer());
    run.scan_and_cancel();
    run.undo_from_the_view();
    run.wizard_screens_from_the_view();
    run.fly_wire_offset_moves_its_saved_channel();
    run.close_through_question();
}

}  // namespace
}  // namespace zark::test
