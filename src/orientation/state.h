// Globals of heading, pitch and roll: axis choices and signs, offsets, the
// algorithm switch, the cumulative heading sectors and the results the 3D
// view reads.
#pragma once

#include <vector>

#include <array>
#include <cstdint>
#include <string>

#include "core/control_store.h"

namespace zark {

// Source of the normalised magnetometer channels, the values of the combo
// `combo_data_set_norm_raw_or_smooth` ("Norm raw mag", "Norm smoothed mag",
// "Norm median mag").
enum class NormSource { raw = 0, smoothed = 1, median = 2 };

// Signs (+1 or -1) of the three magnetometer axes used for the heading and of
// the pitch and roll accelerometer axes.
inline int compass_1_neg_val = -1, compass_2_neg_val = -1, compass_3_neg_val = -1;
inline int compass_4_neg_val = 1, compass_5_neg_val = 1;
// Which magnetometer axis (0 X, 1 Y, 2 Z) is the heading's first, second, third axis.
inline int mag_heading_combo1_val = 0, mag_heading_combo2_val = 1, mag_heading_combo3_val = 2;
// Which accelerometer axis gives pitch and roll (0 X, 1 Y, 2 Z).
inline int mag_heading_pitch_combo_val = 0, mag_heading_roll_combo_val = 1;
// "Final pitch invert" and "Final roll invert".
inline bool mag_compass_final_pitch_invert_cb_val = false;
inline bool mag_compass_final_roll_invert_cb_val = false;
// Parsed pitch and roll offsets, degrees.
inline double compass_heading_pitch_offset = 0;
inline double compass_heading_roll_offset = 0;
// Heading offset in degrees; the offset already contained in channel 133; the
// request to apply only the difference of the two.
inline double heading_correction_val = 0;
inline double old_heading_correction_val = 0;
inline bool magnetic_heading_correction = false;
// The quaternion algorithm reads the normalised magnetometer (73 to 75).
inline bool apply_median_filter_heading_mag_cb_val = false;
// "Correct heading by heave reduction" and its tolerance around 1 g.
inline bool heading_heave_1g_correction_cb_val = false;
inline double heading_heave_1g_correction_tb_val = 0.2;
// Quaternion algorithm (true) or closed-form tilt-compensated compass.
inline bool lq = true;
// The recording carries its own heading: channels 133, 140, 61 stay as loaded.
inline bool do_not_calc_heading = false;
// When false, channel 133 is not written and the heading smoothing is skipped.
inline bool heading_or_magnetometry_present = true;
// Step of the angular velocity, points (1 to 100).
inline int angular_velocity_stepping_slider_val = 100;
// One flag per 5-degree heading sector, and "Graph cumulative heading".
inline std::array<std::uint8_t, 72> cumulative_heading{};
inline bool cumulative_heading_cb_val = false;
// Results for the 3D view (radians for pitch and roll where the algorithms
// say so, degrees for the heading).
inline double compass_heading_pitch = 0, compass_heading_roll = 0, compass_heading_to3d = 0;
inline double vantalog_3d_heading_tb = 0;  // heading shown at the left white line
// Direction-cosine matrix of the last point computed, row-major.
inline std::array<float, 9> dcm_3x3{};

// Hard-iron magnetometer offsets, raw units.
inline std::int32_t magxoff = 0, magyoff = 0, magzoff = 0;

// ---- Values read straight from controls ----
// The heading reads these controls directly. Controls of the main window's
// table are read from and written to the given control store in place
// (GivenText, GivenValue); the plain fields are boxes the table does not hold
// yet, whose only home is here. Each is named after its control and starts at
// the control's designer value.
struct OrientationControls {
    GivenText compass_heading_pitch_offset_tb{"compass_heading_pitch_offset_tb", "0"};
    GivenText compass_heading_roll_offset_tb{"compass_heading_roll_offset_tb", "0"};
    GivenText orientation_scene_VL_compass_offset_tb{"orientation_scene_VL_compass_offset_tb", "0"};
    // Width of the compass acceleration smoothing (2 to 1000) and its box.
    GivenValue compass_heading_acc_smoothing_slider{"compass_heading_acc_smoothing_slider", 20};
    GivenText compass_heading_acc_smoothing_tb{"compass_heading_acc_smoothing_tb", "20"};
    GivenText aav_dh_tb{"aav_dh_tb", "5"}, aav_dp_tb{"aav_dp_tb", "5"}, aav_dr_tb{"aav_dr_tb", "5"};  // AAV steps
};
inline OrientationControls orientation_controls;

}  // namespace zark

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline double compass_overlay_x = 200;
inline double compass_overlay_y = 200;
inline int heading_invert_values = 1;
inline int accxinv = 1;
inline int accyinv = 1;
inline int acczinv = 1;
inline double scale_acc_to_use = 1.0;
inline double magnetic_vec_sum_mean = 0.5;
inline double mag_synth_scale = 1.0;
inline double all_mag_synth_sphere_scale = 1.0;
inline double which_3d_mag_synth_scale = 1.0;
inline double which_3d_mag_synth_intensity = 0.5;
inline double which_3d_mag_corr_bm_scale = 1.0;
inline int all_mag_sphere_data_size = 200000;
inline double mag_sphere_radius = 0.3;
inline double ellipsoid_squash_ratio = 1.0;
inline int ellipse_cor_speed = 2;
inline int opengl_initial_rotate_val = 84;
inline bool pitch_smoothed_cb_val = false;
inline bool roll_smoothed_cb_val = false;
inline bool heading_smoothed_cb_val = false;
inline int acc_0g_line_show = 0;
inline bool global_rotation_applied = false;
inline int rotate_correct_whole = 0;
inline int orientation_vl_rev_roll = 0;
inline bool ellipsoid_correction_required = false;
inline int magxoff_pres = 0;
inline int magyoff_pres = 0;
inline int magzoff_pres = 0;
inline bool mag_clip_correct_cb_val = false;
inline int global_rotation_correction_counter = 0;
inline int mag_clip_correct_line_vector_show = 0;
inline int ellipsoid_mag_variance = 0;
inline int ellipsoid_mag_variance_calculating = 0;
inline double ellipsoid_min_var_x = 0;
inline double ellipsoid_min_var_y = 0;
inline int magspdxoff = 0;
inline int magspdyoff = 0;
inline int magspdzoff = 0;
inline int orientation_scene_VL_compass_offset_tb_val = 0;
inline int defined_total_mag_dr_data = 0;
inline bool all_mag_offsets_complete = false;
inline int all_mag_baseline_height = 0;
inline int all_mag_baseline_height2 = 0;
inline int all_mag_displacement_axis_initial = 0;
inline int device_24_orientation_value = 0;
inline bool mag_corr_insufficient_data_warning_given = false;
inline bool apply_ellipsoid = false;
inline int cannot_use_exclude_sphere_message = 0;
inline int device_orientation_selection_value = 0;
inline bool kalman_filter_smoothed_heading_cb_val = false;
inline double ellipsoid_correction_angle = 0;
inline int synth_ellipsoid_points_ctr = 0;
inline int set_acc_offsets = 0;

}  // namespace zark

// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline int CB1_pitch_channel_val = 0;  // snapshot of mag_heading_pitch_combo

}  // namespace zark

namespace zark {
// Magnetometer key points: their data-point numbers and synthetic values.
inline std::vector<std::int32_t> all_mag_loaded_select_short_list_by_event;
inline std::vector<float> all_mag_loaded_select_short_list_which_3d_mag_synth_x;
inline std::vector<float> all_mag_loaded_select_short_list_which_3d_mag_synth_y;
inline std::vector<float> all_mag_loaded_select_short_list_which_3d_mag_synth_z;
}  // namespace zark

// ---- Acceleration scale set between the extremes ----
namespace zark {

inline double acc_scale_set_extreme_left = 0;
inline int acc_scale_set_extreme_right = 0;

}  // namespace zark
