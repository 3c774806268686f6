// The approximate arc tangent and arc cosine and the channel values of a
// block of vectors or cosines, written without per-point branches so that
// the compiler runs several points in the lanes of a vector register.
// Included by angle_channels.cpp (basic registers), angle_channels_wide.cpp
// (256-bit registers) and angle_channels_512.cpp (512-bit registers); all are
// compiled without fused multiply-adds, so all give the same values.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "orientation/angle_channels.h"

namespace zark {

// Where a block's angles come from: the vectors (xs[i], ys[i]), or the
// cosines xs[i] (ys is not read).
enum class AngleSource { vectors, cosines };

namespace {

// tan(pi / 8): the arc tangent of a ratio above it is taken as pi / 4 plus
// the arc tangent of (ratio - 1) / (ratio + 1), which lies below it again.
constexpr double kTanEighthPi = 0.41421356237309503;
constexpr double kQuarterPi = 0.78539816339744828;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.1415926535897931;

// atan(t) = t + t z P(z) with z = t^2, for |t| <= 0.41422: P is the
// polynomial of degree 6 closest to (atan(t) - t) / t^3 in the sense of
// Chebyshev; with these coefficients the sum differs from atan(t) by less
// than 1.2e-12 before rounding, far below the bound the rows allow for (a
// closer arc tangent would cost more than the few more points it spares the
// library's function). Its terms are gathered in pairs and the pairs in
// powers of z^2 (Estrin's scheme), so that several points' steps overlap.
inline double atan_polynomial(double z) {
    const double z2 = z * z, z4 = z2 * z2;
    const double p01 = -0.33333333331440346 + 0.19999998917102724 * z;
    const double p23 = -0.142856124970554 + 0.11107494737165279 * z;
    const double p45 = -0.09028978546374875 + 0.07135296999665997 * z;
    const double p6 = -0.0404316541421241;
    return (p01 + p23 * z2) + (p45 + p6 * z2) * z4;
}

// The angle of (x, y) from the arc tangent of the smaller leg over the larger
// one, turned into the right octant: every step is a select, not a branch.
// Its rounding errors add up to about 1e-15 at most (pi - a rounds to half a
// unit of 4, the ratio's division and reduction to a few units of 0.4), on
// top of the polynomial's error.
inline double approximate_atan2_lane(double y, double x) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    const bool steep = ay > ax;
    // Both legs scaled by a power of two (exactly) where the larger one is
    // huge or tiny, so that their sum cannot overflow and the threshold's
    // product is not rounded among the subnormal numbers.
    const double unscaled = steep ? ay : ax;
    const double factor = unscaled > 0x1p1000 ? 0x1p-8 : (unscaled < 0x1p-900 ? 0x1p120 : 1.0);
    const double larger = unscaled * factor, smaller = (steep ? ax : ay) * factor;
    const bool upper = smaller > kTanEighthPi * larger;
    const double t = (upper ? smaller - larger : smaller) / (upper ? smaller + larger : larger);
    const double z = t * t;
    double a = t + t * (z * atan_polynomial(z));
    a = upper ? a + kQuarterPi : a;
    a = steep ? kHalfPi - a : a;
    // x = -0 counts as positive here: with y != 0 the angle is pi/2 either
    // way (pi - pi/2 is pi/2 exactly), and with y = 0 as well the ratio is NaN.
    a = x < 0.0 ? kPi - a : a;
    return std::copysign(a, y);
}

// The arc cosine of c in [-1, 1] as the angle of (c, sqrt(1 - c^2)). Of
// 1 - c and 1 + c the one that matters near either end is exact there (a
// difference of numbers within a factor of two), so the square root is
// within a few units of its last place, which moves the angle by less than
// 2e-16; NaN for NaN and outside [-1, 1].
inline double approximate_acos_lane(double c) { return approximate_atan2_lane(std::sqrt((1.0 - c) * (1.0 + c)), c); }

// Marks a point whose value must come from the library's function: no value
// the block keeps reaches it (those stay below 2^30 in magnitude).
constexpr std::int32_t kRecomputeMark = std::numeric_limits<std::int32_t>::min();

// dest[i] for i in [0, n): the truncated real value of the approximate angle
// where that real value lies further than `margin` from every whole number,
// kRecomputeMark elsewhere (NaN and values of 2^30 or more included). Returns
// how many points are marked, counted in the lanes, so that a block without
// any needs no search for them.
template <AngleSource S, DegreeFold F>
inline std::int64_t approximate_angle_channels(const double* ys, const double* xs, std::int64_t n,
                                               double degrees_per_radian, double scale, double margin,
                                               std::int32_t* dest) {
    constexpr double kLimit = 1073741824.0;
    constexpr auto kMarkReal = static_cast<double>(kRecomputeMark);
    std::int64_t marked = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        double angle;
        if constexpr (S == AngleSource::vectors) angle = approximate_atan2_lane(ys[i], xs[i]);
        else angle = approximate_acos_lane(xs[i]);
        const double v = folded_channel_real<F>(angle, degrees_per_radian, scale);
        // Held within +-2^30 (NaN to -2^30) so that it converts to 32 bits.
        const double above = v > -kLimit ? v : -kLimit;
        const double held = above < kLimit ? above : kLimit;
        const bool in_range = held == v;
        // The whole part, truncated toward zero, and the fraction beside it.
        const auto whole = static_cast<double>(static_cast<std::int32_t>(held));
        const double frac = std::fabs(held - whole);
        const bool clear = in_range & (frac > margin) & (frac < 1.0 - margin);
        dest[i] = static_cast<std::int32_t>(clear ? whole : kMarkReal);
        marked += clear ? 0 : 1;
    }
    return marked;
}

// The block function for each source and fold, for the dispatcher.
using ApproximateAngleBlock = std::int64_t (*)(const double*, const double*, std::int64_t, double, double, double,
                                              std::int32_t*);
template <AngleSource S>
inline ApproximateAngleBlock approximate_angle_block_of(DegreeFold fold) {
    switch (fold) {
    case DegreeFold::zero_to_360: return &approximate_angle_channels<S, DegreeFold::zero_to_360>;
    case DegreeFold::minus_180_to_180: return &approximate_angle_channels<S, DegreeFold::minus_180_to_180>;
    case DegreeFold::none: break;
    }
    return &approximate_angle_channels<S, DegreeFold::none>;
}
inline ApproximateAngleBlock approximate_angle_block(AngleSource source, DegreeFold fold) {
    return source == AngleSource::vectors ? approximate_angle_block_of<AngleSource::vectors>(fold)
                                          : approximate_angle_block_of<AngleSource::cosines>(fold);
}

}  // namespace
}  // namespace zark
