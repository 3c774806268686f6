#include "gps/scene.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>
#include <utility>

#include "core/point_blocks.h"
#include "core/state.h"
#include "core/streamed_stores.h"
#include "gps/fixes.h"
#include "gps/state.h"

namespace zark {

namespace {
GpsScene& scene_in_use() {
    static GpsScene s;
    return s;
}
GpsSubTrack& sub_track_in_use() {
    static GpsSubTrack s;
    return s;
}

// The scene inputs of the fixes in use: the first file's GPS_coords fixes.
GpsSceneInputs inputs_in_use() {
    const GpsFixes& f = gps_fixes();
    const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(GPS_coords, 0, static_cast<std::int64_t>(f.size())));
    GpsSceneInputs in;
    in.longitude = std::span<const double>(f.longitude).first(n);
    in.latitude = std::span<const double>(f.latitude).first(n);
    in.altitude = std::span<const double>(f.altitude).first(n);
    in.altitude_offset = gps_all_altitude_addition_offset;
    in.scale_down = opengl_gps_elevation_scale_down_slider_val;
    return in;
}

// Minimum and maximum of `v` over [first, last].
template <typename Get>
std::pair<double, double> extent(std::size_t first, std::size_t last, Get get) {
    double lo = get(first), hi = lo;
    for (std::size_t i = first + 1; i <= last; ++i) lo = std::min(lo, get(i)), hi = std::max(hi, get(i));
    return {lo, hi};
}

// Fixes per block of the scene's build: 24 KiB of points.
constexpr std::size_t kSceneBlock = 1024;

// a / d, worked out as a product where that gives the same bits: a divisor of
// 1 leaves a unchanged.
inline double divided(double a, double d) { return d == 1.0 ? a : a / d; }

// The lowest and highest of `v` as std::min and std::max taken element by
// element in order give them (the first of equal values; a first element that
// is not a number stays), worked out in four independent lanes. Equal non-zero
// values have the same bits and the lanes skip a later value that is not a
// number as the ordered pass does, so only an extreme of zero (0 and -0
// compare equal; which comes first decides) needs the ordered pass.
std::pair<double, double> in_order_extremes(std::span<const double> v) {
    const std::size_t n = v.size();
    const auto ordered = [&] {
        double lo = v[0], hi = v[0];
        for (std::size_t i = 1; i < n; ++i) lo = std::min(lo, v[i]), hi = std::max(hi, v[i]);
        return std::pair{lo, hi};
    };
    double lo[4] = {v[0], v[0], v[0], v[0]}, hi[4] = {v[0], v[0], v[0], v[0]};
    std::size_t i = 1;
    for (; i + 4 <= n; i += 4)
        for (std::size_t k = 0; k < 4; ++k) lo[k] = std::min(lo[k], v[i + k]), hi[k] = std::max(hi[k], v[i + k]);
    for (; i < n; ++i) lo[0] = std::min(lo[0], v[i]), hi[0] = std::max(hi[0], v[i]);
    const double a = std::min({lo[0], lo[1], lo[2], lo[3]}), b = std::max({hi[0], hi[1], hi[2], hi[3]});
    if (a == 0.0 || b == 0.0) return ordered();
    return {a, b};
}
}  // namespace

double gps_scene_range(double min, double max) { return max - min == 0 ? 0.01 : max - min; }

GpsScene build_gps_scene(const GpsSceneInputs& in) {
    GpsScene s;
    build_gps_scene(in, s);
    return s;
}

