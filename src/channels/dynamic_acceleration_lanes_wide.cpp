// The VeDBA family's and the vector sums' point loops built for 256-bit vector registers.
#include "channels/dynamic_acceleration_block.h"

namespace zark {

void vedba_family_points_wide(const VedbaFamilyRows& rows, std::int64_t begin, std::int64_t end,
                              const std::int64_t* const sums[3]) {
    family_block(rows, begin, end, sums);
}

void vector_sum_points_wide(const VectorSumRows& rows, std::int64_t begin, std::int64_t end) {
    vector_sums_block(rows, begin, end);
}

}  // namespace zark
