// Offscreen pixel tests of the histogram, ball, orientation-sphere, Dubai and
// node-to-node drawing: a 1D histogram's bars land on their pixels in their
// map colours and heights; the six types built from one generated recording
// each draw inside their own part of the view (saved as a PNG when
// ZARK_SCREENSHOT_DIR is set).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "core/channel_catalogue.h"
#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "view3d/gl/view_renderer.h"
#include "vis/histograms.h"
#include "vis/spheres.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

constexpr int kW = 160, kH = 120;  // one view unit = 40 px

FrameInputs inputs_for(std::span<const Visualisation> viz, int w = kW, int h = kH) {
    FrameInputs in;
    in.width = w;
    in.height = h;
    in.instance_system = true;
    in.instances = viz;
    return in;
}

std::pair<int, int> pixel_of(double x, double y) {
    return {static_cast<int>(kW / 2.0 + x * kH / 3.0), static_cast<int>(kH / 2.0 - y * kH / 3.0)};
}

std::vector<double> grey_bank() {
    std::vector<double> b(3000);
    for (int p = 0; p < 1000; ++p) b[3 * p] = b[3 * p + 1] = b[3 * p + 2] = p / 999.0;
    return b;
}

TEST(VisHistogramGl, OneDimensionalBarsLandOnTheirPixels) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(3));
    m.set(ch::acc_x, 0, 0);         // cell 0: one point
    m.set(ch::acc_x, 1, 4096);      // cell 1: two points
    m.set(ch::acc_x, 2, 4096);
    const std::vector<double> bank = grey_bank();
    DotPlotInputs in;
    in.data = &m;
    in.points = 3;
    in.colour_bank = bank;
    in.designer_map = bank;
    std::array<Visualisation, 1> viz{};
    Visualisation& v = viz[0];
    v.vis_type = 4;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    v.channel_x = 4;
    v.bins_x = 2;
    v.data_stop_event = 2;
    create_1d2d_hist_new_vis(v, in);
    ASSERT_EQ(v.buffers.hist_counts, (std::vector<std::int32_t>{1, 2}));

    OsMesaSurface s(kW, kH);
    COpenGL view(s, kW, kH);
    ASSERT_TRUE(view.usable());
    view.Render_new_viz(inputs_for(viz));
    view.SwapOpenGLBuffers();
    // The full bar on the right in the map's top colour, the half bar on the
    // left in its middle colour, nothing above the half bar.
    const auto [fx, fy] = pixel_of(0.25, 0.3);
    const auto [hx, hy] = pixel_of(-0.25, -0.25);
    const auto [ex, ey] = pixel_of(-0.25, 0.25);
    EXPECT_PIXEL_NEAR(s, fx, fy, 255, 255, 255);
    EXPECT_PIXEL_NEAR(s, hx, hy, 127, 127, 127);
    EXPECT_PIXEL_NEAR(s, ex, ey, 0, 0, 0);
}

