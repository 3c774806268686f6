// Offscreen pixel tests of the rose plot, GPS track, parallel coordinates
// and centripetal track, each built from generated channels by its builder
// and drawn by the view (saved as PNGs when ZARK_SCREENSHOT_DIR is set).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/channel_catalogue.h"
#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "view3d/gl/view_renderer.h"
#include "gps/elevation.h"
#include "gps/state.h"
#include "vis/centripetal.h"
#include "vis/gps_track.h"
#include "vis/parallel_coordinates.h"
#include "vis/rose_plot.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

constexpr int kW = 480, kH = 300;  // one view unit = 100 px

std::pair<int, int> pixel_of(double x, double y) {
    return {static_cast<int>(std::lround(kW / 2.0 + x * kH / 3.0)), static_cast<int>(std::lround(kH / 2.0 - y * kH / 3.0))};
}

// Pixels of a square of `radius` round (cx, cy) brighter than `level` in any channel.
int lit_near(const OsMesaSurface& s, int cx, int cy, int radius, int level = 20) {
    int n = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const auto p = s.pixel(x, y);
            n += (p[0] > level || p[1] > level || p[2] > level) ? 1 : 0;
        }
    return n;
}

class TrackTypesGl : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(view.usable()); }
    // Draws the one instance and saves the frame as `png`.
    void draw(const char* png) {
        FrameInputs frame;
        frame.width = kW;
        frame.height = kH;
        frame.instance_system = true;
        frame.instances = viz;
        frame.capture_requested = true;
        ASSERT_TRUE(view.Render_new_viz(frame));
        EXPECT_TRUE(gltest::save_frame_png(view.pixels(), view.captured_width(), view.captured_height(), png));
        view.SwapOpenGLBuffers();
    }
    Visualisation& instance(int type) {
        Visualisation& v = viz[0];
        v = Visualisation{};
        v.vis_type = type;
        v.vis_active = true;
        v.vis_scale = 1.0f;
        return v;
    }
    OsMesaSurface surface{kW, kH};
    COpenGL view{surface, kW, kH};
    std::array<Visualisation, 1> viz{};
    ChannelMatrix m;
};

TEST_F(TrackTypesGl, RoseSectorsReachTheirShareOfTheRadius) {
    // 400 headings at 90° (east) and 100 at 180° (south), 8 sectors of 45°.
    constexpr std::int64_t n = 500;
    ASSERT_TRUE(m.allocate(n));
    for (std::int64_t i = 0; i < n; ++i) m.set(ch::heading_smoothed, i, (i < 400 ? 90 : 180) * 4096);
    DotPlotInputs in;
    in.data = &m;
    in.points = n;
    Visualisation& v = instance(7);
    v.rose_bins = 8;
    v.data_stop_event = n - 1;
    create_rose_plot_new_vis(v, in, {});
    ASSERT_EQ(v.rose_layer_max[0], 400);
    draw("rose_plot.png");

    // The east sector is full (radius 0.5): lit at 0.45 off its axis, dark
    // beyond the ring; the south sector holds a quarter (radius 0.125).
    const auto east = [](double r, double deg) {
        return pixel_of(r * std::sin(deg * std::numbers::pi / 180), r * std::cos(deg * std::numbers::pi / 180));
    };
    for (double deg : {75.0, 100.0}) {
        const auto [x, y] = east(0.4, deg);
        EXPECT_GT(lit_near(surface, x, y, 1, 150), 0) << "inside the east sector at " << deg;
        const auto [xo, yo] = east(0.6, deg);
        EXPECT_EQ(lit_near(surface, xo, yo, 1), 0) << "beyond the ring at " << deg;
    }
    const auto [sx, sy] = east(0.08, 170.0);
    EXPECT_GT(lit_near(surface, sx, sy, 1, 150), 0) << "the south sector near the centre";
    const auto [s2x, s2y] = east(0.3, 170.0);
    EXPECT_EQ(lit_near(surface, s2x, s2y, 1), 0) << "the south sector stops at a quarter of the radius";
    const auto [wx, wy] = east(0.3, 260.0);
    EXPECT_EQ(lit_near(surface, wx, wy, 1), 0) << "no headings to the west";
}

TEST_F(TrackTypesGl, GpsTrackAndShadow) {
    // A loop of 60 fixes climbing to its far side.
    std::vector<double> lon, lat, alt;
    for (int k = 0; k < 60; ++k) {
        const double a = 2 * std::numbers::pi * k / 60;
        lon.push_back(-3.2 + 0.01 * std::cos(a));
        lat.push_back(55.9 + 0.01 * std::sin(a));
        alt.push_back(10 + 50 * (1 - std::cos(a)));
    }
    GpsTrackInputs in;
    in.longitude = lon, in.latitude = lat, in.altitude = alt;
    Visualisation& v = instance(9);
    v.gps_whole_track = true;
    v.gps_shadow = true;
    v.point_size = 2;
    create_gps_graph_arrays_new_vis(v, in);
    ASSERT_EQ(v.gps_count, 60);
    draw("gps_track.png");
    // Seen from above, the track's fix 15 (top of the loop) lies at (0, 0.5) × half size.
    const auto [x, y] = pixel_of(0.0, 0.5);
    EXPECT_GT(lit_near(surface, x, y, 2, 200), 0) << "the white track";
    const auto [cx, cy] = pixel_of(0.0, 0.0);
    EXPECT_EQ(lit_near(surface, cx, cy, 3), 0) << "inside the loop";
}

