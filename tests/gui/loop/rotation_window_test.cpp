// Rotation correction from the real window, on a display server (xvfb-run
// with QT_QPA_PLATFORM=xcb): a generated recording is loaded with the 3D view
// and its 2D traces shown; on the "Acc/Mag rotation correction" page a
// rotation is set on the X track bar (its box shows the degrees), stored,
// and applied to the whole dataset. The split is read again turned by the
// stored rotation and the traces drawn in the view change; "Undo all
// rotations whole dataset" brings the channels back exactly. The logger
// orientation page's sign button turns red and back to lime. With
// ZARK_SCREENSHOT_DIR set the screen is saved at each step (rotation_*.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <cstdlib>
#include <vector>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "orientation/rotation_correction.h"
#include "orientation/state.h"
#include "platform/qt/qt_ui_port.h"
#include "support/temp_folder.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark::ketravon {
namespace {

constexpr int kAcc[] = {ch::acc_x, ch::acc_y, ch::acc_z, ch::acc_decoded_x, ch::acc_decoded_y, ch::acc_decoded_z};

std::vector<std::int32_t> acceleration() {
    std::vector<std::int32_t> v;
    for (int c : kAcc)
        for (std::int64_t i = 0; i < target_events; ++i) v.push_back(graph_data.at(c, i));
    return v;
}

QImage view_image(GlViewWindow* window) {
    opengl_state_change = true;
    QApplication::processEvents();
    return window->screen()->grabWindow(window->winId()).toImage();
}

// The window painted as it is now, then the screen saved.
void save(Form1& form, const char* name) {
    form.repaint();
    QApplication::processEvents();
    test::save_screen(form, name);
}

void save_view(const QImage& image, const char* name) {
    if (const char* shots = std::getenv("ZARK_SCREENSHOT_DIR")) image.save(QString(shots) + "/" + name);
}

TEST(RotationWindow, AStoredRotationTurnsTheWholeDatasetAndUndoBringsItBack) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::TempFolder dir{"zark_rotation_window"};
    const auto path = dir / "walk.txt";
    test::write_walking_recording(path, 5000);

    QtUiPort ui;
    test::MainWindowUnderTest main_window(ui, dir.path());
    auto& form = main_window.form;
    ASSERT_TRUE(test::select_and_load(*form, path, 2000));
    ASSERT_TRUE(form->view_open());
    GlViewWindow* window = form->view_panel()->view_window();
    ASSERT_NE(window, nullptr);
    opengl_new_system_enable = true;
    which_3d_show_2d_trace = 1;
    which_3d_engaged = 0;
    _2d_graphs_controllable = 1;
    ASSERT_TRUE(test::wait_until([&] { return test::view_on_screen(*form); }, "the 3D view shown"));
    const std::vector<std::int32_t> original = acceleration();
    const std::int64_t n = target_events;
    ASSERT_GT(n, 100);

    auto* tabs = form->controls().as<QTabWidget>("tabControl14");
    auto* inner = form->controls().as<QTabWidget>("tabControl_mag_offsets");
    ASSERT_TRUE(tabs && inner);
    tabs->setCurrentWidget(form->controls().widget("tab_mag_offsets_orient_anim"));
    inner->setCurrentWidget(form->controls().widget("tab_acc_mag_rot_corr"));
    auto* rotx = form->controls().as<QSlider>("opengl_rotate_selected_adjust_rotx");
    auto* rotx_box = form->controls().as<QLineEdit>("opengl_rotate_selected_adjust_rotx_tb");
    auto* list = form->controls().as<QComboBox>("rotation_correction_set_orientation19_combo");
    ASSERT_TRUE(rotx && rotx_box && list);
    ASSERT_TRUE(test::wait_until([&] { return rotx->isVisible() && list->isVisible(); }, "the rotation page shown"));
    const QImage before = view_image(window);

