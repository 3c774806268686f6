// The per-point loops of the VeDBA family and of the vector sums, written
// without per-point branches so that the compiler runs several points in
// the lanes of a vector register. Included by dynamic_acceleration_lanes.cpp
// (basic registers), dynamic_acceleration_lanes_wide.cpp (256-bit registers)
// and dynamic_acceleration_lanes_512.cpp (512-bit registers); all are
// compiled without fused multiply-adds, so all give the same values.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__AVX512F__)
#include <immintrin.h>
#endif

#include "channels/dynamic_acceleration_lanes.h"
#include "core/fixed_point.h"

namespace zark {
namespace {

// mask (all ones or all zeros) ? a : b, by the bits, so that the loop holds no
// choice the vectoriser turns down.
inline std::int32_t pick(std::int32_t mask, std::int32_t a, std::int32_t b) { return (a & mask) | (b & ~mask); }

// to_channel of a float widened to double, in single precision and without
// branches: NaN gives 0, values from 2^31 up the largest channel value, from
// -2^31 down the smallest, others truncate toward zero. (A float at or above
// 2147483647.0 is at least 2^31, the next float after 2147483520.)
inline std::int32_t channel_of(float v) {
    v = v == v ? v : 0.0f;
    const std::int32_t high = -static_cast<std::int32_t>(v >= 2147483648.0f);
    v = v < 2147483648.0f ? v : 0.0f;
    v = v > -2147483648.0f ? v : -2147483648.0f;
    return pick(high, std::numeric_limits<std::int32_t>::max(), static_cast<std::int32_t>(v));
}

// Points of a run handled together, small enough for the static parts to
// stay in the cache between the two loops.
constexpr std::int64_t kFamilyRun = 1024;

// One run of `len` points, every pointer at the run's first point. The
// pointers are parameters so that their promise not to overlap holds in the loop.
struct FamilyWeights {
    float cw0, cw1, cw2, ow0, ow1, ow2, vw0, vw1, vw2, wf;
};

__attribute__((noinline)) void family_run_points(
    std::int64_t len, const FamilyWeights& wt, const std::int32_t* __restrict a0, const std::int32_t* __restrict a1,
    const std::int32_t* __restrict a2, const float* __restrict su0, const float* __restrict su1,
    const float* __restrict su2, std::int32_t* __restrict dyn0, std::int32_t* __restrict dyn1,
    std::int32_t* __restrict dyn2, std::int32_t* __restrict vedba, std::int32_t* __restrict odba,
    std::int32_t* __restrict vesba, std::int32_t* __restrict animal_g, std::int32_t* __restrict st0,
    std::int32_t* __restrict st1, std::int32_t* __restrict st2) {
    const float cw0 = wt.cw0, cw1 = wt.cw1, cw2 = wt.cw2, ow0 = wt.ow0, ow1 = wt.ow1, ow2 = wt.ow2;
    const float vw0 = wt.vw0, vw1 = wt.vw1, vw2 = wt.vw2, wf = wt.wf;
    for (std::int64_t j = 0; j < len; ++j) {
        const float s0 = su0[j] / wf / 4096.0f, s1 = su1[j] / wf / 4096.0f, s2 = su2[j] / wf / 4096.0f;
        const float d0 = static_cast<float>(a0[j]) / 4096.0f - s0;
        const float d1 = static_cast<float>(a1[j]) / 4096.0f - s1;
        const float d2 = static_cast<float>(a2[j]) / 4096.0f - s2;
        const float v2 = cw0 * d0 * d0 + cw1 * d1 * d1 + cw2 * d2 * d2;
        const float o = ow0 * std::fabs(d0) + ow1 * std::fabs(d1) + ow2 * std::fabs(d2);
        const float q = vw0 * s0 * s0 + vw1 * s1 * s1 + vw2 * s2 * s2;
        vedba[j] = channel_of(std::sqrt(v2) * 4096.0f);
        odba[j] = channel_of(o * 4096.0f);
        const std::int32_t v = channel_of(std::sqrt(q) * 4096.0f);
        vesba[j] = v;
        animal_g[j] = pick(-static_cast<std::int32_t>(v >= 4096), v, 8192 - v);
        dyn0[j] = channel_of(d0 * 4096.0f);
        dyn1[j] = channel_of(d1 * 4096.0f);
        dyn2[j] = channel_of(d2 * 4096.0f);
        st0[j] = channel_of(s0 * 4096.0f);
        st1[j] = channel_of(s1 * 4096.0f);
        st2[j] = channel_of(s2 * 4096.0f);
    }
}

// Squared dynamic acceleration in raw units: the static part is truncated to
// a channel value before the subtraction; 64-bit product (wrapping as the
// processor's multiply does), held to the channel range.
__attribute__((noinline)) void family_squares(std::int64_t len, const std::int32_t* __restrict acc,
                                              const std::int32_t* __restrict st, std::int32_t* __restrict out) {
    for (std::int64_t j = 0; j < len; ++j) {
        const std::int64_t e = static_cast<std::int64_t>(acc[j]) - st[j];
        const auto p = static_cast<std::int64_t>(static_cast<std::uint64_t>(e) * static_cast<std::uint64_t>(e));
        out[j] = static_cast<std::int32_t>(std::clamp<std::int64_t>(p, std::numeric_limits<std::int32_t>::min(),
                                                                     std::numeric_limits<std::int32_t>::max()));
    }
}

inline std::int64_t slide_block(std::int64_t len, const std::int32_t* __restrict lead,
                                const std::int32_t* __restrict trail, std::int64_t s, std::int64_t* __restrict out) {
    std::int64_t j = 0;
#if defined(__AVX512F__)
    // Eight points at a time: their differences summed up the lanes in
    // three steps (each adding the lanes 1, 2, then 4 below), plus the sum
    // before them, which the last lane then carries to the next eight.
    // (The zero-masked forms of the intrinsics, with every lane kept, leave
    // the compiler no undefined source to warn about.)
    constexpr __mmask8 kAll = 0xFF;
    const __m512i zero = _mm512_setzero_si512(), last = _mm512_set1_epi64(7);
    __m512i carry = _mm512_set1_epi64(s);
    for (; j + 8 <= len; j += 8) {
        __m512i d = _mm512_sub_epi64(
            _mm512_maskz_cvtepi32_epi64(kAll, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lead + j))),
            _mm512_maskz_cvtepi32_epi64(kAll, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(trail + j))));
        d = _mm512_add_epi64(d, _mm512_maskz_alignr_epi64(kAll, d, zero, 7));
        d = _mm512_add_epi64(d, _mm512_maskz_alignr_epi64(kAll, d, zero, 6));
        d = _mm512_add_epi64(d, _mm512_maskz_alignr_epi64(kAll, d, zero, 4));
        d = _mm512_add_epi64(d, carry);
        _mm512_storeu_si512(out + j, d);
        carry = _mm512_maskz_permutexvar_epi64(kAll, last, d);
    }
    if (j > 0) s = out[j - 1];
