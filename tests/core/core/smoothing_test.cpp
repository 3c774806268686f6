#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "core/smoothing.h"

namespace zark {
namespace {

using Row = std::vector<std::int32_t>;

Row smooth_int(const Row& src, int passes, int width) {
    Row dest(src.size(), 99), scratch(src.size(), 0);
    channel_smooth_int(src.data(), 0, std::int64_t(src.size()), passes, width, dest.data(), scratch.data(),
                       std::int64_t(src.size()));
    return dest;
}

Row impulse(int n, int at, std::int32_t value) {
    Row r(n, 0);
    r[at] = value;
    return r;
}

TEST(MovingAverage, ImpulseResponses) {
    struct Case {
        const char* what;
        Row src;
        int passes, width;
        Row expected;
    };
    const Case cases[] = {
        {"odd width, centred", impulse(9, 4, 1000), 1, 3, {0, 0, 0, 333, 333, 333, 0, 0, 0}},
        {"even width reaches one further back", impulse(9, 4, 1000), 1, 4, {0, 0, 0, 250, 250, 250, 250, 0, 0}},
        {"even width with two passes becomes odd", impulse(9, 4, 1000), 2, 4, {0, 0, 120, 160, 200, 160, 120, 0, 0}},
        {"odd width, two passes", impulse(9, 4, 900), 2, 3, {0, 0, 100, 200, 300, 200, 100, 0, 0}},
        {"negative values truncate toward zero", impulse(9, 4, -1000), 1, 3, {0, 0, 0, -333, -333, -333, 0, 0, 0}},
        {"edges stay zero", Row(7, 30), 1, 5, {0, 0, 30, 30, 30, 0, 0}},
        {"zero passes clear the destination", Row(5, 30), 0, 3, {0, 0, 0, 0, 0}},
        {"width 1 copies", {1, -2, 3}, 1, 1, {1, -2, 3}},
        {"width below 1 counts as 1", {1, -2, 3}, 1, 0, {1, -2, 3}},
        {"window wider than the row", Row(4, 10), 1, 9, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(smooth_int(c.src, c.passes, c.width), c.expected) << c.what;
}

// The rule written out directly: every window summed afresh.
Row reference(const Row& src, int passes, int width) {
    const std::int64_t n = std::int64_t(src.size());
    int w = width < 1 ? 1 : width;
    if (w % 2 == 0 && passes > 1) ++w;
    const std::int64_t half = w / 2, back = half, ahead = (w % 2 == 0) ? half - 1 : half;
    Row cur = src, out(src.size(), 0);
    for (int p = 0; p < passes; ++p) {
        for (std::int64_t i = half; i < n - half; ++i) {
            std::int64_t s = 0;
            for (std::int64_t k = i - back; k <= i + ahead; ++k) s += cur[k];
            out[i] = std::int32_t(s / w);
        }
        cur = out;
    }
    return out;
}

TEST(MovingAverage, MatchesDirectWindowSumsOnRandomData) {
    std::mt19937 gen(7);
    std::uniform_int_distribution<std::int32_t> dist(-2000000000, 2000000000);
    Row src(500);
    for (auto& v : src) v = dist(gen);
    for (int width : {1, 2, 3, 4, 7, 10, 33, 100, 499, 500})
        for (int passes : {1, 2, 3}) EXPECT_EQ(smooth_int(src, passes, width), reference(src, passes, width))
                                         << "width " << width << " passes " << passes;
}

// Window sums that are whole multiples of the width, one either side of one,
// and the extremes of the 32-bit range, for narrow and very wide windows:
// every quotient truncates toward zero as a plain integer division does.
TEST(MovingAverage, QuotientsAtAndBesideWholeMultiplesOfTheWidth) {
    constexpr std::int32_t kMax = 2147483647, kMin = -2147483647 - 1;
    // 49 x (1 / 49 rounded) falls short of 1: whole multiples of 49 need the correction.
    for (const int width : {3, 7, 49, 98, 1000, (1 << 21) - 1, (1 << 21) + 1}) {
        const std::size_t n = static_cast<std::size_t>(width) + 64;
        for (const std::int32_t base : {kMax, kMin, -7 * 1000, 0}) {
            for (const int step : {-1, 0, 1}) {
                // One point off by step in a row of base: sums of width x base,
                // width x base + step, and neighbours of whole multiples.
                Row src(n, base);
                for (std::size_t i = 0; i < n; i += 5) {
                    const std::int64_t v = std::int64_t{base} + step;
                    src[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, kMin, kMax));
                }
                const Row got = smooth_int(src, 1, width);
                const std::int64_t half = width / 2, back = half, ahead = (width % 2 == 0) ? half - 1 : half;
                std::int64_t sum = 0;
                for (std::int64_t k = 0; k <= back + ahead; ++k) sum += src[static_cast<std::size_t>(k)];
                for (std::int64_t i = half; i < static_cast<std::int64_t>(n) - half; ++i) {
                    if (i > half) sum += src[static_cast<std::size_t>(i + ahead)] - src[static_cast<std::size_t>(i - back - 1)];
                    ASSERT_EQ(got[static_cast<std::size_t>(i)], static_cast<std::int32_t>(sum / width))
                        << "width " << width << ", base " << base << ", step " << step << ", point " << i;
                }
            }
        }
    }
}

// Smoothing values less an offset as they are read gives the average of a
// row that holds them: offsets that push values past either end of the
// 32-bit range (held there), several passes, rows shorter than the window,
// long rows cut into blocks for threads, and a source that is also the
// destination.
TEST(MovingAverage, OffsetTakenOffAsTheValuesAreRead) {
    std::mt19937 random(23);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX), near(-5000, 5000);
    struct Case {
        const char* what;
        std::int64_t n;
        std::int64_t offset;
        int passes, width;
    };
    const Case cases[] = {
        {"no offset", 1001, 0, 1, 7},
        {"positive offset, one pass", 100003, 1000000000, 1, 10},
        {"negative offset, two passes", 100003, -2000000000, 2, 9},
        {"offset beyond the range", 5003, std::int64_t{1} << 33, 3, 4},
        {"row shorter than the window", 5, 77, 1, 9},
        {"no passes", 50, 5, 0, 3},
    };
    for (const Case& c : cases) {
        for (const bool in_place : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (in_place ? ", in place" : ""));
            Row src(static_cast<std::size_t>(c.n));
            for (std::int64_t i = 0; i < c.n; ++i) src[static_cast<std::size_t>(i)] = i % 3 == 0 ? any(random) : near(random);
            Row less(src.size());
            for (std::size_t i = 0; i < src.size(); ++i)
                less[i] = static_cast<std::int32_t>(
                    std::clamp<std::int64_t>(std::int64_t{src[i]} - c.offset, INT32_MIN, INT32_MAX));
            const Row want = smooth_int(less, c.passes, c.width);
            Row dest = in_place ? src : Row(src.size(), 99);
            Row scratch(src.size(), 0);
            const SmoothedRow row{in_place ? dest.data() : src.data(), dest.data(), c.passes, c.width, c.offset};
            channel_smooth_int_rows(std::span(&row, 1), 0, c.n, scratch.data(), c.n);
            EXPECT_TRUE(dest == want);
        }
    }
}

// Several rows at once give what each gives alone: rows with their own
// widths, passes and offsets, a row that is its own source (smoothed through
// the scratch row), a row shorter than its window and a missing row, over a
// split longer than a thread's share.
TEST(MovingAverage, SeveralRowsAtOnceAsEachAlone) {
    constexpr std::int64_t n = 100003;
    std::mt19937 random(31);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX), near(-5000, 5000);
    struct Case {
        int passes, width;
        std::int64_t offset;
        bool in_place;
    };
    const Case cases[] = {{1, 20, 0, false},      {1, 7, -3000000000, false}, {2, 10, 0, false},
                          {1, 5, 12345, true},    {1, 200001, 0, false},      {0, 3, 0, false},
                          {3, 4, 1 << 30, false}, {1, 1, 0, false}};
    std::vector<Row> sources, dests, want;
    for (const Case& c : cases) {
        Row src(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i) src[static_cast<std::size_t>(i)] = i % 4 == 0 ? any(random) : near(random);
        Row less(src.size());
        for (std::size_t i = 0; i < src.size(); ++i)
            less[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{src[i]} - c.offset, INT32_MIN, INT32_MAX));
        want.push_back(smooth_int(less, c.passes, c.width));
        dests.push_back(c.in_place ? src : Row(src.size(), 99));
        sources.push_back(std::move(src));
    }
    std::vector<SmoothedRow> rows;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        rows.push_back({c.in_place ? dests[k].data() : sources[k].data(), dests[k].data(), c.passes, c.width, c.offset});
    }
    Row missing(static_cast<std::size_t>(n), 55);
    rows.push_back({nullptr, missing.data(), 1, 5});
    Row scratch(static_cast<std::size_t>(n), 0);
    channel_smooth_int_rows(rows, 0, n, scratch.data(), n);
    for (std::size_t k = 0; k < std::size(cases); ++k) EXPECT_TRUE(dests[k] == want[k]) << "row " << k;
    EXPECT_TRUE(missing == Row(static_cast<std::size_t>(n), 55)) << "a row without a source is left alone";

    // A row that reads another's destination reads it smoothed, as in turn.
    Row a = sources[0], b(a.size(), 99), c(a.size(), 99);
    const SmoothedRow chain[] = {{a.data(), b.data(), 1, 9}, {b.data(), c.data(), 1, 4}};
    channel_smooth_int_rows(chain, 0, n, scratch.data(), n);
    EXPECT_TRUE(b == smooth_int(a, 1, 9));
    EXPECT_TRUE(c == smooth_int(smooth_int(a, 1, 9), 1, 4));
}

