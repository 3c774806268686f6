// The whole-file magnetometer arrays: every n-th point kept with its
// vectors, chunks laid out along one axis and moved to another, the chunk
// flags, and the build over a real whole-recording decode.
#include <gtest/gtest.h>

#include "import/whole_file_decode.h"
#include "vis/dead_reckoning_whole_file.h"
#include "orientation/state.h"
#include "vis/state.h"

namespace zark {
namespace {

// Rows of `total` points whose values tell the point apart: the field's x is
// the point number, y = 2 x point, z = −1; the acceleration 0.5, point / 1000, 1.
struct Rows {
    std::vector<float> mag, acc, pressure;
    explicit Rows(std::int64_t total) {
        for (std::int64_t p = 0; p < total; ++p) {
            mag.insert(mag.end(), {static_cast<float>(p), static_cast<float>(2 * p), -1.0f});
            acc.insert(acc.end(), {0.5f, static_cast<float>(p) / 1000.0f, 1.0f});
            pressure.push_back(static_cast<float>(1000 + p));
        }
    }
};

TEST(DrWholeFile, KeepsEveryNthPointWithItsVectors) {
    const Rows rows(10);
    const DrWholeFileArrays a = dr_whole_file_arrays(rows.mag, rows.acc, rows.pressure, 10, 3, 2, {4096, 0, -8192});
    ASSERT_EQ(a.kept, 4);  // points 0, 3, 6, 9
    ASSERT_EQ(a.mag.size(), 24u);
    for (std::int64_t k = 0; k < 4; ++k) {
        const auto p = static_cast<float>(3 * k);
        const auto* m = a.mag.data() + 6 * k;
        // The hard-iron offsets / 4096 are added to the field.
        EXPECT_EQ(m[3], p + 1.0f) << k;
        EXPECT_EQ(m[4], 2 * p) << k;
        EXPECT_EQ(m[5], -3.0f) << k;
        EXPECT_EQ(a.acc[6 * k + 4], p / 1000.0f) << k;
        EXPECT_EQ(a.pressure[static_cast<std::size_t>(k)], 1000 + p) << k;
    }
    // Rows shorter than the points read 0; a stride below 1 keeps every point.
    const DrWholeFileArrays b = dr_whole_file_arrays(rows.mag, rows.acc, rows.pressure, 12, 0, 5, {});
    ASSERT_EQ(b.kept, 12);
    EXPECT_EQ(b.mag[6 * 11 + 3], 0.0f);
    EXPECT_EQ(b.pressure[11], 0.0f);
    EXPECT_EQ(dr_whole_file_kept(0, 4), 0);
    EXPECT_EQ(dr_whole_file_kept(8, 4), 2);
    EXPECT_EQ(dr_whole_file_kept(9, 4), 3);
}

// One line per chunk above the overview, green where the chunk is shown.
TEST(DrWholeFile, SelectionIndicatorFollowsTheChunkFlags) {
    const Rows rows(10);
    DrWholeFileArrays a = dr_whole_file_arrays(rows.mag, rows.acc, rows.pressure, 10, 1, 4, {});  // chunks of 4: 3
    ASSERT_EQ(dr_whole_file_chunks(a), 3);
    a.loaded_select[0] = false;
    a.loaded_select[1] = true;
    a.loaded_select[2] = false;
    all_mag_selected_indicators(a);
    ASSERT_EQ(a.indicator.size(), 12u);
    ASSERT_EQ(a.indicator_colours.size(), 24u);
    const float x[3] = {-1.0f, -1.0f / 3.0f, 1.0f / 3.0f};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(a.indicator[4 * k], x[k]) << k;
        EXPECT_FLOAT_EQ(a.indicator[4 * k + 1], 1.0f) << k;
        EXPECT_FLOAT_EQ(a.indicator[4 * k + 2], x[k]) << k;
        EXPECT_FLOAT_EQ(a.indicator[4 * k + 3], 1.2f) << k;
        const bool shown = k == 1;
        for (std::size_t end = 0; end < 2; ++end) {
            const float* c = a.indicator_colours.data() + 8 * k + 4 * end;
            EXPECT_EQ(c[0], shown ? 0.0f : 1.0f) << k;
            EXPECT_EQ(c[1], shown ? 1.0f : 0.0f) << k;
        }
    }
    // A flag flipped, the indicator built again: that chunk turns green.
    a.loaded_select[2] = true;
    all_mag_selected_indicators(a);
    EXPECT_EQ(a.indicator_colours[8 * 2 + 1], 1.0f);
    // No points: no chunks, no lines.
    DrWholeFileArrays none = dr_whole_file_arrays({}, {}, {}, 0, 1, 4, {});
    all_mag_selected_indicators(none);
    EXPECT_TRUE(none.indicator.empty());
}

TEST(DrWholeFile, ChunksLaidOutAlongOneAxisThenAnother) {
    const Rows rows(7);
    DrWholeFileArrays a = dr_whole_file_arrays(rows.mag, rows.acc, rows.pressure, 7, 1, 3, {});
    all_mag_acc_pressure_spacing_process(a, 0, 2.5);
    for (std::int64_t k = 0; k < 7; ++k) {
        const double shift = static_cast<double>(k / 3) * 2.5;  // chunk index × spacing
        EXPECT_FLOAT_EQ(a.mag[6 * k], static_cast<float>(k + shift)) << k;
        EXPECT_FLOAT_EQ(a.acc[6 * k], static_cast<float>(0.5 + shift)) << k;
        EXPECT_FLOAT_EQ(a.mag[6 * k + 1], static_cast<float>(2 * k)) << k;
    }
    // Moved to z with another spacing: x is back at the vector's own value.
    all_mag_acc_pressure_spacing_process(a, 2, 1.0);
    for (std::int64_t k = 0; k < 7; ++k) {
        EXPECT_FLOAT_EQ(a.mag[6 * k], static_cast<float>(k)) << k;
        EXPECT_FLOAT_EQ(a.mag[6 * k + 2], static_cast<float>(-1.0 + static_cast<double>(k / 3))) << k;
        EXPECT_EQ(a.mag[6 * k + 5], -1.0f) << k;  // the vector itself never moves
    }
}

TEST(DrWholeFile, ChunkFlags) {
    struct Case {
        std::int64_t total, chunk;
        std::vector<std::size_t> shown;
    };
    // k = kept / chunk / 10; every (chunks / k)-th chunk shown, the first alone when k is 0.
    const Case cases[] = {
        {95, 10, {0}},                      // k 0
        {100, 10, {0}},                     // 10 chunks, k 1: every 10th, the first alone
        {400, 10, {0, 10, 20, 30}},         // 40 chunks, k 4: every 10th
        {205, 10, {0, 10, 20}},             // 21 chunks, k 2: every 10th
    };
    for (const Case& c : cases) {
        const Rows rows(1);
        const DrWholeFileArrays a = dr_whole_file_arrays(rows.mag, rows.acc, rows.pressure, c.total, 1, c.chunk, {});
        ASSERT_EQ(a.loaded_select.size(), 1000u);
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < 1000; ++i)
            if (a.loaded_select[i]) shown.push_back(i);
        EXPECT_EQ(shown, c.shown) << c.total;
    }
}

// Without an analysed recording there is nothing to read: the arrays stay
// empty and are marked undefined.
TEST(DrWholeFile, UnreadableRecordingLeavesNothing) {
    const int created = myVizCreated;
    myVizCreated = std::max(myVizCreated, 1);
    defined_total_mag_dr_data = 1;
    dr_whole_file.kept = 5;
    EXPECT_FALSE(dr_load_all_mag_etc(0));
    EXPECT_FALSE(defined_total_mag_dr_data);
    EXPECT_EQ(dr_whole_file.kept, 0);
    EXPECT_FALSE(dr_load_all_mag_etc(-1));
    myVizCreated = created;
}

}  // namespace
}  // namespace zark
