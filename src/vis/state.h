// Globals of the visualisation instances: the records of the live instances
// and which one is engaged.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vis/dead_reckoning_types.h"

namespace zark {

// Most instances that can exist at once.
inline constexpr int kMaxVisualisations = 18;
// Most k-means nodes of an instance.
inline constexpr int kMaxClusterNodes = 50;
// Cells of the point histograms of the dot plots.
inline constexpr int kPointHistogramCells = 1000;
// Islands a two-dimensional histogram can mark.
inline constexpr int kMaxIslands = 500;

// The data of one instance, owned by the instance and sized by its type's
// builder (types without a builder keep them empty). Copying an instance
// copies them; deleting one moves the later instances with theirs.
struct InstanceBuffers {
    std::vector<double> points;           // x, y, z per plotted point (`new_3d_data_array`)
    std::vector<float> colours;           // r, g, b, a per plotted point (`new_3d_data_colour_array`)
    std::vector<float> temp_points;       // float copy of the built points (`new_3d_temp_data_array`)
    std::vector<float> temp_origin;       // start of the animated change (`new_3d_temp_data_array_origin`)
    std::vector<std::int32_t> reference;  // data point of each plotted point − data_start_event
    std::vector<float> radius;            // Z value per point with the heading circle
    std::vector<std::int32_t> node_tag;       // k-means node of each point, −1 unassigned (`kmeans_node_tag`)
    std::vector<std::int32_t> prev_node_tag;  // node of the previous iteration (`kmeans_prev_node_tag`)
    std::vector<float> node_dist;         // distance of each point from its node (`kmeans_dist`)
    // Cluster node + 1 per data point of the split, 0 = none
    // (this instance's `visualisation_clusters_nodes`).
    std::vector<std::int32_t> cluster_numbers;
    std::vector<double> shadow;           // GPS track at height 0, x, y, z per point
    // Rose plot: the half-sector each counted data point of the range fell
    // in (index = data point − data_start_event), −1 when it was not counted.
    std::vector<std::int32_t> rose_point_sector;
    // 1D/2D histogram: the height of each cell, bins_x × bins_y, row y at
    // y × bins_x (its own buffer, not the point slice).
    std::vector<double> hist_heights;
    std::vector<std::int32_t> hist_counts;    // the counts behind the heights
    std::vector<std::int32_t> hist_cell_node; // grid clustering: node + 1 of each cell, 0 none
    // 3D histogram: n³ cube counts, cell ((iz × n) + iy) × n + ix.
    std::vector<std::int32_t> cube_counts;
    // The animated change of the histograms: the heights (counts) the last
    // build made, and those the change starts from.
    std::vector<double> hist_target, hist_origin;
    std::vector<std::int32_t> cube_target, cube_origin;
    // Dubai plot: the orientation cell of each data point of the split
    // (−1 none) and the 13 layers per cell, linear and natural log with their flags.
    std::vector<std::int32_t> sky_cells;
    std::vector<float> sky_layers, sky_layers_log;
    std::vector<bool> sky_layers_log_flag;
    std::vector<bool> sky_selected;           // Dubai plot: cells shown
    // What the counting and cell types draw (histogram bars, cube cells,
    // Dubai towers, node-to-node rows): x, y, z and r, g, b, a per vertex,
    // taken as quads, points or lines by `mesh_primitive`.
    std::vector<float> mesh_vertices, mesh_colours;
    std::int32_t mesh_primitive = 0;          // 0 quads, 1 points, 2 lines
};

// Count levels of a 1D/2D histogram: for each share of the largest level, the
// cells above that level and the amount above it.
struct HistogramLevel {
    double percent = 0;
    double level = 0;
    std::int32_t cells = 0;
    double amount = 0;
};

// One distinct sequence of Marked Events of a node-to-node instance.
struct NodeSequence {
    std::vector<std::int32_t> values;      // Marked Event of each run
    std::vector<std::int32_t> durations;   // points of each run
    std::vector<double> activity;          // mean acceleration variance (g²) over each run
};

// One excursion of the path out of the exclusion sphere and back, by the
// point of the loop farthest from the centroid.
struct ExcursionLoop {
    std::int32_t event = 0;          // data point
    float distance = 0;              // from the centroid (clustering space)
    float x = 0, y = 0, z = 0;       // clustering position
    float vedba = 0, vesba = 0;      // channels 9 and 28 in g
    std::int32_t node = 0;           // k-means node, from 0
};

// Statistics of the excursion loops that end in one node.
struct NodeLoopStatistics {
    std::int32_t count = 0;
    double mean_distance = 0, var_distance = 0, sd_distance = 0;
    double mean_vedba = 0, var_vedba = 0, sd_vedba = 0;
    double mean_vesba = 0, var_vesba = 0, sd_vesba = 0;
    std::array<double, 3> mean_position{}, var_position{}, sd_position{};
};

// Statistics of the points of one node.
struct NodePointStatistics {
    std::int32_t count = 0;
    double mean_distance = 0, var_distance = 0;
    std::array<double, 3> mean_raw{}, var_raw{};
};

// One visualisation instance.
struct Visualisation {
    // ---- Identity, placement and drawing ----
    std::int32_t vis_type = 0;       // 0 to 17, or 50
    bool vis_active = false;         // the builders fill it
    bool vis_in_use = false;
    bool hidden = false;             // the draw loop skips it
    float screen_pos_x = 0.0f;       // centre in view units
    float screen_pos_y = 0.0f;
    std::int32_t screen_slot_x = 0;  // centre in pixels
    std::int32_t screen_slot_y = 0;
    float vis_scale = 0.5f;
    float sphere_scale = 0.5f;
    std::array<float, 16> view_rotation{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
    std::array<float, 16> drag_rotation{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::string vis_name;
    std::int32_t vis_ident = 0;      // unique among the live instances
    std::int32_t point_size = 2;
    float point_alpha = 0.5f;

    // ---- Range and channels ----
    std::int64_t data_start_event = 0;
    std::int64_t data_stop_event = 0;
    bool follow_white_lines = false;
    std::int32_t channel_x = 0, channel_y = 0, channel_z = 0, channel_colour = 0;
    bool y_axis_on = true;           // X or XY plot: false = value against time
    std::int32_t marked_events_filter = 0;  // 0 every point, 1-9 that value, 10 any
    bool cascade_filter_on = false;
    std::int64_t cascade_address = 1;
    // Behavioural cascade: on a dot plot the k-means node whose points a new
    // sub-node takes (0 every point, k node k − 1); the cascade, layer and
    // node selected by the wheel; on the cascade instance the root it made
    // (from 1), the plot linked last and its link state, and the address rings.
    std::int32_t cascade_node = 0;
    std::int32_t cascade_index = 0, cascade_root = 0, cascade_layer = 0, cascade_layer_node = 0;
    std::int32_t cascade_linked_plot = 0, cascade_link_state = 0;
    bool cascade_rings_on = false;
    std::int32_t normalise_mode = 0;
    double normalise_scale = 1.0;
    std::array<double, 100> channel_limits{};
    std::array<double, 100> axis_limits{};  // (min, max) pairs: 0-2 data, 4-6 manual, 7 colour
    bool manual_colour_range = false;
    bool radius_mode = false;
    bool radius_invert = false;
    bool pitch_correct_on = false;

    // ---- Colours ----
    bool colour_by_channel = true;
    std::int32_t colour_position = 1;
    bool use_designer_map = false;
    std::int32_t colour_map_index = 0;

    // ---- Point histograms ----
    std::int32_t hist_bins = 100;
    std::array<float, kPointHistogramCells> axis_hist_x{}, axis_hist_y{}, axis_hist_z{}, colour_hist{};
    float axis_hist_min_x = 0, axis_hist_min_y = 0, axis_hist_min_z = 0;
    float axis_hist_max_x = 0, axis_hist_max_y = 0, axis_hist_max_z = 0;
    float colour_hist_min = 0, colour_hist_max = 0;
    std::int32_t bins_x = 30, bins_y = 30;
    // The 1D/2D histogram's amplitude top as typed in its limits dialog (0: the counts' own).
    double hist_maximum = 0;

    // ---- Second smoothing and depth speed ----
    bool second_smoothing_on = false;
    bool depth_speed_on = false;
    std::int32_t acc_smoothing_window = 20;
    std::int32_t pitch_smoothing_window = 5;
    std::int32_t depth_diff_window = 5;
    float depth_speed_coefficient = 0.1f;

    // ---- Build results ----
    std::int32_t point_count = 0;
    bool first_build_done = false;
    bool built = false;              // its builder ran at least once
    bool track_white_line = false;
    std::int32_t white_line_point = 0;
    std::string start_label, stop_label;  // time labels of the range
    std::vector<float> dotplot_values_x, dotplot_values_y, dotplot_values_z;
    std::vector<std::int32_t> dotplot_events;

    // ---- Centroid and exclusion sphere ----
    bool centroid_request = false;
    double centroid_x = 0, centroid_y = 0, centroid_z = 0;
    double half_centroid_x = 0, half_centroid_y = 0, half_centroid_z = 0;
    bool exclusion_on = false;
    bool exclusion_share_on = false;
    bool auto_centroid = false;
    double exclusion_radius = 0.25;
    float exclusion_percentage = 0;
    // Pan offsets of the plot on its X, Y and Z axes in the three view boxes,
    // and the scale between a placed value and its half (clustering space).
    std::array<double, 3> view_offset{};
    double node_scale = 2.0;

    // ---- Clustering ----
    bool clustering_on = false;
    std::int32_t cluster_mode = 0;   // 0 k-means random nodes, 1 manual nodes, 2 density
    std::int32_t node_count = 0;
    std::int32_t manual_node_count = 0;
    std::array<float, kMaxClusterNodes> node_x{}, node_y{}, node_z{};
    std::array<float, kMaxClusterNodes> node_prev_x{}, node_prev_y{}, node_prev_z{};
    std::array<float, kMaxClusterNodes> manual_node_x{}, manual_node_y{}, manual_node_z{};
    // The manual node being placed with the pointer in the three view boxes
    // (X, Y, Z) and its half values.
    std::array<double, 3> manual_coord{}, manual_coord_half{};
    std::array<float, kMaxClusterNodes> node_sum_x{}, node_sum_y{}, node_sum_z{};
    std::array<std::int32_t, kMaxClusterNodes> node_point_count{};
    std::array<float, kMaxClusterNodes> node_max_dist{}, node_min_dist{};
    std::int32_t nodes_used = 0, nodes_empty = 0;
    std::int32_t kmeans_iterations = 0;  // iterations of the last run
    bool kmeans_running = false;
    bool kmeans_live = false;
    float node_radius = 0.1f;
    bool node_radius_limit_on = false;
    bool highlight_node_on = false;
    std::int32_t highlighted_node = 1;
    bool clusters_to_marked_events = false;
    std::int32_t cluster_event_node = 0;
    std::int32_t cluster_event_value = 1;
    bool clusters_to_bitwise = false;
    bool kmeans_consecutive = false;
    bool kmeans_has_child = false;
    bool distant_loops_on = false;
    std::vector<ExcursionLoop> loops;     // at most 9,999
    std::int32_t loop_count = 0;
    std::int32_t loop_max_node = 0;       // largest node number (from 1) among the loops
    bool loop_distance_from_node = false; // recompute loop distances from the node position
    bool loop_axis_x_on = true, loop_axis_y_on = true, loop_axis_z_on = true;  // axes of that distance
    std::array<NodeLoopStatistics, kMaxClusterNodes> node_loop_statistics{};
    std::array<NodePointStatistics, kMaxClusterNodes> node_point_statistics{};
    float neighbour_radius = 0.2f;
    std::vector<std::int32_t> cluster_mark;
    std::vector<bool> neighbour_visited;
    std::vector<std::vector<std::int32_t>> neighbour_lists;
    std::vector<std::int32_t> neighbour_queue;
    std::vector<std::string> cluster_names;

    // ---- Other groups read by several subsystems ----
    // Channel selector of each parallel-coordinates axis (as many as the
    // selection limits and histograms hold).
    std::array<std::int32_t, 100> parallel_axes{};
    bool bearing_error_link = false;
    std::int32_t daughter_of = 0;
    bool auto_spin_on = false, second_spin_on = false;
    double spin_radius = 0.196, spin_angle = 0, spin_step = 0.005;
    float second_spin_speed = 0.4f;
    bool link_mode = false, is_linked = false;
    std::int32_t linked_partner_ident = 0, linked_mother_ident = 0;
    std::int32_t gps_count = 0, gps_start = 0, gps_stop = 0;
    std::int32_t device_model = 0;
    // Device orientation (type 13): the mounting row chosen with the wheel,
    // the row the axis search found (it turns the housing) and the axis codes
    // and found flags of the search; the animal figure shown; the sensor axes'
    // line width (1 … 10), colour set and label distance (hundredths, 0 … 200);
    // rings of the axes' arrow-heads.
    std::int32_t device_orientation_index = 0;
    std::int32_t device_orientation_found = 0;
    std::int32_t device_axis_surge = 0, device_axis_heave = 0, device_axis_sway = 0;
    bool device_axis_surge_found = true, device_axis_heave_found = true, device_axis_sway_found = true;
    std::int32_t animal_mesh_index = 0;
    std::int32_t vector_line_width = 1;
    bool vector_colours_alt = false;
    std::int32_t axis_label_distance = 100;
    std::int32_t circle_segments = 40;
    std::int32_t split_loaded = 0;   // the split the instance was created on
    // Extremes reactions of the loop still to put the right white line at the
    // window's end and rebuild the dot plot after a jump to this instance's data.
    std::int32_t jump_to_data_passes = 0;
    bool split_loaded_set = false;

    // ---- View rotation and the mouse drag ----
    // view_rotation is the current arcball matrix, drag_rotation the one at
    // the press, ab_step the last step between them.
    std::array<float, 16> ab_step{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<float, 3> axis_vector_1{0, 0, 1}, axis_vector_2{0, 0, 1};
    float sphere_intensity = 70;     // grey level of the guide sphere
    float zoom = 1;                  // enlarges the arcball with the instance
    // Euler view angles in degrees: x is the pitch (−90 or −180 … 0), y the
    // roll and z the yaw (0 … 360).
    double view_angle_x = -75, view_angle_y = 0, view_angle_z = 315;
    double press_angle_x = -75, press_angle_y = 0, press_angle_z = 315;  // at the press
    // A release ended a turn of this instance by the pointer (its rotation is the user's).
    bool rotation_applied = false;
    bool dragging = false;
    std::int32_t drag_mode = 0;      // 1 rotate (yaw, pitch), 2 roll
    double drag_start_x = 0, drag_start_y = 0;  // pointer offset from the centre at the press
    double drag_last_x = 0, drag_last_y = 0;
    std::int32_t preset_view = 0;    // the last preset view of the orientation gizmo
    bool vis_rebuild = false;        // rebuilt since the white lines moved
    bool label_shown = true;         // the title label is drawn
    float label_offset = 0.0f;       // the title label's height above its place (view units)
    bool glyphs_on = false, axis_labels_on = true, colour_bar_shown = false;
    bool three_views_on = false, auto_rotate_on = false, auto_wobble_on = false;
    double wobble_start_seconds = 0;
    std::int32_t wheel_sensitivity = 1;  // 1, 10, 100, 1,000 or 10,000
    std::int32_t quads_mode = 0;     // 0 … 2
    bool xyz_option = false;
    std::int32_t sphere_style = 0;   // 0 … 4
    bool vectors_on = false;
    bool cogs_on = false;
    bool ortho_marker_on = false;    // the instance's orthogonal-view marker (the "O" key)
    bool whole_data_histogram_on = false;
    bool full_range_colouring = false;
    bool limit_lock = false;
    bool preview = false, preview_built = false;  // made by hovering the radial menu
    double persp_box_x = 0, persp_box_y = 0;     // offset of the perspective (three-view) box
    double colour_bar_offset_x = 0, colour_bar_offset_y = 0;  // the colour bar's origin from the instance
    bool correction_hairs_shown = false;         // dead-reckoning correction cross-hairs
    bool hist_2d_on = false;                     // a 1D/2D histogram counts two channels

    // ---- 1D/2D and 3D histogram results ----
    bool hist_first_build_done = false;       // the locked range was initialised
    double bin_width_x = 1, bin_width_y = 1, initial_bin_width_x = 1, initial_bin_width_y = 1;
    bool range_outside_x = false, range_outside_y = false;
    bool locked_range_empty_x = false, locked_range_empty_y = false;
    double hist_max_height = 0;
    std::int32_t hist_total_points = 0;       // points counted into the cells
    std::vector<std::int32_t> hist_frequency, hist_cumulative;  // per X cell (up to 400)
    double hist_total = 0, hist_cumulative_share = 0;
    std::int32_t hist_cumulative_95_bin = 0;
    std::vector<std::array<std::int32_t, 2>> hull_points;  // hull vertices as (column, row)
    std::vector<std::uint8_t> hull_mask;      // per cell: 0 out, 1 on an edge, 2 filled
    float hull_area = 0, hull_sum = 0;
    std::vector<double> levels;               // distinct cell heights, ascending
    std::int32_t level_count = 0;
    std::vector<HistogramLevel> level_sums;
    std::vector<float> above_water;           // per cell: height above the water level
    bool island_on = false, island_panel_on = false, island_label_on = true, island_by_percent = true;
    std::int32_t island_level = 0;            // entry of `levels` used as threshold or water level
    std::vector<std::uint8_t> cell_above;     // 1 where a cell exceeds the island threshold
    std::vector<std::int32_t> island_label;   // 0 none, else island number + 1
    std::int32_t island_marked_event_value = 1;
    bool mark_tag_only = false;
    std::array<bool, 400> line_selection{};   // X cells picked by the user
    std::int32_t line_marked_event_value = 0; // one-shot Marked Event for them
    bool link_swap = false;
    std::int32_t hist3d_bins = 25;
    // Exports: the 2D histogram row written as the 1D cut, the water-level
    // block of the 2D histogram table, the 3D plot's force columns and
    // turning-point summaries only where a Marked Event is set.
    std::int32_t hist_cut_row = 0;
    bool water_level_on = false;
    bool force_on = false;
    bool dr_turning_points_marked_only = false;
    std::int32_t hist3d_count_max = 0, hist3d_count_min = 0;
    double ball_height_scale = 100;           // ball: height gain in percent

    // ---- Node-to-node ----
    bool n2n_counted = false;
    std::int32_t n2n_start_value = 1, n2n_max_length = 5;
    std::array<std::int32_t, 20> n2n_value_counts{};  // points of Marked Event 1 … 20 in the range
    std::vector<NodeSequence> n2n_sequences;
    std::vector<std::vector<std::int32_t>> n2n_unique;  // distinct sequences: length, values…
    std::vector<std::int32_t> n2n_match_index;          // distinct sequence of each sequence
    std::vector<std::int32_t> n2n_unique_counts;        // instances of each distinct sequence

    // ---- Dubai plot ----
    std::array<double, 13> dubai_max{}, dubai_min{};
    double sky_max = 0;
    bool sky_cells_valid = false;             // the cell of each data point is computed
    bool sky_cells_attempted = false;         // computed or cancelled once (the loop computes them once)
    std::int32_t dubai_event_value = 0;       // with dubai_events_only: only this value (0 any)

    // ---- Settings-menu options, read by the type's builder or its drawing ----
    // 1D/2D and 3D histograms
    bool hist_log_on = false;                 // logarithmic amplitude
    bool link_normalise = false;              // a comparison result normalises its two sources
    bool comparison_origin = false;           // this histogram started a comparison
    std::int32_t comparison_result_ident = 0; // vis_ident of the comparison result, 0 none
    std::int32_t histogram_style = 0;         // 0 square … 6 disc vacant spiked
    bool hist_black_border = false;           // black cell borders (drawing)
    bool hist_backing = false;                // vertical backing (drawing)
    bool hist3d_alt_view = false;             // 3D histogram's alternative view (drawing)
    bool hist_lock_range = false;             // ranges set to the user limits
    bool hist_cumulative_frequency = false;
    bool convex_hull_on = false;
    bool level_bounce_on = false;             // the loop moves island_threshold up and down
    std::int32_t island_threshold = 0;        // water level 0 … 100
    bool bins_select_on = false;              // one-dimensional: cell selection
    bool data_selection_on = false;           // two-dimensional: data selection
    std::int32_t selection_mode = 0;          // 0 island division, 1 line division, 2 cell selection
    std::int32_t selection_divider_1 = 0, selection_divider_2 = 0;
    std::int32_t islands_found = 0;
    std::int32_t island_selected = 0;         // 0 … kMaxIslands − 1
    std::array<bool, kMaxIslands> island_selection{};
    std::vector<bool> bin_selection;          // bins_x × bins_y cells, sized when first used
    // One-shot markings taken by the next build.
    bool mark_selected_island = false, mark_all_islands = false, mark_bin_selection = false;
    bool mark_selected_cells = false;
    bool cut_1d_on = false;                   // 1D cut through the horizontal bins (drawing)
    bool whole_recording_pie_on = false;      // Marked Events pie of the whole recording
    // Dot plots and clustering
    bool cluster_labels_on = false;
    bool manual_node_placement = false;
    bool quads_all = false, quads_xy = false, quads_xz = false, quads_yz = false;
    bool pitch_correct_rotate = false;
    // Dubai plot
    std::int32_t dubai_mode = 1;              // 1 spikes … 5 coloured blocks outlined
    bool dubai_logarithmic = false, dubai_threshold_on = false, dubai_vectors = false;
    bool dubai_events_only = false;
    std::int32_t dubai_resolution = 20, dubai_resolution_chosen = 20;
    // Ball
    bool ball_manual_height = false;          // height mode: user limits
    // Orientation sphere
    bool osphere_ground_plane = false, osphere_pitch_arc_lines = false, osphere_ten_degree_rings = false;
    bool osphere_spiral = false, osphere_ignore_pitch = false, osphere_quaternion_mode = false;
    std::int32_t transition_progress = 100;   // 0 … 100 of an animated change
    bool transition_in = false, transition_out = false;
    // An animated channel change of a 1D plot: armed by the first wheel
    // change, running from the second (the drawn points become the origin).
    bool transition_armed = false, transition_running = false;
    // Point compass: heading, pitch and roll (degrees) at the value slider.
    double compass_heading = 0, compass_pitch = 0, compass_roll = 0;
    // Rose plot and point compass
    // The rose plot counts the smoothed heading (channel 69); off, the heading itself (133).
    bool rose_heading_smoothed = true;
    bool rose_mean_vector = false, compass_split = false;
    // Rose plot: sectors n, and per Marked Event layer (0 … 9) the largest
    // folded sector, its copy for the rings, the layer's total, the circular
    // mean direction (degrees) and length; the axial mean of the doubled angles.
    std::int32_t rose_bins = 144;
    std::array<std::int32_t, 10> rose_layer_max{}, rose_ring_max{}, rose_layer_total{};
    std::array<double, 10> rose_mean_angle{}, rose_mean_length{};
    double rose_axial_angle = 0, rose_axial_length = 0;
    bool rose_interrogate = false;
    std::int32_t rose_interrogate_value = 0;  // 0 … 100: how far the interrogation view has opened
    bool compass_flat = false, compass_numerics = false, compass_orient_euler = false;
    // GPS
    bool gps_whole_track = false, gps_flatten = false, gps_centralise = false, gps_auto_scale = false;
    bool gps_single_point = false, gps_ground_grid = false, gps_long_lat_labels = false, gps_shadow = false;
    bool gps_hold = false, gps_vector_ring = false;
    // gps_centralise frames a sub-track on its own extent, gps_auto_scale
    // scales it to fill the box, gps_single_point puts fix gps_centre_point
    // at the origin. The track's points start at v × gps_stride in the shared
    // layout (gps_stride = GPS_coords at the last build); the highest fix
    // stands gps_height_percent of the unit above the lowest.
    std::int32_t gps_stride = 0;
    std::int32_t gps_height_percent = 60;
    std::int32_t gps_centre_point = 0;
    // Dead reckoning by Marked Events only
    bool marked_events_only = false;
    // Dead reckoning: the wind/current vector (direction in degrees, 0 up,
    // clockwise; speed per data point) and its control's place from the
    // instance centre (view units); the turning-point markers, their
    // interrogation and the marker shown (index from 0, −1 none, its data
    // point and the date and time there).
    double dr_wind_direction = 0, dr_wind_speed = 0;
    std::int64_t dr_whole_file_stride = 1;  // every n-th data point in the whole-file magnetometer arrays
    // Whether the whole-file magnetometer arrays are shown with this instance,
    // and the horizontal place of its spheres (0 or below: the chunk brought
    // forward is minus this value; the wheel moves it).
    bool dr_whole_file_shown = false;
    std::int32_t dr_whole_file_sphere_position = 0;
    double dr_wind_offset_x = 0, dr_wind_offset_y = 0;
    bool dr_turning_points = false, dr_tp_interrogate = false;
    // The heading turning points found for this instance: at most one per
    // second, and written as Marked Events of value dr_tp_mark_value.
    bool dr_tp_one_per_second = false, dr_tp_mark_events = false;
    std::int32_t dr_tp_mark_value = 1;
    float dr_tp_marker_size = 0.02f;  // radius of the turning-point discs (at least 0.01)
    std::int32_t dr_tp_selected = -1, dr_tp_selected_dp = 0;
    std::string dr_tp_date_label, dr_tp_time_label;
    // Dead reckoning: the instance's settings and its last build.
    DrSettings dr;
    DrResult dr_built;
    // Parallel coordinates
    bool parallel_axis_histograms = false, parallel_all_points = false;
    bool parallel_to_marked_events = false, parallel_filter_on = false;
    std::int32_t parallel_axis_count = 6;     // axes n (at most 100)
    // Only data points whose Marked Event equals the value take part.
    std::int32_t parallel_filter_value = 1;
    float parallel_alpha = 0.1f;              // line opacity
    std::int32_t parallel_vertex_count = 0;   // vertices of the last build
    std::int32_t parallel_marked_event_value = 1;       // written for selected points
    std::int32_t parallel_temp_marked_event_value = 1;  // written into the temporary Marked Events
    // Pair k = (minimum, maximum) of axis k's values over the range.
    std::array<double, 1200> parallel_axis_range{};
    // Axis k's 100-bin histograms of all drawn lines and of the selected ones
    // at k × 100, and the largest bin of the first per axis.
    std::array<std::int32_t, 10000> parallel_hist{}, parallel_selected_hist{};
    std::array<std::int32_t, 100> parallel_hist_max{};
    // Pair k = (upper, lower) of axis k's selection in the axis's −1 … 1 scale.
    std::array<float, 1200> parallel_selection_limits = [] {
        std::array<float, 1200> a{};
        for (int k = 0; k < 100; ++k) a[static_cast<std::size_t>(2 * k)] = 1.0f, a[static_cast<std::size_t>(2 * k + 1)] = -1.0f;
        return a;
    }();
    bool parallel_axis_hovered = false;       // an axis is under the pointer
    std::int32_t parallel_axis_hovered_number = 0;
    // Centripetal track: the current track and the buffered ones
    bool centripetal_tri_fill = false;
    std::vector<float> centripetal_points;            // x, y, z per point
    std::vector<std::int32_t> centripetal_events;     // data point of each point
    std::vector<std::string> centripetal_labels;
    std::vector<std::vector<float>> buffered_track_points;
    std::vector<std::vector<std::int32_t>> buffered_track_events;
    std::vector<std::vector<std::string>> buffered_track_labels;
    // The values and data-point counts of each buffered track (as
    // centripetal_values and centripetal_counts), for the track export.
    std::vector<std::vector<float>> buffered_track_values;
    std::vector<std::int32_t> buffered_track_counts;
    // The assumed speed (m/s) and the last build's values, counts and
    // date-time texts.
    float centripetal_speed = 2.5f;
    std::vector<float> centripetal_values;
    std::vector<std::int32_t> centripetal_counts;
    std::vector<std::string> centripetal_times;
    // Rotation correction: three angles (degrees), the chosen definition
    // (from 0), the Marked Event value acted on and the definitions stored.
    std::array<double, 3> correction_angles{};
    std::int32_t correction_index = 0;
    std::int32_t correction_marked_event = 1;
    std::int32_t stored_corrections = 0;
    // Trial magnetometer offsets (raw magnetometer units) of the point
    // compass's split, with their switch; accepting them adds them to the
    // hard-iron offsets.
    std::int32_t mag_trial_offset_x = 0, mag_trial_offset_y = 0, mag_trial_offset_z = 0;
    bool mag_trial_offsets_on = false;
    // Fly-wire 1 and 2 turns (yaw, pitch, roll in degrees) of a rotation-correction instance.
    std::array<double, 3> flywire1_angles{}, flywire2_angles{};
    // Rotation correction: the data, device and correction rotations (turned
    // by the arcball together with the view) and their copies at the press.
    std::array<std::array<float, 16>, 3> rot_corr_rotations = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                                                                {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                                                                {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    std::array<std::array<float, 16>, 3> rot_corr_press_rotations = rot_corr_rotations;

    InstanceBuffers buffers;
};

// The instance records; the live ones are myViz[0 … myVizCreated − 1].
inline std::array<Visualisation, kMaxVisualisations> myViz;
inline std::int32_t myVizCreated = 0;
// The engaged instance, counted from 1; 0 when none is engaged.
inline std::int32_t which_3d_engaged = 0;

}  // namespace zark

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline int maxNumberOfVisualisations = 18;  // instance limit of a load (box numvisualisations, 1 to 18)
inline int instances_of_amtp = 0;

}  // namespace zark

// ---- Names of the visualisation types and the cascade colours ----
namespace zark {

struct Visualisation_names {
    std::string name;
};
// Type names, filled at every load.
inline std::array<Visualisation_names, 15> visualisation_names;
// Random colour triples of the behavioural cascade rings, 1,000 per load.
inline std::vector<float> bh_ring_structure_colour;
// Channel 169 of every data point of the split, for the cascade's address
// rings (refilled when a split's channels arrive and when nodes change).
// Held only while an instance draws the rings (empty otherwise): turning
// them on fills it.
inline std::vector<std::int32_t> cascade_rings;
// Whether an instance draws the cascade's address rings.
inline bool cascade_rings_shown() {
    for (const Visualisation& v : myViz)
        if (v.cascade_rings_on) return true;
    return false;
}
// Unused by any operation.
inline std::vector<std::int32_t> pie_start;
inline std::vector<std::int32_t> piet_start;
inline std::vector<std::string> centripetal_track_track_times;

}  // namespace zark

// ---- Turning-point markers of the dead-reckoned track ----
namespace zark {

// The markers (filled by the turning-point search of the track): the track
// point at each turning point and its data point.
inline std::vector<float> show_turning_points_x, show_turning_points_y, show_turning_points_z;
inline std::vector<std::int32_t> show_turning_points_at_dp;
// The track between the shown marker and the next as x, y pairs in a ±0.3 box.
inline std::vector<float> turning_point_badge_plot;

}  // namespace zark

// ---- Selection and menu flags that instance deletion clears ----
namespace zark {

inline bool which_3d_tracking_enabled = false;
// A plot was clicked for the cascade before any cascade instance existed:
// the frame shows the first-cascade message until the loop closes it.
inline bool which_3d_behav_cascade_first_message_go = false;
// The point compasses' heading, pitch and roll were computed in this pass.
inline bool compass_heading_checked = false;
inline bool which_3d_delete_ready = false;
inline bool which_3d_selected_reset_ready1_hold = false;

}  // namespace zark

// ---- The 3D data feed `pass_data` (vis/pass_data.h) ----
namespace zark {

// Distance selection that scales the unit acceleration vectors of block 5
// (snapshot of the view's distance selection; 0 = none, 1 to 9 a channel).
inline int opengl_distance_selection_val = 0;
// The selection's range is inverted (large values near the sphere).
inline bool opengl_distance_selection_range_button_invert_val = false;

}  // namespace zark

// ---- Instance flags, sky sphere and pie charts of the builders ----
namespace zark {

inline int _2d_graphs_controllable = 0;
inline int sky_data_valid = 0;
inline int pie_full_data_processed = 0;
// Shares of Marked Event values 0 to 9 in 1/10,000 of a turn: over the view
// window (`pie_i`), the split (`piet_i`) and the whole recording
// (`piet_i_ad`). Filled by the Marked Event pie builder; all 0 until then.
inline std::array<std::int32_t, 10> pie_i{}, piet_i{}, piet_i_ad{};
inline int roseplot_counter = 0;
inline int visual_instance_named = 0;
inline int enable_1d_2d_hist_set_range = 0;
// The locked range of the last 1D/2D histogram build, and whether its X or Y
// part is empty (the panel's range boxes then show red, else olive).
inline double var_1d2d_hist_x_min = 0, var_1d2d_hist_x_max = 0, var_1d2d_hist_y_min = 0, var_1d2d_hist_y_max = 0;
inline bool hist_1d2d_locked_range_empty_x = false, hist_1d2d_locked_range_empty_y = false;
// Counts the 1D/2D histogram builds, so the window knows when to show the panel again.
inline std::uint64_t hist_1d2d_panel_builds = 0;

}  // namespace zark

// ---- Instance selection, menus and requests that the instance management sets ----
namespace zark {

inline int which_3d_selected = 0;
inline int which_3d_main_menu_selected = 0;
inline bool new_selector_menu_found = false;
inline int which_3d_visual_counter = 0;
inline bool which_3d_kmeans_cluster_ready = false;
inline int which_3d_dubai_plot_processing = 0;
inline bool which_3d_warn_user_delete_linked_roseplot_first_before_delete_dr_vis_go = false;
inline int my_viz_mouse_up_prepare = 0;
inline int my_viz_mouse_up_prepare_instance = 0;
inline int my_viz_mouse_up_prepare_type = 0;
inline int opengl_window_enter = 0;
inline double opengl_size_val = 10.0;
inline double second_sphere_radius = 1.0;

}  // namespace zark

// ---- Builders of the GPS track, parallel coordinates and the Marked Event pie ----
namespace zark {

// Vertices of every parallel-coordinates line (one type-16 instance may
// exist): x, y, z and r, g, b, a per vertex, two vertices per segment, the
// segments of one data point consecutive.
inline std::vector<float> parallel_coords;
inline std::vector<float> parallel_coords_c;

// Aspect factors of the GPS track and the extents of all fixes (degrees, metres).
inline double gps_long_fact = 1, gps_lat_fact = 1;
inline double longitude_min = 0, longitude_max = 0, latitude_min = 0, latitude_max = 0;
inline double altitude_min = 0, altitude_max = 0;

// Drawing scale of the centripetal track (0.1 after a reset).
inline double centripetal_scale = 0.1;

// The Marked Event pie, indexed by the Marked Event value 0 … 9: counts and
// shares over the view window (pie), the split (piet) and the whole
// recording (piet_..._ad); the shares × 10,000 are pie_i, piet_i, piet_i_ad
// above.
inline std::vector<std::int32_t> pie, piet, piet_ad;
inline std::vector<float> pie_f, piet_f, piet_f_ad;

// The continuous dead-reckoning run asked for by its instance: the loop
// starts the split export that carries the track from split to split.
struct DrContinuousExportRequest {
    bool pending = false;
    bool continuous = false;  // a continuous dead-reckoning export (else a statistics run)
    int vis = -1;             // the instance (0-based)
    int last_split = 1;       // the run's last split
};
inline DrContinuousExportRequest dr_continuous_export_request;

}  // namespace zark
