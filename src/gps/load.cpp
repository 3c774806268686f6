// GPS loading and synchronisation on the program's state (see load.h).
#include "gps/load.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <istream>
#include <streambuf>
#include <limits>
#include <memory>
#include <optional>

#include "channels/state.h"
#include "core/binary_io.h"
#include "core/console_sink.h"
#include "core/control_store.h"
#include "core/geometry.h"
#include "core/notifications.h"
#include "core/state.h"
#include "core/text_number.h"
#include "gps/readers.h"
#include "gps/state.h"
#include "gps/sync.h"
#include "gps/track_filter.h"
#include "import/state.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// A box of the window, when the window has it.
void put_text(ControlStore& c, std::string_view name, std::string text) {
    // Every window write goes through has() first, so the same code works on windows that lack
    // some of the controls.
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
// The destructor clears g_busy on every way out of the guarded function, early returns included.
struct BusyScope {
    BusyScope() { g_busy = true; }
    ~BusyScope() { g_busy = false; }
};

std::filesystem::path home_folder() {
    const char* home = std::getenv("HOME");
    // Falls back to the working folder when HOME is not set.
    return home ? std::filesystem::path(home) : std::filesystem::current_path();
}

// The bytes of a file read whole as a stream for the line readers.
class BytesStream : private std::streambuf, public std::istream {
public:
    // The private streambuf base is listed first, so it is built before istream receives it. setg
    // points the get area at the vector's bytes without copying, so the vector must outlive the
    // stream and keep its storage.
    explicit BytesStream(std::vector<std::uint8_t>& bytes) : std::istream(this) {
        char* begin = reinterpret_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

// A chosen GPS file through the common regular-file check, bounded by what its
// format holds; the message says why when it is not read.
FileBytes read_gps_file(UiPort& ui, const std::filesystem::path& file, bool raw) {
    // Raw files are read from their start through read_file_head up to kGpsRawMaxBytes, the text
    // formats through read_file up to kGpsTextMaxBytes. The failure message is shown here, so
    // callers only need to return.
    FileBytes bytes = raw ? read_file_head(file, kGpsRawMaxBytes) : read_file(file, kGpsTextMaxBytes);
    if (!bytes) ui.show_message("Unable to open file\n" + bytes.error, "", MessageIcon::none);
    return bytes;
}

void show_messages(UiPort& ui, const GpsReadResult& r) {
    for (const std::string& m : r.messages) ui.show_message(m, "", MessageIcon::none);
}

// Progress of a long sync through the UI port, as a percentage.
GpsSyncProgress progress_to(UiPort* ui, std::string status) {
    // Without a UI the function is empty, and callers test it before calling. Example: 250 done of
    // 1000 shows 25 of 100; a total of 0 shows 0.
    if (!ui) return {};
    return [ui, status = std::move(status)](std::int64_t done, std::int64_t total) {
        ui->show_progress(total > 0 ? static_cast<int>(done * 100 / total) : 0, 100, status);
    };
}

// A progress shown while a file is read; hidden when the scope ends.
struct ProgressScope {
    UiPort& ui;
    // Shown on construction and hidden by the destructor, so the progress goes away on every exit
    // from the scope.
    ProgressScope(UiPort& u, const std::string& status) : ui(u) { ui.show_progress(0, 0, status); }
    ~ProgressScope() { ui.hide_progress(); }
};

void set_items(ControlStore& c, std::string_view name, const std::vector<std::string>& items) {
    // Selects the first item, or -1 when the list is empty.
    if (!c.has(name)) return;
    c.at(name).items = items;
    c.set_value(name, items.empty() ? -1 : 0);
}

// The environment planes' names (a .bab header) into the three combo boxes
// that choose a plane, and the environment controls enabled.
void show_environ_names(ControlStore& c, const std::vector<std::string>& names) {
    // Every plane combo gets the same names; the controls are enabled only when the file named at
    // least one plane.
    for (const char* combo : {"gps_environ_combo", "opengl_gps_colour", "gps_environ_selecting_specific_behaviour_combo"})
        set_items(c, combo, names);
    for (const char* control : {"gps_environ_combo", "gps_environ_col_combo", "gps_environ_col_dyn_cb",
                                "gps_environ_selecting_specific_behaviour_values_cb"})
        put_enabled(c, control, !names.empty());
}

int box_integer(const ControlStore& c, std::string_view name, int fallback) {
    // The fallback is returned when the box is missing, holds no number, or holds one outside the
    // range of int.
    if (!c.has(name)) return fallback;
    const auto v = parse_integer(c.text(name));
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(*v);
}

// The fixes read become the fixes in use.
void take_fixes(ControlStore& c, GpsReadResult&& r) {
    // The table is installed first: install_gps_fixes sets GPS_coords and multi_gps_files_count,
    // which the boxes below show.
    install_gps_fixes(std::move(r.fixes));
    gps = 1;
    gps_data_preloaded = 1;
    gps_transfer = 1;
    // A new track drops every earlier sync result and the per-file windows, which referred to the
    // old fixes.
    gps_resync_done = false;
    gps_full_sync_done = false;
    gps_full_sync() = {};
    gps_environ_loaded = !gps_fixes().environ_names.empty();
    analysis_controls.number_GPS = std::to_string(GPS_coords);
    analysis_controls.GPS_yes_no = "Yes";
    analysis_controls.export_GPS_enabled = true;
    put_text(c, "number_GPS", std::to_string(GPS_coords));
    put_text(c, "GPS_yes_no", "Yes");
    put_text(c, "multi_gps_num_files_tb", std::to_string(multi_gps_files_count));
    gps_multi_sync_start_stop.clear();
    // Cleared for every source; the IMU/Mag load sets it again after this call returns.
    gps_ground_speed_present = false;
    show_environ_names(c, gps_fixes().environ_names);
    if (c.has("gps_ptp_slider")) {
        // The slider's maximum follows the new fix count but never falls below its minimum.
        c.at("gps_ptp_slider").maximum = std::max(GPS_coords, c.at("gps_ptp_slider").minimum);
        c.set_value("gps_ptp_slider", c.value("gps_ptp_slider"));
    }
    // While an elevation grid is loaded, every track is cut to the grid's area.
    if (elevation_data_loaded) gps_filter_limits_button_actual_function(c);
    show_gps_track_limits(c);
}

// The date of the recording's first data point, for fixes without a date.
CivilDate recording_start_date() {
    // With no day-counter data the date stays all 0, and date_undated_fixes then changes nothing.
    if (day_counter_info.empty()) return {};
    const DayValues v = day_counter_info.values(0);
    // The year plane holds years after 2000.
    return {v[kPlaneYear] + 2000, v[kPlaneMonth], v[kPlaneDay]};
}

std::int64_t loaded_split(const ControlStore& c) {
    // A missing box, text that std::stoll cannot read or that overflows, and any value below 1 all
    // give split 1; text such as 12x reads as 12.
    if (!c.has("split_loaded_tb")) return 1;
    try {
        return std::max<std::int64_t>(1, std::stoll(c.text("split_loaded_tb")));
    } catch (...) {
        return 1;
    }
}

}  // namespace

namespace {

// preload hides the primary panel during the read; imu_mag passes true to the CSV reader and
// leaves the convert buttons alone.
enum class GpsLoadKind { preload, open_recording, imu_mag };

bool load_gps_file(UiPort& ui, ControlStore& c, GpsLoadKind kind) {
    // Refused while another load or sync in this file is running.
    if (g_busy) return false;
    BusyScope busy;
    FileDialogRequest request;
    request.title = "";
    request.filter = "GPS files (*.raw)|*.raw|CSV files (*.csv)|*.csv| GPS Environ files (*.bab)|*.bab";
    // Filter 1 is raw, 2 CSV (preselected) and 3 .bab; the index the user ends on picks both the
    // read limit and the reader.
    request.filter_index = 2;
    request.initial_folder = home_folder();
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty()) return false;
    const std::filesystem::path& file = chosen->paths.front();
    FileBytes bytes = read_gps_file(ui, file, chosen->filter_index == 1);
    if (!bytes) return false;
    const bool imu_mag = kind == GpsLoadKind::imu_mag;
    if (!imu_mag) {
        put_enabled(c, "select_file_to_convert_button", false);
        put_enabled(c, "quick_select_file_to_convert_button", false);
    }
    if (kind == GpsLoadKind::preload) put_visible(c, "primary_panel", false);
    GpsReadResult r;
    {
        ProgressScope progress(ui, "Loading GPS data");
        // The stream is built for every format, though the raw reader takes the bytes directly.
        BytesStream in(bytes.bytes);
        switch (chosen->filter_index) {
            case 1: r = read_gps_raw(bytes.bytes); break;
            case 3: r = read_gps_bab(in); break;
            default: r = read_gps_csv(in, imu_mag); break;
        }
    }
    if (!imu_mag) {
        put_enabled(c, "select_file_to_convert_button", true);
        put_enabled(c, "quick_select_file_to_convert_button", true);
    }
    if (kind == GpsLoadKind::preload) put_visible(c, "primary_panel", true);
    show_messages(ui, r);
    // The count of rejected dates is shown whether or not the load succeeds.
    put_text(c, "gps_resample_tb", std::to_string(r.rejected_dates));
    // An empty first file means nothing is installed and the table in use stays as it was; the
    // generic message appears only when the reader gave none of its own.
    if (r.fixes.first_file_count() <= 0) {
        if (r.messages.empty())
            ui.show_message("The file " + file.filename().string() + " holds no GPS fix that could be read.", "",
                            MessageIcon::none);
        return false;
    }
    take_fixes(c, std::move(r));
    if (imu_mag) {
        gps_ground_speed_present = true;
    } else {
        // After a GPS or CSV file, the GPS, elevation and IMASEN load buttons are disabled.
        for (const char* b : {"load_gps_raw_file", "preload_elevation_data", "preload_imasen_file_button"})
            put_enabled(c, b, false);
    }
    notifications().announce(Notice::redraw_wanted);
    return true;
}

}  // namespace

// from_open_recording decides only whether the primary panel is hidden during the read.
bool pre_load_gps_data(UiPort& ui, ControlStore& c, bool from_open_recording) {
    return load_gps_file(ui, c, from_open_recording ? GpsLoadKind::open_recording : GpsLoadKind::preload);
}

bool preload_imu_mag_data(UiPort& ui, ControlStore& c) { return load_gps_file(ui, c, GpsLoadKind::imu_mag); }

// Only the no-position message is shown; on success the table is installed as for any other
// source.
bool pre_load_dr_gps_data(UiPort& ui, ControlStore& c) {
    if (g_busy) return false;
    BusyScope busy;
    FileDialogRequest request;
    request.filter = "GPS DR files (*.csv)|*.csv";
    request.initial_folder = home_folder();
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty()) return false;
    FileBytes bytes = read_gps_file(ui, chosen->paths.front(), false);
    if (!bytes) return false;
    GpsReadResult r;
    {
        BytesStream in(bytes.bytes);
        ProgressScope progress(ui, "Loading dead-reckoning positions");
        r = read_dr_positions(in);
    }
    if (r.fixes.first_file_count() <= 0) {
        ui.show_message("The file " + chosen->paths.front().filename().string() +
                            " holds no position that could be read.", "", MessageIcon::none);
        return false;
    }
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
    // Only the .bab filter loads: a choice made with the .rug filter returns without reading.
    if (!chosen || chosen->paths.empty() || chosen->filter_index != 1) return false;
    // Each file through the regular-file check; one that cannot be read is
    // named and left out (it holds no fix), the others load.
    std::vector<FileBytes> files;
    // Reserved for every path so push_back never moves the FileBytes that the streams read from.
    files.reserve(chosen->paths.size());
    // Streams are held by unique_ptr so the raw pointers in `named` stay valid as the vector
    // grows.
    std::vector<std::unique_ptr<BytesStream>> streams;
    std::vector<NamedStream> named;
    for (const auto& p : chosen->paths) {
        files.push_back(read_file(p, kGpsTextMaxBytes));
        if (!files.back()) {
            ui.show_message("Unable to open file " + p.filename().string() + "\n" + files.back().error, "",
                            MessageIcon::none);
            continue;
        }
        streams.push_back(std::make_unique<BytesStream>(files.back().bytes));
        named.push_back({p.filename().string(), streams.back().get()});
    }
    GpsReadResult r;
    {
        ProgressScope progress(ui, "Loading GPS files");
        r = read_gps_multi_bab(named);
    }
    show_messages(ui, r);
    if (r.fixes.first_file_count() <= 0) {
        // When every file was unreadable, their own messages already said why.
        if (r.messages.empty() && !named.empty())
            ui.show_message("None of the chosen files holds a GPS fix that could be read.", "", MessageIcon::none);
        return false;
    }
    // The files loaded, by number and name (files without a fix are not counted).
    std::vector<std::string> items;
    // Numbered from 1: the second name is shown as "2: " followed by the name.
    for (std::size_t k = 0; k < r.file_names.size(); ++k) items.push_back(std::to_string(k + 1) + ": " + r.file_names[k]);
    take_fixes(c, std::move(r));
    set_items(c, "multi_gps_file_select_combo", items);
    set_items(c, "multi_gps_comboBox1", items);
    set_items(c, "multi_gps_file_enable_combo", {"Enabled", "Disabled"});  // the first file, enabled
    if (c.has("multi_gps_enable_cb")) c.set_checked("multi_gps_enable_cb", true);
    put_text(c, "multi_gps_num_files_tb", std::to_string(multi_gps_files_count));
    // The colour boxes show the first file's colour, matching the combos' first selection.
    if (!gps_fixes().file_colour.empty()) {
        const auto& rgb = gps_fixes().file_colour.front();
        put_text(c, "gps_multi_plain_colour_red_tb", std::to_string(rgb[0]));
        put_text(c, "gps_multi_plain_colour_green_tb", std::to_string(rgb[1]));
        put_text(c, "gps_multi_plain_colour_blue_tb", std::to_string(rgb[2]));
    }
    return true;
}

