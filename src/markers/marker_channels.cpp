#include "markers/marker_channels.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "markers/state.h"

namespace zark {
namespace {

// Points of the loaded split that the matrix really holds.
std::int64_t split_points(const SplitWindow& w) { return std::min(w.points, graph_data.points()); }

struct Span {
    std::size_t k;       // index in the bookmark table
    std::int64_t a, b;   // split offsets, both included
};

// Visits every point covered by the spans with the last span (in table order)
// that covers it, each point once: spans are taken from the last one back and
// a "next unpainted point" forest skips what a later span already painted.
// Cost O(points + spans), whatever the overlaps.
template <typename Paint>
void paint_last_writer(const std::vector<Span>& spans, std::int64_t points, Paint paint) {
    if (spans.empty() || points <= 0) return;
    std::vector<std::int64_t> next(static_cast<std::size_t>(points) + 1);
    std::iota(next.begin(), next.end(), std::int64_t{0});
    auto find = [&](std::int64_t p) {
        std::int64_t root = p;
        while (next[root] != root) root = next[root];
        while (next[p] != root) {
            const std::int64_t up = next[p];
            next[p] = root;
            p = up;
        }
        return root;
    };
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        for (std::int64_t p = find(it->a); p <= it->b; p = find(p)) {
            paint(p, it->k);
            next[p] = p + 1;
        }
    }
}

// The same for spans whose first points never decrease (the table is sorted
// by start): a sweep over the points keeps a stack of candidates, later spans
// on top, each reaching less far than the one below; a new span removes the
// candidates it outlasts. Each span is pushed and removed once, and empty
// stretches are skipped: O(spans + covered points), in one forward pass.
template <typename Paint>
void paint_last_writer_sorted(const std::vector<Span>& spans, std::int64_t points, Paint paint) {
    std::vector<std::size_t> stack;
    std::size_t next = 0;
    std::int64_t p = 0;
    while (p < points) {
        if (stack.empty()) {
            if (next == spans.size()) break;
            p = std::max(p, spans[next].a);
            if (p >= points) break;
        }
        while (next < spans.size() && spans[next].a <= p) {
            while (!stack.empty() && spans[stack.back()].b <= spans[next].b) stack.pop_back();
            stack.push_back(next++);
        }
        while (!stack.empty() && spans[stack.back()].b < p) stack.pop_back();
        if (!stack.empty()) {
            paint(p, spans[stack.back()].k);
            ++p;
        }
    }
}

template <typename Paint>
void paint_spans(const std::vector<Span>& spans, std::int64_t points, Paint paint) {
    const bool sorted = std::is_sorted(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.a < y.a; });
    if (sorted) {
        paint_last_writer_sorted(spans, points, paint);
    } else {
        paint_last_writer(spans, points, paint);
    }
}

// Clips every shown bookmark to [lo, hi) of whole-recording points and to the
// loaded split, as split offsets.
std::vector<Span> shown_spans(const SplitWindow& w, std::int64_t lo, std::int64_t hi) {
    std::vector<Span> spans;
    const std::int64_t from = std::max(lo, w.first_point);
    const std::int64_t to = std::min(hi, w.first_point + split_points(w));  // exclusive
    if (from >= to) return spans;
    for (std::size_t k = 0; k < bookmark_table.size(); ++k) {
        const Bookmark& b = bookmark_table[k];
        const int cat = b.category;
        if (cat < 0 || cat >= kBookmarkCategories || !bookmark_categ_2d_enabled[cat]) continue;
        const std::int64_t a = std::max(b.start, from);
        const std::int64_t e = std::min(b.stop, to - 1);
        if (a <= e) spans.push_back({k, a - w.first_point, e - w.first_point});
    }
    return spans;
}

