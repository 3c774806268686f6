// The pointer entering and leaving the 3D view: the sizes of the view and of
// the main window, the full-window layout taken only over the view, the
// keyboard target and the capture request.
#include <gtest/gtest.h>

#include <vector>

#include "core/display_state.h"
#include "support/input_harness.h"
#include "view3d/enter_leave.h"
#include "view3d/pending_counter.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

// Snapshots the view, marker, dynamic-size and layout globals when it is built, and writes them
// back when it goes out of scope, so each test or loop pass starts from what the one before found.
// It must be declared before the code changes any of them.
struct Saved {
    std::int32_t w = opengl_3d_width_val, h = opengl_3d_height_val, mx = ortho_marker_x, my = ortho_marker_y;
    std::int32_t dw = dynamic_width, dh = dynamic_height;
    bool full = full_opengl, system = opengl_new_system_enable, render = render3d;
    ~Saved() {
        opengl_3d_width_val = w, opengl_3d_height_val = h, ortho_marker_x = mx, ortho_marker_y = my;
        dynamic_width = dw, dynamic_height = dh;
        full_opengl = full, opengl_new_system_enable = system, render3d = render;
        // These flags are not snapshotted: whatever they held before, they are always left at 0.
        dynamic_window_sizing = 0;
        full_opengl_perm = opengl_full_temp = 0;
        which_3d_enable_screen_capture = 0;
        opengl_window_enter = 0;
    }
};

// With dynamic sizing on, leaving sets the view to 1150 × 700 whatever the dynamic width was (1400
// here). Without a full layout the view sits at y 212 and the window is 700 + 260 high; with a
// permanent one it sits at y 2 and the window is just 700. The markers match a quarter of each
// side, truncated: 1150 / 4 → 287 and 700 / 4 → 175.
TEST(EnterLeave, DynamicSizingOnLeaving) {
    struct Case {
        bool full;
        std::int32_t view_y, window_height;
    };
    const Case cases[] = {{false, 212, 700 + 260}, {true, 2, 700}};
    for (const Case& c : cases) {
        Saved saved;
        opengl_new_system_enable = true;
        dynamic_window_sizing = 1;
        full_opengl_perm = c.full ? 1 : 0;  // a full layout of its own stays
        full_opengl = c.full;
        dynamic_width = 1400;
        dynamic_height = 700;
        // Set so the check below shows that leaving clears it.
        opengl_window_enter = 1;
        const EnterLeaveLayout l = panel1_MouseLeave();
        EXPECT_EQ(opengl_window_enter, 0);
        EXPECT_TRUE(l.place_view);
        EXPECT_EQ(l.view_x, 10);
        EXPECT_EQ(l.view_y, c.view_y);
        EXPECT_EQ(l.view_width, 1150);
        EXPECT_EQ(l.view_height, 700);
        EXPECT_TRUE(l.resize_window);
        EXPECT_EQ(l.window_width, 1150);
        EXPECT_EQ(l.window_height, c.window_height);
        EXPECT_EQ(opengl_3d_width_val, 1150);
        EXPECT_EQ(opengl_3d_height_val, 700);
        EXPECT_EQ(ortho_marker_x, 287);
        EXPECT_EQ(ortho_marker_y, 175);
        EXPECT_TRUE(l.frame);
    }
}

