/*
 * Turns a mouse press on the 3D view into actions. panel1_MouseDown builds a PressContext holding
 * the pointer in view units, the decoded modifiers and the engaged instance, lets modal menus and
 * open panels take the press first, and then runs tables of ActionRow entries. Each entry pairs a
 * hover flag, a button, a modifier pattern and whether an engaged instance is needed with an
 * action. run_action_rows collects the due rows before running any, and looks up the engaged
 * instance again for each one. Most actions flip shared globals or a field of the engaged
 * Visualisation and call frame() so the change shows before the press returns; the deferred export
 * rows only raise a go flag.
 */
#include "view3d/input_actions.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "channels/differential_page.h"
#include "core/control_store.h"
#include "channels/dynamic_acceleration.h"
#include "channels/state.h"
#include "core/display_state.h"
#include "core/state.h"
#include "core/per_load_arrays.h"
#include "view3d/per_load_arrays.h"
#include "core/geometry.h"
#include "gps/load.h"
#include "gps/state.h"
#include "markers/bookmarks.h"
#include "display2d/state.h"
#include "expressions/expression_pending.h"
#include "import/state.h"
#include "links/state.h"
#include "markers/marked_events.h"
#include "markers/state.h"
#include "orientation/state.h"
#include "view3d/arcball.h"
#include "view3d/state.h"
#include "core/controls_record.h"
#include "view3d/enter_leave.h"
#include "view3d/input_drag.h"
#include "view3d/input_hover.h"
#include "view3d/overlay.h"
#include "view3d/input_instance_drags.h"
#include "view3d/input_mag_wizard.h"
#include "view3d/input_trace_clicks.h"
#include "view3d/input_pending.h"
#include "import/time_base.h"
#include "import/time_base_correction.h"
#include "view3d/large_panels.h"
#include "view3d/input_services.h"
#include "view3d/settings_rows.h"
#include "view3d/smoothing_actuation.h"
#include "view3d/date_time_panel.h"
#include "view3d/split_navigator.h"
#include "view3d/state.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "view3d/trace_layout.h"
#include "view3d/type_menu.h"
#include "view3d/colourmap_designer.h"
#include "vis/colour_maps.h"
#include "settings/state.h"
#include "platform/ui_port.h"
#include "view3d/view_overlays.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {

