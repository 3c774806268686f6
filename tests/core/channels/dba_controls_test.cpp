/*
 * Tests the rule that keeps the acceleration axis boxes ticked, and the text boxes that set the
 * smoothing widths. The rule table checks apply_pair_rule directly. It then checks every tick
 * mask, axis and vector-sum mode to confirm that at least one axis always stays ticked.
 * ClickRecomputesTheFamily drives set_axis_box on a loaded split and checks that the ticks, the
 * vedba channel and the redraw count change together. The smoothing tests type strings into
 * channel_controls and call the handlers. They then check that the global, the slider and the box
 * text agree, with bad or out-of-range text landing on a fixed value.
 */
#include <gtest/gtest.h>

#include <string>

#include "channel_fixture.h"
#include "channels/dba_controls.h"
#include "channels/later_steps.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/state.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

// Clearing a box brings a second axis back where it can. For example, clearing X ticks Y if Y is
// clear, otherwise Z. So {X,Y} becomes {Y,Z}, but from all clear only one axis returns. In
// vector-sum mode, clearing Z tries X before Y.
TEST(AxisPairRule, Table) {
    struct Case {
        const char* what;
        AxisTicks before;  // after the changed box took its new state
        Axis changed;
        bool vector_sum;
        AxisTicks after;
    };
    const Case cases[] = {
        {"X cleared, Y clear: Y ticked again even with Z ticked", {false, false, true}, Axis::x, false, {false, true, true}},
        {"X cleared, Y ticked, Z clear: Z ticked", {false, true, false}, Axis::x, false, {false, true, true}},
        {"X cleared, Y ticked, Z ticked: nothing", {false, true, true}, Axis::x, false, {false, true, true}},
        {"X cleared alone, Y and Z clear: Y", {false, false, false}, Axis::x, false, {false, true, false}},
        {"Y cleared, X clear: X ticked", {false, false, true}, Axis::y, false, {true, false, true}},
        {"Y cleared, X ticked, Z clear: Z ticked", {true, false, false}, Axis::y, false, {true, false, true}},
        {"Y cleared, all clear: X first", {false, false, false}, Axis::y, false, {true, false, false}},
        {"Z cleared, Y clear, X ticked: Y", {true, false, false}, Axis::z, false, {true, true, false}},
        {"Z cleared, all clear: Y first", {false, false, false}, Axis::z, false, {false, true, false}},
        {"vector-sum Z cleared, all clear: X first", {false, false, false}, Axis::z, true, {true, false, false}},
        {"vector-sum Z cleared, X ticked: Y", {true, false, false}, Axis::z, true, {true, true, false}},
        {"ticking a box changes nothing else", {true, false, false}, Axis::x, false, {true, false, false}},
    };
    // Streams the row text, so that a failure names its case.
    for (const auto& c : cases) EXPECT_EQ(apply_pair_rule(c.before, c.changed, c.vector_sum), c.after) << c.what;

    // No sequence of clicks leaves a group without an axis.
    for (int mask = 0; mask < 8; ++mask)
        for (Axis a : {Axis::x, Axis::y, Axis::z})
            for (bool vs : {false, true}) {
                // Bit 0 is X, bit 1 is Y and bit 2 is Z. For example, mask 5 means X and Z are
                // ticked.
                const AxisTicks t = apply_pair_rule({bool(mask & 1), bool(mask & 2), bool(mask & 4)}, a, vs);
                EXPECT_TRUE(t.x || t.y || t.z);
            }
}

// Only X carries a signal. So vedba at point 50 is 2048 while X is ticked, and 0 once only Y and
// Z, both zero, remain.
TEST(AxisPairRule, ClickRecomputesTheFamily) {
    load_empty_split(100);
    for (std::int64_t i = 0; i < 100; ++i) {
        graph_data.set(ch::acc_x, i, (i % 2) ? 2048 : -2048);
        graph_data.set(ch::acc_decoded_x, i, (i % 2) ? 2048 : -2048);
    }
    vedba_window_width_val = 2;
    set_axis_box(AxisGroup::vedba, Axis::y, false);
    EXPECT_EQ(axis_ticks(AxisGroup::vedba), (AxisTicks{true, false, true}));
    EXPECT_EQ(graph_data.at(ch::vedba, 50), 2048);
    // Z cannot go too while Y is clear: Y comes back instead.
    set_axis_box(AxisGroup::vedba, Axis::z, false);
    EXPECT_EQ(axis_ticks(AxisGroup::vedba), (AxisTicks{true, true, false}));
    set_axis_box(AxisGroup::vedba, Axis::x, false);  // Z is ticked again
    EXPECT_EQ(axis_ticks(AxisGroup::vedba), (AxisTicks{false, true, true}));
    EXPECT_EQ(graph_data.at(ch::vedba, 50), 0);
    // Each of the three set_axis_box calls asks for one redraw. The fixture zeroed the counters.
    EXPECT_EQ(later_step_counts().run(LaterStep::redraw), 3);
}

