// The per-point arithmetic of the VeDBA family (dynamic and static
// acceleration, VeDBA, ODBA, VeSBA, animal g and the squared dynamic
// acceleration) and of the acceleration vector sums as straight-line code
// over a run of points, so that the compiler runs several points at once in
// vector registers. Each value is the one the point-by-point formula gives,
// bit for bit: the same operations in the same order, and channel values
// formed as to_channel forms them.
#pragma once

#include <cstdint>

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

}  // namespace zark
