#include "channels/median_filter.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

void running_median(const std::int32_t* src, std::int64_t n, int width, std::int32_t* dest) {
    if (n <= 0) return;
    std::fill(dest, dest + n, 0);
    const std::int64_t half = std::max(width, 1) / 2;
    const std::int64_t w = 2 * half + 1;
    if (w > n) return;
    std::vector<std::int32_t> window(src, src + w);
    std::sort(window.begin(), window.end());
    std::int32_t* const win = window.data();
    dest[half] = win[half];
    for (std::int64_t i = half + 1; i + half < n; ++i) {
        const std::int32_t out = src[i - half - 1];
        const std::int32_t in = src[i + half];
        if (out != in) {
            const std::int64_t po = std::lower_bound(win, win + w, out) - win;
            const std::int64_t pi = std::lower_bound(win, win + w, in) - win;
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

}  // namespace zark
