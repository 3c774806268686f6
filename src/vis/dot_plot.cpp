/*
 * Builds the point, colour and histogram arrays of the dot-plot instances: a flat X/XY plot and an
 * XYZ plot that can also cluster its points. Each build walks the clamped data range, drops points
 * that fail the sky, cascade and Marked Event filters, and writes three doubles per kept point to
 * `buffers.points` with its offset from `data_start_event` in `buffers.reference`. It then records
 * extremes in `axis_limits`, normalises, copies the result to `temp_points`, colours it and finds
 * the white-line point. Every later step recovers the data point as `data_start_event +
 * reference[p]`, so the reference array must be filled first. The XYZ build then runs the
 * exclusion share, k-means or density-neighbour pass. Those passes read the second-smoothing
 * buffers that the smoothing functions fill.
 */
#include "vis/dot_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "core/channel_catalogue.h"
#include "core/vis_channel_table.h"
#include "platform/ui_port.h"
#include "vis/builder_range.h"

namespace zark {

namespace {

// Rows 0 to 3 of this table are magnitudes of three consecutive channels starting at the row's
// channel; later rows are one channel divided by the row's divisor.
constexpr auto& kTable = kVisChannelTable;
constexpr int kTableRows = static_cast<int>(std::size(kTable));

// kGrey marks excluded points. kGreyLimit sits just above it so that 0.3f, which as a float is
// slightly more than 0.3, still tests as grey. kKmeansIterations caps the k-means passes.
constexpr float kGrey = 0.3f;
constexpr double kGreyLimit = 0.3001;
constexpr int kKmeansIterations = 50;

// Hard-iron offset of a magnetometer channel (3-5 and their medians 53-55).
double offset_of(const DotPlotInputs& in, int channel) {
    // Any channel other than the six magnetometer ones has no offset, so `raw` leaves it
    // unchanged.
    switch (channel) {
    case ch::mag_x: case ch::mag_median_x: return in.magxoff;
    case ch::mag_y: case ch::mag_median_y: return in.magyoff;
    case ch::mag_z: case ch::mag_median_z: return in.magzoff;
    default: return 0.0;
    }
}

// Reads channel `channel` at point i and removes its hard-iron offset, which is zero for channels
// that are not magnetometer channels.
double raw(const DotPlotInputs& in, int channel, std::int64_t i) {
    return static_cast<double>(in.data->at(channel, i)) - offset_of(in, channel);
}

// Euclidean length of the three channels from `first` to `first + 2`, each scaled by 1/4096; raw
// values of 4096, 0 and 0 give 1.0.
double magnitude(const DotPlotInputs& in, int first, std::int64_t i) {
    const double x = raw(in, first, i) / 4096.0, y = raw(in, first + 1, i) / 4096.0,
                 z = raw(in, first + 2, i) / 4096.0;
    return std::sqrt(x * x + y * y + z * z);
}

// The differential table is row-major, with `differential_count` rows of `in.points` values each.
// Row 2 at point 5 with 100 points reads index 205. A row or point out of range, or a table
// shorter than that, reads as 0.
double differential(const DotPlotInputs& in, int row, std::int64_t i) {
    if (row < 0 || row >= in.differential_count || i < 0 || i >= in.points) return 0.0;
    const auto at = static_cast<std::size_t>(row) * static_cast<std::size_t>(in.points) + static_cast<std::size_t>(i);
    return at < in.differential.size() ? in.differential[at] : 0.0;
}

// Bounds-checked read: an index past the end of the span reads 0. A second-smoothing buffer that
// is too short therefore subtracts or scales by 0 and does not fault.
float span_at(std::span<float> s, std::size_t i) { return i < s.size() ? s[i] : 0.0f; }

// Time position of data point i in the range: ((i − range/2 − start) / range) × 2.
double time_position(const Visualisation& v, std::int64_t i) {
    // The result spans −1 at the range start to +1 at its stop. With start 100 and stop 300, the
    // range is 200, so i = 100 gives (100 − 100 − 100) / 200 × 2 = −1, i = 200 gives 0 and i = 300
    // gives 1. An empty or reversed range gives 0.
    const std::int64_t range = v.data_stop_event - v.data_start_event;
    if (range <= 0) return 0.0;
    return (static_cast<double>(i - range / 2 - v.data_start_event) / static_cast<double>(range)) * 2.0;
}

double heading_degrees(const DotPlotInputs& in, std::int64_t i) {
    // The smoothed heading channel holds degrees scaled by 4096.
    return in.data->at(ch::heading_smoothed, i) / 4096.0;
}

constexpr double kDegToRad = std::numbers::pi / 180.0;

using builder_range::clamped_range;
using builder_range::take_range;

// Sizes the buffers for every point of the range, at three coordinates, four RGBA colour floats
// and one reference each; a negative count gives empty buffers. `temp_origin` is zeroed only on
// the first build or when its size changes, so across rebuilds of the same size it keeps its
// contents.
void size_buffers(Visualisation& v, std::int64_t range_points) {
    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(range_points, 0));
    InstanceBuffers& b = v.buffers;
    b.points.resize(3 * n);
    b.colours.resize(4 * n);
    b.temp_points.resize(3 * n);
    b.reference.resize(n);
    if (!v.first_build_done || b.temp_origin.size() != 3 * n) {
        b.temp_origin.assign(3 * n, 0.0f);
    }
}

// Running minimum and maximum. `start` must precede `add`, or 0 is counted as a value. Brace
// initialisation as {lo, hi} sets the limits directly, which is how manual limits are used. `unit`
// maps min to −0.5 and max to +0.5: with min 2 and max 6, x = 5 gives 0.75 − 0.5 = 0.25. A flat
// range maps everything to 0.
struct Extremes {
    double min = 0, max = 0;
    void start(double x) { min = max = x; }
    void add(double x) {
        min = std::min(min, x);
        max = std::max(max, x);
    }
    bool flat() const { return max == min; }
    double unit(double x) const { return flat() ? 0.0 : (x - min) / (max - min) - 0.5; }
};

// Colour of map position t (0 to 1).
std::array<float, 3> map_colour(const Visualisation& v, const DotPlotInputs& in, double t) {
    // t is scaled to entry 0 to 999 by truncation. The designer map is one table of 1000 RGB
    // triples; the colour bank holds 1000 triples per map, chosen by `colour_map_index`, and a
    // negative index is read as 0. Map 2 at t = 0.5 gives entry 499 and index (2000 + 499) × 3 =
    // 7497. A triple past the end of the bank gives black.
    const int entry = static_cast<int>(t * 999.0);
    std::size_t at;
    std::span<const double> bank;
    if (v.use_designer_map) {
        bank = in.designer_map;
        at = static_cast<std::size_t>(entry) * 3;
    } else {
        bank = in.colour_bank;
        at = (static_cast<std::size_t>(std::max(v.colour_map_index, 0)) * 1000 + static_cast<std::size_t>(entry)) * 3;
    }
    if (at + 2 >= bank.size()) return {0.0f, 0.0f, 0.0f};
    return {static_cast<float>(bank[at]), static_cast<float>(bank[at + 1]), static_cast<float>(bank[at + 2])};
}

// Writes RGBA for point p at offset 4p with no size check, so p must stay below the point count
// that `size_buffers` allowed for.
void set_colour(Visualisation& v, std::size_t p, std::array<float, 3> c, float alpha) {
    float* out = v.buffers.colours.data() + 4 * p;
    out[0] = c[0];
    out[1] = c[1];
    out[2] = c[2];
    out[3] = alpha;
}

void uniform_colour(Visualisation& v, const DotPlotInputs& in) {
    // `colour_position` is in thousandths. A value of 250 gives t = 0.25 and map entry 249;
    // anything outside 0 to 1000 falls back to the start of the map.
    double p = v.colour_position / 1000.0;
    if (p < 0.0 || p > 1.0) p = 0.0;
    const auto c = map_colour(v, in, p);
    for (std::size_t k = 0; k < static_cast<std::size_t>(v.point_count); ++k) set_colour(v, k, c, v.point_alpha);
}

// Colour value of row k at data point i; `fixed` is set when the row gives the
// colour itself (Marked Event colours).
struct ColourValue {
    double value = 0;
    bool is_time = false;
};

void white_line_point(Visualisation& v, const DotPlotInputs& in) {
    // The slider position is turned into an offset from the range start so it compares with
    // `reference`. `white_line_point` becomes one past the last point before the slider, which
    // counts the points before it because references rise in build order. With references 0, 2, 5
    // and slider 4, last is 1 and the result is 2; if no point is before the slider, the result is
    // 0.
    if (!v.track_white_line) return;
    const std::int64_t slider = in.left_extreme + in.white_line_1 - v.data_start_event;
    std::int32_t last = -1;
    for (std::int32_t p = 0; p < v.point_count; ++p) {
        if (v.buffers.reference[static_cast<std::size_t>(p)] < slider) last = p;
    }
    v.white_line_point = last + 1;
}

// Copies the valid points only, narrowed from double to float; the unused tail of `temp_points` is
// left as it was.
void copy_to_temp(Visualisation& v) {
    const std::size_t n = 3 * static_cast<std::size_t>(v.point_count);
    for (std::size_t k = 0; k < n; ++k) v.buffers.temp_points[k] = static_cast<float>(v.buffers.points[k]);
}

void label_range(Visualisation& v, const DotPlotInputs& in) {
    // Both labels come from the range ends as they stand after `take_range`, before clamping.
    v.start_label = dot_plot_time_label(*in.data, v.data_start_event);
    v.stop_label = dot_plot_time_label(*in.data, v.data_stop_event);
}

}  // namespace

