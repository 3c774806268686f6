/*
 * Counts data points into histogram grids and into sequences for three kinds of instance. The
 * 1D/2D histogram bins one or two rows, time, or run lengths of the previous instance's clusters
 * into a grid. From those counts it derives heights, cumulative counts, a convex hull, count
 * levels, islands, one-shot Marked Event markings, a grid k-means and a linked difference before
 * build_histogram_mesh runs. The 3D histogram counts three rows into an n³ cube and returns how
 * many points fell outside it; the node-to-node builder splits the Marked Events into sequences
 * from a start value and groups identical ones. When the rows are stored as integers, the count
 * builders look up each point's cell in a per-integer table built with the same cell function as
 * the per-point path, so both paths give the same counts.
 */
#include "vis/histograms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/text_number.h"
#include "core/vis_channel_table.h"
#include "vis/builder_range.h"
#include "vis/meshes.h"
#include "vis/row_values.h"

namespace zark {

namespace {

// Lines are dropped when no console is set.
void say(const DotPlotInputs& in, const std::string& line) {
    if (in.console) in.console(line);
}

using builder_range::clamped_range;
using builder_range::differential_value;
using builder_range::label_range;
using builder_range::take_range;

// Value of a 1D/2D histogram row: 0-47 the channel table, 48 and 49 the PPAM
// channels, then differential channels from `diff_base`.
double hist_row_value(const DotPlotInputs& in, int k, std::int64_t i, int diff_base) {
    // Rows 0–47 come from the channel table in its non-XYZ form, and the PPAM rows are stored in
    // units of 1/4096. Rows past 49 index the differential channels from diff_base, so k =
    // diff_base is differential channel 0.
    if (k >= 0 && k < 48) return vis_channel_value(in, k, i, false);
    if (k == 48) return in.data->at(ch::ppam, i) / 4096.0;
    if (k == 49) return in.data->at(ch::ppam_smoothed, i) / 4096.0;
    return differential_value(in, k - diff_base, i);
}

// The orientation-cell and Marked Event filters (the 3D histogram takes no cascade filter).
bool passes_cell_and_event(const Visualisation& v, const DotPlotInputs& in, std::int64_t i) {
    // With a selection in place, a point whose cell number (channel 113) is negative or past the
    // end of the selection fails.
    if (!in.sky_selected.empty()) {
        const std::int32_t cell = in.data->at(113, i);
        if (cell < 0 || static_cast<std::size_t>(cell) >= in.sky_selected.size() ||
            !in.sky_selected[static_cast<std::size_t>(cell)])
            return false;
    }
    if (v.marked_events_filter != 0) {
        const std::int32_t me = in.data->at(ch::marked_events, i);
        // Filter value 10 takes any positive Marked Event; any other non-zero value takes only
        // that value.
        if (v.marked_events_filter == 10) return me > 0;
        return me == v.marked_events_filter;
    }
    return true;
}

// Running extremes of the values added; the first value sets both extremes.
struct Range {
    double min = 0, max = 0;
    bool any = false;
    void add(double x) {
        if (!any) { min = max = x; any = true; return; }
        min = std::min(min, x);
        max = std::max(max, x);
    }
    // True when empty, when every value was equal, or when an extreme is not a number, since !(max
    // > min) holds in each of these cases.
    bool flat() const { return !(max > min); }
};

// Where each data point falls in the grid of the current build.
struct Binning {
    RowValues xr, yr;
    bool every_point_passes = false;  // no cell, cascade or Marked Event filter
    // Grid columns and rows; by is 1 for a 1D histogram.
    int bx = 1, by = 1;
    bool two_d = false, time_bins = false, locked = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // the range counted from
    // Bin widths, which are never 0 or negative.
    double wx = 1, wy = 1;
    bool x_flat = true, y_flat = true;
    std::int64_t first = 0, length = 1;             // time bins: the range
};

double x_of(const Visualisation& v, const DotPlotInputs& in, const Binning& b, std::int64_t i) {
    // Time bins place a point by its position in the range: first 100, length 1000, bx 10 and i =
    // 650 give 5.5, which is cell 5.
    if (b.time_bins) return static_cast<double>(i - b.first) * b.bx / static_cast<double>(b.length);
    return b.xr.at(i);
}

// A value below min gets no cell. Unlocked, a value at or above max is clamped into the last bin;
// locked, it is dropped. With min 0, w 0.5 and 4 bins (max 2), the value 2.3 gives column 4, which
// becomes 3 unlocked and is dropped when locked.
int column_of(double x, double min, double max, double w, int bins, bool locked) {
    if (locked && (x < min || x >= max)) return -1;
    if (x < min) return -1;
    const int c = static_cast<int>((x - min) / w);
    return std::clamp(c, 0, bins - 1);
}

// The grid column of a value of the X axis, −1 when the point is not counted.
int x_cell(const Binning& b, double x) {
    if (b.time_bins) return std::clamp(static_cast<int>(x), 0, b.bx - 1);
    // A flat X range counts no point at all, even though every value is present and equal.
    if (b.x_flat) return -1;
    return column_of(x, b.xmin, b.xmax, b.wx, b.bx, b.locked);
}

// The cell of data point i, −1 when it is not counted.
int cell_of(const Visualisation& v, const DotPlotInputs& in, const Binning& b, std::int64_t i) {
    const int col = x_cell(b, x_of(v, in, b, i));
    if (col < 0) return -1;
    if (!b.two_d) return col;
    if (b.y_flat) return -1;
    const int row = column_of(b.yr.at(i), b.ymin, b.ymax, b.wy, b.by, b.locked);
    // Cells run row-major from row 0: with bx 10, row 2 and column 3 is cell 23.
    return row < 0 ? -1 : row * b.bx + col;
}

// A channel stored as integers takes few distinct values over a long range:
// the cell of each integer of [lo, hi] is worked out once, by the same
// function the points would use, and the points look theirs up. Worth it
// while the integers are at most half as many as the points. Returns false
// (and leaves the table empty) otherwise.
template <class F>
bool integer_cell_table(std::int32_t lo, std::int32_t hi, std::int64_t points, std::vector<std::int32_t>& table, F cell) {
    table.clear();
    const std::int64_t span = static_cast<std::int64_t>(hi) - lo + 1;
    // For example, lo −3 and hi 4 give 8 integers, so the table is used only with 16 points or
    // more. It is also capped at 2^24 entries.
    if (span <= 0 || span > points / 2 || span > (std::int64_t{1} << 24)) return false;
    table.resize(static_cast<std::size_t>(span));
    for (std::int64_t k = 0; k < span; ++k) table[static_cast<std::size_t>(k)] = cell(static_cast<std::int32_t>(lo + k));
    return true;
}

// Counts of the cells `index(i)` (0 … cells − 1; `cells` for a point not
// counted) over the points i of [first, last] that pass, kept in four
// interleaved copies so that neighbouring points of one cell do not wait for
// each other's increment; summed into `counts`. Returns the points counted.
template <class Pass, class Index>
std::int32_t count_cells(std::int64_t first, std::int64_t last, std::size_t cells, Pass pass, Index index,
                         std::vector<std::int32_t>& counts) {
    // Each lane has one slot more than there are cells. Index `cells` lands in that slot and is
    // left out of the sum, so an uncounted point needs no branch.
    const std::size_t stride = cells + 1;
    std::vector<std::int32_t> lanes(4 * stride, 0);
    for (std::int64_t i = first; i <= last; ++i) {
        if (!pass(i)) continue;
        // The two low bits of i pick the copy, so only points 4 apart share one.
        ++lanes[static_cast<std::size_t>(i & 3) * stride + index(i)];
    }
    std::int32_t total = 0;
    for (std::size_t c = 0; c < cells; ++c) {
        counts[c] = lanes[c] + lanes[stride + c] + lanes[2 * stride + c] + lanes[3 * stride + c];
        total += counts[c];
    }
    return total;
}

// Marked Event values written from here are held to 0–9.
std::int32_t marked_event_value(std::int32_t value) { return std::clamp(value, 0, 9); }

// The 1D/2D histogram panel of the 3D controls tab follows each build: the
// data ("AR") and full ranges and the bin counts; the build's locked range;
// an axis whose locked range is empty shows its range boxes red and unticks
// the lock.
void show_histogram_panel(const Visualisation& v, int bx) {
    // l[0..3] and l[4..7] are the data range of this build and l[8..11] the locked range; the
    // locked range also goes to the shared var_1d2d_hist globals.
    const auto& l = v.channel_limits;
    set_given_text("opengl_box4_1d2d_histplot_x_AR_start", format_shortest(l[0]));
    set_given_text("opengl_box4_1d2d_histplot_x_AR_stop", format_shortest(l[1]));
    set_given_text("opengl_box4_1d2d_histplot_y_AR_start", format_shortest(l[2]));
    set_given_text("opengl_box4_1d2d_histplot_y_AR_stop", format_shortest(l[3]));
    set_given_text("opengl_box4_1d2d_histplot_x_full_start_tb", format_shortest(l[4]));
    set_given_text("opengl_box4_1d2d_histplot_x_full_stop_tb", format_shortest(l[5]));
    set_given_text("opengl_box4_1d2d_histplot_y_full_start_tb", format_shortest(l[6]));
    set_given_text("opengl_box4_1d2d_histplot_y_full_stop_tb", format_shortest(l[7]));
    set_given_text("opengl_box4_1d2d_histplot_x_bins", std::to_string(bx));
    set_given_text("opengl_box4_1d2d_histplot_y_bins", std::to_string(std::clamp(v.bins_y, 1, kHistMaxBins)));
    var_1d2d_hist_x_min = l[8];
    var_1d2d_hist_x_max = l[9];
    var_1d2d_hist_y_min = l[10];
    var_1d2d_hist_y_max = l[11];
    hist_1d2d_locked_range_empty_x = v.locked_range_empty_x;
    hist_1d2d_locked_range_empty_y = v.locked_range_empty_y;
    ++hist_1d2d_panel_builds;
    // Unticking the lock box is the only control this changes, and it happens when either axis has
    // an empty locked range.
    if (v.locked_range_empty_x || v.locked_range_empty_y) set_given_value("opengl_2dhist_lock_range_cb", 0);
}

// A k-means over grid cells weighted by their heights. Each cell with a positive height goes to
// its nearest node in column/row units, and each node then moves to the weighted mean of its
// cells. The loop ends when no cell changes node, or after kHistGridClusterIterations passes.
void grid_clustering(Visualisation& v, const DotPlotInputs& in, int bx, int by) {
    const std::size_t cells = static_cast<std::size_t>(bx) * static_cast<std::size_t>(by);
    // Node numbers run from 1; cells without a height keep 0.
    v.buffers.hist_cell_node.assign(cells, 0);
    const int k = std::clamp(v.node_count, 0, kMaxClusterNodes);
    if (k == 0) return;
    std::vector<double> nx(static_cast<std::size_t>(k)), ny(static_cast<std::size_t>(k));
    for (int n = 0; n < k; ++n) {
        // Without a generator, the start nodes follow a fixed sequence of the node number, so the
        // result repeats from build to build.
        const int a = in.rng != nullptr ? in.rng->next() : n * 7919;
        const int c = in.rng != nullptr ? in.rng->next() : n * 104729;
        nx[static_cast<std::size_t>(n)] = a % bx;
        ny[static_cast<std::size_t>(n)] = c % by;
    }
    std::vector<std::int32_t>& node = v.buffers.hist_cell_node;
    int iteration = 0;
    for (; iteration < kHistGridClusterIterations; ++iteration) {
        bool changed = false;
        std::vector<double> sx(static_cast<std::size_t>(k)), sy(static_cast<std::size_t>(k)), sw(static_cast<std::size_t>(k));
        for (int row = 0; row < by; ++row) {
            for (int col = 0; col < bx; ++col) {
                const std::size_t c = static_cast<std::size_t>(row) * static_cast<std::size_t>(bx) + static_cast<std::size_t>(col);
                const double h = v.buffers.hist_heights[c];
                if (!(h > 0)) continue;
                int best = 0;
                double best_d = 0;
                for (int n = 0; n < k; ++n) {
                    const double dx = col - nx[static_cast<std::size_t>(n)], dy = row - ny[static_cast<std::size_t>(n)];
                    const double d = dx * dx + dy * dy;
                    // On equal distances the lower node number wins.
                    if (n == 0 || d < best_d) { best = n; best_d = d; }
                }
                if (node[c] != best + 1) { node[c] = best + 1; changed = true; }
                sx[static_cast<std::size_t>(best)] += h * col;
                sy[static_cast<std::size_t>(best)] += h * row;
                sw[static_cast<std::size_t>(best)] += h;
            }
        }
        for (int n = 0; n < k; ++n) {
            const auto s = static_cast<std::size_t>(n);
            // A node that won no cell stays where it was.
            if (sw[s] > 0) { nx[s] = sx[s] / sw[s]; ny[s] = sy[s] / sw[s]; }
        }
        if (!changed) break;
    }
    // The number of the last pass, counted from 0: a run that settles on its third pass stores 2.
    v.kmeans_iterations = iteration;
    for (int n = 0; n < k; ++n) {
        v.node_x[static_cast<std::size_t>(n)] = static_cast<float>(nx[static_cast<std::size_t>(n)]);
        v.node_y[static_cast<std::size_t>(n)] = static_cast<float>(ny[static_cast<std::size_t>(n)]);
        v.node_z[static_cast<std::size_t>(n)] = 0.0f;
    }
}

// An instance in use with the ident is preferred, then the first instance with the ident; the
// result is null when none has it.
const Visualisation* instance_by_ident(std::span<const Visualisation> all, std::int32_t ident) {
    for (const Visualisation& o : all) {
        if (o.vis_ident == ident && o.vis_in_use) return &o;
    }
    for (const Visualisation& o : all) {
        if (o.vis_ident == ident) return &o;
    }
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------------ hull

void fill_hull_mask(int x0, int y0, int x1, int y1, Visualisation& v) {
    // Marks the cells of one hull edge with 1 in hull_mask, first sizing the mask to the grid if
    // its size is wrong.
    const int bx = std::clamp(v.bins_x, 1, kHistMaxBins);
    const int by = v.hist_2d_on ? std::clamp(v.bins_y, 1, kHistMaxBins) : 1;
    const std::size_t cells = static_cast<std::size_t>(bx) * static_cast<std::size_t>(by);
    if (v.hull_mask.size() != cells) v.hull_mask.assign(cells, 0);
    // Every cell the straight edge passes (a step per unit of the longer axis).
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int s = 0; s <= steps; ++s) {
        const double t = steps == 0 ? 0.0 : static_cast<double>(s) / steps;
        const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
        const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
        // Edge cells outside the grid are skipped.
        if (x < 0 || x >= bx || y < 0 || y >= by) continue;
        v.hull_mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(bx) + static_cast<std::size_t>(x)] = 1;
    }
}

// Gift-wrapping hull of grid cells, returned counter-clockwise (column to the right, row upward)
// from the cell with the smallest column, then the smallest row. Duplicates are removed first, and
// a set of zero or one cell is returned as it is.
std::vector<std::array<std::int32_t, 2>> gift_wrap_hull(std::vector<std::array<std::int32_t, 2>> pts) {
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() <= 1) return pts;
    auto cross = [](const std::array<std::int32_t, 2>& o, const std::array<std::int32_t, 2>& a,
                    const std::array<std::int32_t, 2>& b) {
        // Cross product in 64 bits; it is negative when b lies clockwise of a as seen from o.
        return static_cast<std::int64_t>(a[0] - o[0]) * (b[1] - o[1]) - static_cast<std::int64_t>(a[1] - o[1]) * (b[0] - o[0]);
    };
    auto dist2 = [](const std::array<std::int32_t, 2>& a, const std::array<std::int32_t, 2>& b) {
        const std::int64_t dx = a[0] - b[0], dy = a[1] - b[1];
        return dx * dx + dy * dy;
    };
    std::vector<std::array<std::int32_t, 2>> hull;
    std::size_t current = 0;  // the lowest, leftmost point lies on the hull
    // At most one pass per point plus one, so the walk ends even if it never returns to index 0.
    for (std::size_t guard = 0; guard <= pts.size(); ++guard) {
        hull.push_back(pts[current]);
        std::size_t next = (current + 1) % pts.size();
        for (std::size_t j = 0; j < pts.size(); ++j) {
            if (j == current) continue;
            // Because the farther of two collinear points replaces the nearer, cells lying along
            // an edge between two corners are left out of the hull.
            const std::int64_t c = cross(pts[current], pts[next], pts[j]);
            // Every other point must lie to the left; of collinear ones the farthest.
            if (c < 0 || (c == 0 && dist2(pts[current], pts[j]) > dist2(pts[current], pts[next]))) next = j;
        }
        current = next;
        if (current == 0) break;  // back at the start: the closing repeat is not kept
    }
    return hull;
}

