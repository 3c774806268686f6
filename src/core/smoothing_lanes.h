// One pass of the integer moving average, over the lanes of vector registers
// where the processor has them.
//
// The pass slides a window sum along the points. Over vector registers it
// takes a register's worth of points at a time: the differences
// in[i + ahead] - in[i - 1 - back] of those points, their running sum within
// the register, plus the sum carried in from the point before, give every
// point's window sum at once; the quotients by the width follow on all lanes.
// The sums are carried exactly in doubles (see smoothing_lanes_block.h), so
// every level gives the values of the one-point-at-a-time pass.
#pragma once

#include <cstdint>

namespace zark {

// Which vector registers the pass uses: the widest the processor has (512-bit
// registers, else 256-bit ones), 256-bit ones at most, or none (one point at
// a time, as every x86-64 processor can). All give the same values.
enum class SmoothingLanes { widest, at_most_256, basic };

// Whether the processor runs the pass at `lanes` as asked (basic always; the
// others only where it has the registers, else they fall back to a narrower
// level).
bool smoothing_lanes_available(SmoothingLanes lanes);

// out[i] = (sum of v(k) for k in [i - back, i + ahead]) / (back + ahead + 1),
// truncated toward zero, for every i in [first, last), where v(k) is in[k] -
// offset held to the 32-bit range. Reads in[first - back, last + ahead).
// Sums are exact whatever the width.
void moving_average_int_pass(const std::int32_t* in, std::int64_t offset, std::int32_t* out, std::int64_t first,
                             std::int64_t last, std::int64_t back, std::int64_t ahead,
                             SmoothingLanes lanes = SmoothingLanes::widest);

}  // namespace zark
