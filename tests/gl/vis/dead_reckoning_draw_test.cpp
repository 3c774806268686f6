// Offscreen pixel test of the dead-reckoning drawing: a track built from a
// generated split (an animal swimming one loop) is drawn as a line in the
// colours of its build, and only along the track (saved as a PNG when
// ZARK_SCREENSHOT_DIR is set).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "gl/vis/dr_scene.h"
#include "view3d/colour_ramp.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/gl/vis_dead_reckoning_gl.h"
#include "view3d/dead_reckoning_layers.h"
#include <GL/gl.h>
#include "markers/state.h"
#include "gps/geodesy.h"
#include "vis/dead_reckoning.h"
#include "vis/state.h"
#include "gps/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

constexpr int kW = 320, kH = 240;  // one view unit = 80 px

std::pair<int, int> pixel_of(double x, double y) {
    return {static_cast<int>(std::lround(kW / 2.0 + x * kH / 3.0)), static_cast<int>(std::lround(kH / 2.0 - y * kH / 3.0))};
}

// Whether a pixel within `radius` of (cx, cy) is within `tol` of the colour.
bool colour_near(const OsMesaSurface& s, int cx, int cy, int radius, std::array<int, 3> want, int tol) {
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const auto p = s.pixel(x, y);
            if (std::abs(p[0] - want[0]) <= tol && std::abs(p[1] - want[1]) <= tol && std::abs(p[2] - want[2]) <= tol)
                return true;
        }
    return false;
}

TEST(VisDeadReckoningGl, TrackIsDrawnAsALineInItsColours) {
    // One loop of 2,000 data points: the heading turns through 360° while
    // the animal moves 0.1 m per data point (a circle of about 32 m).
    constexpr std::int64_t n = 2000;
    std::vector<std::int32_t> vedba(n, 4096), heading(n);
    for (std::int64_t i = 0; i < n; ++i) heading[i] = static_cast<std::int32_t>(std::lround(360.0 * i / n * 4096));
    std::vector<double> jet(3000);
    for (int p = 0; p < 1000; ++p) {
        const Rgb c = box_colour_ramp(p / 999.0);
        jet[3 * p] = c.r, jet[3 * p + 1] = c.g, jet[3 * p + 2] = c.b;
    }
    DrInputs in;
    in.channels.points = n;
    in.channels.vedba_smoothed = vedba.data();
    in.channels.heading = heading.data();
    in.start = 0;
    in.stop = n - 1;
    in.colour_map = jet;
    DrSettings s;
    s.three_d = false;
    s.dynamic_speed.fill(false);
    s.coefficient.fill(0.1);
    s.colour_by = 5;  // time
    s.start_long = -3.2;
    s.start_lat = 55.9;
    // The track alone: no grid, ring or backing across the loop's inside.
    s.long_lat_labels = false;
    s.vector_ring = false;
    s.backing = false;

    std::array<Visualisation, 1> viz{};
    Visualisation& v = viz[0];
    v.vis_type = 11;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    v.point_size = 3;
    v.dr = s;
    v.dr_built = build_dead_reckoning(in, s);
    ASSERT_EQ(v.dr_built.point_count, n + 1);

    OsMesaSurface surface(kW, kH);
    COpenGL view(surface, kW, kH);
    ASSERT_TRUE(view.usable());
    FrameInputs frame;
    frame.width = kW;
    frame.height = kH;
    frame.instance_system = true;
    frame.instances = viz;
    frame.capture_requested = true;
    ASSERT_TRUE(view.Render_new_viz(frame));
    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), view.captured_width(), view.captured_height(),
                                       "dead_reckoning_track.png"));
    view.SwapOpenGLBuffers();

    // Every 100th track point lies on a drawn pixel of its own colour.
    const DrResult& r = v.dr_built;
    int found = 0;
    for (std::int32_t k = 50; k < r.point_count; k += 100) {
        const auto [x, y] = pixel_of(r.scene[3 * k], r.scene[3 * k + 1]);
        const std::array<int, 3> want = {static_cast<int>(std::lround(r.colours[4 * k] * 255)),
                                         static_cast<int>(std::lround(r.colours[4 * k + 1] * 255)),
                                         static_cast<int>(std::lround(r.colours[4 * k + 2] * 255))};
        EXPECT_TRUE(colour_near(surface, x, y, 1, want, 12)) << "track point " << k << " at " << x << ", " << y;
        ++found;
    }
    EXPECT_EQ(found, 20);
    // The loop's inside stays empty, and its extent fills the box's width.
    EXPECT_PIXEL_NEAR(surface, kW / 2, kH / 2, 0, 0, 0);
    // The loop is round: both axes span the box at the same metres per unit.
    for (int axis : {0, 1}) {
        double lo = 1, hi = -1;
        for (std::int32_t k = 0; k < r.point_count; ++k)
            lo = std::min(lo, r.scene[3 * k + axis]), hi = std::max(hi, r.scene[3 * k + axis]);
        EXPECT_NEAR(hi - lo, 2.0, 0.01) << "axis " << axis;
    }

    // With the metres scale the box spans the loop's extent rounded up for
    // the grid (about 63.6 m to 64 m): the loop shrinks by exact / rounded,
    // stays round and is drawn where its scene points say.
    v.dr.metres_labels = true;
    v.dr_built = build_dead_reckoning(in, v.dr);
    const DrSceneMapping& m = v.dr_built.mapping;
    EXPECT_DOUBLE_EQ(m.grid_extent_m, 64.0) << m.extent_m << " m";
    EXPECT_NEAR(m.metres_scale, m.extent_m / 64.0, 1e-12);
    for (int axis : {0, 1}) {
        double lo = 1, hi = -1;
        for (std::int32_t k = 0; k < r.point_count; ++k)
            lo = std::min(lo, r.scene[3 * k + axis]), hi = std::max(hi, r.scene[3 * k + axis]);
        EXPECT_NEAR(hi - lo, 2.0 * m.metres_scale, 0.01) << "axis " << axis;
    }
    ASSERT_TRUE(view.Render_new_viz(frame));
    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), view.captured_width(), view.captured_height(),
                                       "dead_reckoning_track_metres.png"));
    view.SwapOpenGLBuffers();
    for (std::int32_t k = 50; k < r.point_count; k += 100) {
        const auto [x, y] = pixel_of(r.scene[3 * k], r.scene[3 * k + 1]);
        EXPECT_TRUE(colour_near(surface, x, y, 1, {static_cast<int>(std::lround(r.colours[4 * k] * 255)),
                                                   static_cast<int>(std::lround(r.colours[4 * k + 1] * 255)),
                                                   static_cast<int>(std::lround(r.colours[4 * k + 2] * 255))},
                                12))
            << "metres-scaled track point " << k;
    }

    // A type that is no dead-reckoning instance draws nothing from the track.
    v.vis_type = 10;
    view.Render_new_viz(frame);
    view.SwapOpenGLBuffers();
    const auto [x0, y0] = pixel_of(r.scene[3 * 550], r.scene[3 * 550 + 1]);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) EXPECT_PIXEL_NEAR(surface, x0 + dx, y0 + dy, 0, 0, 0);
}

