/*
 * Turns mouse-wheel events over the 3D view into setting changes. A WheelAccumulator gathers raw
 * deltas into whole notches. panel1_MouseWheel then builds one WheelContext (pointer places,
 * modifiers, notches, sensitivity, engaged instance) and hands it to each section in a fixed
 * order: white lines, wheel sensitivity, axis font, buttons, panels, Marked Events, colour-map
 * designer, cursor, trace strip, engaged instance, dead reckoning and tail rows. Most settings are
 * tables of WheelRow built with stepped, flipped and their modifiers. step_wheel_row applies a row
 * when its hover flag, modifier pattern and conditions hold, steps or flips its field and runs its
 * follow-up. Sections don't stop one another, so one event can change several settings.
 */
#include "view3d/input_wheel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "audio/state.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "view3d/colourmap_designer.h"
#include "core/controls_record.h"
#include "core/display_state.h"
#include "core/state.h"
#include "import/state.h"
#include "core/text_number.h"
#include "channels/differential_page.h"
#include "channels/dynamic_acceleration.h"
#include "channels/state.h"
#include "display2d/state.h"
#include "markers/marked_events.h"
#include "markers/split_window.h"
#include "markers/state.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/state.h"
#include "view3d/input_hover.h"
#include "display2d/read_outs.h"
#include "display2d/window_sync.h"
#include "view3d/frame_call.h"
#include "view3d/rebuild_requests.h"
#include "gps/state.h"
#include "orientation/heading.h"
#include "vis/colour_maps.h"
#include "vis/dead_reckoning_load.h"
#include "vis/dead_reckoning_outputs.h"
#include "view3d/input_pending.h"
#include "view3d/input_services.h"
#include "view3d/settings_rows.h"
#include "view3d/smoothing_actuation.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "view3d/trace_layout.h"
#include "core/console_sink.h"
#include "export/state.h"
#include "vis/device_orientation.h"
#include "vis/instances.h"
#include "vis/state.h"
#include "vis/transitions.h"
#include "vis/behavioural_cascade.h"

