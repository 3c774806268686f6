/*
 * Stores the pad's pointer events in shared view state for the interactive loop to read; the
 * handlers only set values and never draw or redraw anything themselves.
 */
#include "app/mouse_pad.h"

#include "core/hist_passthru.h"
#include "view3d/state.h"

namespace zark {

void opengl_mouse_panel_actual_MouseMove(int x, int y) {
    panel_x = x;
    panel_y = y;
    opengl_panel_change = 1;
}

void opengl_mouse_panel_actual_MouseDown(int x, int y, PadButton button) {
    panel_x = x;
    panel_y = y;
    if (button == PadButton::left) mouse_down_set_left = 1;
    if (button == PadButton::right) mouse_down_set_right = 1;
    // A button other than left or right still moves the stored place but asks for no histogram
    // update.
    if (button != PadButton::other) {
        update_2d_hist_after_passthru = 1;
        update_2d_hist_after_passthru_3d_first = 0;
    }
    opengl_panel_change = 1;
}

std::string_view opengl_mouse_panel_actual_MouseEnter() {
    opengl_panel_change = 1;
    return kMousePadFocusTarget;
}

void opengl_mouse_panel_actual_MouseLeave() {
    // A button still held as the pointer leaves stops counting as pressed.
    mouse_down_set_left = 0;
    mouse_down_set_right = 0;
    opengl_panel_change = 1;
}

}  // namespace zark
