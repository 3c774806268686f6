// Globals of the application shell: screen limits and the arrays made once at
// start-up and kept for the whole run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zark {

// Display width minus 20 pixels; set once when the main window is built.
inline int windows_max_horiz_res = 0;
// Display height minus 90 pixels (a result of 630 becomes 2100); set once when
// the main window is built.
inline int windows_max_vert_res = 0;

// Made once at start-up (first_allocations.h) and kept until exit.
inline std::vector<std::int32_t> fft_hist_array;        // 100,000 bins of the FFT histogram
inline std::vector<std::uint8_t> memblock;              // one 512-byte logger sector
inline std::vector<std::uint8_t> command_line;          // 113 bytes of a live command line
inline std::vector<double> realtime_acc;                // live-capture rings, 300 each
inline std::vector<double> realtime_spdacc;
inline std::vector<double> realtime_mag;
inline std::vector<double> realtime_spdmag;
inline std::vector<double> realtime_acc_median;
inline std::vector<double> realtime_mag_median;
inline std::vector<double> realtime_calibration;        // 120,000 live calibration values
inline std::vector<double> realtime_calibration_colour; // 160,000 colour values, all 1.0 at start
inline int realtime_average_position_counter = 0;
inline bool realtime_calibration_running = false;
inline int realtime_calibration_index = 0;

}  // namespace zark

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline std::filesystem::path ini_newDir;  // per-user settings folder (ZARK)
inline bool debug_console_available = true;
inline int form_size_width = 0;
inline int form_size_height = 0;
inline int pre_enter_main_loop = 0;
inline int full_timing_correction = 0;
inline int num_burst_chans = 0;
inline int new_load_gps_button = 0;
inline bool best_guess_frequency_done = false;
inline bool loading_tdo = false;
inline int date_has_been_set = 0;
inline bool sd_card_resets_detected = false;
inline int undersampled_raw_merge_a = 0;
inline int undersampled_raw_merge_b = 0;
inline int sd_card_resets_count = 0;
inline bool adjust_all_time = false;
inline bool debug_console_fns_val = false;
inline bool debug_console_already_created = false;
inline bool check_for_resolution_file_found = false;
inline bool split_loaded_arrays_created = false;
inline bool tdo_loaded = false;
inline int ombrel20_865Hz = 0;
inline int ombrel20_acc_1000Hz = 0;
inline bool reveal_horiz_lines_ends = false;
inline int vantalog_recovery_file = 0;
inline bool first_3d_show = false;
inline int slide_skyscraper = 0;
inline bool fix_long_lat_alt_cb_val = false;
inline int ts_hit = 0;
inline int ts_expression_builder_event_hit = 0;
inline int ts_expression_builder_search = 0;
inline int vader = 0;
inline int onion_split = 0;
inline int status_window = 0;
inline int merge_multi = 0;
inline int vic = 0;
inline int directory_set = 0;
inline int sky_data_valid = 0;
inline int timer_average_begin = 0;
inline int timer_average_defined = 0;
inline bool timer_average_test_complete = false;
inline bool sky_rate_test_complete = false;
inline int slide_skyscraper_pause_button = 0;
inline int csv = 0;
inline int update_2d_hist_after_passthru = 0;
inline int update_2d_hist_after_passthru_3d_first = 0;
inline int force_2d_redraw = 0;
inline int bm_multisession_save_by_category = 0;
inline int in_analyis_mode = 0;
inline int new_selector_menu = 0;
inline bool new_selector_menu_vis_created = false;
inline int new_selector_menu_temp_vis = 0;
inline int draw_gps_plate_not = 0;
inline int read_pixels_check = 0;
inline int cv_avi_write = 0;
inline int cv_avi_write_frame = 0;
inline int cv_avi_write_initialise = 0;
inline int cv_avi_write_frame_close = 0;
inline int acc_pressure = 0;
inline int acc_pressure_1st_line = 0;
inline int quick_load = 0;
inline int colourmaps_global_count = 0;
inline bool graph_bitwise_cb_val = false;
inline int enable_1d_2d_hist_set_range = 0;
inline int visual_instance_named = 0;
inline int roseplot_counter = 0;
inline bool which_osphere_colour_limits_selected_ready = false;
inline int dynamic_window_sizing = 0;
inline bool first_ever_open3d = false;
inline int pie_marked_events_stats = 0;
inline int pie_full = 0;
inline int show_marked_events_pie_charts = 0;
inline int show_marked_events_pie_charts_full_data = 0;
inline int pie_full_data_processed = 0;
inline int ombrel2 = 0;
inline int ombrel_magwheel = 0;
inline int split_list_counter = 0;
inline int actual_load_save_all_selective = 0;
inline int dead_reckon_continuous_was_selected = 0;
inline int current_device_orientation = 0;
inline int clean_mag_y_data_val = 0;
inline int add_to_time_series = 0;
inline int rawpartial = 0;
inline int diffs_turning_point_threshold = 0;
inline double diffs_turning_points_max = 0;
inline int diffs_turning_points_min_gap = 0;
inline int diffs_turning_points_max_gap = 0;
inline int cyph_fail = 0;
inline int cyph_tested = 0;
inline double phoenix_store_left = 0;
inline int phoenix_store_right = 0;
inline int phoenix_generate = 0;
inline int phoenix_run = 0;
inline int zark_file = 0;
inline int zark_file_num_channels = 0;
inline int zark_file_record_size = 0;
inline int zark_file_data_start = 0;
inline bool zark_file_date_present = false;
inline bool zark_file_time_present = false;
inline bool zark_file_date_time_present = false;
inline bool zark_file_no_timing_present = false;
inline int simple = 0;
inline int slide_network_server = 0;
inline int network_server_connected = 0;
inline int max_ellipse_rod_adjust = 0;
inline int max_ellipse_mousex = 0;
inline int max_ellipse_mousey = 0;
inline double acc_scale_set_extreme_left = 0;
inline int acc_scale_set_extreme_right = 0;
inline int acc_scale_set_button_clicked = 0;
inline int clean_mag_y_data_val_switch = 0;
inline int ombrel_remag = 0;
inline int pw_tb_val = 0;
inline int cap_file = 0;
inline int cat_file = 0;
inline bool altitude_cb_val = false;
inline bool first_split_loaded = false;
inline int max_ellipse = 0;
inline bool col_timing_created = false;
inline bool cap_timing_created = false;
inline int selecting_data_split_value_store = 0;
inline int combo_panel_current_val = 0;
inline int debug_textbox_counter = 0;
inline int update_loop_value = 0;
inline int main_array_pointer = 0;
inline int slide_skyscraper_pause = 0;
inline int average_pause = 0;
inline int timer_average_curve_count = 0;
inline int timer_average_marker = 0;
inline bool last_toggle = false;
inline double subtract_decimal_seconds = 0;  // seconds taken off the milliseconds
inline int events_to_skip = 0;
inline int previous_split_trigger = 0;
inline bool toggle_overlay = false;
inline bool prepare_type_select = false;
inline bool prep_side_swipe = false;
inline int obx_file = 0;
inline int qev_file = 0;
inline bool load_all_channels_fn = false;
inline int graph_data_d2c_count = 0;
inline int graph_data_d5c_count = 0;
inline bool analysing_data = false;
inline int _2d_graphs_controllable = 0;
inline int _2d_graphs_acc_mag_corrections = 0;
inline bool _2d_graphs_acc_mag_corrections_sel = false;
inline bool _2d_graphs_acc_mag_corrections_ready = false;
inline int CB4_autoscale_val = 0;
inline bool splits_loaded = false;
inline int multi_counter = 0;
inline int hour_offset_val = 0;
inline int minute_offset_val = 0;
inline int second_offset_val = 0;
inline int total_offset_val = 0;
inline int finger_acc = 0;
inline int finger_start_marker = 0;
inline int finger_pointer = 0;
inline int finger_records = 0;
inline int close_axis_detail_select = 0;
inline bool set_split_enabled = false;
inline bool first_load = false;
inline double bat_val_Text = 0;
inline double bat2_val_Text = 0;
inline bool prepare_for_bookmark = false;
inline bool prepare_for_select_new_load = false;
inline double light_val_Text = 0;
inline double light2_val_Text = 0;
inline bool animate_left_white_line = false;
inline int max_halves = 0;
inline int offset_day_counter = 0;
inline bool eof_reached = false;
inline int final_number = 0;
inline int position = 0;
inline int counter = 0;
inline int update_fft_graph = 0;
inline int resync_gps = 0;
inline bool grabbing = false;
inline bool selecting_data = false;
inline int cvx2_scaled = 0;
inline bool total_percentage_complete = false;
inline int animate_mode = 0;
inline int old = 0;
inline int update_windows_5000_events_marker = 0;
inline int inputcorrect = 0;
inline int prestore_ptr = 0;
inline int raw_type = 0;
inline int av_loop = 0;

}  // namespace zark

namespace zark {
// Command strings shown by the main form.
inline std::string command_string_actual = "Command string";
inline std::string command_string_actual_special = "Special chars";
}  // namespace zark

// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline bool interpolate_cb_val = false;  // snapshot of interpolate_cb
inline bool start_network_marked_events_cb_val = false;  // snapshot of start_network_marked_events_cb

}  // namespace zark
