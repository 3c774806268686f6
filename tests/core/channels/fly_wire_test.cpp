// Fly-wire channels: offsets from the boxes and the track bars, the smoothing
// with the VeDBA window, the 3D view's vectors and colours, and the two-stream
// form's 20-point smoothing, Marked-Event lists and adjustment.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "channels/fly_wire.h"
#include "channels/state.h"
#include "channel_fixture.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/state.h"
#include "export/state.h"
#include "import/state.h"
#include "ui/control_table.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

struct BoxCase {
    const char* text;
    int position;
};

TEST(FlyWireOffsets, BoxTextGivesTrackBarPosition) {
    // Positions run 0 to 50 with 25 at zero, so 0.1 gives 25 + 0.1 × 100 = 35. Text that is not a
    // number, or a value past ±0.25 such as 0.3 or -0.3, falls back to the centre 25.
    const BoxCase cases[] = {{"0.3", 25},  {"-0.25", 0}, {"0.1", 35},   {"abc", 25}, {"0", 25},
                             {"0.25", 50}, {"-0.3", 25}, {"", 25},      {"-0.1", 15}, {"nan", 25}};
    for (const BoxCase& c : cases) EXPECT_EQ(fly_offset_slider_position(c.text), c.position) << c.text;
}

TEST(FlyWireOffsets, PositionGivesTruncatedChannelUnits) {
    // Units are (position - 25) / 100 × 4096, cut toward zero: 35 gives 409.6 → 409, 15 gives
    // -409.6 → -409 and 26 gives 40.96 → 40.
    const std::pair<int, std::int32_t> cases[] = {{25, 0}, {35, 409}, {0, -1024}, {50, 1024}, {15, -409}, {26, 40}};
    for (const auto& [position, units] : cases) EXPECT_EQ(fly_offset_units(position), units) << position;
}

// Each test starts on a 64-point split whose raw sensor rows 96 to 101 hold 1000 × (k + 1) + i.
// Every row and point is then distinct, and an offset shows as a plain difference.
class FlyWireSplit : public ::testing::Test {
protected:
    void SetUp() override {
        load_empty_split(64);
        fly_wire_loaded = 0;  // no per-load display arrays in these tests
        // main_controls() outlives each test, so the boxes, bars and selector are put back to
        // their start values here.
        c().reset_to_start();
        for (int k = 0; k < 6; ++k)
            for (std::int64_t i = 0; i < 64; ++i) graph_data.set(96 + k, i, static_cast<std::int32_t>(1000 * (k + 1) + i));
    }
    static ControlStore& c() { return main_controls(); }
};

// Fly2 writes rows 93 to 95 from raw rows 99 to 101. The y box 0.3 lies past ±0.25, so its bar
// stays at 25 and adds nothing, while z at -0.25 takes the full -1024.
TEST_F(FlyWireSplit, SetTakesTheBoxesOfTheChosenSensor) {
    c().set_text("fly_accel_offset_x", "0.1");
    c().set_text("fly_accel_offset_y", "0.3");
    c().set_text("fly_accel_offset_z", "-0.25");
    c().set_value("fly_accel_offset_select", 1);  // Fly2
    go_fly_accel_offset_set();
    EXPECT_EQ(c().value("fly_accx_offset_slider"), 35);
    EXPECT_EQ(c().value("fly_accy_offset_slider"), 25);
    EXPECT_EQ(c().value("fly_accz_offset_slider"), 0);
    EXPECT_EQ(fly2xoffset_val, 35);
    EXPECT_EQ(fly2zoffset_val, 0);
    EXPECT_EQ(tdo_fly2_accx, 409);
    EXPECT_EQ(tdo_fly2_accz, -1024);
    for (std::int64_t i : {0, 17, 63}) {
        EXPECT_EQ(graph_data.at(93, i), graph_data.at(99, i) + 409) << i;
        EXPECT_EQ(graph_data.at(94, i), graph_data.at(100, i)) << i;
        EXPECT_EQ(graph_data.at(95, i), graph_data.at(101, i) - 1024) << i;
        EXPECT_EQ(graph_data.at(90, i), 0) << "sensor 1 untouched";
    }
}

