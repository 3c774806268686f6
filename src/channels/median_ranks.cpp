#include "channels/median_ranks.h"

#include "channels/median_ranks_block.h"

namespace zark {

// Built for the newer instructions in median_ranks_wide.cpp.
void median_by_ranks_wide(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                          std::int32_t* dest);

void median_by_ranks(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                     std::int32_t* dest, MedianLanes lanes) {
    static const bool newer = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                              __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("lzcnt");
    if (lanes == MedianLanes::widest && newer) median_by_ranks_wide(src, half, begin, end, dest);
    else median_over(src, half, begin, end, dest);
}

}  // namespace zark
