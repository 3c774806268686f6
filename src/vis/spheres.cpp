#include "vis/spheres.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/channel_catalogue.h"
#include "core/vis_channel_table.h"
#include "core/angle_tables.h"
#include "core/point_blocks.h"
#include "core/vector_registers.h"
#include "vis/builder_range.h"
#include "vis/meshes.h"
#include "vis/row_values.h"

namespace zark {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

using builder_range::clamped_range;
using builder_range::differential_value;
using builder_range::label_range;
using builder_range::take_range;

bool passes_cell_and_event(const Visualisation& v, const DotPlotInputs& in, std::int64_t i) {
    if (!in.sky_selected.empty()) {
        const std::int32_t cell = in.data->at(113, i);
        if (cell < 0 || static_cast<std::size_t>(cell) >= in.sky_selected.size() ||
            !in.sky_selected[static_cast<std::size_t>(cell)])
            return false;
    }
    return v.marked_events_filter == 0 ||
           (v.marked_events_filter == 10 ? in.data->at(ch::marked_events, i) > 0
                                         : in.data->at(ch::marked_events, i) == v.marked_events_filter);
}

bool passes_event(const Visualisation& v, const DotPlotInputs& in, std::int64_t i) {
    if (v.marked_events_filter == 0) return true;
    const std::int32_t me = in.data->at(ch::marked_events, i);
    return v.marked_events_filter == 10 ? me > 0 : me == v.marked_events_filter;
}

// Sizes the point buffers for a range. The points and references are not
// cleared here: a build writes them from the first on and then clears the
// rest with zero_points_after(), so each is written once.
void size_point_buffers(Visualisation& v, std::int64_t range_points) {
    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(range_points, 0));
    InstanceBuffers& b = v.buffers;
    b.points.resize(3 * n);
    b.colours.resize(4 * n);
    b.temp_points.resize(3 * n);
    b.reference.resize(n);
    if (!v.first_build_done || b.temp_origin.size() != 3 * n) b.temp_origin.assign(3 * n, 0.0f);
}

// Zeroes the points and references after the first `count`.
void zero_points_after(Visualisation& v, std::int64_t count) {
    InstanceBuffers& b = v.buffers;
    const auto c = static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
    if (3 * c < b.points.size()) std::fill(b.points.begin() + static_cast<std::ptrdiff_t>(3 * c), b.points.end(), 0.0);
    if (c < b.reference.size()) std::fill(b.reference.begin() + static_cast<std::ptrdiff_t>(c), b.reference.end(), 0);
}

// The point after the last whose data point lies before the left white
// line. The builders here write the references rising with the points, so
// the points before the line are a prefix of them.
void white_line_point(Visualisation& v, const DotPlotInputs& in) {
    const std::int64_t slider = in.left_extreme + in.white_line_1 - v.data_start_event;
    const std::int32_t* ref = v.buffers.reference.data();
    const std::int32_t* end = ref + std::max(v.point_count, 0);
    v.white_line_point = static_cast<std::int32_t>(
        std::partition_point(ref, end, [slider](std::int32_t r) { return r < slider; }) - ref);
}

std::array<float, 3> map_colour(const Visualisation& v, const DotPlotInputs& in, double t) {
    const int entry = static_cast<int>(std::clamp(t, 0.0, 1.0) * 999.0);
    std::span<const double> bank = v.use_designer_map ? in.designer_map : in.colour_bank;
    const std::size_t map = v.use_designer_map ? 0 : static_cast<std::size_t>(std::max(v.colour_map_index, 0));
    const std::size_t at = (map * 1000 + static_cast<std::size_t>(entry)) * 3;
    if (at + 2 >= bank.size()) return {0.0f, 0.0f, 0.0f};
    return {static_cast<float>(bank[at]), static_cast<float>(bank[at + 1]), static_cast<float>(bank[at + 2])};
}

// The one colour of every point when the points are not coloured by a channel.
std::array<float, 3> uniform_colour(const Visualisation& v, const DotPlotInputs& in) {
    double p = v.colour_position / 1000.0;
    if (p < 0.0 || p > 1.0) p = 0.0;
    return map_colour(v, in, p);
}

void set_colour(Visualisation& v, std::size_t p, std::array<float, 3> c, float alpha) {
    float* out = v.buffers.colours.data() + 4 * p;
    out[0] = c[0]; out[1] = c[1]; out[2] = c[2]; out[3] = alpha;
}

// Colours of the points by a value per point (null: one colour of the map).
template <class F> void colour_points(Visualisation& v, const DotPlotInputs& in, F value) {
    const auto n = static_cast<std::size_t>(std::max(v.point_count, 0));
    if (!v.colour_by_channel) {
        const auto c = uniform_colour(v, in);
        for_point_pieces(0, static_cast<std::int64_t>(n), kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
            for (auto k = static_cast<std::size_t>(b); k < static_cast<std::size_t>(e); ++k) set_colour(v, k, c, v.point_alpha);
        });
        return;
    }
    double lo = 0, hi = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double x = value(k);
        if (k == 0) lo = hi = x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    if (v.manual_colour_range) { lo = v.axis_limits[14]; hi = v.axis_limits[15]; }
    for (std::size_t k = 0; k < n; ++k) {
        const double t = hi > lo ? std::clamp((value(k) - lo) / (hi - lo) * 0.999, 0.0, 1.0) : 1.0;
        set_colour(v, k, map_colour(v, in, t), v.point_alpha);
    }
}

// The colours by a table row stored as integers, when its points hold few
// distinct integers: each integer's colour worked out once, exactly as
// colour_points() works it out for a point. False (nothing done) otherwise.
bool colour_points_by_integers(Visualisation& v, const DotPlotInputs& in, const RowValues& row) {
    const auto n = static_cast<std::size_t>(std::max(v.point_count, 0));
    if (!v.colour_by_channel || row.kind != 0 || n == 0) return false;
    const std::int32_t* p = row.p[0] + v.data_start_event;
    const std::int32_t* ref = v.buffers.reference.data();
    std::int32_t imin = p[ref[0]], imax = imin;
    for (std::size_t k = 0; k < n; ++k) {
        imin = std::min(imin, p[ref[k]]);
        imax = std::max(imax, p[ref[k]]);
    }
    const std::int64_t span = static_cast<std::int64_t>(imax) - imin + 1;
    if (span > static_cast<std::int64_t>(n / 2)) return false;
    // A value rises with its integer: the extremes are those of the integers.
    double lo = (imin - row.off[0]) / row.div, hi = (imax - row.off[0]) / row.div;
    if (v.manual_colour_range) { lo = v.axis_limits[14]; hi = v.axis_limits[15]; }
    std::vector<std::array<float, 3>> colours(static_cast<std::size_t>(span));
    for (std::int64_t j = 0; j < span; ++j) {
        const double x = (imin + j - row.off[0]) / row.div;
        const double t = hi > lo ? std::clamp((x - lo) / (hi - lo) * 0.999, 0.0, 1.0) : 1.0;
        colours[static_cast<std::size_t>(j)] = map_colour(v, in, t);
    }
    for (std::size_t k = 0; k < n; ++k) set_colour(v, k, colours[static_cast<std::size_t>(p[ref[k]] - imin)], v.point_alpha);
    return true;
}

std::array<double, 3> unit(std::array<double, 3> a) {
    const double m = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    if (!(m > 0)) return {0, 0, 0};
    return {a[0] / m, a[1] / m, a[2] / m};
}

double raw_channel(const DotPlotInputs& in, int channel, std::int64_t i) {
    double off = 0;
    if (channel == ch::mag_x) off = in.magxoff;
    if (channel == ch::mag_y) off = in.magyoff;
    if (channel == ch::mag_z) off = in.magzoff;
    return in.data->at(channel, i) - off;
}

std::array<double, 3> triple(const DotPlotInputs& in, int first, std::int64_t i) {
    return {raw_channel(in, first, i), raw_channel(in, first + 1, i), raw_channel(in, first + 2, i)};
}

double magnitude_g(const DotPlotInputs& in, int first, std::int64_t i) {
    const auto t = triple(in, first, i);
    return std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]) / 4096.0;
}

// Heading-pitch direction: (1, 0, 0) turned by the pitch in the X-Y plane,
// then by the heading in the X-Z plane.
std::array<double, 3> heading_pitch_direction(double pitch_deg, double heading_deg) {
    const double p = pitch_deg * kDeg, h = heading_deg * kDeg;
    const double x = std::cos(p), y = std::sin(p);
    return {x * std::cos(h), y, x * std::sin(h)};
}

double table_value(const DotPlotInputs& in, int k, std::int64_t i, int) { return vis_channel_value(in, k, i, false); }

