// Pixels of the view's overlay: the help plate on the dark and on the white
// background, a limits panel with its keypad, and a pie.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "view3d/gl/frame_gl.h"
#include "view3d/gl/overlay_gl.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/overlay.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

constexpr int kW = 400, kH = 200;

FrameInputs inputs(int background) {
    FrameInputs in;
    in.width = kW;
    in.height = kH;
    in.instance_system = true;
    in.background_mode = background;
    in.text_colour_switch = 1;
    return in;
}

std::array<int, 3> at(const OsMesaSurface& s, double vx, double vy) {
    const PixelPoint p = ViewBox::of(kW, kH).to_pixel(vx, vy);
    return s.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

// Brightest and darkest grey (sum of channels) in a box of view units.
std::pair<int, int> range_in(const OsMesaSurface& s, double x0, double y0, double x1, double y1) {
    const ViewBox box = ViewBox::of(kW, kH);
    const PixelPoint a = box.to_pixel(x0, y1), b = box.to_pixel(x1, y0);
    int lo = 3 * 255, hi = 0;
    for (int y = static_cast<int>(a.y); y <= static_cast<int>(b.y); ++y)
        for (int x = static_cast<int>(a.x); x <= static_cast<int>(b.x); ++x) {
            const auto p = s.pixel(x, y);
            lo = std::min(lo, p[0] + p[1] + p[2]);
            hi = std::max(hi, p[0] + p[1] + p[2]);
        }
    return {lo, hi};
}

struct OverlayGl : ::testing::Test {
    void SetUp() override { saved_help = which_3d_show_3d_help; }
    void TearDown() override {
        which_3d_show_3d_help = saved_help;
        which_3d_view_2d3d_limits = which_3d_set_2d3d_limits = which_3d_view_2d3d_limits_box = 0;
        which_3d_limits_dialog_x = which_3d_limits_dialog_y = 0;
        myVizCreated = 0;
        myViz[0] = Visualisation{};
        which_3d_engaged = 0;
    }
    int saved_help = 0;
};

TEST_F(OverlayGl, HelpPlateOnBlackAndOnWhite) {
    struct Case {
        int background;
        int fill;        // the plate's grey
        bool first_dark;  // the first line black
    } cases[] = {{0, 5, false}, {3, 255, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        OsMesaSurface s(kW, kH);
        COpenGL view(s, kW, kH);
        which_3d_show_3d_help = 1;
        const FrameInputs in = inputs(c.background);
        const Rgb text = begin_view_frame(in);
        draw_help_list(in, text, view.draw_list());
        glFinish();
        // Inside the plate where no line reaches, and outside it.
        EXPECT_PIXEL_NEAR(s, static_cast<int>(ViewBox::of(kW, kH).to_pixel(2.3, -0.8).x),
                          static_cast<int>(ViewBox::of(kW, kH).to_pixel(2.3, -0.8).y), c.fill, c.fill, c.fill);
        const auto outside = at(s, 2.8, -1.2);
        const int background = c.background == 3 ? 255 : 0;
        EXPECT_NEAR(outside[0], background, 2);
        // The border is the opposite of the fill: within a few pixels of the
        // plate's right edge some pixel is.
        const auto [lo, hi] = range_in(s, 2.46, -0.5, 2.54, -0.4);
        if (c.fill > 128) EXPECT_LT(lo, 60) << "dark border on white";
        else EXPECT_GT(hi, 3 * 200) << "white border on black";
        // The first line's strokes: white on the dark plate, black on the white one.
        const auto [first_lo, first_hi] = range_in(s, -2.4, 0.10, -1.6, 0.14);
        if (c.first_dark) EXPECT_LT(first_lo, 30);
        else EXPECT_GT(first_hi, 3 * 200);
        // A line in the text colour below it: neither white nor black strokes.
        const auto [line_lo, line_hi] = range_in(s, -2.4, 0.02, -1.6, 0.06);
        EXPECT_GT(line_hi - line_lo, 60) << "the second line is drawn";
    }
}

TEST_F(OverlayGl, LimitsPanelWithTheChosenFieldLitAndItsKeypad) {
    OsMesaSurface s(kW, kH);
    COpenGL view(s, kW, kH);
    myVizCreated = 1;
    myViz[0] = Visualisation{};
    myViz[0].vis_type = 2;
    which_3d_engaged = 1;
    which_3d_view_2d3d_limits = 1;
    which_3d_set_2d3d_limits = 1;
    which_3d_view_2d3d_limits_box = 3;  // Ch2 from: row 6, first field
    which_3d_limits_dialog_x = 0.2;
    which_3d_limits_dialog_y = 0.9;
    FrameInputs in = inputs(0);
    in.instances = {myViz.data(), 1};
    in.engaged = 1;
    const Rgb text = begin_view_frame(in);
    draw_overlay_after_menus(in, text, view.draw_list());
    glFinish();
    const ViewRect lit = limits_field_rect(6, 0);
    const auto p = at(s, lit.right() - 0.012, lit.top() - 0.01);
    EXPECT_NEAR(p[0], 26, 2);
    EXPECT_NEAR(p[1], 89, 2);
    EXPECT_NEAR(p[2], 26, 2);
    // Another field is not lit: the panel's dark plate.
    const ViewRect other = limits_field_rect(5, 1);
    const auto q = at(s, other.right() - 0.012, other.top() - 0.01);
    EXPECT_NEAR(q[1], 5, 2);
    // The title in green above the rows.
    const PiePoint o = limits_panel_origin();
    const auto [title_lo, title_hi] = range_in(s, o.x - 0.6, o.y + 0.025, o.x + 0.05, o.y + 0.07);
    EXPECT_GT(title_hi, 200) << "green strokes of the title";
    // The keypad's keys are buttons beside the panel.
    const ViewRect key = keypad_key_rect(2, 3);
    const auto k = at(s, key.left() + 0.01, key.top() - 0.01);
    EXPECT_GT(k[2], 60) << "a key's blue face";
}

// The node spread of an acceleration plot stands below the node table, each
// a dark plate (text colour / 8) down the view's left with the gap between.
TEST_F(OverlayGl, NodeSpreadPanelBelowTheNodeTable) {
    OsMesaSurface s(kW, kH);
    COpenGL view(s, kW, kH);
    myVizCreated = 1;
    myViz[0] = Visualisation{};
    Visualisation& v = myViz[0];
    v.vis_type = 2;
    v.clustering_on = true;
    v.node_count = 2;
    v.channel_x = 4;
    v.channel_y = 6;
    v.channel_z = 8;
    v.node_point_statistics[0].count = 3;
    v.node_point_statistics[0].var_distance = 0.04;
    which_3d_engaged = 1;
    FrameInputs in = inputs(0);
    in.instances = {myViz.data(), 1};
    in.engaged = 1;
    const Rgb text = begin_view_frame(in);
    draw_overlay_before_menus(in, text, view.draw_list());
    glFinish();
    ASSERT_EQ(clustering_panels(v).size(), 2u);
    const double left = -ViewBox::of(kW, kH).half_width() + 0.08;
    // Node table: six lines from 0.7 (plate to 0.7 − 0.27); the spread 0.2
    // lower: three lines from 0.23, its plate down to 0.08.
    const auto plate = at(s, left + 0.1, 0.095);
    EXPECT_NEAR(plate[0], static_cast<int>(text.r / 8 * 255), 3);
    EXPECT_NEAR(plate[1], static_cast<int>(text.g / 8 * 255), 3);
    const auto gap = at(s, left - 0.01, 0.33);
    EXPECT_NEAR(gap[0] + gap[1] + gap[2], 0, 3) << "nothing between the two panels";
    const auto [lo, hi] = range_in(s, left, 0.22, left + 0.25, 0.26);
    EXPECT_GT(hi - lo, 150) << "\"Node StdDev\" written on the plate";
    const auto below = at(s, left - 0.01, 0.0);
    EXPECT_NEAR(below[0] + below[1] + below[2], 0, 3) << "no third panel";
}

TEST_F(OverlayGl, AOneValuePieFillsItsDiscAndAnEmptyOneNothing) {
    OsMesaSurface s(kW, kH);
    COpenGL view(s, kW, kH);
    const FrameInputs in = inputs(0);
    begin_view_frame(in);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    glLoadIdentity();
    glTranslated(-1.5, 0, 0);
    glScaled(0.5, 0.5, 1);
    draw_pie(PieShares{});
    glLoadIdentity();
    glTranslated(1.5, 0, 0);
    glScaled(0.5, 0.5, 1);
    PieShares grey{};
    grey[0] = kPieTurn;
    draw_pie(grey);
    glPopMatrix();
    glFinish();
    const auto empty = at(s, -1.5, 0.1);
    EXPECT_NEAR(empty[0], 0, 2);
    // Grey 0.5 everywhere inside the disc, the first and last quarters too.
    for (auto [dx, dy] : {std::pair{0.2, 0.2}, {-0.2, 0.2}, {-0.2, -0.2}, {0.2, -0.2}, {-0.02, 0.4}}) {
        const auto p = at(s, 1.5 + dx, dy);
        EXPECT_NEAR(p[0], 128, 2) << dx << "," << dy;
    }
}

// The whole frame: the overlay is drawn over the frame and read by its capture.
TEST_F(OverlayGl, FrameShowsTheOverlayInItsCapture) {
    OsMesaSurface s(kW, kH);
    COpenGL view(s, kW, kH);
    which_3d_show_3d_help = 1;
    const struct Radial {
        int menu = new_selector_menu, main = which_3d_main_menu;
        float scale = _3d_menu_scale;
        std::int32_t stage = _3d_menu_stage;
        ~Radial() {
            new_selector_menu = menu;
            which_3d_main_menu = main;
            _3d_menu_scale = scale;
            _3d_menu_stage = stage;
        }
    } radial;
    FrameInputs in = inputs(0);
    in.capture_requested = true;
    ASSERT_TRUE(view.Render_new_viz(in));
    gltest::save_frame_png(view.pixels(), kW, kH, "overlay_help.png");
    const PixelPoint p = ViewBox::of(kW, kH).to_pixel(2.3, -0.8);
    const std::size_t row = static_cast<std::size_t>(kH - 1 - static_cast<int>(p.y));
    const std::size_t i = (row * kW + static_cast<std::size_t>(p.x)) * 3;
    EXPECT_NEAR(view.pixels()[i], 5, 2) << "the help plate in the captured frame";
    // With the radial menu open the help list gives way and the menu opens
    // one step per frame.
    new_selector_menu = 1;
    which_3d_main_menu = 1;
    _3d_menu_scale = 0;
    _3d_menu_stage = 0;
    for (int frame = 0; frame < 45; ++frame) view.Render_new_viz(in);
    EXPECT_EQ(_3d_menu_stage, 2);
    gltest::save_frame_png(view.pixels(), kW, kH, "overlay_radial.png");
    EXPECT_NE(view.pixels()[i], 5) << "no help plate under the radial menu";
}

}  // namespace
}  // namespace zark