void derive_gps_fix_tables() {
    int skipped = 0;
    // Rebuilds the table from gps_array; the count of skipped records is not passed on.
    GpsFixes f = fixes_from_gps_records(gps_array, &skipped);
    install_gps_fixes(std::move(f));
}

void sync_gps_data(ControlStore& c, UiPort* ui) {
    // Undated fixes get the recording's date before they are matched to data points.
    date_undated_fixes(gps_fixes(), recording_start_date());
    // Only points both wanted (target_events) and held by graph_data count.
    const std::int64_t points = std::min(target_events, graph_data.points());
    // The per-file length falls back to the points held when initial_events_per_file is not set.
    // With no range nothing is synced, but the export and full-sync controls below are still
    // shown.
    const auto range = gps_sync_range(loaded_split(c), initial_events_per_file > 0 ? initial_events_per_file : points,
                                      points, tdo_left_white_line_value);
    if (range) {
        gps_resync_done = true;
        put_text(c, "gps_sync_label", "Syncing GPS");
        SplitSyncResult s;
        {
            std::optional<ProgressScope> shown;
            if (ui) shown.emplace(*ui, "Synchronising GPS data");
            // The data point reached shows on the page as the sync goes.
            const GpsSyncProgress shown_progress = progress_to(ui, "Synchronising GPS data");
            const std::int64_t from = range->from;
            s = sync_gps_channels(graph_data, *range, gps_fixes(),
                                  [&c, &shown_progress, from](std::int64_t done, std::int64_t total) {
                                      // The box shows the absolute data point: the range's start
                                      // plus the points done.
                                      put_text(c, "gps_sync_vl_val", std::to_string(from + done));
                                      if (shown_progress) shown_progress(done, total);
                                  });
        }
        // Where the sync ended: the last fix matched (its index) and the last data point.
        put_text(c, "gps_sync_gps_val", std::to_string(std::max(s.last_fix - 1, 0)));
        put_text(c, "gps_sync_vl_val", std::to_string(std::max<std::int64_t>(range->to - 1, 0)));
        // determine_gps_vl_in_memory: the fix range of the split.
        gps_ptp_loaded_start_val = s.first_fix;
        gps_ptp_loaded_stop_val = s.last_fix;
        for (const char* box : {"gps_ptp_loaded_start", "gps_window_range_start", "gps_ptp_current"})
            put_text(c, box, std::to_string(s.first_fix));
        for (const char* box : {"gps_ptp_loaded_stop", "gps_window_range_stop"})
            put_text(c, box, std::to_string(s.last_fix));
        if (c.has("gps_ptp_slider")) {
            ControlState& slider = c.at("gps_ptp_slider");
            slider.minimum = s.first_fix;
            slider.maximum = std::max(s.first_fix, s.last_fix);
            // The slider's range becomes the split's fixes before its value is set to the first of
            // them.
            c.set_value_and_snapshot("gps_ptp_slider", s.first_fix);
        }
        gps_ptp_slider_val = s.first_fix;
    }
    put_enabled(c, "save_gps_long_lat_alt", true);
    if (c.has("save_gps_long_lat_alt")) c.set_checked("save_gps_long_lat_alt", true);
    put_visible(c, "gps_perform_full_sync", true);
    notifications().announce(Notice::redraw_wanted);
}

