/*
 * Turns a built track and the channel rows into drawable pieces: time labels, timing arrays, a
 * two-series error graph, correction hairs, bookmark badges, turning-point markers and a scale-bar
 * label. Each function stands alone, reading DrResult's scene (three doubles per track point) and
 * its data_points. Badges and markers find a data point's track point with std::lower_bound over
 * data_points, which needs them in ascending order.
 */
#include "vis/dead_reckoning_outputs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace zark {

namespace {

// A missing channel row reads as 0 at every data point.
std::int32_t read(const std::int32_t* row, std::int64_t i) { return row != nullptr ? row[i] : 0; }

// v scaled to −1 … 1 between lo and hi; 0 over a range of width 0.
double to_unit(double v, double lo, double hi) { return hi > lo ? ((v - lo) / (hi - lo) - 0.5) * 2.0 : 0.0; }

}  // namespace

// Channel 3 is in thousandths: 1234 prints as 1.234000 and is cut to ".234" (dot plus three
// digits), giving "dd/mm/yy hh:mm:ss.234" from day, month, year, hour, minute and second. Out of
// range gives an empty string.
std::string dr_time_label(const DrChannels& ch, std::int64_t i) {
    if (i < 0 || i >= ch.points) return {};
    const auto& t = ch.timing;
    char fraction[64];
    std::snprintf(fraction, sizeof fraction, "%.6f", read(t[3], i) / 1000.0);
    const std::string f = fraction;
    const auto dot = f.find('.');
    const std::string ms = dot == std::string::npos ? std::string(".000") : f.substr(dot, 4);
    char text[128];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d%s", read(t[4], i), read(t[5], i), read(t[6], i),
                  read(t[2], i), read(t[1], i), read(t[0], i), ms.c_str());
    return text;
}

// Seven floats per requested data point in timing order; a data point outside the split stays all
// zeros.
std::vector<float> dr_timing_array(const DrChannels& ch, std::span<const std::int64_t> data_points) {
    std::vector<float> out(7 * data_points.size(), 0.0f);
    for (std::size_t k = 0; k < data_points.size(); ++k) {
        const std::int64_t dp = data_points[k];
        if (dp < 0 || dp >= ch.points) continue;
        for (std::size_t f = 0; f < 7; ++f) out[7 * k + f] = static_cast<float>(read(ch.timing[f], dp));
    }
    return out;
}

// Two series of n points: x runs evenly from −1 (k = 0) to 1 − 2/n, so n = 4 gives −1, −0.5, 0,
// 0.5; y is each error scaled to −1 … 1 between its series' minimum and maximum. The bearing
// series comes first in green, the range second; each returns its mean scaled the same way.
DrErrorGraph dr_bearing_range_error_graph(std::span<const DrCorrection> corrections) {
    DrErrorGraph g;
    const std::size_t n = corrections.size();
    if (n == 0) return g;
    g.count = static_cast<std::int32_t>(n);
    g.points.resize(4 * n);
    g.colours.resize(8 * n);
    const auto series = [&](std::size_t s, auto error, std::array<float, 4> colour) {
        double lo = error(corrections[0]), hi = lo, sum = 0;
        for (const DrCorrection& c : corrections) {
            lo = std::min(lo, error(c));
            hi = std::max(hi, error(c));
            sum += error(c);
        }
        for (std::size_t k = 0; k < n; ++k) {
            float* p = g.points.data() + 2 * (s * n + k);
            p[0] = static_cast<float>(2.0 * static_cast<double>(k) / static_cast<double>(n) - 1.0);
            p[1] = static_cast<float>(to_unit(error(corrections[k]), lo, hi));
            std::copy(colour.begin(), colour.end(), g.colours.begin() + static_cast<std::ptrdiff_t>(4 * (s * n + k)));
        }
        return to_unit(sum / static_cast<double>(n), lo, hi);
    };
    g.mean_bearing = series(0, [](const DrCorrection& c) { return c.bearing_error; }, {0.0f, 1.0f, 0.0f, 0.75f});
    g.mean_range = series(1, [](const DrCorrection& c) { return c.range_error; }, {0.8f, 0.2f, 0.3f, 0.75f});
    return g;
}

