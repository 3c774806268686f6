// The engaged instance's menu is drawn where the hit tests find its rows.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "gl/osmesa_surface.h"
#include "view3d/control_places.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/input_hover.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

// Draws the engaged instance's menu and reads pixels at the reset row's hit rectangle, computed
// from the same control place the hit tests use, first idle and then hovered.
TEST(EngagedMenuGl, RowsAreDrawnOnTheirHitRectangles) {
    constexpr int W = 300, H = 240;  // 80 pixels per view unit
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    std::array<Visualisation, 1> live{};
    live[0].vis_type = 0;
    live[0].screen_pos_x = -0.5f;
    live[0].screen_pos_y = -0.9f;
    live[0].vis_scale = 0.2f;
    which_3d_menu_menu_fixed = 0;
    which_3d_menu_menu_x = 0;
    which_3d_menu_menu_y = 0;
    FrameInputs in;
    in.width = W;
    in.height = H;
    in.instance_system = true;
    in.instances = live;
    in.engaged = 1;
    const ViewBox box = ViewBox::of(W, H);
    const ControlPlace* reset = find_control_place("which_3d_reset_ready");
    ASSERT_NE(reset, nullptr);
    // The control place's rectangle for this view and instance, converted to pixels, so drawing
    // and hit testing are compared on the same rectangle.
    const PixelRect r = pixel_rect(box, control_place_rect(*reset, box, &live[0]));
    // On the face right of the caption, which is written from the left.
    const int cx = static_cast<int>(r.right) - 5, cy = static_cast<int>((r.top + r.bottom) / 2);
    auto at = [&](int px, int py) { return s.pixel(px, py); };

    which_3d_reset_ready = false;
    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    const auto face = at(cx, cy);
    // A channel sum above 60 shows the row's face was drawn there rather than the black
    // background.
    EXPECT_GT(face[0] + face[1] + face[2], 60) << "the row is drawn at its hit rectangle";
    const auto left_of = at(static_cast<int>(r.left) - 3, cy);
    // Three pixels left of the rectangle must stay black, so the row does not start further left
    // than its hit rectangle.
    EXPECT_EQ(left_of[0] + left_of[1] + left_of[2], 0) << "nothing is drawn left of the row";

    // Hovered, the row turns green.
    which_3d_reset_ready = true;
    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    const auto hovered = at(cx, cy);
    EXPECT_GT(hovered[1], hovered[0]);
    EXPECT_GT(hovered[1], hovered[2]);
    // These menu globals are shared with other tests, so they are set again before the test ends.
    which_3d_reset_ready = false;
    which_3d_menu_menu_fixed = 1;
    which_3d_menu_menu_x = -2.5;
    which_3d_menu_menu_y = 0.8;
}

}  // namespace
}  // namespace zark
