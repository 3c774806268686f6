// Globals of the 3D view: the frame requests, the per-frame look (text colour,
// background, perspective distances), hover and action flags, panels and trace
// buffers. Whether the view is open, its size and the capture request are
// shared with the loop and live in core/display_state.h.
#pragma once

#include <array>
#include <memory>
#include <new>
#include <utility>
#include <cstdint>
#include <string>
#include <vector>

#include "core/uninitialised_allocator.h"
#include "view3d/arcball.h"

namespace zark {

// The view has been opened once since start-up.
inline bool opengl_started = false;
// At least one timer frame has been drawn since the view opened; after that,
// frames are drawn only on demand.
inline bool big_loop = false;
// Frame requests: the mouse moved over the view, something shown changed, the
// radial menu animates.
inline bool mouse_move = false;
inline bool opengl_state_change = false;
inline bool _3d_menu_anim = false;
// Frames drawn while auto-spinning (reset when the spin stops).
inline std::int32_t update_counter = 0;
// Frames drawn since the view was opened; 0 makes the renderer set itself up.
inline std::int32_t first_render_pass = 0;
// Near and far distances of the perspective (GLpersp in core/display_state.h).
inline std::int32_t perspective_near = 1;
inline std::int32_t perspective_far = 13;
// One quarter of the view's width and height in pixels.
inline std::int32_t ortho_marker_x = 277;
inline std::int32_t ortho_marker_y = 125;
// Text colour choice 0 to 5 of the view.
inline std::int32_t which_3d_text_colour_switch = 2;
// Background mode: 0 black, 1 or 2 text colour × intensity × 0.5, 3 white.
inline std::int32_t which_3d_bkgd_enabled = 0;
inline float which_3d_bkgd_intensity = 0.3f;
// The view draws its own cursor (the system cursor is hidden over it).
inline bool show_3d_cursor = false;
// The refresh timer's interval in ms (the timer itself belongs to the window).
inline std::int32_t opengl_timer_interval_ms = 20;
// Label of the split-navigation control: "Start: d/m/y h:m:s".
inline std::string split_navigation_label;
// Bits 0 to 14: which 2D traces the view shows.
inline std::uint32_t _2d_trace_flags = 0;

}  // namespace zark

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline int opengl_1d2d_hist_x_labels = 52;
inline double GLpersp_FOV = 80.0;
inline int number_of_visualisation_types = 17;
inline int text_thickness = 1;
inline double font_coeff = 0.5;
inline double which_3d_font_size = 0.25;
inline double which_3d_bkgd_grad = 0.2;
inline int which_3d_menu_menu_fixed = 1;
inline double which_3d_menu_menu_x = -2.5;
inline double which_3d_menu_menu_y = 0.8;
inline double show_3d_cursor_size = 0.025;
inline double mouse_sensitivity = 1;
inline double mouse_y = 500;
// Where the pointer was (view units) when it last found a bookmark under it:
// the bookmark box is drawn there.
inline double bookmark_2d_indicator_pointer_x = 0, bookmark_2d_indicator_pointer_y = 0;
inline int initial_opengl_auto_stretch = 1;
inline double opengl_size_double = 50.0;
inline int opengl_horiz_val = 50;
inline int opengl_vert_val = 50;
inline int opengl_pixel_size_val = 1;
inline int opengl_sphere_trans_val = 5;
inline int opengl_offset_x_val = 10;
inline int opengl_offset_y_val = 10;
inline int opengl_offset_z_val = 10;
inline double opengl_1d2d3d_sphere_radius_val = 1.0;
inline double opengl_gs_angle_val = 11.5;
inline double opengl_gs_angle2_val = 7.25;
inline double opengl_2dhist_opacity_val = 1.0;
inline int opengl_1d2d_histplot_x_bins = 40;
inline int opengl_1d2d_histplot_y_bins = 40;
inline double opengl_gsphere_hist_width = 350;
inline int opengl_gsphere_hist_height = 300;
inline int opengl_gsphere_hist_right_val = 199;
inline int opengl_onion_hist_right_val = 990;
inline double sky_scraper_gradient_below_blue_val = 255.0;
inline double all_data_histogram_horiz_scale = 1.0;
inline bool which_3d_kmeans_quads_XY_ready = true;
inline bool which_3d_kmeans_quads_XZ_ready = true;
inline bool which_3d_kmeans_quads_YZ_ready = true;
inline int neuron_links = 33;
inline int urchin1_start_val = 1;
inline int urchin2_start_val = 1;
inline int urchin1_stop_val = 1;
inline int urchin2_stop_val = 1;
inline bool _3d_2d_display_overlay_enabled = true;
inline double _3d_2d_display_overlay_x = -1.5;
inline double _3d_2d_display_overlay_y = 0.8;
inline int _3d_2d_display_overlay_line_thickness = 2;
inline double which_3d_2d_overlay_display_scale = 0.9;
inline bool which_3d_2d_overlay_display_select_move_required = true;
inline double _3d_2d_trace_width = 1.202;
inline double _3d_2d_trace_left = 0.34;
inline int _3d_2d_graphs_white_lines_fill_strength = 40;
inline bool which_3d_2d_graphs_subsample_enabled = true;
inline int which_3d_2d_graphs_controls_total = 34;
inline int _3d_2d_amp_offs_sliders_fields = 32;
inline bool _2d_graphs_controllable_ready = true;
inline double _3d_white_lines_end1 = 0.2;
inline double _3d_white_lines_end2 = -1.411;
inline double _3d_bookmarks_end1 = 0.25;
inline double _3d_bookmarks_end2 = 0.35;
inline double _3d_marked_events_end1 = 0.2;
inline bool which_3d_clear_the_board_ready = false;
inline bool which_3d_centripetal_tri_fill_ready = false;
inline bool which_3d_centripetal_export_ready = false;
inline bool which_3d_centripetal_add_to_buffer_ready = false;
inline bool which_3d_osphere_ground_plane_ready = false;
inline bool which_3d_osphere_pitch_arc_lines_ready = false;
inline bool which_3d_osphere_10_degree_ring_ready = false;
inline bool which_3d_osphere_dyncolour_ready = false;
inline bool which_3d_osphere_colour_by_ready = false;
inline bool which_3d_instance_labels_ready = false;
inline bool which_3d_dubai_vectors_ready = false;
inline bool which_3d_newflywire_fw1_ready = false;
inline bool which_3d_newflywire_fw2_ready = false;
inline bool which_3d_newflywire_store_ready = false;
inline bool which_3d_main_menu_ready = false;
inline bool which_3d_1d2d_hist_log_amp_ready = false;
inline bool which_3d_1d2d_hist_surf_ready = false;
inline bool which_3d_parallel_coords_histograms_ready = false;
inline bool which_3d_parallel_coords_all_data_ready = false;
inline bool which_3d_parallel_coords_mark_events_ready = false;
inline bool which_3d_parallel_coords_filter_by_mark_events_ready = false;
inline bool which_3d_1d2d_hist_opacity_ready = false;
inline bool which_3d_1d2d_hist_black_border_ready = false;
inline bool which_3d_1d2d_hist_backing_ready = false;
inline bool which_3d_dr_backing_ready = false;
inline bool which_3d_1d2d_hist_full_data_ready = false;
inline bool which_3d_1d2d_hist_colour_map_selected_ready = false;
inline bool which_3d_1d2d_hist_bins_x_selected_ready = false;
inline bool which_3d_1d2d_hist_bins_y_selected_ready = false;
inline bool which_3d_3d_hist_bins_selected_ready = false;
inline bool which_3d_3d_hist_base_size_selected_ready = false;
inline bool which_3d_copy_limits_selected_ready = false;
inline bool which_3d_copy_instance_ready = false;
inline bool which_3d_toggle_view_colourmap_ready = false;
inline bool which_3d_1d2d_hist_set_xy_range_selected_ready = false;
inline bool which_3d_2d3d_set_xy_range_selected_ready = false;
inline bool which_3d_1d2d_hist_lock_ranges_selected_ready = false;
inline bool which_3d_name_instance_ready = false;
inline bool which_3d_1d2d_hist_y_scale_selected_ready = false;
inline bool which_3d_1d2d_hist_x_scale_selected_ready = false;
inline bool which_3d_view_1d2d_hist_limits_box_ready = false;
inline bool which_3d_view_dr_threshold_coeff_box_ready = false;
inline bool which_3d_view_dr_threshold_coeff_vedba_box_ready = false;
inline bool which_3d_dr_define_long_lat_alt_box_box_ready = false;
inline bool which_3d_dr_define_min_alt_box_ready = false;
inline bool which_3d_1d2d_hist_cumu_freq_ready = false;
inline bool which_3d_1d2d_find_convex_hull_ready = false;
inline bool which_3d_view_2d3d_limits_box_ready = false;
inline bool which_3d_height_selected_ready = false;
inline bool which_3d_glyph_ready = false;
inline bool which_3d_3dhist_alt_view_ready = false;
inline bool which_3d_centripetal_velocity_adjust_ready = false;
inline bool which_3d_bkgd_ready = false;
inline bool which_3d_bkgd6_ready = false;
inline bool which_3d_bkgd7_ready = false;
inline bool which_3d_bkgd2_ready = false;
inline bool which_3d_bkgd3_ready = false;
inline bool which_3d_bkgd4_ready = false;
inline bool which_3d_bkgd5_ready = false;
inline bool which_3d_bkgd_mag_corr_ready = false;
inline bool which_3d_bkgd_pie_chart_ready = false;
inline bool which_3d_mag_corr_stage2_ready = false;
inline bool which_3d_mag_corr_stage2_synth_ready = false;
inline bool which_3d_mag_corr_stage2_multi_synth_ready = false;
inline bool which_3d_mag_corr_stage2_multi_synth_cancel_ready = false;
inline bool which_3d_mag_corr_synth_ready = false;
inline bool which_3d_mag_corr_stage3_ready = false;
inline bool which_3d_bkgd_acc_sm_sphere_ready = false;
inline bool which_3d_bkgd_mag_sm_sphere_ready = false;
// A sphere button pressed with Ctrl alone: the next sphere is of raw data.
inline bool which_3d_bkgd_acc_sm_sphere_ctrl_ready = false;
inline bool which_3d_bkgd_mag_sm_sphere_ctrl_ready = false;
inline bool which_3d_rotation_sphere_size_ready = false;
inline bool which_3d_orientation_device_ready = false;
inline bool which_3d_dr_compass_heading_correction_value_ready = false;
inline bool which_3d_dr_gps_overlay_colour_ready = false;
inline bool which_3d_dr_altitude_metres_ready = false;
inline bool which_3d_dr_inherit_last_gps_ready = false;
inline bool which_3d_dr_gps_correction_ready = false;
inline bool which_3d_dr_gps_debug_ready = false;
inline bool which_3d_dr_gps_corr_start_at_first_gps_ready = false;
inline bool which_3d_xyzplot_radius_ready = false;
inline bool which_3d_xyzplot_stretch_x_axis_ready = false;
inline bool which_3d_dr_gps_vedba_gps_spd_ready = false;
inline bool which_3d_dr_graph_bearing_range_error_ready = false;
inline bool which_3d_dr_smooth_raw_vedba_ready = false;
inline bool which_3d_dr_show_text_orientations_ready = false;
inline bool which_3d_dr_show_bookmark_categories_ready = false;
inline bool which_3d_dr_wind_vector_ready = false;
inline bool which_3d_dr_gps_ground_truth_marked_events_ready = false;
inline bool which_3d_dr_DEM_ready = false;
inline bool which_3d_dr_kml_export_ready = false;
inline bool which_3d_dr_turning_points_ready = false;
inline bool which_3d_dr_correction_hairs_ready = false;
inline bool which_3d_all_mag_alignment_ready = false;
inline bool which_3d_all_mag_align_push_ready = false;
inline bool which_3d_dr_wind_vector_selected_ready = false;
inline bool which_3d_toggle_divide_ready = false;
inline bool which_3d_1d2d_divide_x_ready = false;
inline bool which_3d_1d2d_divide_y_ready = false;
inline bool which_3d_1d2d_export_1d_graph_and_cumu_freq_ready = false;
inline bool which_3d_kmeans_delete_nodes_ready = false;
inline bool which_3d_kmeans_add_node_ready = false;
inline bool which_3d_dbc_epsilon_ready = false;
inline bool which_3d_dr_scale_bar_ready = false;
inline bool which_3d_dr_gps_first_last_only_ready = false;
inline bool which_3d_dr_gps_stepping_ready = false;
inline bool which_3d_dr_gps_line_thickness_ready = false;
inline bool which_3d_roseplot_heading_smoothed_ready = false;
inline bool which_3d_roseplot_heading_mean_show_ready = false;
inline bool which_3d_colourmap_designer_store_map_ready = false;
inline bool which_3d_colourmap_designer_import_map_ready = false;
inline bool which_3d_colourmap_designer_export_map_ready = false;
inline bool which_3d_colourmap_designer_name_map_ready = false;
inline bool which_3d_colourmap_designer_show_custom_maps_ready = false;
inline bool which_3d_colourmap_controls_ready = false;
inline bool which_3d_roseplot_interrogate_ready = false;
inline bool which_3d_parallel_coords_opacity_ready = false;
inline bool which_3d_roseplot_export_histogram_ready = false;
inline bool which_3d_enable_quat_sphere_ready = false;
inline bool which_3d_show_hide_label_ready = false;
inline bool which_3d_change_vis_ready = false;
inline bool which_3d_ball_height_adjust_ready = false;
inline bool which_3d_vis_link_ready = false;
inline bool which_3d_gps_toggle_full_gps_ready = false;
inline bool which_3d_toggle_compass_flat_ready = false;
inline bool which_3d_compass_display_numerics_ready = false;
inline bool which_3d_compass_orient_euler_ready = false;
inline bool which_3d_compass_animal_select_ready = false;
inline bool which_3d_dr_use_pitch_ready = false;
inline bool which_3d_dr_colour_by_alt_ready = false;
inline bool which_3d_dr_ground_grid_ready = false;
inline bool which_3d_dr_solid_grid_ready = false;
inline bool which_3d_dr_centralise_ready = false;
inline bool which_3d_dr_pitch_offset_ready = false;
inline bool which_3d_dr_pressure_not_pitch_ready = false;
inline bool which_3d_dr_show_white_line_position_ready = false;
inline bool which_3d_show_white_line_position_ready = false;
inline bool which_3d_dr_show_stack_ready = false;
inline bool which_3d_dr_vedba_limit_ready = false;
inline bool which_3d_dr_marked_events_ready = false;
inline bool which_3d_1d2d_hist_export_ready = false;
inline bool which_3d_bkgd2b_ready = false;
inline bool which_3d_bkgd2c_ready = false;
inline bool which_3d_bkgd2d_ready = false;
inline bool which_3d_bkgd2e_ready = false;
inline bool which_3d_bkgd3d_ready = false;
inline bool which_3d_notice_dubai_ready = false;
inline bool which_3d_export_3dhist_ready = false;
inline bool which_3d_3d_xyzy_perspectives_ready = false;
inline bool which_3d_persp_XY_ready = false;
inline bool which_3d_persp_XZ_ready = false;
inline bool which_3d_persp_ZY_ready = false;
inline bool which_3d_auto_wobble_ready = false;
inline bool which_3d_auto_rotate_ready = false;
inline bool which_3d_dr_height_graph_ready = false;
inline bool which_3d_dr_export_track_ready = false;
inline bool which_3d_dr_vedba_threshold_coeff_ready = false;
inline bool which_3d_dr_define_long_lat_alt_ready = false;
inline bool which_3d_dr_long_lat_labels_ready = false;
inline bool which_3d_1d_cut_2d_hist_ready = false;
inline bool which_3d_dr_vector_ring_cross_ready = false;
inline bool which_3d_gps_vector_ring_cross_ready = false;
inline bool which_3d_bh_root_create_ready = false;
inline bool which_3d_bh_cell_size_ready = false;
inline bool which_3d_bh_angular_sep_ready = false;
inline bool which_3d_bh_range_sep_ready = false;
inline bool which_3d_bh_export_structure_ready = false;
inline bool which_3d_bh_import_structure_ready = false;
inline bool which_3d_bh_create_sub_node_ready = false;
inline bool which_3d_bh_clear_behav_cascade_ready = false;
inline bool which_3d_2d_graphs_controls_ready = false;
inline bool which_3d_2d_white_lines_height_ready = false;
inline bool which_3d_2d_marked_events_height_ready = false;
inline bool which_3d_2d_bookmarks_height_ready = false;
inline bool which_3d_2d_graphs_controls_amplitude_ready = false;
inline bool which_3d_2d_graphs_controls_offset_ready = false;
inline bool which_3d_2d_graphs_controls_smoothing_ready = false;
inline bool which_3d_2d_graphs_create_marked_events_controls_ready = false;
inline bool which_3d_2d_graphs_split_navigate_load_controls_ready = false;
inline bool which_3d_2d_graphs_split_navigate_cancel_controls_ready = false;
inline bool which_3d_2d_graphs_split_navigate_left_tri_ready = false;
inline bool which_3d_2d_graphs_split_navigate_right_tri_ready = false;
inline bool which_3d_2d_graphs_split_navigate_split_hit_ready = false;
inline bool which_3d_marked_events_pie_full_ready = false;
inline bool which_3d_bh_delete_node_behav_cascade_ready = false;
inline bool which_3d_bh_run_selected_behav_cascade_ready = false;
inline bool which_3d_bh_address_rings_ready = false;
inline bool which_3d_channel_y_selected_ready = false;
inline bool which_3d_all_orientation_device_ready = false;
inline bool which_3d_all_orientation_animal_ready = false;
inline bool which_3d_dr_store_in_main_array_ready = false;
inline bool which_3d_dr_clear_main_array_ready = false;
inline bool which_3d_dr_overlay_gps_ready = false;
inline bool which_3d_dr_cont_calc_and_export_to_split_ready = false;
inline bool which_3d_dr_vertical_scale_ready = false;
inline bool which_3d_gps_flatten_ready = false;
inline bool which_3d_gps_ground_grid_and_solid_ready = false;
inline bool which_3d_gps_long_lat_labels_ready = false;
inline bool which_3d_gps_shadow_ready = false;
inline bool which_3d_gps_centralise_ready = false;
inline bool which_3d_gps_auto_scale_ready = false;
inline bool which_3d_gps_single_point_ready = false;
inline bool which_3d_gps_hold_ready = false;
inline bool which_3d_gps_colour_by_ready = false;
inline bool which_3d_gps_colour_map_dyn_ready = false;
inline bool which_3d_gps_vert_scale_ready = false;
inline bool which_3d_gps_alt_by_depth_ready = false;
inline bool which_3d_osphere_time_rad_ready = false;
inline bool which_3d_osphere_zero_pitch_ready = false;
inline bool which_3d_gps_separate_ready = false;
inline bool which_3d_gps_elevation_grid_enable_and_stepping_ready = false;
inline bool which_3d_mag_compass_points_split_ready = false;
inline bool which_3d_mag_compass_points_split_x_adjust_ready = false;
inline bool which_3d_mag_compass_points_split_y_adjust_ready = false;
inline bool which_3d_mag_compass_points_split_accept_ready = false;
inline bool which_3d_gps_elevation_grid_black_grid_and_stepping_ready = false;
inline bool which_3d_gps_elevation_grid_solid_ready = false;
inline bool which_3d_gps_elevation_grid_shaded_and_gradient_ready = false;
inline bool which_3d_gps_elevation_grid_height_ready = false;
inline bool which_3d_gps_elevation_grid_sea_roughness_ready = false;
inline bool which_3d_gps_elevation_grid_colourmap_dyn_ready = false;
inline bool which_3d_gps_elevation_grid_ground_offset_ready = false;
inline bool which_3d_roseplot_line_thickness_ready = false;
inline bool which_3d_pitch_correct_rotate_ready = false;
inline bool which_3d_kmeans_quads_ready = false;
inline bool which_3d_ortho_ready = false;
inline bool which_3d_mouse_sense_auto_ready = false;
inline bool which_3d_hide_vis_ready = false;
inline bool which_3d_mouse_export_3d_point_ready = false;
inline bool which_3d_roseplot_export_histogram_ready_go = false;
inline bool which_3d_dr_export_track_ready_go = false;
inline bool which_3d_1d_cut_export_ready_go = false;
inline bool which_3d_centripetal_export_ready_go = false;
inline bool which_3d_mouse_export_3d_point_ready_go = false;
inline bool which_3d_1d2d_hist_export_ready_go = false;
inline bool export_3d_hist_data_new_vis_go = false;
inline bool export_butterfly_sd_data_new_vis_go = false;
inline bool export_3d_dotplot_cluster_stats_go = false;
inline bool export_node_to_node_pattern_go = false;
inline bool export_bh_structure_go = false;
inline bool import_bh_structure_go = false;
inline bool export_dr_kml_data_new_vis_go = false;
inline bool export_turning_point_summaries_from_dr_go = false;
inline bool export_dr_gps_correction_bearing_and_range_go = false;
inline bool export_dr_total_track_go = false;
inline bool which_3d_export_1d2d_export_1d_graph_and_cumu_freq_go = false;
inline bool which_3d_1d2d_find_convex_hull_ready_export_go = false;
inline int which_input_3d_string_neg = 0;
inline bool which_3d_dubai_vector_ready_hold = false;
inline int which_3d_dubai_vector_selected = 0;
inline double which_3d_adjust_wheel_sensitivity = 0;
inline int which_3d_translating = 0;
inline int which_3d_labels_show = 0;
inline int mouse_left_down = 0;
inline int mouse_right_down = 0;
inline bool which_3d_newflywire_fw1_sel = false;
inline bool which_3d_newflywire_fw2_sel = false;
inline bool which_3d_newflywire_store_sel = false;
inline int top_banner_bar = 0;
inline bool view_command_string_bool = false;
inline int dubai_ring_count_var = 0;
inline int opengl_cb_view_xyz_val = 0;
inline int opengl_gsphere_hist_generated = 0;
inline int opengl_panel_change = 0;
inline double mouse_down_set_left = 0;
inline int mouse_down_set_right = 0;
inline int mouse_down_set_temp = 0;
inline int sky_scraper_calculating = 0;
inline int which_3d_main_menu = 0;
inline int which_3d_colour_save_invert = 0;
inline int opengl_new_system_enable_temp = 0;
inline int opengl_3d_menu = 0;
inline int mouse_down_selected = 0;
inline int mouse_down_sliders = 0;
inline int which_3d_persp_box_move_button = 0;
inline int which_3d_set_1d2d_hist_limits = 0;
inline int which_3d_view_1d2d_hist_limits = 0;
inline int which_3d_numpad_col = 0;
inline int which_3d_numpad_row = 0;
inline int which_3d_view_1d2d_hist_limits_box = 0;
inline int which_3d_dr_define_min_alt = 0;
inline int which_3d_view_2d3d_limits_box = 0;
inline int which_3d_set_2d3d_limits = 0;
inline double which_3d_set_dr_vedba_threshold_coeff = 0;
inline int which_3d_set_dr_define_long_lat_alt = 0;
inline int which_3d_set_dr_define_min_alt = 0;
inline int which_3d_mag_corr_bm_selection = 0;
inline int which_3d_mag_corr_bm_ellipsoid_range_colour = 0;
inline int which_3d_mag_corr_bm_ellipsoid_range_colour_within_sqaure = 0;
inline int which_3d_mag_corr_bm_selection_in_square = 0;
inline int which_3d_mag_synth = 0;
inline double which_3d_mag_synth_x = 0;
inline double which_3d_mag_synth_y = 0;
inline double which_3d_mag_synth_z = 0;
inline int which_3d_multi_mag_synth = 0;
inline int which_3d_vis_selected_out_of_sphere = 0;
inline int which_3d_dr_wind_vector_selected = 0;
inline double which_3d_kmeans_negate_sphere = 0;
inline double which_3d_kmeans_posate_sphere = 0;
inline double which_3d_kmeans_negate_sphere_distant_loops = 0;
inline double which_3d_kmeans_negate_sphere_distant_loops_sd_choice = 0;
inline double which_3d_kmeans_negate_sphere_store_orbits_as_refs = 0;
inline int which_3d_highlight_clusters = 0;
inline int which_3d_cluster_honing = 0;
inline double which_3d_kmeans_negate_sphere_export_SD_references = 0;
inline int which_3d_export_cluster_stats = 0;
inline int which_3d_convert_clusters_to_marked_events = 0;
inline double which_3d_kmeans_negate_sphere_distant_loops_sd_axis1 = 0;
inline double which_3d_kmeans_negate_sphere_distant_loops_sd_axis2 = 0;
inline double which_3d_kmeans_negate_sphere_distant_loops_sd_axis3 = 0;
inline int which_3d_col_1 = 0;
inline int which_3d_col_3 = 0;
inline int which_3d_col_4 = 0;
inline int which_3d_col_1_en = 0;
inline int which_3d_col_3_en = 0;
inline int which_3d_col_4_en = 0;
inline int which_3d_enable_colourmap_designer = 0;
inline bool which_3d_colourmap_controls_hold = false;
inline int which_3d_colourmap_controls_val_selected = 0;
inline int which_3d_colourmap_designer_show_custom_maps_selected = 0;
inline int which_3d_colourmap_designer_name_map_selected = 0;
inline int which_3d_colourname_name_chars = 0;
inline int which_3d_name_instance_chars = 0;
inline int which_3d_enable_screen_capture = 0;
inline int opengl_full_temp = 0;
inline int opengl_full_clicked = 0;
inline double which_3d_bkgd_enabled_first = 0;
inline double which_3d_bkgd_intensity_first_val = 0;
inline bool which_3d_change_vis_ready_enabled = false;
inline int which_3d_node_to_node_tabulate = 0;
inline int which_3d_node_to_node_export_pattern = 0;
inline int which_3d_2d_3d_x2_zoom = 0;
inline int which_3d_left_mouse_button_down = 0;
inline int which_3d_show_3d_help = 0;
inline int full_opengl_perm = 0;
inline int which_3d_menu_menu = 0;
inline int which_3d_menu_menu_track = 0;
inline int which_3d_parallel_coords_num_channels = 0;
inline int which_3d_white_lines_adjust_height = 0;
inline int which_3d_show_date_time_controls = 0;
inline int which_3d_marked_events_adjust_height = 0;
inline int which_3d_2d_buttons1_hover = 0;
inline int which_3d_2d_buttons2_hover = 0;
inline int which_3d_2d_buttons3_hover = 0;
inline bool _3d_2d_split_navigate_enabled = false;
inline bool _3d_2d_display_overlay_controls_enabled = false;
inline int _3d_2d_reduce_vertical_height_to_one_third = 0;
inline int _3d_2d_adjust_position = 0;
inline int which_3d_bookmarks_adjust_height = 0;
inline double all_data_histogram_x = 0;
inline double all_data_histogram_y = 0;
inline int which_3d_2d_overlay_display_select = 0;
inline int which_3d_2d_overlay_display_select_found_val = 0;
inline bool which_3d_2d_overlay_display_select_found = false;
inline int _3d_2d_display_overlay_opaque = 0;
inline int _3d_2d_display_overlay_line_dots = 0;
inline int _3d_2d_diffs_count = 0;
inline int which_3d_2d_graphs_split_navigate_split_hit_val = 0;
inline int which_3d_2d_graphs_split_navigate_split_hit_val_sel = 0;  // the half split picked in the navigator
inline int which_3d_2d_graphs_controls = 0;
inline int which_3d_2d_graphs_controls_locked = 0;
inline int which_3d_2d_graphs_controls_locked_val = 0;
inline int screen_count = 0;
inline int highlight_zoom_border = 0;
inline int opengl_gps_rotate_control_horiz_offset_val = 0;
inline int opengl_gps_rotate_control_vert_offset_val = 0;
inline bool mouse_click3 = false;
inline double colourbar_1d2d_dotplot_min = 0;
inline double colourbar_1d2d_dotplot_max = 0;
inline double colourbar_1d2d_dotplot_min_full_norm = 0;
inline double colourbar_1d2d_dotplot_max_full_norm = 0;
inline double colourbar_3d_dotplot_min = 0;
inline double colourbar_3d_dotplot_max = 0;
inline double colourbar_3d_dotplot_min_full_norm = 0;
inline double colourbar_3d_dotplot_max_full_norm = 0;
inline double colourbar_gps_min = 0;
inline double colourbar_gps_max = 0;
inline double colourbar_gps_min_full_norm = 0;
inline double colourbar_gps_max_full_norm = 0;
inline double colourbar_ball_thingy_min = 0;
inline double colourbar_ball_thingy_max = 0;
inline double colourbar_ball_thingy_min_full_norm = 0;
inline double colourbar_ball_thingy_max_full_norm = 0;
inline int horiz_white_line1 = 0;
inline int horiz_white_line2 = 0;
inline int avi_frame_counter = 0;
inline int sky_scraper_gradient_below_red_val = 0;
inline int sky_scraper_gradient_below_green_val = 0;
inline int opengl_1d2d_histplot_max_height = 0;
inline int opengl_1d2d_histplot_max_height_full_norm = 0;
inline int mouse_x_location_store = 0;
inline int mouse_y_location_store = 0;
inline int autospin_timer = 0;
inline int autospin_counter = 0;
inline int movement_sense = 0;
inline int opengl_rotate_selected_stad_start_pass = 0;
inline int opengl_rotate_selected_stad_stop_pass = 0;
inline int opengl_rotate_selected_adjust_start_pass = 0;
inline int opengl_rotate_selected_adjust_stop_pass = 0;
inline int opengl_onion_hist_left_val = 0;
inline double panel_x = 0;
inline double panel_y = 0;
inline int opengl_gsphere_hist_left_val = 0;
inline bool prepare_for_screenshot = false;
inline int which_3d_adding_nodes_in_zone = 0;
inline double which_3d_bkgd_col1 = 0;
inline double which_3d_bkgd_col2 = 0;
inline double which_3d_bkgd_col3 = 0;
// The magnetometer-correction screens' reference spheres: meridians and
// parallels, and the point and line size on the ellipsoid screen; the axis
// crosses in cyan, magenta and yellow instead of red, green and blue.
inline int sphere_num_points = 20;
inline int opengl_sphere_thickness_val = 1;
inline bool opengl_vectors_colour_invert_cb_val = false;
inline double _3d_marked_events_end2 = 0;
inline int which_3d_consecutive_nodes = 0;
inline bool which_3d_ortho_ready_hold = false;
inline int which_3d_generate_node_to_node_vis = 0;
inline int which_3d_3d_plot_subtract_second_smoothed_acc = 0;
inline int which_3d_3d_plot_subtract_second_pitch_acc = 0;
inline int which_3d_3d_plot_subtract_second_mass_acc = 0;
inline int which_3d_node_to_node_select_start_node = 0;
inline int which_3d_node_to_node_max_path_length = 0;
inline double which_3d_node_to_node_persistence_scale = 0;
inline double which_3d_node_to_node_extend_scale = 0;
inline int which_3d_node_to_node_disc_thickness = 0;
inline int colourmap_name_set = 0;
inline int which_3d_parallel_coords_button_hit = 0;
inline bool mouse_click = false;

}  // namespace zark

