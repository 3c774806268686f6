/*
 * Checks the pure helpers behind the 3D view's drawing against hand-worked values: parsing the
 * timer, size and auto-rotate boxes, the text and background colours, the scene depth and the
 * colour ramp. ViewBox carries the conversions between view units and pixels, and the placement
 * helpers build on it to size buttons, fields, lists, sliders and progress bars. Menu placement is
 * checked twice: menus are pushed back inside the window, and each row is hit exactly where it is
 * drawn. The tests share no state; each one calls free functions on fixed inputs.
 */
#include "view3d/frame_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "view3d/colour_ramp.h"
#include "view3d/placement.h"

namespace zark {
namespace {

// Only whole numbers from 5 to 1000 are taken, and surrounding spaces are allowed (" 40 " → 40).
// Empty, negative, fractional, out-of-range or non-numeric text gives 50.
TEST(ViewTimerInterval, TakesFiveToThousandAndGivesFiftyOtherwise) {
    struct Case { const char* text; int expected; };
    const Case cases[] = {{"4", 50},   {"1001", 50}, {"abc", 50}, {"5", 5},   {"1000", 1000},
                          {"30", 30},  {"", 50},     {"-30", 50}, {"12.5", 50}, {" 40 ", 40}};
    for (const Case& k : cases) EXPECT_EQ(opengl_timer_interval(k.text), k.expected) << '"' << k.text << '"';
}

// Unreadable text falls back to 1111 wide or 500 high, and the returned text holds what the box
// should show. Values are clamped to 1 at least ("-5" → 1, "0" → 1) and to kMaxViewSide at most.
TEST(ViewSize, FallsBackClampsAndRewritesTheBox) {
    EXPECT_EQ(read_view_width("abc").value, 1111);
    EXPECT_EQ(read_view_width("abc").text, "1111");
    EXPECT_EQ(read_view_height("").value, 500);
    EXPECT_EQ(read_view_height("0").value, 1);   // a height of 0 would divide w/h
    EXPECT_EQ(read_view_height("0").text, "1");
    EXPECT_EQ(read_view_width("-5").value, 1);
    EXPECT_EQ(read_view_width("800").value, 800);
    EXPECT_EQ(read_view_height("99999").value, kMaxViewSide);
}

// Choices 0 to 5 each have their own colour; 6 and −1 fall back to choice 0's colour.
TEST(ViewFrameLook, TextColourTable) {
    struct Case { int choice; float r, g, b; };
    const Case cases[] = {{0, 0.8f, 0.5f, 0.3f}, {1, 0.3f, 0.6f, 0.7f}, {2, 0.9f, 0.9f, 0.1f},
                          {3, 0.3f, 0.6f, 0.9f}, {4, 0.7f, 0.7f, 0.7f}, {5, 0, 0, 0},
                          {6, 0.8f, 0.5f, 0.3f}, {-1, 0.8f, 0.5f, 0.3f}};
    for (const Case& k : cases) {
        const Rgb c = view_text_colour(k.choice);
        EXPECT_FLOAT_EQ(c.r, k.r) << k.choice;
        EXPECT_FLOAT_EQ(c.g, k.g) << k.choice;
        EXPECT_FLOAT_EQ(c.b, k.b) << k.choice;
    }
}

// Mode 0 gives black at alpha 0.5 even though 0.3 is passed. Modes 1 and 2 give a quarter of the
// text colour (0.8 → 0.2, 0.4 → 0.1, 0.2 → 0.05). Mode 3 gives opaque white. Modes 4 and −1 give
// no background.
TEST(ViewFrameLook, BackgroundOfEachMode) {
    const Rgb text{0.8f, 0.4f, 0.2f};
    const auto m0 = view_background(0, text, 0.3f);
    ASSERT_TRUE(m0);
    EXPECT_FLOAT_EQ(m0->r, 0); EXPECT_FLOAT_EQ(m0->a, 0.5f);
    for (int mode : {1, 2}) {
        const auto m = view_background(mode, text, 0.5f);
        ASSERT_TRUE(m);
        EXPECT_FLOAT_EQ(m->r, 0.2f);
        EXPECT_FLOAT_EQ(m->g, 0.1f);
        EXPECT_FLOAT_EQ(m->b, 0.05f);
        EXPECT_FLOAT_EQ(m->a, 0.5f);
    }
    const auto m3 = view_background(3, text, 0.3f);
    ASSERT_TRUE(m3);
    EXPECT_FLOAT_EQ(m3->r, 1); EXPECT_FLOAT_EQ(m3->g, 1); EXPECT_FLOAT_EQ(m3->b, 1); EXPECT_FLOAT_EQ(m3->a, 1);
    EXPECT_FALSE(view_background(4, text, 0.3f));
    EXPECT_FALSE(view_background(-1, text, 0.3f));
}

// Without the flag the depth is −6 whatever the count; with it, the depth is −((n − 2) / 2) in
// integer division, so 20 → −9.
TEST(ViewFrameLook, SceneDepth) {
    EXPECT_DOUBLE_EQ(scene_plane_depth(false, 13), -6.0);
    EXPECT_DOUBLE_EQ(scene_plane_depth(true, 13), -5.0);  // (13 − 2) / 2 = 5 in integers
    EXPECT_DOUBLE_EQ(scene_plane_depth(true, 20), -9.0);
}

// A positive number is taken as it stands; non-numeric text and 0 both give 10000.
TEST(ViewAutorotate, FrameCountFromItsBox) {
    EXPECT_EQ(autorotate_max_frames("10000"), 10000);
    EXPECT_EQ(autorotate_max_frames("3"), 3);
    EXPECT_EQ(autorotate_max_frames("x"), 10000);
    EXPECT_EQ(autorotate_max_frames("0"), 10000);
}

// A 640 × 480 box has 480 / 3 = 160 pixels per unit and a half width of 320 / 160 = 2 units. View
// y grows upward from the pixel centre (320, 240), so 1.5 units up lands on pixel row 0. Going
// back, pixel x 480 gives (480 − 320) / 160 = 1, and pixel y 80 gives (240 − 80) / 160 = 1. In the
// flat box the height becomes 1, so 1 / 3 pixel per unit gives a half width of 150 × 3 = 450.
TEST(ViewPlacement, ViewUnitsToPixels) {
    const ViewBox box = ViewBox::of(640, 480);
    EXPECT_DOUBLE_EQ(box.pixels_per_unit(), 160.0);
    EXPECT_DOUBLE_EQ(box.half_width(), 2.0);
    const PixelPoint p = box.to_pixel(1.0, 0.0);
    EXPECT_DOUBLE_EQ(p.x, 320 + 160);
    EXPECT_DOUBLE_EQ(p.y, 240);
    const PixelPoint q = box.to_pixel(0.0, 1.5);
    EXPECT_DOUBLE_EQ(q.y, 0);
    EXPECT_DOUBLE_EQ(box.view_x(480), 1.0);
    EXPECT_DOUBLE_EQ(box.view_y(80), 1.0);
    const ViewBox flat = ViewBox::of(300, 0);  // a height of 0 counts as 1
    EXPECT_EQ(flat.height, 1);
    EXPECT_DOUBLE_EQ(flat.half_width(), 450.0);
}

// Hovering adds 0.01 to each half size of a plain button. A hollow button grows by a tenth
// instead: 0.1 → 0.11 and 0.05 → 0.055.
TEST(ViewPlacement, HoverGrowsTheDrawingButNotTheHitRegion) {
    const ViewRect plain = button_drawn_rect(0.5, 0.2, 0.1, 0.05, false);
    const ViewRect hovered = button_drawn_rect(0.5, 0.2, 0.1, 0.05, true);
    EXPECT_DOUBLE_EQ(hovered.hw - plain.hw, 0.01);
    EXPECT_DOUBLE_EQ(hovered.hh - plain.hh, 0.01);
    const ViewRect hollow = hollow_button_drawn_rect(0.5, 0.2, 0.1, 0.05, true);
    EXPECT_NEAR(hollow.hw, 0.11, 1e-12);
    EXPECT_NEAR(hollow.hh, 0.055, 1e-12);

    // The hit test uses the unenlarged half sizes: a point 0.105 units right
    // of the centre is drawn on (hovered) but not hit.
    const ViewBox box = ViewBox::of(600, 300);  // 100 px per unit
    const PixelPoint c = box.to_pixel(0.5, 0.2);
    EXPECT_TRUE(control_hit(box, 0.5, 0.2, 0.1, 0.05, c.x + 9.9, c.y));
    // At 100 pixels per unit the half width is 10 pixels; the test is strict, so a point exactly
    // on the edge misses.
    EXPECT_FALSE(control_hit(box, 0.5, 0.2, 0.1, 0.05, c.x + 10.0, c.y));  // on the edge
    EXPECT_FALSE(control_hit(box, 0.5, 0.2, 0.1, 0.05, c.x + 10.5, c.y));
    EXPECT_TRUE(control_hit(box, 0.5, 0.2, 0.1, 0.05, c.x, c.y - 4.9));
    EXPECT_FALSE(control_hit(box, 0.5, 0.2, 0.1, 0.05, c.x, c.y - 5.0));
}

// The field frame pads 0.02 on each side and 0.01 above and below its text, which is 0.12 × size
// wide per character and 0.14 × size high. Each list row lies 0.07 below the one before. The first
// row is clamped to 0 … count − 1, and an empty list gives 0. A knob at 25 of 100 sits at 0.2 +
// 0.25 × 1.0, and a range of 0 leaves it at 0.2. The progress fill runs from −0.5 toward 0.5, with
// its fraction clamped to 0 … 1.
TEST(ViewPlacement, FieldsListsSlidersAndProgress) {
    const ViewRect f = text_field_frame(0.0, 0.0, 10, 0.2);
    EXPECT_NEAR(f.left(), -0.02, 1e-12);
    EXPECT_NEAR(f.right(), 0.02 + 10 * 0.2 * 0.12, 1e-12);
    EXPECT_NEAR(f.bottom(), -0.01, 1e-12);
    EXPECT_NEAR(f.top(), 0.01 + 0.2 * 0.14, 1e-12);
    EXPECT_NEAR(text_width(10, 0.2), 0.24, 1e-12);
    EXPECT_NEAR(list_row_y(1.0, 3), 1.0 - 0.21, 1e-12);
    EXPECT_EQ(clamp_first_row(12, 5), 4);
    EXPECT_EQ(clamp_first_row(-2, 5), 0);
    EXPECT_EQ(clamp_first_row(3, 0), 0);
    EXPECT_DOUBLE_EQ(slider_knob_x(0.2, 1.0, 25, 100), 0.45);
    EXPECT_DOUBLE_EQ(slider_knob_x(0.2, 1.0, 25, 0), 0.2);
    EXPECT_DOUBLE_EQ(progress_fill_right(0.0, 0.5, 0.25), -0.25);
    EXPECT_DOUBLE_EQ(progress_fill_right(0.0, 0.5, 3.0), 0.5);
    EXPECT_DOUBLE_EQ(progress_fill_right(0.0, 0.5, -1.0), -0.5);
}

}  // namespace
}  // namespace zark


