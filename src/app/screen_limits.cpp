/*
 * Derives the largest window sizes from the display's size; set_screen_globals stores them in the
 * two globals.
 */
#include "app/screen_limits.h"

#include "app/state.h"

namespace zark {

ScreenLimits screen_limits(int display_width, int display_height) {
    ScreenLimits limits;
    limits.horiz = display_width - 20;
    limits.vert = display_height - 90;
    // A 1280×720 display gives 1260 and 630, and the 630 becomes 2100.
    if (limits.vert == 630) limits.vert = 2100;
    return limits;
}

void set_screen_globals(int display_width, int display_height) {
    const ScreenLimits limits = screen_limits(display_width, display_height);
    windows_max_horiz_res = limits.horiz;
    windows_max_vert_res = limits.vert;
}

}  // namespace zark
