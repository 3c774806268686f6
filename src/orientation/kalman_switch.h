// The "Kalman filter smoothed" switch: when ticked, traces of the smoothed
// heading show the Kalman-filtered heading (channel 160) instead of channel 69.
#pragma once

#include <string_view>

namespace zark {

// The check box changed: its state into kalman_filter_smoothed_heading_cb_val,
// then the heading smoothing (which runs the Kalman channel) over the split.
void kalman_filter_smoothed_heading_cb_CheckedChanged();
// Runs the handler when `name` is that check box; false for another control.
bool kalman_switch_changed(std::string_view name);

}  // namespace zark