// The assertion shows the start selection is sensor 1: 0.2 gives position 45, so 819.2 → 819 units
// are added on row 90.
TEST_F(FlyWireSplit, ResetWritesZerosAndTakesTheOffsetsOff) {
    c().set_text("fly_accel_offset_x", "0.2");
    go_fly_accel_offset_set();
    ASSERT_EQ(graph_data.at(90, 5), graph_data.at(96, 5) + 819);
    fly_offsets_reset();
    EXPECT_EQ(c().text("fly_accel_offset_x"), "0");
    EXPECT_EQ(c().value("fly_accx_offset_slider"), 25);
    EXPECT_EQ(graph_data.at(90, 5), graph_data.at(96, 5));
    EXPECT_EQ(tdo_fly1_accx, 0);
}

// row_generation counts writes to a row, so an unchanged count proves that the check pass left the
// rows alone.
TEST_F(FlyWireSplit, MovedTrackBarRecomputesOnceAndAnUnmovedOneDoesNothing) {
    fly_offsets_reset();
    const auto gen = graph_data.row_generation(90);
    const auto gen_smoothed = graph_data.row_generation(102);
    fly_wire_controls_checks();
    EXPECT_EQ(graph_data.row_generation(90), gen) << "nothing moved: no row is written";
    EXPECT_EQ(graph_data.row_generation(102), gen_smoothed);

    // Moving the bar by hand writes the matching text back into the box (35 → "0.1") and
    // recomputes the offset row once.
    c().set_value("fly_accx_offset_slider", 35);
    fly_wire_controls_checks();
    EXPECT_EQ(c().text("fly_accel_offset_x"), "0.1");
    EXPECT_EQ(graph_data.at(90, 7), graph_data.at(96, 7) + 409);
    EXPECT_EQ(fly1xoffset_val, 35);

    const auto after = graph_data.row_generation(90);
    fly_wire_controls_checks();
    EXPECT_EQ(graph_data.row_generation(90), after) << "a second pass with nothing moved does nothing";
}

TEST_F(FlyWireSplit, TraceBoxesAndBarsOfTheWindowOnlyAskForARedraw) {
    // A first pass records the current control values, so each case starts from a settled state.
    fly_wire_controls_checks();
    struct Case {
        const char* control;
        int value;
    };
    // Each case changes a trace check box or a display bar, which should only raise redraw_screen
    // and leave the offset rows unwritten.
    const Case cases[] = {{"flywire_1_x_cb", 1}, {"flywire_2_z_sm_cb", 1}, {"slider_scale_flywire", 70},
                          {"slider_separate_flywire", 10}, {"slider_offset_flywire", 300}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.control);
        redraw_screen = false;
        const auto gen = graph_data.row_generation(90);
        c().set_value(k.control, k.value);
        fly_wire_controls_checks();
        EXPECT_TRUE(redraw_screen);
        EXPECT_EQ(graph_data.row_generation(90), gen) << "no channel is worked out again";
        redraw_screen = false;
        fly_wire_controls_checks();
        EXPECT_FALSE(redraw_screen) << "unchanged since the last pass";
    }
    // Puts the controls back and runs a pass, so the recorded values match them again;
    // redraw_screen is cleared as well.
    c().reset_to_start();
    fly_wire_controls_checks();
    redraw_screen = false;
}

// Point i of the smoothing, worked out directly from its definition.
std::vector<std::int32_t> smooth_reference(const std::vector<std::int32_t>& v, int w) {
    // Averages the 2h points from i - h to i + h - 1 with h = w / 2, so an odd window drops its
    // last point. The sum is kept in 64 bits and divided with truncation toward zero, and points
    // closer than h to either end stay 0.
    const std::int64_t n = static_cast<std::int64_t>(v.size());
    const std::int64_t h = w / 2, lo = -(w / 2);
    std::vector<std::int32_t> out(v.size(), 0);
    for (std::int64_t i = h; i <= n - h - 1; ++i) {
        std::int64_t sum = 0;
        for (std::int64_t j = lo; j <= h - 1; ++j) sum += v[i + j];
        out[i] = static_cast<std::int32_t>(sum / (h - lo));
    }
    return out;
}