void sync_gps_button_actual(ControlStore& c, UiPort* ui) {
    put_enabled(c, "gps_link_extremes_cb", true);
    put_visible(c, "gps_sync_label", true);
    // The label is made visible before the sync writes "Syncing GPS" into it.
    sync_gps_data(c, ui);
    put_text(c, "gps_sync_label", "Sync complete");
    if (c.has("gps_link_extremes_cb")) c.set_checked("gps_link_extremes_cb", true);
    // Linking is turned on here, so link_gps_data follows the extremes from now on.
    gps_link_extremes = 1;
    // The in-view GPS strip takes the synchronised fixes and is drawn.
    notifications().announce({Notice::group_channels_changed, static_cast<int>(ChannelGroup::gps)});
    notifications().announce({Notice::trace_group_shown, kGpsTraceGroup});
}

void sync_total_gps(ControlStore& c, UiPort* ui) {
    date_undated_fixes(gps_fixes(), recording_start_date());
    put_text(c, "gps_perform_full_sync", "Please Wait");
    // A steady clock, so the time printed does not move with changes to the wall clock.
    const auto began = std::chrono::steady_clock::now();
    {
        std::optional<ProgressScope> shown;
        if (ui) shown.emplace(*ui, "GPS full sync progress");
        // Each whole percent reached: on the console and on the button.
        const GpsSyncProgress shown_progress = progress_to(ui, "GPS full sync progress");
        int last_percent = -1;
        gps_full_sync() = sync_gps_whole_file(
            day_counter_info, gps_fixes(), [&](std::int64_t done, std::int64_t total) {
                // Percent of the work, clamped to 0 to 100; a total of 0 counts as done. Console
                // and button change only when the whole percent changes: done 1 to 999 of 100000
                // all give 0 and print once.
                const int percent = total > 0 ? static_cast<int>(std::clamp<std::int64_t>(done * 100 / total, 0, 100)) : 100;
                if (percent != last_percent) {
                    last_percent = percent;
                    console_out("GPS full sync progress --> " + std::to_string(percent) + " %");
                    put_text(c, "gps_perform_full_sync", "Please Wait " + std::to_string(percent) + " %");
                }
                if (shown_progress) shown_progress(done, total);
            });
        // The console always ends with a 100 % line, even when the last progress call stopped
        // short of it.
        if (last_percent != 100) console_out("GPS full sync progress --> 100 %");
    }
    gps_full_sync_done = true;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    console_out("Full GPS sync: " + std::to_string(ms.count()) + " ms");
    put_text(c, "gps_perform_full_sync", "Full sync complete");
    // With several files, each file's window is worked out for the current extremes.
    if (multi_gps_files_count > 1) sync_multi_gps_to_extremes();
}

