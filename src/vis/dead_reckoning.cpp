/*
 * Builds a dead-reckoned track from per-data-point channels and prepares it for display. Each data
 * point's speed (fixed, or driven by VeDBA, optionally per Marked Event) and heading step the
 * position forward with dr_step. Its height comes from pressure, from pitch, or from depth,
 * depending on the altitude mode. With GPS correction on, the range is reckoned in segments
 * between fixes: a free pass to the segment's closing fix gives a heading correction and a
 * distance ratio, then the segment is reckoned again with them. build_dead_reckoning then fills
 * the height graph, the colours, the scene mapping, the curtain and the labels in that order,
 * since each step reads what the earlier ones wrote. The remaining functions write a result back
 * into a per-data-point array, graph VeDBA against GPS speed, round the grid extent and make
 * shading values.
 */
#include "vis/dead_reckoning.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/point_blocks.h"
#include "core/random15.h"
#include "gps/geodesy.h"
#include "vis/dead_reckoning_outputs.h"

namespace zark {

namespace {

// Degrees to radians, for the cosines of latitude and the pitch trigonometry.
constexpr double kRad = std::numbers::pi / 180.0;
// Marks a main-array entry that holds no position; 999 lies outside every degree of longitude or
// latitude.
constexpr double kSentinel = 999.0;

// A missing channel (null) reads as 0 at every index, so an absent heading, pressure or VeDBA
// channel acts as zero; a present channel is not bounds-checked, so i must be below its length.
std::int32_t read(const std::int32_t* row, std::int64_t i) { return row != nullptr ? row[i] : 0; }

// Speed of data point i (metres) and the Marked Event that drove it.
struct Speed {
    // Metres moved in this data point's step; 0 means no movement.
    double d = 0;
    // The Marked Event stored in the track's info; 10 when speeds are not chosen by Marked Events.
    std::int32_t event = 10;
};

// VeDBA is scaled by 4096 and capped when the limit is on. Pair 0 of the settings is used unless
// speeds go by Marked Events, where event m (1 to 9) picks threshold[m] and coefficient[m] but
// dynamic_speed[m - 1]. A dynamic speed is (v - threshold) * coefficient, for example (0.5 - 0.1)
// * 2 = 0.8 m, and 0 below the threshold; a static speed is the coefficient whatever the VeDBA.
Speed speed_at(const DrInputs& in, const DrSettings& s, std::int64_t i) {
    const DrChannels& ch = in.channels;
    double v = read(s.smoothed_vedba ? ch.vedba_smoothed : ch.vedba, i) / 4096.0;
    if (s.vedba_limit_on && v > s.vedba_limit) v = s.vedba_limit;
    std::size_t pair = 0;
    bool dynamic = s.dynamic_speed[0];
    Speed out;
    if (in.by_marked_events) {
        const std::int32_t m = read(ch.marked_event, i);
        // A data point with no Marked Event, or one outside 1 to 9, does not move; its event is
        // still reported.
        if (m <= 0 || m > 9) return {0, m};
        pair = static_cast<std::size_t>(m);
        dynamic = s.dynamic_speed[pair - 1];
        out.event = m;
    }
    if (!dynamic) out.d = s.coefficient[pair];
    else if (v >= s.threshold[pair]) out.d = (v - s.threshold[pair]) * s.coefficient[pair];
    return out;
}

// Mode 1 height: the pressure channel scaled by 100000, turned into metres against the ground
// pressure only when metres are chosen.
double altitude_mode1(const DrInputs& in, const DrSettings& s, std::int64_t i) {
    const double p = read(in.channels.pressure, i) / 100000.0;
    return s.altitude_metres ? barometric_altitude(p, in.ground_pressure) : p;
}

// Every fix passes unless only ground-truth Marked Events are wanted; then a setting of 10 accepts
// any positive event and any other value must match exactly.
bool fix_passes_filter(const DrInputs& in, const DrSettings& s, std::int64_t i) {
    if (!s.ground_truth_me_only) return true;
    const std::int32_t m = read(in.channels.marked_event, i);
    return s.ground_truth_me_value == 10 ? m > 0 : m == s.ground_truth_me_value;
}

// The fix index at data point i, −1 when none (or not one of the fixes given).
std::int32_t fix_at(const DrInputs& in, std::int64_t i) {
    // The fix channel counts fixes from 1, so 0 (or a missing channel) gives -1, as does a number
    // beyond the fixes supplied.
    const std::int32_t f = read(in.channels.fix_number, i) - 1;
    return (f >= 0 && static_cast<std::size_t>(f) < in.fixes.size()) ? f : -1;
}

// Maps lo..hi onto -1..1 (lo 10, hi 20: 15 gives 0, 20 gives 1); unmap_axis is its inverse. Equal
// ends would divide by zero, which widen_if_empty prevents.
double map_axis(double v, double lo, double hi) { return ((v - lo) / (hi - lo) - 0.5) * 2.0; }
double unmap_axis(double x, double lo, double hi) { return (x * 0.5 + 0.5) * (hi - lo) + lo; }

// A zero-width range is widened about its value, so that a track standing
// still maps to the centre of the box and back to itself.
void widen_if_empty(double& lo, double& hi, double half) {
    // The negated test also widens a reversed or NaN range; lo = hi = 5 with half 0.5 gives
    // 4.5..5.5.
    if (!(hi > lo)) {
        const double mid = lo;
        lo = mid - half;
        hi = mid + half;
    }
}

// Writes four floats (RGBA) per track point. Positions 0..1 pick entry x * 999 of the 1000-entry
// colour map, or a grey from 0.4 to 1 when no full map (3000 doubles) is given.
void fill_colours(DrResult& r, const DrInputs& in, const DrSettings& s) {
    const auto n = static_cast<std::size_t>(r.point_count);
    r.colours.assign(4 * n, 1.0f);
    const auto map_entry = [&](double x, std::size_t k) {
        float* c = r.colours.data() + 4 * k;
        if (in.colour_map.size() < 3000) {
            c[0] = c[1] = c[2] = static_cast<float>(0.4 + 0.6 * x);
        } else {
            // Truncates: x = 0.5 gives 499.5, so entry 499.
            const auto e = static_cast<std::size_t>(std::clamp(static_cast<int>(x * 999), 0, 999));
            for (int j = 0; j < 3; ++j) c[j] = static_cast<float>(in.colour_map[3 * e + static_cast<std::size_t>(j)]);
        }
        c[3] = 1.0f;
    };
    if (!in.colour_by_channel || s.colour_by == 0) {
        // Single-colour tracks take the map entry at mono_position, clamped to 0..999.
        const double x = std::clamp(in.mono_position, 0, 999) / 999.0;
        for (std::size_t k = 0; k < n; ++k) map_entry(x, k);
        return;
    }
    // Colour by Marked Event needs ten colours (events 0 to 9, 0..255 each); with fewer, the
    // switch below colours by its default, the alternate height.
    if (s.colour_by == 6 && in.marked_event_colours.size() >= 10) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::int32_t m = std::clamp(read(in.channels.marked_event, r.data_points[k]), 0, 9);
            const auto& rgb = in.marked_event_colours[static_cast<std::size_t>(m)];
            float* c = r.colours.data() + 4 * k;
            for (int j = 0; j < 3; ++j) c[j] = static_cast<float>(rgb[static_cast<std::size_t>(j)] / 255.0);
            c[3] = 1.0f;
        }
        return;
    }
    std::vector<double> value(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::int64_t dp = r.data_points[k];
        // 1, 2 and 3 are VeDBA-type channels scaled by 4096, 5 the point's order along the track,
        // and any other value the height the step recorded.
        switch (s.colour_by) {
        case 1: value[k] = read(in.channels.vedba_smoothed, dp) / 4096.0; break;
        case 2: value[k] = read(in.channels.vesba_plus, dp) / 4096.0; break;
        case 3: value[k] = read(in.channels.ppam, dp) / 4096.0; break;
        case 5: value[k] = static_cast<double>(k); break;
        default: value[k] = r.alternate_height[k]; break;
        }
    }
    // Each point's value is normalised over the track's own minimum and maximum, so the colour
    // range always spans the whole map.
    double lo = n ? *std::min_element(value.begin(), value.end()) : 0;
    double hi = n ? *std::max_element(value.begin(), value.end()) : 0;
    // A channel that does not change over the track takes the start of the map.
    const double span = hi > lo ? hi - lo : 1.0;
    for (std::size_t k = 0; k < n; ++k) map_entry((value[k] - lo) / span, k);
}

