// The rows of view3d/per_load_arrays.h in allocation order, and their start contents.
#include "view3d/per_load_arrays.h"

#include <algorithm>

#include "vis/device_orientation.h"

namespace zark::view3d_arrays {
namespace {

// Twenty-four rows listed in ascending place order from 96 to 241; the places skipped between them
// are not among these rows.
constexpr const ArraySpec* kRows[] = {
    &alpha_numeric_draw_list, &_3d_2d_smoothing_channels, &font_array_data, &font_2dhist_axis_font_list,
    &_3d_2d_channels_enabled, &which_3d_colourname_name_chars, &which_3d_colourname_name_chars_ascii,
    &which_3d_name_instance_chars, &which_3d_name_instance_chars_ascii, &global_rotation_matrix_xyz,
    &which_3d_colourmap_buttons_locations, &which_3d_colourmap_buttons_value_0_255,
    &font_2dhist_axis_font_jump_list, &vl_3d_drawing_array, &vl_3d_drawing_array_rot, &vl_3d_drawing_array_colour,
    &opengl_new_3d_mouse_and_buttons_array, &opengl_new_3d_mouse_and_buttons_array_left,
    &opengl_new_3d_mouse_and_buttons_array_middle, &opengl_new_3d_mouse_and_buttons_array_right, &pixels,
    &font_jump, &alpha_numeric_draw_list_strips, &strip_counter,
};

// Start contents: the colour-map designer's seven stops spread over the bar,
// their red, green and blue at 192.
void spread_colour_map_stops(PerLoadArena& arena, const ArraySpec& spec) {
    // Writes seven stops of 6 floats each, 42 floats in all, so the array must hold at least that
    // many; the rest is not written here.
    auto a = arena.get<float>(spec);
    for (int i = 0; i <= 6; ++i) {
        // x runs evenly from −2 to 2 (i = 0 gives −2, i = 3 gives 0, i = 6 gives 2), and each stop
        // stores x three times with y at 0.6, 0.55 and 0.5.
        const float x = static_cast<float>(i) / 6.0f * 4.0f - 2.0f;
        const float row[6] = {x, 0.6f, x, 0.55f, x, 0.5f};
        std::copy(row, row + 6, a.begin() + 6 * i);
    }
}

// The mouse-hint icon's four tables (`copy_vl_drawing_data_into_array`): the
// fixed outline and button shapes, each table filled from its start.
void copy_vl_drawing_data_into_array(PerLoadArena& arena, const ArraySpec& spec) {
    const MouseHintValues& t = mouse_hint_values();
    // The source is picked by the row's address, so any row other than the three button rows gets
    // the outline.
    const std::vector<float>* from = &t.outline;
    if (&spec == &opengl_new_3d_mouse_and_buttons_array_left) from = &t.left;
    if (&spec == &opengl_new_3d_mouse_and_buttons_array_middle) from = &t.middle;
    if (&spec == &opengl_new_3d_mouse_and_buttons_array_right) from = &t.right;
    auto a = arena.get<float>(spec);
    // Copies no more than either side holds; entries past a shorter source are left untouched.
    std::copy_n(from->begin(), std::min(from->size(), a.size()), a.begin());
}

// Start contents per row, run by the allocation step; the last entry sets every value of the
// stops' colour row to 192.
constexpr StartContents kStart[] = {
    {&opengl_new_3d_mouse_and_buttons_array, &copy_vl_drawing_data_into_array},
    {&opengl_new_3d_mouse_and_buttons_array_left, &copy_vl_drawing_data_into_array},
    {&opengl_new_3d_mouse_and_buttons_array_middle, &copy_vl_drawing_data_into_array},
    {&opengl_new_3d_mouse_and_buttons_array_right, &copy_vl_drawing_data_into_array},
    {&which_3d_colourmap_buttons_locations, &spread_colour_map_stops},
    {&which_3d_colourmap_buttons_value_0_255, [](PerLoadArena& a, const ArraySpec& s) { a.fill<std::int32_t>(s, 192); }},
};

}  // namespace

const PerLoadPart& part() {
    // Built at compile time and shared by every call.
    static constexpr PerLoadPart kPart{kRows, kStart};
    return kPart;
}

}  // namespace zark::view3d_arrays
