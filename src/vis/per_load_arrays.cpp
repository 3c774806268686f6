// The rows of vis/per_load_arrays.h in allocation order, and their start contents.
#include "vis/per_load_arrays.h"

#include <algorithm>

#include "core/display_state.h"
#include "vis/pass_data.h"

namespace zark::vis_arrays {
namespace {

constexpr const ArraySpec* kRows[] = {
    &opengl_3d_graph_array_new_vis_second_depth_diff, &turning_points, &turning_points_detected_angle,
    &turning_points_export, &turning_points_detected_angle_export,
    &opengl_3d_graph_array_new_vis_second_pitch_smoothed, &kmeans_dist, &kmeans_dist_x, &kmeans_dist_y,
    &kmeans_dist_z, &opengl_3d_dotplot_array_radius, &turning_points_detected, &turning_points_detected_export,
    &parallel_coordinates_temp_marked_events, &temporary_array, &turning_point_array, &kmeans_prev_node_tag, &tort_sweep_calc_array,
    &opengl_3d_graph_array_new_vis_second_smoothed_acc, &pass_data_angle_dots, &new_3d_dr_array_export, &pass_data,
    &colour_data_angle_dots, &pass_fly_data, &fly_colour_data, &dr_correction_hairs_3d,
    &new_3d_data_array_dr_height_map_colour, &dr_correction_hairs_3d_colour, &new_3d_data_array_dr_stack_colour,
    &new_3d_data_colour_array, &new_3d_temp_data_array_origin, &new_3d_temp_data_array, &kmeans_node_tag,
    &new_3d_data_array_info, &new_3d_data_array_reference, &new_3d_data_array, &new_3d_dr_timing_array,
    &new_3d_data_array_dr_stack, &new_3d_data_array_dr_height_map, &new_3d_data_array_dr_alternate_height,
    &which_3d_delta_to_clear_board, &dubai_max_array_new_vis, &dubai_min_array_new_vis,
    &opengl_3d_graph_array_new_vis_temp_origin, &opengl_3d_graph_array_new_vis_temp, &opengl_3d_graph_array_new_vis,
    &sky_sphere_new_vis, &sky_sphere_log_new_vis, &sky_sphere_selected_new_vis, &sky_sphere_log_bool_new_vis,
    &parallel_coordinates_hist, &turning_point_hist_array, &horiz_lines, &acc_onion, &osphere_array,
    &osphere_array_colour, &osphere_array_colour_full, &ball_data, &ball_data_full_norm, &ball_colour_data,
    &ball_colour_data_full_norm, &opengl_3d_dotplot_array, &opengl_3d_dotplot_array_col,
    &opengl_3d_dotplot_array_full_norm, &opengl_3d_dotplot_array_col_full_norm, &opengl_1d2d_dotplot_array,
    &opengl_1d2d_dotplot_array_col, &opengl_1d2d_dotplot_array_full_norm, &opengl_1d2d_dotplot_array_col_full_norm,
    &new_3d_cog_array_colour, &new_3d_cog_array, &time_histogram, &wlzcb_list, &ellipsoid_panel,
    &vis_xy_loc_coords_en, &opengl_3d_graph_array_size, &opengl_3d_graph_array_colour,
    &opengl_3d_graph_array_size_full_norm, &opengl_3d_graph_array_colour_full_norm,
    &opengl_box3_XY_sliding_time_graph_array, &opengl_box3_XY_sliding_time_graph_array_full_norm, &two_vec_array,
    &wlvector_data, &opengl_3d_dotplot_graph_array_max_min, &opengl_3d_dotplot_graph_array_max_min_full_norm,
    &opengl_3d_graph_array_max_min, &opengl_3d_graph_array_hist_max_min, &behaviour_selected,
    &radius_range_channels, &radius_range_div, &timer_average, &timer_average_curve, &opengl_2d_hist_max,
    &opengl_2d_hist_max2, &opengl_2d_hist_max3, &vis_xy_loc_coords, &opengl_hist_colour, &opengl_hist,
    &opengl_hist2, &opengl_hist3, &loops_length_list, &tort_2d_array, &tort_2d_array_average, &wlcolour,
    &maxminarray, &sky_sphere, &sky_sphere_log, &dubai_vectors, &sky_sphere_log_bool, &sky_sphere_ring_count,
    &facet_array, &sky_sphere_selected, &tortuosity_histogram_array, &opengl_1d2d_hist_graph_array,
    &opengl_1d2d_hist_graph_array_full_norm, &opengl_1d2d_hist_graph_array_log,
    &opengl_1d2d_hist_graph_array_log_full_norm, &opengl_1d2d_hist_min_max, &opengl_1d2d_hist_min_max_full_norm,
    &opengl_1d2d_dotplot_array_max_min, &opengl_1d2d_dotplot_array_max_min_full_norm,
    &opengl_3d_graph_array_size_full_max_min, &opengl_3d_graph_array_size_max_min,
    &opengl_3d_graph_array_colour_full_max_min, &opengl_3d_graph_array_colour_max_min, &vis_xy_rot_coords,
    &xrot_mat, &yrot_mat, &zrot_mat, &vis_xy_loc_coords_d, &opengl_3d_graph_array_full_max_min,
    &jet_array, &opengl_3d_graph_array_col,
    &opengl_3d_graph_array_col_full_norm, &opengl_3d_graph_array_store, &opengl_3d_graph_array_store_full_norm,
    &min_array, &max_array, &min_array_d, &max_array_d, &array_range,
};

// Start contents: the turning-point histogram at 5, the instances' rotation
// matrices at identity and the first nine instance places.
void identity_rotations(PerLoadArena& arena, const ArraySpec& spec) {
    // The array is read as consecutive 3×3 matrices of nine doubles each.
    auto a = arena.get<double>(spec);
    // Only elements 0, 4 and 8 of each matrix (its diagonal) are set. A trailing group of fewer
    // than nine doubles is left alone, because m + 9 must fit in the size. For example, 81 doubles
    // give nine matrices, starting at m = 0, 9, … 72.
    for (std::size_t m = 0; m + 9 <= a.size(); m += 9) a[m] = a[m + 4] = a[m + 8] = 1.0;
}

// The places are (x, y) pairs of int32 values, one pair per instance, so instance k sits at
// elements 2k and 2k + 1.
void first_instance_places(PerLoadArena& arena, const ArraySpec& spec) {
    auto a = arena.get<std::int32_t>(spec);
    // Instances 0 and 1 get fixed places that differ only in x.
    a[0] = 305;
    a[1] = 250;
    a[2] = 806;
    a[3] = 250;
    // Instances 2 to 8 all start at the centre of the 3D view. The centre uses integer halves, so
    // a width of 1001 gives x = 500. This writes elements 4 to 17.
    for (std::size_t k = 2; k < 9; ++k) {
        a[2 * k] = opengl_3d_width_val / 2;
        a[2 * k + 1] = opengl_3d_height_val / 2;
    }
}

// Each entry pairs an array with the function that sets its contents when the arena allocates it.
// The pass_data entry clears the pending transfer flags and makes the next transfers write every
// float of the array.
constexpr StartContents kStart[] = {
    {&turning_point_hist_array, [](PerLoadArena& a, const ArraySpec& s) { a.fill<std::int32_t>(s, 5); }},
    {&vis_xy_rot_coords, &identity_rotations},
    {&vis_xy_loc_coords, &first_instance_places},
    {&vis_xy_loc_coords_en,
     [](PerLoadArena& a, const ArraySpec& s) {
         // The flags are read as bools, one per instance place.
         auto on = a.get<bool>(s);
         // Only the first nine flags are set, matching the nine places written by
         // first_instance_places; the rest keep what the arena gives them.
         std::fill(on.begin(), on.begin() + 9, true);
     }},
    {&pass_data, &pass_data_allocated},
};

// The pass data is written whole after every load: blocks 0 and 2 and the
// floats past the blocks by the acceleration transfer, blocks 1, 3, 4, 7
// and 8 by the magnetometer transfer and blocks 5 and 6 by its range
// calculation (transfer_acc_data_to_pass_data, transfer_mag_data_to_pass_data
// and opengl_pressure_range_calculate in vis/pass_data.cpp), both asked for
// by the load's acceleration and magnetometer recomputation and written at
// the first read of the feed. Nothing reads the array but through that read.
constexpr RewrittenWhole kRewritten[] = {
    {&pass_data, &pass_data_rewritten_at_load},
};

}  // namespace

// The rows, start contents and wholly rewritten arrays are bundled into one PerLoadPart.
const PerLoadPart& part() {
    // The part is a static constexpr built at compile time and returned by reference, so every
    // caller sees the same object, with no construction order at run time.
    static constexpr PerLoadPart kPart{kRows, kStart, kRewritten};
    return kPart;
}

}  // namespace zark::vis_arrays
