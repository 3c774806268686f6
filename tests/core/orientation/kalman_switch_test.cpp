// The "Kalman filter smoothed" switch: the flag follows the box and the
// heading smoothing and its Kalman channel are computed again.
#include <gtest/gtest.h>

#include "../channels/channel_fixture.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/state.h"
#include "orientation/angle_smoothing.h"
#include "orientation/kalman_switch.h"
#include "orientation/state.h"

namespace zark {
namespace {

using namespace testing_support;

// Each pass sets one switch value, calls the change handler with the switch's name, and checks
// three things: the stored flag, the smoothed heading row and the Kalman heading row. The order
// on, off, on tests both directions of the switch.
TEST(KalmanSwitch, FlagFollowsTheBoxAndTheHeadingChannelsAreComputedAgain) {
    const std::int64_t n = 400;
    load_empty_split(n);
    for (std::int64_t i = 0; i < n; ++i) graph_data.set(ch::heading, i, 90 * 4096);
    heading_smoothing_val = 7;
    for (bool on : {true, false, true}) {
        // Point 200 of both rows is set to -1 before each call. A value of 90 degrees afterwards
        // can then only come from the rows being computed again, not from the previous pass.
        graph_data.set(ch::heading_smoothed, 200, -1);
        graph_data.set(ch::heading_kalman, 200, -1);
        set_given_value("kalman_filter_smoothed_heading_cb", on ? 1 : 0);
        EXPECT_TRUE(kalman_switch_changed("kalman_filter_smoothed_heading_cb"));
        EXPECT_EQ(kalman_filter_smoothed_heading_cb_val, on);
        EXPECT_EQ(graph_data.at(ch::heading_smoothed, 200), 90 * 4096) << on;
        // The Kalman row may differ by up to 4096 counts, which is one degree at 4096 counts per
        // degree.
        EXPECT_NEAR(graph_data.at(ch::heading_kalman, 200), 90 * 4096, 4096) << on;
    }
    // A control name other than the switch gets false from the handler.
    EXPECT_FALSE(kalman_switch_changed("heading_smoothing_tb"));
    // The flag is a global, so it is cleared here and later tests start with it off.
    kalman_filter_smoothed_heading_cb_val = false;
}

}  // namespace
}  // namespace zark
