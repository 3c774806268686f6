// The narrow running median's row loop built for 256-bit vector registers.
#include "channels/median_network_block.h"

namespace zark {

namespace {
using WideLanes = std::int32_t __attribute__((vector_size(32)));
constexpr auto kWideRows =
    rows_table<WideLanes, 8>(std::make_index_sequence<static_cast<std::size_t>(kNetworkWidestHalf - 1)>());
}  // namespace

void median_network_rows_wide(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                              std::int32_t* dest) {
    kWideRows[static_cast<std::size_t>(half - 2)](src, begin, end, dest);
}

}  // namespace zark