// Each hair starts at the track point of its correction's mid_point and points along the bearing
// error (0° toward +y, 90° toward +x). Its length is `length` times the range error's share
// between the smallest and largest: errors 10 … 30 give 20 half length, the smallest none; equal
// errors all give full length.
void dr_correction_hairs(DrResult& r, double length) {
    r.hairs.clear();
    r.hair_colours.clear();
    if (r.corrections.empty()) return;
    const auto [lo_it, hi_it] = std::minmax_element(
        r.corrections.begin(), r.corrections.end(),
        [](const DrCorrection& a, const DrCorrection& b) { return a.range_error < b.range_error; });
    const double lo = lo_it->range_error, hi = hi_it->range_error;
    for (const DrCorrection& c : r.corrections) {
        // Corrections whose mid point lies outside the track, or a scene shorter than the track,
        // draw no hair.
        if (c.mid_point < 0 || c.mid_point >= r.point_count || r.scene.size() < 3 * static_cast<std::size_t>(r.point_count))
            continue;
        const double* p = r.scene.data() + 3 * static_cast<std::size_t>(c.mid_point);
        const double share = hi > lo ? (c.range_error - lo) / (hi - lo) : 1.0;
        const double b = c.bearing_error * std::numbers::pi / 180.0;
        const double l = length * share;
        r.hairs.insert(r.hairs.end(), {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]),
                                       static_cast<float>(p[0] + l * std::sin(b)),
                                       static_cast<float>(p[1] + l * std::cos(b)), static_cast<float>(p[2])});
        // Yellow at the track, orange at the tip.
        r.hair_colours.insert(r.hair_colours.end(), {1.0f, 1.0f, 0.2f, 1.0f, 1.0f, 0.5f, 0.1f, 1.0f});
    }
}

// Walks runs of equal category over the clamped range; each non-zero run gets one badge at its
// middle data point (a run 100 … 109 gives 104), placed at the first track point at or after it,
// or at track point 0 when none is. Two vertices per badge: one at the track's height, one at
// label_height.
DrBadges dr_show_bookmark_categs(const DrChannels& ch, const DrResult& r, std::int64_t start, std::int64_t stop,
                                 float label_height) {
    DrBadges b;
    if (ch.bookmark_category == nullptr || ch.points <= 0 || r.point_count <= 0 ||
        r.scene.size() < 3 * static_cast<std::size_t>(r.point_count))
        return b;
    const std::int64_t lo = std::clamp<std::int64_t>(std::min(start, stop), 0, ch.points - 1);
    const std::int64_t hi = std::clamp<std::int64_t>(std::max(start, stop), 0, ch.points - 1);
    const auto first = r.data_points.begin();
    const auto last = first + r.point_count;
    std::int64_t i = lo;
    while (i <= hi) {
        const std::int32_t value = ch.bookmark_category[i];
        std::int64_t end = i;
        while (end + 1 <= hi && ch.bookmark_category[end + 1] == value) ++end;
        if (value != 0) {
            const std::int64_t mid = (i + end) / 2;
            const auto at = std::lower_bound(first, last, mid);
            const std::size_t k = at == last ? 0 : static_cast<std::size_t>(at - first);
            const double* p = r.scene.data() + 3 * k;
            b.data_point.push_back(mid);
            b.category.push_back(value);
            for (const float z : {static_cast<float>(p[2]), label_height}) {
                b.x.push_back(static_cast<float>(p[0]));
                b.y.push_back(static_cast<float>(p[1]));
                b.z.push_back(z);
            }
        }
        i = end + 1;
    }
    return b;
}

// Each detected data point in the clamped range gets a marker at the first track point at or after
// it; with none, at track point 0, with at_dp 0. `point` records that track point's index.
DrTurningPoints dr_turning_point_markers(std::span<const bool> detected, const DrResult& r, std::int64_t start,
                                         std::int64_t stop) {
    DrTurningPoints t;
    const auto n = static_cast<std::int64_t>(detected.size());
    if (n <= 0 || r.point_count <= 0 || r.scene.size() < 3 * static_cast<std::size_t>(r.point_count) ||
        r.data_points.size() < static_cast<std::size_t>(r.point_count))
        return t;
    const std::int64_t lo = std::clamp<std::int64_t>(std::min(start, stop), 0, n - 1);
    const std::int64_t hi = std::clamp<std::int64_t>(std::max(start, stop), 0, n - 1);
    const auto first = r.data_points.begin();
    const auto last = first + r.point_count;
    for (std::int64_t i = lo; i <= hi; ++i) {
        if (!detected[static_cast<std::size_t>(i)]) continue;
        const auto at = std::lower_bound(first, last, i);
        const bool found = at != last;
        const std::size_t k = found ? static_cast<std::size_t>(at - first) : 0;
        const double* p = r.scene.data() + 3 * k;
        t.label.push_back(static_cast<std::int32_t>(i));
        t.x.push_back(static_cast<float>(p[0]));
        t.y.push_back(static_cast<float>(p[1]));
        t.z.push_back(static_cast<float>(p[2]));
        t.at_dp.push_back(found ? static_cast<std::int32_t>(*at) : 0);
        t.point.push_back(static_cast<std::int32_t>(k));
    }
    return t;
}

// A quarter of the scene width times `length`: width 800 and length 1 give "200 m"; 100 m or less
// keeps two decimals, and a non-finite value gives "0 m".
std::string dr_scale_bar_label(double scene_width_m, double length) {
    const double metres = scene_width_m * length / 4;
    if (!std::isfinite(metres)) return "0 m";
    char text[64];
    std::snprintf(text, sizeof text, metres > 100 ? "%.0f m" : "%.2f m", metres);
    return text;
}

}  // namespace zark
