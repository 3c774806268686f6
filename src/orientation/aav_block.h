// The AAV's per-point arithmetic where all three of its terms are taken, and
// the angular velocity's cosines of the angles between directions, as
// straight-line code over a run of points, so that the compiler runs several
// points at once in vector registers. Each value is the one the point-by-point
// formula gives, bit for bit: the same operations in the same order.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "orientation/angle_channels.h"

namespace zark {
namespace {

// Difference b - a of two counts taken the short way round a circle of
// `full` counts, for counts whose difference is at most `full` either way
// (a whole turn, either way, comes out as no turn).
inline std::int32_t short_way(std::int32_t a, std::int32_t b, std::int32_t full) {
    std::int32_t d = b - a;
    d = d > full / 2 ? d - full : d;
    d = d < -full / 2 ? d + full : d;
    return d;
}

// dest[j] for j in [0, len): the square root of the sum of the three terms'
// squares (half the heading's turn and the pitch's and roll's changes, in
// degrees) times 4096, as a channel value. The heading's counts (degrees x
// 4096) and the roll's (degrees x 500) must span at most a whole turn, so
// that every difference lies within one.
__attribute__((noinline)) inline void aav_run(std::int64_t len, AavRun r, std::int32_t* __restrict dest) {
    const std::int32_t* __restrict hb = r.h_back;
    const std::int32_t* __restrict hl = r.h_later;
    const std::int32_t* __restrict pb = r.p_back;
    const std::int32_t* __restrict pl = r.p_later;
    const std::int32_t* __restrict rb = r.r_back;
    const std::int32_t* __restrict rl = r.r_later;
    constexpr double kHeadingScale = 4096.0, kAngleScale = 500.0;
    constexpr std::int32_t kHeadingFull = 360 * 4096, kRollFull = 360 * 500;
    for (std::int64_t j = 0; j < len; ++j) {
        const std::int32_t dh = short_way(hb[j], hl[j], kHeadingFull);
        const double th = static_cast<double>(dh < 0 ? -dh : dh) / 2.0 / kHeadingScale;
        const double tp = (static_cast<double>(pl[j]) - pb[j]) / kAngleScale;
        const double tr = static_cast<double>(short_way(rb[j], rl[j], kRollFull)) / kAngleScale;
        const double sum_sq = th * th + tp * tp + tr * tr;
        dest[j] = static_cast<std::int32_t>(std::min(std::sqrt(sum_sq) * 4096.0, 2147483647.0));
    }
}

// cosines[j] for j in [0, len): the dot product of the unit directions
// (x, y, z)[j + step] and (x, y, z)[j], held to [-1, 1] (NaN stays NaN), the
// products added in that order; returns whether any two of those directions
// are the same, coordinate for coordinate.
__attribute__((noinline)) inline bool direction_cosines_run(const double* __restrict x, const double* __restrict y,
                                                            const double* __restrict z, std::int64_t step,
                                                            std::int64_t len, double* __restrict cosines) {
    int same = 0;
    for (std::int64_t j = 0; j < len; ++j) {
        const double xa = x[j + step], ya = y[j + step], za = z[j + step];
        const double xb = x[j], yb = y[j], zb = z[j];
        const double dot = xa * xb + ya * yb + za * zb;
        // As std::clamp(dot, -1.0, 1.0) takes it.
        cosines[j] = dot < -1.0 ? -1.0 : (1.0 < dot ? 1.0 : dot);
        same |= static_cast<int>(xa == xb) & static_cast<int>(ya == yb) & static_cast<int>(za == zb);
    }
    return same != 0;
}

}  // namespace
}  // namespace zark