TEST(FlyWireSmoothing, WindowOfFiveAveragesMinusTwoToPlusOne) {
    const std::vector<std::int32_t> v = {4, -8, 12, 7, -3, 100, 5, -50, 9, 1};
    // Filling with 99 shows that the edge points 0, 1, 8 and 9 are written as 0 rather than left
    // alone.
    std::vector<std::int32_t> out(v.size(), 99);
    // The smoothing takes arrays of row pointers; one row is passed here.
    const std::int32_t* in[] = {v.data()};
    std::int32_t* outs[] = {out.data()};
    calc_smooth_fly_rows(in, outs, static_cast<std::int64_t>(v.size()), 5);
    // Hand-worked: point 2 = (4 - 8 + 12 + 7) / 4 = 3; point 3 = (-8 + 12 + 7 - 3) / 4 = 2;
    // point 5 = (7 - 3 + 100 + 5) / 4 = 27; point 7 = (100 + 5 - 50 + 9) / 4 = 16.
    const std::vector<std::int32_t> expected = {0, 0, 3, 2, 29, 27, 13, 16, 0, 0};
    // Point 4 = (12 + 7 - 3 + 100) / 4 = 29 and point 6 = (-3 + 100 + 5 - 50) / 4 = 13 complete
    // the hand-worked values.
    EXPECT_EQ(out, expected);
}

TEST(FlyWireSmoothing, EveryWindowMatchesTheDirectSum) {
    std::vector<std::int32_t> v(997);
    std::uint32_t x = 12345;
    for (auto& e : v) {
        // A fixed linear congruential step keeps the row the same on every run, with values from
        // -10000 to 10000.
        x = x * 1103515245u + 12345u;
        e = static_cast<std::int32_t>((x >> 8) % 20001) - 10000;
    }
    // Both even and odd widths are tried, including widths at and past the row length. At 1000, h
    // = 500 leaves no point with a full window, so the row must come back all zeros.
    for (int w : {2, 3, 4, 5, 8, 9, 20, 101, 450, 996, 997, 1000}) {
        // The fill of 7 catches any point the smoothing fails to write.
        std::vector<std::int32_t> out(v.size(), 7);
        const std::int32_t* in[] = {v.data()};
        std::int32_t* outs[] = {out.data()};
        calc_smooth_fly_rows(in, outs, static_cast<std::int64_t>(v.size()), w);
        EXPECT_EQ(out, smooth_reference(v, w)) << "window " << w;
    }
}

TEST_F(FlyWireSplit, SmoothedChannelsFollowTheVedbaWindow) {
    fly_offsets_reset();
    // calc_smooth_fly reads offset rows 90 to 95 and writes their smoothing, with width
    // vedba_slider_val, into rows 102 to 107.
    vedba_slider_val = 6;
    calc_smooth_fly();
    for (int k = 0; k < 6; ++k) {
        std::vector<std::int32_t> v(64);
        for (std::int64_t i = 0; i < 64; ++i) v[i] = graph_data.at(90 + k, i);
        const auto ref = smooth_reference(v, 6);
        for (std::int64_t i = 0; i < 64; ++i) ASSERT_EQ(graph_data.at(102 + k, i), ref[i]) << k << " " << i;
    }
}

