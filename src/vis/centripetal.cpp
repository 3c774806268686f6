/*
 * Turns the sideways acceleration over an instance's range into a track. Each sample's radius is
 * speed² over (a − 1 g), and the angle steps by the arc the speed covers in one sample. The points
 * and colours go into the instance's buffers, and the per-sample values into its lists. The
 * summary values (peak time, duration, path lengths, angle statistics) are appended after the
 * per-sample values, so readers find them at the end of centripetal_values. The int overload only
 * picks a live type-17 instance and feeds it the loaded split.
 */
#include "vis/centripetal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>
#include <vector>

#include "core/channel_catalogue.h"
#include "vis/instances.h"

namespace zark {

// The fraction is printed to six places and then cut to its first three digits, keeping only the
// text from the dot, since whole seconds come from ch::second. For example 1250 gives "1.250000"
// and then ".250"; text with no dot gives ".000".
std::string centripetal_time_text(const ChannelMatrix& data, std::int64_t i) {
    char fraction[64];
    std::snprintf(fraction, sizeof fraction, "%.6f", data.at(ch::decimal_seconds, i) / 1000.0);
    std::string f = fraction;
    const auto dot = f.find('.');
    f = dot == std::string::npos ? std::string(".000") : f.substr(dot, 4);
    char text[160];
    std::snprintf(text, sizeof text, "%d:%d:%d%s %d/%d/%d", data.at(ch::hour, i), data.at(ch::minute, i),
                  data.at(ch::second, i), f.c_str(), data.at(ch::day, i), data.at(ch::month, i), data.at(ch::year, i));
    return text;
}

void create_centripetal_vis(Visualisation& v, const DotPlotInputs& in, double scale) {
    if (!v.vis_active || in.data == nullptr) return;
    if (v.follow_white_lines) {
        v.data_start_event = in.left_extreme + std::min(in.white_line_1, in.white_line_2);
        v.data_stop_event = in.left_extreme + std::max(in.white_line_1, in.white_line_2);
    }
    // A rate that is not finite or not above zero falls back to 40 samples per second, so the
    // angle step and the times below never divide by zero.
    const double f = std::isfinite(in.sampling_rate) && in.sampling_rate > 0 ? in.sampling_rate : 40.0;
    const float speed = v.centripetal_speed;
    const float speed2 = speed * speed;
    const float s = static_cast<float>(scale);

    // Both counts bound the range, so a matrix shorter than the inputs claim is never read past
    // its end. A reversed or empty range gives n = 0 and only the origin point.
    const std::int64_t points = std::min(in.points, in.data->points());
    const std::int64_t first = std::max<std::int64_t>(v.data_start_event, 0);
    const std::int64_t last = std::min<std::int64_t>(v.data_stop_event, points - 1);
    const std::int64_t n = last >= first ? last - first + 1 : 0;

    v.centripetal_values.clear();
    v.centripetal_counts.clear();
    v.centripetal_times.clear();
    // The count goes in its own list; centripetal_values opens with speed² and the rate, and the
    // per-sample values follow them.
    v.centripetal_counts.push_back(static_cast<std::int32_t>(n));
    v.centripetal_values.push_back(speed2);
    v.centripetal_values.push_back(static_cast<float>(f));
    if (n > 0) {
        v.centripetal_times.push_back(centripetal_time_text(*in.data, first));
        v.centripetal_times.push_back(centripetal_time_text(*in.data, last));
    }

    std::vector<double>& pts = v.buffers.points;
    std::vector<float>& col = v.buffers.colours;
    // Point 0 is the grey origin, and its event is the range's first point, so points, colours and
    // events stay one longer than the written samples and in step with each other.
    pts.assign(3, 0.0);
    col.assign({0.5f, 0.5f, 0.5f, 1.0f});
    pts.reserve(static_cast<std::size_t>(3 * (n + 1)));
    col.reserve(static_cast<std::size_t>(4 * (n + 1)));
    v.centripetal_points.assign(3, 0.0f);
    v.centripetal_events.assign(1, static_cast<std::int32_t>(first));
    v.centripetal_labels = v.centripetal_times;
    v.centripetal_values.reserve(static_cast<std::size_t>(3 + kCentripetalValuesPerSample * n + kCentripetalSummaryValues));

    // The rows are only fetched when there are samples, so an empty range never asks the matrix
    // for them.
    const std::int32_t* accel = n > 0 ? std::as_const(*in.data).row(ch::vesba_smoothed) : nullptr;
    const std::int32_t* roll = n > 0 ? std::as_const(*in.data).row(ch::roll_smoothed) : nullptr;
    std::vector<float> thetas;
    thetas.reserve(static_cast<std::size_t>(n));
    std::vector<float> xs, ys;
    xs.reserve(static_cast<std::size_t>(n));
    ys.reserve(static_cast<std::size_t>(n));
    float theta = -std::numbers::pi_v<float>;
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    std::int64_t peak = -1;
    float peak_a = 0.0f;
    std::int64_t peak_sample = 0;  // index among the written samples
    for (std::int64_t i = 0; i < n; ++i) {
        const float a = static_cast<float>(accel[first + i]) / 4096.0f;
        // The peak is the largest positive acceleration and is found before the 1 g test, so a
        // skipped sample can be the peak; peak_sample is then the written sample that follows it.
        if (a > 0.0f && (peak < 0 || a > peak_a)) {
            peak = i;
            peak_a = a;
            peak_sample = static_cast<std::int64_t>(thetas.size());
        }
        if (a - 1.0f == 0.0f) continue;  // no turn: no point, the angle is kept
        // Below 1 g the radius is negative, and the track turns the other way.
        const float r = speed2 / (a - 1.0f);
        // The step reduces to speed / (r · f), the arc covered in one sample over the radius. With
        // speed 10, a = 2 g and f = 40, r = 100 and the angle falls by 0.0025 rad.
        theta = theta - (speed / (r * kTwoPi)) * kTwoPi / static_cast<float>(f);
        const float x = std::cos(theta) * s * r, y = std::sin(theta) * s * r;
        pts.insert(pts.end(), {static_cast<double>(x), static_cast<double>(y), 0.0});
        // Shades alternate by written sample, not by data point, so skipped samples do not break
        // the stripes.
        const float c = thetas.size() % 2 == 0 ? 0.5f : 0.3f;
        col.insert(col.end(), {c, c, c, 1.0f});
        v.centripetal_points.insert(v.centripetal_points.end(), {x, y, 0.0f});
        v.centripetal_events.push_back(static_cast<std::int32_t>(first + i));
        // The lists keep unscaled coordinates; a zero scale gives zeros rather than dividing by
        // it.
        const float ux = s != 0.0f ? x / s : 0.0f, uy = s != 0.0f ? y / s : 0.0f;
        v.centripetal_values.insert(v.centripetal_values.end(),
                                    {ux, uy, r, static_cast<float>(roll[first + i]) / 500.0f, a});
        thetas.push_back(theta);
        xs.push_back(ux);
        ys.push_back(uy);
    }
    const auto written = static_cast<std::int64_t>(thetas.size());
    v.point_count = static_cast<std::int32_t>(written);

    // Summary of the track.
    double to_peak = 0, all = 0;
    // Lengths are measured on the unscaled track, and steps up to and including the written peak
    // sample count toward the length to the peak.
    for (std::int64_t k = 1; k < written; ++k) {
        const double d = std::hypot(static_cast<double>(xs[k]) - xs[k - 1], static_cast<double>(ys[k]) - ys[k - 1]);
        all += d;
        if (k <= peak_sample) to_peak += d;
    }
    double mean = 0, var = 0, smallest = 0;
    // smallest starts at 0, so it reports 0 when no angle is below zero.
    for (float t : thetas) mean += t, smallest = std::min(smallest, static_cast<double>(t));
    if (written > 0) mean /= static_cast<double>(written);
    for (float t : thetas) var += (t - mean) * (t - mean);
    // The variance divides by the number of written samples, not by one less.
    if (written > 0) var /= static_cast<double>(written);
    // The peak time uses the peak's offset among all data points of the range, not among the
    // written samples, so skipped samples still count as time.
    const double peak_index = peak < 0 ? 0.0 : static_cast<double>(peak);
    v.centripetal_values.insert(v.centripetal_values.end(),
                                {static_cast<float>(peak_index / f), static_cast<float>(static_cast<double>(n) / f),
                                 static_cast<float>(to_peak), static_cast<float>(all), static_cast<float>(mean),
                                 static_cast<float>(std::sqrt(var)), static_cast<float>(smallest)});
    v.built = true;
}

void create_centripetal_vis(int vis) {
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    if (vis < 0 || vis >= live || myViz[static_cast<std::size_t>(vis)].vis_type != 17) return;
    create_centripetal_vis(myViz[static_cast<std::size_t>(vis)], dot_plot_inputs_from_load(), centripetal_scale);
}

}  // namespace zark