// Sines and cosines of the angle counts of row[first, first + len): from the
// kept table of the counts' product with `radians_per_count` where there is
// one, else worked out into scratch rows of the range.
struct AngleCounts {
    std::shared_ptr<const SinCosTable> table;
    std::unique_ptr<double[]> s, c;
    std::int64_t first = 0;
    double sin_of(const std::int32_t* row, std::int64_t i) const {
        return table ? table->sin_of(row[i]) : s[static_cast<std::size_t>(i - first)];
    }
    double cos_of(const std::int32_t* row, std::int64_t i) const {
        return table ? table->cos_of(row[i]) : c[static_cast<std::size_t>(i - first)];
    }
};

AngleCounts angle_counts(const std::int32_t* row, std::int64_t first, std::int64_t len, double radians_per_count) {
    AngleCounts a;
    a.first = first;
    if (len <= 0) return a;
    a.table = kept_sin_cos_table(radians_per_count, count_range(row + first, len), len);
    if (a.table) return a;
    // Written in full before they are read: not cleared first.
    a.s.reset(new double[static_cast<std::size_t>(len)]);
    a.c.reset(new double[static_cast<std::size_t>(len)]);
    sines_and_cosines(row + first, len, [radians_per_count](std::int32_t x) { return x * radians_per_count; }, a.s.get(),
                      a.c.get());
    return a;
}

}  // namespace

// ------------------------------------------------------------------ ball

void calculate_opengl_ball_array_new_vis(Visualisation& v, const DotPlotInputs& in) {
    if (!v.vis_active || in.data == nullptr) return;
    take_range(v, in);
    label_range(v, in);
    // Plain names (not a structured binding): the pieces' lambdas capture them.
    const auto range = clamped_range(v, in);
    const std::int64_t first = range.first, last = range.second;
    size_point_buffers(v, last - first + 1);
    const double gain = v.ball_height_scale / 100.0;
    const int source = v.channel_x == 1 ? ch::mag_x : v.channel_x == 2 ? ch::mag_smoothed_x : ch::acc_smoothed_x;
    const int hrow = std::clamp(v.channel_y, 0, 47);

    const RowValues height = row_values(in, hrow, 0, &table_value);
    const bool every_point = in.sky_selected.empty() && v.marked_events_filter == 0;
    double hmin = 0, hmax = 0;
    bool any = false;
    std::pair<std::int32_t, std::int32_t> span{0, -1};  // the stored integers of a table row
    if (height.kind == 0 && first <= last) span = integer_extremes(height.p[0], first, last);
    if (every_point && height.kind == 0 && first <= last) {
        hmin = (span.first - height.off[0]) / height.div;
        hmax = (span.second - height.off[0]) / height.div;
    } else {
        for (std::int64_t i = first; i <= last; ++i) {
            if (!every_point && !passes_cell_and_event(v, in, i)) continue;
            const double h = height.at(i);
            if (!any) { hmin = hmax = h; any = true; }
            hmin = std::min(hmin, h);
            hmax = std::max(hmax, h);
        }
    }
    v.axis_limits[0] = hmin;
    v.axis_limits[1] = hmax;
    if (v.ball_manual_height) { hmin = v.axis_limits[8]; hmax = v.axis_limits[9]; }

    const ChannelMatrix& rows = *in.data;
    const std::int32_t* sx = rows.row(source);
    const std::int32_t* sy = rows.row(source + 1);
    const std::int32_t* sz = rows.row(source + 2);
    const double ox = source == ch::mag_x ? in.magxoff : 0.0, oy = source == ch::mag_x ? in.magyoff : 0.0,
                 oz = source == ch::mag_x ? in.magzoff : 0.0;
    const bool direct = sx && sy && sz && rows.points() >= in.points;
    auto factor = [&](double h) { return hmax != hmin ? 1.0 + (h - hmin) * gain / (hmax - hmin) : 1.0; };
    // A table row with few distinct integers: each integer's factor once.
    std::vector<double> factors;
    const std::int64_t distinct = static_cast<std::int64_t>(span.second) - span.first + 1;
    if (height.kind == 0 && distinct > 0 && distinct <= (last - first + 1) / 2) {
        factors.resize(static_cast<std::size_t>(distinct));
        for (std::int64_t k = 0; k < distinct; ++k)
            factors[static_cast<std::size_t>(k)] = factor((span.first + k - height.off[0]) / height.div);
    }
    float* tmp = v.buffers.temp_points.data();
    double* pts = v.buffers.points.data();
    std::int32_t* reference = v.buffers.reference.data();
    const auto place = [&](std::int32_t k, std::int64_t i) {
        const double f = factors.empty() ? factor(height.at(i)) : factors[static_cast<std::size_t>(height.p[0][i] - span.first)];
        const auto u = unit(direct ? std::array<double, 3>{sx[i] - ox, sy[i] - oy, sz[i] - oz} : triple(in, source, i));
        pts[3 * k] = u[0] * f;
        pts[3 * k + 1] = u[1] * f;
        pts[3 * k + 2] = u[2] * f;
        // The float copy the drawing takes, written beside the point.
        tmp[3 * k] = static_cast<float>(pts[3 * k]);
        tmp[3 * k + 1] = static_cast<float>(pts[3 * k + 1]);
        tmp[3 * k + 2] = static_cast<float>(pts[3 * k + 2]);
        reference[k] = static_cast<std::int32_t>(i - v.data_start_event);
    };
    std::int32_t count = 0;
    if (every_point && direct && height.kind != 2) {  // (heights read straight from rows too)
        // Every point of the range, point i at i − first, read straight from
        // the rows: pieces on the point threads, each point its own.
        for_point_pieces(first, last + 1, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t i = b; i < e; ++i) place(static_cast<std::int32_t>(i - first), i);
        });
        count = static_cast<std::int32_t>(std::max<std::int64_t>(last - first + 1, 0));
    } else {
        for (std::int64_t i = first; i <= last; ++i) {
            if (!every_point && !passes_cell_and_event(v, in, i)) continue;
            place(count++, i);
        }
    }
    v.point_count = count;
    zero_points_after(v, count);
    v.first_build_done = true;
    calculate_opengl_ball_colour_array_new_vis(v, in);
    white_line_point(v, in);
}

void calculate_opengl_ball_colour_array_new_vis(Visualisation& v, const DotPlotInputs& in) {
    if (!v.vis_active || in.data == nullptr) return;
    const int k = v.channel_colour;
    const std::int64_t range = std::max<std::int64_t>(v.data_stop_event - v.data_start_event, 1);
    const RowValues row = row_values(in, std::clamp(k, 0, 47), 0, &table_value);
    if (k >= 0 && k <= 47 && colour_points_by_integers(v, in, row)) return;
    colour_points(v, in, [&](std::size_t p) {
        const std::int64_t i = v.data_start_event + v.buffers.reference[p];
        if (k == 48) return static_cast<double>(i - v.data_start_event) / static_cast<double>(range);
        if (k > 48) return differential_value(in, k - 49, i);
        return row.at(i);
    });
}

// ------------------------------------------------------------------ orientation sphere

std::array<double, 3> rotate_point_by_quat(const std::array<double, 3>& p, const std::array<float, 4>& q) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    // v' = v + 2w (q × v) + 2 q × (q × v)
    const double tx = 2 * (y * p[2] - z * p[1]), ty = 2 * (z * p[0] - x * p[2]), tz = 2 * (x * p[1] - y * p[0]);
    return {p[0] + w * tx + (y * tz - z * ty), p[1] + w * ty + (z * tx - x * tz), p[2] + w * tz + (x * ty - y * tx)};
}

std::int32_t round_half_away(double x) {
    auto t = static_cast<std::int64_t>(x);
    const double f = x - static_cast<double>(t);  // exact: x and t share their exponent range
    // Without branches: the fraction's side is as good as random from point to point.
    t += static_cast<std::int64_t>(f >= 0.5) - static_cast<std::int64_t>(f <= -0.5);
    return static_cast<std::int32_t>(t);
}

std::int32_t folded_heading_change(std::int32_t previous, std::int32_t current) {
    constexpr std::int64_t kHalfTurn = 737280, kTurn = 1474560;
    std::int64_t d = std::llabs(static_cast<std::int64_t>(current) - previous);
    if (d >= kTurn) d %= kTurn;  // counts of one turn (the rule) need no division
    if (d > kHalfTurn) d = kTurn - d;
    return static_cast<std::int32_t>(d);
}