// Four doubles per point, (x, 0) and (x, h): a vertical bar of the height graph. x comes from
// graph_x (mode 1 the point's index, mode 2 the distance travelled) scaled to -1..1, so graph_x 0,
// 5, 10 gives -1, 0, 1; h is the height normalised to 0..1.
void fill_height_map(DrResult& r, const DrSettings& s, const std::vector<double>& graph_x) {
    const auto n = static_cast<std::size_t>(r.point_count);
    r.height_map.assign(4 * n, 0.0);
    // Graph off, or an empty track, leaves all zeros.
    if (s.graph_mode == 0 || n == 0) return;
    const auto [lo_it, hi_it] = std::minmax_element(r.alternate_height.begin(), r.alternate_height.end());
    const double lo = *lo_it, hi = *hi_it;
    const double largest_x = *std::max_element(graph_x.begin(), graph_x.end());
    for (std::size_t k = 0; k < n; ++k) {
        double x, h;
        // A flat height spreads the bars evenly by index, all at full height.
        if (!(hi > lo)) {
            x = static_cast<double>(k) / static_cast<double>(n) * 2 - 1;
            h = 1;
        } else {
            x = largest_x > 0 ? graph_x[k] / largest_x * 2 - 1 : -1;
            h = (r.alternate_height[k] - lo) / (hi - lo);
            // Pressure rises with depth, so with the pressure shown inverted the bar heights flip.
            if (s.pressure_inverted && s.altitude_mode == 1) h = 1 - h;
        }
        double* m = r.height_map.data() + 4 * k;
        m[0] = x;
        m[1] = 0;
        m[2] = x;
        m[3] = h;
    }
}

// The curtain from each scene point down to the floor, and the height
// graph's colours, both in the track's colours: built once with the track,
// so a frame only hands them over.
void fill_curtain_and_graph_colours(DrResult& r, const DrSettings& s) {
    // All three outputs are cleared first, so a track that cannot be coloured carries no stale
    // curtain.
    const auto n = static_cast<std::size_t>(std::max(r.point_count, 0));
    r.stack.clear();
    r.stack_colours.clear();
    r.height_map_colours.clear();
    if (n == 0 || r.scene.size() < 3 * n || r.colours.size() < 4 * n) return;
    if (s.graph_mode > 0) {
        // Two colours per point, one for each end of its height-graph bar.
        r.height_map_colours.resize(8 * n);
        for (std::size_t k = 0; k < n; ++k)
            for (int e = 0; e < 2; ++e) std::copy_n(r.colours.data() + 4 * k, 4, r.height_map_colours.data() + 8 * k + 4 * e);
    }
    if (!s.three_d) return;
    // The floor is one end of the ±vertical range to_scene maps altitudes into: the lower end
    // normally, the upper end with pressure inverted.
    const double floor = (s.pressure_inverted ? 1.0 : -1.0) * s.vertical_scale / 100.0;
    r.stack.resize(6 * n);
    r.stack_colours.resize(8 * n);
    for (std::size_t k = 0; k < n; ++k) {
        const double* p = r.scene.data() + 3 * k;
        double* q = r.stack.data() + 6 * k;
        q[0] = p[0], q[1] = p[1], q[2] = p[2];
        q[3] = p[0], q[4] = p[1], q[5] = floor;
        float* c = r.stack_colours.data() + 8 * k;
        std::copy_n(r.colours.data() + 4 * k, 4, c);
        std::copy_n(r.colours.data() + 4 * k, 4, c + 4);
        c[3] = 0.6f, c[7] = 0.1f;  // fading towards the floor
    }
}