// Built once on the first call, as a function-local static; each node has four floats, its RGB
// followed by an alpha of 1.
const std::array<float, 4 * kMaxClusterNodes>& kmeans_node_colour() {
    static const std::array<float, 4 * kMaxClusterNodes> table = [] {
        constexpr float rgb[kMaxClusterNodes][3] = {
            {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0.5f, 0, 1},
            {0.5f, 0.5f, 1}, {0, 0.5f, 1}, {0, 0.8f, 0.5f}, {0.2f, 0.8f, 0.5f}, {0.2f, 0.5f, 0.2f},
            {0.8f, 0.2f, 0.3f}, {0.8f, 0.5f, 0.2f}, {0.3f, 0.2f, 1}, {0.1f, 0.7f, 0.1f}, {0.3f, 0.9f, 0.7f},
            {0.6f, 0.2f, 0.4f}, {0.7f, 0.1f, 0.6f}, {0.5f, 0.3f, 0}, {0.8f, 0.2f, 0.5f}, {0, 0, 1}, {1, 4, 0},
            {1, 0, 3}, {1, 1, 1}, {0, 3, 4}, {0.5f, 0, 1}, {0.2f, 0.5f, 3}, {0, 0.5f, 1}, {0, 0.4f, 0.5f},
            {0.2f, 0.8f, 0.5f}, {0.2f, 0.9f, 0.2f}, {0.5f, 0.2f, 0.3f}, {0.5f, 0.5f, 0.2f}, {0.3f, 0.4f, 0.5f},
            {0.1f, 0.5f, 0.4f}, {0.3f, 0.2f, 0.7f}, {0.6f, 0.4f, 0.9f}, {0.7f, 0.2f, 0.2f}, {0, 0.7f, 0.1f},
            {0.2f, 0.2f, 0.5f}, {0.2f, 0.3f, 0.2f}, {0.3f, 0.2f, 0.5f}, {0.5f, 0.3f, 0.4f}, {0.6f, 0.4f, 0.2f},
            {0.1f, 0.7f, 0.1f}, {0.4f, 0.2f, 0.6f}, {0.6f, 0.6f, 0.7f}, {0.5f, 0.2f, 0.4f}};
        std::array<float, 4 * kMaxClusterNodes> t{};
        for (int n = 0; n < kMaxClusterNodes; ++n) {
            t[4 * n] = rgb[n][0];
            t[4 * n + 1] = rgb[n][1];
            t[4 * n + 2] = rgb[n][2];
            t[4 * n + 3] = 1.0f;
        }
        return t;
    }();
    return table;
}

// The sky, cascade and Marked Event filters apply in that order, and a point must pass each filter
// that is active. With a sky selection, channel 113 holds the point's cell; a cell that is
// negative, past the selection or unselected drops the point.
bool dot_plot_point_passes(const Visualisation& v, const DotPlotInputs& in, std::int64_t i) {
    if (!in.sky_selected.empty()) {
        const std::int32_t cell = in.data->at(113, i);
        if (cell < 0 || static_cast<std::size_t>(cell) >= in.sky_selected.size() ||
            !in.sky_selected[static_cast<std::size_t>(cell)]) {
            return false;
        }
    }
    if (v.cascade_filter_on) {
        const auto address = static_cast<std::uint64_t>(v.cascade_address);
        // The mask covers every bit up to and including the highest set bit of the address, and a
        // point passes when its bits under that mask equal the address. Address 0b101 gives mask
        // 0b111, so bits 0b1101 pass and 0b0001 fail. Address 0 gives mask 0, so every point
        // passes.
        std::uint64_t mask = 0;
        for (int b = 63; b >= 0; --b) {
            if (address & (std::uint64_t{1} << b)) {
                // Bit 63 is handled apart because shifting 1 by 64 is undefined.
                mask = (b == 63) ? ~std::uint64_t{0} : ((std::uint64_t{1} << (b + 1)) - 1);
                break;
            }
        }
        // The channel value is cast through uint32 first so a negative 32-bit value does not
        // sign-extend into the upper 32 bits.
        const auto bits = static_cast<std::uint64_t>(static_cast<std::uint32_t>(in.data->at(ch::cascade_bits, i)));
        if ((bits & mask) != address) return false;
    }
    // Filter value 10 accepts any positive Marked Event; any other non-zero value must match
    // exactly. This branch returns directly, so it is always the last test.
    if (v.marked_events_filter != 0) {
        const std::int32_t me = in.data->at(ch::marked_events, i);
        if (v.marked_events_filter == 10) return me > 0;
        return me == v.marked_events_filter;
    }
    return true;
}

// Maps a visualisation row to a value: rows 0 to 3 are magnitudes and table rows from 4 up are
// scaled single channels. In the XYZ form, rows 48 and 49 not already taken by the table are
// altitude in metres and channel 35 divided by 100. Any other row gives 0.
double vis_channel_value(const DotPlotInputs& in, int k, std::int64_t i, bool xyz_form) {
    if (k >= 0 && k <= 3) return magnitude(in, kTable[k].channel, i);
    if (k >= 4 && k < kTableRows) return raw(in, kTable[k].channel, i) / kTable[k].divisor;
    if (xyz_form && k == 48) return in.data->at(ch::altitude_cm, i) / 100.0;
    if (xyz_form && k == 49) return in.data->at(35, i) / 100.0;
    return 0.0;
}

std::string dot_plot_time_label(const ChannelMatrix& data, std::int64_t i) {
    char fraction[64];
    // Decimal seconds are in thousandths. The formatted fraction keeps the dot and three digits,
    // so 1234 becomes "1.234000" and then ".234". The label reads hours:minutes:seconds.fff then
    // day/month/year, each at least two digits wide.
    std::snprintf(fraction, sizeof fraction, "%.6f", data.at(ch::decimal_seconds, i) / 1000.0);
    std::string f = fraction;
    const auto dot = f.find('.');
    f = dot == std::string::npos ? std::string(".000") : f.substr(dot, 4);
    char text[128];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d%s %02d/%02d/%02d", data.at(ch::hour, i), data.at(ch::minute, i),
                  data.at(ch::second, i), f.c_str(), data.at(ch::day, i), data.at(ch::month, i),
                  data.at(ch::year, i));
    return text;
}

// ---------------------------------------------------------------- X or XY plot