#endif
    for (; j < len; ++j) {
        s += static_cast<std::int64_t>(lead[j]) - trail[j];
        out[j] = s;
    }
    return s;
}

// The floats nearest to sums[0, len), as static_cast<float> gives them.
// Within +-2^51 (`narrow`) each sum is first made a double exactly, by its
// bits added to those of 1.5 x 2^52 and that number taken off again, which
// runs in vector registers; the double's nearest float is the sum's.
__attribute__((noinline)) void floats_of_sums(std::int64_t len, const std::int64_t* __restrict sums,
                                              float* __restrict out, bool narrow) {
    if (!narrow) {
        for (std::int64_t j = 0; j < len; ++j) out[j] = static_cast<float>(sums[j]);
        return;
    }
    constexpr std::uint64_t kBits = 0x4338000000000000ull;  // 1.5 x 2^52
    for (std::int64_t j = 0; j < len; ++j) {
        const double d = std::bit_cast<double>(static_cast<std::uint64_t>(sums[j]) + kBits) - 6755399441055744.0;
        out[j] = static_cast<float>(d);
    }
}

inline void family_block(const VedbaFamilyRows& r, std::int64_t begin, std::int64_t end,
                         const std::int64_t* const sums[3]) {
    const FamilyWeights wt{r.vedba_weight[0], r.vedba_weight[1], r.vedba_weight[2], r.odba_weight[0],
                           r.odba_weight[1],  r.odba_weight[2],  r.vesba_weight[0], r.vesba_weight[1],
                           r.vesba_weight[2], r.width};
    // Window sums as floats, and static parts as channel values for the
    // squared dynamic acceleration.
    float su[3][kFamilyRun];
    std::int32_t st[3][kFamilyRun];
    for (std::int64_t b = begin; b < end; b += kFamilyRun) {
        const std::int64_t len = std::min(kFamilyRun, end - b);
        const std::int64_t o = b - begin;
        for (int k = 0; k < 3; ++k) floats_of_sums(len, sums[k] + o, su[k], r.narrow_window);
        family_run_points(len, wt, r.acc[0] + b, r.acc[1] + b, r.acc[2] + b, su[0], su[1], su[2],
                          r.dynamic[0] + b, r.dynamic[1] + b, r.dynamic[2] + b, r.vedba + b, r.odba + b, r.vesba + b,
                          r.animal_g + b, st[0], st[1], st[2]);
        for (int k = 0; k < 3; ++k) family_squares(len, r.acc[k] + b, st[k], r.squared[k] + b);
    }
}

