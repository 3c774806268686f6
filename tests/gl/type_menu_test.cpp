// The visualisation-type list menu is drawn where its hit test finds the
// entries: each entry's face and caption inside its rectangle, the plate
// around them, the highlighted entry green. Set ZARK_SCREENSHOT_DIR to keep a
// picture of it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/state.h"
#include "view3d/type_menu.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

struct OpenMenu {
    OpenMenu(int x, int y, bool change) {
        which_3d_main_menu = 1;
        which_3d_change_vis_ready_enabled = change;
        new_selector_menu = 0;
        which_3d_main_menu_x = x;
        which_3d_main_menu_y = y;
        which_3d_main_menu_hover_type = -1;
    }
    ~OpenMenu() {
        which_3d_main_menu = 0;
        which_3d_change_vis_ready_enabled = false;
        which_3d_main_menu_x = which_3d_main_menu_y = 0;
        which_3d_main_menu_hover_type = -1;
        which_3d_main_menu_selected = 0;
    }
};

int brightness(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }

// Pixels of the caption strokes (near white, or near black on a green face)
// in the left part of an entry, away from its bevel.
int caption_pixels(const OsMesaSurface& s, const PixelRect& r, bool dark) {
    int n = 0;
    for (int x = static_cast<int>(r.left) + 6; x < static_cast<int>(r.left) + 60; ++x)
        for (int y = static_cast<int>(r.top) + 4; y < static_cast<int>(r.bottom) - 3; ++y) {
            const auto c = s.pixel(x, y);
            if (dark ? brightness(c) < 60 : (c[0] > 200 && c[1] > 200 && c[2] > 200)) ++n;
        }
    return n;
}

void save_png(const COpenGL& view, int w, int h, const char* name) {
    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), w, h, name));
}

TEST(TypeMenuGl, EntriesAreDrawnOnTheirHitRectanglesWithTheirCaptions) {
    constexpr int W = 900, H = 600;  // 200 pixels per view unit
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    OpenMenu menu(150, 120, /*change=*/false);
    which_3d_main_menu_hover_type = 12;
    which_3d_main_menu_selected = 12;
    FrameInputs in;
    in.width = W;
    in.height = H;
    in.instance_system = true;
    in.capture_requested = true;
    const ViewBox box = ViewBox::of(W, H);
    const TypeMenuLayout l = type_menu_layout_now(box);
    ASSERT_EQ(l.count, 18);

    view.Render_new_viz(in);
    save_png(view, W, H, "type_menu_add.png");
    view.SwapOpenGLBuffers();
    for (int i = 0; i < l.count; ++i) {
        SCOPED_TRACE(i);
        const PixelRect r = pixel_rect(box, l.entries[static_cast<std::size_t>(i)]);
        // The face right of the caption, clear of the bevel.
        const auto face = s.pixel(static_cast<int>(r.right) - 5, static_cast<int>((r.top + r.bottom) / 2));
        if (i == 12) {
            EXPECT_GT(face[1], 200) << "the highlighted entry is green";
            EXPECT_LT(face[0], 100);
            EXPECT_GT(caption_pixels(s, r, /*dark=*/true), 15) << "its caption is dark on the green face";
        } else {
            EXPECT_NEAR(face[0], 64, 3) << "the entry's blue face (0.25, 0.35, 0.6)";
            EXPECT_NEAR(face[2], 153, 3);
            EXPECT_GT(caption_pixels(s, r, /*dark=*/false), 15) << "its caption";
        }
        // Just below the entry lies the dark plate (above the highlighted
        // entry its enlarged face reaches into the gap).
        if (i != 11) {
            const auto below = s.pixel(static_cast<int>((r.left + r.right) / 2), static_cast<int>(r.bottom) + 3);
            EXPECT_LT(brightness(below), 30) << "plate between the entries";
        }
    }
    // The title's strokes, green, in the title line.
    const PixelRect t = pixel_rect(box, l.title);
    int green = 0;
    for (int x = static_cast<int>(t.left); x < static_cast<int>(t.right); ++x)
        for (int y = static_cast<int>(t.top); y < static_cast<int>(t.bottom); ++y) {
            const auto c = s.pixel(x, y);
            if (c[1] > 200 && c[0] < 60 && c[2] < 60) ++green;
        }
    EXPECT_GT(green, 100) << "\"Add new visualisation\"";
    // Nothing outside the plate.
    const PixelRect plate = pixel_rect(box, l.plate);
    EXPECT_EQ(brightness(s.pixel(static_cast<int>(plate.right) + 4, static_cast<int>(plate.top) + 20)), 0);
    EXPECT_EQ(brightness(s.pixel(static_cast<int>(plate.left) + 20, static_cast<int>(plate.bottom) + 4)), 0);
    EXPECT_EQ(brightness(s.pixel(static_cast<int>(plate.left) - 4, static_cast<int>(plate.top) + 20)), 0);
    // The plate's white border.
    EXPECT_GT(brightness(s.pixel(static_cast<int>(plate.left + plate.right) / 2, static_cast<int>(plate.bottom) - 1)) +
                  brightness(s.pixel(static_cast<int>(plate.left + plate.right) / 2, static_cast<int>(plate.bottom))),
              600);
}

TEST(TypeMenuGl, TheChangeMenuNearTheCornerAndTheClosedMenu) {
    constexpr int W = 800, H = 480;
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    FrameInputs in;
    in.width = W;
    in.height = H;
    in.instance_system = true;
    in.capture_requested = true;
    const ViewBox box = ViewBox::of(W, H);
    PixelRect was;
    {
        OpenMenu menu(W - 3, H - 3, /*change=*/true);  // pushed back in from the corner
        was = pixel_rect(box, type_menu_layout_now(box).plate);
        const TypeMenuLayout l = type_menu_layout_now(box);
        view.Render_new_viz(in);
        save_png(view, W, H, "type_menu_change.png");
        view.SwapOpenGLBuffers();
        // No entry highlighted: every face is blue, the last one included.
        const PixelRect last = pixel_rect(box, l.entries[17]);
        const auto face = s.pixel(static_cast<int>(last.right) - 4, static_cast<int>((last.top + last.bottom) / 2));
        EXPECT_NEAR(face[0], 64, 3);
        EXPECT_NEAR(face[2], 153, 3);
        EXPECT_LE(last.right, W);
        EXPECT_LE(last.bottom, H);
        // The title is longer: "Change to visualisation".
        const PixelRect t = pixel_rect(box, l.title);
        int rightmost = 0;
        for (int x = static_cast<int>(t.left); x < static_cast<int>(t.right); ++x)
            for (int y = static_cast<int>(t.top); y < static_cast<int>(t.bottom); ++y)
                if (s.pixel(x, y)[1] > 200) rightmost = x;
        const double glyph = kGlyphAdvance * kTypeMenuEntrySize * box.pixels_per_unit();
        EXPECT_GT(rightmost - t.left, 21 * glyph) << "23 glyphs, not the 21 of \"Add new visualisation\"";
    }
    // Closed: nothing is drawn where the menu was.
    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    int lit = 0;
    for (int y = static_cast<int>(was.top); y < static_cast<int>(was.bottom); y += 3)
        for (int x = static_cast<int>(was.left); x < static_cast<int>(was.right); x += 3) lit += brightness(s.pixel(x, y)) > 0;
    EXPECT_EQ(lit, 0);
}

}  // namespace
}  // namespace zark