void sync_total_gps_split(std::int64_t start, std::int64_t stop) {
    GpsFullSync& s = gps_full_sync();
    // Without a full sync the split histogram is all zeros.
    s.hist_split = gps_full_sync_done ? gps_full_sync_hist_between(s, start, stop) : std::array<std::int32_t, 400>{};
}

void sync_multi_gps_to_extremes() {
    // The split length is initial_events_per_file when set, otherwise target_events; the split
    // number is taken as at least 1.
    const std::int64_t split_length = initial_events_per_file > 0 ? initial_events_per_file : target_events;
    const std::int64_t base = split_start(std::max(1, current_split), split_length);
    // The extremes are relative to the split, so the split's start is added to make them absolute
    // data points.
    gps_multi_sync_start_stop = gps_file_windows(gps_fixes(), base + Left_extreme_value, base + Right_extreme_value);
}

void link_gps_data(ControlStore& c) {
    // Does nothing until a sync has turned linking on.
    if (!gps_link_extremes) return;
    const auto [first, last] = gps_fix_range(graph_data, Left_extreme_value, Right_extreme_value);
    for (const char* box : {"gps_3dwindow_range_start", "gps_window_range_start"}) put_text(c, box, std::to_string(first));
    for (const char* box : {"gps_3dwindow_range_stop", "gps_window_range_stop"}) put_text(c, box, std::to_string(last));
}

