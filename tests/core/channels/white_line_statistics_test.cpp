/*
 * Tests the statistics that calculate_vedba_sum computes between two white lines. Each test fills
 * a fresh split, sets the slider, smoothing and display globals, makes one call, and reads the
 * shared result globals back. The slider values are offsets from Left_extreme_value. Points before
 * smooth_Range are dropped. Acceleration and heading channels are read in units of 4096, and
 * pressure in units of 100000.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "channel_fixture.h"
#include "channels/state.h"
#include "channels/white_line_statistics.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "import/state.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

// Fills a 200-point split with a vedba ramp (i * 41) and constant channels, so each mean is exact.
// Left_extreme_value is set to 50, so slider 0 is point 50.
void ramp_split() {
    load_empty_split(200);
    for (std::int64_t i = 0; i < 200; ++i) {
        graph_data.set(ch::vedba, i, static_cast<std::int32_t>(i * 41));
        graph_data.set(ch::vesba, i, 4096);
        graph_data.set(41, i, 4096 * 16);
        graph_data.set(ch::dynamic_x, i, 2048);
        graph_data.set(ch::acc_smoothed_z, i, -4096);
        graph_data.set(ch::pressure, i, static_cast<std::int32_t>(100'000'000 + i * 1000));
    }
    Left_extreme_value = 50;
}

TEST(WhiteLineStatistics, SumsMeansAndReversedLines) {
    for (bool reversed : {false, true}) {
        ramp_split();
        // Either slider order selects the same 60 points, because the lower and upper line are
        // taken from the two values whichever way round they are.
        values_slider_value = reversed ? 59 : 0;   // points 50 .. 109
        values2_slider_value = reversed ? 0 : 59;
        white_lines_changed = true;
        calculate_vedba_sum();
        EXPECT_FALSE(white_lines_changed);
        double expected = 0;
        for (int i = 50; i <= 109; ++i) expected += i * 41 / 4096.0;
        EXPECT_NEAR(vedba_sum_value, expected, 1e-9) << reversed;
        EXPECT_NEAR(mean_vedba_tb_Text, expected / 60, 1e-12) << reversed;
        // Each point adds 4096 / 4096 = 1, so the sum equals the point count of 60.
        EXPECT_NEAR(vesba_sum_value, 60.0, 1e-12);
        // The mean of 16 on channel 41 is read as a variance, and its square root 4 is the
        // standard deviation.
        EXPECT_NEAR(var_accx, 16.0, 1e-12);  // sum of channel 41 / 4096 over n
        EXPECT_NEAR(stan_dev_accx, 4.0, 1e-12);
        EXPECT_NEAR(mean_accx_tb_Text, 0.5, 1e-12);
        EXPECT_NEAR(mean_acczs_tb_Text, -1.0, 1e-12);
        EXPECT_EQ(var_vedba, 0.0);
        EXPECT_NEAR(pressure_max_Text, (100'000'000 + 109 * 1000) / 100000.0, 1e-9);
        EXPECT_NEAR(pressure_min_Text, (100'000'000 + 50 * 1000) / 100000.0, 1e-9);
    }
}

TEST(WhiteLineStatistics, IntervalStartsAfterTheSmoothingEdge) {
    ramp_split();
    Left_extreme_value = 0;
    values_slider_value = 5;
    values2_slider_value = 24;
    smooth_Range = 20;
    calculate_vedba_sum();
    // Lines at 5 and 24 with smooth_Range 20 leave only points 20 to 24, so the sum is 5.
    EXPECT_NEAR(vesba_sum_value, 5.0, 1e-12);  // points 20 .. 24
    EXPECT_NEAR(mean_vedba_tb_Text, (20 + 21 + 22 + 23 + 24) * 41 / 4096.0 / 5, 1e-12);
}

TEST(WhiteLineStatistics, EmptyIntervalGivesZerosNotNaN) {
    ramp_split();
    Left_extreme_value = 0;
    values_slider_value = 3;
    values2_slider_value = 10;  // both lines inside the smoothing edge
    smooth_Range = 20;
    // The preset 99 shows that an empty interval overwrites the old result with 0.
    vedba_sum_value = 99;
    calculate_vedba_sum();
    for (double v : {vedba_sum_value, mean_vedba_tb_Text, var_accx, stan_dev_accx, mean_accx_tb_Text,
                     compass_heading_mean_text, compass_heading_mean_r_value_text, pressure_max_Text}) {
        EXPECT_FALSE(std::isnan(v));
        EXPECT_EQ(v, 0.0);
    }
}

TEST(WhiteLineStatistics, CircularMeanHeading) {
    load_empty_split(100);
    for (std::int64_t i = 0; i < 100; ++i)
        graph_data.set(ch::heading, i, (i % 2 ? 350 : 10) * 4096);
    smooth_Range = 0;
    values_slider_value = 0;
    values2_slider_value = 99;
    calculate_vedba_sum();
    const double m = compass_heading_mean_text;
    EXPECT_TRUE(m < 1e-9 || m > 360 - 1e-9) << m;  // north, not 180
    // The unit vectors at 10 and 350 degrees average to (cos 10°, 0), so the resultant length is
    // cos 10° and the mean heading is north.
    EXPECT_NEAR(compass_heading_mean_r_value_text, std::cos(10 * 3.14159265358979323846 / 180), 1e-12);
    // heading_1_Text is the heading at the first line (point 0, 10 degrees) and heading_2_Text is
    // the heading at the second line (point 99, 350 degrees).
    EXPECT_NEAR(heading_1_Text, 10.0, 1e-12);
    EXPECT_NEAR(heading_2_Text, 350.0, 1e-12);
}

TEST(WhiteLineStatistics, AltitudeWhenMetresAreShown) {
    ramp_split();
    values_slider_value = 0;
    values2_slider_value = 0;  // one point: 50
    disp_press_metres_val = true;
    channel_controls.ground_pressure = "1000.5";
    calculate_vedba_sum();
    const double p = (100'000'000 + 50 * 1000) / 100000.0;
    // A pressure of 1000.5 equal to the ground pressure gives an altitude of 0 from the barometric
    // formula.
    EXPECT_NEAR(pressure_max_Text, 44330.0 * (1 - std::pow(p / 1000.5, 0.19029495718363465)), 1e-9);
    // Unparseable ground pressure text falls back to 1000.0.
    channel_controls.ground_pressure = "abc";
    calculate_vedba_sum();
    EXPECT_NEAR(pressure_max_Text, 44330.0 * (1 - std::pow(p / 1000.0, 0.19029495718363465)), 1e-9);
    keller = 1;  // depth in metres from a Keller sensor
    calculate_vedba_sum();
    // With keller set, the raw value is divided by 10000 instead of the altitude formula being
    // applied.
    EXPECT_NEAR(pressure_max_Text, (100'000'000 + 50 * 1000) / 10000.0, 1e-9);
}

}  // namespace
}  // namespace zark