namespace zark {

// ---- notches ----

int wheel_notches(int delta, int scroll_lines) {
    // In 64 bits: a large delta times many lines must not overflow.
    return static_cast<int>(static_cast<std::int64_t>(delta) * scroll_lines / 120);
}

// Wheel deltas come in units of 120 per click. A whole multiple is converted at once and drops any
// residue; smaller deltas accumulate until a whole click is reached. Three deltas of 40 return 0,
// 0 and then the notches of 120.
int WheelAccumulator::take(int delta, int scroll_lines) {
    if (delta == 0) return 0;
    if (delta % 120 == 0) {
        residue_ = 0;
        return wheel_notches(delta, scroll_lines);
    }
    // A change of direction drops the residue, so a reversal never spends the other direction's
    // partial click: a residue of 80 followed by a delta of −40 gives a residue of −40, not 40.
    if ((residue_ > 0 && delta < 0) || (residue_ < 0 && delta > 0)) residue_ = 0;
    residue_ += delta;
    // The division truncates toward zero: a residue of −250 gives whole = −240 and leaves −10.
    const int whole = residue_ / 120 * 120;  // whole clicks, towards zero
    residue_ -= whole;
    // wheel_notches scales by scroll_lines: 120 with 3 lines gives 3 notches.
    return wheel_notches(whole, scroll_lines);
}

// ---- the stepper ----

namespace {

// Reads the first pointer that is set, in the order i, d, f; a field with none of them reads as 0.
double value_of(const WheelField& f) {
    if (f.i) return *f.i;
    if (f.d) return *f.d;
    if (f.f) return *f.f;
    return 0;
}

void store(const WheelField& f, double v) {
    // An integer setting without an upper bound still stays a valid integer.
    constexpr double kLow = std::numeric_limits<std::int32_t>::min(), kHigh = std::numeric_limits<std::int32_t>::max();
    // Only integer fields are clamped; doubles are stored as they are, and floats are narrowed by
    // the cast.
    if (f.i) *f.i = static_cast<std::int32_t>(std::clamp(v, kLow, kHigh));
    else if (f.d) *f.d = v;
    else if (f.f) *f.f = static_cast<float>(v);
}

}  // namespace

bool step_wheel_row(const WheelRow& r, const WheelContext& c) {
    // The gates, in order: the row's hover flag, its modifier pattern, an optional hold flag and
    // an optional condition. If any fails, the row is left untouched and the call returns false.
    if (!r.flag.get() || !r.mods.matches(c.m)) return false;
    if (r.hold != nullptr && !*r.hold) return false;
    if (r.when != nullptr && !r.when(c)) return false;
    if (c.n == 0) return false;  // less than a notch changes nothing
    // A row without an accessor gets an empty field. An accessor may also return an empty field,
    // for example when no instance is engaged.
    const WheelField f = r.field != nullptr ? r.field(c) : WheelField{};
    // A flip ignores the size and sign of n and toggles once per event: a bool is negated, and an
    // integer becomes 1 from 0 and 0 from anything else. A flip row with no accessor only runs its
    // follow-up; one whose accessor gave nothing returns false.
    if (r.kind == WheelKind::flip) {
        if (f.b) *f.b = !*f.b;
        else if (f.i) *f.i = *f.i ? 0 : 1;
        else if (r.field != nullptr) return false;
        if (r.then) r.then(c);
        return true;
    }
    // A step needs a numeric field; a bool field is refused.
    if (!f || f.b) return false;
    // A limit callback replaces the constant, so a list's top can follow the list's current
    // length.
    const double lo = r.lo_of ? r.lo_of(c) : r.lo;
    const double hi = r.hi_of ? r.hi_of(c) : r.hi;
    const bool needs_lo = r.bounds == WheelBounds::clamp || r.bounds == WheelBounds::wrap;
    // Only clamp and wrap read both ends. hi below lo means an empty list, as when
    // last_overlay_row gives −1, and then nothing is stored.
    if (needs_lo && hi < lo) return false;  // an empty list: nothing to choose
    // The step is sign × factor × (sensitivity if times_s) × n ÷ divisor. With factor 1, divisor 3
    // and n = 3, the value moves by 1. A row scaled with factor 1, times_s and divisor 300 moves
    // by 0.1 at sensitivity 10 and n = 3.
    const double step = r.sign * r.factor * (r.times_s ? c.s : 1.0) * c.n / r.divisor;
    double v = value_of(f) + step;
    // Truncation toward zero comes after the step is added: 5 + 1/3 gives 5, while 5 − 1/3 gives
    // 4.
    if (f.i || r.whole) v = std::trunc(v);
    // A step that overflowed to infinity, or a NaN field, stores nothing.
    if (!std::isfinite(v)) return false;
    switch (r.bounds) {
        case WheelBounds::none: break;
        case WheelBounds::clamp: v = std::clamp(v, lo, hi); break;
        // Wrap jumps to the other end rather than carrying the overshoot. With the range 0 … 5,
        // stepping past 5 by 1 or by 2 both land on 0, and going below 0 lands on 5.
        case WheelBounds::wrap: v = v < lo ? hi : (v > hi ? lo : v); break;
        case WheelBounds::at_least: v = std::max(v, lo); break;
        case WheelBounds::at_most: v = std::min(v, hi); break;
    }
    store(f, v);
    // The follow-up runs after the store, so it sees the new value.
    if (r.then) r.then(c);
    return true;
}

int run_wheel_rows(std::span<const WheelRow> rows, const WheelContext& c) {
    int acted = 0;
    // Every row is tried, even after one has acted, so rows that share a flag and modifiers all
    // step on one event. Returns how many rows acted.
    for (const WheelRow& r : rows) acted += step_wheel_row(r, c) ? 1 : 0;
    return acted;
}

namespace {

// ---- field accessors ----

template <auto* G>
WheelField global(const WheelContext&) {
    // The field kind is chosen at compile time from the global's type; a global of any other type
    // gives an empty field, and its rows never act.
    WheelField f;
    using T = std::remove_pointer_t<decltype(G)>;
    if constexpr (std::is_same_v<T, std::int32_t>) f.i = G;
    else if constexpr (std::is_same_v<T, double>) f.d = G;
    else if constexpr (std::is_same_v<T, float>) f.f = G;
    else if constexpr (std::is_same_v<T, bool>) f.b = G;
    return f;
}

template <auto M>
WheelField instance(const WheelContext& c) {
    WheelField f;
    // No engaged instance gives an empty field, which makes step_wheel_row return false for the
    // row.
    if (c.engaged == nullptr) return f;
    auto* p = &(c.engaged->*M);
    using T = std::remove_pointer_t<decltype(p)>;
    if constexpr (std::is_same_v<T, std::int32_t>) f.i = p;
    else if constexpr (std::is_same_v<T, double>) f.d = p;
    else if constexpr (std::is_same_v<T, float>) f.f = p;
    else if constexpr (std::is_same_v<T, bool>) f.b = p;
    return f;
}

template <auto M>
WheelField record(const WheelContext&) {
    WheelField f;
    // Only int32 and bool members of controls are accepted; other types leave the field empty.
    auto* p = &(controls.*M);
    using T = std::remove_pointer_t<decltype(p)>;
    if constexpr (std::is_same_v<T, std::int32_t>) f.i = p;
    else if constexpr (std::is_same_v<T, bool>) f.b = p;
    return f;
}

template <auto M>
WheelField white_line(const WheelContext&) {
    WheelField f;
    // The same as record, for the horizontal white-line controls.
    auto* p = &(horiz_white_line_controls.*M);
    using T = std::remove_pointer_t<decltype(p)>;
    if constexpr (std::is_same_v<T, std::int32_t>) f.i = p;
    else if constexpr (std::is_same_v<T, bool>) f.b = p;
    return f;
}

// Column k of the locked trace group's settings row.
template <int K>
WheelField group_column(const WheelContext&) {
    WheelField f;
    // Column K of the locked group's row, as a float; when no such row exists, the field is empty.
    if (float* row = trace_group_row(which_3d_2d_graphs_controls_locked_val)) f.f = row + K;
    return f;
}

template <int K>
double group_value(const WheelContext&) {
    const float* row = trace_group_row(which_3d_2d_graphs_controls_locked_val);
    // Gives 0 when the group has no row, so a row limited by it clamps to 0 … 0.
    return row != nullptr ? row[K] : 0.0;
}

// ---- what follows a change ----

void frame() { input_services().draw_frame(); }

void frame_then(const WheelContext&) {
    // The state flag is set before drawing, so the frame rebuilds what changed.
    opengl_state_change = true;
    frame();
}

void build_engaged(const WheelContext& c) {
    // A negative index skips the build but still draws.
    if (c.engaged_index >= 0) input_services().build_instance(c.engaged_index);
    frame_then(c);
}

// A channel stepped on a 1D plot glides its points to the new channel: the
// first change arms the glide (from where the points start), a change while
// armed starts from the points as drawn now. Other types are rebuilt.
void channel_changed(const WheelContext& c) {
    // Only vis_type 1 glides; every other type is rebuilt at once, and with no instance nothing is
    // built.
    if (c.engaged == nullptr || c.engaged->vis_type != 1) {
        build_engaged(c);
        return;
    }
    Visualisation& v = *c.engaged;
    // The first change only arms the glide. A change while armed marks the glide running and
    // starts it from the points as drawn.
    const bool from_drawn = v.transition_armed;
    if (from_drawn) v.transition_running = true;
    v.transition_armed = true;
    start_transition(c.engaged_index, from_drawn);
    // The instance is built for the new channel, then the running transitions are checked before
    // the frame.
    input_services().build_instance(c.engaged_index);
    check_3d_transitions();
    frame_then(c);
}

// The device orientation's mounting row moved: the axis search runs again
// from it (the housing turns to the row it finds).
void device_axis_search_then(const WheelContext& c) {
    // Passes 0 to step_device_orientation after the row's index has changed.
    if (c.engaged != nullptr) step_device_orientation(*c.engaged, 0);
    frame_then(c);
}
// The animal row acts only when figures are loaded; its condition is checked before its limit, so
// last_animal_figure never hands it −1.
bool animal_figures_loaded(const WheelContext&) { return !device_animal_meshes.empty(); }
double last_animal_figure(const WheelContext&) { return static_cast<double>(device_animal_meshes.size()) - 1; }
void animal_figure_then(const WheelContext& c) {
    // Prints the new figure index to the console.
    if (c.engaged != nullptr) console_out("all_vl_orientation_animal_select --> " + std::to_string(c.engaged->animal_mesh_index));
    frame_then(c);
}

void regenerate_fills() {
    // The fills are regenerated only when the trace buffers exist.
    if (trace_buffers_ready()) generate_horiz_line_acc_fill();
}

void line1_fills_when_on(const WheelContext&) {
    // Auto-balance flips regenerate the fills only for a line that is on, whereas channel steps
    // always do so (through fills).
    if (horiz_white_line_controls.line1_on) regenerate_fills();
}
void line2_fills_when_on(const WheelContext&) {
    if (horiz_white_line_controls.line2_on) regenerate_fills();
}
void fills(const WheelContext&) { regenerate_fills(); }

// A main-window control follows a value the wheel changed (when the view
// was handed the window's controls).
void mirror_checked(std::string_view name, bool on) {
    // Acts only when the view was handed a store that holds the named control.
    ControlStore* store = input_services().controls;
    if (store != nullptr && store->has(name)) store->set_checked(name, on);
}

void invert_mirrored(const WheelContext& c) {
    // The invert box follows which_3d_colour_save_invert after any flip.
    mirror_checked("capture_opengl_invert_immediate_cb", which_3d_colour_save_invert != 0);
    frame_then(c);
}

void full_data_pie(const WheelContext& c) {
    // Recomputes the full-data pie after the full-data flag flips.
    update_full_data_marked_events_pie();
    frame_then(c);
}

void graphs_controls_locked(const WheelContext& c) {
    // The chosen group becomes the locked group, whose row trace_group_row and the group rows
    // read.
    which_3d_2d_graphs_controls_locked_val = which_3d_2d_graphs_controls;
    frame_then(c);
}

void overlay_moved(const WheelContext& c) {
    // The overlay's move waits for the next frame, which reads this flag.
    which_3d_2d_overlay_display_select_move_required = true;
    frame_then(c);
}

// The top index counts the differential groups plus the trace groups: with 2 and 5 it is 6.
double last_trace_group(const WheelContext&) { return _3d_2d_diffs_count + which_3d_2d_graphs_controls_total - 1; }
// Gives −1 when no overlay rows are selected, so the clamp row refuses to act.
double last_overlay_row(const WheelContext&) {
    return static_cast<double>(_3d_2d_overlay_display_select_list_selected.size()) - 1;
}

bool no_instance(const WheelContext& c) { return c.engaged == nullptr; }

// The table's rectangle in view units; the overlay row acts only with the pointer inside it and
// the overlay controls enabled.
bool over_overlay_table(const WheelContext& c) {
    return _3d_2d_display_overlay_controls_enabled && c.p.xv > -0.64 && c.p.xv < 1.05 && c.p.yv > -0.45 &&
           c.p.yv < 0.45;
}

// Short names for the modifier bits and patterns that the tables use.
constexpr std::uint32_t kCtrl = kCtrlKey, kShift = kShiftKey, kAlt = kAltKey;
constexpr ModPattern kAny = ModPattern::any();
constexpr ModPattern kNone = ModPattern::none();
constexpr ModPattern only(std::uint32_t keys) { return ModPattern::only(keys); }

// A bounded step of n / 3 (the common row).
constexpr WheelRow stepped(std::string_view name, FlagRef flag, ModPattern mods, WheelFieldOf field, int sign,
                           WheelBounds bounds, double lo, double hi, WheelThen then = frame_then) {
    // Every field it does not name is left as a default-constructed WheelRow has it, so factor,
    // divisor, hold and condition come from the type.
    WheelRow r;
    r.name = name, r.flag = flag, r.mods = mods, r.field = field, r.sign = sign;
    r.bounds = bounds, r.lo = lo, r.hi = hi, r.then = then;
    return r;
}

constexpr WheelRow flipped(std::string_view name, FlagRef flag, ModPattern mods, WheelFieldOf field,
                           WheelThen then = frame_then) {
    WheelRow r;
    // The flip kind makes step_wheel_row toggle instead of stepping; bounds and scale are not
    // read.
    r.name = name, r.flag = flag, r.mods = mods, r.field = field, r.kind = WheelKind::flip, r.then = then;
    return r;
}

constexpr WheelRow scaled(WheelRow r, double factor, bool times_s, double divisor) {
    // Changes only the step's size: scaled(r, 1, true, 300) steps by sensitivity × n / 300.
    r.factor = factor, r.times_s = times_s, r.divisor = divisor;
    return r;
}
constexpr WheelRow limited(WheelRow r, WheelLimit lo_of, WheelLimit hi_of) {
    // A null callback keeps the row's constant limit.
    r.lo_of = lo_of, r.hi_of = hi_of;
    return r;
}
constexpr WheelRow only_when(WheelRow r, WheelWhen when) {
    // only_when and held_by add the gates that step_wheel_row checks after the modifiers; whole
    // truncates a float or double result as it would an integer.
    r.when = when;
    return r;
}
constexpr WheelRow held_by(WheelRow r, bool* hold) {
    r.hold = hold;
    return r;
}
constexpr WheelRow whole(WheelRow r) {
    r.whole = true;
    return r;
}

using B = WheelBounds;

// ---- 1. horizontal white lines ----

FlagRef line1_hover() { return FlagRef(&horiz_white_line_controls.line1_hover); }
FlagRef line2_hover() { return FlagRef(&horiz_white_line_controls.line2_hover); }

// Without Ctrl, the hovered line's channel steps down (sign −1), wraps within 0 … 5 and
// regenerates the fills; with Ctrl, its auto balance flips. white_lines draws one more frame when
// any of these rows acted.
const std::array<WheelRow, 4> kWhiteLineRows{{
    stepped("line1_hover", line1_hover(), ModPattern::without(kCtrl),
            white_line<&horiz_white_line1_f_show_controls::line1_channel>, -1, B::wrap, 0, 5, fills),
    flipped("line1_hover", line1_hover(), ModPattern::held(kCtrl),
            white_line<&horiz_white_line1_f_show_controls::line1_auto_balance>, line1_fills_when_on),
    stepped("line2_hover", line2_hover(), ModPattern::without(kCtrl),
            white_line<&horiz_white_line1_f_show_controls::line2_channel>, -1, B::wrap, 0, 5, fills),
    flipped("line2_hover", line2_hover(), ModPattern::held(kCtrl),
            white_line<&horiz_white_line1_f_show_controls::line2_auto_balance>, line2_fills_when_on),
}};

// ---- 4. buttons and panels ----

const std::array<WheelRow, 12> kButtonRows{{
    flipped("which_3d_bkgd4_ready", &which_3d_bkgd4_ready, kAny, global<&which_3d_colour_save_invert>,
            invert_mirrored),
    flipped("which_3d_bkgd_pie_chart_ready", &which_3d_bkgd_pie_chart_ready, kNone, global<&pie_full>),
    flipped("which_3d_bkgd_pie_chart_ready", &which_3d_bkgd_pie_chart_ready, only(kAlt),
            global<&show_marked_events_pie_charts_full_data>, full_data_pie),
    flipped("which_3d_bkgd_pie_chart_ready", &which_3d_bkgd_pie_chart_ready, only(kCtrl),
            global<&pie_marked_events_stats>),
    limited(stepped("which_3d_2d_graphs_controls_ready", &which_3d_2d_graphs_controls_ready, kAny,
                    global<&which_3d_2d_graphs_controls>, -1, B::clamp, 0, 0, graphs_controls_locked),
            nullptr, last_trace_group),
    only_when(flipped("_2d_graphs_acc_mag_corrections_ready", &_2d_graphs_acc_mag_corrections_ready, kAny,
                      global<&_2d_graphs_acc_mag_corrections_sel>),
              no_instance),
    stepped("graphs_2d_hover", &buttons.graphs_2d_hover, kNone, global<&_3d_2d_display_overlay_line_thickness>, 1,
            B::clamp, 1, 5),
    stepped("graphs_2d_hover", &buttons.graphs_2d_hover, only(kCtrl), global<&_3d_2d_display_overlay_line_dots>, 1,
            B::clamp, 0, 2),
    scaled(stepped("values_display_hover", &buttons.values_display_hover, kNone,
                   global<&which_3d_2d_overlay_display_scale>, 1, B::at_least, 0.1, 0),
           1, false, 300),
    stepped("values_display_hover", &buttons.values_display_hover, only(kShift), global<&text_thickness>, 1,
            B::clamp, 1, 5),
    limited(only_when(stepped("overlay table", &_3d_2d_display_overlay_controls_enabled, kAny,
                              global<&which_3d_2d_overlay_display_select>, -1, B::clamp, 0, 0, overlay_moved),
                      over_overlay_table),
            nullptr, last_overlay_row),
    only_when(scaled(stepped("white_lines_height_hover", &buttons.white_lines_height_hover, kAny,
                             global<&_3d_2d_graphs_white_lines_fill_strength>, 1, B::clamp, 0, 100),
                     3, false, 3),
              no_instance),
}};

// ---- 4, continued: the in-view panels' choosers, lists and sliders ----

void mirror_value(std::string_view name, int value) {
    // Sets a named control's value when the store holds that control; otherwise nothing happens.
    ControlStore* store = input_services().controls;
    if (store != nullptr && store->has(name)) store->set_value(name, value);
}

// The page's bookmark action combo follows the in-view chooser.
void bookmark_action_mirrored(const WheelContext& c) {
    mirror_value("delete_bookmark_actions_combo", controls.bookmark_action_selected);
    frame_then(c);
}
// The page's load/save action combo follows the in-view chooser.
void bookmark_file_action_mirrored(const WheelContext& c) {
    mirror_value("load_save_bookmark_action_combo", controls.bookmark_file_action_selected);
    frame_then(c);
}
// One category choice drives three category combos.
void category_mirrored(const WheelContext& c) {
    for (std::string_view combo : {"bookmark_category_combo", "time_series_expression_builder_bookmark_category_combo",
                                   "expression_build_bookmark_categories_combo"})
        mirror_value(combo, controls.category_list_selection);
    frame_then(c);
}

// The first-row lists are limited by their lengths, so their first index can reach the row count
// itself; the processed selection stops at count − 1 (last_processed).
double available_rows(const WheelContext&) { return static_cast<double>(controls.differential_available_items.size()); }
double selected_rows(const WheelContext&) { return static_cast<double>(controls.differential_selected_items.size()); }
double processed_rows(const WheelContext&) { return static_cast<double>(controls.differential_processed_items.size()); }
double last_processed(const WheelContext& c) { return processed_rows(c) - 1; }

// The four sliders of the differential panel and the main window's track
// bars (with their text boxes) that follow them.
struct DifferentialSlider {
    // An empty text box means the slider has no box to follow.
    std::string_view track_bar, text_box;
};
constexpr std::array<DifferentialSlider, 4> kDifferentialSliders{{
    {"turning_points_deviation_slider", ""},
    {"turning_points_width_slider", "turning_points_width_tb"},
    {"turning_points_broaden_slider", "turning_points_broaden_tb"},
    {"turning_points_hist_bins_slider", "turning_points_hist_bins_tb"},
}};

template <int K>
WheelField differential_slider(const WheelContext&) {
    WheelField f;
    // The field is the slider's own value, so the clamp applies to it directly.
    f.i = &controls.differential_sliders[K].value;
    return f;
}

// The slider's read-out, the main window's track bar and box follow, and the
// turning points are searched again with the new setting.
template <int K>
void differential_slider_moved(const WheelContext& c) {
    SliderState& slider = controls.differential_sliders[K];
    // The read-out is padded to four characters: 7 becomes "7" followed by three spaces.
    slider.text = std::to_string(slider.value);
    if (slider.text.size() < 4) slider.text.resize(4, ' ');
    // The track bar follows by name; the text box follows only when one is named and present.
    mirror_value(kDifferentialSliders[K].track_bar, slider.value);
    ControlStore* store = input_services().controls;
    if (store != nullptr) {
        if (!kDifferentialSliders[K].text_box.empty() && store->has(kDifferentialSliders[K].text_box))
            store->set_text(kDifferentialSliders[K].text_box, std::to_string(slider.value));
        // The turning points are searched again only when a store exists, since the search takes
        // the store.
        differentials_turning_points_find(*store);
    }
    frame_then(c);
}

template <int K>
constexpr FlagRef slider_hover() {
    return FlagRef(&controls.differential_sliders[K].hover);
}

// Lists step with sign −1, so a positive n lowers the selected index. Bookmark actions run 0 … 4,
// file actions 0 … 3 and categories 0 … 13, while the differential lists take their tops from the
// list lengths. The four sliders clamp at 1 … 100, 1 … 1000, 1 … 99 and 1 … 100, and each change
// searches the turning points again.
const std::array<WheelRow, 11> kPanelRows{{
    stepped("bookmark_actions_hover", &controls.bookmark_actions_hover, kAny,
            record<&CONTROLS::bookmark_action_selected>, -1, B::clamp, 0, 4, bookmark_action_mirrored),
    stepped("bookmark_file_actions_hover", &controls.bookmark_file_actions_hover, kAny,
            record<&CONTROLS::bookmark_file_action_selected>, -1, B::clamp, 0, 3, bookmark_file_action_mirrored),
    stepped("bookmark_category_hover", &controls.bookmark_category_hover, kAny,
            record<&CONTROLS::category_list_selection>, -1, B::clamp, 0, 13, category_mirrored),
    limited(stepped("differential_available_hover", &controls.differential_available_hover, kAny,
                    record<&CONTROLS::differential_available_first>, -1, B::clamp, 0, 0),
            nullptr, available_rows),
    limited(stepped("differential_selected_hover", &controls.differential_selected_hover, kAny,
                    record<&CONTROLS::differential_selected_first>, -1, B::clamp, 0, 0),
            nullptr, selected_rows),
    limited(stepped("differential_processed_hover", &controls.differential_processed_hover, kAny,
                    record<&CONTROLS::differential_processed_first>, -1, B::clamp, 0, 0),
            nullptr, processed_rows),
    limited(stepped("differential_processed_selected_hover", &controls.differential_processed_selected_hover, kAny,
                    record<&CONTROLS::differential_processed_selected>, -1, B::clamp, 0, 0),
            nullptr, last_processed),
    stepped("differential_slider_deviation", slider_hover<0>(), kAny, differential_slider<0>, 1, B::clamp, 1, 100,
            differential_slider_moved<0>),
    stepped("differential_slider_time_width", slider_hover<1>(), kAny, differential_slider<1>, 1, B::clamp, 1, 1000,
            differential_slider_moved<1>),
    stepped("differential_slider_broaden", slider_hover<2>(), kAny, differential_slider<2>, 1, B::clamp, 1, 99,
            differential_slider_moved<2>),
    stepped("differential_slider_hist_bins", slider_hover<3>(), kAny, differential_slider<3>, 1, B::clamp, 1, 100,
            differential_slider_moved<3>),
}};

// ---- 5. the Marked Events button ----

const std::array<WheelRow, 4> kMarkedEventsRows{{
    only_when(stepped("me_height_hover", &buttons.me_height_hover, only(kShift),
                      record<&CONTROLS::me_mark_every_step>, 1, B::at_least, 1, 0),
              no_instance),
    only_when(stepped("me_height_hover", &buttons.me_height_hover, only(kCtrl | kShift),
                      record<&CONTROLS::me_mark_every_offset>, 1, B::at_least, 0, 0),
              no_instance),
    only_when(stepped("me_height_hover", &buttons.me_height_hover, only(kAlt),
                      record<&CONTROLS::global_me_change_from>, 1, B::clamp, 1, 9),
              no_instance),
    only_when(stepped("me_height_hover", &buttons.me_height_hover, only(kShift | kAlt),
                      record<&CONTROLS::global_me_change_to>, 1, B::clamp, 1, 9),
              no_instance),
}};

// ---- 5b. the value wheels of the open Marked Events panel ----

template <auto M>
WheelField me_value(const WheelContext&) {
    WheelField f;
    // The field is the value inside the panel member M; that member's hover is the row's flag.
    f.i = &(controls.marked_events_panel.*M).value;
    return f;
}
void mirror_to_box(std::string_view box, std::int32_t value) {
    // A box is written only when present, with the value as decimal text.
    if (ControlStore* store = input_services().controls; store != nullptr && store->has(box))
        store->set_text(box, std::to_string(value));
}
// Each wheel's value is mirrored to the page box the page's action reads.
template <auto M, std::string MarkedEventControls::*Box, const char* Name>
void mirrored_to_marker_box(const WheelContext& c) {
    // The page string and the main window's box both get the new value, so the page's action reads
    // what the wheel set.
    const std::int32_t v = (controls.marked_events_panel.*M).value;
    marked_event_controls.*Box = std::to_string(v);
    mirror_to_box(Name, v);
    frame_then(c);
}
// The box names are namespace-scope arrays because a string literal cannot be a template argument,
// while an array with linkage can.
constexpr char kClearAllBox[] = "expression_build_clear_all_marked_events_value_tb";
constexpr char kClearBox[] = "expression_build_clear_marked_events_value_tb";
constexpr char kLinesBox[] = "clear_me_white_lines_proximity_me_val_tb";
constexpr char kFileBox[] = "clear_me_whole_file_proximity_me_val_tb";
constexpr char kGlobalBox[] = "mark_global_events_xyz_tbz";
void merge_value_mirrored(const WheelContext& c) {
    // The merge matches the shared Marked Event value of the three linked boxes.
    set_marked_event_value_boxes(std::to_string(controls.marked_events_panel.merge_proximity_value.value));
    frame_then(c);
}
void bitwise_values_mirrored(const WheelContext& c) {
    // Either bitwise value's change writes both boxes, so both show the current pair after either
    // wheel.
    mirror_to_box("bitwise_marked_event_tb", controls.marked_events_panel.bitwise_from_value.value);
    mirror_to_box("bitwise_send_val_tb", controls.marked_events_panel.bitwise_to_value.value);
    frame_then(c);
}

using MEP = MarkedEventsPanel;
using MEC = MarkedEventControls;
// These rows run only while the Marked Events panel is open. Each value wheel clamps to 1 … 9 (the
// bitwise target to 1 … 16) and mirrors its value to the box that its action reads.
const std::array<WheelRow, 8> kMarkedEventsPanelRows{{
    stepped("me_panel_clear_whole_file_value", &controls.marked_events_panel.clear_whole_file.hover, kAny,
            me_value<&MEP::clear_whole_file>, 1, B::clamp, 1, 9,
            mirrored_to_marker_box<&MEP::clear_whole_file, &MEC::expression_build_clear_all_marked_events_value_tb, kClearAllBox>),
    stepped("me_panel_clear_between_white_lines_value", &controls.marked_events_panel.clear_between_white_lines.hover,
            kAny, me_value<&MEP::clear_between_white_lines>, 1, B::clamp, 1, 9,
            mirrored_to_marker_box<&MEP::clear_between_white_lines, &MEC::expression_build_clear_marked_events_value_tb, kClearBox>),
    stepped("me_panel_bandwidth_lines_value", &controls.marked_events_panel.bandwidth_lines_value.hover, kAny,
            me_value<&MEP::bandwidth_lines_value>, 1, B::clamp, 1, 9,
            mirrored_to_marker_box<&MEP::bandwidth_lines_value, &MEC::clear_me_white_lines_proximity_me_val_tb, kLinesBox>),
    stepped("me_panel_bandwidth_file_value", &controls.marked_events_panel.bandwidth_file_value.hover, kAny,
            me_value<&MEP::bandwidth_file_value>, 1, B::clamp, 1, 9,
            mirrored_to_marker_box<&MEP::bandwidth_file_value, &MEC::clear_me_whole_file_proximity_me_val_tb, kFileBox>),
    stepped("me_panel_global_mark_value", &controls.marked_events_panel.global_mark_value.hover, kAny,
            me_value<&MEP::global_mark_value>, 1, B::clamp, 1, 9,
            mirrored_to_marker_box<&MEP::global_mark_value, &MEC::mark_global_events_xyz_tbz, kGlobalBox>),
    stepped("me_panel_merge_value", &controls.marked_events_panel.merge_proximity_value.hover, kAny,
            me_value<&MEP::merge_proximity_value>, 1, B::clamp, 1, 9, merge_value_mirrored),
    stepped("me_panel_bitwise_from_value", &controls.marked_events_panel.bitwise_from_value.hover, kAny,
            me_value<&MEP::bitwise_from_value>, 1, B::clamp, 1, 9, bitwise_values_mirrored),
    stepped("me_panel_bitwise_to_value", &controls.marked_events_panel.bitwise_to_value.hover, kAny,
            me_value<&MEP::bitwise_to_value>, 1, B::clamp, 1, 16, bitwise_values_mirrored),
}};

// ---- 9. the locked trace group's controls ----

constexpr int kColValue = 5, kColMaximum = 6, kColPending = 29, kColMinimum = 30, kColPasses = 31;

void apply_group_smoothing(const WheelContext& c) {
    if (float* row = trace_group_row(which_3d_2d_graphs_controls_locked_val)) {
        // Marks the group's smoothing as pending for _3d_2d_actuate_smoothing.
        row[kColPending] = 1;
        // With a positive maximum, the progress bar shows the value's share of it in thousandths:
        // a value of 50 out of 200 gives 250. A maximum of 0 or less leaves the bar as it is.
        if (row[kColMaximum] > 0)
            global_percent_along_button = std::clamp(row[kColValue] / row[kColMaximum] * 1000.0, 0.0, 1000.0);
    }
    // The smoothing is actuated even when the locked group has no row.
    _3d_2d_actuate_smoothing(input_services().controls);
    frame_then(c);
}

// Ctrl + Shift widens the group's smoothing range (never below 200) and keeps
// the value below the new top.
void keep_value_below_maximum(const WheelContext& c) {
    if (float* row = trace_group_row(which_3d_2d_graphs_controls_locked_val)) {
        // Floors the maximum at 200 and holds the value one below it: a maximum stepped to 150
        // becomes 200, and a value of 250 then becomes 199.
        row[kColMaximum] = std::max(row[kColMaximum], 200.0f);
        row[kColValue] = std::min(row[kColValue], row[kColMaximum] - 1);
    }
    frame_then(c);
}

// Run only from trace_strip while a group is locked. The value steps by n / 3, by 2n / 3 with
// Shift and by 5n / 3 with Ctrl, clamped between the group's minimum and maximum columns. Ctrl +
// Shift moves the maximum by 50n / 3 without bounds, then keep_value_below_maximum holds it. Alt
// steps the passes, truncated to whole numbers within 1 … 10.
const std::array<WheelRow, 5> kTraceGroupRows{{
    limited(stepped("which_3d_2d_graphs_controls_smoothing_ready", &which_3d_2d_graphs_controls_smoothing_ready,
                    kNone, group_column<kColValue>, 1, B::clamp, 0, 0, apply_group_smoothing),
            group_value<kColMinimum>, group_value<kColMaximum>),
    limited(scaled(stepped("which_3d_2d_graphs_controls_smoothing_ready", &which_3d_2d_graphs_controls_smoothing_ready,
                           only(kShift), group_column<kColValue>, 1, B::clamp, 0, 0, apply_group_smoothing),
                   2, false, 3),
            group_value<kColMinimum>, group_value<kColMaximum>),
    limited(scaled(stepped("which_3d_2d_graphs_controls_smoothing_ready", &which_3d_2d_graphs_controls_smoothing_ready,
                           only(kCtrl), group_column<kColValue>, 1, B::clamp, 0, 0, apply_group_smoothing),
                   5, false, 3),
            group_value<kColMinimum>, group_value<kColMaximum>),
    scaled(stepped("which_3d_2d_graphs_controls_smoothing_ready", &which_3d_2d_graphs_controls_smoothing_ready,
                   only(kCtrl | kShift), group_column<kColMaximum>, 1, B::none, 0, 0, keep_value_below_maximum),
           50, false, 3),
    whole(stepped("which_3d_2d_graphs_controls_smoothing_ready", &which_3d_2d_graphs_controls_smoothing_ready,
                  only(kAlt), group_column<kColPasses>, 1, B::clamp, 1, 10, apply_group_smoothing)),
}};

// ---- 10. the engaged instance ----

bool exclusion_editing(const WheelContext& c) { return c.engaged != nullptr && c.engaged->exclusion_on; }
// The node count steps only in cluster mode 0 with clustering on, and the mode itself steps only
// with clustering off.
bool clustering_nodes(const WheelContext& c) {
    return c.engaged != nullptr && c.engaged->clustering_on && c.engaged->cluster_mode == 0;
}
bool clustering_off(const WheelContext& c) { return c.engaged != nullptr && !c.engaged->clustering_on; }
// The dividers step only in line division (mode 1); the island row steps in any other mode.
bool line_division(const WheelContext& c) { return c.engaged != nullptr && c.engaged->selection_mode == 1; }
bool outside_line_division(const WheelContext& c) {
    return c.engaged != nullptr && c.engaged->selection_mode != 1;
}
bool highlighting(const WheelContext& c) { return c.engaged != nullptr && c.engaged->highlight_node_on; }
bool colour_by_channel(const WheelContext& c) { return c.engaged != nullptr && c.engaged->colour_by_channel; }
bool colour_by_position(const WheelContext& c) { return c.engaged != nullptr && !c.engaged->colour_by_channel; }
// The font size row waits while the radial selector menu is open.
bool radial_menu_closed(const WheelContext&) { return new_selector_menu == 0; }

double last_divider(const WheelContext& c) {
    // There are 2 × (bins_x + bins_y) dividers, so bins of 10 and 20 give a top of 59. Without an
    // instance the top is −1, which empties the range.
    return c.engaged != nullptr ? 2.0 * (c.engaged->bins_x + c.engaged->bins_y) - 1 : -1;
}
// Gives −1 when no island has been found, so the clamp refuses to act.
double last_island(const WheelContext& c) { return c.engaged != nullptr ? c.engaged->islands_found - 1.0 : -1; }
// The highlighted node and the cluster event node are both limited to the manual node count.
double manual_nodes(const WheelContext& c) { return c.engaged != nullptr ? c.engaged->manual_node_count : -1; }

// The selection mode wraps (3 gives 0, −1 gives 2); the island search runs in
// island division only.
void selection_mode_changed(const WheelContext& c) {
    // The convex hull is on exactly in mode 0.
    if (c.engaged != nullptr) c.engaged->convex_hull_on = c.engaged->selection_mode == 0;
    build_engaged(c);
}

void highlighted_node_shown(const WheelContext& c) {
    // The new node goes to the console before the rebuild.
    if (c.engaged != nullptr) input_services().console("Cluster val = " + std::to_string(c.engaged->highlighted_node));
    build_engaged(c);
}

void perspective_flipped(const WheelContext& c) {
    // While the traces are shown, the flip always ends with perspective off.
    if (which_3d_show_2d_trace) GLpersp = false;  // no perspective while the traces are shown
    frame_then(c);
}

// The menu handle with Ctrl: the field of view toggles between 53° and 80°.
void toggle_field_of_view(const WheelContext& c) {
    // Any angle above 53 drops to 53, with the far plane at 9; an angle of 53 or less goes to 80,
    // with 13.
    if (GLpersp_FOV > 53.0) {
        GLpersp_FOV = 53.0;
        perspective_far = 9;
    } else {
        GLpersp_FOV = 80.0;
        perspective_far = 13;
    }
    frame_then(c);
}

// The channel choosers step through the channel table of the instance's
// type: rows 0 to 48 (X) and 0 to 47 (Y) on an X/XY plot, 0 to 5 on a device
// orientation, the 51-row form (0 to 50) otherwise.
double last_channel_row(const WheelContext& c, bool y_axis) {
    // Gives 0 without an instance, so the row clamps to 0.
    if (c.engaged == nullptr) return 0;
    if (c.engaged->vis_type == 1) return y_axis ? 47 : 48;
    if (c.engaged->vis_type == 13) return 5;
    return 50;
}
double last_x_channel_row(const WheelContext& c) { return last_channel_row(c, false); }
double last_y_channel_row(const WheelContext& c) { return last_channel_row(c, true); }
// For the Z and colour choosers: 0 … 5 on type 13 and 0 … 50 otherwise, with no separate X and Y
// tops.
double last_other_channel_row(const WheelContext& c) {
    return c.engaged != nullptr && c.engaged->vis_type == 13 ? 5 : 50;
}

// The channel choosers step down (sign −1), and only while which_3d_reset_ready_hold is set. The
// exclusion row's flag is which_3d_engaged itself, so Ctrl over any engaged instance that is
// editing its exclusion changes the radius; over_empty_space skips that row for this reason. The
// two rows under which_3d_3d_plot_subtract_second_pitch_acc share a flag and modifiers, so one
// event steps both windows, and the first of them has no follow-up.
const std::array<WheelRow, 38> kInstanceRows{{
    limited(held_by(stepped("which_3d_channel_x_selected_ready", &which_3d_channel_x_selected_ready, kAny,
                            instance<&Visualisation::channel_x>, -1, B::clamp, 0, 0, channel_changed),
                    &which_3d_reset_ready_hold),
            nullptr, last_x_channel_row),
    limited(held_by(stepped("which_3d_channel_y_selected_ready", &which_3d_channel_y_selected_ready, kAny,
                            instance<&Visualisation::channel_y>, -1, B::clamp, 0, 0, channel_changed),
                    &which_3d_reset_ready_hold),
            nullptr, last_y_channel_row),
    limited(held_by(stepped("which_3d_channel_z_selected_ready", &which_3d_channel_z_selected_ready, kAny,
                            instance<&Visualisation::channel_z>, -1, B::clamp, 0, 0, channel_changed),
                    &which_3d_reset_ready_hold),
            nullptr, last_other_channel_row),
    limited(held_by(stepped("which_3d_channel_col_selected_ready", &which_3d_channel_col_selected_ready, kAny,
                            instance<&Visualisation::channel_colour>, -1, B::clamp, 0, 0, channel_changed),
                    &which_3d_reset_ready_hold),
            nullptr, last_other_channel_row),
    // The exclusion sphere while its editing is on.
    only_when(scaled(stepped("engaged instance", &which_3d_engaged, only(kCtrl),
                             instance<&Visualisation::exclusion_radius>, 1, B::clamp, 0.05, 2.0, build_engaged),
                     1, false, 300),
              exclusion_editing),
    only_when(flipped("which_3d_menu_menu", &which_3d_menu_menu, kNone, global<&GLpersp>, perspective_flipped),
              [](const WheelContext& c) { return c.engaged != nullptr; }),
    only_when(flipped("which_3d_menu_menu", &which_3d_menu_menu, only(kCtrl), nullptr, toggle_field_of_view),
              [](const WheelContext& c) { return c.engaged != nullptr; }),
    only_when(stepped("which_3d_kmeans_cluster_ready", &which_3d_kmeans_cluster_ready, kNone,
                      instance<&Visualisation::node_count>, 1, B::clamp, 2, 50, build_engaged),
              clustering_nodes),
    only_when(stepped("which_3d_kmeans_cluster_ready", &which_3d_kmeans_cluster_ready, kNone,
                      instance<&Visualisation::cluster_mode>, 1, B::clamp, 0, 2, build_engaged),
              clustering_off),
    held_by(stepped("which_3d_1d2d_hist_bins_x_selected_ready", &which_3d_1d2d_hist_bins_x_selected_ready, kAny,
                    instance<&Visualisation::bins_x>, 1, B::clamp, 3, 400, build_engaged),
            &which_3d_reset_ready_hold),
    held_by(stepped("which_3d_1d2d_hist_bins_y_selected_ready", &which_3d_1d2d_hist_bins_y_selected_ready, kAny,
                    instance<&Visualisation::bins_y>, 1, B::clamp, 3, 300, build_engaged),
            &which_3d_reset_ready_hold),
    held_by(flipped("which_3d_xyzplot_radius_ready", &which_3d_xyzplot_radius_ready, kAny,
                    instance<&Visualisation::radius_invert>, build_engaged),
            &which_3d_reset_ready_hold),
    held_by(only_when(scaled(stepped("which_3d_osphere_colour_by_ready", &which_3d_osphere_colour_by_ready, kAny,
                                     instance<&Visualisation::channel_x>, -1, B::clamp, 0, 52, build_engaged),
                             1, true, 3),
                      colour_by_channel),
            &which_3d_reset_ready_hold),
    held_by(only_when(scaled(stepped("which_3d_osphere_colour_by_ready", &which_3d_osphere_colour_by_ready, kAny,
                                     instance<&Visualisation::colour_position>, 1, B::clamp, 0, 999, build_engaged),
                             3, true, 3),
                      colour_by_position),
            &which_3d_reset_ready_hold),
    stepped("which_3d_toggle_divide_ready", &which_3d_toggle_divide_ready, kAny,
            instance<&Visualisation::selection_mode>, 1, B::wrap, 0, 2, selection_mode_changed),
    limited(only_when(stepped("which_3d_1d2d_divide_x_ready", &which_3d_1d2d_divide_x_ready, kAny,
                              instance<&Visualisation::selection_divider_1>, 1, B::wrap, 0, 0, build_engaged),
                      line_division),
            nullptr, last_divider),
    limited(only_when(stepped("which_3d_1d2d_divide_y_ready", &which_3d_1d2d_divide_y_ready, kAny,
                              instance<&Visualisation::selection_divider_2>, 1, B::wrap, 0, 0, build_engaged),
                      line_division),
            nullptr, last_divider),
    limited(only_when(stepped("which_3d_1d2d_divide_x_ready", &which_3d_1d2d_divide_x_ready,
                              ModPattern::held_without(kAlt, kCtrl), instance<&Visualisation::island_selected>, 1,
                              B::clamp, 0, 0, build_engaged),
                      outside_line_division),
            nullptr, last_island),
    held_by(stepped("which_3d_orientation_device_ready", &which_3d_orientation_device_ready, kAny,
                    instance<&Visualisation::device_model>, -1, B::clamp, 0, 4, build_engaged),
            &which_3d_reset_ready_hold),
    held_by(scaled(stepped("which_3d_all_orientation_device_ready", &which_3d_all_orientation_device_ready, kAny,
                           instance<&Visualisation::device_orientation_index>, -1, B::clamp, 0, 23,
                           device_axis_search_then),
                   1, false, 3),
            &which_3d_reset_ready_hold),
    held_by(limited(only_when(scaled(stepped("which_3d_all_orientation_animal_ready",
                                             &which_3d_all_orientation_animal_ready, kAny,
                                             instance<&Visualisation::animal_mesh_index>, -1, B::wrap, 0, 0,
                                             animal_figure_then),
                                     1, false, 3),
                              animal_figures_loaded),
                    nullptr, last_animal_figure),
            &which_3d_reset_ready_hold),
    // The KML export row: the pseudo altitude by 10 m a step (100 m with
    // Ctrl), Shift switches "Clamp to ground".
    scaled(stepped("which_3d_dr_kml_export_ready", &which_3d_dr_kml_export_ready,
                   ModPattern::without(kShift | kCtrl), global<&dr_kml_pseudo_altitude>, 1, B::none, 0, 0),
           10, false, 3),
    scaled(stepped("which_3d_dr_kml_export_ready", &which_3d_dr_kml_export_ready, ModPattern::held_without(kCtrl, kShift),
                   global<&dr_kml_pseudo_altitude>, 1, B::none, 0, 0),
           100, false, 3),
    flipped("which_3d_dr_kml_export_ready", &which_3d_dr_kml_export_ready, ModPattern::held(kShift),
            global<&dr_kml_clamp>),
    // The vector rows while "Vectors" is held: the sensor axes' line width,
    // colour set and label distance.
    held_by(scaled(stepped("which_3d_selected_ready1", &which_3d_selected_ready1, kAny,
                           instance<&Visualisation::vector_line_width>, 1, B::clamp, 1, 10),
                   1, false, 3),
            &which_3d_vector_ready_hold),
    held_by(flipped("which_3d_selected_ready2", &which_3d_selected_ready2, kAny,
                    instance<&Visualisation::vector_colours_alt>),
            &which_3d_vector_ready_hold),
    held_by(scaled(stepped("which_3d_selected_ready3", &which_3d_selected_ready3, kAny,
                           instance<&Visualisation::axis_label_distance>, 1, B::clamp, 0, 200),
                   1, true, 3),
            &which_3d_vector_ready_hold),
    held_by(stepped("which_3d_parallel_coords_num_channels", &which_3d_parallel_coords_num_channels, kAny,
                    instance<&Visualisation::parallel_axis_count>, 1, B::clamp, 2, 10, build_engaged),
            &which_3d_reset_ready_hold),
    limited(only_when(scaled(stepped("which_3d_highlight_clusters", &which_3d_highlight_clusters, kAny,
                                     instance<&Visualisation::highlighted_node>, 1, B::clamp, 1, 0,
                                     highlighted_node_shown),
                             1, true, 3),
                      highlighting),
            nullptr, manual_nodes),
    limited(stepped("which_3d_convert_clusters_to_marked_events", &which_3d_convert_clusters_to_marked_events, kNone,
                    instance<&Visualisation::cluster_event_node>, 1, B::clamp, 0, 0),
            nullptr, manual_nodes),
    stepped("which_3d_convert_clusters_to_marked_events", &which_3d_convert_clusters_to_marked_events, only(kCtrl),
            instance<&Visualisation::cluster_event_value>, 1, B::clamp, 1, 9),
    // The naming row moves the title label up or down, without limit.
    scaled(stepped("which_3d_name_instance_ready", &which_3d_name_instance_ready, kAny,
                   instance<&Visualisation::label_offset>, 1, B::none, 0, 0),
           1, true, 90),
    scaled(stepped("which_3d_rotation_sphere_size_ready", &which_3d_rotation_sphere_size_ready, kAny,
                   instance<&Visualisation::sphere_scale>, 1, B::at_least, 0.05, 0, build_engaged),
           1, true, 180),
    only_when(scaled(stepped("which_3d_reset_ready", &which_3d_reset_ready, kNone, global<&which_3d_font_size>, 1,
                             B::clamp, 0.1, 0.4),
                     1, false, 300),
              radial_menu_closed),
    stepped("which_3d_3d_plot_subtract_second_smoothed_acc", &which_3d_3d_plot_subtract_second_smoothed_acc, kAny,
            instance<&Visualisation::acc_smoothing_window>, 1, B::at_least, 5, 0, build_engaged),
    stepped("which_3d_3d_plot_subtract_second_pitch_acc", &which_3d_3d_plot_subtract_second_pitch_acc, kAny,
            instance<&Visualisation::depth_diff_window>, 1, B::at_least, 2, 0, nullptr),
    stepped("which_3d_3d_plot_subtract_second_pitch_acc", &which_3d_3d_plot_subtract_second_pitch_acc, kAny,
            instance<&Visualisation::pitch_smoothing_window>, 1, B::at_least, 2, 0, build_engaged),
    scaled(stepped("which_3d_3d_plot_subtract_second_mass_acc", &which_3d_3d_plot_subtract_second_mass_acc, kAny,
                   instance<&Visualisation::depth_speed_coefficient>, 1, B::at_least, 0.1, 0, build_engaged),
           1, false, 30),
}};


// ---- 10, continued: the dead-reckoning settings rows ----

template <auto M>
WheelField dr_field(const WheelContext& c) {
    WheelField f;
    if (c.engaged == nullptr) return f;
    // The engaged instance's dead-reckoning settings; the field is empty without an instance.
    auto* p = &(c.engaged->dr.*M);
    using T = std::remove_pointer_t<decltype(p)>;
    if constexpr (std::is_same_v<T, std::int32_t>) f.i = p;
    else if constexpr (std::is_same_v<T, double>) f.d = p;
    else if constexpr (std::is_same_v<T, float>) f.f = p;
    else if constexpr (std::is_same_v<T, bool>) f.b = p;
    return f;
}

// The dead-reckoning follow-ups use c.engaged without a null check. Every row that names one is
// gated by dead_reckoning or a predicate built on it, and panel1_MouseWheel runs these tables only
// for an engaged type-11 instance.
bool dead_reckoning(const WheelContext& c) { return c.engaged != nullptr && c.engaged->vis_type == 11; }
// The zero-baseline flip needs GPS fixes.
bool dr_gps_present(const WheelContext& c) { return dead_reckoning(c) && GPS_coords > 0; }
bool dr_by_channel(const WheelContext& c) { return dead_reckoning(c) && c.engaged->colour_by_channel; }
bool dr_mono(const WheelContext& c) { return dead_reckoning(c) && !c.engaged->colour_by_channel; }
bool dr_pressure_mode(const WheelContext& c) { return dead_reckoning(c) && c.engaged->dr.altitude_mode == 1; }
bool dr_pitch_mode(const WheelContext& c) { return dead_reckoning(c) && c.engaged->dr.altitude_mode != 1; }

// The next frame shows the change; a wheel burst between two frames asks for
// one frame (and the frame builds a changed instance once).
void dr_shown(const WheelContext& c) {
    // When a frame request hook is set, the event only asks for a frame, so a burst of wheel
    // events is drawn once; otherwise the frame is drawn now.
    opengl_state_change = true;
    if (auto& wanted = view_frame_wanted()) wanted();
    else frame_then(c);
}
void dr_rebuilt(const WheelContext& c) {
    // The rebuild is only requested; the instance is rebuilt when the frame is built.
    request_instance_rebuild(c.engaged_index);
    dr_shown(c);
}

// The mono shadow's colour: entry trunc(position × 999) of colour map 0.
void dr_shadow_colour(const WheelContext& c) {
    DrSettings& s = c.engaged->dr;
    const std::span<double> bank = colourmap_bank();
    // The entry is e = trunc(position × 999), with the position clamped to 0 … 1: 0.5 gives 499
    // and reads bank[1497] … bank[1499]. A bank shorter than 3 × (e + 1) leaves the colour as it
    // was.
    const auto e = static_cast<std::size_t>(std::clamp(s.shadow_mono_position, 0.0f, 1.0f) * 999);
    if (bank.size() >= 3 * (e + 1))
        s.shadow_colour = {static_cast<float>(bank[3 * e]), static_cast<float>(bank[3 * e + 1]),
                           static_cast<float>(bank[3 * e + 2]), 1.0f};
    dr_shown(c);
}

// Extra plates: one step per turn, 0 → 1 → 2 → 3 → 0.
void dr_plates_cycled(const WheelContext& c) {
    std::int32_t& p = c.engaged->dr.plates;
    // Values out of range restart at 0.
    p = p >= 3 || p < 0 ? 0 : p + 1;
    dr_shown(c);
}

// The heading correction wraps into 0 … 360, goes to its box and the heading
// is worked out again; every dead-reckoning instance follows.
void dr_heading_corrected(const WheelContext& c) {
    // fmod keeps the sign, so negative results are lifted: −30 becomes 330, and 725 becomes 5.
    heading_correction_val = std::fmod(heading_correction_val, 360.0);
    if (heading_correction_val < 0) heading_correction_val += 360.0;
    ControlStore* store = input_services().controls;
    char text[32];
    // %g gives the shortest form, such as 330 rather than 330.000000.
    std::snprintf(text, sizeof text, "%g", heading_correction_val);
    if (store != nullptr && store->has("orientation_scene_VL_compass_offset_tb"))
        store->set_text("orientation_scene_VL_compass_offset_tb", text);
    magnetic_heading_correction = true;
    calculate_magnetic_heading();
    // The loop stops at the smaller of myVizCreated and kMaxVisualisations, and only type-11
    // instances are rebuilt.
    for (int i = 0; i < std::clamp(myVizCreated, 0, kMaxVisualisations); ++i)
        if (myViz[static_cast<std::size_t>(i)].vis_type == 11) request_instance_rebuild(i);
    dr_shown(c);
}

// The hairs' length: the lines are drawn again from the corrections.
void dr_hairs_again(const WheelContext& c) {
    // Redraws the hairs from the built track with the new length.
    dr_correction_hairs(c.engaged->dr_built, c.engaged->dr.hairs_length);
    dr_shown(c);
}

// The continuous run's last split: kept from the loaded split to the recording's last.
void dr_target_split_kept(const WheelContext& c) {
    // The split runs from the loaded split (at least 1) to the last split, and never below its
    // start: with split 3 of 10, 12 becomes 10 and 1 becomes 3.
    const int first = std::max(current_split, 1);
    std::int32_t& t = c.engaged->dr.continuous_target_split;
    t = std::clamp(t, first, std::max(number_of_splits_in_file, first));
    dr_rebuilt(c);
}

// The turning points' angle threshold: worked out again while they are shown.
void dr_turning_points_threshold(const WheelContext& c) {
    // Recomputed only while turning points are shown; the row itself stores the threshold.
    if (c.engaged->dr_turning_points) {
        calculate_turning_point_data();
        dr_show_turning_points(c.engaged_index);
    }
    dr_shown(c);
}
// The markers' radius, at least 0.01.
void dr_marker_size_kept(const WheelContext& c) {
    // The row has no bounds, so the floor is applied afterwards.
    c.engaged->dr_tp_marker_size = std::max(c.engaged->dr_tp_marker_size, 0.01f);
    dr_shown(c);
}

// The Marked Event value the turning points are written as (1 … 9, n/3 a
// turn). While they are marked, the events of the value given up are taken
// out of the split first and the turning points are marked again with the
// new one; the track follows at the next build (a track reckoned by Marked
// Events reads them).
void dr_tp_mark_value_stepped(const WheelContext& c) {
    Visualisation& v = *c.engaged;
    if (v.dr_tp_mark_events) {
        // Only points that are both loaded and within target_events are cleared.
        const std::int64_t n = std::min<std::int64_t>(target_events, graph_data.points());
        if (std::int32_t* events = graph_data.row(ch::marked_events); events != nullptr && n > 0)
            std::replace(events, events + n, v.dr_tp_mark_value, 0);
        marked_events_changed();
    }
    // c.n / 3 is integer division: n = 3 moves the value by 1, n = 1 or 2 by 0, and n = −3 by −1.
    v.dr_tp_mark_value = std::clamp(v.dr_tp_mark_value + c.n / 3, 1, 9);
    if (v.dr_tp_mark_events) {
        // The turning points are recomputed and shown again, so they are marked with the new
        // value.
        calculate_turning_point_data();
        dr_show_turning_points(c.engaged_index);
    }
    dr_rebuilt(c);
}

// The label height: the badges follow at the next build.
void dr_badges_again(const WheelContext& c) { dr_rebuilt(c); }

// The type-11 rows. Their follow-ups split into dr_shown, which only asks for a frame, and
// dr_rebuilt, which also requests a rebuild. colour_by steps down and wraps within 0 … 6, and the
// stack source clamps to 0 … 1. The stack's thinning steps down by 10 × sensitivity × n and stays
// at least 10. Ctrl on the backing row cycles the plates with no field.
const std::array<WheelRow, 35> kDeadReckoningRows{{
    // "Toggle 3 dimensional": shadow, its mono colour, the colour's place.
    only_when(flipped("which_3d_dr_use_pitch_ready", &which_3d_dr_use_pitch_ready, kNone, dr_field<&DrSettings::shadow>, dr_shown), dead_reckoning),
    only_when(flipped("which_3d_dr_use_pitch_ready", &which_3d_dr_use_pitch_ready, only(kCtrl), dr_field<&DrSettings::shadow_mono>, dr_shown), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_use_pitch_ready", &which_3d_dr_use_pitch_ready, only(kShift), dr_field<&DrSettings::shadow_mono_position>, 1, B::clamp, 0, 1, dr_shadow_colour), 1, true, 300), dead_reckoning),
    // Colour by: the channel choice wraps; in one colour, the colour's place.
    only_when(stepped("which_3d_dr_colour_by_alt_ready", &which_3d_dr_colour_by_alt_ready, kAny, dr_field<&DrSettings::colour_by>, -1, B::wrap, 0, 6, dr_rebuilt), dr_by_channel),
    only_when(scaled(stepped("which_3d_dr_colour_by_alt_ready", &which_3d_dr_colour_by_alt_ready, kAny, instance<&Visualisation::colour_position>, 1, B::clamp, 0, 999, dr_rebuilt), 3, true, 1), dr_mono),
    only_when(scaled(stepped("which_3d_dr_ground_grid_ready", &which_3d_dr_ground_grid_ready, kAny, dr_field<&DrSettings::ground_grid_brightness>, 1, B::clamp, 0, 1, dr_shown), 1, true, 90), dead_reckoning),
    only_when(stepped("which_3d_dr_solid_grid_ready", &which_3d_dr_solid_grid_ready, kAny, dr_field<&DrSettings::solid_grid_intensity>, 1, B::clamp, 0, 10, dr_shown), dead_reckoning),
    // The altitude mode's row.
    only_when(flipped("which_3d_dr_pressure_not_pitch_ready", &which_3d_dr_pressure_not_pitch_ready, kNone, dr_field<&DrSettings::pressure_inverted>, dr_rebuilt), dr_pressure_mode),
    only_when(stepped("which_3d_dr_pressure_not_pitch_ready", &which_3d_dr_pressure_not_pitch_ready, kNone, dr_field<&DrSettings::pitch_threshold>, 1, B::at_least, 0, 0, dr_rebuilt), dr_pitch_mode),
    only_when(scaled(stepped("which_3d_dr_pressure_not_pitch_ready", &which_3d_dr_pressure_not_pitch_ready, only(kShift), dr_field<&DrSettings::pressure_coefficient>, 1, B::none, 0, 0, dr_rebuilt), 1, false, 300), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_pressure_not_pitch_ready", &which_3d_dr_pressure_not_pitch_ready, only(kShift | kAlt), dr_field<&DrSettings::pressure_coefficient>, 1, B::none, 0, 0, dr_rebuilt), 10, false, 300), dead_reckoning),
    only_when(stepped("which_3d_dr_pressure_not_pitch_ready", &which_3d_dr_pressure_not_pitch_ready, only(kCtrl), dr_field<&DrSettings::pressure_stepping>, 1, B::clamp, 1, 100, dr_rebuilt), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_pitch_offset_ready", &which_3d_dr_pitch_offset_ready, kAny, dr_field<&DrSettings::pitch_offset>, 1, B::none, 0, 0, dr_rebuilt), 1, true, 3), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_vertical_scale_ready", &which_3d_dr_vertical_scale_ready, kAny, dr_field<&DrSettings::vertical_scale>, 1, B::clamp, 0, 100, dr_rebuilt), 1, true, 3), dead_reckoning),
    // The stack: its source, and with Ctrl the stalks' step.
    only_when(stepped("which_3d_dr_show_stack_ready", &which_3d_dr_show_stack_ready, ModPattern::without(kCtrl), dr_field<&DrSettings::stack_source>, 1, B::clamp, 0, 1, dr_rebuilt), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_show_stack_ready", &which_3d_dr_show_stack_ready, ModPattern::held(kCtrl), dr_field<&DrSettings::stack_thinning>, -1, B::at_least, 10, 0, dr_shown), 10, true, 1), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_vedba_limit_ready", &which_3d_dr_vedba_limit_ready, kAny, dr_field<&DrSettings::vedba_limit>, 1, B::clamp, 0, 10, dr_rebuilt), 1, true, 300), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_height_graph_ready", &which_3d_dr_height_graph_ready, kAny, dr_field<&DrSettings::height_graph_offset>, 1, B::clamp, -5, 5, dr_shown), 1, true, 30), dead_reckoning),
    // Coordinate labels: decimals; Ctrl metres; Alt tombstone; Shift rounded scaling.
    only_when(stepped("which_3d_dr_long_lat_labels_ready", &which_3d_dr_long_lat_labels_ready, kNone, dr_field<&DrSettings::label_decimals>, 1, B::clamp, 3, 11, dr_rebuilt), dead_reckoning),
    only_when(flipped("which_3d_dr_long_lat_labels_ready", &which_3d_dr_long_lat_labels_ready, only(kCtrl), dr_field<&DrSettings::metres_labels>, dr_rebuilt), dead_reckoning),
    only_when(flipped("which_3d_dr_long_lat_labels_ready", &which_3d_dr_long_lat_labels_ready, only(kAlt), dr_field<&DrSettings::label_tombstone>, dr_shown), dead_reckoning),
    only_when(flipped("which_3d_dr_long_lat_labels_ready", &which_3d_dr_long_lat_labels_ready, only(kShift), dr_field<&DrSettings::rounded_scaling>, dr_rebuilt), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_vector_ring_cross_ready", &which_3d_dr_vector_ring_cross_ready, kAny, dr_field<&DrSettings::ring_height>, 1, B::none, 0, 0, dr_shown), 1, false, 300), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_compass_heading_correction_value_ready", &which_3d_dr_compass_heading_correction_value_ready, kAny, global<&heading_correction_val>, 1, B::none, 0, 0, dr_heading_corrected), 1, true, 3), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_gps_overlay_colour_ready", &which_3d_dr_gps_overlay_colour_ready, kAny, dr_field<&DrSettings::gps_overlay_colour>, 1, B::clamp, 0, 1, dr_rebuilt), 1, true, 90), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_gps_stepping_ready", &which_3d_dr_gps_stepping_ready, kAny, dr_field<&DrSettings::gps_undersample>, 1, B::clamp, 1, 86400, dr_rebuilt), 1, true, 3), dead_reckoning),
    // GPS point size; Ctrl the marked fix's line follows the track; Shift its height.
    only_when(stepped("which_3d_dr_gps_line_thickness_ready", &which_3d_dr_gps_line_thickness_ready, kNone, dr_field<&DrSettings::gps_point_size>, 1, B::clamp, 1, 10, dr_rebuilt), dead_reckoning),
    only_when(flipped("which_3d_dr_gps_line_thickness_ready", &which_3d_dr_gps_line_thickness_ready, only(kCtrl), dr_field<&DrSettings::gps_track_vertical>, dr_rebuilt), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_gps_line_thickness_ready", &which_3d_dr_gps_line_thickness_ready, only(kShift), dr_field<&DrSettings::gps_track_height>, 1, B::clamp, -0.5, 0.5, dr_rebuilt), 1, false, 300), dead_reckoning),
    // Backing: filled or not; Ctrl cycles the extra plates.
    only_when(flipped("which_3d_dr_backing_ready", &which_3d_dr_backing_ready, ModPattern::without(kCtrl), dr_field<&DrSettings::solid_backing>, dr_shown), dead_reckoning),
    only_when(flipped("which_3d_dr_backing_ready", &which_3d_dr_backing_ready, ModPattern::held(kCtrl), nullptr, dr_plates_cycled), dead_reckoning),
    only_when(flipped("which_3d_dr_gps_vedba_gps_spd_ready", &which_3d_dr_gps_vedba_gps_spd_ready, kAny, dr_field<&DrSettings::speed_graph_zero_baseline>, dr_rebuilt), dr_gps_present),
    only_when(scaled(stepped("which_3d_dr_scale_bar_ready", &which_3d_dr_scale_bar_ready, kAny, dr_field<&DrSettings::scale_bar_length>, 1, B::clamp, 0.2, 4, dr_shown), 1, false, 30), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_wind_vector_ready", &which_3d_dr_wind_vector_ready, kAny, dr_field<&DrSettings::wind_multiplier>, 1, B::at_least, 1.0, 0, dr_rebuilt), 1, true, 3), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_gps_ground_truth_marked_events_ready", &which_3d_dr_gps_ground_truth_marked_events_ready, kAny, dr_field<&DrSettings::ground_truth_me_value>, 1, B::clamp, 1, 10, dr_rebuilt), 1, true, 3), dead_reckoning),
}};

