// Globals of the derived channels: the dynamic body acceleration family, the
// smoothing widths and request flags, force power, and the statistics between
// the two white lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/control_store.h"
#include "core/uninitialised_allocator.h"

namespace zark {

// ---- Scratch rows of the moving average (per load) ----
// Integer scratch: at least 3 x target_events values (the magnetometer
// smoothing uses three rows of it). Float scratch: target_events values.
// Every user writes what it reads of them (they hold the previous user's
// values otherwise), so growing them fills nothing: the users' threads are
// the first to touch their pages.
inline std::vector<std::int32_t, UninitialisedAllocator<std::int32_t>> graph_data_temp_for_smoothing;
inline std::vector<float, UninitialisedAllocator<float>> f_graph_data_temp_for_smoothing;

// ---- Window widths (points) ----
inline int vedba_window_width_val = 80;        // VeDBA window (static acceleration), 2 to 1000
inline int vedba_slider_val = 20;              // acceleration smoothing, channels 14 to 16, 2 to 450
inline int vedba_smooth_value = 7;             // VeDBA smoothing, 2 to 200
inline int odba_smooth_value = 7;              // ODBA smoothing, 2 to 200
inline int vesba_smoothing_val = 7;            // VeSBA smoothing, 2 to 200
inline int animal_g_smoothing_val = 7;         // animal-g smoothing, 2 to 200
inline int magnetometer_smoothing_val = 10;    // magnetometer smoothing, 2 to 500
inline int analogue_smoothing_slider_val = 20; // analogue smoothing, 1 to 200
inline int vec_sum_smooth_val = 20;            // vector-sum smoothing entry, 2 to 200

// ---- Request flags ----
inline bool vedba_changed = false;
inline bool acc_smoothing_level_adjusted = false;
inline bool mag_smoothing_changed = false;
inline bool vedba_first_set = false;   // false until the first VeDBA pass of a load
inline bool calc_differentials = true; // while false, smoothing steps do not refresh the differentials

// ---- Force power (changed from the 3D view) ----
inline bool vecsum_force_power_cb_val = false;
inline float vecsum_force_power_mass = 1.0f;      // never below 0.01
inline float vecsum_force_power_velocity = 1.0f;  // never below 0.01
inline int vecsum_force_power_post_smooth = 2;    // 2 to 100

// ---- Axis selections (true = ticked) ----
inline bool vedba_component_x_cb_val = true, vedba_component_y_cb_val = true, vedba_component_z_cb_val = true;
inline bool odba_component_x_cb_val = true, odba_component_y_cb_val = true, odba_component_z_cb_val = true;
inline bool vesba_component_x_cb_val = true, vesba_component_y_cb_val = true, vesba_component_z_cb_val = true;
inline bool acc_vec_sum_consists_x_val = true, acc_vec_sum_consists_y_val = true, acc_vec_sum_consists_z_val = true;

// ---- Acceleration offsets ----
// Snapshots of the three offset track bars (0 to 500, 250 = no offset, one
// step = 0.001 g).
inline int accx_offset_slider_val = 250, accy_offset_slider_val = 250, accz_offset_slider_val = 250;
// Set when stored offsets were reloaded: the sliders then count as moved.
inline bool reload_set_accel_mag_offsets = false;
// The three acceleration offsets in g, then the three scale factors of the
// boxes acc_scale_x_tb .. acc_scale_z_tb (for the 2D traces).
inline std::array<float, 6> _2d_graphs_acc_mag_corrections_acc_offset_scale_vals{0, 0, 0, 1, 1, 1};

// Sampling frequency in Hz, from the box freq_det_val.
inline int global_sampling_freq = 800;

// ---- Statistics between the white lines (calculate_vedba_sum) ----
inline double vedba_sum_value = 0, vesba_sum_value = 0, odba_sum_value = 0, odba_sm_sum_value = 0;
inline double vedba_smoothed_sum_value = 0, acc_vect_sum_plus_sum_value = 0, acc_sm_vect_sum_plus_sum_value = 0;
inline double animal_stat_sum_value = 0, animal_sm_stat_sum_value = 0;
inline double var_accx = 0, var_accy = 0, var_accz = 0;
inline double stan_dev_accx = 0, stan_dev_accy = 0, stan_dev_accz = 0;
inline double var_vedba = 0, var_vesba = 0, var_animal_stat = 0;
inline double stan_dev_vedba = 0, stan_dev_vesba = 0, stan_dev_animal_stat = 0;
// Read-outs: the sums, the means over the interval, and point values at the lines.
inline double vedba_sum_Text = 0, vesba_sum_Text = 0, odba_sum_Text = 0, odba_sm_sum_Text = 0;
inline double vedba_smoothed_sum_Text = 0, acc_vect_sum_plus_sum_Text = 0, acc_sm_vect_sum_plus_sum_Text = 0;
inline double animal_stat_sum_Text = 0, animal_sm_stat_sum_Text = 0;
inline double mean_vedba_tb_Text = 0, mean_odba_tb_Text = 0, mean_odba_sm_tb_Text = 0, mean_vesba_tb_Text = 0;
inline double mean_vedba_smoothed_tb_Text = 0;
inline double acc_sm_vect_sum_plus_sum_mean_value_Text = 0, acc_vect_sum_plus_sum_mean_value_Text = 0;
inline double animal_stat_mean_tb_Text = 0, animal_sm_stat_mean_tb_Text = 0;
inline double mean_accxs_tb_Text = 0, mean_accys_tb_Text = 0, mean_acczs_tb_Text = 0;  // smoothed, g
inline double mean_accx_tb_Text = 0, mean_accy_tb_Text = 0, mean_accz_tb_Text = 0;     // dynamic, g
// Point values at the first (1) and second (2) white line.
inline double heading_1_Text = 0, heading_2_Text = 0;
inline double heading_smoothed_1_Text = 0, heading_smoothed_2_Text = 0;
inline double dyn_accx_1_Text = 0, dyn_accy_1_Text = 0, dyn_accz_1_Text = 0;
inline double dyn_accx_2_Text = 0, dyn_accy_2_Text = 0, dyn_accz_2_Text = 0;
inline double cumulative_heading_1_Text = 0, cumulative_heading_2_Text = 0;
// Pressure extremes over the interval (channel 7 and smoothed channel 32),
// or barometric altitudes in metres when metres are shown without a Keller sensor.
inline double pressure_max_Text = 0, pressure_min_Text = 0;
inline double pressure_smoothed_max_Text = 0, pressure_smoothed_min_Text = 0;
// Circular mean heading between the lines (channels 133 and 69).
inline double compass_heading_mean_text = 0, compass_heading_mean_r_value_text = 0;
inline double compass_heading_sm_mean_text = 0, compass_heading_sm_mean_r_value_text = 0;

// Extremes of the smoothed VeDBA (channel 111) over its computed range, in g.
inline double vedba_smoothed_max_val = 0, vedba_smoothed_min_val = 0;

// ---- Values read straight from controls ----
// The derived channels read these controls directly (not through snapshots).
// Controls of the main window's table are read from and written to the given
// control store in place (GivenText, GivenValue), so they cannot go stale; the
// plain fields are boxes the table does not hold yet, whose only home is here.
// Each is named after its control and starts at the control's designer value.
struct ChannelControls {
    GivenValue accx_offset_slider{"accx_offset_slider", 250}, accy_offset_slider{"accy_offset_slider", 250},
        accz_offset_slider{"accz_offset_slider", 250};
    GivenText acc_cor_x{"acc_cor_x", "0"}, acc_cor_y{"acc_cor_y", "0"}, acc_cor_z{"acc_cor_z", "0"};  // offsets in g
    GivenText acc_scale_x_tb{"acc_scale_x_tb", "1.0"}, acc_scale_y_tb{"acc_scale_y_tb", "1.0"},
        acc_scale_z_tb{"acc_scale_z_tb", "1.0"};  // factors the decoders apply
    GivenValue vedba_slider{"vedba_slider", 20};
    GivenText textBox1{"textBox1", "80"};          // typed acceleration smoothing width
    GivenValue vedba_window_width_slider{"vedba_window_width_slider", 80};
    GivenText vedba_smoothing_actual_tb{"vedba_smoothing_actual_tb", "80"};  // typed VeDBA window
    GivenText vedba_smooth_tb{"vedba_smooth_tb", "7"}, odba_smoothing_tb{"odba_smoothing_tb", "7"},
        vesba_smoothing_tb{"vesba_smoothing_tb", "7"}, animal_g_smoothing_tb{"animal_g_smoothing_tb", "7"};
    GivenValue vedba_smoothing{"vedba_smoothing", 7}, odba_smoothing{"odba_smoothing", 7};
    GivenValue vesba_smoothing{"vesba_smoothing", 7};
    GivenValue animal_g_smoothing{"animal_g_smoothing", 7};
    GivenValue magnetometer_smoothing{"magnetometer_smoothing", 10};
    GivenText magnetometer_smoothing_tb{"magnetometer_smoothing_tb", "10"};
    GivenValue vec_sum_smooth_slider{"vec_sum_smooth_slider", 20};
    GivenText vec_sum_smooth_tb{"vec_sum_smooth_tb", "20"};
    std::string activity_tb = "60";                // activity block, seconds
    GivenText freq_det_val{"freq_det_val", "800"};  // sampling frequency, Hz
    GivenValue analogue_smoothing_slider{"analogue_smoothing_slider", 20};
    GivenText analogue_smoothing_tb{"analogue_smoothing_tb", "10"};
    GivenText median_filter_window{"median_filter_window", "7"};  // running-median window (points, odd)
    GivenText ground_pressure{"ground_pressure", "1000"};         // p0 of the altitude, sensor unit
    GivenCheck load_goose_ECG_data{"load_goose_ECG_data", false};  // "Goose ECG data": an accelerometer CSV set
};
inline ChannelControls channel_controls;

}  // namespace zark

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline int combined_analogue = 16;
inline int differential_channels_how_many_val_def = 63;
inline int differential_channels_how_many_val = 63;
inline int differential_channels_smoothing_slider_val = 1;
inline double turning_point_window_width = 26;
inline double turning_point_angle_threshold = 30;
inline int pam_amplitude_scale_tb_val = 100;
inline int fft_scrape_step_val = 20;
inline double fft_scrape_vertical_multiplier_actual_val = 1.0;
inline double fft_scrape_mesh_alpha_val = 1.0;
inline int show_diff_channel_warning = 1;
inline int vedba_sm_1_val = 0;
inline int vedba_sm_2_val = 0;
inline int vedba_sm_3_val = 0;
inline int vedba_sm_4_val = 0;
inline int vedba_sm_5_val = 0;
inline int vedba_sm_bins_val = 0;       // bins of the last VeDBA-histogram count (0: count again)
inline int vedba_sm_bins_zoom_val = 100;  // the histogram's vertical zoom
inline int differentials_tp_mark_events_bookmark_categ = 0;
inline bool vesba_smoothed_cb_val = false;
inline bool animal_g_smoothed_cb_val = false;
inline int combined_analogue_local = 0;
inline int differential_selected_list_items_count = 0;
inline bool vecsum_force_power_ready = false;
inline int differential_channels_used_val = 0;
inline int tdo_fly1_accx = 0;
inline int tdo_fly1_accy = 0;
inline int tdo_fly1_accz = 0;
inline int tdo_fly2_accx = 0;
inline int tdo_fly2_accy = 0;
inline int tdo_fly2_accz = 0;
inline double fft_scrape_vedba_min = 0;
inline double fft_scrape_vedba_max = 0;
inline double vedba_hist_smoothed_max_val = 0;
inline double vedba_hist_smoothed_min_val = 0;
inline int fft_scrape_range_start_val = 0;
inline int fft_scrape_range_stop_val = 0;
inline int fft_scrape_width_val = 0;
// The FFT scrape's data: rows of fft_scrape_width_val values, one row per
// scrape line, and each line's smoothed VeDBA. Nothing in this program
// produces them, so they stay empty; the integral and the export read them as
// they are, never past their ends.
inline std::vector<double> fft_scrape_array;
inline std::vector<double> fft_scrape_line_vedba;
inline int fly1xoffset_val = 0;
inline int fly1yoffset_val = 0;
inline int fly1zoffset_val = 0;
inline int fly2xoffset_val = 0;
inline int fly2yoffset_val = 0;
inline int fly2zoffset_val = 0;
inline double pressure_subtract_tb_val = 0;  // taken off the pressure at load, sensor unit
inline bool fft_auto_update_bb_cb_val = false;
inline int graph_PPAM_smoothed_val = 0;
inline int max_abs_diff_value = 0;
inline int depth_is_metres_not_pressure = 0;
inline bool pressure_is_depth_not_barometric_cb_val = false;
inline int fft_freq = 0;
inline int fft_out_of_range = 0;
inline bool apply_median_filter = false;
inline bool fft_max_min_change_only = false;
inline int fft_sweep = 0;
inline int median_pressure_val = 0;

}  // namespace zark

// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline bool diffs_turning_points_mark_events_cb_val = false;  // snapshot of diffs_turning_points_mark_events_cb
inline double vedba_hist_bar_val = 0.0;  // snapshot of vedba_hist_bar
inline int ppam_smoothed_slider_val = 5;  // snapshot of ppam_smoothing_slider
inline int fft_sb_val = 200;  // snapshot of fft_window
inline int fft_slider_min_val = 1;  // snapshot of fft_slider_min
inline int fft_slider_max_val = 300;  // snapshot of fft_slider_max
inline int filter_low_val = 0;  // snapshot of filter_low
inline int filter_high_val = 20;  // snapshot of filter_high
inline double fft_loops_scale_val = 1.0;  // snapshot of fft_loops_scale

}  // namespace zark

// ---- FFT histogram and turning points of the differential channels ----
namespace zark {

inline std::vector<std::int32_t> fft_hist_array;        // 100,000 bins of the FFT histogram
inline int diffs_turning_point_threshold = 0;
inline double diffs_turning_points_max = 0;
inline int diffs_turning_points_min_gap = 0;
inline int diffs_turning_points_max_gap = 0;

}  // namespace zark

// ---- Statistics between the white lines: smoothing edge and the GPS point-to-point case ----
namespace zark {

// Acceleration smoothing width (2 to 450): the statistics between the lines
// start no earlier than this, past the zero edge of the smoothed channels.
inline int smooth_Range = 20;

// The second white line is taken at Right_extreme_value for one computation
// (GPS point-to-point display).
inline bool gps_ptp_values_sliders = false;

// Two-stream fly-wire form: the smoothed vectors (x, y, z per data point, the
// length of flywire1 / flywire2), the vectors of the marked data points in the
// visible window, and those with the twelve boxes' offsets and scales applied.
inline std::vector<float> flywire1_copy;
inline std::vector<float> flywire2_copy;
inline std::vector<float> flywire1_copy_filtered;
inline std::vector<float> flywire2_copy_filtered;
inline std::vector<float> flywire1_copy_filtered_adjusted;
inline std::vector<float> flywire2_copy_filtered_adjusted;
// The colour-scale limits of the fly-wire colours (0 to 255).
inline int opengl_colour_min = 0;
inline int opengl_colour_max = 255;

}  // namespace zark