namespace {

// The orientation sphere over every point of its range, both angles read
// from kept tables: what one piece of points needs, as plain pointers.
struct OsphereRun {
    const std::int32_t* heading_row = nullptr;
    const std::int32_t* pitch_row = nullptr;
    const double* heading_sc = nullptr;  // sine and cosine of count c at 2 (c − heading_lo)
    const double* pitch_sc = nullptr;    // the same for the pitch (unused with the pitch ignored)
    std::int32_t heading_lo = 0, pitch_lo = 0;
    double* pts = nullptr;
    float* tmp = nullptr;
    std::int32_t* reference = nullptr;
    std::int32_t* pitch_change = nullptr;
    std::int32_t* heading_change = nullptr;
    std::int32_t* turn_cosine = nullptr;
    float* colours = nullptr;  // the uniform colour written beside each point; null: left to the colour pass
    std::array<float, 4> colour{};
    std::int64_t first = 0, n = 0, start = 0;  // range start, point count, data_start_event
};

// Points [b, e) of the range: the direction of each point from the tables,
// the change channels from the point before (for every point but the
// range's first), the point halved (on the spiral: X and Z scaled by its
// place in time) with its float copy, reference and, with `Colour`, colour,
// all in one pass. The very expressions of the point-at-a-time loop, so the
// same bits on any number of threads.
template <bool Flat, bool AbsDiff, bool Spiral, bool Colour>
void osphere_piece(const OsphereRun& r, std::int64_t b, std::int64_t e) {
    // Everything the loop reads of `r` held in locals: the stores below
    // would otherwise have the compiler read each field again per point.
    const std::int32_t* const heading_row = r.heading_row;
    const std::int32_t* const pitch_row = r.pitch_row;
    const double* const heading_sc = r.heading_sc;
    const double* const pitch_sc = r.pitch_sc;
    const std::int32_t heading_lo = r.heading_lo, pitch_lo = r.pitch_lo;
    double* const pts = r.pts;
    float* const tmp = r.tmp;
    float* const colours = r.colours;
    std::int32_t* const reference = r.reference;
    std::int32_t* const pitch_change = r.pitch_change;
    std::int32_t* const heading_change = r.heading_change;
    std::int32_t* const turn_cosine = r.turn_cosine;
    const std::int64_t first = r.first, n = r.n, start = r.start;
    const float c0 = r.colour[0], c1 = r.colour[1], c2 = r.colour[2], c3 = r.colour[3];

    const auto direction = [&](std::int64_t i) -> std::array<double, 3> {
        double sp = 0.0, cp = 1.0;
        if constexpr (!Flat) {
            const double* ps = pitch_sc + 2 * static_cast<std::size_t>(pitch_row[i] - pitch_lo);
            sp = ps[0];
            cp = ps[1];
        }
        const double* hs = heading_sc + 2 * static_cast<std::size_t>(heading_row[i] - heading_lo);
        return {cp * hs[1], sp, cp * hs[0]};
    };
    std::array<double, 3> previous = b > first ? direction(b - 1) : std::array<double, 3>{};
    // The heading table (about 23 MiB over a whole circle) is larger than
    // the caches and a point's entry lies anywhere in it: its line is asked
    // for a few points ahead, so that its wait overlaps the points between.
    constexpr std::int64_t kAhead = 16;
    for (std::int64_t i = b; i < e; ++i) {
        if (i + kAhead < e)
            __builtin_prefetch(heading_sc + 2 * static_cast<std::size_t>(heading_row[i + kAhead] - heading_lo));
        const std::array<double, 3> dir = direction(i);
        if (i > first) {
            std::int32_t dp = pitch_row[i] - pitch_row[i - 1];
            if constexpr (AbsDiff) dp = std::abs(dp);
            pitch_change[i] = dp;
            heading_change[i] = folded_heading_change(heading_row[i - 1], heading_row[i]);
            double c = dir[0] * previous[0] + dir[1] * previous[1] + dir[2] * previous[2];
            if constexpr (AbsDiff) c = std::fabs(c);
            turn_cosine[i] = round_half_away(4096.0 * c);
        }
        previous = dir;
        const std::int64_t k = i - first;
        std::array<double, 3> p = dir;
        if constexpr (Spiral) {
            const double s = n > 1 ? static_cast<double>(k) / static_cast<double>(n - 1) : 1.0;
            p[0] *= s;
            p[2] *= s;
        }
        const double x = p[0] * 0.5, y = p[1] * 0.5, z = p[2] * 0.5;
        double* out = pts + 3 * k;
        out[0] = x;
        out[1] = y;
        out[2] = z;
        float* drawn = tmp + 3 * k;
        drawn[0] = static_cast<float>(x);
        drawn[1] = static_cast<float>(y);
        drawn[2] = static_cast<float>(z);
        reference[k] = static_cast<std::int32_t>(i - start);
        if constexpr (Colour) {
            float* colour = colours + 4 * k;
            colour[0] = c0;
            colour[1] = c1;
            colour[2] = c2;
            colour[3] = c3;
        }
    }
}

#if defined(__x86_64__)
// The same points four at a time in 256-bit registers, for processors with
// AVX2: the table entries gathered, the turn from the point before taken
// from the directions shifted by one lane, the heading change folded in
// 64-bit lanes (a group with a change of a whole turn or more takes the
// point-at-a-time fold). Every lane rounds as the point-at-a-time loop does:
// no multiply is fused with an add (the target leaves out FMA), the turn
// cosine × 4096 lies well inside 32 bits (the directions are unit vectors),
// and the float copy is rounded by the same conversion. The range's first
// point and the points after the last whole group go through osphere_piece.
template <bool Flat, bool AbsDiff, bool Spiral, bool Colour>
[[gnu::target("avx2")]] void osphere_piece_wide(const OsphereRun& r, std::int64_t b, std::int64_t e) {
    const std::int64_t first = r.first;
    std::int64_t i = b;
    if (i == first && i < e) {
        osphere_piece<Flat, AbsDiff, Spiral, Colour>(r, i, i + 1);
        ++i;
    }
    const std::int64_t end = i + (e - i) / 4 * 4;
    if (i < end) {
        const std::int32_t* const heading_row = r.heading_row;
        const std::int32_t* const pitch_row = r.pitch_row;
        const double* const heading_sc = r.heading_sc;
        const double* const pitch_sc = r.pitch_sc;
        double* const pts = r.pts;
        float* const tmp = r.tmp;
        float* const colours = r.colours;
        std::int32_t* const reference = r.reference;
        std::int32_t* const pitch_change = r.pitch_change;
        std::int32_t* const heading_change = r.heading_change;
        std::int32_t* const turn_cosine = r.turn_cosine;
        const std::int32_t heading_lo = r.heading_lo, pitch_lo = r.pitch_lo;
        const std::int64_t n = r.n, start = r.start;
        const __m128i heading_lo4 = _mm_set1_epi32(heading_lo), pitch_lo4 = _mm_set1_epi32(pitch_lo);
        const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
        const __m256i low_halves = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
        const __m256i zero = _mm256_setzero_si256();
        constexpr std::int64_t kHalfTurn = 737280, kTurn = 1474560;
        const __m256i turn = _mm256_set1_epi64x(kTurn), turn_less_one = _mm256_set1_epi64x(kTurn - 1),
                      half_turn = _mm256_set1_epi64x(kHalfTurn);
        const __m256d half = _mm256_set1_pd(0.5), minus_half = _mm256_set1_pd(-0.5), scale = _mm256_set1_pd(4096.0),
                      sign = _mm256_set1_pd(-0.0);
        const __m128 colour = _mm_loadu_ps(r.colour.data());
        const __m256d every = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));  // gather mask: every lane
        // The direction of the point before the first group, in every lane.
        __m256d previous0, previous1, previous2;
        {
            double sp = 0.0, cp = 1.0;
            if constexpr (!Flat) {
                const double* ps = pitch_sc + 2 * static_cast<std::size_t>(pitch_row[i - 1] - pitch_lo);
                sp = ps[0];
                cp = ps[1];
            }
            const double* hs = heading_sc + 2 * static_cast<std::size_t>(heading_row[i - 1] - heading_lo);
            previous0 = _mm256_set1_pd(cp * hs[1]);
            previous1 = _mm256_set1_pd(sp);
            previous2 = _mm256_set1_pd(cp * hs[0]);
        }
        constexpr std::int64_t kAhead = 16;
        for (; i < end; i += 4) {
            if (i + 3 + kAhead < e)
                for (int a = 0; a < 4; ++a)
                    __builtin_prefetch(heading_sc + 2 * static_cast<std::size_t>(heading_row[i + a + kAhead] - heading_lo));
            const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(heading_row + i));
            const __m128i h_before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(heading_row + i - 1));
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pitch_row + i));
            const __m128i p_before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pitch_row + i - 1));
            const __m128i h_at = _mm_slli_epi32(_mm_sub_epi32(h, heading_lo4), 1);
            const __m256d hsin = _mm256_mask_i32gather_pd(_mm256_setzero_pd(), heading_sc, h_at, every, 8);
            const __m256d hcos = _mm256_mask_i32gather_pd(_mm256_setzero_pd(), heading_sc + 1, h_at, every, 8);
            __m256d psin = _mm256_setzero_pd(), pcos = _mm256_set1_pd(1.0);
            if constexpr (!Flat) {
                const __m128i p_at = _mm_slli_epi32(_mm_sub_epi32(p, pitch_lo4), 1);
                psin = _mm256_mask_i32gather_pd(_mm256_setzero_pd(), pitch_sc, p_at, every, 8);
                pcos = _mm256_mask_i32gather_pd(_mm256_setzero_pd(), pitch_sc + 1, p_at, every, 8);
            }
            const __m256d d0 = _mm256_mul_pd(pcos, hcos), d1 = psin, d2 = _mm256_mul_pd(pcos, hsin);
            // The directions of the points before: lanes moved up one, the
            // last point of the group before in the first lane.
            const __m256d q0 = _mm256_blend_pd(_mm256_permute4x64_pd(d0, 0x90), previous0, 1);
            const __m256d q1 = _mm256_blend_pd(_mm256_permute4x64_pd(d1, 0x90), previous1, 1);
            const __m256d q2 = _mm256_blend_pd(_mm256_permute4x64_pd(d2, 0x90), previous2, 1);
            previous0 = _mm256_permute4x64_pd(d0, 0xFF);
            previous1 = _mm256_permute4x64_pd(d1, 0xFF);
            previous2 = _mm256_permute4x64_pd(d2, 0xFF);

            __m256d c = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(d0, q0), _mm256_mul_pd(d1, q1)), _mm256_mul_pd(d2, q2));
            if constexpr (AbsDiff) c = _mm256_andnot_pd(sign, c);
            const __m256d x4096 = _mm256_mul_pd(scale, c);
            const __m128i t = _mm256_cvttpd_epi32(x4096);
            const __m256d f = _mm256_sub_pd(x4096, _mm256_cvtepi32_pd(t));
            const __m128i up = _mm256_castsi256_si128(
                _mm256_permutevar8x32_epi32(_mm256_castpd_si256(_mm256_cmp_pd(f, half, _CMP_GE_OQ)), low_halves));
            const __m128i down = _mm256_castsi256_si128(
                _mm256_permutevar8x32_epi32(_mm256_castpd_si256(_mm256_cmp_pd(f, minus_half, _CMP_LE_OQ)), low_halves));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(turn_cosine + i), _mm_add_epi32(_mm_sub_epi32(t, up), down));

            __m128i dp = _mm_sub_epi32(p, p_before);
            if constexpr (AbsDiff) dp = _mm_abs_epi32(dp);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pitch_change + i), dp);

            __m256i dh = _mm256_sub_epi64(_mm256_cvtepi32_epi64(h), _mm256_cvtepi32_epi64(h_before));
            dh = _mm256_blendv_epi8(dh, _mm256_sub_epi64(zero, dh), _mm256_cmpgt_epi64(zero, dh));
            if (_mm256_movemask_epi8(_mm256_cmpgt_epi64(dh, turn_less_one)) != 0) {
                for (int a = 0; a < 4; ++a)
                    heading_change[i + a] = folded_heading_change(heading_row[i + a - 1], heading_row[i + a]);
            } else {
                dh = _mm256_blendv_epi8(dh, _mm256_sub_epi64(turn, dh), _mm256_cmpgt_epi64(dh, half_turn));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(heading_change + i),
                                 _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(dh, low_halves)));
            }

            const std::int64_t k = i - first;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(reference + k),
                             _mm_add_epi32(_mm_set1_epi32(static_cast<std::int32_t>(i - start)), steps));
            __m256d p0 = d0, p2 = d2;
            if constexpr (Spiral) {
                const __m256d s = n > 1 ? _mm256_div_pd(_mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(static_cast<std::int32_t>(k)), steps)),
                                                        _mm256_set1_pd(static_cast<double>(n - 1)))
                                        : _mm256_set1_pd(1.0);
                p0 = _mm256_mul_pd(p0, s);
                p2 = _mm256_mul_pd(p2, s);
            }
            const __m256d x = _mm256_mul_pd(p0, half), y = _mm256_mul_pd(d1, half), z = _mm256_mul_pd(p2, half);
            // x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3
            const __m128d xl = _mm256_castpd256_pd128(x), xh = _mm256_extractf128_pd(x, 1);
            const __m128d yl = _mm256_castpd256_pd128(y), yh = _mm256_extractf128_pd(y, 1);
            const __m128d zl = _mm256_castpd256_pd128(z), zh = _mm256_extractf128_pd(z, 1);
            const __m256d out0 = _mm256_set_m128d(_mm_shuffle_pd(zl, xl, 2), _mm_unpacklo_pd(xl, yl));
            const __m256d out1 = _mm256_set_m128d(_mm_unpacklo_pd(xh, yh), _mm_unpackhi_pd(yl, zl));
            const __m256d out2 = _mm256_set_m128d(_mm_unpackhi_pd(yh, zh), _mm_shuffle_pd(zh, xh, 2));
            double* out = pts + 3 * k;
            _mm256_storeu_pd(out, out0);
            _mm256_storeu_pd(out + 4, out1);
            _mm256_storeu_pd(out + 8, out2);
            float* drawn = tmp + 3 * k;
            _mm_storeu_ps(drawn, _mm256_cvtpd_ps(out0));
            _mm_storeu_ps(drawn + 4, _mm256_cvtpd_ps(out1));
            _mm_storeu_ps(drawn + 8, _mm256_cvtpd_ps(out2));
            if constexpr (Colour) {
                float* at = colours + 4 * k;
                _mm_storeu_ps(at, colour);
                _mm_storeu_ps(at + 4, colour);
                _mm_storeu_ps(at + 8, colour);
                _mm_storeu_ps(at + 12, colour);
            }
        }
        // The upper halves cleared before any code without AVX runs again
        // (the compiler leaves them dirty on a tail call to the piece below).
        _mm256_zeroupper();
    }
    if (end < e) osphere_piece<Flat, AbsDiff, Spiral, Colour>(r, end, e);
}
#endif