// Pixels of a rectangle (view pixels, rows from the top) within `tol` of a colour.
int count_near(const OsMesaSurface& s, int x0, int y0, int x1, int y1, std::array<int, 3> want, int tol) {
    int n = 0;
    for (int y = std::max(y0, 0); y <= y1; ++y)
        for (int x = std::max(x0, 0); x <= x1; ++x) {
            const auto p = s.pixel(x, y);
            if (std::abs(p[0] - want[0]) <= tol && std::abs(p[1] - want[1]) <= tol && std::abs(p[2] - want[2]) <= tol)
                ++n;
        }
    return n;
}

// The layers beside the track: correction hairs, bookmark badges, the VeDBA
// against GPS speed graph and the bearing and range error graph, each drawn
// only while its option is on and where it belongs.
TEST(VisDeadReckoningGl, HairsBadgesAndSideGraphsShowWhenSwitchedOn) {
    constexpr int W = 640, H = 360;  // one view unit = 120 px
    const auto px = [](double x, double y) {
        return std::pair<int, int>{static_cast<int>(std::lround(W / 2.0 + x * H / 3.0)),
                                   static_cast<int>(std::lround(H / 2.0 - y * H / 3.0))};
    };
    // 400 data points heading east at 0.5 m each, fixes every 100 points a
    // little north of the reckoned line (so each segment is corrected), GPS
    // speed rising with VeDBA, a bookmark of category 3 over 150 … 249.
    constexpr std::int64_t n = 400;
    std::vector<std::int32_t> vedba(n), heading(n, 90 * 4096), fix(n, 0), speed(n), categ(n, 0);
    for (std::int64_t i = 0; i < n; ++i) {
        const double step = static_cast<double>((i / 50) % 8) / 8.0;  // varies from fix to fix
        vedba[i] = static_cast<std::int32_t>(4096 * (0.05 + 0.5 * step));
        speed[i] = static_cast<std::int32_t>(4096 * (0.2 + 1.5 * step));
        if (i >= 150 && i < 250) categ[i] = 3;
    }
    std::vector<DrFix> fixes;
    for (std::int64_t i = 0; i < n; i += 50) {
        const LongLat at = dr_step(0, 0, 0.5 * static_cast<double>(i), 80.0 + static_cast<double>(i % 100) / 10.0);
        fixes.push_back({at.longitude, at.latitude, 0, i});
        fix[i] = static_cast<std::int32_t>(fixes.size());
    }
    DrInputs in;
    in.channels.points = n;
    in.channels.vedba_smoothed = vedba.data();
    in.channels.heading = heading.data();
    in.channels.fix_number = fix.data();
    in.channels.bookmark_category = categ.data();
    in.fixes = fixes;
    in.start = 0;
    in.stop = n - 1;
    DrSettings s;
    s.three_d = false;
    s.dynamic_speed.fill(false);
    s.coefficient.fill(0.5);
    s.gps_correction = true;
    s.colour_by = 0;

    std::array<Visualisation, 1> viz{};
    Visualisation& v = viz[0];
    v.vis_type = 11;
    v.vis_active = true;
    v.vis_scale = 0.6f;
    v.screen_pos_x = 0.9f;
    v.point_size = 1;
    v.dr = s;
    v.dr_built = build_dead_reckoning(in, s);
    v.dr_built.speed_graph = dr_vedba_gps_speed_graph(in.channels, speed.data(), 0, n - 1, 0.1, true);
    ASSERT_GE(v.dr_built.corrections.size(), 6u);
    ASSERT_EQ(v.dr_built.badges.category.size(), 1u);
    bookmark_categ_colour_array[2] = {255, 0, 255};
    bookmark_categ_2d_enabled[2] = 1;

    OsMesaSurface surface(W, H);
    COpenGL view(surface, W, H);
    ASSERT_TRUE(view.usable());
    FrameInputs frame;
    frame.width = W;
    frame.height = H;
    frame.instance_system = true;
    frame.instances = viz;
    frame.capture_requested = true;
    const auto render = [&] {
        EXPECT_TRUE(view.Render_new_viz(frame));
        view.SwapOpenGLBuffers();
    };
    // The box spans 0.3 … 1.5 across; the side graphs stand 2.7 × 0.6 units
    // to the left of its centre, 0.6 units each way.
    const auto [box_l, box_t] = px(0.3, 0.6);
    const auto [box_r, box_b] = px(1.5, -0.6);
    const auto [side_l, side_t] = px(0.9 - 1.62 - 0.6, 0.6);
    const auto [side_r, side_b] = px(0.9 - 1.62 + 0.66, -0.6);
    const std::array<int, 3> magenta{255, 0, 255}, yellow{255, 255, 51}, green{0, 255, 0};

    render();
    EXPECT_EQ(count_near(surface, box_l, box_t - 40, box_r, box_b, magenta, 20), 0);
    EXPECT_EQ(count_near(surface, box_l, box_t, box_r, box_b, yellow, 40), 0);
    EXPECT_EQ(count_near(surface, side_l, side_t, side_r, side_b, green, 60), 0) << "no side graph while off";

    v.dr.correction_hairs = true;
    render();
    EXPECT_GT(count_near(surface, box_l, box_t, box_r, box_b, yellow, 40), 6) << "a hair per corrected segment";
    v.dr.correction_hairs = false;

    // Badges stand up from the floor: the box tilted by 75° about x, as a
    // new instance is seen.
    const double c = std::cos(-75.0 * std::numbers::pi / 180), sn = std::sin(-75.0 * std::numbers::pi / 180);
    const std::array<float, 16> tilted = {1, 0, 0, 0, 0, static_cast<float>(c), static_cast<float>(sn), 0,
                                          0, static_cast<float>(-sn), static_cast<float>(c), 0, 0, 0, 0, 1};
    v.view_rotation = tilted;
    render();
    EXPECT_EQ(count_near(surface, box_l, box_t - 40, box_r, box_b, magenta, 20), 0);
    v.dr.bookmark_badges = true;
    render();
    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), view.captured_width(), view.captured_height(),
                                       "dead_reckoning_badge.png"));
    const int badge = count_near(surface, box_l, box_t - 40, box_r, box_b, magenta, 20);
    EXPECT_GT(badge, 0) << "the badge of category 3";
    bookmark_categ_2d_enabled[2] = 0;
    render();
    EXPECT_EQ(count_near(surface, box_l, box_t - 40, box_r, box_b, magenta, 20), 0) << "a hidden category shows no badge";
    bookmark_categ_2d_enabled[2] = 1;
    v.dr.bookmark_badges = false;
    v.view_rotation = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    v.dr.show_speed_graph = true;
    render();
    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), view.captured_width(), view.captured_height(),
                                       "dead_reckoning_speed_graph.png"));
    // The green points: VeDBA at or above the threshold (0.1 g).
    const int upright = count_near(surface, side_l, side_t, side_r, side_b, {0, 66, 0}, 20);
    EXPECT_GT(upright, 10) << "speed graph points";
    // The side graphs do not turn with the instance.
    const auto turned = v.view_rotation;
    v.view_rotation = tilted;
    render();
    EXPECT_EQ(count_near(surface, side_l, side_t, side_r, side_b, {0, 66, 0}, 20), upright) << "tilted instance";
    v.view_rotation = turned;
    v.dr.show_speed_graph = false;

    v.dr.error_graph = true;
    render();
    EXPECT_GT(count_near(surface, side_l, side_t - 30, side_r, side_b, green, 60), 10) << "bearing series and its line";
    EXPECT_GT(count_near(surface, side_l, side_t - 30, side_r, side_b, {255, 0, 0}, 60), 10) << "range reference line";

    // Everything on at once, for a look.
    v.dr.correction_hairs = v.dr.bookmark_badges = v.dr.show_speed_graph = true;
    v.dr.error_graph_offset = 1.4;
    render();
    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), view.captured_width(), view.captured_height(),
                                       "dead_reckoning_layers.png"));
    bookmark_categ_colour_array[2] = {0, 0, 0};
    bookmark_categ_2d_enabled[2] = 0;
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// A three-dimensional loop: the heading turns once while the pressure
// (channel 32) swings, so the track climbs and dives over its floor.
struct DiveLoop {
    dr_scene::DiveChannels channels;
    explicit DiveLoop(std::int64_t points)
        : channels(
              points,
              [](std::int64_t i, std::int64_t n) { return static_cast<std::int32_t>(std::lround(360.0 * i / n * 4096)); },
              [](std::int64_t i, std::int64_t n) {
                  return static_cast<std::int32_t>(100000000 + 20000000 * std::sin(4 * std::numbers::pi * i / n));
              }) {}
    DrResult build(const DrSettings& s) const { return build_dead_reckoning(channels.inputs(), s); }
};

