// The GPS view's scene track: every fix of the first file in a box of ±1 with
// the aspect of longitude to latitude kept (the axis with the larger range
// fills -1..1), its height scaled down, and seven flat copies of the track at
// heights 0, 1/6, ..., 1 that the view stacks as a curtain.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zark {

inline constexpr int kGpsFlatLayers = 7;

struct GpsSceneInputs {
    std::span<const double> longitude, latitude, altitude;
    double altitude_offset = 0;  // gps_all_altitude_addition_offset
    double scale_down = 1;       // opengl_gps_elevation_scale_down_slider_val; below 1 counts as 1
};

struct GpsScene {
    double longitude_min = 0, longitude_max = 0, latitude_min = 0, latitude_max = 0, altitude_min = 0,
           altitude_max = 0;
    double gps_long_fact = 1, gps_lat_fact = 1;
    std::vector<double> gps_3d_array;       // x, y, z of fix i at 3i
    std::vector<double> gps_3d_array_flat;  // layer l of fix i at 3 (l n + i)
    std::size_t fixes() const { return gps_3d_array.size() / 3; }
};

// The ranges used for the mapping: a longitude or latitude range of 0 counts as 0.01.
double gps_scene_range(double min, double max);

GpsScene build_gps_scene(const GpsSceneInputs& in);
// The same into `out`, reusing its arrays' memory (the rebuild of the scene in use).
void build_gps_scene(const GpsSceneInputs& in, GpsScene& out);

// The scene of the fixes in use (the first file's GPS_coords fixes), rebuilt.
const GpsScene& gps_scene();
void create_gps_3d_array_data();

// The part of the track inside the view window: the fixes from `first` to
// `last` (clamped to the track) give the ranges of their positions (the _d
// ranges, degrees and metres) and of their scene coordinates; every fix of the
// track is then moved so that this part is centred on x and y (z unchanged),
// with the seven flat layers of the moved track (layer l of fix i at 3 (l n + i)).
struct GpsSubTrack {
    double longitude_min_d = 0, longitude_max_d = 0, latitude_min_d = 0, latitude_max_d = 0, altitude_min_d = 0,
           altitude_max_d = 0;
    double longitude_min = 0, longitude_max = 0, latitude_min = 0, latitude_max = 0, altitude_min = 0,
           altitude_max = 0;
    std::vector<double> gps_3d_array_sub;       // x, y, z of fix i at 3i
    std::vector<double> gps_3d_array_sub_flat;  // layer l of fix i at 3 (l n + i)
};
void build_gps_sub_track(const GpsSceneInputs& in, const GpsScene& scene, int first, int last, GpsSubTrack& out);
// The sub-track of the scene in use over gps_first_coord … gps_last_coord.
const GpsSubTrack& gps_sub_track();
void create_sub_gps_array();

}  // namespace zark
