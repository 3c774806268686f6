// The integer moving average's pass over the lanes of a vector register,
// written once for any register width: `Lanes` (defined in the translation
// unit built for that width) gives the loads, the running sum within a
// register and the conversions.
//
// Why doubles carry every value exactly (integers up to 2^53 are doubles):
// - a value read is a 32-bit integer; less the offset (held to +-2^32, which
//   changes no value held to the 32-bit range: a value past that offset is
//   past the range either way) it is below 2^33 in size, and held to the
//   32-bit range it is a 32-bit integer again;
// - the difference of two values is below 2^32 in size, the running sum of a
//   register's differences (at most 8) below 2^35;
// - the sum carried in is the window sum of the point before, the carried
//   sum plus a running sum of differences is the window sum of a later point:
//   sums of at most 2^21 values of the 32-bit range, below 2^52 in size;
// every operand and every exact result is an integer below 2^53, so each
// addition gives its exact result, whatever the order.
// The quotient: q = trunc(|s| x (1 / w rounded)) lies within 2^-20 of
// |s| / w (below 2^31), so it is floor(|s| / w) or a neighbour; q x w and
// |s| - q x w are exact integers (below 2^53), and the remainder tells which:
// below 0, q is one too large, w or more, one too small. The sign of s then
// gives the quotient truncated toward zero, as an integer division gives it.
#pragma once

#include <climits>
#include <cstdint>

namespace zark {

// What the pass over the lanes needs of the window and the width.
struct LanePass {
    const std::int32_t* in;
    std::int32_t* out;
    std::int64_t back;
    std::int64_t ahead;
    double offset;  // held to +-2^32; applied only when has_offset
    bool has_offset;
    double width;  // at most 2^21
    double reciprocal;
};

// Largest offset that matters: every 32-bit value less a larger one is held
// at the same end of the 32-bit range.
inline constexpr std::int64_t kLargestOffset = std::int64_t{1} << 32;

// Built for 256-bit registers in smoothing_lanes_256.cpp and for 512-bit ones
// in smoothing_lanes_512.cpp. Writes points from i on while a whole
// register's worth remains before `last`; `sum` holds the window sum of point
// i - 1 on entry and that of the last point written on return. Returns the
// first point not written.
std::int64_t moving_average_lanes_256(const LanePass& pass, std::int64_t i, std::int64_t last, std::int64_t& sum);
std::int64_t moving_average_lanes_512(const LanePass& pass, std::int64_t i, std::int64_t last, std::int64_t& sum);

template <typename Lanes, bool HasOffset>
std::int64_t moving_average_lanes(const LanePass& pass, std::int64_t i, std::int64_t last, std::int64_t& sum) {
    using D = typename Lanes::Doubles;
    constexpr std::int64_t n = Lanes::count;
    const D offset = Lanes::all(pass.offset);
    const D low = Lanes::all(static_cast<double>(INT32_MIN));
    const D high = Lanes::all(static_cast<double>(INT32_MAX));
    const D width = Lanes::all(pass.width);
    const D reciprocal = Lanes::all(pass.reciprocal);
    const std::int64_t ahead = pass.ahead, behind = -1 - pass.back;
    D carried = Lanes::all(static_cast<double>(sum));
    for (; i + n <= last; i += n) {
        D entering = Lanes::load(pass.in + (i + ahead));
        D leaving = Lanes::load(pass.in + (i + behind));
        if constexpr (HasOffset) {
            entering = Lanes::min(Lanes::max(entering - offset, low), high);
            leaving = Lanes::min(Lanes::max(leaving - offset, low), high);
        }
        const D steps = Lanes::running_sum(entering - leaving);
        const D s = carried + steps;
        carried = carried + Lanes::last_lane_everywhere(steps);
        const D size = Lanes::magnitude(s);
        D q = Lanes::truncate(size * reciprocal);
        const D remainder = size - q * width;
        q = Lanes::step_toward(q, remainder, width);
        Lanes::store(pass.out + i, Lanes::with_sign_of(q, s));
    }
    sum = static_cast<std::int64_t>(Lanes::first_lane(carried));
    return i;
}

template <typename Lanes>
std::int64_t moving_average_lanes(const LanePass& pass, std::int64_t i, std::int64_t last, std::int64_t& sum) {
    return pass.has_offset ? moving_average_lanes<Lanes, true>(pass, i, last, sum)
                           : moving_average_lanes<Lanes, false>(pass, i, last, sum);
}

}  // namespace zark
