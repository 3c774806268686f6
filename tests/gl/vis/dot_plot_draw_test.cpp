// Offscreen pixel tests of the dot-plot drawing: a type-1 and a type-2
// instance with a few points land on their pixels in their colours, turned
// with the instance; two instances built from a generated channel matrix
// are drawn side by side (saved as a PNG when ZARK_SCREENSHOT_DIR is set).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>


#include "core/channel_catalogue.h"
#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "view3d/colour_ramp.h"
#include "view3d/gl/view_renderer.h"
#include "vis/dot_plot.h"
#include "vis/instances.h"
#include "vis/state.h"
#include "view3d/placement.h"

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

// Instance with the given points (x, y, z) and colours (r, g, b).
Visualisation instance_with(int type, const std::vector<std::array<double, 6>>& pts) {
    Visualisation v;
    v.vis_type = type;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    v.point_size = 5;
    v.vis_name = "";
    for (const auto& p : pts) {
        v.buffers.points.insert(v.buffers.points.end(), {p[0], p[1], p[2]});
        v.buffers.colours.insert(v.buffers.colours.end(),
                                 {static_cast<float>(p[3]), static_cast<float>(p[4]), static_cast<float>(p[5]), 1.0f});
    }
    v.point_count = static_cast<std::int32_t>(pts.size());
    return v;
}

// Pixel of instance coordinates (x, y) with the instance at the centre, scale 1.
std::pair<int, int> pixel_of(double x, double y) {
    return {static_cast<int>(kW / 2.0 + x * kH / 3.0), static_cast<int>(kH / 2.0 - y * kH / 3.0)};
}

TEST(VisDotPlotGl, XyPointsLandOnTheirPixels) {
    OsMesaSurface s(kW, kH);
    COpenGL view(s, kW, kH);
    ASSERT_TRUE(view.usable());
    std::array<Visualisation, 1> viz{instance_with(1, {{0.3, 0.2, 0, 1, 0, 0}, {-0.3, -0.25, 0, 0, 1, 0}})};
    view.Render_new_viz(inputs_for(viz));
    view.SwapOpenGLBuffers();
    const auto [rx, ry] = pixel_of(0.3, 0.2);
    const auto [gx, gy] = pixel_of(-0.3, -0.25);
    EXPECT_PIXEL_NEAR(s, rx, ry, 255, 0, 0);
    EXPECT_PIXEL_NEAR(s, gx, gy, 0, 255, 0);
    EXPECT_PIXEL_NEAR(s, kW / 2, kH / 2, 0, 0, 0);  // nothing between them

    // Only point_count points are drawn.
    viz[0].point_count = 1;
    view.Render_new_viz(inputs_for(viz));
    view.SwapOpenGLBuffers();
    EXPECT_PIXEL_NEAR(s, rx, ry, 255, 0, 0);
    EXPECT_PIXEL_NEAR(s, gx, gy, 0, 0, 0);

    // A hidden instance is not drawn.
    viz[0].hidden = true;
    view.Render_new_viz(inputs_for(viz));
    view.SwapOpenGLBuffers();
    EXPECT_PIXEL_NEAR(s, rx, ry, 0, 0, 0);
}

TEST(VisDotPlotGl, XyzPointsTurnWithTheInstance) {
    OsMesaSurface s(kW, kH);
    COpenGL view(s, kW, kH);
    std::array<Visualisation, 1> viz{instance_with(2, {{0.2, 0.1, 0.3, 0, 0, 1}})};
    view.Render_new_viz(inputs_for(viz));
    view.SwapOpenGLBuffers();
    const auto [x0, y0] = pixel_of(0.2, 0.1);
    EXPECT_PIXEL_NEAR(s, x0, y0, 0, 0, 255);

    // A quarter turn about Y brings z onto x: (0.2, 0.1, 0.3) → (0.3, 0.1, −0.2).
    viz[0].view_rotation = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    view.Render_new_viz(inputs_for(viz));
    view.SwapOpenGLBuffers();
    const auto [x1, y1] = pixel_of(0.3, 0.1);
    EXPECT_PIXEL_NEAR(s, x1, y1, 0, 0, 255);
    EXPECT_PIXEL_NEAR(s, x0, y0, 0, 0, 0);

    // Scale and place: half size at (1, 0).
    viz[0].view_rotation = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    viz[0].vis_scale = 0.5f;
    viz[0].screen_pos_x = 1.0f;
    view.Render_new_viz(inputs_for(viz));
    view.SwapOpenGLBuffers();
    const auto [x2, y2] = pixel_of(1.0 + 0.1, 0.05);
    EXPECT_PIXEL_NEAR(s, x2, y2, 0, 0, 255);
}

