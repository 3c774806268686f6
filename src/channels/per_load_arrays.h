// Per-load arrays of the channels: differential channels, smoothing and the white-line read-outs.
// Each row is its array's id: `per_load_arena().get<T>(channels_arrays::NAME)` (the arena:
// core/per_load_arrays.h). A row's first number is its place in the program's
// allocation order, which decides the array named when memory runs out; the
// places of all owners together run from 0 without a gap or a repeat.
#pragma once

#include "core/per_load_arrays.h"

namespace zark::channels_arrays {

// Place 12 is the lowest place among this file's rows, so this array is allocated before the
// others here. Places 0 to 11 belong to other owners' rows, since the places of all owners
// together run from 0 without a gap.
inline constexpr ArraySpec differential_channels_array_smoothing_temp{12, "differential_channels_array_smoothing_temp", "differential_channels_array_smoothing_temp", ElementType::f32, kE, 1, ArrayCondition::always, ArrayPlacement::load, false};
// Places 13 to 17 are not in this file, so they are held by other owners' rows that are allocated
// between this row and the one above.
inline constexpr ArraySpec temporary_integer_channel{18, "temporary_integer_channel", "temporary_integer_channel", ElementType::i32, kE, 1, ArrayCondition::always, ArrayPlacement::load, false};
// Places 23 and 24 follow each other, so this row and the next are allocated one after the other
// with no other owner's array between them.
inline constexpr ArraySpec graph_data_temp_for_smoothing{23, "graph_data_temp_for_smoothing", "graph_data_temp_for_smoothing", ElementType::i32, kE, 3, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec f_graph_data_temp_for_smoothing{24, "f_graph_data_temp_for_smoothing", "f_graph_data_temp_for_smoothing", ElementType::f32, kE, 2, ArrayCondition::always, ArrayPlacement::load, false};
// Place 27 leaves 25 and 26 to other owners, and the next row's 84 leaves 28 to 83 to them as
// well.
inline constexpr ArraySpec aav_temp_array{27, "aav_temp_array", "aav_temp_array", ElementType::f32, kE, 3, ArrayCondition::always, ArrayPlacement::load, false};
// Places 84 to 94 run here without a gap over eleven rows. All the differential channels' rows are
// allocated in one unbroken run, in the order listed.
inline constexpr ArraySpec differential_channels_array_offset_slider{84, "differential_channels_array_offset_slider", "differential_channels_array_offset_slider", ElementType::i32, kD, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec differential_channels_array_channels{85, "differential_channels_array_channels", "differential_channels_array_channels", ElementType::i32, kD, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec differential_channels_array_divisor{86, "differential_channels_array_divisor", "differential_channels_array_divisor", ElementType::i32, kD, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec differential_channels_array_amplitude_slider{87, "differential_channels_array_amplitude_slider", "differential_channels_array_amplutide_slider", ElementType::i32, kD, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec differential_channels_array_smoothing_slider{88, "differential_channels_array_smoothing_slider", "differential_channels_array_smoothing_slider", ElementType::i32, kD, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec differential_channels_array_absolute{89, "differential_channels_array_absolute", "differential_channels_array_absolute", ElementType::boolean, kD, 1, ArrayCondition::always, ArrayPlacement::load, false};
// This row, and the two after it, are the f64 rows of that run, at places 90, 91 and 92.
inline constexpr ArraySpec differential_channels_coeffs{90, "differential_channels_coeffs", "differential_channels_coeffs", ElementType::f64, kD, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec differential_channels_coeffs_viewed{91, "differential_channels_coeffs_viewed", "differential_channels_coeffs_viewed", ElementType::f64, kD, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec differential_channels_coeffs_viewed_temp{92, "differential_channels_coeffs_viewed_temp", "differential_channels_coeffs_viewed_temp", ElementType::f64, kD, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec differential_channels_array_channels_colours{93, "differential_channels_array_channels_colours", "differential_channels_array_channels_colours", ElementType::i32, kD, 3, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec differential_channels_left_right_whitelines_values{94, "differential_channels_left_right_whitelines_values", "differential_channels_left_right_whitelines_values", ElementType::f64, kD, 4, ArrayCondition::always, ArrayPlacement::load, false};
// Places 95 to 97 are not in this file. This row and the next, at 98 and 99, are allocated one
// after the other.
inline constexpr ArraySpec _2d_graphs_acc_mag_corrections_acc_offset_scale_ready{98, "_2d_graphs_acc_mag_corrections_acc_offset_scale_ready", "_2d_graphs_acc_mag_corrections_acc_offset_scale_ready", ElementType::boolean, 0, 9, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec _2d_graphs_acc_mag_corrections_acc_offset_scale_vals{99, "_2d_graphs_acc_mag_corrections_acc_offset_scale_vals", "_2d_graphs_acc_mag_corrections_acc_offset_scale_vals", ElementType::f32, 0, 9, ArrayCondition::always, ArrayPlacement::load, false};
// Place 120 stands alone in this file. Places 100 to 119 and 121 to 150 belong to other owners.
inline constexpr ArraySpec vedba_smooth_hist_array{120, "vedba_smooth_hist_array", "vedba_smooth_hist_array", ElementType::i32, 0, 1000, ArrayCondition::always, ArrayPlacement::load, false};
// The FFT scrape integral, one sum per scrape line.
inline constexpr ArraySpec fft_integral{174, "fft_integral", "fft_integral", ElementType::f64, 0, 100000, ArrayCondition::always, ArrayPlacement::load, false};
// Place 151 is below the 174 of fft_integral on the row above. The order of rows in this file does
// not set the allocation order; only each row's first number does.
inline constexpr ArraySpec differential_selected_list_diff_values{151, "differential_selected_list_diff_values", "differential_selected_list_diff_values", ElementType::i32, 0, 100, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec differential_actual_diff_values{152, "differential_actual_diff_values", "differential_actual_diff_values", ElementType::i32, 0, 100, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec differential_selected_list_items{153, "differential_selected_list_items", "differential_selected_list_items", ElementType::i32, 0, 100, ArrayCondition::always, ArrayPlacement::load, false};
// Places 151 to 154 run without a gap over this row and the three above, so those four arrays are
// allocated one after another.
inline constexpr ArraySpec median_array{154, "median_array", "median_array", ElementType::i32, 0, 100, ArrayCondition::always, ArrayPlacement::load, false};
// Places 155 to 165 belong to other owners. This row and the next, at 166 and 167, are allocated
// next to each other.
inline constexpr ArraySpec differential_new_channel{166, "differential_new_channel", "differential_new_channel", ElementType::boolean, 0, 100, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec differential_selected_list_used{167, "differential_selected_list_used", "differential_selected_list_used", ElementType::boolean, 0, 100, ArrayCondition::always, ArrayPlacement::load, false};
// Places 170 and 171 are adjacent, so the store and its temp copy are allocated one after the
// other. Places 168 and 169 are other owners'.
inline constexpr ArraySpec differential_process_selected_store{170, "differential_process_selected_store", "differential_process_selected_store", ElementType::boolean, 0, 50, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec differential_process_selected_store_temp{171, "differential_process_selected_store_temp", "differential_process_selected_store_temp", ElementType::boolean, 0, 50, ArrayCondition::always, ArrayPlacement::load, false};
// Place 184 comes after fft_integral's 174 in allocation although its row is written later. Places
// 172, 173 and 175 to 183 belong to other owners.
inline constexpr ArraySpec differential_channels_remember_selected{184, "differential_channels_remember_selected", "differential_channels_remember_selected", ElementType::boolean, 0, 200, ArrayCondition::always, ArrayPlacement::load, false};
// Places 214 and 215 are adjacent, but 216 is not in this file. Another owner's array is allocated
// between values_font_size and values_selected.
inline constexpr ArraySpec values_highlight{214, "values_highlight", "values_highlight", ElementType::i32, kValues, 3, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec values_font_size{215, "values_font_size", "values_font_size", ElementType::f64, kValues, 1, ArrayCondition::always, ArrayPlacement::load, false};
// Place 217 is the highest in this file, so this array is allocated after every other one here. If
// memory runs out only at this point, it is the array named.
inline constexpr ArraySpec values_selected{217, "values_selected", "values_selected", ElementType::i32, kValues, 1, ArrayCondition::always, ArrayPlacement::load, false};

// These rows and their start contents, for the allocation step.
const PerLoadPart& part();

}  // namespace zark::channels_arrays
