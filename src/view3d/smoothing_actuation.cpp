#include "view3d/smoothing_actuation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "channels/differential_page.h"
#include "channels/pressure.h"
#include "channels/state.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/notifications.h"
#include "view3d/input_services.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "vis/dead_reckoning_load.h"
#include "vis/state.h"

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

namespace {

// The groups of the dead-reckoning view that no track bar owns: the heading
// change-point window (25) and the dead-reckoning pressure (32) are
// recomputed here, then every dead-reckoning instance is built again.
void actuate_dead_reckoning_group(int g, float* row, ControlStore* controls) {
    if (g == 25) {
        turning_point_window_width = std::trunc(row[kSmoothingValue]);
        calculate_turning_point_data();
        transfer_graph_data_to_double_turning_points();
        notifications().announce(Notice::marked_events_changed);
    } else {
        row[kSmoothingMaximum] = std::max(row[kSmoothingMaximum], 2.0f);
        smooth_pressure();
        transfer_graph_data_to_double_pressure_sm();
    }
    for (int i = 0; i < myVizCreated; ++i)
        if (myViz[static_cast<std::size_t>(i)].vis_type == 11) create_dead_reckoned_arrays_new_vis(i);
    // The differential channels follow (their view list keeps its ticks).
    if (controls != nullptr) {
        GivenControlsScope given(*controls);
        differential_refresh();
    }
    create_3d_2d_smoothing_channels_diffs();
}

}  // namespace

void _3d_2d_actuate_smoothing(ControlStore* controls) {
    const int g = which_3d_2d_graphs_controls_locked_val;
    float* row = trace_group_row(g);
    if (row == nullptr) return;
    // A differential group's smoothing is the differential page's track bar,
    // applied to the entry chosen there.
    const SmoothingOwner owner = g >= which_3d_2d_graphs_controls_total
                                     ? SmoothingOwner{"differential_channels_smoothing_slider",
                                                      "differential_channels_smoothing_tb"}
                                     : smoothing_owner(g);
    if (g < which_3d_2d_graphs_controls_total && (g == 25 || g == 32)) {
        actuate_dead_reckoning_group(g, row, controls);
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
