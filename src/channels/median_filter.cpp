#include "channels/median_filter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/point_blocks.h"
#include "core/text_number.h"

namespace zark {

MedianWindow median_window_from_text(std::string_view text) {
    // The window's values are copied per point; a width past a million points
    // would only clear the row, so it is capped there.
    constexpr std::int64_t kWidest = 1000001;
    const auto typed = parse_integer(text);
    std::int64_t w = typed ? std::clamp<std::int64_t>(*typed, 1, kWidest) : 7;
    if (w % 2 == 0) ++w;
    return {static_cast<int>(w), std::to_string(w)};
}

namespace {

// Position of the first value not below `value` in the sorted win[0, w), w >= 1.
// The halving steps choose by a conditional move, not a branch: on noisy
// data the branch of a plain binary search is a coin toss at every step.
inline std::int64_t lower_bound_branchless(const std::int32_t* win, std::int64_t w, std::int32_t value) {
    const std::int32_t* first = win;
    std::int64_t len = w;
    while (len > 1) {
        const std::int64_t half = len / 2;
        first += (first[half - 1] < value) ? half : 0;
        len -= half;
    }
    return (first - win) + (*first < value ? 1 : 0);
}

// dest[i] for i in [begin, end) (all inside [half, n - half)) from a sorted
// window started at begin.
void median_over(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                 std::int32_t* dest) {
    if (begin >= end) return;
    const std::int64_t w = 2 * half + 1;
    std::vector<std::int32_t> window(src + begin - half, src + begin + half + 1);
    std::sort(window.begin(), window.end());
    std::int32_t* const win = window.data();
    dest[begin] = win[half];
    for (std::int64_t i = begin + 1; i < end; ++i) {
        const std::int32_t out = src[i - half - 1];
        const std::int32_t in = src[i + half];
        if (out != in) {
            const std::int64_t po = lower_bound_branchless(win, w, out);
            const std::int64_t pi = lower_bound_branchless(win, w, in);
            if (pi > po) {
                // The values between move down over the one leaving.
                std::memmove(win + po, win + po + 1, static_cast<std::size_t>(pi - 1 - po) * sizeof(std::int32_t));
                win[pi - 1] = in;
            } else {
                std::memmove(win + pi + 1, win + pi, static_cast<std::size_t>(po - pi) * sizeof(std::int32_t));
                win[pi] = in;
            }
        }
        dest[i] = win[half];
    }
}

// Width 3: the middle of three values, no window kept.
void median_of_three(const std::int32_t* src, std::int64_t begin, std::int64_t end, std::int32_t* dest) {
    for (std::int64_t i = begin; i < end; ++i) {
        const std::int32_t a = src[i - 1], b = src[i], c = src[i + 1];
        dest[i] = std::max(std::min(a, b), std::min(std::max(a, b), c));
    }
}

}  // namespace

void running_median(const std::int32_t* src, std::int64_t n, int width, std::int32_t* dest, int blocks) {
    if (n <= 0) return;
    const std::int64_t half = std::max(width, 1) / 2;
    const std::int64_t w = 2 * half + 1;
    if (w > n) {
        std::fill(dest, dest + n, 0);
        return;
    }
    std::fill(dest, dest + half, 0);
    std::fill(dest + n - half, dest + n, 0);
    const std::int64_t first = half, last = n - half;  // computed points: [first, last)
    auto body = [&](std::int64_t b, std::int64_t e) {
        if (half == 0) std::copy(src + b, src + e, dest + b);
        else if (half == 1) median_of_three(src, b, e, dest);
        else median_over(src, half, b, e, dest);
    };
    if (blocks <= 0) {
        for_point_blocks(first, last, kPointsPerThread, body);
        return;
    }
    const std::int64_t total = last - first;
    const int chunks = static_cast<int>(std::clamp<std::int64_t>(blocks, 1, total));
    run_chunks(chunks, [&](int c) {
        body(first + chunk_begin(total, chunks, c), first + chunk_begin(total, chunks, c + 1));
    });
}

}  // namespace zark
