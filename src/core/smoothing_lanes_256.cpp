// The integer moving average's pass built for 256-bit vector registers: four
// points a register.
#include <immintrin.h>

#include "core/smoothing_lanes_block.h"

namespace zark {
namespace {

// Gives moving_average_lanes its operations on four doubles, one point per lane, with 256-bit
// instructions.
struct Lanes256 {
    using Doubles = __m256d;
    static constexpr std::int64_t count = 4;
    static Doubles all(double v) { return _mm256_set1_pd(v); }
    static Doubles load(const std::int32_t* p) {
        // Widens four 32-bit integers to doubles, which hold each of them exactly.
        return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static void store(std::int32_t* p, Doubles v) {
        // Converts by truncation toward zero; the lanes already hold whole quotients, so nothing
        // is lost.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvttpd_epi32(v));
    }
    static Doubles min(Doubles a, Doubles b) { return _mm256_min_pd(a, b); }
    static Doubles max(Doubles a, Doubles b) { return _mm256_max_pd(a, b); }
    // [a, a+b, a+b+c, a+b+c+d] of [a, b, c, d].
    static Doubles running_sum(Doubles v) {
        const Doubles zero = _mm256_setzero_pd();
        // [a, b, c, d] becomes [0, a, b, c] after the permute and the blend of zero into lane 0,
        // so the sum is [a, a+b, b+c, c+d].
        v = v + _mm256_blend_pd(_mm256_permute4x64_pd(v, _MM_SHUFFLE(2, 1, 0, 0)), zero, 0b0001);
        // Mask 0x08 zeroes the low half and copies the low half into the high one, giving [0, 0,
        // a, a+b]; adding gives the full running sum.
        return v + _mm256_permute2f128_pd(v, v, 0x08);
    }
    // Lane 3 holds the register's whole step, which is added to the sum carried into the next
    // register.
    static Doubles last_lane_everywhere(Doubles v) { return _mm256_permute4x64_pd(v, _MM_SHUFFLE(3, 3, 3, 3)); }
    static double first_lane(Doubles v) { return _mm256_cvtsd_f64(v); }
    // Clears the sign bit with andnot against -0.0.
    static Doubles magnitude(Doubles v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }
    static Doubles with_sign_of(Doubles v, Doubles sign) {
        // Copies the sign bit of `sign` onto the non-negative magnitude; a zero quotient of a
        // negative sum becomes -0.0, which stores as 0.
        return _mm256_xor_pd(v, _mm256_and_pd(_mm256_set1_pd(-0.0), sign));
    }
    static Doubles truncate(Doubles v) { return _mm256_round_pd(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
    // q + 1 where r >= w, q - 1 where r < 0.
    static Doubles step_toward(Doubles q, Doubles r, Doubles w) {
        const Doubles one = _mm256_set1_pd(1.0);
        // Each comparison gives all-ones or all-zeros lanes, which the and with 1.0 turns into 1.0
        // or 0.0.
        const Doubles up = _mm256_and_pd(_mm256_cmp_pd(r, w, _CMP_GE_OQ), one);
        const Doubles down = _mm256_and_pd(_mm256_cmp_pd(r, _mm256_setzero_pd(), _CMP_LT_OQ), one);
        return q + up - down;
    }
};

}  // namespace

std::int64_t moving_average_lanes_256(const LanePass& pass, std::int64_t i, std::int64_t last, std::int64_t& sum) {
    return moving_average_lanes<Lanes256>(pass, i, last, sum);
}

}  // namespace zark
