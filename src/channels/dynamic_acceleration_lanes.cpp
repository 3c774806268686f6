#include "channels/dynamic_acceleration_block.h"

namespace zark {

// Built for 256-bit registers in dynamic_acceleration_lanes_wide.cpp, for
// 512-bit ones in dynamic_acceleration_lanes_512.cpp.
void vedba_family_points_wide(const VedbaFamilyRows& rows, std::int64_t begin, std::int64_t end,
                              const std::int64_t* const sums[3]);
void vedba_family_points_512(const VedbaFamilyRows& rows, std::int64_t begin, std::int64_t end,
                             const std::int64_t* const sums[3]);
void vector_sum_points_wide(const VectorSumRows& rows, std::int64_t begin, std::int64_t end);
void vector_sum_points_512(const VectorSumRows& rows, std::int64_t begin, std::int64_t end);

namespace {

enum class Registers { basic, r256, r512 };

Registers registers_for(AccelerationLanes lanes) {
    static const bool registers_256 = __builtin_cpu_supports("avx2");
    static const bool registers_512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                                      __builtin_cpu_supports("avx512vl");
    if (lanes == AccelerationLanes::widest && registers_512) return Registers::r512;
    if (lanes != AccelerationLanes::basic && registers_256) return Registers::r256;
    return Registers::basic;
}

}  // namespace

void vedba_family_points(const VedbaFamilyRows& rows, std::int64_t begin, std::int64_t end,
                         const std::int64_t* const sums[3], AccelerationLanes lanes) {
    switch (registers_for(lanes)) {
        case Registers::r512: return vedba_family_points_512(rows, begin, end, sums);
        case Registers::r256: return vedba_family_points_wide(rows, begin, end, sums);
        case Registers::basic: return family_block(rows, begin, end, sums);
    }
}

void vector_sum_points(const VectorSumRows& rows, std::int64_t begin, std::int64_t end, AccelerationLanes lanes) {
    switch (registers_for(lanes)) {
        case Registers::r512: return vector_sum_points_512(rows, begin, end);
        case Registers::r256: return vector_sum_points_wide(rows, begin, end);
        case Registers::basic: return vector_sums_block(rows, begin, end);
    }
}

}  // namespace zark
