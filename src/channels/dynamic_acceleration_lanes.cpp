/*
 * Sends each run of VeDBA-family points, sliding window sums, vector sums, magnitudes, activity
 * blocks, PPAM points and scaled rows to one of three builds of the same routine, picked by
 * registers_for from the AccelerationLanes choice. The 512-bit and 256-bit variants are declared
 * here and built in their own files. The basic case calls the shared block routine from
 * dynamic_acceleration_block.h directly, in this file's build. Every public function takes the
 * caller's arguments unchanged and only chooses which build runs them, so callers need not know
 * the processor.
 */
#include "channels/dynamic_acceleration_block.h"
#include "core/vector_registers.h"

namespace zark {

// Built for 256-bit registers in dynamic_acceleration_lanes_wide.cpp, for
// 512-bit ones in dynamic_acceleration_lanes_512.cpp.
void vedba_family_points_wide(const VedbaFamilyRows& rows, std::int64_t begin, std::int64_t end,
                              const std::int64_t* const sums[3]);
void vedba_family_points_512(const VedbaFamilyRows& rows, std::int64_t begin, std::int64_t end,
                             const std::int64_t* const sums[3]);
std::int64_t slide_window_sum_wide(std::int64_t len, const std::int32_t* lead, const std::int32_t* trail, std::int64_t s,
                                   std::int64_t* out);
std::int64_t slide_window_sum_512(std::int64_t len, const std::int32_t* lead, const std::int32_t* trail, std::int64_t s,
                                  std::int64_t* out);
void vector_sum_points_wide(const VectorSumRows& rows, std::int64_t begin, std::int64_t end);
void magnitude_points_wide(std::int64_t len, const std::int32_t* x, const std::int32_t* y, const std::int32_t* z,
                           std::int32_t* out);
void magnitude_points_512(std::int64_t len, const std::int32_t* x, const std::int32_t* y, const std::int32_t* z,
                          std::int32_t* out);
void vector_sum_points_512(const VectorSumRows& rows, std::int64_t begin, std::int64_t end);
void activity_blocks_wide(const std::int32_t* values, std::int32_t* out, std::int64_t blocks, std::int64_t b);
void activity_blocks_512(const std::int32_t* values, std::int32_t* out, std::int64_t blocks, std::int64_t b);
void ppam_points_wide(std::int64_t len, const std::int32_t* vedba_smoothed, const double* x, const PpamSettings& s,
                      std::int32_t* dest);
void ppam_points_512(std::int64_t len, const std::int32_t* vedba_smoothed, const double* x, const PpamSettings& s,
                     std::int32_t* dest);
void scaled_row_wide(std::int64_t len, const std::int32_t* row, double sign, double divisor, double* x);
void scaled_row_512(std::int64_t len, const std::int32_t* row, double sign, double divisor, double* x);

void vedba_family_points(const VedbaFamilyRows& rows, std::int64_t begin, std::int64_t end,
                         const std::int64_t* const sums[3], AccelerationLanes lanes) {
    // registers_for maps the lanes choice to one of the three register widths. Each case returns
    // the callee's void result at once, so no two builds ever run on the same points.
    switch (registers_for(lanes)) {
        case VectorRegisters::r512: return vedba_family_points_512(rows, begin, end, sums);
        case VectorRegisters::r256: return vedba_family_points_wide(rows, begin, end, sums);
        case VectorRegisters::basic: return family_block(rows, begin, end, sums);
    }
}

// Worked case from the header's rule: with len 3, lead {5, 2, 0}, trail {1, 1, 1} and s 10, the
// running sum steps 14, 15, 14, so out becomes {14, 15, 14} and 14 is returned.
std::int64_t slide_window_sum(std::int64_t len, const std::int32_t* lead, const std::int32_t* trail, std::int64_t s,
                              std::int64_t* out, AccelerationLanes lanes) {
    switch (registers_for(lanes)) {
        case VectorRegisters::r512: return slide_window_sum_512(len, lead, trail, s, out);
        case VectorRegisters::r256: return slide_window_sum_wide(len, lead, trail, s, out);
        // The basic case breaks instead of returning. The single return after the switch then also
        // covers any value no case names, which a function returning a value needs on every path.
        case VectorRegisters::basic: break;
    }
    return slide_block(len, lead, trail, s, out);
}

// begin and end index every row of rows, so the caller must make each pointer valid over [begin,
// end).
void vector_sum_points(const VectorSumRows& rows, std::int64_t begin, std::int64_t end, AccelerationLanes lanes) {
    switch (registers_for(lanes)) {
        case VectorRegisters::r512: return vector_sum_points_512(rows, begin, end);
        case VectorRegisters::r256: return vector_sum_points_wide(rows, begin, end);
        case VectorRegisters::basic: return vector_sums_block(rows, begin, end);
    }
}

// Each out[i] depends only on x[i], y[i] and z[i], so splitting a run across several calls gives
// the same values.
void magnitude_points(std::int64_t len, const std::int32_t* x, const std::int32_t* y, const std::int32_t* z,
                      std::int32_t* out, AccelerationLanes lanes) {
    switch (registers_for(lanes)) {
        case VectorRegisters::r512: return magnitude_points_512(len, x, y, z, out);
        case VectorRegisters::r256: return magnitude_points_wide(len, x, y, z, out);
        case VectorRegisters::basic: return magnitude_run(len, x, y, z, out);
    }
}

// Worked case from the header's rule: with blocks 2 and b 3, out[0..2] all receive the sum of
// values[0..2], and out[3..5] all receive the sum of values[3..5].
void activity_blocks(const std::int32_t* values, std::int32_t* out, std::int64_t blocks, std::int64_t b,
                     AccelerationLanes lanes) {
    switch (registers_for(lanes)) {
        case VectorRegisters::r512: return activity_blocks_512(values, out, blocks, b);
        case VectorRegisters::r256: return activity_blocks_wide(values, out, blocks, b);
        case VectorRegisters::basic: return activity_block_run(values, out, blocks, b);
    }
}

// The header's rule: points with x[i] below s's minimum use the below_minimum form of the cubic,
// and the rest use the ordinary one.
void ppam_points(std::int64_t len, const std::int32_t* vedba_smoothed, const double* x, const PpamSettings& s,
                 std::int32_t* dest, AccelerationLanes lanes) {
    switch (registers_for(lanes)) {
        case VectorRegisters::r512: return ppam_points_512(len, vedba_smoothed, x, s, dest);
        case VectorRegisters::r256: return ppam_points_wide(len, vedba_smoothed, x, s, dest);
        case VectorRegisters::basic: return ppam_block(len, vedba_smoothed, x, s, dest);
    }
}

// Worked case from the header's rule: with sign -1 and divisor 4096, a row value of 2048 gives x =
// -0.5.
void scaled_row(std::int64_t len, const std::int32_t* row, double sign, double divisor, double* x,
                AccelerationLanes lanes) {
    switch (registers_for(lanes)) {
        case VectorRegisters::r512: return scaled_row_512(len, row, sign, divisor, x);
        case VectorRegisters::r256: return scaled_row_wide(len, row, sign, divisor, x);
        case VectorRegisters::basic: return scaled_row_block(len, row, sign, divisor, x);
    }
}

}  // namespace zark