struct OneInstanceView {
    static constexpr int W = 320, H = 240;
    OsMesaSurface surface{W, H};
    COpenGL view{surface, W, H};
    std::array<Visualisation, 1> viz{};
    // Draws one frame; returns the client-array calls of the instance.
    long frame() {
        FrameInputs in;
        in.width = W;
        in.height = H;
        in.instance_system = true;
        in.instances = viz;
        in.capture_requested = true;
        const long before = dead_reckoning_client_array_draws();
        EXPECT_TRUE(view.Render_new_viz(in));
        const long calls = dead_reckoning_client_array_draws() - before;
        pixels.assign(view.pixels().begin(), view.pixels().end());
        if (!shot.empty()) gltest::save_frame_png(view.pixels(), view.captured_width(), view.captured_height(), shot.c_str());
        view.SwapOpenGLBuffers();
        return calls;
    }
    std::vector<std::uint8_t> pixels;
    std::string shot;  // a PNG of the next frames under this name (with ZARK_SCREENSHOT_DIR)
};

DrSettings bare_settings() {
    DrSettings s;
    s.dynamic_speed.fill(false);
    s.coefficient.fill(0.1);
    s.start_long = -3.2;
    s.start_lat = 55.9;
    s.scale_bar = false;
    s.long_lat_labels = s.vector_ring = s.backing = false;
    s.shadow = false;
    s.stack_display = 0;
    return s;
}