TEST(VisCountingTypesGl, EachTypeOfAGeneratedRecordingDrawsInItsPlace) {
    constexpr std::int64_t n = 3000;
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = i / 40.0;
        const int ax = static_cast<int>(4096 * (0.6 * std::sin(t * 2.1) + 0.1 * std::sin(t * 13)));
        const int ay = static_cast<int>(4096 * 0.5 * std::cos(t * 1.3));
        const int az = static_cast<int>(4096 * (0.8 + 0.3 * std::sin(t * 0.7)));
        m.set(ch::acc_x, i, ax);
        m.set(ch::acc_y, i, ay);
        m.set(ch::acc_z, i, az);
        m.set(ch::acc_smoothed_x, i, ax);
        m.set(ch::acc_smoothed_y, i, ay);
        m.set(ch::acc_smoothed_z, i, az);
        m.set(ch::vedba, i, static_cast<int>(4096 * std::abs(0.4 * std::sin(t * 0.3))));
        m.set(ch::temperature, i, static_cast<int>(100 * (12 + 3 * std::sin(t * 0.02))));
        m.set(ch::heading, i, static_cast<int>(4096 * std::fmod(t * 9.0, 360.0)));
        m.set(ch::pitch, i, static_cast<int>(500 * 30 * std::sin(t * 0.5)));
        m.set(ch::marked_events, i, 1 + static_cast<int>((i / 150) % 3));
    }
    const std::vector<double> bank = [] {
        std::vector<double> b(3000);
        for (int p = 0; p < 1000; ++p) {
            const double x = p / 999.0;
            b[3 * p] = x;
            b[3 * p + 1] = 1.0 - std::abs(2 * x - 1);
            b[3 * p + 2] = 1.0 - x;
        }
        return b;
    }();
    std::array<std::array<std::int32_t, 3>, 20> me_colours{};
    me_colours[1] = {255, 0, 0};
    me_colours[2] = {0, 255, 0};
    me_colours[3] = {0, 0, 255};
    DotPlotInputs in;
    in.data = &m;
    in.points = n;
    in.colour_bank = bank;
    in.designer_map = bank;
    in.marked_event_colours = me_colours;

    // Two rows of three: ball, 1D/2D histogram, Dubai; orientation sphere, 3D histogram, node-to-node.
    std::array<Visualisation, 6> viz{};
    const int types[6] = {3, 4, 5, 6, 8, 50};
    for (int k = 0; k < 6; ++k) {
        Visualisation& v = viz[static_cast<std::size_t>(k)];
        v.vis_type = types[k];
        v.vis_active = true;
        v.vis_scale = 0.8f;
        v.point_size = 2;
        v.point_alpha = 1.0f;
        v.data_stop_event = n - 1;
        v.screen_pos_x = -1.6f + 1.6f * static_cast<float>(k % 3);
        v.screen_pos_y = k < 3 ? 0.7f : -0.7f;
        const float c = std::cos(0.6f), s = std::sin(0.6f);
        v.view_rotation = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
        v.channel_x = 4;
        v.channel_y = 6;
        v.channel_z = 8;
        v.channel_colour = 25;
    }
    viz[0].channel_x = 0;
    viz[0].channel_y = 25;
    calculate_opengl_ball_array_new_vis(viz[0], in);
    viz[1].hist_2d_on = true;
    viz[1].bins_x = viz[1].bins_y = 20;
    create_1d2d_hist_new_vis(viz[1], in);
    viz[2].channel_x = 0;
    viz[2].channel_y = 0;
    const OrientationCellGrid grid = build_orientation_cells(24);
    ASSERT_TRUE(calculate_dubai_new_vis(viz[2], grid, in));
    viz[3].channel_x = 48;
    create_osphere_arrays_new_vis(viz[3], in);
    viz[4].hist3d_bins = 12;
    determine_3d_hist_graph_arrays_new_vis(viz[4], in);
    viz[5].view_rotation = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    create_node_to_node_new_vis(viz[5], in);
    ASSERT_FALSE(viz[5].n2n_unique.empty());

    constexpr int w = 900, h = 600;
    OsMesaSurface s(w, h);
    COpenGL view(s, w, h);
    FrameInputs frame = inputs_for(viz, w, h);
    frame.capture_requested = true;
    ASSERT_TRUE(view.Render_new_viz(frame));
    view.SwapOpenGLBuffers();
    // Coloured (not grey) pixels inside each instance's part of the view.
    auto coloured_in = [&](int x0, int x1, int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const auto p = s.pixel(x, y);
                if (p[0] != p[1] || p[1] != p[2]) ++count;
            }
        return count;
    };
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(types[k]);
        const int col = k % 3, row = k / 3;
        EXPECT_GT(coloured_in(col * w / 3, (col + 1) * w / 3, row * h / 2, (row + 1) * h / 2), 30);
    }
    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), w, h, "vis_counting_types.png"));
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// Options read only by the drawing: each changes its own pixels, off and on.
class DrawingOptionsGl : public ::testing::Test {
protected:
    // Renders one instance at the view's centre at scale 1.
    void render(const Visualisation& v) {
        viz[0] = v;
        view.Render_new_viz(inputs_for(viz));
        view.SwapOpenGLBuffers();
    }
    // Whether any pixel of columns [x0, x1] and rows [y0, y1] passes `test`.
    template <class Test> bool any_pixel(int x0, int x1, int y0, int y1, Test test) const {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (test(s.pixel(x, y))) return true;
        return false;
    }
    OsMesaSurface s{kW, kH};
    COpenGL view{s, kW, kH};
    std::array<Visualisation, 1> viz{};
};

