/*
 * Turns pointer movements with a button held into drags of the 3D view: trace-group sliders,
 * colour bar, whole-data histograms, magnetometer-correction spheres, the 2D traces' white lines
 * and view window, and the engaged instance's rotation, translation and menu. drag_start records
 * what later movements read (press angles, drag start offsets, arcball start vectors, the
 * translating flag), drag_step applies every drag to one movement, and drag_end clears the
 * dragging and button-down flags. Instances live in the shared myViz array, and which_3d_engaged
 * holds the 1-based index of the engaged one (0 for none). Instances linked to the engaged one
 * start and turn with it, unless Alt alone is held at the press.
 */
#include "view3d/input_drag.h"

#include <algorithm>
#include <cmath>

#include "channels/differential_page.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/notifications.h"
#include "core/state.h"
#include "display2d/state.h"
#include "links/state.h"
#include "orientation/heading.h"
#include "view3d/arcball.h"
#include "view3d/state.h"
#include "view3d/control_places.h"
#include "view3d/input_hover.h"
#include "view3d/input_instance_drags.h"
#include "display2d/read_outs.h"
#include "display2d/window_sync.h"
#include "view3d/input_pending.h"
#include "view3d/input_services.h"
#include "view3d/smoothing_actuation.h"
#include "view3d/input_trace_hover.h"
#include "view3d/state.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "view3d/trace_layout.h"
#include "vis/state.h"

