// Globals of the 2D trace display: the colour scheme, the display switches and
// the snapshots of the 2D controls. The visible window and the white lines are
// in core/state.h; the switches the subsystems read in core/display_state.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zark {


// The 2D colour scheme (display2d/colour_scheme.h): colour c is entries 3c
// (blue), 3c + 1 (green) and 3c + 2 (red). Held for the whole run, so edited
// colours survive later loads; the defaults are written at the first load.
inline std::array<std::int32_t, 5000> colourscheme_2d_array{};
inline std::array<std::int32_t, 5000> colourscheme_2d_array_defaults{};

}  // namespace zark

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline int disp_accel_val = 1;
inline int disp_accel_sm_val = 1;
inline int disp_marked_events_val = 1;
inline int disp_mag_val = 1;
inline int disp_mag_norm_val = 1;
inline int disp_mag_smooth_val = 1;
inline int disp_temp_val = 1;
inline int disp_behav_cascade_val = 1;
inline int disp_acc_sm_amp_val = 1;
inline int disp_press_val = 1;
inline int disp_anlg_val = 1;
inline int disp_aav_val = 1;
inline int disp_anlg_sm_val = 1;
inline int disp_activity_val = 1;
inline int disp_vedba_val = 1;
inline int disp_vesba_val = 1;
inline int disp_anim_val = 1;
inline int disp_odba_val = 1;
inline int disp_acc_dyn_val = 1;
inline int disp_fft_val = 1;
inline int disp_fft_search_val = 1;
inline int disp_battery_val = 1;
inline int disp_light_val = 1;
inline bool acc_vec_sum_disp_mean_min_max_cb_val = true;
inline bool vedba_disp_mean_min_max_cb_val = true;
inline bool vesba_disp_mean_min_max_cb_val = true;
inline bool pitchroll_disp_mean_min_max_cb_val = true;
inline int display_percentage_visuals_new_2d = 1;
inline int image_height = 1000;
inline int line_spacing = 12;
inline double overlay_x = 500;
inline double overlay_y = 140;
inline int number_of_values_to_display = 100;
inline int white_bg = 1;
inline int accel_label_height = -30;
inline int accel_label_height2 = 30;
inline double horiz_white_line1_f = 1.5;
inline double horiz_white_line2_f = 1.5;
inline int horiz_lines_moved_away = 1;
inline int colourscheme_2d_array_limit = 113;
inline int max_triple = 1;
inline int fly_accx_offset_slider_val = 25;
inline int fly_accy_offset_slider_val = 25;
inline int fly_accz_offset_slider_val = 25;
inline int horiz_lines_ctr = 0;
inline int disp_acc_CH_val = 0;
inline int disp_mag_vec_sum_val = 0;
inline int disp_dr_data_val = 0;
inline int disp_press_sm_val = 0;
inline int disp_alt_press_val = 0;
inline int disp_spdmag_val = 0;
inline int disp_odba_sm_val = 0;
inline int disp_finger_val = 0;
inline int disp_cyto_val = 0;
inline int disp_pitch_val = 0;
inline bool display_percentage_visuals_cb_val = false;
inline bool update_resolution_2d_cb_val = false;
inline int white_background_val = 0;

}  // namespace zark

// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline bool overlay_separate_val = false;  // snapshot of overlay_separate
inline bool undersample_val = false;  // snapshot of undersample_cb
inline double sliderscale1_val = 50.0;  // snapshot of slider_scale1
inline double sliderscale2_val = 5.0;  // snapshot of slider_scale2
inline double sliderscale2b_val = 1.0;  // snapshot of slider_scale2b
inline double sliderscale2c_val = 50.0;  // snapshot of slider_scale2c
inline double sliderscale3_val = 50.0;  // snapshot of slider_scale3
inline double sliderscale4_val = 50.0;  // snapshot of slider_scale4
inline double sliderscale5_val = 50.0;  // snapshot of slider_scale5
inline double sliderscale6_val = 50.0;  // snapshot of slider_scale6
inline double sliderscale7_val = 50.0;  // snapshot of slider_scale7
inline double sliderscale8_val = 50.0;  // snapshot of slider_scale8
inline double sliderscale6b_val = 50.0;  // snapshot of slider_scale6b
inline double sliderscale6c_val = 50.0;  // snapshot of slider_scale6c
inline double sliderscale6d_val = 50.0;  // snapshot of slider_scale6d
inline int gridlines_value = 0;  // snapshot of gridlines
inline int grid_range_value = 0;  // snapshot of grid_range
inline int grid_lines_grad_value = 0;  // snapshot of grid_lines_grad
inline int grad_thickness_value = 1;  // snapshot of grad_thickness
inline int data_resolution_averaging_slider_val = 2;  // snapshot of data_resolution_averaging
inline int light_val_slider_val = 50;  // snapshot of light_slider_val
inline double diff_amp_val = 1.0;  // snapshot of diff_amp
inline double diff_amp_mag_val = 1.0;  // snapshot of diff_amp_mag

}  // namespace zark


// ---- Read-outs at the white lines (display2d/read_outs.h) ----
namespace zark {

// Point read-outs at the left (m1) and right (m2) white line, at their
// display scales; written only by the read-out update.
inline double accx_val_Text = 0, accy_val_Text = 0, accz_val_Text = 0;
inline double accx2_val_Text = 0, accy2_val_Text = 0, accz2_val_Text = 0;
inline double bat_val_Text = 0, bat2_val_Text = 0;
inline double light_val_Text = 0, light2_val_Text = 0;
inline double pam_Text = 0, pam_Text2 = 0;
// Statistics between the white lines (both included).
inline double acc_vec_sum_min_Text = 0, acc_vec_sum_max_Text = 0, acc_vec_sum_mean_Text = 0;
inline double vedba_sm_min_Text = 0, vedba_sm_max_Text = 0, vedba_sm_mean_Text = 0;
inline double vesba_sm_min_Text = 0, vesba_sm_max_Text = 0, vesba_sm_mean_Text = 0;
inline double pitch_min_Text = 0, pitch_max_Text = 0, pitch_mean_Text = 0;
inline double roll_min_Text = 0, roll_max_Text = 0, roll_mean_Text = 0;
inline double pressure_mean_Text = 0;
// Positions: m1 + 1, m2 + 1, |m2 - m1|, and the window's read-outs.
inline std::int64_t trace_position_Text = 0, trace2_position_Text = 0, trace_delta_Text = 0;
inline std::int64_t slider1_val_Text = 0, slider2_val_Text = 0, values_slider_delta_Text = 0;
// Date and time of m1, of m2, and the time between them (three entries after
// each update).
inline std::vector<std::string> trace_slider_time_extd;

}  // namespace zark