TEST_F(DrawingOptionsGl, HistogramBackingAndCellBorders) {
    ASSERT_TRUE(view.usable());
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(3));
    m.set(ch::acc_x, 1, 4096);
    m.set(ch::acc_x, 2, 4096);
    const std::vector<double> bank = grey_bank();
    DotPlotInputs in;
    in.data = &m;
    in.points = 3;
    in.colour_bank = bank;
    Visualisation v;
    v.vis_type = 4;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    v.channel_x = 4;
    v.bins_x = 2;
    v.data_stop_event = 2;
    create_1d2d_hist_new_vis(v, in);  // a half bar left, a full bar right

    const auto [ax, ay] = pixel_of(-0.25, 0.25);  // above the half bar
    const auto [ex, ey] = pixel_of(0.0, -0.25);    // the edge the two bars share
    auto dark = [](const std::array<int, 3>& p) { return p[0] < 20 && p[1] < 20 && p[2] < 20; };
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        v.hist_backing = on;
        v.hist_black_border = on;
        render(v);
        if (on) {
            EXPECT_PIXEL_NEAR(s, ax, ay, 64, 64, 64);
        } else {
            EXPECT_PIXEL_NEAR(s, ax, ay, 0, 0, 0);
        }
        EXPECT_EQ(any_pixel(ex - 1, ex, ey, ey, dark), on) << "a black border between the bars";
    }
}

TEST_F(DrawingOptionsGl, OrientationSphereRingsAndGroundPlane) {
    ASSERT_TRUE(view.usable());
    Visualisation v;
    v.vis_type = 6;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    // Ten-degree rings seen edge on: the ring of pitch 30° is a line at height 0.25.
    const auto [rx, ry] = pixel_of(0.2, 0.25);
    auto bluish = [](const std::array<int, 3>& p) { return p[2] > p[0] + 20; };
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        v.osphere_ten_degree_rings = on;
        render(v);
        EXPECT_EQ(any_pixel(rx, rx, ry - 1, ry + 1, bluish), on);
    }
    // The ground plane turned to face the view (a quarter turn about X).
    v.osphere_ten_degree_rings = false;
    v.view_rotation = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
    const auto [gx, gy] = pixel_of(0.2, 0.2);
    auto greenish = [](const std::array<int, 3>& p) { return p[1] > p[0] + 8 && p[1] > p[2] + 8; };
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        v.osphere_ground_plane = on;
        render(v);
        EXPECT_EQ(greenish(s.pixel(gx, gy)), on);
    }
}

TEST_F(DrawingOptionsGl, DubaiCellVectors) {
    ASSERT_TRUE(view.usable());
    // Every point along the diagonal of X and Y: one tower there.
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(4));
    for (int i = 0; i < 4; ++i) {
        m.set(ch::acc_x, i, 2896);
        m.set(ch::acc_y, i, 2896);
    }
    const std::vector<double> bank = grey_bank();
    DotPlotInputs in;
    in.data = &m;
    in.points = 4;
    in.colour_bank = bank;
    Visualisation v;
    v.vis_type = 5;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    v.data_stop_event = 3;
    ASSERT_TRUE(calculate_dubai_new_vis(v, build_orientation_cells(60), in));
    ASSERT_EQ(v.buffers.mesh_vertices.size(), 6u);
    // Half way from the centre to the tower's foot (radius 0.25).
    const auto [x, y] = pixel_of(0.088, 0.088);
    auto lit = [](const std::array<int, 3>& p) { return p[0] > 60; };
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        v.dubai_vectors = on;
        render(v);
        EXPECT_EQ(any_pixel(x - 1, x + 1, y - 1, y + 1, lit), on);
    }
}

TEST_F(DrawingOptionsGl, GpsGroundGrid) {
    ASSERT_TRUE(view.usable());
    Visualisation v;
    v.vis_type = 9;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    // The grid line at a fifth of the track box right of centre, between two rows of the grid.
    const auto [x, y] = pixel_of(0.1, 0.15);
    auto lit = [](const std::array<int, 3>& p) { return p[0] > 40; };
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        v.gps_ground_grid = on;
        render(v);
        EXPECT_EQ(any_pixel(x - 1, x + 1, y, y, lit), on);
    }
}

}  // namespace
}  // namespace zark