bool colour_near(const OsMesaSurface& s, int cx, int cy, int radius, int r, int g, int b) {
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const auto p = s.pixel(x, y);
            if (std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2) return true;
        }
    }
    return false;
}

TEST(VisDotPlotGl, KmeansNodesAreDrawnInTheirColours) {
    OsMesaSurface s(kW, kH);
    COpenGL view(s, kW, kH);
    std::array<Visualisation, 1> viz{instance_with(2, {})};
    Visualisation& v = viz[0];
    v.clustering_on = true;
    v.node_count = 2;
    v.node_x[0] = -0.3f; v.node_y[0] = 0.3f;   // node 1: red
    v.node_x[1] = 0.3f;  v.node_y[1] = -0.3f;  // node 2: green
    view.Render_new_viz(inputs_for(viz));
    view.SwapOpenGLBuffers();
    const auto [ax, ay] = pixel_of(-0.3, 0.3);
    const auto [bx, by] = pixel_of(0.3, -0.3);
    EXPECT_TRUE(colour_near(s, ax, ay, 1, 255, 0, 0));
    EXPECT_TRUE(colour_near(s, bx, by, 1, 0, 255, 0));
    v.clustering_on = false;
    view.Render_new_viz(inputs_for(viz));
    view.SwapOpenGLBuffers();
    EXPECT_FALSE(colour_near(s, ax, ay, 1, 255, 0, 0));
}

// A jet map as colour map 0.
std::vector<double> jet_bank() {
    std::vector<double> b(3000);
    for (int p = 0; p < 1000; ++p) {
        const Rgb c = box_colour_ramp(p / 999.0);
        b[3 * p] = c.r;
        b[3 * p + 1] = c.g;
        b[3 * p + 2] = c.b;
    }
    return b;
}

TEST(VisDotPlotGl, TwoDotPlotsOfAGeneratedRecording) {
    // A generated split: a swimming animal, acceleration waves, depth, VeDBA.
    constexpr std::int64_t n = 4000;
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = i / 40.0;
        m.set(ch::acc_x, i, static_cast<int>(4096 * (0.6 * std::sin(t * 2.1) + 0.1 * std::sin(t * 13))));
        m.set(ch::acc_y, i, static_cast<int>(4096 * 0.5 * std::cos(t * 2.1)));
        m.set(ch::acc_z, i, static_cast<int>(4096 * (0.8 + 0.3 * std::sin(t * 0.7))));
        m.set(ch::vedba, i, static_cast<int>(4096 * std::abs(0.4 * std::sin(t * 0.3))));
        m.set(ch::pressure_smoothed, i, static_cast<int>(100000 * (5 + 4 * std::sin(t * 0.05))));
        m.set(ch::temperature, i, static_cast<int>(100 * (12 + 3 * std::sin(t * 0.02))));
        m.set(ch::hour, i, 10);
        m.set(ch::minute, i, static_cast<int>(i / 2400));
        m.set(ch::second, i, static_cast<int>((i / 40) % 60));
    }
    const std::vector<double> bank = jet_bank();
    DotPlotInputs in;
    in.data = &m;
    in.points = n;
    in.colour_bank = bank;
    in.designer_map = bank;

    std::array<Visualisation, 2> viz{};
    Visualisation& xy = viz[0];
    xy.vis_type = 1;
    xy.vis_active = true;
    xy.vis_name = "X or XY";
    xy.channel_x = 48;       // time
    xy.channel_y = 24;       // pressure smoothed
    xy.channel_colour = 25;  // VeDBA
    xy.data_stop_event = n - 1;
    xy.normalise_mode = 1;
    xy.point_alpha = 1.0f;
    xy.vis_scale = 0.9f;
    xy.screen_pos_x = -0.9f;
    opengl_1d2d_dotplot_arrays_new_vis(xy, in);

    Visualisation& xyz = viz[1];
    xyz.vis_type = 2;
    xyz.vis_active = true;
    xyz.vis_name = "XYZ";
    xyz.channel_x = 4;
    xyz.channel_y = 6;
    xyz.channel_z = 8;
    xyz.channel_colour = 22;  // temperature
    xyz.data_stop_event = n - 1;
    xyz.point_alpha = 1.0f;
    xyz.vis_scale = 0.9f;
    xyz.screen_pos_x = 0.9f;
    const float c = std::cos(0.5f), sn = std::sin(0.5f);
    xyz.view_rotation = {c, 0, -sn, 0, 0, 1, 0, 0, sn, 0, c, 0, 0, 0, 0, 1};
    opengl_1d2d3d_dotplot_arrays_new_vis(xyz, in);
    ASSERT_EQ(xy.point_count, n);
    ASSERT_EQ(xyz.point_count, n);

    constexpr int w = 800, h = 500;
    OsMesaSurface s(w, h);
    COpenGL view(s, w, h);
    FrameInputs frame = inputs_for(viz, w, h);
    frame.capture_requested = true;
    ASSERT_TRUE(view.Render_new_viz(frame));
    view.SwapOpenGLBuffers();

    // Both instances put coloured points inside their halves of the view.
    auto coloured_in = [&](int x0, int x1) {
        int count = 0;
        for (int y = 0; y < h; y += 2) {
            for (int x = x0; x < x1; x += 2) {
                const auto p = s.pixel(x, y);
                if (p[0] != p[1] || p[1] != p[2]) ++count;
            }
        }
        return count;
    };
    EXPECT_GT(coloured_in(0, w / 2), 100);
    EXPECT_GT(coloured_in(w / 2, w), 100);

    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), w, h, "vis_two_dot_plots.png"));
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

