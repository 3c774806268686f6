// Globals of the specialised analyses (cytometry, urchin, motion capture, neural network).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline bool enable_network_cb_val = false;  // the neural network is enabled ("NW en?")
inline int lidar = 0;
inline bool heart_rate_file_loaded = false;
inline int normalised_cell_count = 0;
inline int cyto = 0;
inline int cell_count_value = 0;
inline int urchin1_set = 0;
inline int urchin2_set = 0;
inline int urchin = 0;
inline int brain = 0;
inline bool cyto_match_made = false;
inline int xcorr_response_threshold_markers_count = 0;
inline int cell_count_for_export = 0;
inline int xcorr_number_snippets = 0;
inline int cyto_ch0_offset_val = 0;
inline int cyto_ch1_offset_val = 0;
inline int cyto_ch2_offset_val = 0;
inline int cyto_ch3_offset_val = 0;
inline int centroid_time_start_hour = 0;
inline int centroid_time_start_minute = 0;
inline int centroid_time_start_second = 0;
inline int centroid_pressure_start = 0;
inline int centroid_time_stop_hour = 0;
inline int centroid_time_stop_minute = 0;
inline int centroid_time_stop_second = 0;
inline int centroid_pressure_stop = 0;
// The last centroid found: a unit vector.
inline double centroid_x_val = 0;
inline double centroid_y_val = 0;
inline double centroid_z_val = 0;
inline int centroids = 0;
inline double vicon_full_vertical_offset = 0;
inline double vicon_sub_vertical_offset = 0;

}  // namespace zark

// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline bool vicon_vl_vicon_link_cb_val = false;  // snapshot of vicon_vl_vicon_link_cb

}  // namespace zark

namespace zark {
inline int vic_this_time = 0;  // the file chosen now is a motion-capture file
}  // namespace zark

// ---- The cytometry tab's snippet list and its chart ----
namespace zark {

inline std::vector<std::int32_t> xcorr_pairs;         // start, stop of every snippet
inline std::vector<std::int32_t> xcorr_pair_channel;  // channel index (0 to 3 for channels 125 to 128) per snippet
// The samples the snippet chart ("chart1", series "Series1") draws.
inline std::vector<double> cyto_chart_samples;

}  // namespace zark
