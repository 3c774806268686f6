/*
 * Builds the GPS track of a type-9 instance from the loaded fixes. The int overload finds the
 * fixes inside the instance's data range with gps_fix_range and labels its start and stop times.
 * It then runs the builder on spans of the fixes and copies the GPS track colours onto the points.
 * The builder scales the fixes into ±1 on the extents of the whole track or of the sub-track,
 * keeping the aspect, and writes points, white colours and a flattened shadow, while also setting
 * the shared extents and aspect factors. apply_gps_track_colours reads gps_start and refuses an
 * unbuilt instance, so colouring has to follow a build.
 */
#include "vis/gps_track.h"

#include "gps/colours.h"

#include <algorithm>
#include <string>

#include "core/state.h"
#include "gps/fixes.h"
#include "gps/state.h"
#include "gps/sync.h"
#include "vis/instances.h"

namespace zark {

// A flat extent, such as a single fix, is widened so the scaling below never divides by zero:
// lon_min = lon_max = 10 gives a range of 0.01.
double GpsExtents::lon_range() const { return lon_max - lon_min == 0 ? 0.01 : lon_max - lon_min; }
double GpsExtents::lat_range() const { return lat_max - lat_min == 0 ? 0.01 : lat_max - lat_min; }
double GpsExtents::alt_range() const { return alt_max - alt_min == 0 ? 1.0 : alt_max - alt_min; }

namespace {

// Minimum and maximum of each coordinate over the fixes from `from` to `to` inclusive. An empty
// range (to < from, as with no fixes) leaves every extent at 0, so its ranges come out as 0.01,
// 0.01 and 1.
GpsExtents extents_of(const GpsTrackInputs& in, std::int64_t from, std::int64_t to) {
    GpsExtents e;
    if (to < from) return e;
    e.lon_min = e.lon_max = in.longitude[static_cast<std::size_t>(from)];
    e.lat_min = e.lat_max = in.latitude[static_cast<std::size_t>(from)];
    e.alt_min = e.alt_max = in.altitude[static_cast<std::size_t>(from)];
    for (std::int64_t i = from; i <= to; ++i) {
        const auto k = static_cast<std::size_t>(i);
        e.lon_min = std::min(e.lon_min, in.longitude[k]), e.lon_max = std::max(e.lon_max, in.longitude[k]);
        e.lat_min = std::min(e.lat_min, in.latitude[k]), e.lat_max = std::max(e.lat_max, in.latitude[k]);
        e.alt_min = std::min(e.alt_min, in.altitude[k]), e.alt_max = std::max(e.alt_max, in.altitude[k]);
    }
    return e;
}

}  // namespace

void create_gps_graph_arrays_new_vis(Visualisation& v, const GpsTrackInputs& in) {
    if (!v.vis_active) return;
    // The shortest of the three spans bounds every index, so the extra entries of a longer span
    // are never read.
    const auto fixes = static_cast<std::int64_t>(std::min({in.longitude.size(), in.latitude.size(), in.altitude.size()}));
    v.gps_stride = static_cast<std::int32_t>(fixes);
    // The range's fixes, from 0; none when the range holds no fix.
    const std::int64_t sub_first = std::clamp<std::int64_t>(in.first_fix - 1, 0, std::max<std::int64_t>(fixes - 1, 0));
    // With no fix in the range, sub_last lands one below sub_first, which makes the sub-track
    // empty (count 0 below) rather than a single fix.
    const std::int64_t sub_last = in.first_fix > 0 && in.last_fix >= in.first_fix
                                      ? std::clamp<std::int64_t>(in.last_fix - 1, sub_first, fixes - 1)
                                      : sub_first - 1;
    // The selected single point is kept inside the sub-track; when the sub-track is empty it is
    // pinned to sub_first.
    v.gps_centre_point = static_cast<std::int32_t>(std::clamp<std::int64_t>(v.gps_centre_point, sub_first, std::max(sub_last, sub_first)));
    if (vis_console()) vis_console()("Single point value currently: " + std::to_string(v.gps_centre_point));

    // The shared extents always describe every fix, whatever part of the track is framed.
    const GpsExtents all = extents_of(in, 0, fixes - 1);
    const GpsExtents sub = extents_of(in, sub_first, sub_last);
    longitude_min = all.lon_min, longitude_max = all.lon_max;
    latitude_min = all.lat_min, latitude_max = all.lat_max;
    altitude_min = all.alt_min, altitude_max = all.alt_max;

    // Only a centralised, auto-scaled sub-track is framed on its own extents; every other case
    // scales on the whole track.
    const bool sub_frame = !v.gps_whole_track && v.gps_centralise && v.gps_auto_scale;
    const GpsExtents& frame = sub_frame ? sub : all;
    gps_long_fact = gps_lat_fact = 1.0;
    // The longer axis spans ±1 and the shorter one shrinks in proportion: a longitude range of 0.2
    // and a latitude range of 0.1 give gps_lat_fact 0.5, so latitude spans ±0.5.
    if (frame.lon_range() > frame.lat_range()) gps_lat_fact = frame.lat_range() / frame.lon_range();
    else if (frame.lat_range() > frame.lon_range()) gps_long_fact = frame.lon_range() / frame.lat_range();

    const std::int64_t first = v.gps_whole_track ? 0 : sub_first;
    const std::int64_t last = v.gps_whole_track ? fixes - 1 : sub_last;
    const std::int64_t count = last >= first ? last - first + 1 : 0;
    std::vector<double>& pts = v.buffers.points;
    pts.assign(static_cast<std::size_t>(3 * count), 0.0);
    // Every point starts opaque white; apply_gps_track_colours overwrites the points that have a
    // colour.
    v.buffers.colours.assign(static_cast<std::size_t>(4 * count), 1.0f);
    for (std::int64_t i = first; i <= last; ++i) {
        const auto k = static_cast<std::size_t>(i);
        double* p = pts.data() + 3 * (i - first);
        // Each coordinate maps min..max onto −1..1 before its aspect factor: with lon_min 10 and a
        // range of 0.2, longitude 10.15 gives 0.75 × 2 − 1 = 0.5. Height runs from 0 at the lowest
        // fix to gps_height_percent / 100 at the highest.
        p[0] = (((in.longitude[k] - frame.lon_min) / frame.lon_range()) * 2 - 1) * gps_long_fact;
        p[1] = (((in.latitude[k] - frame.lat_min) / frame.lat_range()) * 2 - 1) * gps_lat_fact;
        p[2] = v.gps_flatten ? 0.0 : ((in.altitude[k] - frame.alt_min) / frame.alt_range()) * v.gps_height_percent / 100.0;
    }
    // These hold the sub-track even when the whole track is drawn; apply_gps_track_colours uses
    // gps_start to find the fix of point 0.
    v.gps_start = static_cast<std::int32_t>(sub_first);
    v.gps_stop = static_cast<std::int32_t>(std::max(sub_last, sub_first));

    // A sub-track framed on the whole track's extent but centred on its own.
    if (v.gps_centralise && !v.gps_auto_scale && !v.gps_whole_track && count > 0) {
        // Bounding box of the scaled sub-track. The shift below puts its x/y centre on the origin
        // and its lowest point on z = 0.
        double x0 = pts[0], x1 = pts[0], y0 = pts[1], y1 = pts[1], z0 = pts[2];
        for (std::int64_t p = 0; p < count; ++p) {
            x0 = std::min(x0, pts[3 * p]), x1 = std::max(x1, pts[3 * p]);
            y0 = std::min(y0, pts[3 * p + 1]), y1 = std::max(y1, pts[3 * p + 1]);
            z0 = std::min(z0, pts[3 * p + 2]);
        }
        for (std::int64_t p = 0; p < count; ++p) {
            pts[3 * p] -= (x0 + x1) / 2, pts[3 * p + 1] -= (y0 + y1) / 2, pts[3 * p + 2] -= z0;
        }
    }
    v.gps_count = static_cast<std::int32_t>(count);
    if (v.gps_single_point && count > 0) {
        // The centre fix's place among the drawn points: with the whole track drawn, first is 0,
        // so fix 120 is point 120. Only x and y move, so heights are kept.
        const std::int64_t c = std::clamp<std::int64_t>(v.gps_centre_point - first, 0, count - 1);
        const double cx = pts[3 * c], cy = pts[3 * c + 1];
        for (std::int64_t p = 0; p < count; ++p) pts[3 * p] -= cx, pts[3 * p + 1] -= cy;
    }
    // The shadow is the track with every height set to 0.
    v.buffers.shadow.assign(pts.begin(), pts.end());
    for (std::int64_t p = 0; p < count; ++p) v.buffers.shadow[static_cast<std::size_t>(3 * p + 2)] = 0.0;
    v.point_count = static_cast<std::int32_t>(count);
    // apply_gps_track_colours leaves an instance alone until this is set.
    v.built = true;
}

// Instance numbers outside the live instances and instances of another type are ignored.
void create_gps_graph_arrays_new_vis(int vis) {
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    if (vis < 0 || vis >= live) return;
    Visualisation& v = myViz[static_cast<std::size_t>(vis)];
    if (v.vis_type != 9) return;
    const GpsFixes& f = gps_fixes();
    // Only the first GPS_coords fixes are used, and never more than the fix store holds.
    const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(GPS_coords, 0, static_cast<std::int64_t>(f.size())));
    GpsTrackInputs in;
    in.longitude = std::span<const double>(f.longitude).first(n);
    in.latitude = std::span<const double>(f.latitude).first(n);
    in.altitude = std::span<const double>(f.altitude).first(n);
    const std::int64_t points = std::min<std::int64_t>(target_events, graph_data.points());
    // With no graph data the fix numbers stay 0, and the builder makes an empty sub-track.
    if (!graph_data.empty() && points > 0) {
        const std::int64_t from = std::clamp<std::int64_t>(v.data_start_event, 0, points);
        // `to` is one past the last data point, so data_stop_event is included; both ends are
        // clamped into the loaded points.
        const std::int64_t to = std::clamp<std::int64_t>(v.data_stop_event + 1, from, points);
        const auto [a, b] = gps_fix_range(graph_data, from, to);
        in.first_fix = a, in.last_fix = b;
        if (v.vis_active) {
            v.start_label = dot_plot_time_label(graph_data, from);
            v.stop_label = dot_plot_time_label(graph_data, std::max(to - 1, from));
        }
    }
    create_gps_graph_arrays_new_vis(v, in);
    apply_gps_track_colours(v, gps_track_colours());
}

void apply_gps_track_colours(Visualisation& v, std::span<const float> rgba) {
    // Instances that are not built, or are not GPS tracks, are left alone.
    if (v.vis_type != 9 || !v.built) return;
    // Point 0 is fix 0 for the whole track and fix gps_start otherwise, which matches where the
    // builder started.
    const std::size_t first = v.gps_whole_track ? 0 : static_cast<std::size_t>(std::max(v.gps_start, 0));
    const std::size_t count = v.buffers.colours.size() / 4;
    // Copying stops at the first fix without four floats in rgba, so the later points stay white.
    for (std::size_t p = 0; p < count && 4 * (first + p) + 3 < rgba.size(); ++p)
        std::copy_n(rgba.data() + 4 * (first + p), 4, v.buffers.colours.data() + 4 * p);
}

// Repaints the live, active GPS tracks without rebuilding them.
void recolour_gps_tracks() {
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    for (int i = 0; i < live; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (!v.vis_active || v.vis_type != 9) continue;
        apply_gps_track_colours(v, gps_track_colours());
    }
}

}  // namespace zark
