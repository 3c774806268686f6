#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "channels/dynamic_acceleration.h"
#include "channels/cumulative_heading.h"
#include "channels/white_line_statistics.h"
#include "core/display_state.h"
#include "orientation/heading.h"
#include "channels/later_steps.h"
#include "channels/state.h"
#include "channel_fixture.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "core/notifications.h"

namespace zark {
namespace {

using testing_support::fill;
using testing_support::load_empty_split;

// Acceleration as decoded: the decoders fill channels 49 to 51 and, with no
// offsets, the working channels 0 to 2 alike.
void set_acceleration(int axis, std::int64_t i, std::int32_t v) {
    graph_data.set(ch::acc_decoded_x + axis, i, v);
    graph_data.set(ch::acc_x + axis, i, v);
}
// The first recomputation of a loaded split: the load asks for the
// acceleration and magnetometer smoothing.
void first_pass_of_split() {
    acc_smoothing_level_adjusted = true;
    mag_smoothing_changed = true;
    recalc_vedba();
}
void constant_acceleration(std::int32_t x, std::int32_t y, std::int32_t z) {
    for (std::int64_t i = 0; i < graph_data.points(); ++i) {
        set_acceleration(0, i, x);
        set_acceleration(1, i, y);
        set_acceleration(2, i, z);
    }
}

TEST(DynamicAcceleration, ConstantAccelerationGivesNoDynamicPart) {
    // Static VeSBA of a constant reading, and animal g folded about 1 g.
    struct Case {
        std::int32_t z;
        std::int32_t vesba, animal_g;
    };
    for (const Case c : {Case{4096, 4096, 4096}, Case{3686, 3686, 4506}, Case{8192, 8192, 8192}}) {
        load_empty_split(400);
        constant_acceleration(0, 0, c.z);
        first_pass_of_split();
        const std::int64_t half = vedba_window_width_val / 2;
        for (std::int64_t i = 0; i < 400; ++i) {
            const bool computed = i >= half && i < 400 - half;
            ASSERT_EQ(graph_data.at(ch::vedba, i), 0) << i;
            ASSERT_EQ(graph_data.at(ch::odba, i), 0) << i;
            ASSERT_EQ(graph_data.at(ch::dynamic_z, i), 0) << i;
            ASSERT_EQ(graph_data.at(ch::vesba, i), computed ? c.vesba : 0) << "z " << c.z << " at " << i;
            ASSERT_EQ(graph_data.at(ch::vesba_plus, i), computed ? c.animal_g : 0) << i;
        }
        // The working acceleration is the decoded one (no offsets), and its
        // vector sum is the reading itself.
        EXPECT_EQ(graph_data.at(ch::acc_z, 200), c.z);
        EXPECT_EQ(graph_data.at(ch::acc_vector_sum, 200), c.z);
        EXPECT_EQ(graph_data.at(158, 200), c.animal_g);
    }
}

TEST(DynamicAcceleration, SquareWaveByHandAndAxisWeights) {
    // X alternates +-2048 around 0 with a window of 2: the window [i-1, i]
    // always averages to 0, so the dynamic part is the reading itself: 0.5 g.
    load_empty_split(50);
    for (std::int64_t i = 0; i < 50; ++i) set_acceleration(0, i, (i % 2) ? 2048 : -2048);
    vedba_window_width_val = 2;
    recalc_vedba();
    for (std::int64_t i = 1; i < 49; ++i) {
        ASSERT_EQ(graph_data.at(ch::vedba, i), 2048) << i;
        ASSERT_EQ(graph_data.at(ch::odba, i), 2048) << i;
        ASSERT_EQ(graph_data.at(ch::dynamic_x, i), (i % 2) ? 2048 : -2048) << i;
        ASSERT_EQ(graph_data.at(41, i), 2048 * 2048) << i;
        ASSERT_EQ(graph_data.at(ch::vesba, i), 0) << i;
    }
    EXPECT_EQ(graph_data.at(ch::vedba, 0), 0);
    EXPECT_EQ(graph_data.at(ch::vedba, 49), 0);

    // Without X in VeDBA and ODBA the wave is gone from both.
    vedba_component_x_cb_val = false;
    odba_component_x_cb_val = false;
    vedba_changed = true;
    recalc_vedba();
    EXPECT_EQ(graph_data.at(ch::vedba, 20), 0);
    EXPECT_EQ(graph_data.at(ch::odba, 20), 0);
    EXPECT_EQ(graph_data.at(ch::dynamic_x, 20), -2048);
}

TEST(DynamicAcceleration, LargeValuesSaturateInsteadOfWrapping) {
    // A 20 g step: the squared dynamic acceleration exceeds the 32-bit range.
    load_empty_split(40);
    for (std::int64_t i = 20; i < 40; ++i) set_acceleration(0, i, 81920);
    vedba_window_width_val = 10;
    // GPS speed of 1,000,000 over a small VeDBA: the quotient exceeds 32 bits.
    gps = 1;
    fill(ch::gps_fix, 4095);
    fill(ch::gps_speed, 1'000'000);
    recalc_vedba();
    // At point 20 the window mean is 10 g: e = 40960, e^2 = 1,677,721,600 still fits.
    EXPECT_EQ(graph_data.at(41, 20), 40960 * 40960);
    for (std::int64_t i = 5; i < 35; ++i) {
        ASSERT_GE(graph_data.at(41, i), 0) << i;
        ASSERT_GE(graph_data.at(ch::speed_over_vedba, i), 0) << i;
    }
    // Where VeDBA is 0 (flat stretch), channel 23 is not written.
    EXPECT_EQ(graph_data.at(ch::speed_over_vedba, 8), 0);
    // Point 19: the window holds 4 points of 20 g, VeDBA = 8 g = 32768, and
    // 1e6 x 4096 / 32768 = 125000 (the product needs 64 bits).
    EXPECT_EQ(graph_data.at(ch::vedba, 19), 32768);
    EXPECT_EQ(graph_data.at(ch::speed_over_vedba, 19), 125000);
    EXPECT_EQ(graph_data.at(ch::speed_over_vedba, 16), 500000);
}

// Without GPS the VeDBA pass neither reads the GPS rows nor writes the speed
// per VeDBA: none of the three is taken for writing, so the next load has
// nothing of theirs to clear.
TEST(DynamicAcceleration, WithoutGpsTheGpsRowsAreNotTaken) {
    load_empty_split(40);
    for (std::int64_t i = 20; i < 40; ++i) set_acceleration(0, i, 8192);
    vedba_window_width_val = 10;
    gps = 0;
    recalc_vedba();
    EXPECT_NE(graph_data.at(ch::vedba, 19), 0);
    for (int row : {ch::gps_fix, ch::gps_speed, ch::speed_over_vedba}) EXPECT_FALSE(graph_data.row_written(row)) << row;
}

TEST(DynamicAcceleration, SquaredDynamicAccelerationSaturates) {
    load_empty_split(40);
    for (std::int64_t i = 20; i < 40; ++i) set_acceleration(0, i, 200000);  // about 49 g
    vedba_window_width_val = 10;
    recalc_vedba();
    // At point 20 the window mean is 100000: e = 100000, e^2 = 1e10.
    EXPECT_EQ(graph_data.at(41, 20), std::numeric_limits<std::int32_t>::max());
}

TEST(DynamicAcceleration, ActivityBlocks) {
    struct Case {
        const char* what;
        std::string seconds, freq;
        std::int64_t written_up_to;  // points [0, written_up_to) get block sums
        std::int32_t first_block_sum;
    };
    const Case cases[] = {
        {"25-point blocks: the block starting at 75 is not below 100 - 25", "25", "1", 75, 25 * 4096},
        {"block longer than the split writes nothing", "200", "1", 0, 0},
        {"block of 0 points writes nothing and ends", "0", "1", 0, 0},
        {"frequency of 0 writes nothing", "25", "0", 0, 0},
        {"period that is not a whole number counts as 60", "2.5", "1", 60, 60 * 4096},
    };
    for (const auto& c : cases) {
        load_empty_split(100);
        fill(ch::vedba, 4096);
        fill(ch::activity, -7);
        channel_controls.activity_tb = c.seconds;
        channel_controls.freq_det_val = c.freq;
        calculate_activity();
        for (std::int64_t i = 0; i < 100; ++i) {
            ASSERT_EQ(graph_data.at(ch::activity, i), i < c.written_up_to ? c.first_block_sum : -7)
                << c.what << " at " << i;
        }
    }
}

TEST(DynamicAcceleration, ForcePower) {
    // 2 g on Z, mass and velocity 1, post-smoothing 2: the folded vector sum
    // less 1 g is 4096, P = 9.81 x 4096 = 40181 (truncated), and the window of
    // two points divided by 2 gives it back.
    load_empty_split(60);
    constant_acceleration(0, 0, 8192);
    vecsum_force_power_cb_val = true;
    // Ticked here without its box: unticked again however the test ends, so
    // a later load does not show the "Power" its box does not hold.
    struct Untick {
        ~Untick() { vecsum_force_power_cb_val = false; }
    } untick;
    first_pass_of_split();
    const std::int64_t edge = vedba_slider_val / 2;
    for (std::int64_t i = edge + 1; i < 60 - edge - 1; ++i) {
        ASSERT_EQ(graph_data.at(ch::acc_vector_sum_smoothed, i), 40181) << i;
    }
    EXPECT_EQ(graph_data.at(159, 30), 8192);  // fold of the 0 written before the power
    EXPECT_EQ(graph_data.at(ch::acc_vector_sum_smoothed, 0), 0);
}

TEST(DynamicAcceleration, TypedOffsetMovesSliderAndIsTakenOnce) {
    load_empty_split(100);
    constant_acceleration(1000, 0, 4096);
    channel_controls.acc_cor_x = "0.1";
    recalc_vedba();
    EXPECT_EQ(channel_controls.accx_offset_slider, 350);
    EXPECT_EQ(accx_offset_slider_val, 350);
    EXPECT_EQ(graph_data.at(ch::acc_x, 10), 590);  // trunc(1000 - 409.6)
    EXPECT_FLOAT_EQ(_2d_graphs_acc_mag_corrections_acc_offset_scale_vals[0], 0.1f);

    // The same settings again: nothing moved, the working acceleration is not
    // recomputed (a later edit of the decoded row stays out of channel 0).
    fill(ch::acc_decoded_x, 5000);
    reset_later_step_counts();
    recalc_vedba();
    EXPECT_EQ(graph_data.at(ch::acc_x, 10), 590);
    EXPECT_EQ(later_step_counts().run(LaterStep::rebuild_visualisations), 0);

    // Moving the slider rewrites the box from it.
    channel_controls.accx_offset_slider = 240;
    recalc_vedba();
    EXPECT_EQ(channel_controls.acc_cor_x, "-0.01");
    EXPECT_EQ(graph_data.at(ch::acc_x, 10), 5040);  // trunc(5000 + 40.96)
}

TEST(DynamicAcceleration, OffsetBoxesOutOfRangeOrNotNumbers) {
    struct Case {
        const char* text;
        int slider;
        const char* box_after;
    };
    const Case cases[] = {{"0.3", 500, "0.25"}, {"-1", 0, "-0.25"}, {"abc", 250, "0"}, {"0.005", 255, "0.005"}};
    for (const auto& c : cases) {
        load_empty_split(20);
        channel_controls.acc_cor_y = c.text;
        recalc_vedba();
        EXPECT_EQ(channel_controls.accy_offset_slider, c.slider) << c.text;
        EXPECT_EQ(channel_controls.acc_cor_y, c.box_after) << c.text;
    }
}

TEST(DynamicAcceleration, OneChangeRunsEachFollowUpOnce) {
    // The loop follows the derived channels' requests for the heading in the program.
    const Notifications::Subscription heading = follow_heading_requests(notifications());
    load_empty_split(300);
    constant_acceleration(100, -200, 4096);
    fill(ch::mag_decoded_x, 3000);
    recalc_vedba();  // first pass of the split
    reset_later_step_counts();

    vedba_changed = true;
    mag_smoothing_changed = true;
    acc_smoothing_level_adjusted = true;
    recalc_vedba();
    const auto& n = later_step_counts();
    for (LaterStep s : {LaterStep::rebuild_visualisations, LaterStep::differential_refresh, LaterStep::ppam,
                        LaterStep::acc_trace_buffers, LaterStep::mag_trace_buffers,
                        LaterStep::orientation_trace_buffers, LaterStep::turning_point_data})
        EXPECT_EQ(n.run(s), 1) << static_cast<int>(s);
    EXPECT_EQ(n.pitch_roll_heading_smoothing, 1);
    EXPECT_FALSE(vedba_changed);
    EXPECT_FALSE(mag_smoothing_changed);
    EXPECT_FALSE(acc_smoothing_level_adjusted);

    // A second caller with nothing changed runs nothing further.
    reset_later_step_counts();
    recalc_vedba();
    for (int s = 0; s < kLaterStepCount; ++s) EXPECT_EQ(later_step_counts().runs[s], 0) << s;
}

TEST(DynamicAcceleration, MagnetometerSmoothingRemovesHardIronOffsets) {
    load_empty_split(100);
    fill(ch::mag_decoded_x, 5000);
    fill(ch::mag_decoded_y, -3000);
    fill(ch::mag_decoded_z, 100);
    magxoff = 1000;
    magyoff = -500;
    magzoff = 0;
    channel_controls.magnetometer_smoothing = 10;
    mag_smoothing_changed = true;
    recalc_vedba();
    EXPECT_EQ(graph_data.at(ch::mag_smoothed_x, 50), 4000);
    EXPECT_EQ(graph_data.at(ch::mag_smoothed_y, 50), -2500);
    EXPECT_EQ(graph_data.at(ch::mag_smoothed_z, 50), 100);
    EXPECT_EQ(graph_data.at(ch::mag_smoothed_x, 4), 0);   // edge of w/2 points
    EXPECT_EQ(graph_data.at(ch::mag_smoothed_x, 5), 4000);
    EXPECT_EQ(graph_data.at(ch::mag_smoothed_x, 95), 0);

    reset_ch108_no_offsets();
    EXPECT_EQ(graph_data.at(ch::mag_smoothed_x, 50), 5000);
}

TEST(DynamicAcceleration, SmoothedChannelsUseTheirWidthsAndPasses) {
    load_empty_split(200);
    graph_data.set(ch::vedba, 100, 7000);
    graph_data.set(ch::analogue, 100, 7000);
    vedba_smooth_value = 1;  // raised to 2
    calc_smooth_vedba();
    EXPECT_EQ(graph_data.at(ch::vedba_smoothed, 100), 3500);
    EXPECT_EQ(graph_data.at(ch::vedba_smoothed, 101), 3500);
    EXPECT_EQ(graph_data.at(ch::vedba_smoothed, 99), 0);
    EXPECT_DOUBLE_EQ(vedba_smoothed_max_val, 3500 / 4096.0);
    EXPECT_DOUBLE_EQ(vedba_smoothed_min_val, 0.0);

    analogue_smoothing_slider_val = 7;
    _3d_2d_amp_offs_sliders[passes_row::analogue][31] = 0;  // no passes: all 0
    smooth_analogue_channel();
    EXPECT_EQ(graph_data.at(ch::analogue_smoothed, 100), 0);
    _3d_2d_amp_offs_sliders[passes_row::analogue][31] = 1;
    smooth_analogue_channel();
    EXPECT_EQ(graph_data.at(ch::analogue_smoothed, 100), 1000);
}

TEST(DynamicAcceleration, UndersampledRawSkipsTheAccelerationSteps) {
    load_empty_split(100);
    constant_acceleration(0, 0, 4096);
    undersampled_raw = 1;
    first_pass_of_split();
    EXPECT_EQ(graph_data.at(ch::vesba, 50), 0);
    EXPECT_EQ(graph_data.at(ch::acc_smoothed_z, 50), 0);
    // The vector sums are still formed.
    EXPECT_EQ(graph_data.at(ch::acc_vector_sum, 50), 4096);
}

TEST(DynamicAcceleration, OwnRawFilesTakeTheMagnetometerFromTheWorkingChannels) {
    load_empty_split(60);
    fill(ch::mag_x, 7000);
    raw = 1;
    mag_smoothing_changed = true;
    recalc_vedba();
    EXPECT_EQ(graph_data.at(ch::mag_decoded_x, 0), 7000);
    EXPECT_EQ(graph_data.at(ch::mag_smoothed_x, 30), 7000);
}

TEST(DynamicAcceleration, FileKindsThatAlwaysTakeTheOffsetBoxes) {
    // .col files recompute the working acceleration from the boxes on every
    // pass, even when nothing moved.
    load_empty_split(40);
    constant_acceleration(1000, 0, 0);
    col_file = 1;
    channel_controls.acc_cor_x = "0.1";
    recalc_vedba();
    fill(ch::acc_decoded_x, 2000);
    recalc_vedba();
    EXPECT_EQ(graph_data.at(ch::acc_x, 5), 1590);  // trunc(2000 - 409.6)
}

TEST(DynamicAcceleration, RecalculateActivityAlone) {
    load_empty_split(100);
    fill(ch::vedba, 10);
    channel_controls.activity_tb = "5";
    channel_controls.freq_det_val = "2";
    activity_set_button_Click();
    EXPECT_EQ(graph_data.at(ch::activity, 0), 100);
    EXPECT_EQ(graph_data.at(ch::activity, 89), 100);
    EXPECT_EQ(graph_data.at(ch::activity, 90), 0);
    EXPECT_EQ(later_step_counts().run(LaterStep::differential_refresh), 1);
    EXPECT_EQ(later_step_counts().run(LaterStep::redraw), 1);
    EXPECT_EQ(graph_data.at(ch::vesba, 50), 0);  // nothing else recomputed
}

TEST(DynamicAcceleration, NothingLoadedOrSplitShorterThanTheWindows) {
    // The power is ticked below without its box: unticked again however the
    // test ends, so a later load does not show a "Power" its box does not hold.
    struct Untick {
        ~Untick() { vecsum_force_power_cb_val = false; }
    } untick;
    for (std::int64_t points : {0, 1, 5}) {
        load_empty_split(points == 0 ? 1 : points);
        if (points == 0) {
            // Nothing loaded, although a split length is set.
            graph_data.release();
            target_events = 100;
        }
        constant_acceleration(0, 0, 4096);
        vecsum_force_power_cb_val = points == 5;
        vedba_window_width_val = 1000;
        first_pass_of_split();
        calculate_activity();
        calculate_vedba_sum();
        calculate_magnetic_heading();
        calculate_cumulative_heading_percentage();
        for (std::int64_t i = 0; i < points; ++i) EXPECT_EQ(graph_data.at(ch::vesba, i), 0);
    }
}

}  // namespace
}  // namespace zark
