// Globals of the analysis loop.
#pragma once

#include <filesystem>

#include <cstdint>
#include <vector>
#include "core/hist_passthru.h"
#include "core/noted_key.h"

// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline bool animate_val = false;  // snapshot of animate

}  // namespace zark

// ---- The per-load allocation and the diagnostic trace ----
namespace zark {

// The per-load arrays of a split exist (set by the per-load allocation).
inline bool split_loaded_arrays_created = false;
inline bool debug_console_fns_val = false;  // one console line per traced routine
inline int debug_textbox_counter = 0;       // routines listed in the trace box since start-up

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
// The folder last chosen with "Set working directory" (empty: none); a reset
// keeps it, so the next file's output goes there too.
inline std::filesystem::path chosen_working_folder;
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
inline int read_pixels_check = 0;
inline int slide_network_server = 0;
inline int animate_mode = 0;
inline bool animate_left_white_line = false;
inline int acc_pressure = 0;
inline int clean_mag_y_data_val = 0;
inline int clean_mag_y_data_val_switch = 0;
inline int acc_scale_set_button_clicked = 0;

}  // namespace zark

// ---- Drawing requests of the interactive loop's update block ----
namespace zark {

inline int number_of_values = 101;
inline int thickness_value = 0;
inline bool first_draw_undersample = false;
inline bool values_slider_movement_only = false;

}  // namespace zark

// ---- Keys, animation and reactions the interactive loop handles for the 3D view ----
namespace zark {

inline int which_3d_new_rotation_slow_counter = 0;
inline int top_banner_bar_counter_val = 0;
inline int reset_graphics = 0;
inline int dolphin_animate = 0;
inline int animal = 0;  // snapshot of animal_select
inline int animal_x = 0;  // snapshot of perspective_x
inline int animal_y = 0;  // snapshot of perspective_y
inline int animal_z = 0;  // snapshot of perspective_z
inline int two_vec_diff_slider1_v1 = 0;
inline int two_vec_diff_slider1_v2 = 0;
inline int two_vec_diff_slider2_v1 = 0;
inline int two_vec_diff_slider2_v2 = 0;
// The sphere mesh: the unit icosahedron's 12 vertices (x, y, z) and 20 triangles
// (set by the tables loaded with a recording).
inline std::vector<float> icosohedron_verts{
    -0.525731086730957f, 0.0f, 0.8506507873535156f,  0.525731086730957f, 0.0f, 0.8506507873535156f,
    -0.525731086730957f, 0.0f, -0.8506507873535156f, 0.525731086730957f, 0.0f, -0.8506507873535156f,
    0.0f, 0.8506507873535156f, 0.525731086730957f,   0.0f, 0.8506507873535156f, -0.525731086730957f,
    0.0f, -0.8506507873535156f, 0.525731086730957f,  0.0f, -0.8506507873535156f, -0.525731086730957f,
    0.8506507873535156f, 0.525731086730957f, 0.0f,   -0.8506507873535156f, 0.525731086730957f, 0.0f,
    0.8506507873535156f, -0.525731086730957f, 0.0f,  -0.8506507873535156f, -0.525731086730957f, 0.0f};
inline std::vector<std::uint32_t> icosohedron_inds{
    0, 4, 1,  0, 9, 4,  9, 5, 4,  4, 5, 8,  4, 8, 1,  8, 10, 1, 8, 3, 10, 5, 3, 8,  5, 2, 3,  2, 7, 3,
    7, 10, 3, 7, 6, 10, 7, 11, 6, 11, 0, 6, 0, 1, 6,  6, 1, 10, 9, 0, 11, 9, 11, 2, 9, 2, 5,  7, 2, 11};

}  // namespace zark

#include <string>

namespace zark {
// The logging parameters of the loaded logger file ("View logging
// parameters"), built by the load set-up from its header sectors.
inline std::string command_string_actual = "Command string";
inline std::string command_string_actual_special = "Special chars";
}  // namespace zark