void paint_markers(const SplitWindow& w, std::int64_t lo, std::int64_t hi, bool by_category) {
    const std::vector<Span> spans = shown_spans(w, lo, hi);
    const std::int64_t n = split_points(w);
    if (spans.empty()) return;
    std::int32_t* number = graph_data.row(ch::bookmark_number);
    std::int32_t* colour = graph_data.row(ch::bookmark_colour);
    std::int32_t* category = graph_data.row(ch::bookmark_category);
    // How many spans cover each point: more than one gives the overlap mark.
    std::vector<std::int32_t> cover(static_cast<std::size_t>(n) + 1, 0);
    for (const Span& s : spans) {
        ++cover[s.a];
        --cover[s.b + 1];
    }
    paint_spans(spans, n, [&](std::int64_t p, std::size_t k) {
        const Bookmark& b = bookmark_table[k];
        number[p] = static_cast<std::int32_t>(k + 1);
        category[p] = b.category;
        if (by_category) {
            const auto& c = bookmark_categ_colour_array[b.category];
            colour[p] = c[0] + 256 * c[1] + 65536 * c[2];
        } else {
            colour[p] = packed_bookmark_colour(b.colour);
        }
    });
    std::int32_t running = 0;
    for (std::int64_t p = 0; p < n; ++p) {
        running += cover[p];
        if (running > 1) number[p] = kBookmarkOverlap;
    }
}

}  // namespace

std::int32_t packed_bookmark_colour(const std::array<double, 4>& c) {
    return static_cast<std::int32_t>(std::trunc(c[0] * 255 + (c[1] * 255) * 256 + (c[2] * 255) * 65536));
}

void zero_channel(int channel, const SplitWindow& w) {
    std::int32_t* row = graph_data.row(channel);
    if (row) std::fill(row, row + split_points(w), 0);
}

void clear_save_and_bookmark_markers(const SplitWindow& w) {
    zero_channel(ch::bookmark_number, w);
    zero_channel(ch::bookmark_gaps, w);
    zero_channel(ch::save_marker, w);
}

void fill_bookmarker_channel_with_markers(std::int64_t split_number, const SplitWindow& w) {
    zero_channel(ch::bookmark_number, w);
    zero_channel(ch::bookmark_colour, w);
    zero_channel(ch::bookmark_category, w);
    const std::int64_t ws = split_start(split_number, w.events_per_file);
    paint_markers(w, ws, ws + w.events_per_file, false);
}

void fill_bookmark_lines(const SplitWindow& w) {
    paint_markers(w, w.first_point, w.end_point(), colour_2D_by_category_cb_val);
}

void populate_behaviour_channel72_with_bookmark_categories(const SplitWindow& w) {
    zero_channel(ch::behaviour_category, w);
    const std::int64_t n = split_points(w);
    std::vector<Span> spans;
    for (std::size_t k = 0; k < bookmark_table.size(); ++k) {
        const Bookmark& b = bookmark_table[k];
        if (b.start >= w.first_point && b.stop < w.end_point() && b.start <= b.stop)
            spans.push_back({k, b.start - w.first_point, std::min(b.stop - w.first_point, n - 1)});
    }
    std::int32_t* row = graph_data.row(ch::behaviour_category);
    if (!row) return;
    paint_spans(spans, n, [&](std::int64_t p, std::size_t k) { row[p] = bookmark_table[k].category + 1; });
}

void regenerate_channel78(const SplitWindow& w) {
    zero_channel(ch::bookmark_gaps, w);
    std::int32_t* row = graph_data.row(ch::bookmark_gaps);
    if (!row) return;
    const std::int64_t n = split_points(w);
    const std::int64_t ws = w.first_point, we = w.end_point();
    for (std::size_t k = 0; k + 1 < bookmark_table.size(); ++k) {
        const std::int64_t g0 = bookmark_table[k].stop, g1 = bookmark_table[k + 1].start;
        if (g1 > we) continue;
        const std::int64_t a = std::max(g0, ws) - ws;
        const std::int64_t e = std::min(g1 - ws, n);  // exclusive
        for (std::int64_t p = a; p < e; ++p) row[p] = kGapMarker;
    }
}

}  // namespace zark