void opengl_1d2d_dotplot_arrays_new_vis(Visualisation& v, const DotPlotInputs& in) {
    // With the instance inactive or no data loaded, nothing is touched, including `point_count`
    // and the buffers.
    if (!v.vis_active || in.data == nullptr) return;
    take_range(v, in);
    label_range(v, in);
    const auto [first, last] = clamped_range(v, in);
    // Buffers are sized for the whole range, and filtered points leave the tail unused;
    // `point_count` marks the valid prefix.
    size_buffers(v, last - first + 1);
    std::fill(v.buffers.reference.begin(), v.buffers.reference.end(), 0);
    v.first_build_done = true;

    double* pts = v.buffers.points.data();
    std::int32_t count = 0;
    for (std::int64_t i = first; i <= last; ++i) {
        if (!dot_plot_point_passes(v, in, i)) continue;
        // X is the time position when the X row is the time row, otherwise a channel value; Y is
        // always a channel value and Z stays 0 in this flat plot.
        const double x = v.channel_x == kVisRowTime1d2d ? time_position(v, i) : vis_channel_value(in, v.channel_x, i, false);
        const double y = vis_channel_value(in, v.channel_y, i, false);
        pts[3 * count] = x;
        pts[3 * count + 1] = y;
        pts[3 * count + 2] = 0.0;
        // The offset from the range start lets colouring, the white line and clustering find the
        // data point again.
        v.buffers.reference[static_cast<std::size_t>(count)] = static_cast<std::int32_t>(i - v.data_start_event);
        ++count;
    }
    v.point_count = count;

    // Time X is replaced by even spacing by index from −0.5 to just under 0.5, so filtered gaps
    // close up; four points give −0.5, −0.25, 0 and 0.25.
    if (v.channel_x == kVisRowTime1d2d) {
        for (std::int32_t p = 0; p < count; ++p) pts[3 * p] = static_cast<double>(p) / count - 0.5;
    }
    // With no points, the limits stay 0. Otherwise `axis_limits` 0 to 3 take the X and Y extremes
    // before normalisation, which normalise mode 1 then uses.
    Extremes ex, ey;
    if (count > 0) {
        ex.start(pts[0]);
        ey.start(pts[1]);
    }
    for (std::int32_t p = 0; p < count; ++p) {
        ex.add(pts[3 * p]);
        ey.add(pts[3 * p + 1]);
    }
    v.axis_limits[0] = ex.min; v.axis_limits[1] = ex.max;
    v.axis_limits[2] = ey.min; v.axis_limits[3] = ey.max;

    // Manual limits live in `axis_limits` 8 to 11. Mode 1 maps to the measured extremes, mode 2 to
    // the manual ones, and any other mode halves the raw values.
    Extremes mx{v.axis_limits[8], v.axis_limits[9]}, my{v.axis_limits[10], v.axis_limits[11]};
    for (std::int32_t p = 0; p < count; ++p) {
        double& x = pts[3 * p];
        double& y = pts[3 * p + 1];
        switch (v.normalise_mode) {
        case 1: x = ex.unit(x); y = ey.unit(y); break;
        case 2: x = mx.unit(x); y = my.unit(y); break;
        default: x *= 0.5; y *= 0.5; break;
        }
    }
    // With the Y axis off, the X value moves to Y and X becomes the index spread from −1 to just
    // under 1. Four points give X of −1, −0.5, 0 and 0.5. The Y limits copy the X limits.
    if (!v.y_axis_on) {
        for (std::int32_t p = 0; p < count; ++p) {
            pts[3 * p + 1] = pts[3 * p];
            pts[3 * p] = (static_cast<double>(p) / count - 0.5) * 2.0;
        }
        v.axis_limits[2] = v.axis_limits[0];
        v.axis_limits[3] = v.axis_limits[1];
    }
    // The float copy is taken after the final positions, and colouring and the white line need
    // `reference` and `point_count`, so this order must hold.
    copy_to_temp(v);
    opengl_1d2d_dotplot_arrays_col_new_vis(v, in);
    white_line_point(v, in);
}

void opengl_1d2d_dotplot_arrays_col_new_vis(Visualisation& v, const DotPlotInputs& in) {
    if (!v.vis_active || in.data == nullptr) return;
    // Without colour by channel, every point gets one map colour and no value is read.
    if (!v.colour_by_channel) {
        uniform_colour(v, in);
        return;
    }
    const int k = v.channel_colour;
    const std::int64_t range = v.data_stop_event - v.data_start_event;
    auto value = [&](std::int64_t i) {
        // Row 49 is the share of the range, (i − start) / (range + 1), from 0 at the start to just
        // under 1 at the stop: with a range of 99, the last point gives 0.99. Rows above 49 are
        // differential rows from 0 up, and row 48 gives 0 here.
        if (k == 49) return range >= 0 ? static_cast<double>(i - v.data_start_event) / static_cast<double>(range + 1) : 0.0;
        if (k > 49) return differential(in, k - 50, i);
        if (k == 48) return 0.0;
        return vis_channel_value(in, k, i, false);
    };
    // Extremes come from the shown points only; a manual colour range in `axis_limits` 14 and 15
    // replaces them.
    Extremes e;
    for (std::int32_t p = 0; p < v.point_count; ++p) {
        const double x = value(v.data_start_event + v.buffers.reference[static_cast<std::size_t>(p)]);
        if (p == 0) e.start(x); else e.add(x);
    }
    if (v.manual_colour_range) e = {v.axis_limits[14], v.axis_limits[15]};
    for (std::int32_t p = 0; p < v.point_count; ++p) {
        const double x = value(v.data_start_event + v.buffers.reference[static_cast<std::size_t>(p)]);
        // The share is scaled by 0.999 and clamped. With min 0 and max 10, x = 5 gives 0.4995,
        // which is map entry 499. A flat range colours every point with t = 1.
        const double t = e.flat() ? 1.0 : std::clamp((x - e.min) / (e.max - e.min) * 0.999, 0.0, 1.0);
        set_colour(v, static_cast<std::size_t>(p), map_colour(v, in, t), v.point_alpha);
    }
}

// ------------------------------------------------------------------- XYZ plot

