// Channel values of angles given as the two legs of a vector or as a cosine,
// from a fast arc tangent that yields exactly the values of std::atan2 and
// std::acos.
//
// A channel holding an angle stores to_channel(real), where real is the
// angle in radians turned into degrees, folded into the channel's range and
// multiplied by the channel's scale. Truncation makes the stored value a
// step function of the angle: an approximate angle whose error is known to
// be at most kApproximateAngleBound gives the same stored value as the exact
// one wherever its real value lies further than that error (carried through
// the conversion) from every whole number. Every fold's branch point (0, 180
// and 360 degrees) lands on a whole number too, so the same test keeps the
// approximate angle on the exact one's side of every branch. The few points
// that lie closer are computed again with the library's function.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/fixed_point.h"

namespace zark {

// How degrees are folded before scaling: left as they are (-180 ... 180), or
// into 0 ... 360, or into 0 ... 360 and then above 180 down by 360.
enum class DegreeFold { none, zero_to_360, minus_180_to_180 };

// The conversion of an angle in radians into a channel's real value. The
// magnitude of the degrees must stay within 360 (any angle of atan2 or acos
// with a factor near 180 / pi does).
struct AngleChannelForm {
    double degrees_per_radian;
    DegreeFold fold;
    double scale;
};

// The real value of an angle in radians, operation for operation as the
// channels have always computed it: degrees = radians x degrees_per_radian;
// above 359 less 360, below 0 plus 360 (when folded); above 180 less 360
// (for -180 ... 180); times the scale.
template <DegreeFold F>
inline double folded_channel_real(double radians, double degrees_per_radian, double scale) {
    double deg = radians * degrees_per_radian;
    if constexpr (F != DegreeFold::none) {
        deg = deg > 359.0 ? deg - 360.0 : deg;
        deg = deg < 0.0 ? deg + 360.0 : deg;
        if constexpr (F == DegreeFold::minus_180_to_180) deg = deg > 180.0 ? deg - 360.0 : deg;
    }
    return deg * scale;
}

// The channel value of atan2(y, x) by std::atan2: the values the rows below
// reproduce.
std::int32_t exact_angle_channel(double y, double x, const AngleChannelForm& form);

// The channel value of acos(c) by std::acos.
std::int32_t exact_acos_channel(double c, const AngleChannelForm& form);

// The most the approximate arc tangent and arc cosine below can differ from
// std::atan2 and std::acos, in radians, wherever they are not NaN. Their own
// errors are far smaller (see the tests, which hold them to an eighth of
// this); the margin leaves room for the library's own rounding and then
// some. Points of a row fall within the margin this gives (a few units of
// 1e-5 of a channel count either side of a whole count) about once in
// 10,000 when nothing else puts them there.
inline constexpr double kApproximateAngleBound = 1e-10;

// An arc tangent of y / x in the quadrant of (x, y), as std::atan2 but
// within kApproximateAngleBound of it; NaN where either argument is NaN,
// both are zero or both are infinite.
double approximate_atan2(double y, double x);

// An arc cosine, as std::acos but within kApproximateAngleBound of it; NaN
// for NaN and outside [-1, 1].
double approximate_acos(double c);

// Which vector registers the rows below use: the widest the processor has
// (512-bit registers with mask registers, else 256-bit ones), 256-bit ones at
// most, or the basic ones every x86-64 processor has. All give the same values.
enum class AngleLanes { widest, at_most_256, basic };

// dest[i] = exact_angle_channel(ys[i], xs[i], form) for i in [0, n), the
// points a few hundred at a time in the lanes of vector registers. Returns
// how many points needed std::atan2 after all.
std::int64_t angle_channels_of_vectors(const double* ys, const double* xs, std::int64_t n,
                                       const AngleChannelForm& form, std::int32_t* dest,
                                       AngleLanes lanes = AngleLanes::widest);

// dest[i] = exact_acos_channel(cosines[i], form) for i in [0, n), in the same way.
std::int64_t angle_channels_of_cosines(const double* cosines, std::int64_t n, const AngleChannelForm& form,
                                       std::int32_t* dest, AngleLanes lanes = AngleLanes::widest);

// The rows of one AAV run: each term's two angles, h_back[j] at point
// i - back and h_later[j] at point i + later of the run's point i = first + j.
struct AavRun {
    const std::int32_t* h_back;
    const std::int32_t* h_later;
    const std::int32_t* p_back;
    const std::int32_t* p_later;
    const std::int32_t* r_back;
    const std::int32_t* r_later;
};
// The AAV of the run's len points, where its three terms are all taken (see
// aav_block.h): the heading's counts (degrees x 4096) must span at most
// 360 x 4096 and the roll's (degrees x 500) at most 360 x 500.
void aav_points(std::int64_t len, const AavRun& rows, std::int32_t* dest, AngleLanes lanes = AngleLanes::widest);

// cosines[j] = the dot product of the directions (x[j + step], y[j + step],
// z[j + step]) and (x[j], y[j], z[j]), x * x + y * y + z * z added in that
// order and held to [-1, 1] as std::clamp holds it, for j in [0, len); true
// when any of those pairs are the same direction, coordinate for coordinate.
bool direction_cosines(const double* x, const double* y, const double* z, std::int64_t step, std::int64_t len,
                       double* cosines, AngleLanes lanes = AngleLanes::widest);

}  // namespace zark
