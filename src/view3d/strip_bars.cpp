#include "view3d/strip_bars.h"

#include <algorithm>
#include <cmath>

namespace zark {
namespace {

constexpr double kPixelLimit = 1e9;

// ceil(v), kept within ±kPixelLimit (NaN: no pixel, see callers).
std::int64_t ceil_pixel(double v) {
    return static_cast<std::int64_t>(std::ceil(std::clamp(v, -kPixelLimit, kPixelLimit)));
}

bool visible(const float* rgba, std::int64_t e) { return rgba[e * 8 + 3] > 0.0f || rgba[e * 8 + 7] > 0.0f; }

PixelBox bar_of(const float* xy, std::int64_t e, const PixelAxis& x, const PixelAxis& y, int width) {
    return strip_bar_pixels(x(xy[e * 4]), y(xy[e * 4 + 1]), y(xy[e * 4 + 3]), width);
}

// The part of a bar within the view (empty where it lights none of it).
PixelBox in_view(PixelBox r, const PixelBox& view) {
    r.column0 = std::max(r.column0, view.column0);
    r.column1 = std::min(r.column1, view.column1);
    r.row0 = std::max(r.row0, view.row0);
    r.row1 = std::min(r.row1, view.row1);
    return r;
}

void put_rectangle(std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1, const float* colour,
                   StripQuads& out) {
    const auto x0 = static_cast<float>(c0), x1 = static_cast<float>(c1);
    const auto y0 = static_cast<float>(r0), y1 = static_cast<float>(r1);
    out.xy.insert(out.xy.end(), {x0, y0, x1, y0, x1, y1, x0, y1});
    for (int v = 0; v < 4; ++v) out.rgba.insert(out.rgba.end(), colour, colour + 4);
}

}  // namespace

PixelBox strip_bar_pixels(double x, double y0, double y1, int width) {
    if (!std::isfinite(x) || !std::isfinite(y0) || !std::isfinite(y1)) return {};
    const int w = std::max(1, width);
    PixelBox r;
    r.column0 = ceil_pixel(x - (w + 1) / 2.0);
    r.column1 = r.column0 + w;
    r.row0 = std::max<std::int64_t>(-1, ceil_pixel(std::fmin(y0, y1) - 0.5));
    r.row1 = std::max<std::int64_t>(-1, ceil_pixel(std::fmax(y0, y1) - 0.5));
    return r;
}

bool strip_entries_of_one_colour(const float* rgba, std::int64_t entries) {
    for (std::int64_t e = 0; e < entries; ++e)
        if (!std::equal(rgba + e * 8, rgba + e * 8 + 4, rgba + e * 8 + 4)) return false;
    return true;
}

void strip_bars_each(const float* xy, const float* rgba, std::int64_t entries, const PixelAxis& x, const PixelAxis& y,
                     int width, const PixelBox& view, StripQuads& out) {
    out.xy.clear();
    out.rgba.clear();
    out.batches.clear();
    for (std::int64_t e = 0; e < entries; ++e) {
        if (!visible(rgba, e)) continue;
        const PixelBox r = in_view(bar_of(xy, e, x, y, width), view);
        if (!r.empty()) put_rectangle(r.column0, r.column1, r.row0, r.row1, rgba + e * 8, out);
    }
}

namespace {

// A bar kept for a column: the entry it draws, its rows within the view and
// how it meets the pixels under it.
struct ColumnBar {
    std::int64_t entry;
    std::int32_t row0, row1;
    BarBlend blend = BarBlend::blend;
};

bool alike_bars(const float* rgba, const ColumnBar& a, const ColumnBar& b) {
    return a.row0 == b.row0 && a.row1 == b.row1 && a.blend == b.blend &&
           std::equal(rgba + a.entry * 8, rgba + a.entry * 8 + 4, rgba + b.entry * 8);
}

bool saturates(const float* rgba, std::int64_t entry) { return rgba[entry * 8 + 3] >= 0.5f; }

// The column's bars from `start` on with each stretch of kSaturatingRepeats
// or more alike saturating bars replaced by a raise and a cap of that look,
// where `saturated` knows its colour's bounds.
void fold_saturated(const float* rgba, std::vector<ColumnBar>& bars, std::size_t start,
                    const SaturatedLookup* saturated) {
    if (saturated == nullptr) return;
    std::size_t out = start, i = start;
    while (i < bars.size()) {
        std::size_t j = i + 1;
        while (j < bars.size() && alike_bars(rgba, bars[i], bars[j])) ++j;
        SaturatedBounds bounds;
        if (j - i >= static_cast<std::size_t>(kSaturatingRepeats) && bars[i].blend == BarBlend::blend &&
            saturates(rgba, bars[i].entry) && (*saturated)(rgba + bars[i].entry * 8, bounds)) {
            ColumnBar bar = bars[i];
            bar.blend = BarBlend::raise;
            bars[out++] = bar;
            bar.blend = BarBlend::cap;
            bars[out++] = bar;
        } else {
            for (std::size_t k = i; k < j; ++k) bars[out++] = bars[k];
        }
        i = j;
    }
    bars.resize(out);
}

// The k-th bar of every column that has one as rectangles, neighbouring
// columns with alike bars joined: column j (window column first_column + j)
// holds bars[start[j]] .. bars[start[j + 1] − 1], bottom to top of the blend.
// The rectangles of one k light pixels of their own, so each k's are put
// blended first, then raising, then capping, a batch each.
void join_column_bars(const float* rgba, const std::vector<ColumnBar>& bars, const std::vector<std::size_t>& start,
                      std::int64_t first_column, std::size_t longest, const SaturatedLookup* saturated,
                      StripQuads& out) {
    const std::size_t columns = start.size() - 1;
    static thread_local std::array<StripQuads, 3> by_blend;
    bool folded = false;
    for (std::size_t k = 0; k < longest; ++k) {
        for (StripQuads& q : by_blend) {
            q.xy.clear();
            q.rgba.clear();
        }
        std::size_t j = 0;
        while (j < columns) {
            if (start[j + 1] - start[j] <= k) {
                ++j;
                continue;
            }
            const ColumnBar& bar = bars[start[j] + k];
            std::size_t e = j + 1;
            while (e < columns && start[e + 1] - start[e] > k && alike_bars(rgba, bar, bars[start[e] + k])) ++e;
            const float* colour = rgba + bar.entry * 8;
            SaturatedBounds bounds;
            if (bar.blend != BarBlend::blend) {
                (*saturated)(colour, bounds);
                colour = bar.blend == BarBlend::raise ? bounds.low.data() : bounds.high.data();
                folded = true;
            }
            put_rectangle(first_column + static_cast<std::int64_t>(j), first_column + static_cast<std::int64_t>(e),
                          bar.row0, bar.row1, colour, by_blend[static_cast<std::size_t>(bar.blend)]);
            j = e;
        }
        for (std::size_t b = 0; b < by_blend.size(); ++b) {
            const StripQuads& q = by_blend[b];
            if (q.xy.empty()) continue;
            const std::size_t first = out.rectangles();
            out.xy.insert(out.xy.end(), q.xy.begin(), q.xy.end());
            out.rgba.insert(out.rgba.end(), q.rgba.begin(), q.rgba.end());
            const auto blend = static_cast<BarBlend>(b);
            if (!out.batches.empty() && out.batches.back().blend == blend) out.batches.back().count += q.rectangles();
            else out.batches.push_back({first, q.rectangles(), blend});
        }
    }
    // Every rectangle blended: no batches needed.
    if (!folded) out.batches.clear();
}

}  // namespace

bool strip_bars_by_columns(const float* xy, const float* rgba, std::int64_t entries, const PixelAxis& x,
                           const PixelAxis& y, int width, const PixelBox& view, StripQuads& out,
                           const SaturatedLookup* saturated) {
    out.xy.clear();
    out.rgba.clear();
    out.batches.clear();
    // The bars that light a pixel of the view, in strip order, with their
    // first column before clipping (the bars' columns in order of x).
    struct Bar {
        std::int64_t entry, column0;
        std::int32_t row0, row1;
    };
    static thread_local std::vector<Bar> bars;
    bars.clear();
    const int w = std::max(1, width);
    for (std::int64_t e = 0; e < entries; ++e) {
        if (!visible(rgba, e)) continue;
        const PixelBox whole = bar_of(xy, e, x, y, width);
        const PixelBox r = in_view(whole, view);
        if (r.empty()) continue;
        const std::int64_t column0 = whole.column0;
        if (!bars.empty() && column0 < bars.back().column0) return false;
        bars.push_back({e, column0, static_cast<std::int32_t>(r.row0), static_cast<std::int32_t>(r.row1)});
    }
    if (bars.empty()) return true;
    const auto as_column_bar = [](const Bar& b) { return ColumnBar{b.entry, b.row0, b.row1}; };
    // Each column's bars in order, repeats past saturation left out: the
    // bars of column c are those whose first column lies in (c − w, c], a
    // run of the list.
    const std::int64_t first_column = std::max(view.column0, bars.front().column0);
    const std::int64_t end_column = std::min(view.column1, bars.back().column0 + w);
    static thread_local std::vector<ColumnBar> column_bars;
    static thread_local std::vector<std::size_t> column_start;
    column_bars.clear();
    column_start.clear();
    std::size_t lo = 0, hi = 0, longest = 0;
    for (std::int64_t c = first_column; c < end_column; ++c) {
        while (lo < bars.size() && bars[lo].column0 <= c - w) ++lo;
        while (hi < bars.size() && bars[hi].column0 <= c) ++hi;
        const std::size_t start = column_bars.size();
        column_start.push_back(start);
        int run = 0;
        for (std::size_t b = lo; b < hi; ++b) {
            const ColumnBar bar = as_column_bar(bars[b]);
            if (column_bars.size() > start && alike_bars(rgba, column_bars.back(), bar)) {
                if (run >= kSaturatingRepeats && saturates(rgba, bar.entry)) continue;
                ++run;
            } else {
                run = 1;
            }
            column_bars.push_back(bar);
        }
        fold_saturated(rgba, column_bars, start, saturated);
        longest = std::max(longest, column_bars.size() - start);
    }
    column_start.push_back(column_bars.size());
    join_column_bars(rgba, column_bars, column_start, first_column, longest, saturated, out);
    return true;
}

bool strip_bars_by_runs(const float* xy, const float* rgba, std::int64_t entries, const std::vector<std::int64_t>& runs,
                        const PixelAxis& x, const PixelAxis& y, int width, const PixelBox& view, StripQuads& out,
                        const SaturatedLookup* saturated) {
    out.xy.clear();
    out.rgba.clear();
    out.batches.clear();
    if (entries <= 0) return true;
    if (runs.empty() || runs.front() != 0) return false;
    const int w = std::max(1, width);
    // A bar's first column, as strip_bar_pixels gives it (every x lies
    // between the first and the last, both finite).
    const auto column0 = [&](std::int64_t e) { return ceil_pixel(x(xy[e * 4]) - (w + 1) / 2.0); };
    const double first_x = x(xy[0]), last_x = x(xy[(entries - 1) * 4]);
    if (!std::isfinite(first_x) || !std::isfinite(last_x) || last_x < first_x) return false;
    // Each run's look, worked out from its first entry: whether its bars
    // light any row of the view, and which rows.
    struct Look {
        bool drawn;
        std::int32_t row0, row1;
    };
    static thread_local std::vector<Look> looks;
    looks.resize(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::int64_t e = runs[r];
        if (e < 0 || e >= entries || (r > 0 && e <= runs[r - 1])) return false;
        PixelBox rows = bar_of(xy, e, x, y, width);
        rows.column0 = view.column0;
        rows.column1 = view.column1;
        rows = in_view(rows, view);
        looks[r] = {visible(rgba, e) && !rows.empty(), static_cast<std::int32_t>(rows.row0),
                    static_cast<std::int32_t>(rows.row1)};
    }
    const std::int64_t first_column = std::max(view.column0, column0(0));
    const std::int64_t end_column = std::min(view.column1, column0(entries - 1) + w);
    static thread_local std::vector<ColumnBar> column_bars;
    static thread_local std::vector<std::size_t> column_start;
    column_bars.clear();
    column_start.clear();
    // The first entry at or after `from` whose first column lies past c
    // (the columns rise with the entries): strides doubling from `from`,
    // then halving, so a column of few entries costs few look-ups.
    const auto first_past = [&](std::int64_t from, std::int64_t c) {
        std::int64_t lo = from, hi = from, stride = 1;
        while (hi < entries && column0(hi) <= c) {
            lo = hi + 1;
            hi = std::min(entries, hi + stride);
            stride *= 2;
        }
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (column0(mid) <= c) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    };
    std::int64_t lo = 0, hi = 0;
    std::size_t longest = 0, run_of = 0;
    for (std::int64_t c = first_column; c < end_column; ++c) {
        lo = first_past(lo, c - w);
        hi = first_past(std::max(lo, hi), c);
        const std::size_t start = column_bars.size();
        column_start.push_back(start);
        // The column's entries lo .. hi − 1 run by run: a run's entries are
        // alike, so of each stretch of alike bars the first
        // kSaturatingRepeats are kept where they saturate, all of them
        // otherwise, as bar by bar.
        while (run_of + 1 < runs.size() && runs[run_of + 1] <= lo) ++run_of;
        int run = 0;
        for (std::size_t r = run_of; r < runs.size() && runs[r] < hi; ++r) {
            if (!looks[r].drawn) continue;
            const std::int64_t b = std::max(runs[r], lo);
            const std::int64_t e = std::min(r + 1 < runs.size() ? runs[r + 1] : entries, hi);
            const ColumnBar bar{runs[r], looks[r].row0, looks[r].row1};
            std::int64_t n = e - b;
            if (column_bars.size() == start || !alike_bars(rgba, column_bars.back(), bar)) run = 0;
            if (saturates(rgba, bar.entry)) n = std::clamp<std::int64_t>(kSaturatingRepeats - run, 0, n);
            column_bars.insert(column_bars.end(), static_cast<std::size_t>(n), bar);
            run = static_cast<int>(std::min<std::int64_t>(run + n, kSaturatingRepeats));
        }
        fold_saturated(rgba, column_bars, start, saturated);
        longest = std::max(longest, column_bars.size() - start);
    }
    column_start.push_back(column_bars.size());
    if (column_start.size() > 1)
        join_column_bars(rgba, column_bars, column_start, first_column, longest, saturated, out);
    return true;
}

}  // namespace zark