    rotx->setValue(900);
    EXPECT_EQ(rotx_box->text(), "90.0");
    EXPECT_TRUE(rotx_box->isReadOnly());
    form->controls().as<QPushButton>("rotation_correction_store_button")->click();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemText(0).toStdString(), "(1)   Example orien name - X = 90.0, Y = 0.0, Z = 0.0");
    EXPECT_EQ(list->currentIndex(), 0);
    save(*form, "rotation_stored.png");

    form->controls().as<QPushButton>("rotation_correction_apply_whole_button")->click();
    ASSERT_TRUE(test::wait_until(
        [&] { return !form->analysis().loading() && !load_new_data && acceleration() != original; },
        "the split read again, turned"));
    // Every point turned once by the stored rotation (X = 90 about X: y onto z).
    const Rotation3 m = sequential_form({90, 0, 0});
    for (std::int64_t i : {std::int64_t{0}, n / 2, n - 1}) {
        SCOPED_TRACE(i);
        const std::size_t at = static_cast<std::size_t>(i);
        const auto s = static_cast<std::size_t>(n);
        const auto want = rotate_counts(m, {original[3 * s + at], original[4 * s + at], original[5 * s + at]});
        EXPECT_EQ(graph_data.at(ch::acc_decoded_x, i), want[0]);
        EXPECT_EQ(graph_data.at(ch::acc_decoded_y, i), want[1]);
        EXPECT_EQ(graph_data.at(ch::acc_y, i), want[1]);
    }
    EXPECT_TRUE(global_rotation_applied);
    QImage after;
    ASSERT_TRUE(test::wait_until([&] { return (after = view_image(window)) != before; }, "the traces drawn again, turned"));
    save_view(before, "rotation_view_before.png");
    save_view(after, "rotation_view_turned.png");
    save(*form, "rotation_applied.png");

    form->controls().as<QPushButton>("rotation_correction_undo_all_button")->click();
    ASSERT_TRUE(test::wait_until(
        [&] { return !form->analysis().loading() && !load_new_data && acceleration() == original; },
        "the split read again, unturned"));
    EXPECT_FALSE(global_rotation_applied);
    save(*form, "rotation_undone.png");

    // The logger orientation page: a sign button turns red, and lime again.
    inner->setCurrentWidget(form->controls().widget("tab_logger_orientation"));
    auto* sign = form->controls().as<QPushButton>("compass_4_neg_button");
    ASSERT_TRUE(sign);
    ASSERT_TRUE(test::wait_until([&] { return sign->isVisible(); }, "the logger orientation page shown"));
    EXPECT_NE(sign->styleSheet().indexOf("0, 255, 0"), -1) << "lime for +1";
    sign->click();
    EXPECT_NE(sign->styleSheet().indexOf("255, 0, 0"), -1) << "red for -1";
    EXPECT_EQ(compass_4_neg_val, -1);
    save(*form, "rotation_logger_orientation.png");
    sign->click();
    EXPECT_EQ(compass_4_neg_val, 1);

    // A mounting orientation from the table: "Rotate Z 90" with "Rot X -90" and
    // "Rot Y +90" is row 13 (signs +1, -1, -1, -1, +1; axes Mag X, Mag Z, Mag Y).
    form->controls().as<QComboBox>("orientation_scene_VL_orient")->setCurrentIndex(1);
    form->controls().as<QCheckBox>("orientation_scene_VL_flip1_cb")->setChecked(true);
    form->controls().as<QCheckBox>("orientation_scene_VL_flip3_cb")->setChecked(true);
    form->controls().as<QPushButton>("orientation_scene_apply_button")->click();
    const bool lime[] = {true, false, false, false, true};
    for (int k = 1; k <= 5; ++k) {
        auto* b = form->controls().as<QPushButton>(QString("compass_%1_neg_button").arg(k).toStdString());
        EXPECT_NE(b->styleSheet().indexOf(lime[k - 1] ? "0, 255, 0" : "255, 0, 0"), -1) << k;
    }
    EXPECT_EQ(form->controls().as<QComboBox>("mag_heading_combo2")->currentText(), "Mag Z");
    EXPECT_TRUE(form->controls().as<QCheckBox>("mag_compass_final_roll_invert_cb")->isChecked());
    save(*form, "rotation_mounting_row_13.png");
}

}  // namespace
}  // namespace zark::ketravon
