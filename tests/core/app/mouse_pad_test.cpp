// The mouse pad's handlers: what each notes for the interactive loop.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "app/mouse_pad.h"
#include "core/hist_passthru.h"
#include "view3d/frame_call.h"
#include "view3d/state.h"

namespace zark {
namespace {

// Snapshot of the seven globals the pad handlers touch. The field order matches read_state,
// write_state and the brace lists in the case table, so {3, 4, 0, 0, 0, 1, 0} means x 3, y 4, no
// left, no right, passthru 0, passthru_3d_first 1 and change 0.
struct PadState {
    double x, y, left;
    int right, passthru, passthru_3d_first, change;
};

PadState read_state() {
    return {panel_x, panel_y, mouse_down_set_left, mouse_down_set_right, update_2d_hist_after_passthru,
            update_2d_hist_after_passthru_3d_first, opengl_panel_change};
}

// Every global is set before each case, because the handlers change only some of them and values
// left by the previous case would otherwise leak into this one.
void write_state(const PadState& s) {
    panel_x = s.x;
    panel_y = s.y;
    mouse_down_set_left = s.left;
    mouse_down_set_right = s.right;
    update_2d_hist_after_passthru = s.passthru;
    update_2d_hist_after_passthru_3d_first = s.passthru_3d_first;
    opengl_panel_change = s.change;
}

struct HandlerCase {
    const char* name;
    PadState before;
    std::function<void()> act;
    PadState after;
};

// The table shows the rules: every handler sets opengl_panel_change to 1, and moves and presses
// store their place. A left or right press sets passthru and clears passthru_3d_first. A press of
// another button changes neither flag, and leaving clears both press flags but keeps passthru.
TEST(MousePad, EachHandlerNotesItsFlagsAndTheChange) {
    const HandlerCase cases[] = {
        {"move stores the place only", {3, 4, 0, 0, 0, 1, 0}, [] { opengl_mouse_panel_actual_MouseMove(17, 91); },
         {17, 91, 0, 0, 0, 1, 1}},
        {"move keeps a held press", {3, 4, 1, 1, 1, 0, 0}, [] { opengl_mouse_panel_actual_MouseMove(0, 5); },
         {0, 5, 1, 1, 1, 0, 1}},
        {"left press", {3, 4, 0, 0, 0, 1, 0},
         [] { opengl_mouse_panel_actual_MouseDown(40, 12, PadButton::left); }, {40, 12, 1, 0, 1, 0, 1}},
        {"right press", {3, 4, 0, 0, 0, 1, 0},
         [] { opengl_mouse_panel_actual_MouseDown(7, 8, PadButton::right); }, {7, 8, 0, 1, 1, 0, 1}},
        {"right press keeps an earlier left", {3, 4, 1, 0, 0, 1, 0},
         [] { opengl_mouse_panel_actual_MouseDown(7, 8, PadButton::right); }, {7, 8, 1, 1, 1, 0, 1}},
        {"middle press notes no button", {3, 4, 0, 0, 0, 1, 0},
         [] { opengl_mouse_panel_actual_MouseDown(9, 9, PadButton::other); }, {9, 9, 0, 0, 0, 1, 1}},
        {"enter", {3, 4, 1, 1, 1, 1, 0}, [] { opengl_mouse_panel_actual_MouseEnter(); }, {3, 4, 1, 1, 1, 1, 1}},
        {"leave clears both presses", {3, 4, 1, 1, 1, 0, 0}, [] { opengl_mouse_panel_actual_MouseLeave(); },
         {3, 4, 0, 0, 1, 0, 1}},
    };
    for (const HandlerCase& c : cases) {
        // Labels any failure with the case name, since all cases share one test.
        SCOPED_TRACE(c.name);
        write_state(c.before);
        c.act();
        const PadState s = read_state();
        // Fields are compared one by one because PadState has no equality operator.
        EXPECT_EQ(s.x, c.after.x);
        EXPECT_EQ(s.y, c.after.y);
        EXPECT_EQ(s.left, c.after.left);
        EXPECT_EQ(s.right, c.after.right);
        EXPECT_EQ(s.passthru, c.after.passthru);
        EXPECT_EQ(s.passthru_3d_first, c.after.passthru_3d_first);
        EXPECT_EQ(s.change, c.after.change);
    }
}

TEST(MousePad, EnteringHandsTheFocusToTheFocusButton) {
    // Besides noting the change, entering returns the name of the control that should take the
    // focus.
    EXPECT_EQ(opengl_mouse_panel_actual_MouseEnter(), std::string_view("button11"));
}

// A pad press asks for the 2D histogram's update after the pass: the view's next
// clock tick arms it for the loop; a tick without a press arms nothing.
TEST(MousePad, APressIsArmedForTheLoopByTheNextClockTick) {
    const FrameSources sources;
    for (PadButton button : {PadButton::left, PadButton::right, PadButton::other}) {
        SCOPED_TRACE(static_cast<int>(button));
        // Both flags are cleared so that only this press decides what the tick arms.
        update_2d_hist_after_passthru = 0;
        update_2d_hist_after_passthru_3d_first = 0;
        opengl_mouse_panel_actual_MouseDown(1, 1, button);
        EXPECT_EQ(update_2d_hist_after_passthru_3d_first, 0) << "not armed before the tick";
        call_3d_render_routine("30", sources, nullptr);
        // Only left and right presses set passthru, so the other button leaves the tick nothing to
        // arm.
        EXPECT_EQ(update_2d_hist_after_passthru_3d_first, button == PadButton::other ? 0 : 1);
    }
}

}  // namespace
}  // namespace zark