using OspherePiece = void (*)(const OsphereRun&, std::int64_t, std::int64_t);

template <int Flags> constexpr OspherePiece osphere_piece_of() {
    return &osphere_piece<(Flags & 1) != 0, (Flags & 2) != 0, (Flags & 4) != 0, (Flags & 8) != 0>;
}

template <int... F> constexpr std::array<OspherePiece, sizeof...(F)> osphere_pieces(std::integer_sequence<int, F...>) {
    return {osphere_piece_of<F>()...};
}

#if defined(__x86_64__)
template <int Flags> constexpr OspherePiece osphere_wide_piece_of() {
    return &osphere_piece_wide<(Flags & 1) != 0, (Flags & 2) != 0, (Flags & 4) != 0, (Flags & 8) != 0>;
}

template <int... F>
constexpr std::array<OspherePiece, sizeof...(F)> osphere_wide_pieces(std::integer_sequence<int, F...>) {
    return {osphere_wide_piece_of<F>()...};
}
#endif

}  // namespace

void create_osphere_arrays_new_vis(Visualisation& v, const DotPlotInputs& in, const OsphereOptions& opt) {
    if (!v.vis_active || in.data == nullptr) return;
    take_range(v, in);
    label_range(v, in);
    // Plain names (not a structured binding): the pieces' lambdas capture them.
    const auto range = clamped_range(v, in);
    const std::int64_t first = range.first, last = range.second;
    size_point_buffers(v, last - first + 1);
    std::int64_t n = 0;
    if (v.marked_events_filter == 0) n = std::max<std::int64_t>(last - first + 1, 0);
    else
        for (std::int64_t i = first; i <= last; ++i)
            if (passes_event(v, in, i)) ++n;

    // Sines and cosines of the heading and pitch counts of the range, read
    // per point from the kept tables of angle counts; worked out into scratch
    // rows where a row has no table (a short row of a wide range).
    const std::int64_t len = std::max<std::int64_t>(last - first + 1, 0);
    ChannelMatrix& m = *in.data;
    const std::int32_t* heading_row = static_cast<const ChannelMatrix&>(m).row(ch::heading);
    const std::int32_t* pitch_row = static_cast<const ChannelMatrix&>(m).row(ch::pitch);
    if (heading_row == nullptr || pitch_row == nullptr || m.points() < in.points) {
        zero_points_after(v, 0);
        return;
    }
    constexpr double kPitchRadiansPerCount = std::numbers::pi / 180.0 / 500.0;
    const AngleCounts heading_sc = angle_counts(heading_row, first, len, kHeadingRadiansPerCount);
    const AngleCounts pitch_sc =
        v.osphere_ignore_pitch ? AngleCounts{} : angle_counts(pitch_row, first, len, kPitchRadiansPerCount);
    const bool flat = v.osphere_ignore_pitch;
    std::int32_t* pitch_change = m.row(62);
    std::int32_t* heading_change = m.row(63);
    std::int32_t* turn_cosine = m.row(64);

    double* pts = v.buffers.points.data();
    float* tmp = v.buffers.temp_points.data();
    std::int32_t* reference = v.buffers.reference.data();
    // (1, 0, 0) turned by the pitch in the X-Y plane, then by the heading in the X-Z plane.
    const auto direction = [&](std::int64_t i) -> std::array<double, 3> {
        const double sp = flat ? 0.0 : pitch_sc.sin_of(pitch_row, i), cp = flat ? 1.0 : pitch_sc.cos_of(pitch_row, i);
        return {cp * heading_sc.cos_of(heading_row, i), sp, cp * heading_sc.sin_of(heading_row, i)};
    };
    // The changes from the point before (`previous`, direction `previous_dir`) to point i.
    const auto changes = [&](std::int64_t previous, const std::array<double, 3>& previous_dir, std::int64_t i,
                             const std::array<double, 3>& dir) {
        std::int32_t dp = pitch_row[i] - pitch_row[previous];
        if (opt.abs_diff) dp = std::abs(dp);
        pitch_change[i] = dp;
        heading_change[i] = folded_heading_change(heading_row[previous], heading_row[i]);
        double c = dir[0] * previous_dir[0] + dir[1] * previous_dir[1] + dir[2] * previous_dir[2];
        if (opt.abs_diff) c = std::fabs(c);
        turn_cosine[i] = round_half_away(4096.0 * c);
    };
    const auto store = [&](std::int32_t k, std::int64_t i, const std::array<double, 3>& p) {
        pts[3 * k] = p[0] * 0.5;
        pts[3 * k + 1] = p[1] * 0.5;
        pts[3 * k + 2] = p[2] * 0.5;
        tmp[3 * k] = static_cast<float>(pts[3 * k]);
        tmp[3 * k + 1] = static_cast<float>(pts[3 * k + 1]);
        tmp[3 * k + 2] = static_cast<float>(pts[3 * k + 2]);
        reference[k] = static_cast<std::int32_t>(i - v.data_start_event);
    };
    // The first point at the centre, the last on the sphere.
    const auto spiral = [&](std::int64_t k, std::array<double, 3>& p) {
        const double s = n > 1 ? static_cast<double>(k) / static_cast<double>(n - 1) : 1.0;
        p[0] *= s;
        p[2] *= s;
    };
    std::int32_t k = 0;
    bool coloured = false;  // the colours written with the points
    if (v.marked_events_filter == 0 && !v.osphere_quaternion_mode && heading_sc.table &&
        (flat || pitch_sc.table)) {
        // Every point of the range from the kept tables: one pass writes the
        // points, their float copy, references, change channels and, when
        // the points share one colour, their colours.
        OsphereRun r;
        r.heading_row = heading_row;
        r.pitch_row = pitch_row;
        r.heading_sc = heading_sc.table->sc.data();
        r.heading_lo = static_cast<std::int32_t>(heading_sc.table->lo);
        if (!flat) {
            r.pitch_sc = pitch_sc.table->sc.data();
            r.pitch_lo = static_cast<std::int32_t>(pitch_sc.table->lo);
        }
        r.pts = pts;
        r.tmp = tmp;
        r.reference = reference;
        r.pitch_change = pitch_change;
        r.heading_change = heading_change;
        r.turn_cosine = turn_cosine;
        coloured = !v.colour_by_channel && v.buffers.colours.size() >= 4 * static_cast<std::size_t>(len);
        if (coloured) {
            const auto c = uniform_colour(v, in);
            r.colours = v.buffers.colours.data();
            r.colour = {c[0], c[1], c[2], static_cast<float>(v.point_alpha)};
        }
        r.first = first;
        r.n = n;
        r.start = v.data_start_event;
        static constexpr auto kPieces = osphere_pieces(std::make_integer_sequence<int, 16>{});
        const int flags = (flat ? 1 : 0) | (opt.abs_diff ? 2 : 0) | (v.osphere_spiral ? 4 : 0) | (coloured ? 8 : 0);
        OspherePiece piece = kPieces[static_cast<std::size_t>(flags)];
#if defined(__x86_64__)
        static constexpr auto kWidePieces = osphere_wide_pieces(std::make_integer_sequence<int, 16>{});
        if (opt.lanes == OsphereLanes::widest && processor_registers() != VectorRegisters::basic)
            piece = kWidePieces[static_cast<std::size_t>(flags)];
#endif
        for_point_pieces(first, last + 1, kPointsPerThread, [&](std::int64_t b, std::int64_t e) { piece(r, b, e); });
        k = static_cast<std::int32_t>(len);
    } else if (v.marked_events_filter == 0 && !v.osphere_quaternion_mode) {
        // Every point of the range, point i at k = i − first: pieces on the
        // point threads, each taking the direction of the point before its
        // first from the same tables (every value is the one the loop below
        // gives, on any number of threads).
        for_point_pieces(first, last + 1, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
            std::array<double, 3> previous_dir = b > first ? direction(b - 1) : std::array<double, 3>{};
            for (std::int64_t i = b; i < e; ++i) {
                const std::array<double, 3> dir = direction(i);
                if (i > first) changes(i - 1, previous_dir, i, dir);
                previous_dir = dir;
                std::array<double, 3> p = dir;
                if (v.osphere_spiral) spiral(i - first, p);
                store(static_cast<std::int32_t>(i - first), i, p);
            }
        });
        k = static_cast<std::int32_t>(len);
    } else {
        std::int64_t previous = -1;
        std::array<double, 3> previous_dir{};
        for (std::int64_t i = first; i <= last; ++i) {
            if (v.marked_events_filter != 0 && !passes_event(v, in, i)) continue;
            const std::array<double, 3> dir = direction(i);
            std::array<double, 3> p = dir;
            if (v.osphere_quaternion_mode) {
                std::array<float, 4> q{0, 0, 0, 1};
                p = (opt.quaternion && opt.quaternion(i, q)) ? rotate_point_by_quat({-1, 0, 0}, q) : std::array<double, 3>{0, 0, 0};
            } else if (v.osphere_spiral) {
                spiral(k, p);
            }
            if (previous >= 0) changes(previous, previous_dir, i, dir);
            previous = i;
            previous_dir = dir;
            store(k, i, p);
            ++k;
        }
    }
    v.point_count = k;
    zero_points_after(v, k);
    v.first_build_done = true;
    if (in.points > 0) in.data->set(62, 0, 0);
    if (!coloured) create_osphere_array_colour_new_vis(v, in);
    white_line_point(v, in);
}

