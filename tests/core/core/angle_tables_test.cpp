// Sines and cosines of angle counts from the tables kept for the life of the
// process: every value must be the bits the per-point expression gives, for
// rows inside the held counts, rows that make the table grow, rows too wide
// for a table, and callers asking at the same time.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "core/point_blocks.h"
#include "core/angle_tables.h"

namespace zark {
namespace {

std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// Every point's sine and cosine against std::sin / std::cos of count x factor.
void expect_per_point_values(const std::vector<std::int32_t>& row, double radians_per_count) {
    const auto n = static_cast<std::int64_t>(row.size());
    std::vector<double> s(row.size(), -7.0), c(row.size(), -7.0);
    sines_and_cosines_of_counts(row.data(), n, radians_per_count, s.data(), c.data());
    for (std::size_t i = 0; i < row.size(); ++i) {
        const double r = row[i] * radians_per_count;
        ASSERT_EQ(bits(s[i]), bits(std::sin(r))) << "point " << i << " count " << row[i];
        ASSERT_EQ(bits(c[i]), bits(std::cos(r))) << "point " << i << " count " << row[i];
    }
}

std::vector<std::int32_t> random_counts(std::int64_t n, std::int32_t lo, std::int32_t hi, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::int32_t> d(lo, hi);
    std::vector<std::int32_t> row(static_cast<std::size_t>(n));
    for (auto& v : row) v = d(rng);
    // Both ends of the range are in the row.
    row.front() = lo;
    row.back() = hi;
    return row;
}

TEST(KeptAngleTables, RowsInsideGrowingAndTooWideGiveThePerPointBits) {
    // A factor of its own, so that no other test's table is held already.
    const double factor = std::numbers::pi / (180.0 * 321.0);
    struct Case {
        const char* what;
        std::int32_t lo, hi;
        std::int64_t n;
    };
    const Case cases[] = {
        {"first row: the table is built over its counts", -1000, 1000, 50'000},
        {"a row inside the held counts", -10, 400, 80'000},
        {"a row past both ends: the table grows", -5000, 9000, 60'000},
        {"a short row with a wide range: its own sines", -60000, 60000, 3'000},
        {"one count", 77, 77, 1'000},
        {"the extremes of 32 bits: too wide for a table", std::numeric_limits<std::int32_t>::min(),
         std::numeric_limits<std::int32_t>::max(), 40'000},
        {"back inside after the wide row", -4000, 8000, 70'000},
    };
    unsigned seed = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        expect_per_point_values(random_counts(k.n, k.lo, k.hi, seed++), factor);
    }
    // The table held covers the rows that made it grow, and no more.
    const auto held = kept_sin_cos_table(factor, CountRange{-10, 10}, 1);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->lo, -5000);
    EXPECT_EQ(held->lo + held->counts() - 1, 9000);
    EXPECT_EQ(kept_sin_cos_table(factor, CountRange{0, static_cast<std::int32_t>(kMaxKeptCounts) + 1}, kMaxKeptCounts),
              nullptr);
    EXPECT_EQ(kept_sin_cos_table(factor, CountRange{-5000, 40000}, 1000), nullptr);
}

TEST(KeptAngleTables, ATableWiderThanItsRowsIsBuiltOnlyOnceTheyHaveCostAsMuch) {
    // Rows of 40,000 points over 70,001 counts (a whole circle of headings
    // over a short split): the first rows work out their own sines, and the
    // table comes once the rows asked for reach its counts. Every row gets
    // the per-point bits either way.
    const double factor = std::numbers::pi / (180.0 * 917.0);
    const CountRange range{-35000, 35000};
    const std::int64_t n = 40'000;
    struct Step {
        const char* what;
        bool table_after;
    };
    const Step steps[] = {{"first row: 40,000 of 70,001 worked out", false},
                          {"second row: 80,000, past the table's counts", false},
                          {"third row: the table is built", true},
                          {"fourth row reads it", true}};
    unsigned seed = 40;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        expect_per_point_values(random_counts(n, range.lo, range.hi, seed++), factor);
        // (A row of no points only looks: it neither builds nor counts.)
        const auto held = kept_sin_cos_table(factor, CountRange{0, 0}, 0);
        EXPECT_EQ(held != nullptr, step.table_after);
        if (held) {
            EXPECT_EQ(held->lo, range.lo);
            EXPECT_EQ(held->counts(), range.span());
        }
    }
    // A table that would add more counts than twice the row's points never comes.
    const double other = std::numbers::pi / (180.0 * 919.0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(kept_sin_cos_table(other, range, 20'000), nullptr) << k;
}

TEST(KeptAngleTables, ATableBuiltAheadServesTheFirstShortRowWithThePerPointBits) {
    // Built ahead (while the program waits for the user), a table wider than
    // any row yet asked for is there for the first short row, which would
    // not have built it; it grows over what it held, and is not built past
    // the largest size.
    const double factor = std::numbers::pi / (180.0 * 613.0);  // a factor of this test alone
    const CountRange circle{0, 360 * 613 - 1};
    EXPECT_EQ(kept_sin_cos_table(factor, CountRange{0, 0}, 0), nullptr);
    build_kept_sin_cos_table(factor, circle);
    const auto held = kept_sin_cos_table(factor, CountRange{10, 20}, 11);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->lo, circle.lo);
    EXPECT_EQ(held->counts(), circle.span());
    expect_per_point_values(random_counts(5000, circle.lo, circle.hi, 5), factor);
    build_kept_sin_cos_table(factor, CountRange{-1000, 100});
    const auto grown = kept_sin_cos_table(factor, CountRange{0, 0}, 0);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->lo, -1000);
    EXPECT_EQ(grown->counts(), circle.hi + 1001);
    expect_per_point_values(random_counts(5000, -1000, circle.hi, 6), factor);
    const double wide = std::numbers::pi / (180.0 * 617.0);
    build_kept_sin_cos_table(wide, CountRange{0, static_cast<std::int32_t>(kMaxKeptCounts)});
    EXPECT_EQ(kept_sin_cos_table(wide, CountRange{0, 0}, 0), nullptr);
}

TEST(KeptAngleTables, AHeadingsProductIsTheQuotientByItsScaleTimesADegreesRadians) {
    // The unit vectors once read heading / 4096 x (pi / 180), the heading
    // smoothing heading x (pi / (180 x 4096)); both now read one kept table
    // through kHeadingRadiansPerCount, which must give the same bits.
    constexpr double kRad = std::numbers::pi / 180.0;
    EXPECT_EQ(bits(std::numbers::pi / (180.0 * 4096.0)), bits(kHeadingRadiansPerCount));
    for (std::int64_t v = -(std::int64_t{1} << 22); v <= (std::int64_t{1} << 22); ++v) {
        const auto c = static_cast<std::int32_t>(v);
        ASSERT_EQ(bits(c / 4096.0 * kRad), bits(c * kHeadingRadiansPerCount)) << c;
    }
    for (const std::int32_t c : random_counts(200'000, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max(), 99))
        ASSERT_EQ(bits(c / 4096.0 * kRad), bits(c * kHeadingRadiansPerCount)) << c;
}

TEST(KeptAngleTables, TablesOfTwoExpressionsWithOneConstantAreKeptApart) {
    // Two forms given the same constant: each table holds its own expression's bits.
    static const char over_form = 0, times_form = 0;
    const auto over = [](std::int32_t v, double scale) { return v / scale / 57.29578; };
    const auto times = [](std::int32_t v, double scale) { return v * scale * 1e-6; };
    const double scale = 500.0;
    const CountRange range{-90000, 90000};
    const auto a = kept_sin_cos_table({&over_form, std::bit_cast<std::uint64_t>(scale)}, range, 1'000'000, over);
    const auto b = kept_sin_cos_table({&times_form, std::bit_cast<std::uint64_t>(scale)}, range, 1'000'000, times);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (std::int32_t v = range.lo; v <= range.hi; v += 7) {
        ASSERT_EQ(bits(a->sin_of(v)), bits(std::sin(over(v, scale)))) << v;
        ASSERT_EQ(bits(a->cos_of(v)), bits(std::cos(over(v, scale)))) << v;
        ASSERT_EQ(bits(b->sin_of(v)), bits(std::sin(times(v, scale)))) << v;
    }
}

TEST(KeptAngleTables, CallersAtTheSameTimeEachReadTheirOwnRowsBits) {
    // Threads whose rows make the same table grow while others read it.
    const double factor = std::numbers::pi / (180.0 * 123.0);
    std::vector<std::thread> threads;
    std::vector<int> failures(6, 0);
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([t, factor, &failures] {
            const std::int32_t reach = 2000 * (t + 1);
            const std::vector<std::int32_t> row = random_counts(20'000, -reach, reach, 1000u + static_cast<unsigned>(t));
            std::vector<double> s(row.size()), c(row.size());
            for (int round = 0; round < 5; ++round) {
                sines_and_cosines_of_counts(row.data(), static_cast<std::int64_t>(row.size()), factor, s.data(),
                                            c.data());
                for (std::size_t i = 0; i < row.size(); ++i) {
                    const double r = row[i] * factor;
                    if (bits(s[i]) != bits(std::sin(r)) || bits(c[i]) != bits(std::cos(r))) ++failures[t];
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 6; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace zark