// The window accepts whole numbers from 2 to 1000. Any other text, such as "1", "1001", "12.5",
// "-3" or "", becomes 5. The smoothing box caps values at 200: "1000" and "1001" both give 200.
// Text that is not a number, or is below 2, gives 2.
TEST(SmoothingBoxes, TypedValues) {
    struct Case {
        const char* text;
        int window, smoothing;  // typed VeDBA window; VeDBA smoothing box
    };
    const Case cases[] = {{"80", 80, 80}, {"2", 2, 2}, {"1", 5, 2}, {"1000", 1000, 200}, {"1001", 5, 200},
                          {"abc", 5, 2}, {"12.5", 5, 2}, {"", 5, 2}, {"-3", 5, 2}};
    for (const auto& c : cases) {
        load_empty_split(50);
        // The box text is rewritten with the accepted value, so a rejected entry does not stay on
        // screen.
        channel_controls.vedba_smoothing_actual_tb = c.text;
        vedba_smoothing_actual_set_button_Click();
        EXPECT_EQ(vedba_window_width_val, c.window) << c.text;
        EXPECT_EQ(channel_controls.vedba_window_width_slider, c.window) << c.text;
        EXPECT_EQ(channel_controls.vedba_smoothing_actual_tb, std::to_string(c.window)) << c.text;

        channel_controls.vedba_smooth_tb = c.text;
        vedba_smooth_set_Click();
        EXPECT_EQ(vedba_smooth_value, c.smoothing) << c.text;
        EXPECT_EQ(channel_controls.vedba_smoothing, c.smoothing) << c.text;
        EXPECT_EQ(channel_controls.vedba_smooth_tb, std::to_string(c.smoothing)) << c.text;
    }
}

// Each column has its own limits and fallback. For "999", acceleration gives 450, magnetometer 500
// and analogue 200, but the vector sum gives 20. "0" gives 2 for acceleration and magnetometer, 20
// for the vector sum and 1 for analogue.
TEST(SmoothingBoxes, AccelerationMagnetometerVectorSumAndAnalogue) {
    struct Case {
        const char* text;
        int acc, mag, vec_sum, analogue;
    };
    const Case cases[] = {{"abc", 80, 10, 20, 10}, {"1", 2, 2, 2, 1},       {"0", 2, 2, 20, 1},
                          {"30", 30, 30, 30, 30},  {"999", 450, 500, 20, 200}, {"201", 201, 201, 20, 200}};
    for (const auto& c : cases) {
        load_empty_split(50);
        // One take_smoothing_width_request call reads both textBox1 and magnetometer_smoothing_tb.
        channel_controls.textBox1 = c.text;
        channel_controls.magnetometer_smoothing_tb = c.text;
        take_smoothing_width_request();
        EXPECT_EQ(channel_controls.vedba_slider, c.acc) << c.text;
        EXPECT_EQ(vedba_slider_val, c.acc) << c.text;
        EXPECT_EQ(channel_controls.textBox1, std::to_string(c.acc)) << c.text;
        EXPECT_EQ(channel_controls.magnetometer_smoothing, c.mag) << c.text;
        EXPECT_EQ(magnetometer_smoothing_val, c.mag) << c.text;

        channel_controls.vec_sum_smooth_tb = c.text;
        vec_sum_smooth_set_button_Click();
        EXPECT_EQ(channel_controls.vec_sum_smooth_slider, c.vec_sum) << c.text;
        EXPECT_EQ(channel_controls.vec_sum_smooth_tb, std::to_string(c.vec_sum)) << c.text;

        channel_controls.analogue_smoothing_tb = c.text;
        analogue_smoothing_button_Click();
        EXPECT_EQ(analogue_smoothing_slider_val, c.analogue) << c.text;
        EXPECT_EQ(channel_controls.analogue_smoothing_tb, std::to_string(c.analogue)) << c.text;
    }
}

// The magnetometer steps from 0 to 1000 at point 50. With width 4, point 50 averages points 48 to
// 51: (0+0+1000+1000)/4 = 500. With width 2 it averages 49 and 50: (0+1000)/2 = 500. Point 49 then
// averages 48 and 49, giving 0. The acceleration text does not change, so the second request shows
// that a new magnetometer width alone re-smooths.
TEST(SmoothingBoxes, NewMagnetometerWidthResmoothsTheMagnetometer) {
    load_empty_split(100);
    for (std::int64_t i = 0; i < 100; ++i) graph_data.set(ch::mag_decoded_x, i, i < 50 ? 0 : 1000);
    channel_controls.textBox1 = "20";
    channel_controls.magnetometer_smoothing_tb = "4";
    take_smoothing_width_request();
    EXPECT_EQ(graph_data.at(ch::mag_smoothed_x, 50), 500);  // window 48..51
    channel_controls.magnetometer_smoothing_tb = "2";
    take_smoothing_width_request();
    EXPECT_EQ(graph_data.at(ch::mag_smoothed_x, 50), 500);  // window 49..50
    EXPECT_EQ(graph_data.at(ch::mag_smoothed_x, 49), 0);
}

}  // namespace
}  // namespace zark
