#include "orientation/atan2_channel.h"

#include <algorithm>

#include "orientation/atan2_lanes_block.h"

namespace zark {

// Built for 256-bit registers in atan2_lanes_wide.cpp.
void approximate_angle_channels_wide(const double* ys, const double* xs, std::int64_t n, const AngleChannelForm& form,
                                     double margin, std::int32_t* dest);

namespace {

// How far a real value computed from the approximate angle can lie from the
// one computed from std::atan2: the angle's bound carried through the
// conversion, plus the rounding of the conversion's steps on both sides
// (each below 1e-13 x scale for degrees within 360), all doubled.
double real_value_margin(const AngleChannelForm& form) {
    return 2.0 * std::fabs(form.scale) * (std::fabs(form.degrees_per_radian) * kApproximateAtan2Bound + 3e-13);
}

double exact_real(double radians, const AngleChannelForm& form) {
    switch (form.fold) {
    case DegreeFold::zero_to_360:
        return folded_channel_real<DegreeFold::zero_to_360>(radians, form.degrees_per_radian, form.scale);
    case DegreeFold::minus_180_to_180:
        return folded_channel_real<DegreeFold::minus_180_to_180>(radians, form.degrees_per_radian, form.scale);
    case DegreeFold::none: break;
    }
    return folded_channel_real<DegreeFold::none>(radians, form.degrees_per_radian, form.scale);
}

}  // namespace

std::int32_t exact_angle_channel(double y, double x, const AngleChannelForm& form) {
    return to_channel(exact_real(std::atan2(y, x), form));
}

double approximate_atan2(double y, double x) { return approximate_atan2_lane(y, x); }

std::int64_t angle_channels_of_vectors(const double* ys, const double* xs, std::int64_t n,
                                       const AngleChannelForm& form, std::int32_t* dest, AngleLanes lanes) {
    static const bool wide_registers = __builtin_cpu_supports("avx2");
    const bool wide = lanes == AngleLanes::widest && wide_registers;
    const ApproximateAngleBlock basic = approximate_angle_block(form.fold);
    const double margin = real_value_margin(form);
    // Blocks small enough that the marked points are fixed while the block's
    // values are still in the cache.
    constexpr std::int64_t kBlock = 1024;
    std::int64_t recomputed = 0;
    for (std::int64_t b = 0; b < n; b += kBlock) {
        const std::int64_t m = std::min(kBlock, n - b);
        if (wide) approximate_angle_channels_wide(ys + b, xs + b, m, form, margin, dest + b);
        else basic(ys + b, xs + b, m, form.degrees_per_radian, form.scale, margin, dest + b);
        for (std::int64_t i = b; i < b + m; ++i) {
            if (dest[i] != kRecomputeMark) continue;
            dest[i] = exact_angle_channel(ys[i], xs[i], form);
            ++recomputed;
        }
    }
    return recomputed;
}

}  // namespace zark
