/*
 * Lays out the logger orientation and acceleration pages in grids and connects their controls to
 * the orientation handlers. Logger orientation buttons, rotation correction buttons and three axis
 * combo boxes each call their handler with whether a recording is open, then the caller's `after`
 * callback. The logger buttons and tab switches also repaint the five sign buttons from
 * orientation_sign. The six rotation sliders go through the control store and copy its matching
 * text into read-only boxes. The handlers keep `widgets` and `ui` by reference, so both must
 * outlive the connected Qt widgets.
 */
#include "orientation/qt/orientation_page_widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <string>

#include "app/qt/control_widgets.h"
#include "core/control_store.h"
#include "orientation/logger_orientation.h"
#include "orientation/rotation_correction_page.h"

namespace zark {

namespace {

// Lime for +1, red for -1.
void paint_sign_buttons(ControlWidgets& widgets) {
    // Buttons compass_1 to compass_5 follow signs 1 to 5. A missing button is skipped, and any
    // sign that is not positive, including 0, paints red.
    for (int k = 1; k <= 5; ++k) {
        auto* b = widgets.as<QPushButton>("compass_" + std::to_string(k) + "_neg_button");
        if (!b) continue;
        b->setStyleSheet(orientation_sign(k) > 0 ? "background-color: rgb(0, 255, 0);"
                                                 : "background-color: rgb(255, 0, 0);");
    }
}

// The logger orientation page in rows: the mounting table, the axes with
// their sign buttons below them, and the offsets of the heading pass.
constexpr ControlWidgets::GridPlace kLoggerPage[] = {
    {"orientation_scene_VL_orient", 0, 0},            {"orientation_scene_VL_flip1_cb", 0, 1},
    {"orientation_scene_VL_flip2_cb", 0, 2},          {"orientation_scene_VL_flip3_cb", 0, 3},
    {"orientation_scene_apply_button", 0, 4},         {"mag_heading_combo1", 1, 0},
    {"mag_heading_combo2", 1, 1},                     {"mag_heading_combo3", 1, 2},
    {"mag_heading_pitch_combo", 1, 3},                {"mag_heading_roll_combo", 1, 4},
    {"compass_1_neg_button", 2, 0},                   {"compass_2_neg_button", 2, 1},
    {"compass_3_neg_button", 2, 2},                   {"compass_4_neg_button", 2, 3},
    {"compass_5_neg_button", 2, 4},                   {"compass_heading_pitch_offset_tb", 3, 0},
    {"CB1_pitch_offset_button", 3, 1},                {"compass_heading_roll_offset_tb", 3, 2},
    {"CB1_roll_offset_button", 3, 3},                 {"mag_compass_final_pitch_invert_cb", 3, 4},
    {"orientation_scene_VL_compass_offset_tb", 4, 0}, {"Compass_offset_set_button", 4, 1},
    {"override_imported_heading_button", 4, 2, 1, 2}, {"mag_compass_final_roll_invert_cb", 4, 4},
};

// The acceleration page: the compass acceleration smoothing, then the
// acceleration offsets with their "Set" and the auto-calibration.
constexpr ControlWidgets::GridPlace kAccelerationPage[] = {
    {"compass_heading_acc_smoothing_slider", 0, 0}, {"compass_heading_acc_smoothing_tb", 0, 1},
    {"compass_heading_acc_smoothing_set_button", 0, 2}, {"acc_cor_x", 1, 0},
    {"acc_cor_y", 1, 1},                            {"acc_cor_z", 1, 2},
    {"acc_offsets_set", 1, 3},                      {"calibrate_offsets", 1, 4},
};

}  // namespace

void wire_orientation_pages(ControlWidgets& widgets, UiPort& ui, std::function<bool()> recording_open,
                            std::function<void()> after) {
    // The grids are filled before any colouring or wiring, so the sign buttons and boxes looked up
    // below are the ones placed on the pages.
    widgets.arrange_grid("tab_logger_orientation", kLoggerPage);
    widgets.arrange_grid("tab_accmag_detail", kAccelerationPage);
    // Painted once at start-up so the buttons match the signs before any click.
    paint_sign_buttons(widgets);
    // Signs set elsewhere (a settings file, a load following the table) show
    // when the page is opened.
    for (const char* tabs : {"tabControl14", "tabControl_mag_offsets"})
        if (auto* t = widgets.as<QTabWidget>(tabs))
            QObject::connect(t, &QTabWidget::currentChanged, t, [&widgets](int) { paint_sign_buttons(widgets); });
    // A logger orientation click can flip an axis sign, so the colours are repainted before
    // `after` runs. The button name is held as a view, so the names returned must outlive the
    // handlers.
    for (std::string_view button : logger_orientation_buttons()) {
        widgets.on_click(button, [&widgets, &ui, button, recording_open, after] {
            logger_orientation_click(ui, button, recording_open());
            paint_sign_buttons(widgets);
            if (after) after();
        });
    }
    // Rotation correction clicks change the stored rotations, not the signs, so no repaint
    // follows; they work on the control store rather than the widgets.
    for (std::string_view button : rotation_correction_buttons()) {
        widgets.on_click(button, [&widgets, &ui, button, recording_open, after] {
            rotation_correction_click(widgets.store(), ui, button, recording_open());
            if (after) after();
        });
    }
    // The third axis and the pitch axis have the loop's own reactions.
    for (const char* name : {"mag_heading_combo1", "mag_heading_combo2", "mag_heading_roll_combo"}) {
        // A combo box absent from the window is skipped, so its axis has no reaction.
        auto* combo = widgets.as<QComboBox>(name);
        if (!combo) continue;
        // Only the user's choice (not the store shown on the box).
        QObject::connect(combo, &QComboBox::activated, combo, [after, name](int index) {
            // `index` is the chosen entry's position, passed with the box's name so one handler
            // serves all three boxes.
            orientation_axis_combo_changed(name, index);
            if (after) after();
        });
    }
    // Each slider pairs with a box named after it plus "_tb".
    for (const char* name : {"opengl_rotate_selected_adjust_rotx", "opengl_rotate_selected_adjust_roty",
                             "opengl_rotate_selected_adjust_rotz", "opengl_rotate_selected_stad_rotx",
                             "opengl_rotate_selected_stad_roty", "opengl_rotate_selected_stad_rotz"}) {
        auto* slider = widgets.as<QSlider>(name);
        // The box is made read-only even when its slider is missing, so its text can only come
        // from the store.
        auto* box = widgets.as<QLineEdit>(std::string(name) + "_tb");
        if (box) box->setReadOnly(true);
        if (!slider) continue;
        // valueChanged also fires when code sets the slider, unlike the combo boxes' activated, so
        // a stored value put on a slider runs this handler too. Unlike the buttons and combos,
        // this handler never calls `after`.
        QObject::connect(slider, &QSlider::valueChanged, slider, [&widgets, name, box](int) {
            rotation_track_bar_moved(widgets.store(), name);
            // The text is read back from the store after rotation_track_bar_moved has updated it,
            // so the box shows what the store holds rather than the raw slider value.
            if (box) box->setText(QString::fromStdString(widgets.store().text(std::string(name) + "_tb")));
        });
    }
}

}  // namespace zark
