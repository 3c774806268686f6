// Dead reckoning: the geodesy and the builder against an independent model
// (tests/reference/dr_reference.py) and the figures they must reach, the
// correction segments, the export array and the faults the builder guards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "gps/geodesy.h"
#include "core/point_blocks.h"
#include "core/state.h"
#include "vis/dead_reckoning.h"
#include "vis/dead_reckoning_load.h"

namespace zark {
namespace {

// The model's figures, by name.
std::map<std::string, double> reference_figures() {
    static const std::map<std::string, double> figures = [] {
        std::map<std::string, double> f;
        std::string cmd = "/usr/bin/python3 ";
        cmd += ZARK_SOURCE_DIR;
        cmd += "/tests/reference/dr_reference.py";
        FILE* p = ::popen(cmd.c_str(), "r");
        if (p == nullptr) return f;
        char line[256];
        while (std::fgets(line, sizeof line, p) != nullptr) {
            const std::string s(line);
            const auto eq = s.find('=');
            if (eq != std::string::npos) f[s.substr(0, eq)] = std::stod(s.substr(eq + 1));
        }
        ::pclose(p);
        return f;
    }();
    return figures;
}

double figure(const std::string& name) {
    const auto f = reference_figures();
    const auto it = f.find(name);
    if (it == f.end()) {
        ADD_FAILURE() << "the reference gave no " << name;
        return std::nan("");
    }
    return it->second;
}

// A split of `n` data points whose rows the test fills.
struct Split {
    explicit Split(std::int64_t n)
        : vedba(static_cast<std::size_t>(n)), heading(static_cast<std::size_t>(n)), pitch(static_cast<std::size_t>(n)),
          pressure(static_cast<std::size_t>(n)), events(static_cast<std::size_t>(n)), fix(static_cast<std::size_t>(n)),
          vesba(static_cast<std::size_t>(n)) {
        in.channels.points = n;
        in.channels.vedba_smoothed = vedba.data();
        in.channels.heading = heading.data();
        in.channels.pitch = pitch.data();
        in.channels.pressure = pressure.data();
        in.channels.marked_event = events.data();
        in.channels.fix_number = fix.data();
        in.channels.vesba_plus = vesba.data();
        in.start = 0;
        in.stop = n - 1;
    }
    // Every data point moves `d` metres along `heading_deg` (constant speed).
    void constant(double heading_deg) {
        for (auto& h : heading) h = static_cast<std::int32_t>(std::lround(heading_deg * 4096));
    }
    void add_fix(std::int64_t dp, double lon, double lat) {
        fixes.push_back({lon, lat, 0, dp});
        fix[static_cast<std::size_t>(dp)] = static_cast<std::int32_t>(fixes.size());
        in.fixes = fixes;
    }
    std::vector<std::int32_t> vedba, heading, pitch, pressure, events, fix, vesba;
    std::vector<DrFix> fixes;
    DrInputs in;
};

DrSettings flat_constant_speed(double d) {
    DrSettings s;
    s.three_d = false;
    s.dynamic_speed.fill(false);
    s.coefficient.fill(d);
    return s;
}

// The track point written at data point dp (the last one there).
std::array<double, 2> point_at(const DrResult& r, std::int64_t dp) {
    for (std::int32_t k = r.point_count - 1; k >= 0; --k)
        if (r.data_points[static_cast<std::size_t>(k)] == dp) return {r.track[3 * k], r.track[3 * k + 1]};
    ADD_FAILURE() << "no track point at data point " << dp;
    return {0, 0};
}

TEST(DrGeodesy, FiguresOfTheModelAndTheirKnownValues) {
    double lat = 0, lon = 0;
    for (int k = 0; k < 1000000; ++k) {
        const LongLat p = dr_step(lon, lat, 0.02, 0);
        lon = p.longitude, lat = p.latitude;
    }
    EXPECT_NEAR(lat, 0.17966409907, 1e-8);
    EXPECT_NEAR(lat, figure("north_lat"), 1e-10);
    EXPECT_EQ(lon, 0.0);

    EXPECT_NEAR(dr_step(0, 60, 100, 90).longitude, 1.7966410e-3, 1e-10);
    EXPECT_NEAR(dr_step(0, 60, 100, 90).longitude, figure("east60_lon"), 1e-15);
    EXPECT_NEAR(dr_step(0, 0, 100, 0).latitude, 8.983205e-4, 1e-10);

    lat = lon = 0;
    const double d = 2 * M_PI * 100 / 3600;
    for (int k = 0; k < 3600; ++k) {
        const LongLat p = dr_step(lon, lat, d, (k + 0.5) * 0.1);
        lon = p.longitude, lat = p.latitude;
    }
    EXPECT_LT(long_lat_to_distance(0, 0, lon, lat), 1e-3) << "the circle closes within 1 mm";
    EXPECT_LT(figure("circle_miss_m"), 1e-3);

    EXPECT_NEAR(barometric_altitude(500, 1000), 5478.012, 1e-3);
    EXPECT_NEAR(barometric_altitude(500, 1000), figure("baro_half"), 1e-9);
    EXPECT_EQ(barometric_altitude(1000, 1000), 0.0);
    EXPECT_NEAR(long_lat_to_distance(0, 0, 0, 1), 111194.9266, 1e-4);
    EXPECT_NEAR(long_lat_to_distance(0, 0, 0, 1), figure("lat_degree_m"), 1e-8);
    EXPECT_EQ(long_lat_to_distance(12.5, -33.25, 12.5, -33.25), 0.0) << "identical points are 0 m apart, not NaN";

    struct Bearing { double lon2, lat2, want; };
    for (const Bearing b : {Bearing{1, 0, 90}, Bearing{0, 1, 0}, Bearing{-1e-4, -1e-4, -135}})
        EXPECT_NEAR(long_lat_bearing(0, 0, b.lon2, b.lat2), b.want, 1e-3) << b.lon2 << ", " << b.lat2;
    struct Wrap { double in, want; };
    for (const Wrap w : {Wrap{190, -170}, Wrap{-200, 160}, Wrap{180, 180}, Wrap{-45, -45}})
        EXPECT_EQ(wrap_heading_correction(w.in), w.want) << w.in;
}

TEST(DrBuilder, AMillionStepsNorthReachTheModelsLatitude) {
    Split sp(1000000);
    sp.constant(0);
    const DrResult r = build_dead_reckoning(sp.in, flat_constant_speed(0.02));
    ASSERT_EQ(r.point_count, 1000001) << "point 0 plus one point per data point of the whole split";
    EXPECT_NEAR(r.track[3 * 1000000 + 1], figure("north_lat"), 1e-10);
    for (double x : r.scene) ASSERT_TRUE(std::isfinite(x));
}

TEST(DrBuilder, SpeedRules) {
    struct Case {
        const char* name;
        double vedba;            // g, smoothed
        std::int32_t event;      // channel 87
        bool by_events;
        double want;             // metres moved (0: no point added)
    };
    DrSettings s;
    s.three_d = false;
    // Thresholds and speeds a whole number of 1/4096 g, as the channels hold them.
    s.threshold = {0.125, 0.125, 0.1, 0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
    s.coefficient = {0.05, 0.05, 0.05, 2.0, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05};
    s.dynamic_speed = {true, true, false, true, true, true, true, true, true};
    const Case cases[] = {
        {"at the threshold: no point", 0.125, 0, false, 0},
        {"below the threshold: no point", 0.0625, 0, false, 0},
        {"above: (v - thr) x coef", 0.5, 0, false, 0.375 * 0.05},
        {"event 3 uses pair 3 and dynamic flag 2 (off): the coefficient", 0.2, 3, true, 2.0},
        {"no event while reckoning by events: no point", 0.9, 0, true, 0},
        {"event 1: pair 1, dynamic", 0.625, 1, true, 0.5 * 0.05},
    };
    for (const Case& c : cases) {
        Split sp(1);
        sp.constant(0);
        sp.vedba[0] = static_cast<std::int32_t>(std::lround(c.vedba * 4096));
        sp.events[0] = c.event;
        sp.in.by_marked_events = c.by_events;
        const DrResult r = build_dead_reckoning(sp.in, s);
        if (c.want == 0) {
            EXPECT_EQ(r.point_count, 1) << c.name;
            continue;
        }
        ASSERT_EQ(r.point_count, 2) << c.name;
        const double moved = long_lat_to_distance(0, 0, r.track[3], r.track[4]) * kStepRadiusM / kHaversineRadiusM;
        EXPECT_NEAR(moved, c.want, 1e-12) << c.name;
        EXPECT_EQ(r.info[1], c.by_events ? c.event : 10) << c.name;
    }
    // Without dynamic speed every data point moves exactly the coefficient, whatever its VeDBA.
    Split sp(3);
    sp.constant(0);
    sp.vedba = {0, 4096, 40960};
    const DrResult r = build_dead_reckoning(sp.in, flat_constant_speed(0.25));
    ASSERT_EQ(r.point_count, 4);
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(long_lat_to_distance(r.track[3 * k - 3], r.track[3 * k - 2], r.track[3 * k], r.track[3 * k + 1]) *
                        kStepRadiusM / kHaversineRadiusM,
                    0.25, 1e-12);
}

// The known-answer segment: 100 steps of 0.02 m north, fixes at the start and
// 1 m east of it at the last data point.
TEST(DrCorrection, OneSegmentMatchesTheModel) {
    Split sp(100);
    sp.constant(0);
    sp.add_fix(0, 0, 0);
    const double east_1m = 1.0 / (kHaversineRadiusM * M_PI / 180);
    sp.add_fix(99, east_1m, 0);
    DrSettings s = flat_constant_speed(0.02);
    s.gps_correction = true;
    const DrResult r = build_dead_reckoning(sp.in, s);
    ASSERT_EQ(r.corrections.size(), 1u);
    const DrCorrection& c = r.corrections[0];
    EXPECT_NEAR(c.heading_correction, figure("seg_c"), 1e-9);
    EXPECT_NEAR(c.heading_correction, 90, 1e-9);
    EXPECT_NEAR(c.ratio, figure("seg_ratio"), 1e-9);
    EXPECT_NEAR(c.ratio, 1.9977736, 1e-7);
    EXPECT_NEAR(c.bearing_error, figure("seg_bearing_error"), 1e-9);
    EXPECT_NEAR(c.range_error, figure("seg_range_error"), 1e-9);
    EXPECT_EQ(c.start_fix, 0);
    EXPECT_EQ(c.end_fix, 1);
    ASSERT_EQ(r.gps_dr_correction.size(), 2u);
    EXPECT_NEAR(r.gps_dr_correction[1], -0.9977736, 1e-7) << "GPS − DR distance";
    // Steps are the data points (a, b]: the corrected pass takes the same 100
    // steps as the free pass, so it ends on the fix and no later point exists.
    EXPECT_EQ(r.point_count, 101);
    const auto end = point_at(r, 99);
    EXPECT_LT(long_lat_to_distance(end[0], end[1], east_1m, 0), 1e-6);
    EXPECT_LT(figure("seg_miss_m"), 1e-6);
}

// A straight DR track heading north while the fixes lie along the equator to
// the east: the corrected track passes through every fix it is corrected to.
TEST(DrCorrection, StraightTrackPassesThroughEachFix) {
    struct Case {
        const char* name;
        int undersample;
        bool first_last;
        std::vector<int> used;  // fixes (from 0) the track must pass through
    };
    const Case cases[] = {
        {"undersample 1", 1, false, {0, 1, 2, 3, 4}},
        {"undersample 2", 2, false, {0, 2, 4}},
        {"first and last only", 1, true, {0, 4}},
    };
    for (const Case& c : cases) {
        Split sp(401);
        sp.constant(0);
        // Fixes every 100 data points, 7 m apart (the DR pass moves 5 m).
        for (int f = 0; f < 5; ++f) sp.add_fix(100 * f, 10.0 + 7.0 * f / (kHaversineRadiusM * M_PI / 180), 0);
        DrSettings s = flat_constant_speed(0.05);
        s.gps_correction = true;
        s.gps_undersample = c.undersample;
        s.gps_first_last_only = c.first_last;
        s.start_long = 10.0;
        const DrResult r = build_dead_reckoning(sp.in, s);
        EXPECT_EQ(r.corrections.size(), c.used.size() - 1) << c.name;
        for (int f : c.used) {
            if (f == 0) continue;
            const auto p = point_at(r, sp.fixes[static_cast<std::size_t>(f)].data_point);
            EXPECT_LT(long_lat_to_distance(p[0], p[1], sp.fixes[f].longitude, sp.fixes[f].latitude), 1e-6)
                << c.name << ", fix " << f;
        }
    }
    // With two usable fixes "first and last only" keeps the undersample at 1.
    Split sp(11);
    sp.add_fix(0, 0, 0);
    sp.add_fix(10, 0.0001, 0);
    DrSettings s = flat_constant_speed(1);
    s.gps_correction = true;
    s.gps_first_last_only = true;
    s.gps_undersample = 7;
    EXPECT_EQ(build_dead_reckoning(sp.in, s).undersample_used, 1);
}

// A walk north at 1 m/s (40 Hz) whose first fix comes some way into the
// range, with no start position given: the corrected track starts on the
// first fix and goes through every later one, instead of running in from
// 0 N, 0 E.
TEST(DrCorrection, WithoutAStartTheTrackStartsAtTheFirstFixOfTheRange) {
    constexpr int kHz = 40;
    Split sp(12 * kHz + 1);
    sp.constant(0);
    const double north_1m = 1.0 / (kHaversineRadiusM * M_PI / 180);
    // Fixes each second from second 2, the first at 51.6 N, 1.2 W; the DR pass
    // is 20% slow and turned 5 degrees.
    for (int f = 0; f <= 10; ++f) sp.add_fix((2 + f) * kHz, -1.2, 51.6 + f * north_1m);
    sp.constant(5);
    DrSettings s = flat_constant_speed(0.8 / kHz);
    s.gps_correction = true;
    for (bool first_last : {false, true}) {
        SCOPED_TRACE(first_last ? "first and last only" : "every fix");
        s.gps_first_last_only = first_last;
        const DrResult r = build_dead_reckoning(sp.in, s);
        ASSERT_GT(r.point_count, 1);
        EXPECT_NEAR(r.track[0], -1.2, 1e-12) << "track starts at the first fix";
        EXPECT_NEAR(r.track[1], 51.6, 1e-12);
        for (std::size_t f = first_last ? 10 : 1; f < sp.fixes.size(); ++f) {
            const auto p = point_at(r, sp.fixes[f].data_point);
            EXPECT_LT(long_lat_to_distance(p[0], p[1], sp.fixes[f].longitude, sp.fixes[f].latitude), 0.01)
                << "fix " << f;
        }
        // Nowhere far from the fixes' line: at most a few metres off it.
        for (std::int32_t k = 0; k < r.point_count; ++k)
            EXPECT_LT(long_lat_to_distance(r.track[3 * k], r.track[3 * k + 1], -1.2, r.track[3 * k + 1]), 2.0) << k;
    }
    // A start position given in the view is kept.
    s.start_long = -1.2;
    s.start_lat = 51.5;
    EXPECT_NEAR(build_dead_reckoning(sp.in, s).track[1], 51.5, 1e-12);
}

TEST(DrCorrection, RandomWalksEndNearTheirFixes) {
    std::mt19937 rng(20240527);
    std::uniform_real_distribution<double> unit(0, 1);
    int walks = 0;
    for (int w = 0; w < 40; ++w) {
        const int n = 200 + static_cast<int>(unit(rng) * 800);
        Split sp(n + 1);
        double heading = unit(rng) * 360;
        for (int i = 0; i <= n; ++i) {
            heading += (unit(rng) - 0.5) * 30;
            sp.heading[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::lround(std::fmod(heading + 720, 360) * 4096));
            sp.vedba[static_cast<std::size_t>(i)] = static_cast<std::int32_t>((0.1 + unit(rng) * 2) * 4096);
        }
        const double lat0 = (unit(rng) - 0.5) * 140, lon0 = (unit(rng) - 0.5) * 340;
        const double length = 20 + unit(rng) * 480;  // metres between the fixes
        const LongLat b = dr_step(lon0, lat0, length * kStepRadiusM / kHaversineRadiusM, unit(rng) * 360);
        sp.add_fix(0, lon0, lat0);
        sp.add_fix(n, b.longitude, b.latitude);
        DrSettings s;
        s.three_d = false;
        s.coefficient.fill(0.3);
        s.gps_correction = true;
        s.start_long = lon0;
        s.start_lat = lat0;
        const DrResult r = build_dead_reckoning(sp.in, s);
        ASSERT_EQ(r.corrections.size(), 1u);
        const auto end = point_at(r, n);
        EXPECT_LT(long_lat_to_distance(end[0], end[1], b.longitude, b.latitude), 0.0011 * length)
            << "walk " << w << " at " << lat0 << ", " << lon0 << " over " << length << " m";
        ++walks;
    }
    EXPECT_EQ(walks, 40);
}

TEST(DrExport, FlagsSentinelsMetresAndTheSceneInverse) {
    Split sp(10);
    sp.constant(90);
    for (int i : {3, 4, 7}) sp.vedba[static_cast<std::size_t>(i)] = 4096;
    DrSettings s;
    s.three_d = true;
    s.altitude_mode = 1;
    s.start_long = 8.5;
    s.start_lat = 47.25;
    for (int i = 0; i < 10; ++i) sp.pressure[static_cast<std::size_t>(i)] = 100000 * (1000 - 5 * i);
    sp.in.start = 2;
    const DrResult r = build_dead_reckoning(sp.in, s);
    ASSERT_EQ(r.point_count, 4);
    // The scene positions map back to the reckoned ones.
    for (std::int32_t k = 0; k < r.point_count; ++k) {
        const auto p = r.mapping.from_scene(r.scene[3 * k], r.scene[3 * k + 1], r.scene[3 * k + 2]);
        EXPECT_NEAR(p[0], r.track[3 * k], 1e-9) << k;
        EXPECT_NEAR(p[1], r.track[3 * k + 1], 1e-9) << k;
        EXPECT_NEAR(p[2], r.track[3 * k + 2], 1e-9) << k;
    }
    std::vector<double> a(4 * 10);
    dr_main_array_and_transfer_long_lat_alt(r, 2, false, a);
    const double flags[10] = {0, 0, 1, 1, 1, 2, 2, 1, 2, 2};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a[4 * i + 3], flags[i]) << "data point " << i;
    EXPECT_EQ(a[0], 999.0);
    EXPECT_EQ(a[1], 999.0);
    EXPECT_EQ(a[4 * 5], a[4 * 4]) << "filled from the previous track point";
    EXPECT_NEAR(a[4 * 7], r.track[9], 1e-9);
    EXPECT_NEAR(a[4 * 7 + 2], 1000 - 35, 1e-9) << "altitude comes back from the scene";

    dr_main_array_and_transfer_long_lat_alt(r, 2, true, a);
    EXPECT_EQ(a[0], 999.0) << "sentinels are not turned into metres";
    EXPECT_EQ(a[4 * 2], 0.0);
    EXPECT_NEAR(a[4 * 9], long_lat_to_distance(8.5, 47.25, r.track[9], 47.25), 1e-3) << "metres east";
    EXPECT_GT(a[4 * 9], 0.13) << "three steps of 0.045 m east";
    EXPECT_NEAR(a[4 * 9 + 1], 0, 1e-6);
}

TEST(DrScene, GridExtentRounding) {
    const std::pair<double, double> cases[] = {
        {7.3, 8},     {4, 4},         {0.3, 2},       {9.99, 10},  {10, 10},      {10.5, 11},
        {99.2, 100},  {1234, 1300},   {1300, 1300},   {1300.0000001, 1300},       {0, 0},
        {-5, 0},      {56780, 57000}, {150000, 150000},
    };
    for (const auto& [metres, rounded] : cases) EXPECT_DOUBLE_EQ(dr_grid_extent(metres), rounded) << metres << " m";
}

// A track of known extent: 730 m east then 200 m north at 50° north. Both
// axes span the same metres, the track lies inside the box, the metres scale
// shrinks it by exact / rounded extent, and the scene maps back to the
// reckoned positions.
TEST(DrScene, TrackOfKnownExtentFitsItsBoxInDegreesAndMetres) {
    Split sp(931);
    for (std::size_t i = 0; i < 931; ++i) sp.heading[i] = i < 730 ? 90 * 4096 : 0;
    DrSettings s = flat_constant_speed(1.0);
    s.start_long = 7.0;
    s.start_lat = 50.0;
    for (const bool metres : {false, true}) {
        s.metres_labels = metres;
        const DrResult r = build_dead_reckoning(sp.in, s);
        ASSERT_EQ(r.point_count, 932);
        const DrSceneMapping& m = r.mapping;
        // The box spans the wider (east-west) extent, measured as reckoned.
        const double east = long_lat_to_distance(r.track[0], 50.0, r.track[3 * 730], 50.0);
        EXPECT_NEAR(m.extent_m, east, 1e-3 * east) << "metres " << metres;
        EXPECT_DOUBLE_EQ(m.grid_extent_m, dr_grid_extent(m.extent_m));
        EXPECT_DOUBLE_EQ(m.grid_extent_m, 730) << "728 m of reckoned track rounds to 730";
        const double shrink = metres ? m.extent_m / m.grid_extent_m : 1.0;
        EXPECT_DOUBLE_EQ(m.metres_scale, shrink);
        EXPECT_NEAR(r.scene_width_m, metres ? 730 : m.extent_m, 1e-9);
        double lo[2] = {9, 9}, hi[2] = {-9, -9};
        for (std::int32_t k = 0; k < r.point_count; ++k)
            for (int a = 0; a < 2; ++a) {
                lo[a] = std::min(lo[a], r.scene[3 * k + a]);
                hi[a] = std::max(hi[a], r.scene[3 * k + a]);
            }
        EXPECT_GE(lo[0], -1.0);
        EXPECT_LE(hi[0], 1.0);
        EXPECT_NEAR(hi[0] - lo[0], 2.0 * shrink, 1e-9) << "east-west fills the box (times the metres shrink)";
        // North-south: 200 m of a box of `extent` metres.
        const double north = long_lat_to_distance(0, r.track[3 * 730 + 1], 0, r.track[3 * 931 + 1]);
        EXPECT_NEAR(hi[1] - lo[1], 2.0 * north / m.extent_m * shrink, 1e-6) << "metres " << metres;
        EXPECT_GE(lo[1], -1.0);
        EXPECT_LE(hi[1], 1.0);
        for (std::int32_t k = 0; k < r.point_count; k += 7) {
            const auto p = m.from_scene(r.scene[3 * k], r.scene[3 * k + 1], r.scene[3 * k + 2]);
            EXPECT_NEAR(p[0], r.track[3 * k], 1e-9) << k;
            EXPECT_NEAR(p[1], r.track[3 * k + 1], 1e-9) << k;
        }
    }
}

// Guards of the builder against input that made it write past its arrays or
// produce NaN.
TEST(DrFaults, StationaryTracksConstantChannelsAndGraphs) {
    // A track that never moves: the scene and the colours stay finite.
    Split still(50);
    DrSettings s;
    s.colour_by = 2;  // VeSBA+, constant over the track
    DrResult r = build_dead_reckoning(still.in, s);
    EXPECT_EQ(r.point_count, 1);
    for (double x : r.scene) EXPECT_TRUE(std::isfinite(x));
    for (float c : r.colours) EXPECT_TRUE(std::isfinite(c));
    std::vector<double> a(4 * 50);
    dr_main_array_and_transfer_long_lat_alt(r, 0, false, a);
    EXPECT_EQ(a[3], 1.0);
    EXPECT_EQ(a[0], 0.0);

    // Constant VeSBA+ over a moving track.
    Split moving(20);
    moving.constant(30);
    for (auto& v : moving.vesba) v = 777;
    DrSettings c = flat_constant_speed(1);
    c.colour_by = 2;
    r = build_dead_reckoning(moving.in, c);
    for (float x : r.colours) EXPECT_TRUE(std::isfinite(x));

    // The distance graph grows by each step's length, not the position's.
    c.graph_mode = 2;
    c.three_d = true;
    for (int i = 0; i < 20; ++i) moving.pressure[static_cast<std::size_t>(i)] = 100000 * i;
    c.start_long = 120;
    c.start_lat = -30;
    r = build_dead_reckoning(moving.in, c);
    ASSERT_EQ(r.point_count, 21);
    EXPECT_NEAR(r.height_map[4 * 10], 2.0 * 10 / 20 - 1, 1e-9) << "equal steps: half the path at point 10";

    // The overlay holds the fixes of the range, none past them.
    Split f(30);
    f.add_fix(5, 1, 1);
    f.add_fix(25, 1.001, 1);
    f.add_fix(29, 1.002, 1);
    f.in.stop = 26;
    DrSettings o = flat_constant_speed(1);
    o.overlay_gps = true;
    EXPECT_EQ(build_dead_reckoning(f.in, o).overlay.size(), 2u * 3);
}

TEST(DrUndulation, FixedShadingBetweenPointEightAndOne) {
    const auto u = undulation_values(5000);
    ASSERT_EQ(u.size(), 5000u);
    const auto [lo, hi] = std::minmax_element(u.begin(), u.end());
    EXPECT_DOUBLE_EQ(*lo, 0.8);
    EXPECT_DOUBLE_EQ(*hi, 1.0);
    EXPECT_EQ(u, undulation_values(5000)) << "the same shading every time";
}

// A split's shading is worked out in blocks on several threads: every value
// as from one thread.
TEST(DrUndulation, SameShadingOnOneThreadAndOnMany) {
    set_point_block_threads(1);
    const auto alone = undulation_values(300001);
    set_point_block_threads(8);
    const auto many = undulation_values(300001);
    set_point_block_threads(0);
    EXPECT_EQ(alone, many);
}

// The split's shading takes the split length of its creation (the first
// load's), read later: a later split length leaves it as it was until it is
// created again.
TEST(DrUndulation, CreatedWithTheSplitLengthOfItsCreation) {
    const std::int64_t kept = events_per_file;
    events_per_file = 3000;
    create_new_3d_undulation_array();
    events_per_file = 7000;
    EXPECT_EQ(new_3d_undulation_array(), undulation_values(3000));
    create_new_3d_undulation_array();
    events_per_file = 0;
    EXPECT_EQ(new_3d_undulation_array(), undulation_values(7000));
    EXPECT_EQ(&new_3d_undulation_array(), &new_3d_undulation_array()) << "worked out once";
    events_per_file = kept;
}

// The VeDBA-versus-GPS-speed graph takes only the data points that carry a
// fix, scales both axes to −1 … 1 (from 0 with the zero baseline) and colours
// by the movement threshold; a constant axis sits at 0 instead of dividing by 0.
TEST(DeadReckoning, VedbaAgainstGpsSpeedGraph) {
    const std::vector<std::int32_t> fix = {0, 1, 0, 2, 3, 0, 4};
    const std::vector<std::int32_t> vedba = {9999, 4096 / 10, 9999, 4096 / 5, 4096 * 3 / 10, 9999, 4096 / 2};
    const std::vector<std::int32_t> speed = {7, 4096, 7, 2 * 4096, 3 * 4096, 7, 5 * 4096};
    DrChannels ch;
    ch.points = static_cast<std::int64_t>(fix.size());
    ch.fix_number = fix.data();
    ch.vedba_smoothed = vedba.data();
    const DrSpeedGraph g = dr_vedba_gps_speed_graph(ch, speed.data(), 0, ch.points - 1, 0.25, false);
    ASSERT_EQ(g.points.size(), 8u);
    ASSERT_EQ(g.colours.size(), 16u);
    const double v[4] = {4096 / 10 / 4096.0, 4096 / 5 / 4096.0, 4096 * 3 / 10 / 4096.0, 0.5};
    const double s[4] = {1, 2, 3, 5};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(g.points[2 * k], ((v[k] - v[0]) / (v[3] - v[0]) - 0.5) * 2, 1e-6) << k;
        EXPECT_NEAR(g.points[2 * k + 1], ((s[k] - 1) / 4 - 0.5) * 2, 1e-6) << k;
        const bool moving = v[k] >= 0.25;
        EXPECT_EQ(g.colours[4 * k], moving ? 0.0f : 1.0f) << k;
        EXPECT_EQ(g.colours[4 * k + 1], moving ? 1.0f : 0.0f) << k;
        EXPECT_EQ(g.colours[4 * k + 3], 0.26f) << k;
    }
    // Zero baseline: both minima are 0. A range with one fix (constant axes)
    // gives 0, not NaN; a range without fixes gives no points.
    const DrSpeedGraph z = dr_vedba_gps_speed_graph(ch, speed.data(), 6, 1, 0.25, true);
    ASSERT_EQ(z.points.size(), 8u);
    EXPECT_NEAR(z.points[1], (1.0 / 5 - 0.5) * 2, 1e-6);
    EXPECT_NEAR(z.points[6], 1.0, 1e-6);
    const DrSpeedGraph one = dr_vedba_gps_speed_graph(ch, speed.data(), 3, 3, 0.25, false);
    ASSERT_EQ(one.points.size(), 2u);
    EXPECT_EQ(one.points[0], 0.0f);
    EXPECT_EQ(one.points[1], 0.0f);
    EXPECT_TRUE(dr_vedba_gps_speed_graph(ch, speed.data(), 5, 5, 0.25, false).points.empty());
    EXPECT_TRUE(dr_vedba_gps_speed_graph(DrChannels{}, nullptr, 0, 10, 0.25, false).points.empty());
}

}  // namespace
}  // namespace zark
