// The date and time correction panel as drawn: a standard panel (fill
// (0.05, 0.05, 0.05), outline (0.2, 0.2, 0.2)), its timing bars in their
// colour, the bar under the pointer lighter; nothing once it is closed. Set
// ZARK_SCREENSHOT_DIR to keep the picture.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/controls_record.h"
#include "core/display_state.h"
#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "view3d/date_time_panel.h"
#include "view3d/gl/date_time_panel_gl.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

std::array<int, 3> rgb(const PanelColour& c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

bool near(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > 2) return false;
    return true;
}

TEST(DateTimePanelGl, StandardPanelAndTimingBars) {
    constexpr int W = 800, H = 600;
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    which_3d_engaged = 0;
    const std::int32_t w_was = opengl_3d_width_val, h_was = opengl_3d_height_val;
    opengl_3d_width_val = W, opengl_3d_height_val = H;
    FrameInputs in;
    in.width = W, in.height = H;
    in.capture_requested = true;
    const ViewBox box = ViewBox::of(W, H);
    auto px = [&](double x, double y) {
        const PixelPoint p = box.to_pixel(x, y);
        return std::pair{static_cast<int>(p.x), static_cast<int>(p.y)};
    };
    auto at = [&](double x, double y) {
        const auto [u, v] = px(x, y);
        return s.pixel(u, v);
    };

    // Seconds of 25 points and of 26 points; the pointer over bin 26.
    controls.timing_histogram_counts.fill(0);
    controls.timing_histogram_values.fill(0.0f);
    controls.timing_histogram_counts[25] = 40, controls.timing_histogram_values[25] = 1.0f;
    controls.timing_histogram_counts[26] = 3, controls.timing_histogram_values[26] = 0.5f;
    controls.timing_histogram_first = 25, controls.timing_histogram_last = 26;
    const ViewRect& a = kTimingHistogramArea;
    which_3d_show_date_time_controls = 1;
    date_time_panel_hover(true, a.left() + 0.75 * 2 * a.hw, a.bottom() + 0.1 * a.hh);
    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), W, H, "date_time_panel.png"));

    // Bin 25 fills the area's left half to the top; bin 26 its right half to mid height.
    EXPECT_TRUE(near(at(a.left() + 0.25 * 2 * a.hw, a.cy + 0.5 * a.hh), rgb(kTimingBar)));
    EXPECT_TRUE(near(at(a.left() + 0.75 * 2 * a.hw, a.bottom() + 0.5 * a.hh), rgb(kTimingBarHovered)));
    EXPECT_TRUE(near(at(a.left() + 0.75 * 2 * a.hw, a.top() - 0.2 * a.hh), rgb(kPanelFill))) << "above the short bar";
    // The panel's fill, away from every text and field, and its outline.
    const ViewRect& p = kDateTimePanel;
    EXPECT_TRUE(near(at(p.right() - 0.05, p.bottom() + 0.05), rgb(kPanelFill)));
    int outline = 0;
    const auto [lx, ly] = px(p.left(), p.cy);
    for (int u = lx - 1; u <= lx + 1; ++u) outline += near(s.pixel(u, ly), rgb(kPanelOutline));
    EXPECT_GE(outline, 1) << "no outline on the panel's left edge";
    EXPECT_TRUE(near(at(p.left() - 0.05, p.cy), (std::array<int, 3>{0, 0, 0}))) << "outside the panel";

    which_3d_show_date_time_controls = 0;
    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    EXPECT_TRUE(near(at(a.left() + 0.25 * 2 * a.hw, a.cy), (std::array<int, 3>{0, 0, 0}))) << "closed, still drawn";
    controls.timing_histogram_counts.fill(0);
    controls.timing_histogram_values.fill(0.0f);
    controls.timing_histogram_first = controls.timing_histogram_last = 0;
    date_time_panel_hover(false, 0, 0);
    opengl_3d_width_val = w_was, opengl_3d_height_val = h_was;
}

}  // namespace
}  // namespace zark