namespace {

// Used by preset_view, whose angles are in radians.
constexpr double kPi = std::numbers::pi;

// Draws one frame at once through the input services. Actions call it so a change is visible
// before the press handler returns, and the background fade and turn_instance_to call it once per
// step to animate.
void frame() { input_services().draw_frame(); }

// Rebuilds the instance at a 0-based index into myViz through the input services.
void build(int index) { input_services().build_instance(index); }

// Rebuilds the engaged instance when its type is one of `types`.
void build_if_type(const PressContext& c, std::initializer_list<int> types) {
    // Returns at once when no instance is engaged, so callers need no check of their own.
    if (c.engaged == nullptr) return;
    // Example: act_channel_colour passes {1, 2, 3, 12}; an engaged instance of type 4 has its flag
    // flipped but is not rebuilt, only redrawn.
    if (std::find(types.begin(), types.end(), c.engaged->vis_type) != types.end()) build(c.engaged_index);
}

// Builds the creation context for a pointer at pixel position (menu_x, menu_y), as if the radial
// selector were already open; create_preset_four_instances uses it to place each new instance.
CreationContext creation_here(std::int32_t menu_x, std::int32_t menu_y) {
    CreationContext ctx = pointer_creation_context(menu_x, menu_y);
    ctx.radial_selector_open = true;  // no fade-in inside a press
    return ctx;
}

// ---- property rows: at most one selection flag is set ----
struct PropertyRow {
    // The row's hover flag.
    bool* hover;
    // The row's selection flag; it marks the row as the one the wheel acts on.
    bool* selected;
};
// The six property rows whose selection flags select_property_row keeps exclusive: at most one of
// them is set after any call.
constexpr std::array<PropertyRow, 6> kPropertyRows{{
    {&which_3d_reset_ready, &which_3d_reset_selected},
    {&which_3d_sphere_ready, &which_3d_sphere_selected},
    {&which_3d_vector_ready, &which_3d_vector_selected},
    {&which_3d_cogs_ready, &which_3d_cogs_selected},
    {&which_3d_quads_ready, &which_3d_quads_selected},
    {&which_3d_xyz_ready, &which_3d_xyz_selected},
}};

// Toggles one row's selection and clears every other row's. Example: with reset selected,
// selecting sphere gives was = false, all cleared, sphere set; selecting sphere again gives was =
// true, so nothing stays selected.
void select_property_row(bool* selected) {
    // Read before the loop, because the loop also clears *selected and the toggle would otherwise
    // always set it.
    const bool was = *selected;
    for (const PropertyRow& r : kPropertyRows) *r.selected = false;
    *selected = !was;
}

// Run on a left press on empty space: clears the six selection flags and ten hold flags, so no row
// or hold carries over to the next press.
void clear_holds_and_selections() {
    for (const PropertyRow& r : kPropertyRows) *r.selected = false;
    for (bool* h : {&which_3d_reset_ready_hold, &which_3d_sphere_ready_hold, &which_3d_vector_ready_hold,
                    &which_3d_cogs_ready_hold, &which_3d_quads_ready_hold, &which_3d_xyz_ready_hold,
                    &which_3d_tracking_hold, &which_3d_jump_to_data_hold, &which_3d_delete_hold,
                    &which_3d_selected_reset_ready1_hold})
        *h = false;
}

// True when any row's flag is set; an empty span gives false. panel1_MouseDown uses it to tell
// whether the press landed on a control.
bool any_flag(std::span<const ControlPlace> rows) {
    for (const ControlPlace& r : rows)
        if (r.flag.get()) return true;
    return false;
}

// ---- instance rows ----

void act_reset(const PressContext& c) {
    // Ctrl with Alt does not reset the view: for type 2 it flips the whole-data histogram, for any
    // other type it only redraws.
    if (c.m.ctrl && c.m.alt) {
        if (c.engaged->vis_type == 2) c.engaged->whole_data_histogram_on = !c.engaged->whole_data_histogram_on;
        frame();
        return;
    }
    // Puts the arcball's next, last and current rotations back to identity so the next drag starts
    // from a clean state.
    ab_next = ab_last = ab_quat = kIdentity16;
    Visualisation& v = *c.engaged;
    // Rose plots (type 7) face straight on at 0, 0; every other type goes back to the tilted start
    // of -75 about x and 315 about z. The press angles follow so a later drag starts from the
    // reset angles.
    const bool rose = v.vis_type == 7;
    v.view_angle_x = v.press_angle_x = rose ? 0 : -75;
    v.view_angle_z = v.press_angle_z = rose ? 0 : 315;
    v.view_angle_y = v.press_angle_y = 0;
    // Animates the view rotation to yaw, pitch and roll 0 over 51 frames; linked siblings turn
    // with it.
    turn_instance_to(c.engaged_index, 0, 0, 0, 51);
}

void act_tracking(const PressContext& c) {
    Visualisation& v = *c.engaged;
    // Turning tracking on makes the instance span the current white lines and rebuilds it; turning
    // it off leaves its data range as it was.
    v.vis_active = !v.vis_active;
    if (v.vis_active) {
        v.data_start_event = Left_extreme_value;
        v.data_stop_event = Right_extreme_value;
        build(c.engaged_index);
    }
    // With live transmission on, the change is logged and sent whether tracking was turned on or
    // off.
    if (transmit_live_cb_val) {
        input_services().console("Left Whiteline Changed (Jump to data) - transmit!");
        input_services().transmit(0);
    }
    frame();
}

void act_jump_to_data(const PressContext& c) {
    Visualisation& v = *c.engaged;
    // An instance from another split leaves the extremes untouched and draws no frame.
    if (v.split_loaded != current_split) return;  // built from another split
    // The left line is clamped at 0 and the right is kept at least one event past it. Example:
    // start -5, stop 0 gives Left 0 and Right 1.
    Left_extreme_value = std::max<std::int64_t>(0, v.data_start_event);
    Right_extreme_value = std::max(Left_extreme_value + 1, v.data_stop_event);
    // The first slider goes to the window's start and the second spans its width, Right minus
    // Left.
    values_slider_value = 0;
    values2_slider_value = Right_extreme_value - Left_extreme_value;
    // Every active instance that follows the white lines takes the new range and is rebuilt at
    // once and flagged for the loop; the engaged instance is among them only if it follows too.
    for (int i = 0; i < myVizCreated; ++i) {
        Visualisation& w = myViz[static_cast<std::size_t>(i)];
        if (!w.vis_active || !w.follow_white_lines) continue;
        w.data_start_event = Left_extreme_value;
        w.data_stop_event = Right_extreme_value;
        build(i);
        w.vis_rebuild = true;
    }
    redraw_screen = true;
    // The acceleration trace is recomputed only when the trace buffers exist.
    if (trace_buffers_ready()) recalc_3d_accel_trace();
    // The main window's extremes follow. The loop's reaction to them puts both
    // white lines back at 0, so the instance asks that reaction to put the right
    // one at the window's end again and rebuild it.
    if (ControlStore* controls = input_services().controls) {
        // The store holds ints, so the extremes are narrowed on the way in.
        controls->set_value("Left_extreme", static_cast<int>(Left_extreme_value));
        controls->set_value("Right_extreme", static_cast<int>(Right_extreme_value));
        // When neither value changed, the loop has nothing to react to, so no extra pass is asked
        // for.
        if (controls->changed("Left_extreme") || controls->changed("Right_extreme")) v.jump_to_data_passes = 1;
    }
    frame();
}

void act_delete(const PressContext& c) {
    // The instance goes through delete_visualisation, so whatever that does to the other records
    // and the engaged index applies here.
    delete_visualisation(c.engaged_index);
    frame();
}

void act_delete_all(const PressContext&) {
    // Every record is cleared too, so no link or stale state of a removed
    // instance comes back with the next creation.
    for (Visualisation& v : myViz) v = Visualisation{};
    // With no instances left nothing is engaged (0), and the 2D graphs take the controls again.
    myVizCreated = 0;
    which_3d_engaged = 0;
    _2d_graphs_controllable = 1;
    frame();
}

void act_copy(const PressContext& c) {
    // Copying is left to which_3d_copy_instance with the engaged 0-based index.
    which_3d_copy_instance(c.engaged_index);
    frame();
}

void act_clear_board(const PressContext& c) {
    // The first argument 0 selects the plain clearing, as against 1 in the four-instance variant;
    // the view box gives the area. No frame is drawn here.
    which_3d_clear_the_board(0, 0, 0, c.box.width, c.box.height);
}

void act_clear_board_four(const PressContext& c) {
    // Acts only when exactly four instances exist; with any other count the press does nothing.
    if (myVizCreated != 4) return;
    which_3d_clear_the_board(1, 0, 0, c.box.width, c.box.height);
    // All four stop tracking; instances 1 to 3 also lose their x and z angles, while the first
    // keeps its view.
    for (int i = 0; i < 4; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        v.vis_active = false;
        if (i >= 1) v.view_angle_x = v.view_angle_z = v.press_angle_x = v.press_angle_z = 0;
    }
    frame();
}

void act_name_instance(const PressContext&) {
    // Toggles keyboard naming of the engaged instance and starts its text counter at 0 either way.
    which_3d_name_instance_keyboard_selected = !which_3d_name_instance_keyboard_selected;
    which_3d_name_instance_counter = 0;
    frame();
}

void act_change_vis(const PressContext& c) {
    // Opens the type menu at the press's pixel position to change the engaged instance's type.
    open_type_menu_for_change(c.ev.x, c.ev.y);
    frame();
}

void act_channel_x_swap(const PressContext& c) {
    Visualisation& v = *c.engaged;
    // Channels and their bin counts are swapped together so each count stays with its channel;
    // only type 4 is rebuilt.
    std::swap(v.channel_x, v.channel_y);
    std::swap(v.bins_x, v.bins_y);
    build_if_type(c, {4});
    frame();
}

void act_channel_y(const PressContext& c) {
    Visualisation& v = *c.engaged;
    // Type 1 flips its y axis and type 4 its 2D histogram, each with a rebuild; other types only
    // redraw.
    if (v.vis_type == 1) {
        v.y_axis_on = !v.y_axis_on;
        build(c.engaged_index);
    } else if (v.vis_type == 4) {
        v.hist_2d_on = !v.hist_2d_on;
        build(c.engaged_index);
    }
    frame();
}

void act_channel_colour(const PressContext& c) {
    c.engaged->colour_by_channel = !c.engaged->colour_by_channel;
    build_if_type(c, {1, 2, 3, 12});
    frame();
}

void act_full_colour(const PressContext& c) {
    c.engaged->full_range_colouring = !c.engaged->full_range_colouring;
    build_if_type(c, {1, 2, 3, 6});
    frame();
}

void act_dyn_colour(const PressContext& c) {
    // Same flag as act_dr_dyn_colour; this row rebuilds types 1, 2, 3, 4, 6 and 8.
    c.engaged->use_designer_map = !c.engaged->use_designer_map;
    build_if_type(c, {1, 2, 3, 4, 6, 8});
    frame();
}

void act_dr_dyn_colour(const PressContext& c) {
    // Flips the designer map flag like act_dyn_colour but rebuilds only type 11.
    c.engaged->use_designer_map = !c.engaged->use_designer_map;
    build_if_type(c, {11});
    frame();
}

void act_limits_dialog(const PressContext& c) {
    // Histograms (type 4) use the 1D/2D histogram limits dialog; every other case, with or without
    // an engaged instance, uses the 2D/3D one.
    const bool histogram = c.engaged != nullptr && c.engaged->vis_type == 4;
    std::int32_t& open = histogram ? which_3d_view_1d2d_hist_limits : which_3d_view_2d3d_limits;
    // Toggles the chosen dialog and places it at the pointer, 0.4 view units lower. Both dialogs'
    // value boxes are reset to 0.
    open = open ? 0 : 1;
    which_3d_limits_dialog_x = c.p.xv;
    which_3d_limits_dialog_y = c.p.yv - 0.4;
    which_3d_view_1d2d_hist_limits_box = 0;
    which_3d_view_2d3d_limits_box = 0;
    frame();
}

void act_normalise_mode(const PressContext& c) {
    Visualisation& v = *c.engaged;
    // Cycles the mode through 0, 1 and 2.
    v.normalise_mode = (v.normalise_mode + 1) % 3;
    // For type 2 a non-zero mode cannot be combined with the exclusion sphere or second smoothing:
    // both are switched off and a message is flagged.
    if (v.vis_type == 2 && v.normalise_mode != 0 && (v.exclusion_on || v.second_smoothing_on)) {
        v.exclusion_on = false;
        v.second_smoothing_on = false;
        cannot_use_exclude_sphere_message = true;
    }
    build_if_type(c, {1, 2});
    // Flagged for a rebuild in the loop for every type, even those not rebuilt just above.
    v.vis_rebuild = true;
    frame();
}

void act_copy_limits(const PressContext& c) {
    Visualisation& v = *c.engaged;
    // Copies the first half of the limits to the second: type 4 copies channel limits 0 to 3 into
    // 8 to 11; type 6 copies only axis limits 6 and 7 into 14 and 15; other types copy axis limits
    // 0 to 7 into 8 to 15.
    if (v.vis_type == 4) {
        for (int k = 0; k < 4; ++k) v.channel_limits[static_cast<std::size_t>(8 + k)] = v.channel_limits[static_cast<std::size_t>(k)];
    } else if (v.vis_type == 6) {
        v.axis_limits[14] = v.axis_limits[6];
        v.axis_limits[15] = v.axis_limits[7];
    } else {
        for (int k = 0; k < 8; ++k) v.axis_limits[static_cast<std::size_t>(8 + k)] = v.axis_limits[static_cast<std::size_t>(k)];
    }
    // Unlocks the copied limits, unlike act_copy_limits_histograms, which locks its targets.
    v.limit_lock = false;
    build_if_type(c, {1, 2, 4, 8});
    frame();
}

void act_copy_limits_histograms(const PressContext&) {
    // Histogram indices are gathered in creation order; with fewer than six the press does
    // nothing.
    std::vector<int> histograms;
    for (int i = 0; i < myVizCreated; ++i)
        if (myViz[static_cast<std::size_t>(i)].vis_type == 4) histograms.push_back(i);
    if (histograms.size() < 6) return;
    // The first three histograms' limits 8 to 11 go to the next three: 1st to 4th, 2nd to 5th, 3rd
    // to 6th. Histograms past the sixth are untouched.
    for (int k = 0; k < 3; ++k) {
        Visualisation& to = myViz[static_cast<std::size_t>(histograms[static_cast<std::size_t>(3 + k)])];
        const Visualisation& from = myViz[static_cast<std::size_t>(histograms[static_cast<std::size_t>(k)])];
        for (int j = 8; j < 12; ++j) to.channel_limits[static_cast<std::size_t>(j)] = from.channel_limits[static_cast<std::size_t>(j)];
        to.limit_lock = true;
        build(histograms[static_cast<std::size_t>(3 + k)]);
    }
    frame();
}

// ---- background buttons ----

void act_background(const PressContext&) {
    // Cycles the background mode through 0 to 3.
    which_3d_bkgd_enabled = (which_3d_bkgd_enabled + 1) % 4;
    if (which_3d_bkgd_enabled == 1) {
        // The fade into the first background: a frame at every level from 36 down to 4.
        which_3d_bkgd_enabled_first = 1;
        // Steps 36, 34 down to 4: 17 frames drawn inside this one press.
        for (int level = 36; level >= 4; level -= 2) {
            which_3d_bkgd_intensity_first_val = level;
            frame();
        }
        // The fade flag is cleared afterwards so later frames draw the first background at its
        // steady intensity.
        which_3d_bkgd_enabled_first = 0;
    } else if (which_3d_bkgd_enabled == 3) {
        // Mode 3 saves the text colour and forces colour 5; mode 0 restores the saved one, so
        // cycling back undoes it. Mode 2 changes nothing else.
        background_colour_temp = which_3d_text_colour_switch;
        which_3d_text_colour_switch = 5;
    } else if (which_3d_bkgd_enabled == 0) {
        which_3d_text_colour_switch = background_colour_temp;
    }
    frame();
}

// The toggle of the full-window layout draws its own result; no frame is drawn here.
void act_full_window(const PressContext&) { toggle_full_window_layout(); }

}  // namespace

