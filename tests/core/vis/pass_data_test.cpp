// The 3D data feed: the nine blocks of vectors, channel 88 and the distance
// selection that scales block 5.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/channel_catalogue.h"
#include "vis/pass_data.h"

namespace zark {
namespace {

class PassData : public ::testing::Test {
protected:
    static constexpr std::int64_t kPoints = 5;
    void SetUp() override {
        ASSERT_TRUE(m.allocate(kPoints));
        // Channel c at point i holds c·1000 + i.
        for (int c = 0; c < kNumberOfChannels; ++c) {
            for (std::int64_t i = 0; i < kPoints; ++i) m.set(c, i, c * 1000 + static_cast<int>(i));
        }
        pass.assign(27 * kPoints, -7.0f);
        maxmin.assign(20, 0.0);
        in.data = &m;
        in.points = kPoints;
        in.magxoff = 10;
        in.magyoff = 20;
        in.magzoff = 30;
        in.magspdxoff = 1;
        in.magspdyoff = 2;
        in.magspdzoff = 3;
        in.pass_data = pass;
        in.maxminarray = maxmin;
    }
    float at(int block, std::int64_t i, int axis) const { return pass[static_cast<std::size_t>((block * kPoints + i) * 3 + axis)]; }

    ChannelMatrix m;
    std::vector<float> pass;
    std::vector<double> maxmin;
    PassDataInputs in;
};

TEST_F(PassData, BlocksOfChannelsAndOffsets) {
    const std::array<float, 3> g = transfer_acc_data_to_pass_data(in, 2);
    transfer_mag_data_to_pass_data(in);
    struct Case { int block; int first; std::array<int, 3> off; };
    const Case cases[] = {
        {0, 0, {0, 0, 0}}, {1, 3, {10, 20, 30}}, {2, 14, {0, 0, 0}},   {3, 53, {10, 20, 30}},
        {4, 73, {0, 0, 0}}, {7, 108, {0, 0, 0}}, {8, 120, {1, 2, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.block);
        for (std::int64_t i = 0; i < kPoints; ++i) {
            for (int a = 0; a < 3; ++a) {
                const double expected = ((k.first + a) * 1000 + i - k.off[a]) / 4096.0;
                EXPECT_FLOAT_EQ(at(k.block, i, a), static_cast<float>(expected));
            }
        }
    }
    // Blocks 5 and 6: smoothed acceleration over channel 88 (no selection: the same).
    for (int a = 0; a < 3; ++a) {
        const double expected = ((14 + a) * 1000 + 3) / (88.0 * 1000 + 3);
        EXPECT_FLOAT_EQ(at(6, 3, a), static_cast<float>(expected));
        EXPECT_FLOAT_EQ(at(5, 3, a), static_cast<float>(expected));
    }
    EXPECT_FLOAT_EQ(g[1], 1002 / 4096.0f);
}

TEST_F(PassData, DistanceSelectionScalesBlockFive) {
    // Selection 5: VeDBA (channel 9) ÷ 4096 over its range.
    calculate_min_max_pressure(in);
    EXPECT_DOUBLE_EQ(maxmin[10], 9000 / 4096.0);
    EXPECT_DOUBLE_EQ(maxmin[11], 9004 / 4096.0);
    EXPECT_DOUBLE_EQ(maxmin[8], 0.0);   // selection 4: 0 .. the point count
    EXPECT_DOUBLE_EQ(maxmin[9], 5.0);
    in.distance_selection = 5;
    in.second_sphere_radius = 2.0;
    struct Case { bool invert; std::int64_t i; double f; };
    const Case cases[] = {{false, 0, 0.0}, {false, 4, 1.0}, {false, 1, 0.25}, {true, 0, 1.0}, {true, 3, 0.25}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.i);
        in.distance_invert = k.invert;
        opengl_pressure_range_calculate(in);
        for (int a = 0; a < 3; ++a) {
            const double unit = ((14 + a) * 1000 + k.i) / (88.0 * 1000 + k.i);
            EXPECT_NEAR(at(5, k.i, a), unit * (1 + k.f) * 2.0, 1e-5);
            EXPECT_NEAR(at(6, k.i, a), unit, 1e-6);
        }
    }
}

TEST_F(PassData, PointsWithoutAccelerationMagnitudeAreSkipped) {
    m.set(ch::acc_normalised, 2, 0);
    opengl_pressure_range_calculate(in);
    EXPECT_FLOAT_EQ(at(5, 2, 0), -7.0f);
    EXPECT_FLOAT_EQ(at(6, 2, 1), -7.0f);
    EXPECT_NE(at(6, 1, 1), -7.0f);
}

TEST_F(PassData, AccelerationMagnitudeChannel) {
    m.set(ch::acc_smoothed_x, 1, 4096 * 3);
    m.set(ch::acc_smoothed_y, 1, 0);
    m.set(ch::acc_smoothed_z, 1, -4096 * 4);
    normalise_acc_data(m, kPoints);
    EXPECT_EQ(m.at(ch::acc_normalised, 1), 5 * 4096);
    const double x = 14000, y = 15000, z = 16000;
    EXPECT_EQ(m.at(ch::acc_normalised, 0), static_cast<std::int32_t>(std::sqrt(x * x + y * y + z * z)));
}

TEST_F(PassData, TooSmallFeedIsLeftAlone) {
    std::vector<float> small(10, -1.0f);
    in.pass_data = small;
    transfer_mag_data_to_pass_data(in);
    transfer_acc_data_to_pass_data(in, 0);
    for (float f : small) EXPECT_EQ(f, -1.0f);
}

}  // namespace
}  // namespace zark
