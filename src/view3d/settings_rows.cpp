/*
 * Builds the 3D view's settings column for the engaged visualisation and maps presses on its rows
 * to actions. A static table of columns, each shown only for certain instance types, is flattened
 * once into ControlPlace rows plus a caption list with the same indices. Hover tests raise the
 * rows' flags, and a second static table picks an action from a row's flag, mouse button and
 * modifier pattern. Actions change fields of the engaged Visualisation and then rebuild it at
 * once, queue a rebuild for the next frame, or only flip a drawing option. Everything works on the
 * shared globals myViz, myVizCreated and which_3d_engaged.
 */
#include "view3d/settings_rows.h"
#include "view3d/settings_row_actions.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "channels/fly_wire.h"
#include "channels/state.h"
#include "core/control_store.h"
#include "orientation/grm_file.h"
#include "orientation/rotation_correction_page.h"
#include "core/per_load_arrays.h"
#include "channels/dynamic_acceleration.h"
#include "channels/state.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "export/state.h"
#include "gps/state.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/mag_offsets.h"
#include "markers/split_window.h"
#include "orientation/heading.h"
#include "channels/differential_page.h"
#include "import/state.h"
#include "orientation/state.h"
#include "platform/ui_port.h"
#include "settings/state.h"
#include "view3d/arcball.h"
#include "core/controls_record.h"
#include "view3d/input_hover.h"
#include "view3d/input_pending.h"
#include "vis/dead_reckoning_whole_file.h"
#include "vis/dead_reckoning_load.h"
#include "view3d/input_services.h"
#include "view3d/mag_wizard.h"
#include "orientation/mag_calibration_multi_sphere.h"
#include "view3d/orientation_corrections.h"
#include "view3d/settings_pending.h"
#include "view3d/rebuild_requests.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "vis/instances.h"
#include "vis/behavioural_cascade.h"
#include "vis/transitions.h"
#include "core/console_sink.h"
#include "core/notifications.h"
#include "vis/state.h"
#include "view3d/per_load_arrays.h"