constexpr int kPlotWidth = 800, kPlotHeight = 500;

// A default XYZ plot as the type list makes it at the middle of the view (its
// channels: the smoothed acceleration, which `fill` writes for n points),
// drawn offscreen and saved as `png`. The instances are cleared when it goes.
struct DrawnXyzPlot {
    OsMesaSurface surface{kPlotWidth, kPlotHeight};
    std::unique_ptr<COpenGL> view;
    Visualisation* plot = nullptr;

    DrawnXyzPlot(std::int64_t n, const std::function<void(ChannelMatrix&, std::int64_t)>& fill, const char* png) {
        ChannelMatrix m;
        if (!m.allocate(n)) return;
        for (std::int64_t i = 0; i < n; ++i) fill(m, i);
        const std::vector<double> bank = jet_bank();
        DotPlotInputs in;
        in.data = &m;
        in.points = n;
        in.colour_bank = bank;
        in.designer_map = bank;

        for (Visualisation& v : myViz) v = Visualisation{};
        myVizCreated = 0;
        maxNumberOfVisualisations = 18;
        CreateVisualisationArgs args;
        args.which_3d_main_menu_selected = 2;
        CreationContext ctx;
        ctx.view_width = kPlotWidth;
        ctx.view_height = kPlotHeight;
        ctx.menu_x = kPlotWidth / 2;
        ctx.menu_y = kPlotHeight / 2;
        ctx.right_extreme = n - 1;
        ctx.target_events = n;
        if (create_new_visualisation(args, ctx) != 0) return;
        plot = &myViz[0];
        opengl_1d2d3d_dotplot_arrays_new_vis(*plot, in);

        view = std::make_unique<COpenGL>(surface, kPlotWidth, kPlotHeight);
        FrameInputs frame = inputs_for(std::span<const Visualisation>(myViz.data(), 1), kPlotWidth, kPlotHeight);
        frame.capture_requested = true;
        if (!view->Render_new_viz(frame)) plot = nullptr;
        view->SwapOpenGLBuffers();
        gltest::save_frame_png(view->pixels(), kPlotWidth, kPlotHeight, png);
    }
    ~DrawnXyzPlot() {
        for (Visualisation& x : myViz) x = Visualisation{};
        myVizCreated = 0;
    }
    DrawnXyzPlot(const DrawnXyzPlot&) = delete;
    DrawnXyzPlot& operator=(const DrawnXyzPlot&) = delete;
};

// An XYZ plot as the type list makes it (its default channels: the smoothed
// acceleration) over a split of 7,200 points of a walking animal is drawn as
// a cloud of many distinct dots, not one: the lit pixels around the instance
// are counted.
TEST(VisDotPlotGl, ADefaultXyzPlotOf7200PointsShowsManyDistinctDots) {
    constexpr std::int64_t n = 7200;
    const DrawnXyzPlot drawn(n, [](ChannelMatrix& m, std::int64_t i) {
        const double t = i / 20.0;
        m.set(ch::acc_smoothed_x, i, static_cast<int>(4096 * 0.8 * std::sin(t * 1.3)));
        m.set(ch::acc_smoothed_y, i, static_cast<int>(4096 * 0.3 * std::sin(t * 0.11)));
        m.set(ch::acc_smoothed_z, i, static_cast<int>(4096 * (0.9 + 0.3 * std::cos(t * 1.3))));
    }, "dot_plot_default_xyz.png");
    ASSERT_NE(drawn.plot, nullptr);
    const Visualisation& v = *drawn.plot;
    ASSERT_EQ(v.point_count, n);
    constexpr int w = kPlotWidth, h = kPlotHeight;
    const OsMesaSurface& s = drawn.surface;

    // Coloured pixels (the frame is grey, the background black) within the
    // instance's reach.
    const ViewBox box = ViewBox::of(w, h);
    const PixelRect around = pixel_rect(box, ViewRect{v.screen_pos_x, v.screen_pos_y, v.vis_scale, v.vis_scale});
    int lit = 0;
    for (int y = std::max(0, static_cast<int>(around.top)); y < std::min(h, static_cast<int>(around.bottom)); ++y)
        for (int x = std::max(0, static_cast<int>(around.left)); x < std::min(w, static_cast<int>(around.right)); ++x) {
            const auto p = s.pixel(x, y);
            if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60) ++lit;
        }
    EXPECT_GT(lit, 300) << "distinct lit pixels of the cloud";
}

}  // namespace
}  // namespace zark