// ------------------------------------------------------------------ islands

int test_2d_array(const Visualisation& v, int col, int row) {
    // 1 for a cell inside the grid that is above the threshold and not yet labelled; 0 for
    // anything else, including cells past the end of either array.
    const int bx = std::clamp(v.bins_x, 1, kHistMaxBins);
    const int by = v.hist_2d_on ? std::clamp(v.bins_y, 1, kHistMaxBins) : 1;
    if (col < 0 || col >= bx || row < 0 || row >= by) return 0;
    const std::size_t c = static_cast<std::size_t>(row) * static_cast<std::size_t>(bx) + static_cast<std::size_t>(col);
    if (c >= v.cell_above.size() || c >= v.island_label.size()) return 0;
    return v.cell_above[c] == 1 && v.island_label[c] == 0 ? 1 : 0;
}

// Flood fill with an explicit stack over the 8 neighbours, so diagonal cells join one island. Each
// cell is labelled when it is pushed, so test_2d_array rejects it afterwards and no cell is pushed
// twice.
void check_island_points(Visualisation& v, int col, int row, std::int32_t label) {
    const int bx = std::clamp(v.bins_x, 1, kHistMaxBins);
    if (test_2d_array(v, col, row) == 0) return;
    std::vector<std::array<int, 2>> pending{{col, row}};
    v.island_label[static_cast<std::size_t>(row) * static_cast<std::size_t>(bx) + static_cast<std::size_t>(col)] = label;
    while (!pending.empty()) {
        const auto [c0, r0] = pending.back();
        pending.pop_back();
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                if ((dr == 0 && dc == 0) || test_2d_array(v, c0 + dc, r0 + dr) == 0) continue;
                v.island_label[static_cast<std::size_t>(r0 + dr) * static_cast<std::size_t>(bx) +
                               static_cast<std::size_t>(c0 + dc)] = label;
                pending.push_back({c0 + dc, r0 + dr});
            }
        }
    }
}

