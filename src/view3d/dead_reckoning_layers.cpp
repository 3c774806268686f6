#include "view3d/dead_reckoning_layers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/channel_catalogue.h"
#include "core/per_load_arrays.h"
#include "core/point_blocks.h"
#include "core/state.h"
#include "gps/state.h"
#include "vis/dead_reckoning_load.h"
#include "vis/dead_reckoning_other_files.h"
#include "vis/per_load_arrays.h"
#include "vis/state.h"

namespace zark {

namespace {

double turn_of(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    const double t = std::fmod(degrees, 360.0);
    return t < 0 ? t + 360.0 : t;
}

// Window x and y of the point (x, y, z) under the column-major `mv` and
// `pr` and the viewport `vp`; false for a point at or behind the eye or one
// that does not map to a finite place.
bool window_of(double x, double y, double z, const std::array<double, 16>& mv, const std::array<double, 16>& pr,
               const std::array<int, 4>& vp, double& wx, double& wy) {
    const double ex = mv[0] * x + mv[4] * y + mv[8] * z + mv[12], ey = mv[1] * x + mv[5] * y + mv[9] * z + mv[13];
    const double ez = mv[2] * x + mv[6] * y + mv[10] * z + mv[14], ew = mv[3] * x + mv[7] * y + mv[11] * z + mv[15];
    const double cx = pr[0] * ex + pr[4] * ey + pr[8] * ez + pr[12] * ew;
    const double cy = pr[1] * ex + pr[5] * ey + pr[9] * ez + pr[13] * ew;
    const double cw = pr[3] * ex + pr[7] * ey + pr[11] * ez + pr[15] * ew;
    if (!(cw > 1e-12) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
    wx = vp[0] + (cx / cw + 1) * 0.5 * vp[2];
    wy = vp[1] + (cy / cw + 1) * 0.5 * vp[3];
    return std::isfinite(wx) && std::isfinite(wy);
}

}  // namespace

std::vector<DrLayer> dr_layers(const Visualisation& v, bool whole_file_loaded) {
    std::vector<DrLayer> layers;
    if (v.vis_type != 11 || v.hidden) return layers;
    if (v.dr_whole_file_shown && whole_file_loaded) return {DrLayer::overview};
    const DrSettings& s = v.dr;
    const DrResult& r = v.dr_built;
    const bool three_d = s.three_d;
    // The track's own fixes, or another loaded file's over the same time.
    const bool gps_present = !r.overlay.empty() || !dr_other_files(r.build_serial).runs.empty();
    layers.push_back(DrLayer::track);
    if (s.scale_bar) layers.push_back(DrLayer::scale_bar);
    if (s.correction_hairs) layers.push_back(DrLayer::hairs);
    if (s.dem && elevation_vertices > 0) layers.push_back(DrLayer::terrain);
    if (s.shadow && three_d) layers.push_back(DrLayer::shadow);
    if (s.bookmark_badges) layers.push_back(DrLayer::badges);
    if (v.dr_turning_points) layers.push_back(DrLayer::turning_points);
    if (three_d && s.stack_display == 1) layers.push_back(DrLayer::curtain);
    if (three_d && s.stack_display == 2 && r.point_count > 500) layers.push_back(DrLayer::stalks);
    if (s.wind_on) layers.push_back(DrLayer::wind);
    if (s.show_speed_graph) layers.push_back(DrLayer::speed_graph);
    if (s.error_graph) layers.push_back(DrLayer::error_graph);
    if (s.graph_mode > 0 && three_d) layers.push_back(DrLayer::height_graph);
    if (s.long_lat_labels) layers.push_back(DrLayer::grid);
    if (s.overlay_gps && gps_present) layers.push_back(DrLayer::overlay);
    if (s.vector_ring) layers.push_back(DrLayer::ring);
    if (s.backing) layers.push_back(DrLayer::backing);
    if (s.solid_grid) layers.push_back(DrLayer::solid_floor);
    if (s.ground_grid) layers.push_back(DrLayer::ground_grid);
    return layers;
}

bool dr_seen_from_above(const Visualisation& v) { return v.vis_type == 11 && v.dr_turning_points && v.dr_tp_interrogate; }

std::vector<std::string> dr_turning_point_info_lines(const DrTurningPointInfo& info) {
    const auto number = [](const char* format, double value) {
        char buf[64];
        std::snprintf(buf, sizeof buf, format, value);
        return std::string(buf);
    };
    std::vector<std::string> lines = {"Turn point " + std::to_string(info.number),
                                      "Datapoint " + std::to_string(info.data_point),
                                      "Long " + number("%.9g", info.longitude),
                                      "Lat  " + number("%.9g", info.latitude),
                                      "Date " + info.date,
                                      "Time " + info.time,
                                      "Angle " + number("%.1f", info.angle)};
    if (info.pre_known) lines.push_back("Pre heading " + number("%.1f", info.pre_heading));
    lines.push_back("Heading at TP " + number("%.1f", info.heading));
    if (info.post_known) lines.push_back("Post heading " + number("%.1f", info.post_heading));
    return lines;
}

std::optional<DrTurningPointInfo> dr_selected_turning_point(const Visualisation& v) {
    const std::size_t markers = std::min({show_turning_points_x.size(), show_turning_points_y.size(),
                                          show_turning_points_z.size(), show_turning_points_at_dp.size()});
    if (v.dr_tp_selected < 0 || static_cast<std::size_t>(v.dr_tp_selected) >= markers) return std::nullopt;
    const auto k = static_cast<std::size_t>(v.dr_tp_selected);
    DrTurningPointInfo info;
    info.number = static_cast<int>(k) + 1;
    info.data_point = show_turning_points_at_dp[k];
    const auto lonlat = v.dr_built.mapping.from_scene(show_turning_points_x[k], show_turning_points_y[k],
                                                     show_turning_points_z[k]);
    info.longitude = lonlat[0], info.latitude = lonlat[1];
    info.date = v.dr_tp_date_label, info.time = v.dr_tp_time_label;
    const std::int64_t points = std::min<std::int64_t>(target_events, graph_data.points());
    const auto heading_at = [&](std::int64_t dp, double& out) {
        if (dp < 0 || dp >= points || graph_data.row(ch::heading_smoothed) == nullptr) return false;
        out = graph_data.at(ch::heading_smoothed, dp) / 4096.0;
        return true;
    };
    heading_at(info.data_point, info.heading);
    if (k > 0) info.pre_known = heading_at(show_turning_points_at_dp[k - 1], info.pre_heading);
    if (k + 1 < markers) info.post_known = heading_at(show_turning_points_at_dp[k + 1], info.post_heading);
    PerLoadArena& arena = per_load_arena();
    if (arena.ready() && arena.exists(vis_arrays::turning_points_detected_angle)) {
        // The angle where the turn was found (the flagged data point).
        const std::span<const float> angle = arena.get<float>(vis_arrays::turning_points_detected_angle);
        const std::vector<std::int32_t>& flagged = show_turning_points_label();
        const std::int64_t at = k < flagged.size() ? flagged[k] : info.data_point;
        if (at >= 0 && static_cast<std::size_t>(at) < angle.size()) info.angle = angle[static_cast<std::size_t>(at)];
    }
    return info;
}

std::vector<std::uint32_t> dr_strip_triangles_covering_pixels(std::span<const double> strip, int values_per_vertex,
                                                              std::size_t points, const std::array<double, 16>& mv,
                                                              const std::array<double, 16>& pr,
                                                              const std::array<int, 4>& vp) {
    std::vector<std::uint32_t> indices;
    const auto d = static_cast<std::size_t>(std::clamp(values_per_vertex, 2, 3));
    const std::size_t n = std::min(points, strip.size() / (2 * d));
    struct Span {
        double x0, x1, y0, y1;
        bool ok;
    };
    // Window x and y of vertex v (z 0 for a flat strip); a vertex at or
    // behind the eye is not ok.
    const auto window = [&](std::size_t v, double& wx, double& wy) {
        const double* p = strip.data() + d * v;
        return window_of(p[0], p[1], d == 3 ? p[2] : 0.0, mv, pr, vp, wx, wy);
    };
    const auto point_span = [&](std::size_t k) {
        double ax = 0, ay = 0, bx = 0, by = 0;
        const bool ok = window(2 * k, ax, ay) && window(2 * k + 1, bx, by);
        return Span{std::min(ax, bx), std::max(ax, bx), std::min(ay, by), std::max(ay, by), ok};
    };
    // Pixels: a centre this near the span keeps the segment (the rasterizer
    // places vertices on a grid of 1/256 pixel, which may widen a sliver).
    constexpr double kMargin = 1.0 / 64;
    const auto holds_centre = [](double lo, double hi) {
        return std::floor(hi + kMargin - 0.5) >= std::ceil(lo - kMargin - 0.5);
    };
    // Segment k − 1 (k from 1) lies within the span of both points'
    // vertices; each segment is judged from its two points alone, so blocks
    // of segments are judged on threads of their own and joined in order.
    const auto judge = [&](std::size_t first, std::size_t end, std::vector<std::uint32_t>& out) {
        Span prev = point_span(first - 1);
        for (std::size_t k = first; k < end; ++k) {
            const Span cur = point_span(k);
            const bool keep = !cur.ok || !prev.ok ||
                              (holds_centre(std::min(prev.x0, cur.x0), std::max(prev.x1, cur.x1)) &&
                               holds_centre(std::min(prev.y0, cur.y0), std::max(prev.y1, cur.y1)));
            if (keep) {
                // The strip's two triangles with its own vertex order (the odd
                // one's first two swapped), so each is interpolated alike.
                const auto s = static_cast<std::uint32_t>(2 * (k - 1));
                for (std::uint32_t i : {s, s + 1, s + 2, s + 2, s + 1, s + 3}) out.push_back(i);
            }
            prev = cur;
        }
    };
    if (n < 2) return indices;
    const int blocks = point_blocks_for(static_cast<std::int64_t>(n - 1), kPointsPerThread);
    if (blocks == 1) {
        judge(1, n, indices);
        return indices;
    }
    std::vector<std::vector<std::uint32_t>> parts(static_cast<std::size_t>(blocks));
    run_chunks(blocks, [&](int c) {
        const auto total = static_cast<std::int64_t>(n - 1);
        judge(static_cast<std::size_t>(1 + chunk_begin(total, blocks, c)),
              static_cast<std::size_t>(1 + chunk_begin(total, blocks, c + 1)), parts[static_cast<std::size_t>(c)]);
    });
    std::size_t size = 0;
    for (const auto& part : parts) size += part.size();
    indices.reserve(size);
    for (const auto& part : parts) indices.insert(indices.end(), part.begin(), part.end());
    return indices;
}

DrStripVertices dr_line_strip_points_by_pixel(std::span<const double> points, std::span<const float> colours,
                                             std::size_t n, const std::array<double, 16>& mv,
                                             const std::array<double, 16>& pr, const std::array<int, 4>& vp) {
    n = std::min(n, points.size() / 3);
    const bool coloured = !colours.empty();
    if (coloured) n = std::min(n, colours.size() / 4);
    DrStripVertices kept;
    if (n == 0) return kept;
    const auto keep = [&](std::size_t at, std::size_t colour_of) {
        kept.point.push_back(static_cast<std::uint32_t>(at));
        kept.colour.push_back(static_cast<std::uint32_t>(colour_of));
    };
    // The pixel of each point: its window place taken down to whole pixels;
    // a point that has none is a pixel of its own.
    struct Pixel {
        double x, y;
        bool ok;
        bool operator==(const Pixel& o) const { return ok && o.ok && x == o.x && y == o.y; }
    };
    const auto pixel_of = [&](std::size_t k) {
        double wx = 0, wy = 0;
        const double* p = points.data() + 3 * k;
        const bool ok = window_of(p[0], p[1], p[2], mv, pr, vp, wx, wy);
        return Pixel{std::floor(wx), std::floor(wy), ok};
    };
    // Within a run the colour stays within one level of 255 of its first point's.
    constexpr float kLevel = 1.0f / 255.0f;
    const auto same_colour = [&](std::size_t a, std::size_t b) {
        if (!coloured) return true;
        for (std::size_t c = 0; c < 4; ++c)
            if (!(std::abs(colours[4 * a + c] - colours[4 * b + c]) <= kLevel)) return false;
        return true;
    };
    // A run of more than one point: from its first point to its last in the
    // first one's colour, then the last in its own colour (a segment of no
    // length, which draws nothing), so the line on to the next run is the
    // track's own. A short segment whose ends differ in colour would spread
    // its colour's slope over the pixels it covers.
    const auto end_run = [&](std::size_t first, std::size_t last) {
        if (last == first) return;
        keep(last, first);
        if (coloured) keep(last, last);
    };
    std::size_t run = 0;  // the run's first point
    keep(0, 0);
    Pixel prev = pixel_of(0);
    for (std::size_t k = 1; k < n; ++k) {
        const Pixel cur = pixel_of(k);
        if (!(cur == prev) || !same_colour(run, k)) {
            end_run(run, k - 1);
            keep(k, k);
            run = k;
        }
        prev = cur;
    }
    end_run(run, n - 1);
    return kept;
}

DrBackingFaces dr_backing_faces(double view_angle_z) {
    const double a = turn_of(view_angle_z);
    DrBackingFaces f;
    f.y_plus = a < 90 || a >= 270;
    f.y_minus = !f.y_plus;
    f.x_minus = a < 180;
    f.x_plus = !f.x_minus;
    return f;
}

DrLabelSector dr_label_sector(double view_angle_z, double view_angle_x) {
    DrLabelSector s;
    s.sector = static_cast<int>(turn_of(view_angle_z) / 45.0) % 8;
    s.from_below = view_angle_x < -90;
    return s;
}

int dr_overlay_count(int fixes, int undersample) {
    if (fixes <= 0) return 0;
    const int u = undersample < 1 ? 1 : undersample;
    return fixes / u + (fixes % u != 0 ? 1 : 0);
}

int dr_white_line_next_fix(int fix, int fixes, int undersample) {
    const int u = undersample < 1 ? 1 : undersample;
    if (fix < 0 || fix >= fixes) return -1;
    const long long next = static_cast<long long>(fix) + u;
    return next < fixes ? static_cast<int>(next) : -1;
}

const DrFloorMosaic& dr_floor_mosaic(int intensity) {
    static DrFloorMosaic cached;
    if (cached.intensity == intensity) return cached;
    constexpr int kSide = DrFloorMosaic::kSide;
    cached.intensity = intensity;
    cached.greens.resize(static_cast<std::size_t>(kSide) * kSide);
    Rand15 generator(3);
    for (float& g : cached.greens) g = static_cast<float>((generator.next() % 100 + 1) * 0.001 * intensity);
    return cached;
}

}  // namespace zark