GpsPtpWindow gps_ptp_window_around(std::int64_t point, int window, std::int64_t points) {
    // Half the window, at least 1, on each side of the point. With 5000 points and window 1000,
    // point 10 gives 0 to 510 and point 4990 gives 4490 to 5000; window 1 at point 10 gives 9 to
    // 11. Right is always at least left + 1.
    const std::int64_t half = std::max<std::int64_t>(1, window / 2);
    GpsPtpWindow w;
    w.left = std::clamp<std::int64_t>(point - half, 0, std::max<std::int64_t>(points - 1, 0));
    w.right = std::clamp<std::int64_t>(point + half, w.left + 1, std::max<std::int64_t>(points, w.left + 1));
    return w;
}

std::optional<GpsPtpWindow> gps_ptp_window_of_fix(const ControlStore& c, int fix) {
    const std::int64_t points = std::min(target_events, graph_data.points());
    // Fixes count from 1; a negative data point for the fix gives no window either.
    if (fix < 1 || fix > GPS_coords || points <= 0) return std::nullopt;
    const std::int64_t p = gps_fix_data_point(graph_data, points, fix);
    if (p < 0) return std::nullopt;
    return gps_ptp_window_around(p, box_integer(c, "gps_ptp_window", 1000), points);
}

GpsPtpShown gps_ptp_display_data(ControlStore& c) {
    // The current fix is read from the box, falling back to the loaded split's first fix.
    const int k = box_integer(c, "gps_ptp_current", gps_ptp_loaded_start_val);
    put_text(c, "gps_ptp_current", std::to_string(k));  // the fix used, also when the text was no number
    if (k < 1 || k > GPS_coords) return GpsPtpShown::no_such_fix;
    if (c.has("gps_ptp_slider")) c.set_value_and_snapshot("gps_ptp_slider", k);  // the track bar follows the fix
    gps_ptp_slider_val = k;
    const auto u = static_cast<std::size_t>(k - 1);
    const GpsFixes& f = gps_fixes();
    // The position boxes are filled only when the fix lies inside the table.
    if (u < f.size()) {
        put_text(c, "gps_ptp_longitude", format_general(f.longitude[u], 10));
        put_text(c, "gps_ptp_latitude", format_general(f.latitude[u], 10));
        put_text(c, "gps_ptp_altitude", format_general(f.altitude[u], 6));
    }
    const std::int64_t points = std::min(target_events, graph_data.points());
    const std::int64_t p = gps_fix_data_point(graph_data, points, k);
    // A fix with no data point among the points held is reported as outside the split, after its
    // position was already shown.
    if (p < 0 || points <= 0) return GpsPtpShown::outside_split;
    const int window = box_integer(c, "gps_ptp_window", 1000);
    put_text(c, "gps_ptp_window", std::to_string(window));
    const GpsPtpWindow w = gps_ptp_window_around(p, window, points);
    const std::int64_t left = w.left, right = w.right;
    if (c.has("Left_extreme")) c.set_value("Left_extreme", static_cast<int>(left));
    if (c.has("Right_extreme")) c.set_value("Right_extreme", static_cast<int>(right));
    // The centre bar sits at the window's midpoint plus 1: left 0 and right 510 put it at 256.
    if (c.has("Centre_bar")) c.set_value("Centre_bar", static_cast<int>(left + (right - left) / 2 + 1));
    gps_ptp_values_sliders = true;
    notifications().announce(Notice::redraw_wanted);
    return GpsPtpShown::shown;
}