// The Ctrl + Shift turning-point row is a flip without a field, so it only runs
// dr_tp_mark_value_stepped, which reads n itself. The continuous run's target split steps without
// bounds, and dr_target_split_kept clamps it; the marker size is floored at 0.01 by its follow-up.
const std::array<WheelRow, 11> kDeadReckoningRows2{{
    only_when(stepped("which_3d_dr_turning_points_ready", &which_3d_dr_turning_points_ready, kNone, global<&turning_point_angle_threshold>, 1, B::clamp, 10, 80, dr_turning_points_threshold), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_turning_points_ready", &which_3d_dr_turning_points_ready, only(kShift), instance<&Visualisation::dr_tp_marker_size>, 1, B::none, 0, 0, dr_marker_size_kept), 1, false, 1000), dead_reckoning),
    only_when(flipped("which_3d_dr_turning_points_ready", &which_3d_dr_turning_points_ready, only(kCtrl | kShift), nullptr, dr_tp_mark_value_stepped), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_cont_calc_and_export_to_split_ready", &which_3d_dr_cont_calc_and_export_to_split_ready, kAny, dr_field<&DrSettings::continuous_target_split>, 1, B::none, 0, 0, dr_target_split_kept), 1, true, 3), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_DEM_ready", &which_3d_dr_DEM_ready, ModPattern::without(kCtrl), global<&elevation_sub_sample>, 1, B::clamp, 1, 200, dr_rebuilt), 1, true, 3), dead_reckoning),
    // The error graph's place, scale and stretch (drawn from the build as it is).
    only_when(scaled(stepped("which_3d_dr_graph_bearing_range_error_ready", &which_3d_dr_graph_bearing_range_error_ready, kNone, dr_field<&DrSettings::error_graph_offset>, -1, B::none, 0, 0, dr_shown), 1, false, 300), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_graph_bearing_range_error_ready", &which_3d_dr_graph_bearing_range_error_ready, only(kShift), dr_field<&DrSettings::error_graph_scale>, 1, B::none, 0, 0, dr_shown), 1, false, 300), dead_reckoning),
    only_when(scaled(stepped("which_3d_dr_graph_bearing_range_error_ready", &which_3d_dr_graph_bearing_range_error_ready, only(kCtrl), dr_field<&DrSettings::error_graph_aspect>, -1, B::none, 0, 0, dr_shown), 1, false, 300), dead_reckoning),
    // Bookmark badges: the label height; Ctrl the labels.
    only_when(scaled(stepped("which_3d_dr_show_bookmark_categories_ready", &which_3d_dr_show_bookmark_categories_ready, ModPattern::without(kCtrl), dr_field<&DrSettings::label_height>, 1, B::none, 0, 0, dr_badges_again), 1, true, 300), dead_reckoning),
    only_when(flipped("which_3d_dr_show_bookmark_categories_ready", &which_3d_dr_show_bookmark_categories_ready, ModPattern::held(kCtrl), dr_field<&DrSettings::badge_labels>, dr_shown), dead_reckoning),
    // Correction hairs: their length, the lines drawn again from the corrections.
    only_when(scaled(stepped("which_3d_dr_correction_hairs_ready", &which_3d_dr_correction_hairs_ready, ModPattern::without(kAlt), dr_field<&DrSettings::hairs_length>, 1, B::at_least, 0, 0, dr_hairs_again), 1, false, 300), dead_reckoning),
}};

