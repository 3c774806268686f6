// Globals of the analysis loop.
#pragma once

#include <cstdint>

// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline bool animate_val = false;  // snapshot of animate

}  // namespace zark

// ---- Requests that end a pass of the interactive loop ----
namespace zark {

inline bool exit_main_loop = false;                  // leave the recording for the start screen
inline bool analysis_loop_busy = false;              // a load runs now: another "Load data" is refused

}  // namespace zark

// ---- Snapshots the post-load chain reads ----
namespace zark {

inline bool apply_accel_median_filter_val = false;  // running median over the decoded acceleration

}  // namespace zark

namespace zark {

inline bool synthetic_timing_created = false;  // the synthetic time table of this recording exists

}  // namespace zark

// ---- The interactive loop's own flags and requests ----
#include <array>

namespace zark {

// First pass after a split change: the trace scales may zoom in once.
inline bool first_loading_of_new_split = false;
// The view-sync client thread's hand-off: new view limits wait for the loop.
inline int main_data_array_updated = 0;
inline bool copying_across = false;
// Display-panel selection and the panel shown now.
inline int combo_panel_select_val = 0;
// Frames of the 3D view's opening animation (opengl_auto_stretch_x).
inline int opengl_auto_stretch_x_counter = 2697;
// FFT scrape memory asked for by its check box.
inline bool enable_scrape_memory_cb_val = false;
// Slide of the extremes paused; 2D and 3D drawn together.
inline bool slide_paused = false;
inline bool sync_2d_3d_cb_val = false;
// The read-out selection at the white lines (number_of_values entries used).
inline std::array<std::int32_t, 101> values_selected{};

}  // namespace zark

// ---- Flags, counters and requests of the load and the interactive loop ----
namespace zark {

inline int form_size_width = 0;
inline int form_size_height = 0;
inline int pre_enter_main_loop = 0;
inline bool best_guess_frequency_done = false;
inline int directory_set = 0;
inline int in_analyis_mode = 0;
inline bool first_split_loaded = false;
inline bool splits_loaded = false;
inline bool analysing_data = false;
inline int previous_split_trigger = 0;
inline int max_halves = 0;
inline int resync_gps = 0;
inline bool set_split_enabled = false;
inline bool first_load = false;
inline int vader = 0;
inline bool first_ever_open3d = false;
inline bool toggle_overlay = false;
inline int update_loop_value = 0;
inline int combo_panel_current_val = 0;
inline int update_fft_graph = 0;
inline int update_2d_hist_after_passthru = 0;
inline int update_2d_hist_after_passthru_3d_first = 0;
inline int read_pixels_check = 0;
inline int slide_skyscraper = 0;
inline int slide_network_server = 0;
inline int animate_mode = 0;
inline bool animate_left_white_line = false;
inline int acc_pressure = 0;
inline int clean_mag_y_data_val = 0;
inline int clean_mag_y_data_val_switch = 0;
inline int acc_scale_set_button_clicked = 0;

}  // namespace zark
