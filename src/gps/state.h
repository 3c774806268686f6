// Globals of GPS import and synchronisation.
#pragma once

#include <vector>

#include "gps/fixes.h"
#include "gps/sync.h"

namespace zark {

// Fixes loaded (from the logger's GPS area or a GPS file): of the first file
// when several are loaded.
inline int GPS_coords = 0;
// Per fix, columns of the table in use (gps/fixes.h): second of the day,
// distance to the next fix (km) and seconds from the previous fix.
inline std::vector<double>& gps_accum_time = gps_fixes().accum_time;
inline std::vector<double>& gps_dist = gps_fixes().dist;
inline std::vector<double>& gps_time_diff = gps_fixes().time_diff;
// Per fix, 1 when the environment search marked it.
inline std::vector<std::uint8_t>& gps_inequalities_selected = gps_fixes().inequalities_selected;
// The first and last fix of the range shown (after a resample or filter: the whole track).
inline int gps_first_coord = 0;
inline int gps_last_coord = 0;

// Per loaded file, its first and last fix inside the view window
// (sync_multi_gps_to_extremes) and whether a start was found.
inline std::vector<GpsFileWindow> gps_multi_sync_start_stop;

// The older 3D GPS view: shown while its check box (`gps_view_3d`) is ticked,
// turned about x and z by dragging (tenths of a degree, 0 … 5,400).
inline bool gps_view_3d_val = false;
inline int opengl_gps_rotate_x_val = 0;
inline int opengl_gps_rotate_z_val = 0;

}  // namespace zark

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline int gps_save_increment_suffix = 1;
inline int opengl_gps_rotate_control_scale_val = 1000;
inline double opengl_gps_lighting_const_tb_val = 0.5;
inline int gps_ptp_slider_val = 1;
inline int gps_ptp_slider_window_val = 1000;
inline int dr_gps_fix = 1;
inline double elevation_aspect_ratio = 1.0;
inline int elevation_sub_sample = 5;
inline int tort_view_2d_int_val = 1;
inline int tort_surface_smoothing_tb_val = 4;
inline double tort_3d_amplitude_actual_val = 0.01;
inline bool split_loaded_gps_arrays_created = false;
inline bool elevation_data_loaded = false;
inline bool gps_resync_done = false;
inline int gps_link_extremes = 0;
inline bool gps_environ_loaded = false;
inline bool dr_continuous_calc_export_to_split_x_running = false;
inline int dr_continuous_export_economise_on_redraw_vis = 0;
inline int dr_ground_truth_error_report = 0;
inline bool gps_ground_speed_present = false;
inline double dr_continuous_calc_export_to_split_x = 0;
inline double gps_all_altitude_addition_offset = 0;  // mean height of the elevation grid (whole metres)
inline int elevation_points = 0;
inline int rugby_time_start = 0;
inline int rugby_time_stop = 0;
inline int multi_gps_files_count = 0;
inline double tort_3d_min = 0;
inline double tort_3d_max = 0;
inline int gps_ptp_loaded_start_val = 0;
inline int gps_ptp_loaded_stop_val = 0;
inline bool gps_full_sync_done = false;
inline int max_gps_coords = 0;
inline int gps_ctr = 0;
inline int gps_timer_value = 0;
inline bool gps_update_only = false;

}  // namespace zark

// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline double tort_data_scale_val = 1.0;  // snapshot of tort_data_scale

}  // namespace zark

namespace zark {
// The GPS graph was clicked since the last snapshot.
inline bool gps_graph_clicked = false;
}  // namespace zark

// ---- GPS button of a new load, plate, altitude and fix switches ----
namespace zark {

inline int new_load_gps_button = 0;
inline int draw_gps_plate_not = 0;
inline bool altitude_cb_val = false;
inline bool fix_long_lat_alt_cb_val = false;

}  // namespace zark

// ---- Ground offset of the GPS elevation in the view ----
namespace zark {

inline int opengl_gps_elevation_ground_offset_tb_val = 0;
// Divisor of the scene track's heights (metres per scene unit); below 1 counts as 1.
inline int opengl_gps_elevation_scale_down_slider_val = 1;

}  // namespace zark

// ---- The elevation grid, its mesh and the terrain's settings ----
namespace zark {

// Grid rows (latitude) and columns (longitude); heights of row r, column c at r x columns + c.
inline int elevation_lat_points = 0;
inline int elevation_long_points = 0;
inline std::vector<double> elevation_data;         // heights in metres (with sea noise)
inline std::vector<double> elevation_data_backup;  // the heights as loaded
inline double elevation_long_min = 0, elevation_long_max = 0, elevation_lat_min = 0, elevation_lat_max = 0;
inline int elevation_data_min_value = 0;  // lowest and highest height, truncated
inline int elevation_data_max_value = 0;
// Lowest height minus the mean height (the lower plane).
inline int gps_all_altitude_addition_offset_range = 0;
// The mesh: 6 vertices x (x, y, z) and 6 x (red, green, blue, alpha) per quad.
inline std::vector<double> elev_vertices;
inline std::vector<double> elev_vertices_col;
inline int elevation_vertices = 0;
inline int opengl_gps_elevation_sea_roughness_slider_val = 35;

}  // namespace zark

// ---- IMASEN records ----
namespace zark {

inline int imasen_coords = 0;                  // records read
inline std::vector<double> imasen_coords_data;  // 13 values per record

}  // namespace zark

// ---- The tortuosity surface ----
namespace zark {

// Step rows by event columns; cell (step i, event e) at (i - first step) x
// tort_sweep_width - tort_sweep_events_start + e. Allocated when first used.
inline std::vector<float> tort_2d_array;
inline std::vector<float> tort_2d_array_average;
inline int tort_sweep_width = 0;
inline int tort_sweep_events_start = 0, tort_sweep_events_stop = 0;
inline int tort_sweep_stored_step_start = 0, tort_sweep_stored_step_stop = 0;
inline int tort_sweep_step_start_val = 0, tort_sweep_step_stop_val = 0;
inline double tort_max_height_watershed = 0;
inline double tort_max_height_watershed_average = 0;
inline bool tort_surface_smoothing_cb_val = false;  // snapshot of "Surface smoothing"

}  // namespace zark
