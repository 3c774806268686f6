// The per-load array table and the arena that owns the arrays.
#include "core/per_load_arrays.h"

#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace zark {
namespace {

// Blocks of at least this many bytes are mapped as fresh pages.
constexpr std::uint64_t kMapThreshold = 256 * 1024;

using E = ElementType;
using C = ArrayCondition;
using P = ArrayPlacement;

constexpr ArraySpec kTable[] = {
    {"opengl_3d_graph_array_new_vis_second_depth_diff", "opengl_3d_graph_array_new_vis_second_depth_diff", E::f32, kE, 1, C::always, P::load, false},
    {"turning_points", "turning_points", E::f32, kE, 1, C::always, P::load, false},
    {"turning_points_detected_angle", "turning_points_detected_angle", E::f32, kE, 1, C::always, P::load, false},
    {"turning_points_export", "turning_points_export", E::f32, kE, 1, C::always, P::load, false},
    {"turning_points_detected_angle_export", "turning_points_detected_angle_export", E::f32, kE, 1, C::always, P::load, false},
    {"opengl_3d_graph_array_new_vis_second_pitch_smoothed", "opengl_3d_graph_array_new_vis_second_pitch_smoothed", E::f32, kE, 1, C::always, P::load, false},
    {"cos_heading", "cos_heading", E::f32, kE, 1, C::always, P::load, false},
    {"sin_heading", "sin_heading", E::f32, kE, 1, C::always, P::load, false},
    {"kmeans_dist", "kmeans_dist", E::f32, kE, 1, C::always, P::load, false},
    {"kmeans_dist_x", "kmeans_dist_x", E::f32, kE, 1, C::always, P::load, false},
    {"kmeans_dist_y", "kmeans_dist_y", E::f32, kE, 1, C::always, P::load, false},
    {"kmeans_dist_z", "kmeans_dist_z", E::f32, kE, 1, C::always, P::load, false},
    {"differential_channels_array_smoothing_temp", "differential_channels_array_smoothing_temp", E::f32, kE, 1, C::always, P::load, false},
    {"opengl_3d_dotplot_array_radius", "opengl_3d_dotplot_array_radius", E::f32, kE, 1, C::always, P::load, false},
    {"burst_data", "burst_data", E::f32, kBurst|kE, 1, C::always, P::load, false},
    {"turning_points_detected", "turning_points_detected", E::boolean, kE, 1, C::always, P::load, false},
    {"turning_points_detected_export", "turning_points_detected_export", E::boolean, kE, 1, C::always, P::load, false},
    {"bookmark_mark_bookmarked_data", "bookmark_mark_bookmarked_data", E::boolean, kE, 1, C::always, P::load, true},
    {"temporary_integer_channel", "temporary_integer_channel", E::i32, kE, 1, C::always, P::load, false},
    {"parallel_coordinates_temp_marked_events", "parallel_coordinates_temp_marked_events", E::i32, kE, 1, C::always, P::load, false},
    {"temporary_array", "temporary_array", E::i32, kE, 1, C::always, P::load, false},
    {"turning_point_array", "turning_point_array", E::i32, kE, 1, C::always, P::load, false},
    {"kmeans_prev_node_tag", "kmeans_prev_node_tag", E::i32, kE, 1, C::always, P::load, false},
    {"graph_data_temp_for_smoothing", "graph_data_temp_for_smoothing", E::i32, kE, 3, C::always, P::load, false},
    {"f_graph_data_temp_for_smoothing", "f_graph_data_temp_for_smoothing", E::f32, kE, 2, C::always, P::load, false},
    {"tort_sweep_calc_array", "tort_sweep_calc_array", E::f32, kE, 2, C::always, P::load, false},
    {"opengl_3d_graph_array_new_vis_second_smoothed_acc", "opengl_3d_graph_array_new_vis_second_smoothed_acc", E::f32, kE, 3, C::always, P::load, false},
    {"aav_temp_array", "aav_temp_array", E::f32, kE, 3, C::always, P::load, false},
    {"pass_data_angle_dots", "pass_data_angle_dots", E::f32, kE, 3, C::always, P::load, false},
    {"new_3d_dr_array_export", "new_3d_dr_array_export", E::f64, kE, 4, C::always, P::load, false},
    {"pass_data", "pass_data", E::f32, kE, 27, C::always, P::load, false},
    {"colour_data_angle_dots", "colour_data_angle_dots", E::f32, kE, 4, C::always, P::load, false},
    {"pass_fly_data", "pass_fly_data", E::f64, kE, 12, C::fly_wire, P::load, false},
    {"fly_colour_data", "fly_colour_data", E::f64, kE, 24, C::fly_wire, P::load, false},
    {"dr_correction_hairs_3d", "dr_correction_hairs_3d", E::f32, kV|kE, 6, C::always, P::per_instance, false},
    {"new_3d_data_array_dr_height_map_colour", "new_3d_data_array_dr_height_map_colour", E::f32, kV|kE, 6, C::always, P::per_instance, false},
    {"dr_correction_hairs_3d_colour", "dr_correction_hairs_3d_colour", E::f32, kV|kE, 8, C::always, P::per_instance, false},
    {"new_3d_data_array_dr_stack_colour", "new_3d_data_array_dr_stack_colour", E::f32, kV|kE, 8, C::always, P::per_instance, false},
    {"new_3d_data_colour_array", "new_3d_data_colour_array", E::f32, kV|kE, 4, C::always, P::per_instance, false},
    {"vedba_gps_spd_plot_data_colour", "vedba_gps_spd_plot_data_colour", E::f32, kV|kE, 4, C::always, P::per_instance, false},
    {"new_3d_temp_data_array_origin", "new_3d_temp_data_array_origin", E::f32, kV|kE, 3, C::always, P::per_instance, false},
    {"new_3d_temp_data_array", "new_3d_temp_data_array", E::f32, kV|kE, 3, C::always, P::per_instance, false},
    {"kmeans_node_tag", "kmeans_node_tag", E::i32, kV|kE, 1, C::always, P::per_instance, false},
    {"new_3d_data_array_info", "new_3d_data_array_info", E::i32, kV|kE, 1, C::always, P::per_instance, false},
    {"new_3d_data_array_reference", "new_3d_data_array_reference", E::i32, kV|kE, 1, C::always, P::per_instance, false},
    {"new_3d_data_array", "new_3d_data_array", E::f64, kV|kE, 3, C::always, P::per_instance, false},
    {"new_3d_dr_timing_array", "new_3d_dr_timing_array", E::f32, kV|kE, 7, C::always, P::per_instance, false},
    {"vedba_gps_spd_plot_data", "vedba_gps_spd_plot_data", E::f32, kV|kE, 2, C::always, P::per_instance, false},
    {"new_3d_data_array_dr_stack", "new_3d_data_array_dr_stack", E::f64, kV|kE, 6, C::always, P::per_instance, false},
    {"new_3d_data_array_dr_height_map", "new_3d_data_array_dr_height_map", E::f64, kV|kE, 4, C::always, P::per_instance, false},
    {"new_3d_data_array_dr_alternate_height", "new_3d_data_array_dr_alternate_height", E::f32, kV|kE, 1, C::always, P::per_instance, false},
    {"which_3d_delta_to_clear_board", "which_3d_delta_to_clear_board", E::f64, kV, 3, C::always, P::per_instance, false},
    {"dubai_max_array_new_vis", "dubai_max_array", E::f64, kV, 13, C::always, P::per_instance, false},
    {"dubai_min_array_new_vis", "dubai_min_array", E::f64, kV, 13, C::always, P::per_instance, false},
    {"opengl_3d_graph_array_new_vis_temp_origin", "opengl_3d_graph_array_new_vis_temp_origin", E::f32, kV, 1000000, C::always, P::per_instance, false},
    {"opengl_3d_graph_array_new_vis_temp", "opengl_3d_graph_array_new_vis_temp", E::f32, kV, 1000000, C::always, P::per_instance, false},
    {"opengl_3d_graph_array_new_vis", "opengl_3d_graph_array", E::i32, kV, 1000000, C::always, P::per_instance, false},
    {"sky_sphere_new_vis", "sky_sphere_new_vis", E::f32, kV, 715000, C::always, P::per_instance, false},
    {"sky_sphere_log_new_vis", "sky_sphere_log_new_vis", E::f32, kV, 715000, C::always, P::per_instance, false},
    {"sky_sphere_selected_new_vis", "sky_sphere_selected_new_vis", E::boolean, kV, 715000, C::always, P::per_instance, false},
    {"sky_sphere_log_bool_new_vis", "sky_sphere_log_bool_new_vis", E::boolean, kV, 660000, C::always, P::per_instance, false},
    {"behavioural_cascade_array", "behavioural_cascade_array", E::i32, kT, 1, C::always, P::load, false},
    {"global_rotation_matrix", "global_rotation_matrix", E::f32, kT, 1, C::always, P::load, false},
    {"global_bitwise_matrix", "global_bitwise_matrix", E::i16, kT, 1, C::always, P::load, false},
    {"global_rotation_matrix_marked_event_value", "global_rotation_matrix_marked_event_value", E::byte, kT, 1, C::always, P::load, false},
    {"bookmarked_values", "bookmarked_values", E::i32, kF|kB, 1, C::always, P::growable, false},
    {"bookmarked_values_temp", "bookmarked_values_temp", E::i32, kF|kB, 1, C::always, P::growable, false},
    {"bookmarked_values_sorted", "bookmarked_values_sorted", E::i32, kF|kB, 1, C::always, P::growable, false},
    {"bookmarked_values_spare", "bookmarked_values_spare", E::i32, kF|kB, 1, C::always, P::growable, false},
    {"bookmark_selected_mag_correction", "bookmark_selected_mag_correction", E::boolean, kB, 1, C::always, P::growable, false},
    {"bookmark_export_all_raw_done", "bookmark_export_all_raw_done", E::boolean, kB, 1, C::always, P::growable, false},
    {"bookmarked_values_order", "bookmarked_values_order", E::i32, kB, 1, C::always, P::growable, false},
    {"bookmarked_values_order_sorted", "bookmarked_values_order_sorted", E::i32, kB, 1, C::always, P::growable, false},
    {"bookmark_enabled_yesno", "bookmark_enabled_yesno", E::i32, kB, 1, C::always, P::growable, false},
    {"bookmark_category", "bookmark_category", E::i32, kB, 1, C::always, P::growable, false},
    {"bookmark_enabled_yesno_sorted", "bookmark_enabled_yesno_sorted", E::i32, kB, 1, C::always, P::growable, false},
    {"bookmark_category_sorted", "bookmark_category_sorted", E::i32, kB, 1, C::always, P::growable, false},
    {"bookmark_colour", "bookmark_colour", E::f64, kB, 4, C::always, P::growable, false},
    {"bookmark_colour_sorted", "bookmark_colour_sorted", E::f64, kB, 4, C::always, P::growable, false},
    {"new_3d_data_array_gps", "new_3d_data_array_gps", E::f64, kG|kV, 3, C::always, P::per_instance, false},
    {"new_3d_data_array_shadow_gps", "new_3d_data_array_shadow_gps", E::f64, kG|kV, 3, C::always, P::per_instance, false},
    {"dr_bearing_range_error_data", "dr_bearing_range_error_data", E::f32, kG|kV, 4, C::always, P::per_instance, false},
    {"new_3d_data_array_gps_colour", "new_3d_data_array_gps_colour", E::f32, kG|kV, 4, C::always, P::per_instance, false},
    {"dr_bearing_range_error_data_colour", "dr_bearing_range_error_data_colour", E::f32, kG|kV, 8, C::always, P::per_instance, false},
    {"differential_channels_array_offset_slider", "differential_channels_array_offset_slider", E::i32, kD, 1, C::always, P::load, false},
    {"differential_channels_array_channels", "differential_channels_array_channels", E::i32, kD, 1, C::always, P::load, false},
    {"differential_channels_array_divisor", "differential_channels_array_divisor", E::i32, kD, 1, C::always, P::load, false},
    {"differential_channels_array_amplitude_slider", "differential_channels_array_amplutide_slider", E::i32, kD, 1, C::always, P::load, false},
    {"differential_channels_array_smoothing_slider", "differential_channels_array_smoothing_slider", E::i32, kD, 1, C::always, P::load, false},
    {"differential_channels_array_absolute", "differential_channels_array_absolute", E::boolean, kD, 1, C::always, P::load, false},
    {"differential_channels_coeffs", "differential_channels_coeffs", E::f64, kD, 1, C::always, P::load, false},
    {"differential_channels_coeffs_viewed", "differential_channels_coeffs_viewed", E::f64, kD, 1, C::always, P::load, false},
    {"differential_channels_coeffs_viewed_temp", "differential_channels_coeffs_viewed_temp", E::f64, kD, 1, C::always, P::load, false},
    {"differential_channels_array_channels_colours", "differential_channels_array_channels_colours", E::i32, kD, 3, C::always, P::load, false},
    {"differential_channels_left_right_whitelines_values", "differential_channels_left_right_whitelines_values", E::f64, kD, 4, C::always, P::load, false},
    {"mag_sphere_synth", "mag_sphere_synth", E::f32, 0, 1000000, C::always, P::load, false},
    {"alpha_numeric_draw_list", "alpha_numeric_draw_list", E::f32, 0, 1000000, C::always, P::load, false},
    {"parallel_coordinates_hist", "parallel_coordinates_hist", E::i32, 0, 2000, C::always, P::load, false},
    {"_2d_graphs_acc_mag_corrections_acc_offset_scale_ready", "_2d_graphs_acc_mag_corrections_acc_offset_scale_ready", E::boolean, 0, 9, C::always, P::load, false},
    {"_2d_graphs_acc_mag_corrections_acc_offset_scale_vals", "_2d_graphs_acc_mag_corrections_acc_offset_scale_vals", E::f32, 0, 9, C::always, P::load, false},
    {"_3d_2d_smoothing_channels", "_3d_2d_smoothing_channels", E::i32, 0, 5000, C::always, P::load, false},
    {"colourscheme_2d_array", "colourscheme_2d_array", E::i32, 0, 5000, C::always, P::load, true},
    {"colourscheme_2d_array_defaults", "colourscheme_2d_array_defaults", E::i32, 0, 5000, C::always, P::load, true},
    {"font_array_data", "font_array_data", E::i32, 0, 5000, C::always, P::load, false},
    {"font_2dhist_axis_font_list", "font_2dhist_axis_font_list", E::i32, 0, 5000, C::always, P::load, false},
    {"_3d_2d_channels_enabled", "_3d_2d_channels_enabled", E::boolean, 0, 5000, C::always, P::load, false},
    {"shs_orientation_array", "shs_orientation_array", E::i32, 0, 7, C::always, P::load, false},
    {"turning_point_hist_array", "turning_point_hist_array", E::i32, 0, 1000, C::always, P::load, false},
    {"horiz_lines", "horiz_lines", E::i32, 0, 1000, C::always, P::load, false},
    {"which_3d_colourname_name_chars", "which_3d_colourname_name_chars", E::i32, 0, 1000, C::always, P::load, false},
    {"which_3d_colourname_name_chars_ascii", "which_3d_colourname_name_chars_ascii", E::i32, 0, 1000, C::always, P::load, false},
    {"which_3d_name_instance_chars", "which_3d_name_instance_chars", E::i32, 0, 1000, C::always, P::load, false},
    {"which_3d_name_instance_chars_ascii", "which_3d_name_instance_chars_ascii", E::i32, 0, 1000, C::always, P::load, false},
    {"time_series_edge_eqns_forward", "time_series_edge_eqns_forward", E::i32, 0, 1000, C::always, P::load, false},
    {"time_series_edge_eqns_forward_range", "time_series_edge_eqns_forward_range", E::i32, 0, 1000, C::always, P::load, false},
    {"expression_build_expression_values_backtrack", "expression_build_expression_values_backtrack", E::i32, 0, 1000, C::always, P::load, true},
    {"expression_build_expression_string_backtrack", "expression_build_expression_string_backtrack", E::i32, 0, 1000, C::always, P::load, true},
    {"expression_build_conditional_stack", "expression_build_conditional_stack", E::i32, 0, 1000, C::always, P::load, true},
    {"expression_build_opcode_stack", "expression_build_opcode_stack", E::i32, 0, 1000, C::always, P::load, true},
    {"expression_build_opcode_stack_precedence", "expression_build_opcode_stack_precedence", E::i32, 0, 1000, C::always, P::load, true},
    {"vedba_smooth_hist_array", "vedba_smooth_hist_array", E::i32, 0, 1000, C::always, P::load, false},
    {"acc_onion", "acc_onion", E::i32, 0, 1000, C::always, P::load, false},
    {"split_list", "split_list", E::boolean, kSplits, 1, C::always, P::load, false},
    {"pitch_heading_temp", "pitch_heading_temp", E::f64, 0, 100, C::always, P::load, false},
    {"osphere_array", "osphere_array", E::f64, 0, 100, C::always, P::load, false},
    {"osphere_array_colour", "osphere_array_colour", E::f64, 0, 100, C::always, P::load, false},
    {"osphere_array_colour_full", "osphere_array_colour_full", E::f64, 0, 100, C::always, P::load, false},
    {"ball_data", "ball_data", E::f64, 0, 100, C::always, P::load, false},
    {"ball_data_full_norm", "ball_data_full_norm", E::f64, 0, 100, C::always, P::load, false},
    {"ball_colour_data", "ball_colour_data", E::f64, 0, 100, C::always, P::load, false},
    {"ball_colour_data_full_norm", "ball_colour_data_full_norm", E::f64, 0, 100, C::always, P::load, false},
    {"opengl_3d_dotplot_array", "opengl_3d_dotplot_array", E::f64, 0, 100, C::always, P::load, false},
    {"opengl_3d_dotplot_array_col", "opengl_3d_dotplot_array_col", E::f64, 0, 100, C::always, P::load, false},
    {"opengl_3d_dotplot_array_full_norm", "opengl_3d_dotplot_array_full_norm", E::f64, 0, 100, C::always, P::load, false},
    {"opengl_3d_dotplot_array_col_full_norm", "opengl_3d_dotplot_array_col_full_norm", E::f64, 0, 100, C::always, P::load, false},
    {"opengl_1d2d_dotplot_array", "opengl_1d2d_dotplot_array", E::f64, 0, 100, C::always, P::load, false},
    {"opengl_1d2d_dotplot_array_col", "opengl_1d2d_dotplot_array_col", E::f64, 0, 100, C::always, P::load, false},
    {"opengl_1d2d_dotplot_array_full_norm", "opengl_1d2d_dotplot_array_full_norm", E::f64, 0, 100, C::always, P::load, false},
    {"opengl_1d2d_dotplot_array_col_full_norm", "opengl_1d2d_dotplot_array_col_full_norm", E::f64, 0, 100, C::always, P::load, false},
    {"cumulative_heading", "cumulative_heading", E::boolean, 0, 1000, C::always, P::load, false},
    {"time_series_edge_eqns_forward_end_stop", "time_series_edge_eqns_forward_end_stop", E::boolean, 0, 1000, C::always, P::load, false},
    {"expression_build_condition_stack", "expression_build_condition_stack", E::boolean, 0, 1000, C::always, P::load, true},
    {"expression_build_bookmark_or_marked_events_in_store", "expression_build_bookmark_or_marked_events_in_store", E::boolean, 0, 1000, C::always, P::load, true},
    {"bookmark_categ_2d_enabled", "bookmark_categ_2d_enabled", E::boolean, 0, 14, C::always, P::load, false},
    {"bookmark_category_enable", "bookmark_category_enable", E::boolean, 0, 14, C::always, P::load, false},
    {"global_rotation_matrix_xyz", "global_rotation_matrix_xyz", E::f32, 0, 10000, C::always, P::load, false},
    {"new_3d_cog_array_colour", "new_3d_cog_array_colour", E::f64, 0, 15000, C::always, P::load, false},
    {"new_3d_cog_array", "new_3d_cog_array", E::f64, 0, 15000, C::always, P::load, false},
    {"which_3d_colourmap_buttons_locations", "which_3d_colourmap_buttons_locations", E::f32, 0, 1000, C::always, P::load, false},
    {"which_3d_colourmap_buttons_value_0_255", "which_3d_colourmap_buttons_value_0_255", E::i32, 0, 21, C::always, P::load, false},
    {"time_histogram", "time_histogram", E::i32, 0, 100, C::always, P::load, false},
    {"differential_selected_list_diff_values", "differential_selected_list_diff_values", E::i32, 0, 100, C::always, P::load, false},
    {"differential_actual_diff_values", "differential_actual_diff_values", E::i32, 0, 100, C::always, P::load, false},
    {"differential_selected_list_items", "differential_selected_list_items", E::i32, 0, 100, C::always, P::load, false},
    {"median_array", "median_array", E::i32, 0, 100, C::always, P::load, false},
    {"font_2dhist_axis_font_jump_list", "font_2dhist_axis_font_jump_list", E::i32, 0, 100, C::always, P::load, false},
    {"marked_events_colours_array", "marked_events_colours_array", E::i32, 0, 10000, C::always, P::load, false},
    {"wlzcb_list", "wlzcb_list", E::i32, 0, 10000, C::always, P::load, false},
    {"ellipsoid_panel", "ellipsoid_panel", E::f64, 0, 15, C::always, P::load, false},
    {"vl_3d_drawing_array", "vl_3d_drawing_array", E::f32, 0, 456, C::always, P::load, false},
    {"vl_3d_drawing_array_rot", "vl_3d_drawing_array_rot", E::f32, 0, 456, C::always, P::load, false},
    {"vl_3d_drawing_array_colour", "vl_3d_drawing_array_colour", E::f32, 0, 152, C::always, P::load, false},
    {"opengl_new_3d_mouse_and_buttons_array", "opengl_new_3d_mouse_and_buttons_array", E::f32, 0, 100, C::always, P::load, false},
    {"opengl_new_3d_mouse_and_buttons_array_left", "opengl_new_3d_mouse_and_buttons_array_left", E::f32, 0, 100, C::always, P::load, false},
    {"opengl_new_3d_mouse_and_buttons_array_middle", "opengl_new_3d_mouse_and_buttons_array_middle", E::f32, 0, 100, C::always, P::load, false},
    {"opengl_new_3d_mouse_and_buttons_array_right", "opengl_new_3d_mouse_and_buttons_array_right", E::f32, 0, 100, C::always, P::load, false},
    {"differential_new_channel", "differential_new_channel", E::boolean, 0, 100, C::always, P::load, false},
    {"differential_selected_list_used", "differential_selected_list_used", E::boolean, 0, 100, C::always, P::load, false},
    {"vis_xy_loc_coords_en", "vis_xy_loc_coords_en", E::boolean, 0, 100, C::always, P::load, false},
    {"bookmark_header_parameters", "bookmark_header_parameters", E::f64, 0, 2000, C::always, P::load, false},
    {"differential_process_selected_store", "differential_process_selected_store", E::boolean, 0, 50, C::always, P::load, false},
    {"differential_process_selected_store_temp", "differential_process_selected_store_temp", E::boolean, 0, 50, C::always, P::load, false},
    {"time_series_store", "time_series_store", E::f64, 0, 100000, C::always, P::load, false},
    {"brain_data_thresholds", "brain_data_thresholds", E::f64, 0, 100000, C::network, P::load, true},
    {"fft_integral", "fft_integral", E::f64, 0, 100000, C::always, P::load, false},
    {"fft_integral_normalised", "fft_integral_normalised", E::f64, 0, 100000, C::always, P::load, false},
    {"time_series_etne_stop", "time_series_etne_stop", E::i32, 0, 100000, C::always, P::load, false},
    {"time_series_etne_tb_val", "time_series_etne_tb_val", E::i32, 0, 100000, C::always, P::load, false},
    {"time_series_etne_stop_store", "time_series_etne_stop_store", E::i32, 0, 100000, C::always, P::load, false},
    {"time_series_etne_tb_val_store", "time_series_etne_tb_val_store", E::i32, 0, 100000, C::always, P::load, false},
    {"brain_data_connections_amount", "brain_data_connections_amount", E::i32, 0, 100000, C::network, P::load, true},
    {"time_series_etne_en_store", "time_series_etne_en_store", E::boolean, 0, 100000, C::always, P::load, false},
    {"time_series_etne_en", "time_series_etne_en", E::boolean, 0, 100000, C::always, P::load, false},
    {"time_series_markers", "time_series_markers", E::i32, kMarkerChannels, 1000, C::always, P::load, false},
    {"differential_channels_remember_selected", "differential_channels_remember_selected", E::boolean, 0, 200, C::always, P::load, false},
    {"brain_data", "brain_data", E::f64, 0, 300000, C::network, P::load, true},
    {"brain_data_connections", "brain_data_connections", E::i32, 0, 10000000, C::network, P::load, true},
    {"brain_data_link_age", "brain_data_link_age", E::i32, 0, 10000000, C::network, P::load, true},
    {"brain_data_weights", "brain_data_weights", E::f64, 0, 10000000, C::network, P::load, true},
    {"expression_build_expression_values", "expression_build_expression_values", E::f64, 0, 1000, C::always, P::load, true},
    {"expression_build_start_codes", "expression_build_start_codes", E::f64, 0, 1000, C::always, P::load, true},
    {"expression_build_original_start_codes", "expression_build_original_start_codes", E::f64, 0, 1000, C::always, P::load, true},
    {"expression_build_stop_codes", "expression_build_stop_codes", E::f64, 0, 1000, C::always, P::load, true},
    {"expression_build_original_stop_codes", "expression_build_original_stop_codes", E::f64, 0, 1000, C::always, P::load, true},
    {"expression_build_stack", "expression_build_stack", E::f64, 0, 1000, C::always, P::load, true},
    {"opengl_3d_graph_array_size", "opengl_3d_graph_array_size", E::f64, 0, 1000, C::always, P::load, false},
    {"opengl_3d_graph_array_colour", "opengl_3d_graph_array_colour", E::f64, 0, 1000, C::always, P::load, false},
    {"opengl_3d_graph_array_size_full_norm", "opengl_3d_graph_array_size_full_norm", E::f64, 0, 1000, C::always, P::load, false},
    {"opengl_3d_graph_array_colour_full_norm", "opengl_3d_graph_array_colour_full_norm", E::f64, 0, 1000, C::always, P::load, false},
    {"expression_build_bookmark_store", "expression_build_bookmark_store", E::f64, 0, 400000, C::always, P::load, true},
    {"expression_build_original_bookmark_store", "expression_build_original_bookmark_store", E::f64, 0, 400000, C::always, P::load, true},
    {"opengl_box3_XY_sliding_time_graph_array", "opengl_box3_XY_sliding_time_graph_array", E::f64, 0, 400000, C::always, P::load, false},
    {"opengl_box3_XY_sliding_time_graph_array_full_norm", "opengl_box3_XY_sliding_time_graph_array_full_norm", E::f64, 0, 400000, C::always, P::load, false},
    {"two_vec_array", "two_vec_array", E::f64, 0, 12, C::always, P::load, true},
    {"wlvector_data", "wlvector_data", E::f64, 0, 12, C::always, P::load, false},
    {"mag_heading_array", "mag_heading_array", E::f64, 0, 6, C::always, P::load, true},
    {"opengl_3d_dotplot_graph_array_max_min", "opengl_3d_dotplot_graph_array_max_min", E::f64, 0, 6, C::always, P::load, false},
    {"opengl_3d_dotplot_graph_array_max_min_full_norm", "opengl_3d_dotplot_graph_array_max_min_full_norm", E::f64, 0, 6, C::always, P::load, false},
    {"opengl_3d_graph_array_max_min", "opengl_3d_graph_array_max_min", E::f64, 0, 6, C::always, P::load, false},
    {"opengl_3d_graph_array_hist_max_min", "opengl_3d_graph_array_hist_max_min", E::f64, 0, 6, C::always, P::load, false},
    {"file_recovery_pair", "file_recovery_pair", E::i32, 0, 250000, C::always, P::load, false},
    {"centroids_time_and_pressure_array", "centroids_time_and_pressure_array", E::f64, 0, 800, C::always, P::load, false},
    {"centroids_array_col", "centroids_array_col", E::f64, 0, 800, C::always, P::load, false},
    {"centroids_array", "centroids_array", E::f64, 0, 600, C::always, P::load, false},
    {"values_highlight", "values_highlight", E::i32, kValues, 3, C::always, P::load, false},
    {"values_font_size", "values_font_size", E::f64, kValues, 1, C::always, P::load, false},
    {"bookmark_categ_colour_array", "bookmark_categ_colour_array", E::i32, 0, 42, C::always, P::load, false},
    {"values_selected", "values_selected", E::i32, kValues, 1, C::always, P::load, false},
    {"behaviour_selected", "behaviour_selected", E::i32, 0, 10, C::always, P::load, false},
    {"radius_range_channels", "radius_range_channels", E::i32, 0, 10, C::always, P::load, false},
    {"radius_range_div", "radius_range_div", E::i32, 0, 10, C::always, P::load, false},
    {"timer_average", "timer_average", E::i32, 0, 30, C::always, P::load, false},
    {"timer_average_curve", "timer_average_curve", E::i32, 0, 20, C::always, P::load, false},
    {"averaging_multiplier", "averaging_multiplier", E::i32, kImageWidth, 1, C::always, P::load, false},
    {"histogram_array", "histogram_array", E::i32, kImageWidth, 1, C::always, P::load, false},
    {"opengl_2d_hist_max", "opengl_2d_hist_max", E::i32, 0, 200, C::always, P::load, false},
    {"opengl_2d_hist_max2", "opengl_2d_hist_max2", E::i32, 0, 200, C::always, P::load, false},
    {"opengl_2d_hist_max3", "opengl_2d_hist_max3", E::i32, 0, 200, C::always, P::load, false},
    {"vis_xy_loc_coords", "vis_xy_loc_coords", E::i32, 0, 200, C::always, P::load, false},
    {"main_array", "main_array", E::f64, kChannels, 1, C::always, P::load, false},
    {"opengl_hist_colour", "opengl_hist_colour", E::f64, 0, 80000, C::always, P::load, false},
    {"vicon_data", "vicon_data", E::f32, 0, 55500000, C::motion_capture, P::load, false},
    {"pixels", "pixels", E::byte, 0, 75000000, C::always, P::load, false},
    {"opengl_hist", "opengl_hist", E::i32, 0, 3000, C::always, P::load, false},
    {"opengl_hist2", "opengl_hist2", E::i32, 0, 3000, C::always, P::load, false},
    {"opengl_hist3", "opengl_hist3", E::i32, 0, 3000, C::always, P::load, false},
    {"loops_length_list", "loops_length_list", E::f64, 0, 10000, C::always, P::load, false},
    {"font_jump", "font_jump", E::i32, 0, 87, C::always, P::load, false},
    {"tort_2d_array", "tort_2d_array", E::f32, 0, 4000000, C::always, P::load, false},
    {"tort_2d_array_average", "tort_2d_array_average", E::f32, 0, 4000000, C::always, P::load, false},
    {"alpha_numeric_draw_list_strips", "alpha_numeric_draw_list_strips", E::i32, 0, 1000000, C::always, P::load, false},
    {"strip_counter", "strip_counter", E::i32, 0, 1, C::always, P::load, false},
    {"wlcolour", "wlcolour", E::f64, 0, 16, C::always, P::load, false},
    {"maxminarray", "maxminarray", E::f64, 0, 20, C::always, P::load, false},
    {"sky_sphere", "sky_sphere", E::f32, 0, 660000, C::always, P::load, false},
    {"sky_sphere_log", "sky_sphere_log", E::f32, 0, 660000, C::always, P::load, false},
    {"dubai_vectors", "dubai_vectors", E::f32, 0, 165000, C::always, P::load, false},
    {"sky_sphere_log_bool", "sky_sphere_log_bool", E::boolean, 0, 660000, C::always, P::load, false},
    {"sky_sphere_ring_count", "sky_sphere_ring_count", E::i32, 0, 400, C::always, P::load, false},
    {"facet_array", "facet_array", E::i32, 0, 27, C::always, P::load, false},
    {"sky_sphere_selected", "sky_sphere_selected", E::boolean, 0, 55000, C::always, P::load, false},
    {"tortuosity_histogram_array", "tortuosity_histogram_array", E::i32, 0, 600, C::always, P::load, false},
    {"opengl_1d2d_hist_graph_array", "opengl_1d2d_hist_graph_array", E::i32, 0, 160000, C::always, P::load, false},
    {"opengl_1d2d_hist_graph_array_full_norm", "opengl_1d2d_hist_graph_array_full_norm", E::i32, 0, 160000, C::always, P::load, false},
    {"opengl_1d2d_hist_graph_array_log", "opengl_1d2d_hist_graph_array_log", E::f64, 0, 160000, C::always, P::load, false},
    {"opengl_1d2d_hist_graph_array_log_full_norm", "opengl_1d2d_hist_graph_array_log_full_norm", E::f64, 0, 160000, C::always, P::load, false},
    {"opengl_1d2d_hist_min_max", "opengl_1d2d_hist_min_max", E::f64, 0, 4, C::always, P::load, false},
    {"opengl_1d2d_hist_min_max_full_norm", "opengl_1d2d_hist_min_max_full_norm", E::f64, 0, 4, C::always, P::load, false},
    {"opengl_1d2d_dotplot_array_max_min", "opengl_1d2d_dotplot_array_max_min", E::f64, 0, 4, C::always, P::load, false},
    {"opengl_1d2d_dotplot_array_max_min_full_norm", "opengl_1d2d_dotplot_array_max_min_full_norm", E::f64, 0, 4, C::always, P::load, false},
    {"opengl_3d_graph_array_size_full_max_min", "opengl_3d_graph_array_size_full_max_min", E::f64, 0, 2, C::always, P::load, false},
    {"opengl_3d_graph_array_size_max_min", "opengl_3d_graph_array_size_max_min", E::f64, 0, 2, C::always, P::load, false},
    {"opengl_3d_graph_array_colour_full_max_min", "opengl_3d_graph_array_colour_full_max_min", E::f64, 0, 2, C::always, P::load, false},
    {"opengl_3d_graph_array_colour_max_min", "opengl_3d_graph_array_colour_max_min", E::f64, 0, 2, C::always, P::load, false},
    {"vis_xy_rot_coords", "vis_xy_rot_coords", E::f64, 0, 900, C::always, P::load, false},
    {"xrot_mat", "xrot_mat", E::f64, 0, 9, C::always, P::load, false},
    {"yrot_mat", "yrot_mat", E::f64, 0, 9, C::always, P::load, false},
    {"zrot_mat", "zrot_mat", E::f64, 0, 9, C::always, P::load, false},
    {"vis_xy_loc_coords_d", "vis_xy_loc_coords_d", E::f64, 0, 200, C::always, P::load, false},
    {"opengl_3d_graph_array_full_max_min", "opengl_3d_graph_array_full_max_min", E::f64, 0, 200, C::always, P::load, false},
    {"colourmap_bank", "colourmap_bank", E::f64, 0, 3000, C::always, P::load, false},
    {"jet_array", "jet_array", E::f64, 0, 3000, C::always, P::load, false},
    {"colourmap_bank_array", "colourmap_bank_array", E::f64, 0, 150000, C::always, P::load, false},
    {"colourmap_gen_values", "colourmap_gen_values", E::i32, 0, 1300, C::always, P::load, false},
    {"opengl_3d_graph_array_col", "opengl_3d_graph_array_col", E::f64, 0, 4000, C::always, P::load, false},
    {"opengl_3d_graph_array_col_full_norm", "opengl_3d_graph_array_col_full_norm", E::f64, 0, 4000, C::always, P::load, false},
    {"opengl_3d_graph_array_store", "opengl_3d_graph_array_store", E::f64, 0, 17000, C::always, P::load, false},
    {"opengl_3d_graph_array_store_full_norm", "opengl_3d_graph_array_store_full_norm", E::f64, 0, 17000, C::always, P::load, false},
    {"min_array", "min_array", E::i32, 0, 50, C::always, P::load, false},
    {"max_array", "max_array", E::i32, 0, 50, C::always, P::load, false},
    {"min_array_d", "min_array_d", E::f64, 0, 50, C::always, P::load, false},
    {"max_array_d", "max_array_d", E::f64, 0, 50, C::always, P::load, false},
    {"array_range", "array_range", E::f64, 0, 50, C::always, P::load, false},
};

static_assert(sizeof(kTable) / sizeof(kTable[0]) == kPerLoadArrayCount);

std::int64_t symbol_value(const SizeSymbols& s, std::uint16_t bit) {
    switch (bit) {
        case kE: return s.E;
        case kV: return s.V;
        case kT: return s.T;
        case kB: return s.B;
        case kF: return s.F;
        case kD: return s.D;
        case kG: return s.G;
        case kBurst: return s.burst;
        case kSplits: return s.splits;
        case kValues: return s.values;
        case kImageWidth: return s.image_width;
        case kChannels: return s.channels;
        case kMarkerChannels: return s.marker_channels;
        default: return 0;
    }
}

std::optional<std::int64_t> product(std::uint16_t symbols, std::int64_t constant, const SizeSymbols& s) {
    std::int64_t n = constant;
    for (std::uint16_t bit = 1; bit != 0 && bit <= kMarkerChannels; bit = static_cast<std::uint16_t>(bit << 1)) {
        if ((symbols & bit) == 0) continue;
        const std::int64_t v = symbol_value(s, bit);
        if (v < 0) return std::nullopt;
        if (__builtin_mul_overflow(n, v, &n)) return std::nullopt;
    }
    return n;
}

bool condition_holds(ArrayCondition c, const ArrayConditions& on) {
    switch (c) {
        case C::always: return true;
        case C::network: return on.network;
        case C::motion_capture: return on.motion_capture;
        case C::fly_wire: return on.fly_wire;
    }
    return false;
}

}  // namespace

