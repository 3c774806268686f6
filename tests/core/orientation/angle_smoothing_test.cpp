// Circular smoothing of pitch, roll and heading, the Kalman heading and AAV.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "../channels/channel_fixture.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "orientation/angle_smoothing.h"

namespace zark {
namespace {

// Converts a heading count to radians at 4096 counts per degree, so 90 * 4096 counts times
// kHeadingRad gives pi / 2.
constexpr double kHeadingRad = std::numbers::pi / (180.0 * 4096.0);
// Roll uses 500 counts per degree, so 179 * 500 counts is 179 degrees.
constexpr double kRollRad = std::numbers::pi / (180.0 * 500.0);

// Builds n values a, b, a, b, ...: even indices hold a and odd indices hold b, and n = 0 gives an
// empty vector.
std::vector<std::int32_t> alternating(std::int64_t n, std::int32_t a, std::int32_t b) {
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i % 2 ? b : a;
    return v;
}

// Values that alternate across the wrap must average to an angle near the wrap. An arithmetic mean
// of 359 and 1 would give 180, and of 179 and -179 would give 0.
TEST(AngleSmoothing, AnglesAcrossTheWrapSmoothNearTheWrapNeverOpposite) {
    struct Case {
        const char* what;
        std::int32_t a, b;
        double scale, to_rad;
        AngleRange range;
        int width, passes;
    };
    const Case cases[] = {
        {"heading 359/1, w 7", 359 * 4096, 1 * 4096, 4096, kHeadingRad, AngleRange::zero_to_360, 7, 1},
        {"heading 359/1, w 8, 2 passes", 359 * 4096, 1 * 4096, 4096, kHeadingRad, AngleRange::zero_to_360, 8, 2},
        {"roll 179/-179, w 7", 179 * 500, -179 * 500, 500, kRollRad, AngleRange::minus_180_to_180, 7, 1},
        {"roll 179/-179, w 20, 3 passes", 179 * 500, -179 * 500, 500, kRollRad, AngleRange::minus_180_to_180, 20, 3},
    };
    for (const Case& c : cases) {
        const std::int64_t n = 200;
        const auto src = alternating(n, c.a, c.b);
        // The -1 fill shows whether the function writes every point, edges included.
        std::vector<std::int32_t> out(n, -1);
        smooth_angles_circular(src.data(), n, c.width, c.passes, c.scale, c.to_rad, c.range, out.data());
        // An even width with more than one pass is widened to the next odd width for the edge
        // check. For example, width 8 with 2 passes gives w = 9 and 4 zero points at each end.
        const int w = (c.width % 2 == 0 && c.passes > 1) ? c.width + 1 : c.width;
        for (std::int64_t i = 0; i < n; ++i) {
            const double deg = out[static_cast<std::size_t>(i)] / c.scale;
            // Points whose window would run past either end are expected to be written as exactly
            // 0.
            if (i < w / 2 || i >= n - w / 2) {
                EXPECT_EQ(out[static_cast<std::size_t>(i)], 0) << c.what << " edge " << i;
                continue;
            }
            if (c.range == AngleRange::zero_to_360) {
                // Headings must stay within 2 degrees of north on either side and inside [0, 360),
                // never near 180.
                EXPECT_TRUE(deg < 2.0 || deg > 358.0) << c.what << " at " << i << ": " << deg;
                EXPECT_GE(deg, 0.0);
                EXPECT_LT(deg, 360.0);
            } else {
                // Roll must stay within 2 degrees of +180 or -180 and never exceed 180 in
                // magnitude.
                EXPECT_GT(std::abs(deg), 178.0) << c.what << " at " << i << ": " << deg;
                EXPECT_LE(std::abs(deg), 180.0) << c.what << " at " << i;
            }
        }
    }
}

TEST(AngleSmoothing, ConstantAnglesStayPutAndRampsFollowTheWindowMean) {
    const std::int64_t n = 100;
    for (std::int32_t deg : {0, 45, 90, 180, 270, 359}) {
        std::vector<std::int32_t> src(n, deg * 4096), out(n);
        // Width 9 with two passes, so the range checked below skips 2 * 4 points at each end.
        smooth_angles_circular(src.data(), n, 9, 2, 4096, kHeadingRad, AngleRange::zero_to_360, out.data());
        // The second pass also sees the first pass's zero edges: points whose
        // window reaches them are pulled toward 0; the rest keep the angle.
        for (std::int64_t i = 2 * (9 / 2); i < n - 2 * (9 / 2); ++i)
            EXPECT_NEAR(out[i], deg * 4096, 1) << deg << " at " << i;
    }
    // A linear ramp far from the wrap: the circular mean of a symmetric window is its middle.
    std::vector<std::int32_t> ramp(n), out(n);
    // Point 0 is 100 * 4096 / 10 = 40960 counts (10 degrees), and each step adds a tenth of a
    // degree, so point 99 is about 19.9 degrees.
    for (std::int64_t i = 0; i < n; ++i) ramp[i] = static_cast<std::int32_t>((100 + i) * 4096 / 10);
    smooth_angles_circular(ramp.data(), n, 5, 1, 4096, kHeadingRad, AngleRange::zero_to_360, out.data());
    // Two counts of tolerance absorb the rounding of the mean back to an integer count.
    for (std::int64_t i = 2; i < n - 2; ++i) EXPECT_NEAR(out[i], ramp[i], 2) << i;
}

// Each checked point is compared with a direct sum of sines and cosines over its own window, so
// any drift in running sums over 3000 points would show.
TEST(AngleSmoothing, SlidingSumsMatchAWindowByWindowMean) {
    const std::int64_t n = 3000;
    std::vector<std::int32_t> src(n);
    // A fixed seed and a linear congruential step give the same pseudo-random headings on every
    // run, each reduced into [0, 360 * 4096).
    unsigned s = 7;
    for (auto& v : src) {
        s = s * 1103515245u + 12345u;
        v = static_cast<std::int32_t>((s >> 8) % (360u * 4096u));
    }
    for (int w : {2, 7, 50, 301}) {
        std::vector<std::int32_t> out(n);
        smooth_angles_circular(src.data(), n, w, 1, 4096, kHeadingRad, AngleRange::zero_to_360, out.data());
        // An odd w is centred, with back = ahead = w / 2. An even w reaches w / 2 back and w / 2 -
        // 1 ahead; for example, w = 50 covers i - 25 ... i + 24, which is 50 points.
        const std::int64_t back = w / 2, ahead = w % 2 ? w / 2 : w / 2 - 1;
        // A stride of 97 checks about 30 points for each width instead of all 3000.
        for (std::int64_t i = w / 2; i < n - w / 2; i += 97) {
            double ss = 0, cs = 0;
            for (std::int64_t j = i - back; j <= i + ahead; ++j) {
                ss += std::sin(src[j] * kHeadingRad);
                cs += std::cos(src[j] * kHeadingRad);
            }
            double deg = std::atan2(ss, cs) * 180.0 / std::numbers::pi;
            if (deg > 359) deg -= 360;
            // atan2 gives (-180, 180], so negative means are folded up. For example, -10 becomes
            // 350 to match the zero_to_360 output.
            if (deg < 0) deg += 360;
            EXPECT_NEAR(out[i], deg * 4096, 2) << "w " << w << " at " << i;
        }
    }
}

TEST(AngleSmoothing, OffsetShiftMovesTheSmoothedHeadingAndWraps) {
    std::vector<std::int32_t> h = {1, 350 * 4096, 10 * 4096, 200 * 4096, 7};
    shift_heading_offset(h.data(), 5, 3, 5.0, 20.0);  // +15 degrees over points 1 ... 3
    // Points 0 and 4 stay untouched; 350 + 15 = 365 wraps to 5 degrees, and 200 becomes 215.
    EXPECT_EQ(h, (std::vector<std::int32_t>{1, 5 * 4096, 25 * 4096, 215 * 4096, 7}));
}

TEST(KalmanHeading, ConstantHeadingConvergesAndTheEdgesStayZero) {
    const std::int64_t n = 2000;
    for (int deg : {90, 30, 300}) {
        std::vector<std::int32_t> h(n, deg * 4096), out(n, -1);
        kalman_heading(h.data(), n, out.data());
        // Output is expected in the -180 ... 180 form, so 300 degrees becomes -60 * 4096 = -245760
        // counts.
        const double expected = (deg > 180 ? deg - 360 : deg) * 4096.0;
        // Point i - 50 gets the filtered angle of point i, for i above 50: point 0
        // and the last 50 points stay 0, point 1 already holds a value.
        EXPECT_EQ(out[0], 0);
        EXPECT_NE(out[1], 0);
        // The last point before the lagged tail still holds a filtered value.
        EXPECT_NE(out[n - kKalmanLag - 1], 0);
        for (std::int64_t i = n - kKalmanLag; i < n; ++i) EXPECT_EQ(out[i], 0) << i;
        // From point 1000 on, the filter must sit within one count of the constant heading.
        for (std::int64_t i = 1000; i < n - kKalmanLag; ++i) EXPECT_NEAR(out[i], expected, 1) << deg << " at " << i;
    }
}

// Running a, then other, then a must reproduce the first output, which proves no filter state
// carries over between calls.
TEST(KalmanHeading, EachRunStartsFromAFreshFilter) {
    const std::int64_t n = 500;
    std::vector<std::int32_t> a(n), b(n), c(n), other(n, 200 * 4096);
    // A ramp of one degree per point that wraps back to 0 after 359.
    for (std::int64_t i = 0; i < n; ++i) a[i] = static_cast<std::int32_t>((i % 360) * 4096);
    kalman_heading(a.data(), n, b.data());
    kalman_heading(other.data(), n, c.data());  // a run over other data in between
    kalman_heading(a.data(), n, c.data());
    EXPECT_EQ(b, c);
}

TEST(KalmanHeading, FilterStepFollowsTheGainRule) {
    ScalarKalman k{0, 0, 1.0, 0.005};
    // Traced: the estimate moves from 0 by 11 * (1 / 11) = 1.
    EXPECT_DOUBLE_EQ(k.step(11.0), 1.0);  // K = 1 / 11
    EXPECT_DOUBLE_EQ(k.gain, 1.0 / 11.0);
    // The variance becomes (1 - 1/11) = 10/11, plus 0.005.
    EXPECT_DOUBLE_EQ(k.p, 10.0 / 11.0 + 0.005);
}

struct AavCase {
    const char* what;
    std::int32_t h0, h1, p0, p1, r0, r1;  // values before and after a step at point 50
    std::int32_t expected;                 // AAV at points whose pair straddles the step
};

TEST(Aav, StepsGiveHalfTheHeadingChangeAndTheShortWayRound) {
    // The expected values show heading counted at half its change (a 10-degree step gives 5 * 4096
    // = 20480, and 180 apart gives 90) and pitch and roll at their full change. The last case fits
    // a root of squares: sqrt(6^2 + 4^2 + 12^2) = 14 degrees.
    const AavCase cases[] = {
        {"heading 10 degree step", 0, 10 * 4096, 0, 0, 0, 0, 20480},
        {"heading 355 -> 5", 355 * 4096, 5 * 4096, 0, 0, 0, 0, 20480},
        {"heading 350 -> 170: 180 apart", 350 * 4096, 170 * 4096, 0, 0, 0, 0, 90 * 4096},
        {"pitch 3 degrees", 0, 0, 0, 1500, 0, 0, 3 * 4096},
        {"roll 179 -> -179 is 2 degrees", 0, 0, 0, 0, 179 * 500, -179 * 500, 2 * 4096},
        {"heading 6 and pitch 4 and roll 12", 0, 12 * 4096, 0, 2000, 0, 6000, 14 * 4096},
    };
    const std::int64_t n = 100;
    for (const AavCase& c : cases) {
        std::vector<std::int32_t> h(n), p(n), r(n), out(n, -1);
        for (std::int64_t i = 0; i < n; ++i) {
            h[i] = i < 50 ? c.h0 : c.h1;
            p[i] = i < 50 ? c.p0 : c.p1;
            r[i] = i < 50 ? c.r0 : c.r1;
        }
        aav_channel(h.data(), p.data(), r.data(), n, 5, 5, 5, out.data());
        // Step 5 pairs points i - 2 and i + 2: points 48 ... 51 straddle the step.
        for (std::int64_t i = 0; i < n; ++i) {
            const bool straddles = i >= 48 && i <= 51;
            // Every other point, the edges included, must be written as 0, which replaces the -1
            // fill.
            EXPECT_EQ(out[i], straddles ? c.expected : 0) << c.what << " at " << i;
        }
    }
}

TEST(Aav, EvenStepsPairAnEarlierLaterPointAndSmallStepsCountAsTwo) {
    const std::int64_t n = 20;
    std::vector<std::int32_t> h(n), z(n, 0), out(n);
    for (std::int64_t i = 0; i < n; ++i) h[i] = i < 10 ? 0 : 4 * 4096;
    // With pairs (i - 2, i + 1), the step at point 10 lies between the pair for i = 9, 10 and 11.
    // The 4-degree heading change counts as half, 2 * 4096.
    aav_channel(h.data(), z.data(), z.data(), n, 4, 4, 4, out.data());  // pairs (i - 2, i + 1)
    for (std::int64_t i = 0; i < n; ++i) EXPECT_EQ(out[i], (i >= 9 && i <= 11) ? 2 * 4096 : 0) << i;
    aav_channel(h.data(), z.data(), z.data(), n, 0, -3, 1, out.data());  // step 2: pairs (i - 1, i)
    // Pairs (i - 1, i) straddle the step only at i = 10.
    for (std::int64_t i = 0; i < n; ++i) EXPECT_EQ(out[i], i == 10 ? 2 * 4096 : 0) << i;
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

using namespace testing_support;

TEST(AngleSmoothingHandlers, HeadingSmoothingFillsChannels69And160AndRepeatsExactly) {
    load_empty_split(400);
    // The heading channel alternates between 1 and 359 degrees, so values sit 1 degree either side
    // of north.
    for (std::int64_t i = 0; i < 400; ++i) graph_data.set(ch::heading, i, (i % 2 ? 359 : 1) * 4096);
    heading_smoothing_val = 7;
    calculate_heading_smoothing();
    // A copy of the Kalman channel is taken so a second run can be compared against it.
    const std::vector<std::int32_t> kalman(graph_data.row(ch::heading_kalman), graph_data.row(ch::heading_kalman) + 400);
    // With width 7, the first and last 3 points are edges and are left out of the check.
    for (std::int64_t i = 3; i < 397; ++i) {
        const double deg = graph_data.at(ch::heading_smoothed, i) / 4096.0;
        EXPECT_TRUE(deg < 1.0 || deg > 359.0) << i << ": " << deg;
    }
    // Alternating plus and minus 1 degree around north should filter to about 0 in the middle of
    // the split.
    EXPECT_NEAR(kalman[200] / 4096.0, 0.0, 1.0);
    // Both runs must yield the same Kalman channel, so nothing from the first run may leak into
    // the second.
    calculate_heading_smoothing();  // a second run over the same split
    EXPECT_EQ(kalman, std::vector<std::int32_t>(graph_data.row(ch::heading_kalman),
                                                graph_data.row(ch::heading_kalman) + 400));
}

}  // namespace
}  // namespace zark