int pixels_changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4)
        n += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
    return n;
}

// Each array of the frame goes to GL in one call: the track, its shadow, its
// curtain, the height graph and the stalks add one call each; a flat track
// draws none of the four, and 500 points or fewer no stalks. The shadow and
// the curtain each change the pixels under the track.
TEST(VisDeadReckoningGl, ShadowCurtainAndStalksOneCallPerArray) {
    OneInstanceView w;
    ASSERT_TRUE(w.view.usable());
    Visualisation& v = w.viz[0];
    v.vis_type = 11;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    v.point_size = 2;
    // Seen tilted by 60° about x, so the floor shows below the track.
    const float c = 0.5f, sn = -0.8660254f;
    v.view_rotation = {1, 0, 0, 0, 0, c, sn, 0, 0, -sn, c, 0, 0, 0, 0, 1};
    const DiveLoop loop(1000);
    DrSettings s = bare_settings();
    v.dr = s;
    v.dr_built = loop.build(s);
    ASSERT_EQ(v.dr_built.stack.size(), 6u * static_cast<std::size_t>(v.dr_built.point_count));
    EXPECT_EQ(w.frame(), 1) << "the track alone";
    const std::vector<std::uint8_t> bare = w.pixels;

    struct Case {
        const char* name;
        bool three_d, shadow;
        int stack, graph, points;
        long calls;
    };
    const Case cases[] = {
        {"shadow", true, true, 0, 0, 1000, 2},
        {"curtain", true, false, 1, 0, 1000, 2},
        {"stalks", true, false, 2, 0, 1000, 2},
        {"height graph", true, false, 0, 1, 1000, 2},
        {"all four", true, true, 1, 2, 1000, 4},
        {"stalks of 500 points", true, false, 2, 0, 499, 1},
        {"flat track asking for all", false, true, 1, 1, 1000, 1},
    };
    for (const Case& c : cases) {
        DrSettings t = bare_settings();
        t.three_d = c.three_d;
        t.shadow = c.shadow;
        t.stack_display = c.stack;
        t.graph_mode = c.graph;
        const DiveLoop l(c.points);
        v.dr = t;
        v.dr_built = l.build(t);
        EXPECT_EQ(w.frame(), c.calls) << c.name;
    }
    // Pixels: the shadow and the curtain each add to the bare track's picture.
    for (auto [shadow, stack] : {std::pair{true, 0}, std::pair{false, 1}}) {
        DrSettings t = bare_settings();
        t.shadow = shadow;
        t.stack_display = stack;
        v.dr = t;
        v.dr_built = loop.build(t);
        w.frame();
        EXPECT_GT(pixels_changed(bare, w.pixels), 200) << (shadow ? "shadow" : "curtain");
    }
    // The shadow's mono colour is the instance's own.
    DrSettings t = bare_settings();
    t.shadow = true;
    t.shadow_mono = true;
    t.shadow_colour = {1, 0, 1, 1};
    v.dr = t;
    v.dr_built = loop.build(t);
    w.shot = "dead_reckoning_mono_shadow.png";
    w.frame();
    int magenta = 0;
    for (std::size_t i = 0; i + 3 < w.pixels.size(); i += 4)
        magenta += (w.pixels[i] > 200 && w.pixels[i + 1] < 40 && w.pixels[i + 2] > 200) ? 1 : 0;
    EXPECT_GT(magenta, 50);
}

