// Globals of the behaviour expression builder and the time-series markers.
#pragma once

#include <cstdint>
#include <string>

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline int expression_build_adjust_values_type = -1;
inline int time_series_vertical_position = 200;
inline int time_series_markers_num_of_channels = 8;
inline int time_series_store_num = 0;
inline bool time_series_go_pressed = false;
inline int time_series_validated_for_live = 0;
inline bool time_series_use_pressed = false;
inline int time_series_marker_indicator = 0;
inline bool time_series_abort_pressed = false;
inline bool time_series_marker_found = false;
inline int time_series_indicator_value = 0;
inline bool time_series_marker_interim_found = false;
inline bool expression_build_bookmark_whole_file_cb_val_do = false;
inline int bad_equation_halt_search = 0;
inline int expression_build_time_series_expressions_count = 0;
inline int time_series_markers_counter = 0;
inline int time_series_expression_builder_range_start_tb_val = 0;
inline int time_series_expression_builder_range_stop_tb_val = 0;
inline int expression_build_blindspot_step = 0;
inline int expression_build_blindspot = 0;
inline int expression_build_fft_left_limit = 0;
inline int expression_build_fft_right_limit = 0;
inline int expression_build_fft_amplitude_threshold = 0;
inline int time_series_local_test = 0;
inline int expression_builder_bracket_count = 0;
inline int expression_build_bookmark_or_mark_events = 0;
inline int expression_build_number_in_store = 0;
inline int expression_build_bookmark_start_values = 0;
inline int expression_build_bookmark_stop_values = 0;
inline int expression_build_expression_values_pointer = 0;
inline int time_series_all_time_series = 0;
inline bool time_series_expression_builder_evaluate_running = false;

}  // namespace zark

namespace zark {
// Names of the two expressions being built.
inline std::string expression_build_expression_name_1;
inline std::string expression_build_expression_name_2;
}  // namespace zark

namespace zark {
// Selections and switches of the builder's time-series page.
inline int time_series_combo_val = 0;                       // selected stored time series
inline bool time_series_range_entire_file_cb_val = false;   // run the series over every split
inline bool expression_build_bookmark_whole_file_cb_val = false;
inline bool time_series_dynamic_sequencing_cb_val = false;
inline bool expression_builder_time_series_live_track_cb_val = false;
// Searches that hit a match beyond bit 30 of channel 76 are told once.
inline bool time_series_bit_limit_reported = false;
}  // namespace zark

// ---- Time-series search of the expression builder ----
namespace zark {

inline int ts_hit = 0;
inline int ts_expression_builder_event_hit = 0;
inline int ts_expression_builder_search = 0;
inline int add_to_time_series = 0;

}  // namespace zark
