#include "channels/median_network.h"

#include "channels/median_network_block.h"

namespace zark {

// Built for 256-bit registers in median_network_wide.cpp.
void median_network_rows_wide(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                              std::int32_t* dest);

namespace {
// Eight points a time in pairs of the basic 128-bit registers.
using BasicLanes = std::int32_t __attribute__((vector_size(32)));
constexpr auto kBasicRows =
    rows_table<BasicLanes, 8>(std::make_index_sequence<static_cast<std::size_t>(kNetworkWidestHalf - 1)>());
}  // namespace

void median_by_network(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                       std::int32_t* dest, MedianLanes lanes) {
    static const bool wide_registers = __builtin_cpu_supports("avx2");
    if (lanes == MedianLanes::widest && wide_registers) median_network_rows_wide(src, half, begin, end, dest);
    else kBasicRows[static_cast<std::size_t>(half - 2)](src, begin, end, dest);
}

}  // namespace zark
