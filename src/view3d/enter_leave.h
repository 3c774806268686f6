// The pointer entering and leaving the 3D view (`panel1_MouseEnter`,
// `panel1_MouseLeave`): the view becomes the keyboard's target, the sizes of
// the view and the main window follow the dynamic sizing, and a full-window
// layout taken only while the pointer is over the view is left and taken
// again. The window code applies the returned layout.
#pragma once

#include <cstdint>
#include <functional>

namespace zark {

// The size the view takes while the pointer is over it when dynamic sizing
// is on (recorded when the sizing is switched on).
inline std::int32_t dynamic_width = 1111;
inline std::int32_t dynamic_height = 500;

// Width of the view and of the main window while the pointer is elsewhere.
inline constexpr std::int32_t kLeftViewWidth = 1150;

struct EnterLeaveLayout {
    bool place_view = false;        // the view goes to (view_x, view_y), view_width × view_height
    std::int32_t view_x = 0, view_y = 0, view_width = 0, view_height = 0;
    bool resize_window = false;     // the main window takes window_width (0: its own) × window_height
    std::int32_t window_width = 0, window_height = 0;
    int main_controls = 0;          // −1 hidden, +1 shown again, 0 left as they are
    bool hide_cursor = false;       // the system's cursor is hidden over the view
    bool take_focus = false;        // the view takes the keyboard focus
    bool clear_noted_key = false;   // a key noted while the pointer was elsewhere was dropped
    bool frame = false;
    // The capture armed by the view's capture button: the window draws a
    // capture frame and writes its image (view3d/capture.h) instead of a
    // plain frame.
    bool capture = false;
};

// Both do nothing (an empty layout) while the instance system is off.
EnterLeaveLayout panel1_MouseEnter();
EnterLeaveLayout panel1_MouseLeave();

// The view's "Toggle 3D full window " button: the full-window layout is
// taken (the main window's pages hidden, the view at (10, 2) and taller by
// the pages' height) or left (the pages back, the view at (10, 212) and
// shorter by the same height, so that toggling twice gives the view its
// height back). Returns the layout to apply.
EnterLeaveLayout full_window_layout_toggled();
// Where a toggled layout goes: the view's window applies it (set while the
// view is open; tests may read it).
std::function<void(const EnterLeaveLayout&)>& full_window_layout_sink();
// full_window_layout_toggled() handed to the sink.
void toggle_full_window_layout();

}  // namespace zark