void create_osphere_array_colour_new_vis(Visualisation& v, const DotPlotInputs& in) {
    if (!v.vis_active || in.data == nullptr) return;
    const int k = v.channel_x;
    const auto n = static_cast<std::size_t>(std::max(v.point_count, 0));
    if (v.colour_by_channel && k == 49) {
        // Marked Event colours; black with full alpha where there is none.
        for (std::size_t p = 0; p < n; ++p) {
            const std::int32_t me = in.data->at(ch::marked_events, v.data_start_event + v.buffers.reference[p]);
            if (me <= 0 || static_cast<std::size_t>(me) >= in.marked_event_colours.size()) {
                set_colour(v, p, {0, 0, 0}, 1.0f);
                continue;
            }
            const auto& c = in.marked_event_colours[static_cast<std::size_t>(me)];
            set_colour(v, p, {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f}, v.point_alpha);
        }
        return;
    }
    colour_points(v, in, [&](std::size_t p) {
        const std::int64_t i = v.data_start_event + v.buffers.reference[p];
        switch (k) {
        case 48: return n > 0 ? static_cast<double>(p) / static_cast<double>(n) * 0.999 : 0.0;
        case 50: return in.data->at(62, i) / 500.0;
        case 51: return in.data->at(63, i) / 4096.0;
        case 52: return in.data->at(64, i) / 500.0;
        default: return vis_channel_value(in, std::clamp(k, 0, 47), i, false);
        }
    });
}

// ------------------------------------------------------------------ orientation cells