// Shows or hides the 2D traces.
void toggle_2d_traces() {
    which_3d_show_2d_trace = which_3d_show_2d_trace ? 0 : 1;
    // The perspective flag is cleared whether the traces open or close.
    GLpersp = false;
    if (which_3d_show_2d_trace) {
        // On opening, the graph data is copied to doubles when the buffers exist, any engaged
        // instance is released and the 2D graphs take the controls; the checkbox value and the
        // threshold coefficient panel are cleared.
        if (trace_buffers_ready()) transfer_graph_data_to_double();
        _2d_graphs_controllable = 1;
        which_3d_engaged = 0;
        display_2d_traces_cb_val = false;
        which_3d_view_dr_threshold_coeff = 0;
    }
    frame();
}

namespace {

void act_traces_toggle(const PressContext&) { toggle_2d_traces(); }

// Only raises the capture flag; no frame is drawn here.
void act_capture(const PressContext&) { which_3d_enable_screen_capture = 1; }

// Opening or closing the designer starts every colour at 192: the 21 bars
// of the main window (the loop's next pass takes them into the designer and
// its preview) and the panel's own 21 controls.
void designer_colours_start_at_192() {
    // Bars the store does not hold are skipped; with no store no bar is set.
    if (ControlStore* c = input_services().controls) {
        for (const std::string& bar : colour_bar_names())
            if (c->has(bar)) c->set_value(bar, 192);
    }
    PerLoadArena& arena = per_load_arena();
    // The panel's own values are filled only when the per-load arena is ready and holds that
    // array.
    if (arena.ready() && arena.exists(view3d_arrays::which_3d_colourmap_buttons_value_0_255)) {
        const std::span<std::int32_t> values = arena.get<std::int32_t>(view3d_arrays::which_3d_colourmap_buttons_value_0_255);
        std::fill(values.begin(), values.end(), 192);
    }
}

void act_designer(const PressContext&) {
    // Opening or closing the designer releases any engaged instance.
    which_3d_enable_colourmap_designer = which_3d_enable_colourmap_designer ? 0 : 1;
    which_3d_engaged = 0;
    designer_colours_start_at_192();
    frame();
}

void act_help(const PressContext&) { toggle_3d_help(); }

void act_cursor(const PressContext&) {
    show_3d_cursor = !show_3d_cursor;
    frame();
}

void act_text_colour(const PressContext&) {
    // Cycles the text colour through 0 to 5.
    which_3d_text_colour_switch = (which_3d_text_colour_switch + 1) % 6;
    frame();
}

void act_pie_charts(const PressContext&) {
    show_marked_events_pie_charts = show_marked_events_pie_charts ? 0 : 1;
    // The pie charts' data is recomputed only when they are turned on.
    if (show_marked_events_pie_charts) update_full_data_marked_events_pie();
    frame();
}

// ---- the Marked Events button of the 2D traces ----

void act_me_height(const PressContext&) { which_3d_2d_marked_events_height_ready = true; }

void act_me_mark_every(const PressContext&) {
    // Marks every nth marked event of the current value, with the step and offset taken from the
    // controls.
    mark_every_nth_marked_event(marked_event_value(), controls.me_mark_every_step, controls.me_mark_every_offset);
    frame();
}

void act_me_change_global(const PressContext&) {
    // Changes the marked events from one value to another across the data, with both values taken
    // from the controls.
    change_global_marked_events(controls.global_me_change_from, controls.global_me_change_to);
    frame();
}

// ---- toggles of the engaged instance ----

void act_glyphs(const PressContext& c) { c.engaged->glyphs_on = !c.engaged->glyphs_on, frame(); }
// The comma operator flips the flag first and then draws, as in each one-line toggle here.
void act_axis_labels(const PressContext& c) { c.engaged->axis_labels_on = !c.engaged->axis_labels_on, frame(); }
void act_title_label(const PressContext& c) { c.engaged->label_shown = !c.engaged->label_shown, frame(); }
void act_link(const PressContext& c) { c.engaged->link_mode = !c.engaged->link_mode, frame(); }
void act_colour_bar(const PressContext& c) { c.engaged->colour_bar_shown = !c.engaged->colour_bar_shown, frame(); }
void act_three_views(const PressContext& c) { c.engaged->three_views_on = !c.engaged->three_views_on, frame(); }
void act_auto_rotate(const PressContext& c) { c.engaged->auto_rotate_on = !c.engaged->auto_rotate_on, frame(); }

void act_hide(const PressContext& c) { c.engaged->hidden = !c.engaged->hidden, frame(); }
void act_hide_others(const PressContext& c) {
    // Hides every instance but the engaged one, which is shown even if it was hidden.
    for (int i = 0; i < myVizCreated; ++i) myViz[static_cast<std::size_t>(i)].hidden = i != c.engaged_index;
    frame();
}
void act_show_all(const PressContext&) {
    for (int i = 0; i < myVizCreated; ++i) myViz[static_cast<std::size_t>(i)].hidden = false;
    frame();
}

void act_auto_wobble(const PressContext& c) {
    Visualisation& v = *c.engaged;
    v.auto_wobble_on = !v.auto_wobble_on;
    // The start is kept in seconds of the steady clock, which is not affected by changes of the
    // wall clock.
    if (v.auto_wobble_on)
        v.wobble_start_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // Linked instances with the same mother take the same on/off state and start time, so they
    // wobble in step. Nothing is shared when the engaged instance is not linked.
    for (int i = 0; i < myVizCreated; ++i) {
        Visualisation& w = myViz[static_cast<std::size_t>(i)];
        if (i != c.engaged_index && w.is_linked && v.is_linked && w.linked_mother_ident == v.linked_mother_ident) {
            w.auto_wobble_on = v.auto_wobble_on;
            w.wobble_start_seconds = v.wobble_start_seconds;
        }
    }
    frame();
}

void act_wheel_sensitivity(const PressContext& c) {
    std::int32_t& s = c.engaged->wheel_sensitivity;
    // Steps 1, 10, 100, 1000, 10000 and then back to 1; a value below 1 also restarts at 1. The
    // new value becomes the global mouse sensitivity too.
    s = s >= 10000 || s < 1 ? 1 : s * 10;
    mouse_sensitivity = s;
    frame();
}

// ---- property rows, left button ----

}  // namespace

// Types 1, 2 and 8 cycle the quads mode through three values, every other type through two.
// Example: type 4 at mode 1 goes to 0; type 1 at mode 1 goes to 2.
void step_quads_mode(Visualisation& v) {
    const bool three_modes = v.vis_type == 1 || v.vis_type == 2 || v.vis_type == 8;
    v.quads_mode = (v.quads_mode + 1) % (three_modes ? 3 : 2);
    // The new mode is written to the console.
    input_services().console("Quads = " + std::to_string(v.quads_mode));
    frame();
}

