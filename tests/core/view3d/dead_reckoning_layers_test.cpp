// The layers a dead-reckoning instance draws and the rules they follow: the
// whole-file overview alone, a flat track without shadow, curtain, stalks or
// height graph, stalks only above 500 points, the backing faces on the far
// side of the turn, the overlay's count, the white-line fix's line never
// past the last fix, and a floor mosaic that is the same every frame and
// leaves the program's other random numbers alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "view3d/dead_reckoning_layers.h"
#include "core/point_blocks.h"
#include "gps/state.h"
#include "vis/state.h"

namespace zark {
namespace {

// Reports whether layer l appears anywhere in the list.
bool has(const std::vector<DrLayer>& layers, DrLayer l) { return std::find(layers.begin(), layers.end(), l) != layers.end(); }

// Type 11 is the dead-reckoning visualisation in these tests; the point count is all of the built
// track that the layer rules read.
Visualisation dead_reckoning(int points) {
    Visualisation v;
    v.vis_type = 11;
    v.dr_built.point_count = points;
    return v;
}

// A hidden visualisation draws nothing, and any type but 11 draws nothing either. The whole-file
// overview replaces every other layer only when the second argument is true. With false, the track
// is drawn as usual.
TEST(DrLayers, HiddenOrOverviewOrOtherTypes) {
    Visualisation v = dead_reckoning(1000);
    EXPECT_FALSE(dr_layers(v, false).empty());
    EXPECT_EQ(dr_layers(v, false).front(), DrLayer::track);
    v.hidden = true;
    EXPECT_TRUE(dr_layers(v, true).empty());
    v.hidden = false;
    v.dr_whole_file_shown = true;
    EXPECT_EQ(dr_layers(v, true), std::vector<DrLayer>{DrLayer::overview}) << "the overview is drawn alone";
    EXPECT_FALSE(has(dr_layers(v, false), DrLayer::overview)) << "no arrays loaded: the track as usual";
    Visualisation other = dead_reckoning(1000);
    other.vis_type = 9;
    EXPECT_TRUE(dr_layers(other, false).empty());
}

TEST(DrLayers, WhatAFlatTrackAndAShortOneLeaveOut) {
    struct Case {
        const char* name;
        bool three_d;
        int points, stack_display, graph_mode;
        bool shadow, curtain, stalks, height_graph;
    };
    // Each row reads: three_d, points, stack_display, graph_mode, then the shadow, curtain, stalks
    // and height-graph layers expected. Shadow comes with 3D alone. Curtain needs stack_display 1,
    // and stalks need stack_display 2 and more than 500 points, so 501 has them and 500 does not.
    // The height graph needs a nonzero graph_mode. In 2D all four are left out, whatever is asked.
    const Case cases[] = {
        {"3D, curtain", true, 1000, 1, 1, true, true, false, true},
        {"3D, stalks", true, 1000, 2, 2, true, false, true, true},
        {"3D, stalks at 501", true, 501, 2, 0, true, false, true, false},
        {"3D, stalks at 500", true, 500, 2, 0, true, false, false, false},
        {"3D, nothing stacked", true, 1000, 0, 0, true, false, false, false},
        {"2D, curtain asked", false, 1000, 1, 1, false, false, false, false},
        {"2D, stalks asked", false, 1000, 2, 2, false, false, false, false},
    };
    for (const Case& c : cases) {
        Visualisation v = dead_reckoning(c.points);
        v.dr.three_d = c.three_d;
        v.dr.stack_display = c.stack_display;
        v.dr.graph_mode = c.graph_mode;
        const auto layers = dr_layers(v, false);
        EXPECT_EQ(has(layers, DrLayer::shadow), c.shadow) << c.name;
        EXPECT_EQ(has(layers, DrLayer::curtain), c.curtain) << c.name;
        EXPECT_EQ(has(layers, DrLayer::stalks), c.stalks) << c.name;
        EXPECT_EQ(has(layers, DrLayer::height_graph), c.height_graph) << c.name;
    }
}

TEST(DrLayers, LayersComeInTheirDrawingOrder) {
    Visualisation v = dead_reckoning(1000);
    // Every optional flag is switched on so that each layer appears once and their order can be
    // compared as a whole.
    v.dr.correction_hairs = v.dr.bookmark_badges = v.dr.wind_on = v.dr.show_speed_graph = v.dr.error_graph = true;
    v.dr.graph_mode = 1;
    v.dr.overlay_gps = true;
    v.dr_built.overlay = {0, 0, 0};
    v.dr.solid_grid = v.dr.ground_grid = true;
    v.dr.dem = true;
    v.dr_turning_points = true;
    // elevation_vertices is global. It is saved here and restored at the end, because the terrain
    // layer depends on it being above zero.
    const int mesh = elevation_vertices;
    elevation_vertices = 6;
    const std::vector<DrLayer> want = {DrLayer::track,        DrLayer::scale_bar,   DrLayer::hairs,   DrLayer::terrain,
                                       DrLayer::shadow,       DrLayer::badges,      DrLayer::turning_points,
                                       DrLayer::curtain,      DrLayer::wind,        DrLayer::speed_graph,
                                       DrLayer::error_graph,  DrLayer::height_graph, DrLayer::grid,   DrLayer::overlay,
                                       DrLayer::ring,         DrLayer::backing,     DrLayer::solid_floor,
                                       DrLayer::ground_grid};
    EXPECT_EQ(dr_layers(v, false), want);
    v.dr_built.overlay.clear();
    EXPECT_FALSE(has(dr_layers(v, false), DrLayer::overlay)) << "no GPS fixes: no overlay";
    elevation_vertices = 0;
    EXPECT_FALSE(has(dr_layers(v, false), DrLayer::terrain)) << "no mesh built: no terrain";
    elevation_vertices = mesh;
}

// A track is seen from above only when it is type 11, shows turning points and is interrogating
// them. Each case drops one of these three conditions.
TEST(DrLayers, SeenFromAboveOnlyWhileTurningPointsAreInterrogated) {
    struct Case {
        int type;
        bool turning_points, interrogate, above;
    };
    for (const Case& c : {Case{11, true, true, true}, Case{11, true, false, false}, Case{11, false, true, false},
                          Case{9, true, true, false}}) {
        Visualisation v = dead_reckoning(100);
        v.vis_type = c.type;
        v.dr_turning_points = c.turning_points;
        v.dr_tp_interrogate = c.interrogate;
        EXPECT_EQ(dr_seen_from_above(v), c.above) << c.type << c.turning_points << c.interrogate;
    }
}

TEST(DrLayers, TurningPointBoxLinesWithTheHeadingsKnown) {
    DrTurningPointInfo info;
    info.number = 3;
    info.data_point = 1234;
    info.longitude = -3.123456789;
    info.latitude = 55.5;
    info.date = "12/3/2020";
    info.time = "10:11:12";
    info.angle = 42.3;
    info.heading = 90;
    // The longitude is rounded to eight decimals (−3.123456789 becomes −3.12345679), and the
    // heading is written with one decimal.
    const std::vector<std::string> first = {"Turn point 3", "Datapoint 1234", "Long -3.12345679", "Lat  55.5",
                                            "Date 12/3/2020", "Time 10:11:12", "Angle 42.3", "Heading at TP 90.0"};
    EXPECT_EQ(dr_turning_point_info_lines(info), first) << "neither heading around it known";
    // Once both neighbouring headings are known, the box grows to ten lines, with the pre heading
    // placed before the heading at the turn point and the post heading after it.
    info.pre_known = info.post_known = true;
    info.pre_heading = 45.5, info.post_heading = 135;
    const std::vector<std::string> lines = dr_turning_point_info_lines(info);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[7], "Pre heading 45.5");
    EXPECT_EQ(lines[8], "Heading at TP 90.0");
    EXPECT_EQ(lines[9], "Post heading 135.0");
}

TEST(DrLayers, SelectedTurningPointFromTheMarkers) {
    Visualisation v = dead_reckoning(100);
    v.dr_built.mapping.lon_min = 0, v.dr_built.mapping.lon_max = 2;
    v.dr_built.mapping.lat_min = 50, v.dr_built.mapping.lat_max = 52;
    show_turning_points_x = {0.0f, 0.5f};
    show_turning_points_y = {0.0f, 0.5f};
    show_turning_points_z = {0.0f, 0.0f};
    show_turning_points_at_dp = {10, 20};
    // The selection is an index into the marker arrays. Both −1 and an index equal to the marker
    // count give no point.
    v.dr_tp_selected = -1;
    EXPECT_FALSE(dr_selected_turning_point(v).has_value()) << "nothing selected";
    v.dr_tp_selected = 2;
    EXPECT_FALSE(dr_selected_turning_point(v).has_value()) << "past the markers";
    v.dr_tp_selected = 1;
    v.dr_tp_date_label = "1/2/2021";
    const auto info = dr_selected_turning_point(v);
    ASSERT_TRUE(info.has_value());
    // The number shown is one-based, while the data point comes from show_turning_points_at_dp at
    // the selected index.
    EXPECT_EQ(info->number, 2);
    EXPECT_EQ(info->data_point, 20);
    EXPECT_EQ(info->date, "1/2/2021");
    // The marker's position back through the build's mapping.
    const auto lonlat = v.dr_built.mapping.from_scene(0.5, 0.5, 0);
    EXPECT_DOUBLE_EQ(info->longitude, lonlat[0]);
    EXPECT_DOUBLE_EQ(info->latitude, lonlat[1]);
    // The marker arrays are global and are emptied so that later tests start without markers.
    show_turning_points_x.clear(), show_turning_points_y.clear(), show_turning_points_z.clear();
    show_turning_points_at_dp.clear();
}

TEST(DrLayers, BackingFacesOnTheFarSide) {
    struct Case {
        double angle;
        DrBackingFaces faces;  // y+, y−, x+, x−
    };
    // The angle is reduced modulo 360, so −90 acts as 270 and 450 as 90. [0, 90) gives y+ and x−,
    // [90, 180) gives y− and x−, [180, 270) gives y− and x+, and [270, 360) gives y+ and x+.
    const Case cases[] = {
        {0, {true, false, false, true}},      {89.9, {true, false, false, true}},
        {90, {false, true, false, true}},     {180, {false, true, true, false}},
        {269.9, {false, true, true, false}},  {270, {true, false, true, false}},
        {315, {true, false, true, false}},    {360, {true, false, false, true}},
        {-90, {true, false, true, false}},    {450, {false, true, false, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(dr_backing_faces(c.angle), c.faces) << c.angle << " degrees";
}

TEST(DrLayers, LabelSectorsOf45Degrees) {
    struct Case {
        double z, x;
        int sector;
        bool below;
    };
    // The sector is the z angle's 45-degree slice taken modulo 8, so 44.9 gives 0, 45 gives 1 and
    // −45 gives 7.
    for (const Case& c : {Case{0, -75, 0, false}, Case{44.9, -75, 0, false}, Case{45, -75, 1, false},
                          Case{315, -75, 7, false}, Case{359.9, -100, 7, true}, Case{-45, -90, 7, false}})
        EXPECT_EQ(dr_label_sector(c.z, c.x).sector, c.sector) << c.z;
    // Only x below −90 counts as seen from below; −90 itself does not.
    EXPECT_TRUE(dr_label_sector(0, -91).from_below);
    EXPECT_FALSE(dr_label_sector(0, -90).from_below);
}

TEST(DrLayers, OverlayCountAndTheWhiteLineFixesLine) {
    struct Count {
        int fixes, u, count;
    };
    // Every u-th fix is counted from fix 0, so 10 fixes at u = 3 keep fixes 0, 3, 6 and 9, which
    // is 4. A u of 0 counts like 1, and a u at or past the fix count leaves only fix 0.
    for (const Count& c : {Count{10, 1, 10}, Count{10, 3, 4}, Count{9, 3, 3}, Count{1, 5, 1}, Count{0, 2, 0},
                           Count{10, 0, 10}, Count{10, 10, 1}, Count{10, 11, 1}})
        EXPECT_EQ(dr_overlay_count(c.fixes, c.u), c.count) << c.fixes << " fixes, every " << c.u;
    struct Next {
        int fix, fixes, u, next;
    };
    // The next fix is fix + u while that index stays below the count. Otherwise, and for a fix
    // outside 0…fixes−1, the result is −1. For example, 6 + 3 = 9 is kept, while 9 + 3 = 12 gives
    // −1.
    for (const Next& c : {Next{0, 10, 1, 1}, Next{8, 10, 1, 9}, Next{9, 10, 1, -1}, Next{6, 10, 3, 9},
                          Next{9, 10, 3, -1}, Next{0, 1, 1, -1}, Next{-1, 10, 1, -1}, Next{10, 10, 1, -1}})
        EXPECT_EQ(dr_white_line_next_fix(c.fix, c.fixes, c.u), c.next) << c.fix << " of " << c.fixes << ", every " << c.u;
}

TEST(DrLayers, FloorMosaicIsOnePatternAndLeavesOtherRandomNumbersAlone) {
    std::srand(12345);
    const int expected_first = std::rand();
    std::srand(12345);
    const DrFloorMosaic& a = dr_floor_mosaic(4);
    const std::vector<float> first = a.greens;
    EXPECT_EQ(std::rand(), expected_first) << "the mosaic drew from the program's generator";
    ASSERT_EQ(first.size(), 240u * 240u);
    // The same pattern again, from the cache or made afresh.
    EXPECT_EQ(dr_floor_mosaic(4).greens, first);
    (void)dr_floor_mosaic(7);
    // Building a mosaic for 7 in between must not change the one returned for 4.
    EXPECT_EQ(dr_floor_mosaic(4).greens, first);
    // Independently: the square k's green is ((15-bit value k) % 100 + 1) × 0.001 × 4.
    Rand15 g(3);
    for (std::size_t k = 0; k < 240u * 240u; ++k) {
        // The generator seeded with 3 reproduces every green. For example, a 15-bit value of 57
        // gives (57 % 100 + 1) × 0.001 × 4 = 0.232.
        const float want = static_cast<float>((g.next() % 100 + 1) * 0.001 * 4);
        ASSERT_EQ(first[k], want) << "square " << k;
    }
    // The generator's values stay within 15 bits and start as that recurrence does.
    Rand15 h(3);
    // The first output is bits 16 to 30 of 3 × 214013 + 2531011.
    EXPECT_EQ(h.next(), ((3u * 214013u + 2531011u) >> 16) & 0x7fff);
    for (int i = 0; i < 10000; ++i) {
        const int v = h.next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}


// A line strip's vertices with its runs inside one pixel (and one colour
// level) shortened: in window pixels (identity transforms over a viewport of
// 100 × 100, one unit = 50 pixels, so x = −1 + 0.02 · column).
TEST(DrLayers, LineStripRunsInsideOnePixelBecomeTwoVertices) {
    // With identity transforms, a view coordinate maps straight to the 100-pixel viewport. The at
    // lambda turns a pixel column and row into view units, so at(10.5, 10.5) falls inside pixel
    // (10, 10).
    const std::array<double, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::array<int, 4> viewport{0, 0, 100, 100};
    const auto at = [](double column, double row) { return std::array<double, 3>{-1 + 0.02 * column, -1 + 0.02 * row, 0}; };
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> points;
        std::vector<float> greys;  // one per point; none: one colour
        std::vector<std::uint32_t> point, colour;
    };
    // point lists the emitted vertices' positions, and colour lists the index whose colour each
    // one uses. A run inside one pixel keeps its first and last point, and the last point is drawn
    // in the run's first colour, which gives {0, 3, 4} with colours {0, 0, 4}. When a point's
    // colour differs within a level, the run's end is emitted again in its own colour. A NaN point
    // stands as a pixel of its own.
    const std::vector<Case> cases = {
        {"one point", {at(10.5, 10.5)}, {}, {0}, {0}},
        {"a run of four in one pixel, then the next pixel",
         {at(10.1, 10.5), at(10.3, 10.5), at(10.6, 10.5), at(10.9, 10.5), at(11.2, 10.5)}, {}, {0, 3, 4}, {0, 0, 4}},
        {"the same in the track's colours: the run's end again in its own",
         {at(10.1, 10.5), at(10.3, 10.5), at(10.6, 10.5), at(10.9, 10.5), at(11.2, 10.5)},
         {0.5f, 0.5f, 0.5f, 0.501f, 0.6f}, {0, 3, 3, 4}, {0, 0, 3, 4}},
        {"a colour change of more than a level starts a run inside a pixel",
         {at(10.1, 10.5), at(10.3, 10.5), at(10.6, 10.5), at(10.9, 10.5)}, {0.5f, 0.5f, 0.6f, 0.6f},
         {0, 1, 1, 2, 3, 3}, {0, 0, 1, 2, 2, 3}},
        {"every point in a pixel of its own", {at(1.5, 1.5), at(2.5, 1.5), at(2.5, 2.5)}, {}, {0, 1, 2}, {0, 1, 2}},
        {"a point behind the eye is a pixel of its own",
         {at(10.2, 10.5), {0, 0, std::nan("")}, at(10.4, 10.5), at(10.6, 10.5)}, {}, {0, 1, 2, 3}, {0, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> xyz;
        for (const auto& p : c.points) xyz.insert(xyz.end(), p.begin(), p.end());
        std::vector<float> rgba;
        // Each grey becomes an opaque RGBA colour. With no greys, the colour array stays empty and
        // the strip is one colour.
        for (float g : c.greys) rgba.insert(rgba.end(), {g, g, g, 1.0f});
        const DrStripVertices v = dr_line_strip_points_by_pixel(xyz, rgba, c.points.size(), identity, identity, viewport);
        EXPECT_EQ(v.point, c.point);
        EXPECT_EQ(v.colour, c.colour);
    }
}

// The covering triangles of a long strip judged in blocks on threads are
// those of one pass, in the same order, for flat and raised strips with
// points behind the eye among them and block edges at every thread count.
TEST(DrLayers, CoveringTrianglesOnThreadsAreThoseOfOnePass) {
    const std::array<double, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::array<int, 4> viewport{0, 0, 640, 480};
    std::mt19937 random(11);
    std::uniform_real_distribution<double> step(-0.004, 0.004);
    for (const int dims : {2, 3}) {
        SCOPED_TRACE(dims);
        // A random walk with two vertices per point, y and y − 0.01. Every point with k % 9973 ==
        // 5 gets a NaN y, so that points behind the eye fall inside the blocks. The odd count of
        // 300007 leaves uneven block edges.
        constexpr std::size_t kPoints = 300007;
        std::vector<double> strip;
        double x = 0, y = 0;
        for (std::size_t k = 0; k < kPoints; ++k) {
            x = std::clamp(x + step(random), -1.0, 1.0), y = std::clamp(y + step(random), -1.0, 1.0);
            for (const double top : {y, y - 0.01}) {
                strip.push_back(x);
                strip.push_back(k % 9973 == 5 ? std::nan("") : top);
                if (dims == 3) strip.push_back(0.25);
            }
        }
        set_point_block_threads(1);
        const std::vector<std::uint32_t> one = dr_strip_triangles_covering_pixels(strip, dims, kPoints, identity, identity, viewport);
        // Each kept segment contributes 6 indices. The result must cover more than 1000 segments
        // and fewer than all kPoints − 1 of them.
        ASSERT_GT(one.size(), 6u * 1000);
        ASSERT_LT(one.size(), 6u * (kPoints - 1)) << "some segments are left out";
        for (const int threads : {2, 3, 8}) {
            set_point_block_threads(threads);
            EXPECT_EQ(dr_strip_triangles_covering_pixels(strip, dims, kPoints, identity, identity, viewport), one)
                << threads << " threads";
        }
        // The thread count is set to 0 once each pass is done, so later code does not keep the
        // count of 8 left by this loop.
        set_point_block_threads(0);
    }
}

}  // namespace
}  // namespace zark
