// GPS loading and synchronisation on the program's state (see load.h).
#include "gps/load.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/control_store.h"
#include "core/notifications.h"
#include "core/state.h"
#include "gps/readers.h"
#include "gps/state.h"
#include "gps/sync.h"
#include "import/state.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// A box of the window, when the window has it.
void put_text(ControlStore& c, std::string_view name, std::string text) {
    if (c.has(name)) c.set_text(name, std::move(text));
}
void put_enabled(ControlStore& c, std::string_view name, bool on) {
    if (c.has(name)) c.set_enabled(name, on);
}
void put_visible(ControlStore& c, std::string_view name, bool on) {
    if (c.has(name)) c.set_visible(name, on);
}

// Loads, syncs and reads pump events: a second load started from a pumped
// click while one runs is refused.
bool g_busy = false;
struct BusyScope {
    BusyScope() { g_busy = true; }
    ~BusyScope() { g_busy = false; }
};

std::filesystem::path home_folder() {
    const char* home = std::getenv("HOME");
    return home ? std::filesystem::path(home) : std::filesystem::current_path();
}

void show_messages(UiPort& ui, const GpsReadResult& r) {
    for (const std::string& m : r.messages) ui.show_message(m, "", MessageIcon::none);
}

// The fixes read become the fixes in use.
void take_fixes(ControlStore& c, GpsReadResult&& r) {
    install_gps_fixes(std::move(r.fixes));
    gps = 1;
    gps_data_preloaded = 1;
    gps_transfer = 1;
    gps_resync_done = false;
    gps_full_sync_done = false;
    gps_full_sync() = {};
    gps_environ_loaded = !gps_fixes().environ_names.empty();
    analysis_controls.number_GPS = std::to_string(GPS_coords);
    analysis_controls.GPS_yes_no = "Yes";
    analysis_controls.export_GPS_enabled = true;
    put_text(c, "number_GPS", std::to_string(GPS_coords));
}

// The date of the recording's first data point, for fixes without a date.
CivilDate recording_start_date() {
    const std::int64_t n = static_cast<std::int64_t>(day_counter_info.size() / 6);
    if (n <= 0) return {};
    return {day_counter_info[static_cast<std::size_t>(5 * n)] + 2000,
            day_counter_info[static_cast<std::size_t>(4 * n)], day_counter_info[0]};
}

std::int64_t loaded_split(const ControlStore& c) {
    if (!c.has("split_loaded_tb")) return 1;
    try {
        return std::max<std::int64_t>(1, std::stoll(c.text("split_loaded_tb")));
    } catch (...) {
        return 1;
    }
}

}  // namespace

bool pre_load_gps_data(UiPort& ui, ControlStore& c, bool from_open_recording) {
    if (g_busy) return false;
    BusyScope busy;
    FileDialogRequest request;
    request.title = "";
    request.filter = "GPS files (*.raw)|*.raw|CSV files (*.csv)|*.csv| GPS Environ files (*.bab)|*.bab";
    request.filter_index = 2;
    request.initial_folder = home_folder();
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty()) return false;
    const std::filesystem::path& file = chosen->paths.front();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ui.show_message("Unable to open file", "", MessageIcon::none);
        return false;
    }
    put_enabled(c, "select_file_to_convert_button", false);
    put_enabled(c, "quick_select_file_to_convert_button", false);
    if (!from_open_recording) put_visible(c, "primary_panel", false);
    GpsReadResult r;
    switch (chosen->filter_index) {
        case 1: {
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            r = read_gps_raw(bytes);
            break;
        }
        case 3: r = read_gps_bab(in); break;
        default: r = read_gps_csv(in); break;
    }
    put_enabled(c, "select_file_to_convert_button", true);
    put_enabled(c, "quick_select_file_to_convert_button", true);
    if (!from_open_recording) put_visible(c, "primary_panel", true);
    show_messages(ui, r);
    put_text(c, "gps_resample_tb", std::to_string(r.rejected_dates));
    if (r.fixes.first_file_count() <= 0) {
        if (r.messages.empty())
            ui.show_message("The file " + file.filename().string() + " holds no GPS fix that could be read.", "",
                            MessageIcon::none);
        return false;
    }
    take_fixes(c, std::move(r));
    for (const char* b : {"load_gps_raw_file", "preload_elevation_data", "preload_imasen_file_button"})
        put_enabled(c, b, false);
    notifications().announce(Notice::redraw_wanted);
    return true;
}

