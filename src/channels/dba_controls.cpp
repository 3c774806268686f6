/*
 * Handles the dynamic-body-acceleration controls: which axes feed each acceleration sum, and the
 * smoothing widths typed into boxes. Each handler first checks the typed text and writes the
 * accepted value back to its box, its slider and the stored value. It then calls the matching
 * recalculation and asks for a redraw or a rebuild. The axis boxes keep a rule that no pair of
 * axes may be unticked at the same time.
 */
#include "channels/dba_controls.h"

#include <string>
#include <utility>

#include "channels/dynamic_acceleration.h"
#include "channels/later_steps.h"
#include "channels/state.h"
#include "core/text_number.h"

namespace zark {
namespace {

// Returns the flag of the given axis, so it can be read or assigned like a field.
bool& tick(AxisTicks& t, Axis a) { return a == Axis::x ? t.x : (a == Axis::y ? t.y : t.z); }

struct Boxes {
    bool* x;
    bool* y;
    bool* z;
};

// The vector-sum group, and any value not named in the switch, falls through to the acceleration
// vector-sum boxes.
Boxes boxes_of(AxisGroup g) {
    switch (g) {
        case AxisGroup::vedba:
            return {&vedba_component_x_cb_val, &vedba_component_y_cb_val, &vedba_component_z_cb_val};
        case AxisGroup::odba:
            return {&odba_component_x_cb_val, &odba_component_y_cb_val, &odba_component_z_cb_val};
        case AxisGroup::vesba:
            return {&vesba_component_x_cb_val, &vesba_component_y_cb_val, &vesba_component_z_cb_val};
        case AxisGroup::vector_sum:
            break;
    }
    return {&acc_vec_sum_consists_x_val, &acc_vec_sum_consists_y_val, &acc_vec_sum_consists_z_val};
}

// A smoothing width typed into a box: clamped to 2..200, 2 when not a number;
// the box and its track bar (controls of the given store) take the value.
int take_smoothing_box(GivenText& box, GivenValue& track_bar) {
    const BoxInteger v = read_box_integer(box.get(), 2, 2, 200);
    box = v.text;
    track_bar = static_cast<int>(v.value);
    return static_cast<int>(v.value);
}

}  // namespace

// Enforces the rule that every pair containing the changed axis has at least one ticked box. Only
// the first pair found with both boxes empty is repaired, by ticking the axis that did not change.
// Worked example: x is unticked while y and z are off, so pair (x, y) gets y ticked.
AxisTicks apply_pair_rule(AxisTicks t, Axis changed, bool vector_sum_box) {
    std::pair<Axis, Axis> pairs[2];
    switch (changed) {
        case Axis::x:
            pairs[0] = {Axis::x, Axis::y};
            pairs[1] = {Axis::x, Axis::z};
            break;
        case Axis::y:
            pairs[0] = {Axis::x, Axis::y};
            pairs[1] = {Axis::y, Axis::z};
            break;
        case Axis::z:
            // For the vector-sum boxes, unticking z with x and y off ticks x. In the other groups
            // it ticks y.
            if (vector_sum_box) {
                pairs[0] = {Axis::x, Axis::z};
                pairs[1] = {Axis::y, Axis::z};
            } else {
                pairs[0] = {Axis::y, Axis::z};
                pairs[1] = {Axis::x, Axis::z};
            }
            break;
    }
    for (const auto& [a, b] : pairs) {
        if (!tick(t, a) && !tick(t, b)) {
            // Ticking the partner runs its own handler, which finds a ticked
            // box in each of its pairs and changes nothing more.
            tick(t, a == changed ? b : a) = true;
            break;
        }
    }
    return t;
}

AxisTicks axis_ticks(AxisGroup group) {
    const Boxes b = boxes_of(group);
    return {*b.x, *b.y, *b.z};
}

// Stores the changed tick, applies the pair rule, and writes all three ticks back, so a partner
// box ticked by the rule is stored too.
void set_axis_box(AxisGroup group, Axis axis, bool ticked) {
    RecomputeScope scope;
    const Boxes b = boxes_of(group);
    AxisTicks t = axis_ticks(group);
    tick(t, axis) = ticked;
    t = apply_pair_rule(t, axis, group == AxisGroup::vector_sum);
    *b.x = t.x;
    *b.y = t.y;
    *b.z = t.z;
    // Only the vector-sum axes feed the acceleration trace buffers, so only that group asks for
    // them to be rebuilt.
    if (group == AxisGroup::vector_sum) request_later_step(LaterStep::acc_trace_buffers);
    vedba_changed = true;
    recalc_vedba();
    request_later_step(LaterStep::redraw);
}

void vedba_smoothing_actual_set_button_Click() {
    RecomputeScope scope;
    auto& c = channel_controls;
    const auto v = parse_integer(c.vedba_smoothing_actual_tb.get());
    // Widths from 2 to 1000 are accepted. Anything else, including text that is not a number,
    // becomes 5.
    const int w = (v && *v >= 2 && *v <= 1000) ? static_cast<int>(*v) : 5;
    c.vedba_smoothing_actual_tb = std::to_string(w);
    vedba_window_width_val = w;
    c.vedba_window_width_slider = w;
    vedba_changed = true;
    recalc_vedba();
    request_later_step(LaterStep::rebuild_visualisations);
}

void vedba_smooth_set_Click() {
    RecomputeScope scope;
    vedba_smooth_value = take_smoothing_box(channel_controls.vedba_smooth_tb, channel_controls.vedba_smoothing);
    calc_smooth_vedba();
    request_later_step(LaterStep::redraw);
}

void odba_smooth_set_Click() {
    RecomputeScope scope;
    odba_smooth_value = take_smoothing_box(channel_controls.odba_smoothing_tb, channel_controls.odba_smoothing);
    calc_smooth_odba();
    request_later_step(LaterStep::redraw);
}

void vesba_smoothing_set_Click() {
    vesba_smoothing_val = take_smoothing_box(channel_controls.vesba_smoothing_tb, channel_controls.vesba_smoothing);
    calculate_vesba_smoothing();
}

void animal_g_smoothing_set_Click() {
    animal_g_smoothing_val =
        take_smoothing_box(channel_controls.animal_g_smoothing_tb, channel_controls.animal_g_smoothing);
    calculate_animal_g_smoothing();
}

void take_smoothing_width_request() {
    auto& c = channel_controls;
    // The box argument is followed by the fallback, the lowest and the highest value: acceleration
    // widths run 2 to 450 (80 when not a number), magnetometer widths 2 to 500 (10 when not a
    // number).
    const BoxInteger acc = read_box_integer(c.textBox1.get(), 80, 2, 450);
    c.textBox1 = acc.text;
    c.vedba_slider = static_cast<int>(acc.value);
    const BoxInteger mag = read_box_integer(c.magnetometer_smoothing_tb.get(), 10, 2, 500);
    c.magnetometer_smoothing_tb = mag.text;
    // A new magnetometer width also needs the smoothed magnetometer again.
    if (static_cast<int>(mag.value) != magnetometer_smoothing_val) mag_smoothing_changed = true;
    c.magnetometer_smoothing = static_cast<int>(mag.value);
    acc_smoothing_level_adjusted = true;
    recalc_vedba();
}

void vec_sum_smooth_set_button_Click() {
    auto& c = channel_controls;
    const auto v = parse_integer(c.vec_sum_smooth_tb.get());
    // A width of 1 is accepted from the box but raised to 2, so the smallest width used is 2.
    // Other out-of-range text becomes 20.
    int w = (v && *v >= 1 && *v <= 200) ? static_cast<int>(*v) : 20;
    if (w == 1) w = 2;
    c.vec_sum_smooth_tb = std::to_string(w);
    c.vec_sum_smooth_slider = w;
    vec_sum_smooth_val = w;
    recalc_vedba();
}

void analogue_smoothing_button_Click() {
    RecomputeScope scope;
    auto& c = channel_controls;
    const BoxInteger v = read_box_integer(c.analogue_smoothing_tb.get(), 10, 1, 200);
    c.analogue_smoothing_tb = v.text;
    c.analogue_smoothing_slider = static_cast<int>(v.value);
    // The stored value is read back from the slider after it has taken the checked width.
    analogue_smoothing_slider_val = c.analogue_smoothing_slider;
    smooth_analogue_channel();
    request_later_step(LaterStep::rebuild_visualisations);
}

}  // namespace zark
