#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/smoothing.h"
#include "core/smoothing_lanes.h"

namespace zark {
namespace {

using Row = std::vector<std::int32_t>;

constexpr SmoothingLanes kLevels[] = {SmoothingLanes::widest, SmoothingLanes::at_most_256, SmoothingLanes::basic};

const char* level_name(SmoothingLanes lanes) {
    switch (lanes) {
    case SmoothingLanes::widest: return "widest registers";
    case SmoothingLanes::at_most_256: return "256-bit registers";
    case SmoothingLanes::basic: return "one point at a time";
    }
    return "?";
}

// The rule one point at a time: each value less the offset held to the
// 32-bit range, a 64-bit window sum slid along, a plain integer division.
Row reference_pass(const Row& in, std::int64_t offset, std::int64_t first, std::int64_t last, std::int64_t back,
                   std::int64_t ahead, const Row& out_before) {
    const auto v = [&](std::int64_t k) {
        return std::clamp<std::int64_t>(std::int64_t{in[static_cast<std::size_t>(k)]} - offset, INT32_MIN, INT32_MAX);
    };
    const std::int64_t width = back + ahead + 1;
    Row out = out_before;
    if (first >= last) return out;
    std::int64_t sum = 0;
    for (std::int64_t k = first - back; k <= first + ahead; ++k) sum += v(k);
    for (std::int64_t i = first; i < last; ++i) {
        if (i > first) sum += v(i + ahead) - v(i - 1 - back);
        out[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(sum / width);
    }
    return out;
}

struct Values {
    const char* what;
    std::int32_t (*value)(std::mt19937&, std::int64_t);
};

const Values kValues[] = {
    {"any 32-bit values",
     [](std::mt19937& r, std::int64_t) { return std::uniform_int_distribution<std::int32_t>(INT32_MIN, INT32_MAX)(r); }},
    {"small values about zero (negative sums truncate toward zero)",
     [](std::mt19937& r, std::int64_t) { return std::uniform_int_distribution<std::int32_t>(-7, 5)(r); }},
    {"runs of the largest value",
     [](std::mt19937& r, std::int64_t) { return r() % 64 == 0 ? INT32_MAX - 1 : INT32_MAX; }},
    {"runs of the smallest value",
     [](std::mt19937& r, std::int64_t) { return r() % 64 == 0 ? INT32_MIN + 1 : INT32_MIN; }},
    {"long runs of either end of the range",
     [](std::mt19937&, std::int64_t k) { return (k / 5000) % 2 == 0 ? INT32_MIN : INT32_MAX; }},
};

// Every level of the pass gives what the rule gives one point at a time, and
// writes nothing outside [first, last): narrow, odd, even and uneven windows,
// widths up to the largest the reciprocal serves and beyond it (exact
// division), offsets that hold values at either end of the 32-bit range,
// stretches of every length modulo 8, at either end of the row and inside it.
TEST(MovingAverageLanes, EveryLevelGivesThePlainPassValues) {
    struct Window {
        std::int64_t back, ahead;
    };
    const Window windows[] = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {0, 5}, {6, 1}, {24, 24}, {500, 499}};
    const std::int64_t offsets[] = {0, 12345, -987654321, std::int64_t{3} << 30, -(std::int64_t{3} << 30),
                                    (std::int64_t{1} << 32) + 9, -(std::int64_t{1} << 40)};
    std::mt19937 random(41);
    for (const SmoothingLanes lanes : kLevels) {
        if (!smoothing_lanes_available(lanes)) continue;
        for (const Values& values : kValues) {
            for (const Window& w : windows) {
                const std::int64_t n = w.back + w.ahead + 80;
                Row in(static_cast<std::size_t>(n));
                for (std::int64_t k = 0; k < n; ++k) in[static_cast<std::size_t>(k)] = values.value(random, k);
                for (const std::int64_t offset : offsets) {
                    // Stretches from the row's first computable point, to its
                    // last, and inside, of 0 to 17 points.
                    for (std::int64_t length = 0; length <= 17; ++length) {
                        const std::int64_t lowest = w.back, highest = n - w.ahead;
                        for (const std::int64_t first : {lowest, highest - length, lowest + 3 + length % 5}) {
                            const std::int64_t last = first + length;
                            const Row before(in.size(), 0x5a5a5a5a);
                            Row got = before;
                            moving_average_int_pass(in.data(), offset, got.data(), first, last, w.back, w.ahead,
                                                    lanes);
                            ASSERT_EQ(got, reference_pass(in, offset, first, last, w.back, w.ahead, before))
                                << level_name(lanes) << ", " << values.what << ", back " << w.back << ", ahead "
                                << w.ahead << ", offset " << offset << ", points [" << first << ", " << last << ")";
                        }
                    }
                }
            }
        }
    }
}

// Widths about the largest the reciprocal serves (2^21: sums of up to 2^52
// in size) and past it, with the row held at either end of the range so the
// sums reach their bounds, and several passes each smoothing the last one's
// output.
TEST(MovingAverageLanes, WidestWindowsAndSeveralPasses) {
    struct Case {
        std::int64_t back, ahead;
        int passes;
    };
    const std::int64_t big = std::int64_t{1} << 20;
    const Case cases[] = {{big, big - 1, 1}, {big - 1, big - 1, 2}, {big, big, 1}, {5, 4, 3}, {8, 8, 4}};
    std::mt19937 random(43);
    for (const Case& c : cases) {
        const std::int64_t width = c.back + c.ahead + 1, n = width + 300;
        for (const Values& values : kValues) {
            Row in(static_cast<std::size_t>(n));
            for (std::int64_t k = 0; k < n; ++k) in[static_cast<std::size_t>(k)] = values.value(random, k);
            // The passes as the moving average runs them: the first reads
            // less the offset, later ones the previous output.
            const std::int64_t first = c.back, last = n - c.ahead;
            Row want = in;
            for (int p = 0; p < c.passes; ++p)
                want = reference_pass(want, p == 0 ? 1000 : 0, first, last, c.back, c.ahead, Row(in.size(), 0));
            for (const SmoothingLanes lanes : kLevels) {
                if (!smoothing_lanes_available(lanes)) continue;
                Row got = in;
                for (int p = 0; p < c.passes; ++p) {
                    Row out(in.size(), 0);
                    moving_average_int_pass(got.data(), p == 0 ? 1000 : 0, out.data(), first, last, c.back, c.ahead,
                                            lanes);
                    got = std::move(out);
                }
                EXPECT_TRUE(got == want) << level_name(lanes) << ", width " << width << ", " << c.passes
                                         << " passes, " << values.what;
            }
        }
    }
}

// Long rows go through the pass a thread's block at a time: the whole
// moving average over a row of a million points matches the rule, for
// several widths, passes and offsets.
TEST(MovingAverageLanes, WholeRowsMatchThePlainPass) {
    constexpr std::int64_t n = 1'000'003;
    std::mt19937 random(47);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX), near(-40000, 40000);
    Row src(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) src[static_cast<std::size_t>(i)] = i % 7 == 0 ? any(random) : near(random);
    struct Case {
        int passes, width;
        std::int64_t offset;
    };
    for (const Case c : {Case{1, 20, 0}, Case{1, 33, -5000}, Case{3, 10, 0}, Case{2, 4, 2000000000}}) {
        const std::int64_t w = (c.width % 2 == 0 && c.passes > 1) ? c.width + 1 : c.width;
        const std::int64_t back = w / 2, ahead = w % 2 == 0 ? back - 1 : back;
        Row want = src;
        for (int p = 0; p < c.passes; ++p)
            want = reference_pass(want, p == 0 ? c.offset : 0, back, n - back, back, ahead, Row(src.size(), 0));
        Row got(src.size(), 99), scratch(src.size(), 0);
        const SmoothedRow row{src.data(), got.data(), c.passes, c.width, c.offset};
        channel_smooth_int_rows(std::span(&row, 1), 0, n, scratch.data(), n);
        EXPECT_TRUE(got == want) << "width " << c.width << ", " << c.passes << " passes, offset " << c.offset;
    }
}

}  // namespace
}  // namespace zark