// ------------------------------------------------------------------ 1D/2D histogram

HistogramOutcome create_1d2d_hist_new_vis(Visualisation& v, const DotPlotInputs& in, const HistogramContext& ctx) {
    HistogramOutcome out;
    // The address lines are written even for an inactive instance or missing data, since this runs
    // before the return below.
    if (v.cascade_filter_on) {
        int top = -1;
        // Highest set bit of the address read as 64 unsigned bits, or −1 when the address is 0;
        // for example, 40 gives 5.
        for (int b = 63; b >= 0; --b) {
            if (static_cast<std::uint64_t>(v.cascade_address) & (std::uint64_t{1} << b)) { top = b; break; }
        }
        say(in, "Address maximum bit at --> " + std::to_string(top));
        say(in, "Address mask --> " + std::to_string(v.cascade_address));
    }
    // Nothing is built, and out.ran stays false.
    if (!v.vis_active || in.data == nullptr) return out;
    out.ran = true;
    take_range(v, in);
    label_range(v, in);
    // Plain variables, not a structured binding: the lambdas below capture them.
    const auto range = clamped_range(v, in);
    const std::int64_t first = range.first, last = range.second;

    Binning b;
    b.bx = std::clamp(v.bins_x, 1, kHistMaxBins);
    // A run-length X row always makes a 1D histogram.
    b.two_d = v.hist_2d_on && v.channel_x != kHistRowRunLengths;
    b.by = b.two_d ? std::clamp(v.bins_y, 1, kHistMaxBins) : 1;
    b.time_bins = v.channel_x == kHistRowTimeBins;
    b.first = first;
    // At least 1, so the time-bin position never divides by zero.
    b.length = std::max<std::int64_t>(last - first + 1, 1);
    b.xr = row_values(in, v.channel_x, 52, &hist_row_value);
    b.yr = row_values(in, v.channel_y, 50, &hist_row_value);
    // With no filter at all, the per-point test is skipped everywhere below.
    b.every_point_passes = in.sky_selected.empty() && !v.cascade_filter_on && v.marked_events_filter == 0;
    auto passes = [&](std::int64_t i) { return b.every_point_passes || dot_plot_point_passes(v, in, i); };
    // The stored integers' extremes of the X and Y rows over the range, each
    // found once for the data range and the cell tables below.
    std::pair<std::int32_t, std::int32_t> x_span{}, y_span{};
    bool x_span_known = false, y_span_known = false;
    auto stored_extremes = [&](const RowValues& r) {
        // The row asked for is told apart by its address, and each cache is filled from the
        // integers of [first, last] only once.
        const bool is_x = &r == &b.xr;
        auto& known = is_x ? x_span_known : y_span_known;
        auto& span = is_x ? x_span : y_span;
        if (!known) {
            span = integer_extremes(r.p[0], first, last);
            known = true;
        }
        return span;
    };
    const std::size_t cells = static_cast<std::size_t>(b.bx) * static_cast<std::size_t>(b.by);
    v.buffers.hist_counts.assign(cells, 0);
    v.buffers.hist_heights.assign(cells, 0.0);

    // Run lengths of the previous instance's clusters (X row 51).
    std::vector<std::int64_t> runs;
    // A run is a stretch of consecutive points with the same positive cluster number in the
    // previous instance; a 0, or a point past the end of its buffer, ends a run. Cluster numbers 3
    // 3 0 3 5 5 give runs of 2, 1 and 2. Runs ignore the point filters.
    const bool run_lengths = v.channel_x == kHistRowRunLengths;
    if (run_lengths && ctx.previous != nullptr) {
        say(in, "Begin consecutive check");
        const std::vector<std::int32_t>& nodes = ctx.previous->buffers.cluster_numbers;
        std::int64_t length = 0;
        std::int32_t current = 0;
        for (std::int64_t i = first; i <= last; ++i) {
            const std::int32_t c = static_cast<std::size_t>(i) < nodes.size() ? nodes[static_cast<std::size_t>(i)] : 0;
            if (c > 0 && c == current) { ++length; continue; }
            if (current > 0 && length > 0) runs.push_back(length);
            current = c;
            length = c > 0 ? 1 : 0;
        }
        if (current > 0 && length > 0) runs.push_back(length);
    }

    // Data ranges over the passing points.
    Range rx, ry;
    if (run_lengths) {
        // Without runs, the X range is 0 to 1.
        if (ctx.previous == nullptr || runs.empty()) { rx.add(0); rx.add(1); }
        for (std::int64_t r : runs) rx.add(static_cast<double>(r));
        if (!runs.empty()) {
            say(in, "min seq count = " + std::to_string(static_cast<std::int64_t>(rx.min)));
            say(in, "max seq count = " + std::to_string(static_cast<std::int64_t>(rx.max)));
        }
    } else if (b.time_bins) {
        // Time bins are numbered 0 to bx − 1.
        rx.add(0);
        rx.add(b.bx - 1);
    } else {
        // A plain channel's extremes are those of its stored integers (its
        // divisor is positive): found over the row without converting each value.
        auto int_extremes = [&](const RowValues& r, Range& out) {
            const auto [lo, hi] = stored_extremes(r);
            out.add((lo - r.off[0]) / r.div);
            out.add((hi - r.off[0]) / r.div);
        };
        // The stored extremes stand for the values only when no point is filtered out and each row
        // used is a plain integer row (kind 0).
        if (b.every_point_passes && first <= last && b.xr.kind == 0 && (!b.two_d || b.yr.kind == 0)) {
            int_extremes(b.xr, rx);
            if (b.two_d) int_extremes(b.yr, ry);
        } else {
            for (std::int64_t i = first; i <= last; ++i) {
                if (!passes(i)) continue;
                rx.add(b.xr.at(i));
                if (b.two_d) ry.add(b.yr.at(i));
            }
        }
    }
    // The largest value must fall inside the last cell.
    if (!rx.flat()) rx.max += 0.0001 * (rx.max - rx.min);
    if (!ry.flat()) ry.max += 0.0001 * (ry.max - ry.min);
    v.channel_limits[0] = rx.min; v.channel_limits[1] = rx.max;
    v.channel_limits[2] = ry.min; v.channel_limits[3] = ry.max;
    v.channel_limits[4] = rx.min; v.channel_limits[5] = rx.max;
    v.channel_limits[6] = ry.min; v.channel_limits[7] = ry.max;

    auto width = [](double lo, double hi, int bins) {
        const double w = (hi - lo) / bins;
        return w > 0 ? w : 1.0;
    };
    // The locked range (limits 8–11) and the initial bin widths come from the first build only;
    // later builds keep them.
    if (!v.hist_first_build_done) {
        v.channel_limits[8] = rx.min; v.channel_limits[9] = rx.max;
        v.channel_limits[10] = ry.min; v.channel_limits[11] = ry.max;
        v.initial_bin_width_x = width(rx.min, rx.max, b.bx);
        v.initial_bin_width_y = width(ry.min, ry.max, b.by);
        v.hist_first_build_done = true;
    }
    const double lx0 = v.channel_limits[8], lx1 = v.channel_limits[9];
    const double ly0 = v.channel_limits[10], ly1 = v.channel_limits[11];
    v.locked_range_empty_x = !(lx1 > lx0);
    v.locked_range_empty_y = b.two_d && !(ly1 > ly0);
    // Set when this build's data reach past the locked range.
    v.range_outside_x = rx.any && (rx.min < lx0 || rx.max > lx1);
    v.range_outside_y = ry.any && (ry.min < ly0 || ry.max > ly1);
    show_histogram_panel(v, b.bx);

    // The lock never applies to time bins or run lengths.
    b.locked = v.hist_lock_range && !b.time_bins && !run_lengths;
    b.x_flat = rx.flat();
    b.y_flat = ry.flat();
    if (b.locked) {
        b.xmin = lx0; b.xmax = lx1; b.ymin = ly0; b.ymax = ly1;
        // Under the lock, flatness comes from the locked range instead of the data.
        b.x_flat = v.locked_range_empty_x;
        b.y_flat = !(ly1 > ly0);
    } else {
        b.xmin = rx.min; b.xmax = rx.max; b.ymin = ry.min; b.ymax = ry.max;
    }
    b.wx = width(b.xmin, b.xmax, b.bx);
    b.wy = width(b.ymin, b.ymax, b.by);
    v.bin_width_x = b.wx;
    v.bin_width_y = b.wy;

    // Counts.
    std::vector<std::int32_t>& counts = v.buffers.hist_counts;
    std::int32_t total = 0;
    if (run_lengths) {
        for (std::int64_t r : runs) {
            // Each run length is binned as an X value, so total counts runs, not points.
            const int c = x_cell(b, static_cast<double>(r));
            if (c < 0) continue;
            ++counts[static_cast<std::size_t>(c)];
            ++total;
        }
    } else {
        // Channels stored as integers: each integer's cell from a table made
        // with the points' own cell function (so every count is the same).
        std::vector<std::int32_t> xt, yt;
        std::int32_t xlo = 0, ylo = 0;
        const std::int64_t length = last - first + 1;
        // Tables need integer rows and do not apply to time bins; integer_cell_table may still
        // refuse them below.
        bool tables = first <= last && !b.time_bins && b.xr.kind == 0 && (!b.two_d || b.yr.kind == 0);
        // Index `cells` means the point is not counted, and count_cells drops it.
        const auto none = static_cast<std::int32_t>(cells);
        if (tables) {
            const auto [lo, hi] = stored_extremes(b.xr);
            xlo = lo;
            tables = integer_cell_table(lo, hi, length, xt, [&](std::int32_t p) {
                const int c = x_cell(b, (p - b.xr.off[0]) / b.xr.div);
                return c < 0 ? none : static_cast<std::int32_t>(c);
            });
        }
        if (tables && b.two_d) {
            const auto [lo, hi] = stored_extremes(b.yr);
            ylo = lo;
            tables = integer_cell_table(lo, hi, length, yt, [&](std::int32_t p) {
                if (b.y_flat) return none;
                const int r = column_of((p - b.yr.off[0]) / b.yr.div, b.ymin, b.ymax, b.wy, b.by, b.locked);
                // Y entries hold row × bx, so adding the X column gives the cell.
                return r < 0 ? none : static_cast<std::int32_t>(r * b.bx);
            });
        }
        if (tables) {
            const std::int32_t* px = b.xr.p[0];
            const std::int32_t* py = b.yr.p[0];
            auto every = [](std::int64_t) { return true; };
            auto some = [&](std::int64_t i) { return dot_plot_point_passes(v, in, i); };
            auto one = [&](std::int64_t i) { return static_cast<std::size_t>(xt[static_cast<std::size_t>(px[i] - xlo)]); };
            // A point outside either axis reaches `cells` or beyond: not counted.
            auto two = [&](std::int64_t i) {
                const std::int32_t at = xt[static_cast<std::size_t>(px[i] - xlo)] + yt[static_cast<std::size_t>(py[i] - ylo)];
                // With bx 10 and by 5 (50 cells), column 3 and a row entry of 20 give cell 23; an
                // X entry of 50 plus 20 gives 70, which is held to 50.
                return static_cast<std::size_t>(std::min(at, none));
            };
            // Separate instantiations keep the per-point test out of the loop when nothing is
            // filtered.
            if (b.every_point_passes)
                total = b.two_d ? count_cells(first, last, cells, every, two, counts) : count_cells(first, last, cells, every, one, counts);
            else
                total = b.two_d ? count_cells(first, last, cells, some, two, counts) : count_cells(first, last, cells, some, one, counts);
        } else {
            // For non-integer rows, time bins or refused tables, each point is placed by cell_of.
            for (std::int64_t i = first; i <= last; ++i) {
                if (!passes(i)) continue;
                const int c = cell_of(v, in, b, i);
                if (c < 0) continue;
                ++counts[static_cast<std::size_t>(c)];
                ++total;
            }
        }
    }
    v.hist_total_points = total;

    // Heights.
    double top = 0;
    for (std::size_t c = 0; c < cells; ++c) {
        // Log mode uses the natural log, so a cell with a single point has height 0, the same as
        // an empty cell.
        const double h = v.hist_log_on ? (counts[c] > 0 ? std::log(static_cast<double>(counts[c])) : 0.0)
                                       : static_cast<double>(counts[c]);
        v.buffers.hist_heights[c] = h;
        top = std::max(top, h);
    }
    v.hist_max_height = top;

    // Cumulative counts of the X cells (the first grid row).
    v.hist_frequency.assign(static_cast<std::size_t>(b.bx), 0);
    v.hist_cumulative.assign(static_cast<std::size_t>(b.bx), 0);
    std::int32_t running = 0;
    for (int c = 0; c < b.bx; ++c) {
        v.hist_frequency[static_cast<std::size_t>(c)] = counts[static_cast<std::size_t>(c)];
        running += counts[static_cast<std::size_t>(c)];
        v.hist_cumulative[static_cast<std::size_t>(c)] = running;
    }
    v.hist_total = running;
    // The share of row-0 points past the first cell, times 0.95: a total of 200 with 40 in cell 0
    // gives 160 × 0.95 / 200 = 0.76.
    v.hist_cumulative_share = running > 0 ? (running - v.hist_cumulative[0]) * 0.95 / running : 0.0;
    v.hist_cumulative_95_bin = 0;
    // The first column whose cumulative count passes 95% of the total. Counts 10, 50, 30, 10 give
    // 10, 60, 90, 100, so column 3; the result is 0 when no column passes.
    for (int c = 0; c < b.bx; ++c) {
        if (v.hist_cumulative[static_cast<std::size_t>(c)] > 0.95 * v.hist_total) {
            v.hist_cumulative_95_bin = c;
            break;
        }
    }

    // Convex hull of the cells with a height.
    v.hull_mask.assign(cells, 0);
    v.hull_points.clear();
    v.hull_area = 0;
    v.hull_sum = 0;
    // The hull wraps the cells that have a count, and its edges are drawn as 1s, closing back to
    // the first corner. In each row, the unmarked cells between the leftmost and rightmost marked
    // ones become 2. The hull's area is the number of cells marked 1 or 2, and its sum is their
    // heights.
    if (v.convex_hull_on) {
        std::vector<std::array<std::int32_t, 2>> filled;
        for (int row = 0; row < b.by; ++row)
            for (int col = 0; col < b.bx; ++col)
                if (counts[static_cast<std::size_t>(row * b.bx + col)] > 0) filled.push_back({col, row});
        v.hull_points = gift_wrap_hull(std::move(filled));
        const std::size_t n = v.hull_points.size();
        for (std::size_t e = 0; e < n; ++e) {
            const auto& p = v.hull_points[e];
            const auto& q = v.hull_points[(e + 1) % n];
            fill_hull_mask(p[0], p[1], q[0], q[1], v);
        }
        for (int row = 0; row < b.by; ++row) {
            int lo = -1, hi = -1;
            for (int col = 0; col < b.bx; ++col) {
                if (v.hull_mask[static_cast<std::size_t>(row * b.bx + col)] == 0) continue;
                if (lo < 0) lo = col;
                hi = col;
            }
            for (int col = lo + 1; lo >= 0 && col < hi; ++col) {
                std::uint8_t& m = v.hull_mask[static_cast<std::size_t>(row * b.bx + col)];
                if (m == 0) m = 2;
            }
        }
        for (std::size_t c = 0; c < cells; ++c) {
            if (v.hull_mask[c] == 0) continue;
            v.hull_area += 1;
            v.hull_sum += static_cast<float>(v.buffers.hist_heights[c]);
        }
    }

    // Count levels.
    v.levels.assign(v.buffers.hist_heights.begin(), v.buffers.hist_heights.end());
    std::sort(v.levels.begin(), v.levels.end());
    v.levels.erase(std::unique(v.levels.begin(), v.levels.end()), v.levels.end());
    v.level_count = static_cast<std::int32_t>(v.levels.size());
    v.level_sums.clear();
    const double largest = v.levels.empty() ? 0.0 : v.levels.back();
    for (double p : kHistLevelPercents) {
        HistogramLevel l;
        l.percent = p;
        // For example, a largest height of 40 at 50 percent gives level 20, and heights of 25 and
        // 30 add 2 cells and an amount of 15.
        l.level = p / 100.0 * largest;
        for (double h : v.buffers.hist_heights) {
            if (h > l.level) { ++l.cells; l.amount += h - l.level; }
        }
        v.level_sums.push_back(l);
    }
    const bool level_valid = v.island_level >= 0 && v.island_level < v.level_count;
    // The water level is the island_level-th distinct height, or 0 when that index is out of
    // range.
    const double water = level_valid ? v.levels[static_cast<std::size_t>(v.island_level)] : 0.0;
    v.above_water.assign(cells, 0.0f);
    for (std::size_t c = 0; c < cells; ++c) {
        const double h = v.buffers.hist_heights[c];
        if (h > water) v.above_water[c] = static_cast<float>(h - water);
    }

    // Islands of high cells.
    v.cell_above.assign(cells, 0);
    v.island_label.assign(cells, 0);
    if (v.island_on && v.island_panel_on) {
        // The threshold is either a percentage of the highest cell or, otherwise, the water level.
        const double threshold = v.island_by_percent ? v.island_threshold / 100.0 * v.hist_max_height : water;
        if (v.island_label_on) {
            for (std::size_t c = 0; c < cells; ++c) v.cell_above[c] = v.buffers.hist_heights[c] > threshold ? 1 : 0;
            // Labels start at 2 so that 0 stays free for unlabelled cells. Islands are numbered in
            // row-major order of their first cell from row 0, so island k (from 0) has label k +
            // 2.
            std::int32_t label = 2;
            for (int row = 0; row < b.by; ++row) {
                for (int col = 0; col < b.bx; ++col) {
                    if (test_2d_array(v, col, row) == 0) continue;
                    check_island_points(v, col, row, label);
                    ++label;
                }
            }
            v.islands_found = label - 2;
        } else {
            v.islands_found = 0;
        }
    } else {
        v.islands_found = 0;
    }

    // One-shot markings into the node tags and the Marked Events.
    const std::size_t range_points = static_cast<std::size_t>(std::max<std::int64_t>(last - first + 1, 0));
    // node_tag holds one entry per point of the range, indexed from first.
    auto tag_at = [&](std::int64_t i) -> std::int32_t& {
        return v.buffers.node_tag[static_cast<std::size_t>(i - first)];
    };
    // For the selected island, points are tagged with the island number from 1, or with the Marked
    // Event value when the X row is time bins. For all islands, labels 2–10 tag and mark 1–9, and
    // later islands are left out. With mark_tag_only the Marked Events stay untouched, and the
    // flags are cleared so the marking runs once.
    if (v.mark_selected_island || v.mark_all_islands) {
        v.buffers.node_tag.assign(range_points, 0);
        const std::int32_t selected_label = v.island_selected + 2;
        for (std::int64_t i = first; i <= last; ++i) {
            if (!dot_plot_point_passes(v, in, i)) continue;
            const int c = cell_of(v, in, b, i);
            if (c < 0) continue;
            const std::int32_t label = v.island_label[static_cast<std::size_t>(c)];
            std::int32_t tag = 0, me = 0;
            if (v.mark_selected_island) {
                if (label != selected_label) continue;
                tag = b.time_bins ? v.island_marked_event_value : v.island_selected + 1;
                me = v.island_marked_event_value;
            } else {
                if (label < 2 || label > 10) continue;
                tag = me = label - 1;
            }
            tag_at(i) = tag;
            if (!v.mark_tag_only) {
                in.data->set(ch::marked_events, i, marked_event_value(me));
                out.marked_events_changed = true;
            }
        }
        v.mark_tag_only = v.mark_selected_island = v.mark_all_islands = false;
    }
    if (v.mark_bin_selection) {
        v.buffers.node_tag.assign(range_points, 0);
        for (std::int64_t i = first; i <= last; ++i) {
            if (!dot_plot_point_passes(v, in, i)) continue;
            const int c = cell_of(v, in, b, i);
            if (c < 0) continue;
            const int row = c / b.bx, col = c % b.bx;
            // bin_selection stores its rows flipped: with by 4, grid row 0 is stored row 3.
            const std::size_t stored = static_cast<std::size_t>(b.by - 1 - row) * static_cast<std::size_t>(b.bx) +
                                       static_cast<std::size_t>(col);
            if (stored >= v.bin_selection.size() || !v.bin_selection[stored]) continue;
            tag_at(i) = v.island_marked_event_value;
            if (!v.mark_tag_only) {
                in.data->set(ch::marked_events, i, marked_event_value(v.island_marked_event_value));
                out.marked_events_changed = true;
            }
        }
        v.mark_bin_selection = v.mark_tag_only = false;
    }
    // Marks every passing point whose X column is selected in line_selection, in any row, then
    // clears the value so the marking runs once.
    if (v.line_marked_event_value != 0) {
        for (std::int64_t i = first; i <= last; ++i) {
            if (!dot_plot_point_passes(v, in, i)) continue;
            const int col = x_cell(b, x_of(v, in, b, i));
            if (col < 0 || !v.line_selection[static_cast<std::size_t>(col)]) continue;
            in.data->set(ch::marked_events, i, marked_event_value(v.line_marked_event_value));
            out.marked_events_changed = true;
        }
        v.line_marked_event_value = 0;
    }

    if (v.clustering_on) grid_clustering(v, in, b.bx, b.by);
    else v.buffers.hist_cell_node.clear();

    // The selected island stays among those found and below kMaxIslands, or 0 when none was found.
    if (v.islands_found > 0) v.island_selected = std::clamp(v.island_selected, 0, std::min(v.islands_found, kMaxIslands) - 1);
    else v.island_selected = 0;

    // Cells with a height are shown; a linked pair shows the difference of its two sources.
    for (std::size_t c = 0; c < cells; ++c)
        if (v.hull_mask[c] == 0 && v.buffers.hist_heights[c] > 0) v.hull_mask[c] = 1;
    // Heights become mother minus partner, or the reverse when the mother has link_swap, each
    // divided by its own highest cell when normalising. This happens only when both instances are
    // found and share this grid's cell count. For example, 0.8 and 0.5 give 0.3, and the maximum
    // becomes the largest absolute difference.
    if (v.is_linked && !ctx.instances.empty()) {
        const Visualisation* m = instance_by_ident(ctx.instances, v.linked_mother_ident);
        const Visualisation* p = instance_by_ident(ctx.instances, v.linked_partner_ident);
        if (m != nullptr && p != nullptr && m->buffers.hist_heights.size() == cells &&
            p->buffers.hist_heights.size() == cells) {
            say(in, "Mother --> " + std::to_string(m - ctx.instances.data()) + " Daughter --> " +
                        std::to_string(p - ctx.instances.data()));
            const double nm = v.link_normalise && m->hist_max_height > 0 ? m->hist_max_height : 1.0;
            const double np = v.link_normalise && p->hist_max_height > 0 ? p->hist_max_height : 1.0;
            double top_diff = 0;
            for (std::size_t c = 0; c < cells; ++c) {
                const double hm = m->buffers.hist_heights[c] / nm, hp = p->buffers.hist_heights[c] / np;
                v.hull_mask[c] = (hm > 0 || hp > 0) ? 1 : 0;
                const double d = m->link_swap ? hp - hm : hm - hp;
                v.buffers.hist_heights[c] = d;
                top_diff = std::max(top_diff, std::fabs(d));
            }
            v.hist_max_height = top_diff;
        }
    }
    // The mesh has one entry per cell.
    v.point_count = static_cast<std::int32_t>(cells);
    v.first_build_done = true;
    // The built heights are the target of an animated change; at rest they
    // are also where the next change starts from.
    v.buffers.hist_target = v.buffers.hist_heights;
    // During a transition the origin is kept, and is reset to zeros only when the cell count
    // changed.
    if (v.transition_progress >= 100) v.buffers.hist_origin = v.buffers.hist_target;
    else if (v.buffers.hist_origin.size() != cells) v.buffers.hist_origin.assign(cells, 0.0);
    build_histogram_mesh(v, in);
    return out;
}