// ---- Records of the in-view panels (their fields grow with the panels) ----
namespace zark {

// Hover flags of the panel buttons and open flags of the large panels.
struct BUTTONS {
    bool me_height_hover = false, split_nav_hover = false, values_display_hover = false, graphs_2d_hover = false;
    bool white_lines_height_hover = false, bookmarks_height_hover = false, date_time_hover = false;
    bool mag_panel_hover = false, mag_panel_open = false, io_panel_hover = false, io_panel_open = false;
    bool diff_panel_open = false, diff_panel_hover = false, bookmark_panel_open = false, bookmark_panel_hover = false;
    bool me_panel_open = false, me_panel_hover = false, builder_panel_open = false, builder_panel_hover = false;
};
inline BUTTONS buttons;

// "What to save" list of the in-view save panel: flags 0..60 tick item k,
// 61/62 hover over "Select all"/"Deselect all", 63..123 hover over item k.
struct WHAT_TO_SAVE_SELECTION {
    std::array<bool, 124> flag{};
};
inline WHAT_TO_SAVE_SELECTION what_to_save_selection;

// Horizontal g lines of the 2D traces drawn in the view, and the dialog that
// asks for them: first their number, then each level typed in turn.
struct At_g_horiz_lines {
    static constexpr int kMaxLevels = 5;
    static constexpr int kMaxTyped = 100;
    static constexpr std::int32_t kTypedPoint = 46;  // the decimal point among the typed digits
    bool asking_count = false;  // the "How many g lines (1-5) ? " prompt is shown
    std::int32_t count = 0;     // number of g lines, 1 to 5
    std::array<float, kMaxLevels> levels{};  // the g levels
    bool entering_level = false;             // a level is being typed
    std::int32_t level_index = 0;            // the level being typed (0 to 4)
    std::array<std::int32_t, kMaxTyped> typed{};  // digits as 0 to 9, the decimal point as 46
    std::int32_t typed_count = 0;
    std::array<bool, kMaxLevels> level_done{};    // level k has been entered
    std::array<bool, kMaxLevels> negative{};      // level k is typed below zero ("-" flips it)
    bool shown = false;                           // the g lines are drawn
};
inline At_g_horiz_lines at_g_horiz_lines;

// The two horizontal white lines of the 2D traces in the view.
struct horiz_white_line1_f_show_controls {
    bool line1_on = false, line2_on = false;
    bool line1_auto_balance = false, line2_auto_balance = false;
    bool line1_marks_crossings = false;
    std::int32_t line1_channel = 0, line2_channel = 0;
    float line1_area_above = 0, line1_area_below = 0, line2_area_above = 0, line2_area_below = 0;
    std::int32_t mode = 2;   // selection mode of the line controls
    std::int32_t index = 0;  // selected line control
    bool line1_balanced = false, line2_balanced = false;  // the areas above and below are within 2 %
    bool line1_hover = false, line2_hover = false;        // mouse is over the line's control
};
inline horiz_white_line1_f_show_controls horiz_white_line_controls;

// Text typed into the view's numeric entry.
inline std::string which_3d_input_string;

}  // namespace zark

// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline int animal_labels_vert_slider_val = 0;  // snapshot of animal_labels_vert_slider
inline double opengl_size_s2_val = 10.0;  // snapshot of opengl_size_s2
inline double opengl_even_select_3d_graph_2D_trans_scale_val = 1.0;  // snapshot of opengl_even_select_3d_graph_2D_trans_scale
inline double opengl_even_select_3d_graph_trans_scale_val = 1.0;  // snapshot of opengl_even_select_3d_graph_trans_scale
inline double onion_hist_bins_val = 100;  // snapshot of onion_hist_bins
inline int opengl_colourmap_red_1_slider_val = 0;  // snapshot of opengl_colourmap_red_slider_1
inline int opengl_colourmap_red_2_slider_val = 0;  // snapshot of opengl_colourmap_red_slider_2
inline int opengl_colourmap_red_3_slider_val = 0;  // snapshot of opengl_colourmap_red_slider_3
inline int opengl_colourmap_red_4_slider_val = 0;  // snapshot of opengl_colourmap_red_slider_4
inline int opengl_colourmap_red_5_slider_val = 0;  // snapshot of opengl_colourmap_red_slider_5
inline int opengl_colourmap_red_6_slider_val = 0;  // snapshot of opengl_colourmap_red_slider_6
inline int opengl_colourmap_red_7_slider_val = 0;  // snapshot of opengl_colourmap_red_slider_7
inline int opengl_colourmap_green_1_slider_val = 0;  // snapshot of opengl_colourmap_green_slider_1
inline int opengl_colourmap_green_2_slider_val = 0;  // snapshot of opengl_colourmap_green_slider_2
inline int opengl_colourmap_green_3_slider_val = 0;  // snapshot of opengl_colourmap_green_slider_3
inline int opengl_colourmap_green_4_slider_val = 0;  // snapshot of opengl_colourmap_green_slider_4
inline int opengl_colourmap_green_5_slider_val = 0;  // snapshot of opengl_colourmap_green_slider_5
inline int opengl_colourmap_green_6_slider_val = 0;  // snapshot of opengl_colourmap_green_slider_6
inline int opengl_colourmap_green_7_slider_val = 0;  // snapshot of opengl_colourmap_green_slider_7
inline int opengl_colourmap_blue_1_slider_val = 0;  // snapshot of opengl_colourmap_blue_slider_1
inline int opengl_colourmap_blue_2_slider_val = 0;  // snapshot of opengl_colourmap_blue_slider_2
inline int opengl_colourmap_blue_3_slider_val = 0;  // snapshot of opengl_colourmap_blue_slider_3
inline int opengl_colourmap_blue_4_slider_val = 0;  // snapshot of opengl_colourmap_blue_slider_4
inline int opengl_colourmap_blue_5_slider_val = 0;  // snapshot of opengl_colourmap_blue_slider_5
inline int opengl_colourmap_blue_6_slider_val = 0;  // snapshot of opengl_colourmap_blue_slider_6
inline int opengl_colourmap_blue_7_slider_val = 0;  // snapshot of opengl_colourmap_blue_slider_7
inline int sky_channel = 0;  // snapshot of sky_scraper_amp_select

}  // namespace zark

