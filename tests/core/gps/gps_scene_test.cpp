// The GPS view's scene track: the ±1 box with the aspect kept, a zero range
// widened to 0.01, heights scaled down and the seven flat layers; checked
// against the 3D view's own GPS track, which maps fixes the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "gps/fixes.h"
#include "gps/colours.h"
#include "gps/scene.h"
#include "gps/state.h"
#include "channels/later_steps.h"
#include "core/control_store.h"
#include "core/point_blocks.h"
#include "core/notifications.h"
#include "vis/instances.h"
#include "vis/gps_track.h"
#include "ui/control_table.h"

namespace zark {
namespace {

struct Track {
    std::vector<double> lon, lat, alt;
    GpsSceneInputs inputs() const {
        GpsSceneInputs in;
        in.longitude = lon, in.latitude = lat, in.altitude = alt;
        return in;
    }
};

TEST(GpsScene, AspectFactorsAndCorners) {
    struct Case {
        const char* name;
        Track t;
        double long_fact, lat_fact;
        double x_first, y_first, x_last, y_last;
    };
    const Case cases[] = {
        // Wide: 0.4 degrees east-west, 0.2 north-south.
        {"wide", {{0.0, 0.2, 0.4}, {10.0, 10.1, 10.2}, {0, 0, 0}}, 1.0, 0.5, -1, -0.5, 1, 0.5},
        {"tall", {{0.0, 0.05, 0.1}, {10.0, 10.2, 10.4}, {0, 0, 0}}, 0.25, 1.0, -0.25, -1, 0.25, 1},
        // No longitude range: mapped with 0.01, every x at the left of its narrow box.
        {"longitude range 0", {{5.0, 5.0, 5.0}, {10.0, 10.1, 10.2}, {0, 0, 0}}, 0.05, 1.0, -0.05, -1, -0.05, 1},
        {"latitude range 0", {{5.0, 5.1, 5.2}, {-3.0, -3.0, -3.0}, {0, 0, 0}}, 1.0, 0.05, -1, -0.05, 1, -0.05},
        {"one fix", {{7.0}, {8.0}, {1.0}}, 1.0, 1.0, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GpsScene s = build_gps_scene(c.t.inputs());
        ASSERT_EQ(s.fixes(), c.t.lon.size());
        EXPECT_NEAR(s.gps_long_fact, c.long_fact, 1e-12);
        EXPECT_NEAR(s.gps_lat_fact, c.lat_fact, 1e-12);
        const std::size_t last = 3 * (s.fixes() - 1);
        EXPECT_NEAR(s.gps_3d_array[0], c.x_first, 1e-12);
        EXPECT_NEAR(s.gps_3d_array[1], c.y_first, 1e-12);
        EXPECT_NEAR(s.gps_3d_array[last], c.x_last, 1e-12);
        EXPECT_NEAR(s.gps_3d_array[last + 1], c.y_last, 1e-12);
        for (double v : s.gps_3d_array) EXPECT_TRUE(std::isfinite(v));
    }
    EXPECT_EQ(build_gps_scene(GpsSceneInputs{}).fixes(), 0u);
}

TEST(GpsScene, HeightsAndFlatLayers) {
    Track t{{0.0, 0.1, 0.3}, {1.0, 1.1, 1.2}, {100, 250, 40}};
    GpsSceneInputs in = t.inputs();
    in.altitude_offset = 40;
    in.scale_down = 10;
    const GpsScene s = build_gps_scene(in);
    const double z[] = {6, 21, 0};
    const std::size_t n = 3;
    ASSERT_EQ(s.gps_3d_array_flat.size(), 3 * n * kGpsFlatLayers);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_NEAR(s.gps_3d_array[3 * i + 2], z[i], 1e-12) << i;
        for (int l = 0; l < kGpsFlatLayers; ++l) {
            const double* p = s.gps_3d_array_flat.data() + 3 * (static_cast<std::size_t>(l) * n + i);
            EXPECT_EQ(p[0], s.gps_3d_array[3 * i]);
            EXPECT_EQ(p[1], s.gps_3d_array[3 * i + 1]);
            EXPECT_NEAR(p[2], l / 6.0, 1e-15);
        }
    }
    // A scale-down of 0 divides by 1, never by 0.
    in.scale_down = 0;
    EXPECT_NEAR(build_gps_scene(in).gps_3d_array[5], 210, 1e-12);
}

TEST(GpsScene, AgreesWithTheViewsGpsTrack) {
    const Track t{{151.2, 151.25, 151.23, 151.31}, {-33.9, -33.95, -33.97, -33.91}, {0, 4, 8, 2}};
    const GpsScene s = build_gps_scene(t.inputs());
    Visualisation v;
    v.vis_type = 9;
    v.vis_active = true;
    v.gps_whole_track = true;
    GpsTrackInputs in;
    in.longitude = t.lon, in.latitude = t.lat, in.altitude = t.alt;
    create_gps_graph_arrays_new_vis(v, in);
    ASSERT_EQ(v.gps_count, 4);
    for (std::size_t k = 0; k < 8; ++k) {
        if (k % 3 == 2) continue;
        const std::size_t fix = k / 2, axis = k % 2;
        EXPECT_NEAR(v.buffers.points[3 * fix + axis], s.gps_3d_array[3 * fix + axis], 1e-12) << fix << " " << axis;
    }
    EXPECT_EQ(gps_long_fact, s.gps_long_fact);
    EXPECT_EQ(gps_lat_fact, s.gps_lat_fact);
}

TEST(GpsScene, InstallingFixesRebuildsTheScene) {
    GpsFixes f;
    f.resize(2);
    f.longitude = {10.0, 10.5};
    f.latitude = {50.0, 50.1};
    f.altitude = {3, 4};
    f.file_counts = {2};
    f.slab = 2;
    install_gps_fixes(std::move(f));
    EXPECT_EQ(gps_scene().fixes(), 2u);
    EXPECT_NEAR(gps_scene().gps_lat_fact, 0.2, 1e-9);
    clear_gps_fixes();
    EXPECT_EQ(gps_scene().fixes(), 0u);
}


// The scene built in blocks gives the same bits as the mapping worked out fix
// by fix, on random tracks across the block edges, with heights divided by 1
// and by other scale-downs, rebuilt into one scene whose arrays keep their
// memory from a longer or shorter track before.
// The scene's points and flat layers worked out fix by fix: the ±1 box from
// the extents, the aspect kept, heights scaled down, layer l at height l / 6.
void fix_by_fix(const Track& t, const GpsSceneInputs& in, std::vector<double>& points, std::vector<double>& flat) {
    const std::size_t n = t.lon.size();
    const auto [lo_x, hi_x] = std::minmax_element(t.lon.begin(), t.lon.end());
    const auto [lo_y, hi_y] = std::minmax_element(t.lat.begin(), t.lat.end());
    const double rx = *hi_x - *lo_x == 0 ? 0.01 : *hi_x - *lo_x, ry = *hi_y - *lo_y == 0 ? 0.01 : *hi_y - *lo_y;
    const double fx = rx >= ry ? 1.0 : rx / ry, fy = rx >= ry ? ry / rx : 1.0;
    const double d = std::max(1.0, in.scale_down);
    points.assign(3 * n, 0.0), flat.assign(3 * n * kGpsFlatLayers, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        points[3 * i] = ((t.lon[i] - *lo_x) / rx * 2 - 1) * fx;
        points[3 * i + 1] = ((t.lat[i] - *lo_y) / ry * 2 - 1) * fy;
        points[3 * i + 2] = (t.alt[i] - in.altitude_offset) / d;
        for (int l = 0; l < kGpsFlatLayers; ++l) {
            double* q = flat.data() + 3 * (static_cast<std::size_t>(l) * n + i);
            q[0] = points[3 * i], q[1] = points[3 * i + 1], q[2] = l / 6.0;
        }
    }
}

TEST(GpsScene, BlockedBuildMatchesTheFixByFixMapping) {
    std::mt19937_64 rng(52);
    std::uniform_real_distribution<double> step(-1e-3, 1e-3), height(-20, 300);
    GpsScene scene;
    for (const std::size_t n : {std::size_t{3001}, std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{1023},
                                std::size_t{1024}, std::size_t{1025}, std::size_t{2049}})
        for (const double scale_down : {1.0, 0.25, 3.0, 7.5, 4.0}) {
            SCOPED_TRACE(testing::Message() << n << " fixes, scale-down " << scale_down);
            Track t;
            double x = -3.2, y = 51.5;
            for (std::size_t i = 0; i < n; ++i) {
                x += step(rng), y += step(rng) * (scale_down > 3 ? 4 : 0.5);
                t.lon.push_back(x), t.lat.push_back(y), t.alt.push_back(height(rng));
            }
            GpsSceneInputs in = t.inputs();
            in.altitude_offset = height(rng);
            in.scale_down = scale_down;
            build_gps_scene(in, scene);
            ASSERT_EQ(scene.gps_3d_array.size(), 3 * n);
            ASSERT_EQ(scene.gps_3d_array_flat.size(), 3 * n * kGpsFlatLayers);
            if (n == 0) continue;
            std::vector<double> points, flat;
            fix_by_fix(t, in, points, flat);
            EXPECT_EQ(scene.gps_3d_array, points);
            EXPECT_EQ(scene.gps_3d_array_flat, flat);
        }
}

// A track long enough to be cut into pieces for several threads: built on
// one thread and on several it has the bits of the fix-by-fix mapping (the
// pieces' ends fall inside the blocks of 1,024 fixes).
TEST(GpsScene, ATrackBuiltOnSeveralThreadsHasTheBitsOfOneLoop) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> step(-1e-4, 1e-4), height(-20, 300);
    Track t;
    double x = 7.1, y = -33.9;
    for (std::size_t i = 0; i < 100003; ++i) {
        x += step(rng), y += step(rng);
        t.lon.push_back(x), t.lat.push_back(y), t.alt.push_back(height(rng));
    }
    GpsSceneInputs in = t.inputs();
    in.altitude_offset = 12.5;
    in.scale_down = 3.0;
    std::vector<double> points, flat;
    fix_by_fix(t, in, points, flat);
    GpsScene scene;
    for (const int threads : {1, 3, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        set_point_block_threads(threads);
        build_gps_scene(in, scene);
        EXPECT_TRUE(scene.gps_3d_array == points);
        EXPECT_TRUE(scene.gps_3d_array_flat == flat);
    }
    set_point_block_threads(0);
}

// The track's extents are those of std::min and std::max over the fixes in
// order, bit for bit: the first of 0 and -0 at an extreme, a first value that
// is not a number kept, a later one skipped.
TEST(GpsScene, ExtentsAreThoseOfTheFixesInOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> pick(0, 3);
    std::vector<std::vector<double>> lons = {{0.0, -0.0, 0.5, 0.25, -0.0, 0.0, 0.1},
                                             {-0.0, 0.0, -0.5, -0.25, 0.0, -0.0, -0.1},
                                             {nan, 1, 2, 3, 4, 5},
                                             {1, 2, nan, 3, 4, 5, 0.5, 7, 8, 9}};
    for (int r = 0; r < 20; ++r) {
        // Zeros of both signs at the highest (or, mirrored, the lowest) extreme.
        const double side = r % 2 == 0 ? -1.0 : 1.0;
        std::vector<double> v(5 + 37 * static_cast<std::size_t>(r));
        for (double& x : v)
            x = std::array<double, 4>{0.0, -0.0, 0.001 * side, 0.002 * side}[static_cast<std::size_t>(pick(rng))];
        v[0] = 0.001 * side;
        lons.push_back(v);
    }
    for (std::size_t t = 0; t < lons.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "track " << t);
        Track track;
        track.lon = lons[t];
        track.lat.assign(track.lon.size(), 51.0);
        track.alt = track.lon;
        const GpsScene s = build_gps_scene(track.inputs());
        double lo = track.lon[0], hi = lo;
        for (const double x : track.lon) lo = std::min(lo, x), hi = std::max(hi, x);
        for (const auto& [got, want] : {std::pair{s.longitude_min, lo}, std::pair{s.longitude_max, hi},
                                        std::pair{s.altitude_min, lo}, std::pair{s.altitude_max, hi}}) {
            EXPECT_EQ(std::isnan(got), std::isnan(want));
            if (!std::isnan(want)) {
                EXPECT_EQ(got, want);
            }
            EXPECT_EQ(std::signbit(got), std::signbit(want));
        }
    }
}

// ---- the sub-track of the view window ----

TEST(GpsSubTrack, RangesOfTheWindowsFixesAndTheTrackCentredOnThem) {
    // Fixes 1 … 3 of five are in the window.
    Track t{{0.0, 0.1, 0.2, 0.4, 1.0}, {5.0, 5.3, 5.1, 5.2, 5.0}, {10, 30, 20, 25, 0}};
    const GpsSceneInputs in = t.inputs();
    const GpsScene scene = build_gps_scene(in);
    struct Case {
        const char* name;
        int first, last;
        std::size_t a, b;  // the fixes expected to make the ranges
    };
    const Case cases[] = {
        {"window 1 … 3", 1, 3, 1, 3},
        {"ends given the wrong way round", 3, 1, 1, 3},
        {"past the track: clamped", -4, 99, 0, 4},
        {"one fix", 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GpsSubTrack sub;
        build_gps_sub_track(in, scene, c.first, c.last, sub);
        // Independent extents of the expected fixes.
        double lo_lon = 1e9, hi_lon = -1e9, lo_alt = 1e9, hi_alt = -1e9, lo_x = 1e9, hi_x = -1e9, lo_y = 1e9, hi_y = -1e9;
        for (std::size_t i = c.a; i <= c.b; ++i) {
            lo_lon = std::min(lo_lon, t.lon[i]), hi_lon = std::max(hi_lon, t.lon[i]);
            lo_alt = std::min(lo_alt, t.alt[i]), hi_alt = std::max(hi_alt, t.alt[i]);
            lo_x = std::min(lo_x, scene.gps_3d_array[3 * i]), hi_x = std::max(hi_x, scene.gps_3d_array[3 * i]);
            lo_y = std::min(lo_y, scene.gps_3d_array[3 * i + 1]), hi_y = std::max(hi_y, scene.gps_3d_array[3 * i + 1]);
        }
        EXPECT_EQ(sub.longitude_min_d, lo_lon);
        EXPECT_EQ(sub.longitude_max_d, hi_lon);
        EXPECT_EQ(sub.altitude_min_d, lo_alt);
        EXPECT_EQ(sub.altitude_max_d, hi_alt);
        EXPECT_EQ(sub.longitude_min, lo_x);
        EXPECT_EQ(sub.latitude_max, hi_y);
        // Every fix of the track moves; the window's part sits centred on 0.
        ASSERT_EQ(sub.gps_3d_array_sub.size(), 3 * t.lon.size());
        double wlo = 1e9, whi = -1e9;
        for (std::size_t i = 0; i < t.lon.size(); ++i) {
            EXPECT_NEAR(sub.gps_3d_array_sub[3 * i], scene.gps_3d_array[3 * i] - (lo_x + hi_x) / 2, 1e-12);
            EXPECT_NEAR(sub.gps_3d_array_sub[3 * i + 1], scene.gps_3d_array[3 * i + 1] - (lo_y + hi_y) / 2, 1e-12);
            EXPECT_EQ(sub.gps_3d_array_sub[3 * i + 2], scene.gps_3d_array[3 * i + 2]);
            if (i >= c.a && i <= c.b) wlo = std::min(wlo, sub.gps_3d_array_sub[3 * i]), whi = std::max(whi, sub.gps_3d_array_sub[3 * i]);
        }
        EXPECT_NEAR(wlo, -whi, 1e-12);
        // The flat layers repeat the moved x and y at heights l / 6.
        const std::size_t n = t.lon.size();
        ASSERT_EQ(sub.gps_3d_array_sub_flat.size(), 3 * n * kGpsFlatLayers);
        for (int l = 0; l < kGpsFlatLayers; ++l)
            for (std::size_t i = 0; i < n; ++i) {
                const double* p = sub.gps_3d_array_sub_flat.data() + 3 * (static_cast<std::size_t>(l) * n + i);
                EXPECT_EQ(p[0], sub.gps_3d_array_sub[3 * i]);
                EXPECT_EQ(p[1], sub.gps_3d_array_sub[3 * i + 1]);
                EXPECT_NEAR(p[2], l / 6.0, 1e-15);
            }
    }
    GpsSubTrack none;
    build_gps_sub_track(GpsSceneInputs{}, GpsScene{}, 0, 5, none);
    EXPECT_TRUE(none.gps_3d_array_sub.empty());
}

// ---- the track colours ----

TEST(GpsSubTrack, TheLaterStepBuildsTheSubTrackAndColoursOfTheFixesInUse) {
    GpsFixes f;
    f.resize(3);
    f.longitude = {10.0, 10.5, 10.2};
    f.latitude = {50.0, 50.1, 50.3};
    f.altitude = {3, 4, 5};
    f.file_counts = {3};
    f.slab = 3;
    install_gps_fixes(std::move(f));
    gps_first_coord = 0, gps_last_coord = 1;
    const int saved_link = gps_link_extremes;
    gps_link_extremes = 0;
    // The visualisations follow the step as the loop has them do, with the
    // window's controls.
    ControlStore store{control_table(), polled_controls()};
    const ControlStore* saved_controls = vis_controls();
    vis_controls() = &store;
    const auto followed = subscribe_visualisations(notifications());
    request_later_step(LaterStep::gps_subrange_and_colour);
    ASSERT_EQ(gps_sub_track().gps_3d_array_sub.size(), 9u);
    EXPECT_EQ(gps_sub_track().latitude_max_d, 50.1) << "fixes 0 and 1 only";
    EXPECT_EQ(gps_track_colours().size(), 12u) << "four floats per fix";
    vis_controls() = saved_controls;
    clear_gps_fixes();
    gps_first_coord = gps_last_coord = 0;
    gps_link_extremes = saved_link;
}

}  // namespace
}  // namespace zark