namespace zark {
namespace {

// Five stops at 0, 0.25, 0.5, 0.75 and 1, with one channel moving linearly between each pair, so
// 0.125 is halfway from blue to cyan.
TEST(ViewColourRamp, BlueCyanGreenYellowRed) {
    struct Case { double v; float r, g, b; };
    const Case cases[] = {{0.0, 0, 0, 1},   {0.125, 0, 0.5f, 1}, {0.25, 0, 1, 1}, {0.375, 0, 1, 0.5f},
                          {0.5, 0, 1, 0},   {0.625, 0.5f, 1, 0}, {0.75, 1, 1, 0}, {0.875, 1, 0.5f, 0},
                          {1.0, 1, 0, 0}};
    for (const Case& k : cases) {
        const Rgb c = box_colour_ramp(k.v);
        EXPECT_FLOAT_EQ(c.r, k.r) << k.v;
        EXPECT_FLOAT_EQ(c.g, k.g) << k.v;
        EXPECT_FLOAT_EQ(c.b, k.b) << k.v;
    }
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// {3, 0, 4} has length 5, so it becomes {0.6, 0, 0.8}. The zero vector stays zero instead of being
// divided by 0.
TEST(ViewVectors, NormaliseGivesUnitLengthAndLeavesZeroAlone) {
    float v[3] = {3, 0, 4};
    normalise(v);
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_FLOAT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
    float z[3] = {0, 0, 0};
    normalise(z);
    EXPECT_FLOAT_EQ(z[0], 0.0f);
    EXPECT_FLOAT_EQ(z[2], 0.0f);
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// The pixel test a hit test makes for a menu row, written from the pixel
// formula: centre (px + (ox + shift_x)·u + scale·u, py − ((oy + shift_y)·u +
// scale·u)) with u = h/3 pixels and (px, py) the instance's pixel centre.
bool row_hit_by_pixels(const ViewBox& box, double x, double y, double scale, double mx, double my,
                       double ox, double oy, double hw, double hh, double pointer_x, double pointer_y) {
    const InstanceMenuPlacement p = instance_menu_shift(box, x, y, scale, mx, my);
    const double u = box.pixels_per_unit();
    const PixelPoint c = box.to_pixel(x, y);
    const double cx = c.x + (ox + p.shift_x) * u + scale * u;
    const double cy = c.y - ((oy + p.shift_y) * u + scale * u);
    // Both comparisons are strict, so a pointer exactly on an edge is outside the row.
    return std::abs(pointer_x - cx) < hw * u && std::abs(pointer_y - cy) < hh * u;
}

// The 900 × 450 box gives 150 pixels per unit. For each scale and slot, the row centre from
// menu_row_centre is turned into pixels and checked against the independently written pixel
// formula. Points 0.999 of a half size from the centre must hit, points 1.001 away must miss, and
// control_hit must agree at the centre.
TEST(ViewPlacement, MenuRowsAreHitExactlyWhereTheyAreDrawn) {
    const ViewBox box = ViewBox::of(900, 450);  // x within ±3
    const double scales[] = {0.2, 0.5, 0.9};
    const ViewPoint slots[] = {{-1.0, 0.0}, {2.7, 1.2}};  // the second pushes the menu back in
    const double ox = 0.3, oy = -0.4, hw = 0.2, hh = 0.03;
    for (double scale : scales) {
        for (const ViewPoint& slot : slots) {
            SCOPED_TRACE(::testing::Message() << scale << " at " << slot.x << "," << slot.y);
            const ViewPoint row = menu_row_centre(box, slot.x, slot.y, scale, -2.5, 0.8, false, ox, oy);
            const PixelPoint c = box.to_pixel(row.x, row.y);
            const double u = box.pixels_per_unit();
            // Just inside and just outside each edge of the drawn box.
            for (double d : {-0.999, 0.999}) {
                EXPECT_TRUE(row_hit_by_pixels(box, slot.x, slot.y, scale, -2.5, 0.8, ox, oy, hw, hh,
                                              c.x + d * hw * u, c.y));
                EXPECT_TRUE(row_hit_by_pixels(box, slot.x, slot.y, scale, -2.5, 0.8, ox, oy, hw, hh,
                                              c.x, c.y + d * hh * u));
            }
            for (double d : {-1.001, 1.001}) {
                EXPECT_FALSE(row_hit_by_pixels(box, slot.x, slot.y, scale, -2.5, 0.8, ox, oy, hw, hh,
                                               c.x + d * hw * u, c.y));
                EXPECT_FALSE(row_hit_by_pixels(box, slot.x, slot.y, scale, -2.5, 0.8, ox, oy, hw, hh,
                                               c.x, c.y + d * hh * u));
            }
            EXPECT_TRUE(control_hit(box, row.x, row.y, hw, hh, c.x, c.y));
        }
    }
}

TEST(ViewPlacement, MenuAnchorIsPushedBackIntoTheWindow) {
    const ViewBox box = ViewBox::of(900, 450);  // x within ±3
    // Anchor x = 2.9 + 0.06 + 0.5 + 0.04 + 0 = 3.5: shifted left by 0.5.
    const InstanceMenuPlacement right = instance_menu_shift(box, 2.9, 0.0, 0.5, 0.0, 0.0);
    EXPECT_NEAR(right.shift_x, -0.5, 1e-12);
    EXPECT_NEAR(right.shift_y, 0.0, 1e-12);
    // Anchor x = −3 + 0.06 + 0.1 + 0.04 − 0.5 = −3.3: shifted right to −2.8.
    const InstanceMenuPlacement left = instance_menu_shift(box, -3.0, 0.0, 0.1, -0.5, 0.0);
    EXPECT_NEAR(left.shift_x, 0.5, 1e-12);
    // Anchor y = 1.4 + 0.06 + 0.5 + 0.08 = 2.04: shifted down by 0.54.
    EXPECT_NEAR(instance_menu_shift(box, 0.0, 1.4, 0.5, 0.0, 0.0).shift_y, -0.54, 1e-12);
    // Anchor y = −1.8 + 0.06 + 0.1 + 0.08 = −1.56: shifted up to −1.4.
    EXPECT_NEAR(instance_menu_shift(box, 0.0, -1.8, 0.1, 0.0, 0.0).shift_y, 0.16, 1e-12);
    // A fixed menu sits at its offsets from the window centre.
    const ViewPoint fixed = menu_row_centre(box, 2.9, 1.4, 0.5, -2.5, 0.8, true, 0.3, -0.2);
    EXPECT_DOUBLE_EQ(fixed.x, 0.3);
    EXPECT_DOUBLE_EQ(fixed.y, -0.2);
    // The offsets are simply added: (1 + 0.25, −0.5 + 0.1).
    const ViewPoint on = on_instance_centre(1.0, -0.5, 0.25, 0.1);
    EXPECT_DOUBLE_EQ(on.x, 1.25);
    EXPECT_DOUBLE_EQ(on.y, -0.4);
}

}  // namespace
}  // namespace zark