// Entering with dynamic sizing gives the view the dynamic width and height and turns rendering on.
// A 900-wide view asks for a 1150 × (640 + 260) window, while a 1300-wide one asks for no resize.
// Each entry also asks to clear the noted key, hide the cursor and take focus.
TEST(EnterLeave, DynamicSizingOnEntering) {
    struct Case {
        std::int32_t width;
        bool window_resized;
    };
    for (const Case& c : {Case{900, true}, Case{1300, false}}) {
        Saved saved;
        opengl_new_system_enable = true;
        dynamic_window_sizing = 1;
        full_opengl = false;
        dynamic_width = c.width;
        dynamic_height = 640;
        render3d = false;
        const EnterLeaveLayout l = panel1_MouseEnter();
        EXPECT_EQ(opengl_window_enter, 1);
        EXPECT_TRUE(render3d);
        EXPECT_EQ(l.view_width, c.width);
        EXPECT_EQ(l.view_height, 640);
        EXPECT_EQ(l.view_y, 212);
        EXPECT_EQ(l.resize_window, c.window_resized) << c.width;
        if (c.window_resized) {
            EXPECT_EQ(l.window_width, 1150);
            EXPECT_EQ(l.window_height, 640 + 260);
        }
        EXPECT_EQ(opengl_3d_width_val, c.width);
        EXPECT_TRUE(l.clear_noted_key && l.hide_cursor && l.take_focus);
    }
}

// Without dynamic sizing, entering and leaving place nothing and keep the view's stored sizes, but
// entering still asks to clear the noted key.
TEST(EnterLeave, WithoutDynamicSizingTheSizesStay) {
    Saved saved;
    opengl_new_system_enable = true;
    opengl_3d_width_val = 1200;
    opengl_3d_height_val = 600;
    const EnterLeaveLayout in = panel1_MouseEnter();
    const EnterLeaveLayout out = panel1_MouseLeave();
    EXPECT_FALSE(in.place_view || in.resize_window || out.place_view || out.resize_window);
    EXPECT_EQ(opengl_3d_width_val, 1200);
    EXPECT_EQ(opengl_3d_height_val, 600);
    EXPECT_TRUE(in.clear_noted_key);
}

// A full layout that is not permanent is left when the pointer leaves: the main controls show
// (+1), the temporary flag is set, and the view moves from y 2 to y 212 and loses those 210 pixels
// of height (800 → 590). Entering undoes each of these steps.
TEST(EnterLeave, TemporaryFullWindowLayoutIsLeftAndTakenAgain) {
    Saved saved;
    opengl_new_system_enable = true;
    full_opengl = true;
    full_opengl_perm = 0;
    opengl_3d_width_val = 1300;
    opengl_3d_height_val = 800;
    const EnterLeaveLayout out = panel1_MouseLeave();
    EXPECT_EQ(out.main_controls, +1);
    EXPECT_FALSE(full_opengl);
    EXPECT_EQ(opengl_full_temp, 1);
    EXPECT_EQ(out.view_y, 212);
    EXPECT_EQ(out.view_height, 590);
    EXPECT_EQ(out.window_height, 640);

    const EnterLeaveLayout in = panel1_MouseEnter();
    EXPECT_EQ(in.main_controls, -1);
    EXPECT_TRUE(full_opengl);
    EXPECT_EQ(opengl_full_temp, 0);
    EXPECT_EQ(in.view_y, 2);
    EXPECT_EQ(in.view_height, 800) << "leaving and entering gives the view its height back";
    EXPECT_EQ(in.window_height, 850);
    EXPECT_EQ(opengl_3d_height_val, 800);
}

// An armed capture replaces the frame that leaving would otherwise ask for, and the capture flag
// is cleared when it is taken.
TEST(EnterLeave, PendingCaptureIsTakenInsteadOfAFrame) {
    Saved saved;
    opengl_new_system_enable = true;
    which_3d_enable_screen_capture = 1;
    const EnterLeaveLayout l = panel1_MouseLeave();
    EXPECT_FALSE(l.frame);
    EXPECT_TRUE(l.capture);
    EXPECT_EQ(which_3d_enable_screen_capture, 0);
    // Armed once, taken once: the next leave is a plain one.
    const EnterLeaveLayout again = panel1_MouseLeave();
    EXPECT_FALSE(again.capture);
    EXPECT_TRUE(again.frame);
}