// Sets the scene mapping's ranges from the track points and the overlaid fixes, then converts both
// to scene coordinates. Fixes widen the horizontal ranges only, not the altitude range. Locked
// limits replace the horizontal ranges, and a manual minimum altitude replaces one end of the
// vertical range.
void map_to_scene(DrResult& r, const DrInputs& in, const DrSettings& s) {
    DrSceneMapping& m = r.mapping;
    const auto n = static_cast<std::size_t>(r.point_count);
    const std::size_t fixes = r.overlay.size() / 3;
    m.inverted = s.pressure_inverted;
    m.vertical = s.vertical_scale / 100.0;
    m.stretched = !s.lock_limits;
    // Longitude range before the stretch: its middle is the stretch's centre.
    double lon_lo = std::numeric_limits<double>::infinity(), lon_hi = -lon_lo;
    // Track entries are longitude, latitude, third value, three doubles per point.
    for (std::size_t k = 0; k < n; ++k) lon_lo = std::min(lon_lo, r.track[3 * k]), lon_hi = std::max(lon_hi, r.track[3 * k]);
    for (std::size_t k = 0; k < fixes; ++k)
        lon_lo = std::min(lon_lo, r.overlay[3 * k]), lon_hi = std::max(lon_hi, r.overlay[3 * k]);
    // No points and no fixes put the stretch centre at 0.
    m.lon_mid = n + fixes ? (lon_lo + lon_hi) / 2 : 0;
    // Longitudes are scaled by the cosine of their latitude, so that a degree
    // on either axis is the same distance and a circle stays round.
    const auto stretch = [&](double lon, double lat) {
        return m.stretched ? m.lon_mid + (lon - m.lon_mid) * std::cos(lat * kRad) : lon;
    };
    double la_lo = std::numeric_limits<double>::infinity(), la_hi = -la_lo;
    double x_lo = la_lo, x_hi = -la_lo, z_lo = la_lo, z_hi = -la_lo;
    const auto extend = [&](double lon, double lat, double z) {
        const double x = stretch(lon, lat);
        x_lo = std::min(x_lo, x), x_hi = std::max(x_hi, x);
        la_lo = std::min(la_lo, lat), la_hi = std::max(la_hi, lat);
        z_lo = std::min(z_lo, z), z_hi = std::max(z_hi, z);
    };
    for (std::size_t k = 0; k < n; ++k)
        extend(r.track[3 * k], r.track[3 * k + 1], s.pressure_inverted ? -r.track[3 * k + 2] : r.track[3 * k + 2]);
    for (std::size_t k = 0; k < fixes; ++k) {
        const double x = stretch(r.overlay[3 * k], r.overlay[3 * k + 1]);
        x_lo = std::min(x_lo, x), x_hi = std::max(x_hi, x);
        la_lo = std::min(la_lo, r.overlay[3 * k + 1]), la_hi = std::max(la_hi, r.overlay[3 * k + 1]);
    }
    // With nothing to show, every range collapses to 0 and is widened below.
    if (n + fixes == 0) x_lo = x_hi = la_lo = la_hi = z_lo = z_hi = 0;
    if (s.lock_limits) {
        x_lo = s.locked_limits[0], x_hi = s.locked_limits[1], la_lo = s.locked_limits[2], la_hi = s.locked_limits[3];
    }
    if (s.use_manual_min_alt) {
        // With pressure inverted the stored values are negated, so the manual value sets the upper
        // end.
        if (s.pressure_inverted) z_hi = s.manual_min_alt;
        else z_lo = s.manual_min_alt;
    }
    widen_if_empty(x_lo, x_hi, 1e-6);
    widen_if_empty(la_lo, la_hi, 1e-6);
    widen_if_empty(z_lo, z_hi, 0.5);
    m.lon_min = x_lo, m.lon_max = x_hi, m.lat_min = la_lo, m.lat_max = la_hi, m.alt_min = z_lo, m.alt_max = z_hi;
    // Both axes at the same metres per scene unit: the narrower one shrinks.
    // Scaled longitudes are already in the latitude's measure; locked limits
    // are measured along the top latitude.
    const double ew = m.stretched ? x_hi - x_lo : long_lat_to_distance(x_lo, la_hi, x_hi, la_hi);
    const double ns = m.stretched ? la_hi - la_lo : long_lat_to_distance(0, la_lo, 0, la_hi);
    const double wider = std::max(ew, ns);
    // The wider axis gets aspect 1 and the narrower its share: 200 m east-west by 100 m
    // north-south gives 1 and 0.5.
    m.aspect_x = wider > 0 ? ew / wider : 1;
    m.aspect_y = wider > 0 ? ns / wider : 1;
    // The negated tests also catch NaN from a failed distance.
    if (!(m.aspect_x > 0)) m.aspect_x = 1;
    if (!(m.aspect_y > 0)) m.aspect_y = 1;
    // The box spans `wider` on both axes: in degrees of latitude (a meridian's
    // measure) while stretched, in metres while locked.
    m.extent_m = m.stretched ? long_lat_to_distance(0, 0, 0, wider) : wider;
    m.grid_extent_m = dr_grid_extent(m.extent_m);
    // With the metres scale the box spans the rounded extent, so the track
    // shrinks by exact / rounded and each grid line lands on a round distance.
    m.metres_scale = s.metres_labels && m.grid_extent_m > 0 ? m.extent_m / m.grid_extent_m : 1;
    // The width the labels describe: the rounded grid extent with metres labels, otherwise the
    // exact extent.
    r.scene_width_m = s.metres_labels && m.grid_extent_m > 0 ? m.grid_extent_m : m.extent_m;
    // Reset before centring, because to_scene subtracts the offset and the offset itself is
    // measured with it at zero.
    m.centre_offset = {0, 0, 0};
    if (s.centralise && n > 0) {
        // The white-line point is clamped into the track and moved to the scene's origin.
        const auto k = static_cast<std::size_t>(std::clamp(r.white_line_point, 0, r.point_count - 1));
        m.centre_offset = m.to_scene(r.track[3 * k], r.track[3 * k + 1], r.track[3 * k + 2]);
    }
    r.scene.resize(3 * n);
    for (std::size_t k = 0; k < n; ++k) {
        // A flat track is mapped at the lowest altitude and its z then forced to 0.
        const auto p = m.to_scene(r.track[3 * k], r.track[3 * k + 1], s.three_d ? r.track[3 * k + 2] : m.alt_min);
        std::copy(p.begin(), p.end(), r.scene.begin() + static_cast<std::ptrdiff_t>(3 * k));
        if (!s.three_d) r.scene[3 * k + 2] = 0;
    }
    for (std::size_t k = 0; k < fixes; ++k) {
        // Fixes sit at the lowest altitude in 3D and at z 0 when flat.
        const auto p = m.to_scene(r.overlay[3 * k], r.overlay[3 * k + 1], m.alt_min);
        r.overlay[3 * k] = p[0], r.overlay[3 * k + 1] = p[1], r.overlay[3 * k + 2] = s.three_d ? p[2] : 0;
    }
}

}  // namespace

