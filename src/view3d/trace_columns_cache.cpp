/*
 * Keeps, per trace slot, the data a frame draws so that a frame which only redraws sends the same
 * vertices again. Each product has its own key of data version, stride, value count, points,
 * window and maps, and is rebuilt only when that key differs: column values feed the span
 * vertices, and the square vertices and plain point vertices stand apart. prepare_columns runs
 * before a frame: it takes the slots drawn as columns in the last frame, finds those whose key
 * changed, and reduces them in parallel, so the draw's spans() call finds them already valid.
 * spans() stamps drawn_in, which the next prepare_columns reads.
 */
#include "view3d/trace_columns_cache.h"

#include <algorithm>

#include "core/point_blocks.h"
#include "view3d/state.h"
#include "view3d/trace_layout.h"
#include "view3d/trace_buffers.h"

namespace zark {

// Uses the incremental reduction by interiors when the horizontal scale is positive and that
// reduction succeeds; otherwise it does a full reduction and drops the interiors. Either way it
// records the key and clears spans_valid, because the spans are made from these columns.
void TraceColumnCache::reduce(Entry& e, const ColumnKey& key, const TraceSlotValues& slot_values,
                              std::int64_t& reused) {
    const TracePoints& p = key.points;
    const PixelAxis& map_x = key.x;
    const auto x = [&](std::int64_t k) { return map_x(trace_x(p.point(k), key.left, key.right)); };
    // Columns whose vertices are the same points of the same data as at
    // the last reduction take their lowest and highest value from it.
    const Entry::InteriorKey ikey{key.version, key.stride, key.values, p.step};
    // Interiors can be reused only while the version, stride, value count and step match; any
    // change clears them, so the next reduction starts without them.
    if (!(e.interiors_key == ikey)) e.interiors.clear();
    slot_values.visit([&](const auto& values) {
        const auto value = [&](std::int64_t k) { return value_or_zero(values, p.point(k)); };
        const auto point = [&](std::int64_t k) { return p.point(k); };
        if (map_x.scale > 0 &&
            reduce_to_columns_by_interiors(p.count, x, value, point, e.interiors, e.interiors_next, e.columns, &reused)) {
            // interiors_next now holds this reduction's interiors; swapping makes them the set the
            // next call compares against and keeps the old buffer as scratch.
            std::swap(e.interiors, e.interiors_next);
            e.interiors_key = ikey;
        } else {
            // Cleared so that a later call cannot reuse interiors that do not belong to these
            // columns.
            e.interiors.clear();
            reduce_to_columns(p.count, x, value, e.columns);
        }
    });
    e.columns_key = key;
    e.columns_valid = true;
    e.spans_valid = false;
}

void TraceColumnCache::prepare_columns(std::int64_t left, std::int64_t right, std::int64_t x_left,
                                       std::int64_t x_right, const PixelAxis& x, int step_now) {
    struct Job {
        Entry* entry;
        ColumnKey key;
        TraceSlotValues values;
        std::int64_t reused = 0;
    };
    std::vector<Job> jobs;
    for (auto& [slot, e] : entries_) {
        // drawn_in equals frame_ only for slots whose spans() ran since the last prepare, because
        // frame_ is advanced further down. Frame 0 is skipped because every new entry starts with
        // drawn_in 0.
        if (e.drawn_in != frame_ || frame_ == 0 || !e.columns_valid) continue;
        // Columns made at the last frame's step follow the new step; others keep their own.
        // Example: frame_step_ 4 and step_now 8 turn columns at step 4 into step 8, while columns
        // at step 2 stay at 2.
        const std::int64_t step = e.columns_key.points.step == frame_step_ ? step_now : e.columns_key.points.step;
        const TraceVertexRange r = trace_vertex_range(slot, trace_buffer_stride, left, right, static_cast<int>(step));
        if (r.count <= 0) continue;
        // r.first counts points of the whole buffer; subtracting slot × trace_buffer_stride makes
        // it an index within the slot.
        const TracePoints p{r.first - static_cast<std::int64_t>(slot) * trace_buffer_stride, step, r.count};
        // Only a window the draw takes as dense (see the drawing's test).
        if (!dense_in_columns(p.count, x(trace_x(p.point(0), x_left, x_right)),
                              x(trace_x(p.point(p.count - 1), x_left, x_right))))
            continue;
        // Read here, on this thread: a stale slot is filled as it is read.
        const TraceSlotValues values = trace_slot_values(slot);
        const ColumnKey key{trace_slot_version(slot), trace_buffer_stride, values.size(), p, x_left, x_right, x};
        // An unchanged key means the columns are already right, so no job is made.
        if (key == e.columns_key) continue;
        jobs.push_back({&e, key, values});
    }
    // Advanced only after the scan, so the scan compared against the frame just drawn; this
    // frame's spans() calls stamp the new value.
    ++frame_;
    frame_step_ = step_now;
    // Each job touches only its own Entry and its own reused counter; the counters are summed
    // after run_chunks returns, so no counter is written from two threads.
    run_chunks(static_cast<int>(jobs.size()), [&](int j) {
        Job& job = jobs[static_cast<std::size_t>(j)];
        Entry& e = *job.entry;
        // The rows too, where the trace was last drawn in a vertical map
        // and width that it will likely keep (a move changes neither).
        const bool rows_kept = e.spans_valid;
        // Keeps the previous vertical map, viewport and width, and swaps in only the new
        // horizontal map.
        const VertexKey vkey{job.key, {x, e.spans_key.map.y, e.spans_key.map.viewport}, e.spans_key.size};
        reduce(e, job.key, job.values, job.reused);
        if (rows_kept) put_spans(e, vkey);
    });
    for (const Job& job : jobs) reused_columns_ += job.reused;
    reductions_ += static_cast<std::int64_t>(jobs.size());
    prepared_ += static_cast<std::int64_t>(jobs.size());
}

const TraceColumnCache::Spans& TraceColumnCache::spans(int slot, const TracePoints& p, std::int64_t left,
                                                  std::int64_t right, const WindowMap& map, int width) {
    Entry& e = entries_[slot];
    // This stamp is what tells the next prepare_columns that the slot was drawn as columns.
    e.drawn_in = frame_;
    const TraceSlotValues slot_values = trace_slot_values(slot);
    const ColumnKey key{trace_slot_version(slot), trace_buffer_stride, slot_values.size(), p, left, right, map.x};
    if (!e.columns_valid || !(e.columns_key == key)) {
        reduce(e, key, slot_values, reused_columns_);
        ++reductions_;
    }
    const VertexKey vkey{key, map, width};
    if (!e.spans_valid || !(e.spans_key == vkey)) put_spans(e, vkey);
    return e.span_vertices;
}

void TraceColumnCache::put_spans(Entry& e, const VertexKey& key) {
    const WindowMap& map = key.map;
    // viewport[1] + viewport[3] is the viewport's y plus its height, which is its top edge in
    // window pixels.
    span_quads_and_lines(widened_column_rows(e.columns, map.y, key.size, map.viewport[1] + map.viewport[3]),
                         e.span_vertices.quads, e.span_vertices.lines);
    e.spans_key = key;
    e.spans_valid = true;
}

const std::vector<float>& TraceColumnCache::squares(int slot, const TracePoints& p, std::int64_t left,
                                                    std::int64_t right, const WindowMap& map, int size) {
    Entry& e = entries_[slot];
    const TraceSlotValues slot_values = trace_slot_values(slot);
    const VertexKey key{
        {trace_slot_version(slot), trace_buffer_stride, slot_values.size(), p, left, right, map.x}, map, size};
    if (!e.squares_valid || !(e.squares_key == key)) {
        // Member scratch buffer, reused by every slot so that its capacity is kept between calls.
        std::vector<std::int64_t>& keep = kept_;
        slot_values.visit([&](const auto& values) {
            distinct_point_squares(
                p.count, [&](std::int64_t k) { return map.x(trace_x(p.point(k), left, right)); },
                [&](std::int64_t k) { return map.y(value_or_zero(values, p.point(k))); }, size,
                map.viewport[1] + map.viewport[3], keep);
            // distinct_point_squares leaves in keep the indices k of the points to draw; the
            // vertices are written in trace units, not pixels.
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
    // Passing PixelAxis{} leaves the horizontal map out of the key, so a change of that map alone
    // keeps these vertices.
    const ColumnKey key{trace_slot_version(slot), trace_buffer_stride, slot_values.size(), p, left, right, PixelAxis{}};
    if (!e.vertices_valid || !(e.vertices_key == key)) {
        std::vector<float>& xy = e.point_vertices;
        // A negative count gives an empty vector.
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
    // Made on the first call and shared by every caller afterwards.
    static TraceColumnCache cache;
    return cache;
}

}  // namespace zark
