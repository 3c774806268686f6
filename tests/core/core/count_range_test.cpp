// The smallest and largest count of a row.
#include "core/count_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "core/point_blocks.h"

namespace zark {
namespace {

// The smallest and largest count of a row, four counts at a time with the
// rest one by one, on one thread and on eight: every length around the
// vector width and the thread blocks, the extremes at the start, in the
// middle and in the last (odd) points, and the ends of the 32-bit range.
TEST(CountRange, SmallestAndLargestOfEveryLengthAndPlace) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min(), kMax = std::numeric_limits<std::int32_t>::max();
    std::mt19937 rng(41);
    for (const int threads : {1, 8}) {
        set_point_block_threads(threads);
        EXPECT_GT(count_range(nullptr, 0).lo, count_range(nullptr, 0).hi);
        EXPECT_EQ(count_range(nullptr, 0).span(), 0);
        for (const std::int64_t n : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 262147, 262151}) {
            for (const std::int64_t place : {std::int64_t{0}, n / 2, n - 1}) {
                for (const auto& [low, high] :
                     {std::pair{-5000, 5000}, std::pair{7, 9}, std::pair{-9, -7}, std::pair{kMin, kMax}}) {
                    // Counts between the extremes, with the extremes put in their places.
                    std::uniform_int_distribution<std::int32_t> between(low, high);
                    std::vector<std::int32_t> row(static_cast<std::size_t>(n));
                    for (auto& v : row) v = between(rng);
                    row[static_cast<std::size_t>(place)] = low;
                    row[static_cast<std::size_t>(n - 1 - place)] = n > 1 ? high : low;
                    const CountRange r = count_range(row.data(), n);
                    const auto [lo, hi] = std::minmax_element(row.begin(), row.end());
                    EXPECT_EQ(r.lo, *lo) << n << " points, extreme at " << place << ", " << threads << " threads";
                    EXPECT_EQ(r.hi, *hi) << n << " points, extreme at " << place << ", " << threads << " threads";
                }
            }
        }
    }
    set_point_block_threads(0);
}

}  // namespace
}  // namespace zark