// Stretches the longitude about lon_mid, negates the third value when inverted, maps each axis to
// -1..1, scales the horizontal axes by aspect and metres_scale and the vertical by its scale, then
// subtracts the centring offset.
std::array<double, 3> DrSceneMapping::to_scene(double lon, double lat, double third) const {
    const double x = stretched ? lon_mid + (lon - lon_mid) * std::cos(lat * kRad) : lon;
    const double z = inverted ? -third : third;
    return {map_axis(x, lon_min, lon_max) * aspect_x * metres_scale - centre_offset[0],
            map_axis(lat, lat_min, lat_max) * aspect_y * metres_scale - centre_offset[1],
            map_axis(z, alt_min, alt_max) * vertical - centre_offset[2]};
}

// Undoes to_scene in reverse order. Latitude is recovered first because the longitude's stretch is
// undone with that latitude's cosine; zero scales are skipped instead of divided by.
std::array<double, 3> DrSceneMapping::from_scene(double x, double y, double z) const {
    x += centre_offset[0], y += centre_offset[1], z += centre_offset[2];
    if (metres_scale != 0) x /= metres_scale, y /= metres_scale;
    const double lat = unmap_axis(aspect_y != 0 ? y / aspect_y : y, lat_min, lat_max);
    const double xs = unmap_axis(aspect_x != 0 ? x / aspect_x : x, lon_min, lon_max);
    const double lon = stretched ? lon_mid + (xs - lon_mid) / std::cos(lat * kRad) : xs;
    const double third = unmap_axis(vertical != 0 ? z / vertical : z, alt_min, alt_max);
    return {lon, lat, inverted ? -third : third};
}

// Compares one reckoned leg with the GPS leg over the same data points. The ratio is reckoned over
// GPS distance, 0 when the GPS leg has no length. A ratio above 1 turns the bearing error by 180
// and measures the range error as reckoned minus GPS. The heading correction comes from the plain
// bearing difference. The mid point rounds down: points 100 to 151 give 125.
DrCorrection dr_gps_correction_fn(double dr_long_start, double dr_lat_start, double dr_long_end, double dr_lat_end,
                                  double gps_long_start, double gps_lat_start, double gps_long_end,
                                  double gps_lat_end, std::int32_t start_point, std::int32_t stop_point) {
    DrCorrection c;
    const double b_dr = long_lat_bearing(dr_long_start, dr_lat_start, dr_long_end, dr_lat_end);
    const double b_gps = long_lat_bearing(gps_long_start, gps_lat_start, gps_long_end, gps_lat_end);
    c.dr_distance = long_lat_to_distance(dr_long_start, dr_lat_start, dr_long_end, dr_lat_end);
    c.gps_distance = long_lat_to_distance(gps_long_start, gps_lat_start, gps_long_end, gps_lat_end);
    c.start_point = start_point;
    c.stop_point = stop_point;
    c.mid_point = (stop_point - start_point) / 2 + start_point;
    c.ratio = c.gps_distance > 0 ? c.dr_distance / c.gps_distance : 0;
    if (c.ratio > 1) {
        c.bearing_error = b_gps - b_dr - 180;
        c.range_error = c.dr_distance - c.gps_distance;
    } else {
        c.bearing_error = b_gps - b_dr;
        c.range_error = c.gps_distance - c.dr_distance;
    }
    c.bearing_error = wrap_positive(c.bearing_error);
    c.dr_bearing = wrap_positive(b_dr);
    c.gps_bearing = wrap_positive(b_gps);
    c.heading_correction = wrap_heading_correction(b_gps - b_dr);
    return c;
}

