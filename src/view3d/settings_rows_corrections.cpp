// The settings column's rotation-correction, fly-wire and magnetometer-
// correction rows: what a click on each does.
#include "view3d/settings_row_actions.h"
#include "view3d/settings_rows.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>
#include "channels/differential_page.h"
#include "channels/dynamic_acceleration.h"
#include "channels/fly_wire.h"
#include "channels/state.h"
#include "core/console_sink.h"
#include "core/control_store.h"
#include "core/controls_record.h"
#include "core/display_state.h"
#include "core/notifications.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "display2d/state.h"
#include "export/state.h"
#include "gps/state.h"
#include "import/state.h"
#include "markers/split_window.h"
#include "orientation/grm_file.h"
#include "orientation/heading.h"
#include "orientation/mag_calibration_multi_sphere.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/mag_offsets.h"
#include "orientation/rotation_correction_page.h"
#include "orientation/state.h"
#include "platform/ui_port.h"
#include "settings/state.h"
#include "view3d/arcball.h"
#include "view3d/input_hover.h"
#include "view3d/input_pending.h"
#include "view3d/input_services.h"
#include "view3d/mag_wizard.h"
#include "view3d/orientation_corrections.h"
#include "view3d/per_load_arrays.h"
#include "view3d/rebuild_requests.h"
#include "view3d/settings_pending.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "vis/behavioural_cascade.h"
#include "vis/dead_reckoning_load.h"
#include "vis/dead_reckoning_whole_file.h"
#include "vis/instances.h"
#include "vis/state.h"
#include "vis/transitions.h"

