#include "view3d/input_hover.h"

#include "view3d/colourmap_designer.h"
#include "view3d/date_time_panel.h"
#include "view3d/view_overlays.h"

#include "core/display_state.h"
#include "view3d/settings_rows.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/state.h"
#include "gps/state.h"
#include "links/state.h"
#include "view3d/arcball.h"
#include "view3d/state.h"
#include "core/controls_record.h"
#include "view3d/input_drag.h"
#include "view3d/input_instance_drags.h"
#include "view3d/input_services.h"
#include "view3d/input_trace_hover.h"
#include "view3d/overlay.h"
#include "view3d/state.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "view3d/trace_layout.h"
#include "view3d/type_menu.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {

// ------------------------------------------------------------------ hit tests

bool boxlimitscheck(double xv, double yv, double x0, double y0, double cell, int n, double height) {
    return x0 < xv && xv < x0 + n * cell && y0 < yv && yv < y0 + height;
}

bool control_button_hover_check(const ViewBox& box, double x, double y, double hw, double hh, double px,
                                double py, bool enabled, double* percent) {
    if (!enabled) return false;
    const PixelRect r = pixel_rect(box, {x, y, hw, hh});
    if (!r.contains(px, py)) return false;
    if (percent) *percent = r.percent_along(px);
    return true;
}

ViewBox input_view_box() { return ViewBox::of(opengl_3d_width_val, opengl_3d_height_val); }

PixelRect control_pixel_rect(const ControlPlace& row, const ViewBox& box) {
    const Visualisation* engaged = nullptr;
    if (which_3d_engaged >= 1 && which_3d_engaged <= myVizCreated)
        engaged = &myViz[static_cast<std::size_t>(which_3d_engaged - 1)];
    return pixel_rect(box, control_place_rect(row, box, engaged));
}

int button_hover_check(const ControlPlace& row, int instance_index, const ViewBox& box, double px, double py,
                       bool enabled) {
    if (instance_index + 1 != which_3d_engaged) return -1;
    if (!enabled) return 0;
    const Visualisation& v = myViz[static_cast<std::size_t>(instance_index)];
    return pixel_rect(box, control_place_rect(row, box, &v)).contains(px, py) ? 1 : 0;
}

WindRange wind_range_check(double centre_px, double centre_py, double px, double py) {
    const double dx = px - centre_px;
    const double dy = centre_py - py;  // upwards
    WindRange w;
    w.range = std::sqrt(dx * dx + dy * dy);
    if (w.range == 0) return w;
    // atan2 instead of atan(dy/dx): defined straight up and down.
    const double a = std::atan2(dy, dx) * 180.0 / std::numbers::pi;  // 0 = right, anticlockwise
    w.bearing = std::fmod(90.0 - a + 360.0, 360.0);
    return w;
}

int radial_menu_item_at(double xv, double yv, bool& centre) {
    centre = std::hypot(xv, yv) < 0.4;
    for (int i = 0; i < 18; ++i) {
        const double a = i * 6.28 / 18;
        if (std::hypot(xv - std::cos(a), yv - std::sin(a)) < 0.05) return i;
    }
    return -1;
}

// ------------------------------------------------------------------ radial menu