#include "support/pitched_recording.h"

namespace zark {
namespace {

// A logger held at a pitch of 30 degrees while it rolls ±35 degrees: a default
// XYZ plot (smoothed acceleration halved, seen face on) puts every point at
// X = sin 30 / 2 and spreads them over Y = ±cos 30 · sin 35 / 2. Drawn, the
// cloud is a vertical stroke at that column over that height, not one dot.
TEST(VisDotPlotGl, ADefaultXyzPlotOfAStillRollingLoggerIsAStrokeWhereTheScalingPutsIt) {
    const test::PitchedRecording rec;
    const std::int64_t n = 3000;  // two roll periods
    const DrawnXyzPlot drawn(n, [&rec](ChannelMatrix& m, std::int64_t i) {
        // The smoothed acceleration is gravity's reaction (the recording's
        // surge averages out), 4096 per g.
        const auto g = rec.at(i).gravity;
        for (int k = 0; k < 3; ++k) m.set(ch::acc_smoothed_x + k, i, static_cast<std::int32_t>(std::lround(g[k] * 4096)));
    }, "dot_plot_still_rolling_logger.png");
    ASSERT_NE(drawn.plot, nullptr);
    const Visualisation& v = *drawn.plot;
    ASSERT_EQ(v.vis_type, 2);
    ASSERT_EQ(v.point_count, n);
    constexpr int w = kPlotWidth, h = kPlotHeight;
    const OsMesaSurface& s = drawn.surface;

    // Where the scaling puts the stroke, in pixels.
    const double rad = std::numbers::pi / 180.0;
    const double x_unit = std::sin(30 * rad) * 0.5;
    const double y_unit = std::cos(30 * rad) * std::sin(35 * rad) * 0.5;
    const ViewBox box = ViewBox::of(w, h);
    const PixelPoint column = box.to_pixel(v.screen_pos_x + x_unit * v.vis_scale, v.screen_pos_y);
    const PixelPoint top = box.to_pixel(v.screen_pos_x, v.screen_pos_y + y_unit * v.vis_scale);
    const PixelPoint bottom = box.to_pixel(v.screen_pos_x, v.screen_pos_y - y_unit * v.vis_scale);

    // Coloured pixels (the frame and title are grey) within the instance's reach.
    const PixelRect around = pixel_rect(box, ViewRect{v.screen_pos_x, v.screen_pos_y, v.vis_scale, v.vis_scale});
    int lit = 0, off_column = 0, first_row = h, last_row = -1;
    std::vector<bool> row_lit(h, false);
    for (int y = std::max(0, static_cast<int>(around.top)); y < std::min(h, static_cast<int>(around.bottom)); ++y)
        for (int x = std::max(0, static_cast<int>(around.left)); x < std::min(w, static_cast<int>(around.right)); ++x) {
            const auto p = s.pixel(x, y);
            if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) <= 30) continue;
            ++lit;
            if (std::abs(x - column.x) > 3) {
                ++off_column;
                continue;
            }
            row_lit[static_cast<std::size_t>(y)] = true;
            first_row = std::min(first_row, y);
            last_row = std::max(last_row, y);
        }
    EXPECT_GT(lit, 0) << "no dot drawn";
    EXPECT_EQ(off_column, 0) << "lit pixels away from column " << column.x;
    EXPECT_NEAR(first_row, top.y, 3) << "top of the stroke";
    EXPECT_NEAR(last_row, bottom.y, 3) << "bottom of the stroke";
    int gaps = 0;
    for (int y = static_cast<int>(top.y) + 3; y < static_cast<int>(bottom.y) - 3; ++y)
        if (!row_lit[static_cast<std::size_t>(y)]) ++gaps;
    EXPECT_EQ(gaps, 0) << "rows of the stroke without a dot";
}

}  // namespace
}  // namespace zark
