#include <gtest/gtest.h>

#include "core/channel_matrix.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace zark {
namespace {

TEST(ChannelMatrix, StartsAtZeroAndReadsOutsideGiveZero) {
    ChannelMatrix m;
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.at(0, 0), 0);
    ASSERT_TRUE(m.allocate(100));
    EXPECT_EQ(m.channels(), 179);
    for (int c = 0; c < 179; c += 17) EXPECT_EQ(m.at(c, 99), 0);
    m.set(178, 99, -7);
    m.set(178, 100, 5);   // beyond the split: nothing written
    m.set(179, 0, 5);
    EXPECT_EQ(m.at(178, 99), -7);
    EXPECT_EQ(m.at(178, 100), 0);
    EXPECT_EQ(m.at(179, 0), 0);
    EXPECT_EQ(m.at(-1, 0), 0);
    EXPECT_EQ(m.row(178)[99], -7);
    EXPECT_EQ(m.row(179), nullptr);
    m.clear();
    EXPECT_EQ(m.at(178, 99), 0);
}

TEST(ChannelMatrix, RowsDoNotOverlapAndStrideAvoidsPageMultiples) {
    for (std::int64_t points : {1, 15, 16, 1000, 1024, 2048, 1000000, 1048576}) {
        const std::int64_t stride = ChannelMatrix::padded_stride(points);
        EXPECT_GE(stride, points);
        EXPECT_NE(stride * 4 % 4096, 0) << points;
    }
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(1024));
    for (int c = 0; c < 179; ++c) m.row(c)[1023] = c + 1;
    for (int c = 0; c < 179; ++c) {
        EXPECT_EQ(m.at(c, 1023), c + 1);
        EXPECT_EQ(m.at(c, 0), 0);
    }
}

TEST(ChannelMatrix, IndexesPastTwoToThe31) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a lazily zeroed multi-gigabyte matrix is not available under the address sanitizer";
#else
    // 4 channels of 600 million points: the last value lies past element 2^31.
    ChannelMatrix m;
    if (!m.allocate(600'000'000, 4)) GTEST_SKIP() << "not enough address space";
    m.set(3, 599'999'999, 42);
    EXPECT_EQ(m.at(3, 599'999'999), 42);
    EXPECT_EQ(m.at(0, 599'999'999), 0);
    EXPECT_GT(3 * m.stride() + 599'999'999, std::int64_t{1} << 31);
#endif
}

// clear() zeroes only the rows handed out for writing since the last clear,
// whichever way they were written, and must still leave every value at 0.
TEST(ChannelMatrix, ClearZeroesEveryRowWrittenSinceTheLastClear) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(5000));
    for (int c = 0; c < 179; ++c) EXPECT_FALSE(m.row_written(c));
    m.set(3, 4999, 11);                                      // checked write
    std::fill(m.row(40), m.row(40) + 5000, -2);               // row pointer
    const ChannelMatrix& read_only = m;
    EXPECT_EQ(read_only.row(41)[10], 0);                     // const reads mark nothing
    EXPECT_EQ(m.row(42)[4000], 0);                           // handed out, only read
    EXPECT_TRUE(m.row_written(3));
    EXPECT_TRUE(m.row_written(40));
    EXPECT_TRUE(m.row_written(42));
    EXPECT_FALSE(m.row_written(41));
    m.clear();
    for (int c = 0; c < 179; ++c) {
        EXPECT_FALSE(m.row_written(c)) << c;
        for (std::int64_t p : {0, 1023, 1024, 4095, 4999}) ASSERT_EQ(m.at(c, p), 0) << c << " " << p;
    }
    // The next "split" writes other rows; rows of the first must stay 0 and
    // the ones it writes are cleared by the following clear().
    m.row(7)[0] = 5;
    m.clear();
    EXPECT_EQ(m.at(7, 0), 0);
    EXPECT_EQ(m.at(40, 2500), 0);
    // A moved matrix keeps its record of written rows.
    m.set(100, 1, 9);
    ChannelMatrix moved = std::move(m);
    EXPECT_TRUE(moved.row_written(100));
    moved.clear();
    EXPECT_EQ(moved.at(100, 1), 0);
}

