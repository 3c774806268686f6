/*
 * Connects the GPS page to the store. `wire_gps_page` starts the page and gives each page button a
 * handler. The handler runs `gps_page_click`, then `after`, then repaints the sync label. The
 * PTP-enable and link-extremes check boxes copy their state into the store before their change
 * actions run. The two PTP sliders react only to user actions. `paint_gps_sync_label` colours the
 * label green only for the two complete texts.
 */
#include "app/qt/gps_page_widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <optional>
#include <string>

#include "app/gps_page.h"
#include "app/qt/control_widgets.h"
#include "app/qt/save_page.h"
#include "core/control_store.h"

namespace zark {

void paint_gps_sync_label(ControlWidgets& widgets) {
    auto* label = widgets.as<QLabel>("gps_sync_label");
    if (!label) return;
    // Only these two exact texts count as complete; any other text, empty included, paints red.
    const bool complete = label->text() == "Sync complete" || label->text() == "Full sync complete";
    label->setStyleSheet(complete ? "background-color: rgb(0, 255, 0);" : "background-color: rgb(255, 0, 0);");
}

void wire_gps_page(ControlWidgets& widgets, UiPort& ui, std::function<bool()> recording_open,
                   std::function<void()> after) {
    gps_page_start(widgets.store());
    for (std::string_view button : gps_page_buttons()) {
        widgets.on_click(button, [&widgets, &ui, button, recording_open, after] {
            auto* pressed = widgets.as<QPushButton>(button);
            const bool dr_file = button == "load_dr_gps_raw_file";
            // The text is not restored here; only the red style is cleared after the click.
            if (dr_file && pressed) {  // red "Please wait" while the file is chosen and read
                pressed->setText("Please wait");
                pressed->setStyleSheet("background-color: rgb(255, 0, 0);");
            }
            {
                // "Save data" shows red while the window export writes its file.
                std::optional<SaveButtonBusy> busy;
                // The braces end `busy`'s lifetime as soon as the click returns, before `after`
                // runs.
                if (button == "gps_export_windows") busy.emplace(widgets);
                // `recording_open` is asked again on every click, not once at wiring.
                gps_page_click(widgets.store(), ui, button, recording_open());
            }
            if (dr_file && pressed) pressed->setStyleSheet("");
            if (after) after();
            // Runs after `after`, so the colour follows whatever text the label holds by then.
            paint_gps_sync_label(widgets);
        });
    }
    if (auto* box = widgets.as<QCheckBox>("gps_ptp_enable")) {
        QObject::connect(box, &QCheckBox::toggled, box, [&widgets, after](bool on) {
            // Writes to the store only when it differs from the box.
            if (widgets.store().checked("gps_ptp_enable") != on) widgets.store().set_checked("gps_ptp_enable", on);
            gps_ptp_enable_changed(widgets.store());
            if (after) after();
        });
    }
    // Only the user's moves of the two track bars step (not the store shown on them).
    for (std::string_view name : {std::string_view("gps_ptp_slider"), std::string_view("gps_ptp_slider_window")}) {
        auto* slider = widgets.as<QSlider>(name);
        if (!slider) continue;
        // `actionTriggered` fires for user actions and not for `setValue`. At that moment the
        // value has not yet moved, so `sliderPosition` supplies the new position.
        QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [&widgets, &ui, after, slider, name](int) {
            widgets.store().set_value(name, slider->sliderPosition());
            gps_ptp_sliders_changed(widgets.store(), ui);
            if (after) after();
        });
    }
    if (auto* box = widgets.as<QCheckBox>("gps_link_extremes_cb")) {
        QObject::connect(box, &QCheckBox::toggled, box, [&widgets, after](bool on) {
            if (widgets.store().checked("gps_link_extremes_cb") != on) widgets.store().set_checked("gps_link_extremes_cb", on);
            gps_link_extremes_changed(widgets.store());
            if (after) after();
        });
    }
}

}  // namespace zark