// ---- 8. the drawn cursor ----

const std::array<WheelRow, 1> kCursorRows{{
    scaled(stepped("which_3d_bkgd7_ready", &which_3d_bkgd7_ready, ModPattern::held(kCtrl),
                   global<&show_3d_cursor_size>, 1, B::none, 0, 0),
           1, false, 300),
}};

// ---- 12. tail sections ----

void subsample_switched(const WheelContext& c) {
    // The acceleration trace is recalculated only when the buffers exist.
    if (trace_buffers_ready()) recalc_3d_accel_trace();
    frame_then(c);
}

WheelField panel_scale_field(const WheelContext&) {
    WheelField f;
    // The panel scale is a float member of controls, wired in directly.
    f.f = &controls.panel_scale;
    return f;
}

// The wizard's colour-by-range subtraction goes to its track bar; the loop
// colours the readings again at its next pass (once for a burst of clicks).
void colour_range_mirrored(const WheelContext& c) {
    // The wizard's track bar follows now; the recolouring waits for the loop's next pass.
    mirror_value("opengl_mag_find_method_ellipsoid_colour_subtract_slider", which_3d_mag_corr_bm_ellipsoid_range_colour);
    frame_then(c);
}

// The force-power channel follows its mass, velocity or smoothing: the
// acceleration smoothing is redone and the vector-sum trace refreshed.
void force_power_changed(const WheelContext& c) {
    // Flags the smoothing as adjusted, recalculates the vector sum, and copies it to the trace
    // when the buffers exist.
    acc_smoothing_level_adjusted = true;
    recalc_vedba();
    if (trace_buffers_ready()) transfer_graph_data_to_double_acc_sm_vecsum();
    frame_then(c);
}