namespace {

// Rings and cells of resolution R (no limit on the count).
OrientationCellGrid layout(int r) {
    OrientationCellGrid g;
    g.resolution = r;
    g.cos_accept = std::cos(std::asin(std::min(2 * kPi / r, 1.0)));
    g.accept_angle = std::acos(std::clamp(g.cos_accept, -1.0, 1.0));
    for (double theta = kPi / r; theta < kPi; theta += 2 * kPi / r) {
        const int m = std::max(1, static_cast<int>(r * std::sin(theta)));
        g.ring_first.push_back(g.cells());
        g.ring_count.push_back(m);
        g.ring_theta.push_back(theta);
        g.ring_sin.push_back(std::sin(theta));
        g.ring_cos.push_back(std::cos(theta));
        const double step = 2 * kPi / m;
        int placed = 0;
        for (double phi = 0; phi < 2 * kPi && placed < m; phi += step, ++placed) {
            g.directions.push_back(static_cast<float>(std::cos(theta - kPi)));
            g.directions.push_back(static_cast<float>(std::sin(theta) * std::cos(phi)));
            g.directions.push_back(static_cast<float>(std::sin(theta) * std::sin(phi)));
        }
        g.ring_count.back() = placed;
    }
    return g;
}

// acos(r) within 2e-8 (a polynomial in |r| times √(1 − |r|)): it only
// places the rings and azimuths searched, each widened by far more than that,
// so the search still holds every cell that accepts.
double acos_near(double r) {
    r = std::clamp(r, -1.0, 1.0);
    const double a = std::fabs(r);
    const double p =
        ((((((-0.0012624911 * a + 0.0066700901) * a - 0.0170881256) * a + 0.0308918810) * a - 0.0501743046) * a +
          0.0889789874) * a - 0.2145988016) * a + 1.5707963050;
    const double v = p * std::sqrt(1.0 - a);
    return r < 0 ? kPi - v : v;
}
constexpr double kAcosNearError = 1e-6;  // well above the polynomial's 2e-8

bool accepts(const OrientationCellGrid& g, int c, double x, double y, double z) {
    const float* d = g.directions.data() + 3 * c;
    return d[0] * x + d[1] * y + d[2] * z > g.cos_accept;
}

}  // namespace

int orientation_grid_resolution(int requested) {
    // Cells of resolution r, counted as the layout places them.
    auto count = [](int r) {
        long long total = 0;
        for (double theta = kPi / r; theta < kPi; theta += 2 * kPi / r)
            total += std::max(1, static_cast<int>(r * std::sin(theta)));
        return total;
    };
    int r = std::clamp(requested, 7, 2000);
    while (r > 7 && count(r) > kOrientationMaxCells) --r;
    return r;
}

OrientationCellGrid build_orientation_cells(int requested_resolution) {
    return layout(orientation_grid_resolution(requested_resolution));
}

int OrientationCellGrid::lookup_scan(double x, double y, double z) const {
    const double m = std::sqrt(x * x + y * y + z * z);
    if (!(m > 0)) return -1;
    x /= m; y /= m; z /= m;
    for (int c = 0; c < cells(); ++c)
        if (accepts(*this, c, x, y, z)) return c;
    return -1;
}

int OrientationCellGrid::lookup(double x, double y, double z) const {
    const double m = std::sqrt(x * x + y * y + z * z);
    if (!(m > 0) || ring_theta.empty() || resolution <= 0) return -1;
    x /= m; y /= m; z /= m;
    // The vector's polar angle from −x (near: the ring test below allows for it).
    const double theta = acos_near(-x);
    double phi = std::atan2(z, y);
    if (phi < 0) phi += 2 * kPi;
    const double alpha = accept_angle + kAcosNearError;
    const double sin_t = std::sqrt(std::max(0.0, 1.0 - x * x)), cos_t = -x;
    // Rings in order; a ring further in polar angle than the acceptance angle
    // (with a margin for rounding) holds no accepting cell. The rings stand
    // π/R + k·2π/R apart: only those of k near (θ − π/R) / (2π/R) can pass
    // the test (one more each side for rounding).
    const double spacing = 2 * kPi / resolution;
    const double reach = (alpha + 1e-4) / spacing + 1;
    const double centre = (theta - kPi / resolution) / spacing;
    const auto rings = static_cast<std::ptrdiff_t>(ring_theta.size());
    const std::ptrdiff_t k_lo = std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(std::floor(centre - reach)));
    const std::ptrdiff_t k_hi = std::min<std::ptrdiff_t>(rings - 1, static_cast<std::ptrdiff_t>(std::ceil(centre + reach)));
    for (std::ptrdiff_t kk = k_lo; kk <= k_hi; ++kk) {
        const auto k = static_cast<std::size_t>(kk);
        const double tk = ring_theta[k];
        if (std::fabs(tk - theta) > alpha + 1e-4) continue;
        const int count = ring_count[k], start = ring_first[k];
        const double sk = ring_sin[k];
        double half_window = kPi;  // every cell of the ring may accept
        if (sin_t * sk > 1e-9) {
            const double rhs = (cos_accept - cos_t * ring_cos[k]) / (sin_t * sk);
            if (rhs > 1 + 1e-4) continue;
            if (rhs > -1) half_window = acos_near(std::min(rhs, 1.0)) + kAcosNearError;
        }
        const double step = 2 * kPi / count;
        int best = -1;
        if (half_window >= kPi - step) {
            for (int j = 0; j < count; ++j)
                if (accepts(*this, start + j, x, y, z)) { best = start + j; break; }
        } else {
            // The cells near the vector's azimuth, one more on each side for rounding.
            const int lo = static_cast<int>(std::floor((phi - half_window) / step)) - 1;
            const int hi = static_cast<int>(std::ceil((phi + half_window) / step)) + 1;
            for (int j = lo; j <= hi; ++j) {
                int jj = j < 0 ? j + count : j >= count ? j - count : j;
                if (jj < 0 || jj >= count) jj = ((j % count) + count) % count;
                if ((best < 0 || start + jj < best) && accepts(*this, start + jj, x, y, z)) best = start + jj;
            }
        }
        if (best >= 0) return best;
    }
    return -1;
}

namespace {

// The patch of a unit vector: its face (by the largest component), and the
// square of the face its other two components, divided by that one, fall in.
int patch_of(double x, double y, double z, int side, double half_side) {
    const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    int face;
    double a, b;
    // (A product with the reciprocal: the patch allows far more than its rounding.)
    if (ax >= ay && ax >= az) {
        face = x >= 0 ? 0 : 1;
        const double r = 1.0 / ax;
        a = y * r;
        b = z * r;
    } else if (ay >= az) {
        face = y >= 0 ? 2 : 3;
        const double r = 1.0 / ay;
        a = x * r;
        b = z * r;
    } else {
        face = z >= 0 ? 4 : 5;
        const double r = 1.0 / az;
        a = x * r;
        b = y * r;
    }
    const int i = std::min(static_cast<int>((a + 1.0) * half_side), side - 1);
    const int j = std::min(static_cast<int>((b + 1.0) * half_side), side - 1);
    return (face * side + i) * side + j;
}

// The direction through the centre of a patch.
std::array<double, 3> patch_centre(int patch, int side) {
    const int face = patch / (side * side), i = patch / side % side, j = patch % side;
    const double a = -1.0 + (i + 0.5) * 2.0 / side, b = -1.0 + (j + 0.5) * 2.0 / side;
    const double s = face % 2 == 0 ? 1.0 : -1.0;
    std::array<double, 3> d = face < 2 ? std::array<double, 3>{s, a, b}
                              : face < 4 ? std::array<double, 3>{a, s, b}
                                         : std::array<double, 3>{a, b, s};
    const double m = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return {d[0] / m, d[1] / m, d[2] / m};
}

}  // namespace