TEST_F(FlyWireSplit, DisplayCopiesAndColours) {
    fly_offsets_reset();
    vedba_slider_val = 4;
    calc_smooth_fly();
    // This is set after the smoothing, so only offset row 91 is constant while its smoothed row
    // keeps the earlier values.
    for (std::int64_t i = 0; i < 64; ++i) graph_data.set(91, i, 2048);  // a constant channel
    const std::int64_t n = 64;
    // pass holds four sets of n three-component vectors and colour holds four sets of n RGBA
    // values, indexed as in the lambdas below.
    std::vector<double> pass(12 * n), colour(16 * n);
    const FlyChannelStats st = transfer_to_fly_pass_data(pass, colour, n, {50, 200});
    // Minimum and maximum are in channel units (row 90 equals row 96, 1000 to 1063), while range
    // is in scaled units, 63 / 4096 here.
    EXPECT_EQ(st.minimum[0], 1000);
    EXPECT_EQ(st.maximum[0], 1063);
    EXPECT_DOUBLE_EQ(st.range[1], 0.5) << "a constant channel takes range 0.5";
    for (double v : colour) ASSERT_TRUE(std::isfinite(v));
    const auto at = [&](int s, std::int64_t i, int c) { return pass[(s * n + i) * 3 + c]; };
    const auto col = [&](int s, std::int64_t i, int c) { return colour[(s * n + i) * 4 + c]; };
    // Sets 0 and 1 are the two sensors' offset rows and set 2 is the smoothed rows, each divided
    // by 4096.
    EXPECT_DOUBLE_EQ(at(0, 10, 0), 1010 / 4096.0);
    EXPECT_DOUBLE_EQ(at(1, 10, 2), graph_data.at(95, 10) / 4096.0);
    EXPECT_DOUBLE_EQ(at(2, 10, 0), graph_data.at(102, 10) / 4096.0);
    // Set 0, X: (v - m) / range x (200 - 50) / 255 + 50 / 255.
    EXPECT_NEAR(col(0, 63, 0), (63 / 4096.0) / (63 / 4096.0) * 150 / 255 + 50 / 255.0, 1e-12);
    // The channel minimum maps to the lower bound 50 / 255, and the maximum at point 63 maps to
    // 200 / 255.
    EXPECT_NEAR(col(0, 0, 0), 50 / 255.0, 1e-12);
    EXPECT_NEAR(col(0, 5, 1), 50 / 255.0, 1e-12) << "constant channel sits at the scale's foot";
    // Set 2 (smoothed 102) takes the statistics of channel 96.
    const double m96 = st.minimum[6] / 4096.0, r96 = st.range[6];
    EXPECT_NEAR(col(2, 30, 0), (at(2, 30, 0) - m96) / r96 * 150 / 255 + 50 / 255.0, 1e-12);
    // Every set's alpha is fixed at 0.4.
    for (int s = 0; s < 4; ++s) EXPECT_DOUBLE_EQ(col(s, 12, 3), 0.4);
}

// Two streams of 60 three-component float vectors are built, flywire1 = i × (c + 1) and flywire2 =
// -i + 100c, with the window spanning the whole stream.
class FlyWireTwoStreams : public ::testing::Test {
protected:
    void SetUp() override {
        load_empty_split(60);
        main_controls().reset_to_start();
        flywire1.assign(60 * 3, 0.0f);
        flywire2.assign(60 * 3, 0.0f);
        for (int i = 0; i < 60; ++i)
            for (int c = 0; c < 3; ++c) {
                flywire1[i * 3 + c] = static_cast<float>(i * (c + 1));
                flywire2[i * 3 + c] = static_cast<float>(-i + 100 * c);
            }
        flywire1_copy.assign(flywire1.size(), 0.0f);
        flywire2_copy.assign(flywire2.size(), 0.0f);
        flywire1_copy_save.clear();
        flywire2_copy_save.clear();
        Left_extreme_value = 0;
        Right_extreme_value = 59;
    }
    // The streams and save lists are shared state, so they are emptied before the next test.
    void TearDown() override {
        flywire1.clear();
        flywire2.clear();
        flywire1_copy_save.clear();
        flywire2_copy_save.clear();
    }
};

TEST_F(FlyWireTwoStreams, TwentyPointMeanWithTenZeroVectorsAtEachEnd) {
    // Points 10 to 49 take the mean of vectors i - 10 to i + 9. The ten points at each end have no
    // full window and stay zero.
    smooth_flywire();
    for (int i = 0; i < 60; ++i)
        for (int c = 0; c < 3; ++c) {
            double expected = 0;
            if (i >= 10 && i <= 49) {
                for (int j = i - 10; j <= i + 9; ++j) expected += flywire1[j * 3 + c];
                expected /= 20;
            }
            ASSERT_NEAR(flywire1_copy[i * 3 + c], expected, 1e-4) << i << " " << c;
        }
    // A line i x (c + 1): the mean of i - 10 ... i + 9 is i - 0.5 times (c + 1).
    EXPECT_FLOAT_EQ(flywire1_copy[20 * 3 + 1], 2 * 19.5f);
    EXPECT_FLOAT_EQ(flywire2_copy[49 * 3 + 2], -48.5f + 200);
}

