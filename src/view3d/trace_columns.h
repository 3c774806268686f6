// Dense 2D traces reduced to what each pixel column of the view shows.
//
// A window of a million points puts hundreds of points into every pixel
// column of the trace panel. Within one column [c, c+1) the polyline through
// the points covers, along the column, the rows from its lowest to its
// highest value there (the points in the column and the polyline's values
// where it crosses the column's two edges). So a dense trace is drawn as one
// vertical run of rows per column, and the picture is the same as drawing
// every segment's own runs.
//
// The rule, in window pixels (x right, y up, pixel (c, r) covers
// [c, c+1) × [r, r+1)): a piece of the polyline inside column c whose values
// map to window heights y0 and y1 lights the rows floor(min) up to and
// including floor(max) — drawn as a vertical line at the column's centre
// c + 0.5 from row floor(min) to row floor(max) + 1, which lights exactly
// those half-open rows. A line of width w lights, besides its own column, the
// floor(w / 2) columns on its left and the ceil(w / 2) − 1 on its right.
//
// Dots: a point of size t at window (x, y) lights the t × t pixel square
// starting at floor(x) − (t − 1) / 2 for odd t and floor(x + 0.5) − t / 2 for
// even t (the same across y); a dense trace of dots draws each distinct square
// once.
//
// No GL here: the drawing (view3d/gl/trace_view_gl.cpp) maps the results to
// vertices.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/point_blocks.h"

