// Globals of the recording import: what the analysis of a logger recording
// settles (sensor set, record layout, calibration), the whole-recording tables
// it builds, and the state of the record decoder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/day_counter_table.h"
#include "core/paged_bytes.h"

namespace zark {

// ---- Sensor set and record layout (command sector) ----
inline int dud_file = 0;              // both markers 0 in the first record or sector
inline int acc = 0;                   // accelerometer present
inline int mag = 0;                   // magnetometer present
inline int tmp = 0;                   // temperature present
inline int prs = 0;                   // pressure present
inline int anlg = 0;                  // analogue channel present
inline int gps = 0;                   // logger GPS present
inline int gps_transfer = 0;          // logger GPS fixes follow the data
inline int ctr = 0;                   // data points counted by the analysis
inline int mag_speed_sensor = 0;      // magnetic speed sensor present
inline int graphene_sensor = 0;       // "H" in the command sector
inline int keller = 0;                // Keller depth sensor
inline std::string pressure_string = "Pressure hbar";  // pressure label ("Pressure bar" with a Keller sensor)
inline int byte_length = 5;           // bytes per record-mode record
inline int acc_mag_only = 0;
inline int acc_only = 0;
inline int f60 = 0;                   // rate code "60": analogue goes to channel 38
inline int fly_wire_loaded = 0;
inline int fire_wire_tp = 0;
inline int thirty_two_gb_card = 0;
inline int GPS_recovery = 0;          // command-sector GPS recovery request
inline int issue3b = 0;
inline int issue3f = 0;
inline int daily_duty_cycle = 0;
inline int daily_duty_cycle_on = 0;
inline int daily_duty_cycle_off = 0;
inline double g_range_coeff = 0.012;  // g per count of the 12-bit acceleration
inline int gps_data_preloaded = 0;    // GPS fixes came from a GPS file before the analysis

// ---- Structure codes (header sector) ----
inline int chopped_file = 0;          // the recording was cut
inline int calc_pressure_on_load = 0;
inline int calc_pressure_mag_on_load = 0;
inline int calc_mini_pressure_on_load = 0;
inline int dual_keller = 0;
inline int dual_keller_mag_acc = 0;
inline int new_flywire_2 = 0;
inline int acc_mag_32gb = 0;
inline int loading_kobbin_data_acc_mag = 0;
inline int kobbin_acc_mag_temp_pressure_40130404 = 0;
inline int structure_type_ZOI = 0;
inline int structure_type_ZVY = 0;
inline int graphene_bendy_sensor = 0;
inline int kobbin_vantalog_dont_switch_mag_yz = 0;
inline int digital_light_no_batt = 0;
inline int pravik = 0;
inline int undersample_load_ratio = 1;  // sector layout's rounding unit of window lengths

// ---- Calibration sets (header sector) ----
inline std::int16_t pressure_AC1 = 0, pressure_AC2 = 0, pressure_AC3 = 0;
inline std::uint16_t pressure_AC4 = 0, pressure_AC5 = 0, pressure_AC6 = 0;
inline std::int16_t pressure_B1 = 0, pressure_B2 = 0, pressure_MB = 0, pressure_MC = 0, pressure_MD = 0;
inline int pressure_lAC1 = 0, pressure_lAC2 = 0, pressure_lAC3 = 0, pressure_lAC4 = 0, pressure_lMB = 0,
           pressure_lMC = 0;
inline std::uint16_t dig_T1 = 0;
inline std::int16_t dig_T2 = 0, dig_T3 = 0;
inline std::uint16_t dig_P1 = 0;
inline std::int16_t dig_P2 = 0, dig_P3 = 0, dig_P4 = 0, dig_P5 = 0, dig_P6 = 0, dig_P7 = 0, dig_P8 = 0,
                    dig_P9 = 0;
inline std::uint16_t mini_pressure_C0 = 0, mini_pressure_C1 = 0, mini_pressure_C2 = 0, mini_pressure_C3 = 0,
                     mini_pressure_C4 = 0, mini_pressure_C5 = 0, mini_pressure_C6 = 0;
inline bool pressure_factory_values_good = false;
inline int keller_sensor_range = 30;  // bar: 10, 30 or 100

// ---- Whole-recording tables built by the analysis ----
// Six values per data point: day counter, hour, minute, second, month,
// year - 2000, held as runs of equal values (see core/day_counter_table.h).
// 16-bit values, so a recording longer than 127 days keeps counting days.
inline DayCounterTable day_counter_info;
inline PagedBytes marked_events_global;
inline std::vector<int> audio_triggers;
inline bool audio_triggers_present = false;
inline std::array<std::int32_t, 100> daily_duty_cycle_jump_points{};
inline int daily_duty_cycle_jump_points_ctr = 0;
inline std::int64_t max_number_of_events = 0;
inline int start_dval = 0, start_hval = 0, start_mval = 0, start_sval = 0;
inline int stop_dval = 0, stop_hval = 0, stop_mval = 0, stop_sval = 0;
inline int freq_ctr = 0;              // data points within the first whole second (record mode)
inline int vl_day_counter = 0;        // day counter of the first analysis pass
inline std::vector<std::uint8_t> gpsblock;  // one 36-byte GPS fix
// The logger's own GPS fixes, 36 bytes each, as read from the GPS area.
inline std::vector<std::array<std::uint8_t, 36>> gps_array;

// ---- Record decoder state ----
inline std::int64_t ctr_1000000 = 0;  // data point being written in the split
inline std::array<double, 3> main_array{};
inline int gps_coord_counter = 0;     // running GPS fix number of the split
inline int gps_timer_value_previous = -1;  // second of day of the last matched fix
inline bool skip_gps_sync = false;    // "Skip GPS time sync"

// ---- Start-page read-outs and inputs of the analysis ----
// Texts of the start page's boxes that the analysis reads and writes, named
// after their controls; the control store takes them over when it lands.
struct AnalysisControls {
    std::string textBox2;             // file to analyse
    std::string eventsperfile = "1000000";
    std::string textBox4 = "0";       // data points of the recording
    std::string hours_est;
    std::string xfiles;
    std::string freq_det_val;
    std::string start_d, start_h, start_m, start_s;
    std::string stop_d, stop_h, stop_m, stop_s;
    std::string day_offset, month_offset, year_offset;
    std::string GPS_yes_no = "No";
    std::string number_GPS = "0";
    bool export_GPS_enabled = false;
    bool keller_depth_choice_panel_visible = false;
    bool interpolate_cb_visible = false;
    bool convertnow_enabled = false;
    std::string select_file_to_convert_button = "Select data file";
};
inline AnalysisControls analysis_controls;

// ---- Kind of the loaded recording (derived channels read these) ----
inline int raw = 0;               // an own .raw file is loaded
inline int undersampled_raw = 0;  // an undersampled own .raw file is loaded
inline int col_file = 0;          // a .col file is loaded

}  // namespace zark

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline int number_of_splits_in_file = 1;  // 2 x n - 1 for a recording n split lengths long
inline int skip_length = 0;  // unused bytes at the end of each 512-byte sector
inline int select_data_file_selection = 2;
inline int tdo_time_adjust_mode = 3;
inline bool time_date_offsets_applied = true;
inline int interpolate_incoming_data = 1;
inline int best_guess_frequency_possible = 1;
inline int alt_press_delta_step_tb_val = 40;
inline int suffix = 1;
inline bool first_run = true;

}  // namespace zark

