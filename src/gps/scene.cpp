#include "gps/scene.h"

#include <algorithm>

#include "gps/fixes.h"
#include "gps/state.h"

namespace zark {

namespace {
GpsScene& scene_in_use() {
    static GpsScene s;
    return s;
}
}  // namespace

double gps_scene_range(double min, double max) { return max - min == 0 ? 0.01 : max - min; }

GpsScene build_gps_scene(const GpsSceneInputs& in) {
    GpsScene s;
    const std::size_t n = std::min({in.longitude.size(), in.latitude.size(), in.altitude.size()});
    if (n == 0) return s;
    const auto [lon0, lon1] = std::minmax_element(in.longitude.begin(), in.longitude.begin() + static_cast<std::ptrdiff_t>(n));
    const auto [lat0, lat1] = std::minmax_element(in.latitude.begin(), in.latitude.begin() + static_cast<std::ptrdiff_t>(n));
    const auto [alt0, alt1] = std::minmax_element(in.altitude.begin(), in.altitude.begin() + static_cast<std::ptrdiff_t>(n));
    s.longitude_min = *lon0, s.longitude_max = *lon1;
    s.latitude_min = *lat0, s.latitude_max = *lat1;
    s.altitude_min = *alt0, s.altitude_max = *alt1;
    const double lon_range = gps_scene_range(s.longitude_min, s.longitude_max);
    const double lat_range = gps_scene_range(s.latitude_min, s.latitude_max);
    // The axis with the larger range fills -1..1; the other keeps the aspect.
    if (lon_range >= lat_range) s.gps_lat_fact = lat_range / lon_range;
    else s.gps_long_fact = lon_range / lat_range;
    const double scale_down = std::max(1.0, in.scale_down);

    s.gps_3d_array.resize(3 * n);
    s.gps_3d_array_flat.resize(3 * n * kGpsFlatLayers);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = ((in.longitude[i] - s.longitude_min) / lon_range * 2 - 1) * s.gps_long_fact;
        const double y = ((in.latitude[i] - s.latitude_min) / lat_range * 2 - 1) * s.gps_lat_fact;
        s.gps_3d_array[3 * i] = x;
        s.gps_3d_array[3 * i + 1] = y;
        s.gps_3d_array[3 * i + 2] = (in.altitude[i] - in.altitude_offset) / scale_down;
        for (int l = 0; l < kGpsFlatLayers; ++l) {
            double* p = s.gps_3d_array_flat.data() + 3 * (static_cast<std::size_t>(l) * n + i);
            p[0] = x, p[1] = y, p[2] = l / 6.0;
        }
    }
    return s;
}

const GpsScene& gps_scene() { return scene_in_use(); }

void create_gps_3d_array_data() {
    const GpsFixes& f = gps_fixes();
    const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(GPS_coords, 0, static_cast<std::int64_t>(f.size())));
    GpsSceneInputs in;
    in.longitude = std::span<const double>(f.longitude).first(n);
    in.latitude = std::span<const double>(f.latitude).first(n);
    in.altitude = std::span<const double>(f.altitude).first(n);
    in.altitude_offset = gps_all_altitude_addition_offset;
    in.scale_down = opengl_gps_elevation_scale_down_slider_val;
    scene_in_use() = build_gps_scene(in);
}

}  // namespace zark