std::size_t element_size(ElementType type) {
    switch (type) {
        case E::f32: return 4;
        case E::f64: return 8;
        case E::i32: return 4;
        case E::i16: return 2;
        case E::byte: return 1;
        case E::boolean: return sizeof(bool);
    }
    return 1;
}

std::span<const ArraySpec> per_load_table() { return kTable; }

const ArraySpec& array_spec(PerLoad id) { return kTable[static_cast<std::size_t>(id)]; }

std::optional<PerLoad> find_per_load_array(std::string_view name) {
    for (std::size_t i = 0; i < kPerLoadArrayCount; ++i) {
        if (kTable[i].name == name) return static_cast<PerLoad>(i);
    }
    return std::nullopt;
}

std::optional<std::int64_t> element_count(const ArraySpec& spec, const SizeSymbols& s) {
    return product(spec.symbols, spec.constant, s);
}

std::optional<std::int64_t> instance_element_count(const ArraySpec& spec, const SizeSymbols& s) {
    return product(static_cast<std::uint16_t>(spec.symbols & ~kV), spec.constant, s);
}

std::string per_load_failure_message(const ArraySpec& spec) {
    std::string text = spec.short_message ? "" : "Please lower the number of events you are trying to load. ";
    text += "Memory allocation error:  ";
    text += spec.message_name;
    return text;
}

