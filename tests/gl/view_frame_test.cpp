// Pixel tests of the 3D view's frame: background of each mode, where a view
// position lands, and the draw loop's choices.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "gl/osmesa_surface.h"
#include "core/controls_record.h"
#include "view3d/gl/frame_gl.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/placement.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

// Sets only the size and the instance system; every other field keeps FrameInputs' default.
FrameInputs inputs_for(int w, int h) {
    FrameInputs in;
    in.width = w;
    in.height = h;
    in.instance_system = true;
    return in;
}

// Rounds a 0–1 channel to 8 bits, e.g. 0.3 × 0.15 = 0.045 → 11.475 + 0.5 → 11.
int channel(float c) { return static_cast<int>(c * 255.0f + 0.5f); }

TEST(ViewFrameGl, BackgroundOfEachMode) {
    OsMesaSurface s(120, 90);
    COpenGL view(s, 120, 90);
    ASSERT_TRUE(view.usable());
    struct Case { int mode; int text_colour; int r, g, b; };
    // Text colour 1 is (0.3, 0.6, 0.7); modes 1 and 2 give it × 0.3 × 0.5.
    const Case cases[] = {
        {0, 1, 0, 0, 0},
        {1, 1, channel(0.3f * 0.15f), channel(0.6f * 0.15f), channel(0.7f * 0.15f)},
        {2, 1, channel(0.3f * 0.15f), channel(0.6f * 0.15f), channel(0.7f * 0.15f)},
        {3, 1, 255, 255, 255},
        {9, 1, 255, 255, 255},  // an unknown mode keeps the last clear colour
    };
    // Every case renders into the same view, so the mode 9 case sees the clear colour left by mode
    // 3 before it; the order of the cases matters.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        FrameInputs in = inputs_for(120, 90);
        in.background_mode = k.mode;
        in.text_colour_switch = k.text_colour;
        in.background_intensity = 0.3f;
        view.Render_new_viz(in);
        view.SwapOpenGLBuffers();
        // Two pixels far apart show the whole frame is cleared, not one spot.
        EXPECT_PIXEL_NEAR(s, 10, 10, k.r, k.g, k.b);
        EXPECT_PIXEL_NEAR(s, 100, 80, k.r, k.g, k.b);
    }
}

TEST(ViewFrameGl, BackgroundOnlyWithTheInstanceSystem) {
    OsMesaSurface s(64, 48);
    COpenGL view(s, 64, 48);
    FrameInputs in = inputs_for(64, 48);
    // Even mode 3's white must not appear when the instance system is off.
    in.instance_system = false;
    in.background_mode = 3;
    view.Render_new_viz(in);
    EXPECT_PIXEL_NEAR(s, 32, 24, 0, 0, 0);  // InitGL's black stays
}

// Fills a square of side 2·half view units centred on (x, y) at text depth.
void square_at(double x, double y, double half, float r, float g, float b) {
    glColor3f(r, g, b);
    glBegin(GL_QUADS);
    glVertex3d(x - half, y - half, kTextDepth);
    glVertex3d(x + half, y - half, kTextDepth);
    glVertex3d(x + half, y + half, kTextDepth);
    glVertex3d(x - half, y + half, kTextDepth);
    glEnd();
}

TEST(ViewFrameGl, ViewPositionsLandOnTheirPixels) {
    struct Case { int w, h; double x, y; };
    const Case cases[] = {{300, 150, 1.0, 0.0}, {300, 150, -2.0, 1.0}, {200, 240, 0.5, -1.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.w << "x" << k.h << " at " << k.x << "," << k.y);
        OsMesaSurface s(k.w, k.h);
        COpenGL view(s, k.w, k.h);
        view.Render_new_viz(inputs_for(k.w, k.h));
        // Drawn after Render_new_viz, with the matrices it leaves current, and before the swap, so
        // the square shares the frame's placement.
        square_at(k.x, k.y, 0.1, 1, 0.5f, 0.25f);
        view.SwapOpenGLBuffers();
        // One unit is h/3 pixels from the centre, y upwards.
        const int px = static_cast<int>(k.w / 2.0 + k.x * k.h / 3.0);
        // For 300×150 at (1, 0): one unit is 50 px, so px = 150 + 50 = 200 and py = 75 − 0 = 75.
        const int py = static_cast<int>(k.h / 2.0 - k.y * k.h / 3.0);
        EXPECT_PIXEL_NEAR(s, px, py, 255, 128, 64);
        // For h = 150 the square's half side is 5 px and off is 12, so the probes fall 7 px past
        // its edge.
        const int off = static_cast<int>(0.2 * k.h / 3.0) + 2;  // just outside the square
        EXPECT_PIXEL_NEAR(s, px + off, py, 0, 0, 0);
        EXPECT_PIXEL_NEAR(s, px, py - off, 0, 0, 0);
    }
}