namespace {

bool live_instance_of_type(std::int32_t type) {
    for (int i = 0; i < myVizCreated; ++i)
        if (myViz[static_cast<std::size_t>(i)].vis_type == type) return true;
    return false;
}

void remove_radial_preview() {
    if (!new_selector_menu_vis_created) return;  // only a preview this menu made goes
    if (myVizCreated > 0 && myViz[static_cast<std::size_t>(myVizCreated - 1)].preview)
        delete_visualisation(myVizCreated - 1);
    new_selector_menu_vis_created = false;
}

// Step 6: hovering an item of the radial menu shows a preview instance of its type.
void radial_menu_hover(const PointerUnits& p) {
    bool centre = false;
    const int item = radial_menu_item_at(p.xv, p.yv, centre);
    new_selector_menu_centre_ready = centre;
    if (item < 0) {
        remove_radial_preview();
        new_selector_menu_found = false;
        new_selector_menu_found_val = 999;
        new_selector_menu_button_val = 0;
        return;
    }
    new_selector_menu_button_val = item + 1;
    if (new_selector_menu_found && new_selector_menu_found_val == item) return;  // already shown
    remove_radial_preview();
    const int type = item + 1;
    bool allowed = item != 17;
    if (type == 14 && live_instance_of_type(14)) allowed = false;
    if (type == 16 && live_instance_of_type(16)) allowed = false;
    if (type == 9 && GPS_coords <= 0) allowed = false;
    if (!vis_type_drawn(type)) allowed = false;  // no empty preview
    if (!allowed && item != 17) {
        new_selector_menu_found = false;
        new_selector_menu_found_val = 999;
        return;
    }
    new_selector_menu_found = true;
    new_selector_menu_found_val = item;
    if (item == 17) return;  // the preset is made on the click
    // The preview respects the instance limit like every other creation.
    CreateVisualisationArgs args;
    args.which_3d_main_menu_selected = type;
    CreationContext ctx = pointer_creation_context(which_3d_main_menu_x, which_3d_main_menu_y);
    ctx.radial_selector_open = true;
    const int index = create_new_visualisation(args, ctx);
    if (index < 0) return;
    Visualisation& v = myViz[static_cast<std::size_t>(index)];
    v.preview = v.preview_built = true;
    new_selector_menu_vis_created = true;
    input_services().build_instance(index);
    // The preview is built here; the loop's deferred creation must not make
    // a second instance of the type.
    my_viz_mouse_up_prepare = 0;
}

}  // namespace

// ------------------------------------------------------------------ hover tests

void hover_tests(const ViewBox& box, const PointerUnits& p, const Modifiers&) {
    // Instances: how far from the engaged one, and which one the pointer is on.
    const double u = box.pixels_per_unit();
    if (which_3d_engaged >= 1 && which_3d_engaged <= myVizCreated) {
        const Visualisation& e = myViz[static_cast<std::size_t>(which_3d_engaged - 1)];
        const double d = std::hypot(p.px - e.screen_slot_x, p.py - e.screen_slot_y);
        which_3d_vis_selected_out_of_sphere = d >= e.vis_scale * u * e.sphere_scale ? 1 : 0;
    }
    which_3d_selected = 0;
    for (int i = 0; i < myVizCreated; ++i) {
        const Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (std::abs(p.px - v.screen_slot_x) < 0.03 * u && std::abs(p.py - v.screen_slot_y) < 0.03 * u) {
            which_3d_selected = i + 1;
            break;
        }
    }
    // Controls at fixed places.
    for (const ControlPlace& row : window_control_places()) {
        const bool shown = row.shown == nullptr || row.shown();
        const PixelRect r = control_pixel_rect(row, box);
        const bool hit = shown && r.contains(p.px, p.py);
        row.flag.set(hit);
        if (hit && row.anchor == PlaceAnchor::Window) global_percent_along_button = r.percent_along(p.px);
    }
    // The split navigator's boxes.
    which_3d_2d_graphs_split_navigate_split_hit_ready = false;
    if (_3d_2d_split_navigate_enabled) {
        for (int s = 0; s <= 2 * static_cast<int>(number_of_files) - 2; ++s) {
            if (pixel_rect(box, split_navigator_box(s, number_of_files, total_events, initial_events_per_file)).contains(p.px, p.py)) {
                which_3d_2d_graphs_split_navigate_split_hit_ready = true;
                which_3d_2d_graphs_split_navigate_split_hit_val = s;
                break;
            }
        }
    }
    // The date and time panel's timing bar.
    date_time_panel_hover(which_3d_show_date_time_controls != 0, box.view_x(p.px), box.view_y(p.py));
    // The loop-escape square.
    loop_escape_hover_test(box.view_x(p.px), box.view_y(p.py));
    // The overlay chooser's rows.
    overlay_chooser_hover(box.half_width(), box.view_x(p.px), box.view_y(p.py));
    // The engaged instance's menu; other instances' rows keep their flags.
    if (which_3d_engaged >= 1 && which_3d_engaged <= myVizCreated) {
        for (const ControlPlace& row : instance_menu_places()) {
            const int hit = button_hover_check(row, which_3d_engaged - 1, box, p.px, p.py, true);
            if (hit >= 0) row.flag.set(hit == 1);
        }
        settings_hover_tests(box, p.px, p.py);
    }
}