// With the instance system off, entering does nothing, even with dynamic sizing on: no placement,
// cursor or key request, and the enter flag stays 0.
TEST(EnterLeave, NothingWithTheInstanceSystemOff) {
    Saved saved;
    opengl_new_system_enable = false;
    dynamic_window_sizing = 1;
    opengl_window_enter = 0;
    const EnterLeaveLayout l = panel1_MouseEnter();
    EXPECT_FALSE(l.place_view || l.hide_cursor || l.clear_noted_key);
    EXPECT_EQ(opengl_window_enter, 0);
}

// The view's full-window button: taken, the pages hide and the view rises to
// the window's top, taller by the pages' height; left, the opposite, so that
// any number of round trips gives the view its height back.
TEST(EnterLeave, FullWindowButtonTogglesTheLayout) {
    Saved saved;
    opengl_new_system_enable = true;
    full_opengl = false;
    opengl_3d_width_val = 1111;
    opengl_3d_height_val = 500;
    std::vector<EnterLeaveLayout> applied;
    // The lambda records every layout the toggle applies; it holds a reference to the local
    // vector.
    full_window_layout_sink() = [&](const EnterLeaveLayout& l) { applied.push_back(l); };
    struct Step {
        bool full;
        int controls;
        std::int32_t view_y, view_height, window_height;
    };
    // Each take moves the view from y 212 to y 2, grows it by those 210 pixels (500 → 710) and
    // hides the controls (−1); each release does the reverse. The window stays 760 high both ways.
    const Step steps[] = {
        {true, -1, 2, 710, 760}, {false, +1, 212, 500, 760},
        {true, -1, 2, 710, 760}, {false, +1, 212, 500, 760},
    };
    for (const Step& s : steps) {
        toggle_full_window_layout();
        ASSERT_FALSE(applied.empty());
        const EnterLeaveLayout& l = applied.back();
        EXPECT_EQ(full_opengl, s.full);
        EXPECT_EQ(l.main_controls, s.controls);
        EXPECT_TRUE(l.place_view);
        EXPECT_EQ(l.view_x, 10);
        EXPECT_EQ(l.view_y, s.view_y);
        EXPECT_EQ(l.view_width, 1111);
        EXPECT_EQ(l.view_height, s.view_height);
        EXPECT_EQ(opengl_3d_height_val, s.view_height);
        EXPECT_TRUE(l.resize_window);
        EXPECT_EQ(l.window_height, s.window_height);
        EXPECT_TRUE(l.frame);
    }
    // One sink call per toggle, four in all.
    EXPECT_EQ(applied.size(), 4u);
    // Taken by the button, the layout is left while the pointer is elsewhere
    // and taken again when it returns, with the same height.
    toggle_full_window_layout();
    const EnterLeaveLayout left = panel1_MouseLeave();
    EXPECT_EQ(left.view_height, 500);
    EXPECT_EQ(opengl_full_temp, 1);
    const EnterLeaveLayout entered = panel1_MouseEnter();
    EXPECT_EQ(entered.view_height, 710);
    EXPECT_TRUE(full_opengl);
    // Removed before the vector it refers to goes out of scope, so no later call reaches it.
    full_window_layout_sink() = nullptr;
}

// A click on the button itself reaches the toggle.
TEST(EnterLeave, FullWindowButtonClicked) {
    Saved saved;
    test::InputHarness h;
    full_opengl = false;
    int applied = 0;
    full_window_layout_sink() = [&](const EnterLeaveLayout&) { ++applied; };
    // Finds the button's pixel centre through the harness by the name it is registered under.
    const PixelPoint b = h.centre_of("which_3d_bkgd2_ready");
    h.click(kLeftButton, b.x, b.y);
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(full_opengl);
    // The harness's view keeps its pixel size (a window would take the new one).
    opengl_3d_height_val = 600;
    h.click(kLeftButton, b.x, b.y);
    EXPECT_EQ(applied, 2);
    EXPECT_FALSE(full_opengl);
    full_window_layout_sink() = nullptr;
}

}  // namespace
}  // namespace zark
