#include "channels/median_filter.h"

#include <algorithm>

#include "channels/median_network.h"
#include "channels/median_ranks.h"
#include "core/point_blocks.h"
#include "core/text_number.h"

namespace zark {

MedianWindow median_window_from_text(std::string_view text) {
    // A width past a million points would only clear the row (no split is
    // that long), so it is capped there; the window keeps its places in 32 bits.
    constexpr std::int64_t kWidest = 1000001;
    const auto typed = parse_integer(text);
    std::int64_t w = typed ? std::clamp<std::int64_t>(*typed, 1, kWidest) : 7;
    if (w % 2 == 0) ++w;
    return {static_cast<int>(w), std::to_string(w)};
}

namespace {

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
        else if (half <= kNetworkWidestHalf) median_by_network(src, half, b, e, dest);
        else median_by_ranks(src, half, b, e, dest);
    };
    if (blocks <= 0) {
        // Windows past the network's cost tens of nanoseconds a point: in
        // pieces, several per thread, a thread the system holds back delays
        // the row less.
        if (half > kNetworkWidestHalf) for_point_pieces(first, last, kPointsPerThread, body);
        else for_point_blocks(first, last, kPointsPerThread, body);
        return;
    }
    const std::int64_t total = last - first;
    const int chunks = static_cast<int>(std::clamp<std::int64_t>(blocks, 1, total));
    run_chunks(chunks, [&](int c) {
        body(first + chunk_begin(total, chunks, c), first + chunk_begin(total, chunks, c + 1));
    });
}

}  // namespace zark