// The floor mosaic and the other floor items draw the same picture in every
// frame.
TEST(VisDeadReckoningGl, FloorLooksTheSameInEveryFrame) {
    OneInstanceView w;
    ASSERT_TRUE(w.view.usable());
    Visualisation& v = w.viz[0];
    v.vis_type = 11;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    DrSettings s = bare_settings();
    s.solid_grid = s.ground_grid = s.vector_ring = s.backing = true;
    v.dr = s;
    v.dr_built = DiveLoop(800).build(s);
    EXPECT_EQ(w.frame(), 2) << "the track and the mosaic";
    const std::vector<std::uint8_t> first = w.pixels;
    std::srand(99);  // whatever else uses the program's generator
    (void)std::rand();
    w.frame();
    EXPECT_EQ(pixels_changed(first, w.pixels), 0);
}


// The terrain: the elevation mesh in one call, in its colours, only with
// "DEM" on and a mesh built; stretched upwards by the vertical scale.
TEST(VisDeadReckoningGl, TerrainMeshInOneCallWhenSwitchedOn) {
    OneInstanceView w;
    ASSERT_TRUE(w.view.usable());
    Visualisation& v = w.viz[0];
    v.vis_type = 11;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    DrSettings s = bare_settings();
    s.three_d = false;
    v.dr = s;
    v.dr_built = DiveLoop(600).build(s);
    // One blue quad (two triangles) across the middle of the box.
    const std::vector<double> saved_v = elev_vertices, saved_c = elev_vertices_col;
    const int saved_n = elevation_vertices;
    elev_vertices = {-0.5, -0.5, 0, 0.5, -0.5, 0, 0.5, 0.5, 0, -0.5, -0.5, 0, 0.5, 0.5, 0, -0.5, 0.5, 0};
    elev_vertices_col.assign(24, 0.0);
    for (int k = 0; k < 6; ++k) elev_vertices_col[4 * k + 2] = 1.0, elev_vertices_col[4 * k + 3] = 1.0;
    elevation_vertices = 6;
    const auto blue = [&] { return count_near(w.surface, 0, 0, OneInstanceView::W - 1, OneInstanceView::H - 1, {0, 0, 255}, 30); };
    EXPECT_EQ(w.frame(), 1) << "DEM off: the track alone";
    EXPECT_EQ(blue(), 0);
    v.dr.dem = true;
    w.shot = "dead_reckoning_terrain.png";
    EXPECT_EQ(w.frame(), 2) << "the track and the mesh";
    // The quad is 1 unit square: 80 x 80 pixels.
    EXPECT_NEAR(blue(), 6400, 200);
    elevation_vertices = 0;
    w.shot.clear();
    EXPECT_EQ(w.frame(), 1) << "no mesh built: nothing to draw";
    elev_vertices = saved_v, elev_vertices_col = saved_c, elevation_vertices = saved_n;
}

