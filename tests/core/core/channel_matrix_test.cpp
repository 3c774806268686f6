#include <gtest/gtest.h>

#include "core/channel_matrix.h"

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

TEST(ChannelMatrix, RefusesEmptySizes) {
    ChannelMatrix m;
    EXPECT_FALSE(m.allocate(0));
    EXPECT_FALSE(m.allocate(-5));
    EXPECT_TRUE(m.empty());
}

}  // namespace
}  // namespace zark