void* PerLoadArena::obtain(const ArraySpec& spec, std::int64_t count) {
    std::uint64_t bytes = 0;
    if (count < 0 || __builtin_mul_overflow(static_cast<std::uint64_t>(count), element_size(spec.type), &bytes)) return nullptr;
    if (refuse_ && refuse_(spec.name, bytes)) return nullptr;
    void* data = nullptr;
    if (bytes >= kMapThreshold) {
        // Fresh anonymous pages read as zero and cost nothing until touched;
        // a reused heap block would have to be cleared byte by byte.
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return nullptr;
        mapped_.emplace(mapped, static_cast<std::size_t>(bytes));
        data = mapped;
    } else {
        data = std::calloc(count == 0 ? 1 : static_cast<std::size_t>(count), element_size(spec.type));
    }
    if (data != nullptr) reserved_bytes_ += bytes;
    return data;
}

void PerLoadArena::give_back(void* data) {
    if (data == nullptr) return;
    const auto it = mapped_.find(data);
    if (it != mapped_.end()) {
        ::munmap(it->first, it->second);
        mapped_.erase(it);
    } else {
        std::free(data);
    }
}

std::optional<PerLoad> PerLoadArena::allocate(const SizeSymbols& symbols, const ArrayConditions& conditions,
                                              const std::function<void(PerLoad)>& after_each) {
    release();
    symbols_ = symbols;
    for (std::size_t i = 0; i < kPerLoadArrayCount; ++i) {
        const ArraySpec& spec = kTable[i];
        const PerLoad id = static_cast<PerLoad>(i);
        if (!condition_holds(spec.condition, conditions)) continue;
        Slot& slot = slots_[i];
        const std::optional<std::int64_t> count = element_count(spec, symbols);
        if (!count) {
            release();
            return id;
        }
        switch (spec.placement) {
            case P::load: {
                slot.data = obtain(spec, *count);
                if (slot.data == nullptr) {
                    release();
                    return id;
                }
                slot.count = *count;
                break;
            }
            case P::per_instance: {
                if (!instance_element_count(spec, symbols)) {
                    release();
                    return id;
                }
                slot.slices.assign(static_cast<std::size_t>(symbols.V > 0 ? symbols.V : 0), nullptr);
                break;
            }
            case P::growable:
                slot.capacity = *count;
                break;
        }
        slot.prepared = true;
        if (after_each) after_each(id);
    }
    ready_ = true;
    return std::nullopt;
}

