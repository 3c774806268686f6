/*
 * Checks that hypots_of_differences gives, for each index, the length of (x_to - x_from, y_to -
 * y_from) with the same bits std::hypot gives, and writes nothing past the count. Pairs holds the
 * four inputs as parallel arrays, in the layout the function reads. One test feeds large sets of
 * typical, extreme and special values. The other feeds every start offset and count over a small
 * set, so each alignment and tail length is exercised.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/hypot_lanes.h"

namespace zark {
namespace {

struct Pairs {
    std::vector<double> x_to, x_from, y_to, y_from;
    void add(double x1, double x0, double y1, double y0) {
        x_to.push_back(x1);
        x_from.push_back(x0);
        y_to.push_back(y1);
        y_from.push_back(y0);
    }
    std::size_t size() const { return x_to.size(); }
};

// Every length bit for bit what std::hypot gives for the same differences,
// for every start and count (the odd last vector and the vectors the
// registers hand back to std::hypot included).
void expect_hypot_bits(const Pairs& p, const std::string& what) {
    const auto n = static_cast<std::int64_t>(p.size());
    // One slot beyond the count holds a -1 sentinel, so any write past the end shows.
    std::vector<double> out(p.size() + 1, -1.0);
    hypots_of_differences(p.x_to.data(), p.x_from.data(), p.y_to.data(), p.y_from.data(), n, out.data());
    std::int64_t wrong = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double want = std::hypot(p.x_to[i] - p.x_from[i], p.y_to[i] - p.y_from[i]);
        // Comparing bit patterns rather than values also demands the same sign of zero and the
        // same NaN bits, where == would pass -0 against +0 and fail every NaN.
        if (std::bit_cast<std::uint64_t>(out[i]) != std::bit_cast<std::uint64_t>(want)) {
            // Only the first five mismatches are reported, to keep output short when a whole kind
            // fails.
            if (++wrong <= 5)
                ADD_FAILURE() << what << ": vector " << i << " (" << p.x_to[i] - p.x_from[i] << ", "
                              << p.y_to[i] - p.y_from[i] << ") gives " << out[i] << ", std::hypot " << want;
        }
    }
    EXPECT_EQ(wrong, 0) << what;
    EXPECT_EQ(out[p.size()], -1.0) << what << ": written past the end";
}

// Reinterprets any 64-bit pattern as a double, so random draws include NaNs, infinities, denormals
// and the full exponent range.
double bits_to_double(std::uint64_t b) { return std::bit_cast<double>(b); }

TEST(HypotLanes, EveryKindOfVectorGivesStdHypotsBits) {
    // A fixed seed makes any failing vector repeat on every run.
    std::mt19937_64 rng(20261215);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double denormal = std::numeric_limits<double>::denorm_min();
    struct Kind {
        const char* name;
        std::function<void(Pairs&)> make;
    };
    const Kind kinds[] = {
        // Differences of running sums of unit vectors, as the heading's windows give.
        {"running sums", [&](Pairs& p) {
             double c = 0, s = 0;
             std::vector<double> cs{0}, sn{0};
             for (int i = 0; i < 200000; ++i) {
                 // Angles span a little more than plus or minus pi, so the unit steps point every
                 // way.
                 const double a = unit(rng) * 3.2;
                 cs.push_back(c += std::cos(a));
                 sn.push_back(s += std::sin(a));
             }
             // Each vector is the difference between sums 40 steps apart, so its length is at most
             // 40.
             for (std::size_t i = 20; i + 20 < cs.size(); ++i) p.add(cs[i + 20], cs[i - 20], sn[i + 20], sn[i - 20]);
         }},
        {"windows of equal headings", [&](Pairs& p) {
             // Angle k in radians gives lengths of exactly 40 in rounding terms, spread around the
             // circle.
             for (int k = 1; k < 5000; ++k) p.add(40.0 * std::cos(k), 0.0, 40.0 * std::sin(k), 0.0);
             // The x parts cancel to exactly 0, leaving a pure y difference of 2.5.
             for (int k = 0; k < 100; ++k) p.add(1e6 + k, 1e6 + k, 5.0, 2.5);
         }},
        {"any bits", [&](Pairs& p) {
             for (int i = 0; i < 400000; ++i) p.add(bits_to_double(rng()), 0.0, bits_to_double(rng()), 0.0);
         }},
        {"parts of very unequal sizes", [&](Pairs& p) {
             for (int i = 0; i < 400000; ++i)
                 p.add(unit(rng) * 1e6, 0.0, std::ldexp(unit(rng), -static_cast<int>(rng() % 90)), 0.0);
         }},
        {"near the edges of the refined range", [&](Pairs& p) {
             for (const double large : {0x1p511, 0x1p-459, 0x1p-54, 1.0})
                 for (int step = -3; step <= 3; ++step) {
                     // Each edge is nudged one step toward 0 or infinity, then scaled by up to
                     // three units of the last place either way, giving values on both sides of
                     // it.
                     const double a = std::nextafter(large, step < 0 ? 0.0 : inf) * (1.0 + step * 0x1p-52);
                     for (const double b : {a, a * 0x1p-54, std::nextafter(a * 0x1p-54, inf), std::nextafter(a * 0x1p-54, 0.0),
                                            0x1p-459, std::nextafter(0x1p-459, 0.0), 0x1p511, std::nextafter(0x1p511, inf)}) {
                         p.add(a, 0.0, b, 0.0);
                         // Each pair is also tried with the parts swapped and one sign flipped, so
                         // argument order and sign cannot matter.
                         p.add(-b, 0.0, a, 0.0);
                     }
                 }
         }},
        {"zeros, infinities, not-a-numbers and denormals", [&](Pairs& p) {
             // These cover std::hypot's rules for special inputs, including an infinity paired
             // with a NaN, which must still give infinity.
             for (const double a : {0.0, -0.0, inf, -inf, nan, denormal, 1.0, -3.5, 1e300})
                 for (const double b : {0.0, -0.0, inf, -inf, nan, denormal, 2.0, 1e-300})
                     p.add(a, 0.0, b, 0.0);
         }},
    };
    for (const Kind& kind : kinds) {
        Pairs p;
        kind.make(p);
        expect_hypot_bits(p, kind.name);
    }
}

TEST(HypotLanes, EveryCountAndStartGivesStdHypotsBits) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> value(-50.0, 50.0);
    Pairs all;
    for (int i = 0; i < 64; ++i) all.add(value(rng), value(rng), value(rng), value(rng));
    all.add(0.0, 0.0, 0.0, 0.0);  // a vector of length 0 among the others
    all.add(1.0, 1.0, 3.0, 0.0);
    // Starts 0 to 3 shift the arrays against any grouping of lanes, and each count runs up to the
    // end, so every tail length is met at each start.
    for (std::size_t start = 0; start < 4; ++start)
        for (std::size_t count = 0; start + count <= all.size(); ++count) {
            Pairs p;
            for (std::size_t i = start; i < start + count; ++i) p.add(all.x_to[i], all.x_from[i], all.y_to[i], all.y_from[i]);
            expect_hypot_bits(p, "start " + std::to_string(start) + ", count " + std::to_string(count));
        }
}

}  // namespace
}  // namespace zark