namespace zark {

// An affine map from trace units to window pixels along one axis.
struct PixelAxis {
    double scale = 1, offset = 0;
    double operator()(double v) const { return scale * v + offset; }
    bool operator==(const PixelAxis&) const = default;
};

// The value where the segment from (x0, v0) to (x1, v1) crosses the column
// edge at window x `edge` (x0 < edge <= x1).
inline float edge_value(double x0, float v0, double x1, float v1, double edge) {
    const double dv = static_cast<double>(v1) - v0, dx = x1 - x0;
    return static_cast<float>(v0 + dv * ((edge - x0) / dx));
}

// Calls piece(column, a, b) for every piece inside one pixel column of the
// segments from vertex k - 1 to vertex k, k in [begin, end) (begin >= 1), of
// the polyline through the vertices (x(k), value(k)) (window x non-decreasing
// in k), in order along it: a and b are the polyline's values at the piece's
// two ends, a vertex's own value or the value where the segment crosses a
// column edge.
template <class X, class Value, class Piece>
void for_each_column_piece_of_segments(std::int64_t begin, std::int64_t end, X&& x, Value&& value, Piece&& piece) {
    if (begin < 1 || end <= begin) return;
    double x0 = x(begin - 1);
    float v0 = value(begin - 1);
    for (std::int64_t k = begin; k < end; ++k) {
        const double x1 = x(k);
        const float v1 = value(k);
        const double c0 = std::floor(x0), c1 = std::floor(x1);
        if (c0 == c1 || !(c1 > c0)) {
            piece(static_cast<std::int64_t>(c0), v0, v1);
        } else {
            const auto cross = [&](double edge) { return edge_value(x0, v0, x1, v1, edge); };
            piece(static_cast<std::int64_t>(c0), v0, cross(c0 + 1));
            for (double c = c0 + 1; c < c1; ++c) piece(static_cast<std::int64_t>(c), cross(c), cross(c + 1));
            piece(static_cast<std::int64_t>(c1), cross(c1), v1);
        }
        x0 = x1;
        v0 = v1;
    }
}

// The same for every segment of the polyline through `count` vertices: a
// single vertex makes no piece.
template <class X, class Value, class Piece>
void for_each_column_piece(std::int64_t count, X&& x, Value&& value, Piece&& piece) {
    for_each_column_piece_of_segments(1, count, x, value, piece);
}

// Lowest and highest value of the polyline in each pixel column it crosses.
struct ColumnValues {
    std::int64_t first = 0;     // column of lo[0] / hi[0]
    std::vector<float> lo, hi;  // lo > hi: no piece in that column
    std::int64_t columns() const { return static_cast<std::int64_t>(lo.size()); }
    bool empty() const { return lo.empty(); }
};

// The column values of the polyline (see for_each_column_piece); `out` is
// replaced, and left empty for fewer than two vertices. x and value are
// called from several threads at once: they only read.
template <class X, class Value>
void reduce_to_columns(std::int64_t count, X&& x, Value&& value, ColumnValues& out) {
    out.lo.clear();
    out.hi.clear();
    out.first = 0;
    if (count < 2) return;
    const double first = std::floor(x(0)), last = std::floor(x(count - 1));
    if (!std::isfinite(first) || !std::isfinite(last) || last < first) return;
    out.first = static_cast<std::int64_t>(first);
    const auto n = static_cast<std::size_t>(last - first) + 1;
    out.lo.assign(n, INFINITY);
    out.hi.assign(n, -INFINITY);
    // The segments in blocks on threads of their own, each into columns of
    // its own (the first block into `out`), then joined in block order: a
    // column keeps the first of its lowest and of its highest values, as one
    // pass along the polyline keeps them. A segment costs about 10 ns, so a
    // block of a few thousand is worth a thread: a dense window's subsampled
    // traces hold some tens of thousands of points each.
    constexpr std::int64_t kSegmentsPerBlock = 4096;
    const int blocks = point_blocks_for(count - 1, kSegmentsPerBlock);
    std::vector<ColumnValues> more(static_cast<std::size_t>(blocks - 1));
    run_chunks(blocks, [&](int b) {
        ColumnValues& into = b == 0 ? out : more[static_cast<std::size_t>(b - 1)];
        if (b > 0) {
            into.lo.assign(n, INFINITY);
            into.hi.assign(n, -INFINITY);
        }
        const auto piece = [&](std::int64_t c, float a, float v) {
            const auto at = static_cast<std::size_t>(c - out.first);
            if (at >= n) return;
            // The lower and the higher of the two, a NaN left out, and of
            // two equal values (signed zeros) the first, whatever the
            // compiler makes of fmin and fmax.
            const float lo = v < a || a != a ? v : a, hi = v > a || a != a ? v : a;
            if (lo < into.lo[at]) into.lo[at] = lo;
            if (hi > into.hi[at]) into.hi[at] = hi;
        };
        for_each_column_piece_of_segments(1 + chunk_begin(count - 1, blocks, b), 1 + chunk_begin(count - 1, blocks, b + 1),
                                          x, value, piece);
    });
    for (const ColumnValues& block : more)
        for (std::size_t at = 0; at < n; ++at) {
            if (block.lo[at] < out.lo[at]) out.lo[at] = block.lo[at];
            if (block.hi[at] > out.hi[at]) out.hi[at] = block.hi[at];
        }
}

// The vertices of a polyline inside one pixel column, named by the points
// they stand for, with their lowest and highest value. A column's values are
// these and the values where the polyline crosses its two edges, so a column
// whose vertices are the same points as before (the same data) keeps them
// when the window moves, and only its two edge values are worked out again,
// from the values of its first and last vertex and its neighbours' (kept with
// it: a moved window reads no value of a kept column from the data).
struct ColumnInterior {
    std::int64_t first_point = 0, last_point = -1;  // none: last_point < first_point
    float lo = INFINITY, hi = -INFINITY;
    float first_value = 0, last_value = 0;  // of the first and the last vertex
};

// The column values of the polyline through the vertices (x(k), value(k)),
// k < count, vertex k standing for point(k) (increasing in k), as
// reduce_to_columns gives them, for a window x that increases with k:
// `interiors` holds each column's vertices and is replaced; a column whose
// vertices are the points of a column of `before` (the interiors of the same
// data), or those with one vertex more or fewer at either end, takes that
// column's lowest and highest value instead of reading its vertices' values
// again (counted in `reused`): a vertex gained is read and joined, and a
// vertex lost must lie strictly between the two (the others then hold both).
// The points are evenly spaced (point(k) = point(0) + k × step, the same
// spacing as `before`'s). Returns false, leaving `out`
// empty, where x does not increase across the window (the caller reduces the
// segments one by one).
template <class X, class Value, class Point>
bool reduce_to_columns_by_interiors(std::int64_t count, X&& x, Value&& value, Point&& point,
                                    const std::vector<ColumnInterior>& before, std::vector<ColumnInterior>& interiors,
                                    ColumnValues& out, std::int64_t* reused = nullptr) {
    out.lo.clear();
    out.hi.clear();
    out.first = 0;
    interiors.clear();
    if (count < 2) return false;
    const double x_first = x(0), x_last = x(count - 1);
    const double first = std::floor(x_first), last = std::floor(x_last);
    if (!std::isfinite(first) || !std::isfinite(last) || !(last > first)) return false;
    const auto n = static_cast<std::int64_t>(last - first) + 1;
    // starts[j]: the first vertex at or right of column j's left edge (the
    // vertices of column j are starts[j] .. starts[j + 1] - 1), with x of
    // that vertex and of the vertex before it, kept from the search for the
    // checks and the edge values below.
    std::vector<std::int64_t> starts(static_cast<std::size_t>(n + 1));
    std::vector<double> x_at(static_cast<std::size_t>(n + 1), 0.0), x_before(static_cast<std::size_t>(n + 1), 0.0);
    starts[0] = 0;
    starts[static_cast<std::size_t>(n)] = count;
    x_at[0] = x_first;
    x_before[static_cast<std::size_t>(n)] = x_last;
    const double per_column = static_cast<double>(count - 1) / (x_last - x_first);
    for (std::int64_t j = 1; j < n; ++j) {
        const double edge = first + static_cast<double>(j);
        const std::int64_t lowest = starts[static_cast<std::size_t>(j - 1)];
        std::int64_t k = std::clamp<std::int64_t>(
            lowest + static_cast<std::int64_t>(per_column), lowest, count - 1);
        double xk = x(k), x_prev = 0.0;
        bool prev_known = false;
        if (xk >= edge) {
            while (k > lowest) {
                const double xp = x(k - 1);
                if (!(xp >= edge)) {
                    x_prev = xp;
                    prev_known = true;
                    break;
                }
                --k;
                xk = xp;
            }
        } else {
            x_prev = xk;
            prev_known = true;
            ++k;
            while (k < count) {
                xk = x(k);
                if (xk >= edge) break;
                x_prev = xk;
                ++k;
            }
        }
        const auto at = static_cast<std::size_t>(j);
        starts[at] = k;
        if (k < count) x_at[at] = xk;
        if (k >= 1) x_before[at] = prev_known ? x_prev : x(k - 1);
    }
    // x must increase: every vertex in its column, the last one in the last.
    if (starts[static_cast<std::size_t>(n - 1)] >= count) return false;
    for (std::int64_t j = 0; j < n; ++j) {
        const std::int64_t b = starts[static_cast<std::size_t>(j)], e = starts[static_cast<std::size_t>(j + 1)];
        if (e < b) return false;
        // In column j: within [left edge, left edge + 1) (false for NaN).
        const double edge = first + static_cast<double>(j);
        const auto inside = [&](double v) { return v >= edge && v < edge + 1.0; };
        if (e > b && (!inside(x_at[static_cast<std::size_t>(j)]) || !inside(x_before[static_cast<std::size_t>(j + 1)])))
            return false;
    }
    out.first = static_cast<std::int64_t>(first);
    out.lo.assign(static_cast<std::size_t>(n), INFINITY);
    out.hi.assign(static_cast<std::size_t>(n), -INFINITY);
    interiors.resize(static_cast<std::size_t>(n));
    // Blocks of columns on threads only for many vertices: a subsampled
    // window holds some tens of thousands, which one thread reads in well
    // under a millisecond, and a moved window reads only its new columns,
    // where waking the pool would cost more than the work.
    constexpr std::int64_t kVerticesPerBlock = 65536;
    const int blocks = static_cast<int>(std::min<std::int64_t>(point_blocks_for(count, kVerticesPerBlock), n));
    std::vector<std::int64_t> reused_in(static_cast<std::size_t>(blocks), 0);
    const std::int64_t step = point(1) - point(0);
    // The column of vertices kb .. ke - 1 (points in.first_point ..
    // in.last_point) from the kept column o: false where o is not the same
    // vertices but for one more or fewer at either end, or a vertex it loses
    // may be its lowest or highest.
    const auto join_kept = [&](const ColumnInterior& o, std::int64_t kb, std::int64_t ke, ColumnInterior& in) {
        const std::int64_t front = in.first_point - o.first_point, back = in.last_point - o.last_point;
        if ((front != 0 && front != step && front != -step) || (back != 0 && back != step && back != -step) ||
            in.first_point > o.last_point || o.first_point > in.last_point)
            return false;
        const auto inside = [&](float v) { return o.lo < v && v < o.hi; };
        if ((front == step && !inside(o.first_value)) || (back == -step && !inside(o.last_value))) return false;
        float lo = o.lo, hi = o.hi;
        // A vertex before the others wins a tie (the first of equal values
        // is kept); one after them does not. NaN values are never taken.
        if (front == -step) {
            const float v = value(kb);
            if (v == v) {
                if (!(lo < v)) lo = v;
                if (!(hi > v)) hi = v;
            }
        }
        if (back == step) {
            const float v = value(ke - 1);
            if (v < lo) lo = v;
            if (v > hi) hi = v;
        }
        in.lo = lo;
        in.hi = hi;
        in.first_value = front == 0 ? o.first_value : value(kb);
        in.last_value = back == 0 ? o.last_value : value(ke - 1);
        return true;
    };
    run_chunks(blocks, [&](int b) {
        const std::int64_t j0 = chunk_begin(n, blocks, b), j1 = chunk_begin(n, blocks, b + 1);
        auto old = before.begin();
        for (std::int64_t j = j0; j < j1; ++j) {
            const auto at = static_cast<std::size_t>(j);
            const std::int64_t kb = starts[at], ke = starts[at + 1];
            ColumnInterior& in = interiors[at];
            in = ColumnInterior{};
            if (ke > kb) {
                in.first_point = point(kb);
                in.last_point = point(ke - 1);
                // The column of `before` whose first point is the first at
                // or after one step before this column's, and the next two.
                const std::int64_t from = in.first_point - step;
                if (old == before.begin() || (old != before.end() && old->first_point > from))
                    old = std::lower_bound(before.begin(), before.end(), from,
                                           [](const ColumnInterior& c, std::int64_t p) { return c.first_point < p; });
                while (old != before.end() && old->first_point < from) ++old;
                bool kept = false;
                for (auto o = old; o != before.end() && o->first_point <= in.first_point + step && !kept; ++o)
                    kept = join_kept(*o, kb, ke, in);
                if (kept) {
                    ++reused_in[static_cast<std::size_t>(b)];
                } else {
                    for (std::int64_t k = kb; k < ke; ++k) {
                        const float v = value(k);
                        if (v < in.lo) in.lo = v;
                        if (v > in.hi) in.hi = v;
                    }
                    in.first_value = value(kb);
                    in.last_value = value(ke - 1);
                }
            }
        }
    });
    // The values of the vertices on both sides of each column's left edge
    // (vertex starts[j] - 1 and starts[j]): the last vertex of the nearest
    // column on the left that has vertices, and the first of the nearest one
    // from j on.
    std::vector<float> before_edge(static_cast<std::size_t>(n), 0.0f), after_edge(static_cast<std::size_t>(n), 0.0f);
    {
        float last = 0;
        for (std::int64_t j = 0; j < n; ++j) {
            const auto at = static_cast<std::size_t>(j);
            before_edge[at] = last;
            if (starts[at + 1] > starts[at]) last = interiors[at].last_value;
        }
        float next = 0;
        for (std::int64_t j = n - 1; j >= 0; --j) {
            const auto at = static_cast<std::size_t>(j);
            if (starts[at + 1] > starts[at]) next = interiors[at].first_value;
            after_edge[at] = next;
        }
    }
    for (std::int64_t j = 0; j < n; ++j) {
        const auto at = static_cast<std::size_t>(j);
        const std::int64_t kb = starts[at], ke = starts[at + 1];
        const ColumnInterior& in = interiors[at];
        // In the order along the polyline (of equal values, signed zeros, the
        // first is kept): the left edge, the vertices, the right edge.
        float lo = INFINITY, hi = -INFINITY;
        const auto take = [&](float v) {
            if (v < lo) lo = v;
            if (v > hi) hi = v;
        };
        const double left = first + static_cast<double>(j);
        if (kb >= 1 && kb < count) take(edge_value(x_before[at], before_edge[at], x_at[at], after_edge[at], left));
        if (in.lo < lo) lo = in.lo;
        if (in.hi > hi) hi = in.hi;
        if (ke >= 1 && ke < count)
            take(edge_value(x_before[at + 1], before_edge[at + 1], x_at[at + 1], after_edge[at + 1], left + 1.0));
        out.lo[at] = lo;
        out.hi[at] = hi;
    }
    if (reused != nullptr)
        for (std::int64_t r : reused_in) *reused += r;
    return true;
}

// Two or more vertices per pixel column between the first vertex's column
// and the last one's: the window is drawn from its column values.
bool dense_in_columns(std::int64_t count, double first_x, double last_x);

// Rows [row0, row1) a column lights, in window pixels.
struct RowSpan {
    std::int64_t column = 0;
    std::int64_t row0 = 0, row1 = 0;
};

// The rows a piece with values a and b lights under the map `y` (unclamped;
// heights beyond ±1e9 pixels are held there).
RowSpan piece_rows(std::int64_t column, float a, float b, const PixelAxis& y);

// Columns left and right of its own that a vertical line of width w lights.
struct LineReach {
    int left = 0, right = 0;
};
LineReach line_reach(int width);

// The rows each window column lights when every column's rows are drawn with
// lines of width `width`: per column the union of the rows of the columns
// whose lines reach it (contiguous: neighbouring columns share the value where
// the polyline crosses their common edge). Rows are kept within
// [−1, view_rows + 1] and columns lighting no row of the view are left out.
std::vector<RowSpan> widened_column_rows(const ColumnValues& columns, const PixelAxis& y, int width,
                                         std::int64_t view_rows);

// The spans as GL_LINES vertex pairs (x, y): x = column + 0.5, from row0 to
// row1. `out` is replaced.
void span_vertices(const std::vector<RowSpan>& spans, std::vector<float>& out);

// The spans as GL_QUADS vertices (x, y) in window pixels: a run of
// neighbouring columns lighting the same rows is one rectangle from the run's
// first column's left edge to its last column's right edge, rows row0 to row1
// (a rectangle on whole pixels lights exactly the pixels whose centres it
// holds, each once, as the columns' vertical lines do). Tall columns of a
// dense trace mostly light the same rows as their neighbours, and a few large
// rectangles cost the rasteriser far less than many one-pixel lines. `out` is
// replaced.
void span_quads(const std::vector<RowSpan>& spans, std::vector<float>& out);

// The same rectangles, those one column wide given instead as GL_LINES vertex
// pairs at the column's centre (as span_vertices gives them, the same pixels,
// each once): one line costs the rasteriser about half of a rectangle of two
// triangles, and most columns of a trace whose values change from column to
// column differ from both neighbours. `quads` and `lines` are replaced.
void span_quads_and_lines(const std::vector<RowSpan>& spans, std::vector<float>& quads, std::vector<float>& lines);

// The square a point of size `size` lights along one axis, at window position
// p: its first pixel, and whether p lies far enough from the position where
// the square moves by a pixel that rounding (the rasteriser snaps positions
// to 1/256 pixel, and computes them in single precision) cannot move it.
struct SquareStart {
    std::int64_t first = 0;
    bool certain = true;
};
SquareStart point_square_start(double p, int size);

// Indices k < count of the points (x(k), y(k)) of size `size` to draw so that
// every distinct square is drawn once: the first point of each square, and
// every point whose square is not certain (so the picture never loses a
// pixel). Points wholly outside rows [0, view_rows) are left out. The points'
// x is non-decreasing. `out` is replaced.
template <class X, class Y>
void distinct_point_squares(std::int64_t count, X&& x, Y&& y, int size, std::int64_t view_rows,
                            std::vector<std::int64_t>& out) {
    out.clear();
    const int t = size < 1 ? 1 : size;
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;  // (first row, point) of the current column
    std::int64_t column = 0;
    const auto flush = [&] {
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t j = 0; j < rows.size(); ++j)
            if (j == 0 || rows[j].first != rows[j - 1].first) out.push_back(rows[j].second);
        rows.clear();
    };
    for (std::int64_t k = 0; k < count; ++k) {
        const double px = x(k), py = y(k);
        if (!std::isfinite(px) || !std::isfinite(py)) continue;
        const SquareStart c = point_square_start(px, t);
        const SquareStart r = point_square_start(py, t);
        if (r.first + t <= -1 || r.first > view_rows) continue;  // wholly above or below the view
        if (!c.certain || !r.certain) {
            out.push_back(k);
            continue;
        }
        if (c.first != column && !rows.empty()) flush();
        column = c.first;
        rows.emplace_back(r.first, k);
    }
    if (!rows.empty()) flush();
    std::sort(out.begin(), out.end());
}

