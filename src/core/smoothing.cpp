#include "core/smoothing.h"

#include <algorithm>
#include <cstring>

#include "core/point_blocks.h"

namespace zark {
namespace {

struct Window {
    int width;          // divisor
    std::int64_t back;  // points before i
    std::int64_t ahead; // points after i
    std::int64_t half;  // w / 2: first computed point and number of points left at each end
};

Window window_for(int width, int passes) {
    int w = std::max(width, 1);
    if (w % 2 == 0 && passes > 1) ++w;
    const std::int64_t half = w / 2;
    return Window{w, half, (w % 2 == 0) ? half - 1 : half, half};
}

// One pass of the sliding window: dest[i] = sum(scratch[i-back .. i+ahead]) / width
// for every i in [first, last).
template <typename T, typename Sum, typename Divide>
void one_pass(const T* scratch, T* dest, std::int64_t first, std::int64_t last, const Window& w, Divide divide) {
    if (first >= last) return;
    Sum sum = 0;
    for (std::int64_t k = first - w.back; k <= first + w.ahead; ++k) sum += scratch[k];
    dest[first] = divide(sum, w.width);
    for (std::int64_t i = first + 1; i < last; ++i) {
        sum += scratch[i + w.ahead];
        sum -= scratch[i - 1 - w.back];
        dest[i] = divide(sum, w.width);
    }
}

// Copies [begin, end) of one row into another, a block per thread.
template <typename T>
void copy_points(const T* from, T* to, std::int64_t begin, std::int64_t end) {
    for_point_blocks(begin, end, kPointsPerThread * 4, [&](std::int64_t b, std::int64_t e) {
        std::memcpy(to + b, from + b, static_cast<std::size_t>(e - b) * sizeof(T));
    });
}

// `exact_sums`: the window sums are exact (integers), so a block of points
// may start its own sum and the blocks run on threads; floating-point sums
// depend on the order of additions and are slid along the row from its start.
template <typename T, typename Sum, bool exact_sums, typename Divide>
void smooth(const T* src, std::int64_t start, std::int64_t stop, int passes, int width, T* dest, T* scratch,
            std::int64_t row_length, bool clear_dest, Divide divide) {
    if (!src || !dest || !scratch || stop <= start || start < 0) return;
    stop = std::min(stop, row_length);
    const Window w = window_for(width, passes);
    copy_points(src, scratch, start, stop);
    if (clear_dest)
        for_point_blocks(start, stop, kPointsPerThread * 4,
                         [&](std::int64_t b, std::int64_t e) { std::fill(dest + b, dest + e, T{}); });
    const std::int64_t first = start + w.half;
    const std::int64_t last = stop - w.half;
    for (int p = 0; p < passes; ++p) {
        if constexpr (exact_sums) {
            for_point_blocks(first, last, kPointsPerThread,
                             [&](std::int64_t b, std::int64_t e) { one_pass<T, Sum>(scratch, dest, b, e, w, divide); });
        } else {
            one_pass<T, Sum>(scratch, dest, first, last, w, divide);
        }
        copy_points(dest, scratch, 0, row_length);
    }
}

}  // namespace

void channel_smooth_int(const std::int32_t* src, std::int64_t start, std::int64_t stop, int passes, int width,
                        std::int32_t* dest, std::int32_t* scratch, std::int64_t row_length) {
    smooth<std::int32_t, std::int64_t, true>(src, start, stop, passes, width, dest, scratch, row_length, true,
                                       [](std::int64_t s, int w) { return static_cast<std::int32_t>(s / w); });
}

void channel_smooth_float(const float* src, std::int64_t start, std::int64_t stop, int passes, int width,
                          float* dest, float* scratch, std::int64_t row_length) {
    smooth<float, double, false>(src, start, stop, passes, width, dest, scratch, row_length, false,
                          [](double s, int w) { return static_cast<float>(s / w); });
}

}  // namespace zark
