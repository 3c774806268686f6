#include "view3d/smoothing_actuation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/control_store.h"
#include "core/display_state.h"
#include "view3d/input_services.h"
#include "view3d/pending_counter.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"

namespace zark {

namespace {

struct OwnerRow {
    int group;
    SmoothingOwner owner;
};

constexpr std::array<OwnerRow, 13> kOwners{{
    {0, {"vedba_slider", "textBox1"}},
    {1, {"magnetometer_smoothing", "magnetometer_smoothing_tb"}},
    {3, {"pressure_smoothing_slider", "pressure_smoothing_tb"}},
    {4, {"vedba_smoothing", "vedba_smooth_tb"}},
    {5, {"vesba_smoothing", "vesba_smoothing_tb"}},
    {6, {"odba_smoothing", "odba_smoothing_tb"}},
    {7, {"animal_g_smoothing", "animal_g_smoothing_tb"}},
    {8, {"pitch_smoothing", "pitch_smoothing_tb"}},
    {9, {"roll_smoothing", "roll_smoothing_tb"}},
    {10, {"heading_smoothing", "heading_smoothing_tb"}},
    {11, {"variance_smoothing_slider", "variance_smoothing_set_tb"}},
    {13, {"analogue_smoothing_slider", "analogue_smoothing_tb"}},
    {20, {"compass_heading_acc_smoothing_slider", "compass_heading_acc_smoothing_tb"}},
}};

constexpr int kSmoothingValue = 5, kSmoothingMaximum = 6, kSmoothingPending = 29;

}  // namespace

SmoothingOwner smoothing_owner(int group) {
    for (const OwnerRow& r : kOwners)
        if (r.group == group) return r.owner;
    return {};
}

void actuate_turning_point_smoothing_pending() { view3d_pending_counter().count("actuate_turning_point_smoothing"); }
void actuate_differential_smoothing_pending() { view3d_pending_counter().count("actuate_differential_smoothing"); }

void _3d_2d_actuate_smoothing(ControlStore* controls) {
    const int g = which_3d_2d_graphs_controls_locked_val;
    float* row = trace_group_row(g);
    if (row == nullptr) return;
    const SmoothingOwner owner = smoothing_owner(g);
    if (g >= which_3d_2d_graphs_controls_total) {
        actuate_differential_smoothing_pending();
    } else if (g == 25 || g == 32) {
        actuate_turning_point_smoothing_pending();
    } else if (controls != nullptr && !owner.track_bar.empty() && controls->has(owner.track_bar)) {
        ControlState& bar = controls->at(owner.track_bar);
        bar.value = bar.minimum;
        row[kSmoothingMaximum] = std::max(row[kSmoothingMaximum], static_cast<float>(bar.minimum));
        bar.maximum = static_cast<int>(row[kSmoothingMaximum]);
        const int value = std::clamp(static_cast<int>(std::trunc(row[kSmoothingValue])), bar.minimum, bar.maximum);
        // The snapshot is left as it was: the loop's next pass sees the track
        // bar changed and runs the owner's recomputation.
        controls->set_value(owner.track_bar, value);
        if (!owner.text_box.empty() && controls->has(owner.text_box)) controls->set_text(owner.text_box, std::to_string(value));
    }
    opengl_state_change = true;
    input_services().draw_frame();
    row[kSmoothingPending] = 0;
}

}  // namespace zark
