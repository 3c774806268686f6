/*
 * Builds a parallel-coordinates plot from one instance's axis choices over a range of the loaded
 * data, and turns a selection on its axes into Marked Events or temporary marks.
 * create_parallel_coords finds each axis's range over the points that pass the Marked Event
 * filter. It writes one polyline per kept point into the shared parallel_coords and
 * parallel_coords_c arrays as vertex pairs, and fills 100-bin histograms for each axis.
 * parallel_coordinates_intensity_adjust reads those arrays back, so it needs an earlier build with
 * the same axis count; it tests each line against the selection limits, recolours and lifts the
 * selected lines, and writes the marks. The int overloads find a live instance of type 16, run
 * these on the current load and, when Marked Events were written, recount the pie and rebuild the
 * other instances.
 */
#include "vis/parallel_coordinates.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/notifications.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "vis/instances.h"
#include "vis/marked_event_pie.h"
#include "vis/per_load_arrays.h"

namespace zark {

namespace {

struct Range {
    std::int64_t first = 0, stop = 0;  // [first, stop)
};

// With follow_white_lines set, the instance's start and stop are first rewritten from the two
// white lines, put in order and offset by left_extreme. The result is clamped to the points
// present, so missing data gives an empty range.
Range range_of(Visualisation& v, const DotPlotInputs& in) {
    if (v.follow_white_lines) {
        v.data_start_event = in.left_extreme + std::min(in.white_line_1, in.white_line_2);
        v.data_stop_event = in.left_extreme + std::max(in.white_line_1, in.white_line_2);
    }
    const std::int64_t points = in.data != nullptr ? std::min(in.points, in.data->points()) : 0;
    Range r;
    r.first = std::clamp<std::int64_t>(v.data_start_event, 0, points);
    r.stop = std::clamp<std::int64_t>(v.data_stop_event, r.first, points);
    return r;
}

// With the filter off every point passes; with it on, only points whose Marked Event equals the
// filter value pass.
bool passes(const Visualisation& v, const std::int32_t* marked, std::int64_t d) {
    return !v.parallel_filter_on || marked[d] == v.parallel_filter_value;
}

// An axis is empty when its range has zero width (every passing value is equal), which t_of could
// not divide by.
bool empty_axis(const Visualisation& v, int k) {
    return v.parallel_axis_range[static_cast<std::size_t>(2 * k)] == v.parallel_axis_range[static_cast<std::size_t>(2 * k + 1)];
}

// t in 0 … 1 of a value on axis k (a non-empty axis).
double t_of(const Visualisation& v, int k, double value) {
    const double lo = v.parallel_axis_range[static_cast<std::size_t>(2 * k)];
    const double hi = v.parallel_axis_range[static_cast<std::size_t>(2 * k + 1)];
    return (value - lo) / (hi - lo);
}

// Whether a value in the axis's −1 … 1 scale lies within its selection.
bool within(const Visualisation& v, int k, double scaled) {
    if (empty_axis(v, k)) return true;  // an empty axis never excludes a point
    // Limits are stored upper first, then lower, for each axis. Limits of 1 and −1 admit
    // everything, and an upper below the lower admits nothing.
    const double upper = v.parallel_selection_limits[static_cast<std::size_t>(2 * k)];
    const double lower = v.parallel_selection_limits[static_cast<std::size_t>(2 * k + 1)];
    return scaled >= lower && scaled <= upper;
}

// t = 0.5 lands in bin 49 and t = 1 in bin 99; a t outside 0 … 1 is held to the end bins.
int hist_bin(double t) { return std::clamp(static_cast<int>(t * 99.0), 0, 99); }

}  // namespace

// At least two axes are used, so every line has a segment.
int parallel_axis_count_used(const Visualisation& v) { return std::clamp(v.parallel_axis_count, 2, kMaxParallelAxes); }

// Centres the axes on x = 0, one unit apart: n = 4 gives −1.5, −0.5, 0.5, 1.5 and n = 3 gives −1,
// 0, 1.
double parallel_axis_x(int j, int n) { return j - n / 2 + (n % 2 == 0 ? 0.5 : 0.0); }

double parallel_axis_value(const DotPlotInputs& in, int selector, std::int64_t i) {
    if (selector < 49) return vis_channel_value(in, std::max(selector, 0), i, true);
    const std::int64_t row = selector - 49;
    if (row >= in.differential_count || in.points <= 0) return 0.0;
    const std::size_t at = static_cast<std::size_t>(row * in.points + i);
    return at < in.differential.size() ? static_cast<double>(in.differential[at]) : 0.0;
}

ParallelOutcome create_parallel_coords(Visualisation& v, const DotPlotInputs& in, std::span<std::int32_t> temp_marks) {
    // Without an active instance or data, the previous lines and histograms are left as they were.
    if (!v.vis_active || in.data == nullptr) return {};
    parallel_coords.clear();
    parallel_coords_c.clear();
    const std::int64_t points = std::min(in.points, in.data->points());
    // Temporary marks are zeroed only up to the shorter of the array and the data.
    std::fill(temp_marks.begin(), temp_marks.begin() + std::min<std::int64_t>(static_cast<std::int64_t>(temp_marks.size()), points), 0);
    v.parallel_vertex_count = 0;
    const int n = parallel_axis_count_used(v);
    std::fill(v.parallel_hist.begin(), v.parallel_hist.begin() + 100 * n, 0);
    std::fill(v.parallel_selected_hist.begin(), v.parallel_selected_hist.begin() + 100 * n, 0);
    std::fill(v.parallel_hist_max.begin(), v.parallel_hist_max.begin() + n, 0);
    const Range r = range_of(v, in);
    const std::int32_t* marked = std::as_const(*in.data).row(ch::marked_events);
    std::int64_t s0 = r.first;
    while (s0 < r.stop && !passes(v, marked, s0)) ++s0;
    if (s0 >= r.stop) return {};

    auto selector = [&v](int k) { return v.parallel_axes[static_cast<std::size_t>(k)]; };
    for (int k = 0; k < n; ++k) {
        const double x = parallel_axis_value(in, selector(k), s0);
        v.parallel_axis_range[static_cast<std::size_t>(2 * k)] = x;
        v.parallel_axis_range[static_cast<std::size_t>(2 * k + 1)] = x;
    }
    std::vector<double> values(static_cast<std::size_t>(n));
    // The ranges cover every passing point in the range, including points that thinning drops
    // later.
    for (std::int64_t d = r.first; d < r.stop; ++d) {
        if (!passes(v, marked, d)) continue;
        for (int k = 0; k < n; ++k) {
            const double x = parallel_axis_value(in, selector(k), d);
            double& lo = v.parallel_axis_range[static_cast<std::size_t>(2 * k)];
            double& hi = v.parallel_axis_range[static_cast<std::size_t>(2 * k + 1)];
            lo = std::min(lo, x), hi = std::max(hi, x);
        }
    }
    for (int k = 0; k < 2 * n; ++k) {
        double& e = v.parallel_axis_range[static_cast<std::size_t>(k)];
        // Bounds smaller than 1e-30 in magnitude are snapped to 0.
        if (std::fabs(e) < 1e-30) e = 0.0;
    }

    const std::int64_t length = r.stop - r.first;
    // Unless all points are asked for, a range longer than kParallelThinTo is sampled every length
    // / kParallelThinTo points; for example, a range 2.5 times that long takes every second point.
    const std::int64_t step = !v.parallel_all_points && length > kParallelThinTo ? length / kParallelThinTo : 1;
    std::int64_t lines = 0;
    // Counting the lines first lets both arrays be reserved exactly: 2·(n − 1) vertices per line,
    // with 3 position floats and 4 colour floats each.
    for (std::int64_t d = r.first; d < r.stop; d += step) lines += passes(v, marked, d) ? 1 : 0;
    parallel_coords.reserve(static_cast<std::size_t>(lines * 2 * (n - 1) * 3));
    parallel_coords_c.reserve(static_cast<std::size_t>(lines * 2 * (n - 1) * 4));
    const float alpha = v.parallel_alpha;
    std::vector<float> ys(static_cast<std::size_t>(n)), reds(static_cast<std::size_t>(n));
    for (std::int64_t d = r.first; d < r.stop; d += step) {
        if (!passes(v, marked, d)) continue;
        for (int k = 0; k < n; ++k) {
            if (empty_axis(v, k)) {
                ys[static_cast<std::size_t>(k)] = 0.0f;
                reds[static_cast<std::size_t>(k)] = 0.5f;
                continue;
            }
            // y runs −1 … 1 across the axis range, red runs 0.5 … 1 and green is its complement; t
            // = 0.25 gives y = −0.5 and red 0.625. Only drawn (kept) points enter the histogram.
            const double t = t_of(v, k, parallel_axis_value(in, selector(k), d));
            ys[static_cast<std::size_t>(k)] = static_cast<float>((t - 0.5) * 2.0);
            reds[static_cast<std::size_t>(k)] = static_cast<float>(t * 0.5 + 0.5);
            ++v.parallel_hist[static_cast<std::size_t>(k * 100 + hist_bin(t))];
        }
        // Each segment between neighbouring axes is its own pair of vertices, so the vertex on an
        // inner axis is stored twice. parallel_coordinates_intensity_adjust depends on this
        // layout.
        for (int k = 0; k + 1 < n; ++k) {
            for (int j : {k, k + 1}) {
                const float red = reds[static_cast<std::size_t>(j)];
                parallel_coords.insert(parallel_coords.end(),
                                       {static_cast<float>(parallel_axis_x(j, n)), ys[static_cast<std::size_t>(j)], 0.0f});
                parallel_coords_c.insert(parallel_coords_c.end(), {red, 1.0f - red, 0.0f, alpha});
            }
        }
    }
    v.parallel_vertex_count = static_cast<std::int32_t>(parallel_coords.size() / 3);
    for (int k = 0; k < n; ++k) {
        const auto b = v.parallel_hist.begin() + 100 * k;
        v.parallel_hist_max[static_cast<std::size_t>(k)] = *std::max_element(b, b + 100);
    }
    v.built = true;
    // The selection is applied straight away, so its marks and outcome are what the build returns.
    if (v.parallel_vertex_count > 0) return parallel_coordinates_intensity_adjust(v, in, temp_marks);
    return {};
}

ParallelOutcome parallel_coordinates_intensity_adjust(Visualisation& v, const DotPlotInputs& in,
                                                      std::span<std::int32_t> temp_marks) {
    ParallelOutcome out;
    if (in.data == nullptr) return out;
    const int n = parallel_axis_count_used(v);
    const Range r = range_of(v, in);
    // A point is selected when its value on every non-empty axis, rescaled to −1 … 1, lies within
    // that axis's limits.
    auto selected_point = [&](std::int64_t d) {
        for (int k = 0; k < n; ++k) {
            if (empty_axis(v, k)) continue;
            const double x = parallel_axis_value(in, v.parallel_axes[static_cast<std::size_t>(k)], d);
            if (!within(v, k, t_of(v, k, x) * 2.0 - 1.0)) return false;
        }
        return true;
    };
    // Writing to Marked Events rewrites every point of the range, whether it was kept, thinned or
    // filtered out: selected points get the chosen value and all others get 0.
    if (v.parallel_to_marked_events) {
        std::int32_t* marked = in.data->row(ch::marked_events);
        for (std::int64_t d = r.first; d < r.stop; ++d) marked[d] = selected_point(d) ? v.parallel_marked_event_value : 0;
        out.marked_events_written = r.stop > r.first;
    } else if (v.parallel_filter_on) {
        const std::int32_t* marked = std::as_const(*in.data).row(ch::marked_events);
        // Temporary marks go only as far as the array reaches. A point gets the temporary value
        // when it passes the filter and is selected, and 0 otherwise.
        const std::int64_t stop = std::min<std::int64_t>(r.stop, static_cast<std::int64_t>(temp_marks.size()));
        for (std::int64_t d = r.first; d < stop; ++d)
            temp_marks[static_cast<std::size_t>(d)] =
                marked[d] == v.parallel_filter_value && selected_point(d) ? v.parallel_temp_marked_event_value : 0;
        out.temp_marks_written = stop > r.first;
    }

    // Recolour the lines and count the selected ones per axis.
    std::fill(v.parallel_selected_hist.begin(), v.parallel_selected_hist.begin() + 100 * n, 0);
    const std::size_t per_line = static_cast<std::size_t>(2 * (n - 1));
    // The line count comes from the vertex count, so this relies on parallel_coords having been
    // built with the same n.
    const std::size_t lines = per_line > 0 ? parallel_coords.size() / 3 / per_line : 0;
    const float alpha = v.parallel_alpha;
    for (std::size_t line = 0; line < lines; ++line) {
        float* p = parallel_coords.data() + 3 * line * per_line;
        float* c = parallel_coords_c.data() + 4 * line * per_line;
        bool selected = true;
        // For every segment k, vertex 2k lies on axis k, and the last vertex lies on the last
        // axis; their stored y values are the line's values in the −1 … 1 scale.
        for (int k = 0; k + 1 < n && selected; ++k) selected = within(v, k, p[3 * (2 * k) + 1]);
        selected = selected && within(v, n - 1, p[3 * (per_line - 1) + 1]);
        for (int k = 0; k + 1 < n; ++k) {
            for (int e = 0; e < 2; ++e) {
                const std::size_t vert = static_cast<std::size_t>(2 * k + e);
                float* pc = c + 4 * vert;
                // Unselected lines turn dark (red and green 0.1), become half as opaque and sit at
                // z = 0. Selected lines keep their axis colour at full alpha and move to z = 0.5.
                if (!selected) {
                    pc[0] = pc[1] = 0.1f;
                    pc[3] = alpha * 0.5f;
                    p[3 * vert + 2] = 0.0f;
                    continue;
                }
                // A vertex on an empty axis keeps its (0.5, 0.5, 0).
                const int axis = k + e;
                if (empty_axis(v, axis)) {
                    pc[0] = pc[1] = 0.5f;
                } else {
                    // Gives the same colour as the build: from y = (t − 0.5)·2, red = (y + 1)/4 +
                    // 0.5 = t/2 + 0.5.
                    pc[0] = (p[3 * vert + 1] + 1.0f) * 0.25f + 0.5f;
                    pc[1] = 1.0f - pc[0];
                }
                pc[3] = alpha;
                p[3 * vert + 2] = 0.5f;
            }
            // Selected lines are counted in the same bins, with t recovered as (y + 1)/2.
            if (selected && !empty_axis(v, k))
                ++v.parallel_selected_hist[static_cast<std::size_t>(k * 100 + hist_bin((p[3 * (2 * k) + 1] + 1.0) * 0.5))];
        }
        if (selected && !empty_axis(v, n - 1))
            ++v.parallel_selected_hist[static_cast<std::size_t>((n - 1) * 100 + hist_bin((p[3 * (per_line - 1) + 1] + 1.0) * 0.5))];
    }
    return out;
}

// Opens each used axis's selection to the full −1 … 1 scale.
void parallel_coordinates_reset_manual_limits(Visualisation& v) {
    const int n = parallel_axis_count_used(v);
    for (int k = 0; k < n; ++k) {
        v.parallel_selection_limits[static_cast<std::size_t>(2 * k)] = 1.0f;
        v.parallel_selection_limits[static_cast<std::size_t>(2 * k + 1)] = -1.0f;
    }
}

namespace {

// Without a ready arena that holds the array, the span is empty, and no temporary marks are zeroed
// or written.
std::span<std::int32_t> temp_marks_of_load() {
    PerLoadArena& arena = per_load_arena();
    if (!arena.ready() || !arena.exists(vis_arrays::parallel_coordinates_temp_marked_events)) return {};
    return arena.get<std::int32_t>(vis_arrays::parallel_coordinates_temp_marked_events);
}

// Returns null unless vis is among the created instances and has type 16.
Visualisation* live_parallel(int vis) {
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    if (vis < 0 || vis >= live || myViz[static_cast<std::size_t>(vis)].vis_type != 16) return nullptr;
    return &myViz[static_cast<std::size_t>(vis)];
}

// Marked Events written by the selection: shown in the traces and the pie,
// and every other instance built again over the window in view (the
// parallel coordinates' own lines are already current).
void apply(int vis, const ParallelOutcome& out) {
    // Either kind of write is announced, but only Marked Events written to the data go on to the
    // pie and the other instances.
    if (out.marked_events_written || out.temp_marks_written) notifications().announce(Notice::marked_events_changed);
    if (!out.marked_events_written) return;
    create_marked_events_new_vis();
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    for (int i = 0; i < live; ++i) {
        if (i == vis) continue;
        Visualisation& o = myViz[static_cast<std::size_t>(i)];
        if (!o.vis_active) continue;
        o.data_start_event = Left_extreme_value;
        o.data_stop_event = Right_extreme_value;
        // built is set only when the rebuild reports success.
        if (rebuild_instance_by_type(i, kRebuildSweep)) o.built = true;
    }
}

}  // namespace

// Runs the build on the current load's inputs and then applies its outcome.
void create_parallel_coords(int vis) {
    if (Visualisation* v = live_parallel(vis)) apply(vis, create_parallel_coords(*v, dot_plot_inputs_from_load(), temp_marks_of_load()));
}

void parallel_coordinates_intensity_adjust(int vis) {
    Visualisation* v = live_parallel(vis);
    if (v == nullptr || v->vis_type != 16) return;
    apply(vis, parallel_coordinates_intensity_adjust(*v, dot_plot_inputs_from_load(), temp_marks_of_load()));
}

}  // namespace zark
