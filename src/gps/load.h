// GPS loading and synchronisation on the program's state: the file dialogs
// and messages go through UiPort, the boxes through the control store, the
// fixes into the table in use (gps/fixes.h) and the channels into the loaded
// split. The readers and the matching are the pure functions of readers.h and
// sync.h.
#pragma once

#include <cstdint>
#include <optional>

namespace zark {

class ControlStore;
class UiPort;

// "Preload GPS data file" (on the start page) and "Load GPS data" (a
// recording open: `from_open_recording`): asks for a GPS file (.raw, .csv,
// .bab, by the dialog's filter), reads it and, when it holds fixes, makes them
// the fixes in use. A cancelled dialog, an unreadable file or a file without
// fixes changes nothing. True when fixes were loaded. Refused (false) while
// another GPS load runs.
bool pre_load_gps_data(UiPort& ui, ControlStore& c, bool from_open_recording = false);
// "Preload IMU/Mag": the same dialog and readers; a CSV keeps its quotes and
// repeated positions and gives its column 5 / 1000 as ground speed. It leaves
// the select buttons, the start panel and the other preload buttons alone.
bool preload_imu_mag_data(UiPort& ui, ControlStore& c);
// "Preload DR data file": positions of an earlier dead reckoning as fixes.
bool pre_load_dr_gps_data(UiPort& ui, ControlStore& c);
// "Preload multi-GPS": several .bab files, each in a slab of its own.
bool pre_load_gps_multi_data(UiPort& ui, ControlStore& c);

// The logger's own GPS records (gps_array) as the fixes in use.
void derive_gps_fix_tables();

// Matches the fixes to the loaded split and writes its GPS channels (18 to
// 22, 79 to 82, 157); then the fix range of the split (determine_gps_vl_in_memory).
// With `ui`, the progress of the sync is shown (and window events run).
void sync_gps_data(ControlStore& c, UiPort* ui = nullptr);
// The split sync as the sync button runs it: "Syncing GPS", the sync, "Sync
// complete", "Link extremes?" ticked.
void sync_gps_button_actual(ControlStore& c, UiPort* ui = nullptr);
// The whole-file sync and its histogram; every file's fixes learn their data point.
void sync_total_gps(ControlStore& c, UiPort* ui = nullptr);
// The whole-file sync's histogram between whole-file data points [start,
// stop) into gps_full_sync().hist_split; emptied while no whole-file sync has run.
void sync_total_gps_split(std::int64_t start, std::int64_t stop);
// Per loaded file, its first and last fix inside the view window (whole-file
// data points of the loaded split's Left_extreme_value .. Right_extreme_value).
void sync_multi_gps_to_extremes();

// Point-to-point stepping through the fixes of the loaded split on the GPS
// page: the view window is centred on the data point of fix gps_ptp_current,
// gps_ptp_window data points wide, and the fix's position is shown.
// A text that is not a number reads as the split's first fix (the window: 1000
// points) and the box shows the value used.
enum class GpsPtpShown { shown, no_such_fix, outside_split };
// The view window the display puts around data point `point` of a split of
// `points` points: half of `window` on each side, held inside the split;
// points left .. right - 1.
struct GpsPtpWindow {
    std::int64_t left = 0, right = 0;
};
GpsPtpWindow gps_ptp_window_around(std::int64_t point, int window, std::int64_t points);
// The window the display shows for fix `fix` (from 1) with the width of the
// "Window" box; nothing when the fix has no data point in the loaded split.
std::optional<GpsPtpWindow> gps_ptp_window_of_fix(const ControlStore& c, int fix);

GpsPtpShown gps_ptp_display_data(ControlStore& c);
// "Set" redisplays; "Inc" moves one fix on, not past the split's last fix;
// "Dec" one back, not before its first fix, never below 1.
enum class GpsPtpStep { set, inc, dec };
GpsPtpShown gps_ptp_step(ControlStore& c, GpsPtpStep step);
// The second "Set": the window width typed into its track bar, then the display.
GpsPtpShown gps_ptp_window_set(ControlStore& c);
// The two point-to-point track bars moved: their values into the boxes, then the display.
GpsPtpShown gps_ptp_sliders_moved(ControlStore& c);
// With "Link extremes?": the fix range of the view window into the range boxes.
void link_gps_data(ControlStore& c);

}  // namespace zark
