/*
 * Drives the 3D view's handlers without a window. reset_input_state returns the globals those
 * handlers read to start values; InputHarness runs it when it is built and again when it is
 * destroyed, installs spies as the input services, turns pointer, wheel and key calls into
 * InputEvents for the panel1 handlers, and places controls and instances through the view box.
 * TracesShown sets up a 1000-point split with the 2D traces on for the span of a test.
 */
#include "core/display_state.h"
#include "support/input_harness.h"

#include "view3d/settings_pending.h"

#include <stdexcept>
#include <string>

#include "core/noted_key.h"
#include "core/state.h"
#include "links/state.h"
#include "view3d/arcball.h"
#include "view3d/state.h"
#include "core/controls_record.h"
#include "view3d/input_actions.h"
#include "view3d/input_release.h"
#include "view3d/input_drag.h"
#include "view3d/input_hover.h"
#include "view3d/input_pending.h"
#include "view3d/input_reset.h"
#include "view3d/input_services.h"
#include "view3d/input_wheel.h"
#include "ui/control_table.h"
#include "view3d/state.h"
#include "view3d/state.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark::test {

void reset_input_state() {
    reset_input_globals();
    reset_settings_pending_calls();
    // Every slot is emptied and the count zeroed, so add_instance starts again at index 0.
    for (Visualisation& v : myViz) v = Visualisation{};
    myVizCreated = 0;
    which_3d_engaged = 0;
    keypressed = keypressed_value = keypressed_control = keypressed_caps_on = 0;
    keypressed_del = keypressed_dec = keypressed_sub = keypressed_back = 0;
    opengl_window_enter = 0;
    controls.date_correction_text = {};
    controls.differential_range_editing = false;
    which_3d_selected = 0;
    buttons = BUTTONS{};
    at_g_horiz_lines = At_g_horiz_lines{};
    which_3d_show_3d_help = 0;
    which_3d_mag_corr_bm_selection = 0;
    // The height modes a press and release on the traces' handles switch:
    // left on, a later test's clicks on the strip would adjust heights.
    which_3d_white_lines_adjust_height = which_3d_marked_events_adjust_height = which_3d_bookmarks_adjust_height = 0;
    which_3d_2d_white_lines_height_ready = which_3d_2d_marked_events_height_ready =
        which_3d_2d_bookmarks_height_ready = false;
    reset_controls_record(controls);
    new_selector_menu = 0;
    new_selector_menu_vis_created = false;
    which_3d_main_menu = 0;
    which_3d_main_menu_ready = false;
    which_3d_change_vis_ready_enabled = false;
    which_3d_show_2d_trace = 0;
    _2d_graphs_controllable = 1;
    _3d_2d_split_navigate_enabled = false;
    _3d_2d_trace_width = 1.202;
    _3d_2d_trace_left = 0.34;
    _3d_2d_adjust_position = 0;
    which_3d_2d_graphs_controls_locked = 0;
    which_3d_menu_menu_fixed = 1;
    which_3d_menu_menu_x = -2.5;
    which_3d_menu_menu_y = 0.8;
    which_3d_translating = 0;
    which_3d_ortho_ready_hold = false;
    Left_extreme_value = 0;
    Right_extreme_value = 0;
    values_slider_value = 0;
    values2_slider_value = 0;
    transmit_live_cb_val = false;
    maxNumberOfVisualisations = 18;
    reset_input_pending_calls();
}

TracesShown::TracesShown() {
    // Extremes 0 and 999 span all 1000 points of the split.
    target_events = 1000;
    Left_extreme_value = 0;
    Right_extreme_value = 999;
    which_3d_show_2d_trace = 1;
    _2d_graphs_controllable = 1;
    which_3d_engaged = 0;
}

TracesShown::~TracesShown() {
    target_events = 0;
    Left_extreme_value = Right_extreme_value = 0;
    values_slider_value = values2_slider_value = 0;
    which_3d_show_2d_trace = 0;
}

// given_ is initialised before the body, so the handlers read the window's control store for the
// harness's whole life.
InputHarness::InputHarness(int width, int height) : given_(main_controls()), width_(width), height_(height) {
    reset_input_state();
    opengl_3d_width_val = width;
    opengl_3d_height_val = height;
    opengl_new_system_enable = true;
    InputServices& s = input_services();
    // Spies: each frame is counted, each build is recorded and reported as succeeding, and each
    // transmit mode and console line is kept.
    s.draw_frame = [this] { ++frames; };
    s.build_instance = [this](int index) {
        builds.push_back(index);
        return true;
    };
    s.transmit = [this](int mode) { transmits.push_back(mode); };
    s.console = [this](std::string_view line) { console.emplace_back(line); };
    s.controls = &main_controls();
    reset_wheel_residue();
    // The lambda reads scroll_lines at each call, so a test may change it after construction.
    on_wheel = [this](const InputEvent& ev) { panel1_MouseWheel(ev, scroll_lines); };
    on_key = [this](const InputEvent& ev) { key_outcomes.push_back(panel1_KeyDown(ev.key, ev.modifiers)); };
}

