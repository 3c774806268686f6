// Globals of the 3D view's mouse input that no other subsystem owns: the
// pointer as last seen, the radial "Add new visualisation" menu, and the
// hover, selection and hold flags of the engaged instance's menu rows.
// (The other hover flags are in view3d/state.h and app/state.h.)
#pragma once

#include <cstdint>

namespace zark {

// The last pointer position in pixels (sent to a following instance).
inline std::int32_t send_mouseX = 0;
inline std::int32_t send_mouseY = 0;
// Position of the pointer along the last control button tested, 0 at its
// left edge to 1000 at its right edge (slider drags read it).
inline double global_percent_along_button = 0;

// ---- radial and type menus ----
inline bool new_selector_menu_found = false;
inline std::int32_t new_selector_menu_found_val = 999;  // item under the pointer, 999 none
inline bool new_selector_menu_centre_ready = false;
inline bool new_selector_menu_centre_sel = false;
inline std::int32_t new_selector_menu_button_val = 0;   // item + 1 under the pointer
inline float _3d_menu_scale = 0;
inline std::int32_t _3d_menu_stage = 0;
inline std::int32_t which_3d_main_menu_x = 0;           // type menu position in pixels
inline std::int32_t which_3d_main_menu_y = 0;
// The type menu's entry under the pointer (−1 none); the type menu's drawing
// and hit test come with the menu panels.
inline std::int32_t which_3d_main_menu_hover_type = -1;

// ---- property rows of the engaged instance's menu: hover, selection, hold ----
inline bool which_3d_reset_ready = false;
inline bool which_3d_sphere_ready = false;
inline bool which_3d_vector_ready = false;
inline bool which_3d_cogs_ready = false;
inline bool which_3d_quads_ready = false;
inline bool which_3d_xyz_ready = false;
inline bool which_3d_reset_selected = false;
inline bool which_3d_sphere_selected = false;
inline bool which_3d_vector_selected = false;
inline bool which_3d_cogs_selected = false;
inline bool which_3d_quads_selected = false;
inline bool which_3d_xyz_selected = false;
inline bool which_3d_reset_ready_hold = false;
inline bool which_3d_sphere_ready_hold = false;
inline bool which_3d_vector_ready_hold = false;
inline bool which_3d_cogs_ready_hold = false;
inline bool which_3d_quads_ready_hold = false;
inline bool which_3d_xyz_ready_hold = false;

// ---- other rows of the engaged instance's menu ----
inline bool which_3d_tracking_ready = false;
inline bool which_3d_jump_to_data_ready = false;
inline bool which_3d_tracking_hold = false;
inline bool which_3d_jump_to_data_hold = false;
inline bool which_3d_delete_hold = false;
inline bool which_3d_selected_ready1 = false;  // the instance's title row
inline bool which_3d_selected_ready2 = false;
inline bool which_3d_selected_ready3 = false;
inline bool which_3d_selected_ready4 = false;
inline bool which_3d_selected_ready5 = false;
inline bool which_3d_vis_height_selected_ready = false;
inline bool which_3d_channel_x_selected_ready = false;
inline bool which_3d_channel_z_selected_ready = false;
inline bool which_3d_channel_col_selected_ready = false;
inline bool which_3d_full_colour_selected_ready = false;
inline bool which_3d_dyn_colour_selected_ready = false;
inline bool which_3d_dr_dyn_colour_selected_ready = false;
inline bool which_3d_axes_limits_selected_ready = false;
inline bool which_3d_AR_selected_ready = false;
inline bool which_3d_name_instance_keyboard_selected = false;
inline std::int32_t which_3d_name_instance_counter = 0;
// The limits and dead-reckoning value dialogs: open flags, their value
// boxes, and where the open dialog stands (view units).
inline std::int32_t which_3d_view_2d3d_limits = 0;
inline std::int32_t which_3d_view_dr_threshold_coeff = 0;
inline std::int32_t which_3d_view_dr_threshold_coeff_box = 0;
inline std::int32_t which_3d_dr_define_long_lat_alt = 0;
inline std::int32_t which_3d_dr_define_long_lat_alt_box = 0;
inline std::int32_t which_3d_dr_define_min_alt_box = 0;
inline double which_3d_limits_dialog_x = 0;
inline double which_3d_limits_dialog_y = 0;
// The text colour kept while the background is white.
inline std::int32_t background_colour_temp = 0;

}  // namespace zark
