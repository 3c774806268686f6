// Globals of the application shell: screen limits, the settings folder, the
// trace and debug console switches, the main form's command strings, and the
// values the reset table sets that no other step reads or writes yet.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zark {

// Display width minus 20 pixels; set once when the main window is built.
inline int windows_max_horiz_res = 0;
// Display height minus 90 pixels (a result of 630 becomes 2100); set once when
// the main window is built.
inline int windows_max_vert_res = 0;

// Made once at start-up (first_allocations.h) and kept until exit.
inline std::vector<std::uint8_t> command_line;  // 113 bytes of a live command line

}  // namespace zark

// ---- Start-up, settings folder, resolution template, tracing and the debug console ----
namespace zark {

inline std::filesystem::path ini_newDir;  // per-user settings folder (ZARK)
inline bool check_for_resolution_file_found = false;
inline bool debug_console_available = true;
inline bool debug_console_already_created = false;
inline int quick_load = 0;

}  // namespace zark


// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline bool interpolate_cb_val = false;  // snapshot of interpolate_cb
inline bool start_network_marked_events_cb_val = false;  // snapshot of start_network_marked_events_cb

}  // namespace zark

// ---- Given their start values by reset_base_variables (app/reset.h) and read
// or written by no other step yet; each moves to the subsystem that comes to
// use it. ----
namespace zark {

inline bool adjust_all_time = false;
inline bool reveal_horiz_lines_ends = false;
inline int vantalog_recovery_file = 0;
inline int status_window = 0;
inline int timer_average_begin = 0;
inline int timer_average_defined = 0;
inline bool timer_average_test_complete = false;
inline bool sky_rate_test_complete = false;
inline int force_2d_redraw = 0;
inline int acc_pressure_1st_line = 0;
inline int split_list_counter = 0;
inline int current_device_orientation = 0;
inline double phoenix_store_left = 0;
inline int phoenix_store_right = 0;
inline int phoenix_generate = 0;
inline int phoenix_run = 0;
inline int simple = 0;
inline int average_pause = 0;
inline int timer_average_curve_count = 0;
inline int timer_average_marker = 0;
inline int events_to_skip = 0;
inline bool prepare_type_select = false;
inline bool prep_side_swipe = false;
inline bool load_all_channels_fn = false;
inline int CB4_autoscale_val = 0;
inline int close_axis_detail_select = 0;
inline bool prepare_for_bookmark = false;
inline bool eof_reached = false;
inline int final_number = 0;
inline int position = 0;
inline int counter = 0;
inline bool selecting_data = false;
inline int cvx2_scaled = 0;
inline int update_windows_5000_events_marker = 0;
inline int prestore_ptr = 0;
inline int av_loop = 0;

}  // namespace zark