// Allocating again reads 0 everywhere: with the same shape the memory is
// kept (rows written whole or in part, and overwritten rows), with another
// shape the matrix takes the new one.
TEST(ChannelMatrix, AllocatingAgainStartsAtZero) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(5000));
    std::fill(m.row(5), m.row(5) + 5000, 3);
    m.set(6, 4999, -1);
    std::int32_t* whole = m.row_for_overwrite(7, 5000);
    std::fill(whole, whole + 5000, 8);
    const std::int32_t* before = std::as_const(m).row(0);
    ASSERT_TRUE(m.allocate(5000));
    EXPECT_EQ(std::as_const(m).row(0), before) << "the same shape keeps its memory";
    EXPECT_EQ(m.points(), 5000);
    for (int c = 0; c < 179; ++c) {
        EXPECT_FALSE(m.row_written(c)) << c;
        for (std::int64_t p : {0, 2500, 4999}) ASSERT_EQ(m.at(c, p), 0) << c << " " << p;
    }
    EXPECT_EQ(m.row_for_overwrite(7, 10)[4999], 0) << "zeroed past what the next writer fills";
    m.set(9, 10, 4);
    ASSERT_TRUE(m.allocate(4000, 20));
    EXPECT_EQ(m.points(), 4000);
    EXPECT_EQ(m.channels(), 20);
    EXPECT_EQ(m.at(9, 10), 0);
    EXPECT_EQ(m.at(30, 0), 0) << "outside the new shape";
}

// A cleared row that was taken for overwriting keeps its old values in memory
// until it is next used; every way of reading it must see 0, also from several
// threads at once, and taken for overwriting again it is zeroed past the
// caller's range only.
TEST(ChannelMatrix, ClearedRowsReadZeroHoweverTheyAreReachedNext) {
    constexpr std::int64_t kPoints = 600000;  // several blocks of the zeroing threads
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(kPoints));
    // Rows taken for overwriting keep their values in memory past clear().
    for (int c : {1, 2, 3, 4, 5, 6}) {
        std::int32_t* row = m.row_for_overwrite(c, kPoints);
        std::fill(row, row + kPoints, c);
    }
    m.clear();
    const ChannelMatrix& read_only = m;
    EXPECT_EQ(read_only.at(1, kPoints - 1), 0);       // checked read
    EXPECT_EQ(read_only.row(2)[kPoints / 2], 0);      // const row
    EXPECT_FALSE(m.row_written(2));                   // reading a cleared row writes nothing
    m.set(3, 0, 9);                                   // checked write: the rest reads 0
    EXPECT_EQ(m.at(3, 0), 9);
    EXPECT_EQ(m.at(3, 1), 0);
    EXPECT_EQ(m.at(3, kPoints - 1), 0);
    EXPECT_EQ(m.row(4)[kPoints - 1], 0);              // mutable row
    // Overwritten up to 1000: the values past it read 0, the ones before are the caller's.
    std::int32_t* five = m.row_for_overwrite(5, 1000);
    ASSERT_NE(five, nullptr);
    std::fill(five, five + 1000, -1);
    EXPECT_TRUE(m.row_written(5));
    EXPECT_EQ(m.at(5, 999), -1);
    for (std::int64_t p : {std::int64_t{1000}, std::int64_t{1024}, std::int64_t{4096}, kPoints - 1})
        EXPECT_EQ(m.at(5, p), 0) << p;
    // Eight threads reach the same cleared row at once.
    std::vector<std::int64_t> sums(8, -1);
    {
        std::vector<std::jthread> readers;
        for (int t = 0; t < 8; ++t)
            readers.emplace_back([&, t] {
                const std::int32_t* r = read_only.row(6);
                std::int64_t sum = 0;
                for (std::int64_t i = 0; i < kPoints; ++i) sum += r[i];
                sums[static_cast<std::size_t>(t)] = sum;
            });
    }
    for (std::int64_t sum : sums) EXPECT_EQ(sum, 0);
    // A row overwritten after a clear is cleared again by the next one.
    m.clear();
    EXPECT_EQ(m.at(5, 0), 0);
    EXPECT_EQ(m.row_for_overwrite(-1, 10), nullptr);
    EXPECT_EQ(m.row_for_overwrite(179, 10), nullptr);
}

TEST(ChannelMatrix, RefusesEmptySizes) {
    ChannelMatrix m;
    EXPECT_FALSE(m.allocate(0));
    EXPECT_FALSE(m.allocate(-5));
    EXPECT_TRUE(m.empty());
}

}  // namespace
}  // namespace zark
