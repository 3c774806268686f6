// Reactions of the derived-channel controls: typed widths, the axis check
// boxes and their pair rule, and the smoothing-width requests.
#pragma once

namespace zark {

enum class Axis { x, y, z };

struct AxisTicks {
    bool x = true, y = true, z = true;
    bool operator==(const AxisTicks&) const = default;
};

// The pair rule of the axis check boxes, run after box `changed` took its new
// state: the box tests two pairs of boxes in order and, at the first pair whose
// two boxes are both clear, ticks the other box of that pair. X tests (X, Y)
// then (X, Z); Y tests (X, Y) then (Y, Z); Z tests (Y, Z) then (X, Z), except
// the vector-sum Z box, which tests (X, Z) then (Y, Z). An axis can therefore
// only be cleared while a partner stays ticked.
AxisTicks apply_pair_rule(AxisTicks ticks, Axis changed, bool vector_sum_box = false);

// Which family a set of axis boxes belongs to.
enum class AxisGroup { vedba, odba, vesba, vector_sum };

// A click on an axis box: the new state, the pair rule, then the recomputation
// and a redraw (the vector-sum boxes also refresh the 2D-in-3D buffers).
void set_axis_box(AxisGroup group, Axis axis, bool ticked);
AxisTicks axis_ticks(AxisGroup group);

// "Set" beside the typed VeDBA window: a whole number from 2 to 1000 is taken,
// anything else becomes 5; then the recomputation and the visualisation rebuild.
void vedba_smoothing_actual_set_button_Click();
// "Set" of the VeDBA, ODBA, VeSBA and animal-g smoothing: the box clamped to
// 2..200 (2 when not a number), then that one smoothing (and a redraw for
// VeDBA and ODBA).
void vedba_smooth_set_Click();
void odba_smooth_set_Click();
void vesba_smoothing_set_Click();
void animal_g_smoothing_set_Click();
// The analysis loop's reaction to "Set" of the acceleration and magnetometer
// smoothing (`button6`, `magnetometer_smoothing_set_button`): textBox1 (80
// when not a number, 2..450) and magnetometer_smoothing_tb (10 when not a
// number, 2..500) into their track bars, then the recomputation.
void take_smoothing_width_request();
// "Set" of the vector-sum smoothing: not a number, below 1 or above 200 gives
// 20, 1 becomes 2; then the recomputation.
void vec_sum_smooth_set_button_Click();
// "Set" of the analogue smoothing: 10 when not a number, clamped to 1..200;
// then channel 141 and the visualisation rebuild.
void analogue_smoothing_button_Click();

}  // namespace zark
