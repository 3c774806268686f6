// The records of dead reckoning: the settings of an instance, the inputs of
// a build and what a build leaves (kept in the instance record).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zark {

// One GPS fix as the builder needs it. Channel 19 of a data point holds the
// fix's index + 1 (0: no fix there).
struct DrFix {
    double longitude = 0;     // degrees
    double latitude = 0;      // degrees
    double height = 0;        // metres
    std::int64_t data_point = 0;
};

// Settings of a dead-reckoning instance (the defaults of a new instance).
struct DrSettings {
    bool smoothed_vedba = true;                 // speed from channel 111, else 9
    std::array<double, 10> threshold = {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};          // g
    std::array<double, 10> coefficient = {0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05};  // m per point per g
    std::array<bool, 9> dynamic_speed = {true, true, true, true, true, true, true, true, true};
    bool vedba_limit_on = false;
    double vedba_limit = 1.5;                   // g
    bool three_d = true;
    std::int32_t altitude_mode = 1;             // 1 pressure, 2 pitch share, 3 pitch and change of depth
    std::int32_t pitch_offset = 0;              // degrees
    std::int32_t pitch_threshold = 10;          // degrees
    float pressure_coefficient = 10.2f;
    std::int32_t pressure_stepping = 10;        // data points
    bool altitude_metres = false;
    bool pressure_inverted = false;
    std::int32_t stack_source = 0;              // 0 altitude; otherwise smoothed VeDBA on the third axis
    bool wind_on = false;
    double wind_multiplier = 1.0;
    bool gps_correction = false;
    std::int32_t gps_undersample = 1;
    bool gps_first_last_only = false;
    bool ground_truth_me_only = false;
    std::int32_t ground_truth_me_value = 1;     // 1 … 9, 10 any value above 0
    bool inherit_start = false;
    // The start as typed in its dialog; Enter copies it to the start in use.
    double typed_long = 0, typed_lat = 0, typed_alt = 0;
    double start_long = 0, start_lat = 0, start_alt = 0;
    double carry_long = 0, carry_lat = 0, carry_alt = 0;
    std::int32_t carry_event = 0;
    std::int32_t continuous_target_split = 0;   // last split of a continuous run
    std::int32_t graph_mode = 0;                // 0 off, 1 time, 2 distance
    std::int32_t colour_by = 4;                 // 0 none, 1 VeDBA, 2 VeSBA+, 3 PPAM, 4 altitude, 5 time, 6 Marked Events
    std::int32_t vertical_scale = 60;           // %
    bool use_manual_min_alt = false;
    float manual_min_alt = 0;
    bool lock_limits = false;
    std::array<double, 4> locked_limits{};      // longitude min, max, latitude min, max (stretched)
    bool centralise = false;
    bool overlay_gps = false;
    bool metres_labels = false;                 // the export array in metres east and north
    bool show_white_line = false;
    bool show_speed_graph = false;              // "Show VeDBA vs GPS speed graph"
    bool speed_graph_zero_baseline = true;      // "Zero BL": both axes from 0
    bool error_graph = false;                   // "Graph Bearing / Range error"
    double error_graph_offset = 0, error_graph_scale = 1, error_graph_aspect = 1;  // its place, size and x stretch
    bool correction_hairs = false;              // draw the correction hairs
    double hairs_length = 0.3;                  // scene units of the longest hair
    bool bookmark_badges = false;               // badges of bookmark categories along the track
    bool scale_bar = true;                      // the scale bar on the box's floor
    float scale_bar_length = 1.0f;              // its length in scene units × 2 (0.2 … 4)
    float label_height = 0.7f;                  // height of the badges' label points (scene units)
    // What the frame draws beside the track (no rebuild needed to change them).
    bool shadow = true;                         // the track's shadow on the floor (3D tracks)
    bool shadow_mono = false;                   // the shadow in one colour
    float shadow_mono_position = 0;             // that colour's place in colour map 0 (0 … 1)
    std::array<float, 4> shadow_colour{0, 0, 0, 1};
    std::int32_t stack_display = 1;             // 0 nothing, 1 curtain, 2 grey stalks
    std::int32_t stack_thinning = 10;           // stalk step in points (at least 10)
    bool backing = true;                        // backing plates on the box's far sides
    bool solid_backing = false;                 // filled
    std::int32_t backing_divisions = 10;        // grid lines per plate
    std::int32_t plates = 0;                    // extra grid plates: 0 none, 1 lower, 2 upper, 3 both
    bool ground_grid = false;                   // line grid on the floor
    float ground_grid_brightness = 0.5f;        // 0 … 1
    bool solid_grid = false;                    // green mosaic floor
    std::int32_t solid_grid_intensity = 4;      // 0 … 10
    bool vector_ring = true;                    // compass ring at the floor
    float ring_height = 0;                      // its height above the floor
    bool long_lat_labels = true;                // coordinate grid and labels
    std::int32_t grid_divisions = 10;           // grid lines per side
    std::int32_t label_font = 1;                // stroke-font size of the labels
    std::int32_t label_decimals = 12;           // decimals of degree labels (the wheel keeps 3 … 11)
    bool label_tombstone = false;               // labels in the tombstone style
    bool rounded_scaling = false;               // flipped by its wheel; nothing reads it yet
    float height_graph_offset = 0;              // instance scales left of the centre (−5 … 5)
    std::int32_t gps_point_size = 2;            // overlay point size and line width (1: off)
    double gps_overlay_colour = 0.75;           // overlay colour's place in the map (0 … 1)
    bool gps_track_vertical = false;            // the marked fix's line follows the track's height
    float gps_track_height = 0;                 // that height (−0.5 … 0.5)
    bool badge_labels = false;                  // badges' category names
    bool dem = false;                           // the elevation mesh under the track
    bool store_in_main_array = false;           // "Auto push DR data to main array"
    bool show_text_orientations = false;        // text-orientation test labels
    std::int32_t kml_pseudo_altitude = 1000;    // the KML export's altitude
    bool kml_clamp = false;                     // the KML export's "Clamp to ground"
    std::int32_t point_count = 0;               // results of the last build
    std::int32_t correction_count = 0;
    std::int32_t split_number = 0;
};

