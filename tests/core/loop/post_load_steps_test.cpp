// Steps of the post-load chain that work on the decoded split itself.
#include <gtest/gtest.h>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "loop/post_load.h"
#include "orientation/state.h"

namespace zark {
namespace {

class PostLoadSteps : public ::testing::Test {
protected:
    // Each test gets a split of 10 points, so the steps walk exactly those; SetUp sets
    // target_events to 10 to match the allocation.
    void SetUp() override {
        ASSERT_TRUE(graph_data.allocate(10));
        target_events = 10;
    }
    // The rows and the magnetometer offsets are globals, so they are released and zeroed here or
    // the next test would start from this one's values.
    void TearDown() override {
        graph_data.release();
        target_events = 0;
        magxoff = magyoff = magzoff = 0;
    }
};

TEST_F(PostLoadSteps, AccelerationMedianOfSevenPoints) {
    const std::int32_t values[10] = {5, 1, 9, 3, 7, 2, 8, 6, 4, 0};
    for (int i = 0; i < 10; ++i) {
        graph_data.set(ch::acc_decoded_x, i, values[i]);
        graph_data.set(ch::acc_decoded_z, i, -values[i]);
    }
    // The filter is checked on both the decoded rows and the acc_x and acc_z rows, so it must
    // write both.
    acceleration_median_filter();
    // Medians of the seven values around points 3 to 6; three points at each end 0.
    const std::int32_t expected[10] = {0, 0, 0, 5, 6, 6, 4, 0, 0, 0};
    // Point 3 takes points 0 to 6, {5, 1, 9, 3, 7, 2, 8}, sorted {1, 2, 3, 5, 7, 8, 9}, median 5;
    // point 6 takes {3, 7, 2, 8, 6, 4, 0}, median 4; z holds the negated values, so its medians
    // are negated too.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(graph_data.at(ch::acc_decoded_x, i), expected[i]) << i;
        EXPECT_EQ(graph_data.at(ch::acc_x, i), expected[i]) << i;
        EXPECT_EQ(graph_data.at(ch::acc_decoded_z, i), -expected[i]) << i;
        EXPECT_EQ(graph_data.at(ch::acc_z, i), -expected[i]) << i;
    }
}

TEST_F(PostLoadSteps, MagnetometerYRepairedOnlyWhereItDropped) {
    // Each case gives x and z as the offset plus a fraction of 4096, so after the offset is taken
    // off, 1024 is 0.25 and 2458 is about 0.6.
    magxoff = 100, magyoff = 20, magzoff = -50;
    struct Case {
        std::int32_t x, y, z, expected_y;
    };
    const Case cases[] = {
        {100 + 1024, -20000, -50 + 1024, -1678},  // x = z = 0.25: -sqrt(0.172025) x 4096 + 20, truncated
        {100 + 1024, -5000, -50 + 1024, -5000},   // not below -10,000: kept
        {100 + 2458, -10001, -50, 20},            // x = 0.6: no real root, 0 + magyoff
    };
    for (int i = 0; i < 3; ++i) {
        graph_data.set(ch::mag_x, i, cases[i].x);
        graph_data.set(ch::mag_y, i, cases[i].y);
        // The decoded y row is set as well because the repair is checked on both rows.
        graph_data.set(ch::mag_decoded_y, i, cases[i].y);
        graph_data.set(ch::mag_z, i, cases[i].z);
    }
    repair_magnetometer_y();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(graph_data.at(ch::mag_y, i), cases[i].expected_y) << i;
        EXPECT_EQ(graph_data.at(ch::mag_decoded_y, i), cases[i].expected_y) << i;
    }
}

}  // namespace
}  // namespace zark
