#include "orientation/angle_channels.h"

#include <algorithm>

#include "core/vector_registers.h"
#include "orientation/aav_block.h"
#include "orientation/angle_channels_block.h"

namespace zark {

// Built for 256-bit registers in angle_channels_wide.cpp, for 512-bit ones in
// angle_channels_512.cpp.
void aav_points_wide(std::int64_t len, const AavRun& rows, std::int32_t* dest);
void aav_points_512(std::int64_t len, const AavRun& rows, std::int32_t* dest);
bool direction_cosines_wide(const double* x, const double* y, const double* z, std::int64_t step, std::int64_t len,
                            double* cosines);
bool direction_cosines_512(const double* x, const double* y, const double* z, std::int64_t step, std::int64_t len,
                           double* cosines);
// Each returns how many points of its block it marked for the library's function.
std::int64_t approximate_angle_channels_wide(AngleSource source, const double* ys, const double* xs, std::int64_t n,
                                             const AngleChannelForm& form, double margin, std::int32_t* dest);
std::int64_t approximate_angle_channels_512(AngleSource source, const double* ys, const double* xs, std::int64_t n,
                                            const AngleChannelForm& form, double margin, std::int32_t* dest);

namespace {

// How far a real value computed from an approximate angle can lie from the
// one computed from the library's function: the angle's bound carried
// through the conversion, plus the rounding of the conversion's steps on
// both sides (each below 1e-13 x scale for degrees within 360), all doubled.
double real_value_margin(const AngleChannelForm& form) {
    return 2.0 * std::fabs(form.scale) * (std::fabs(form.degrees_per_radian) * kApproximateAngleBound + 3e-13);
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

// The rows' common course: blocks of approximate values, then the marked
// points of each block again by the library's function while the block is
// still in the cache (a block with none marked, most of them, is not searched).
// Returns the number of those points.
template <AngleSource S>
std::int64_t angle_channels(const double* ys, const double* xs, std::int64_t n, const AngleChannelForm& form,
                            std::int32_t* dest, AngleLanes lanes) {
    const VectorRegisters registers = registers_for(lanes);
    const bool use_512 = registers == VectorRegisters::r512;
    const bool use_256 = registers == VectorRegisters::r256;
    const ApproximateAngleBlock basic = approximate_angle_block(S, form.fold);
    const double margin = real_value_margin(form);
    constexpr std::int64_t kBlock = 1024;
    std::int64_t recomputed = 0;
    for (std::int64_t b = 0; b < n; b += kBlock) {
        const std::int64_t m = std::min(kBlock, n - b);
        std::int64_t marked = 0;
        if (use_512) marked = approximate_angle_channels_512(S, ys + b, xs + b, m, form, margin, dest + b);
        else if (use_256) marked = approximate_angle_channels_wide(S, ys + b, xs + b, m, form, margin, dest + b);
        else marked = basic(ys + b, xs + b, m, form.degrees_per_radian, form.scale, margin, dest + b);
        for (std::int64_t i = b; marked > 0 && i < b + m; ++i) {
            if (dest[i] != kRecomputeMark) continue;
            if constexpr (S == AngleSource::vectors) dest[i] = exact_angle_channel(ys[i], xs[i], form);
            else dest[i] = exact_acos_channel(xs[i], form);
            ++recomputed;
            --marked;
        }
    }
    return recomputed;
}

}  // namespace

std::int32_t exact_angle_channel(double y, double x, const AngleChannelForm& form) {
    return to_channel(exact_real(std::atan2(y, x), form));
}

std::int32_t exact_acos_channel(double c, const AngleChannelForm& form) {
    return to_channel(exact_real(std::acos(c), form));
}

double approximate_atan2(double y, double x) { return approximate_atan2_lane(y, x); }

double approximate_acos(double c) { return approximate_acos_lane(c); }

std::int64_t angle_channels_of_vectors(const double* ys, const double* xs, std::int64_t n,
                                       const AngleChannelForm& form, std::int32_t* dest, AngleLanes lanes) {
    return angle_channels<AngleSource::vectors>(ys, xs, n, form, dest, lanes);
}

std::int64_t angle_channels_of_cosines(const double* cosines, std::int64_t n, const AngleChannelForm& form,
                                       std::int32_t* dest, AngleLanes lanes) {
    return angle_channels<AngleSource::cosines>(cosines, cosines, n, form, dest, lanes);
}

void aav_points(std::int64_t len, const AavRun& rows, std::int32_t* dest, AngleLanes lanes) {
    switch (registers_for(lanes)) {
        case VectorRegisters::r512: return aav_points_512(len, rows, dest);
        case VectorRegisters::r256: return aav_points_wide(len, rows, dest);
        case VectorRegisters::basic: return aav_run(len, rows, dest);
    }
}

bool direction_cosines(const double* x, const double* y, const double* z, std::int64_t step, std::int64_t len,
                       double* cosines, AngleLanes lanes) {
    switch (registers_for(lanes)) {
        case VectorRegisters::r512: return direction_cosines_512(x, y, z, step, len, cosines);
        case VectorRegisters::r256: return direction_cosines_wide(x, y, z, step, len, cosines);
        case VectorRegisters::basic: break;
    }
    return direction_cosines_run(x, y, z, step, len, cosines);
}

}  // namespace zark
