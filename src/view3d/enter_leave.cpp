/*
 * Works out how the 3D view and the main window are laid out when the pointer enters or leaves the
 * view and when the full-window layout is toggled. Each function updates the shared view globals
 * (the view's size, `full_opengl`, `opengl_full_temp`) and returns an EnterLeaveLayout for the
 * window code to apply. Leaving drops a full-window layout that is not permanent and sets
 * `opengl_full_temp`; the next enter sees that flag, takes the layout again and clears it. The
 * view's height grows by the pages' height on one side and shrinks by the same amount on the
 * other, so a leave followed by an enter gives the height back. The toggle reaches the window only
 * through the sink the window sets.
 */
#include "view3d/enter_leave.h"

#include <algorithm>

#include "core/display_state.h"
#include "core/noted_key.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "vis/state.h"

namespace zark {

namespace {

constexpr std::int32_t kFullLayoutTop = 2;      // the view's top in the full-window layout
constexpr std::int32_t kTabsLayoutTop = 212;    // below the main window's pages
// kTabsLayoutTop is kFullLayoutTop plus this (2 + 210 = 212), so moving the view between the two
// tops while changing its height by this amount keeps its bottom edge where it was.
constexpr std::int32_t kPagesHeight = 210;      // what the pages take above the view
constexpr std::int32_t kBelowViewMargin = 50;   // the full window's height beyond the view
// Equals kPagesHeight + kBelowViewMargin (210 + 50), so the main window's height comes out the
// same in both layouts for one view height.
constexpr std::int32_t kTabsHeight = 260;       // the main window's height beyond the view with the pages

// The marked-events transfer is skipped until the trace buffers are ready.
void refresh_marked_events_strip() {
    if (trace_buffers_ready()) _3d_2d_marked_events_graph_data_transfer();
}

}  // namespace

EnterLeaveLayout panel1_MouseEnter() {
    EnterLeaveLayout l;
    // With the instance system off, nothing is touched, not even `opengl_window_enter`.
    if (!opengl_new_system_enable) return l;
    opengl_window_enter = 1;
    if (dynamic_window_sizing != 0) {
        l.place_view = true;
        l.view_x = 10;
        l.view_y = full_opengl ? kFullLayoutTop : kTabsLayoutTop;
        l.view_width = dynamic_width;
        l.view_height = dynamic_height;
        render3d = true;
        // The window is widened only when the dynamic view is narrower than the width the window
        // has while the pointer is elsewhere: 1111 < 1150 gives a window 1150 wide and 500 + 260 =
        // 760 high in the tabs layout.
        if (dynamic_width < kLeftViewWidth) {
            l.resize_window = true;
            l.window_width = kLeftViewWidth;
            l.window_height = dynamic_height + (full_opengl ? 0 : kTabsHeight);
        }
        // Recorded so that the block below grows this size rather than an older one.
        opengl_3d_width_val = dynamic_width;
        opengl_3d_height_val = dynamic_height;
        l.frame = true;
    }
    // A key noted while the pointer was elsewhere is not applied now.
    keypressed = 0;
    l.clear_noted_key = true;
    refresh_marked_events_strip();
    l.hide_cursor = true;
    l.take_focus = true;
    // Runs after the dynamic-sizing block and overrides its placement: with a dynamic height of
    // 500 the view becomes 710 high at (10, 2) and the window 760 high, keeping its own width.
    if (opengl_full_temp != 0) {
        // The full-window layout the pointer left is taken again.
        l.main_controls = -1;
        opengl_3d_height_val += kPagesHeight;
        l.place_view = true;
        l.view_x = 10;
        l.view_y = kFullLayoutTop;
        l.view_width = opengl_3d_width_val;
        l.view_height = opengl_3d_height_val;
        l.resize_window = true;
        l.window_width = 0;
        l.window_height = opengl_3d_height_val + kBelowViewMargin;
        opengl_full_temp = 0;
        full_opengl = true;
        l.frame = true;
    }
    return l;
}

EnterLeaveLayout panel1_MouseLeave() {
    EnterLeaveLayout l;
    if (!opengl_new_system_enable) return l;
    opengl_window_enter = 0;
    if (dynamic_window_sizing != 0) {
        l.place_view = true;
        l.view_x = 10;
        l.view_y = full_opengl ? kFullLayoutTop : kTabsLayoutTop;
        l.view_width = kLeftViewWidth;
        l.view_height = dynamic_height;
        l.resize_window = true;
        l.window_width = kLeftViewWidth;
        l.window_height = dynamic_height + (full_opengl ? 0 : kTabsHeight);
        opengl_3d_width_val = kLeftViewWidth;
        opengl_3d_height_val = dynamic_height;
        // The marker's y is a quarter of the dynamic height, for example 500 / 4 = 125.
        ortho_marker_x = 287;
        ortho_marker_y = dynamic_height / 4;
    }
    refresh_marked_events_strip();
    // Read before the request is cleared below; a capture asks for a capture frame, so `frame`
    // stays false for it.
    const bool capture = which_3d_enable_screen_capture != 0;
    l.capture = capture;
    if (full_opengl && full_opengl_perm == 0) {
        // A full-window layout taken only while the pointer is over the view:
        // the pages return and the view moves below them.
        l.main_controls = +1;
        // Undoes the enter's growth: 710 goes back to 500, with the window 550 high.
        opengl_3d_height_val -= kPagesHeight;
        l.place_view = true;
        l.view_x = 10;
        l.view_y = kTabsLayoutTop;
        l.view_width = opengl_3d_width_val;
        l.view_height = opengl_3d_height_val;
        l.resize_window = true;
        l.window_width = 0;
        l.window_height = opengl_3d_height_val + kBelowViewMargin;
        opengl_full_temp = 1;
        full_opengl = false;
    }
    l.frame = !capture;
    which_3d_enable_screen_capture = 0;
    return l;
}

// Clearing `opengl_full_temp` stops a later enter from taking a full-window layout back after an
// explicit toggle. Leaving the layout keeps the height at least 1: a height of 100 gives max(1,
// −110) = 1, and toggling twice then does not give 100 back.
EnterLeaveLayout full_window_layout_toggled() {
    EnterLeaveLayout l;
    full_opengl = !full_opengl;
    opengl_full_temp = 0;
    l.place_view = true;
    l.view_x = 10;
    l.resize_window = true;
    l.window_width = 0;
    if (full_opengl) {
        l.main_controls = -1;
        opengl_3d_height_val += kPagesHeight;
        l.view_y = kFullLayoutTop;
        l.window_height = opengl_3d_height_val + kBelowViewMargin;
    } else {
        l.main_controls = +1;
        opengl_3d_height_val = std::max<std::int32_t>(1, opengl_3d_height_val - kPagesHeight);
        l.view_y = kTabsLayoutTop;
        l.window_height = opengl_3d_height_val + kTabsHeight;
    }
    l.view_width = opengl_3d_width_val;
    l.view_height = opengl_3d_height_val;
    l.frame = true;
    return l;
}

std::function<void(const EnterLeaveLayout&)>& full_window_layout_sink() {
    // Function-local static: empty until the window assigns it.
    static std::function<void(const EnterLeaveLayout&)> sink;
    return sink;
}

void toggle_full_window_layout() {
    const EnterLeaveLayout l = full_window_layout_toggled();
    // With no sink set, the globals still change but no window applies the layout.
    if (full_window_layout_sink()) full_window_layout_sink()(l);
}

}  // namespace zark