bool pre_load_dr_gps_data(UiPort& ui, ControlStore& c) {
    if (g_busy) return false;
    BusyScope busy;
    FileDialogRequest request;
    request.filter = "GPS DR files (*.csv)|*.csv";
    request.initial_folder = home_folder();
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty()) return false;
    std::ifstream in(chosen->paths.front());
    if (!in) {
        ui.show_message("Unable to open file", "", MessageIcon::none);
        return false;
    }
    GpsReadResult r = read_dr_positions(in);
    if (r.fixes.first_file_count() <= 0) return false;
    take_fixes(c, std::move(r));
    return true;
}

bool pre_load_gps_multi_data(UiPort& ui, ControlStore& c) {
    if (g_busy) return false;
    BusyScope busy;
    FileDialogRequest request;
    request.filter = "GPS CSV files (*.bab)|*.bab|GPS CSV Rugby (*.rug)|*.rug";
    request.filter_index = 1;
    request.initial_folder = home_folder();
    request.multiple = true;
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty() || chosen->filter_index != 1) return false;
    std::vector<std::ifstream> streams;
    streams.reserve(chosen->paths.size());
    std::vector<NamedStream> named;
    for (const auto& p : chosen->paths) {
        streams.emplace_back(p);
        named.push_back({p.filename().string(), &streams.back()});
    }
    GpsReadResult r = read_gps_multi_bab(named);
    show_messages(ui, r);
    if (r.fixes.first_file_count() <= 0) return false;
    take_fixes(c, std::move(r));
    return true;
}

void derive_gps_fix_tables() {
    int skipped = 0;
    GpsFixes f = fixes_from_gps_records(gps_array, &skipped);
    install_gps_fixes(std::move(f));
}

void sync_gps_data(ControlStore& c) {
    date_undated_fixes(gps_fixes(), recording_start_date());
    const std::int64_t points = std::min(target_events, graph_data.points());
    const auto range = gps_sync_range(loaded_split(c), initial_events_per_file > 0 ? initial_events_per_file : points,
                                      points, tdo_left_white_line_value);
    if (range) {
        gps_resync_done = true;
        put_text(c, "gps_sync_label", "Syncing GPS");
        const SplitSyncResult s = sync_gps_channels(graph_data, *range, gps_fixes());
        // determine_gps_vl_in_memory: the fix range of the split.
        gps_ptp_loaded_start_val = s.first_fix;
        gps_ptp_loaded_stop_val = s.last_fix;
        for (const char* box : {"gps_ptp_loaded_start", "gps_window_range_start", "gps_ptp_current"})
            put_text(c, box, std::to_string(s.first_fix));
        for (const char* box : {"gps_ptp_loaded_stop", "gps_window_range_stop"})
            put_text(c, box, std::to_string(s.last_fix));
    }
    put_enabled(c, "save_gps_long_lat_alt", true);
    if (c.has("save_gps_long_lat_alt")) c.set_checked("save_gps_long_lat_alt", true);
    put_visible(c, "gps_perform_full_sync", true);
    notifications().announce(Notice::redraw_wanted);
}

void sync_gps_button_actual(ControlStore& c) {
    put_enabled(c, "gps_link_extremes_cb", true);
    put_visible(c, "gps_sync_label", true);
    sync_gps_data(c);
    put_text(c, "gps_sync_label", "Sync complete");
    if (c.has("gps_link_extremes_cb")) c.set_checked("gps_link_extremes_cb", true);
    gps_link_extremes = 1;
}

void sync_total_gps(ControlStore& c) {
    date_undated_fixes(gps_fixes(), recording_start_date());
    put_text(c, "gps_perform_full_sync", "Please Wait");
    const std::int64_t n = static_cast<std::int64_t>(day_counter_info.size() / 6);
    gps_full_sync() = sync_gps_whole_file(day_counter_info, n, gps_fixes());
    gps_full_sync_done = true;
    put_text(c, "gps_perform_full_sync", "Full sync complete");
}

void link_gps_data(ControlStore& c) {
    if (!gps_link_extremes) return;
    const auto [first, last] = gps_fix_range(graph_data, Left_extreme_value, Right_extreme_value);
    for (const char* box : {"gps_3dwindow_range_start", "gps_window_range_start"}) put_text(c, box, std::to_string(first));
    for (const char* box : {"gps_3dwindow_range_stop", "gps_window_range_stop"}) put_text(c, box, std::to_string(last));
}

}  // namespace zark
