/*
 * Handles the two presses the magnetometer wizard takes while its fitted ellipsoid is shown. The
 * Shift + left press sets both correction track bars from the pointer's place and reruns the
 * second fit. The right press runs the angle scan behind a stoppable progress window and logs the
 * best pair. Both need a window port, and both end by marking the state changed and drawing a
 * frame.
 */
#include "view3d/input_mag_wizard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/control_store.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/state.h"
#include "platform/ui_port.h"
#include "view3d/input_actions.h"
#include "view3d/input_services.h"
#include "view3d/state.h"
#include "vis/instances.h"

namespace zark {
namespace {

// Half-width of the central square in view units; a press beyond it in x or y is not taken.
constexpr double kSquareHalf = 0.4;
constexpr double kDegreesPerUnit = 450.0;
constexpr int kAngleLimit = 179;
// Resolution of the progress bar: the scan's fraction done, 0 … 1, becomes 0 … 1000.
constexpr int kProgressSteps = 1000;

// Pointer place to whole track-bar degrees, clamped to ±179: xv 0.2 gives 0.2 × 450 = 90, while xv
// 0.4 gives 180, which is held at 179.
int slider_angle(double units) {
    return std::clamp(static_cast<int>(units * kDegreesPerUnit), -kAngleLimit, kAngleLimit);
}

}  // namespace

bool mag_wizard_ellipsoid_shown() {
    const MagCalibrationWork& w = mag_calibration_work;
    return which_3d_mag_corr_bm_selection != 0 && w.end_found && !w.points.empty() && which_3d_mag_synth == 0;
}

bool mag_wizard_white_line_press(const PressContext& c) {
    if (c.ev.button != kLeftButton || !ModPattern::only(kShiftKey).matches(c.m)) return false;
    if (!mag_wizard_ellipsoid_shown()) return false;
    if (std::fabs(c.p.xv) > kSquareHalf || std::fabs(c.p.yv) > kSquareHalf) return false;
    UiPort* ui = vis_ui_port();
    if (!ui) return false;
    // The square is lit while the button is held in it (the release clears it).
    which_3d_mag_corr_bm_selection_in_square = 1;
    max_ellipse_mousex = static_cast<int>(c.p.px);
    max_ellipse_mousey = static_cast<int>(c.p.py);
    set_given_value("opengl_mag_find_method_xy_correct_slider", slider_angle(c.p.xv));
    set_given_value("opengl_mag_find_method_xz_correct_slider", slider_angle(c.p.yv));
    // The second stage turns the found end by the two track bars.
    update_second_ellipsoid_now(*ui);
    opengl_state_change = true;
    input_services().draw_frame();
    return true;
}

bool mag_wizard_scan_press(const PressContext& c) {
    if (c.ev.button != kRightButton || !c.m.none() || which_3d_engaged != 0) return false;
    if (!mag_wizard_ellipsoid_shown()) return false;
    // While a scan is running, the press is still taken, so it reaches no other handler, but no
    // second scan starts.
    if (ellipsoid_mag_variance_calculating != 0) return true;  // one scan at a time
    UiPort* ui = vis_ui_port();
    if (!ui) return false;
    input_services().console("Running mag scan:");
    AngleScanOptions options;
    options.step = std::max(1, ellipse_cor_speed);
    // The scan calls this with its fraction done, and a false return asks it to stop. Cancel
    // zeroes ellipsoid_mag_variance, and from then on that zero is what gets returned.
    options.progress = [ui](double done) {
        const int value = static_cast<int>(std::lround(std::clamp(done, 0.0, 1.0) * kProgressSteps));
        if (!ui->show_stoppable_progress(value, kProgressSteps, "Running mag scan")) ellipsoid_mag_variance = 0;
        return ellipsoid_mag_variance != 0;
    };
    const AngleScan scan = run_mag_angle_scan(*ui, options);
    ui->hide_progress();
    // A result line is written only if at least one angle pair ran.
    if (scan.runs > 0) {
        char line[160];
        std::snprintf(line, sizeof line, "%g (Final variance) %d %d", mag_calibration_work.mean_mag_dist,
                      scan.best_xy, scan.best_xz);
        input_services().console(line);
    }
    opengl_state_change = true;
    input_services().draw_frame();
    return true;
}

}  // namespace zark