// The serial counts builds across all calls and threads, so a newer result can be told from an
// older one.
DrResult build_dead_reckoning(const DrInputs& in, const DrSettings& s) {
    static std::atomic<std::uint64_t> builds{0};
    DrResult r;
    r.build_serial = ++builds;
    const DrChannels& ch = in.channels;
    const std::int64_t last = ch.points - 1;
    // Start and stop may come in either order and are clamped into the channels.
    const std::int64_t start = std::clamp<std::int64_t>(std::min(in.start, in.stop), 0, std::max<std::int64_t>(last, 0));
    const std::int64_t stop = std::clamp<std::int64_t>(std::max(in.start, in.stop), 0, std::max<std::int64_t>(last, 0));
    // Mode 0 is a flat track; a 3D track with an altitude mode outside 1 to 3 uses mode 1.
    const int mode = s.three_d ? (s.altitude_mode >= 1 && s.altitude_mode <= 3 ? s.altitude_mode : 1) : 0;
    const bool correcting = s.gps_correction && !in.fixes.empty();
    // With no data points the result is empty apart from the vertical scale.
    if (ch.points <= 0) {
        r.mapping.vertical = s.vertical_scale / 100.0;
        return r;
    }

    // Point 0 plus at most one point per data point of the range.
    const auto capacity = static_cast<std::size_t>(stop - start + 2);
    r.track.assign(3 * capacity, 0.0);
    // Filled with the range's start, so an unwritten point 0 refers to it.
    r.data_points.assign(capacity, start);
    r.info.assign(capacity, 10);
    r.alternate_height.assign(capacity, 0.0f);
    std::vector<double> graph_x(capacity, 0.0);

    // The overlay: the fixes met in the range.
    if (s.overlay_gps) {
        for (std::int64_t i = start; i <= stop; ++i) {
            const std::int32_t f = fix_at(in, i);
            if (f < 0) continue;
            const DrFix& fx = in.fixes[static_cast<std::size_t>(f)];
            // Fix heights are kept for a flat overlay; in 3D the height is replaced by the lowest
            // altitude when mapped.
            r.overlay.insert(r.overlay.end(), {fx.longitude, fx.latitude, s.three_d ? 0.0 : fx.height});
        }
    }

    // Where a corrected track without a start position begins: the last fix
    // the correction may use at or before the range's first data point (the
    // animal's known place as the range opens), else the first such fix in
    // the range (-1: none).
    const std::int64_t first_fix_dp = [&]() -> std::int64_t {
        if (!correcting) return -1;
        // The backward search includes the range's first data point, so a fix there wins over
        // later ones.
        for (std::int64_t i = start; i >= 0; --i)
            if (fix_at(in, i) >= 0 && fix_passes_filter(in, s, i)) return i;
        for (std::int64_t i = start + 1; i <= stop; ++i)
            if (fix_at(in, i) >= 0 && fix_passes_filter(in, s, i)) return i;
        return -1;
    }();
    // With the correction on and no start position given (0, 0), the track
    // starts at that fix: the reckoning runs from fix to fix and has nothing
    // to go on before the first one.
    const bool start_at_first_fix = first_fix_dp >= 0 && !s.inherit_start && s.start_long == 0 && s.start_lat == 0;

    // Start position.
    double lon = s.start_long, lat = s.start_lat;
    // The start is the first usable fix, else (when inheriting) the first fix in the range
    // regardless of the Marked Event filter, else the position set.
    if (start_at_first_fix) {
        const DrFix& fx = in.fixes[static_cast<std::size_t>(fix_at(in, first_fix_dp))];
        lon = fx.longitude;
        lat = fx.latitude;
    } else if (s.inherit_start) {
        const std::int32_t f = [&] {
            for (std::int64_t i = start; i <= stop; ++i)
                if (fix_at(in, i) >= 0) return fix_at(in, i);
            return -1;
        }();
        if (f >= 0) lon = in.fixes[static_cast<std::size_t>(f)].longitude, lat = in.fixes[static_cast<std::size_t>(f)].latitude;
    }
    r.track[0] = lon;
    r.track[1] = lat;
    r.track[2] = s.start_alt;
    // In mode 3 the first step overwrites point 0, so the start position is not kept as its own
    // point.
    std::int32_t count = mode == 3 ? 0 : 1;
    double climb = 0;  // mode 2: the height gained since the start

    // Segments of the correction.
    std::int32_t undersample = std::max(s.gps_undersample, 1);
    // With first-and-last only, a range with 5 usable fixes gets undersample 4, so only the last
    // fix closes a segment; 2 or fewer usable fixes give 1.
    if (correcting && s.gps_first_last_only) {
        std::int32_t usable = 0;
        for (std::int64_t i = start; i <= stop; ++i)
            if (fix_at(in, i) >= 0 && fix_passes_filter(in, s, i)) ++usable;
        undersample = usable > 2 ? usable - 1 : 1;
    }
    r.undersample_used = undersample;
    struct Segment {
        std::int64_t first_dp;     // first data point that steps in the segment
        std::int32_t first_point;  // track point where the segment starts
        std::int32_t start_fix;    // −1: the track's start
        double lon, lat;           // the position the corrected pass starts from
        double third, climb;       // the vertical state there
    };
    // Until a segment closes, its GPS leg starts at the track's start position.
    Segment seg{start, 0, -1, lon, lat, r.track[2], 0};
    // A track started at a fix inside the range reckons from that fix's data
    // point on; otherwise a fix at the range's first data point is where the
    // first segment starts.
    if (start_at_first_fix) {
        seg.first_dp = std::max(start, first_fix_dp);
        seg.start_fix = fix_at(in, first_fix_dp);
        r.data_points[0] = seg.first_dp;
    } else if (correcting) {
        const std::int32_t f0 = fix_at(in, start);
        if (f0 >= 0 && fix_passes_filter(in, s, start)) {
            seg.start_fix = f0;
            seg.lon = in.fixes[static_cast<std::size_t>(f0)].longitude;
            seg.lat = in.fixes[static_cast<std::size_t>(f0)].latitude;
        }
    }
    // c is added to every heading and ratio divides every distance during a corrected pass; moved
    // records the first real step; point0_height_set waits for it in mode 1 only.
    bool corrected_pass = false;
    double c = 0, ratio = 1;
    std::int32_t fixes_counted = 0, last_fix_counted = seg.start_fix;
    bool moved = false, restarted = false, point0_height_set = mode != 1;
    const double wind = s.wind_on ? in.wind_speed * s.wind_multiplier : 0.0;

    for (std::int64_t i = seg.first_dp; i <= stop; ++i) {
        Speed sp = speed_at(in, s, i);
        double d = sp.d;
        // A free pass that went 1.2 times the GPS distance steps at 1/1.2 of each speed when
        // reckoned again.
        if (corrected_pass) d = ratio > 0 ? d / ratio : 0;
        // Pitch is scaled by 500 and offset by the setting, in degrees.
        const double phi = read(ch.pitch, i) / 500.0 + s.pitch_offset;
        // A steep point in mode 3 needs a pressure reading `pressure_stepping` points ahead inside
        // the channels.
        const bool steep = mode == 3 && std::fabs(phi) > s.pitch_threshold && i + s.pressure_stepping <= last;
        // While correcting, points before the first movement are still added on the first free
        // pass, each in the same place, so the track reaches the fixes that open the range.
        const bool adds = d > 0 || wind > 0 || (correcting && !moved && !restarted) || steep;
        if (adds) {
            if (d > 0 || steep) moved = true;
            // The heading is scaled by 4096 and turned by the segment's correction.
            const double h = read(ch.heading, i) / 4096.0 + c;
            double horizontal = d, third = 0, height = 0;
            const double p = read(ch.pressure, i) / 100000.0;
            switch (mode) {
            case 1: height = altitude_mode1(in, s, i); break;
            case 2:
                // Mode 2 splits the step by pitch: pitch 30 and 2 m give 1.73 m across and 1 m of
                // climb.
                horizontal = std::cos(phi * kRad) * d;
                climb += std::sin(phi * kRad) * d;
                height = climb;
                break;
            case 3: {
                // Depth grows with pressure, so it is negated to point down.
                const double depth = -p * s.pressure_coefficient;
                if (steep) {
                    const int step = std::max(s.pressure_stepping, 1);
                    const double vertical =
                        std::fabs((p - read(ch.pressure, i + step) / 100000.0) * s.pressure_coefficient / step);
                    // A steep step's distance is the vertical rate over the tangent of pitch: 0.5
                    // m per point at 45 degrees gives 0.5 m across.
                    horizontal = vertical / std::fabs(std::tan(phi * kRad));
                    // This distance does not come from the speed, so the ratio is applied to it on
                    // its own.
                    if (corrected_pass) horizontal = ratio > 0 ? horizontal / ratio : 0;
                } else {
                    horizontal = std::cos(phi * kRad) * d;
                }
                height = depth;
                break;
            }
            default: break;
            }
            // Wind drifts the position after the step, its direction turned by the same
            // correction.
            LongLat to = dr_step(lon, lat, horizontal, h);
            if (wind > 0) {
                const double w = corrected_pass ? (ratio > 0 ? wind / ratio : 0) : wind;
                to = dr_step(to.longitude, to.latitude, w, in.wind_direction + c);
            }
            // A non-zero stack source puts smoothed VeDBA on the vertical axis instead of the
            // height.
            third = s.stack_source != 0 ? read(ch.vedba_smoothed, i) / 4096.0 : height;
            const auto k = static_cast<std::size_t>(count);
            const double prev_lon = lon, prev_lat = lat;
            lon = to.longitude;
            lat = to.latitude;
            r.track[3 * k] = lon;
            r.track[3 * k + 1] = lat;
            r.track[3 * k + 2] = mode == 0 ? 0.0 : third;
            r.alternate_height[k] = static_cast<float>(height);
            r.data_points[k] = i;
            r.info[k] = sp.event;
            // In mode 1, point 0 takes the height of the first point that really moves, so the
            // track does not start from a height it never had.
            if (!point0_height_set && count > 0 && (d > 0 || steep)) {
                r.track[2] = r.track[3 * k + 2];
                r.alternate_height[0] = static_cast<float>(height);
                point0_height_set = true;
            }
            if (s.graph_mode == 1) graph_x[k] = static_cast<double>(k);
            else if (s.graph_mode == 2)
                graph_x[k] = (k > 0 ? graph_x[k - 1] : 0) + long_lat_to_distance(prev_lon, prev_lat, lon, lat);
            ++count;
        }

        if (!correcting) continue;
        const std::int32_t f = fix_at(in, i);
        // Fix indices must rise, so a fix is counted once per pass and only when it passes the
        // Marked Event filter.
        if (f < 0 || f <= last_fix_counted || !fix_passes_filter(in, s, i)) continue;
        last_fix_counted = f;
        // Only every undersample-th counted fix closes a segment.
        if (++fixes_counted < undersample) continue;
        fixes_counted = 0;
        const DrFix& fx = in.fixes[static_cast<std::size_t>(f)];
        if (!corrected_pass) {
            // The free pass reached the segment's end: compare, then reckon again.
            const auto a = static_cast<std::size_t>(seg.first_point);
            const auto e = static_cast<std::size_t>(std::max(count - 1, 0));
            DrCorrection rec = dr_gps_correction_fn(r.track[3 * a], r.track[3 * a + 1], r.track[3 * e],
                                                    r.track[3 * e + 1], seg.lon, seg.lat, fx.longitude, fx.latitude,
                                                    seg.first_point, count - 1);
            rec.start_fix = seg.start_fix;
            rec.end_fix = f;
            c = rec.heading_correction;
            ratio = rec.ratio;
            // Pairs: heading correction, then the GPS distance minus the reckoned distance.
            r.gps_dr_correction.push_back(c);
            r.gps_dr_correction.push_back(rec.gps_distance - rec.dr_distance);
            r.corrections.push_back(rec);
            lon = seg.lon;
            lat = seg.lat;
            climb = seg.climb;
            // Rewinding count makes the corrected pass overwrite the free pass's points. Resetting
            // last_fix_counted lets the same fixes be counted again, so the corrected pass closes
            // at this same fix.
            count = seg.first_point + 1;
            corrected_pass = true;
            restarted = true;
            last_fix_counted = seg.start_fix;
            i = seg.first_dp - 1;  // the loop's step brings it to the segment's first data point
        } else {
            // The corrected pass reached the fix: the next segment starts here.
            corrected_pass = false;
            c = 0;
            ratio = 1;
            // The next segment's GPS leg starts at this fix, but the reckoning carries on from
            // where the corrected pass ended; its first point is the point written at the fix.
            seg.first_dp = i + 1;
            seg.first_point = count - 1;
            seg.start_fix = f;
            seg.lon = fx.longitude;
            seg.lat = fx.latitude;
            seg.climb = climb;
        }
    }
    // Trims the arrays from their capacity to the points written.
    r.point_count = count;
    r.track.resize(3 * static_cast<std::size_t>(count));
    r.data_points.resize(static_cast<std::size_t>(count));
    r.info.resize(static_cast<std::size_t>(count));
    r.alternate_height.resize(static_cast<std::size_t>(count));
    graph_x.resize(static_cast<std::size_t>(count));

    // The white line falls on the first track point at or after its data point, clamped to the
    // last point.
    const auto wl = std::lower_bound(r.data_points.begin(), r.data_points.end(), in.white_line);
    r.white_line_point = static_cast<std::int32_t>(
        std::min<std::ptrdiff_t>(wl - r.data_points.begin(), std::max<std::ptrdiff_t>(count - 1, 0)));
    // The height map and colours read the recorded heights; map_to_scene must run before the
    // curtain, which reads the scene and the colours.
    fill_height_map(r, s, graph_x);
    fill_colours(r, in, s);
    map_to_scene(r, in, s);
    fill_curtain_and_graph_colours(r, s);
    r.timing = dr_timing_array(ch, r.data_points);
    r.start_label = dr_time_label(ch, start);
    r.stop_label = dr_time_label(ch, stop);
    // Cheap beside the track, so built whatever the instance shows: switching
    // the hairs, the error graph or the badges on shows them at once.
    r.error_graph = dr_bearing_range_error_graph(r.corrections);
    dr_correction_hairs(r, s.hairs_length);
    r.badges = dr_show_bookmark_categs(ch, r, start, stop, s.label_height);
    return r;
}

