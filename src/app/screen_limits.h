// The largest window sizes the program uses, taken from the display's size:
// 20 pixels narrower and 90 pixels lower than the display. A height result of
// exactly 630 (a 720-pixel-high display) is replaced by 2100, which the
// resolution template and the 3D view expect for such displays.
#pragma once

namespace zark {

struct ScreenLimits {
    int horiz = 0;  // windows_max_horiz_res
    int vert = 0;   // windows_max_vert_res
};

ScreenLimits screen_limits(int display_width, int display_height);

// Sets windows_max_horiz_res and windows_max_vert_res from the display's size.
void set_screen_globals(int display_width, int display_height);

}  // namespace zark