// A source that shares memory with the destination, whole or shifted by a
// few points either way, gives what a separate copy of it gives, for odd and
// even numbers of passes, with and without an offset, over a row long
// enough for several threads.
TEST(MovingAverage, SourceSharingTheDestination) {
    constexpr std::int64_t n = 70001;
    std::mt19937 random(37);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX), near(-5000, 5000);
    Row values(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = i % 5 == 0 ? any(random) : near(random);
    for (const int passes : {1, 2, 3, 4}) {
        for (const std::int64_t offset : {std::int64_t{0}, std::int64_t{-1500000000}}) {
            Row less(values.size());
            for (std::size_t i = 0; i < values.size(); ++i)
                less[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{values[i]} - offset, INT32_MIN, INT32_MAX));
            const Row want = smooth_int(less, passes, 6);
            for (const std::int64_t shift : {0, 3, -3}) {
                // dest starts 3 points into the buffer; src `shift` points from it.
                Row buffer(static_cast<std::size_t>(n + 6), 77);
                std::int32_t* dest = buffer.data() + 3;
                std::int32_t* src = dest + shift;
                std::copy(values.begin(), values.end(), src);
                Row scratch(static_cast<std::size_t>(n), 0);
                const SmoothedRow row{src, dest, passes, 6, offset};
                channel_smooth_int_rows(std::span(&row, 1), 0, n, scratch.data(), n);
                EXPECT_TRUE(Row(dest, dest + n) == want)
                    << passes << " passes, offset " << offset << ", source shifted by " << shift;
            }
        }
    }
}

