/*
 * screen_limits turns a screen size into the largest window size, the width less 20 and the height
 * less 90, except that a height result of 630 is replaced by 2100; set_screen_globals stores the
 * pair in windows_max_horiz_res and windows_max_vert_res.
 */
#include <gtest/gtest.h>

#include "app/screen_limits.h"
#include "app/state.h"

namespace zark {
namespace {

TEST(ScreenLimits, Table) {
    struct Case {
        int width, height, horiz, vert;
    };
    // Heights of 719 and 721 give 629 and 631, so the replacement applies only when the result is
    // exactly 630. A screen 2100 wide gives a width of 2080.
    const Case cases[] = {
        {1280, 720, 1260, 2100},  // 630 is replaced
        {1920, 1080, 1900, 990},
        {1280, 719, 1260, 629},
        {1280, 721, 1260, 631},
        {1600, 1000, 1580, 910},
        {2100, 630, 2080, 540},   // only the height rule has the exception
    };
    for (const Case& c : cases) {
        const ScreenLimits got = screen_limits(c.width, c.height);
        EXPECT_EQ(got.horiz, c.horiz) << c.width << "x" << c.height;
        EXPECT_EQ(got.vert, c.vert) << c.width << "x" << c.height;
    }
}

TEST(ScreenLimits, SetsTheScreenGlobals) {
    // 1280 by 720 lands on the replaced height, so the globals get 1260 and 2100.
    set_screen_globals(1280, 720);
    EXPECT_EQ(windows_max_horiz_res, 1260);
    EXPECT_EQ(windows_max_vert_res, 2100);
    set_screen_globals(1920, 1080);
    EXPECT_EQ(windows_max_horiz_res, 1900);
    EXPECT_EQ(windows_max_vert_res, 990);
}

}  // namespace
}  // namespace zark
