/*
 * A change of the Kalman check box reruns the heading smoothing, then stores the box's given state
 * (current flag as default); kalman_switch_changed dispatches only that control's name.
 */
#include "orientation/kalman_switch.h"

#include "core/control_store.h"
#include "orientation/angle_smoothing.h"
#include "orientation/state.h"

namespace zark {

void kalman_filter_smoothed_heading_cb_CheckedChanged() {
    calculate_heading_smoothing();
    kalman_filter_smoothed_heading_cb_val =
        given_value("kalman_filter_smoothed_heading_cb", kalman_filter_smoothed_heading_cb_val ? 1 : 0) != 0;
}

bool kalman_switch_changed(std::string_view name) {
    if (name != "kalman_filter_smoothed_heading_cb") return false;
    kalman_filter_smoothed_heading_cb_CheckedChanged();
    return true;
}

}  // namespace zark
