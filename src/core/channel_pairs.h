// Channel values two at a time in the two 64-bit lanes of a vector register,
// for passes that work out each point with double operations and want the
// same bits as one point at a time (processors with SSE2, every x86-64 one).
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace zark {

// The low 32 bits of each of the two 64-bit lanes of a mask, side by side.
inline __m128i low_halves(__m128d mask) { return _mm_shuffle_epi32(_mm_castpd_si128(mask), _MM_SHUFFLE(2, 0, 2, 0)); }

// to_channel of two values, in the low 64 bits: NaN 0, from 2147483647 up the
// largest value, at or below -2^31 the smallest, others truncated.
inline __m128i to_channel_pair(__m128d value) {
    // Truncation gives -2^31 for NaN and for values out of range either way.
    __m128i out = _mm_cvttpd_epi32(value);
    const __m128i high = low_halves(_mm_cmpge_pd(value, _mm_set1_pd(2147483647.0)));
    out = _mm_or_si128(_mm_andnot_si128(high, out), _mm_and_si128(high, _mm_set1_epi32(2147483647)));
    return _mm_andnot_si128(low_halves(_mm_cmpunord_pd(value, value)), out);
}

// Points i and i + 1 of a row as doubles.
inline __m128d pair_of(const std::int32_t* row, std::int64_t i) {
    return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i)));
}

// Writes two channel values (the low 64 bits) to points i and i + 1.
inline void store_pair(std::int32_t* row, std::int64_t i, __m128i values) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(row + i), values);
}

}  // namespace zark
#endif