namespace zark::settings_actions {

// ---- rotation correction: orientation corrections and fly-wires ----

void act_store_correction(const PressContext& c) {
    Visualisation& v = *c.engaged;
    const auto& a = v.correction_angles;
    const int index = global_rotation_correction_counter;
    if (!store_rotation_definition({a[0], a[1], a[2]})) return;  // the definition table is full
    // The main window's list holds one label per definition, in step with the table.
    const std::string label = orientation_correction_text(a[0], a[1], a[2]);
    rotation_correction_strings.push_back(label);
    add_rotation_label(label);
    v.correction_index = index;
    ++v.stored_corrections;
    build(c.engaged_index);  // the XYZ plot of the rotation-correction instance
}

// The refresh after the split's acceleration or magnetometry changed.
void refresh_after_rotation(const PressContext& c) {
    zark::refresh_after_rotation();
    rebuild_all_instances();
    build(c.engaged_index);  // the XYZ plot of the rotation-correction instance
}

void act_apply_to_me(const PressContext& c) {
    if (global_rotation_correction_counter < 1) return;
    const CorrectionTarget t = loaded_split_correction_target();
    if (t.split == nullptr) return;  // nothing loaded
    Visualisation& v = *c.engaged;
    const int index = std::clamp(v.correction_index, 0, global_rotation_correction_counter - 1);
    const std::size_t at = static_cast<std::size_t>(index) * 3;
    if (rotation_correction_definitions.size() < at + 3) return;
    const CorrectionOutcome out =
        apply_orientation_correction_to_value(t, v.correction_marked_event, index, rotation_definition(index + 1));
    if (!out.applied) {
        which_3d_apply_to_me_orientation_corrections_ready = false;
        console(out.message);
        if (UiPort* ui = vis_ui_port()) ui->show_message(out.message);
        return;
    }
    global_rotation_applied = true;
    refresh_after_rotation(c);
}
// Every data point of the recording marked with the chosen definition. Points
// of the loaded split may carry another rotation already: the split is read
// again and turned once, by the new marks, as the page's "Apply this rotation
// to whole dataset" does.
void act_apply_to_all(const PressContext& c) {
    if (global_rotation_correction_counter < 1) return;
    const CorrectionTarget t = loaded_split_correction_target();
    if (t.split == nullptr) return;  // nothing loaded
    Visualisation& v = *c.engaged;
    const int index = std::clamp(v.correction_index, 0, global_rotation_correction_counter - 1);
    if (rotation_correction_definitions.size() < static_cast<std::size_t>(index + 1) * 3) return;
    mark_whole_recording(t, v.correction_marked_event, index);
    global_rotation_applied = true;
    selecting_data_split_value = std::max(1, current_split);
    load_new_data = true;
    build(c.engaged_index);  // the XYZ plot
}
// Removing corrections: the marks go, and the split is read again from the
// recording so that its data are unturned.
void undo_corrections(const PressContext& c, bool all) {
    const CorrectionTarget t = loaded_split_correction_target();
    if (t.split == nullptr) return;  // nothing loaded
    const int index = all ? -1 : std::max(0, c.engaged->correction_index);
    if (!remove_orientation_corrections(t.rotation_whole, index))
        global_rotation_applied = false;
    selecting_data_split_value = std::max(1, current_split);
    load_new_data = true;
    build(c.engaged_index);  // the XYZ plot
}
void act_undo_selected(const PressContext& c) { undo_corrections(c, false); }
void act_undo_all(const PressContext& c) { undo_corrections(c, true); }
void act_view_2d(const PressContext&) {
    rotation_correction_view_cb_val = !rotation_correction_view_cb_val;
    redraw_screen = true;
}

void act_flywire_1(const PressContext&) {
    which_3d_newflywire_fw1_sel = !which_3d_newflywire_fw1_sel;
    if (which_3d_newflywire_fw1_sel) which_3d_newflywire_fw2_sel = false;
}
void act_flywire_2(const PressContext&) {
    which_3d_newflywire_fw2_sel = !which_3d_newflywire_fw2_sel;
    if (which_3d_newflywire_fw2_sel) which_3d_newflywire_fw1_sel = false;
}
void act_flywire_store_select(const PressContext&) {
    if (new_flywire_2 == 0) return;
    which_3d_newflywire_store_sel = !which_3d_newflywire_store_sel;
}
// The fly-wire vectors turned by the instance's fly-wire angles are kept as
// the adjusted copies (each from its own source, at its own length); the
// instance's turns start again from nothing.
void act_flywire_store(const PressContext& c) {
    if (new_flywire_2 == 0 || !which_3d_newflywire_store_sel) return;
    Visualisation& v = *c.engaged;
    flywire1_copy_save = rotate_flywire_vectors(flywire1, v.flywire1_angles);
    flywire2_copy_save = rotate_flywire_vectors(flywire2, v.flywire2_angles);
    ab_next = ab_last = ab_quat = kIdentity16;
    v.flywire1_angles = {};
    v.flywire2_angles = {};
    v.correction_angles = {};
    v.view_angle_x = v.view_angle_y = v.view_angle_z = 0;
    v.press_angle_x = v.press_angle_y = v.press_angle_z = 0;
    if (v.vis_type == 12) rotation_correction_difference(v);
    v.drag_rotation = v.view_rotation;
    v.rot_corr_press_rotations = v.rot_corr_rotations;
}
void act_flywire_smooth(const PressContext&) {
    if (new_flywire_2 == 0) return;
    // The copies start again from the raw streams, then are smoothed and
    // the marked vectors collected and adjusted.
    flywire1_copy = flywire1;
    flywire2_copy = flywire2;
    smooth_flywire();
}


// ---- magnetometer correction ----

// The point compass's trial offsets made part of the hard-iron offsets. The
// split is read again with them (an own .raw file shows its data as stored,
// so it is not); the trial offsets return to 0 so they are not taken off
// twice, and the offset boxes and their mirror show the new offsets.
void act_mag_split_accept(const PressContext& c) {
    if (c.engaged == nullptr) return;
    Visualisation& v = *c.engaged;
    magxoff += v.mag_trial_offset_x;
    magyoff += v.mag_trial_offset_y;
    magzoff += v.mag_trial_offset_z;
    if (raw == 0) {
        selecting_data_split_value = std::max(current_split, 1);
        load_new_data = true;
    }
    v.mag_trial_offset_x = v.mag_trial_offset_y = v.mag_trial_offset_z = 0;
    show_mag_offsets();
}

// The whole-file magnetometry of a dead-reckoning instance. Without Ctrl: its
// display flips and the whole-file arrays are built again for it. With Ctrl:
// the chunk whose sphere is brought forward is shown or hidden, and the
// selection indicator follows.
void act_all_mag_alignment(const PressContext& c) {
    if (c.engaged == nullptr) return;
    if (!c.m.ctrl) {
        c.engaged->dr_whole_file_shown = !c.engaged->dr_whole_file_shown;
        if (dr_load_all_mag_etc(c.engaged_index)) console("All done!");
        return;
    }
    if (defined_total_mag_dr_data == 0) return;
    const std::int64_t chunk = -static_cast<std::int64_t>(c.engaged->dr_whole_file_sphere_position);
    auto& flags = dr_whole_file.loaded_select;
    if (chunk < 0 || chunk >= static_cast<std::int64_t>(flags.size())) return;
    flags[static_cast<std::size_t>(chunk)] = !flags[static_cast<std::size_t>(chunk)];
    all_mag_selected_indicators(c.engaged_index);
}

// The bookmark selection of the magnetometer correction switched on or off:
// the view's part (the selection, its warnings, the ellipse fit flags,
// engagement and the arcball); the main window's check boxes, track bars and
// data-set list follow through their own step.
void act_mag_select(const PressContext&) {
    which_3d_mag_corr_bm_selection = which_3d_mag_corr_bm_selection ? 0 : 1;
    if (which_3d_mag_corr_bm_selection != 0) {
        mag_corr_insufficient_data_warning_given = false;
        ab_next = ab_last = ab_quat = kIdentity16;
        mag_corr_ab_next = ab_next;
        mag_corr_quat_last = ab_last;
        mag_corr_quat = ab_quat;
    } else {
        mag_calibration_work.end_found = false;
        which_3d_bkgd_mag_corr_ready = false;
        which_3d_mag_corr_stage2_ready = false;
    }
    // Either way the colour-map designer and the dead-reckoning threshold
    // dialog close and nothing stays engaged.
    which_3d_enable_colourmap_designer = 0;
    which_3d_view_dr_threshold_coeff = 0;
    which_3d_engaged = 0;
    // The main window's two check boxes follow; the loop's reaction to them
    // sets the display options of the selection.
    set_given_value("opengl_mag_find_method_enable_bookmark_selection_cb", which_3d_mag_corr_bm_selection);
    set_given_value("opengl_mag_find_method_switch_2nd_visual_cb", which_3d_mag_corr_bm_selection);
}

// The wizard's second button: the ellipsoid fit over the selected bookmarks.
void act_mag_fit(const PressContext&) {
    if (UiPort* ui = vis_ui_port()) opengl_mag_find_r_button_actual(*ui);
}
// Its third button: the correction applied, the wizard's selection ended.
void act_mag_apply(const PressContext&) {
    UiPort* ui = vis_ui_port();
    if (!ui) return;
    opengl_mag_rotate_ellipse_button_actual(*ui);
    apply_ellipsoid = false;
    which_3d_mag_corr_bm_selection = 0;
    ellipsoid_mag_variance_calculating = 0;
    ellipsoid_mag_variance = 0;
    which_3d_mag_corr_stage3_ready = false;
    mouse_sensitivity = 1;
}

// The synthetic sphere accepted: its centre (field units) comes off the
// offsets; then, when the user agrees, the ellipsoid is found again over the
// selection with those offsets, else the ellipsoid is dropped.
void act_mag_stage2_synth(const PressContext&) {
    which_3d_mag_corr_stage2_synth_ready = false;
    magxoff -= static_cast<std::int32_t>(which_3d_mag_synth_x * 4096.0);
    magyoff -= static_cast<std::int32_t>(which_3d_mag_synth_y * 4096.0);
    magzoff -= static_cast<std::int32_t>(which_3d_mag_synth_z * 4096.0);
    show_mag_offsets();
    console("MagX --> " + std::to_string(magxoff));
    console("MagY --> " + std::to_string(magyoff));
    console("MagZ --> " + std::to_string(magzoff));
    UiPort* ui = vis_ui_port();
    constexpr char kAlso[] = "Also correct ellipsoid with new offsets? Please ensure you have a full sphere of mag data to do so";
    if (ui && ui->ask_yes_no(kAlso, kAlso)) {
        // The channels without offsets first, then the offsets back for the search.
        const std::int32_t saved[3] = {magxoff, magyoff, magzoff};
        for (const char* box : {"geomag_offset_x_tb", "geomag_offset_y_tb", "geomag_offset_z_tb"}) set_given_text(box, "0");
        copy_old_mag_offsets_to_new();
        magxoff = magyoff = magzoff = 0;
        do_geomag_offsets();
        acc_smoothing_level_adjusted = true;
        reload_set_accel_mag_offsets = true;
        recalc_vedba();
        reload_set_accel_mag_offsets = false;
        magxoff = saved[0];
        magyoff = saved[1];
        magzoff = saved[2];
        show_mag_offsets();
        opengl_mag_find_r_button_actual(*ui, true);
        which_3d_mag_synth = 0;
        return;
    }
    ellipsoid_maxx = ellipsoid_maxy = ellipsoid_maxz = 0;
    max_ellipse_x = max_ellipse_y = max_ellipse_z = 0;
    ellipsoid_ratio_xy = ellipsoid_ratio_yz = 0;
    ellipsoid_ratio_xy_bool = ellipsoid_ratio_yz_bool = false;
    show_ellipsoid_values();
    do_geomag_offsets();
    which_3d_mag_corr_bm_selection = 0;
    ellipsoid_mag_variance_calculating = 0;
    ellipsoid_mag_variance = 0;
    which_3d_mag_corr_stage3_ready = false;
}

// With Ctrl: every magnetometer correction undone once the user agrees.
void act_mag_undo(const PressContext&) {
    UiPort* ui = vis_ui_port();
    if (ui && undo_magnetometer_corrections(*ui)) which_3d_bkgd_mag_corr_ready = false;
}

void act_mag_clip_vector(const PressContext&) {
    mag_clip_correct_line_vector_show = mag_clip_correct_line_vector_show ? 0 : 1;
}
void act_mag_multi_cancel(const PressContext&) { which_3d_multi_mag_synth = 0; }

// The dead-reckoning view's whole-file magnetometry sent to the several-spheres
// correction: its chosen chunks listed, entry 0 shown, the correction's turn
// and the synthetic sphere started again, and the several-spheres screen shown.
void act_mag_align_push(const PressContext&) {
    if (defined_total_mag_dr_data == 0) return;
    which_3d_multi_mag_synth = 1;
    ab_next = ab_last = ab_quat = kIdentity16;
    mag_corr_ab_next = ab_next;
    mag_corr_quat_last = ab_last;
    mag_corr_quat = ab_quat;
    which_3d_mag_synth_go(which_3d_mag_synth_scale, MagVec{which_3d_mag_synth_x, which_3d_mag_synth_y, which_3d_mag_synth_z});
    all_mag_send_to_offset_algorithm(whole_magnetometer_of(dr_whole_file));
}

// The ellipsoid screen's lower button: the synthetic sphere built from its
// scale and offset, and its screen shown.
void act_mag_synth(const PressContext&) {
    which_3d_mag_synth_go(which_3d_mag_synth_scale, MagVec{which_3d_mag_synth_x, which_3d_mag_synth_y, which_3d_mag_synth_z});
    which_3d_mag_synth = 1;
}

// The several-spheres screen accepted: every listed sphere's synthetic centre
// on the console, the key points' data-point numbers (the middle of each
// listed chunk, at the instance's stride) taken for the corrections, and the
// split loaded again with them.
void act_mag_multi_accept(const PressContext& c) {
    which_3d_multi_mag_synth = 0;
    all_mag_offsets_complete = true;
    const auto& list = multi_sphere_work.short_list;
    const auto& cx = all_mag_loaded_select_short_list_which_3d_mag_synth_x;
    const auto& cy = all_mag_loaded_select_short_list_which_3d_mag_synth_y;
    const auto& cz = all_mag_loaded_select_short_list_which_3d_mag_synth_z;
    for (std::size_t n = 0; n < list.size(); ++n) {
        const auto o = mag_wizard_entry_offset(cx, cy, cz, static_cast<std::int32_t>(n));
        console("Sphere (" + std::to_string(n) + ") --> " + std::to_string(o[0]) + " / " + std::to_string(o[1]) +
                " / " + std::to_string(o[2]));
    }
    const std::int64_t stride = c.engaged != nullptr ? std::max<std::int64_t>(c.engaged->dr_whole_file_stride, 1) : 1;
    const std::int64_t size = all_mag_sphere_data_size;
    all_mag_loaded_select_short_list_by_event.clear();
    for (const std::int32_t e : list) {
        const std::int64_t at = e * stride * size + size / 2;
        all_mag_loaded_select_short_list_by_event.push_back(static_cast<std::int32_t>(std::clamp<std::int64_t>(at, 0, INT32_MAX)));
        console("Short list by event number --> " + std::to_string(at));
    }
    selecting_data_split_value = std::max(current_split, 1);
    load_new_data = true;
}

}  // namespace zark::settings_actions