// Turning points: a disc in (1, 0.3, 0.4) at each marker; interrogated with
// a marker selected, the track is seen from above and the information box
// (dark, outlined grey) stands up and right of the marker with the track to
// the next turning point below it.
TEST(VisDeadReckoningGl, TurningPointMarkersAndTheirInformationBox) {
    OneInstanceView w;
    ASSERT_TRUE(w.view.usable());
    Visualisation& v = w.viz[0];
    v.vis_type = 11;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    DrSettings s = bare_settings();
    s.three_d = false;
    v.dr = s;
    v.dr_built = DiveLoop(600).build(s);
    // Tilted: the markers' pixels move when the turn is left out.
    const float c = 0.5f, sn = -0.8660254f;
    v.view_rotation = {1, 0, 0, 0, 0, c, sn, 0, 0, -sn, c, 0, 0, 0, 0, 1};
    show_turning_points_x = {-0.8f, 0.4f};
    show_turning_points_y = {0.6f, -0.6f};
    show_turning_points_z = {0.0f, 0.0f};
    show_turning_points_at_dp = {100, 300};
    turning_point_badge_plot = {-0.3f, 0.0f, 0.0f, 0.1f, 0.3f, 0.0f};
    v.dr_tp_marker_size = 0.05f;
    const std::array<int, 3> marker{255, 77, 102};
    const auto at = [](float x, float y) {
        return std::pair<int, int>{static_cast<int>(std::lround(OneInstanceView::W / 2.0 + x * OneInstanceView::H / 3.0)),
                                   static_cast<int>(std::lround(OneInstanceView::H / 2.0 - y * OneInstanceView::H / 3.0))};
    };
    const auto marker_pixels = [&](float x, float y) {
        const auto [px, py] = at(x, y);
        int n = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const auto p = w.surface.pixel(px + dx, py + dy);
                if (std::abs(p[0] - marker[0]) < 10 && std::abs(p[1] - marker[1]) < 10 && std::abs(p[2] - marker[2]) < 10) ++n;
            }
        return n;
    };
    EXPECT_EQ(w.frame(), 1);
    EXPECT_EQ(marker_pixels(-0.8f, 0.6f), 0) << "turning points off";
    v.dr_turning_points = true;
    w.frame();
    EXPECT_EQ(marker_pixels(-0.8f, 0.6f), 0) << "tilted: the marker is drawn elsewhere";
    const std::vector<std::uint8_t> markers_tilted = w.pixels;
    v.dr_tp_interrogate = true;
    w.frame();
    EXPECT_GT(marker_pixels(-0.8f, 0.6f), 30) << "seen from above: the marker where the pointer finds it";
    EXPECT_GT(marker_pixels(0.4f, -0.6f), 30);
    // A selected marker: its box and the badge plot (one more client-array call).
    const std::vector<std::uint8_t> unselected = w.pixels;
    v.dr_tp_selected = 0;
    v.dr_tp_date_label = "12/3/2020";
    v.dr_tp_time_label = "10:11:12";
    w.shot = "dead_reckoning_turning_point_box.png";
    EXPECT_EQ(w.frame(), 2);
    w.shot.clear();
    EXPECT_GT(pixels_changed(unselected, w.pixels), 500);
    // The box's dark fill (0.05 → 13) right of and above the marker, right of its text.
    const auto [bx, by] = at(-0.8f + 0.2f + 0.75f, 0.6f + 0.2f - 0.1f);
    EXPECT_NEAR(w.surface.pixel(bx, by)[0], 13, 3);
    v.dr_tp_selected = 5;  // past the markers: no box
    w.frame();
    EXPECT_EQ(pixels_changed(unselected, w.pixels), 0);
    (void)markers_tilted;
    show_turning_points_x.clear(), show_turning_points_y.clear(), show_turning_points_z.clear();
    show_turning_points_at_dp.clear();
    turning_point_badge_plot.clear();
}