// Four doubles per data point: longitude, latitude, altitude and a flag (0 empty, 1 reckoned, 2
// carried forward). A trailing group of fewer than four is left alone.
void dr_clear_main_array(std::span<double> a) {
    for (std::size_t k = 0; k + 4 <= a.size(); k += 4) {
        a[k] = kSentinel;
        a[k + 1] = kSentinel;
        a[k + 2] = 0;
        a[k + 3] = 0;
    }
}

// Each track point is written at its data point's entry, mapped back through from_scene. Entries
// before the first written one stay cleared, and track points outside the array are skipped.
void dr_main_array_and_transfer_long_lat_alt(const DrResult& r, std::int64_t range_start, bool metres,
                                             std::span<double> a) {
    dr_clear_main_array(a);
    const auto points = static_cast<std::int64_t>(a.size() / 4);
    std::int64_t first_written = points;
    for (std::int32_t k = 0; k < r.point_count; ++k) {
        const std::int64_t dp = r.data_points[static_cast<std::size_t>(k)];
        if (dp < 0 || dp >= points) continue;
        const auto* s = r.scene.data() + 3 * static_cast<std::size_t>(k);
        const auto p = r.mapping.from_scene(s[0], s[1], s[2]);
        double* e = a.data() + 4 * dp;
        e[0] = p[0];
        e[1] = p[1];
        e[2] = p[2];
        e[3] = 1;
        first_written = std::min(first_written, dp);
    }
    // Every data point after a track point repeats it until the next one.
    for (std::int64_t i = first_written + 1; i < points; ++i) {
        double* e = a.data() + 4 * i;
        if (e[3] == 1) continue;
        const double* prev = e - 4;
        e[0] = prev[0];
        e[1] = prev[1];
        e[2] = prev[2];
        e[3] = 2;
    }
    // Metres need the range's first data point to hold a position; otherwise degrees are kept.
    if (!metres || range_start < 0 || range_start >= points || a[4 * range_start + 3] == 0) return;
    // Signed metres east and north of the range's first data point; positions
    // not reckoned yet keep their sentinels.
    const double lon0 = a[4 * range_start], lat0 = a[4 * range_start + 1];
    for (std::int64_t i = 0; i < points; ++i) {
        double* e = a.data() + 4 * i;
        if (e[3] != 1 && e[3] != 2) continue;
        const double mean_lat = (lat0 + e[1]) / 2;
        // East is measured along the mean latitude of the two points and given a sign by the
        // comparison below, so a point 100 m west of the first reads -100.
        const double east = long_lat_to_distance(lon0, mean_lat, e[0], mean_lat);
        const double north = long_lat_to_distance(0, lat0, 0, e[1]);
        const double lon = e[0], lat = e[1];
        e[0] = lon < lon0 ? -east : east;
        e[1] = lat < lat0 ? -north : north;
    }
    a[4 * range_start] = 0;
    a[4 * range_start + 1] = 0;
}