// The rows of the split the builder reads; each holds `points` values, a null
// row reads 0.
struct DrChannels {
    std::int64_t points = 0;
    const std::int32_t* vedba = nullptr;           // 9, g × 4096
    const std::int32_t* vedba_smoothed = nullptr;  // 111, g × 4096
    const std::int32_t* pitch = nullptr;           // 67, degrees × 500
    const std::int32_t* heading = nullptr;         // 69, degrees × 4096
    const std::int32_t* pressure = nullptr;        // 32, × 100000
    const std::int32_t* marked_event = nullptr;    // 87
    const std::int32_t* fix_number = nullptr;      // 19, fix + 1
    const std::int32_t* vesba_plus = nullptr;      // 66, × 4096
    const std::int32_t* ppam = nullptr;            // 162, × 4096
    // Time and date of each data point: second, minute, hour, millisecond,
    // day, month, year (channels 10, 11, 12, 40, 17, 58, 59).
    std::array<const std::int32_t*, 7> timing{};
    const std::int32_t* bookmark_category = nullptr;  // 72, category + 1 of the bookmark there (0: none)
};

struct DrInputs {
    DrChannels channels;
    std::span<const DrFix> fixes;                  // empty: no correction
    std::int64_t start = 0, stop = 0;              // data points, inclusive
    std::int64_t white_line = 0;                   // the left white line's data point (centralising)
    double ground_pressure = 1000;                 // p0
    // 1000 RGB entries (0 … 1) of the instance's colour map; empty: grey.
    std::span<const double> colour_map;
    // 0-255 colours of the Marked Event values 0 … 9; empty: colour map.
    std::span<const std::array<std::int32_t, 3>> marked_event_colours;
    // Settings the instance record holds for every type: colours by channel
    // or one colour of the map (0 … 999), reckoning by Marked Events only,
    // and the wind/current vector set in the view (degrees, 0 up, clockwise;
    // metres per data point).
    bool colour_by_channel = true;
    std::int32_t mono_position = 0;
    bool by_marked_events = false;
    double wind_direction = 0, wind_speed = 0;
};

// One correction segment.
struct DrCorrection {
    std::int32_t start_point = 0, stop_point = 0, mid_point = 0;  // track points
    double bearing_error = 0, range_error = 0;                    // degrees 0 … 360, metres
    double dr_distance = 0, gps_distance = 0;                     // chords (m)
    double dr_bearing = 0, gps_bearing = 0;                       // degrees 0 … 360
    std::int32_t start_fix = -1, end_fix = 0;                     // fix indices (−1: the track's start)
    double heading_correction = 0;                                // degrees −180 … 180
    double ratio = 0;                                             // DR / GPS distance (0: GPS distance 0)
};

