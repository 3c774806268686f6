// Running medians of narrow windows by a fixed network of min/max steps.
#pragma once

#include <cstdint>

namespace zark {

// The widest window the network handles is 2 * kNetworkWidestHalf + 1 points.
inline constexpr std::int64_t kNetworkWidestHalf = 15;

// dest[i] for i in [begin, end): the middle value of src[i - half .. i + half],
// for 2 <= half <= kNetworkWidestHalf (every point read must lie in src). Each
// window goes through the same comparisons whatever its values (a sorting
// network cut down to the steps its middle output depends on), so several
// points run at once in the lanes of a vector register: the widest registers
// the processor has, or the basic ones every x86-64 processor has; both give
// the same values.
enum class MedianLanes { widest, basic };
void median_by_network(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                       std::int32_t* dest, MedianLanes lanes = MedianLanes::widest);

}  // namespace zark