TEST(MovingAverage, FloatRowsKeepTheirEdges) {
    const std::vector<float> src = {0, 0, 0, 3, 0, 0, 0};
    std::vector<float> dest(7, 7.0f), scratch(7, 0.0f);
    channel_smooth_float(src.data(), 0, 7, 1, 3, dest.data(), scratch.data(), 7);
    const std::vector<float> expected = {7.0f, 0, 1, 1, 1, 0, 7.0f};
    EXPECT_EQ(dest, expected);

    // A second pass smooths the first pass's whole row, its kept edges included.
    std::vector<float> dest2(7, 7.0f), scratch2(7, 0.0f);
    channel_smooth_float(src.data(), 0, 7, 2, 3, dest2.data(), scratch2.data(), 7);
    EXPECT_FLOAT_EQ(dest2[1], (7.0f + 0 + 1) / 3);
    EXPECT_FLOAT_EQ(dest2[3], 1.0f);
    EXPECT_EQ(dest2[0], 7.0f);
}

TEST(MovingAverage, SubrangeLeavesTheRestOfTheDestination) {
    Row src(10, 300), dest(10, 5), scratch(10, 0);
    channel_smooth_int(src.data(), 0, 6, 1, 3, dest.data(), scratch.data(), 10);
    EXPECT_EQ(dest, (Row{0, 300, 300, 300, 300, 0, 5, 5, 5, 5}));
}

}  // namespace
}  // namespace zark