// ------------------------------------------------------------------ 3D histogram

std::int64_t determine_3d_hist_graph_arrays_new_vis(Visualisation& v, const DotPlotInputs& in) {
    // Returns the number of passing points whose cell falls outside the cube; returns 0 when
    // inactive or without data.
    if (!v.vis_active || in.data == nullptr) return 0;
    take_range(v, in);
    label_range(v, in);
    const int n = std::clamp(v.hist3d_bins, 1, kHist3dMaxBins);
    // The clamped bin count is written back to the instance.
    v.hist3d_bins = n;
    const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    v.buffers.cube_counts.assign(cells, 0);
    const auto [first, last] = clamped_range(v, in);
    // Rows 0–47 come from the channel table; higher rows are differential channel k − 48.
    auto value = [&](int k, std::int64_t i) { return k < 48 ? vis_channel_value(in, k, i, false) : differential_value(in, k - 48, i); };
    const int rows[3] = {v.channel_x, v.channel_y, v.channel_z};

    // Rows of the channel table stored as integers, read straight from their rows.
    RowValues direct[3];
    bool integers = true;
    for (int a = 0; a < 3; ++a) {
        // Only rows 4 to 47 are read as stored rows, and the integer path needs all three rows to
        // report kind 0.
        if (rows[a] >= 4 && rows[a] < 48) direct[a] = row_values(in, rows[a], 0, nullptr);
        integers = integers && direct[a].kind == 0;
    }
    // The 3D histogram takes no cascade filter.
    const bool every_point_passes = in.sky_selected.empty() && v.marked_events_filter == 0;

    Range r[3];
    std::pair<std::int32_t, std::int32_t> span[3];
    if (integers && every_point_passes && first <= last) {
        // Each value rises with its stored integer: the extremes are those of the integers.
        for (int a = 0; a < 3; ++a) {
            span[a] = integer_extremes(direct[a].p[0], first, last);
            r[a].add((span[a].first - direct[a].off[0]) / direct[a].div);
            r[a].add((span[a].second - direct[a].off[0]) / direct[a].div);
        }
    } else {
        for (std::int64_t i = first; i <= last; ++i) {
            if (!passes_cell_and_event(v, in, i)) continue;
            for (int a = 0; a < 3; ++a) {
                const double x = value(rows[a], i);
                // Values that are not finite stay out of the range.
                if (std::isfinite(x)) r[a].add(x);
            }
        }
    }
    for (int a = 0; a < 3; ++a) {
        v.axis_limits[static_cast<std::size_t>(2 * a)] = r[a].min;
        v.axis_limits[static_cast<std::size_t>(2 * a + 1)] = r[a].max;
    }
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        // The lock takes limits 8+2a and 9+2a: X from 8–9, Y from 10–11 and Z from 12–13.
        if (v.hist_lock_range) {
            lo[a] = v.channel_limits[static_cast<std::size_t>(8 + 2 * a)];
            hi[a] = v.channel_limits[static_cast<std::size_t>(9 + 2 * a)];
        } else {
            lo[a] = r[a].min;
            hi[a] = r[a].max;
        }
    }
    std::int64_t out_of_bounds = 0;
    // Any axis without a positive span leaves the cube empty, and 0 is returned.
    const bool countable = (hi[0] > lo[0]) && (hi[1] > lo[1]) && (hi[2] > lo[2]);
    double half[3];
    for (int a = 0; a < 3; ++a) half[a] = (hi[a] - lo[a]) / n / 2.0;
    // The cell index of value x on axis a, or −2 when the locked range skips it.
    auto axis_index = [&](int a, double x) -> std::int64_t {
        if (v.hist_lock_range && (x < lo[a] || x > hi[a])) return -2;
        // Values are shifted by half a cell before being scaled to n − 1. With lo 0, hi 10 and n 5
        // (half 1), the value 0 falls in cell 0, 5 in cell floor(0.6 × 4) = 2 and 10 in cell
        // floor(1.1 × 4) = 4. Clamping to −1..n keeps any other value one step outside the cube.
        const double at = std::floor((x + half[a] - lo[a]) / (hi[a] - lo[a]) * (n - 1));
        // A value that is no number (a differential channel's) has no cell.
        return std::isfinite(at) ? static_cast<std::int64_t>(std::clamp(at, -1.0, static_cast<double>(n))) : -1;
    };
    // Integer rows: each integer's part of the cell index from a table, with
    // a flag for a value the locked range skips and one for a value outside the cube.
    constexpr std::int32_t kSkipped = 1 << 29, kOutside = 1 << 28, kIndex = kOutside - 1;
    // Table entries hold the axis index times 1, n or n², so the three entries sum to the same
    // (z·n + y)·n + x as the per-point path; the two flags sit in bits above every such index.
    std::vector<std::int32_t> table[3];
    bool tables = countable && integers && first <= last;
    for (int a = 0; tables && a < 3; ++a) {
        // With a filter in place the extremes were not found above, so they are taken here over
        // every point of the range, whether it passes or not.
        if (!every_point_passes) span[a] = integer_extremes(direct[a].p[0], first, last);
        const std::int32_t stride = a == 0 ? 1 : a == 1 ? n : n * n;
        tables = integer_cell_table(span[a].first, span[a].second, last - first + 1, table[a], [&](std::int32_t p) {
            const std::int64_t k = axis_index(a, (p - direct[a].off[0]) / direct[a].div);
            if (k == -2) return kSkipped;
            if (k < 0 || k >= n) return kOutside;
            return static_cast<std::int32_t>(k) * stride;
        });
    }
    if (tables) {
        const std::int32_t* px = direct[0].p[0];
        const std::int32_t* py = direct[1].p[0];
        const std::int32_t* pz = direct[2].p[0];
        std::int32_t* counts = v.buffers.cube_counts.data();
        for (std::int64_t i = first; i <= last; ++i) {
            if (!every_point_passes && !passes_cell_and_event(v, in, i)) continue;
            const std::int32_t tx = table[0][static_cast<std::size_t>(px[i] - span[0].first)];
            const std::int32_t ty = table[1][static_cast<std::size_t>(py[i] - span[1].first)];
            const std::int32_t tz = table[2][static_cast<std::size_t>(pz[i] - span[2].first)];
            // A skipped axis drops the point silently even when another axis is outside, as in the
            // per-point path, where −2 stops the axis loop.
            const std::int32_t flags = (tx | ty | tz) & ~kIndex;
            if (flags == 0) {
                ++counts[tx + ty + tz];
            } else if ((flags & kSkipped) == 0) {
                ++out_of_bounds;
            }
        }
    } else if (countable) {
        for (std::int64_t i = first; i <= last; ++i) {
            if (!passes_cell_and_event(v, in, i)) continue;
            std::int64_t idx[3];
            bool skip = false;
            for (int a = 0; a < 3; ++a) {
                idx[a] = axis_index(a, value(rows[a], i));
                if (idx[a] == -2) { skip = true; break; }
            }
            if (skip) continue;
            const bool inside = idx[0] >= 0 && idx[0] < n && idx[1] >= 0 && idx[1] < n && idx[2] >= 0 && idx[2] < n;
            if (!inside) { ++out_of_bounds; continue; }
            ++v.buffers.cube_counts[static_cast<std::size_t>((idx[2] * n + idx[1]) * n + idx[0])];
        }
    }
    // The cube has at least one cell, so both iterators are valid.
    const auto [mn, mx] = std::minmax_element(v.buffers.cube_counts.begin(), v.buffers.cube_counts.end());
    v.hist3d_count_min = *mn;
    v.hist3d_count_max = *mx;
    v.point_count = static_cast<std::int32_t>(cells);
    v.first_build_done = true;
    v.buffers.cube_target = v.buffers.cube_counts;
    // As in the 1D/2D build: at rest the origin follows the target, and during a transition it is
    // reset to zeros only when its size changed.
    if (v.transition_progress >= 100) v.buffers.cube_origin = v.buffers.cube_target;
    else if (v.buffers.cube_origin.size() != v.buffers.cube_target.size()) v.buffers.cube_origin.assign(v.buffers.cube_target.size(), 0);
    build_histogram_3d_mesh(v, in);
    return out_of_bounds;
}