void build_gps_scene(const GpsSceneInputs& in, GpsScene& s) {
    std::vector<double> points = std::move(s.gps_3d_array), flat = std::move(s.gps_3d_array_flat);
    s = GpsScene{};
    const std::size_t n = std::min({in.longitude.size(), in.latitude.size(), in.altitude.size()});
    points.resize(3 * n);
    flat.resize(3 * n * kGpsFlatLayers);
    s.gps_3d_array = std::move(points);
    s.gps_3d_array_flat = std::move(flat);
    if (n == 0) return;
    // The extents of each quantity.
    const auto [lo_x, hi_x] = in_order_extremes(in.longitude.first(n));
    const auto [lo_y, hi_y] = in_order_extremes(in.latitude.first(n));
    const auto [lo_z, hi_z] = in_order_extremes(in.altitude.first(n));
    s.longitude_min = lo_x, s.longitude_max = hi_x;
    s.latitude_min = lo_y, s.latitude_max = hi_y;
    s.altitude_min = lo_z, s.altitude_max = hi_z;
    const double lon_range = gps_scene_range(s.longitude_min, s.longitude_max);
    const double lat_range = gps_scene_range(s.latitude_min, s.latitude_max);
    // The axis with the larger range fills -1..1; the other keeps the aspect.
    if (lon_range >= lat_range) s.gps_lat_fact = lat_range / lon_range;
    else s.gps_long_fact = lon_range / lat_range;
    const double scale_down = std::max(1.0, in.scale_down);
    const double long_fact = s.gps_long_fact, lat_fact = s.gps_lat_fact, lon_min = s.longitude_min,
                 lat_min = s.latitude_min, offset = in.altitude_offset;

    // The track in blocks small enough to stay in the first-level cache: each
    // block's points are worked out once into a local buffer, then streamed
    // into the track and, with each layer's height put in, into the seven flat
    // layers. Every element of the arrays is written once, past the caches
    // (the arrays are read much later, by the drawing), and nothing is read
    // back from main memory. The arrays are eight times the size of the fixes
    // read, so one core's rate of writing to memory bounds the build: pieces
    // of the track go to the point-block threads. Each fix's points depend on
    // that fix and the extents alone, so the bits are those of one loop.
    double* p = s.gps_3d_array.data();
    double* flat_out = s.gps_3d_array_flat.data();
    const auto fixes = static_cast<std::int64_t>(n);
    for_point_pieces(0, fixes, kPointsPerThread, [&](std::int64_t piece_begin, std::int64_t piece_end) {
        std::array<double, 3 * kSceneBlock> block;
        const auto last = static_cast<std::size_t>(piece_end);
        for (auto b = static_cast<std::size_t>(piece_begin); b < last; b += kSceneBlock) {
            const std::size_t m = std::min(last - b, kSceneBlock);
            for (std::size_t k = 0; k < m; ++k) {
                const std::size_t i = b + k;
                block[3 * k] = ((in.longitude[i] - lon_min) / lon_range * 2 - 1) * long_fact;
                block[3 * k + 1] = ((in.latitude[i] - lat_min) / lat_range * 2 - 1) * lat_fact;
                block[3 * k + 2] = divided(in.altitude[i] - offset, scale_down);
            }
            stream_copy(p + 3 * b, block.data(), 3 * m);
            for (int l = 0; l < kGpsFlatLayers; ++l) {
                const double z = l / 6.0;
                for (std::size_t k = 0; k < m; ++k) block[3 * k + 2] = z;
                stream_copy(flat_out + 3 * (static_cast<std::size_t>(l) * n + b), block.data(), 3 * m);
            }
        }
        // This thread's streamed stores are ordered before its piece counts as done.
        finish_streaming();
    });
}

const GpsScene& gps_scene() { return scene_in_use(); }

void create_gps_3d_array_data() { build_gps_scene(inputs_in_use(), scene_in_use()); }

void build_gps_sub_track(const GpsSceneInputs& in, const GpsScene& scene, int first, int last, GpsSubTrack& out) {
    std::vector<double> sub = std::move(out.gps_3d_array_sub), flat = std::move(out.gps_3d_array_sub_flat);
    out = GpsSubTrack{};
    const std::size_t n = std::min({scene.fixes(), in.longitude.size(), in.latitude.size(), in.altitude.size()});
    sub.resize(3 * n);
    flat.resize(3 * n * kGpsFlatLayers);
    out.gps_3d_array_sub = std::move(sub);
    out.gps_3d_array_sub_flat = std::move(flat);
    if (n == 0) return;
    // The window's fixes, kept inside the track and in order.
    std::size_t a = static_cast<std::size_t>(std::clamp<std::int64_t>(first, 0, static_cast<std::int64_t>(n) - 1));
    std::size_t b = static_cast<std::size_t>(std::clamp<std::int64_t>(last, 0, static_cast<std::int64_t>(n) - 1));
    if (a > b) std::swap(a, b);
    std::tie(out.longitude_min_d, out.longitude_max_d) = extent(a, b, [&](std::size_t i) { return in.longitude[i]; });
    std::tie(out.latitude_min_d, out.latitude_max_d) = extent(a, b, [&](std::size_t i) { return in.latitude[i]; });
    std::tie(out.altitude_min_d, out.altitude_max_d) = extent(a, b, [&](std::size_t i) { return in.altitude[i]; });
    const double* p = scene.gps_3d_array.data();
    std::tie(out.longitude_min, out.longitude_max) = extent(a, b, [&](std::size_t i) { return p[3 * i]; });
    std::tie(out.latitude_min, out.latitude_max) = extent(a, b, [&](std::size_t i) { return p[3 * i + 1]; });
    std::tie(out.altitude_min, out.altitude_max) = extent(a, b, [&](std::size_t i) { return p[3 * i + 2]; });
    const double dx = out.longitude_min + (out.longitude_max - out.longitude_min) / 2;
    const double dy = out.latitude_min + (out.latitude_max - out.latitude_min) / 2;
    double* q = out.gps_3d_array_sub.data();
    for (std::size_t i = 0; i < n; ++i) {
        q[3 * i] = p[3 * i] - dx;
        q[3 * i + 1] = p[3 * i + 1] - dy;
        q[3 * i + 2] = p[3 * i + 2];
    }
    for (int l = 0; l < kGpsFlatLayers; ++l) {
        double* r = out.gps_3d_array_sub_flat.data() + 3 * static_cast<std::size_t>(l) * n;
        const double z = l / 6.0;
        for (std::size_t i = 0; i < n; ++i) {
            r[3 * i] = q[3 * i];
            r[3 * i + 1] = q[3 * i + 1];
            r[3 * i + 2] = z;
        }
    }
}

const GpsSubTrack& gps_sub_track() { return sub_track_in_use(); }

void create_sub_gps_array() {
    build_gps_sub_track(inputs_in_use(), scene_in_use(), gps_first_coord, gps_last_coord, sub_track_in_use());
}


}  // namespace zark
