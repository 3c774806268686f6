// Heading, pitch and roll of a run of points by the quaternion algorithm,
// written as straight-line arithmetic over whole rows so that the compiler
// can run several points at once in vector registers.
//
// Every result is the same value, bit for bit, that the per-point quaternion
// algorithm (quaternion_point in heading.cpp) gives: the same single-precision
// operations in the same order, with each branch of the per-point code
// replaced by computing both sides and selecting one. The arctangent and
// arcsine follow the C library's single-precision routines step for step
// (atan2_lanes, asin_lanes), so they return the very floats the library
// returns.
#pragma once

#include <cstdint>

namespace zark {

// Rows and settings of one pass, hoisted out of the loop. A row that the
// settings leave out (an axis choice outside 0 to 2) points at a row of zeros.
struct QuaternionRows {
    const std::int32_t* mag[3];   // magnetometer rows of the heading's first, second, third axis
    float mag_sign[3];            // their signs (+1 or -1)
    const std::int32_t* pitch_acc;  // acceleration row of the pitch axis
    const std::int32_t* roll_acc;   // acceleration row of the roll axis
    const std::int32_t* third_acc;  // the remaining acceleration axis
    float pitch_sign, roll_sign;  // +1 or -1; +1 for a zero row so it stays +0
    float third_sign;             // -1 with "Final pitch invert", else +1
    // Heave reduction: when on, the third axis is rebuilt from the other two
    // wherever the acceleration vector sum lies outside [low, high].
    bool heave = false;
    const std::int32_t* acc_sum = nullptr;
    float heave_low = 0, heave_high = 0;
};

// Channel values of points [begin, end): heading (degrees x 4096; not written
// when `heading` is null), pitch and roll ((degrees + offset) x 500).
// ok[i - begin] is 1 where the point could be computed and 0 where the acceleration or the
// magnetometer vector is zero or they are parallel; the outputs of such a
// point are unspecified and left to the caller. The loop runs in the widest
// vector registers the processor has (512-bit ones with mask registers, else
// 256-bit ones), in 256-bit ones at most, or in the basic ones every x86-64
// processor has; all give the same values.
enum class LaneWidth { widest, at_most_256, basic };
void quaternion_hpr_lanes(const QuaternionRows& rows, std::int64_t begin, std::int64_t end, double pitch_offset,
                          double roll_offset, std::int32_t* heading, std::int32_t* pitch, std::int32_t* roll,
                          std::uint8_t* ok, LaneWidth width = LaneWidth::widest);

// Single-precision arctangent of y / x in (-pi, pi] and arcsine, the same
// floats as std::atan2(float, float) and std::asin(float) of the C library
// for finite arguments, without branches.
float atan2_lanes(float y, float x);
float asin_lanes(float x);

}  // namespace zark