namespace {

void act_quads(const PressContext& c) { step_quads_mode(*c.engaged); }
void act_xyz(const PressContext& c) {
    // Only type 0 has the XYZ option; any other type only redraws.
    if (c.engaged->vis_type == 0) c.engaged->xyz_option = !c.engaged->xyz_option;
    frame();
}
void act_sphere_style(const PressContext& c) {
    // Cycles the sphere style through 0 to 4.
    c.engaged->sphere_style = (c.engaged->sphere_style + 1) % 5;
    frame();
}
void act_vectors(const PressContext& c) { c.engaged->vectors_on = !c.engaged->vectors_on, frame(); }
void act_cogs(const PressContext& c) { c.engaged->cogs_on = !c.engaged->cogs_on, frame(); }

// ---- property rows, right button: the row selected for the wheel ----

void act_select_reset(const PressContext&) { select_property_row(&which_3d_reset_selected); }
void act_select_sphere(const PressContext&) { select_property_row(&which_3d_sphere_selected); }
void act_select_vector(const PressContext&) { select_property_row(&which_3d_vector_selected); }
void act_select_cogs(const PressContext&) { select_property_row(&which_3d_cogs_selected); }
void act_select_quads(const PressContext&) { select_property_row(&which_3d_quads_selected); }
void act_select_xyz(const PressContext&) { select_property_row(&which_3d_xyz_selected); }
void act_select_title(const PressContext&) {
    // The title row has no selection flag of its own: it selects the reset row and also raises
    // that row's hold.
    select_property_row(&which_3d_reset_selected);
    which_3d_selected_reset_ready1_hold = true;
}

void act_reset_follow_white_lines(const PressContext& c) {
    // Sets, rather than toggles, following of the white lines, and rebuilds.
    c.engaged->follow_white_lines = true;
    build(c.engaged_index);
    frame();
}

void act_reset_limits(const PressContext& c) {
    Visualisation& v = *c.engaged;
    // Copies axis limits 0 to 7 into 8 to 15 for every type, unlike act_copy_limits, and draws
    // without a rebuild.
    for (std::size_t k = 8; k < 16; ++k) v.axis_limits[k] = v.axis_limits[k - 8];
    v.limit_lock = false;
    frame();
}

// Only raises the hold; no frame is drawn here.
void act_ortho_hold(const PressContext&) { which_3d_ortho_ready_hold = true; }

void act_ortho_preset(const PressContext& c) {
    // The types that take preset views; for any other type the press does nothing.
    static constexpr std::array<int, 12> kTurning{2, 3, 5, 6, 8, 9, 11, 12, 13, 14, 15, 50};
    Visualisation& v = *c.engaged;
    if (std::find(kTurning.begin(), kTurning.end(), v.vis_type) == kTurning.end()) return;
    // Steps through the 16 presets of preset_view.
    v.preset_view = (v.preset_view + 1) % 16;
    // Ctrl alone, Alt alone or Alt with Shift make the turn quick, 10 frames instead of 51.
    const bool quick = ModPattern::only(kCtrlKey).matches(c.m) || ModPattern::only(kAltKey).matches(c.m) ||
                       ModPattern::only(kAltKey | kShiftKey).matches(c.m);
    const PresetView& pv = preset_view(v.preset_view);
    turn_instance_to(c.engaged_index, pv.yaw, pv.pitch, pv.roll, quick ? 10 : 51);
}

// ---- instance menu handle ----

void act_menu_fixed(const PressContext&) {
    // Toggles whether the instance menu stays fixed.
    which_3d_menu_menu_fixed = which_3d_menu_menu_fixed ? 0 : 1;
    frame();
}

// ---- 2D-trace controls ----

void act_trace_controls(const PressContext& c) {
    // A press without Ctrl toggles the lock and locks the group now under the pointer; with Ctrl
    // the lock stays and the last locked group is used.
    if (!c.m.ctrl) {
        which_3d_2d_graphs_controls_locked = which_3d_2d_graphs_controls_locked ? 0 : 1;
        which_3d_2d_graphs_controls_locked_val = which_3d_2d_graphs_controls;
    }
    const int g = which_3d_2d_graphs_controls_locked_val;
    // The group index is checked against the channel table's size before its enabled state is
    // flipped.
    if (g >= 0 && g < static_cast<int>(_3d_2d_channels_enabled.size())) {
        set_trace_group_enabled(g, !trace_group_enabled(g));
        if (g == kMarkedEventsTraceGroup) marked_events_changed();  // its strip is filled again
    }
    frame();
}

// Gives the locked group's row only when its index is in range and the group is enabled; otherwise
// null, so amplitude and offset presses just redraw.
float* locked_group_if_enabled() {
    const int g = which_3d_2d_graphs_controls_locked_val;
    if (g < 0 || g >= static_cast<int>(_3d_2d_channels_enabled.size())) return nullptr;
    if (!trace_group_enabled(g)) return nullptr;
    return trace_group_row(g);
}

void act_trace_amplitude(const PressContext&) {
    // The position along the button is scaled by 1/1000 into entry 0: a value of 250 gives 0.25.
    if (float* row = locked_group_if_enabled()) row[0] = static_cast<float>(global_percent_along_button / 1000.0);
    frame();
}
void act_trace_offset(const PressContext&) {
    if (float* row = locked_group_if_enabled()) row[2] = static_cast<float>(global_percent_along_button / 1000.0);
    frame();
}
void act_trace_smoothing(const PressContext& c) {
    if (float* row = trace_group_row(which_3d_2d_graphs_controls_locked_val)) {
        // Smoothing is the fraction along the button times entry 6: 500 with entry 6 at 40 gives
        // 20. Entry 29 is set to 1; Alt skips the immediate actuation.
        row[5] = static_cast<float>(global_percent_along_button / 1000.0 * row[6]);
        row[29] = 1;
        if (!c.m.alt) _3d_2d_actuate_smoothing(input_services().controls);
    }
    frame();
}

}  // namespace

// Turning control on releases any engaged instance; turning it off engages the first instance when
// there is one, and with none control stays on.
void toggle_2d_graphs_controllable() {
    _2d_graphs_controllable = _2d_graphs_controllable ? 0 : 1;
    if (_2d_graphs_controllable) {
        which_3d_engaged = 0;
        which_3d_view_dr_threshold_coeff = 0;
    } else if (myVizCreated > 0) {
        which_3d_engaged = 1;
    } else {
        _2d_graphs_controllable = 1;
    }
    frame();
}

void toggle_3d_help() {
    // Shows or hides the 3D help.
    which_3d_show_3d_help = which_3d_show_3d_help ? 0 : 1;
    frame();
}

