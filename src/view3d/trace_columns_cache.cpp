#include "view3d/trace_columns_cache.h"

#include <algorithm>

#include "view3d/state.h"
#include "view3d/trace_buffers.h"

namespace zark {

const TraceColumnCache::Spans& TraceColumnCache::spans(int slot, const TracePoints& p, std::int64_t left,
                                                  std::int64_t right, const WindowMap& map, int width) {
    Entry& e = entries_[slot];
    const TraceSlotValues slot_values = trace_slot_values(slot);
    const ColumnKey key{trace_slot_version(slot), trace_buffer_stride, slot_values.size(), p, left, right, map.x};
    const auto x = [&](std::int64_t k) { return map.x(trace_x(p.point(k), left, right)); };
    if (!e.columns_valid || !(e.columns_key == key)) {
        // Columns whose vertices are the same points of the same data as at
        // the last reduction take their lowest and highest value from it.
        const Entry::InteriorKey ikey{key.version, key.stride, key.values, p.step};
        if (!(e.interiors_key == ikey)) e.interiors.clear();
        slot_values.visit([&](const auto& values) {
            const auto value = [&](std::int64_t k) { return value_or_zero(values, p.point(k)); };
            const auto point = [&](std::int64_t k) { return p.point(k); };
            if (map.x.scale > 0 && reduce_to_columns_by_interiors(p.count, x, value, point, e.interiors,
                                                                  e.interiors_next, e.columns, &reused_columns_)) {
                std::swap(e.interiors, e.interiors_next);
                e.interiors_key = ikey;
            } else {
                e.interiors.clear();
                reduce_to_columns(p.count, x, value, e.columns);
            }
        });
        e.columns_key = key;
        e.columns_valid = true;
        e.spans_valid = false;
        ++reductions_;
    }
    const VertexKey vkey{key, map, width};
    if (!e.spans_valid || !(e.spans_key == vkey)) {
        span_quads_and_lines(widened_column_rows(e.columns, map.y, width, map.viewport[1] + map.viewport[3]),
                             e.span_vertices.quads, e.span_vertices.lines);
        e.spans_key = vkey;
        e.spans_valid = true;
    }
    return e.span_vertices;
}

const std::vector<float>& TraceColumnCache::squares(int slot, const TracePoints& p, std::int64_t left,
                                                    std::int64_t right, const WindowMap& map, int size) {
    Entry& e = entries_[slot];
    const TraceSlotValues slot_values = trace_slot_values(slot);
    const VertexKey key{
        {trace_slot_version(slot), trace_buffer_stride, slot_values.size(), p, left, right, map.x}, map, size};
    if (!e.squares_valid || !(e.squares_key == key)) {
        std::vector<std::int64_t>& keep = kept_;
        slot_values.visit([&](const auto& values) {
            distinct_point_squares(
                p.count, [&](std::int64_t k) { return map.x(trace_x(p.point(k), left, right)); },
                [&](std::int64_t k) { return map.y(value_or_zero(values, p.point(k))); }, size,
                map.viewport[1] + map.viewport[3], keep);
            e.square_vertices.resize(keep.size() * 2);
            for (std::size_t j = 0; j < keep.size(); ++j) {
                e.square_vertices[j * 2] = trace_x(p.point(keep[j]), left, right);
                e.square_vertices[j * 2 + 1] = value_or_zero(values, p.point(keep[j]));
            }
        });
        e.squares_key = key;
        e.squares_valid = true;
        ++reductions_;
    }
    return e.square_vertices;
}

const std::vector<float>& TraceColumnCache::vertices(int slot, const TracePoints& p, std::int64_t left,
                                                     std::int64_t right) {
    Entry& e = entries_[slot];
    const TraceSlotValues slot_values = trace_slot_values(slot);
    const ColumnKey key{trace_slot_version(slot), trace_buffer_stride, slot_values.size(), p, left, right, PixelAxis{}};
    if (!e.vertices_valid || !(e.vertices_key == key)) {
        std::vector<float>& xy = e.point_vertices;
        xy.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, p.count)) * 2);
        slot_values.visit([&](const auto& values) {
            for (std::int64_t k = 0; k < p.count; ++k) {
                xy[static_cast<std::size_t>(k) * 2] = trace_x(p.point(k), left, right);
                xy[static_cast<std::size_t>(k) * 2 + 1] = value_or_zero(values, p.point(k));
            }
        });
        e.vertices_key = key;
        e.vertices_valid = true;
    }
    return e.point_vertices;
}

TraceColumnCache& trace_column_cache() {
    static TraceColumnCache cache;
    return cache;
}

}  // namespace zark