namespace zark {

namespace {

// ------------------------------------------------------------ which rows are shown

const Visualisation* engaged_instance() {
    // which_3d_engaged is 1-based, with 0 meaning nothing engaged. For example, 3 selects
    // myViz[2], while 0 or any value above myVizCreated gives nullptr, and every column predicate
    // then reports its rows hidden.
    if (which_3d_engaged < 1 || which_3d_engaged > myVizCreated) return nullptr;
    return &myViz[static_cast<std::size_t>(which_3d_engaged - 1)];
}

// Column predicate: true only while an instance is engaged, the settings menu is shown, and the
// instance's vis_type is one of Types (a fold over ==). It is a plain function, so a column can
// store it as a bool(*)() pointer.
template <int... Types>
bool settings_of() {
    const Visualisation* v = engaged_instance();
    if (v == nullptr || !controls.settings_menu_shown) return false;
    return ((v->vis_type == Types) || ...);
}

// Rows of a two-dimensional histogram's selection, shown while the reset row is held.
bool histogram_reset_held() { return settings_of<4>() && which_3d_reset_ready_hold; }
// Every type listed here sees the white-line and whole-recording pie rows.
bool settings_of_any() { return settings_of<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 50>(); }

// ------------------------------------------------------------ captions

using Caption = std::string (*)(const Visualisation&);

// Lower-case state words used by most captions; cap_enabled below is the capitalised form used by
// some dead-reckoning captions.
std::string enabled(bool on) { return on ? "(enabled)" : "(disabled)"; }

// One caption function per bool field, picked by a pointer-to-member template argument, so it fits
// the plain Caption function-pointer type with no captured state.
template <bool Visualisation::*F>
std::string state_words(const Visualisation& v) {
    return enabled(v.*F);
}

// One row of the settings table: the flag name, the hover flag the row raises, a fixed label, and
// an optional function that appends the current state.
struct SettingsPlaceSpec {
    std::string_view name;
    FlagRef flag;
    std::string_view label;  // caption before the state words
    Caption state = nullptr; // state words (null: none)
};

// A group of rows sharing one visibility predicate; the predicate is copied into each row's
// ControlPlace.
struct SettingsColumnSpec {
    bool (*shown)();
    std::initializer_list<SettingsPlaceSpec> rows;
};

// The style index is clamped into the table, so an out-of-range value shows the nearest end. For
// example, -1 reads "Square plot" and 9 reads "Disc vacant spiked plot".
std::string histogram_style_words(const Visualisation& v) {
    static constexpr const char* kStyles[7] = {"Square plot", "Surface plot", "Pillar plot", "Puck plot",
                                               "Disc plot", "Disc vacant plot", "Disc vacant spiked plot"};
    return kStyles[std::clamp(v.histogram_style, 0, 6)];
}
// Modes 2 to 5 have their own words; 1, which the Dubai mode row's step cycles back to, and any
// other value show the intensity caption.
std::string dubai_mode_words(const Visualisation& v) {
    switch (v.dubai_mode) {
        case 2: return "Grey blocks";
        case 3: return "Grey blocks outlined";
        case 4: return "Coloured blocks";
        case 5: return "Coloured blocks outlined";
        default: return "Spikes, blocks etc. intensity";
    }
}
std::string locked_words(const Visualisation& v) { return v.hist_lock_range ? "Locked" : "Not locked"; }
std::string cumulative_words(const Visualisation& v) { return v.hist_cumulative_frequency ? "Enabled" : "Disabled"; }
std::string height_words(const Visualisation& v) { return v.ball_manual_height ? "User limits" : "Floating limits"; }
// Example: placement on with three nodes added reads "(enabled) Added: 3".
std::string nodes_words(const Visualisation& v) {
    return enabled(v.manual_node_placement) + " Added: " + std::to_string(v.manual_node_count);
}
// Without a 2D histogram the row reports bin selection. With one, it reports data selection,
// naming line division for selection_mode 1 and island division for any other mode.
std::string divide_words(const Visualisation& v) {
    if (!v.hist_2d_on) return enabled(v.bins_select_on);
    if (!v.data_selection_on) return "(disabled)";
    return v.selection_mode == 1 ? "(enabled): line division" : "(enabled): island division";
}
// The number of tracks buffered by the centripetal "add" row; it counts only the points buffer,
// which act_centripetal_add grows in step with the other four.
std::string buffered_words(const Visualisation& v) { return std::to_string(v.buffered_track_points.size()); }
// Like state_words, but the bool lives in the instance's DrSettings (v.dr).
template <bool DrSettings::*F>
std::string dr_words(const Visualisation& v) {
    return enabled(v.dr.*F);
}
// " Zero BL" is appended only while the speed graph is on.
std::string dr_speed_graph_words(const Visualisation& v) {
    if (!v.dr.show_speed_graph) return enabled(false);
    return enabled(true) + (v.dr.speed_graph_zero_baseline ? " Zero BL" : "");
}

// ---- dead-reckoning rows' captions ----
std::string cap_enabled(bool on) { return on ? "(Enabled)" : "(Disabled)"; }
// %g keeps six significant digits: 0.5 gives "0.5", 2.0 gives "2", and 1234567 gives
// "1.23457e+06". 48 bytes hold any double printed this way.
std::string number_words(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
std::string dr_three_d_words(const Visualisation& v) { return "Toggle 3 dimensional " + cap_enabled(v.dr.three_d); }
// With channel colouring off the row shows the mono-colour text. Otherwise colour_by is clamped to
// 0..6 to index the choice names, so 9 reads "Marked Events".
std::string dr_colour_by_words(const Visualisation& v) {
    static constexpr const char* kChoices[7] = {"none", "VeDBA", "VeSBA+", "PPAM", "Altitude or Depth", "Time",
                                                "Marked Events"};
    if (!v.colour_by_channel) return "Mono colour mode. Left click to toggle";
    return std::string("Colour by VeDBA/VeSBA+/PPAM/Altitude or Depth/Time/Marked Events (") +
           kChoices[std::clamp(v.dr.colour_by, 0, 6)] + ")";
}
std::string dr_ground_grid_words(const Visualisation& v) { return "Toggle ground grid " + cap_enabled(v.dr.ground_grid); }
std::string dr_solid_grid_words(const Visualisation& v) {
    return "Toggle solid ground grid, intensity " + std::to_string(v.dr.solid_grid_intensity) +
           (v.dr.solid_grid ? " (Enabled)" : " (Disabled)");
}
std::string dr_centralise_words(const Visualisation& v) {
    return "Toggle centralise on left white line " + cap_enabled(v.dr.centralise);
}
// Modes 2 and 3 use pitch. Mode 1, and any value outside 1..3, reads as pressure mode with the
// inversion mark when set. act_dr_altitude_mode cycles 1, 2, 3.
std::string dr_altitude_mode_words(const Visualisation& v) {
    switch (v.dr.altitude_mode) {
        case 2: return "DR is using pitch to modulate altitude / depth";
        case 3: return "DR is using pitch to modulate altitude / depth, with speed based on delta altitude / depth";
        default:
            return std::string("DR is using pressure to modulate altitude / depth (Mousewheel to invert pressure)") +
                   (v.dr.pressure_inverted ? " -Inverted-" : "");
    }
}
// In mode 1 (pressure) the offset has no effect, so no number is shown.
std::string dr_pitch_offset_words(const Visualisation& v) {
    if (v.dr.altitude_mode == 1) return "Pitch offset: (Disabled)";
    return "Pitch offset: " + std::to_string(v.dr.pitch_offset) + " Deg.";
}
std::string dr_vertical_scale_words(const Visualisation& v) {
    return "Vertical scale: " + std::to_string(v.dr.vertical_scale) + "%";
}
std::string dr_stack_words(const Visualisation& v) {
    return v.dr.stack_source == 0 ? "MW to toggle show vertical stack: Altitude (Pressure) selected"
                                  : "MW to toggle show vertical stack: VeDBA Smoothed selected";
}
std::string dr_vedba_limit_words(const Visualisation& v) {
    return std::string("VeDBA limit set: ") + (v.dr.vedba_limit_on ? "(Enabled) " : "(Disabled) ") +
           number_words(v.dr.vedba_limit) + " g";
}
std::string dr_graph_mode_words(const Visualisation& v) {
    switch (v.dr.graph_mode) {
        case 1: return "Graph mode: Time, linear when moving";
        case 2: return "Graph mode: Distance, proportional when moving";
        default: return "Switch graph modes (off)";
    }
}
std::string dr_vector_ring_words(const Visualisation&) { return "Left click - Toggle vectors green ring/cross"; }
std::string dr_white_line_words(const Visualisation&) { return "Toggle show left white line position on track"; }
std::string dr_labels_words(const Visualisation&) { return "Toggle Long/Lat/Alt coords"; }
// Without GPS fixes the row says so whatever overlay_gps holds; act_dr_overlay also ignores
// presses then.
std::string dr_overlay_words(const Visualisation& v) {
    if (GPS_coords <= 0) return "No GPS data present in memory";
    return "Overlay GPS onto DR trace " + enabled(v.dr.overlay_gps);
}
std::string dr_heading_correction_words(const Visualisation&) {
    return "Heading correction value: " + number_words(heading_correction_val);
}
std::string dr_altitude_metres_words(const Visualisation& v) { return "Altitude in metres " + enabled(v.dr.altitude_metres); }
std::string dr_inherit_words(const Visualisation& v) { return "Inherit starting GPS coords " + enabled(v.dr.inherit_start); }
std::string dr_overlay_colour_words(const Visualisation&) { return "GPS overlay colour"; }
std::string dr_undersample_words(const Visualisation& v) { return "GPS undersample: " + std::to_string(v.dr.gps_undersample); }
std::string dr_point_size_words(const Visualisation& v) {
    return "GPS point size / line thickness: " + std::to_string(v.dr.gps_point_size) +
           (v.dr.gps_point_size <= 1 ? " (off)" : "");
}
std::string dr_backing_words(const Visualisation&) { return "Backing - toggle backing "; }
std::string dr_scale_bar_words(const Visualisation& v) { return "Scale bar " + enabled(v.dr.scale_bar); }
std::string dr_wind_words(const Visualisation& v) {
    if (!v.dr.wind_on) return "Apply wind vector (disabled)";
    return "Apply wind vector (enabled) Multiplier at: " + number_words(v.dr.wind_multiplier);
}
std::string dr_first_last_words(const Visualisation& v) {
    return "Dead-reckon using first/last GPS points only " + cap_enabled(v.dr.gps_first_last_only);
}
// A Marked Events value of 10 or more stands for "any value" in this caption.
std::string dr_ground_truth_words(const Visualisation& v) {
    if (!v.dr.ground_truth_me_only) return "Ground truth using GPS with Marked Events only (Disabled)";
    if (v.dr.ground_truth_me_value >= 10) return "Ground truth using GPS with any Marked Events value";
    return "Ground truth using GPS with Marked Events value: " + std::to_string(v.dr.ground_truth_me_value) + " (Enabled)";
}
// The sub-sample shown is the global elevation_sub_sample, not a per-instance setting.
std::string dr_dem_words(const Visualisation& v) {
    return v.dr.dem ? "DEM (Enabled) with sub-sample at: " + std::to_string(elevation_sub_sample) : "DEM (Disabled)";
}
std::string dr_smoothed_words(const Visualisation& v) {
    return v.dr.smoothed_vedba ? "Left click toggle DR by smoothed VeDBA or raw VeDBA (Smoothed selected)"
                               : "DR by smoothed VeDBA or raw VeDBA (raw selected)";
}
// Same split test as act_dr_store and act_dr_clear: on another split the caption marks the row
// disabled and presses do nothing.
std::string dr_store_words(const Visualisation& v) {
    const bool own_split = v.dr.split_number == static_cast<std::int32_t>(current_split);
    return own_split ? "Auto push DR data to main array" : "Auto push DR data to main array (Disabled. Wrong split)";
}
std::string dr_clear_words(const Visualisation&) { return "Clear DR main array"; }
std::string dr_threshold_words(const Visualisation&) { return "Set VeDBA movement threshold / coefficient"; }
std::string dr_turning_points_words(const Visualisation& v) {
    return std::string("Left click to find turning points ") + (v.dr_turning_points ? "(enabled)" : "(disabled)");
}
std::string dr_start_words(const Visualisation&) { return "Left click - Set initial Long/Lat/Alt coords"; }
// Shows the target split stored on the instance; act_dr_continuous starts the run.
std::string dr_continuous_words(const Visualisation& v) {
    return "Continuous calc of DR from this point and export to split " + std::to_string(v.dr.continuous_target_split);
}

// Builds both tables once, on first call. `captions` is filled inside the initialiser of `places`,
// one entry per row in the same order, so captions[i] always belongs to places[i]. `captions` is
// declared first, so it exists before that initialiser runs. Callers that need captions must go
// through this function so the build has happened; settings_row_caption does.
const std::vector<ControlPlace>& places_and_captions(std::vector<std::pair<std::string_view, Caption>>** captions_out) {
    static std::vector<std::pair<std::string_view, Caption>> captions;
    static const std::vector<ControlPlace> places = [] {
        // Column order is row order. The same flag can appear in more than one column: lock ranges
        // under types 4 and 8, and the Marked Events row with two captions. The predicates of
        // those columns exclude each other, so at most one copy of such a row is shown at a time.
        const std::initializer_list<SettingsColumnSpec> columns = {
            {settings_of<4>,
             {{"which_3d_1d2d_hist_log_amp_ready", &which_3d_1d2d_hist_log_amp_ready, "Logarithmic amplitude ",
               state_words<&Visualisation::hist_log_on>},
              {"which_3d_1d2d_hist_surf_ready", &which_3d_1d2d_hist_surf_ready, "Mode: ", histogram_style_words},
              {"which_3d_1d2d_hist_black_border_ready", &which_3d_1d2d_hist_black_border_ready, "Black cell borders ",
               state_words<&Visualisation::hist_black_border>},
              {"which_3d_1d2d_hist_backing_ready", &which_3d_1d2d_hist_backing_ready,
               "Left click toggle graph vertical backing ", state_words<&Visualisation::hist_backing>},
              {"which_3d_1d2d_hist_colour_map_selected_ready", &which_3d_1d2d_hist_colour_map_selected_ready,
               "Designer colour map ", state_words<&Visualisation::use_designer_map>},
              {"which_3d_1d2d_hist_lock_ranges_selected_ready", &which_3d_1d2d_hist_lock_ranges_selected_ready,
               "Ranges set to user limits: ", locked_words},
              {"which_3d_1d2d_hist_cumu_freq_ready", &which_3d_1d2d_hist_cumu_freq_ready,
               "Cumulative frequency graph: ", cumulative_words},
              {"which_3d_1d2d_find_convex_hull_ready", &which_3d_1d2d_find_convex_hull_ready,
               "Determine convex hull ", state_words<&Visualisation::convex_hull_on>},
              {"which_3d_toggle_divide_ready", &which_3d_toggle_divide_ready, "Selection ", divide_words},
              {"which_3d_1d_cut_2d_hist_ready", &which_3d_1d_cut_2d_hist_ready,
               "Left click toggle 1D cut through horizontal bins ", state_words<&Visualisation::cut_1d_on>},
              {"which_3d_1d2d_hist_export_ready", &which_3d_1d2d_hist_export_ready, "Export histogram", nullptr}}},
            {histogram_reset_held,
             {{"which_3d_1d2d_divide_x_ready", &which_3d_1d2d_divide_x_ready, "Mark selection", nullptr},
              {"which_3d_1d2d_divide_y_ready", &which_3d_1d2d_divide_y_ready, "Clear selected cells", nullptr},
              {"which_3d_1d2d_export_1d_graph_and_cumu_freq_ready",
               &which_3d_1d2d_export_1d_graph_and_cumu_freq_ready, "Export 1D graph and cumulative frequency",
               nullptr}}},
            {settings_of<8>,
             {{"which_3d_3dhist_alt_view_ready", &which_3d_3dhist_alt_view_ready, "Alternative view ",
               state_words<&Visualisation::hist3d_alt_view>},
              {"which_3d_1d2d_hist_lock_ranges_selected_ready", &which_3d_1d2d_hist_lock_ranges_selected_ready,
               "Ranges set to user limits: ", locked_words},
              {"which_3d_export_3dhist_ready", &which_3d_export_3dhist_ready, "Export 3D histogram", nullptr}}},
            {settings_of<1, 2, 4, 8>,
             {{"which_3d_kmeans_cluster_ready", &which_3d_kmeans_cluster_ready, "Clustering ",
               state_words<&Visualisation::clustering_on>},
              {"which_3d_kmeans_add_node_ready", &which_3d_kmeans_add_node_ready, "Add nodes ", nodes_words},
              {"which_3d_kmeans_delete_nodes_ready", &which_3d_kmeans_delete_nodes_ready, "Delete node", nullptr}}},
            {settings_of<1, 2>,
             {{"which_3d_kmeans_quads_ready", &which_3d_kmeans_quads_ready, "Quadrants ",
               state_words<&Visualisation::quads_all>},
              {"which_3d_kmeans_quads_XY_ready", &which_3d_kmeans_quads_XY_ready, "Quadrants XY ",
               state_words<&Visualisation::quads_xy>},
              {"which_3d_kmeans_quads_XZ_ready", &which_3d_kmeans_quads_XZ_ready, "Quadrants XZ ",
               state_words<&Visualisation::quads_xz>},
              {"which_3d_kmeans_quads_YZ_ready", &which_3d_kmeans_quads_YZ_ready, "Quadrants YZ ",
               state_words<&Visualisation::quads_yz>},
              {"which_3d_pitch_correct_rotate_ready", &which_3d_pitch_correct_rotate_ready,
               "Pitch correction rotate ", state_words<&Visualisation::pitch_correct_rotate>},
              {"which_3d_xyzplot_radius_ready", &which_3d_xyzplot_radius_ready, "Radius by Channel 3 ",
               state_words<&Visualisation::radius_mode>}}},
            {settings_of<3>,
             {{"which_3d_height_selected_ready", &which_3d_height_selected_ready, "Height mode: ", height_words}}},
            {settings_of<5>,
             {{"which_3d_dubai_spike_intensity_blocks_ready", &which_3d_dubai_spike_intensity_blocks_ready,
               "Drawing mode: ", dubai_mode_words},
              {"which_3d_dubai_logarithmic_ready", &which_3d_dubai_logarithmic_ready, "Logarithmic heights ",
               state_words<&Visualisation::dubai_logarithmic>},
              {"which_3d_dubai_threshold_ready", &which_3d_dubai_threshold_ready, "Threshold ",
               state_words<&Visualisation::dubai_threshold_on>},
              {"which_3d_dubai_vectors_ready", &which_3d_dubai_vectors_ready, "Cell vectors ",
               state_words<&Visualisation::dubai_vectors>},
              {"which_3d_dubai_colourmap_select_ready", &which_3d_dubai_colourmap_select_ready,
               "Designer colour map ", state_words<&Visualisation::use_designer_map>},
              {"which_3d_dubai_marked_events_ready", &which_3d_dubai_marked_events_ready, "Marked Events only ",
               state_words<&Visualisation::dubai_events_only>},
              {"which_3d_dubai_resolution_ready", &which_3d_dubai_resolution_ready, "Apply resolution", nullptr}}},
            {settings_of<6>,
             {{"which_3d_osphere_ground_plane_ready", &which_3d_osphere_ground_plane_ready, "Ground plane ",
               state_words<&Visualisation::osphere_ground_plane>},
              {"which_3d_osphere_pitch_arc_lines_ready", &which_3d_osphere_pitch_arc_lines_ready,
               "Pitch/arc lines ", state_words<&Visualisation::osphere_pitch_arc_lines>},
              {"which_3d_osphere_10_degree_ring_ready", &which_3d_osphere_10_degree_ring_ready,
               "10 degree rings ", state_words<&Visualisation::osphere_ten_degree_rings>},
              {"which_3d_osphere_time_rad_ready", &which_3d_osphere_time_rad_ready, "Spiral by time ",
               state_words<&Visualisation::osphere_spiral>},
              {"which_3d_osphere_zero_pitch_ready", &which_3d_osphere_zero_pitch_ready, "Ignore pitch ",
               state_words<&Visualisation::osphere_ignore_pitch>},
              {"which_3d_osphere_dyncolour_ready", &which_3d_osphere_dyncolour_ready, "Designer colour map ",
               state_words<&Visualisation::use_designer_map>},
              {"which_3d_osphere_colour_by_ready", &which_3d_osphere_colour_by_ready, "Colour by channel ",
               state_words<&Visualisation::colour_by_channel>},
              {"which_3d_enable_quat_sphere_ready", &which_3d_enable_quat_sphere_ready, "Quaternion mode ",
               state_words<&Visualisation::osphere_quaternion_mode>}}},
            {settings_of<7>,
             {{"which_3d_roseplot_heading_smoothed_ready", &which_3d_roseplot_heading_smoothed_ready,
               "Use heading smoothed ", state_words<&Visualisation::rose_heading_smoothed>},
              {"which_3d_roseplot_heading_mean_show_ready", &which_3d_roseplot_heading_mean_show_ready,
               "Mean vector ", state_words<&Visualisation::rose_mean_vector>},
              {"which_3d_roseplot_line_thickness_ready", &which_3d_roseplot_line_thickness_ready,
               "Left-click to toggle Compass split ", state_words<&Visualisation::compass_split>},
              {"which_3d_roseplot_interrogate_ready", &which_3d_roseplot_interrogate_ready,
               "Toggle Rose-plot interrogate / Mark Events ", state_words<&Visualisation::rose_interrogate>},
              {"which_3d_roseplot_export_histogram_ready", &which_3d_roseplot_export_histogram_ready,
               "Export histogram", nullptr}}},
            {settings_of<10>,
             {{"which_3d_toggle_compass_flat_ready", &which_3d_toggle_compass_flat_ready, "Flat compass ",
               state_words<&Visualisation::compass_flat>},
              {"which_3d_compass_display_numerics_ready", &which_3d_compass_display_numerics_ready, "Numerics ",
               state_words<&Visualisation::compass_numerics>},
              {"which_3d_compass_orient_euler_ready", &which_3d_compass_orient_euler_ready,
               "Orient on Euler values ", state_words<&Visualisation::compass_orient_euler>}}},
            {settings_of<13>,
             {{"which_3d_all_orientation_device_ready", &which_3d_all_orientation_device_ready,
               "Apply device orientation", nullptr}}},
            {settings_of<9>,
             {{"which_3d_gps_toggle_full_gps_ready", &which_3d_gps_toggle_full_gps_ready, "Whole track ",
               state_words<&Visualisation::gps_whole_track>},
              {"which_3d_gps_flatten_ready", &which_3d_gps_flatten_ready, "Flatten ",
               state_words<&Visualisation::gps_flatten>},
              {"which_3d_gps_centralise_ready", &which_3d_gps_centralise_ready, "Centralise ",
               state_words<&Visualisation::gps_centralise>},
              {"which_3d_gps_auto_scale_ready", &which_3d_gps_auto_scale_ready, "Automatic scale ",
               state_words<&Visualisation::gps_auto_scale>},
              {"which_3d_gps_single_point_ready", &which_3d_gps_single_point_ready, "Single point ",
               state_words<&Visualisation::gps_single_point>},
              {"which_3d_gps_ground_grid_and_solid_ready", &which_3d_gps_ground_grid_and_solid_ready,
               "Ground grid ", state_words<&Visualisation::gps_ground_grid>},
              {"which_3d_gps_long_lat_labels_ready", &which_3d_gps_long_lat_labels_ready, "Long/lat labels ",
               state_words<&Visualisation::gps_long_lat_labels>},
              {"which_3d_gps_shadow_ready", &which_3d_gps_shadow_ready, "Shadow ",
               state_words<&Visualisation::gps_shadow>},
              {"which_3d_gps_hold_ready", &which_3d_gps_hold_ready, "Hold ", state_words<&Visualisation::gps_hold>},
              {"which_3d_gps_vector_ring_cross_ready", &which_3d_gps_vector_ring_cross_ready, "Vector ring ",
               state_words<&Visualisation::gps_vector_ring>}}},
            {settings_of<16>,
             {{"which_3d_parallel_coords_opacity_ready", &which_3d_parallel_coords_opacity_ready,
               "Reset axis selections", nullptr},
              {"which_3d_parallel_coords_histograms_ready", &which_3d_parallel_coords_histograms_ready,
               "Axis histograms ", state_words<&Visualisation::parallel_axis_histograms>},
              {"which_3d_parallel_coords_all_data_ready", &which_3d_parallel_coords_all_data_ready,
               "Show all data (slower) ", state_words<&Visualisation::parallel_all_points>},
              {"which_3d_parallel_coords_mark_events_ready", &which_3d_parallel_coords_mark_events_ready,
               "Dynamically Mark Events value: ", state_words<&Visualisation::parallel_to_marked_events>},
              {"which_3d_parallel_coords_filter_by_mark_events_ready",
               &which_3d_parallel_coords_filter_by_mark_events_ready, "Filter input by Marked Events value (MW adjust): ",
               state_words<&Visualisation::parallel_filter_on>}}},
            {settings_of<17>,
             {{"which_3d_centripetal_tri_fill_ready", &which_3d_centripetal_tri_fill_ready, "Triangle fill ",
               state_words<&Visualisation::centripetal_tri_fill>},
              {"which_3d_centripetal_add_to_buffer_ready", &which_3d_centripetal_add_to_buffer_ready,
               "Add track to buffer, buffered: ", buffered_words},
              {"which_3d_centripetal_export_ready", &which_3d_centripetal_export_ready, "Export track", nullptr}}},
            {settings_of<12>,
             {{"which_3d_store_orientation_corrections_ready", &which_3d_store_orientation_corrections_ready,
               "Store orientation correction", nullptr},
              {"which_3d_apply_to_me_orientation_corrections_ready",
               &which_3d_apply_to_me_orientation_corrections_ready, "Apply to Marked Event value", nullptr},
              {"which_3d_apply_to_all_orientation_corrections_ready",
               &which_3d_apply_to_all_orientation_corrections_ready, "Apply to all data", nullptr},
              {"which_3d_undo_selected_orientation_corrections_ready",
               &which_3d_undo_selected_orientation_corrections_ready, "Undo selected correction", nullptr},
              {"which_3d_undo_all_orientation_corrections_ready", &which_3d_undo_all_orientation_corrections_ready,
               "Undo all corrections", nullptr},
              {"which_3d_view_2d_orientation_corrections_ready", &which_3d_view_2d_orientation_corrections_ready,
               "View corrected traces", nullptr},
              {"which_3d_newflywire_fw1_ready", &which_3d_newflywire_fw1_ready, "Fly-wire 1", nullptr},
              {"which_3d_newflywire_fw2_ready", &which_3d_newflywire_fw2_ready, "Fly-wire 2", nullptr},
              {"which_3d_newflywire_store_ready", &which_3d_newflywire_store_ready, "Store fly-wire rotation",
               nullptr}}},
            {settings_of<14>,
             {{"which_3d_bh_root_create_ready", &which_3d_bh_root_create_ready, "Create root", nullptr},
              {"which_3d_bh_create_sub_node_ready", &which_3d_bh_create_sub_node_ready, "Create sub-node", nullptr},
              {"which_3d_bh_delete_node_behav_cascade_ready", &which_3d_bh_delete_node_behav_cascade_ready,
               "Delete node", nullptr},
              {"which_3d_bh_address_rings_ready", &which_3d_bh_address_rings_ready, "Address rings", nullptr},
              {"which_3d_bh_run_selected_behav_cascade_ready", &which_3d_bh_run_selected_behav_cascade_ready,
               "Run selected", nullptr},
              {"which_3d_bh_clear_behav_cascade_ready", &which_3d_bh_clear_behav_cascade_ready,
               "Ctrl + Shift + Alt: clear cascade", nullptr},
              {"which_3d_bh_export_structure_ready", &which_3d_bh_export_structure_ready, "Export structure", nullptr},
              {"which_3d_bh_import_structure_ready", &which_3d_bh_import_structure_ready, "Import structure",
               nullptr}}},
            {settings_of<0, 1, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 50>,
             {{"which_3d_dr_marked_events_ready", &which_3d_dr_marked_events_ready,
               "Dead-reckon by Marked Events only ", state_words<&Visualisation::marked_events_only>}}},
            // On an XYZ plot or a 1D/2D histogram the same row links the plot to the cascade.
            {settings_of<2, 4>,
             {{"which_3d_dr_marked_events_ready", &which_3d_dr_marked_events_ready,
               "Left click to enable filtering by Behavioural Cascade ", state_words<&Visualisation::cascade_filter_on>}}},
            {settings_of_any,
             {{"which_3d_show_white_line_position_ready", &which_3d_show_white_line_position_ready,
               "Show white line position ", state_words<&Visualisation::track_white_line>},
              {"which_3d_marked_events_pie_full_ready", &which_3d_marked_events_pie_full_ready,
               "Marked Events pie of the whole recording ", state_words<&Visualisation::whole_recording_pie_on>}}},
            {settings_of<11>,
             {{"which_3d_dr_gps_correction_ready", &which_3d_dr_gps_correction_ready, "GPS correction ",
               dr_words<&DrSettings::gps_correction>},
              {"which_3d_dr_gps_vedba_gps_spd_ready", &which_3d_dr_gps_vedba_gps_spd_ready,
               "Show VeDBA vs GPS speed graph ", dr_speed_graph_words},
              {"which_3d_dr_graph_bearing_range_error_ready", &which_3d_dr_graph_bearing_range_error_ready,
               "Graph Bearing / Range error ", dr_words<&DrSettings::error_graph>},
              {"which_3d_dr_correction_hairs_ready", &which_3d_dr_correction_hairs_ready,
               "Left click to toggle correction hairs ", dr_words<&DrSettings::correction_hairs>},
              {"which_3d_dr_show_bookmark_categories_ready", &which_3d_dr_show_bookmark_categories_ready,
               "Show bookmark category markers ", dr_words<&DrSettings::bookmark_badges>},
              {"which_3d_dr_use_pitch_ready", &which_3d_dr_use_pitch_ready, "", dr_three_d_words},
              {"which_3d_dr_colour_by_alt_ready", &which_3d_dr_colour_by_alt_ready, "", dr_colour_by_words},
              {"which_3d_dr_ground_grid_ready", &which_3d_dr_ground_grid_ready, "", dr_ground_grid_words},
              {"which_3d_dr_solid_grid_ready", &which_3d_dr_solid_grid_ready, "", dr_solid_grid_words},
              {"which_3d_dr_centralise_ready", &which_3d_dr_centralise_ready, "", dr_centralise_words},
              {"which_3d_dr_pressure_not_pitch_ready", &which_3d_dr_pressure_not_pitch_ready, "", dr_altitude_mode_words},
              {"which_3d_dr_pitch_offset_ready", &which_3d_dr_pitch_offset_ready, "", dr_pitch_offset_words},
              {"which_3d_dr_vertical_scale_ready", &which_3d_dr_vertical_scale_ready, "", dr_vertical_scale_words},
              {"which_3d_dr_show_white_line_position_ready", &which_3d_dr_show_white_line_position_ready, "",
               dr_white_line_words},
              {"which_3d_dr_show_stack_ready", &which_3d_dr_show_stack_ready, "", dr_stack_words},
              {"which_3d_dr_vedba_limit_ready", &which_3d_dr_vedba_limit_ready, "", dr_vedba_limit_words},
              {"which_3d_dr_vedba_threshold_coeff_ready", &which_3d_dr_vedba_threshold_coeff_ready, "", dr_threshold_words},
              {"which_3d_dr_height_graph_ready", &which_3d_dr_height_graph_ready, "", dr_graph_mode_words},
              {"which_3d_dr_define_long_lat_alt_ready", &which_3d_dr_define_long_lat_alt_ready, "", dr_start_words},
              {"which_3d_dr_long_lat_labels_ready", &which_3d_dr_long_lat_labels_ready, "", dr_labels_words},
              {"which_3d_dr_vector_ring_cross_ready", &which_3d_dr_vector_ring_cross_ready, "", dr_vector_ring_words},
              {"which_3d_dr_store_in_main_array_ready", &which_3d_dr_store_in_main_array_ready, "", dr_store_words},
              {"which_3d_dr_clear_main_array_ready", &which_3d_dr_clear_main_array_ready, "", dr_clear_words},
              {"which_3d_dr_overlay_gps_ready", &which_3d_dr_overlay_gps_ready, "", dr_overlay_words},
              {"which_3d_dr_cont_calc_and_export_to_split_ready", &which_3d_dr_cont_calc_and_export_to_split_ready, "",
               dr_continuous_words},
              {"which_3d_dr_compass_heading_correction_value_ready", &which_3d_dr_compass_heading_correction_value_ready,
               "", dr_heading_correction_words},
              {"which_3d_dr_altitude_metres_ready", &which_3d_dr_altitude_metres_ready, "", dr_altitude_metres_words},
              {"which_3d_dr_inherit_last_gps_ready", &which_3d_dr_inherit_last_gps_ready, "", dr_inherit_words},
              {"which_3d_dr_gps_overlay_colour_ready", &which_3d_dr_gps_overlay_colour_ready, "", dr_overlay_colour_words},
              {"which_3d_dr_gps_stepping_ready", &which_3d_dr_gps_stepping_ready, "", dr_undersample_words},
              {"which_3d_dr_gps_line_thickness_ready", &which_3d_dr_gps_line_thickness_ready, "", dr_point_size_words},
              {"which_3d_dr_backing_ready", &which_3d_dr_backing_ready, "", dr_backing_words},
              {"which_3d_dr_scale_bar_ready", &which_3d_dr_scale_bar_ready, "", dr_scale_bar_words},
              {"which_3d_dr_wind_vector_ready", &which_3d_dr_wind_vector_ready, "", dr_wind_words},
              {"which_3d_dr_gps_first_last_only_ready", &which_3d_dr_gps_first_last_only_ready, "", dr_first_last_words},
              {"which_3d_dr_gps_ground_truth_marked_events_ready", &which_3d_dr_gps_ground_truth_marked_events_ready, "",
               dr_ground_truth_words},
              {"which_3d_dr_DEM_ready", &which_3d_dr_DEM_ready, "", dr_dem_words},
              {"which_3d_dr_smooth_raw_vedba_ready", &which_3d_dr_smooth_raw_vedba_ready, "", dr_smoothed_words},
              {"which_3d_dr_kml_export_ready", &which_3d_dr_kml_export_ready,
               "Left click to export DR track as a .kml file (Google Earth)", nullptr},
              {"which_3d_dr_turning_points_ready", &which_3d_dr_turning_points_ready, "", dr_turning_points_words}}},
        };
        // Rows stack down the column in the order above; a shown row takes
        // the next place below the rows shown before it, so each type's
        // column has no gaps.
        std::vector<ControlPlace> out;
        // Flattens the columns into one list of rows, copying each column's predicate into every
        // row it holds, so visibility is decided row by row at placement and hover time.
        for (const SettingsColumnSpec& col : columns) {
            for (const SettingsPlaceSpec& spec : col.rows) {
                ControlPlace p;
                p.name = spec.name;
                p.flag = spec.flag;
                p.anchor = PlaceAnchor::SettingsColumn;
                p.x = 0;
                p.y = 0;  // the slot among the rows shown now is added by the placement
                // Every settings row gets the same half width and half height; only the slot among
                // the shown rows differs.
                p.hw = kSettingsRowHalfWidth;
                p.hh = kMenuRowHalfHeight;
                p.shown = col.shown;
                out.push_back(p);
                // Pushed in the same step as the place, which keeps the caption indices equal to
                // the place indices.
                captions.emplace_back(spec.label, spec.state);
            }
        }
        return out;
    }();
    // The pointer refers to a function-local static and stays valid for the rest of the program.
    if (captions_out != nullptr) *captions_out = &captions;
    return places;
}

}  // namespace

// A span over the static vector, valid for the whole run; the rows never change after the first
// call.
std::span<const ControlPlace> settings_menu_places() { return places_and_captions(nullptr); }

// The caption is the fixed label followed by the state words, if any. For example, row 0 with
// hist_log_on set reads "Logarithmic amplitude (enabled)". An index past the last row gives an
// empty string.
std::string settings_row_caption(std::size_t index, const Visualisation& v) {
    std::vector<std::pair<std::string_view, Caption>>* captions = nullptr;
    places_and_captions(&captions);
    // The call above has set `captions`; the null test only guards the lookup.
    if (captions == nullptr || index >= captions->size()) return {};
    const auto& [label, state] = (*captions)[index];
    std::string text(label);
    if (state != nullptr) text += state(v);
    return text;
}

// ------------------------------------------------------------ hover

void settings_hover_tests(const ViewBox& box, double px, double py) {
    // With nothing engaged the flags are left as they were and no row is tested.
    const Visualisation* e = engaged_instance();
    if (e == nullptr) return;
    // Several rows may hold one flag (a row shown for more than one type):
    // clear them all, then raise those under the pointer.
    for (const ControlPlace& row : settings_menu_places()) row.flag.set(false);
    // Hidden rows are skipped, so a flag shared by a hidden row and a shown row is raised only by
    // the shown one. The row's rectangle depends on the view box and the engaged instance and is
    // turned into pixels before the pointer test.
    for (const ControlPlace& row : settings_menu_places()) {
        if (row.shown != nullptr && !row.shown()) continue;
        if (pixel_rect(box, control_place_rect(row, box, e)).contains(px, py)) row.flag.set(true);
    }
}

// True if any row's flag is up, which includes a flag raised through another row that holds the
// same flag.
bool any_settings_flag() {
    for (const ControlPlace& row : settings_menu_places())
        if (row.flag.get()) return true;
    return false;
}

// The three angles go to grm_definition_label in the order given.
std::string orientation_correction_text(double a1, double a2, double a3) { return grm_definition_label({a1, a2, a3}); }

// ------------------------------------------------------------ actions

namespace {

using namespace settings_actions;

// False when nothing is engaged, so the type-gated rebuilds below are skipped then.
bool is_type(const PressContext& c, std::initializer_list<int> types) {
    return c.engaged != nullptr && std::find(types.begin(), types.end(), c.engaged->vis_type) != types.end();
}

// A drawing option: flips, nothing is rebuilt.
template <bool Visualisation::*F>
void flip(const PressContext& c) {
    // Needs c.engaged to be set; the table's rows are reached only through rows whose predicates
    // need an engaged instance.
    c.engaged->*F = !(c.engaged->*F);
}
// A build option: flips and the type's builder runs.
template <bool Visualisation::*F>
void flip_rebuild(const PressContext& c) {
    // The rebuild follows the flip, so the builder sees the new value.
    flip<F>(c);
    build(c.engaged_index);
}
// Steps lo → … → hi → lo (a value outside the range steps to lo).
template <std::int32_t Visualisation::*F, int Lo, int Hi, bool Rebuild>
void step(const PressContext& c) {
    std::int32_t& v = c.engaged->*F;
    v = (v < Lo || v >= Hi) ? Lo : v + 1;
    if (Rebuild) build(c.engaged_index);
}
// Sets the pointed-to go flag and does nothing else; the press context is not read.
template <bool* Go>
void raise(const PressContext&) {
    *Go = true;
}

// ---- histograms ----

int find_by_ident(std::int32_t ident) {
    // Ident 0 never matches and gives -1, so a cleared link (ident 0) is never found.
    if (ident == 0) return -1;
    for (int i = 0; i < myVizCreated; ++i)
        if (myViz[static_cast<std::size_t>(i)].vis_ident == ident) return i;
    return -1;
}

// Both the view angles and the press angles are reset, so a comparison starts from an unrotated
// pose.
void zero_angles(Visualisation& v) {
    v.view_angle_x = v.view_angle_y = v.view_angle_z = 0;
    v.press_angle_x = v.press_angle_y = v.press_angle_z = 0;
}

void place(Visualisation& v, float x, float y, float scale) {
    v.screen_pos_x = x;
    v.screen_pos_y = y;
    v.vis_scale = scale;
}

// Links the engaged type-4 histogram with a partner and makes a third type-4 instance for their
// difference. Placement is fixed: this histogram goes to the left and the result to the right,
// both at scale 0.7, and the partner is only rescaled. If no partner is found, no slot is free, or
// creation fails, link_mode is cleared and nothing else changes beyond that point.
void start_comparison(const PressContext& c) {
    Visualisation& a = *c.engaged;
    const int ai = c.engaged_index;
    int bi = -1;
    // Takes the first other type-4 instance with the same bin counts in x and y; the loop stops as
    // soon as bi is set.
    for (int i = 0; i < myVizCreated && bi < 0; ++i) {
        const Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (i != ai && v.vis_type == 4 && v.bins_x == a.bins_x && v.bins_y == a.bins_y) bi = i;
    }
    // No partner, or no free slot for the result: nothing is compared.
    if (bi < 0 || myVizCreated >= visualisation_limit()) {
        a.link_mode = false;
        return;
    }
    Visualisation& b = myViz[static_cast<std::size_t>(bi)];
    a.linked_partner_ident = b.vis_ident;
    b.linked_mother_ident = a.vis_ident;
    const ViewBox box = input_view_box();
    which_3d_clear_the_board(2, bi, ai, box.width, box.height);
    console("This vis linked to vis #" + std::to_string(b.vis_ident));
    place(a, -1.5f, 0.0f, 0.7f);
    b.vis_scale = 0.7f;
    zero_angles(a);
    zero_angles(b);
    a.comparison_origin = true;

    CreateVisualisationArgs args;
    args.which_3d_main_menu_selected = 4;
    args.assign_axis_1 = a.channel_x;
    args.assign_axis_2 = a.channel_y;
    args.y_axis_enabled = true;
    const std::int32_t engaged = which_3d_engaged;
    // The seed passed in is derived from this instance's ident, e.g. ident 3 gives 3 × 7919 + 1 =
    // 23758. The product is unsigned, so a large ident wraps rather than overflowing.
    CreationContext ctx = creation_context_from_globals(static_cast<std::uint32_t>(a.vis_ident) * 7919u + 1u);
    ctx.view_width = box.width;
    ctx.view_height = box.height;
    ctx.radial_selector_open = true;
    // which_3d_engaged is saved before creation and restored after it, so this histogram stays
    // engaged whatever creation does to the global.
    const int ri = create_new_visualisation(args, ctx);
    which_3d_engaged = engaged;
    if (ri < 0) {
        a.link_mode = false;
        return;
    }
    // The result copies the channels, bin counts and 2D mode of this histogram and records both
    // parents' idents before it is built, so the build can find them.
    Visualisation& r = myViz[static_cast<std::size_t>(ri)];
    r.channel_x = a.channel_x;
    r.channel_y = a.channel_y;
    r.bins_x = a.bins_x;
    r.bins_y = a.bins_y;
    r.hist_2d_on = a.hist_2d_on;
    r.is_linked = true;
    r.linked_mother_ident = a.vis_ident;
    r.linked_partner_ident = b.vis_ident;
    a.comparison_result_ident = r.vis_ident;
    b.comparison_result_ident = r.vis_ident;
    build(ri);  // the difference of the two histograms
    place(r, 1.5f, 0.0f, 0.7f);
    // The result is marked with no transition in or out and progress 100, so it is not run through
    // a transition.
    r.transition_in = r.transition_out = false;
    r.transition_progress = 100;
    my_viz_mouse_up_prepare = 0;
    // Object positions are recalculated for the view size after the new instance is placed.
    calculate_xy_object_position(box.width, box.height);
}

// Undoes the link from this side. The partner's mother ident is cleared (this instance itself is
// skipped even if its ident matched), then this histogram's partner and comparison-origin marks.
void end_comparison(const PressContext& c) {
    Visualisation& a = *c.engaged;
    for (int i = 0; i < myVizCreated; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (i != c.engaged_index && a.linked_partner_ident != 0 && v.vis_ident == a.linked_partner_ident)
            v.linked_mother_ident = 0;
    }
    a.linked_partner_ident = 0;
    a.comparison_origin = false;
    // The result stays where it is; this histogram forgets it and stays engaged.
    if (find_by_ident(a.comparison_result_ident) >= 0) a.comparison_result_ident = 0;
}

// Ctrl on the log-amplitude row. On a linked result it flips normalisation and rebuilds. On a
// plain 1D/2D histogram (type 4) it starts or ends a comparison. Any other type ignores it.
void act_hist_log_ctrl(const PressContext& c) {
    Visualisation& a = *c.engaged;
    if (a.is_linked) {
        a.link_normalise = !a.link_normalise;
        build(c.engaged_index);
        return;
    }
    if (a.vis_type != 4) return;
    a.link_mode = !a.link_mode;
    if (a.link_mode)
        start_comparison(c);
    else
        end_comparison(c);
}

// The flag flips for any type, but only types 4 and 8 are rebuilt.
void act_lock_ranges(const PressContext& c) {
    flip<&Visualisation::hist_lock_range>(c);
    if (is_type(c, {4, 8})) build(c.engaged_index);
}

void act_cumulative(const PressContext& c) {
    flip<&Visualisation::hist_cumulative_frequency>(c);
    if (is_type(c, {4})) build(c.engaged_index);
}

// With no 2D histogram this flips bin selection. With one, it flips data selection and resets the
// dividers to 0 and bins_x + bins_y − 1, e.g. 10 × 20 bins gives 29, never below 0. Either way the
// instance is rebuilt.
void act_toggle_divide(const PressContext& c) {
    Visualisation& v = *c.engaged;
    if (!v.hist_2d_on) {
        v.bins_select_on = !v.bins_select_on;
    } else {
        v.data_selection_on = !v.data_selection_on;
        v.selection_divider_1 = 0;
        v.selection_divider_2 = std::max(0, v.bins_x + v.bins_y - 1);
    }
    build(c.engaged_index);
}

// Raises the mark requests that the rebuild below acts on. In island mode (0), with islands found,
// Ctrl marks all islands and a plain press marks the selected one. In mode 2, a press without Ctrl
// marks the bin selection. Bin selection mode also marks the selected cells.
void act_divide_x(const PressContext& c) {
    Visualisation& v = *c.engaged;
    if (v.hist_2d_on && v.data_selection_on) {
        if (v.selection_mode == 0 && v.islands_found > 0) {
            if (c.m.ctrl)
                v.mark_all_islands = true;
            else
                v.mark_selected_island = true;
        } else if (v.selection_mode == 2 && !c.m.ctrl) {
            v.mark_bin_selection = true;
        }
    }
    if (v.bins_select_on) v.mark_selected_cells = true;
    build(c.engaged_index);
}

void act_divide_y(const PressContext& c) {
    Visualisation& v = *c.engaged;
    // Unlike act_divide_x this needs data selection on and does not rebuild.
    if (!v.data_selection_on) return;
    if (v.selection_mode == 0 && v.islands_found > 0) {
        // The selected island is clamped into the selection array before it is toggled, so a stale
        // index still touches a valid entry.
        const int k = std::clamp(v.island_selected, 0, kMaxIslands - 1);
        v.island_selection[static_cast<std::size_t>(k)] = !v.island_selection[static_cast<std::size_t>(k)];
        // Prints each island's selection state, bounded by both the islands found and the array
        // size.
        for (int i = 0; i < std::min(v.islands_found, kMaxIslands); ++i)
            console("Selected " + std::to_string(i) + " : " +
                    (v.island_selection[static_cast<std::size_t>(i)] ? "1" : "0"));
    } else if (v.selection_mode == 2) {
        // Every cell of the grid, however large the grid is.
        const std::size_t cells = static_cast<std::size_t>(std::max(0, v.bins_x)) * std::max(0, v.bins_y);
        // e.g. 30 × 40 bins gives 1200 cleared cells; a negative bin count counts as 0.
        v.bin_selection.assign(cells, false);
    }
}

void act_pie_full(const PressContext& c) {
    // The marked-events instance is made only when the pie is switched on; switching it off
    // creates nothing.
    flip<&Visualisation::whole_recording_pie_on>(c);
    if (c.engaged->whole_recording_pie_on) create_marked_events_new_vis();
}

void act_convex_hull(const PressContext& c) { flip_rebuild<&Visualisation::convex_hull_on>(c); }
// Reached by Ctrl + Alt on the convex-hull row.
void act_level_bounce(const PressContext& c) { flip<&Visualisation::level_bounce_on>(c); }

// ---- clustering ----

void end_manual_placement_everywhere() {
    // Only one instance places nodes at a time, so every created instance's placement is ended
    // before one is switched on.
    for (int i = 0; i < myVizCreated; ++i) myViz[static_cast<std::size_t>(i)].manual_node_placement = false;
}

// Switching clustering off also ends this instance's node placement. Switching it on for types 1,
// 2 or 8 also turns on the three views. Rebuilds cover types 1, 2, 4 and 8.
void act_cluster(const PressContext& c) {
    Visualisation& v = *c.engaged;
    v.clustering_on = !v.clustering_on;
    if (!v.clustering_on) v.manual_node_placement = false;
    if (v.clustering_on && (v.vis_type == 1 || v.vis_type == 2 || v.vis_type == 8)) v.three_views_on = true;
    if (is_type(c, {1, 2, 4, 8})) build(c.engaged_index);
}

void act_add_node(const PressContext& c) {
    Visualisation& v = *c.engaged;
    // Ignored unless clustering is on with a non-zero cluster mode; the delete row has the same
    // guard.
    if (!v.clustering_on || v.cluster_mode == 0) return;
    // The new state is read before placement is ended everywhere, so a second press turns this
    // instance's placement off.
    const bool on = !v.manual_node_placement;
    end_manual_placement_everywhere();
    v.manual_node_placement = on;
    // Rebuilt only when placement is switched on.
    if (on && is_type(c, {1, 2, 4, 8})) build(c.engaged_index);
}

void act_delete_node(const PressContext& c) {
    Visualisation& v = *c.engaged;
    if (!v.clustering_on || v.cluster_mode == 0) return;
    // The node count never goes below 0; placement ends everywhere after a delete.
    if (v.manual_node_count > 0) --v.manual_node_count;
    end_manual_placement_everywhere();
    if (is_type(c, {1, 2, 4, 8})) build(c.engaged_index);
}

// The quadrant and pitch-rotate rows are shown for types 1 and 2, but only type 2 is rebuilt.
template <bool Visualisation::*F>
void flip_rebuild_xyz(const PressContext& c) {
    flip<F>(c);
    if (is_type(c, {2})) build(c.engaged_index);
}
void act_radius(const PressContext& c) { flip_rebuild<&Visualisation::radius_mode>(c); }

// ---- Dubai plot ----

void act_dubai_resolution(const PressContext& c) {
    // The chosen resolution is applied with a floor of 1 (0 or −3 become 1). The Dubai-specific
    // calculation runs instead of the generic build.
    c.engaged->dubai_resolution = std::max(1, c.engaged->dubai_resolution_chosen);
    calculate_dubai_new_vis(c.engaged_index);
}

// ---- orientation sphere ----

void act_osphere_spiral(const PressContext& c) {
    // Order: the builder runs after the flip, transition_progress is set to 0, the builder runs
    // again, and then check_3d_transitions runs, so the last build and the check both see a
    // transition at its start.
    flip<&Visualisation::osphere_spiral>(c);
    build(c.engaged_index);
    c.engaged->transition_progress = 0;
    build(c.engaged_index);
    check_3d_transitions();
}
void act_osphere_ignore_pitch(const PressContext& c) {
    // Same order as the spiral row, but with a single build after the progress reset.
    flip<&Visualisation::osphere_ignore_pitch>(c);
    c.engaged->transition_progress = 0;
    build(c.engaged_index);
    check_3d_transitions();
}
void act_osphere_designer(const PressContext& c) {
    // Only the colour arrays are recalculated; no full build runs.
    flip<&Visualisation::use_designer_map>(c);
    create_osphere_array_colour_new_vis(c.engaged_index);
}
void act_osphere_colour_by(const PressContext& c) {
    flip<&Visualisation::colour_by_channel>(c);
    create_osphere_array_colour_new_vis(c.engaged_index);
}

// ---- rose plot ----

void act_rose_interrogate(const PressContext& c) {
    // Continuous update is pointed at the engaged instance on every press, whether interrogation
    // was switched on or off.
    flip<&Visualisation::rose_interrogate>(c);
    which_3d_continuous_update = which_3d_engaged;
}

// ---- device orientation ----

void act_device_orientation(const PressContext& c) { device_orientation_remap_pending(c.engaged_index); }

// ---- dead reckoning by Marked Events, cascade link ----

// Channel 169 changed: the traces and the view show it again.
void cascade_bits_changed() {
    // The redraw is announced first, then a frame is drawn at once rather than waiting for the
    // clock.
    notifications().announce(Notice::redraw_wanted);
    input_services().draw_frame();
}


// Dead-reckoning options: those that compare with GPS fixes act only while
// fixes are loaded.
template <bool DrSettings::*F, bool NeedsGps, bool Rebuild>
void dr_flip(const PressContext& c) {
    // Acts only on dead-reckoning instances (type 11). Options with NeedsGps act only while GPS
    // fixes are loaded. With Rebuild set, the builder runs at once instead of being queued like
    // dr_toggle.
    if (c.engaged->vis_type != 11 || (NeedsGps && GPS_coords <= 0)) return;
    c.engaged->dr.*F = !(c.engaged->dr.*F);
    if (Rebuild) build(c.engaged_index);
}

// A dead-reckoning setting changed by a click: the instance is built again
// at the next frame (however many changes come before it).
void dr_changed(const PressContext& c, bool rebuild) {
    // A queued rebuild: several clicks before the next frame build the instance once.
    // opengl_state_change is set even when no rebuild is asked for, so the frame is still redrawn.
    if (rebuild) request_instance_rebuild(c.engaged_index);
    opengl_state_change = true;
}

// The defaults flip a DrSettings bool and queue a rebuild. Pass Rebuild = false for options that
// are only drawn.
template <auto F, bool NeedsGps = false, bool Rebuild = true>
void dr_toggle(const PressContext& c) {
    if (c.engaged == nullptr || c.engaged->vis_type != 11 || (NeedsGps && GPS_coords <= 0)) return;
    c.engaged->dr.*F = !(c.engaged->dr.*F);
    dr_changed(c, Rebuild);
}

void act_dr_colour_mode(const PressContext& c) {
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    // This flips the instance's own colour_by_channel, not a DrSettings field; the colour-by
    // caption reads the same field.
    c.engaged->colour_by_channel = !c.engaged->colour_by_channel;
    dr_changed(c, true);
}

// 1 → 2 → 3 → 1.
void act_dr_altitude_mode(const PressContext& c) {
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    std::int32_t& mode = c.engaged->dr.altitude_mode;
    // A value outside 1..3 restarts at 1, e.g. 0 or 7 become 1.
    mode = mode >= 3 || mode < 1 ? 1 : mode + 1;
    dr_changed(c, true);
}

// 0 → 1 → 2 → 0 (the stack is drawn from the last build: no rebuild).
void act_dr_stack(const PressContext& c) {
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    std::int32_t& mode = c.engaged->dr.stack_display;
    // e.g. 2 becomes 0, and −1 becomes 0.
    mode = mode >= 2 || mode < 0 ? 0 : mode + 1;
    dr_changed(c, false);
}

// 0 → 1 → 2 → 0. The caption names 1 (time) and 2 (distance) and shows 0 as off.
void act_dr_graph_mode(const PressContext& c) {
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    std::int32_t& mode = c.engaged->dr.graph_mode;
    mode = mode >= 2 || mode < 0 ? 0 : mode + 1;
    dr_changed(c, true);
}

// Ctrl: the limits locked (the display limits kept) or unlocked (rebuilt).
void act_dr_lock_limits(const PressContext& c) {
    // Locking copies the current built mapping's longitude and latitude bounds into the settings.
    // Only unlocking asks for a rebuild.
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    DrSettings& s = c.engaged->dr;
    s.lock_limits = !s.lock_limits;
    if (s.lock_limits) {
        const DrSceneMapping& m = c.engaged->dr_built.mapping;
        s.locked_limits = {m.lon_min, m.lon_max, m.lat_min, m.lat_max};
    }
    dr_changed(c, !s.lock_limits);
}

// "Auto push" and "Clear": only on the split the instance was made on.
void act_dr_store(const PressContext& c) {
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    // Same split test as dr_store_words, so the caption and the press agree.
    if (c.engaged->dr.split_number != static_cast<std::int32_t>(current_split)) return;
    DrSettings& s = c.engaged->dr;
    s.store_in_main_array = !s.store_in_main_array;
    // The track is pushed to the main array only when switching on; switching off just clears the
    // flag.
    if (s.store_in_main_array) dr_main_array_and_transfer_long_lat_alt(c.engaged_index);
    dr_changed(c, false);
}
void act_dr_clear(const PressContext& c) {
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    if (c.engaged->dr.split_number != static_cast<std::int32_t>(current_split)) return;
    dr_clear_main_array(c.engaged_index);
    dr_changed(c, false);
}

// The overlay switches with the inherited start; switching it on makes the track flat.
void act_dr_overlay(const PressContext& c) {
    // Both flags flip together on every press. Switching the overlay on also turns off three_d, so
    // the track is drawn flat. Ignored without GPS fixes.
    if (c.engaged == nullptr || c.engaged->vis_type != 11 || GPS_coords <= 0) return;
    DrSettings& s = c.engaged->dr;
    s.overlay_gps = !s.overlay_gps;
    s.inherit_start = !s.inherit_start;
    if (s.overlay_gps) s.three_d = false;
    dr_changed(c, true);
}

// A dialog of the engaged instance opens at the pointer, `below` under it,
// or closes; it changes no setting.
void toggle_dr_dialog(const PressContext& c, std::int32_t& open, std::int32_t& box, double below) {
    // The dialog's open state flips, its box selection goes back to 0, and it is placed at the
    // pointer in view coordinates, lowered by `below`.
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    open = open ? 0 : 1;
    box = 0;
    which_3d_limits_dialog_x = c.p.xv;
    which_3d_limits_dialog_y = c.p.yv - below;
    opengl_state_change = true;
}
// The threshold dialog sits 0.4 below the pointer; the two long/lat/alt dialogs sit 0.25 below.
void act_dr_threshold_dialog(const PressContext& c) {
    toggle_dr_dialog(c, which_3d_view_dr_threshold_coeff, which_3d_view_dr_threshold_coeff_box, 0.4);
}
void act_dr_start_dialog(const PressContext& c) {
    toggle_dr_dialog(c, which_3d_dr_define_long_lat_alt, which_3d_dr_define_long_lat_alt_box, 0.25);
}
// Ctrl alone on the long/lat/alt row opens this dialog; Ctrl + Shift flips use_manual_min_alt
// instead.
void act_dr_min_alt_dialog(const PressContext& c) {
    toggle_dr_dialog(c, which_3d_dr_define_min_alt, which_3d_dr_define_min_alt_box, 0.25);
}

// The continuous run from this split: the track's position at 75% is handed
// on and the loop starts the split export up to the target split.
void act_dr_continuous(const PressContext& c) {
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    // The second argument is passed as true; the split export itself is started elsewhere.
    continuous_calc_and_export_to_split_x_dr(c.engaged_index, true);
    opengl_state_change = true;
}

// Turning points: one instance at a time finds them. Switching them on
// clears every instance's, keeps this instance's track in the main array,
// shows the turning-point trace group among the 2D traces and works them out
// over the split; off clears them and their interrogation.
// The 2D trace group "Turning points": the heading dispersion and the turns found.
constexpr int kTurningPointsTraceGroup = 25;
// The turning-point data is recalculated before it is shown for this instance.
void dr_turning_points_again(int vis) {
    calculate_turning_point_data();
    dr_show_turning_points(vis);
    opengl_state_change = true;
}
void act_dr_turning_points(const PressContext& c) {
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    Visualisation& e = *c.engaged;
    // Switching off also ends interrogation and changes nothing on other instances.
    if (e.dr_turning_points) {
        e.dr_turning_points = e.dr_tp_interrogate = false;
        opengl_state_change = true;
        return;
    }
    // Every element of myViz is cleared, not only the first myVizCreated, so only this instance
    // finds turning points afterwards.
    for (Visualisation& v : myViz) v.dr_turning_points = v.dr_tp_interrogate = false;
    e.dr_turning_points = true;
    e.dr.store_in_main_array = true;
    // The track is put in the main array and the trace group enabled before the recalculation, so
    // the recalculation can use both.
    dr_main_array_and_transfer_long_lat_alt(c.engaged_index);
    set_trace_group_enabled(kTurningPointsTraceGroup, true);
    dr_turning_points_again(c.engaged_index);
}
template <bool Visualisation::*F>
void act_dr_turning_points_option(const PressContext& c) {
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    c.engaged->*F = !(c.engaged->*F);
    // The option changes the result only while turning points are on; otherwise it is stored for
    // the next time they are switched on.
    if (c.engaged->dr_turning_points) dr_turning_points_again(c.engaged_index);
}
void act_dr_tp_interrogate(const PressContext& c) {
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    c.engaged->dr_tp_interrogate = !c.engaged->dr_tp_interrogate;
    opengl_state_change = true;
}

void act_dr_first_last(const PressContext& c) {
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    DrSettings& s = c.engaged->dr;
    s.gps_first_last_only = !s.gps_first_last_only;
    // Switching first/last-only off resets the GPS undersample to 1.
    if (!s.gps_first_last_only) s.gps_undersample = 1;
    dr_changed(c, true);
}

void act_dr_marked_events(const PressContext& c) {
    // Rose plots (type 7) keep their marked_events_only flag unchanged; the cascade link below
    // still depends only on the type.
    if (c.engaged->vis_type != 7) flip<&Visualisation::marked_events_only>(c);
    // On an XYZ plot or a 1D/2D histogram the press also links the plot to
    // the cascade; with Ctrl and Shift it makes a sub-node of its pick.
    if (is_type(c, {2, 4})) {
        // build is passed in so the cascade code can rebuild instances through the same builder.
        behav_cascade_link_click(c.engaged_index, c.m.ctrl && c.m.shift, build);
        cascade_bits_changed();
    }
}

// ---- parallel coordinates ----

void act_parallel_reset(const PressContext& c) {
    if (c.engaged == nullptr) return;
    // Manual axis limits are reset before the rebuild, so the build uses the defaults.
    parallel_coordinates_reset_manual_limits(*c.engaged);
    build(c.engaged_index);
}

void act_parallel_mark_events(const PressContext& c) {
    Visualisation& v = *c.engaged;
    v.parallel_to_marked_events = !v.parallel_to_marked_events;
    // Marking events and filtering by them exclude each other: switching one on switches the other
    // off.
    if (v.parallel_to_marked_events) v.parallel_filter_on = false;
    build(c.engaged_index);
}

void act_parallel_filter(const PressContext& c) {
    Visualisation& v = *c.engaged;
    v.parallel_filter_on = !v.parallel_filter_on;
    if (v.parallel_filter_on) v.parallel_to_marked_events = false;
    // Order: the temporary marked-events transfer runs, then the manual limits are reset, then the
    // instance is rebuilt.
    _3d_2d_temp_marked_events_graph_data_transfer();
    parallel_coordinates_reset_manual_limits(v);
    build(c.engaged_index);
}

void act_parallel_filter_commit(const PressContext& c) {
    // Ctrl on the filter row: the marked-events transfer runs and a marked-events instance is
    // created; the engaged instance is not rebuilt.
    _3d_2d_marked_events_graph_data_transfer();
    create_marked_events_new_vis();
    (void)c;
}

// ---- centripetal track ----

void act_centripetal_add(const PressContext& c) {
    Visualisation& v = *c.engaged;
    // The current track is copied into five buffers that grow together, so index i in each buffer
    // belongs to the same track. With no counts the count entry is 0.
    v.buffered_track_points.push_back(v.centripetal_points);
    v.buffered_track_events.push_back(v.centripetal_events);
    v.buffered_track_labels.push_back(v.centripetal_labels);
    v.buffered_track_values.push_back(v.centripetal_values);
    v.buffered_track_counts.push_back(v.centripetal_counts.empty() ? 0 : v.centripetal_counts.front());
    console("Number of buffered centripetal tracks --> " + std::to_string(v.buffered_track_points.size()));
}

void act_centripetal_clear(const PressContext& c) {
    Visualisation& v = *c.engaged;
    // All five buffers are cleared together, which keeps their lengths equal.
    v.buffered_track_points.clear();
    v.buffered_track_events.clear();
    v.buffered_track_labels.clear();
    v.buffered_track_values.clear();
    v.buffered_track_counts.clear();
}

// ---- behavioural cascade ----

void act_bh_root(const PressContext& c) {
    std::string roots = "behavioural_cascade_roots --> ";
    // Each root is printed with a trailing comma, e.g. "behavioural_cascade_roots --> 2,5,".
    for (std::int32_t r : behavioural_cascade.behavioural_cascade_roots) roots += std::to_string(r) + ",";
    console_out(roots);
    behavioural_cascade_root_check(c.engaged_index);
    cascade_bits_changed();
}
void act_bh_sub_node(const PressContext& c) {
    // Needs the instance to be linked to the cascade (a non-zero link state); the sub-node hangs
    // from its linked plot.
    if (c.engaged->cascade_link_state == 0) return;
    create_behav_cascade_sub_node(c.engaged_index, c.engaged->cascade_linked_plot);
    cascade_bits_changed();
}
void act_bh_delete(const PressContext&) { console_out("Delete current node and sub-nodes"); }
void act_bh_rings(const PressContext& c) {
    // Draws a frame at once without announcing a redraw; the other cascade actions do both through
    // cascade_bits_changed.
    behav_cascade_toggle_rings(c.engaged_index);
    input_services().draw_frame();
}
void act_bh_run(const PressContext& c) {
    behav_cascade_run_selected(c.engaged_index);
    cascade_bits_changed();
}
void act_bh_clear(const PressContext&) {
    // The table reaches this only with Ctrl, Shift and Alt all held.
    behav_cascade_clear();
    cascade_bits_changed();
}

// ---- magnetometer correction (the rest in settings_rows_corrections.cpp) ----

void act_mag_compass_split(const PressContext& c) { flip<&Visualisation::compass_split>(c); }

// ---- the table ----

constexpr std::uint32_t L = kLeftButton, R = kRightButton;
// Modifier patterns for the table. Rows that share a flag and button are told apart by these: the
// convex-hull row splits on no Ctrl, Ctrl without Alt, and Ctrl with Alt, and the turning-points
// row on none, Ctrl, Ctrl + Shift, Alt, and Ctrl + Alt.
constexpr ModPattern kAny = ModPattern::any();
constexpr ModPattern kNone = ModPattern::none();
constexpr ModPattern kNoCtrl = ModPattern::without(kCtrlKey);
constexpr ModPattern kCtrlHeld = ModPattern::held(kCtrlKey);
constexpr ModPattern kCtrlNoAlt = ModPattern::held_without(kCtrlKey, kAltKey);
constexpr ModPattern kCtrlAlt = ModPattern::held(kCtrlKey | kAltKey);
constexpr ModPattern kCtrlAlone = ModPattern::only(kCtrlKey);
constexpr ModPattern kShiftAlone = ModPattern::only(kShiftKey);
constexpr ModPattern kCtrlShift = ModPattern::only(kCtrlKey | kShiftKey);
constexpr ModPattern kCtrlAltOnly = ModPattern::only(kCtrlKey | kAltKey);
constexpr ModPattern kAllThree = ModPattern::only(kCtrlKey | kShiftKey | kAltKey);

// Short alias so each table entry fits one line.
constexpr auto& row = action_row;

using V = Visualisation;

// Built once. Each entry gives the flag name, the hover flag, the button, a modifier pattern, a
// bool, and the action. The bool is false on the export/import raise rows and on most magnetometer
// rows, and true elsewhere. The same flag appears on several rows when button or modifiers choose
// different actions, e.g. the clustering row flips labels on a right click.
const std::vector<ActionRow>& action_rows() {
    static const std::vector<ActionRow> rows{
        // ---- 1D/2D and 3D histograms ----
        row("which_3d_1d2d_hist_log_amp_ready", &which_3d_1d2d_hist_log_amp_ready, L, kNoCtrl, true, flip_rebuild<&V::hist_log_on>),
        row("which_3d_1d2d_hist_log_amp_ready", &which_3d_1d2d_hist_log_amp_ready, L, kCtrlHeld, true, act_hist_log_ctrl),
        row("which_3d_1d2d_hist_surf_ready", &which_3d_1d2d_hist_surf_ready, L, kAny, true, step<&V::histogram_style, 0, 6, true>),
        row("which_3d_1d2d_hist_black_border_ready", &which_3d_1d2d_hist_black_border_ready, L, kAny, true, flip<&V::hist_black_border>),
        row("which_3d_1d2d_hist_backing_ready", &which_3d_1d2d_hist_backing_ready, L, kAny, true, flip<&V::hist_backing>),
        row("which_3d_3dhist_alt_view_ready", &which_3d_3dhist_alt_view_ready, L, kAny, true, flip<&V::hist3d_alt_view>),
        row("which_3d_1d2d_hist_colour_map_selected_ready", &which_3d_1d2d_hist_colour_map_selected_ready, L, kAny, true, flip_rebuild<&V::use_designer_map>),
        row("which_3d_1d2d_hist_lock_ranges_selected_ready", &which_3d_1d2d_hist_lock_ranges_selected_ready, L, kAny, true, act_lock_ranges),
        row("which_3d_1d2d_hist_cumu_freq_ready", &which_3d_1d2d_hist_cumu_freq_ready, L, kAny, true, act_cumulative),
        row("which_3d_1d2d_find_convex_hull_ready", &which_3d_1d2d_find_convex_hull_ready, L, kNoCtrl, true, act_convex_hull),
        row("which_3d_1d2d_find_convex_hull_ready", &which_3d_1d2d_find_convex_hull_ready, L, kCtrlNoAlt, true, raise<&which_3d_1d2d_find_convex_hull_ready_export_go>),
        row("which_3d_1d2d_find_convex_hull_ready", &which_3d_1d2d_find_convex_hull_ready, L, kCtrlAlt, true, act_level_bounce),
        row("which_3d_toggle_divide_ready", &which_3d_toggle_divide_ready, L, kAny, true, act_toggle_divide),
        row("which_3d_1d2d_divide_x_ready", &which_3d_1d2d_divide_x_ready, L, kAny, true, act_divide_x),
        row("which_3d_1d2d_divide_y_ready", &which_3d_1d2d_divide_y_ready, L, kAny, true, act_divide_y),
        row("which_3d_1d_cut_2d_hist_ready", &which_3d_1d_cut_2d_hist_ready, L, kAny, true, flip<&V::cut_1d_on>),
        row("which_3d_marked_events_pie_full_ready", &which_3d_marked_events_pie_full_ready, L, kAny, true, act_pie_full),
        row("which_3d_show_white_line_position_ready", &which_3d_show_white_line_position_ready, L, kAny, true, flip<&V::track_white_line>),
        row("which_3d_1d2d_hist_export_ready", &which_3d_1d2d_hist_export_ready, L, kAny, false, raise<&which_3d_1d2d_hist_export_ready_go>),
        row("which_3d_1d2d_export_1d_graph_and_cumu_freq_ready", &which_3d_1d2d_export_1d_graph_and_cumu_freq_ready, L, kAny, false, raise<&which_3d_export_1d2d_export_1d_graph_and_cumu_freq_go>),
        row("which_3d_export_3dhist_ready", &which_3d_export_3dhist_ready, L, kAny, false, raise<&export_3d_hist_data_new_vis_go>),
        // ---- clustering and dot plots ----
        row("which_3d_kmeans_cluster_ready", &which_3d_kmeans_cluster_ready, L, kAny, true, act_cluster),
        row("which_3d_kmeans_cluster_ready", &which_3d_kmeans_cluster_ready, R, kAny, true, flip<&V::cluster_labels_on>),
        row("which_3d_kmeans_add_node_ready", &which_3d_kmeans_add_node_ready, L, kAny, true, act_add_node),
        row("which_3d_kmeans_delete_nodes_ready", &which_3d_kmeans_delete_nodes_ready, L, kAny, true, act_delete_node),
        row("which_3d_kmeans_quads_ready", &which_3d_kmeans_quads_ready, L, kAny, true, flip_rebuild_xyz<&V::quads_all>),
        row("which_3d_kmeans_quads_XY_ready", &which_3d_kmeans_quads_XY_ready, L, kAny, true, flip_rebuild_xyz<&V::quads_xy>),
        row("which_3d_kmeans_quads_XZ_ready", &which_3d_kmeans_quads_XZ_ready, L, kAny, true, flip_rebuild_xyz<&V::quads_xz>),
        row("which_3d_kmeans_quads_YZ_ready", &which_3d_kmeans_quads_YZ_ready, L, kAny, true, flip_rebuild_xyz<&V::quads_yz>),
        row("which_3d_pitch_correct_rotate_ready", &which_3d_pitch_correct_rotate_ready, L, kAny, true, flip_rebuild_xyz<&V::pitch_correct_rotate>),
        row("which_3d_xyzplot_radius_ready", &which_3d_xyzplot_radius_ready, L, kAny, true, act_radius),
        // ---- Dubai plot ----
        row("which_3d_dubai_spike_intensity_blocks_ready", &which_3d_dubai_spike_intensity_blocks_ready, L, kAny, true, step<&V::dubai_mode, 1, 5, false>),
        row("which_3d_dubai_logarithmic_ready", &which_3d_dubai_logarithmic_ready, L, kAny, true, flip_rebuild<&V::dubai_logarithmic>),
        row("which_3d_dubai_threshold_ready", &which_3d_dubai_threshold_ready, L, kAny, true, flip<&V::dubai_threshold_on>),
        row("which_3d_dubai_vectors_ready", &which_3d_dubai_vectors_ready, L, kAny, true, flip<&V::dubai_vectors>),
        row("which_3d_dubai_colourmap_select_ready", &which_3d_dubai_colourmap_select_ready, L, kAny, true, flip<&V::use_designer_map>),
        row("which_3d_dubai_marked_events_ready", &which_3d_dubai_marked_events_ready, L, kAny, true, flip_rebuild<&V::dubai_events_only>),
        row("which_3d_dubai_resolution_ready", &which_3d_dubai_resolution_ready, L, kAny, true, act_dubai_resolution),
        // ---- ball ----
        row("which_3d_height_selected_ready", &which_3d_height_selected_ready, L, kAny, true, flip_rebuild<&V::ball_manual_height>),
        // ---- orientation sphere ----
        row("which_3d_osphere_ground_plane_ready", &which_3d_osphere_ground_plane_ready, L, kAny, true, flip<&V::osphere_ground_plane>),
        row("which_3d_osphere_pitch_arc_lines_ready", &which_3d_osphere_pitch_arc_lines_ready, L, kAny, true, flip<&V::osphere_pitch_arc_lines>),
        row("which_3d_osphere_10_degree_ring_ready", &which_3d_osphere_10_degree_ring_ready, L, kAny, true, flip<&V::osphere_ten_degree_rings>),
        row("which_3d_osphere_time_rad_ready", &which_3d_osphere_time_rad_ready, L, kAny, true, act_osphere_spiral),
        row("which_3d_osphere_zero_pitch_ready", &which_3d_osphere_zero_pitch_ready, L, kAny, true, act_osphere_ignore_pitch),
        row("which_3d_osphere_dyncolour_ready", &which_3d_osphere_dyncolour_ready, L, kAny, true, act_osphere_designer),
        row("which_3d_osphere_colour_by_ready", &which_3d_osphere_colour_by_ready, L, kAny, true, act_osphere_colour_by),
        row("which_3d_enable_quat_sphere_ready", &which_3d_enable_quat_sphere_ready, L, kAny, true, flip_rebuild<&V::osphere_quaternion_mode>),
        // ---- rose plot and point compass ----
        row("which_3d_roseplot_heading_smoothed_ready", &which_3d_roseplot_heading_smoothed_ready, L, kAny, true, flip_rebuild<&V::rose_heading_smoothed>),
        row("which_3d_roseplot_heading_mean_show_ready", &which_3d_roseplot_heading_mean_show_ready, L, kAny, true, flip<&V::rose_mean_vector>),
        row("which_3d_roseplot_line_thickness_ready", &which_3d_roseplot_line_thickness_ready, L, kAny, true, flip<&V::compass_split>),
        row("which_3d_roseplot_interrogate_ready", &which_3d_roseplot_interrogate_ready, L, kAny, true, act_rose_interrogate),
        row("which_3d_roseplot_export_histogram_ready", &which_3d_roseplot_export_histogram_ready, L, kAny, true, raise<&which_3d_roseplot_export_histogram_ready_go>),
        row("which_3d_toggle_compass_flat_ready", &which_3d_toggle_compass_flat_ready, L, kAny, true, flip<&V::compass_flat>),
        row("which_3d_compass_display_numerics_ready", &which_3d_compass_display_numerics_ready, L, kAny, true, flip<&V::compass_numerics>),
        row("which_3d_compass_orient_euler_ready", &which_3d_compass_orient_euler_ready, L, kAny, true, flip<&V::compass_orient_euler>),
        // ---- device orientation ----
        row("which_3d_all_orientation_device_ready", &which_3d_all_orientation_device_ready, L, kAny, true, act_device_orientation),
        // ---- GPS ----
        row("which_3d_gps_toggle_full_gps_ready", &which_3d_gps_toggle_full_gps_ready, L, kAny, true, flip_rebuild<&V::gps_whole_track>),
        row("which_3d_gps_flatten_ready", &which_3d_gps_flatten_ready, L, kAny, true, flip_rebuild<&V::gps_flatten>),
        row("which_3d_gps_centralise_ready", &which_3d_gps_centralise_ready, L, kAny, true, flip_rebuild<&V::gps_centralise>),
        row("which_3d_gps_auto_scale_ready", &which_3d_gps_auto_scale_ready, L, kAny, true, flip_rebuild<&V::gps_auto_scale>),
        row("which_3d_gps_single_point_ready", &which_3d_gps_single_point_ready, L, kAny, true, flip_rebuild<&V::gps_single_point>),
        row("which_3d_gps_ground_grid_and_solid_ready", &which_3d_gps_ground_grid_and_solid_ready, L, kAny, true, flip<&V::gps_ground_grid>),
        row("which_3d_gps_long_lat_labels_ready", &which_3d_gps_long_lat_labels_ready, L, kAny, true, flip<&V::gps_long_lat_labels>),
        row("which_3d_gps_shadow_ready", &which_3d_gps_shadow_ready, L, kAny, true, flip<&V::gps_shadow>),
        row("which_3d_gps_hold_ready", &which_3d_gps_hold_ready, L, kAny, true, flip<&V::gps_hold>),
        row("which_3d_gps_vector_ring_cross_ready", &which_3d_gps_vector_ring_cross_ready, L, kAny, true, flip<&V::gps_vector_ring>),
        // ---- cascade rows ----
        row("which_3d_bh_root_create_ready", &which_3d_bh_root_create_ready, L, kAny, true, act_bh_root),
        row("which_3d_bh_create_sub_node_ready", &which_3d_bh_create_sub_node_ready, L, kAny, true, act_bh_sub_node),
        row("which_3d_bh_delete_node_behav_cascade_ready", &which_3d_bh_delete_node_behav_cascade_ready, L, kAny, true, act_bh_delete),
        row("which_3d_bh_address_rings_ready", &which_3d_bh_address_rings_ready, L, kAny, true, act_bh_rings),
        row("which_3d_bh_run_selected_behav_cascade_ready", &which_3d_bh_run_selected_behav_cascade_ready, L, kAny, true, act_bh_run),
        row("which_3d_bh_clear_behav_cascade_ready", &which_3d_bh_clear_behav_cascade_ready, L, kAllThree, true, act_bh_clear),
        row("which_3d_bh_export_structure_ready", &which_3d_bh_export_structure_ready, L, kAny, false, raise<&export_bh_structure_go>),
        row("which_3d_bh_import_structure_ready", &which_3d_bh_import_structure_ready, L, kAny, false, raise<&import_bh_structure_go>),
        row("which_3d_dr_marked_events_ready", &which_3d_dr_marked_events_ready, L, kAny, true, act_dr_marked_events),
        // ---- dead reckoning ----
        row("which_3d_dr_gps_correction_ready", &which_3d_dr_gps_correction_ready, L, kNone, true, dr_flip<&DrSettings::gps_correction, true, true>),
        row("which_3d_dr_gps_vedba_gps_spd_ready", &which_3d_dr_gps_vedba_gps_spd_ready, L, kNone, true, dr_flip<&DrSettings::show_speed_graph, true, true>),
        row("which_3d_dr_graph_bearing_range_error_ready", &which_3d_dr_graph_bearing_range_error_ready, L, kNone, true, dr_flip<&DrSettings::error_graph, true, true>),
        row("which_3d_dr_correction_hairs_ready", &which_3d_dr_correction_hairs_ready, L, kNone, true, dr_flip<&DrSettings::correction_hairs, false, false>),
        row("which_3d_dr_show_bookmark_categories_ready", &which_3d_dr_show_bookmark_categories_ready, L, kNone, true, dr_flip<&DrSettings::bookmark_badges, false, true>),
        row("which_3d_dr_use_pitch_ready", &which_3d_dr_use_pitch_ready, L, kAny, true, dr_toggle<&DrSettings::three_d>),
        row("which_3d_dr_colour_by_alt_ready", &which_3d_dr_colour_by_alt_ready, L, kAny, true, act_dr_colour_mode),
        row("which_3d_dr_ground_grid_ready", &which_3d_dr_ground_grid_ready, L, kAny, true, dr_toggle<&DrSettings::ground_grid, false, false>),
        row("which_3d_dr_solid_grid_ready", &which_3d_dr_solid_grid_ready, L, kAny, true, dr_toggle<&DrSettings::solid_grid>),
        row("which_3d_dr_centralise_ready", &which_3d_dr_centralise_ready, L, kAny, true, dr_toggle<&DrSettings::centralise>),
        row("which_3d_dr_pressure_not_pitch_ready", &which_3d_dr_pressure_not_pitch_ready, L, kAny, true, act_dr_altitude_mode),
        row("which_3d_dr_show_white_line_position_ready", &which_3d_dr_show_white_line_position_ready, L, kAny, true, dr_toggle<&DrSettings::show_white_line, false, false>),
        row("which_3d_dr_show_stack_ready", &which_3d_dr_show_stack_ready, L, kAny, true, act_dr_stack),
        row("which_3d_dr_vedba_limit_ready", &which_3d_dr_vedba_limit_ready, L, kAny, true, dr_toggle<&DrSettings::vedba_limit_on>),
        row("which_3d_dr_vedba_threshold_coeff_ready", &which_3d_dr_vedba_threshold_coeff_ready, L, kAny, true, act_dr_threshold_dialog),
        row("which_3d_dr_define_long_lat_alt_ready", &which_3d_dr_define_long_lat_alt_ready, L, kNone, true, act_dr_start_dialog),
        row("which_3d_dr_define_long_lat_alt_ready", &which_3d_dr_define_long_lat_alt_ready, L, kCtrlAlone, true, act_dr_min_alt_dialog),
        row("which_3d_dr_define_long_lat_alt_ready", &which_3d_dr_define_long_lat_alt_ready, L, kCtrlShift, true, dr_toggle<&DrSettings::use_manual_min_alt>),
        row("which_3d_dr_cont_calc_and_export_to_split_ready", &which_3d_dr_cont_calc_and_export_to_split_ready, L, kAny, true, act_dr_continuous),
        row("which_3d_dr_turning_points_ready", &which_3d_dr_turning_points_ready, L, kNone, true, act_dr_turning_points),
        row("which_3d_dr_turning_points_ready", &which_3d_dr_turning_points_ready, L, kCtrlAlone, true, act_dr_turning_points_option<&V::dr_tp_one_per_second>),
        row("which_3d_dr_turning_points_ready", &which_3d_dr_turning_points_ready, L, kCtrlShift, true, act_dr_turning_points_option<&V::dr_tp_mark_events>),
        row("which_3d_dr_turning_points_ready", &which_3d_dr_turning_points_ready, L, ModPattern::only(kAltKey), false, raise<&export_turning_point_summaries_from_dr_go>),
        row("which_3d_dr_turning_points_ready", &which_3d_dr_turning_points_ready, L, kCtrlAltOnly, true, act_dr_tp_interrogate),
        row("which_3d_dr_height_graph_ready", &which_3d_dr_height_graph_ready, L, kAny, true, act_dr_graph_mode),
        row("which_3d_dr_long_lat_labels_ready", &which_3d_dr_long_lat_labels_ready, L, kNoCtrl, true, dr_toggle<&DrSettings::long_lat_labels, false, false>),
        row("which_3d_dr_long_lat_labels_ready", &which_3d_dr_long_lat_labels_ready, L, kCtrlHeld, true, act_dr_lock_limits),
        row("which_3d_dr_vector_ring_cross_ready", &which_3d_dr_vector_ring_cross_ready, L, kAny, true, dr_toggle<&DrSettings::vector_ring, false, false>),
        row("which_3d_dr_store_in_main_array_ready", &which_3d_dr_store_in_main_array_ready, L, kAny, true, act_dr_store),
        row("which_3d_dr_clear_main_array_ready", &which_3d_dr_clear_main_array_ready, L, kAny, true, act_dr_clear),
        row("which_3d_dr_overlay_gps_ready", &which_3d_dr_overlay_gps_ready, L, kAny, true, act_dr_overlay),
        row("which_3d_dr_altitude_metres_ready", &which_3d_dr_altitude_metres_ready, L, kAny, true, dr_toggle<&DrSettings::altitude_metres>),
        row("which_3d_dr_backing_ready", &which_3d_dr_backing_ready, L, kAny, true, dr_toggle<&DrSettings::backing, false, false>),
        row("which_3d_dr_scale_bar_ready", &which_3d_dr_scale_bar_ready, L, kAny, true, dr_toggle<&DrSettings::scale_bar, false, false>),
        row("which_3d_dr_wind_vector_ready", &which_3d_dr_wind_vector_ready, L, kAny, true, dr_toggle<&DrSettings::wind_on>),
        row("which_3d_dr_gps_first_last_only_ready", &which_3d_dr_gps_first_last_only_ready, L, kAny, true, act_dr_first_last),
        row("which_3d_dr_gps_ground_truth_marked_events_ready", &which_3d_dr_gps_ground_truth_marked_events_ready, L, kAny, true, dr_toggle<&DrSettings::ground_truth_me_only>),
        row("which_3d_dr_DEM_ready", &which_3d_dr_DEM_ready, L, kAny, true, dr_toggle<&DrSettings::dem, false, false>),
        row("which_3d_dr_smooth_raw_vedba_ready", &which_3d_dr_smooth_raw_vedba_ready, L, kAny, true, dr_toggle<&DrSettings::smoothed_vedba>),
        // ---- parallel coordinates ----
        row("which_3d_parallel_coords_opacity_ready", &which_3d_parallel_coords_opacity_ready, L, kAny, true, act_parallel_reset),
        row("which_3d_parallel_coords_histograms_ready", &which_3d_parallel_coords_histograms_ready, L, kAny, true, flip<&V::parallel_axis_histograms>),
        row("which_3d_parallel_coords_all_data_ready", &which_3d_parallel_coords_all_data_ready, L, kAny, true, flip_rebuild<&V::parallel_all_points>),
        row("which_3d_parallel_coords_mark_events_ready", &which_3d_parallel_coords_mark_events_ready, L, kAny, true, act_parallel_mark_events),
        row("which_3d_parallel_coords_filter_by_mark_events_ready", &which_3d_parallel_coords_filter_by_mark_events_ready, L, kNoCtrl, true, act_parallel_filter),
        row("which_3d_parallel_coords_filter_by_mark_events_ready", &which_3d_parallel_coords_filter_by_mark_events_ready, L, kCtrlHeld, true, act_parallel_filter_commit),
        // ---- centripetal track ----
        row("which_3d_centripetal_tri_fill_ready", &which_3d_centripetal_tri_fill_ready, L, kAny, true, flip<&V::centripetal_tri_fill>),
        row("which_3d_centripetal_add_to_buffer_ready", &which_3d_centripetal_add_to_buffer_ready, L, kNoCtrl, true, act_centripetal_add),
        row("which_3d_centripetal_add_to_buffer_ready", &which_3d_centripetal_add_to_buffer_ready, L, kCtrlHeld, true, act_centripetal_clear),
        row("which_3d_centripetal_export_ready", &which_3d_centripetal_export_ready, L, kAny, false, raise<&which_3d_centripetal_export_ready_go>),
        // ---- rotation correction and fly-wires ----
        row("which_3d_newflywire_fw1_ready", &which_3d_newflywire_fw1_ready, L, kAny, true, act_flywire_1),
        row("which_3d_newflywire_fw2_ready", &which_3d_newflywire_fw2_ready, L, kAny, true, act_flywire_2),
        row("which_3d_newflywire_store_ready", &which_3d_newflywire_store_ready, L, kNoCtrl, true, act_flywire_store_select),
        row("which_3d_newflywire_store_ready", &which_3d_newflywire_store_ready, L, kCtrlNoAlt, true, act_flywire_store),
        row("which_3d_newflywire_store_ready", &which_3d_newflywire_store_ready, L, kCtrlAlt, true, act_flywire_smooth),
        row("which_3d_store_orientation_corrections_ready", &which_3d_store_orientation_corrections_ready, L, kAny, true, act_store_correction),
        row("which_3d_apply_to_me_orientation_corrections_ready", &which_3d_apply_to_me_orientation_corrections_ready, L, kAny, true, act_apply_to_me),
        row("which_3d_apply_to_all_orientation_corrections_ready", &which_3d_apply_to_all_orientation_corrections_ready, L, kAny, true, act_apply_to_all),
        row("which_3d_undo_selected_orientation_corrections_ready", &which_3d_undo_selected_orientation_corrections_ready, L, kAny, true, act_undo_selected),
        row("which_3d_undo_all_orientation_corrections_ready", &which_3d_undo_all_orientation_corrections_ready, L, kAny, true, act_undo_all),
        row("which_3d_view_2d_orientation_corrections_ready", &which_3d_view_2d_orientation_corrections_ready, L, kAny, true, act_view_2d),
        // ---- magnetometer correction ----
        row("which_3d_bkgd_mag_corr_ready", &which_3d_bkgd_mag_corr_ready, L, kNone, false, act_mag_select),
        row("which_3d_bkgd_mag_corr_ready", &which_3d_bkgd_mag_corr_ready, L, kCtrlAlone, false, act_mag_undo),
        row("which_3d_bkgd_mag_corr_ready", &which_3d_bkgd_mag_corr_ready, L, kShiftAlone, false, act_mag_clip_vector),
        row("which_3d_mag_corr_stage2_ready", &which_3d_mag_corr_stage2_ready, L, kAny, false, act_mag_fit),
        row("which_3d_mag_corr_stage3_ready", &which_3d_mag_corr_stage3_ready, L, kAny, false, act_mag_apply),
        row("which_3d_mag_corr_synth_ready", &which_3d_mag_corr_synth_ready, L, kAny, false, act_mag_synth),
        row("which_3d_mag_corr_stage2_synth_ready", &which_3d_mag_corr_stage2_synth_ready, L, kAny, false, act_mag_stage2_synth),
        row("which_3d_mag_corr_stage2_multi_synth_ready", &which_3d_mag_corr_stage2_multi_synth_ready, L, kAny, false, act_mag_multi_accept),
        row("which_3d_mag_corr_stage2_multi_synth_cancel_ready", &which_3d_mag_corr_stage2_multi_synth_cancel_ready, L, kAny, false, act_mag_multi_cancel),
        row("which_3d_mag_compass_points_split_ready", &which_3d_mag_compass_points_split_ready, L, kAny, true, act_mag_compass_split),
        row("which_3d_mag_compass_points_split_accept_ready", &which_3d_mag_compass_points_split_accept_ready, L, kAny, true, act_mag_split_accept),
        row("which_3d_all_mag_align_push_ready", &which_3d_all_mag_align_push_ready, L, kAny, true, act_mag_align_push),
        row("which_3d_all_mag_alignment_ready", &which_3d_all_mag_alignment_ready, L, kAny, true, act_all_mag_alignment),
    };
    // The vector is static, so spans over it stay valid for the whole run.
    return rows;
}

}  // namespace

// A read-only view of the static action table.
std::span<const ActionRow> settings_action_rows() { return action_rows(); }

// Runs the magnetometer selection action with a default-constructed press context, for callers
// outside the table.
void toggle_mag_corr_bm_selection() { act_mag_select(PressContext{}); }

}  // namespace zark
