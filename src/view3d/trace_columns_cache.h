// The reduced drawing of dense 2D traces (view3d/trace_columns.h), and the
// points of sparse ones, kept per slot between frames: a frame that only
// redraws sends the vertices it sent before. A slot's column values are
// recomputed when its data version, its number of points, the window, the
// subsample step or the horizontal pixel map change; its vertices when,
// besides, the vertical map, the line width or the view's height change; its
// points when its data version, its number of points, the window or the
// subsample step change.
// Values are read through trace_slot_values and x through trace_x only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "view3d/trace_buffers.h"
#include "view3d/trace_columns.h"

namespace zark {

// The points a trace draws: point first + k × step of its slot, k < count.
struct TracePoints {
    std::int64_t first = 0;
    std::int64_t step = 1;
    std::int64_t count = 0;
    std::int64_t point(std::int64_t k) const { return first + k * step; }
    bool operator==(const TracePoints&) const = default;
};

// Trace units to window pixels, and the viewport (x, y, width, height).
struct WindowMap {
    PixelAxis x, y;
    std::array<int, 4> viewport{};
    bool operator==(const WindowMap&) const = default;
};

class TraceColumnCache {
public:
    // Vertices (x, value) in trace units of the slot's points, for a window
    // sparse enough to be drawn point by point; kept while the slot's data
    // version, the window and the points are the same.
    const std::vector<float>& vertices(int slot, const TracePoints& points, std::int64_t left, std::int64_t right);
    // The slot's widened column rows in window pixels, as GL_QUADS vertices
    // of the runs of columns and GL_LINES vertices of the lone columns (see
    // span_quads_and_lines).
    struct Spans {
        std::vector<float> quads, lines;
    };
    const Spans& spans(int slot, const TracePoints& points, std::int64_t left, std::int64_t right,
                       const WindowMap& map, int width);
    // GL_POINTS vertices (trace units, drawn where the trace's points are) of
    // one point per distinct square the slot's points light.
    const std::vector<float>& squares(int slot, const TracePoints& points, std::int64_t left, std::int64_t right,
                                      const WindowMap& map, int size);
    // Before a frame whose window is `left`..`right` (clipped to the held
    // points; x runs over x_left..x_right) under the horizontal map `x`, with
    // the frame's subsample step `step`: the column values of every slot the
    // last frame drew as columns, for the points of this window at its step
    // then (the frame's step where that was the last frame's), worked out on
    // the point threads, a slot each, where the window or the map changed,
    // with their spans for the vertical map and width the slot was last
    // drawn in. A slot's draw then finds them kept (the same values it would
    // work out itself); one drawn otherwise this time works them out as
    // before.
    void prepare_columns(std::int64_t left, std::int64_t right, std::int64_t x_left, std::int64_t x_right,
                         const PixelAxis& x, int step);
    // Column-value computations so far (for tests of the caching), the
    // columns of them that took their vertices' values from before, and
    // those done ahead of a frame by prepare_columns.
    std::int64_t reductions() const { return reductions_; }
    std::int64_t reused_columns() const { return reused_columns_; }
    std::int64_t prepared_reductions() const { return prepared_; }
    void clear() { entries_.clear(); }

private:
    struct ColumnKey {
        std::uint64_t version = 0;
        std::int64_t stride = 0;
        std::size_t values = 0;  // points the slot has now
        TracePoints points;
        std::int64_t left = 0, right = 0;
        PixelAxis x;
        bool operator==(const ColumnKey&) const = default;
    };
    struct VertexKey {
        ColumnKey columns;
        WindowMap map;
        int size = 0;
        bool operator==(const VertexKey&) const = default;
    };
    struct Entry {
        bool columns_valid = false, spans_valid = false, squares_valid = false, vertices_valid = false;
        ColumnKey columns_key, vertices_key;
        ColumnValues columns;
        // The columns' vertices, for the data they were read from (see
        // reduce_to_columns_by_interiors): kept while the slot's data version,
        // its number of points and the subsample step stay.
        struct InteriorKey {
            std::uint64_t version = 0;
            std::int64_t stride = 0;
            std::size_t values = 0;
            std::int64_t step = 0;
            bool operator==(const InteriorKey&) const = default;
        };
        InteriorKey interiors_key;
        std::vector<ColumnInterior> interiors, interiors_next;
        VertexKey spans_key, squares_key;
        std::uint64_t drawn_in = 0;  // the frame (prepare_columns count) its spans were last drawn in
        Spans span_vertices;
        std::vector<float> square_vertices, point_vertices;
    };
    // The column values of `e` for key `key` (the slot's values given).
    static void reduce(Entry& e, const ColumnKey& key, const TraceSlotValues& slot_values, std::int64_t& reused);
    // The spans of `e`'s column values for `key`.
    static void put_spans(Entry& e, const VertexKey& key);

    std::map<int, Entry> entries_;
    std::vector<std::int64_t> kept_;
    std::int64_t reductions_ = 0;
    std::int64_t reused_columns_ = 0;
    std::int64_t prepared_ = 0;
    std::uint64_t frame_ = 0;
    std::int64_t frame_step_ = 0;  // the subsample step of the last frame prepared
};

// The cache the view's trace drawing uses.
TraceColumnCache& trace_column_cache();

}  // namespace zark