// A patch's squares are 2 / side wide on the face, at distance 1 or more from
// the centre: every direction through a patch lies within √2 / side of the
// direction through its centre (seen from the centre, the face's distances
// only shrink). A cell can take a vector of the patch only when its own
// acceptance angle plus that radius reaches the patch's centre, and takes
// every vector of it when its acceptance angle less that radius still does.
// The acceptance angle of a cell is that of its stored direction d: d · v >
// cos_accept for a unit v holds when the angle is below acos(cos_accept / |d|).
// The tests allow 1e-9 radians for rounding (the dot products err by some
// 1e-16, which at the smallest acceptance angle is some 1e-14 radians), the
// ring and azimuth windows 1e-4 and a cell each side, as lookup() does.
OrientationCellPatches::OrientationCellPatches(const OrientationCellGrid& grid, int side) : grid_(&grid) {
    const int cells = grid.cells();
    std::vector<double> unit_dir(3 * static_cast<std::size_t>(cells)), cos_reach(static_cast<std::size_t>(cells)),
        cos_hold(static_cast<std::size_t>(cells));
    std::vector<double> accept(static_cast<std::size_t>(cells));
    double widest = 0;
    for (int c = 0; c < cells; ++c) {
        const float* d = grid.directions.data() + 3 * c;
        const double n = std::sqrt(double{d[0]} * d[0] + double{d[1]} * d[1] + double{d[2]} * d[2]);
        const double q = n > 0 ? grid.cos_accept / n : 2.0;
        const auto k = static_cast<std::size_t>(c);
        accept[k] = q < 1.0 ? std::acos(std::max(q, -1.0)) : -1.0;  // −1: takes no vector
        if (n > 0)
            for (int a = 0; a < 3; ++a) unit_dir[3 * k + static_cast<std::size_t>(a)] = d[a] / n;
        widest = std::max(widest, accept[k]);
    }
    if (side <= 0) side = static_cast<int>(std::ceil(std::numbers::sqrt2 / std::max(widest, 1e-3)));
    side_ = std::clamp(side, 1, 1024);
    half_side_ = side_ / 2.0;
    const double radius = std::numbers::sqrt2 / side_ + 1e-9;
    for (int c = 0; c < cells; ++c) {
        const auto k = static_cast<std::size_t>(c);
        cos_reach[k] = accept[k] < 0 ? 2.0 : std::cos(std::min(kPi, accept[k] + radius));
        cos_hold[k] = accept[k] - radius > 0 ? std::cos(accept[k] - radius) : 2.0;
    }
    const double reach = widest + radius + 1e-4;
    const double cos_window = std::cos(std::min(kPi, reach));
    const auto rings = static_cast<std::ptrdiff_t>(grid.ring_theta.size());
    const double spacing = 2 * kPi / std::max(grid.resolution, 1);
    constexpr int kStride = kSlots + 1;
    static_assert(kOrientationMaxCells < kSearched);
    lists_.assign(static_cast<std::size_t>(patches()) * kStride, kSearched);
    for_point_pieces(0, patches(), 256, [&](std::int64_t from, std::int64_t to) {
        std::vector<std::int32_t> found;
        for (std::int64_t p = from; p < to; ++p) {
            const auto centre = patch_centre(static_cast<int>(p), side_);
            const double theta = std::acos(std::clamp(-centre[0], -1.0, 1.0));
            double phi = std::atan2(centre[2], centre[1]);
            if (phi < 0) phi += 2 * kPi;
            const double sin_t = std::sin(theta), cos_t = std::cos(theta);
            found.clear();
            // Cells in ring order, up to the first that holds the whole patch.
            bool held = false;
            const auto consider = [&](int c) {
                const auto k = static_cast<std::size_t>(c);
                const double dot = unit_dir[3 * k] * centre[0] + unit_dir[3 * k + 1] * centre[1] +
                                   unit_dir[3 * k + 2] * centre[2];
                if (dot >= cos_reach[k]) {
                    found.push_back(c);
                    held = dot > cos_hold[k];
                }
            };
            const auto consider_run = [&](int from, int to) {  // cells [from, to] of the grid
                for (int c = from; c <= to && !held; ++c) consider(c);
            };
            const std::ptrdiff_t k_lo = std::max<std::ptrdiff_t>(
                0, static_cast<std::ptrdiff_t>(std::floor((theta - reach - kPi / grid.resolution) / spacing)) - 1);
            const std::ptrdiff_t k_hi = std::min<std::ptrdiff_t>(
                rings - 1, static_cast<std::ptrdiff_t>(std::ceil((theta + reach - kPi / grid.resolution) / spacing)) + 1);
            for (std::ptrdiff_t kk = k_lo; kk <= k_hi && !held; ++kk) {
                const auto k = static_cast<std::size_t>(kk);
                if (std::fabs(grid.ring_theta[k] - theta) > reach) continue;
                const int count = grid.ring_count[k], start = grid.ring_first[k];
                const double step = 2 * kPi / count;
                double half_window = kPi;
                const double across = sin_t * grid.ring_sin[k];
                if (across > 1e-9) {
                    const double rhs = (cos_window - cos_t * grid.ring_cos[k]) / across;
                    if (rhs > 1.0) continue;
                    if (rhs > -1.0) half_window = acos_near(rhs) + kAcosNearError + 1e-4;
                }
                // The azimuths of the window, one cell more each side; a
                // window round the ring's end as its two runs, the first
                // cells of the ring first.
                const int lo = half_window >= kPi ? 0 : static_cast<int>(std::floor((phi - half_window) / step)) - 1;
                const int hi = half_window >= kPi ? count - 1 : static_cast<int>(std::ceil((phi + half_window) / step)) + 1;
                if (hi - lo + 1 >= count) consider_run(start, start + count - 1);
                else if (lo < 0) {
                    consider_run(start, start + hi);
                    consider_run(start + lo + count, start + count - 1);
                } else if (hi >= count) {
                    consider_run(start, start + hi - count);
                    consider_run(start + lo, start + count - 1);
                } else {
                    consider_run(start + lo, start + hi);
                }
            }
            const std::size_t keep = found.size();
            std::uint16_t* list = lists_.data() + p * kStride;
            if (keep > static_cast<std::size_t>(kSlots)) continue;  // left to be searched
            list[0] = static_cast<std::uint16_t>(keep);
            for (std::size_t f = 0; f < keep; ++f) list[1 + f] = static_cast<std::uint16_t>(found[f]);
        }
    });
}

int OrientationCellPatches::lookup(double x, double y, double z) const {
    const double m = std::sqrt(x * x + y * y + z * z);
    if (!(m > 0) || !(m < std::numeric_limits<double>::infinity())) return grid_->lookup(x, y, z);
    const double ux = x / m, uy = y / m, uz = z / m;  // as lookup_scan() divides
    const std::uint16_t* list = lists_.data() + static_cast<std::size_t>(patch_of(ux, uy, uz, side_, half_side_)) * (kSlots + 1);
    if (list[0] == kSearched) return grid_->lookup(x, y, z);
    for (int f = 1; f <= list[0]; ++f)
        if (accepts(*grid_, list[f], ux, uy, uz)) return list[f];
    return -1;
}

std::array<double, 3> orientation_source_vector(const DotPlotInputs& in, int source, std::int64_t i) {
    switch (source) {
    case 1: return triple(in, ch::acc_smoothed_x, i);
    case 2: return triple(in, ch::mag_x, i);
    case 3: return triple(in, ch::mag_smoothed_x, i);
    case 4: return triple(in, 90, i);
    case 5: return triple(in, 93, i);
    case 6: return triple(in, 102, i);
    case 7: return triple(in, 105, i);
    case 8: return heading_pitch_direction(in.data->at(ch::pitch, i) / 500.0, in.data->at(ch::heading, i) / 4096.0);
    default: return triple(in, ch::acc_x, i);
    }
}

bool assign_orientation_cells(const OrientationCellGrid& grid, const DotPlotInputs& in, int source,
                              std::vector<std::int32_t>& cells, const std::function<bool(int percent)>& progress) {
    const std::int64_t n = std::max<std::int64_t>(in.points, 0);
    cells.assign(static_cast<std::size_t>(n), -1);
    const std::int64_t every = std::max<std::int64_t>(n / 1000, 1);
    // Twenty stretches one after the other, each cut into pieces for the
    // threads (every point's cell is its own: the same cells on any number of
    // threads); before a stretch the progress hears of each thousandth that
    // starts in it, and may stop the work there.
    const std::int64_t stretch = std::max<std::int64_t>(n / 20, every);
    // The rows of a source of three channels read straight (the same values
    // as orientation_source_vector()).
    struct SourceRows {
        const std::int32_t *x = nullptr, *y = nullptr, *z = nullptr;
        double ox = 0, oy = 0, oz = 0;
        bool direct = false;
    } rows;
    if (source >= 0 && source <= 7 && in.data != nullptr && in.data->points() >= n) {
        constexpr int kFirst[8] = {ch::acc_x, ch::acc_smoothed_x, ch::mag_x, ch::mag_smoothed_x, 90, 93, 102, 105};
        const int first = kFirst[source];
        const ChannelMatrix& m = *in.data;
        rows.x = m.row(first);
        rows.y = m.row(first + 1);
        rows.z = m.row(first + 2);
        if (first == ch::mag_x) {
            rows.ox = in.magxoff;
            rows.oy = in.magyoff;
            rows.oz = in.magzoff;
        }
        rows.direct = rows.x != nullptr && rows.y != nullptr && rows.z != nullptr;
    }
    // Many points: the cells from the patch table (the same cells), built
    // when it has a few times fewer patches than there are points.
    std::unique_ptr<const OrientationCellPatches> patches;
    const double side = std::ceil(std::numbers::sqrt2 / std::max(grid.accept_angle, 1e-3));
    if (grid.cells() > 0 && static_cast<double>(n) >= 4 * 6 * side * side)
        patches = std::make_unique<const OrientationCellPatches>(grid);
    for (std::int64_t b = 0; b < n;) {
        const std::int64_t e = std::min(n, b + stretch);
        if (progress) {
            for (std::int64_t i = (b + every - 1) / every * every; i < e; i += every)
                if (!progress(static_cast<int>(i * 100 / n))) return false;
        }
        for_point_pieces(b, e, 4096, [&](std::int64_t from, std::int64_t to) {
            std::int32_t* out = cells.data();
            if (rows.direct && patches) {
                for (std::int64_t i = from; i < to; ++i)
                    out[i] = patches->lookup(rows.x[i] - rows.ox, rows.y[i] - rows.oy, rows.z[i] - rows.oz);
                return;
            }
            for (std::int64_t i = from; i < to; ++i) {
                const auto d = orientation_source_vector(in, source, i);
                out[i] = patches ? patches->lookup(d[0], d[1], d[2]) : grid.lookup(d[0], d[1], d[2]);
            }
        });
        b = e;
    }
    return true;
}