// With an elevation grid loaded the GPS view draws its mesh in the box, in
// the mesh's colours (green above the red and blue); none without a grid.
TEST_F(TrackTypesGl, GpsViewDrawsTheElevationMesh) {
    const std::vector<double> heights = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
    ElevationMesh mesh = create_elevation_mesh(heights, 3, 4, 1, 0.0, 1.0);
    ASSERT_EQ(mesh.vertex_count, 36);
    instance(9).gps_whole_track = true;
    draw("gps_without_elevation.png");
    const auto [cx, cy] = pixel_of(-0.1, -0.1);
    EXPECT_EQ(lit_near(surface, cx, cy, 3), 0) << "no terrain before a grid is loaded";
    elev_vertices = std::move(mesh.vertices);
    elev_vertices_col = std::move(mesh.colours);
    elevation_vertices = mesh.vertex_count;
    elevation_data_loaded = true;
    draw("gps_elevation_mesh.png");
    const auto p = surface.pixel(cx, cy);
    EXPECT_GT(p[1], 40) << "the terrain's green";
    EXPECT_GT(p[1], p[0]) << "green above red";
    EXPECT_EQ(p[0], p[2]) << "red and blue alike";
    // The mesh spans columns 0 to 2 of 4 and rows 0 to 1 of 3: nothing at the box's top right.
    const auto [ex, ey] = pixel_of(0.45, 0.45);
    EXPECT_EQ(lit_near(surface, ex, ey, 2), 0) << "outside the mesh";
    elevation_data_loaded = false;
    elev_vertices.clear();
    elev_vertices_col.clear();
    elevation_vertices = 0;
}

TEST_F(TrackTypesGl, ParallelCoordinatesLinesAndAxes) {
    constexpr std::int64_t n = 300;
    ASSERT_TRUE(m.allocate(n));
    for (std::int64_t i = 0; i < n; ++i) {
        m.set(ch::acc_x, i, static_cast<std::int32_t>(4096 * std::sin(i * 0.05)));
        m.set(ch::acc_y, i, static_cast<std::int32_t>(4096 * std::cos(i * 0.03)));
        m.set(ch::acc_z, i, static_cast<std::int32_t>(40 * i));
    }
    DotPlotInputs in;
    in.data = &m;
    in.points = n;
    Visualisation& v = instance(16);
    v.vis_scale = 0.4f;
    v.label_shown = false;  // its title label would stand above the axes
    v.parallel_axis_count = 3;
    v.parallel_axes = {};
    v.parallel_axes[0] = 4, v.parallel_axes[1] = 6, v.parallel_axes[2] = 8;
    v.parallel_alpha = 0.6f;
    v.parallel_axis_histograms = true;
    v.data_stop_event = n;
    v.parallel_selection_limits[0] = 1.0f, v.parallel_selection_limits[1] = 0.0f;
    std::vector<std::int32_t> temp(n);
    create_parallel_coords(v, in, temp);
    ASSERT_GT(v.parallel_vertex_count, 0);
    draw("parallel_coordinates.png");
    // Axis 1 stands at x = 0: lit along its length.
    for (double y : {-0.3, 0.2})
        EXPECT_GT(lit_near(surface, pixel_of(0.0, y * 0.4).first, pixel_of(0.0, y * 0.4).second, 1), 0) << y;
    EXPECT_EQ(lit_near(surface, pixel_of(0, 0.6).first, pixel_of(0, 0.6).second, 2), 0) << "above the axes";
}

TEST_F(TrackTypesGl, CentripetalTrackOfASteadyTurn) {
    constexpr std::int64_t n = 700;  // 7 radians: more than one turn
    ASSERT_TRUE(m.allocate(n));
    for (std::int64_t i = 0; i < n; ++i) m.set(ch::vesba_smoothed, i, 2 * 4096);
    DotPlotInputs in;
    in.data = &m;
    in.points = n;
    in.sampling_rate = 40;
    Visualisation& v = instance(17);
    v.point_size = 2;
    v.data_stop_event = n - 1;
    create_centripetal_vis(v, in, 0.1);
    ASSERT_EQ(v.point_count, n);
    draw("centripetal_track.png");
    // A circle of radius 0.625 round the origin: lit on it, dark inside.
    int on = 0;
    for (int k = 0; k < 12; ++k) {
        const double a = 2 * std::numbers::pi * k / 12 + 0.2;
        const auto [x, y] = pixel_of(0.625 * std::cos(a), 0.625 * std::sin(a));
        on += lit_near(surface, x, y, 1) > 0 ? 1 : 0;
    }
    EXPECT_EQ(on, 12);
    const auto [ix, iy] = pixel_of(0.3, 0.3);
    EXPECT_EQ(lit_near(surface, ix, iy, 2), 0);
}

}  // namespace
}  // namespace zark
