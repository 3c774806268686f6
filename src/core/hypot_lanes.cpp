#include "core/hypot_lanes.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zark {
namespace {

// The vectors the refinement below covers: the larger part at most 2^511,
// the smaller at least 2^-459 and more than the larger one times 2^-54
// (false for infinities).
constexpr double kLargest = 0x1p511, kSmallest = 0x1p-459, kNegligible = 0x1p-54;

}  // namespace

void hypots_of_differences(const double* x_to, const double* x_from, const double* y_to, const double* y_from,
                           std::int64_t n, double* out) {
    std::int64_t i = 0;
#if defined(__SSE2__)
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d two = _mm_set1_pd(2.0), four = _mm_set1_pd(4.0);
    const __m128d largest = _mm_set1_pd(kLargest), smallest = _mm_set1_pd(kSmallest);
    const __m128d negligible = _mm_set1_pd(kNegligible);
    for (; i + 2 <= n; i += 2) {
        const __m128d x = _mm_sub_pd(_mm_loadu_pd(x_to + i), _mm_loadu_pd(x_from + i));
        const __m128d y = _mm_sub_pd(_mm_loadu_pd(y_to + i), _mm_loadu_pd(y_from + i));
        const __m128d a = _mm_and_pd(x, magnitude), b = _mm_and_pd(y, magnitude);
        const __m128d ax = _mm_max_pd(a, b), ay = _mm_min_pd(a, b);
        const __m128d h = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(ax, ax), _mm_mul_pd(ay, ay)));
        // h <= 2 ay: delta = h - ay, t1 = ax (2 delta - ax), t2 = (delta - 2 (ax - ay)) delta.
        const __m128d d1 = _mm_sub_pd(h, ay);
        const __m128d t1 = _mm_mul_pd(ax, _mm_sub_pd(_mm_mul_pd(two, d1), ax));
        const __m128d t2 = _mm_mul_pd(_mm_sub_pd(d1, _mm_mul_pd(two, _mm_sub_pd(ax, ay))), d1);
        // Else: delta = h - ax, t1 = 2 delta (ax - 2 ay), t2 = (4 delta - ay) ay + delta delta.
        const __m128d d2 = _mm_sub_pd(h, ax);
        const __m128d u1 = _mm_mul_pd(_mm_mul_pd(two, d2), _mm_sub_pd(ax, _mm_mul_pd(two, ay)));
        const __m128d u2 = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(_mm_mul_pd(four, d2), ay), ay), _mm_mul_pd(d2, d2));
        const __m128d near = _mm_cmple_pd(h, _mm_mul_pd(two, ay));
        const __m128d t = _mm_or_pd(_mm_and_pd(near, _mm_add_pd(t1, t2)), _mm_andnot_pd(near, _mm_add_pd(u1, u2)));
        _mm_storeu_pd(out + i, _mm_sub_pd(h, _mm_div_pd(t, _mm_mul_pd(two, h))));
        // The larger and smaller parts are taken apart by max and min, which
        // pass a not-a-number over: such vectors are left out first.
        const __m128d covered =
            _mm_and_pd(_mm_and_pd(_mm_cmpord_pd(a, b), _mm_cmple_pd(ax, largest)),
                       _mm_and_pd(_mm_cmpge_pd(ay, smallest), _mm_cmpgt_pd(ay, _mm_mul_pd(ax, negligible))));
        const int lanes = _mm_movemask_pd(covered);
        if (lanes != 3) [[unlikely]] {
            for (int k = 0; k < 2; ++k)
                if (!(lanes & (1 << k)))
                    out[i + k] = std::hypot(x_to[i + k] - x_from[i + k], y_to[i + k] - y_from[i + k]);
        }
    }
#endif
    for (; i < n; ++i) out[i] = std::hypot(x_to[i] - x_from[i], y_to[i] - y_from[i]);
}

}  // namespace zark
