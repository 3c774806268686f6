// The per-point arithmetic of the VeDBA family (dynamic and static
// acceleration, VeDBA, ODBA, VeSBA, animal g and the squared dynamic
// acceleration), of the acceleration vector sums, the activity and PPAM as
// straight-line code
// over a run of points, so that the compiler runs several points at once in
// vector registers. Each value is the one the point-by-point formula gives,
// bit for bit: the same operations in the same order, and channel values
// formed as to_channel forms them.
#pragma once

#include <cstdint>

#include "channels/ppam_variance.h"

namespace zark {

// The registers a run may use: the widest the processor has (512-bit, else
// 256-bit, else the basic ones), at most 256-bit ones, or the basic ones.
// Every choice gives the same values.
enum class AccelerationLanes { widest, at_most_256, basic };

struct VedbaFamilyRows {
    const std::int32_t* acc[3];  // working acceleration x, y, z
    std::int32_t* dynamic[3];    // dynamic acceleration
    std::int32_t* squared[3];    // squared dynamic acceleration in raw units
    std::int32_t* vedba;
    std::int32_t* odba;
    std::int32_t* vesba;
    std::int32_t* animal_g;
    float vedba_weight[3], odba_weight[3], vesba_weight[3];  // 1 for an axis taken, else 0
    float width;                                             // points in the window
    // Whether every window sum lies within +-2^51 (a window of at most 2^20
    // points), where it turns into a float through a double exactly.
    bool narrow_window;
};

// Points [begin, end): sums[k][i - begin] is the exact window sum of axis k
// around point i, taken as a float by the formula.
void vedba_family_points(const VedbaFamilyRows& rows, std::int64_t begin, std::int64_t end,
                         const std::int64_t* const sums[3], AccelerationLanes lanes = AccelerationLanes::widest);

// A window sum slid along len points: out[j] = s + the sum over m <= j of
// (lead[m] - trail[m]), the value entering the window less the one leaving
// it; returns the last (s when len is 0). Exact in 64-bit integers.
std::int64_t slide_window_sum(std::int64_t len, const std::int32_t* lead, const std::int32_t* trail, std::int64_t s,
                              std::int64_t* out, AccelerationLanes lanes = AccelerationLanes::widest);

// The vector sums of the smoothed and of the working acceleration over the
// axes taken, and each reflected about 1 g when below it.
struct VectorSumRows {
    const std::int32_t* smoothed[3];
    const std::int32_t* working[3];
    std::int32_t* sum_smoothed;
    std::int32_t* sum_working;
    std::int32_t* fold_smoothed;
    std::int32_t* fold_working;
    double weight[3];  // 1 for an axis taken, else 0
};

// Points [begin, end) of every row of `rows`.
void vector_sum_points(const VectorSumRows& rows, std::int64_t begin, std::int64_t end,
                       AccelerationLanes lanes = AccelerationLanes::widest);

// The magnitude of (x, y, z) in channel units over [0, len):
// out[i] = to_channel(sqrt(gx^2 + gy^2 + gz^2) x 4096) with g = value / 4096.
void magnitude_points(std::int64_t len, const std::int32_t* x, const std::int32_t* y, const std::int32_t* z,
                      std::int32_t* out, AccelerationLanes lanes = AccelerationLanes::widest);

// Activity of `blocks` blocks of b <= 2^22 points from their first point
// `values`: each block's points of `out` receive the block's sum, as a
// channel value, which the sum in point order in double precision equals
// (every partial sum is an integer below 2^53).
void activity_blocks(const std::int32_t* values, std::int32_t* out, std::int64_t blocks, std::int64_t b,
                     AccelerationLanes lanes = AccelerationLanes::widest);

// PPAM of points [0, len): dest[i] = (vedba_smoothed[i] / 4096 - cubic(x[i]))
// x 4096 where x[i] >= minimum, otherwise with below_minimum for the cubic.
void ppam_points(std::int64_t len, const std::int32_t* vedba_smoothed, const double* x, const PpamSettings& s,
                 std::int32_t* dest, AccelerationLanes lanes = AccelerationLanes::widest);

// x[i] = sign * (row[i] / divisor) for i in [0, len).
void scaled_row(std::int64_t len, const std::int32_t* row, double sign, double divisor, double* x,
                AccelerationLanes lanes = AccelerationLanes::widest);

}  // namespace zark
