// The g-level dialog as drawn in a frame: its prompt where it asks for the
// count, the levels and the typed value while a level is typed, and nothing
// once closed. Set ZARK_SCREENSHOT_DIR to keep the pictures.
#include <gtest/gtest.h>

#include "core/display_state.h"
#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "view3d/g_level_dialog.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

// Bright pixels in a view-unit rectangle (the text is white on black).
int lit_pixels(const OsMesaSurface& s, const ViewBox& box, double x0, double y0, double x1, double y1) {
    const PixelPoint a = box.to_pixel(x0, y0), b = box.to_pixel(x1, y1);
    int n = 0;
    for (int y = static_cast<int>(std::min(a.y, b.y)); y <= static_cast<int>(std::max(a.y, b.y)); ++y)
        for (int x = static_cast<int>(std::min(a.x, b.x)); x <= static_cast<int>(std::max(a.x, b.x)); ++x) {
            const auto c = s.pixel(x, y);
            if (c[0] > 150 && c[1] > 150 && c[2] > 150) ++n;
        }
    return n;
}

TEST(GLevelDialogGl, PromptLevelsAndTypedValueAreWritten) {
    constexpr int W = 800, H = 600;
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    which_3d_engaged = 0;
    FrameInputs in;
    in.width = W, in.height = H;
    in.capture_requested = true;
    in.instance_system = true;
    const ViewBox box = ViewBox::of(W, H);
    const double line = kReadoutLineStep;
    // The band of line k of the dialog, left part only (the texts are short).
    auto band = [&](int k) {
        const double y = kGLineDialogY - k * line;
        return lit_pixels(s, box, kGLineDialogX, y - 0.01, kGLineDialogX + 0.5, y + 0.06);
    };
    auto frame = [&](const char* png) {
        view.Render_new_viz(in);
        view.SwapOpenGLBuffers();
        EXPECT_TRUE(gltest::save_frame_png(view.pixels(), W, H, png));
    };

    at_g_horiz_lines = At_g_horiz_lines{};
    frame("g_level_dialog_closed.png");
    const int empty = band(0) + band(1) + band(2) + band(3);
    EXPECT_EQ(empty, 0) << "nothing written while closed";

    at_g_horiz_lines.asking_count = true;
    frame("g_level_dialog_count.png");
    EXPECT_GT(band(0), 20) << "the count prompt";
    EXPECT_EQ(band(1), 0);

    g_level_digit(at_g_horiz_lines, 2);
    g_level_digit(at_g_horiz_lines, 1);
    g_level_point(at_g_horiz_lines);
    g_level_digit(at_g_horiz_lines, 5);
    frame("g_level_dialog_typing.png");
    for (int k = 0; k < 4; ++k) EXPECT_GT(band(k), 5) << "title, two levels and the typed value: line " << k;

    g_level_escape(at_g_horiz_lines);
    frame("g_level_dialog_escaped.png");
    EXPECT_EQ(band(0) + band(1) + band(2) + band(3), 0) << "Esc closes the dialog";
    at_g_horiz_lines = At_g_horiz_lines{};
}

}  // namespace
}  // namespace zark