GpsPtpShown gps_ptp_step(ControlStore& c, GpsPtpStep step) {
    if (step == GpsPtpStep::inc) {
        int k = box_integer(c, "gps_ptp_current", 1);
        // Steps up only while below the loaded split's last fix, and never past the fix count or
        // below 1.
        if (k < gps_ptp_loaded_stop_val) ++k;
        k = std::max(1, std::min(k, GPS_coords));
        put_text(c, "gps_ptp_current", std::to_string(k));
    } else if (step == GpsPtpStep::dec) {
        int k = box_integer(c, "gps_ptp_current", gps_ptp_loaded_start_val);
        // Steps down only while above the loaded split's first fix; any other step value just
        // shows the current fix again.
        if (k > gps_ptp_loaded_start_val) --k;
        k = std::max(1, k);
        put_text(c, "gps_ptp_current", std::to_string(k));
    }
    return gps_ptp_display_data(c);
}

GpsPtpShown gps_ptp_window_set(ControlStore& c) {
    const int window = box_integer(c, "gps_ptp_window", 1000);
    if (c.has("gps_ptp_slider_window")) {
        c.set_value_and_snapshot("gps_ptp_slider_window", window);
        // The stored value is read back from the slider rather than taken from the box.
        gps_ptp_slider_window_val = c.value("gps_ptp_slider_window");
    } else {
        gps_ptp_slider_window_val = window;
    }
    return gps_ptp_display_data(c);
}

GpsPtpShown gps_ptp_sliders_moved(ControlStore& c) {
    if (c.has("gps_ptp_slider_window")) {
        // The window slider wins over its box and the fix slider over the current-fix box; both
        // boxes are rewritten before the display.
        gps_ptp_slider_window_val = c.value("gps_ptp_slider_window");
        put_text(c, "gps_ptp_window", std::to_string(gps_ptp_slider_window_val));
    }
    if (c.has("gps_ptp_slider")) {
        gps_ptp_slider_val = c.value("gps_ptp_slider");
        put_text(c, "gps_ptp_current", std::to_string(gps_ptp_slider_val));
    }
    return gps_ptp_display_data(c);
}

}  // namespace zark