KmeansOutcome opengl_1d2d3d_dotplot_arrays_new_vis(Visualisation& v, const DotPlotInputs& in) {
    // With the instance inactive or no data loaded, the empty outcome is returned and nothing is
    // rebuilt.
    if (!v.vis_active || in.data == nullptr) return {};
    take_range(v, in);
    // The bin count is clamped to 1 up to the histogram size, and only that many cells of each
    // histogram are cleared.
    const int bins = std::clamp(v.hist_bins, 1, kPointHistogramCells);
    std::fill_n(v.axis_hist_x.begin(), bins, 0.0f);
    std::fill_n(v.axis_hist_y.begin(), bins, 0.0f);
    std::fill_n(v.axis_hist_z.begin(), bins, 0.0f);
    std::fill_n(v.colour_hist.begin(), bins, 0.0f);
    label_range(v, in);
    const auto [first, last] = clamped_range(v, in);
    const std::int64_t n_range = last - first + 1;
    size_buffers(v, n_range);
    std::fill(v.buffers.reference.begin(), v.buffers.reference.end(), 0);
    // The per-axis value lists and the event list are rebuilt on each call. The value lists take
    // only rows 4 to 49, and events are recorded only with the second smoothing on.
    v.dotplot_values_x.clear();
    v.dotplot_values_y.clear();
    v.dotplot_values_z.clear();
    v.dotplot_events.clear();

    const int kx = v.channel_x, ky = v.channel_y, kz = v.channel_z;
    // When the Y row is the special row, Y and Z become the cosine and sine of the heading, and
    // the Z row's value becomes the point's radius.
    const bool heading_circle = ky == kVisRowSpecial;
    if (heading_circle) v.buffers.radius.resize(static_cast<std::size_t>(std::max<std::int64_t>(n_range, 0)));
    const bool second = v.second_smoothing_on;
    const auto np = static_cast<std::size_t>(in.points);

    // Value of row k on one axis (0 X, 1 Y, 2 Z) at data point i.
    auto axis_value = [&](int k, int axis, std::int64_t i, std::vector<float>* values) -> double {
        // The special row on X is time. Rows above it are differential rows, offset by 50 on Z and
        // by 51 on X and Y. With the second smoothing on, rows 4 and 5 on X, 6 and 7 on Y and 8
        // and 9 on Z have that axis's smoothed acceleration removed. That value is read from three
        // blocks of `in.points` values each.
        if (k == kVisRowSpecial && axis == 0) return time_position(v, i);
        if (k > kVisRowSpecial) return differential(in, axis == 2 ? k - 50 : k - 51, i);
        const double c = vis_channel_value(in, k, i, true);
        if (k >= 4 && k <= 49 && values != nullptr) values->push_back(static_cast<float>(c));
        double s = 0.0;
        if (second && k >= 4 + 2 * axis && k <= 5 + 2 * axis) {
            s = span_at(in.second.acc, static_cast<std::size_t>(axis) * np + static_cast<std::size_t>(i));
        }
        return c - s;
    };

    double* pts = v.buffers.points.data();
    std::int32_t count = 0;
    for (std::int64_t i = first; i <= last; ++i) {
        if (!dot_plot_point_passes(v, in, i)) continue;
        // The factor f scales all three coordinates. It differs from 1 only with the second
        // smoothing and depth speed both on: a depth difference of 0.5 with coefficient 4 doubles
        // the point.
        double f = 1.0;
        if (second) {
            v.dotplot_events.push_back(static_cast<std::int32_t>(i));
            if (v.depth_speed_on) f = span_at(in.second.depth_diff, static_cast<std::size_t>(i)) * v.depth_speed_coefficient;
        }
        const double x = axis_value(kx, 0, i, &v.dotplot_values_x) * f;
        double y, z;
        // On the heading circle, Y and Z lie on a circle of radius f; the Z row's value, scaled by
        // f, is kept apart as the radius.
        if (heading_circle) {
            const double h = heading_degrees(in, i) * kDegToRad;
            y = std::cos(h) * f;
            z = std::sin(h) * f;
            v.buffers.radius[static_cast<std::size_t>(count)] =
                static_cast<float>(axis_value(kz, 2, i, &v.dotplot_values_z) * f);
        } else {
            z = axis_value(kz, 2, i, &v.dotplot_values_z) * f;
            y = axis_value(ky, 1, i, &v.dotplot_values_y) * f;
        }
        pts[3 * count] = x;
        pts[3 * count + 1] = y;
        pts[3 * count + 2] = z;
        v.buffers.reference[static_cast<std::size_t>(count)] = static_cast<std::int32_t>(i - v.data_start_event);
        ++count;
    }
    v.point_count = count;
    v.first_build_done = true;

    // Extremes per axis.
    Extremes e[3];
    Extremes er;
    for (std::int32_t p = 0; p < count; ++p) {
        for (int a = 0; a < 3; ++a) {
            if (p == 0) e[a].start(pts[3 * p + a]); else e[a].add(pts[3 * p + a]);
        }
        if (heading_circle) {
            const double r = v.buffers.radius[static_cast<std::size_t>(p)];
            if (p == 0) er.start(r); else er.add(r);
        }
    }
    // On the heading circle, Y has fixed limits of −1 to 1. Z takes the radius extremes in radius
    // mode, otherwise −1 to 1.
    if (heading_circle) {
        e[1] = {-1.0, 1.0};
        e[2] = v.radius_mode ? er : Extremes{-1.0, 1.0};
    }
    // `axis_limits` 0 to 5 hold the X, Y and Z limits; get_channel_axes reads them back in mode 1.
    for (int a = 0; a < 3; ++a) {
        v.axis_limits[2 * a] = e[a].min;
        v.axis_limits[2 * a + 1] = e[a].max;
    }

    // Point histograms along each axis.
    if (!v.radius_mode && count > 0) {
        std::array<float, kPointHistogramCells>* hist[3] = {&v.axis_hist_x, &v.axis_hist_y, &v.axis_hist_z};
        for (int a = 0; a < 3; ++a) {
            if (e[a].flat()) continue;
            for (std::int32_t p = 0; p < count; ++p) {
                const int cell = static_cast<int>((pts[3 * p + a] - e[a].min) / (e[a].max - e[a].min) * (bins - 1));
                if (cell >= 0 && cell < bins) (*hist[a])[static_cast<std::size_t>(cell)] += 1.0f;
            }
        }
        // The least and greatest counts over the used cells are stored for scaling the histogram
        // display.
        auto range_of = [&](const std::array<float, kPointHistogramCells>& h, float& lo, float& hi) {
            const auto [mn, mx] = std::minmax_element(h.begin(), h.begin() + bins);
            lo = *mn;
            hi = *mx;
        };
        range_of(v.axis_hist_x, v.axis_hist_min_x, v.axis_hist_max_x);
        range_of(v.axis_hist_y, v.axis_hist_min_y, v.axis_hist_max_y);
        range_of(v.axis_hist_z, v.axis_hist_min_z, v.axis_hist_max_z);
    }

    // Normalisation.
    const bool radial = heading_circle && v.radius_mode;
    // The radius share runs from 0 at the smallest radius to 0.5 at the largest. The factor falls
    // from 1 to 0.5, or rises from 0.5 to 1 when inverted. With radii 0 to 10, r = 5 gives 0.75
    // either way. A flat radius range gives 1.
    auto radial_factor = [&](double r) {
        if (er.flat()) return 1.0;
        const double share = (r - er.min) * 0.5 / (er.max - er.min);
        return v.radius_invert ? share + 0.5 : 1.0 - share;
    };
    // Manual limits: X in `axis_limits` 8 and 9, Y in 10 and 11, Z in 12 and 13.
    const Extremes manual[3] = {{v.axis_limits[8], v.axis_limits[9]},
                                {v.axis_limits[10], v.axis_limits[11]},
                                {v.axis_limits[12], v.axis_limits[13]}};
    for (std::int32_t p = 0; p < count; ++p) {
        double& x = pts[3 * p];
        double& y = pts[3 * p + 1];
        double& z = pts[3 * p + 2];
        const double r = radial ? v.buffers.radius[static_cast<std::size_t>(p)] : 0.0;
        switch (v.normalise_mode) {
        case 1:
            // In mode 1, X is also multiplied by `normalise_scale`. In radial mode, Y and Z keep
            // the heading direction and their distance from the X axis shows the radius. On the
            // heading circle without radius mode, the fixed −1 to 1 limits make this y / 2.
            x = e[0].flat() ? 0.0 : e[0].unit(x) * v.normalise_scale;
            if (radial) {
                y *= radial_factor(r);
                z *= radial_factor(r);
            } else {
                z = e[2].unit(z);
                y = e[1].unit(y);
            }
            break;
        case 2:
            x = manual[0].unit(x);
            y = manual[1].unit(y);
            z = manual[2].unit(z);
            break;
        default:
            // With no normalisation, radial mode scales X by `normalise_scale` and Y and Z by half
            // the radial factor; otherwise all three are halved.
            if (radial) {
                x *= v.normalise_scale;
                y *= radial_factor(r) * 0.5;
                z *= radial_factor(r) * 0.5;
            } else {
                x *= 0.5;
                y *= 0.5;
                z *= 0.5;
            }
            break;
        }
    }

    // Pitch correction: turn each point in the X-Z plane by its smoothed pitch.
    if (v.pitch_correct_on && in.pitch_combo_first) {
        const bool negate = in.compass_4_neg_val < 0 && in.pitch_invert_checked;
        for (std::int32_t p = 0; p < count; ++p) {
            const std::int64_t i = v.data_start_event + v.buffers.reference[static_cast<std::size_t>(p)];
            double pitch = in.data->at(ch::pitch_smoothed, i) / 500.0 * kDegToRad;
            if (negate) pitch = -pitch;
            const double x = pts[3 * p], z = pts[3 * p + 2];
            pts[3 * p] = std::cos(pitch) * x - std::sin(pitch) * z;
            pts[3 * p + 2] = std::sin(pitch) * x + std::cos(pitch) * z;
        }
    }
    // The float copy is taken after the pitch rotation, so drawing sees the rotated points.
    copy_to_temp(v);

    // The centroid is the mean of the final positions, found once per request because the flag is
    // cleared. With no points, it divides by 1 and gives the origin. The half values are the
    // centroid scaled by 0.5.
    if (v.centroid_request) {
        double s[3] = {0, 0, 0};
        for (std::int32_t p = 0; p < count; ++p) {
            for (int a = 0; a < 3; ++a) s[a] += pts[3 * p + a];
        }
        const double n = count > 0 ? count : 1;
        v.centroid_x = s[0] / n;
        v.centroid_y = s[1] / n;
        v.centroid_z = s[2] / n;
        v.half_centroid_x = v.centroid_x * 0.5;
        v.half_centroid_y = v.centroid_y * 0.5;
        v.half_centroid_z = v.centroid_z * 0.5;
        v.centroid_request = false;
    }

    // Colouring runs before clustering, and k-means then overwrites the colours. Cluster modes 0
    // and 1 return the k-means outcome, which is empty when clustering is off. Mode 2 runs the
    // density pass only with clustering on. Other modes do neither.
    opengl_1d2d3d_dotplot_colour_arrays_new_vis(v, in);
    white_line_point(v, in);

    if (v.exclusion_on && v.exclusion_share_on) opengl_1d2d3d_dotplot_arrays_new_vis_det_sphere_percentage(v);
    if (v.cluster_mode < 2) return _1d2d3d_dotplot_kmeans_check(v, in);
    if (v.cluster_mode == 2 && v.clustering_on) _1d2d3d_dotplot_dbc_check(v, in);
    return {};
}