namespace {

void act_controllable(const PressContext&) { toggle_2d_graphs_controllable(); }

void act_acc_mag_corrections(const PressContext&) {
    // Toggles the acceleration and magnetometer corrections of the 2D graphs.
    _2d_graphs_acc_mag_corrections = _2d_graphs_acc_mag_corrections ? 0 : 1;
    frame();
}

void act_overlay_select(const PressContext&) {
    // Ignored while a move is required; the found index is checked against the list's size.
    if (which_3d_2d_overlay_display_select_move_required) return;
    const int k = which_3d_2d_overlay_display_select_found_val;
    if (k < 0 || k >= static_cast<int>(_3d_2d_overlay_display_select_list_selected.size())) return;
    int& s = _3d_2d_overlay_display_select_list_selected[static_cast<std::size_t>(k)];
    // Cycles the found item's selection state through 0, 1 and 2.
    s = (s + 1) % 3;
    frame();
}

// ---- split navigation ----

void navigator_selected_changed() {
    // Every change of the selected split refreshes the navigator's histograms before the frame.
    refresh_split_navigator_histograms();
    frame();
}
// The "Date / Time correction" button opens the panel with the recording's
// timing histogram, or closes it.
void act_date_time_toggle(const PressContext&) {
    // The panel's own toggle decides opening or closing; a frame follows either way.
    toggle_date_time_panel();
    frame();
}

// The "Split Navigation controls" button opens the navigator on the split in
// memory (its half split, counted from 0) or closes it.
void act_split_nav_toggle(const PressContext&) {
    // On opening, the selection starts at current_split - 1 clamped to 0 to 2 * number_of_files -
    // 2. Example: 3 files give last 4; split 1 selects 0 and split 9 selects 4.
    _3d_2d_split_navigate_enabled = !_3d_2d_split_navigate_enabled;
    if (_3d_2d_split_navigate_enabled) {
        const int last = static_cast<int>(std::max<std::int64_t>(0, 2 * number_of_files - 2));
        which_3d_2d_graphs_split_navigate_split_hit_val_sel = std::clamp(current_split - 1, 0, last);
        refresh_split_navigator_histograms();
    }
    frame();
}
void act_nav_split_hit(const PressContext&) {
    // Selects the split under the pointer.
    which_3d_2d_graphs_split_navigate_split_hit_val_sel = which_3d_2d_graphs_split_navigate_split_hit_val;
    navigator_selected_changed();
}
void act_nav_left(const PressContext&) {
    int s = which_3d_2d_graphs_split_navigate_split_hit_val_sel;
    // The selection stops at 0 on the left.
    which_3d_2d_graphs_split_navigate_split_hit_val_sel = std::max(0, s - 1);
    navigator_selected_changed();
}
void act_nav_right(const PressContext&) {
    const int last = static_cast<int>(std::max<std::int64_t>(0, 2 * number_of_files - 2));
    int s = which_3d_2d_graphs_split_navigate_split_hit_val_sel;
    // The selection stops at the last half split on the right, the same bound the navigator opens
    // with.
    which_3d_2d_graphs_split_navigate_split_hit_val_sel = std::min(last, s + 1);
    navigator_selected_changed();
}
void act_nav_load(const PressContext&) {
    // The navigator closes before the load.
    _3d_2d_split_navigate_enabled = false;
    // The loaded split's Marked Events go back to the whole recording first.
    store_split_marked_events(loaded_split_window(current_split));
    // The selection counts from 0 and the split value from 1: selection 2 asks for split 3. The
    // load itself is left to the loop through load_new_data.
    selecting_data_split_value = which_3d_2d_graphs_split_navigate_split_hit_val_sel + 1;
    load_new_data = true;
    frame();
}
void act_nav_cancel(const PressContext&) {
    // Closes the navigator without loading.
    _3d_2d_split_navigate_enabled = false;
    frame();
}

// ---- deferred actions ----

template <bool* Go>
void raise_go(const PressContext&) {
    *Go = true;
}

// ---- the tables ----

constexpr ModPattern kAny = ModPattern::any();
// Modifier patterns shared by the tables. Pairs such as kNoCtrl and kCtrlHeld split one control
// between two actions by the Ctrl key.
constexpr ModPattern kNone = ModPattern::none();
constexpr ModPattern kNoCtrl = ModPattern::without(kCtrlKey);
constexpr ModPattern kCtrlHeld = ModPattern::held(kCtrlKey);
constexpr ModPattern kCtrlAlone = ModPattern::only(kCtrlKey);
constexpr ModPattern kShiftAlone = ModPattern::only(kShiftKey);
constexpr ModPattern kAltAlone = ModPattern::only(kAltKey);
constexpr ModPattern kCtrlShift = ModPattern::only(kCtrlKey | kShiftKey);
constexpr ModPattern kNoCtrlNoAlt = ModPattern::without(kCtrlKey | kAltKey);

// Short name for action_row, to keep the table rows readable.
constexpr auto& row = action_row;

// Short names for the left and right buttons in the tables.
constexpr std::uint32_t L = kLeftButton, R = kRightButton;

// Built once, on the first call. Each row gives a name, the hover flag, the button, the modifier
// pattern, whether an engaged instance is needed, and the action.
const std::vector<ActionRow>& press_rows() {
    static const std::vector<ActionRow> rows{
        // instance rows
        row("which_3d_reset_ready", &which_3d_reset_ready, L, kAny, true, act_reset),
        row("which_3d_tracking_ready", &which_3d_tracking_ready, L, kAny, true, act_tracking),
        row("which_3d_jump_to_data_ready", &which_3d_jump_to_data_ready, L, kAny, true, act_jump_to_data),
        row("which_3d_delete_ready", &which_3d_delete_ready, L, kNoCtrl, true, act_delete),
        row("which_3d_delete_ready", &which_3d_delete_ready, L, kCtrlHeld, true, act_delete_all),
        row("which_3d_copy_instance_ready", &which_3d_copy_instance_ready, L, kAny, true, act_copy),
        row("which_3d_clear_the_board_ready", &which_3d_clear_the_board_ready, L, kNoCtrl, true, act_clear_board),
        row("which_3d_clear_the_board_ready", &which_3d_clear_the_board_ready, L, kCtrlHeld, true, act_clear_board_four),
        row("which_3d_name_instance_ready", &which_3d_name_instance_ready, L, kAny, false, act_name_instance),
        row("which_3d_change_vis_ready", &which_3d_change_vis_ready, L, kAny, false, act_change_vis),
        row("which_3d_channel_x_selected_ready", &which_3d_channel_x_selected_ready, L, kCtrlHeld, true, act_channel_x_swap),
        row("which_3d_channel_y_selected_ready", &which_3d_channel_y_selected_ready, L, kAny, true, act_channel_y),
        row("which_3d_channel_col_selected_ready", &which_3d_channel_col_selected_ready, L, kAny, true, act_channel_colour),
        row("which_3d_full_colour_selected_ready", &which_3d_full_colour_selected_ready, L, kAny, true, act_full_colour),
        row("which_3d_dyn_colour_selected_ready", &which_3d_dyn_colour_selected_ready, L, kAny, true, act_dyn_colour),
        row("which_3d_dr_dyn_colour_selected_ready", &which_3d_dr_dyn_colour_selected_ready, L, kAny, true, act_dr_dyn_colour),
        row("which_3d_axes_limits_selected_ready", &which_3d_axes_limits_selected_ready, L, kAny, false, act_limits_dialog),
        row("which_3d_2d3d_set_xy_range_selected_ready", &which_3d_2d3d_set_xy_range_selected_ready, L, kAny, false, act_limits_dialog),
        row("which_osphere_colour_limits_selected_ready", &which_osphere_colour_limits_selected_ready, L, kAny, false, act_limits_dialog),
        row("which_3d_1d2d_hist_set_xy_range_selected_ready", &which_3d_1d2d_hist_set_xy_range_selected_ready, L, kAny, false, act_limits_dialog),
        row("which_3d_AR_selected_ready", &which_3d_AR_selected_ready, L, kAny, true, act_normalise_mode),
        row("which_3d_copy_limits_selected_ready", &which_3d_copy_limits_selected_ready, L, kNoCtrl, true, act_copy_limits),
        row("which_3d_copy_limits_selected_ready", &which_3d_copy_limits_selected_ready, L, kCtrlHeld, false, act_copy_limits_histograms),
        // background buttons
        row("which_3d_bkgd_ready", &which_3d_bkgd_ready, L, kAny, false, act_background),
        row("which_3d_bkgd2_ready", &which_3d_bkgd2_ready, L, kAny, false, act_full_window),
        row("which_3d_bkgd3_ready", &which_3d_bkgd3_ready, L, kAny, false, act_traces_toggle),
        row("which_3d_bkgd4_ready", &which_3d_bkgd4_ready, L, kAny, false, act_capture),
        row("which_3d_bkgd5_ready", &which_3d_bkgd5_ready, L, kAny, false, act_designer),
        row("me_height_hover", &buttons.me_height_hover, L, kNoCtrlNoAlt, false, act_me_height),
        row("me_height_hover", &buttons.me_height_hover, L, kCtrlAlone, false, act_me_mark_every),
        row("me_height_hover", &buttons.me_height_hover, L, kAltAlone, false, act_me_change_global),
        row("which_3d_bkgd6_ready", &which_3d_bkgd6_ready, L, kAny, false, act_help),
        row("which_3d_bkgd7_ready", &which_3d_bkgd7_ready, L, kCtrlHeld, false, act_cursor),
        row("which_3d_bkgd7_ready", &which_3d_bkgd7_ready, L, kNoCtrl, false, act_text_colour),
        row("which_3d_bkgd_pie_chart_ready", &which_3d_bkgd_pie_chart_ready, L, kNoCtrl, false, act_pie_charts),
        // toggles of the engaged instance
        row("which_3d_glyph_ready", &which_3d_glyph_ready, L, kAny, true, act_glyphs),
        row("which_3d_instance_labels_ready", &which_3d_instance_labels_ready, L, kAny, true, act_axis_labels),
        row("which_3d_show_hide_label_ready", &which_3d_show_hide_label_ready, L, kAny, true, act_title_label),
        row("which_3d_vis_link_ready", &which_3d_vis_link_ready, L, kAny, true, act_link),
        row("which_3d_toggle_view_colourmap_ready", &which_3d_toggle_view_colourmap_ready, L, kAny, true, act_colour_bar),
        row("which_3d_hide_vis_ready", &which_3d_hide_vis_ready, L, kNone, true, act_hide),
        row("which_3d_hide_vis_ready", &which_3d_hide_vis_ready, L, kCtrlAlone, true, act_hide_others),
        row("which_3d_hide_vis_ready", &which_3d_hide_vis_ready, L, kShiftAlone, true, act_show_all),
        row("which_3d_3d_xyzy_perspectives_ready", &which_3d_3d_xyzy_perspectives_ready, L, kAny, true, act_three_views),
        row("which_3d_auto_rotate_ready", &which_3d_auto_rotate_ready, L, kAny, true, act_auto_rotate),
        row("which_3d_auto_wobble_ready", &which_3d_auto_wobble_ready, L, kAny, true, act_auto_wobble),
        row("which_3d_mouse_sense_auto_ready", &which_3d_mouse_sense_auto_ready, L, kAny, true, act_wheel_sensitivity),
        // property rows: the left button acts, the right selects the row for the wheel
        row("which_3d_quads_ready", &which_3d_quads_ready, L, kAny, true, act_quads),
        row("which_3d_xyz_ready", &which_3d_xyz_ready, L, kAny, true, act_xyz),
        row("which_3d_sphere_ready", &which_3d_sphere_ready, L, kNone, true, act_sphere_style),
        row("which_3d_vector_ready", &which_3d_vector_ready, L, kAny, true, act_vectors),
        row("which_3d_cogs_ready", &which_3d_cogs_ready, L, kAny, true, act_cogs),
        row("which_3d_reset_ready", &which_3d_reset_ready, R, kCtrlAlone, true, act_reset_follow_white_lines),
        row("which_3d_reset_ready", &which_3d_reset_ready, R, kCtrlShift, true, act_reset_limits),
        row("which_3d_reset_ready", &which_3d_reset_ready, R, kNone, true, act_select_reset),
        row("which_3d_sphere_ready", &which_3d_sphere_ready, R, kAny, true, act_select_sphere),
        row("which_3d_vector_ready", &which_3d_vector_ready, R, kAny, true, act_select_vector),
        row("which_3d_cogs_ready", &which_3d_cogs_ready, R, kAny, true, act_select_cogs),
        row("which_3d_quads_ready", &which_3d_quads_ready, R, kAny, true, act_select_quads),
        row("which_3d_xyz_ready", &which_3d_xyz_ready, R, kAny, true, act_select_xyz),
        row("which_3d_selected_ready1", &which_3d_selected_ready1, R, kAny, true, act_select_title),
        // 2D-trace controls
        row("which_3d_2d_graphs_controls_ready", &which_3d_2d_graphs_controls_ready, L, kAny, false, act_trace_controls),
        row("which_3d_2d_graphs_controls_amplitude_ready", &which_3d_2d_graphs_controls_amplitude_ready, L, kAny, false, act_trace_amplitude),
        row("which_3d_2d_graphs_controls_offset_ready", &which_3d_2d_graphs_controls_offset_ready, L, kAny, false, act_trace_offset),
        row("which_3d_2d_graphs_controls_smoothing_ready", &which_3d_2d_graphs_controls_smoothing_ready, L, kNoCtrl, false, act_trace_smoothing),
        row("_2d_graphs_controllable_ready", &_2d_graphs_controllable_ready, L, kAny, false, act_controllable),
        row("_2d_graphs_acc_mag_corrections_ready", &_2d_graphs_acc_mag_corrections_ready, L, kAny, false, act_acc_mag_corrections),
        row("which_3d_2d_overlay_display_select_found", &which_3d_2d_overlay_display_select_found, L, kAny, false, act_overlay_select),
        // the navigator's and the date and time panel's buttons, split navigation
        row("split_nav_hover", &buttons.split_nav_hover, L, kNone, false, act_split_nav_toggle),
        row("date_time_hover", &buttons.date_time_hover, L, kNone, false, act_date_time_toggle),
        row("which_3d_2d_graphs_split_navigate_split_hit_ready", &which_3d_2d_graphs_split_navigate_split_hit_ready, L, kAny, false, act_nav_split_hit),
        row("which_3d_2d_graphs_split_navigate_left_tri_ready", &which_3d_2d_graphs_split_navigate_left_tri_ready, L, kAny, false, act_nav_left),
        row("which_3d_2d_graphs_split_navigate_right_tri_ready", &which_3d_2d_graphs_split_navigate_right_tri_ready, L, kAny, false, act_nav_right),
        row("which_3d_2d_graphs_split_navigate_load_controls_ready", &which_3d_2d_graphs_split_navigate_load_controls_ready, L, kAny, false, act_nav_load),
        row("which_3d_2d_graphs_split_navigate_cancel_controls_ready", &which_3d_2d_graphs_split_navigate_cancel_controls_ready, L, kAny, false, act_nav_cancel),
        // the instance menu and the orientation gizmo
        row("which_3d_menu_menu", &which_3d_menu_menu, L, kCtrlHeld, true, act_menu_fixed),
        row("which_3d_ortho_ready", &which_3d_ortho_ready, L, kAny, true, act_ortho_hold),
        row("which_3d_ortho_ready", &which_3d_ortho_ready, R, kAny, true, act_ortho_preset),
        // deferred actions: run at the release
        row("which_3d_centripetal_export_ready", &which_3d_centripetal_export_ready, L, kAny, true, raise_go<&which_3d_centripetal_export_ready_go>),
        row("which_3d_mouse_export_3d_point_ready", &which_3d_mouse_export_3d_point_ready, L, kAny, true, raise_go<&which_3d_mouse_export_3d_point_ready_go>),
        row("which_3d_1d2d_hist_export_ready", &which_3d_1d2d_hist_export_ready, L, kAny, true, raise_go<&which_3d_1d2d_hist_export_ready_go>),
        row("which_3d_export_3dhist_ready", &which_3d_export_3dhist_ready, L, kAny, true, raise_go<&export_3d_hist_data_new_vis_go>),
        row("which_3d_roseplot_export_histogram_ready", &which_3d_roseplot_export_histogram_ready, L, kAny, true, raise_go<&which_3d_roseplot_export_histogram_ready_go>),
        row("which_3d_1d2d_export_1d_graph_and_cumu_freq_ready", &which_3d_1d2d_export_1d_graph_and_cumu_freq_ready, L, kAny, true, raise_go<&which_3d_export_1d2d_export_1d_graph_and_cumu_freq_go>),
        row("which_3d_1d2d_find_convex_hull_ready", &which_3d_1d2d_find_convex_hull_ready, L, kShiftAlone, true, raise_go<&which_3d_1d2d_find_convex_hull_ready_export_go>),
        row("which_3d_1d_cut_2d_hist_ready", &which_3d_1d_cut_2d_hist_ready, R, ModPattern::held(kAltKey), true, raise_go<&which_3d_1d_cut_export_ready_go>),
        row("which_3d_dr_kml_export_ready", &which_3d_dr_kml_export_ready, L, kAny, true, raise_go<&export_dr_kml_data_new_vis_go>),
        row("which_3d_dr_graph_bearing_range_error_ready", &which_3d_dr_graph_bearing_range_error_ready, L, kShiftAlone, true, raise_go<&export_dr_gps_correction_bearing_and_range_go>),
        row("which_3d_dr_correction_hairs_ready", &which_3d_dr_correction_hairs_ready, L, kShiftAlone, true, raise_go<&export_turning_point_summaries_from_dr_go>),
        row("which_3d_bh_export_structure_ready", &which_3d_bh_export_structure_ready, L, kAny, false, raise_go<&export_bh_structure_go>),
        row("which_3d_bh_import_structure_ready", &which_3d_bh_import_structure_ready, L, kAny, false, raise_go<&import_bh_structure_go>),
    };
    // The same static vector is returned on every call, so spans taken from it stay valid.
    return rows;
}

// ---- in-view panels ----

void stop_editing_fields() {
    // Only one text field is edited at a time: each edit action clears all three before setting
    // its own.
    controls.differential_range_editing = false;
    controls.date_correction_text.editing = false;
    controls.time_correction_text.editing = false;
}
void act_edit_differential_range(const PressContext&) {
    stop_editing_fields();
    controls.differential_range_editing = true;
}
void act_edit_date(const PressContext&) {
    stop_editing_fields();
    controls.date_correction_text.editing = true;
}
void act_edit_time(const PressContext&) {
    stop_editing_fields();
    controls.time_correction_text.editing = true;
}
template <int Page>
void act_bookmark_page(const PressContext&) {
    // Exactly one of the three page flags is set, the one given by Page.
    controls.bookmark_panel_page = {Page == 0, Page == 1, Page == 2};
    frame();
}
// The differential panel's buttons act on the window's store, as the page's do.
void differential_button(std::string_view name) {
    // With no store the button does nothing.
    if (ControlStore* c = given_controls()) differential_page_click(*c, name);
}
void act_differential_add(const PressContext&) { differential_button("differential_channels_channels_add_to_selected_button"); }
void act_differential_process(const PressContext&) { differential_button("differential_channels_process_channels_button"); }
void act_differential_clear(const PressContext&) { differential_button("differentials_clear_selected_button"); }
// The date and time panel's buttons: the full timing histogram, the
// correction of the start date and time offset from the window's fields
// (the panel then closes), the re-timing of the recording from the
// correction points ("Process timing list": with fewer than two points or
// points that cannot be applied a message says why and nothing changes) and
// the removal of the selected point. What "Add correction point", "Fill
// first" and "Fill last" enter is not given; they stay pending.
void act_date_full_timing(const PressContext&) {
    // Shows the full timing histogram.
    full_file_timing_hist();
    frame();
}
void act_date_correct(const PressContext&) {
    if (ControlStore* c = given_controls()) {
        // The start date is set before the time offset is prepared; the panel closes even when no
        // store is given.
        set_start_date_actual(*c);
        prepare_time_offset(*c);
    }
    which_3d_show_date_time_controls = 0;
    frame();
}
void act_date_process(const PressContext&) {
    ControlStore* c = given_controls();
    // Needs both the store and the UI port; without either the press returns without drawing.
    UiPort* ui = vis_ui_port();
    if (c == nullptr || ui == nullptr) return;
    // Only a successful recalculation marks the full timing correction and refreshes the
    // histogram; a frame is drawn either way.
    if (recalculate_global_timing(*ui, *c)) {
        full_timing_correction = 1;
        full_file_timing_hist();
    }
    frame();
}
void act_date_delete(const PressContext&) {
    // Draws only when a point was deleted.
    if (delete_selected_correction_point(time_Correction_Points)) frame();
}
template <int K>
void act_date_pending(const PressContext&) {
    // K indexes these names: 0 adds a correction point, 1 and 2 fill the first and last.
    static constexpr std::string_view kNames[] = {"date_add_correction_point", "date_fill_first", "date_fill_last"};
    large_panel_button_pending(kNames[K]);
}

// The locked trace group's toggles: each flips its component's column.
template <int Row, int K>
void act_group_toggle(const PressContext&) {
    // Row is 0 for raw, 1 for smoothed and 2 for inverted, K is 0 to 2 for x, y and z, as the
    // table's names show. Draws only when the press took effect.
    if (group_toggle_press(Row, K)) frame();
}

// The panel buttons of the six large panels: each opens its panel (closing
// the others and the date and time panel) or closes it.
template <LargePanel P>
void act_large_panel(const PressContext&) {
    // The toggle closes the other panels itself; a frame follows.
    toggle_large_panel(P);
    frame();
}

// Built once, on the first call, like press_rows.
const std::vector<ActionRow>& panel_rows() {
    static const std::vector<ActionRow> rows{
        row("date_add_correction_point", &date_time_button_hover[0], L, kAny, false, act_date_pending<0>),
        row("date_fill_first", &date_time_button_hover[1], L, kAny, false, act_date_pending<1>),
        row("date_fill_last", &date_time_button_hover[2], L, kAny, false, act_date_pending<2>),
        row("date_show_full_timing_hist", &date_time_button_hover[3], L, kAny, false, act_date_full_timing),
        row("date_process_timing_list", &date_time_button_hover[4], L, kAny, false, act_date_process),
        row("date_correct_time_date", &date_time_button_hover[5], L, kAny, false, act_date_correct),
        row("date_delete_correction_point", &date_time_button_hover[6], L, kAny, false, act_date_delete),
        row("mag_panel_hover", &buttons.mag_panel_hover, L, kAny, false, act_large_panel<LargePanel::Mag>),
        row("io_panel_hover", &buttons.io_panel_hover, L, kAny, false, act_large_panel<LargePanel::InputOutput>),
        row("diff_panel_hover", &buttons.diff_panel_hover, L, kAny, false, act_large_panel<LargePanel::Differentials>),
        row("bookmark_panel_hover", &buttons.bookmark_panel_hover, L, kAny, false, act_large_panel<LargePanel::Bookmarks>),
        row("me_panel_hover", &buttons.me_panel_hover, L, kAny, false, act_large_panel<LargePanel::MarkedEvents>),
        row("builder_panel_hover", &buttons.builder_panel_hover, L, kAny, false, act_large_panel<LargePanel::Builder>),
        row("differential_add_button", &controls.differential_add_button.hover, L, kAny, false, act_differential_add),
        row("differential_process_button", &controls.differential_process_button.hover, L, kAny, false, act_differential_process),
        row("differential_clear_button", &controls.differential_clear_button.hover, L, kAny, false, act_differential_clear),
        row("differential_range_hover", &controls.differential_range_hover, L, kAny, false, act_edit_differential_range),
        row("bookmark_page_bookmarks", &controls.bookmark_page_buttons[0].hover, L, kAny, false, act_bookmark_page<0>),
        row("bookmark_page_category_labels", &controls.bookmark_page_buttons[1].hover, L, kAny, false, act_bookmark_page<1>),
        row("bookmark_page_multisession", &controls.bookmark_page_buttons[2].hover, L, kAny, false, act_bookmark_page<2>),
        row("bookmark_do_action_1", &controls.bookmark_do_action_buttons[0].hover, L, kAny, false, raise_go<&bookmarks_action1_go>),
        row("bookmark_do_action_2", &controls.bookmark_do_action_buttons[1].hover, L, kAny, false, raise_go<&bookmarks_action2_go>),
        row("group_toggle_raw_x", &group_toggle_hover[0], L, kAny, false, act_group_toggle<0, 0>),
        row("group_toggle_raw_y", &group_toggle_hover[1], L, kAny, false, act_group_toggle<0, 1>),
        row("group_toggle_raw_z", &group_toggle_hover[2], L, kAny, false, act_group_toggle<0, 2>),
        row("group_toggle_smoothed_x", &group_toggle_hover[3], L, kAny, false, act_group_toggle<1, 0>),
        row("group_toggle_smoothed_y", &group_toggle_hover[4], L, kAny, false, act_group_toggle<1, 1>),
        row("group_toggle_smoothed_z", &group_toggle_hover[5], L, kAny, false, act_group_toggle<1, 2>),
        row("group_toggle_invert_x", &group_toggle_hover[6], L, kAny, false, act_group_toggle<2, 0>),
        row("group_toggle_invert_y", &group_toggle_hover[7], L, kAny, false, act_group_toggle<2, 1>),
        row("group_toggle_invert_z", &group_toggle_hover[8], L, kAny, false, act_group_toggle<2, 2>),
        row("date_correction_text", &controls.date_correction_text.hover, L, kAny, false, act_edit_date),
        row("time_correction_text", &controls.time_correction_text.hover, L, kAny, false, act_edit_time),
    };
    // The same static vector is returned on every call.
    return rows;
}

// ---- left button: menus ----

void radial_menu_click() {
    // Not over an entry of the type list nor the radial menu's centre.
    if (which_3d_main_menu_hover_type >= 0 || new_selector_menu_centre_ready) return;
    // Any left press not on the type list or the radial centre closes the type menu.
    close_type_menu();
    // When the radial selector is open, the last created instance keeps its preview as a real
    // instance, entry 17 creates the four-instance preset, and the selector's state goes back to
    // closed with 999 as its found value.
    if (new_selector_menu != 0) {
        if (new_selector_menu_vis_created && myVizCreated > 0) {
            Visualisation& v = myViz[static_cast<std::size_t>(myVizCreated - 1)];
            v.preview = v.preview_built = false;  // the click keeps the preview
        }
        if (new_selector_menu_found && new_selector_menu_found_val == 17) create_preset_four_instances();
        new_selector_menu = 0;
        new_selector_menu_found = false;
        new_selector_menu_found_val = 999;
        new_selector_menu_vis_created = false;
    }
}

}  // namespace