// ---- Sphere mesh and overlay selections ----
namespace zark {

// Scratch of the sphere subdivision.
inline std::vector<float> icosohedron_verts_temp;
inline std::vector<float> icosohedron_inds_temp;
// Unused by any operation.
inline std::vector<std::vector<std::string>> _3d_2d_overlay_display_select_list_sub;

}  // namespace zark

// ---- Trace buffers of the 2D traces drawn in the view (view3d/trace_buffers.h) ----
namespace zark {

// Points the trace slots are sized for (target_events, at least 1; set when
// the buffers are prepared for a load). Bookkeeping only: no slot memory is
// sized by it until a slot is read.
inline std::int64_t trace_buffer_stride = 0;

// Float storage whose elements are left uninitialised: every strip is written
// for the window before it is drawn, so no zero-fill is spent on it.
using TraceFloats = std::vector<float, UninitialisedAllocator<float>>;

// One trace slot: the values of the held points (x of point i is
// trace_x(i, L, R), computed by whoever draws). `empty` reads as zeros and
// holds no memory; `stale` is filled at the next read. A slot that is a
// per-point function of one channel row holds no values of its own: filling
// it takes what the function needs besides the row (its offset), and its
// readers work each value out from the row as it is when they read it,
// float(row[i] − offset) / divisor (then / 360 for `turn`). Any other slot
// holds one float per held point.
struct TraceSlot {
    enum class State : std::uint8_t { empty, stale, filled };
    enum class Form : std::uint8_t { values, row, turn };
    std::unique_ptr<float[]> values;
    std::int64_t size = 0;  // points the slot holds (in `values` for Form::values)
    State state = State::empty;
    Form form = Form::values;
    int channel = -1;         // the row of Form::row and Form::turn
    int last_channel = -1;    // the highest channel the slot needs in the matrix
    std::int32_t offset = 0;  // taken when the slot was filled
    float divisor = 1.0f;
};
// (62 + num_burst_chans + 100) slots: fixed, burst, then differential.
inline std::vector<TraceSlot> trace_slots;
// Marked Events strip of the window: per point that shows a Marked Event, in
// point order, two vertices (x, end1), (x, end2), and their RGBA colours.
inline TraceFloats graph_data_d2;
inline TraceFloats graph_data_d2c;
// GPS strip of the window: per point two vertices and their RGBA colours.
inline TraceFloats graph_data_gps;
inline TraceFloats graph_data_gps_c;
// Temporary Marked Events strip and its colours.
inline TraceFloats graph_data_d2_temp_me;
inline TraceFloats graph_data_d2_temp_me_c;
// Detected-turning-point strip and its colours.
inline TraceFloats graph_data_d5;
inline TraceFloats graph_data_d5c;
// Bitwise strip of the window: 16 bit rows of graph_data_d4_width (x, y)
// points and RGBA per point.
inline TraceFloats graph_data_d4;
inline TraceFloats graph_data_d4c;
inline std::int64_t graph_data_d4_width = 0;
// Horizontal-line fills: per window point (x, trace value), (x, line level),
// from the window's first point on.
inline TraceFloats graph_data_d_horiz_line_fill;
inline TraceFloats graph_data_d_horiz_line2_fill;
// Downward crossings of horizontal line 1: per window point two vertices, and a flag.
inline TraceFloats graph_data_d_horiz_line_crossover;
inline std::vector<std::uint8_t> graph_data_d_horiz_line_crossover_bool;
// Vertex-pair counts of the strips filled by the trace buffers, the last one
// of the temporary Marked Events strip.
inline int graph_data_d2c_count = 0;
inline std::int64_t graph_data_gps_count = 0;
inline int graph_data_d5c_count = 0;
inline std::int64_t graph_data_d2c_temp_me_count = 0;
// Settings rows of the burst groups and the 100 differential groups (group
// 34 onward); rows 0 to 33 are _3d_2d_amp_offs_sliders.
inline std::vector<float> _3d_2d_amp_offs_sliders_more_rows;
// Which trace groups are drawn.
inline std::array<bool, 5000> _3d_2d_channels_enabled{};
// Group labels as stroke-font glyphs: 142 rows of 35 ints (count, then glyphs).
inline std::vector<std::int32_t> _3d_2d_smoothing_channels = std::vector<std::int32_t>(5000, 0);

}  // namespace zark

