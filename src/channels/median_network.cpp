/*
 * Routes each narrow-window median call to one of two compiled copies of the same row loop, which
 * give the same values.
 */
#include "channels/median_network.h"

#include "channels/median_network_block.h"

namespace zark {

// Built for 256-bit registers in median_network_wide.cpp.
void median_network_rows_wide(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                              std::int32_t* dest);

void median_by_network(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                       std::int32_t* dest, MedianLanes lanes) {
    // A function-local static, so the processor is queried once, on the first call, even with
    // several threads calling.
    static const bool wide_registers = __builtin_cpu_supports("avx2");
    if (lanes == MedianLanes::widest && wide_registers) median_network_rows_wide(src, half, begin, end, dest);
    else network_rows_of_half(src, half, begin, end, dest);
}

}  // namespace zark