// ---- Time correction points: data points of the recording with their true
// date and time, from which the recording is re-timed ----
namespace zark {

inline constexpr int kMaxTimeCorrectionPoints = 100;

struct time_correction_points {
    std::int32_t point_count = 0;  // correction points entered, 0 to 100
    std::array<std::int32_t, 100> point_event{};              // whole-recording data point, increasing
    std::array<double, 100> point_seconds_per_event{};        // seconds per data point to the next point
    std::array<std::int32_t, 100> point_day{}, point_month{}, point_year{};  // year with four digits
    std::array<std::int32_t, 100> point_hour{}, point_minute{}, point_second{};
    bool hover_previous = false, hover_next = false, hover_delete = false, hover_add = false,
         hover_extrapolate_before = false;
    bool extrapolate_before = false;  // re-time the data points before the first point too
    bool hover_extrapolate_after = false;
    bool extrapolate_after = false;   // re-time the data points after the last point too
    bool hover_recalculate = false;
    std::int32_t selected_point = 0;
    std::array<std::string, 100> point_label{};
};
inline time_correction_points time_Correction_Points;

}  // namespace zark

// ---- Time base: milliseconds, white-line offsets and the time/date tab ----
namespace zark {

// Milliseconds of each data point of the whole recording, read from .zark files.
inline std::vector<std::int16_t> day_counter_info_decimals;
// White-line time setting: the data point from which the recording's date and
// time hold, its date, and the seconds added from there on.
inline std::int64_t tdo_left_white_line_value = 0;
inline int tdo_left_white_line_value_day = 0;
inline int tdo_left_white_line_value_month = 0;
inline int tdo_left_white_line_value_year = 0;
inline std::int64_t tdo_time_difference_in_seconds = 0;
inline bool tdo_wl_checked = false;  // state of time_offset_at_whiteline_cb when the offset was applied

// Controls of the time and date tab, named after them, at their designer
// values (the start date boxes are analysis_controls' day/month/year_offset).
struct TimeDateControls {
    std::string hour_offset = "7";
    std::string minute_offset = "22";
    std::string second_offset = "0";
    bool time_offset_at_whiteline_cb = false;
    bool offset_boxes_read_only = false;  // hour, minute and second boxes
    bool offset_set_enabled = true;
    bool set_zero_time_enabled = true;
};
inline TimeDateControls time_date_controls;

}  // namespace zark