// The badges' name labels: only with "label visibility" on, in the category
// colour × 0.8 beside the disc.
TEST(VisDeadReckoningGl, BadgeLabelsInTheCategoryColour) {
    OneInstanceView w;
    ASSERT_TRUE(w.view.usable());
    Visualisation& v = w.viz[0];
    v.vis_type = 11;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    DrSettings s = bare_settings();
    s.three_d = false;
    s.bookmark_badges = true;
    v.dr = s;
    v.dr_built = DiveLoop(600).build(s);
    v.dr_built.badges.category = {2};
    v.dr_built.badges.x = {0.0f, 0.0f};
    v.dr_built.badges.y = {0.0f, 0.0f};
    v.dr_built.badges.z = {0.0f, 0.5f};
    // Tilted as a new instance is seen, so the upright label shows.
    const double c = std::cos(-75.0 * std::numbers::pi / 180), sn = std::sin(-75.0 * std::numbers::pi / 180);
    v.view_rotation = {1, 0, 0, 0, 0, static_cast<float>(c), static_cast<float>(sn), 0,
                       0, static_cast<float>(-sn), static_cast<float>(c), 0, 0, 0, 0, 1};
    v.view_angle_z = 0;
    const auto saved_colour = bookmark_categ_colour_array[1];
    const auto saved_enabled = bookmark_categ_2d_enabled[1];
    const std::string saved_name = bookmark_category_names[1];
    bookmark_categ_colour_array[1] = {0, 255, 255};
    bookmark_categ_2d_enabled[1] = 1;
    bookmark_category_names[1] = "Foraging";
    const auto label_pixels = [&] {  // the cyan × 0.8 of the label (0, 204, 204)
        return count_near(w.surface, 0, 0, OneInstanceView::W - 1, OneInstanceView::H - 1, {0, 204, 204}, 20);
    };
    w.frame();
    const int without = label_pixels();
    v.dr.badge_labels = true;
    w.shot = "dead_reckoning_badge_label.png";
    w.frame();
    w.shot.clear();
    EXPECT_GT(label_pixels(), without + 40) << "the name and its outline";
    bookmark_categ_2d_enabled[1] = 0;
    w.frame();
    EXPECT_EQ(label_pixels(), 0) << "a category hidden from display: no badge, no label";
    bookmark_categ_colour_array[1] = saved_colour;
    bookmark_categ_2d_enabled[1] = saved_enabled;
    bookmark_category_names[1] = saved_name;
}


