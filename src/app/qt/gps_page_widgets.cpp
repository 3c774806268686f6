#include "app/qt/gps_page_widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <string>

#include "app/gps_page.h"
#include "app/qt/control_widgets.h"
#include "core/control_store.h"

namespace zark {

void paint_gps_sync_label(ControlWidgets& widgets) {
    auto* label = widgets.as<QLabel>("gps_sync_label");
    if (!label) return;
    const bool complete = label->text() == "Sync complete" || label->text() == "Full sync complete";
    label->setStyleSheet(complete ? "background-color: rgb(0, 255, 0);" : "background-color: rgb(255, 0, 0);");
}

void wire_gps_page(ControlWidgets& widgets, UiPort& ui, std::function<bool()> recording_open,
                   std::function<void()> after) {
    gps_page_start(widgets.store());
    for (std::string_view button : gps_page_buttons()) {
        widgets.on_click(button, [&widgets, &ui, button, recording_open, after] {
            gps_page_click(widgets.store(), ui, button, recording_open());
            if (after) after();
            paint_gps_sync_label(widgets);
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