// ---- Sector decoder family ----
namespace zark {

// Fly-wire accelerometers of the current split: x, y, z in g per data point.
inline std::vector<float> flywire1;
inline std::vector<float> flywire2;
// Keller sensors 1 and 2 of the dual-Keller layouts: pressure in bar and
// temperature in degC per decoded data point of the current split.
inline std::vector<float> dual_keller_1;
inline std::vector<float> dual_keller_2;
inline std::vector<float> dual_kellerT_1;
inline std::vector<float> dual_kellerT_2;
// The automatic range check of the Kobbin 38-record layout is still to be made
// for the recording last analysed (set by the analysis, cleared by the check).
inline bool kobbin_auto_range_pending = false;
// .zark record reading: the file's channel codes, the record just read (one
// double per code), the header's check value and the file version.
inline std::vector<std::int32_t> zark_file_codes;
inline std::vector<double> zark_file_preload_record;
// The .zark analysis's channel lists (50 entries each, zero), made with the
// file's other tables. Nothing fills them yet: the file-code table is copied
// into them by the set-up of the program's own multi-channel files.
inline std::vector<std::int32_t> zark_array_channels_list;
inline std::vector<std::int32_t> zark_array_channels_div_list;
inline std::int32_t zark_cyph = 0;
inline int zark_file_version = 0;

}  // namespace zark

// ---- The sector buffer, burst channels and the layout flags the decoders set ----
namespace zark {

inline std::vector<std::uint8_t> memblock;              // one 512-byte logger sector
inline int num_burst_chans = 0;
inline int ombrel20_865Hz = 0;
inline int ombrel20_acc_1000Hz = 0;
inline int ombrel2 = 0;
inline int ombrel_magwheel = 0;
inline int ombrel_remag = 0;
inline int cyph_fail = 0;
inline int cyph_tested = 0;
inline bool sd_card_resets_detected = false;
inline int sd_card_resets_count = 0;
inline bool total_percentage_complete = false;
inline int rawpartial = 0;

}  // namespace zark

// ---- Kind of the chosen recording file (set when a file is selected) ----
namespace zark {

inline int zark_file = 0;
inline int cap_file = 0;
inline int cat_file = 0;
inline int obx_file = 0;
inline int qev_file = 0;
inline int vic = 0;
inline int finger_acc = 0;
inline int old = 0;
inline int csv = 0;
inline int raw_type = 0;
inline int zark_file_num_channels = 0;
inline int zark_file_record_size = 0;
inline int zark_file_data_start = 0;
inline bool zark_file_date_present = false;
inline bool zark_file_time_present = false;
inline bool zark_file_date_time_present = false;
inline bool zark_file_no_timing_present = false;
inline int finger_start_marker = 0;
inline int finger_pointer = 0;
inline int finger_records = 0;
inline bool col_timing_created = false;
inline bool cap_timing_created = false;

}  // namespace zark

// ---- Time base: offsets of the time/date tab and the date set ----
namespace zark {

inline int date_has_been_set = 0;
inline int hour_offset_val = 0;
inline int minute_offset_val = 0;
inline int second_offset_val = 0;
inline int total_offset_val = 0;
inline int offset_day_counter = 0;
inline double subtract_decimal_seconds = 0;  // seconds taken off the milliseconds

}  // namespace zark
