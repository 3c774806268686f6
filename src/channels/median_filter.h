// Running medians over a channel row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zark {

// The median window typed into a box: not a whole number gives 7, a value
// below 1 gives 1 (the identity), an even value is raised by one. `text` is
// what the box shows afterwards, the width used.
struct MedianWindow {
    int width = 7;
    std::string text = "7";
};
MedianWindow median_window_from_text(std::string_view text);

// dest[0, n) is cleared, then for each i from w/2 to n - w/2 - 1 dest[i] is
// the middle value of the sorted src[i - w/2 .. i + w/2]. `width` must be odd
// and at least 1 (a width of 1 copies src). Windows of up to
// 2 * kNetworkWidestHalf + 1 points go through a fixed network of min/max
// steps, several points at once (median_network.h). Wider windows slide over
// ranks (median_ranks.h): the points are ranked in short stretches (a radix
// sort) and the window slides as a set of ranks with its median's rank: each
// step moves one rank in, one out and the median to a neighbouring rank, so
// the cost per point does not grow with the width. The row is cut into
// `blocks` blocks (0: one per thread for long rows, several per thread for
// windows wider than the network's), each with a window of its own started
// from its first point, so every block gives the values one pass would. src
// and dest must not overlap.
void running_median(const std::int32_t* src, std::int64_t n, int width, std::int32_t* dest, int blocks = 0);

}  // namespace zark