// How the reckoned positions map to the scene's −1 … 1 box, and back.
struct DrSceneMapping {
    double lon_min = 0, lon_max = 0, lat_min = 0, lat_max = 0, alt_min = 0, alt_max = 0;
    double lon_mid = 0;           // longitudes are scaled by cos(latitude) about this
    bool stretched = true;        // false while the limits are locked
    double aspect_x = 1, aspect_y = 1;
    double vertical = 0.6;        // vertical scale / 100
    bool inverted = false;        // third coordinate negated before mapping
    std::array<double, 3> centre_offset{};  // subtracted when centralising
    // Metres the box spans across (both axes span the same distance), and
    // that distance rounded up for the labelled grid (dr_grid_extent).
    double extent_m = 0, grid_extent_m = 0;
    // Factor on x and y: extent / rounded extent with the metres scale, so a
    // grid line falls on a round number of metres; 1 otherwise.
    double metres_scale = 1;
    // Scene position of a reckoned (longitude, latitude, third coordinate).
    std::array<double, 3> to_scene(double lon, double lat, double third) const;
    // The reckoned position of a scene point (the exact inverse of to_scene).
    std::array<double, 3> from_scene(double x, double y, double z) const;
};

// The VeDBA-versus-GPS-speed graph (see dr_vedba_gps_speed_graph).
struct DrSpeedGraph {
    std::vector<float> points;   // VeDBA, GPS speed per point (−1 … 1)
    std::vector<float> colours;  // r, g, b, a per point
    // Axis limits: VeDBA minimum and maximum (g), GPS speed minimum and
    // maximum (m/s), the minima 0 with the zero baseline.
    std::array<double, 4> limits{};
};

// The bearing and range error graph of the corrections: series 0 (bearing)
// then series 1 (range), `count` points of (x, error) each, all −1 … 1.
struct DrErrorGraph {
    std::int32_t count = 0;
    std::vector<float> points;   // 2 × count points of 2 floats
    std::vector<float> colours;  // r, g, b, a per point
    // Heights of the two reference lines: the mean errors, scaled as the points.
    double mean_bearing = 0, mean_range = 0;
};

// Badges of bookmark categories: one per run of one category in channel 72
// within the range.
struct DrBadges {
    std::vector<std::int64_t> data_point;  // the run's middle data point
    std::vector<std::int32_t> category;    // category + 1, as channel 72 holds it
    // Two scene points per badge: the track point there, and the same point
    // at the label height.
    std::vector<float> x, y, z;
};

struct DrResult {
    // A number of its own for every build (0: not built by the builder), so
    // what a frame keeps from the arrays knows when they were built again.
    std::uint64_t build_serial = 0;
    std::int32_t point_count = 0;
    std::vector<double> track;                // lon, lat (degrees), third coordinate per point
    std::vector<double> scene;                // x, y, z (−1 … 1) per point
    std::vector<float> colours;               // r, g, b, a per point
    std::vector<std::int64_t> data_points;    // data point of each point
    std::vector<std::int32_t> info;           // Marked Event that drove each point (10 without)
    std::vector<float> alternate_height;      // altitude or depth per point
    std::vector<double> height_map;           // graph x, 0, graph x, height (0 … 1) per point
    std::vector<float> height_map_colours;    // r, g, b, a at both vertices of each point (graph mode on)
    // The curtain of a three-dimensional track: per point its scene position
    // and the same x, y on the floor (6 doubles), and their colours (8 floats).
    std::vector<double> stack;
    std::vector<float> stack_colours;
    std::vector<DrCorrection> corrections;
    std::vector<double> gps_dr_correction;    // heading correction, GPS − DR distance per correction
    std::vector<double> overlay;              // lon, lat, height (scene) per overlay fix
    DrSceneMapping mapping;
    double scene_width_m = 0;                 // metres across the box (the scale bar's measure)
    std::int32_t undersample_used = 1;
    std::int32_t white_line_point = 0;
    DrSpeedGraph speed_graph;                 // empty unless the instance shows it
    std::vector<float> timing;                // 7 per point: second, minute, hour, millisecond, day, month, year
    std::string start_label, stop_label;      // date and time of the range's first and last data point
    DrErrorGraph error_graph;                 // empty without corrections
    std::vector<float> hairs;                 // 6 per correction: a line from the segment's middle point
    std::vector<float> hair_colours;          // 8 per correction: r, g, b, a at each end
    DrBadges badges;
};

}  // namespace zark
