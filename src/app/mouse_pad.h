// The mouse pad on the 3D controls' "Mouse pad" page (`opengl_mouse_panel_actual`):
// its handlers only note the pointer and its buttons for the interactive loop,
// which applies them on its next pass. The window's pad forwards its events here.
// Each handler sets `opengl_panel_change`.
#pragma once

#include <string_view>

namespace zark {

enum class PadButton { left, right, other };

// A move stores the pointer's place in `panel_x`, `panel_y`.
void opengl_mouse_panel_actual_MouseMove(int x, int y);
// A press stores the place as a move does and notes a left or right press; either
// asks for the 2D histogram's update after the pass (`update_2d_hist_after_passthru`
// set, `update_2d_hist_after_passthru_3d_first` cleared).
void opengl_mouse_panel_actual_MouseDown(int x, int y, PadButton button);
// Entering returns the control that takes the keyboard focus.
std::string_view opengl_mouse_panel_actual_MouseEnter();
// Leaving clears both press flags.
void opengl_mouse_panel_actual_MouseLeave();

// The control that takes the keyboard focus when the pointer enters the pad.
inline constexpr std::string_view kMousePadFocusTarget = "button11";

}  // namespace zark