// ------------------------------------------------------------------ public

std::span<const ActionRow> press_action_rows() { return press_rows(); }

// The settings rows are fetched once and cached; the reference is to the cached span.
std::span<const ActionRow>& settings_row_actions() {
    static std::span<const ActionRow> rows = settings_action_rows();
    return rows;
}
// Spans the static vector of panel_rows.
std::span<const ActionRow> panel_action_rows() { return panel_rows(); }

// Returns how many rows were due at the press, including any skipped later because the engaged
// instance is gone.
int run_action_rows(std::span<const ActionRow> rows, const PressContext& ctx) {
    // The flags as they stood at the press decide; an action that changes
    // another row's flag does not make that row act.
    std::vector<const ActionRow*> due;
    for (const ActionRow& r : rows) {
        // A row is due when its flag is set, its button is the pressed one and its pattern matches
        // the modifiers.
        if (!r.flag.get() || r.button != ctx.ev.button || !r.mods.matches(ctx.m)) continue;
        // Rows that need an instance are skipped when none was engaged at the press.
        if (r.needs_engaged && ctx.engaged == nullptr) continue;
        due.push_back(&r);
    }
    for (const ActionRow* r : due) {
        // An earlier row may have removed the engaged instance.
        if (r->needs_engaged && (which_3d_engaged < 1 || which_3d_engaged > myVizCreated)) continue;
        // Each row gets its own copy of the context, so one row's engaged instance never reaches
        // the next.
        PressContext c = ctx;
        if (r->needs_engaged) {
            c.engaged_index = which_3d_engaged - 1;
            c.engaged = &myViz[static_cast<std::size_t>(c.engaged_index)];
        }
        r->act(c);
    }
    return static_cast<int>(due.size());
}