// With Alt, the force-power mass takes a step 100 times the plain one (divisor 3 instead of 300),
// and Ctrl + Alt does the same for velocity. The background colours step by sensitivity × n / 300
// within 0 … 1, the gradient by sensitivity × n / 30, and the intensity by sensitivity × n / 1000
// within 0.005 … 0.5.
const std::array<WheelRow, 15> kTailRows{{
    scaled(stepped("magnetometer-correction bookmark selection", &which_3d_mag_corr_bm_selection, kNone,
                   global<&which_3d_mag_corr_bm_scale>, 1, B::clamp, 0.01, 3.0),
           1, true, 300),
    scaled(stepped("magnetometer-correction bookmark selection", &which_3d_mag_corr_bm_selection, only(kShift),
                   global<&which_3d_mag_corr_bm_ellipsoid_range_colour>, 1, B::clamp, 1, 100, colour_range_mirrored),
           1, true, 3),
    scaled(stepped("vecsum_force_power_ready", &vecsum_force_power_ready, kNone, global<&vecsum_force_power_mass>, 1,
                   B::at_least, 0.01, 0, force_power_changed),
           1, true, 300),
    scaled(stepped("vecsum_force_power_ready", &vecsum_force_power_ready, only(kAlt), global<&vecsum_force_power_mass>,
                   1, B::at_least, 0.01, 0, force_power_changed),
           1, true, 3),
    scaled(stepped("vecsum_force_power_ready", &vecsum_force_power_ready, only(kShift),
                   global<&vecsum_force_power_post_smooth>, 1, B::clamp, 2, 100, force_power_changed),
           2, true, 3),
    scaled(stepped("vecsum_force_power_ready", &vecsum_force_power_ready, only(kCtrl),
                   global<&vecsum_force_power_velocity>, 1, B::at_least, 0.01, 0, force_power_changed),
           1, true, 300),
    scaled(stepped("vecsum_force_power_ready", &vecsum_force_power_ready, only(kCtrl | kAlt),
                   global<&vecsum_force_power_velocity>, 1, B::at_least, 0.01, 0, force_power_changed),
           1, true, 3),
    flipped("which_3d_bkgd3_ready", &which_3d_bkgd3_ready, kNone, global<&which_3d_2d_graphs_subsample_enabled>,
            subsample_switched),
    scaled(stepped("which_3d_bkgd3_ready", &which_3d_bkgd3_ready, ModPattern::held(kAlt), panel_scale_field, 1,
                   B::clamp, 0.1, 1.0),
           1, true, 50),
    flipped("which_3d_bkgd3_ready", &which_3d_bkgd3_ready, ModPattern::held_without(kCtrl, kAlt),
            global<&display_percentage_visuals_new_2d>),
    scaled(stepped("which_3d_bkgd_ready", &which_3d_bkgd_ready, only(kCtrl | kShift), global<&which_3d_bkgd_grad>, 1,
                   B::clamp, 0, 1),
           1, true, 30),
    scaled(stepped("which_3d_bkgd_ready", &which_3d_bkgd_ready, only(kCtrl), global<&which_3d_bkgd_col1>, 1,
                   B::clamp, 0, 1),
           1, true, 300),
    scaled(stepped("which_3d_bkgd_ready", &which_3d_bkgd_ready, only(kShift), global<&which_3d_bkgd_col2>, 1,
                   B::clamp, 0, 1),
           1, true, 300),
    scaled(stepped("which_3d_bkgd_ready", &which_3d_bkgd_ready, only(kAlt), global<&which_3d_bkgd_col3>, 1,
                   B::clamp, 0, 1),
           1, true, 300),
    scaled(stepped("which_3d_bkgd_ready", &which_3d_bkgd_ready, kNone, global<&which_3d_bkgd_intensity>, 1, B::clamp,
                   0.005, 0.5),
           1, true, 1000),
}};

}  // namespace