void PerLoadArena::release() {
    for (Slot& slot : slots_) {
        give_back(slot.data);
        for (void* slice : slot.slices) give_back(slice);
        slot = Slot{};
    }
    reserved_bytes_ = 0;
    ready_ = false;
}

bool PerLoadArena::exists(PerLoad id) const { return slots_[static_cast<std::size_t>(id)].prepared; }

void* PerLoadArena::instance_slice(PerLoad id, int instance_index) {
    const ArraySpec& spec = array_spec(id);
    Slot& slot = slots_[static_cast<std::size_t>(id)];
    if (spec.placement != P::per_instance) throw std::logic_error("not a per-instance array: " + std::string(spec.name));
    if (!slot.prepared || instance_index < 0 || static_cast<std::size_t>(instance_index) >= slot.slices.size()) return nullptr;
    void*& slice = slot.slices[static_cast<std::size_t>(instance_index)];
    if (slice == nullptr) slice = obtain(spec, *instance_element_count(spec, symbols_));
    return slice;
}

bool PerLoadArena::instance_allocated(PerLoad id, int instance_index) const {
    const Slot& slot = slots_[static_cast<std::size_t>(id)];
    return instance_index >= 0 && static_cast<std::size_t>(instance_index) < slot.slices.size() &&
           slot.slices[static_cast<std::size_t>(instance_index)] != nullptr;
}

