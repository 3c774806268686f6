/*
 * Connects the GPS tools to the store. Each button from `gps_tools_buttons` runs `gps_tools_click`
 * with the console callback and then `after`. The two file loaders show red while they work. Each
 * control from `gps_tools_changing_controls` is hooked as a slider or as a check box. It copies
 * its new state into the store, then runs `gps_tools_changed` and `after`.
 */
#include "app/qt/gps_tools_widgets.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>

#include "app/gps_tools_page.h"
#include "app/qt/control_widgets.h"
#include "core/control_store.h"

namespace zark {

void wire_gps_tools(ControlWidgets& widgets, UiPort& ui, std::function<void(std::string_view)> console,
                    std::function<void()> after) {
    for (std::string_view button : gps_tools_buttons()) {
        widgets.on_click(button, [&widgets, &ui, button, console, after] {
            auto* pressed = widgets.as<QPushButton>(button);
            // The file loaders show red while they work and grey once their one load is done.
            const bool loader = button == "preload_elevation_data" || button == "preload_imasen_file_button";
            if (loader && pressed) pressed->setStyleSheet("background-color: rgb(255, 0, 0);");
            gps_tools_click(widgets.store(), ui, button, console);
            if (loader && pressed)
                pressed->setStyleSheet(widgets.store().at(button).enabled ? "" : "background-color: rgb(128, 128, 128);");
            if (after) after();
        });
    }
    for (std::string_view name : gps_tools_changing_controls()) {
        // A name that is neither a slider nor a check box gets no handler.
        if (auto* slider = widgets.as<QSlider>(name)) {
            QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [&widgets, name, after](int v) {
                // `valueChanged` also fires when the store's value is shown on the slider, so the
                // store is written only when it differs.
                if (widgets.store().value(name) != v) widgets.store().set_value(name, v);
                gps_tools_changed(widgets.store(), name);
                if (after) after();
            });
        } else if (auto* box = widgets.as<QCheckBox>(name)) {
            QObject::connect(box, &QCheckBox::toggled, box, [&widgets, name, after](bool on) {
                if (widgets.store().checked(name) != on) widgets.store().set_checked(name, on);
                gps_tools_changed(widgets.store(), name);
                if (after) after();
            });
        }
    }
}

}  // namespace zark