// Each returns a span over a static table that lives as long as the program. The Marked Events
// panel, dead-reckoning and cursor tables are not exported and are run only from
// panel1_MouseWheel.
std::span<const WheelRow> wheel_white_line_rows() { return kWhiteLineRows; }
std::span<const WheelRow> wheel_button_rows() { return kButtonRows; }
std::span<const WheelRow> wheel_panel_rows() { return kPanelRows; }
std::span<const WheelRow> wheel_marked_events_rows() { return kMarkedEventsRows; }
std::span<const WheelRow> wheel_trace_group_rows() { return kTraceGroupRows; }
std::span<const WheelRow> wheel_instance_rows() { return kInstanceRows; }
std::span<const WheelRow> wheel_tail_rows() { return kTailRows; }

// ---- the named actions ----

void zoom_trace_window(double xt, int n) {
    // f is the pointer's share across the strip from its left end, so the point under the pointer
    // stays there after the zoom.
    const double f = (xt + 1.333 - (_3d_2d_trace_left - 0.167)) / 2.667;
    const std::int64_t width = Right_extreme_value - Left_extreme_value;
    const std::int64_t last = std::max<std::int64_t>(0, target_events - 1);
    // centre is the data point under the pointer.
    const auto centre = static_cast<std::int64_t>(static_cast<double>(Left_extreme_value) + f * static_cast<double>(width));
    std::int64_t next = 0;
    if (n > 0) {
        // Zooming in keeps 95 % of the width: 1000 points become 950.
        next = static_cast<std::int64_t>(static_cast<double>(width) * 0.95);
    } else {
        // 105 % of a window under 20 points truncates back to the same width:
        // such a window still grows by one point.
        next = std::max(static_cast<std::int64_t>(static_cast<double>(width) * 1.05), width + 1);
    }
    next = std::max<std::int64_t>(next, 1);  // a window of no width could never grow again
    // The new width is split around the centre in the pointer's share: with a window of 0 … 1000,
    // f = 0.5 and 950 points, the window becomes 25 … 975.
    std::int64_t right = static_cast<std::int64_t>((1 - f) * static_cast<double>(next) + static_cast<double>(centre));
    std::int64_t left = static_cast<std::int64_t>(static_cast<double>(centre) - f * static_cast<double>(next));
    // The window is clipped to the loaded data, and the clipped side's lost width is not restored.
    right = std::min(right, last);
    left = std::max<std::int64_t>(left, 0);
    if (right <= left) {  // the pointer at an end of a tiny window: keep one point of width
        if (left + 1 <= last) right = left + 1;
        else left = std::max<std::int64_t>(0, right - 1);
    }
    Left_extreme_value = left;
    Right_extreme_value = right;
    // The centre bar sits midway, and both value sliders are clamped into the new width.
    Centre_bar_value = static_cast<int>(left + (right - left) / 2);
    const std::int64_t span = right - left;
    values_slider_value = std::clamp<std::int64_t>(values_slider_value, 0, span);
    values2_slider_value = std::clamp<std::int64_t>(values2_slider_value, 0, span);
    // Marked Events, the trace, the window bars and the value boxes all follow the new ends before
    // the frame.
    create_marked_events_new_vis();
    if (trace_buffers_ready()) recalc_3d_accel_trace();
    window_bars_follow_view();
    update_text_value_boxes_with_slider_and_time_position(given_controls());
    opengl_state_change = true;
    frame();
}