bool PerLoadArena::grow(PerLoad id, std::int64_t count) {
    const ArraySpec& spec = array_spec(id);
    Slot& slot = slots_[static_cast<std::size_t>(id)];
    if (spec.placement != P::growable) throw std::logic_error("not a growable array: " + std::string(spec.name));
    if (!slot.prepared || count < 0 || count > slot.capacity) return false;
    if (count <= slot.count) return true;
    // Doubling keeps the number of moves logarithmic; never past the capacity.
    std::int64_t target = slot.count < 1024 ? 1024 : slot.count;
    while (target < count) target = target > slot.capacity / 2 ? slot.capacity : target * 2;
    if (target > slot.capacity) target = slot.capacity;
    const std::size_t size = element_size(spec.type);
    const std::uint64_t new_bytes = static_cast<std::uint64_t>(target) * size;
    if (refuse_ && refuse_(spec.name, new_bytes)) return false;
    void* data = std::realloc(slot.data, static_cast<std::size_t>(new_bytes));
    if (data == nullptr) return false;
    std::memset(static_cast<char*>(data) + slot.count * static_cast<std::int64_t>(size), 0,
                static_cast<std::size_t>((target - slot.count) * static_cast<std::int64_t>(size)));
    reserved_bytes_ += static_cast<std::uint64_t>(target - slot.count) * size;
    slot.data = data;
    slot.count = target;
    return true;
}

std::int64_t PerLoadArena::capacity(PerLoad id) const { return slots_[static_cast<std::size_t>(id)].capacity; }

PerLoadArena& per_load_arena() {
    static PerLoadArena arena;
    return arena;
}

}  // namespace zark