void opengl_1d2d3d_dotplot_colour_arrays_new_vis(Visualisation& v, const DotPlotInputs& in) {
    if (!v.vis_active || in.data == nullptr) return;
    // Without colour by channel, every point gets one map colour and no histogram is built.
    if (!v.colour_by_channel) {
        uniform_colour(v, in);
        return;
    }
    const int k = v.channel_colour;
    const std::int64_t range = v.data_stop_event - v.data_start_event;
    const int bins = std::clamp(v.hist_bins, 1, kPointHistogramCells);
    // Marked Event colouring uses the event's 0 to 255 RGB entry scaled to 0 to 1. Event 0, a
    // negative event or one past the colour table is black.
    if (k == kVisColourRowMarked) {
        for (std::int32_t p = 0; p < v.point_count; ++p) {
            const std::int64_t i = v.data_start_event + v.buffers.reference[static_cast<std::size_t>(p)];
            const std::int32_t me = in.data->at(ch::marked_events, i);
            std::array<float, 3> c{0.0f, 0.0f, 0.0f};
            if (me > 0 && static_cast<std::size_t>(me) < in.marked_event_colours.size()) {
                const auto& m = in.marked_event_colours[static_cast<std::size_t>(me)];
                c = {m[0] / 255.0f, m[1] / 255.0f, m[2] / 255.0f};
            }
            set_colour(v, static_cast<std::size_t>(p), c, v.point_alpha);
        }
        return;
    }
    auto value = [&](std::int64_t i) {
        if (k == kVisColourRowTime) {
            // The time share already carries the 0.999 scale and is used as t directly; rows above
            // the time row are differential rows offset by 49, and row 48 is channel 35 divided by
            // 100.
            return range >= 0 ? static_cast<double>(i - v.data_start_event) / static_cast<double>(range + 1) * 0.999 : 0.0;
        }
        if (k > kVisColourRowTime) return differential(in, k - 49, i);
        if (k == 48) return in.data->at(35, i) / 100.0;
        return vis_channel_value(in, k, i, true);
    };
    Extremes e;
    for (std::int32_t p = 0; p < v.point_count; ++p) {
        const double x = value(v.data_start_event + v.buffers.reference[static_cast<std::size_t>(p)]);
        if (p == 0) e.start(x); else e.add(x);
    }
    if (v.manual_colour_range) e = {v.axis_limits[14], v.axis_limits[15]};
    // Histogram cells use the same extremes as the colours, so under a manual range, values
    // outside it are left out. A flat range counts nothing.
    std::fill_n(v.colour_hist.begin(), bins, 0.0f);
    for (std::int32_t p = 0; p < v.point_count; ++p) {
        const double x = value(v.data_start_event + v.buffers.reference[static_cast<std::size_t>(p)]);
        double t;
        if (k == kVisColourRowTime) {
            t = std::clamp(x, 0.0, 1.0);
        } else {
            t = e.flat() ? 1.0 : std::clamp((x - e.min) / (e.max - e.min) * 0.999, 0.0, 1.0);
        }
        set_colour(v, static_cast<std::size_t>(p), map_colour(v, in, t), v.point_alpha);
        if (!e.flat()) {
            const int cell = static_cast<int>((bins - 1) * (x - e.min) / (e.max - e.min));
            if (cell >= 0 && cell < bins) v.colour_hist[static_cast<std::size_t>(cell)] += 1.0f;
        }
    }
    // The least and greatest counts over the used cells are stored for scaling the colour
    // histogram.
    const auto [mn, mx] = std::minmax_element(v.colour_hist.begin(), v.colour_hist.begin() + bins);
    v.colour_hist_min = *mn;
    v.colour_hist_max = *mx;
}

// ---------------------------------------------------------- second smoothings

namespace {

// Mean of `value` over the window of w points around each point whose whole
// window lies inside [0, n); other points are 0.
template <class F> void window_mean(std::int64_t n, int w, float* out, F value) {
    // Odd w takes h points on both sides; even w takes h before and h − 1 after, so w = 4 covers i
    // − 2 to i + 1 and w = 5 covers i − 2 to i + 2. The first sum is exactly the window of point
    // `before`. Each step adds the next value and drops the oldest. Points within `before` of the
    // start or `after` of the end stay 0, as does everything when n < w.
    std::fill(out, out + n, 0.0f);
    if (w < 1) return;
    const int h = w / 2;
    const int before = h, after = (w % 2 == 1) ? h : h - 1;
    if (n < w) return;
    double sum = 0.0;
    for (std::int64_t j = 0; j < w; ++j) sum += value(j);
    for (std::int64_t i = before; i + after < n; ++i) {
        out[i] = static_cast<float>(sum / w);
        if (i + after + 1 < n) sum += value(i + after + 1) - value(i - before);
    }
}

}  // namespace

void second_smoothed_acc_loop(const Visualisation& v, const DotPlotInputs& in) {
    // Writes three blocks of n smoothed values into `in.second.acc`, axis a at offset a·n; the Y
    // and Z channels are taken as the two after `acc_x`. Too small a buffer leaves it unchanged.
    const auto n = in.points;
    if (in.data == nullptr || in.second.acc.size() < 3 * static_cast<std::size_t>(n)) return;
    for (int a = 0; a < 3; ++a) {
        window_mean(n, v.acc_smoothing_window, in.second.acc.data() + a * n,
                    [&](std::int64_t j) { return in.data->at(ch::acc_x + a, j) / 4096.0; });
    }
}

void second_pitch_smoothing(const Visualisation& v, const DotPlotInputs& in) {
    // Smooths pitch in degrees, the channel divided by 500, then recomputes the depth difference,
    // which divides by this smoothed pitch.
    const auto n = in.points;
    if (in.data == nullptr || in.second.pitch.size() < static_cast<std::size_t>(n)) return;
    window_mean(n, v.pitch_smoothing_window, in.second.pitch.data(),
                [&](std::int64_t j) { return in.data->at(ch::pitch, j) / 500.0; });
    second_depth_diff(v, in);
}

void second_depth_diff(const Visualisation& v, const DotPlotInputs& in) {
    // Both the depth-difference and pitch buffers must hold n values; otherwise nothing is
    // written.
    const auto n = in.points;
    if (in.data == nullptr || in.second.depth_diff.size() < static_cast<std::size_t>(n) ||
        in.second.pitch.size() < static_cast<std::size_t>(n)) {
        return;
    }
    float* out = in.second.depth_diff.data();
    std::fill(out, out + n, 0.0f);
    const int w = v.depth_diff_window;
    if (w < 1) return;
    // The window splits like window_mean: h points before and a after. For w = 4 that is 2 and 1.
    // Outside the window's reach the output stays 0.
    const int h = w / 2;
    const int a = (w % 2 == 1) ? h : h - 1;
    for (std::int64_t i = h; i + a < n; ++i) {
        const double pitch = in.second.pitch[static_cast<std::size_t>(i)];
        // Exact zero pitch is skipped and stays 0, since sin(0) would divide by zero.
        if (pitch == 0.0) continue;
        const double dp = (in.data->at(ch::pressure_smoothed, i + a) - in.data->at(ch::pressure_smoothed, i - h)) / 100000.0;
        // A pressure rise of 10000 gives dp = 0.1; at 40 samples per second with w = 4, that is
        // 0.1 × 10.3 × 40 / 4 = 10.3, and at 30° pitch, sin = 0.5, giving 20.6.
        out[i] = static_cast<float>((dp * 10.3 * in.sampling_rate / w) / std::sin(pitch * kDegToRad));
    }
}

// --------------------------------------------------------------- centroid share

void opengl_1d2d3d_dotplot_arrays_new_vis_det_sphere_percentage(Visualisation& v) {
    const double* pts = v.buffers.points.data();
    const std::int32_t n = v.point_count;
    // With auto centroid, the centroid is recomputed from the current points; otherwise the stored
    // one is used.
    if (v.auto_centroid && n > 0) {
        double s[3] = {0, 0, 0};
        for (std::int32_t p = 0; p < n; ++p) {
            for (int a = 0; a < 3; ++a) s[a] += pts[3 * p + a];
        }
        v.centroid_x = s[0] / n;
        v.centroid_y = s[1] / n;
        v.centroid_z = s[2] / n;
    }
    // A point counts as inside when strictly closer than half the exclusion radius; 50 of 200
    // points inside gives 25%. k-means instead excludes points at or within that distance.
    const double limit = v.exclusion_radius * 0.5;
    std::int32_t inside = 0;
    for (std::int32_t p = 0; p < n; ++p) {
        const double dx = pts[3 * p] - v.centroid_x, dy = pts[3 * p + 1] - v.centroid_y, dz = pts[3 * p + 2] - v.centroid_z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < limit) ++inside;
    }
    v.exclusion_percentage = n > 0 ? static_cast<float>(100.0 * inside / n) : 0.0f;
    v.half_centroid_x = v.centroid_x * 0.5;
    v.half_centroid_y = v.centroid_y * 0.5;
    v.half_centroid_z = v.centroid_z * 0.5;
}

// ----------------------------------------------------------- clustering position

