// Pixel tests of the stroke-font text and the widget toolkit.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gl/osmesa_surface.h"
#include "view3d/gl/text_gl.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/gl/widgets_gl.h"
#include "view3d/placement.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

// A square view of 600 × 600 pixels: 200 pixels per view unit, origin at
// pixel (300, 300). Black background (or white with `white`).
class WidgetPixels : public ::testing::Test {
protected:
    static constexpr int kSide = 600;
    OsMesaSurface surface{kSide, kSide};
    COpenGL view{surface, kSide, kSide};
    GlyphDrawList& list = view.draw_list();

    void frame(bool white = false) {
        FrameInputs in;
        in.width = in.height = kSide;
        in.instance_system = true;
        in.background_mode = white ? 3 : 0;
        view.Render_new_viz(in);
        // An empty frame of that background: the view's own controls cleared.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    static int px(double x) { return static_cast<int>(kSide / 2.0 + x * kSide / 3.0); }
    static int py(double y) { return static_cast<int>(kSide / 2.0 - y * kSide / 3.0); }
    std::vector<std::uint8_t> all_pixels() {
        std::vector<std::uint8_t> p(kSide * kSide * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSide, kSide, GL_RGB, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
    int lit_pixels() {
        int n = 0;
        const auto p = all_pixels();
        for (std::size_t i = 0; i < p.size(); i += 3) n += (p[i] | p[i + 1] | p[i + 2]) != 0;
        return n;
    }
};

TEST_F(WidgetPixels, GlyphStringLandsAtItsPlaceAndAdvances) {
    frame();
    // "--" at (−1, −1), size 2.5: each dash runs from 0.025 to 0.175 units
    // right of its cell at 0.2 units up; the second cell starts 0.3 units on.
    write_text_only(0, 7.0f, "--", -1.0f, -1.0f, kTextDepth, 2.5f, 1.0f, 1.0f, 0.0f, list);
    surface.swap_buffers();
    EXPECT_PIXEL_NEAR(surface, px(-1.0 + 0.1), py(-0.8), 255, 255, 0);
    EXPECT_PIXEL_NEAR(surface, px(-1.0 + 0.3 + 0.1), py(-0.8), 255, 255, 0);
    EXPECT_PIXEL_NEAR(surface, px(-1.0 + 0.24), py(-0.8), 0, 0, 0);  // the gap between the dashes
    EXPECT_PIXEL_NEAR(surface, px(-1.0 + 0.1), py(-0.8) + 12, 0, 0, 0);
    EXPECT_EQ(list.vertex_count, 0);  // the draw list space is given back
}

TEST_F(WidgetPixels, TextBackingIsBlackOrWhiteByStyle) {
    frame(true);
    write_text(0, 1.0f, "--", -1.0f, -1.0f, kTextDepth, 2.5f, 1.0f, 1.0f, 0.0f, list);
    surface.swap_buffers();
    // Backing from (x − 0.01, y − 0.05·size) to (x + 0.01 + 2·0.12·size, y + 0.2·size).
    EXPECT_PIXEL_NEAR(surface, px(-0.5), py(-1.1), 0, 0, 0);
    EXPECT_PIXEL_NEAR(surface, px(-1.05), py(-1.1), 255, 255, 255);  // left of the backing
    EXPECT_PIXEL_NEAR(surface, px(-0.5), py(-0.45), 255, 255, 255);  // above it

    frame();
    write_text(kLightStyle, 7.0f, "-", -1.0f, -1.0f, kTextDepth, 2.5f, 1.0f, 1.0f, 0.0f, list);
    surface.swap_buffers();
    EXPECT_PIXEL_NEAR(surface, px(-0.85), py(-1.1), 255, 255, 255);  // white backing
    EXPECT_PIXEL_NEAR(surface, px(-0.9), py(-0.8), 0, 0, 255);      // inverted text colour
}

TEST_F(WidgetPixels, ButtonFaceAndHoverGrowth) {
    struct Case { bool hover; int r, g, b; };
    // Unhovered: a bevel in the caller's colour; hovered: the green bevel.
    const Case cases[] = {{false, 204, 102, 51}, {true, 51, 255, 51}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.hover);
        frame();
        ButtonFlags f;
        f.hover = k.hover;
        button(0.8f, 0.4f, 0.2f, f, 0.5f, 0.25f, 0.3f, 0.15f, 6.0f);
        surface.swap_buffers();
        EXPECT_PIXEL_NEAR(surface, px(0.5), py(0.25), k.r, k.g, k.b);
        EXPECT_PIXEL_NEAR(surface, px(0.5 - 0.2), py(0.25 + 0.1), k.r, k.g, k.b);
        // One pixel beyond the unhovered right edge (0.01 units = 2 pixels).
        const auto edge = surface.pixel(px(0.8) + 1, py(0.25));
        EXPECT_EQ(edge[0] + edge[1] + edge[2] > 0, k.hover);
    }
}

TEST_F(WidgetPixels, ActiveAlertAndToggleBevels) {
    struct Case { const char* name; ButtonFlags flags; int r, g, b; };
    ButtonFlags alert;   alert.alert = true;
    ButtonFlags active;  active.active = true;
    ButtonFlags toggled; toggled.toggle = true; toggled.active = true;
    ButtonFlags flat;    flat.flat = true;
    const Case cases[] = {{"alert", alert, 255, 51, 51},
                          {"active", active, 51, 255, 51},
                          {"toggle on", toggled, 255, 51, 51},
                          {"flat", flat, 0, 255, 255}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        frame();
        button(0.1f, 0.1f, 0.8f, k.flags, 0.0f, 0.0f, 0.2f, 0.1f, 6.0f);
        surface.swap_buffers();
        EXPECT_PIXEL_NEAR(surface, px(0.0), py(0.0), k.r, k.g, k.b);
    }
}

TEST_F(WidgetPixels, ChecksProgressAndSlider) {
    frame();
    button_check(1, 1, 1, false, -1.0f, 0.5f, 0.1f, 0.1f, true, 6.0f);
    draw_checkbox(0.0f, 0.5f, true);
    progress_bar(6.0f, 0.0f, -0.5f, 0.5f, 0.05f, 0.25f);
    CONTROLS c;
    slider_bar(c, false, false, -1.0f, -1.0f, 6.0f, 1.0f, 75, 100);
    surface.swap_buffers();
    EXPECT_PIXEL_NEAR(surface, px(-1.0), py(0.5), 51, 255, 51);          // ticked check
    EXPECT_PIXEL_NEAR(surface, px(0.03), py(0.53), 255, 255, 255);       // ticked box
    EXPECT_PIXEL_NEAR(surface, px(-0.4), py(-0.5), 51, 255, 51);         // filled part
    EXPECT_PIXEL_NEAR(surface, px(0.2), py(-0.5), 0, 0, 0);              // not yet filled
    EXPECT_PIXEL_NEAR(surface, px(-1.0 + 0.75), py(-1.0) - 3, 179, 179, 179);  // knob at 75 %
}

TEST_F(WidgetPixels, ChooserPastItsListDrawsNothing) {
    CONTROLS c;
    reset_controls_record(c);
    frame();
    c.bookmark_action_selected = 5;  // five actions: 0 to 4
    new_draw_list_box_action1(c, -1.0f, 0.0f, list);
    c.differential_processed_selected = 0;  // empty list
    new_draw_list_box_processed_selected(c, -1.0f, -0.5f, list);
    surface.swap_buffers();
    EXPECT_EQ(lit_pixels(), 0);
    c.bookmark_action_selected = 4;
    new_draw_list_box_action1(c, -1.0f, 0.0f, list);
    surface.swap_buffers();
    EXPECT_GT(lit_pixels(), 0);
}

TEST_F(WidgetPixels, SelectListTicksAndClampsItsFirstRow) {
    CONTROLS c;
    c.differential_available_items = {"Accel X", "Accel Y", "Accel Z"};
    c.differential_selected_flags = {false, true, false};
    frame();
    new_draw_interactive_select_box(c, -1.0f, 1.0f, list);
    surface.swap_buffers();
    // Row r's box: lower-left corner at (x, y − r·0.07 − 0.01), side 0.06.
    EXPECT_PIXEL_NEAR(surface, px(-1.0 + 0.03), py(1.0 - 0.01 + 0.03), 0, 0, 0);          // row 0
    EXPECT_PIXEL_NEAR(surface, px(-1.0 + 0.03), py(1.0 - 0.07 - 0.01 + 0.03), 255, 255, 255);  // row 1

    // A first row past the end shows the last item (ticked here) at the top.
    c.differential_available_first = 10;
    c.differential_selected_flags = {false, false, true};
    frame();
    new_draw_interactive_select_box(c, -1.0f, 1.0f, list);
    surface.swap_buffers();
    EXPECT_PIXEL_NEAR(surface, px(-1.0 + 0.03), py(1.0 - 0.01 + 0.03), 255, 255, 255);
    EXPECT_PIXEL_NEAR(surface, px(-1.0 + 0.03), py(1.0 - 0.07 - 0.01 + 0.03), 0, 0, 0);
}

TEST_F(WidgetPixels, HoveredTextFieldHasAThickOrangeFrame) {
    frame();
    new_draw_interactive_box(0, "abc", true, 0.0f, 0.0f, 6.0f, 5, 0.25f, 1, 1, 1, list);
    surface.swap_buffers();
    // The frame's left edge at x − 0.02, drawn 3 pixels wide.
    EXPECT_PIXEL_NEAR(surface, px(-0.02), py(0.02), 179, 51, 0);
    EXPECT_PIXEL_NEAR(surface, px(-0.02) - 4, py(0.02), 0, 0, 0);
}

TEST_F(WidgetPixels, FormulatedShapes) {
    struct Case { const char* name; int shape; float red; bool hover; int r, g, b; };
    const Case cases[] = {
        {"pink bar", 1, 0.5f, false, 255, 51, 153},
        {"orange bar (red 53)", 1, 53.0f, false, 255, 128, 0},
        {"hovered bar", 1, 0.5f, true, 0, 255, 0},
        {"disc", 2, 0.5f, false, 255, 128, 0},
        {"hovered disc", 2, 0.5f, true, 0, 255, 0},
        {"red button", 3, 0.5f, false, 255, 51, 51},
        {"green button", 4, 0.5f, false, 51, 255, 51},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        frame();
        FormulateArgs a;
        a.r = k.red;
        a.shape = k.shape;
        a.hover = k.hover;
        a.shape_x = 0.5f;  // shapes 1 and 2 sit at the shape position
        a.shape_y = -0.5f;
        a.x = a.shape_x;   // shapes 3 and 4 at the button position
        a.y = a.shape_y;
        a.hw = 0.1f;
        a.hh = 0.1f;
        a.z = 6.0f;
        formulate_button(a);
        surface.swap_buffers();
        EXPECT_PIXEL_NEAR(surface, px(0.5), py(-0.5), k.r, k.g, k.b);
    }
}

TEST_F(WidgetPixels, HollowButtonIsAFrameAroundABlackFace) {
    frame(true);
    ButtonFlags f;
    f.hover = true;
    hollow_button(0.2f, 0.2f, 0.9f, f, 0.0f, 0.0f, 0.5f, 0.25f, 6.0f);
    surface.swap_buffers();
    EXPECT_PIXEL_NEAR(surface, px(0.0), py(0.0), 0, 0, 0);
    EXPECT_PIXEL_NEAR(surface, px(0.2), py(0.1), 0, 0, 0);
    // 10 % larger when hovered: the face reaches 0.55 across.
    EXPECT_PIXEL_NEAR(surface, px(0.52), py(0.0), 0, 0, 0);
    EXPECT_PIXEL_NEAR(surface, px(0.6), py(0.0), 255, 255, 255);
}

TEST(WidgetText, FieldsArePaddedOrCutToTheirCells) {
    EXPECT_EQ(field_text("ab", 4), "ab   ");
    EXPECT_EQ(field_text("abcdefgh", 4), "abcd ");
    EXPECT_EQ(field_text("", 0), " ");
}

}  // namespace
}  // namespace zark
