// The rows of channels/per_load_arrays.h in allocation order, and their start contents.
#include "channels/per_load_arrays.h"

#include <algorithm>

namespace zark::channels_arrays {
namespace {

// Each entry points at a row spec from the header; the five rows given start contents in kStart
// all appear here too, and no other row gets a fill from this file.
constexpr const ArraySpec* kRows[] = {
    &differential_channels_array_smoothing_temp, &temporary_integer_channel, &graph_data_temp_for_smoothing,
    &f_graph_data_temp_for_smoothing, &aav_temp_array, &differential_channels_array_offset_slider,
    &differential_channels_array_channels, &differential_channels_array_divisor,
    &differential_channels_array_amplitude_slider, &differential_channels_array_smoothing_slider,
    &differential_channels_array_absolute, &differential_channels_coeffs, &differential_channels_coeffs_viewed,
    &differential_channels_coeffs_viewed_temp, &differential_channels_array_channels_colours,
    &differential_channels_left_right_whitelines_values, &_2d_graphs_acc_mag_corrections_acc_offset_scale_ready,
    &_2d_graphs_acc_mag_corrections_acc_offset_scale_vals, &vedba_smooth_hist_array,
    &differential_selected_list_diff_values, &differential_actual_diff_values, &differential_selected_list_items,
    &median_array, &differential_new_channel, &differential_selected_list_used,
    &differential_process_selected_store, &differential_process_selected_store_temp, &fft_integral,
    &differential_channels_remember_selected, &values_highlight, &values_font_size, &values_selected,
};

// Start contents of the differential channels: coefficient 1, offset 500,
// amplitude 75, smoothing 1, grey colours.
constexpr StartContents kStart[] = {
    {&differential_channels_coeffs, [](PerLoadArena& a, const ArraySpec& s) { a.fill<double>(s, 1.0); }},
    {&differential_channels_array_offset_slider, [](PerLoadArena& a, const ArraySpec& s) { a.fill<std::int32_t>(s, 500); }},
    {&differential_channels_array_amplitude_slider, [](PerLoadArena& a, const ArraySpec& s) { a.fill<std::int32_t>(s, 75); }},
    {&differential_channels_array_smoothing_slider, [](PerLoadArena& a, const ArraySpec& s) { a.fill<std::int32_t>(s, 1); }},
    {&differential_channels_array_channels_colours, [](PerLoadArena& a, const ArraySpec& s) { a.fill<std::int32_t>(s, 128); }},
};

}  // namespace

// Returns the same object on every call: a function-local constexpr static is
// constant-initialized, so it exists before any caller runs and needs no start-up ordering or
// first-call guard.
const PerLoadPart& part() {
    // Pairs the row list with the start contents; both arrays have static storage at namespace
    // scope, so any reference the part keeps to them stays valid for the whole program.
    static constexpr PerLoadPart kPart{kRows, kStart};
    return kPart;
}

}  // namespace zark::channels_arrays
