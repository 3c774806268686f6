// The Marked Event pie: counts and shares over the view window, the split
// and the whole recording.
#include <gtest/gtest.h>

#include <vector>

#include "core/paged_bytes.h"
#include "vis/marked_event_pie.h"
#include "vis/state.h"

namespace zark {
namespace {

TEST(MarkedEventPie, WindowAndSplitShares) {
    //                           0  1  2  3  4  5  6  7  8  9
    const std::vector<std::int32_t> marks = {0, 1, 1, 3, 3, 3, 9, 0, 12, -1};
    struct Case {
        std::int64_t left, right;
        std::vector<std::int32_t> pie;
        std::array<std::int32_t, 10> pie_i;
    };
    for (const Case& c : {
             Case{1, 6, {0, 2, 0, 3, 0, 0, 0, 0, 0, 0}, {0, 4000, 0, 6000, 0, 0, 0, 0, 0, 0}},
             Case{0, 10, {2, 2, 0, 3, 0, 0, 0, 0, 0, 1}, {2000, 2000, 0, 3000, 0, 0, 0, 0, 0, 1000}},
             // The window of no width divides by 1: nothing in it.
             Case{4, 4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
             // A window past the split's end counts only what is there.
             Case{8, 20, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
         }) {
        count_marked_event_pie(marks.data(), static_cast<std::int64_t>(marks.size()), c.left, c.right);
        EXPECT_EQ(pie, c.pie) << c.left << " … " << c.right;
        EXPECT_EQ(pie_i, c.pie_i) << c.left << " … " << c.right;
        ASSERT_EQ(pie_f.size(), 10u);
        // The split: values outside 0 … 9 are not counted, shares over all 10 points.
        EXPECT_EQ(piet, (std::vector<std::int32_t>{2, 2, 0, 3, 0, 0, 0, 0, 0, 1}));
        EXPECT_EQ(piet_i, (std::array<std::int32_t, 10>{2000, 2000, 0, 3000, 0, 0, 0, 0, 0, 1000}));
        EXPECT_FLOAT_EQ(piet_f[3], 0.3f);
    }
    // L = R: a single point's value would be a whole share of one point.
    const std::vector<std::int32_t> one = {5, 5};
    count_marked_event_pie(one.data(), 2, 1, 1);
    EXPECT_EQ(pie[5], 0);
    count_marked_event_pie(one.data(), 2, 1, 2);
    EXPECT_EQ(pie_i[5], 10000);
    count_marked_event_pie(nullptr, 0, 0, 0);
    EXPECT_EQ(piet, std::vector<std::int32_t>(10, 0)) << "no split: all zero, no division by zero";
}

// Long runs of one value, runs that end inside a block, and runs of values
// that are not Marked Events (never counted, however long): each count equals
// a point-by-point count.
TEST(MarkedEventPie, RunsOfOneValueCountAsTheirPoints) {
    std::vector<std::int32_t> marks;
    const std::int32_t values[] = {0, 3, 12, 9, -1, 3, 1, 4, 0, 7};
    for (int r = 0; r < 60; ++r) {
        const std::int64_t length = (r * 97) % 300 + 1;
        marks.insert(marks.end(), static_cast<std::size_t>(length), values[r % 10]);
    }
    const auto n = static_cast<std::int64_t>(marks.size());
    struct Case {
        std::int64_t left, right;
    };
    for (const Case& c : {Case{0, n}, Case{1, n - 1}, Case{65, 65 + 64 * 7}, Case{n / 3, n / 2}}) {
        count_marked_event_pie(marks.data(), n, c.left, c.right);
        std::vector<std::int32_t> window(10, 0), split(10, 0);
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int32_t m = marks[static_cast<std::size_t>(i)];
            if (m < 0 || m > 9) continue;
            ++split[static_cast<std::size_t>(m)];
            if (i >= c.left && i < c.right) ++window[static_cast<std::size_t>(m)];
        }
        EXPECT_EQ(pie, window) << c.left << " … " << c.right;
        EXPECT_EQ(piet, split);
    }
}

TEST(MarkedEventPie, WholeRecordingCountsEveryByte) {
    // Three pages and a bit, mostly 0, with runs of 2 and 7 across page edges.
    const std::int64_t n = 3 * PagedBytes::kPagePoints + 123;
    PagedBytes global(n);
    global.fill(PagedBytes::kPagePoints - 10, PagedBytes::kPagePoints + 30, 2);
    global.fill(n - 23, n, 7);
    global.set(5, 200);  // not a Marked Event value: not counted
    global.fill(1024, 1024 + 3 * 64, 200);  // nor a run of it
    count_whole_recording_pie(global, n);
    ASSERT_EQ(piet_ad.size(), 10u);
    EXPECT_EQ(piet_ad[2], 40);
    EXPECT_EQ(piet_ad[7], 23);
    EXPECT_EQ(piet_ad[0], n - 40 - 23 - 1 - 3 * 64);
    EXPECT_EQ(piet_i_ad[0], static_cast<std::int32_t>(static_cast<double>(n - 64 - 3 * 64) / n * 10000));
    // A total larger than the array counts only the array.
    count_whole_recording_pie(global, n + 1000);
    EXPECT_EQ(piet_ad[7], 23);
    count_whole_recording_pie(PagedBytes{}, 0);
    EXPECT_EQ(piet_i_ad, (std::array<std::int32_t, 10>{}));
}

}  // namespace
}  // namespace zark