// Takes only data points with a fix. Each series is scaled to -1..1 over its own range, from 0
// when the baseline is zero. limits holds VeDBA's low and high, then speed's. Points whose VeDBA
// reaches the threshold (tested before scaling) are green, the rest red.
DrSpeedGraph dr_vedba_gps_speed_graph(const DrChannels& ch, const std::int32_t* gps_speed_smoothed,
                                      std::int64_t start, std::int64_t stop, double threshold, bool zero_baseline) {
    DrSpeedGraph g;
    if (ch.points <= 0) return g;
    const std::int64_t lo_i = std::clamp<std::int64_t>(std::min(start, stop), 0, ch.points - 1);
    const std::int64_t hi_i = std::clamp<std::int64_t>(std::max(start, stop), 0, ch.points - 1);
    std::vector<double> vedba, speed;
    for (std::int64_t i = lo_i; i <= hi_i; ++i) {
        if (read(ch.fix_number, i) <= 0) continue;
        vedba.push_back(read(ch.vedba_smoothed, i) / 4096.0);
        speed.push_back(read(gps_speed_smoothed, i) / 4096.0);
    }
    if (vedba.empty()) return g;
    const auto scale = [zero_baseline](std::vector<double>& v, double* limits) {
        const auto [mn, mx] = std::minmax_element(v.begin(), v.end());
        const double lo = zero_baseline ? 0.0 : *mn, hi = *mx;
        limits[0] = lo;
        limits[1] = hi;
        // A series with no spread maps every point to 0.
        for (double& x : v) x = hi > lo ? ((x - lo) / (hi - lo) - 0.5) * 2.0 : 0.0;
    };
    std::vector<bool> reaches(vedba.size());
    for (std::size_t k = 0; k < vedba.size(); ++k) reaches[k] = vedba[k] >= threshold;
    scale(vedba, g.limits.data());
    scale(speed, g.limits.data() + 2);
    for (std::size_t k = 0; k < vedba.size(); ++k) {
        g.points.insert(g.points.end(), {static_cast<float>(vedba[k]), static_cast<float>(speed[k])});
        if (reaches[k]) g.colours.insert(g.colours.end(), {0.0f, 1.0f, 0.0f, 0.26f});
        else g.colours.insert(g.colours.end(), {1.0f, 0.0f, 0.0f, 0.26f});
    }
    return g;
}

