// The VeDBA family's window sums and point loops, the vector sums', the
// activity's blocks, PPAM and its input built for processors with 512-bit vector registers.
#include "channels/dynamic_acceleration_block.h"

namespace zark {

// Each function in this file forwards to the same block routine that the basic path uses. Only the
// build target differs, so the values match the other lane choices bit for bit.
void vedba_family_points_512(const VedbaFamilyRows& rows, std::int64_t begin, std::int64_t end,
                             const std::int64_t* const sums[3]) {
    family_block(rows, begin, end, sums);
}

// Returns the last running sum, or s when len is 0, exactly as slide_block gives it.
std::int64_t slide_window_sum_512(std::int64_t len, const std::int32_t* lead, const std::int32_t* trail, std::int64_t s,
                                  std::int64_t* out) {
    return slide_block(len, lead, trail, s, out);
}

void vector_sum_points_512(const VectorSumRows& rows, std::int64_t begin, std::int64_t end) {
    vector_sums_block(rows, begin, end);
}

void magnitude_points_512(std::int64_t len, const std::int32_t* x, const std::int32_t* y, const std::int32_t* z,
                          std::int32_t* out) {
    magnitude_run(len, x, y, z, out);
}

// The activity blocks here are the same ones activity_block_run fills, one sum per block of b
// points.
void activity_blocks_512(const std::int32_t* values, std::int32_t* out, std::int64_t blocks, std::int64_t b) {
    activity_block_run(values, out, blocks, b);
}

void ppam_points_512(std::int64_t len, const std::int32_t* vedba_smoothed, const double* x, const PpamSettings& s,
                     std::int32_t* dest) {
    ppam_block(len, vedba_smoothed, x, s, dest);
}

// Forwards to scaled_row_block, which writes x[i] = sign * (row[i] / divisor) for each i in [0,
// len).
void scaled_row_512(std::int64_t len, const std::int32_t* row, double sign, double divisor, double* x) {
    scaled_row_block(len, row, sign, divisor, x);
}


}  // namespace zark
