#include "channels/median_ranks.h"

#include <cpuid.h>

#include "channels/median_ranks_block.h"

namespace zark {

// Built for the newer instructions in median_ranks_wide.cpp.
void median_by_ranks_wide(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                          std::int32_t* dest);

namespace {

// The leading-zero count instruction, read from the processor's extended
// feature bits (not every compiler's run-time check has a name for it).
bool has_leading_zero_count() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(0x80000001u, &a, &b, &c, &d) != 0 && (c & (1u << 5)) != 0;
}

}  // namespace

void median_by_ranks(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                     std::int32_t* dest, MedianLanes lanes) {
    static const bool newer = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                              __builtin_cpu_supports("bmi2") && has_leading_zero_count();
    if (lanes == MedianLanes::widest && newer) median_by_ranks_wide(src, half, begin, end, dest);
    else median_over(src, half, begin, end, dest);
}

}  // namespace zark
