// The settings column of an engaged 1D/2D histogram is drawn where the hit
// tests find its rows. Set ZARK_SCREENSHOT_DIR to keep a picture of it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "view3d/control_places.h"
#include "core/controls_record.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/settings_rows.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

struct EngagedHistogram {
    EngagedHistogram() {
        myViz[0] = Visualisation{};
        myViz[0].vis_type = 4;
        myViz[0].screen_pos_x = -1.7f;
        myViz[0].screen_pos_y = 0.3f;
        myViz[0].vis_scale = 0.3f;
        myVizCreated = 1;
        which_3d_engaged = 1;
        which_3d_menu_menu_fixed = 0;
        which_3d_menu_menu_x = 0;
        which_3d_menu_menu_y = 0;
        controls.settings_menu_shown = true;
    }
    ~EngagedHistogram() {
        myVizCreated = 0;
        which_3d_engaged = 0;
        which_3d_1d2d_hist_surf_ready = false;
        which_3d_menu_menu_fixed = 1;
        which_3d_menu_menu_x = -2.5;
        which_3d_menu_menu_y = 0.8;
    }
};

TEST(SettingsMenuGl, HistogramRowsAreDrawnOnTheirHitRectangles) {
    constexpr int W = 800, H = 480;  // 160 pixels per view unit
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    EngagedHistogram fixture;
    FrameInputs in;
    in.width = W;
    in.height = H;
    in.instance_system = true;
    in.instances = std::span<const Visualisation>(myViz.data(), 1);
    in.engaged = 1;
    in.controls = &controls;
    in.capture_requested = true;
    const ViewBox box = ViewBox::of(W, H);

    const ControlPlace* surf = find_control_place("which_3d_1d2d_hist_surf_ready");
    const ControlPlace* sphere = find_control_place("which_3d_osphere_ground_plane_ready");
    ASSERT_NE(surf, nullptr);
    ASSERT_NE(sphere, nullptr);
    const PixelRect r = pixel_rect(box, control_place_rect(*surf, box, &myViz[0]));
    // Right of the caption, on the button's face.
    const int fx = static_cast<int>(r.right) - 8, fy = static_cast<int>((r.top + r.bottom) / 2);

    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    const auto face = s.pixel(fx, fy);
    EXPECT_GT(face[0], face[2]) << "the row's warm face";
    EXPECT_GT(face[0] + face[1] + face[2], 100);
    const auto gap = s.pixel(static_cast<int>(r.left) - 3, fy);
    EXPECT_EQ(gap[0] + gap[1] + gap[2], 0) << "between the menu and the settings column nothing is drawn";
    // The caption's strokes are drawn over the left part of the row.
    int bright = 0;
    for (int x = static_cast<int>(r.left) + 2; x < static_cast<int>(r.left) + 120; ++x)
        for (int y = static_cast<int>(r.top) + 1; y < static_cast<int>(r.bottom); ++y) {
            const auto c = s.pixel(x, y);
            if (c[0] > 200 && c[1] > 200 && c[2] > 200) ++bright;
        }
    EXPECT_GT(bright, 20) << "the caption \"Mode: Square plot\"";

    // Hovered, the row turns green.
    which_3d_1d2d_hist_surf_ready = true;
    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    const auto hovered = s.pixel(fx, fy);
    EXPECT_GT(hovered[1], hovered[0]);
    EXPECT_GT(hovered[1], hovered[2]);
    which_3d_1d2d_hist_surf_ready = false;

    // Below the histogram's last row nothing of another type is drawn.
    int last_slot = 0;
    for (const ControlPlace& row : settings_menu_places())
        if (row.shown == nullptr || row.shown()) last_slot = std::max(last_slot, settings_row_slot(row));
    const double below = r.bottom + (last_slot + 1.5) * kMenuRowPitch * box.pixels_per_unit();
    if (below < H) {
        const auto empty = s.pixel(fx, static_cast<int>(below));
        EXPECT_EQ(empty[0] + empty[1] + empty[2], 0);
    }

    if (std::getenv("ZARK_SCREENSHOT_DIR") != nullptr) {
        view.Render_new_viz(in);
        EXPECT_TRUE(gltest::save_frame_png(view.pixels(), W, H, "settings_menu_histogram.png"));
    }

    // With the settings menu hidden the column is not drawn.
    controls.settings_menu_shown = false;
    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    const auto hidden = s.pixel(fx, fy);
    EXPECT_EQ(hidden[0] + hidden[1] + hidden[2], 0);
    controls.settings_menu_shown = true;
}

}  // namespace
}  // namespace zark
