// The acceptance run's walk through the magnetometer-correction screens of
// the 3D view, with real input events on the view's window and the pixels
// read back from the screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <memory>

#include "app/qt/main_form.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "core/display_state.h"
#include "core/state.h"
#include "markers/state.h"
#include "orientation/mag_calibration_steps.h"
#include "view3d/mag_wizard.h"
#include "view3d/placement.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"

namespace zark::test {

namespace {

// Lit pixels (any channel above 40) of a grab within a rectangle of view units.
int lit_in(const QImage& img, QPoint a, QPoint b) {
    int lit = 0;
    for (int y = std::max(0, std::min(a.y(), b.y())); y <= std::min(img.height() - 1, std::max(a.y(), b.y())); ++y)
        for (int x = std::max(0, std::min(a.x(), b.x())); x <= std::min(img.width() - 1, std::max(a.x(), b.x())); ++x) {
            const QRgb p = img.pixel(x, y);
            if (std::max({qRed(p), qGreen(p), qBlue(p)}) > 40) ++lit;
        }
    return lit;
}

}  // namespace

bool AcceptanceRun::wizard_screens_from_the_view() {
    const std::string step = "wizard_screens_from_the_view";
    if (!view_ready(step) || bookmark_table.empty()) {
        ADD_FAILURE() << step << ": skipped, no recording with a bookmark";
        return false;
    }
    GlViewWindow* w = window_->form->view_panel()->view_window();
    // A correction left on by an earlier step is ended first.
    if (which_3d_mag_corr_bm_selection != 0) click_view_control("which_3d_bkgd_mag_corr_ready", Qt::LeftButton, step);
    wait_until([] { return which_3d_mag_corr_bm_selection == 0; }, "no correction under way", std::chrono::seconds(10));

    // Screen 1 from the view's button (the pointer off it first, so coming
    // back onto it hovers it).
    QTest::mouseMove(w, window_point(0.0, -0.5));
    wait_until([] { return !which_3d_bkgd_mag_corr_ready; }, "the pointer off the button", std::chrono::seconds(5));
    if (!click_view_control("which_3d_bkgd_mag_corr_ready", Qt::LeftButton, step)) return false;
    if (!wait_until([] { return mag_wizard_screens_now().bookmarks; }, "the bookmark screen", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the view's correction button did not show the bookmark screen";
        return false;
    }
    screenshot("wizard_bookmarks");

    // The bookmark over the tumble: its category shown in the 3D view ("3D?"
    // on the bookmarks page), not chosen yet, then chosen with Alt + right click.
    Bookmark& b = bookmark_table.back();
    const std::size_t k = bookmark_table.size() - 1;
    const std::string category_box = std::string("bookmark_categ_cb_") + static_cast<char>('a' + std::clamp(b.category, 0, 13));
    if (!set_ticked(category_box.c_str(), true, step)) return false;
    const QPoint on = white_line_point((b.start + b.stop) / 2 - Left_extreme_value, 0.3);
    if (b.selected_mag_correction != 0) {
        QTest::mouseMove(w, on);
        QTest::mouseClick(w, Qt::RightButton, Qt::AltModifier, on);
        wait_until([&] { return bookmark_table[k].selected_mag_correction == 0; }, "the bookmark not chosen",
                   std::chrono::seconds(10));
    }
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    const double right_edge = std::min(2.15, box.half_width() - 0.02);
    const QPoint cloud_a = window_point(1.25, 0.45), cloud_b = window_point(right_edge, -0.45);
    int before = -1;
    wait_until(
        [&] {
            before = lit_in(grab_view(), cloud_a, cloud_b);
            return bookmark_table[k].selected_mag_correction == 0;
        },
        "the right cloud before", std::chrono::seconds(5));
    QTest::mouseMove(w, on);
    QTest::mouseClick(w, Qt::RightButton, Qt::AltModifier, on);
    int after = before;
    const bool appeared = wait_until(
        [&] {
            after = lit_in(grab_view(), cloud_a, cloud_b);
            return bookmark_table[k].selected_mag_correction != 0 && after >= before + 300;
        },
        "the chosen bookmark in the right cloud", std::chrono::seconds(10));
    std::printf("right cloud: %d lit pixels before, %d after choosing the bookmark\n", before, after);
    EXPECT_TRUE(appeared) << step << ": the chosen bookmark did not appear in the right cloud (" << before << " lit, then "
                          << after << ")";
    screenshot("wizard_bookmark_in_right_cloud");

    // The button at (0, 0.85): the ellipsoid screen. The pointer leaves the
    // bookmark first (onto the strip before it), so the bookmark's card closes.
    QTest::mouseMove(w, white_line_point(std::max<std::int64_t>(b.start - Left_extreme_value, 0) / 2, 0.3));
    wait_until([] { return !bookmark_2d_indicator_found; }, "the bookmark's card closed", std::chrono::seconds(5));
    if (!click_view_control("which_3d_mag_corr_stage2_ready", Qt::LeftButton, step)) return false;
    if (!wait_until([] { return mag_wizard_screens_now().ellipsoid && !QApplication::activeModalWidget(); },
                    "the ellipsoid screen", std::chrono::seconds(20))) {
        ADD_FAILURE() << step << ": the button under the instructions did not show the ellipsoid screen";
        return false;
    }
    EXPECT_FALSE(mag_calibration_work.points.empty()) << step << ": no readings of the chosen bookmark";
    screenshot("wizard_ellipsoid");

    // The lower button: the synthetic sphere in the perspective boxes.
    const QPoint box_a = window_point(1.2, 0.5), box_b = window_point(1.8, 0.95);
    const int box_before = lit_in(grab_view(), box_a, box_b);
    if (!click_view_control("which_3d_mag_corr_synth_ready", Qt::LeftButton, step)) return false;
    int box_after = box_before;
    const bool sphere = wait_until(
        [&] {
            box_after = lit_in(grab_view(), box_a, box_b);
            return mag_wizard_screens_now().single && box_after >= box_before + 100;
        },
        "the synthetic sphere drawn", std::chrono::seconds(10));
    std::printf("front perspective box: %d lit pixels on the ellipsoid screen, %d with the synthetic sphere\n",
                box_before, box_after);
    EXPECT_TRUE(sphere) << step << ": the synthetic-sphere screen is not drawn (" << box_before << " lit, then "
                        << box_after << ")";
    EXPECT_FALSE(mag_calibration_work.synth_sphere.empty()) << step;
    screenshot("wizard_synthetic_sphere");

    // Accepted with Yes: the ellipsoid found again, the sphere's screen gone.
    answer_next_dialog([](QWidget* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        if (!box || !box->button(QMessageBox::Yes)) return false;
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        QTest::mouseClick(yes, Qt::LeftButton, Qt::NoModifier, yes->rect().center());
        return true;
    });
    if (click_view_control("which_3d_mag_corr_stage2_synth_ready", Qt::LeftButton, step)) {
        EXPECT_TRUE(wait_until([] { return which_3d_mag_synth == 0 && !QApplication::activeModalWidget(); },
                               "the sphere accepted", std::chrono::seconds(20)))
            << step << ": the synthetic sphere's button did not close its screen";
    }
    // The correction ended from the view's button.
    click_view_control("which_3d_bkgd_mag_corr_ready", Qt::LeftButton, step);
    const bool ended =
        wait_until([] { return !mag_wizard_screens_now().any(); }, "the correction ended", std::chrono::seconds(10));
    EXPECT_TRUE(ended) << step;
    screenshot("wizard_ended");
    return appeared && sphere && ended;
}

}  // namespace zark::test
