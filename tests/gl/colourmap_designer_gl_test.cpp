// The colour-map designer panel as drawn: its preview band shows the
// designer's map entry by entry (a known user map, read back pixel by pixel
// against the map's own entries), and nothing of it once the panel is closed.
// Set ZARK_SCREENSHOT_DIR to keep the picture.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "app/per_load_parts.h"
#include "core/display_state.h"
#include "core/per_load_arrays.h"
#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "view3d/colourmap_designer.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/per_load_arrays.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "vis/colour_maps.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

TEST(ColourMapDesignerGl, ThePreviewBandShowsTheDesignersMap) {
    constexpr int W = 1000, H = 600;
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    which_3d_engaged = 0;
    const std::int32_t w_was = opengl_3d_width_val, h_was = opengl_3d_height_val;
    opengl_3d_width_val = W, opengl_3d_height_val = H;
    // Red to green to blue to white over the seven stops, the stops bunched
    // to the left so that the last segment is long.
    ColourMapBlock b{};
    const int stops[7][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {255, 255, 255}};
    for (int k = 0; k < 7; ++k)
        for (int c = 0; c < 3; ++c) b[static_cast<std::size_t>(3 * k + c)] = stops[k][c];
    const int positions[5] = {100, 200, 300, 400, 500};
    for (std::size_t k = 0; k < 5; ++k) b[21 + k] = positions[k];
    build_designer_preview(b);

    FrameInputs in;
    in.width = W, in.height = H;
    in.instance_system = true;
    in.capture_requested = true;
    const ViewBox box = ViewBox::of(W, H);
    auto at = [&](double x, double y) {
        const PixelPoint p = box.to_pixel(x, y);
        return s.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    which_3d_enable_colourmap_designer = 1;
    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), W, H, "colourmap_designer.png"));

    // Every 37th entry, at the middle of its quad and of the band's height.
    const double band_y = (kDesignerBandTop + kDesignerBandBottom) / 2;
    int checked = 0;
    std::vector<double> map(3000);
    build_user_colour_map(b, map);
    for (int i = 5; i < 995; i += 37) {
        const double x = -2.0 + (i + 0.5) / 1000.0 * 4.0;
        // A quad is 2 pixels wide here: compare with the entries on both sides.
        const auto px = at(x, band_y);
        bool near = false;
        for (int j = i - 1; j <= i + 1 && !near; ++j) {
            bool all = true;
            for (int c = 0; c < 3; ++c)
                all = all && std::abs(px[c] - static_cast<int>(std::lround(map[static_cast<std::size_t>(3 * j + c)] * 255))) <= 3;
            near = all;
        }
        EXPECT_TRUE(near) << "entry " << i << ": " << px[0] << " " << px[1] << " " << px[2];
        ++checked;
    }
    EXPECT_GE(checked, 20);
    const auto first = at(-2.0 + 0.5 / 1000.0 * 4.0, band_y);
    EXPECT_GE(first[0], 250) << "entry 0 is stop 1, red";
    EXPECT_LE(first[1], 5);
    EXPECT_EQ(first[2], 0);

    // Closed: the band's place shows the background.
    which_3d_enable_colourmap_designer = 0;
    view.Render_new_viz(in);
    EXPECT_LT(at(-2.0 + 0.5 / 1000.0 * 4.0, band_y)[0], 200) << "no band once the panel is closed";
    reset_colour_map_bank();
    opengl_3d_width_val = w_was, opengl_3d_height_val = h_was;
}

// The stop controls in their components' colours and the read-out of the
// hovered one: a dark box beside it.
TEST(ColourMapDesignerGl, StopControlsAndTheHoveredOnesReadOut) {
    constexpr int W = 1000, H = 600;
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    which_3d_engaged = 0;
    const std::int32_t w_was = opengl_3d_width_val, h_was = opengl_3d_height_val;
    opengl_3d_width_val = W, opengl_3d_height_val = H;
    SizeSymbols sizes;
    sizes.E = sizes.V = sizes.T = sizes.B = sizes.F = sizes.D = sizes.G = 4;
    sizes.burst = sizes.splits = sizes.values = sizes.image_width = sizes.channels = sizes.marker_channels = 4;
    ASSERT_EQ(per_load_arena().allocate(program_per_load_table(), sizes, {}), nullptr);
    const std::span<float> places = per_load_arena().get<float>(view3d_arrays::which_3d_colourmap_buttons_locations);
    const std::span<std::int32_t> values = per_load_arena().get<std::int32_t>(view3d_arrays::which_3d_colourmap_buttons_value_0_255);
    for (int k = 0; k <= 6; ++k) {
        const float x = static_cast<float>(k) / 6.0f * 4.0f - 2.0f;
        const float row[6] = {x, 0.6f, x, 0.55f, x, 0.5f};
        std::copy(row, row + 6, places.begin() + 6 * k);
    }
    std::fill(values.begin(), values.end(), 255);
    FrameInputs in;
    in.width = W, in.height = H;
    in.instance_system = true;
    in.capture_requested = true;
    const ViewBox box = ViewBox::of(W, H);
    auto at = [&](double x, double y) {
        const PixelPoint p = box.to_pixel(x, y);
        return s.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    which_3d_enable_colourmap_designer = 1;
    which_3d_colourmap_controls_val = 10;  // red of stop 4, at (0, 0.6)
    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), W, H, "colourmap_designer_controls.png"));
    // Stop 2's controls: red, green and blue, each in its own component.
    const double x2 = places[6];
    const auto red = at(x2, 0.6), green = at(x2, 0.55), blue = at(x2, 0.5);
    EXPECT_GT(red[0], 100);
    EXPECT_LT(red[1] + red[2], 60);
    EXPECT_GT(green[1], 100);
    EXPECT_LT(green[0] + green[2], 60);
    EXPECT_GT(blue[2], 100);
    EXPECT_LT(blue[0] + blue[1], 60);
    // The read-out's dark box from 0.08 to 0.40 right of the control and 0.08 to 0.26 below.
    int dark = 0;
    for (double x = 0.10; x < 0.40; x += 0.05)
        for (double y = 0.6 - 0.25; y < 0.6 - 0.245; y += 0.01) {
            const auto c = at(x, y);
            dark += c[0] > 15 && c[0] < 40 && c[0] == c[1] && c[1] == c[2] ? 1 : 0;
        }
    EXPECT_GE(dark, 4) << "the read-out's box beside the hovered control";
    which_3d_colourmap_controls_val = 0;
    view.Render_new_viz(in);
    EXPECT_EQ(at(0.30, 0.6 - 0.25), (std::array<int, 3>{0, 0, 0})) << "no read-out without a hovered control";
    which_3d_enable_colourmap_designer = 0;
    per_load_arena().release();
    opengl_3d_width_val = w_was, opengl_3d_height_val = h_was;
}

}  // namespace
}  // namespace zark
