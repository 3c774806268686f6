// Running medians of wide windows by ranks.
#pragma once

#include <cstdint>

#include "channels/median_network.h"

namespace zark {

// dest[i] for i in [begin, end): the middle value of src[i - half .. i + half],
// half >= 2 (every point read must lie in src), from windows started at
// begin. The points are ranked in stretches of a few thousand (a radix sort)
// and the window slides as a set of ranks with its median's rank: each step
// moves one rank in, one out and the median to a neighbouring rank, so the
// cost per point does not grow with the width. The loop is built for the
// processor's bit-manipulation and 256-bit vector instructions where it has
// them, or for the basic x86-64 ones; both give the same values.
void median_by_ranks(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                     std::int32_t* dest, MedianLanes lanes = MedianLanes::widest);

}  // namespace zark
