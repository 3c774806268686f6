#include "orientation/qt/orientation_page_widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <string>

#include "app/qt/control_widgets.h"
#include "core/control_store.h"
#include "orientation/logger_orientation.h"
#include "orientation/rotation_correction_page.h"

namespace zark {

namespace {

// Lime for +1, red for -1.
void paint_sign_buttons(ControlWidgets& widgets) {
    for (int k = 1; k <= 5; ++k) {
        auto* b = widgets.as<QPushButton>("compass_" + std::to_string(k) + "_neg_button");
        if (!b) continue;
        b->setStyleSheet(orientation_sign(k) > 0 ? "background-color: rgb(0, 255, 0);"
                                                 : "background-color: rgb(255, 0, 0);");
    }
}

}  // namespace

void wire_orientation_pages(ControlWidgets& widgets, UiPort& ui, std::function<bool()> recording_open,
                            std::function<void()> after) {
    paint_sign_buttons(widgets);
    for (std::string_view button : logger_orientation_buttons()) {
        widgets.on_click(button, [&widgets, &ui, button, recording_open, after] {
            logger_orientation_click(ui, button, recording_open());
            paint_sign_buttons(widgets);
            if (after) after();
        });
    }
    for (std::string_view button : rotation_correction_buttons()) {
        widgets.on_click(button, [&widgets, &ui, button, recording_open, after] {
            rotation_correction_click(widgets.store(), ui, button, recording_open());
            if (after) after();
        });
    }
    // The third axis and the pitch axis have the loop's own reactions.
    for (const char* name : {"mag_heading_combo1", "mag_heading_combo2", "mag_heading_roll_combo"}) {
        auto* combo = widgets.as<QComboBox>(name);
        if (!combo) continue;
        // Only the user's choice (not the store shown on the box).
        QObject::connect(combo, &QComboBox::activated, combo, [after, name](int index) {
            orientation_axis_combo_changed(name, index);
            if (after) after();
        });
    }
    for (const char* name : {"opengl_rotate_selected_adjust_rotx", "opengl_rotate_selected_adjust_roty",
                             "opengl_rotate_selected_adjust_rotz"}) {
        auto* slider = widgets.as<QSlider>(name);
        auto* box = widgets.as<QLineEdit>(std::string(name) + "_tb");
        if (box) box->setReadOnly(true);
        if (!slider) continue;
        QObject::connect(slider, &QSlider::valueChanged, slider, [&widgets, name, box](int) {
            rotation_track_bar_moved(widgets.store(), name);
            if (box) box->setText(QString::fromStdString(widgets.store().text(std::string(name) + "_tb")));
        });
    }
}

}  // namespace zark
