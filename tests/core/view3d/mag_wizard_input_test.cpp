// The magnetometer wizard's presses in the 3D view once the ellipsoid of the
// selected readings is fitted: Shift + left press in the central square turns
// the ellipse's long axis to the pointer and fits again; a right press on free
// space runs the angle scan with progress, which "Cancel" stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "../channels/channel_fixture.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "markers/state.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/state.h"
#include "settings/state.h"
#include "support/input_harness.h"
#include "support/scripted_ui.h"
#include "view3d/state.h"
#include "vis/instances.h"

namespace zark {
namespace {

// Readings of a logger turned through every direction, with hard iron and a
// squashed soft iron, one bookmark over them chosen for the correction, and
// the first stage run: the wizard shows the fitted ellipsoid.
class MagWizardInput : public ::testing::Test {
protected:
    void SetUp() override {
        before_ = vis_ui_port();
        vis_ui_port() = &ui;
        testing_support::load_empty_split(kPoints);
        const double pi = 3.14159265358979323846;
        for (std::int64_t i = 0; i < kPoints; ++i) {
            const double t = pi * static_cast<double>(i) / (kPoints - 1);
            const double f = 2 * pi * 30 * static_cast<double>(i) / (kPoints - 1);
            const double v[3] = {std::cos(t) * 9600 + 700, std::sin(t) * std::cos(f) * 8000 - 400,
                                 std::sin(t) * std::sin(f) * 6400 + 250};
            for (int k = 0; k < 3; ++k) {
                graph_data.set(ch::mag_x + k, i, static_cast<std::int32_t>(v[k]));
                graph_data.set(ch::mag_decoded_x + k, i, static_cast<std::int32_t>(v[k]));
            }
        }
        initial_events_per_file = total_events = kPoints;
        current_split = 1;
        bookmark_table.clear();
        Bookmark b;
        b.start = 5;
        b.stop = kPoints - 5;
        b.selected_mag_correction = 1;
        bookmark_table.push_back(b);
        which_3d_mag_corr_bm_selection = 1;
        opengl_new_system_enable = true;  // the split's load switched the view's handlers off
        ASSERT_TRUE(opengl_mag_find_r_button_actual(ui));
        ASSERT_TRUE(mag_calibration_work.end_found);
        ui.shown.clear();
    }
    void TearDown() override {
        bookmark_table.clear();
        which_3d_mag_corr_bm_selection = 0;
        mag_calibration_work = {};
        ellipse_cor_speed = 2;
        ellipsoid_mag_variance = ellipsoid_mag_variance_calculating = 0;
        apply_ellipsoid = false;
        vis_ui_port() = before_;
    }
    static int slider(const char* name) { return given_value(name, 9999); }
    PixelPoint at_view(double xv, double yv) const { return h.pixel_of_view(xv, yv); }