TEST_F(FlyWireTwoStreams, NoMarkedEventsGiveEmptyLists) {
    // With no mark in the marked-events channel, nothing is collected.
    smooth_flywire();
    EXPECT_TRUE(flywire1_copy_filtered.empty());
    EXPECT_TRUE(flywire2_copy_filtered.empty());
    EXPECT_TRUE(flywire1_copy_filtered_adjusted.empty());
}

TEST_F(FlyWireTwoStreams, MarkedPointsInTheWindowAreCollectedAndAdjusted) {
    // Collection takes marks p with Left_extreme_value ≤ p < Right_extreme_value. Here those are
    // 20, 30 and 58, giving three vectors of three floats.
    for (int p : {5, 20, 30, 58, 59}) graph_data.set(ch::marked_events, p, 1);
    Left_extreme_value = 10;
    ControlStore& c = main_controls();
    c.set_text("flywire1_x_offset_tb", "1.5");
    c.set_text("flywire1_y_scale_tb", "2");
    c.set_text("flywire2_z_scale_tb", "abc");  // text zeroes that axis
    // Only the first nine entries of this 15-float list are meant to be overwritten.
    flywire1_copy_save.assign(3 * 5, -7.0f);  // longer than the filtered lists: the tail is kept
    smooth_flywire();
    // Marks at 20, 30 and 58 lie in [10, 59); 5 is left of the window, 59 is the right edge.
    ASSERT_EQ(flywire1_copy_filtered.size(), 9u);
    ASSERT_EQ(flywire2_copy_filtered.size(), 9u);
    EXPECT_FLOAT_EQ(flywire1_copy_filtered[0], flywire1_copy[20 * 3]);
    EXPECT_FLOAT_EQ(flywire1_copy_filtered[3], flywire1_copy[30 * 3]);
    // Point 58 lies past 49, where the 20-point mean left zeros.
    EXPECT_FLOAT_EQ(flywire1_copy_filtered[6], 0.0f) << "58 lies in the unsmoothed tail";
    ASSERT_EQ(flywire1_copy_filtered_adjusted.size(), 9u);
    // The x offset is subtracted and the y scale multiplies, so the adjustment works axis by axis.
    EXPECT_FLOAT_EQ(flywire1_copy_filtered_adjusted[0], flywire1_copy_filtered[0] - 1.5f);
    EXPECT_FLOAT_EQ(flywire1_copy_filtered_adjusted[1], flywire1_copy_filtered[1] * 2);
    // Indices 2 and 5 are flywire2's z values, zeroed by the scale box that is not a number; its y
    // at index 4 passes through unchanged.
    EXPECT_FLOAT_EQ(flywire2_copy_filtered_adjusted[2], 0.0f);
    EXPECT_FLOAT_EQ(flywire2_copy_filtered_adjusted[5], 0.0f);
    EXPECT_FLOAT_EQ(flywire2_copy_filtered_adjusted[4], flywire2_copy_filtered[4]);
    // The save list took the adjusted values as far as the filtered list reaches.
    for (std::size_t i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(flywire1_copy_save[i], flywire1_copy_filtered_adjusted[i]) << i;
    for (std::size_t i = 9; i < 15; ++i) EXPECT_FLOAT_EQ(flywire1_copy_save[i], -7.0f) << i;
}

TEST_F(FlyWireTwoStreams, WindowBeyondTheListsIsBounded) {
    // List 1 holds 30 vectors and list 2 only 20, shorter than the 60-point split. The mark at 40
    // lies past list 1, and even 25 lies past list 2.
    flywire1.resize(30 * 3);
    flywire2.resize(20 * 3);
    graph_data.set(ch::marked_events, 25, 1);
    graph_data.set(ch::marked_events, 40, 1);
    // A right edge far past the split leaves only the lists' own lengths to bound what is
    // collected.
    Right_extreme_value = 1000;
    smooth_flywire();
    EXPECT_EQ(flywire1_copy_filtered.size(), 3u) << "only the mark at 25 has a vector in list 1";
    EXPECT_TRUE(flywire2_copy_filtered.empty());
}

}  // namespace
}  // namespace zark