// ---- Values overlay tables of the 2D traces (view3d/overlay_tables.h) ----
namespace zark {

// Names of the overlay rows the user can pick.
inline std::vector<std::string> _3d_2d_overlay_display_select_list;
// Per overlay row: 0 hidden, 1 or 2 shown.
inline std::vector<int> _3d_2d_overlay_display_select_list_selected;
// Per overlay row: [n, f1 … fn], the numbers each of the n items shows.
inline std::vector<std::vector<int>> _3d_display_overlay_values_struct_values;
// Per overlay row: the colour of each item (0 plain text, else a 2D scheme colour).
inline std::vector<std::vector<int>> _3d_display_overlay_colours_struct_values;
// Per overlay row: the item labels.
inline std::vector<std::vector<std::string>> _3d_display_overlay_values_struct_row_labels;
// Per overlay row: the numbers shown (filled by the read-outs).
inline std::vector<std::vector<double>> _3d_display_overlay_values_struct_variables_values;
// Data-point indices of audio triggers (no live path fills it).
inline std::vector<int> audio_triggers_list;

}  // namespace zark

// ---- Mouse input of the view (view3d/input_hover.h, input_actions.h) ----
namespace zark {

// The last pointer position in pixels (sent to a following instance).
inline std::int32_t send_mouseX = 0;
inline std::int32_t send_mouseY = 0;
// Position of the pointer along the last control button tested, 0 at its
// left edge to 1000 at its right edge (slider drags read it).
inline double global_percent_along_button = 0;

// ---- radial and type menus ----
inline std::int32_t new_selector_menu_found_val = 999;  // item under the pointer, 999 none
inline bool new_selector_menu_centre_ready = false;
inline bool new_selector_menu_centre_sel = false;
inline std::int32_t new_selector_menu_button_val = 0;   // item + 1 under the pointer
inline float _3d_menu_scale = 0;
inline std::int32_t _3d_menu_stage = 0;
inline std::int32_t which_3d_main_menu_x = 0;           // type menu position in pixels
inline std::int32_t which_3d_main_menu_y = 0;
// The type menu's entry under the pointer (−1 none), set by the menu's hit
// test (type_menu.h).
inline std::int32_t which_3d_main_menu_hover_type = -1;

// ---- property rows of the engaged instance's menu: hover, selection, hold ----
inline bool which_3d_reset_ready = false;
inline bool which_3d_sphere_ready = false;
inline bool which_3d_vector_ready = false;
inline bool which_3d_cogs_ready = false;
inline bool which_3d_quads_ready = false;
inline bool which_3d_xyz_ready = false;
inline bool which_3d_reset_selected = false;
inline bool which_3d_sphere_selected = false;
inline bool which_3d_vector_selected = false;
inline bool which_3d_cogs_selected = false;
inline bool which_3d_quads_selected = false;
inline bool which_3d_xyz_selected = false;
inline bool which_3d_reset_ready_hold = false;
inline bool which_3d_sphere_ready_hold = false;
inline bool which_3d_vector_ready_hold = false;
inline bool which_3d_cogs_ready_hold = false;
inline bool which_3d_quads_ready_hold = false;
inline bool which_3d_xyz_ready_hold = false;

// ---- other rows of the engaged instance's menu ----
inline bool which_3d_tracking_ready = false;
inline bool which_3d_jump_to_data_ready = false;
inline bool which_3d_tracking_hold = false;
inline bool which_3d_jump_to_data_hold = false;
inline bool which_3d_delete_hold = false;
inline bool which_3d_selected_ready1 = false;  // the instance's title row
inline bool which_3d_selected_ready2 = false;
inline bool which_3d_selected_ready3 = false;
inline bool which_3d_selected_ready4 = false;
inline bool which_3d_selected_ready5 = false;
inline bool which_3d_vis_height_selected_ready = false;
inline bool which_3d_channel_x_selected_ready = false;
inline bool which_3d_channel_z_selected_ready = false;
inline bool which_3d_channel_col_selected_ready = false;
inline bool which_3d_full_colour_selected_ready = false;
inline bool which_3d_dyn_colour_selected_ready = false;
inline bool which_3d_dr_dyn_colour_selected_ready = false;
inline bool which_3d_axes_limits_selected_ready = false;
inline bool which_3d_AR_selected_ready = false;
inline bool which_3d_name_instance_keyboard_selected = false;
inline std::int32_t which_3d_name_instance_counter = 0;
// The limits and dead-reckoning value dialogs: open flags, their value
// boxes, and where the open dialog stands (view units).
inline std::int32_t which_3d_view_2d3d_limits = 0;
inline std::int32_t which_3d_view_dr_threshold_coeff = 0;
inline std::int32_t which_3d_view_dr_threshold_coeff_box = 0;
inline std::int32_t which_3d_dr_define_long_lat_alt = 0;
inline std::int32_t which_3d_dr_define_long_lat_alt_box = 0;
inline std::int32_t which_3d_dr_define_min_alt_box = 0;
inline double which_3d_limits_dialog_x = 0;
inline double which_3d_limits_dialog_y = 0;
// The text colour kept while the background is white.
inline std::int32_t background_colour_temp = 0;

}  // namespace zark