InputHarness::~InputHarness() {
    // Services are reset first, because the spies hold this harness's address and must not be
    // reached after it is gone.
    reset_input_services();
    reset_input_state();
    reset_wheel_residue();
    opengl_new_system_enable = false;
    // A test that put the pointer over the view leaves it outside, with no
    // key noted, so a later test's loop step applies nothing it typed.
    opengl_window_enter = 0;
    keypressed = 0;
}

ViewBox InputHarness::box() const { return ViewBox::of(width_, height_); }

void InputHarness::move(double px, double py, std::uint32_t mods) {
    // ev.buttons carries the held buttons, so a move between a press and a release reaches the
    // handler as a drag.
    pointer_ = {px, py};
    InputEvent ev;
    ev.x = px, ev.y = py, ev.buttons = buttons_, ev.modifiers = mods;
    panel1_MouseMove(ev);
}

void InputHarness::move_view(double xv, double yv, std::uint32_t mods) {
    const PixelPoint p = pixel_of_view(xv, yv);
    move(p.x, p.y, mods);
}

void InputHarness::press(std::uint32_t button, double px, double py, std::uint32_t mods) {
    // The button is added before the event, so ev.buttons includes it; release removes it first,
    // so its event no longer lists it.
    buttons_ |= button;
    pointer_ = {px, py};
    InputEvent ev;
    ev.x = px, ev.y = py, ev.button = button, ev.buttons = buttons_, ev.modifiers = mods;
    panel1_MouseDown(ev);
}

void InputHarness::release(std::uint32_t button, double px, double py, std::uint32_t mods) {
    buttons_ &= ~button;
    pointer_ = {px, py};
    InputEvent ev;
    ev.x = px, ev.y = py, ev.button = button, ev.buttons = buttons_, ev.modifiers = mods;
    panel1_MouseUp(ev);
}

void InputHarness::click(std::uint32_t button, double px, double py, std::uint32_t mods) {
    // The move comes first so the handlers see the pointer over the spot before the press, as with
    // a real mouse.
    move(px, py, mods);
    press(button, px, py, mods);
    release(button, px, py, mods);
}

void InputHarness::wheel(int notches, double px, double py, std::uint32_t mods) {
    // 120 per notch: 3 notches send a delta of 360.
    wheel_delta(notches * 120, px, py, mods);
}

void InputHarness::wheel_delta(int delta, double px, double py, std::uint32_t mods) {
    // Counted even when no handler is set; the position is kept for later key events.
    ++wheel_events;
    pointer_ = {px, py};
    InputEvent ev;
    ev.x = px, ev.y = py, ev.buttons = buttons_, ev.modifiers = mods, ev.wheel_delta = delta;
    if (on_wheel) on_wheel(ev);
}

void InputHarness::key(int code, std::uint32_t mods) {
    ++key_events;
    InputEvent ev;
    // A key carries the last pointer position from any move, press, release or wheel call.
    ev.x = pointer_.x, ev.y = pointer_.y, ev.modifiers = mods, ev.key = code;
    if (on_key) on_key(ev);
}

PixelRect InputHarness::rect_of(std::string_view control) const {
    const ControlPlace* place = find_control_place(control);
    // An unknown name throws instead of giving a rectangle, so a misspelt control fails the test.
    if (place == nullptr) throw std::invalid_argument("no control named " + std::string(control));
    return control_pixel_rect(*place, box());
}

PixelPoint InputHarness::centre_of(std::string_view control) const {
    const PixelRect r = rect_of(control);
    // Midpoint of the edges: left 100 and right 200 give x 150.
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

PixelPoint InputHarness::pixel_of_view(double xv, double yv) const { return box().to_pixel(xv, yv); }

PixelPoint InputHarness::pixel_of_trace(double xt, double yt) const {
    // Trace x is scaled by the box's aspect to become view x; y is passed through unchanged.
    return box().to_pixel(xt * box().aspect(), yt);
}

int InputHarness::add_instance(int type, double x, double y, float scale, bool engage) {
    // The next slot is the count of instances made so far; the identity is 1000 plus the index,
    // and the slot fields hold the centre in pixels.
    const int index = myVizCreated;
    Visualisation& v = myViz[static_cast<std::size_t>(index)];
    v = Visualisation{};
    v.vis_type = type;
    v.vis_active = true;
    v.vis_ident = 1000 + index;
    v.screen_pos_x = static_cast<float>(x);
    v.screen_pos_y = static_cast<float>(y);
    v.vis_scale = scale;
    v.sphere_scale = 1;
    const PixelPoint p = pixel_of_view(x, y);
    v.screen_slot_x = static_cast<std::int32_t>(p.x);
    v.screen_slot_y = static_cast<std::int32_t>(p.y);
    myVizCreated = index + 1;
    // which_3d_engaged is one-based, with 0 for none, so the first instance, index 0, is engaged
    // as 1.
    if (engage) which_3d_engaged = index + 1;
    return index;
}

}  // namespace zark::test