// Sixteen yaw, pitch and roll presets in radians.
const PresetView& preset_view(int index) {
    static constexpr std::array<PresetView, 16> kPresets{{
        {-kPi / 2, 0, 0}, {0, kPi / 2, 0}, {0, 0, kPi / 2}, {kPi / 2, 0, 0},
        {kPi / 2, kPi / 2, 0}, {kPi / 2, -kPi / 2, 0}, {-kPi / 2, -kPi / 2, 0}, {0, 0, 0},
        {0, -kPi / 2, 0}, {0, 0, -kPi / 2}, {-kPi / 2, kPi / 2, 0}, {0, kPi / 2, kPi / 2},
        {0, -kPi / 2, kPi / 2}, {0, kPi / 2, -kPi / 2}, {0, -kPi / 2, -kPi / 2}, {0, -kPi, -kPi / 2},
    }};
    // Out-of-range indices are clamped: -3 gives preset 0 and 20 gives preset 15.
    return kPresets[static_cast<std::size_t>(std::clamp(index, 0, 15))];
}

int turn_instance_to(int index, double yaw, double pitch, double roll, int frames) {
    // A bad index or fewer than 2 frames returns 0 without turning; the step below divides by
    // frames - 1.
    if (index < 0 || index >= myVizCreated || frames < 2) return 0;
    Visualisation& e = myViz[static_cast<std::size_t>(index)];
    // Siblings turn too only when both have link mode on, both are linked and they share the
    // mother ident.
    std::vector<Visualisation*> turning{&e};
    for (int i = 0; i < myVizCreated; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (i != index && e.link_mode && v.link_mode && e.is_linked && v.is_linked &&
            v.linked_mother_ident == e.linked_mother_ident)
            turning.push_back(&v);
    }
    std::vector<Matrix16> starts;
    // Starting rotations are captured first, so each step interpolates from the original
    // orientation and not the partly turned one.
    for (Visualisation* v : turning) starts.push_back(v->view_rotation);
    Quat4 current{}, target{}, out{};
    for (int i = 0; i < frames; ++i) {
        // t runs from 0 to 1: with 51 frames it steps by 0.02, and i = 25 gives 0.5.
        const float t = static_cast<float>(i) / static_cast<float>(frames - 1);
        for (std::size_t k = 0; k < turning.size(); ++k)
            quat_rotate_to_ortho(yaw, pitch, roll, starts[k].data(), current.data(), target.data(),
                                 turning[k]->view_rotation.data(), out.data(), t);
        // One frame per step, so the whole turn is drawn inside this call.
        frame();
    }
    // Returns the number of frames drawn.
    return frames;
}

int create_preset_four_instances() {
    // Needs four free slots below the limit, otherwise it returns 0 without creating any.
    const int free_slots = visualisation_limit() - myVizCreated;
    if (free_slots < 4) return 0;  // all four or none
    // The VeDBA slider is set to 2 and VeDBA recomputed only when there are target events and
    // graph data.
    vedba_slider_val = 2;
    if (target_events > 0 && !graph_data.empty()) recalc_vedba();
    struct Preset {
        int type, a1, a2, a3;
    };
    // One type 2 instance on axes 5, 7 and 9, then three type 4 instances on the pairs 5/7, 5/9
    // and 7/9.
    static constexpr std::array<Preset, 4> kPresets{{{2, 5, 7, 9}, {4, 5, 7, 0}, {4, 5, 9, 0}, {4, 7, 9, 0}}};
    const ViewBox box = input_view_box();
    for (int k = 0; k < 4; ++k) {
        CreateVisualisationArgs args;
        args.which_3d_main_menu_selected = kPresets[static_cast<std::size_t>(k)].type;
        args.assign_axes = true;
        args.assign_axis_1 = kPresets[static_cast<std::size_t>(k)].a1;
        args.assign_axis_2 = kPresets[static_cast<std::size_t>(k)].a2;
        args.assign_axis_3 = kPresets[static_cast<std::size_t>(k)].a3;
        // Spread at 1/5 to 4/5 of the width at mid height: a 1000-wide box gives x = 200, 400, 600
        // and 800.
        const int index = create_new_visualisation(args, creation_here(box.width * (k + 1) / 5, box.height / 2));
        // A failed creation is skipped; the function still returns 4.
        if (index < 0) continue;
        Visualisation& v = myViz[static_cast<std::size_t>(index)];
        // Each new instance starts from identity rotations, zero angles and a cleared drag state
        // before its build.
        v.view_rotation = v.drag_rotation = v.ab_step = kIdentity16;
        v.view_angle_x = v.view_angle_y = v.view_angle_z = 0;
        v.press_angle_x = v.press_angle_y = v.press_angle_z = 0;
        v.drag_start_x = v.drag_start_y = v.drag_last_x = v.drag_last_y = 0;
        build(index);
    }
    which_3d_engaged = std::max(0, myVizCreated - 4);
    // Built here: the loop's deferred creation must not make a fifth.
    my_viz_mouse_up_prepare = 0;
    // The left line is nudged by one only when the window is wider than one event.
    if (Left_extreme_value + 1 < Right_extreme_value) ++Left_extreme_value;  // forces the refresh
    return 4;
}

