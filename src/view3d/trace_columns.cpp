#include "view3d/trace_columns.h"

#include <algorithm>
#include <vector>

namespace zark {
namespace {

constexpr double kRowLimit = 1e9;

std::int64_t row_of(double y) {
    if (!(y > -kRowLimit)) y = -kRowLimit;  // NaN lands at the bottom
    if (y > kRowLimit) y = kRowLimit;
    // floor(y), from the truncation toward zero (exact within the limits).
    const auto t = static_cast<std::int64_t>(y);
    return static_cast<double>(t) > y ? t - 1 : t;
}

}  // namespace

bool dense_in_columns(std::int64_t count, double first_x, double last_x) {
    if (count < 2 || !std::isfinite(first_x) || !std::isfinite(last_x) || last_x < first_x) return false;
    const double columns = std::floor(last_x) - std::floor(first_x) + 1;
    return static_cast<double>(count) >= 2.0 * columns;
}

RowSpan piece_rows(std::int64_t column, float a, float b, const PixelAxis& y) {
    const double ya = y(a), yb = y(b);
    // The lower and the higher height, a NaN left out (of two equal
    // heights either: both name the same row).
    const double lo = yb < ya || ya != ya ? yb : ya, hi = yb > ya || ya != ya ? yb : ya;
    return {column, row_of(lo), row_of(hi) + 1};
}

LineReach line_reach(int width) {
    const int w = std::max(1, width);
    return {w / 2, (w + 1) / 2 - 1};
}

std::vector<RowSpan> widened_column_rows(const ColumnValues& columns, const PixelAxis& y, int width,
                                         std::int64_t view_rows) {
    std::vector<RowSpan> out;
    const std::int64_t n = columns.columns();
    if (n == 0) return out;
    const LineReach reach = line_reach(width);
    out.reserve(static_cast<std::size_t>(n + reach.left + reach.right));
    // Own rows of each column, rows [row0, row1), row1 <= row0 where no piece
    // lies; held per thread between calls (a moved window's traces are
    // worked out a slot per thread, every frame).
    struct Rows {
        std::int64_t row0, row1;
    };
    thread_local std::vector<Rows> own;
    own.resize(static_cast<std::size_t>(n));
    for (std::int64_t j = 0; j < n; ++j) {
        const auto at = static_cast<std::size_t>(j);
        if (columns.lo[at] > columns.hi[at]) {
            own[at] = {0, 0};
            continue;
        }
        const RowSpan s = piece_rows(columns.first + j, columns.lo[at], columns.hi[at], y);
        own[at] = {s.row0, s.row1};
    }
    // Column k is lit by the lines of columns k − right … k + left.
    for (std::int64_t k = -reach.left; k < n + reach.right; ++k) {
        std::int64_t row0 = 0, row1 = 0;
        bool any = false;
        const std::int64_t j1 = std::min(n - 1, k + reach.left);
        for (std::int64_t j = std::max<std::int64_t>(0, k - reach.right); j <= j1; ++j) {
            const Rows& s = own[static_cast<std::size_t>(j)];
            if (s.row1 <= s.row0) continue;
            if (!any) {
                row0 = s.row0;
                row1 = s.row1;
                any = true;
                continue;
            }
            row0 = std::min(row0, s.row0);
            row1 = std::max(row1, s.row1);
        }
        if (!any) continue;
        row0 = std::clamp<std::int64_t>(row0, -1, view_rows + 1);
        row1 = std::clamp<std::int64_t>(row1, -1, view_rows + 1);
        if (row1 <= std::max<std::int64_t>(row0, 0) || row0 >= view_rows) continue;
        out.push_back({columns.first + k, row0, row1});
    }
    return out;
}

void span_vertices(const std::vector<RowSpan>& spans, std::vector<float>& out) {
    out.clear();
    out.reserve(spans.size() * 4);
    for (const RowSpan& s : spans) {
        const auto x = static_cast<float>(static_cast<double>(s.column) + 0.5);
        out.push_back(x);
        out.push_back(static_cast<float>(s.row0));
        out.push_back(x);
        out.push_back(static_cast<float>(s.row1));
    }
}

namespace {

// Runs of neighbouring columns lighting the same rows: calls run(first span,
// one past the last span) for each, in order.
template <class Run>
void for_each_equal_run(const std::vector<RowSpan>& spans, Run&& run) {
    for (std::size_t j = 0; j < spans.size();) {
        const RowSpan& s = spans[j];
        std::size_t e = j + 1;
        while (e < spans.size() && spans[e].row0 == s.row0 && spans[e].row1 == s.row1 &&
               spans[e].column == spans[e - 1].column + 1)
            ++e;
        run(j, e);
        j = e;
    }
}

void put_rectangle(const std::vector<RowSpan>& spans, std::size_t j, std::size_t e, std::vector<float>& out) {
    const RowSpan& s = spans[j];
    const auto x0 = static_cast<float>(s.column);
    const auto x1 = static_cast<float>(spans[e - 1].column + 1);
    const auto y0 = static_cast<float>(s.row0), y1 = static_cast<float>(s.row1);
    out.insert(out.end(), {x0, y0, x1, y0, x1, y1, x0, y1});
}

}  // namespace

void span_quads(const std::vector<RowSpan>& spans, std::vector<float>& out) {
    out.clear();
    for_each_equal_run(spans, [&](std::size_t j, std::size_t e) { put_rectangle(spans, j, e, out); });
}

void span_quads_and_lines(const std::vector<RowSpan>& spans, std::vector<float>& quads, std::vector<float>& lines) {
    quads.clear();
    lines.clear();
    for_each_equal_run(spans, [&](std::size_t j, std::size_t e) {
        if (e - j > 1) {
            put_rectangle(spans, j, e, quads);
            return;
        }
        const RowSpan& s = spans[j];
        const auto x = static_cast<float>(static_cast<double>(s.column) + 0.5);
        lines.insert(lines.end(), {x, static_cast<float>(s.row0), x, static_cast<float>(s.row1)});
    });
}

SquareStart point_square_start(double p, int size) {
    const int t = std::max(1, size);
    // The square moves where p (odd sizes) or p + 0.5 (even sizes) crosses a
    // whole pixel; snapping moves p by up to 1/512 pixel, single precision by
    // far less.
    constexpr double kMargin = 1.0 / 512.0 + 1.0 / 1024.0;
    const double d = t % 2 == 1 ? p : p + 0.5;
    const std::int64_t below = row_of(d);
    const double from_edge = std::fmin(d - std::floor(d), std::ceil(d) - d);
    return {below - (t % 2 == 1 ? (t - 1) / 2 : t / 2), !(from_edge < kMargin)};
}

void strip_entries_to_draw(const float* xy, const float* rgba, std::int64_t entries, const PixelAxis& x,
                           std::vector<std::int64_t>& out) {
    out.clear();
    const auto visible = [&](std::int64_t e) { return rgba[e * 8 + 3] > 0.0f || rgba[e * 8 + 7] > 0.0f; };
    const auto same_look = [&](std::int64_t e, std::int64_t f) {
        return xy[e * 4 + 1] == xy[f * 4 + 1] && xy[e * 4 + 3] == xy[f * 4 + 3] &&
               std::equal(rgba + e * 8, rgba + e * 8 + 8, rgba + f * 8);
    };
    constexpr double kMargin = 1.0 / 256.0;  // snapping to 1/256 pixel and single precision
    std::int64_t run_first = -1, run_bin = 0;
    int run_kept = 0;
    for (std::int64_t e = 0; e < entries; ++e) {
        if (!visible(e)) continue;
        const double h = 2.0 * x(xy[e * 4]);
        const bool certain = std::isfinite(h) && std::fabs(h - std::round(h)) >= 2.0 * kMargin;
        const std::int64_t bin = certain ? row_of(h) : 0;
        const bool saturates = rgba[e * 8 + 3] >= 0.5f && rgba[e * 8 + 7] >= 0.5f;
        if (certain && saturates && run_first >= 0 && bin == run_bin && same_look(e, run_first)) {
            if (run_kept >= kSaturatingRepeats) continue;
        } else {
            run_first = certain && saturates ? e : -1;
            run_bin = bin;
            run_kept = 0;
        }
        ++run_kept;
        out.push_back(e);
    }
}

namespace {
struct SlotVersions {
    std::uint64_t clock = 0;     // last version handed out
    std::uint64_t all = 0;       // version of the last mark of every slot
    std::vector<std::uint64_t> own;  // per slot, its last own mark
    std::uint64_t strips = 0;
};
SlotVersions& versions() {
    static SlotVersions v;
    return v;
}
}  // namespace

void mark_trace_slot_written(int slot) {
    if (slot < 0) return;
    SlotVersions& v = versions();
    if (static_cast<std::size_t>(slot) >= v.own.size()) v.own.resize(static_cast<std::size_t>(slot) + 1, 0);
    v.own[static_cast<std::size_t>(slot)] = ++v.clock;
}

void mark_all_trace_slots_written() {
    SlotVersions& v = versions();
    v.all = ++v.clock;
}

void mark_trace_strips_written() {
    SlotVersions& v = versions();
    v.strips = ++v.clock;
}

std::uint64_t trace_strips_version() {
    const SlotVersions& v = versions();
    return std::max(v.strips, v.all);
}

std::uint64_t trace_slot_version(int slot) {
    const SlotVersions& v = versions();
    const std::uint64_t own =
        slot >= 0 && static_cast<std::size_t>(slot) < v.own.size() ? v.own[static_cast<std::size_t>(slot)] : 0;
    return std::max(own, v.all);
}

}  // namespace zark