// The height graph and the curtain drawn from the triangles that reach a
// pixel centre give the same pixels as their whole strips, whatever the scale,
// shift, turn or perspective: the slivers left out make no fragment.
TEST(VisDeadReckoningGl, HeightGraphDrawnFromItsCoveringTrianglesKeepsEveryPixel) {
    constexpr int W = 333, H = 211;
    OsMesaSurface surface(W, H);
    ASSERT_TRUE(surface.make_current());
    // 20,000 graph points over x −1 … 1 with a wavy height and a colour ramp.
    constexpr std::size_t n = 20000;
    std::vector<double> map(4 * n);
    std::vector<float> colours(8 * n);
    for (std::size_t k = 0; k < n; ++k) {
        const double x = -1 + 2.0 * static_cast<double>(k) / (n - 1);
        const double h = 0.5 + 0.45 * std::sin(37 * x) * std::cos(5 * x);
        map[4 * k] = x, map[4 * k + 1] = 0, map[4 * k + 2] = x, map[4 * k + 3] = h;
        for (int e = 0; e < 2; ++e) {
            float* c = colours.data() + 8 * k + 4 * e;
            c[0] = static_cast<float>(k) / n, c[1] = 1.0f - c[0], c[2] = e ? 1.0f : 0.2f, c[3] = 1.0f;
        }
    }
    struct Case {
        const char* name;
        double scale, dx, dy, turn;  // turn about the view's z (degrees)
        bool perspective;
    };
    const Case cases[] = {
        {"at rest", 1.0, 0, 0, 0, false},
        {"shifted by a fraction of a pixel", 0.7, 0.0037, -0.21, 0, false},
        {"enlarged past the columns", 6.0, 0.3, 0, 0, false},
        {"turned", 0.9, 0.1, 0.1, 33, false},
        {"in perspective", 0.8, -0.2, 0.1, 12, true},
    };
    const auto draw = [&](const Case& c, const std::vector<std::uint32_t>* only) {
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (c.perspective) glFrustum(-0.6, 0.6, -0.4, 0.4, 1, 10);
        else glOrtho(-1.6, 1.6, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (c.perspective) glTranslated(0, 0, -2.5);
        glTranslated(c.dx, c.dy, 0);
        glRotated(c.turn, 0, 0, 1);
        if (c.perspective) glRotated(-40, 1, 0, 0);
        glScaled(c.scale, c.scale, c.scale);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_DOUBLE, 0, map.data());
        glColorPointer(4, GL_FLOAT, 0, colours.data());
        if (only == nullptr) glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(2 * n));
        else glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(only->size()), GL_UNSIGNED_INT, only->data());
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_BLEND);
        glFinish();
        std::vector<std::uint8_t> px(static_cast<std::size_t>(W) * H * 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> whole = draw(c, nullptr);
        std::array<double, 16> mv{}, pr{};
        std::array<int, 4> vp{};
        glGetDoublev(GL_MODELVIEW_MATRIX, mv.data());
        glGetDoublev(GL_PROJECTION_MATRIX, pr.data());
        glGetIntegerv(GL_VIEWPORT, vp.data());
        const std::vector<std::uint32_t> kept = dr_strip_triangles_covering_pixels(map, 2, n, mv, pr, vp);
        if (c.turn == 0) {
            EXPECT_LT(kept.size(), 6 * (n - 1) / 4) << "upright: most slivers are left out";
        }
        EXPECT_GT(kept.size(), 0u);
        const std::vector<std::uint8_t> culled = draw(c, &kept);
        int lit = 0, differ = 0;
        for (std::size_t i = 0; i < whole.size(); i += 4) {
            lit += whole[i] || whole[i + 1] || whole[i + 2] ? 1 : 0;
            differ += whole[i] != culled[i] || whole[i + 1] != culled[i + 1] || whole[i + 2] != culled[i + 2] ? 1 : 0;
        }
        EXPECT_GT(lit, 2000);
        EXPECT_EQ(differ, 0);
    }
    // The curtain: a 3D strip from a winding, climbing track down to its
    // floor, seen from above (every segment edge-on), tilted and in perspective.
    std::vector<double> curtain(6 * n);
    for (std::size_t k = 0; k < n; ++k) {
        const double t = 2 * std::numbers::pi * static_cast<double>(k) / n;
        const double x = 0.8 * std::cos(t), y = 0.6 * std::sin(2 * t), z = 0.3 * std::sin(5 * t);
        double* p = curtain.data() + 6 * k;
        p[0] = x, p[1] = y, p[2] = z, p[3] = x, p[4] = y, p[5] = -0.6;
    }
    for (const Case& c : {Case{"from above", 1.0, 0, 0, 0, false}, Case{"tilted", 0.9, 0.02, 0, 20, false},
                          Case{"in perspective", 0.8, 0, 0.1, 30, true}}) {
        SCOPED_TRACE(std::string("curtain ") + c.name);
        const auto draw3 = [&](const std::vector<std::uint32_t>* only) {
            glViewport(0, 0, W, H);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            if (c.perspective) glFrustum(-0.6, 0.6, -0.4, 0.4, 1, 10);
            else glOrtho(-1.6, 1.6, -1, 1, -10, 10);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            if (c.perspective) glTranslated(0, 0, -2.5);
            glTranslated(c.dx, c.dy, 0);
            glRotated(-2 * c.turn, 1, 0, 0);
            glRotated(c.turn, 0, 0, 1);
            glScaled(c.scale, c.scale, c.scale);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glVertexPointer(3, GL_DOUBLE, 0, curtain.data());
            glColorPointer(4, GL_FLOAT, 0, colours.data());
            if (only == nullptr) glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(2 * n));
            else glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(only->size()), GL_UNSIGNED_INT, only->data());
            glDisableClientState(GL_COLOR_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
            glDisable(GL_BLEND);
            glFinish();
            std::vector<std::uint8_t> px(static_cast<std::size_t>(W) * H * 4);
            glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            return px;
        };
        const std::vector<std::uint8_t> whole = draw3(nullptr);
        std::array<double, 16> mv{}, pr{};
        std::array<int, 4> vp{};
        glGetDoublev(GL_MODELVIEW_MATRIX, mv.data());
        glGetDoublev(GL_PROJECTION_MATRIX, pr.data());
        glGetIntegerv(GL_VIEWPORT, vp.data());
        const std::vector<std::uint32_t> kept = dr_strip_triangles_covering_pixels(curtain, 3, n, mv, pr, vp);
        if (c.turn == 0) {
            EXPECT_LT(kept.size(), 6 * (n - 1) / 4) << "edge-on: most segments are left out";
        }
        const std::vector<std::uint8_t> culled = draw3(&kept);
        int lit = 0, differ = 0;
        for (std::size_t i = 0; i < whole.size(); i += 4) {
            lit += whole[i] || whole[i + 1] || whole[i + 2] ? 1 : 0;
            differ += whole[i] != culled[i] || whole[i + 1] != culled[i + 1] || whole[i + 2] != culled[i + 2] ? 1 : 0;
        }
        if (c.turn != 0) {
            EXPECT_GT(lit, 500);  // edge-on it covers no pixel centre at all
        }
        EXPECT_EQ(differ, 0);
    }
    // Nothing dropped for a graph narrower than the columns' spacing would allow.
    const std::array<double, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::vector<double> two = {-1, 0, -1, 1, 1, 0, 1, 0.5};
    EXPECT_EQ(dr_strip_triangles_covering_pixels(two, 2, 2, identity, identity, {0, 0, 100, 100}),
              (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
}

}  // namespace
}  // namespace zark