namespace zark {

namespace {

Visualisation* engaged_instance() {
    // which_3d_engaged is 1-based with 0 meaning none; any value outside 1 … myVizCreated gives
    // null, so callers need only the null check.
    if (which_3d_engaged < 1 || which_3d_engaged > myVizCreated) return nullptr;
    return &myViz[static_cast<std::size_t>(which_3d_engaged - 1)];
}

// Any trace-group control hovered; traces_take_pointer then leaves the pointer to the control.
bool trace_control_hovered() {
    return which_3d_2d_graphs_controls_ready || which_3d_2d_graphs_controls_amplitude_ready ||
           which_3d_2d_graphs_controls_offset_ready || which_3d_2d_graphs_controls_smoothing_ready ||
           _2d_graphs_controllable_ready || _2d_graphs_acc_mag_corrections_ready;
}

// Any large panel button over the traces hovered; traces_take_pointer yields to it as well.
bool trace_panel_button_hovered() {
    const BUTTONS& b = buttons;
    return b.me_height_hover || b.split_nav_hover || b.values_display_hover || b.graphs_2d_hover ||
           b.white_lines_height_hover || b.bookmarks_height_hover || b.date_time_hover || b.mag_panel_hover ||
           b.io_panel_hover || b.diff_panel_hover || b.bookmark_panel_hover || b.me_panel_hover ||
           b.builder_panel_hover;
}

// Any background button hovered; drag_start then starts no instance drag, so the press reaches the
// button alone.
bool background_button_hovered() {
    return which_3d_bkgd_ready || which_3d_bkgd2_ready || which_3d_bkgd3_ready || which_3d_bkgd4_ready ||
           which_3d_bkgd5_ready || which_3d_bkgd6_ready || which_3d_bkgd7_ready || which_3d_bkgd_pie_chart_ready ||
           which_3d_bkgd_mag_corr_ready || which_3d_bkgd_acc_sm_sphere_ready || which_3d_bkgd_mag_sm_sphere_ready;
}

// True when any row of the instance menu has its hover flag raised, which keeps a menu click from
// also turning the instance.
bool menu_row_hovered() {
    for (const ControlPlace& row : instance_menu_places())
        if (row.flag.get()) return true;
    return false;
}

}  // namespace

bool linked_with(const Visualisation& a, const Visualisation& b) {
    // An instance is never linked with itself. The first two tests cover a mother and its child;
    // the nonzero test on the shared mother keeps two linked instances whose mothers are both 0
    // from counting as siblings.
    if (&a == &b || !a.is_linked || !b.is_linked) return false;
    return a.linked_mother_ident == b.vis_ident || b.linked_mother_ident == a.vis_ident ||
           (a.linked_mother_ident != 0 && a.linked_mother_ident == b.linked_mother_ident);
}

namespace {

// Step 9: the locked trace group's amplitude, offset and smoothing follow the
// pointer along the hovered slider.
bool trace_group_sliders(const ViewBox& box, const PointerUnits& p, const Modifiers& m) {
    // Acts only with traces shown, no instance engaged and a trace group locked. Row slots used
    // here: [0] amplitude, [2] offset, [5] smoothing and [6] its maximum.
    if (which_3d_show_2d_trace == 0 || which_3d_engaged != 0 || which_3d_2d_graphs_controls_locked == 0) return false;
    float* row = trace_group_row(which_3d_2d_graphs_controls_locked_val);
    if (row == nullptr) return false;
    auto percent_on = [&](std::string_view name) {
        const ControlPlace* place = find_control_place(name);
        if (place == nullptr) return 0.0;
        // The pointer's place along the slider in thousandths, clamped to 0 … 1000; a slider with
        // no place reads 0. Example: a pointer a quarter of the way along gives 250, stored as
        // 0.25.
        return std::clamp(control_pixel_rect(*place, box).percent_along(p.px), 0.0, 1000.0);
    };
    // Only the first hovered slider moves, in the order amplitude, offset, smoothing.
    if (which_3d_2d_graphs_controls_amplitude_ready) {
        row[0] = static_cast<float>(percent_on("which_3d_2d_graphs_controls_amplitude_ready") / 1000.0);
        return true;
    }
    if (which_3d_2d_graphs_controls_offset_ready) {
        row[2] = static_cast<float>(percent_on("which_3d_2d_graphs_controls_offset_ready") / 1000.0);
        return true;
    }
    if (which_3d_2d_graphs_controls_smoothing_ready) {
        // Smoothing scales the fraction by the maximum in row[6] and is clamped to 0 … max(row[6],
        // 0); with row[6] at 40 and the pointer halfway it becomes 20. Holding Alt moves the value
        // without actuating the smoothing.
        const double v = percent_on("which_3d_2d_graphs_controls_smoothing_ready") / 1000.0 * row[6];
        row[5] = static_cast<float>(std::clamp(v, 0.0, static_cast<double>(std::max(row[6], 0.0f))));
        if (!m.alt) _3d_2d_actuate_smoothing(input_services().controls);
        return true;
    }
    return false;
}

// Width of the view window in points; 0 when the right end is not past the left.
std::int64_t window_points() { return std::max<std::int64_t>(0, Right_extreme_value - Left_extreme_value); }

// Step 19: drags of the 2D traces.
bool trace_drags(const InputEvent& ev, const PointerUnits& p, const Modifiers& m) {
    if (!traces_take_pointer()) return false;
    // A strip drag that takes the movement decides the result alone; nothing below runs.
    if (const StripDrag d = strip_drags(ev, p, m); d.took) return d.changed;
    const bool left = (ev.buttons & kLeftButton) != 0, right = (ev.buttons & kRightButton) != 0;
    bool moved = false;
    // With no modifier on the strip, the left button moves the first white line and the right the
    // second; both can move in one movement.
    if (m.none() && on_trace_strip(p.xt, p.yt, _3d_2d_trace_width, _3d_2d_trace_left)) {
        if (left) moved = move_first_white_line(p.xt) || moved;
        if (right) moved = move_second_white_line(p.xt) || moved;
    } else if (left && ModPattern::only(kAltKey | kShiftKey).matches(m)) {
        moved = move_white_line_pair(p.xt);
    } else if (left && ModPattern::only(kAltKey).matches(m)) {
        // The view's centre jumps to the pointer's place in the split, with
        // half the view's width kept on both sides.
        const std::int64_t width = window_points();
        // Example: 10000 events, width 1000, pointer halfway: left end 5000 − 500 = 4500, right
        // 5500, centre 5000. Near the start 200 − 500 clamps to 0; near the end the left end is
        // held at last − width, so the window stays inside the data.
        const std::int64_t last = std::max<std::int64_t>(0, target_events - 1);
        const double f = std::clamp(trace_strip_fraction(p.xt, _3d_2d_trace_width, _3d_2d_trace_left), 0.0, 1.0);
        std::int64_t left_end = static_cast<std::int64_t>(f * static_cast<double>(target_events)) - width / 2;
        left_end = std::clamp<std::int64_t>(left_end, 0, std::max<std::int64_t>(0, last - width));
        // An unchanged left end reports no change and skips the trace recalculation.
        if (left_end != Left_extreme_value) {
            Left_extreme_value = left_end;
            Right_extreme_value = left_end + width;
            Centre_bar_value = static_cast<int>(left_end + width / 2);
            if (trace_buffers_ready()) recalc_3d_accel_trace();
            window_bars_follow_view();
            update_text_value_boxes_with_slider_and_time_position(given_controls());
            return true;
        }
        return false;
    } else if (ModPattern::held_without(kCtrlKey | kAltKey, kShiftKey).matches(m)) {
        if (left) horiz_white_line1_f = p.yv;
        if (right) horiz_white_line2_f = p.yv;
        return left || right;
    }
    // Only white-line moves reach white_lines_moved, which transmits per transmit_live_cb_val in
    // mode 1.
    if (moved) white_lines_moved(transmit_live_cb_val, 1);
    return moved;
}

// Step 21: the engaged instance follows the pointer.
bool instance_drag(const InputEvent& ev, const ViewBox& box, const PointerUnits& p, const Modifiers& m) {
    Visualisation* e = engaged_instance();
    if (e == nullptr) return false;
    // A menu drag takes precedence over translation and rotation. A fixed menu goes to the
    // pointer; a free one is stored relative to the instance's position and scale. Both sit 0.08
    // view units below the pointer.
    if (which_3d_menu_drag) {
        if (which_3d_menu_menu_fixed != 0) {
            which_3d_menu_menu_x = p.xv;
            which_3d_menu_menu_y = p.yv - 0.08;
        } else {
            which_3d_menu_menu_x = p.xv - e->screen_pos_x - e->vis_scale;
            which_3d_menu_menu_y = p.yv - e->screen_pos_y - e->vis_scale - 0.08;
        }
        return true;
    }
    // Translation and rotation need the drag that drag_start began; without it the movement is
    // ignored.
    if (!e->dragging) return false;
    // Translation moves only the engaged instance, both its view position and its pixel slot.
    if (which_3d_translating != 0) {
        e->screen_pos_x = static_cast<float>(p.xv);
        e->screen_pos_y = static_cast<float>(p.yv);
        e->screen_slot_x = static_cast<std::int32_t>(p.px);
        e->screen_slot_y = static_cast<std::int32_t>(p.py);
        return true;
    }
    // Offsets from the engaged instance's pixel slot; drag_start stored every started instance's
    // press offsets in the same frame, so all of them turn by the same amounts.
    const double cx = ev.x - e->screen_slot_x, cy = ev.y - e->screen_slot_y;
    auto turn = [&](Visualisation& v) {
        // Mode 2 (Alt at the press) rolls from the angle at the press, using horizontal movement
        // only, a quarter degree per pixel.
        if (v.drag_mode == 2) {
            v.view_angle_y = (v.drag_start_x - cx) * 0.25 + v.press_angle_y;
            return;
        }
        // Mode 1: yaw from horizontal and pitch from vertical movement, a quarter degree per
        // pixel. Example: 40 pixels left of the press adds 10° of yaw, and 350° + 20° wraps to
        // 10°. Pitch stays between pitch_floor and 0.
        v.view_angle_z = wrap_yaw((v.drag_start_x - cx) * 0.25 + v.press_angle_z);
        v.view_angle_x = std::clamp((v.drag_start_y - cy) * 0.25 + v.press_angle_x, pitch_floor(v), 0.0);
        v.drag_last_x = cx;
        v.drag_last_y = cy;
        // Each instance takes the engaged instance's arcball step, and quatnext gets it together
        // with the rotation saved at the press.
        v.ab_step = e->ab_step;
        quatnext(v.view_rotation.data(), v.drag_rotation.data(), v.ab_step.data());
        rotation_correction_drag_step(v);
    };
    // The arcball step is computed only in mode 1, with y flipped to point up and the engaged
    // instance's radius.
    if (e->drag_mode == 1) {
        ab_curr = arcball_vector(cx, -cy, arcball_radius(*e, box));
        arcball_step(ab_start, ab_curr, e->ab_step.data());
        ab_next = e->ab_step;
    }
    (void)m;
    turn(*e);
    // Linked instances turn only if drag_start started them, which Alt alone prevents.
    for (int i = 0; i < myVizCreated; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (v.dragging && linked_with(*e, v)) turn(v);
    }
    return true;
}

}  // namespace

double pitch_floor(const Visualisation& v) {
    // Types 6, 10, 11 and 13 may pitch down to −180°, all others to −90°; every clamp using this
    // has 0 as its ceiling.
    switch (v.vis_type) {
        case 6: case 10: case 11: case 13: return -180.0;  // orientation family and dead reckoning
        default: return -90.0;
    }
}

double wrap_yaw(double degrees) {
    // Non-finite input gives 0. fmod keeps the sign, so negatives are shifted up: −30 gives 330,
    // and 720 gives 0.
    if (!std::isfinite(degrees)) return 0;
    double y = std::fmod(degrees, 360.0);
    if (y < 0) y += 360.0;
    return y;
}

double arcball_radius(const Visualisation& v, const ViewBox& box) {
    return box.pixels_per_unit() * v.vis_scale * v.zoom;
}

bool traces_take_pointer() {
    return which_3d_show_2d_trace != 0 && which_3d_engaged == 0 && !trace_control_hovered() &&
           !_3d_2d_split_navigate_enabled && !trace_panel_button_hovered();
}

bool move_first_white_line(double xt) {
    // Trace x becomes a point offset within the view window; an unchanged offset returns false, so
    // no move is announced.
    const std::int64_t v = white_line_offset_at(xt, Left_extreme_value, Right_extreme_value, _3d_2d_trace_width,
                                                _3d_2d_trace_left);
    if (v == values_slider_value) return false;
    values_slider_value = v;
    return true;
}

bool move_second_white_line(double xt) {
    const std::int64_t v = white_line_offset_at(xt, Left_extreme_value, Right_extreme_value, _3d_2d_trace_width,
                                                _3d_2d_trace_left);
    if (v == values2_slider_value) return false;
    values2_slider_value = v;
    return true;
}

bool move_white_line_pair(double xt) {
    const std::int64_t last = window_points();
    // d stays signed, so a pair with the second line left of the first keeps its order. Example:
    // last 1000, d 200, pointer at 900: second would be 1100, so it is pinned to 1000 and first to
    // 800.
    const std::int64_t d = values2_slider_value - values_slider_value;
    std::int64_t first = white_line_offset_at(xt, Left_extreme_value, Right_extreme_value, _3d_2d_trace_width,
                                              _3d_2d_trace_left);
    std::int64_t second = first + d;
    if (second > last) {
        second = last;
        first = last - d;
    }
    // Example: d −200 and the pointer at 100 give second −100, pinned to 0 with first at 200.
    if (second < 0) {  // a pair stored the other way round
        second = 0;
        first = -d;
    }
    // The final clamp keeps both lines in the window even when their distance exceeds it.
    first = std::clamp<std::int64_t>(first, 0, last);
    second = std::clamp<std::int64_t>(second, 0, last);
    if (first == values_slider_value && second == values2_slider_value) return false;
    values_slider_value = first;
    values2_slider_value = second;
    return true;
}

int white_lines_moved(bool transmit, int transmit_mode) {
    white_lines_changed = true;
    notifications().announce(Notice::white_lines_moved);
    // The horizontal-line fill is regenerated only when a horizontal line is on and the trace
    // buffers are ready; the quaternion at the left line only when controls exist.
    if ((horiz_white_line_controls.line1_on || horiz_white_line_controls.line2_on) && trace_buffers_ready())
        generate_horiz_line_acc_fill();
    if (const ControlStore* c = input_services().controls) determine_quaternion_at_left_white_line(*c);
    int rebuilt = 0;
    // Only active instances that follow the white lines are rebuilt and marked for redraw, and the
    // count is returned.
    for (int i = 0; i < myVizCreated; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (!v.follow_white_lines || !v.vis_active) continue;
        input_services().build_instance(i);
        v.vis_rebuild = true;
        ++rebuilt;
    }
    if (transmit) input_services().transmit(transmit_mode);
    if (ControlStore* c = given_controls()) differentials_turning_points_find(*c);
    update_text_value_boxes_with_slider_and_time_position(given_controls());
    return rebuilt;
}

bool place_whole_data_histograms(const InputEvent& ev, const ViewBox& box, const Modifiers& m) {
    // Needs the left button, Ctrl + Alt without Shift, no position adjustment under way and the
    // dead-reckoning marked-events control not hovered. The same keys also move the horizontal
    // lines in trace_drags, and drag_step runs both.
    if ((ev.buttons & kLeftButton) == 0 || !ModPattern::held_without(kCtrlKey | kAltKey, kShiftKey).matches(m) ||
        _3d_2d_adjust_position != 0 || which_3d_dr_marked_events_ready)
        return false;
    bool placed = false;
    for (int i = 0; i < myVizCreated; ++i) {
        const Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (v.vis_type != 2 || !v.whole_data_histogram_on) continue;
        // View units where the window height is 3, measured from the lower-left corner. Example:
        // height 600 and pointer at (300, 500) give (1.5, 0.5). Every qualifying plot writes the
        // same shared place, so the result only says whether one exists.
        all_data_histogram_x = ev.x * 3.0 / box.height;
        all_data_histogram_y = (box.height - ev.y) * 3.0 / box.height;
        placed = true;
    }
    return placed;
}

// The magnetometer-correction spheres turn by the same arcball, about the
// window's centre, while a correction selection is active and no instance
// is engaged.
bool magnetometer_sphere_drag(const InputEvent& ev, const ViewBox& box) {
    // Runs only with no instance engaged, a correction selection or multi synthesis active, and
    // the left button held.
    if (which_3d_engaged != 0 || (which_3d_mag_corr_bm_selection == 0 && which_3d_multi_mag_synth == 0)) return false;
    if ((ev.buttons & kLeftButton) == 0) return false;
    // The vector is taken about the window centre, with y up and one view unit as radius; the step
    // from the start vector drag_start recorded is applied to the quaternion saved there.
    mag_corr_ab_curr = arcball_vector(ev.x - box.width / 2.0, box.height / 2.0 - ev.y, box.pixels_per_unit());
    arcball_step(mag_corr_ab_start, mag_corr_ab_curr, mag_corr_ab_next.data());
    quatnext(mag_corr_quat.data(), mag_corr_quat_last.data(), mag_corr_ab_next.data());
    return true;
}

bool place_colour_bar(const InputEvent& ev, const ViewBox& box, const PointerUnits& p, const Modifiers& m) {
    Visualisation* e = engaged_instance();
    // Returns true for any left-button movement inside the window over an engaged instance, even
    // when nothing moves, so such a drag always asks for a frame.
    if (e == nullptr || (ev.buttons & kLeftButton) == 0) return false;
    if (p.px < 0 || p.py < 0 || p.px > box.width || p.py > box.height) return false;
    // Only Ctrl + Shift moves the bar's origin, stored as an offset from the instance's position;
    // y is negated because pixel y grows downwards.
    if ((e->colour_bar_shown || e->correction_hairs_shown) && ModPattern::only(kCtrlKey | kShiftKey).matches(m)) {
        e->colour_bar_offset_x = e->screen_pos_x - box.view_x(p.px);
        e->colour_bar_offset_y = -e->screen_pos_y - (p.py - box.height / 2.0) * 3.0 / box.height;
    }
    return true;
}

bool drag_step(const InputEvent& ev, const ViewBox& box, const PointerUnits& p, const Modifiers& m) {
    // Each call sits left of ||, so an earlier change never skips a later drag; several drags can
    // act on one movement.
    bool changed = trace_group_sliders(box, p, m);
    changed = place_colour_bar(ev, box, p, m) || changed;
    changed = place_whole_data_histograms(ev, box, m) || changed;
    changed = magnetometer_sphere_drag(ev, box) || changed;
    changed = trace_drags(ev, p, m) || changed;
    changed = instance_drag(ev, box, p, m) || changed;
    changed = instance_side_drags(ev, p, m) || changed;
    return changed;
}

bool drag_start(const InputEvent& ev, const ViewBox& box, const Modifiers& m) {
    // The magnetometer arcball start is recorded before any instance check, so sphere drags work
    // with nothing engaged.
    if (which_3d_engaged == 0 && (which_3d_mag_corr_bm_selection != 0 || which_3d_multi_mag_synth != 0)) {
        mag_corr_ab_start = arcball_vector(ev.x - box.width / 2.0, box.height / 2.0 - ev.y, box.pixels_per_unit());
        mag_corr_quat_last = mag_corr_quat;
    }
    Visualisation* e = engaged_instance();
    // No instance drag with nothing engaged, a background button hovered, or Ctrl alone; Ctrl with
    // other keys still drags.
    if (e == nullptr || background_button_hovered() || ModPattern::only(kCtrlKey).matches(m)) return false;
    // With the instance menu open, a left press without Ctrl drags the menu instead; false means
    // no instance drag started.
    if (which_3d_menu_menu != 0 && ev.button == kLeftButton && !m.ctrl) {
        which_3d_menu_drag = true;
        return false;
    }
    // A press on the reset row, the selection or another menu row acts on
    // the row; the instance is not dragged.
    if (which_3d_reset_ready || which_3d_selected != 0 || menu_row_hovered()) return false;
    // A press on a parallel-coordinates axis sets its selection instead.
    if (e->vis_type == 16 && e->parallel_axis_hovered) return false;
    const double dx = ev.x - e->screen_slot_x, dy = ev.y - e->screen_slot_y;
    auto start = [&](Visualisation& v) {
        v.dragging = true;
        v.drag_rotation = v.view_rotation;
        rotation_correction_drag_start(v);
        // Without Alt the press starts a turn, and pitch and yaw are brought into range before
        // being stored as press angles, so instance_drag starts from in-range values. With Alt
        // only the roll's start is stored.
        if (!m.alt) {
            v.drag_start_x = v.drag_last_x = dx;
            v.drag_start_y = v.drag_last_y = dy;
            v.view_angle_x = std::clamp(v.view_angle_x, pitch_floor(v), 0.0);
            v.view_angle_z = wrap_yaw(v.view_angle_z);
            v.press_angle_x = v.view_angle_x;
            v.press_angle_y = v.view_angle_y;
            v.press_angle_z = v.view_angle_z;
            v.drag_mode = 1;
        } else {
            v.drag_start_x = dx;
            v.press_angle_y = v.view_angle_y;
            v.drag_mode = 2;
        }
    };
    start(*e);
    // A roll with Alt alone turns the engaged instance only.
    const bool alt_alone = ModPattern::only(kAltKey).matches(m);
    for (int i = 0; i < myVizCreated; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (linked_with(*e, v) && !alt_alone) start(v);
    }
    // The arcball start uses the engaged instance's radius with y flipped to point up; ab_curr
    // starts equal, so no step is pending.
    ab_start = arcball_vector(dx, -dy, arcball_radius(*e, box));
    ab_curr = ab_start;
    // Shift alone turns the drag into translation, which instance_drag checks before rotation.
    if (ModPattern::only(kShiftKey).matches(m)) which_3d_translating = 1;
    return true;
}

void drag_end(const InputEvent& ev) {
    // Clears dragging on every element of myViz, not only the created ones.
    for (Visualisation& v : myViz) v.dragging = false;
    which_3d_translating = 0;
    which_3d_menu_drag = false;
    which_3d_ortho_ready_hold = false;
    // Button-down flags are cleared only for the button released; the sliders flag is always
    // cleared.
    if (ev.button == kLeftButton) {
        which_3d_left_mouse_button_down = 0;
        mouse_left_down = 0;
    }
    if (ev.button == kRightButton) mouse_right_down = 0;
    mouse_down_sliders = 0;
}

}  // namespace zark
