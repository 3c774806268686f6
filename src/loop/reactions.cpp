// The reactions of the update block: what a changed polled control starts
// beyond taking its snapshot. The table below lists them in the block's order;
// every other polled control only marks its change as display-only or forces
// a redraw (see AnalysisLoop::run_reactions).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>

#include "audio/sonify.h"
#include "core/notifications.h"
#include "core/per_load_arrays.h"
#include "channels/timing_tools.h"
#include "channels/differential_page.h"
#include "channels/dynamic_acceleration.h"
#include "channels/gps_speed.h"
#include "channels/later_steps.h"
#include "channels/ppam_variance.h"
#include "channels/pressure.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "core/text_number.h"
#include "expressions/expression_builder.h"
#include "gps/colours.h"
#include "gps/controls_checks.h"
#include "gps/load.h"
#include "gps/state.h"
#include "import/state.h"
#include "loop/trace.h"
#include "loop/animal_pictures.h"
#include "loop/gps_plate_pass.h"
#include "loop/loop_pending.h"
#include "orientation/logger_orientation.h"
#include "orientation/angle_smoothing.h"
#include "orientation/mag_calibration_centroids.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/mag_offsets.h"
#include "loop/state.h"
#include "loop/update_context.h"
#include "loop/update_rules.h"
#include "markers/bookmarks.h"
#include "markers/per_load_arrays.h"
#include "markers/marker_channels.h"
#include "markers/split_window.h"
#include "markers/state.h"
#include "orientation/compass_acceleration.h"
#include "orientation/heading.h"
#include "orientation/state.h"
#include "vis/colour_maps.h"
#include "vis/gps_track.h"
#include "vis/instances.h"
#include "vis/state.h"
#include "vis/per_load_arrays.h"

