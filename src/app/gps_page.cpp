// The GPS buttons of the main window (see gps_page.h).
#include "app/gps_page.h"

#include "core/control_store.h"
#include "gps/load.h"
#include "gps/state.h"
#include "import/state.h"
#include "loop/state.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

constexpr std::string_view kButtons[] = {"load_gps_raw_file", "load_new_gps_button", "gps_sync_to_vl_button",
                                         "gps_perform_full_sync"};

// The per-instance GPS arrays of the 3D scene are sized by the fixes at load;
// fixes loaded while a recording is open reach them once the GPS track arrays
// can be re-sized in place.
void resize_gps_instance_arrays_pending() {}

bool sync_possible(UiPort& ui, bool recording_open) {
    if (!recording_open) {
        ui.show_message("Please load a recording before synchronising GPS data.", "", MessageIcon::none);
        return false;
    }
    if (GPS_coords <= 0) {
        ui.show_message("Please load GPS data before synchronising them.", "", MessageIcon::none);
        return false;
    }
    return true;
}

void full_sync(ControlStore& c) {
    sync_total_gps(c);
}

}  // namespace

std::span<const std::string_view> gps_page_buttons() { return kButtons; }

void gps_page_start(ControlStore& c) {
    c.set_visible("gps_sync_label", false);
    c.set_checked("gps_link_extremes_cb", false);
    c.set_enabled("gps_link_extremes_cb", false);
}

void gps_link_extremes_changed(ControlStore& c) {
    gps_link_extremes = c.checked("gps_link_extremes_cb") ? 1 : 0;
    link_gps_data(c);
}

bool gps_page_click(ControlStore& c, UiPort& ui, std::string_view button, bool recording_open) {
    if (button == "load_gps_raw_file") {
        pre_load_gps_data(ui, c, false);
        if (gps == 1 && GPS_coords > 0) {
            c.set_enabled("load_gps_raw_file", false);
            c.set_text("load_gps_raw_file", "GPS data loaded");
        }
        return true;
    }
    if (button == "load_new_gps_button") {
        if (!recording_open) {
            ui.show_message("Please load a recording first; \"Preload GPS data file\" loads GPS data before it.", "",
                            MessageIcon::none);
            return true;
        }
        if (GPS_coords > 0) return true;  // only while no GPS data are present
        if (!pre_load_gps_data(ui, c, true)) return true;
        full_sync(c);
        c.set_visible("load_new_gps_button", false);
        resize_gps_instance_arrays_pending();
        resync_gps = 1;
        sync_gps_button_actual(c);
        gps_link_extremes = 1;
        link_gps_data(c);
        return true;
    }
    if (button == "gps_sync_to_vl_button") {
        if (!sync_possible(ui, recording_open)) return true;
        resync_gps = 1;
        sync_gps_button_actual(c);
        link_gps_data(c);
        full_sync(c);
        return true;
    }
    if (button == "gps_perform_full_sync") {
        if (!sync_possible(ui, recording_open)) return true;
        full_sync(c);
        return true;
    }
    return false;
}

}  // namespace zark
