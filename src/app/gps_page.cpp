// The GPS buttons of the main window (see gps_page.h).
#include "app/gps_page.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <iomanip>
#include <sstream>
#include <string>

#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/notifications.h"
#include "core/state.h"
#include "core/text_number.h"
#include "import/time_base.h"
#include "export/gps_files.h"
#include "export/gps_windows.h"
#include "export/save.h"
#include "gps/load.h"
#include "gps/scene.h"
#include "gps/state.h"
#include "import/state.h"
#include "loop/state.h"
#include "platform/ui_port.h"
#include "vis/dead_reckoning_load.h"
#include "vis/gps_track.h"
#include "vis/state.h"

namespace zark {
namespace {

constexpr std::string_view kButtons[] = {"load_gps_raw_file",       "load_new_gps_button",     "gps_sync_to_vl_button",
                                         "gps_perform_full_sync",   "load_dr_gps_raw_file",    "load_gps_multi_raw_file",
                                         "preload_imu_mag_button",  "gps_ptp_set",             "gps_ptp_inc",
                                         "gps_ptp_dec",             "gps_ptp_window_set",      "DR_GPS_start_set_button",
                                         "DR_GPS_stop_set_button",  "DR_GPS_go_button",        "multi_gps_sync_button",
                                         "gps_export_windows",      "export_GPS"};

// The point-to-point controls, usable while "GPS Point-to-Point" is ticked.
constexpr std::string_view kPointToPoint[] = {"gps_ptp_current", "gps_ptp_set",           "gps_ptp_inc",
                                              "gps_ptp_dec",     "gps_ptp_slider",        "gps_ptp_window",
                                              "gps_ptp_window_set", "gps_ptp_slider_window"};

// The per-instance GPS arrays of the 3D GPS tracks (scene points, shadow and
// colours) take the length of the fixes just loaded: every live GPS instance
// is rebuilt from them.
void resize_gps_instance_arrays() {
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    for (int vis = 0; vis < live; ++vis)
        if (myViz[static_cast<std::size_t>(vis)].vis_type == 9) create_gps_graph_arrays_new_vis(vis);
}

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

void full_sync(ControlStore& c, UiPort& ui) {
    sync_total_gps(c, &ui);
}

// What the point-to-point display could not show, said to the user.
void tell_ptp(ControlStore& c, UiPort& ui, GpsPtpShown shown) {
    if (shown == GpsPtpShown::shown) return;
    std::string text;
    if (GPS_coords <= 0) {
        text = "Please load GPS data before stepping through their fixes.";
    } else if (shown == GpsPtpShown::no_such_fix) {
        text = "There is no GPS fix " + c.text("gps_ptp_current") + ": the fixes are numbered 1 to " +
               std::to_string(GPS_coords) + ".";
    } else if (!gps_resync_done) {
        text = "Please synchronise the GPS data with the recording first (\"Split-by-split GPS to VL data sync\").";
    } else {
        text = "GPS fix " + c.text("gps_ptp_current") + " has no data point in the loaded split (its fixes run from " +
               std::to_string(gps_ptp_loaded_start_val) + " to " + std::to_string(gps_ptp_loaded_stop_val) + ").";
    }
    ui.show_message(text, "", MessageIcon::none);
}

}  // namespace

std::span<const std::string_view> gps_page_buttons() { return kButtons; }

std::vector<std::string> gps_scene_lines() {
    const GpsScene& scene = gps_scene();
    std::vector<std::string> lines;
    lines.reserve(scene.fixes());
    const auto number = [](double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    };
    for (std::size_t i = 0; i < scene.fixes(); ++i) {
        const double* p = scene.gps_3d_array.data() + 3 * i;
        lines.push_back(std::to_string(i) + " : " + number(p[0]) + " " + number(p[1]) + " " + number(p[2]));
    }
    return lines;
}

void gps_page_start(ControlStore& c) {
    c.set_visible("gps_sync_label", false);
    c.set_checked("gps_link_extremes_cb", false);
    c.set_enabled("gps_link_extremes_cb", false);
    c.set_checked("gps_ptp_enable", false);
    gps_ptp_enable_changed(c);
}

void gps_ptp_enable_changed(ControlStore& c) {
    const bool on = c.checked("gps_ptp_enable");
    for (std::string_view name : kPointToPoint) c.set_enabled(name, on);
}

void gps_ptp_sliders_changed(ControlStore& c, UiPort& ui) { tell_ptp(c, ui, gps_ptp_sliders_moved(c)); }

void gps_link_extremes_changed(ControlStore& c) {
    gps_link_extremes = c.checked("gps_link_extremes_cb") ? 1 : 0;
    link_gps_data(c);
}

// "Set" of "Set start point" / "Set stop point" on the DR page: the data
// point at the left white line, its time and (for the start) its GPS fix.
void set_dr_point(ControlStore& c, bool start) {
    const std::int64_t local =
        std::clamp<std::int64_t>(values_slider_value + Left_extreme_value, 0, std::max<std::int64_t>(0, target_events - 1));
    const std::int64_t total = left_white_line_point(c);
    const auto at = [local](int channel) { return graph_data.at(channel, local); };
    const std::string time = std::to_string(at(ch::hour)) + " : " + std::to_string(at(ch::minute)) + " : " +
                             std::to_string(at(ch::second));
    const auto fixed = [](double v, int digits) {
        std::ostringstream out;
        out << std::fixed << std::setprecision(digits) << v;
        return out.str();
    };
    if (start) {
        c.set_text("DR_GPS_coord_start_tb", std::to_string(at(ch::gps_fix_number)));
        c.set_text("DR_GPS_long_start_tb", fixed(at(ch::gps_longitude) / 10000000.0, 7));
        c.set_text("DR_GPS_lat_start_tb", fixed(at(ch::gps_latitude) / 10000000.0, 7));
        c.set_text("DR_GPS_alt_start_tb", fixed(at(ch::gps_altitude) / 4096.0, 2));
        c.set_text("DR_GPS_event_start_tb", std::to_string(total));
        c.set_text("DR_GPS_time_start_tb", time);
    } else {
        c.set_text("DR_GPS_event_stop_tb", std::to_string(total));
        c.set_text("DR_GPS_time_stop_tb", time);
    }
}

namespace {

// The dead-reckoning instance "Go" reckons: the engaged one when it is a
// dead-reckoning instance, else the last live one; -1 when there is none.
int dr_instance_for_go() {
    const int n = std::clamp(myVizCreated, 0, kMaxVisualisations);
    const int engaged = which_3d_engaged - 1;
    if (engaged >= 0 && engaged < n && myViz[static_cast<std::size_t>(engaged)].vis_type == 11 &&
        myViz[static_cast<std::size_t>(engaged)].vis_in_use)
        return engaged;
    for (int i = n - 1; i >= 0; --i)
        if (myViz[static_cast<std::size_t>(i)].vis_type == 11 && myViz[static_cast<std::size_t>(i)].vis_in_use) return i;
    return -1;
}

// "Go": the dead-reckoning track from the start point to the stop point. The
// view window becomes the two points (the range every later build of the
// instance reckons over), the track starts at the start point's position
// (its GPS fix; none there: where the instance would start on its own) and is
// built at once.
void dr_go(ControlStore& c, UiPort& ui) {
    const auto total_point = [&c](std::string_view box) { return parse_integer(c.text(box)); };
    const std::optional<std::int64_t> from = total_point("DR_GPS_event_start_tb");
    const std::optional<std::int64_t> to = total_point("DR_GPS_event_stop_tb");
    if (!from || !to) {
        ui.show_message("Please set the start point and the stop point (\"Set\" at the left white line) before \"Go\".", "",
                        MessageIcon::none);
        return;
    }
    // The loaded split's first data point of the whole recording.
    const std::int64_t first =
        time_base_split_first_point(parse_integer(c.text("split_loaded_tb")).value_or(1) - 1, events_per_file);
    const std::int64_t points = std::min(target_events, graph_data.points());
    const std::int64_t start = std::min(*from, *to) - first, stop = std::max(*from, *to) - first;
    if (start < 0 || stop >= points || start == stop) {
        ui.show_message(start == stop ? "The start point and the stop point are the same data point: please set the stop point further on."
                                      : "The start point and the stop point must both lie in the loaded split (data points " +
                                            std::to_string(first) + " to " + std::to_string(first + points - 1) +
                                            "); please set them again.",
                        "", MessageIcon::none);
        return;
    }
    const int vis = dr_instance_for_go();
    if (vis < 0) {
        ui.show_message("Please add a \"Dead reckoning\" visualisation to the 3D view before \"Go\".", "", MessageIcon::none);
        return;
    }
    Visualisation& v = myViz[static_cast<std::size_t>(vis)];
    const std::optional<double> lon = parse_number(c.text("DR_GPS_long_start_tb"));
    const std::optional<double> lat = parse_number(c.text("DR_GPS_lat_start_tb"));
    const std::optional<double> alt = parse_number(c.text("DR_GPS_alt_start_tb"));
    const bool placed = lon && lat && (*lon != 0 || *lat != 0) && std::isfinite(*lon) && std::isfinite(*lat);
    v.dr.start_long = placed ? *lon : 0;
    v.dr.start_lat = placed ? *lat : 0;
    v.dr.start_alt = placed && alt && std::isfinite(*alt) ? *alt : 0;
    v.dr.inherit_start = false;
    v.follow_white_lines = false;
    v.vis_active = true;
    v.data_start_event = start;
    v.data_stop_event = stop;
    create_dead_reckoned_arrays_new_vis(vis);
    v.vis_rebuild = true;
    // The view window over the two points: later rebuilds keep this range.
    c.set_value("Left_extreme", static_cast<int>(start));
    c.set_value("Right_extreme", static_cast<int>(stop));
    c.set_value("Centre_bar", static_cast<int>(start + (stop - start) / 2 + 1));
    notifications().announce(Notice::redraw_wanted);
}

// "Sync multi-GPS files": every loaded file's fixes matched to the recording
// by the whole-file sync, then each file's fixes inside the view window.
void multi_gps_sync(ControlStore& c, UiPort& ui, bool recording_open) {
    if (!sync_possible(ui, recording_open)) return;
    if (multi_gps_files_count < 2) {
        ui.show_message("Please load several GPS files (\"Preload multi-GPS\") before synchronising them with each other.",
                        "", MessageIcon::none);
        return;
    }
    sync_total_gps(c, &ui);  // also finds each file's fixes in the view window
    sync_multi_gps_to_extremes();
    // The track colours cover every file's fixes (the table loaded since the
    // last split load may be larger than the colours worked out then), and the
    // instances that show the files' fixes (dead reckoning) take the new matches.
    notifications().announce(Notice::gps_track_wanted);
    notifications().announce(Notice::instances_rebuild_wanted);
}

}  // namespace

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
        full_sync(c, ui);
        c.set_visible("load_new_gps_button", false);
        resize_gps_instance_arrays();
        resync_gps = 1;
        sync_gps_button_actual(c, &ui);
        gps_link_extremes = 1;
        link_gps_data(c);
        c.set_checked("graph_gps_vel_cb", true);
        return true;
    }
    if (button == "gps_sync_to_vl_button") {
        if (!sync_possible(ui, recording_open)) return true;
        resync_gps = 1;
        sync_gps_button_actual(c, &ui);
        link_gps_data(c);
        full_sync(c, ui);
        return true;
    }
    if (button == "gps_perform_full_sync") {
        if (!sync_possible(ui, recording_open)) return true;
        full_sync(c, ui);
        return true;
    }
    if (button == "load_dr_gps_raw_file") {
        c.set_text("load_dr_gps_raw_file", "Please wait");
        if (pre_load_dr_gps_data(ui, c)) {
            c.set_enabled("load_dr_gps_raw_file", false);
            c.set_text("load_dr_gps_raw_file", "DR events loaded");
        } else {
            c.set_text("load_dr_gps_raw_file", "Preload DR data file");  // nothing read: the user may choose again
        }
        return true;
    }
    if (button == "load_gps_multi_raw_file") {
        if (pre_load_gps_multi_data(ui, c) && gps == 1) c.set_enabled("load_gps_multi_raw_file", false);
        return true;
    }
    if (button == "preload_imu_mag_button") {
        if (preload_imu_mag_data(ui, c)) c.set_enabled("preload_imu_mag_button", false);
        return true;
    }
    if (button == "gps_ptp_set" || button == "gps_ptp_inc" || button == "gps_ptp_dec") {
        const GpsPtpStep step = button == "gps_ptp_inc"   ? GpsPtpStep::inc
                                : button == "gps_ptp_dec" ? GpsPtpStep::dec
                                                          : GpsPtpStep::set;
        tell_ptp(c, ui, gps_ptp_step(c, step));
        return true;
    }
    if (button == "DR_GPS_start_set_button" || button == "DR_GPS_stop_set_button") {
        if (!recording_open || target_events <= 0) {
            ui.show_message("Please load a recording before setting a dead-reckoning point.", "", MessageIcon::none);
            return true;
        }
        set_dr_point(c, button == "DR_GPS_start_set_button");
        return true;
    }
    if (button == "DR_GPS_go_button") {
        if (!recording_open || target_events <= 0) {
            ui.show_message("Please load a recording before reckoning a track.", "", MessageIcon::none);
            return true;
        }
        dr_go(c, ui);
        return true;
    }
    if (button == "multi_gps_sync_button") {
        multi_gps_sync(c, ui, recording_open);
        return true;
    }
    if (button == "gps_export_windows") {
        if (!recording_open) {
            ui.show_message(kSaveNothingLoadedMessage);
            return true;
        }
        export_gps_windows(ui, c);
        return true;
    }
    if (button == "export_GPS") {
        export_gps_datafiles(ui, c, true);
        return true;
    }
    if (button == "gps_ptp_window_set") {
        tell_ptp(c, ui, gps_ptp_window_set(c));
        return true;
    }
    return false;
}

}  // namespace zark