// ---- Arcball and rotation state (view3d/arcball.h) ----
namespace zark {

inline Matrix16 ab_quat = kIdentity16;
inline Matrix16 ab_next = kIdentity16;
inline Matrix16 ab_last = kIdentity16;
inline vec ab_start{0, 0, 1};
inline vec ab_curr{0, 0, 1};
// The rotation-correction instances' own set.
inline vec ab_start_rot_corr{0, 0, 1};
inline vec ab_curr_rot_corr{0, 0, 1};
inline Matrix16 ab_next_rot_corr = kIdentity16;
// The magnetometer-correction spheres.
inline vec mag_corr_ab_start{0, 0, 1};
inline vec mag_corr_ab_curr{0, 0, 1};
inline Matrix16 mag_corr_ab_next = kIdentity16;
inline Matrix16 mag_corr_quat = kIdentity16;
inline Matrix16 mag_corr_quat_last = kIdentity16;
// Quaternion of the last snapped relative rotation (written by quat_diff).
inline Quat4 rot_corr_1x4{0, 0, 0, 0};
// Menu dimensions of each instance slot (three floats per slot).
inline std::array<std::array<float, 3>, 18> which_3d_menu_dims{};

}  // namespace zark

// ---- Menus, pie charts, 2D graph corrections, magnetometer wizard and captures of the view ----
namespace zark {

inline int new_selector_menu = 0;
inline bool new_selector_menu_vis_created = false;
inline int new_selector_menu_temp_vis = 0;
inline int dynamic_window_sizing = 0;
inline int show_marked_events_pie_charts = 0;
inline int show_marked_events_pie_charts_full_data = 0;
inline int pie_full = 0;
inline int pie_marked_events_stats = 0;
inline int _2d_graphs_acc_mag_corrections = 0;
inline bool _2d_graphs_acc_mag_corrections_ready = false;
inline bool _2d_graphs_acc_mag_corrections_sel = false;
inline bool which_osphere_colour_limits_selected_ready = false;
// Whether the ellipsoid stage has been reached is the calibration's own
// `mag_calibration_work.end_found` (orientation/mag_calibration_steps.h).
inline int max_ellipse_rod_adjust = 0;
inline int max_ellipse_mousex = 0;
inline int max_ellipse_mousey = 0;
inline bool first_3d_show = false;
inline int onion_split = 0;
inline int main_array_pointer = 0;
inline int colourmaps_global_count = 0;
inline int cv_avi_write = 0;
inline int cv_avi_write_frame = 0;
inline int cv_avi_write_initialise = 0;
inline int cv_avi_write_frame_close = 0;

}  // namespace zark