// The length of (x, y, z) / 4096 over the axes taken (weight 1, the others
// weight 0), times 4096, as a channel value. Summing 0 for an axis left out
// gives the bits of leaving it out: every square is +0 or above. The length
// is never negative nor NaN, so the channel value is the truncation of the
// length held below 2^31 - 1.
inline std::int32_t vector_length(std::int32_t x, std::int32_t y, std::int32_t z, double w0, double w1, double w2) {
    const double vx = x / 4096.0, vy = y / 4096.0, vz = z / 4096.0;
    const double s = w0 * (vx * vx) + w1 * (vy * vy) + w2 * (vz * vz);
    return static_cast<std::int32_t>(std::min(std::sqrt(s) * 4096.0, 2147483647.0));
}

// v reflected about 1 g (4096) when below it, for v from 0 up.
inline std::int32_t folded(std::int32_t v) { return v >= 4096 ? v : 8192 - v; }

__attribute__((noinline)) void vector_sums_run(
    std::int64_t len, double w0, double w1, double w2, const std::int32_t* __restrict sm0,
    const std::int32_t* __restrict sm1, const std::int32_t* __restrict sm2, const std::int32_t* __restrict wk0,
    const std::int32_t* __restrict wk1, const std::int32_t* __restrict wk2, std::int32_t* __restrict sum_smoothed,
    std::int32_t* __restrict sum_working, std::int32_t* __restrict fold_smoothed,
    std::int32_t* __restrict fold_working) {
    for (std::int64_t j = 0; j < len; ++j) {
        const std::int32_t s = vector_length(sm0[j], sm1[j], sm2[j], w0, w1, w2);
        const std::int32_t w = vector_length(wk0[j], wk1[j], wk2[j], w0, w1, w2);
        sum_smoothed[j] = s;
        sum_working[j] = w;
        fold_smoothed[j] = folded(s);
        fold_working[j] = folded(w);
    }
}

__attribute__((noinline)) void magnitude_run(std::int64_t len, const std::int32_t* __restrict x,
                                             const std::int32_t* __restrict y, const std::int32_t* __restrict z,
                                             std::int32_t* __restrict out) {
    for (std::int64_t j = 0; j < len; ++j) out[j] = vector_length(x[j], y[j], z[j], 1.0, 1.0, 1.0);
}

inline void vector_sums_block(const VectorSumRows& r, std::int64_t begin, std::int64_t end) {
    const std::int64_t b = begin;
    vector_sums_run(end - begin, r.weight[0], r.weight[1], r.weight[2], r.smoothed[0] + b, r.smoothed[1] + b,
                    r.smoothed[2] + b, r.working[0] + b, r.working[1] + b, r.working[2] + b, r.sum_smoothed + b,
                    r.sum_working + b, r.fold_smoothed + b, r.fold_working + b);
}

// to_channel of a double, without branches: NaN gives 0, values from
// 2147483647 up the largest channel value, at or below -2^31 the smallest,
// others truncate toward zero.
inline std::int32_t channel_of_double(double v) {
    v = v == v ? v : 0.0;
    const std::int32_t high = -static_cast<std::int32_t>(v >= 2147483647.0);
    v = v < 2147483647.0 ? v : 0.0;
    v = v > -2147483648.0 ? v : -2147483648.0;
    return pick(high, std::numeric_limits<std::int32_t>::max(), static_cast<std::int32_t>(v));
}

// The cubic is taken at every point and then chosen or not (an input below
// the minimum, or NaN, takes below_minimum).
__attribute__((noinline)) void ppam_run_points(std::int64_t len, const std::int32_t* __restrict vedba_smoothed,
                                               const double* __restrict x, double minimum, double below_minimum,
                                               double a, double b, double c, double d,
                                               std::int32_t* __restrict dest) {
    for (std::int64_t j = 0; j < len; ++j) {
        const double v = vedba_smoothed[j] / 4096.0;
        const double xi = x[j];
        const double cubic = b * xi * xi + a * xi * xi * xi + c * xi + d;
        const double sub = xi >= minimum ? cubic : below_minimum;
        dest[j] = channel_of_double((v - sub) * 4096.0);
    }
}

inline void ppam_block(std::int64_t len, const std::int32_t* vedba_smoothed, const double* x, const PpamSettings& s,
                       std::int32_t* dest) {
    ppam_run_points(len, vedba_smoothed, x, s.minimum, s.below_minimum, s.a, s.b, s.c, s.d, dest);
}

inline void scaled_row_block(std::int64_t len, const std::int32_t* __restrict row, double sign, double divisor,
                             double* __restrict x) {
    for (std::int64_t j = 0; j < len; ++j) x[j] = sign * (row[j] / divisor);
}

inline void activity_block_run(const std::int32_t* __restrict values, std::int32_t* __restrict out,
                               std::int64_t blocks, std::int64_t b) {
    for (std::int64_t k = 0; k < blocks; ++k) {
        const std::int32_t* const v = values + k * b;
        std::int64_t sum = 0;
        for (std::int64_t i = 0; i < b; ++i) sum += v[i];
        const std::int32_t channel = to_channel(static_cast<double>(sum));
        std::int32_t* const o = out + k * b;
        for (std::int64_t i = 0; i < b; ++i) o[i] = channel;
    }
}

}  // namespace
}  // namespace zark
