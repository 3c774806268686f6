// Whole-recording decoding of the three layouts that dead reckoning reads in
// one piece: every sector of the recording, decoded by the same decoder as a
// split, into float arrays of acceleration (g), magnetic field (the values
// over their divisors) and pressure (Pa). Each array holds a second copy of
// every data point at data point + total.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace zark {

inline std::vector<float> all_dr_acc_array;    // 3 per data point, 2 x total data points
inline std::vector<float> all_mag_array;       // 3 per data point, 2 x total data points
inline std::vector<float> all_pressure_array;  // 1 per data point, 2 x total data points
inline std::int64_t ctr_1000000_full = 0;      // next data point of the whole-file arrays
inline std::int64_t all_arrays_total = 0;      // data points the arrays were sized for

// Sizes the arrays for `total` data points (zeroed) and starts at data point 0.
// False when they cannot be had.
bool begin_whole_file_arrays(std::int64_t total);

// The whole-file variants: the sector in memblock into the arrays from
// ctr_1000000_full, which they advance by the sector's records. The argument
// (a view setting of the caller) is not used.
void translate_a_record_calc_pressure_mag_on_load_method_full(int);
void translate_a_record_kobbin_acc_mag_temp_pressure_40130404_method_full(int);
void translate_a_record_acc_mag_32gb_kobbin_method_full(int);

// Every data sector of the analysed recording (max_number_of_events data
// points) through the whole-file variant of its layout. False when the layout
// has none or the file cannot be read.
bool decode_whole_recording_full(const std::filesystem::path& file);

}  // namespace zark
