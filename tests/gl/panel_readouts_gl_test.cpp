// The Marked Events statistics as drawn: each value's swatch in its colour
// (grey for the unmarked points), the read-outs gone when the statistics
// are switched off. Set ZARK_SCREENSHOT_DIR to keep the picture.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "markers/state.h"
#include "view3d/gl/panel_readouts_gl.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/panel_readouts.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

// Compares two RGB triples channel by channel and allows each to differ by up to 2, so small
// rounding in the rendered colour still matches; for example, {126, 130, 128} is near {128, 128,
// 128}.
bool near(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > 2) return false;
    return true;
}

TEST(PanelReadoutsGl, MarkedEventsSwatchesInTheirColours) {
    constexpr int W = 800, H = 600;
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    which_3d_engaged = 0;
    // The globals this test changes are saved here and written back after the last check, so later
    // tests see them as they were.
    const std::int32_t w_was = opengl_3d_width_val, h_was = opengl_3d_height_val;
    opengl_3d_width_val = W, opengl_3d_height_val = H;
    const auto colours_was = marked_events_colours_array;
    const std::int64_t l_was = Left_extreme_value, r_was = Right_extreme_value;
    FrameInputs in;
    in.width = W, in.height = H;
    in.capture_requested = true;
    in.instance_system = true;
    const ViewBox box = ViewBox::of(W, H);
    // Maps a view position to the surface pixel under it, using the ViewBox for this window size.
    auto at = [&](double x, double y) {
        const PixelPoint p = box.to_pixel(x, y);
        return s.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };

    // Half the window unmarked, half of value 2 (colour entry 1: green).
    ASSERT_TRUE(graph_data.allocate(100));
    std::int32_t* me = graph_data.row(ch::marked_events);
    // Points 0 to 49 stay 0 (unmarked) and points 50 to 99 carry value 2, which gives the
    // statistics one unmarked line and one line for value 2.
    for (int i = 50; i < 100; ++i) me[i] = 2;
    Left_extreme_value = 0, Right_extreme_value = 100;
    marked_events_colours_array[1] = {0, 255, 0};
    pie_marked_events_stats = 1;
    const auto lines = marked_events_stats_from_globals();
    // The statistics are computed from the same globals the renderer reads, so the lines'
    // positions locate the swatches in the drawn frame.
    ASSERT_EQ(lines.size(), 3u);
    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), W, H, "marked_events_stats.png"));
    // Steps left from a line's position by the gap plus half the swatch side to reach the middle
    // of its swatch.
    auto swatch_centre = [&](const ReadoutLine& l) {
        return at(l.x - kReadoutSwatchGap - kReadoutSwatchSide / 2, l.y - 0.005 + kReadoutSwatchSide / 2);
    };
    EXPECT_TRUE(near(swatch_centre(lines[1]), (std::array<int, 3>{128, 128, 128}))) << "unmarked swatch";
    EXPECT_TRUE(near(swatch_centre(lines[2]), (std::array<int, 3>{0, 255, 0}))) << "value 2's swatch";

    // The positions computed while the statistics were on are reused, so a black pixel there shows
    // the read-outs were not drawn.
    pie_marked_events_stats = 0;
    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    EXPECT_TRUE(near(swatch_centre(lines[2]), (std::array<int, 3>{0, 0, 0}))) << "switched off, still drawn";

    graph_data.release();
    marked_events_colours_array = colours_was;
    Left_extreme_value = l_was, Right_extreme_value = r_was;
    opengl_3d_width_val = w_was, opengl_3d_height_val = h_was;
}

}  // namespace
}  // namespace zark