void zoom_instance(int index, int n, double s, bool all_of_type) {
    if (index < 0 || index >= myVizCreated) return;
    Visualisation& v = myViz[static_cast<std::size_t>(index)];
    // Below sensitivity 5 the step is s × n / 250 (s = 2 and n = 3 add 0.024); from 5 up it is a
    // fixed 0.15 either way. The scale never falls below 0.001.
    double next = s < 5 ? v.vis_scale + s * n / 250.0 : v.vis_scale + (n > 0 ? 0.15 : (n < 0 ? -0.15 : 0.0));
    next = std::max(next, 0.001);
    v.vis_scale = static_cast<float>(next);
    // With Ctrl (all_of_type) on type 4 or 11, every other active instance of that type takes the
    // same scale.
    if (all_of_type && (v.vis_type == 4 || v.vis_type == 11)) {
        for (int i = 0; i < myVizCreated; ++i) {
            Visualisation& w = myViz[static_cast<std::size_t>(i)];
            if (i != index && w.vis_active && w.vis_type == v.vis_type) w.vis_scale = v.vis_scale;
        }
    }
    opengl_state_change = true;
    frame();
}

std::int64_t step_marked_events_between_white_lines(int n) {
    // Works on the loaded split's Marked Events channel, between the white lines inclusive,
    // clipped to the data.
    std::int32_t* row = graph_data.row(ch::marked_events);
    if (row == nullptr || target_events <= 0) return 0;
    const WhiteLines lines = current_white_lines();
    const std::int64_t from = std::max<std::int64_t>(0, lines.lower());
    const std::int64_t to = std::min(lines.higher(), target_events - 1);
    std::int64_t changed = 0;
    for (std::int64_t i = from; i <= to; ++i) {
        // Points without a Marked Event are left alone.
        if (row[i] <= 0) continue;
        // n / 3.0 is followed by truncation: n = 3 adds 1, n = −3 subtracts 1, and n = 1 adds a
        // third that the cast drops, so the point is skipped.
        const auto next = static_cast<std::int32_t>(row[i] + n / 3.0);
        // Marked Event values are 0 … 9: a step that would leave them (a
        // negative value, or 10 and up past the colours) leaves the point.
        if (next < 0 || next > 9 || next == row[i]) continue;
        row[i] = next;
        ++changed;
    }
    // The trace copy and the change notice happen only when a point changed.
    if (changed > 0) {
        if (trace_buffers_ready()) _3d_2d_marked_events_graph_data_transfer();
        marked_events_changed();
    }
    return changed;
}

// ---- the handler ----