// What the drawing shows as hovered: the raised flags of every placed
// control, the instance under the pointer and the split navigator's box. A
// change asks for a frame, so a highlight appears without waiting for
// another reason to draw.
std::uint64_t hover_signature() {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    std::uint64_t i = 0;
    for (auto rows : {window_control_places(), instance_menu_places(), settings_menu_places()}) {
        for (const ControlPlace& row : rows) {
            if (row.flag.get()) mix(i);
            ++i;
        }
    }
    mix(static_cast<std::uint64_t>(which_3d_selected) + 100000);
    mix(static_cast<std::uint64_t>(which_3d_vis_selected_out_of_sphere) + 200000);
    if (which_3d_2d_graphs_split_navigate_split_hit_ready)
        mix(static_cast<std::uint64_t>(which_3d_2d_graphs_split_navigate_split_hit_val) + 300000);
    mix(static_cast<std::uint64_t>(date_time_hovered_bin() + 1) + 400000);
    if (which_3d_2d_overlay_display_select_found)
        mix(static_cast<std::uint64_t>(which_3d_2d_overlay_display_select_found_val) + 500000);
    if (loop_escape_hover) mix(600000);
    return h;
}

// ------------------------------------------------------------------ the handler

void panel1_MouseMove(const InputEvent& ev) {
    which_3d_adjust_wheel_sensitivity = 0;
    const Modifiers m = decode_modifiers(ev.modifiers);
    if (!opengl_new_system_enable) {  // only the older views' rotation follows the pointer
        if (older_views_rotation(ev)) input_services().draw_frame();
        return;
    }
    const ViewBox box = input_view_box();
    const PointerUnits p = pointer_units(box, ev.x, ev.y);
    send_mouseX = static_cast<std::int32_t>(ev.x);
    send_mouseY = static_cast<std::int32_t>(ev.y);

    bool changed = rose_interrogation_step();
    changed = wind_vector_drag(box, p, m) || changed;
    if (new_selector_menu != 0) radial_menu_hover(p);
    type_menu_hover(box, p);
    changed = wind_handle_follow(ev, p, m) || changed;

    // Orthogonal-view marker: follows the pointer relative to the window centre.
    if (which_3d_ortho_ready_hold) {
        ortho_marker_x = static_cast<std::int32_t>(p.px - box.width / 2.0);
        ortho_marker_y = static_cast<std::int32_t>(p.py - box.height / 2.0);
        changed = true;
    }

    changed = colourmap_stop_drag(p) || changed;
    if (which_3d_enable_colourmap_designer != 0) changed = colourmap_designer_hover(p) || changed;
    changed = parallel_axes_move(ev, p, m) || changed;
    changed = three_view_placement(box, p, m) || changed;

    // The three view boxes of the engaged instance: Alt + Shift marks the one
    // under the pointer.
    if (which_3d_engaged >= 1 && which_3d_engaged <= myVizCreated && which_3d_persp_box_move_button == 0) {
        const Visualisation& e = myViz[static_cast<std::size_t>(which_3d_engaged - 1)];
        if (e.three_views_on && ModPattern::only(kAltKey | kShiftKey).matches(m)) {
            bool* flags[3] = {&which_3d_persp_XY_ready, &which_3d_persp_XZ_ready, &which_3d_persp_ZY_ready};
            for (int k = 0; k < 3; ++k)
                *flags[k] = pixel_rect(box, three_view_box(e.screen_pos_x, e.screen_pos_y, e.persp_box_x,
                                                           e.persp_box_y, k))
                                .contains(p.px, p.py);
        }
    }

    const bool any_button = ev.buttons != kNoButton;
    const bool menus_open = which_3d_main_menu != 0 || which_3d_change_vis_ready_enabled;
    if (!any_button && !m.shift && !menus_open) {
        const std::uint64_t before = hover_signature();
        hover_tests(box, p, m);
        if (hover_signature() != before) opengl_state_change = true;
    }
    changed = turning_point_marker_hover(p) || changed;
    // The open limits panels' value fields and keypad keys, and the
    // on-screen keyboard's keys while a name is typed.
    changed = limits_panels_hover(p.xv, p.yv) || changed;
    if (which_3d_colourmap_designer_name_map_selected || which_3d_name_instance_keyboard_selected)
        changed = keyboard_hover(p.xv, p.yv) || changed;

    if (any_button) changed = drag_step(ev, box, p, m) || changed;
    // The traces under an open type list are not hovered.
    if (!type_menu_shown()) changed = trace_hover_step(ev, box, p, m) || changed;
    remember_pointer(ev);
    if (changed) {
        mouse_move = true;
        input_services().draw_frame();
    }
}

}  // namespace zark