// Entry point of a press on the 3D view.
void panel1_MouseDown(const InputEvent& ev) {
    // The pointer is remembered before the check, so the older views still see it.
    remember_pointer(ev);
    if (!opengl_new_system_enable) return;  // the older views only note the pointer
    PressContext c;
    c.ev = ev;
    c.box = input_view_box();
    c.p = pointer_units(c.box, ev.x, ev.y);
    c.m = decode_modifiers(ev.modifiers);
    // An engaged index outside 1 to myVizCreated leaves the context with no engaged instance.
    if (which_3d_engaged >= 1 && which_3d_engaged <= myVizCreated) {
        c.engaged_index = which_3d_engaged - 1;
        c.engaged = &myViz[static_cast<std::size_t>(c.engaged_index)];
    }
    // While the type menu is modal it takes every press: a left press acts on it, and no other
    // handler runs and no drag starts.
    if (type_menu_modal_press(c)) {
        if (ev.button == kLeftButton) {
            type_change_click();
            type_menu_click(c);
        }
        opengl_state_change = true;
        return;
    }
    // Computed before any action runs, since actions change the flags it reads.
    const bool empty_space = !any_flag(window_control_places()) && !any_flag(instance_menu_places()) &&
                             !any_settings_flag() && which_3d_selected == 0;

    // Left presses go to the limits panels and the loop escape first; either one ends the press
    // without starting a drag.
    if (ev.button == kLeftButton && limits_panels_press(c.p.xv, c.p.yv)) {
        // A value field or keypad key of an open limits panel takes the press.
        frame();
        opengl_state_change = true;
        return;
    }
    if (ev.button == kLeftButton && loop_escape_press()) {
        // The square over the traces stops the long loop; nothing under it acts.
        frame();
        opengl_state_change = true;
        return;
    }
    // The order matters: panel rows run before the view's rows and then the settings rows, and
    // each table reads its flags at its own call, so a flag set by an earlier table's action can
    // make a later table's row act.
    if (ev.button == kLeftButton) {
        // Both down flags record that the left button is held.
        which_3d_left_mouse_button_down = 1;
        mouse_left_down = 1;
        mag_wizard_white_line_press(c);
        if (audio_trigger_press()) frame();
        radial_menu_click();
        type_menu_click(c);  // the background sphere buttons
        // Selections and holds are cleared only when the press landed on empty space.
        if (empty_space) clear_holds_and_selections();
        if (colourmap_designer_press(input_services().controls, vis_ui_port())) frame();
        run_action_rows(panel_rows(), c);
        if (large_panel_press()) frame();
        run_action_rows(press_rows(), c);
        run_action_rows(settings_row_actions(), c);
        trace_clicks(c);
        if (place_whole_data_histograms(c.ev, c.box, c.m)) frame();
        // Ctrl with Shift may move the engaged instance's colour bar when it or the correction
        // hairs are shown.
        if (c.engaged != nullptr && ModPattern::only(kCtrlKey | kShiftKey).matches(c.m) &&
            (c.engaged->colour_bar_shown || c.engaged->correction_hairs_shown) && place_colour_bar(c.ev, c.box, c.p, c.m))
            frame();
        if (instance_press_placements(c.ev, c.p, c.m)) frame();
        if (parallel_axis_press(c.ev, c.p, c.m)) frame();
    } else if (ev.button == kRightButton) {
        // A right press while a wind vector is selected only deselects it; nothing else runs and
        // no drag starts.
        if (which_3d_dr_wind_vector_selected != 0) {
            which_3d_dr_wind_vector_selected = 0;
            return;
        }
        if (which_3d_convert_clusters_to_marked_events != 0) convert_clusters_to_marked_events_pending();
        mouse_right_down = 1;
        mouse_down_sliders = 1;
        // Alt alone toggles the 0 g line.
        if (kAltAlone.matches(c.m)) acc_0g_line_show = acc_0g_line_show ? 0 : 1;
        // On the wizard's ellipsoid screen a right press on free space builds the search map.
        if (empty_space && mag_wizard_scan_press(c)) return;
        if (which_3d_show_2d_trace != 0) {
            // On the 2D traces a plain right press on the smoothing control actuates the
            // smoothing.
            if (kNone.matches(c.m) && which_3d_2d_graphs_controls_smoothing_ready) _3d_2d_actuate_smoothing(input_services().controls);
            // Marked events are created by hand with a plain press over the height button, or with
            // Alt and Shift when the traces take the pointer.
            if ((kNone.matches(c.m) && buttons.me_height_hover) ||
                (ModPattern::only(kAltKey | kShiftKey).matches(c.m) && traces_take_pointer())) {
                manual_create_marked_events_selected(marked_event_controls.expression_build_marked_events_category_value_tb,
                                                     opengl_new_system_enable);
                frame();
            }
            // Ctrl on the trace controls turns every channel off, the marked events group
            // included.
            if (kCtrlHeld.matches(c.m) && which_3d_2d_graphs_controls_ready) {
                _3d_2d_channels_enabled.fill(false);
                set_trace_group_enabled(kMarkedEventsTraceGroup, false);
            }
        }
        // A right press on the traces button toggles dynamic window sizing and, unless Ctrl is
        // held, the reduction to one third of the height.
        if (which_3d_bkgd3_ready) {
            if (!c.m.ctrl) _3d_2d_reduce_vertical_height_to_one_third = _3d_2d_reduce_vertical_height_to_one_third ? 0 : 1;
            dynamic_window_sizing = dynamic_window_sizing ? 0 : 1;
            // The view's size now is the size it takes whenever the pointer enters.
            dynamic_width = opengl_3d_width_val;
            dynamic_height = opengl_3d_height_val;
        }
        if (which_3d_selected != 0) {
            // A right press on an instance engages it and opens its menu.
            which_3d_engaged = which_3d_selected;
            opengl_3d_menu = which_3d_engaged;
            c.engaged_index = which_3d_engaged - 1;
            c.engaged = &myViz[static_cast<std::size_t>(c.engaged_index)];
            frame();
        } else if (empty_space) {
            // Ctrl alone on empty space, with nothing engaged and no magnetometer bookmark
            // selection, opens the radial selector with its animation starting at scale 0, or
            // closes it.
            if (kCtrlAlone.matches(c.m) && which_3d_engaged == 0 && which_3d_mag_corr_bm_selection == 0) {
                if (new_selector_menu == 0) {
                    new_selector_menu = 1;
                    which_3d_main_menu = 1;
                    which_3d_main_menu_ready = true;
                    new_selector_menu_found_val = 999;
                    GLpersp = false;
                    _3d_menu_scale = 0;
                    _3d_menu_stage = 0;
                    _3d_menu_anim = true;
                } else {
                    new_selector_menu = 0;
                    which_3d_main_menu = 0;
                    which_3d_main_menu_ready = false;
                    _3d_menu_anim = false;
                }
            }
            // Ctrl releases any engaged instance.
            if (c.m.ctrl) which_3d_engaged = 0;
            // The menu's position is kept in pixels.
            which_3d_main_menu_x = static_cast<std::int32_t>(ev.x);
            which_3d_main_menu_y = static_cast<std::int32_t>(ev.y);
            // Empty space closes both limits dialogs and the dead-reckoning dialogs, and resets
            // the menu selections.
            which_3d_view_1d2d_hist_limits = which_3d_view_2d3d_limits = 0;
            which_3d_view_dr_threshold_coeff = which_3d_dr_define_long_lat_alt = which_3d_dr_define_min_alt = 0;
            which_3d_reset_menu_selections();
            type_menu_right_press(c);
            frame();
        }
        // The right-button rows run after any engagement above.
        run_action_rows(press_rows(), c);
        run_action_rows(settings_row_actions(), c);
        trace_clicks(c);
        if (parallel_axis_press(c.ev, c.p, c.m)) frame();
    } else if (ev.button == kMiddleButton) {
        // The middle button is handled elsewhere as a whole.
        middle_button(c);
    }
    // Every press that gets this far starts a drag; the early returns above do not.
    drag_start(ev, c.box, c.m);
    // Flags a state change for the loop after every handled press.
    opengl_state_change = true;
}

}  // namespace zark