// ---- Strips of vertical bars (marker strips) ----

// Blending one colour over a pixel with alpha 0.5 or more stops changing its
// 8-bit value after at most this many repeats: each blend at least halves the
// distance to the colour, and a rounded monotone blend settles on a fixed
// value without oscillating (at alpha 0.6, from any start, within 7 blends).
inline constexpr int kSaturatingRepeats = 12;

// The entries of a strip to draw, in order: `xy` holds (x, y) of two
// vertices per entry, `rgba` four floats per vertex. Fully transparent
// entries are left out (they change no pixel); of a run of consecutive
// entries with the same heights and colours whose x falls in the same
// half-pixel bin under `x` (lines and points of any width cover the same
// pixels there), only the first kSaturatingRepeats are kept when the alpha
// is 0.5 or more. Entries near a bin edge, where rounding could move them,
// always start a run of their own. `out` is replaced by the kept entries.
void strip_entries_to_draw(const float* xy, const float* rgba, std::int64_t entries, const PixelAxis& x,
                           std::vector<std::int64_t>& out);

// ---- Data versions of the trace slots ----
// The writers of a slot's values mark it written; a cache of reductions keyed
// by the version recomputes when it changes. Versions only grow.
void mark_trace_slot_written(int slot);
void mark_all_trace_slots_written();
std::uint64_t trace_slot_version(int slot);
// The same for the marker strips' vertex and colour buffers, as one.
void mark_trace_strips_written();
std::uint64_t trace_strips_version();

}  // namespace zark
