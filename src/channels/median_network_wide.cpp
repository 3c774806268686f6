// The narrow running median's row loop built for 256-bit vector registers.
#include "channels/median_network_block.h"

namespace zark {

void median_network_rows_wide(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                              std::int32_t* dest) {
    network_rows_of_half(src, half, begin, end, dest);
}

}  // namespace zark
