// Per-load arrays of the 3D view: the stroke font, the colour-map designer, the mouse buttons, the picture.
// Each row is its array's id: `per_load_arena().get<T>(view3d_arrays::NAME)` (the arena:
// core/per_load_arrays.h). A row's first number is its place in the program's
// allocation order, which decides the array named when memory runs out; the
// places of all owners together run from 0 without a gap or a repeat.
#pragma once

#include "core/per_load_arrays.h"

namespace zark::view3d_arrays {

// Rows here run in ascending place order from 96 to 241, the same order kRows lists them in; all
// 24 rows share the same condition (always), placement (load) and final false flag.
inline constexpr ArraySpec alpha_numeric_draw_list{96, "alpha_numeric_draw_list", "alpha_numeric_draw_list", ElementType::f32, 0, 1000000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec _3d_2d_smoothing_channels{100, "_3d_2d_smoothing_channels", "_3d_2d_smoothing_channels", ElementType::i32, 0, 5000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec font_array_data{103, "font_array_data", "font_array_data", ElementType::i32, 0, 5000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec font_2dhist_axis_font_list{104, "font_2dhist_axis_font_list", "font_2dhist_axis_font_list", ElementType::i32, 0, 5000, ArrayCondition::always, ArrayPlacement::load, false};
// The only boolean row of this part.
inline constexpr ArraySpec _3d_2d_channels_enabled{105, "_3d_2d_channels_enabled", "_3d_2d_channels_enabled", ElementType::boolean, 0, 5000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec which_3d_colourname_name_chars{109, "which_3d_colourname_name_chars", "which_3d_colourname_name_chars", ElementType::i32, 0, 1000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec which_3d_colourname_name_chars_ascii{110, "which_3d_colourname_name_chars_ascii", "which_3d_colourname_name_chars_ascii", ElementType::i32, 0, 1000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec which_3d_name_instance_chars{111, "which_3d_name_instance_chars", "which_3d_name_instance_chars", ElementType::i32, 0, 1000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec which_3d_name_instance_chars_ascii{112, "which_3d_name_instance_chars_ascii", "which_3d_name_instance_chars_ascii", ElementType::i32, 0, 1000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec global_rotation_matrix_xyz{145, "global_rotation_matrix_xyz", "global_rotation_matrix_xyz", ElementType::f32, 0, 10000, ArrayCondition::always, ArrayPlacement::load, false};
// Filled at start by spread_colour_map_stops, which writes 42 floats: seven stops of three x, y
// pairs each.
inline constexpr ArraySpec which_3d_colourmap_buttons_locations{148, "which_3d_colourmap_buttons_locations", "which_3d_colourmap_buttons_locations", ElementType::f32, 0, 1000, ArrayCondition::always, ArrayPlacement::load, false};
// Set to 192 throughout at start by the fill in kStart; the 21 matches seven stops times red,
// green and blue.
inline constexpr ArraySpec which_3d_colourmap_buttons_value_0_255{149, "which_3d_colourmap_buttons_value_0_255", "which_3d_colourmap_buttons_value_0_255", ElementType::i32, 0, 21, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec font_2dhist_axis_font_jump_list{155, "font_2dhist_axis_font_jump_list", "font_2dhist_axis_font_jump_list", ElementType::i32, 0, 100, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec vl_3d_drawing_array{159, "vl_3d_drawing_array", "vl_3d_drawing_array", ElementType::f32, 0, 456, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec vl_3d_drawing_array_rot{160, "vl_3d_drawing_array_rot", "vl_3d_drawing_array_rot", ElementType::f32, 0, 456, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec vl_3d_drawing_array_colour{161, "vl_3d_drawing_array_colour", "vl_3d_drawing_array_colour", ElementType::f32, 0, 152, ArrayCondition::always, ArrayPlacement::load, false};
// This row and the next three are filled at start from the mouse-hint tables, in this row's case
// from the outline and in the others' from the left, middle and right buttons; each copy is cut to
// the array's length.
inline constexpr ArraySpec opengl_new_3d_mouse_and_buttons_array{162, "opengl_new_3d_mouse_and_buttons_array", "opengl_new_3d_mouse_and_buttons_array", ElementType::f32, 0, 100, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec opengl_new_3d_mouse_and_buttons_array_left{163, "opengl_new_3d_mouse_and_buttons_array_left", "opengl_new_3d_mouse_and_buttons_array_left", ElementType::f32, 0, 100, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec opengl_new_3d_mouse_and_buttons_array_middle{164, "opengl_new_3d_mouse_and_buttons_array_middle", "opengl_new_3d_mouse_and_buttons_array_middle", ElementType::f32, 0, 100, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec opengl_new_3d_mouse_and_buttons_array_right{165, "opengl_new_3d_mouse_and_buttons_array_right", "opengl_new_3d_mouse_and_buttons_array_right", ElementType::f32, 0, 100, ArrayCondition::always, ArrayPlacement::load, false};
// The only byte row of this part; its place, 232, comes after the four mouse rows and before
// font_jump.
inline constexpr ArraySpec pixels{232, "pixels", "pixels", ElementType::byte, 0, 75000000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec font_jump{237, "font_jump", "font_jump", ElementType::i32, 0, 87, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec alpha_numeric_draw_list_strips{240, "alpha_numeric_draw_list_strips", "alpha_numeric_draw_list_strips", ElementType::i32, 0, 1000000, ArrayCondition::always, ArrayPlacement::load, false};
// Last place of this part, 241, directly after alpha_numeric_draw_list_strips at 240.
inline constexpr ArraySpec strip_counter{241, "strip_counter", "strip_counter", ElementType::i32, 0, 1, ArrayCondition::always, ArrayPlacement::load, false};

// These rows and their start contents, for the allocation step.
const PerLoadPart& part();

}  // namespace zark::view3d_arrays