// ------------------------------------------------------------------ node-to-node

void create_node_to_node_new_vis(Visualisation& v, const DotPlotInputs& in) {
    if (!v.vis_active || in.data == nullptr) return;
    take_range(v, in);
    const auto [first, last] = clamped_range(v, in);
    // Counts the Marked Event values 1–20 over the whole range, with no filter.
    v.n2n_value_counts.fill(0);
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int32_t me = in.data->at(ch::marked_events, i);
        if (me >= 1 && me <= 20) ++v.n2n_value_counts[static_cast<std::size_t>(me - 1)];
    }
    for (int k = 0; k < 20; ++k) say(in, std::to_string(k) + " --> " + std::to_string(v.n2n_value_counts[static_cast<std::size_t>(k)]));
    // Until n2n_counted is set, the start value is the lowest Marked Event value present; it stays
    // unchanged when no value is present.
    if (!v.n2n_counted) {
        for (int k = 0; k < 20; ++k) {
            if (v.n2n_value_counts[static_cast<std::size_t>(k)] > 0) { v.n2n_start_value = k + 1; break; }
        }
    }
    v.n2n_sequences.clear();
    v.n2n_unique.clear();
    v.n2n_match_index.clear();
    v.n2n_unique_counts.clear();
    say(in, "Begin sequencing...");
    const int max_runs = std::max(v.n2n_max_length, 1);
    auto me_at = [&](std::int64_t i) { return in.data->at(ch::marked_events, i); };
    // A sequence starts where a run of the start value starts and ends after
    // its longest length, at the end of the range or where the start value
    // begins again (which starts the next sequence).
    std::int64_t i = first;
    while (i <= last) {
        // A sequence starts only at the first point of a run of the start value.
        if (me_at(i) != v.n2n_start_value || (i > first && me_at(i - 1) == v.n2n_start_value)) { ++i; continue; }
        NodeSequence s;
        std::int64_t j = i;
        // Each step takes one whole run of equal values, 0 included, until there are max_runs
        // runs, the range ends or the start value returns. With start 1, values 1 1 2 2 2 3 1 and
        // a maximum of 5, the runs are 1, 2 and 3 with durations 2, 3 and 1, and the sequence
        // stops at the last 1.
        while (j <= last && static_cast<int>(s.values.size()) < max_runs) {
            const std::int32_t value = me_at(j);
            if (!s.values.empty() && value == v.n2n_start_value) break;
            std::int64_t end = j;
            while (end + 1 <= last && me_at(end + 1) == value) ++end;
            // Mean over the three axes of the acceleration variance (g²) of the run.
            double variance = 0;
            // Per-axis population variance of acceleration in g, clamped at 0 against rounding and
            // averaged over the three axes.
            const double count = static_cast<double>(end - j + 1);
            for (int a = 0; a < 3; ++a) {
                double sum = 0, sum2 = 0;
                for (std::int64_t t = j; t <= end; ++t) {
                    const double g = in.data->at(ch::acc_x + a, t) / 4096.0;
                    sum += g;
                    sum2 += g * g;
                }
                const double mean = sum / count;
                variance += std::max(sum2 / count - mean * mean, 0.0);
            }
            s.values.push_back(value);
            s.durations.push_back(static_cast<std::int32_t>(end - j + 1));
            s.activity.push_back(variance / 3.0);
            j = end + 1;
        }
        say(in, "Current seq size --> " + std::to_string(s.values.size()));
        v.n2n_sequences.push_back(std::move(s));
        // Scanning resumes where the sequence stopped, so a returning start value can open the
        // next sequence.
        i = j;
    }
    for (std::size_t q = 0; q < v.n2n_sequences.size(); ++q) {
        const std::vector<std::int32_t>& values = v.n2n_sequences[q].values;
        std::int32_t match = -1;
        for (std::size_t u = 0; u < v.n2n_unique.size(); ++u) {
            const std::vector<std::int32_t>& d = v.n2n_unique[u];
            // Unique entries carry their length at index 0: values 1 2 3 are stored as 3 1 2 3, so
            // a match needs the same length and the same values.
            if (d.size() == values.size() + 1 && std::equal(values.begin(), values.end(), d.begin() + 1)) {
                match = static_cast<std::int32_t>(u);
                break;
            }
        }
        if (match >= 0) {
            ++v.n2n_unique_counts[static_cast<std::size_t>(match)];
            say(in, "Sequence (" + std::to_string(q) + ") matches unique stored sequence: " + std::to_string(match));
        } else {
            say(in, "Adding new sequence --> " + std::to_string(values.size()));
            std::vector<std::int32_t> d{static_cast<std::int32_t>(values.size())};
            d.insert(d.end(), values.begin(), values.end());
            v.n2n_unique.push_back(std::move(d));
            v.n2n_unique_counts.push_back(1);
            match = static_cast<std::int32_t>(v.n2n_unique.size() - 1);
            say(in, "New sequence stored (" + std::to_string(match) + ")");
        }
        // n2n_match_index gives each sequence's unique entry.
        v.n2n_match_index.push_back(match);
    }
    if (v.n2n_sequences.empty()) {
        say(in, kNoSequencesFound);
    } else {
        for (std::size_t u = 0; u < v.n2n_unique.size(); ++u) {
            std::string line = "Unique sequence " + std::to_string(u) + ", having " +
                               std::to_string(v.n2n_unique_counts[u]) + " instances --> ";
            for (std::size_t k = 1; k < v.n2n_unique[u].size(); ++k) line += std::to_string(v.n2n_unique[u][k]) + " ";
            say(in, line);
        }
        say(in, "Total number of unique stored sequences: " + std::to_string(v.n2n_unique.size()));
    }
    // One mesh entry per sequence.
    v.point_count = static_cast<std::int32_t>(v.n2n_sequences.size());
    v.first_build_done = true;
    build_node_to_node_mesh(v, in);
}

}  // namespace zark