    static constexpr std::int64_t kPoints = 6000;
    test::InputHarness h;  // sets the window's store up before the stage runs
    test::ScriptedUi ui;
    UiPort* before_ = nullptr;
};

TEST_F(MagWizardInput, ShiftLeftPressInTheSquareTurnsTheAxisAndFitsAgain) {
    const MagVec found = mag_calibration_work.found_end;
    const PixelPoint p = at_view(0.1, -0.2);
    which_3d_mag_corr_bm_selection_in_square = 0;
    h.press(kLeftButton, p.x, p.y, kShiftKey);
    EXPECT_EQ(which_3d_mag_corr_bm_selection_in_square, 1) << "the square lit while the button is held";
    h.release(kLeftButton, p.x, p.y, kShiftKey);
    EXPECT_EQ(which_3d_mag_corr_bm_selection_in_square, 0) << "and dimmed again at the release";
    EXPECT_EQ(slider("opengl_mag_find_method_xy_correct_slider"), 45);
    EXPECT_EQ(slider("opengl_mag_find_method_xz_correct_slider"), -90);
    // The second stage ran on the end turned by those angles.
    const MagVec turned = turn_far_end(found, 45, -90);
    EXPECT_NEAR(max_ellipse_x, turned.x, 1e-9);
    EXPECT_NEAR(max_ellipse_y, turned.y, 1e-9);
    EXPECT_NEAR(max_ellipse_z, turned.z, 1e-9);
    EXPECT_EQ(max_ellipse_mousex, static_cast<int>(p.x));
    EXPECT_GT(h.frames, 0);
}

TEST_F(MagWizardInput, OtherPressesLeaveTheAnglesAlone) {
    struct Case {
        const char* what;
        double xv, yv;
        std::uint32_t mods;
        int selection;
    } cases[] = {
        {"outside the square", 0.55, 0.0, kShiftKey, 1},
        {"Ctrl held with Shift", 0.1, 0.1, kShiftKey | kCtrlKey, 1},
        {"no Shift", 0.1, 0.1, 0, 1},
        {"the bookmark selection off", 0.1, 0.1, kShiftKey, 0},
    };
    for (const Case& c : cases) {
        set_given_value("opengl_mag_find_method_xy_correct_slider", 7);
        set_given_value("opengl_mag_find_method_xz_correct_slider", -7);
        which_3d_mag_corr_bm_selection = c.selection;
        const PixelPoint p = at_view(c.xv, c.yv);
        h.press(kLeftButton, p.x, p.y, c.mods);
        h.release(kLeftButton, p.x, p.y, c.mods);
        EXPECT_EQ(slider("opengl_mag_find_method_xy_correct_slider"), 7) << c.what;
        EXPECT_EQ(slider("opengl_mag_find_method_xz_correct_slider"), -7) << c.what;
    }
}

TEST_F(MagWizardInput, RightPressRunsTheAngleScanWithProgress) {
    ellipse_cor_speed = 30;  // 12 x 12 angle pairs
    const PixelPoint p = at_view(0.9, 0.6);
    h.press(kRightButton, p.x, p.y);
    h.release(kRightButton, p.x, p.y);
    const MagCalibrationWork& w = mag_calibration_work;
    ASSERT_EQ(w.scan_results.size(), kScanEntries);
    // The track bars hold the scanned pair of least spread, and the last fit
    // is that pair's.
    int best_a = 0, best_b = 0, scanned = 0;
    double best = std::numeric_limits<double>::infinity();
    for (int a = -179; a < 180; a += 30)
        for (int b = -179; b < 180; b += 30) {
            const double v = w.scan_results[scan_index(a, b)];
            ++scanned;
            if (v < best) best = v, best_a = a, best_b = b;
        }
    EXPECT_EQ(scanned, 144);
    EXPECT_EQ(slider("opengl_mag_find_method_xy_correct_slider"), best_a);
    EXPECT_EQ(slider("opengl_mag_find_method_xz_correct_slider"), best_b);
    EXPECT_NEAR(w.mean_mag_dist, best, 1e-12);
    EXPECT_EQ(ellipsoid_mag_variance, 1) << "the search map stays";
    EXPECT_EQ(ellipsoid_mag_variance_calculating, 0);
    ASSERT_FALSE(ui.of_kind("progress").empty());
    EXPECT_EQ(ui.of_kind("progress").back().caption, "1000/1000");
    EXPECT_EQ(ui.shown.back().kind, "progress hidden");
    ASSERT_GE(h.console.size(), 2u);
    EXPECT_EQ(h.console.front(), "Running mag scan:");
    EXPECT_NE(h.console.back().find(" (Final variance) " + std::to_string(best_a) + " " + std::to_string(best_b)),
              std::string::npos)
        << h.console.back();
}

TEST_F(MagWizardInput, CancelStopsTheScanEarly) {
    ellipse_cor_speed = 2;  // 180 x 180 angle pairs
    ui.cancel_at_progress = 1;
    const PixelPoint p = at_view(0.9, 0.6);
    h.press(kRightButton, p.x, p.y);
    h.release(kRightButton, p.x, p.y);
    int scanned = 0;
    for (const double v : mag_calibration_work.scan_results) scanned += v != 0 ? 1 : 0;
    EXPECT_LT(scanned, 180 * 180 / 2) << "the scan stopped long before its end";
    EXPECT_EQ(ellipsoid_mag_variance_calculating, 0);
    EXPECT_EQ(ui.shown.back().kind, "progress hidden");
}

}  // namespace
}  // namespace zark