std::array<double, 3> get_channel_axes(const Visualisation& v, const DotPlotInputs& in, int mode,
                                       std::int64_t event_number, int axis_1, int axis_2, int axis_3,
                                       bool subtract_smoothed_acc, std::array<double, 3>* raw_out) {
    // Computes one event's clustering position with the same row rules as the XYZ build. The
    // heading circle gives a bare cosine and sine with no radius, and the special row gives time
    // on X and 0 elsewhere. No depth-speed factor, pitch rotation or `normalise_scale` is applied.
    const int rows[3] = {axis_1, axis_2, axis_3};
    const bool heading_circle = axis_2 == kVisRowSpecial;
    const auto np = static_cast<std::size_t>(in.points);
    std::array<double, 3> out{};
    for (int a = 0; a < 3; ++a) {
        const int k = rows[a];
        double val;
        if (heading_circle && a > 0) {
            const double h = heading_degrees(in, event_number) * kDegToRad;
            val = a == 1 ? std::cos(h) : std::sin(h);
        } else if (k == kVisRowSpecial) {
            val = a == 0 ? time_position(v, event_number) : 0.0;
        } else if (k > kVisRowSpecial) {
            val = differential(in, a == 2 ? k - 50 : k - 51, event_number);
        } else {
            val = vis_channel_value(in, k, event_number, true);
            if (subtract_smoothed_acc && k >= 4 + 2 * a && k <= 5 + 2 * a) {
                val -= span_at(in.second.acc, static_cast<std::size_t>(a) * np + static_cast<std::size_t>(event_number));
            }
        }
        out[a] = val;
    }
    // The raw values are taken before any limit mapping.
    if (raw_out != nullptr) *raw_out = out;
    // Mode 1 maps with `axis_limits` 0 to 5 and mode 2 with 8 to 13, onto −1 to 1, then halves.
    // Limits 2 and 6 with value 5 give (0.75 − 0.5) × 2 = 0.5, then 0.25. Mode 0, or equal limits,
    // only halves.
    for (int a = 0; a < 3; ++a) {
        double lo = 0, hi = 0;
        if (mode == 1) {
            lo = v.axis_limits[2 * a];
            hi = v.axis_limits[2 * a + 1];
        } else if (mode == 2) {
            lo = v.axis_limits[8 + 2 * a];
            hi = v.axis_limits[9 + 2 * a];
        }
        if (mode != 0 && hi != lo) out[a] = ((out[a] - lo) / (hi - lo) - 0.5) * 2.0;
        out[a] *= 0.5;
    }
    return out;
}

// -------------------------------------------------------------------- k-means

