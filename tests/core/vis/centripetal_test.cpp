// The centripetal track: radius and swept angle of a steady turn, the
// summary values, a sample of exactly 1 g.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/channel_catalogue.h"
#include "vis/centripetal.h"

namespace zark {
namespace {

// Checks create_centripetal_vis over short g series built by hand. The fixture's load fills a
// ChannelMatrix with smoothed acceleration, roll and clock channels. It points DotPlotInputs at
// that matrix at 40 samples a second and sets a Visualisation of type 17 over every sample. Each
// test then calls the builder with a scale of 0.1. It reads back the point and colour buffers, the
// per-sample and summary values and the two time labels left on the Visualisation.
class Centripetal : public ::testing::Test {
protected:
    void load(const std::vector<double>& g) {
        const auto n = static_cast<std::int64_t>(g.size());
        ASSERT_TRUE(m.allocate(n));
        for (std::int64_t i = 0; i < n; ++i) {
            // Acceleration is stored as g × 4096, rounded, and roll as 500 per unit, so every
            // sample reads back a roll of 30; the seconds channel carries the sample index, which
            // the time labels show.
            m.set(ch::vesba_smoothed, i, static_cast<std::int32_t>(std::lround(g[static_cast<std::size_t>(i)] * 4096)));
            m.set(ch::roll_smoothed, i, 500 * 30);
            m.set(ch::hour, i, 7), m.set(ch::minute, i, 5), m.set(ch::second, i, static_cast<std::int32_t>(i));
            m.set(ch::day, i, 3), m.set(ch::month, i, 4), m.set(ch::year, i, 21);
        }
        in = DotPlotInputs{};
        in.data = &m;
        in.points = n;
        in.sampling_rate = 40;
        v = Visualisation{};
        v.vis_type = 17;
        v.vis_active = true;
        v.data_start_event = 0;
        // The stop event is inclusive, so n samples run from event 0 to n − 1.
        v.data_stop_event = n - 1;
    }
    ChannelMatrix m;
    DotPlotInputs in;
    Visualisation v;
};

TEST_F(Centripetal, ASteadyTwoGTurnHasRadiusSixPointTwoFive) {
    load(std::vector<double>(100, 2.0));
    // The third argument scales only the drawn radius: 6.25 × 0.1 gives the 0.625 checked below,
    // while the stored radius stays 6.25.
    create_centripetal_vis(v, in, 0.1);
    ASSERT_EQ(v.point_count, 100);
    ASSERT_EQ(v.buffers.points.size(), 3u * 101) << "the origin and one point per sample";
    ASSERT_EQ(v.buffers.colours.size(), 4u * 101);
    EXPECT_EQ(v.buffers.points[0], 0.0);
    // r = 2.5² / (2 − 1); the angle steps by 2.5 / (6.25 × 40) = 0.01 rad from −π.
    for (int i = 0; i < 100; ++i) {
        const double x = v.buffers.points[3 * (i + 1)], y = v.buffers.points[3 * (i + 1) + 1];
        ASSERT_NEAR(std::hypot(x, y), 0.625, 1e-5) << i;
        const double theta = -std::numbers::pi - 0.01 * (i + 1);
        ASSERT_NEAR(std::remainder(std::atan2(y, x) - theta, 2 * std::numbers::pi), 0.0, 1e-4) << i;
    }
    EXPECT_FLOAT_EQ(v.buffers.colours[4], 0.5f);
    EXPECT_FLOAT_EQ(v.buffers.colours[8], 0.3f);
    // Count, speed², rate, 5 values per sample, 7 summary values.
    ASSERT_EQ(v.centripetal_values.size(), 2u + 5 * 100 + 7);
    EXPECT_EQ(v.centripetal_counts, std::vector<std::int32_t>{100});
    EXPECT_FLOAT_EQ(v.centripetal_values[0], 6.25f);
    EXPECT_FLOAT_EQ(v.centripetal_values[1], 40.0f);
    EXPECT_FLOAT_EQ(v.centripetal_values[2 + 2], 6.25f) << "radius of sample 0";
    EXPECT_FLOAT_EQ(v.centripetal_values[2 + 3], 30.0f) << "roll";
    EXPECT_FLOAT_EQ(v.centripetal_values[2 + 4], 2.0f) << "acceleration";
    // The seven summary values follow the 2 header values and the 5 × 100 per-sample values.
    const float* s = v.centripetal_values.data() + 2 + 500;
    EXPECT_FLOAT_EQ(s[0], 0.0f) << "the first of equal peaks";
    EXPECT_FLOAT_EQ(s[1], 2.5f) << "100 samples at 40 Hz";
    EXPECT_FLOAT_EQ(s[2], 0.0f);
    // 99 chords of 0.01 rad on a circle of 6.25.
    EXPECT_NEAR(s[3], 99 * 2 * 6.25 * std::sin(0.005), 1e-3);
    EXPECT_NEAR(s[4], -std::numbers::pi - 0.01 * 50.5, 1e-4) << "mean angle";
    // Population deviation of the angles −π − 0.01k for k = 1 … 100: 0.01 × √(9999 / 12) ≈ 0.2887.
    EXPECT_NEAR(s[5], 0.01 * std::sqrt((100.0 * 100 - 1) / 12), 1e-4) << "standard deviation";
    // The last angle, after 100 steps of 0.01 rad.
    EXPECT_NEAR(s[6], -std::numbers::pi - 1.0, 1e-4);
    ASSERT_EQ(v.centripetal_times.size(), 2u);
    EXPECT_EQ(v.centripetal_times[0], "7:5:0.000 3/4/21") << "no leading zeros";
    EXPECT_EQ(v.centripetal_times[1], "7:5:99.000 3/4/21");
}

TEST_F(Centripetal, OneGSamplesGiveNoPointAndKeepTheAngle) {
    // A 1 g sample would make v² / (g − 1) divide by zero; it gets no point, so the three other
    // samples give three points plus the origin, all finite.
    load({2.0, 1.0, 1.0, 2.0, 3.0});
    create_centripetal_vis(v, in, 0.1);
    ASSERT_EQ(v.point_count, 3);
    ASSERT_EQ(v.buffers.points.size(), 3u * 4);
    for (double p : v.buffers.points) ASSERT_TRUE(std::isfinite(p));
    // The 2 g sample after the gap steps on from the first, not from two steps later.
    const double a1 = std::atan2(v.buffers.points[4], v.buffers.points[3]);
    const double a2 = std::atan2(v.buffers.points[7], v.buffers.points[6]);
    EXPECT_NEAR(std::remainder(a2 - a1, 2 * std::numbers::pi), -0.01, 1e-5);
    // Offset past the header and three drawn points of 5 values each; the 3 g peak is sample 4, at
    // 4 / 40 = 0.1 s.
    const float* s = v.centripetal_values.data() + 2 + 5 * 3;
    EXPECT_FLOAT_EQ(s[0], 4 / 40.0f) << "the peak at sample 4";
    EXPECT_FLOAT_EQ(s[1], 5 / 40.0f) << "the duration counts every sample";
    EXPECT_EQ(v.centripetal_counts[0], 5);
}

TEST_F(Centripetal, NoSamplesAndNoRate) {
    load({2.0, 2.0});
    in.sampling_rate = 0;  // not a number in the box: 40
    // A start event after the stop event leaves no sample: only the origin's three coordinates and
    // the 2 + 7 values remain, and they must stay finite with nothing to average.
    v.data_start_event = 1;
    v.data_stop_event = 0;
    create_centripetal_vis(v, in, 0.1);
    EXPECT_EQ(v.point_count, 0);
    EXPECT_EQ(v.buffers.points.size(), 3u);
    ASSERT_EQ(v.centripetal_values.size(), 2u + 7);
    // A rate of 0 is reported as 40 in the header.
    EXPECT_FLOAT_EQ(v.centripetal_values[1], 40.0f);
    for (float x : v.centripetal_values) EXPECT_TRUE(std::isfinite(x));
}

}  // namespace
}  // namespace zark