TEST(ViewFrameGl, AHeightOfZeroCountsAsOne) {
    OsMesaSurface s(40, 40);
    // A height of 0 must give a finite projection, not a division by zero.
    COpenGL view(s, 40, 0);
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    for (double v : projection) EXPECT_TRUE(std::isfinite(v));
    // x spans ±1.5·40/1 = ±60.
    EXPECT_NEAR(projection[0], 1.0 / 60.0, 1e-6);
    EXPECT_NEAR(projection[5], 1.0 / 1.5, 1e-6);
}

// Reports itself invalid and counts every make_current and swap_buffers call, so the test can show
// an unusable view calls neither.
class BrokenSurface : public GlSurface {
public:
    int calls = 0;
    bool valid() const override { return false; }
    bool make_current() override { ++calls; return false; }
    void swap_buffers() override { ++calls; }
    int width() const override { return 10; }
    int height() const override { return 10; }
};

TEST(ViewFrameGl, AViewWithoutAContextDrawsNothing) {
    BrokenSurface broken;
    COpenGL view(broken, 10, 10);
    EXPECT_FALSE(view.usable());
    // Counted after construction, so only rendering and swapping must add no calls.
    const int before = broken.calls;
    EXPECT_FALSE(view.Render_new_viz(inputs_for(10, 10)));
    view.SwapOpenGLBuffers();
    EXPECT_EQ(broken.calls, before);
}

TEST(ViewFrameGl, CaptureIsSizedForTheView) {
    for (auto [w, h] : {std::pair{64, 48}, std::pair{37, 21}}) {
        OsMesaSurface s(w, h);
        COpenGL view(s, w, h);
        FrameInputs in = inputs_for(w, h);
        in.background_mode = 3;
        in.capture_requested = true;
        EXPECT_TRUE(view.Render_new_viz(in));
        // Three bytes per pixel with no row padding: 37 × 21 gives 2331 bytes even for the odd
        // width.
        ASSERT_EQ(view.pixels().size(), static_cast<std::size_t>(w * h * 3));
        // For 64×48 the middle row's last pixel starts at byte (24·64 + 63)·3 = 4797.
        EXPECT_EQ(view.pixels()[0], 255);
        // The right end of the middle row (the corners hold the view's own buttons).
        EXPECT_EQ(view.pixels()[static_cast<std::size_t>(((h / 2) * w + w - 1) * 3)], 255);
    }
}

TEST(ViewDrawLoop, SkipsHiddenInstancesAndDimModeTwo) {
    OsMesaSurface s(64, 48);
    COpenGL view(s, 64, 48);
    // Instance 0 is plain, 1 hidden, 2 of type 13; two instance frames mean only the hidden one is
    // skipped.
    std::array<Visualisation, 3> viz{};
    viz[1].hidden = true;
    viz[2].vis_type = 13;
    CONTROLS c;
    FrameInputs in = inputs_for(64, 48);
    in.instances = viz;
    in.controls = &c;
    in.engaged = 3;
    const DrawLoopCounters before = draw_loop_counters();
    view.Render_new_viz(in);
    EXPECT_EQ(draw_loop_counters().instance_frames - before.instance_frames, 2);
    EXPECT_EQ(draw_loop_counters().device_orientation_calls - before.device_orientation_calls, 1);
    EXPECT_EQ(draw_loop_counters().engaged_menu_calls - before.engaged_menu_calls, 1);

    c.view_dim_mode = 2;  // panels stay, visualisations are hidden
    // Taken after the first frame, so the dimmed frame alone must add no instance frames.
    const DrawLoopCounters dimmed = draw_loop_counters();
    view.Render_new_viz(in);
    EXPECT_EQ(draw_loop_counters().instance_frames, dimmed.instance_frames);

    // The draw loop leaves the matrix stacks as it found them.
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    // A perspective frame checks that the projection stack also returns to depth 1 and that no GL
    // error is left.
    in.perspective = true;
    c.view_dim_mode = 0;
    view.Render_new_viz(in);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace zark