namespace {

WheelAccumulator& residue() {
    // One accumulator serves every event, so partial clicks carry over between calls.
    static WheelAccumulator a;
    return a;
}

bool any_hovered(std::span<const ControlPlace> rows) {
    for (const ControlPlace& r : rows)
        if (r.flag.get()) return true;
    return false;
}

// Over empty space: no control the pointer could be over is marked.
bool over_empty_space() {
    // (The exclusion sphere's row answers the engaged instance itself.)
    for (const WheelRow& r : kInstanceRows)
        if (r.flag.i != &which_3d_engaged && r.flag.get()) return false;
    // Any hovered control place, instance menu place, settings flag or white line means the
    // pointer is not over empty space.
    return !any_hovered(window_control_places()) && !any_hovered(instance_menu_places()) && !any_settings_flag() &&
           !horiz_white_line_controls.line1_hover && !horiz_white_line_controls.line2_hover;
}

// 1. The horizontal white lines.
void white_lines(const WheelContext& c) {
    horiz_white_line1_f_show_controls& h = horiz_white_line_controls;
    if (ModPattern::only(kCtrl | kShift | kAlt).matches(c.m) && h.line1_on) {
        h.line1_marks_crossings = !h.line1_marks_crossings;
        if (h.line1_marks_crossings) regenerate_fills();
    }
    if (run_wheel_rows(kWhiteLineRows, c) > 0) frame_then(c);
}

// 2. The wheel's own sensitivity (Shift without Ctrl over an engaged instance).
void wheel_sensitivity(const WheelContext& c) {
    // Needs Shift without Ctrl, over an engaged instance that is not editing its exclusion sphere.
    // If any control in the two lists is hovered, the sensitivity is left alone.
    if (!ModPattern::held_without(kShift, kCtrl).matches(c.m) || c.engaged == nullptr || c.engaged->exclusion_on)
        return;
    static constexpr std::array<bool*, 29> kExcluded{{
        &which_3d_dr_gps_line_thickness_ready, &which_3d_bkgd_mag_corr_ready, &which_3d_dr_pressure_not_pitch_ready,
        &which_3d_sphere_ready, &which_3d_centripetal_velocity_adjust_ready, &which_3d_mag_compass_points_split_ready,
        &which_3d_bkgd_ready, &which_3d_bh_address_rings_ready, &which_3d_all_mag_alignment_ready,
        &which_3d_dr_kml_export_ready, &which_3d_dr_long_lat_labels_ready, &which_3d_auto_rotate_ready,
        &which_3d_mouse_sense_auto_ready, &which_3d_auto_wobble_ready, &which_3d_reset_ready,
        &which_3d_3d_xyzy_perspectives_ready, &which_3d_kmeans_cluster_ready,
        &which_3d_1d2d_find_convex_hull_ready, &which_3d_parallel_coords_opacity_ready,
        &which_3d_1d_cut_2d_hist_ready, &which_3d_1d2d_hist_bins_x_selected_ready,
        &which_3d_1d2d_hist_bins_y_selected_ready, &which_3d_dr_graph_bearing_range_error_ready,
        &which_3d_dr_use_pitch_ready, &which_3d_dr_marked_events_ready, &which_3d_1d2d_hist_log_amp_ready,
        &which_3d_1d2d_hist_surf_ready, &which_3d_rotation_sphere_size_ready, &which_3d_glyph_ready,
    }};
    static constexpr std::array<int*, 9> kExcludedInts{{
        &which_3d_3d_plot_subtract_second_pitch_acc, &which_3d_menu_menu, &which_3d_convert_clusters_to_marked_events,
        &which_3d_node_to_node_select_start_node, &which_3d_node_to_node_max_path_length,
        &which_3d_node_to_node_disc_thickness, &which_3d_node_to_node_tabulate,
        &which_3d_parallel_coords_num_channels, &which_3d_highlight_clusters,
    }};
    for (bool* f : kExcluded)
        if (*f) return;
    for (int* f : kExcludedInts)
        if (*f) return;
    if (which_3d_node_to_node_extend_scale != 0 || which_3d_node_to_node_persistence_scale != 0) return;
    // The result is truncated and floored at 1: 4 with n = 3 becomes 5, with n = 1 stays 4, and
    // with n = −3 becomes 3.
    mouse_sensitivity = std::max(1.0, std::trunc(mouse_sensitivity + c.n / 3.0));
    which_3d_adjust_wheel_sensitivity = 1;
    frame_then(c);
}

// 3. The axis font (Ctrl + Shift).
void axis_font(const WheelContext& c) {
    if (!ModPattern::held(kCtrl | kShift).matches(c.m)) return;
    // If any of these controls is hovered, the font is left as it is.
    for (bool f : {which_3d_menu_menu != 0, which_3d_reset_ready, which_3d_bkgd_ready, which_3d_dr_marked_events_ready,
                   which_3d_dr_long_lat_labels_ready, which_3d_bh_address_rings_ready,
                   which_3d_1d2d_hist_bins_x_selected_ready, which_3d_1d2d_hist_bins_y_selected_ready,
                   which_3d_sphere_ready, which_3d_1d2d_hist_log_amp_ready, which_3d_1d_cut_2d_hist_ready,
                   which_3d_1d2d_find_convex_hull_ready})
        if (f) return;
    // n = 3 adds 0.1, and the result is clamped to 0.3 … 20.
    font_coeff = std::clamp(font_coeff + c.n / 30.0, 0.3, 20.0);
    frame_then(c);
}

// 5. The Marked Events button (no instance engaged).
void marked_events_button(const WheelContext& c) {
    if (!buttons.me_height_hover || c.engaged != nullptr) return;
    if (c.m.none()) {
        // The step starts from the box's number when it parses and lies in 0 … 9, and from 1
        // otherwise. A box of 4 with n = 3 gives 5, an unreadable box gives 2, and n = −1 on 4
        // gives 3.
        const auto typed = parse_integer(marked_event_controls.bookmarks_me_value_tb);
        const std::int64_t value = (typed && *typed >= 0 && *typed <= 9) ? *typed : 1;
        const auto next = std::clamp<std::int64_t>(static_cast<std::int64_t>(value + c.n / 3.0), 0, 9);
        set_marked_event_value_boxes(std::to_string(next));
        frame_then(c);
    } else if (ModPattern::only(kCtrl).matches(c.m)) {
        // Ctrl alone steps the Marked Events between the white lines.
        step_marked_events_between_white_lines(c.n);
        frame_then(c);
    }
    // The button's modifier rows run after either branch, on their own patterns.
    run_wheel_rows(kMarkedEventsRows, c);
}

// 9. The 2D traces: the locked group's controls, the zoom of the strip and
// of the waveform panel.
void trace_strip(const WheelContext& c) {
    // Acts only with the traces shown, no instance engaged and split navigation off.
    if (!which_3d_show_2d_trace || c.engaged != nullptr || _3d_2d_split_navigate_enabled) return;
    const bool group_control = which_3d_2d_graphs_controls_smoothing_ready || which_3d_2d_graphs_controls_amplitude_ready ||
                               which_3d_2d_graphs_controls_offset_ready;
    // With a locked group and one of its controls hovered, the group rows own the wheel. Ctrl +
    // Shift over the offset control also moves column 2 of every group by n / 1000 within 0 … 1.
    if (group_control && which_3d_2d_graphs_controls_locked) {
        run_wheel_rows(kTraceGroupRows, c);
        if (which_3d_2d_graphs_controls_offset_ready && ModPattern::only(kCtrl | kShift).matches(c.m)) {
            for (int g = 0; g < which_3d_2d_graphs_controls_total; ++g)
                if (float* row = trace_group_row(g))
                    row[2] = static_cast<float>(std::clamp(row[2] + c.n / 1000.0, 0.0, 1.0));
            frame_then(c);
        }
        return;
    }
    // Otherwise the strip zooms only with no modifier held and no group, designer, magnetometer,
    // overlay or panel control in the way.
    if (!c.m.none() || group_control || which_3d_2d_graphs_controls_ready) return;
    if (which_3d_enable_colourmap_designer || which_3d_mag_corr_bm_selection ||
        mag_calibration_work.end_found)
        return;
    if (_3d_2d_display_overlay_controls_enabled || which_3d_bkgd_mag_sm_sphere_ready) return;
    if (buttons.bookmark_panel_open || buttons.me_panel_open || buttons.values_display_hover ||
        buttons.mag_panel_open || buttons.graphs_2d_hover)
        return;
    AUDIO_VARIABLES& a = audio_variables;
    // While the waveform is open the strip never zooms; only a hovered waveform zooms.
    if (a.waveform_shown) {
        if (a.waveform_hovered) {
            // The waveform's window (−2 … 2) zoomed about the pointer.
            const double u = (c.p.xv + 2) / 4;
            const double ww = (a.window_stop - a.window_start) / 4.0;
            const double p = ww * u + (a.window_start + 2) / 4.0;
            // Zooming out multiplies the width by 1.05; zooming in adds 0.01 and then keeps 95 %;
            // the width stays within 0.025 … 1. From the whole waveform with the pointer at its
            // centre, zooming in gives a width of 0.9595 and ends at −1.919 … 1.919.
            const double next = std::clamp(c.n < 0 ? ww * 1.05 : (ww + 0.01) * 0.95, 0.025, 1.0);
            const double start = std::max(0.0, p - next * u);
            const double stop = std::min(1.0, p + (1 - u) * next);
            a.window_start = static_cast<float>(start * 4 - 2);
            a.window_stop = static_cast<float>(stop * 4 - 2);
            frame_then(c);
        }
        return;
    }
    const TraceStripSpan span = trace_strip_span(_3d_2d_trace_width, _3d_2d_trace_left);
    // Outside the strip's x range, or with no data, the wheel does nothing here.
    if (c.p.xt < span.left || c.p.xt > span.right) return;
    if (target_events <= 0) return;
    zoom_trace_window(c.p.xt, c.n);
}

// 10 and 11. The engaged instance's rows, then its zoom over empty space.
void engaged_instance(const WheelContext& c, bool empty_space) {
    if (c.engaged == nullptr) return;
    // Every instance row is tried first.
    run_wheel_rows(wheel_instance_rows(), c);
    // Over the cascade link row of a linked dot plot or histogram: Ctrl
    // selects the cascade, Shift its layer, Alt the node of the layer.
    if (which_3d_dr_marked_events_ready && c.engaged->cascade_filter_on &&
        (c.engaged->vis_type == 2 || c.engaged->vis_type == 4)) {
        // Each cascade step rebuilds the instance through the services. Ctrl, Shift or Alt alone
        // chooses the level, and a frame follows even with any other combination.
        const auto rebuild = [](int index) { input_services().build_instance(index); };
        if (ModPattern::only(kCtrl).matches(c.m)) behav_cascade_wheel_select(c.engaged_index, CascadeWheel::root, c.n, rebuild);
        else if (ModPattern::only(kShift).matches(c.m)) behav_cascade_wheel_select(c.engaged_index, CascadeWheel::layer, c.n, rebuild);
        else if (ModPattern::only(kAlt).matches(c.m)) behav_cascade_wheel_select(c.engaged_index, CascadeWheel::cell, c.n, rebuild);
        frame_then(c);
    }
    // Zooms only over empty space, without Shift or Alt and not while editing the exclusion
    // sphere; with Ctrl it zooms every instance of the same type.
    if (empty_space && !c.m.shift && !c.m.alt && !c.engaged->exclusion_on)
        zoom_instance(c.engaged_index, c.n, c.s, c.m.ctrl);
}

}  // namespace

// Drops any partial click gathered so far.
void reset_wheel_residue() { residue().reset(); }

void panel1_MouseWheel(const InputEvent& ev, int scroll_lines) {
    const int n = residue().take(ev.wheel_delta, scroll_lines);
    // Partial clicks return here without touching anything.
    if (n == 0) return;  // less than a whole click so far
    WheelContext c;
    c.ev = ev;
    c.box = input_view_box();
    c.p = pointer_units(c.box, ev.x, ev.y);
    c.m = decode_modifiers(ev.modifiers);
    c.n = n;
    // The sensitivity is floored at 1 before it scales any step.
    mouse_sensitivity = std::max(1.0, mouse_sensitivity);
    c.s = mouse_sensitivity;
    // which_3d_engaged counts from 1; a value of 0, or one past myVizCreated, leaves no instance
    // engaged.
    if (which_3d_engaged >= 1 && which_3d_engaged <= myVizCreated) {
        c.engaged_index = which_3d_engaged - 1;
        c.engaged = &myViz[static_cast<std::size_t>(c.engaged_index)];
    }
    // Taken before any section runs, so flags that the sections change during this event don't
    // alter it.
    const bool empty_space = over_empty_space();

    white_lines(c);
    wheel_sensitivity(c);
    axis_font(c);
    run_wheel_rows(kButtonRows, c);
    run_wheel_rows(kPanelRows, c);
    // The panel's value wheels count only while the panel is open.
    if (buttons.me_panel_open) run_wheel_rows(kMarkedEventsPanelRows, c);
    marked_events_button(c);
    // 6. A hovered control of the colour-map designer: its colour bar follows
    // and the loop's next pass redraws the preview (7, the magnetometer
    // synthesis, comes with its screen).
    if (colourmap_designer_wheel(c.n, c.s, c.m.ctrl, input_services().controls)) frame_then(c);
    // 8. The cursor size, and line 2 switched with Ctrl + Alt while line 1 is on.
    horiz_white_line1_f_show_controls& h = horiz_white_line_controls;
    run_wheel_rows(kCursorRows, c);
    if (h.line1_on && ModPattern::held(kCtrl | kAlt).matches(c.m)) {
        h.line2_on = !h.line2_on;
        if (h.line2_on) regenerate_fills();
        if (c.m.shift) h.line2_auto_balance = !h.line2_auto_balance;
        frame_then(c);
    }
    trace_strip(c);
    // The instance, dead-reckoning and tail sections run only with the new view system.
    if (opengl_new_system_enable) engaged_instance(c, empty_space);
    if (opengl_new_system_enable && c.engaged != nullptr && c.engaged->vis_type == 11) {
        run_wheel_rows(kDeadReckoningRows, c);
        run_wheel_rows(kDeadReckoningRows2, c);
    }
    if (!opengl_new_system_enable) return;
    // 12. The tail sections.
    if (c.engaged == nullptr) frame();
    // A frame is drawn before the tail rows whenever no instance is engaged, and the tail rows'
    // own follow-ups draw again when they act.
    run_wheel_rows(kTailRows, c);
}

}  // namespace zark