// Rounds an extent up: below 10 m to the next even number (7.3 gives 8), otherwise at two
// significant digits (1234 gives unit 100 and 1300). Zero, negative or non-finite extents give 0.
double dr_grid_extent(double metres) {
    if (!(metres > 0) || !std::isfinite(metres)) return 0;
    // A hair of slack so that an extent already round (1300.0000001 from the
    // arithmetic of the limits) is not pushed to the next step.
    constexpr double kSlack = 1e-9;
    if (metres < 10) return 2 * std::ceil(metres / 2 - kSlack);
    const double unit = std::pow(10.0, std::floor(std::log10(metres)) - 1);
    return std::ceil(metres / unit - kSlack) * unit;
}

// Seed 3 gives the same amplitudes on every call, so the shading is the same each time.
ShadingValues undulation_values(std::int64_t points) {
    // Every value is written below, block by block on the threads.
    ShadingValues u(static_cast<std::size_t>(std::max<std::int64_t>(points, 0)));
    if (u.empty()) return u;
    Random15 rng(3);
    std::array<double, 5> amp{};
    // Amplitudes from 0.01 to 1.00.
    for (double& a : amp) a = (rng.next() % 100 + 1) * 0.01;
    // Six sines a point: each point on its own, so the blocks run side by side.
    for_point_pieces(0, static_cast<std::int64_t>(u.size()), 4096, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            // The point's index is taken as degrees.
            const double x = static_cast<double>(k) * kRad;
            u[static_cast<std::size_t>(k)] =
                std::fabs(std::sin(1.4 * x) * amp[0] + std::sin(x) + std::sin(1.83 * x) * amp[1] +
                          std::sin(7.1 * x) * amp[2] + std::sin(0.37 * x) * amp[3] + std::sin(13.5 * x) * amp[4]);
        }
    });
    const auto [lo, hi] = std::minmax_element(u.begin(), u.end());
    const double mn = *lo, span = *hi - *lo;
    // Rescales to 0.8..1.0; a flat series is all 0.8.
    for_point_pieces(0, static_cast<std::int64_t>(u.size()), kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            double& v = u[static_cast<std::size_t>(k)];
            v = span > 0 ? 0.8 + 0.2 * (v - mn) / span : 0.8;
        }
    });
    return u;
}

}  // namespace zark