bool calculate_sky_sphere(const OrientationCellGrid& grid, const DotPlotInputs& in, int source, std::span<bool> selected,
                          const std::function<bool(int percent)>& progress, std::vector<std::string>* console_lines) {
    SkySphereView view;
    return calculate_sky_sphere(view, grid, in, source, selected, progress, console_lines);
}

bool SkySphereView::cells_current(const DotPlotInputs& in) const {
    return valid && in.data != nullptr && matrix == in.data && static_cast<std::int64_t>(cells.size()) == in.points &&
           in.data->row_generation(113) == cells_generation;
}

bool calculate_sky_sphere(SkySphereView& view, const OrientationCellGrid& grid, const DotPlotInputs& in, int source,
                          std::span<bool> selected, const std::function<bool(int percent)>& progress,
                          std::vector<std::string>* console_lines) {
    std::fill(selected.begin(), selected.end(), true);
    view.valid = false;
    view.grid = grid;
    view.sums = DubaiLayerSums{};
    view.sums.layers.assign(kDubaiLayers * static_cast<std::size_t>(grid.cells()), 0.0f);
    if (!assign_orientation_cells(grid, in, source, view.cells, progress)) {
        view.cells.clear();
        return false;
    }
    for (std::size_t i = 0; i < view.cells.size(); ++i)
        in.data->set(113, static_cast<std::int64_t>(i), std::max(view.cells[i], 0));
    view.matrix = in.data;
    view.cells_generation = in.data->row_generation(113);
    view.valid = true;
    if (console_lines != nullptr) {
        console_lines->push_back("Ring count: " + std::to_string(grid.ring_count.size()));
        console_lines->push_back("Buildings count: " + std::to_string(grid.cells()));
        for (std::size_t k = 0; k < grid.ring_count.size(); ++k)
            console_lines->push_back("Ring " + std::to_string(k) + ": " + std::to_string(grid.ring_count[k]));
    }
    return true;
}

void sky_scraper_adjust_range_actual_function(SkySphereView& view, const DotPlotInputs& in, std::int64_t first,
                                              std::int64_t last, bool events_only) {
    const auto cells = static_cast<std::size_t>(view.grid.cells());
    if (in.data == nullptr || !view.cells_current(in)) {
        view.sums = DubaiLayerSums{};
        view.sums.layers.assign(kDubaiLayers * cells, 0.0f);
        return;
    }
    sum_dubai_layers(in, view.cells, cells, first, last, events_only, 0, view.sums);
}

void sum_dubai_layers(const DotPlotInputs& in, std::span<const std::int32_t> point_cells, std::size_t cells,
                      std::int64_t first, std::int64_t last, bool events_only, std::int32_t event_value,
                      DubaiLayerSums& out) {
    out.layers.assign(kDubaiLayers * cells, 0.0f);
    out.log.assign(kDubaiLayers * cells, 0.0f);
    out.log_flag.assign(kDubaiLayers * cells, false);
    out.max.fill(0);
    out.min.fill(0);
    out.sky_max = 0;
    if (cells == 0 || in.data == nullptr) return;
    std::vector<float>& layers = out.layers;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, in.points - 1);
    for (std::int64_t i = first; i <= last; ++i) {
        if (static_cast<std::size_t>(i) >= point_cells.size()) break;
        const std::int32_t c = point_cells[static_cast<std::size_t>(i)];
        if (c < 0 || static_cast<std::size_t>(c) >= cells) continue;
        if (events_only) {
            const std::int32_t me = in.data->at(ch::marked_events, i);
            if (me <= 0 || (event_value != 0 && me != event_value)) continue;
        }
        const double q[kDubaiLayers] = {1.0,
                                        magnitude_g(in, ch::acc_x, i),
                                        magnitude_g(in, ch::acc_smoothed_x, i),
                                        magnitude_g(in, ch::mag_x, i),
                                        magnitude_g(in, ch::mag_smoothed_x, i),
                                        in.data->at(ch::vedba, i) / 4096.0,
                                        in.data->at(ch::odba, i) / 4096.0,
                                        in.data->at(ch::vesba, i) / 4096.0,
                                        in.data->at(ch::vesba_plus, i) / 4096.0,
                                        std::abs(in.data->at(62, i)) / 500.0,
                                        std::abs(in.data->at(63, i)) / 4096.0,
                                        std::abs(in.data->at(64, i)) / 4096.0,
                                        std::abs(in.data->at(ch::roll, i)) / 500.0};
        for (int l = 0; l < kDubaiLayers; ++l)
            layers[static_cast<std::size_t>(l) * cells + static_cast<std::size_t>(c)] += static_cast<float>(q[l]);
    }
    for (int l = 0; l < kDubaiLayers; ++l) {
        float* layer = layers.data() + static_cast<std::size_t>(l) * cells;
        const auto [mn, mx] = std::minmax_element(layer, layer + cells);
        const double lo = *mn, hi = *mx;
        out.min[static_cast<std::size_t>(l)] = lo;
        out.max[static_cast<std::size_t>(l)] = hi;
        if (l == 0) out.sky_max = hi;
        for (std::size_t c = 0; c < cells; ++c) {
            const std::size_t at = static_cast<std::size_t>(l) * cells + c;
            if (layer[c] > 0) {
                out.log[at] = std::log(layer[c]);
                out.log_flag[at] = true;
            }
            layer[c] = hi > lo ? static_cast<float>((layer[c] - lo) / (hi - lo)) : 0.0f;
        }
    }
}

bool calculate_dubai_new_vis(Visualisation& v, const OrientationCellGrid& grid, const DotPlotInputs& in,
                             const std::function<bool(int percent)>& progress) {
    const auto cells = static_cast<std::size_t>(grid.cells());
    v.buffers.sky_selected.assign(cells, true);
    v.buffers.sky_layers.assign(kDubaiLayers * cells, 0.0f);
    v.buffers.sky_layers_log.assign(kDubaiLayers * cells, 0.0f);
    v.buffers.sky_layers_log_flag.assign(kDubaiLayers * cells, false);
    v.dubai_max.fill(0);
    v.dubai_min.fill(0);
    v.sky_cells_valid = false;
    if (!assign_orientation_cells(grid, in, std::clamp(v.channel_x, 0, 8), v.buffers.sky_cells, progress)) {
        v.buffers.sky_cells.clear();
        return false;
    }
    v.sky_cells_valid = true;
    sky_scraper_adjust_range_actual_function_new_vis(v, grid, in);
    return true;
}

void sky_scraper_adjust_range_actual_function_new_vis(Visualisation& v, const OrientationCellGrid& grid,
                                                      const DotPlotInputs& in) {
    if (!v.vis_active || in.data == nullptr) return;
    take_range(v, in);
    label_range(v, in);
    const auto cells = static_cast<std::size_t>(grid.cells());
    if (v.buffers.sky_selected.size() != cells) v.buffers.sky_selected.assign(cells, true);
    DubaiLayerSums sums;
    if (v.sky_cells_valid && cells > 0) {
        sum_dubai_layers(in, v.buffers.sky_cells, cells, v.data_start_event, v.data_stop_event, v.dubai_events_only,
                         v.dubai_event_value, sums);
    } else {
        sums.layers.assign(kDubaiLayers * cells, 0.0f);
        sums.log.assign(kDubaiLayers * cells, 0.0f);
        sums.log_flag.assign(kDubaiLayers * cells, false);
    }
    v.buffers.sky_layers = std::move(sums.layers);
    v.buffers.sky_layers_log = std::move(sums.log);
    v.buffers.sky_layers_log_flag = std::move(sums.log_flag);
    v.dubai_max = sums.max;
    v.dubai_min = sums.min;
    v.sky_max = sums.sky_max;
    if (!v.sky_cells_valid || cells == 0) {
        build_dubai_mesh(v, in, {});
        return;
    }
    v.point_count = static_cast<std::int32_t>(cells);
    v.first_build_done = true;
    build_dubai_mesh(v, in, grid.directions);
}

}  // namespace zark