namespace zark {
namespace {

// Builds the window of the split that is loaded now from the split number and the three global
// event counts. bookmark_marker_channel hands it on so the marker channel is filled over that
// split's range.
SplitWindow loaded_window(const UpdateContext& u) {
    return SplitWindow::for_split(u.loaded_split, initial_events_per_file, target_events, total_events);
}

// Controls that the store lacks are skipped, so names in the fixed lists below that have no
// control in the store never reach set_visible.
void set_visible_if_present(ControlStore& c, std::string_view name, bool on) {
    if (c.has(name)) c.set_visible(name, on);
}

// ---- Reloading the split (median filters, heave correction) ----
void reload_current_split(UpdateContext& u) {
    // The heave box is read with 0.2 as the fallback, limited to ±1e12, and rewritten with the
    // returned text. The number itself is not kept here, so the box only shows a readable value
    // before the reload reads it again.
    const BoxNumber heave = read_box_number(u.c.text("heading_heave_1g_correction_tb"), 0.2, -1e12, 1e12);
    u.c.set_text("heading_heave_1g_correction_tb", heave.text);
    // The median choice is copied into its global before the reload request, so the reload sees
    // the box as it is in this pass.
    apply_accel_median_filter_val = u.c.checked("apply_accel_median_filter");
    // The same split is requested again. Nothing is reloaded inside this reaction: load_new_data
    // only asks for the load, and that happens after the reaction returns.
    selecting_data_split_value = u.loaded_split;
    load_new_data = true;
}

// The magnetometer is normalised again first and the heading is computed after it.
// vedba_from_settings below keeps the same order because the heading reads the normalised data in
// median mode.
void magnetometer_medians(UpdateContext&) {
    normalise_mag_data();
    calculate_magnetic_heading();
}

// The 2D display options that "Display 2D traces" shows and hides.
constexpr std::string_view k2dOptions[] = {
    "display_tab_accel_cb", "display_tab_accelsmamp_cb", "display_tab_mag_cb", "display_tab_temp_cb",
    "display_tab_press_cb", "display_tab_vedba_cb", "display_tab_vedba_sm_cb", "overlay_separate",
    "whitelines_fill_cb", "whitelines_fill_transp_tb", "white_background", "gridlines_view_cb",
    "update_resolution_2d_cb", "help_overlay", "overlay_background_cb", "overlay_deltas_cb", "extend_seconds",
    "extend_minutes", "extend_hours", "values_overlay_cb", "enable_speed", "undersample_cb", "autostep",
    "form_transparency", "line_thickness_tb", "display_percentage_visuals_cb",
    "differential_channels_offset_slider", "differential_channels_amplitude_slider", "disp_press_metres",
    "side_time_bars_cb"};

// "Display 2D traces" shows or hides the fixed option list. It then goes through every polled
// control whose name starts with "disp_".
void display_2d_traces(UpdateContext& u) {
    const bool on = u.c.checked("display_2d_traces_cb");
    for (std::string_view name : k2dOptions) set_visible_if_present(u.c, name, on);
    for (std::size_t i = 0; i < u.c.polled_count(); ++i) {
        const std::string_view name = u.c.polled_name(i);
        if (!name.starts_with("disp_")) continue;
        // disp_fft and disp_fft_search are hidden even when the box is ticked. Every other "disp_"
        // control simply follows the box.
        const bool stays_hidden = name == "disp_fft" || name == "disp_fft_search";
        // set_visible needs no presence check here because the names come from the store's own
        // polled list.
        u.c.set_visible(name, on && !stays_hidden);
    }
    // Unticking also clears the drawn 2D traces when the application has given a clearing port.
    // Headless, with no port, only the visibility changes.
    if (!on && u.ports.clear_2d_traces) u.ports.clear_2d_traces(true);
}

// Exactly one save panel is visible for any combo index. 0 shows the within-split panel, 1 shows
// the event-number panel, and any other value, including a negative "nothing chosen", shows the
// split-list panel.
void save_type_panels(UpdateContext& u) {
    const int index = u.c.value("save_tab_type_of_save_combo");
    set_visible_if_present(u.c, "save_tab_save_by_within_split_panel", index == 0);
    set_visible_if_present(u.c, "save_tab_save_by_event_number_panel", index == 1);
    set_visible_if_present(u.c, "save_tab_save_by_split_list_panel", index != 0 && index != 1);
}

// A moved pitch, roll or heading smoothing track bar (the user's, or the
// view's smoothing of the group it owns): its box shows the width and the
// angle is smoothed with it, as its "Set" does.
void angle_smoothing(UpdateContext& u) {
    // Each entry ties a smoothing track bar to its text box and to the handler of that group's
    // "Set" button.
    const std::tuple<const char*, const char*, void (*)()> owners[] = {
        {"pitch_smoothing", "pitch_smoothing_tb", pitch_smoothing_set_Click},
        {"roll_smoothing", "roll_smoothing_tb", roll_smoothing_set_Click},
        {"heading_smoothing", "heading_smoothing_tb", heading_smoothing_set_Click},
    };
    // Only bars moved since their snapshot are handled, in the order pitch, roll, heading, so
    // several bars moved in one pass are each smoothed. The box gets the bar's integer position
    // before the Set handler runs.
    for (const auto& [bar, box, set] : owners) {
        if (!u.was_changed(bar)) continue;
        u.c.set_text(box, std::to_string(u.c.value(bar)));
        set();
    }
}

// "Enable sound" ticked: the Sound page's read-outs at the live rate.
void sound_live(UpdateContext& u) {
    // Only a ticked box starts the read-outs. Unticking does nothing in this reaction.
    if (u.c.checked("sound_live_cb")) sound_check_range(u.c, graph_data, kLiveSoundRate);
}
// A moved sound bar ticks "Enable sound" and refreshes the read-outs.
void sound_bars_moved(UpdateContext& u) {
    // The box is ticked with set_checked, so its snapshot is left as it was. The read-outs are
    // refreshed at once, whatever state the box had before.
    u.c.set_checked("sound_live_cb", true);
    sound_check_range(u.c, graph_data, kLiveSoundRate);
}
// Any of the three turning-point boxes or the deviation slider starts the search again with the
// current controls.
void turning_points_again(UpdateContext& u) { differentials_turning_points_find(u.c); }

// The scope object lives for the whole reaction, so each recomputation below runs inside the same
// scope. Each control is tested on its own, so all the bars moved in one pass are handled.
void smoothed_channels(UpdateContext& u) {
    RecomputeScope scope;
    if (u.was_changed("vedba_smoothing")) {
        // The VeDBA smoothing value goes to its global and to the channel controls' text before
        // calc_smooth_vedba runs. The ODBA block below does the same with its own value.
        vedba_smooth_value = u.c.value("vedba_smoothing");
        channel_controls.vedba_smooth_tb = std::to_string(vedba_smooth_value);
        calc_smooth_vedba();
    }
    if (u.was_changed("odba_smoothing")) {
        odba_smooth_value = u.c.value("odba_smoothing");
        channel_controls.odba_smoothing_tb = std::to_string(odba_smooth_value);
        calc_smooth_odba();
    }
    // PPAM is not recomputed here. It is queued as a later step, while variance, pressure and
    // magnetometer speed are recomputed at once.
    if (u.was_changed("ppam_smoothing_slider")) request_later_step(LaterStep::ppam);
    if (u.was_changed("variance_smoothing_slider")) variance_channel_smoothing();
    if (u.was_changed("pressure_smoothing_slider")) {
        u.c.set_text("pressure_smoothing_tb", std::to_string(u.c.value("pressure_smoothing_slider")));
        smooth_pressure();
    }
    if (u.was_changed("mag_speed_smooth_slider")) create_smooth_mag_speed_channel();
}

// The several-file GPS controls: the chosen file's colour and state shown,
// or the state chosen for it.
void gps_file_controls(UpdateContext& u) {
    // Without a loaded GPS nothing happens. If both combos changed in the same pass, only the file
    // selection is handled, because the enable combo is the else branch.
    if (!gps) return;
    if (u.was_changed("multi_gps_file_select_combo")) gps_file_selected(u.c);
    else if (u.was_changed("multi_gps_file_enable_combo")) gps_file_shown_changed(u.c);
}

// The GPS track's colour controls: the track colours again and the GPS tracks recoloured.
void gps_track_colour_controls(UpdateContext& u) {
    // With no GPS coordinates the colour controls do nothing. Otherwise the colour channel is
    // built from the current colour-map bank first, then the tracks are recoloured and a frame is
    // requested.
    if (GPS_coords <= 0) return;
    create_colour_channel_gps_data(u.c, {colourmap_bank_array(), colourmap_bank()});
    recolour_gps_tracks();
    u.frame();
}

// The median filter runs first when its box or slider changed.
void gps_velocity(UpdateContext& u) {
    if (u.was_changed("gps_mean_velocity_median_window_cb") || u.was_changed("gps_mean_velocity_median_window_slider"))
        gps_mean_velocity_median_filter_actual();
    // A stepping change reads both the window and the stepping bars and computes the mean velocity
    // again. A change of the window alone only smooths the velocity again. When both change, the
    // stepping branch handles them.
    if (u.was_changed("gps_vel_stepping_slider")) {
        gps_mean_velocity_window_slider_val = u.c.value("gps_mean_velocity_window_slider");
        gps_vel_stepping_slider_val = u.c.value("gps_vel_stepping_slider");
        calculate_gps_mean_vel();
    } else if (u.was_changed("gps_mean_velocity_window_slider")) {
        gps_mean_velocity_window_slider_val = u.c.value("gps_mean_velocity_window_slider");
        smooth_gps_vel();
    }
    // Instances are rebuilt after a window or stepping change but not after a median-only change.
    if (u.was_changed("gps_mean_velocity_window_slider") || u.was_changed("gps_vel_stepping_slider"))
        rebuild_all_instances();
}

// The two invert boxes and the heading combo are copied into their globals before the old-to-new
// settings copy and the heading calculation, which run in that order.
void orientation_settings(UpdateContext& u) {
    mag_compass_final_pitch_invert_cb_val = u.c.checked("mag_compass_final_pitch_invert_cb");
    mag_compass_final_roll_invert_cb_val = u.c.checked("mag_compass_final_roll_invert_cb");
    mag_heading_combo3_val = u.c.value("mag_heading_combo3");
    copy_orientation_settings_old_to_new();
    calculate_magnetic_heading();
}

// The PPAM invert box only queues the PPAM later step. Nothing is computed in this pass.
void ppam_again(UpdateContext&) { request_later_step(LaterStep::ppam); }

// The stepping value is stored, the heading is computed again, a redraw is flagged, and every
// instance is rebuilt.
void angular_velocity_stepping(UpdateContext& u) {
    angular_velocity_stepping_slider_val = u.c.value("angular_velocity_stepping_slider");
    calculate_magnetic_heading();
    redraw_screen = true;
    rebuild_all_instances();
}

// The new smoothing value is stored before pitch, roll and heading are smoothed again, and the AAV
// is computed after them.
void animal_g_smoothing(UpdateContext& u) {
    animal_g_smoothing_val = u.c.value("animal_g_smoothing");
    smooth_pitch_roll_heading(true);
    calculate_aav();
}

// These are the 2D category boxes a to n, matched by index to the category entries of
// bookmark_categ_2d_enabled. The initialiser may not hold more names than kBookmarkCategories
// allows.
constexpr std::array<std::string_view, kBookmarkCategories> kCategory2d = {
    "bookmark_categ_2d_cb_a", "bookmark_categ_2d_cb_b", "bookmark_categ_2d_cb_c", "bookmark_categ_2d_cb_d",
    "bookmark_categ_2d_cb_e", "bookmark_categ_2d_cb_f", "bookmark_categ_2d_cb_g", "bookmark_categ_2d_cb_h",
    "bookmark_categ_2d_cb_i", "bookmark_categ_2d_cb_j", "bookmark_categ_2d_cb_k", "bookmark_categ_2d_cb_l",
    "bookmark_categ_2d_cb_m", "bookmark_categ_2d_cb_n"};

// Only ticking a box unticks its partner. Unticking one leaves the other as it was, so both may
// end up off.
void bookmark_marker_channel(UpdateContext& u) {
    // The two colour boxes exclude each other: ticking one unticks the other
    // (with its snapshot, so the channel is rebuilt once).
    if (u.was_changed("colour_2D_by_category_cb") && u.c.checked("colour_2D_by_category_cb"))
        u.c.set_checked_and_snapshot("colour_2D_by_bookmark_cb", false);
    else if (u.was_changed("colour_2D_by_bookmark_cb") && u.c.checked("colour_2D_by_bookmark_cb"))
        u.c.set_checked_and_snapshot("colour_2D_by_category_cb", false);
    // Every 2D category box is copied into the enabled array as 1 or 0 on each pass, whichever box
    // changed.
    for (std::size_t k = 0; k < kCategory2d.size(); ++k)
        bookmark_categ_2d_enabled[k] = u.c.checked(kCategory2d[k]) ? 1 : 0;
    colour_2D_by_category_cb_val = u.c.checked("colour_2D_by_category_cb");
    // The marker channel is filled again for the loaded split over its window, after the enabled
    // flags and the colour-by-category value are set.
    fill_bookmarker_channel_with_markers(u.loaded_split, loaded_window(u));
}

// These are the 3D category boxes a to n, indexed like the 2D list above.
constexpr std::array<std::string_view, kBookmarkCategories> kCategory3d = {
    "bookmark_categ_cb_a", "bookmark_categ_cb_b", "bookmark_categ_cb_c", "bookmark_categ_cb_d",
    "bookmark_categ_cb_e", "bookmark_categ_cb_f", "bookmark_categ_cb_g", "bookmark_categ_cb_h",
    "bookmark_categ_cb_i", "bookmark_categ_cb_j", "bookmark_categ_cb_k", "bookmark_categ_cb_l",
    "bookmark_categ_cb_m", "bookmark_categ_cb_n"};

// The "3D?" boxes: the categories the 3D view shows (the magnetometer
// correction's bookmark clouds), then a frame.
void bookmark_categories_3d(UpdateContext& u) {
    // Before a load the arena may not be ready or may lack the array. The boxes are then not
    // copied, but the redraw is still announced.
    PerLoadArena& arena = per_load_arena();
    if (arena.ready() && arena.exists(markers_arrays::bookmark_category_enable)) {
        const std::span<bool> shown = arena.get<bool>(markers_arrays::bookmark_category_enable);
        // The loop stops at the shorter of the box list and the array, so a short array is not
        // overrun.
        for (std::size_t k = 0; k < kCategory3d.size() && k < shown.size(); ++k) shown[k] = u.c.checked(kCategory3d[k]);
    }
    notifications().announce(Announcement{Notice::redraw_wanted, 0});
}

// The expression text is built again from the current controls. The same
// values_slider_movement_only flag is set as in the panel reactions below.
void rebuild_expression_text(UpdateContext& u) {
    expression_builder_rebuild_expression(u.c);
    values_slider_movement_only = true;
}

// Each rotation box shows its slider position in tenths. For example, a position of 125 shows
// "12.5" in ellipsoid_correction_slider_rot_x_tb. The other panel controls listed in the table
// only reach the flag below.
void ellipsoid_panel(UpdateContext& u) {
    for (const char axis : {'x', 'y', 'z'}) {
        const std::string bar = std::string("ellipsoid_correction_slider_rot_") + axis;
        u.c.set_text(bar + "_tb", format_shortest(u.c.value(bar) / 10.0));
    }
    values_slider_movement_only = true;
}

// The ellipsoid is coloured again by range whenever the amplify slider moves.
void ellipsoid_colour(UpdateContext&) {
    ellipsoid_colourise_by_range();
    values_slider_movement_only = true;
}

// The second ellipsoid is updated at once through the UI port whenever the reverse box changes.
void second_ellipsoid(UpdateContext& u) {
    update_second_ellipsoid_now(u.ui);
    values_slider_movement_only = true;
}

// Magnetometer correction panel: method, bookmark selection and the second visual.
void mag_find_method(UpdateContext& u) {
    ControlStore& c = u.c;
    // This counts as just ticked only when the box changed in this pass and is now ticked. A box
    // that was already ticked does not open the view again.
    const bool just_ticked = u.was_changed("opengl_mag_find_method_enable_bookmark_selection_cb") &&
                             c.checked("opengl_mag_find_method_enable_bookmark_selection_cb");
    // The view's own port is preferred for knowing whether it is open. When the port is absent,
    // the global render3d flag is used instead.
    const bool view_open = u.ports.view_open ? u.ports.view_open() : render3d;
    if (just_ticked && !view_open && u.ports.go_3d_function) {
        u.ports.go_3d_function();
        // The bookmarks are chosen on the window's eighth page, "Bookmarks".
        notifications().announce(Announcement{Notice::tab_page_wanted, 7});
    }
    // The view state is read again after the attempt to open it. If the view is still closed,
    // because there is no opener or opening failed, the box is unticked with its snapshot so the
    // untick is not taken as a change in the next pass.
    const bool now_open = u.ports.view_open ? u.ports.view_open() : render3d;
    if (!now_open) c.set_checked_and_snapshot("opengl_mag_find_method_enable_bookmark_selection_cb", false);
    // Bookmark selection sets bookmark colouring, turns off the raw and second-sphere views, fixes
    // size 250, pixel size 6, sphere transparency 25 and data set 1, and switches to the second
    // visual. Turning it off clears both the colouring and the second visual.
    if (c.checked("opengl_mag_find_method_enable_bookmark_selection_cb")) {
        c.set_checked_and_snapshot("colour_by_bookmark_cb", true);
        c.set_checked("opengl_display_raw", false);
        c.set_checked("opengl_display_second_mag_sphere_norm", false);
        c.set_value("opengl_size", 250);
        c.set_value("opengl_pixel_size", 6);
        c.set_value("opengl_sphere_trans", 25);
        c.set_value("combo_data_set", 1);
        c.set_checked_and_snapshot("opengl_mag_find_method_switch_2nd_visual_cb", true);
    } else {
        c.set_checked_and_snapshot("colour_by_bookmark_cb", false);
        c.set_checked_and_snapshot("opengl_mag_find_method_switch_2nd_visual_cb", false);
    }
    // The correction buttons, placed by the method.
    const bool first_method = c.value("opengl_mag_find_method_combo") == 0;
    // The four correction buttons are stacked at x 208, 24 pixels apart. With the first method
    // they sit at y 26, 50, 74 and 98. With any other method they sit at 63, 87, 111 and 135.
    const int top = first_method ? 26 : 63;
    int y = top;
    for (std::string_view button : {"opengl_mag_find_max_r_button", "opengl_mag_rotate_ellipse_button", "button4",
                                    "opengl_mag_ellipse_correction_undo_button"}) {
        c.place(button, 208, y);
        y += 24;
    }
    // The bookmark selection box is shown only for methods other than the first. The second-visual
    // box is hidden with either method.
    if (first_method) {
        c.set_visible("opengl_mag_find_method_enable_bookmark_selection_cb", false);
        c.set_visible("opengl_mag_find_method_switch_2nd_visual_cb", false);
    } else {
        c.set_visible("opengl_mag_find_method_enable_bookmark_selection_cb", true);
        c.set_visible("opengl_mag_find_method_switch_2nd_visual_cb", false);
    }
    values_slider_movement_only = true;
}

// The acceleration used for the compass heading is smoothed first, and the heading is computed
// from it afterwards.
void compass_acc_smoothing(UpdateContext&) {
    smooth_acc_for_compass_heading();
    calculate_magnetic_heading();
}

void vedba_from_settings(UpdateContext& u) {
    // Whether the magnetometer bar moved is read once at the start, so the same answer decides
    // both the early block and the late one.
    const bool magnetometer = u.was_changed("magnetometer_smoothing");
    if (magnetometer) {
        magnetometer_smoothing_val = u.c.value("magnetometer_smoothing");
        u.c.set_text("magnetometer_smoothing_tb", std::to_string(magnetometer_smoothing_val));
        mag_smoothing_changed = true;
    }
    if (u.was_changed("vec_sum_smooth_slider")) {
        vec_sum_smooth_val = u.c.value("vec_sum_smooth_slider");
        acc_smoothing_level_adjusted = true;
    }
    // VeDBA is computed again on every call, including when only mag_heading_pitch_combo changed
    // and neither flag above was set.
    recalc_vedba();
    // The normalised magnetometer follows the new smoothing (and the heading,
    // which reads it in median mode).
    if (magnetometer) {
        normalise_mag_data();
        // The heading is computed again only when the median box exists in the store and is
        // ticked. Otherwise the magnetometer is normalised without a new heading.
        if (u.c.has("apply_median_filter_heading_mag_cb") && u.c.checked("apply_median_filter_heading_mag_cb"))
            calculate_magnetic_heading();
    }
    // The report records that VeDBA was recomputed in this pass. vedba_window, force_power and
    // apply_offset_sliders set the same record.
    u.report.vedba_recomputed = true;
}

// The window width is stored and vedba_changed is set before VeDBA is computed again. All
// instances are then rebuilt over the new values.
void vedba_window(UpdateContext& u) {
    vedba_window_width_val = u.c.value("vedba_window_width_slider");
    vedba_changed = true;
    recalc_vedba();
    u.report.vedba_recomputed = true;
    rebuild_all_instances();
}

// The median filter is switched on and then the magnetometer is normalised and the heading
// computed. This reaction never switches the filter off.
void geomag_median(UpdateContext&) {
    apply_median_filter = true;
    normalise_mag_data();
    calculate_magnetic_heading();
}

// Each differential reaction passes the whole store on to the differential page: the settings, the
// colour entry chosen, or its offset and amplitude.
void differential_channels(UpdateContext& u) { differential_entry_settings_changed(u.c); }
// The window shows the chosen entry's colour beside "Pick colour" itself.
void differential_colour(UpdateContext& u) { differential_entry_selected(u.c); }
void differential_place(UpdateContext& u) { differential_entry_place_changed(u.c); }

constexpr std::string_view kCategoryCombos[] = {"bookmark_category_combo", "expression_build_bookmark_categories_combo",
                                                "time_series_expression_builder_bookmark_category_combo"};

// The three category combo boxes share one selection; the action lists follow it.
void bookmark_categories(UpdateContext& u) {
    // The main category combo wins. When it changed, only the expression builder's combo is set to
    // match it, with a snapshot.
    ControlStore& c = u.c;
    int category = c.value("bookmark_category_combo");
    if (u.was_changed("bookmark_category_combo")) {
        c.set_value_and_snapshot("expression_build_bookmark_categories_combo", category);
    } else {
        category = u.was_changed("expression_build_bookmark_categories_combo")
                       ? c.value("expression_build_bookmark_categories_combo")
                       : c.value("time_series_expression_builder_bookmark_category_combo");
        for (std::string_view combo : kCategoryCombos) c.set_value_and_snapshot(combo, category);
    }
    // Each action list is replaced while the selected index is kept. The index is restored with a
    // snapshot, so the new list is not taken as a change of that combo.
    const auto keep_index = [&c](std::string_view combo, std::vector<std::string> items) {
        const int selected = c.value(combo);
        c.at(combo).items = std::move(items);
        c.set_value_and_snapshot(combo, selected);
    };
    keep_index("load_save_bookmark_action_combo", load_save_bookmark_action_items());
    std::vector<std::string> deletes = delete_bookmark_action_items();
    // After a change of the main combo, the first delete action gets its size-based caption.
    if (u.was_changed("bookmark_category_combo")) deletes[0] = "Delete bookmarks < size (d'points)";
    keep_index("delete_bookmark_actions_combo", std::move(deletes));
    // The category's colour is copied as text into the three colour fields only when the main
    // combo changed and its index lies within the categories. A negative index leaves them as they
    // were.
    if (u.was_changed("bookmark_category_combo") && category >= 0 && category < kBookmarkCategories) {
        const auto& colour = bookmark_categ_colour_array[static_cast<std::size_t>(category)];
        bookmark_controls.bookmark_categ_combo_x = std::to_string(colour[0]);
        bookmark_controls.bookmark_categ_combo_y = std::to_string(colour[1]);
        bookmark_controls.bookmark_categ_combo_z = std::to_string(colour[2]);
    }
    // The button names the whole action for the selected category, not the category alone.
    if (c.has("bookmarks_mark_events_between_markers_as_mark_value_button"))
        c.set_text("bookmarks_mark_events_between_markers_as_mark_value_button", mark_events_for_category_caption());
}

// The force-power box is stored and the view's traces are relabelled when that port exists. The
// acceleration smoothing is marked as adjusted before VeDBA is computed again.
void force_power(UpdateContext& u) {
    vecsum_force_power_cb_val = u.c.checked("vecsum_force_power_cb");
    if (u.ports.relabel_view_traces) u.ports.relabel_view_traces();
    acc_smoothing_level_adjusted = true;
    recalc_vedba();
    u.report.vedba_recomputed = true;
}

// The analogue channel is smoothed again and every instance is rebuilt when CB5b changes.
void smoothed_analogue(UpdateContext&) {
    smooth_analogue_channel();
    rebuild_all_instances();
}

void two_vectors(UpdateContext& u) {
    ControlStore& c = u.c;
    // The combo chooses which stored pair the two sliders overwrite. A value of 1 chooses the
    // second pair, and any other value chooses the first. Both directions are then computed from
    // the stored pairs, so the pair not chosen keeps its earlier sliders.
    const int a = c.value("two_vec_diff_select_slider1");
    const int b = c.value("two_vec_diff_select_slider2");
    const bool second = c.value("two_vec_diff_select_combo") == 1;
    (second ? two_vec_diff_slider1_v2 : two_vec_diff_slider1_v1) = a;
    (second ? two_vec_diff_slider2_v2 : two_vec_diff_slider2_v1) = b;
    const auto p = two_vec_direction(two_vec_diff_slider1_v1, two_vec_diff_slider2_v1);
    const auto q = two_vec_direction(two_vec_diff_slider1_v2, two_vec_diff_slider2_v2);
    // Entries 3 to 5 and 9 to 11 of the per-load vector array hold the two vectors.
    PerLoadArena& arena = per_load_arena();
    if (arena.exists(vis_arrays::two_vec_array)) {
        auto v = arena.get<double>(vis_arrays::two_vec_array);
        // The array is written only when it holds at least 12 entries. The first direction goes to
        // 3 to 5 and the second to 9 to 11.
        for (std::size_t k = 0; k < 3 && v.size() >= 12; ++k) {
            v[3 + k] = p[k];
            v[9 + k] = q[k];
        }
    }
    const char* axes[] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
        c.set_text(std::string("two_vec_diff_1_") + axes[k] + "_tb", format_general(p[static_cast<std::size_t>(k)]));
        c.set_text(std::string("two_vec_diff_2_") + axes[k] + "_tb", format_general(q[static_cast<std::size_t>(k)]));
    }
    // The angle box shows the angle between the two directions in degrees, beside the six
    // component boxes.
    c.set_text("two_vec_diff_dp_tb", format_general(angle_between_degrees(p, q)));
    values_slider_movement_only = true;
}

// The trace check boxes and their twins on the display tab.
void trace_boxes(UpdateContext& u) {
    // Each trace box is mirrored onto its display-tab twin. The smoothed-amplitude twin follows
    // the snapshot of CB1_sm_amp, not its checked state. The graph boxes in this entry's list
    // start the copy without being copied themselves.
    ControlStore& c = u.c;
    c.set_checked("display_tab_accel_cb", c.checked("CB1"));
    c.set_checked("display_tab_accelsmamp_cb", c.at("CB1_sm_amp").snapshot != 0);
    c.set_checked("display_tab_mag_cb", c.checked("CB2"));
    c.set_checked("display_tab_temp_cb", c.checked("CB3"));
    c.set_checked("display_tab_press_cb", c.checked("CB4"));
    c.set_checked("display_tab_vedba_cb", c.checked("CB6"));
}

// This is the reverse copy: the display-tab boxes set the trace boxes, for the same six pairs that
// trace_boxes copies.
void display_tab_boxes(UpdateContext& u) {
    ControlStore& c = u.c;
    c.set_checked("CB1", c.checked("display_tab_accel_cb"));
    c.set_checked("CB1_sm_amp", c.checked("display_tab_accelsmamp_cb"));
    c.set_checked("CB2", c.checked("display_tab_mag_cb"));
    c.set_checked("CB3", c.checked("display_tab_temp_cb"));
    c.set_checked("CB4", c.checked("display_tab_press_cb"));
    c.set_checked("CB6", c.checked("display_tab_vedba_cb"));
}

// The extended save option can be used only while raw output is off.
void output_raw(UpdateContext& u) { u.c.set_enabled("save_extended_cb", !u.c.checked("output_raw_cb")); }

// The chosen centroid is selected by its combo index.
void centroid(UpdateContext& u) {
    select_centroid(u.c.value("centroid_combo"));
    values_slider_movement_only = true;
}

// The colour-map designer: a newly chosen map loads its values; a moved stop
// bar is kept between its neighbours (1 … 998); a colour bar's change re-reads
// the 21 colours. However many bars moved since the last pass, the preview
// and the instances that follow the designer are rebuilt once.
void colour_maps(UpdateContext& u) {
    ControlStore& c = u.c;
    // A new map only moves the sliders to that map's values. Stops and colours are not read in
    // that pass.
    if (u.was_changed("opengl_colourmap_combo")) {
        colourmap_adjust_sliders_to_selected_colourmap(c, c.value("opengl_colourmap_combo"));
    } else {
        ColourMapBlock& d = colour_map_designer();
        const auto& stops = stop_bar_names();
        std::array<bool, 5> moved{};
        std::array<int, 5> positions{};
        for (std::size_t k = 0; k < 5; ++k) {
            moved[k] = u.was_changed(stops[k]);
            positions[k] = c.value(stops[k]);
        }
        // Only the stops moved in this pass are held between their neighbours. A bar is rewritten
        // only where the kept position differs, and every stop lands in designer slots 21 to 25.
        const std::array<int, 5> kept = apply_stop_position_rules(positions, moved);
        for (std::size_t k = 0; k < 5; ++k) {
            if (kept[k] != positions[k]) c.set_value(stops[k], kept[k]);
            d[21 + k] = kept[k];
        }
        // The 21 colour values are read into designer slots 0 to 20 only when at least one colour
        // bar moved. The bands are redrawn once, however many bars moved.
        const bool colour_moved = std::any_of(colour_bar_names().begin(), colour_bar_names().end(),
                                              [&](const std::string& n) { return u.was_changed(n); });
        if (colour_moved)
            for (std::size_t k = 0; k < 21; ++k) d[k] = c.value(colour_bar_names()[k]);
        redraw_colourmap_bands_assign_to_colourmap();
    }
    // What the reaction set is not a change for the next pass.
    for (const std::string& n : colour_bar_names()) c.take_snapshot(n);
    for (const std::string& n : stop_bar_names()) c.take_snapshot(n);
    c.take_snapshot("opengl_colourmap_combo");
    u.frame();
}

// Only the invert box inverts the selection. The outline and show-pads boxes reach the flag alone.
void sky_sphere_invert(UpdateContext& u) {
    if (u.was_changed("opengl_even_invert_select_pads_cb")) invert_sky_sphere_selection();
    values_slider_movement_only = true;
}

// "Gradient" and "toggle" exclude each other.
void sphere_gradient_pair(UpdateContext& u) {
    // When the gradient box changed, the toggle is set to its opposite. Otherwise the gradient box
    // is set opposite to the toggle. If both changed in one pass, the gradient box decides. The
    // partner is written with its snapshot so it does not react in turn.
    if (u.was_changed("opengl_even_sphere_gradient"))
        u.c.set_checked_and_snapshot("opengl_even_sphere_toggle", !u.c.checked("opengl_even_sphere_gradient"));
    else
        u.c.set_checked_and_snapshot("opengl_even_sphere_gradient", !u.c.checked("opengl_even_sphere_toggle"));
    values_slider_movement_only = true;
}

// The chosen bookmark is passed on. Instances are rebuilt only while "enhance" is ticked.
void bookmark_selection(UpdateContext& u) {
    bookmark_combo_val_changed(u.c.value("bookmark_combo"));
    if (u.c.checked("bookmark_enhance_cb")) rebuild_all_instances();
}

// Any histogram bin or smoothing control computes and draws the smoothed VeDBA histogram again.
void vedba_histogram(UpdateContext&) { vedba_smoothed_hist_calculate_draw(); }

// The scrape's line and width bars: held apart, the columns' frequencies shown
// and the integral worked out again.
void scrape_bars(UpdateContext&) { fft_scrape_bars_moved(); }

// The offset sliders go to the acceleration channels: the channel code sees a
// slider of the store away from the position it applied last (its snapshot)
// and recomputes the working acceleration (decoded - offset x 4096) and VeDBA;
// the offset boxes then show the offsets in g.
void apply_offset_sliders(UpdateContext& u) {
    // The offset change is handed to the channel code in a single call. The report marks VeDBA as
    // recomputed.
    acceleration_offsets_to_the_data();
    u.report.vedba_recomputed = true;
}

// The 3D offset sliders (250 = 0 g) show their offsets and move the offset sliders.
void view_offsets(UpdateContext& u) {
    ControlStore& c = u.c;
    const std::array<std::string_view, 3> bars = {"opengl_offset_x", "opengl_offset_y", "opengl_offset_z"};
    const std::array<std::string_view, 3> boxes = {"offset_tb_x", "offset_tb_y", "offset_tb_z"};
    const std::array<std::string_view, 3> acc_bars = {"accx_offset_slider", "accy_offset_slider", "accz_offset_slider"};
    for (std::size_t k = 0; k < 3; ++k) {
        // Each 3D bar's position is shown as g in its box and copied to the matching acceleration
        // offset bar with a snapshot. The offsets are then applied once for all three axes, in the
        // call after the loop.
        const int position = c.value(bars[k]);
        c.set_text(boxes[k], format_shortest(offset_g_from_position(position)));
        c.set_value_and_snapshot(acc_bars[k], position);
    }
    apply_offset_sliders(u);
}

// The acceleration offset bars take the same path as the 3D bars, without the copy.
void acc_offset_sliders(UpdateContext& u) { apply_offset_sliders(u); }

void extremes(UpdateContext& u) {
    ControlStore& c = u.c;
    // Only an extreme that moved is copied into its global. Both value sliders, and their globals,
    // go back to 0 with snapshots.
    if (u.was_changed("Left_extreme")) Left_extreme_value = c.value("Left_extreme");
    if (u.was_changed("Right_extreme")) Right_extreme_value = c.value("Right_extreme");
    c.set_value_and_snapshot("values_slider", 0);
    c.set_value_and_snapshot("values2_slider", 0);
    values_slider_value = values2_slider_value = 0;
    // The single view's sphere shown: its layers follow the new window.
    if (c.has("opengl_even_sphere") && c.checked("opengl_even_sphere")) sky_scraper_adjust_range_actual_function();
    // "Link extremes?" keeps the GPS range boxes on the window's fixes, and
    // several GPS files follow the window.
    link_gps_data(c);
    // Several GPS files are synchronised to the new extremes only when more than one is loaded.
    // link_gps_data runs on every call.
    if (multi_gps_files_count > 1) sync_multi_gps_to_extremes();
    // An instance whose data the view jumped to keeps the right white line at
    // the window's end and is built again over it.
    for (int i = 0; i < std::clamp(myVizCreated, 0, kMaxVisualisations); ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (v.jump_to_data_passes <= 0) continue;
        --v.jump_to_data_passes;
        values2_slider_value = Right_extreme_value - Left_extreme_value;
        c.set_value_and_snapshot("values2_slider", static_cast<int>(values2_slider_value));
        opengl_1d2d3d_dotplot_arrays_new_vis(i);
    }
}

void visual_averaging(UpdateContext& u) {
    ControlStore& c = u.c;
    // Speed averaging and undersampling exclude each other. Ticking "enable speed" unticks
    // undersampling and shows the four averaging controls, and unticking it does the reverse.
    const bool on = c.checked("enable_speed");
    c.set_checked("undersample_cb", !on);
    for (std::string_view name : {"data_resolution_averaging", "data_resolution_averaging_tb",
                                  "data_resolution_averaging_tb_set", "data_resolution_averaging_label"})
        set_visible_if_present(c, name, on);
}

void data_resolution(UpdateContext& u) {
    // The resolution box shows the text for the slider's position.
    u.c.set_text("data_resolution_textbox", resolution_text_for_position(u.c.value("data_resolution")));
}

// The debug window's trace controls shown or hidden.
void debug_window(UpdateContext& u) { apply_debug_window_switch(u.c); }

// Another animal or view: the pictures of the three axes are read again.
void animal_pictures(UpdateContext& u) {
    // The animal and its three perspective values are stored in globals before the pictures are
    // loaded.
    animal = u.c.value("animal_select");
    animal_x = u.c.value("perspective_x");
    animal_y = u.c.value("perspective_y");
    animal_z = u.c.value("perspective_z");
    // The error_code overload does not throw. On failure it yields an empty path, and the pictures
    // are then looked for relative to that empty folder.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    load_animal_pictures(u.c, u.ui, folder, animal, animal_x, animal_y, animal_z);
}

// The table is built once, on the first call, and kept for the program's life. Each entry holds a
// name, the polled controls that start it, and its reaction. The third member is null in every
// entry. The entries are in the block's order, so a reaction that writes a control listed by a
// later entry may be seen by that entry.
const std::vector<UpdateEntry>& reactions() {
    static const std::vector<UpdateEntry> table = {
        {"reload split",
         {"apply_median_filter_heading_mag_cb", "heading_heave_1g_correction_cb", "apply_accel_median_filter"},
         nullptr, reload_current_split},
        {"magnetometer medians", {"apply_mag_med_x_cb", "apply_mag_med_y_cb", "apply_mag_med_z_cb"}, nullptr,
         magnetometer_medians},
        {"display 2D traces", {"display_2d_traces_cb"}, nullptr, display_2d_traces},
        {"save type panels", {"save_tab_type_of_save_combo"}, nullptr, save_type_panels},
        {"live sound", {"sound_live_cb"}, nullptr, sound_live},
        {"sound bars", {"sound_base_freq_slider", "sound_range_freq_slider", "sound_expand_freq_slider"}, nullptr,
         sound_bars_moved},
        {"turning points",
         {"diffs_turning_points_fix_max_cb", "diffs_turning_points_pos_cb", "diffs_turning_points_neg_cb",
          "turning_points_deviation_slider"},
         nullptr, turning_points_again},
        {"smoothed channels",
         {"vedba_smoothing", "odba_smoothing", "ppam_smoothing_slider", "variance_smoothing_slider",
          "pressure_smoothing_slider", "mag_speed_smooth_slider"},
         nullptr, smoothed_channels},
        {"angle smoothing", {"pitch_smoothing", "roll_smoothing", "heading_smoothing"}, nullptr, angle_smoothing},
        {"GPS velocity",
         {"gps_mean_velocity_window_slider", "gps_vel_stepping_slider", "gps_mean_velocity_median_window_cb",
          "gps_mean_velocity_median_window_slider"},
         nullptr,
         gps_velocity},
        {"GPS files", {"multi_gps_file_select_combo", "multi_gps_file_enable_combo"}, nullptr, gps_file_controls},
        {"GPS track colours",
         {"opengl_gps_colour_by_cb", "opengl_gps_dyn_colourmap_cb", "opengl_gps_colour_full_range", "opengl_gps_colourmap"},
         nullptr, gps_track_colour_controls},
        {"GPS manipulation box", {"gps_table"}, nullptr, gps_plate_box_changed},
        {"orientation settings",
         {"mag_compass_final_pitch_invert_cb", "mag_compass_final_roll_invert_cb", "mag_heading_combo3"}, nullptr,
         orientation_settings},
        {"PPAM", {"ppam_invert_cb"}, nullptr, ppam_again},
        {"angular velocity", {"angular_velocity_stepping_slider"}, nullptr, angular_velocity_stepping},
        {"animal g smoothing", {"animal_g_smoothing"}, nullptr, animal_g_smoothing},
        {"bookmark marker channel",
         {"bookmark_categ_2d_cb_a", "bookmark_categ_2d_cb_b", "bookmark_categ_2d_cb_c", "bookmark_categ_2d_cb_d",
          "bookmark_categ_2d_cb_e", "bookmark_categ_2d_cb_f", "bookmark_categ_2d_cb_g", "bookmark_categ_2d_cb_h",
          "bookmark_categ_2d_cb_i", "bookmark_categ_2d_cb_j", "bookmark_categ_2d_cb_k", "bookmark_categ_2d_cb_l",
          "bookmark_categ_2d_cb_m", "bookmark_categ_2d_cb_n", "colour_2D_by_category_cb", "colour_2D_by_bookmark_cb"},
         nullptr, bookmark_marker_channel},
        {"bookmark 3D categories",
         {"bookmark_categ_cb_a", "bookmark_categ_cb_b", "bookmark_categ_cb_c", "bookmark_categ_cb_d",
          "bookmark_categ_cb_e", "bookmark_categ_cb_f", "bookmark_categ_cb_g", "bookmark_categ_cb_h",
          "bookmark_categ_cb_i", "bookmark_categ_cb_j", "bookmark_categ_cb_k", "bookmark_categ_cb_l",
          "bookmark_categ_cb_m", "bookmark_categ_cb_n"},
         nullptr, bookmark_categories_3d},
        {"expression text", {"expression_builder_adjust_values_eqn_select_combo"}, nullptr, rebuild_expression_text},
        {"ellipsoid panel",
         {"ellipsoid_correction_horiz", "ellipsoid_correction_sep", "ellipsoid_correction_scale",
          "ellipsoid_correction_vert", "ellipsoid_correction_slider_rot_x", "ellipsoid_correction_slider_rot_y",
          "ellipsoid_correction_slider_rot_z", "ellipsoid_correction_slider_rot_x_cb",
          "ellipsoid_correction_slider_rot_y_cb", "ellipsoid_correction_slider_rot_z_cb",
          "ellipsoid_correction_autorotate_link"},
         nullptr, ellipsoid_panel},
        {"ellipsoid colour", {"opengl_mag_find_method_ellipsoid_colour_amplify_slider"}, nullptr, ellipsoid_colour},
        {"second ellipsoid", {"opengl_mag_find_method_rev_cb"}, nullptr, second_ellipsoid},
        {"magnetometer correction panel",
         {"opengl_mag_find_method_combo", "opengl_mag_find_method_enable_bookmark_selection_cb",
          "opengl_mag_find_method_switch_2nd_visual_cb"},
         nullptr, mag_find_method},
        {"compass acceleration smoothing", {"compass_heading_acc_smoothing_slider"}, nullptr, compass_acc_smoothing},
        {"VeDBA settings", {"mag_heading_pitch_combo", "vec_sum_smooth_slider", "magnetometer_smoothing"}, nullptr,
         vedba_from_settings},
        {"VeDBA window", {"vedba_window_width_slider"}, nullptr, vedba_window},
        {"geomagnetic median", {"geomag_median_filter_slider"}, nullptr, geomag_median},
        {"differential channels", {"differential_channels_absolute_cb", "differential_channels_smoothing_slider"},
         nullptr, differential_channels},
        {"differential colour", {"differential_channels_colour_select_combo"}, nullptr, differential_colour},
        {"differential place", {"differential_channels_offset_slider", "differential_channels_amplitude_slider"}, nullptr,
         differential_place},
        {"bookmark categories",
         {"bookmark_category_combo", "expression_build_bookmark_categories_combo",
          "time_series_expression_builder_bookmark_category_combo"},
         nullptr, bookmark_categories},
        {"force power", {"vecsum_force_power_cb"}, nullptr, force_power},
        {"smoothed analogue", {"CB5b"}, nullptr, smoothed_analogue},
        {"two vectors", {"two_vec_diff_select_slider1", "two_vec_diff_select_slider2"}, nullptr, two_vectors},
        {"trace boxes",
         {"CB1", "CB2", "CB3", "CB4", "CB6", "graph_PAM", "graph_PPAM_smoothed", "graph_gyro_cb", "graph_euler_cb"},
         nullptr, trace_boxes},
        {"display tab boxes",
         {"display_tab_accel_cb", "display_tab_accelsmamp_cb", "display_tab_mag_cb", "display_tab_temp_cb",
          "display_tab_press_cb", "display_tab_vedba_cb"},
         nullptr, display_tab_boxes},
        {"raw output", {"output_raw_cb"}, nullptr, output_raw},
        {"centroid", {"centroid_combo"}, nullptr, centroid},
        {"colour maps",
         {"opengl_colourmap_combo", "opengl_colourmap_horiz_track1", "opengl_colourmap_horiz_track2",
          "opengl_colourmap_horiz_track3", "opengl_colourmap_horiz_track4", "opengl_colourmap_horiz_track5",
          "opengl_colourmap_red_slider_1", "opengl_colourmap_green_slider_1", "opengl_colourmap_blue_slider_1",
          "opengl_colourmap_red_slider_2", "opengl_colourmap_green_slider_2", "opengl_colourmap_blue_slider_2",
          "opengl_colourmap_red_slider_3", "opengl_colourmap_green_slider_3", "opengl_colourmap_blue_slider_3",
          "opengl_colourmap_red_slider_4", "opengl_colourmap_green_slider_4", "opengl_colourmap_blue_slider_4",
          "opengl_colourmap_red_slider_5", "opengl_colourmap_green_slider_5", "opengl_colourmap_blue_slider_5",
          "opengl_colourmap_red_slider_6", "opengl_colourmap_green_slider_6", "opengl_colourmap_blue_slider_6",
          "opengl_colourmap_red_slider_7", "opengl_colourmap_green_slider_7", "opengl_colourmap_blue_slider_7"},
         nullptr, colour_maps},
        {"sky-sphere selection",
         {"opengl_even_invert_select_pads_cb", "opengl_even_sphere_outline", "opengl_even_select_pads_show_cb"},
         nullptr, sky_sphere_invert},
        {"sphere gradient", {"opengl_even_sphere_gradient", "opengl_even_sphere_toggle"}, nullptr,
         sphere_gradient_pair},
        {"bookmark selection", {"bookmark_combo"}, nullptr, bookmark_selection},
        {"VeDBA histogram",
         {"vedba_sm_bins_zoom", "vedba_sm_bins", "vedba_sm_1", "vedba_sm_2", "vedba_sm_3", "vedba_sm_4", "vedba_sm_5"},
         nullptr, vedba_histogram},
        {"FFT scrape bars",
         {"fft_scrape_line_start", "fft_scrape_line_stop", "fft_scrape_width_start", "fft_scrape_width_stop"}, nullptr,
         scrape_bars},
        {"view offsets", {"opengl_offset_x", "opengl_offset_y", "opengl_offset_z"}, nullptr, view_offsets},
        {"acceleration offsets", {"accx_offset_slider", "accy_offset_slider", "accz_offset_slider"}, nullptr,
         acc_offset_sliders},
        {"extremes", {"Left_extreme", "Right_extreme"}, nullptr, extremes},
        {"visual averaging", {"enable_speed"}, nullptr, visual_averaging},
        {"data resolution", {"data_resolution"}, nullptr, data_resolution},
        {"debug window", {"checkbox_debug"}, nullptr, debug_window},
        {"animal pictures", {"animal_select", "perspective_x", "perspective_y", "perspective_z"}, nullptr,
         animal_pictures},
    };
    return table;
}

}  // namespace

// The span views the static table, so it stays valid for the whole run and always lists the
// entries in the table's order.
std::span<const UpdateEntry> update_reactions() { return reactions(); }

}  // namespace zark
