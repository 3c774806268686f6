// The wide running median built for 256-bit vector registers and the
// bit-manipulation instructions (shifts by a register's count, leading and
// trailing zero counts) that come with them.
#include "channels/median_ranks_block.h"

namespace zark {

void median_by_ranks_wide(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                          std::int32_t* dest) {
    median_over(src, half, begin, end, dest);
}

}  // namespace zark
