// The split navigator as drawn: the split in memory in (0.3, 1, 0), the
// picked one in (0.3, 0.5, 0), present bins yellow and empty ones grey, all
// on a standard panel; and nothing while the navigator is closed. Set
// ZARK_SCREENSHOT_DIR to keep the picture.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/display_state.h"
#include "core/state.h"
#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "gps/state.h"
#include "markers/state.h"
#include "view3d/control_places.h"
#include "view3d/gl/split_navigator_gl.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/input_event.h"
#include "view3d/input_hover.h"
#include "view3d/split_navigator.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

std::array<int, 3> rgb(const NavigatorColour& c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

bool near(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > 2) return false;
    return true;
}

struct NavigatorState {
    NavigatorState() {
        number_of_files = 3;
        total_events = 2300;
        events_per_file = 1000;
        initial_events_per_file = 1000;
        current_split = 3;  // half split 2
        which_3d_2d_graphs_split_navigate_split_hit_val_sel = 4;
        which_3d_2d_graphs_split_navigate_split_hit_ready = false;
        gps_full_sync_done = false;
        hist_of_marked_events_split.fill(0);
        hist_of_bookmarks_split.fill(0);
        for (int b = 100; b < 200; ++b) hist_of_bookmarks_split[static_cast<std::size_t>(b)] = 1;
        _3d_2d_split_navigate_enabled = true;
    }
    ~NavigatorState() {
        _3d_2d_split_navigate_enabled = false;
        number_of_files = 0;
        total_events = 0;
        events_per_file = 1000000;
        initial_events_per_file = 0;
        current_split = 0;
        which_3d_2d_graphs_split_navigate_split_hit_val_sel = 0;
        hist_of_bookmarks_split.fill(0);
    }
};

TEST(SplitNavigatorGl, BoxesBinsAndPanelInTheirColours) {
    constexpr int W = 800, H = 600;
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    which_3d_engaged = 0;
    FrameInputs in;
    in.width = W, in.height = H;
    in.instance_system = false;  // the navigator alone, without the window's buttons
    in.capture_requested = true;
    const ViewBox box = ViewBox::of(W, H);
    auto at = [&](double x, double y) {
        const PixelPoint p = box.to_pixel(x, y);
        return s.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };

    NavigatorState state;
    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), W, H, "split_navigator.png"));
    const SplitNavigatorLayout l = split_navigator_layout(split_navigator_inputs());
    ASSERT_EQ(l.boxes.size(), 5u);
    struct Case {
        int split;
        NavigatorColour fill;
    };
    for (const Case& c : {Case{2, kNavigatorCurrent}, Case{4, kNavigatorPicked}, Case{0, kNavigatorOther},
                          Case{1, kNavigatorOther}}) {
        const ViewRect r = split_navigator_box(c.split, number_of_files, total_events, initial_events_per_file);
        EXPECT_TRUE(near(at(r.cx, r.cy), rgb(c.fill))) << "split " << c.split;
    }
    // The bookmark row: bins 100 … 199 yellow, the rest grey.
    ASSERT_EQ(l.rows.size(), 2u);
    const PresenceRow& bm = l.rows[1];
    ASSERT_EQ(bm.label, "BM");
    auto bin_x = [&](int b) { return bm.rect.left() + (b + 0.5) * 2 * bm.rect.hw / kPresenceBins; };
    EXPECT_TRUE(near(at(bin_x(150), bm.rect.cy), rgb(kPresenceOn)));
    EXPECT_TRUE(near(at(bin_x(300), bm.rect.cy), rgb(kPresenceOff)));
    EXPECT_TRUE(near(at(bin_x(20), l.rows[0].rect.cy), rgb(kPresenceOff)));
    // The standard panel's fill beside the strip.
    EXPECT_TRUE(near(at(1.2, 0.2), rgb({0.05f, 0.05f, 0.05f})));

    // Moving the pick moves the darker green; closed, nothing is drawn.
    which_3d_2d_graphs_split_navigate_split_hit_val_sel = 1;
    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    const ViewRect one = split_navigator_box(1, 3, 2300, 1000);
    const ViewRect four = split_navigator_box(4, 3, 2300, 1000);
    EXPECT_TRUE(near(at(one.cx, one.cy), rgb(kNavigatorPicked)));
    EXPECT_TRUE(near(at(four.cx, four.cy), rgb(kNavigatorOther)));
    _3d_2d_split_navigate_enabled = false;
    view.Render_new_viz(in);
    view.SwapOpenGLBuffers();
    const ViewRect two = split_navigator_box(2, 3, 2300, 1000);
    EXPECT_TRUE(near(at(two.cx, two.cy), (std::array<int, 3>{0, 0, 0})));
}

// Each box is found by the pointer where it is drawn: a pointer at its middle
// hovers that split, and the box then turns the hover colour (the split in
// memory and the picked one keep theirs).
TEST(SplitNavigatorGl, EveryBoxIsHoveredWhereItIsDrawn) {
    constexpr int W = 800, H = 600;
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    const std::int32_t w_was = opengl_3d_width_val, h_was = opengl_3d_height_val;
    const bool system_was = opengl_new_system_enable;
    opengl_new_system_enable = true;  // the pointer's hover tests run
    opengl_3d_width_val = W;
    opengl_3d_height_val = H;
    which_3d_engaged = 0;
    FrameInputs in;
    in.width = W, in.height = H;
    in.capture_requested = true;
    const ViewBox box = ViewBox::of(W, H);
    NavigatorState state;
    for (int split = 0; split <= 4; ++split) {
        SCOPED_TRACE("split " + std::to_string(split));
        const ViewRect r = split_navigator_box(split, number_of_files, total_events, initial_events_per_file);
        const PixelPoint p = box.to_pixel(r.cx, r.cy);
        InputEvent ev;
        ev.x = p.x;
        ev.y = p.y;
        panel1_MouseMove(ev);
        EXPECT_TRUE(which_3d_2d_graphs_split_navigate_split_hit_ready);
        EXPECT_EQ(which_3d_2d_graphs_split_navigate_split_hit_val, split);
        view.Render_new_viz(in);
        view.SwapOpenGLBuffers();
        const NavigatorColour want = split == 2 ? kNavigatorCurrent : split == 4 ? kNavigatorPicked : kNavigatorHovered;
        EXPECT_TRUE(near(s.pixel(static_cast<int>(p.x), static_cast<int>(p.y)), rgb(want)));
    }
    InputEvent away;
    away.x = 2, away.y = H / 2.0;
    panel1_MouseMove(away);
    EXPECT_FALSE(which_3d_2d_graphs_split_navigate_split_hit_ready);
    opengl_3d_width_val = w_was;
    opengl_3d_height_val = h_was;
    opengl_new_system_enable = system_was;
}

}  // namespace
}  // namespace zark