namespace {

// Clustering positions of the instance's points (3 floats each), and their
// values before normalisation when `raw` is given.
std::vector<float> clustering_positions(const Visualisation& v, const DotPlotInputs& in,
                                        std::vector<double>* raw = nullptr) {
    // One position per kept point, found through its reference offset and normalised by the
    // instance's current mode and limits.
    std::vector<float> pos(3 * static_cast<std::size_t>(v.point_count));
    if (raw != nullptr) raw->assign(pos.size(), 0.0);
    for (std::int32_t p = 0; p < v.point_count; ++p) {
        const std::int64_t i = v.data_start_event + v.buffers.reference[static_cast<std::size_t>(p)];
        std::array<double, 3> r{};
        const auto u = get_channel_axes(v, in, v.normalise_mode, i, v.channel_x, v.channel_y, v.channel_z,
                                        v.second_smoothing_on, &r);
        for (int a = 0; a < 3; ++a) {
            pos[3 * static_cast<std::size_t>(p) + a] = static_cast<float>(u[a]);
            if (raw != nullptr) (*raw)[3 * static_cast<std::size_t>(p) + a] = r[a];
        }
    }
    return pos;
}

double distance3(const float* u, double x, double y, double z) {
    const double dx = u[0] - x, dy = u[1] - y, dz = u[2] - z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

namespace {

// Population statistics from running sums. The variance is floored at 0 against rounding: the
// values 1 and 3 give mean 2 and variance 10 / 2 − 4 = 1.
struct Moments {
    double sum = 0, sum_sq = 0;
    std::int32_t n = 0;
    void add(double x) {
        sum += x;
        sum_sq += x * x;
        ++n;
    }
    double mean() const { return n > 0 ? sum / n : 0.0; }
    double variance() const { return n > 0 ? std::max(sum_sq / n - mean() * mean(), 0.0) : 0.0; }
};

bool grey_point(const Visualisation& v, std::size_t p) {
    const float* c = v.buffers.colours.data() + 4 * p;
    return c[0] < kGreyLimit && c[1] < kGreyLimit && c[2] < kGreyLimit;
}

}  // namespace

// Excursions of the path out of the exclusion sphere and back, walking the
// points in order; returns false (after telling the user) when there are
// more than 9,999 of them.
bool excursion_analysis(Visualisation& v, const DotPlotInputs& in, const std::vector<float>& pos,
                        const std::vector<double>& raw) {
    const auto np = static_cast<std::size_t>(v.point_count);
    // Only nodes below the clamped node count get statistics; the rest are reset.
    const int k = std::clamp(v.node_count, 0, kMaxClusterNodes);
    const double limit = v.exclusion_radius * 0.5;
    v.loops.clear();
    v.loop_count = 0;
    v.loop_max_node = 0;
    auto inside = [&](std::size_t p) {
        return distance3(pos.data() + 3 * p, v.centroid_x, v.centroid_y, v.centroid_z) <= limit;
    };
    // The first point only sets the starting state. An excursion starts when a point leaves the
    // sphere after being inside it, so a path that begins outside counts only from its first exit.
    // An excursion still open at the last point is not recorded.
    bool was_inside = np > 0 && inside(0);
    bool in_loop = false;
    std::size_t farthest = 0;
    double farthest_d = -1.0;
    std::int32_t loops_seen = 0;
    for (std::size_t p = 1; p < np; ++p) {
        const bool now_inside = inside(p);
        if (!now_inside) {
            if (was_inside) {
                in_loop = true;
                farthest_d = -1.0;
            }
            if (in_loop) {
                const double d = distance3(pos.data() + 3 * p, v.centroid_x, v.centroid_y, v.centroid_z);
                if (d > farthest_d) {
                    farthest_d = d;
                    farthest = p;
                }
            }
        } else if (in_loop) {
            // Back inside: the loop is complete.
            in_loop = false;
            // Past the loop limit, stay-on-top is dropped while the message shows and then
            // restored from `in.stay_on_top`; all loops are discarded.
            if (++loops_seen > kMaxExcursionLoops) {
                if (in.ui != nullptr) {
                    in.ui->set_stay_on_top(false);
                    in.ui->show_message(kTooManyLoopsMessage);
                    in.ui->set_stay_on_top(in.stay_on_top);
                }
                v.loops.clear();
                v.loop_count = 0;
                return false;
            }
            // The loop's farthest point names its node. A point that is unassigned or grey gives
            // no loop, and neither does one beyond the node radius when the radius limit is on.
            const int node = v.buffers.node_tag[farthest];
            if (node < 0 || grey_point(v, farthest)) {
                was_inside = now_inside;
                continue;
            }
            const float* u = pos.data() + 3 * farthest;
            if (v.node_radius_limit_on && distance3(u, v.node_x[node], v.node_y[node], v.node_z[node]) > v.node_radius * 0.5) {
                was_inside = now_inside;
                continue;
            }
            const std::int64_t i = v.data_start_event + v.buffers.reference[farthest];
            v.loops.push_back({static_cast<std::int32_t>(i), static_cast<float>(farthest_d), u[0], u[1], u[2],
                               static_cast<float>(in.data->at(ch::vedba, i) / 4096.0),
                               static_cast<float>(in.data->at(ch::vesba, i) / 4096.0), node});
        }
        was_inside = now_inside;
    }
    v.loop_count = static_cast<std::int32_t>(v.loops.size());

    // Per node: the loops that end in it.
    std::array<Moments, kMaxClusterNodes> dist{}, vedba{}, vesba{};
    std::array<std::array<Moments, 3>, kMaxClusterNodes> position{};
    // The loop distance is from the centroid as recorded. Alternatively it is measured from the
    // node over the enabled axes only: with only X enabled, it is |x − node x|. `loop_max_node`
    // ends one past the highest node that has loops.
    for (const ExcursionLoop& l : v.loops) {
        const int n = l.node;
        double d = l.distance;
        if (v.loop_distance_from_node) {
            const double dx = v.loop_axis_x_on ? l.x - v.node_x[n] : 0.0;
            const double dy = v.loop_axis_y_on ? l.y - v.node_y[n] : 0.0;
            const double dz = v.loop_axis_z_on ? l.z - v.node_z[n] : 0.0;
            d = std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        dist[n].add(d);
        vedba[n].add(l.vedba);
        vesba[n].add(l.vesba);
        position[n][0].add(l.x);
        position[n][1].add(l.y);
        position[n][2].add(l.z);
        v.loop_max_node = std::max(v.loop_max_node, n + 1);
    }
    for (int n = 0; n < kMaxClusterNodes; ++n) {
        NodeLoopStatistics& s = v.node_loop_statistics[n];
        s = NodeLoopStatistics{};
        if (n >= k) continue;
        s.count = dist[n].n;
        s.mean_distance = dist[n].mean();
        s.var_distance = dist[n].variance();
        s.sd_distance = std::sqrt(s.var_distance);
        s.mean_vedba = vedba[n].mean();
        s.var_vedba = vedba[n].variance();
        s.sd_vedba = std::sqrt(s.var_vedba);
        s.mean_vesba = vesba[n].mean();
        s.var_vesba = vesba[n].variance();
        s.sd_vesba = std::sqrt(s.var_vesba);
        for (int a = 0; a < 3; ++a) {
            s.mean_position[a] = position[n][a].mean();
            s.var_position[a] = position[n][a].variance();
            s.sd_position[a] = std::sqrt(s.var_position[a]);
        }
    }

    // Per node: its points' distances and raw axis values.
    std::array<Moments, kMaxClusterNodes> pd{};
    std::array<std::array<Moments, 3>, kMaxClusterNodes> pr{};
    // Point statistics cover every assigned point, grey or not, using its node distance from the
    // last k-means pass and its values before normalisation.
    for (std::size_t p = 0; p < np; ++p) {
        const int n = v.buffers.node_tag[p];
        if (n < 0) continue;
        pd[n].add(v.buffers.node_dist[p]);
        for (int a = 0; a < 3; ++a) pr[n][a].add(raw[3 * p + a]);
    }
    for (int n = 0; n < kMaxClusterNodes; ++n) {
        NodePointStatistics& s = v.node_point_statistics[n];
        s = NodePointStatistics{};
        if (n >= k) continue;
        s.count = pd[n].n;
        s.mean_distance = pd[n].mean();
        s.var_distance = pd[n].variance();
        for (int a = 0; a < 3; ++a) {
            s.mean_raw[a] = pr[n][a].mean();
            s.var_raw[a] = pr[n][a].variance();
        }
    }
    return true;
}

KmeansOutcome _1d2d3d_dotplot_kmeans_check(Visualisation& v, const DotPlotInputs& in) {
    KmeansOutcome outcome;
    // `ran` is set only when clustering is on and data exists; otherwise the outcome is all
    // defaults.
    if (!v.clustering_on || in.data == nullptr) return outcome;
    outcome.ran = true;
    const auto& colours = kmeans_node_colour();

    // Cluster mode other than 0 copies the manual nodes. Mode 0 starts from random positions drawn
    // from `in.rng`, or from a local generator when none is given.
    if (v.cluster_mode != 0) {
        v.node_count = std::clamp(v.manual_node_count, 0, kMaxClusterNodes);
        for (int n = 0; n < v.node_count; ++n) {
            v.node_x[n] = v.manual_node_x[n];
            v.node_y[n] = v.manual_node_y[n];
            v.node_z[n] = v.manual_node_z[n];
        }
    } else {
        v.node_count = std::clamp(v.node_count, 0, kMaxClusterNodes);
        Random15 fallback;
        Random15& rng = in.rng != nullptr ? *in.rng : fallback;
        for (int n = 0; n < v.node_count; ++n) {
            v.node_x[n] = static_cast<float>(rng.next() % 200 - 100) / 100.0f;
            v.node_y[n] = static_cast<float>(rng.next() % 200 - 100) / 100.0f;
            v.node_z[n] = static_cast<float>(rng.next() % 200 - 100) / 100.0f;
        }
    }

    const auto np = static_cast<std::size_t>(v.point_count);
    InstanceBuffers& b = v.buffers;
    const int k = v.node_count;
    v.kmeans_iterations = 0;
    if (k > 0) {
        std::vector<double> raw;
        const std::vector<float> pos = clustering_positions(v, in, &raw);
        // `node_tag` −1 means unassigned. `prev_node_tag` starts at 0, so on the first pass,
        // points assigned to node 0 do not count as changes.
        b.node_tag.assign(np, -1);
        b.prev_node_tag.assign(np, 0);
        b.node_dist.assign(np, 0.0f);
        const double ex_limit = v.exclusion_radius * 0.5;
        v.kmeans_running = true;
        for (int iteration = 1; iteration <= kKmeansIterations; ++iteration) {
            v.kmeans_iterations = iteration;
            std::int64_t changes = 0;
            for (std::size_t p = 0; p < np; ++p) {
                const float* u = pos.data() + 3 * p;
                // Points at or within half the exclusion radius of the centroid stay unassigned on
                // every pass.
                if (v.exclusion_on && distance3(u, v.centroid_x, v.centroid_y, v.centroid_z) <= ex_limit) {
                    b.node_tag[p] = -1;
                    continue;
                }
                // Nearest node wins; on a tie the lower-numbered node keeps the point.
                int best = 0;
                double best_d = distance3(u, v.node_x[0], v.node_y[0], v.node_z[0]);
                for (int n = 1; n < k; ++n) {
                    const double d = distance3(u, v.node_x[n], v.node_y[n], v.node_z[n]);
                    if (d < best_d) {
                        best_d = d;
                        best = n;
                    }
                }
                b.node_tag[p] = best;
                b.node_dist[p] = static_cast<float>(best_d);
                if (best != b.prev_node_tag[p]) ++changes;
            }
            // A node with no points keeps min 100000 and max 0, which no shading then reads.
            for (int n = 0; n < k; ++n) {
                v.node_max_dist[n] = 0.0f;
                v.node_min_dist[n] = 100000.0f;
                v.node_sum_x[n] = v.node_sum_y[n] = v.node_sum_z[n] = 0.0f;
                v.node_point_count[n] = 0;
            }
            for (std::size_t p = 0; p < np; ++p) {
                const int n = b.node_tag[p];
                if (n < 0) continue;
                v.node_max_dist[n] = std::max(v.node_max_dist[n], b.node_dist[p]);
                v.node_min_dist[n] = std::min(v.node_min_dist[n], b.node_dist[p]);
            }
            // Colours: grey inside the exclusion sphere, else the node colour
            // shaded from 1 at the node to 0.4 at its farthest point.
            for (std::size_t p = 0; p < np; ++p) {
                const int n = b.node_tag[p];
                if (n < 0) {
                    set_colour(v, p, {kGrey, kGrey, kGrey}, 0.5f);
                    continue;
                }
                const float alpha = colours[4 * n + 3];
                // With highlighting on, nodes other than the 1-based highlighted one are dimmed to
                // 0.2 grey.
                if (v.highlight_node_on && n + 1 != v.highlighted_node) {
                    set_colour(v, p, {0.2f, 0.2f, 0.2f}, alpha);
                    continue;
                }
                // With node distances from 0.1 to 0.5, a point at 0.3 gets (0.5 − 0.3) × 0.6 / 0.4
                // + 0.4 = 0.7. A node whose points are all at one distance gets full colour.
                const double span = v.node_max_dist[n] - v.node_min_dist[n];
                const double shade = span > 0 ? (v.node_max_dist[n] - b.node_dist[p]) * 0.6 / span + 0.4 : 1.0;
                set_colour(v, p,
                           {static_cast<float>(colours[4 * n] * shade), static_cast<float>(colours[4 * n + 1] * shade),
                            static_cast<float>(colours[4 * n + 2] * shade)},
                           alpha);
            }
            for (std::size_t p = 0; p < np; ++p) {
                const int n = b.node_tag[p];
                if (n < 0) continue;
                v.node_sum_x[n] += pos[3 * p];
                v.node_sum_y[n] += pos[3 * p + 1];
                v.node_sum_z[n] += pos[3 * p + 2];
                ++v.node_point_count[n];
            }
            // Each node with points moves to the mean of its points; an empty node stays put and
            // is counted in `nodes_empty`.
            v.nodes_used = 0;
            v.nodes_empty = 0;
            for (int n = 0; n < k; ++n) {
                v.node_prev_x[n] = v.node_x[n];
                v.node_prev_y[n] = v.node_y[n];
                v.node_prev_z[n] = v.node_z[n];
                if (v.node_point_count[n] > 0) {
                    v.node_x[n] = v.node_sum_x[n] / static_cast<float>(v.node_point_count[n]);
                    v.node_y[n] = v.node_sum_y[n] / static_cast<float>(v.node_point_count[n]);
                    v.node_z[n] = v.node_sum_z[n] / static_cast<float>(v.node_point_count[n]);
                    ++v.nodes_used;
                } else {
                    ++v.nodes_empty;
                }
            }
            // Unassigned points keep their earlier tag, so falling into the exclusion sphere does
            // not count as a change.
            for (std::size_t p = 0; p < np; ++p) {
                if (b.node_tag[p] >= 0) b.prev_node_tag[p] = b.node_tag[p];
            }
            // With live k-means, the view redraws after every pass.
            if (v.kmeans_live && in.draw_frame) in.draw_frame();
            // Converged when fewer than 1 in 1000 points changed node (an
            // instance without points has nothing left to move).
            if (np == 0 || static_cast<double>(changes) / static_cast<double>(np) < 0.001) break;
        }
        v.kmeans_running = false;

        // After the last pass, points beyond half the node radius from their final node are greyed
        // but keep their tag. The grey test then gives them cluster number 0.
        if (v.node_radius_limit_on) {
            for (std::size_t p = 0; p < np; ++p) {
                const int n = b.node_tag[p];
                if (n < 0) continue;
                if (distance3(pos.data() + 3 * p, v.node_x[n], v.node_y[n], v.node_z[n]) > v.node_radius * 0.5) {
                    set_colour(v, p, {kGrey, kGrey, kGrey}, 0.5f);
                }
            }
        }
        if (in.draw_frame) in.draw_frame();

        // Cluster number per data point: node + 1, 0 for grey points.
        b.cluster_numbers.assign(static_cast<std::size_t>(std::max<std::int64_t>(in.points, 0)), 0);
        for (std::size_t p = 0; p < np; ++p) {
            const std::int64_t i = v.data_start_event + b.reference[p];
            if (i < 0 || i >= in.points) continue;
            const float* c = b.colours.data() + 4 * p;
            const bool grey = c[0] < kGreyLimit && c[1] < kGreyLimit && c[2] < kGreyLimit;
            b.cluster_numbers[static_cast<std::size_t>(i)] = (grey || b.node_tag[p] < 0) ? 0 : b.node_tag[p] + 1;
        }

        // Clusters into the Marked Event channel. Marked Events hold 1 to 9:
        // clusters 10 and above are not written (their points get 0).
        if (v.clusters_to_marked_events) {
            std::int32_t* me = in.data->row(ch::marked_events);
            const std::int64_t n_pts = std::min<std::int64_t>(in.points, in.data->points());
            if (me != nullptr) {
                // With cluster node 0, the current Marked Events are first saved into
                // `temporary_array`, as far as it reaches, and then every point is overwritten.
                // Otherwise only points of the chosen cluster take the value clamped to 0 to 9,
                // and all others keep their events. Without a Marked Event row, nothing is written
                // and the outcome flag stays clear.
                if (v.cluster_event_node == 0) {
                    const auto keep = std::min<std::size_t>(in.temporary_array.size(), static_cast<std::size_t>(n_pts));
                    std::copy_n(me, keep, in.temporary_array.begin());
                    for (std::int64_t i = 0; i < n_pts; ++i) {
                        const std::int32_t c = b.cluster_numbers[static_cast<std::size_t>(i)];
                        me[i] = (c >= 1 && c <= 9) ? c : 0;
                    }
                } else {
                    const std::int32_t value = std::clamp(v.cluster_event_value, 0, 9);
                    for (std::int64_t i = 0; i < n_pts; ++i) {
                        if (b.cluster_numbers[static_cast<std::size_t>(i)] == v.cluster_event_node) me[i] = value;
                    }
                }
                outcome.marked_events_changed = true;
            }
        }
        // Consecutive k-means asks the caller to build the next pass as a histogram.
        if (v.kmeans_consecutive) outcome.build_next_as_histogram = true;
        // The excursion analysis runs only with distant loops and exclusion both on. If it gives
        // up, clustering is switched off and the outcome reports it.
        if (v.distant_loops_on && v.exclusion_on) {
            if (!excursion_analysis(v, in, pos, raw)) {
                v.clustering_on = false;
                outcome.clustering_switched_off = true;
            }
        }
        // Clusters into the bitwise channel: bit n − 1 for cluster n. The
        // whole-recording bitwise array keeps 16 bits, so clusters 1 to 16 only.
        if (v.clusters_to_bitwise) {
            // Every kept point of the range is written, and grey or unassigned points get 0.
            // Cluster 3 writes 4.
            for (std::size_t p = 0; p < np; ++p) {
                const std::int64_t i = v.data_start_event + b.reference[p];
                const std::int32_t c = (i >= 0 && i < in.points) ? b.cluster_numbers[static_cast<std::size_t>(i)] : 0;
                in.data->set(ch::bitwise, i, (c >= 1 && c <= 16) ? (1 << (c - 1)) : 0);
            }
            outcome.bitwise_changed = true;
        }
    } else {
        // With no nodes, every cluster number is 0 and the iteration count stays 0.
        b.cluster_numbers.assign(static_cast<std::size_t>(std::max<std::int64_t>(in.points, 0)), 0);
    }
    return outcome;
}

// --------------------------------------------------------- density neighbours

bool check_neighbours(Visualisation& v, const DotPlotInputs&, std::int32_t current_point,
                      std::span<const float> positions) {
    // Each neighbour list holds its count in element 0 followed by up to four point indices. The
    // scan stops once the current point's own list is full.
    constexpr int kSlots = 4;
    const auto n = static_cast<std::int32_t>(v.neighbour_lists.size());
    if (current_point < 0 || current_point >= n) return false;
    auto& mine = v.neighbour_lists[static_cast<std::size_t>(current_point)];
    const float* u = positions.data() + 3 * static_cast<std::size_t>(current_point);
    const double radius = v.neighbour_radius;
    bool found = false;
    for (std::int32_t q = 0; q < n && mine[0] < kSlots; ++q) {
        if (q == current_point) continue;  // a point is not its own neighbour
        const float* w = positions.data() + 3 * static_cast<std::size_t>(q);
        // `neighbour_radius` is compared with the distance directly, not halved as the exclusion
        // and node radii are.
        if (distance3(u, w[0], w[1], w[2]) > radius) continue;
        found = true;
        // Links are made both ways where room allows, the found point is marked, and duplicates
        // are avoided by searching each list's filled part.
        auto& theirs = v.neighbour_lists[static_cast<std::size_t>(q)];
        const bool already_mine = std::find(mine.begin() + 1, mine.begin() + 1 + mine[0], q) != mine.begin() + 1 + mine[0];
        if (!already_mine) mine[static_cast<std::size_t>(1 + mine[0]++)] = q;
        v.cluster_mark[static_cast<std::size_t>(q)] = 1;
        const bool lists_me =
            std::find(theirs.begin() + 1, theirs.begin() + 1 + theirs[0], current_point) != theirs.begin() + 1 + theirs[0];
        if (theirs[0] < kSlots && !lists_me) theirs[static_cast<std::size_t>(1 + theirs[0]++)] = current_point;
        // Each point enters the queue once.
        if (!v.neighbour_visited[static_cast<std::size_t>(q)]) {
            v.neighbour_visited[static_cast<std::size_t>(q)] = true;
            v.neighbour_queue.push_back(q);
        }
    }
    return found;
}

void _1d2d3d_dotplot_dbc_check(Visualisation& v, const DotPlotInputs& in) {
    // All per-point density state is reset and sized to the point count, each list zeroed, before
    // the data check, so even with no data the state matches the point count.
    v.neighbour_lists.clear();
    v.neighbour_visited.clear();
    v.cluster_mark.clear();
    v.neighbour_queue.clear();
    const auto np = static_cast<std::size_t>(v.point_count);
    v.neighbour_lists.assign(np, std::vector<std::int32_t>{0, 0, 0, 0, 0});
    v.neighbour_visited.assign(np, false);
    v.cluster_mark.assign(np, 0);
    if (in.data == nullptr) return;
    const std::vector<float> pos = clustering_positions(v, in);
    // Points are checked in order. A point's own list may already hold entries added while earlier
    // points were checked, which leaves it fewer free slots.
    for (std::size_t p = 0; p < np; ++p) check_neighbours(v, in, static_cast<std::int32_t>(p), pos);
    // The console message is sent only when a console callback is set.
    if (in.console) in.console("Done!");
}

}  // namespace zark
