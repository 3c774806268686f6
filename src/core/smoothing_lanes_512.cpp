// The integer moving average's pass built for 512-bit vector registers: eight
// points a register.
// GCC 12 warns of the undefined start values its 512-bit intrinsics build
// their results from.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include "core/smoothing_lanes_block.h"

namespace zark {
namespace {

struct Lanes512 {
    using Doubles = __m512d;
    static constexpr std::int64_t count = 8;
    static Doubles all(double v) { return _mm512_set1_pd(v); }
    static Doubles load(const std::int32_t* p) {
        return _mm512_cvtepi32_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    }
    static void store(std::int32_t* p, Doubles v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_cvttpd_epi32(v));
    }
    static Doubles min(Doubles a, Doubles b) { return _mm512_min_pd(a, b); }
    static Doubles max(Doubles a, Doubles b) { return _mm512_max_pd(a, b); }
    // v shifted up by `by` lanes, zeros coming in at the bottom.
    template <int by>
    static Doubles shifted_up(Doubles v) {
        return _mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(v), _mm512_setzero_si512(), 8 - by));
    }
    // Lane k holds the sum of lanes 0 .. k.
    static Doubles running_sum(Doubles v) {
        v = v + shifted_up<1>(v);
        v = v + shifted_up<2>(v);
        return v + shifted_up<4>(v);
    }
    static Doubles last_lane_everywhere(Doubles v) { return _mm512_permutexvar_pd(_mm512_set1_epi64(7), v); }
    static double first_lane(Doubles v) { return _mm512_cvtsd_f64(v); }
    static Doubles magnitude(Doubles v) { return _mm512_abs_pd(v); }
    static Doubles with_sign_of(Doubles v, Doubles sign) {
        const __m512i bit = _mm512_set1_epi64(INT64_MIN);
        return _mm512_castsi512_pd(
            _mm512_xor_si512(_mm512_castpd_si512(v), _mm512_and_si512(bit, _mm512_castpd_si512(sign))));
    }
    static Doubles truncate(Doubles v) { return _mm512_roundscale_pd(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
    // q + 1 where r >= w, q - 1 where r < 0.
    static Doubles step_toward(Doubles q, Doubles r, Doubles w) {
        const Doubles one = _mm512_set1_pd(1.0);
        q = _mm512_mask_add_pd(q, _mm512_cmp_pd_mask(r, w, _CMP_GE_OQ), q, one);
        return _mm512_mask_sub_pd(q, _mm512_cmp_pd_mask(r, _mm512_setzero_pd(), _CMP_LT_OQ), q, one);
    }
};

}  // namespace

std::int64_t moving_average_lanes_512(const LanePass& pass, std::int64_t i, std::int64_t last, std::int64_t& sum) {
    return moving_average_lanes<Lanes512>(pass, i, last, sum);
}

}  // namespace zark
