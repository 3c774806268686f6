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

// What colours the track (layer 0 of the track's colours): the main window's
// "Col" and its source, the range of fixes linked to the view window, the
// default colour and the two opacities, the colour map.
struct GpsColourSettings {
    bool colour_by = true;            // "Col" (opengl_gps_colour_by_cb)
    bool link_extremes = false;       // "Link extremes?" (values gathered only then)
    bool full_range = true;           // "Colour" full range: every fix, not the window's
    int range_start = 0, range_stop = 0;  // gps_3dwindow_range_start / _stop (fixes)
    int source = 1;                   // 0 temperature, 1 pressure, 2 smoothed VeDBA, 3 altitude, 4+ environment plane
    std::array<double, 3> default_rgb{};  // 0 … 255
    double default_opacity = 1.0;
    double opacity = 1.0;             // gps_v_col_opacity_tb
    int colourmap = 0;                // stored map index
    bool dynamic = false;             // "Dynamic colourmap"
};

// Each fix's colouring value of the sources read from the split: channel 6 /
// 100, 7 / 100000 or 111 / 4096 at the data points that carry the fix's number
// (fix + 1) in channel 19, the last such point winning; fixes no point carries
// keep 0.
struct GpsSplitChannels {
    std::span<const std::int32_t> fix_number, temperature, pressure, vedba_smoothed;
};

struct GpsColourInputs {
    GpsColourSettings settings;
    std::size_t fixes = 0;
    GpsSplitChannels channels;
    std::span<const double> altitude;                  // per fix (source 3)
    std::span<const double> environ;                   // plane p of fix i at p × environ_stride + i
    std::size_t environ_stride = 0;
    std::span<const double> stored_maps;               // map m, entry e: RGB at 3 (1000 m + e)
    std::span<const double> dynamic_map;               // entry e: RGB at 3e
    std::span<const std::array<int, 3>> file_colour;   // several files: plain colour per file (0 … 255)
    std::size_t slab = 0;                              // fixes per file's slab
};

struct GpsTrackColours {
    std::vector<float> rgba;            // 4 per fix
    std::vector<std::uint8_t> include;  // fix took part in the colour range
    std::vector<double> value;          // its colouring value (0 otherwise)
    double min = 0, max = 0;            // the colour range (colourbar_gps_min / _max)
    bool ranged = false;                // a range was gathered
};
void build_gps_track_colours(const GpsColourInputs& in, GpsTrackColours& out);

// Settings of the track colours in use (the main window's GPS colour
// controls as last seen) and the colours of the scene in use.
GpsColourSettings& gps_colour_settings();
const GpsTrackColours& gps_track_colours();
// Rebuilds the colours of the scene in use from the loaded split and the
// given colour maps.
void create_colour_channel_gps_data(std::span<const double> stored_maps, std::span<const double> dynamic_map);

}  // namespace zark
