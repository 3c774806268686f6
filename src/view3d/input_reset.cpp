#include "view3d/input_reset.h"

#include "audio/state.h"
#include "gps/state.h"
#include "markers/state.h"
#include "view3d/arcball.h"
#include "view3d/control_places.h"
#include "view3d/input_drag.h"
#include "view3d/state.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {

void reset_input_globals() {
    // No control is under a pointer that has not moved yet, whatever start
    // value a flag is given elsewhere (a hover flag left raised would be
    // drawn highlighted and act on the first press).
    for (const ControlPlace& p : window_control_places()) p.flag.set(false);
    for (const ControlPlace& p : instance_menu_places()) p.flag.set(false);
    for (const ControlPlace& p : settings_menu_places()) p.flag.set(false);
    which_3d_reset_menu_selections();
    which_3d_tracking_ready = which_3d_tracking_hold = false;
    which_3d_xyz_ready_hold = false;
    which_3d_channel_z_selected_ready = false;

    // The audio panel over the 2D traces and its trigger marks (a raised
    // trigger flag would open the waveform on the first press).
    audio_variables.trigger_hovered = audio_variables.waveform_hovered = audio_variables.panel_hovered = false;
    audio_variables.button1_hovered = audio_variables.button2_hovered = audio_variables.button3_hovered = false;

    // Pointer read-outs.
    send_mouseX = send_mouseY = 0;
    global_percent_along_button = 0;

    // Radial and type menus.
    new_selector_menu_found = false;
    new_selector_menu_found_val = 999;
    new_selector_menu_centre_ready = new_selector_menu_centre_sel = false;
    new_selector_menu_button_val = 0;
    _3d_menu_scale = 0;
    _3d_menu_stage = 0;
    which_3d_main_menu_x = which_3d_main_menu_y = 0;
    which_3d_main_menu_hover_type = -1;

    // Naming and the value dialogs.
    which_3d_name_instance_keyboard_selected = false;
    which_3d_name_instance_counter = 0;
    which_3d_view_2d3d_limits = 0;
    which_3d_view_dr_threshold_coeff = which_3d_view_dr_threshold_coeff_box = 0;
    which_3d_dr_define_long_lat_alt = which_3d_dr_define_long_lat_alt_box = 0;
    which_3d_dr_define_min_alt_box = 0;
    which_3d_limits_dialog_x = which_3d_limits_dialog_y = 0;

    // The background sphere buttons' raw-data choice.
    which_3d_bkgd_acc_sm_sphere_ctrl_ready = which_3d_bkgd_mag_sm_sphere_ctrl_ready = false;

    // What the pointer found over the 2D traces.
    bookmark_2d_indicator_value_in_split_start = bookmark_2d_indicator_value_in_split_stop = 0;
    bookmark_2d_indicator_category = 0;
    bookmark_2d_indicator_start = bookmark_2d_indicator_stop = 0;
    bookmark_2d_indicator_x = 0;
    one_one_twelve_value = 0;

    // Turning-point markers and their badge belong to the recording shown.
    show_turning_points_x.clear();
    show_turning_points_y.clear();
    show_turning_points_z.clear();
    show_turning_points_at_dp.clear();
    turning_point_badge_plot.clear();

    // The older GPS view's rotation.
    gps_view_3d_val = false;
    opengl_gps_rotate_x_val = opengl_gps_rotate_z_val = 0;

    // Drags and the arcball.
    which_3d_menu_drag = false;
    ab_quat = ab_next = ab_last = kIdentity16;
    ab_start = ab_curr = vec{0, 0, 1};
    ab_start_rot_corr = ab_curr_rot_corr = vec{0, 0, 1};
    ab_next_rot_corr = kIdentity16;
    mag_corr_ab_start = mag_corr_ab_curr = vec{0, 0, 1};
    mag_corr_ab_next = mag_corr_quat = mag_corr_quat_last = kIdentity16;
    rot_corr_1x4 = Quat4{0, 0, 0, 0};
}

}  // namespace zark
