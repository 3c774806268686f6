// The window's three track bars kept consistent: the centre, left and right
// rules, the reset to the whole split, and the window's read-outs.
#include <gtest/gtest.h>

#include "../channels/channel_fixture.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "display2d/window_sync.h"
#include "ui/control_table.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

// Each test starts with 1000 points stamped 7 h, i / 60 min and i % 60 s, fresh controls, sliding
// off, and the bars reset to the whole split.
struct WindowSyncTest : ::testing::Test {
    void SetUp() override {
        load_empty_split(1000);
        for (std::int64_t i = 0; i < 1000; ++i) {
            graph_data.set(ch::hour, i, 7);
            graph_data.set(ch::minute, i, static_cast<std::int32_t>(i / 60));
            graph_data.set(ch::second, i, static_cast<std::int32_t>(i % 60));
        }
        c.reset_to_start();
        slide_skyscraper = 0;
        reset_slider_bars(c);
    }
    // The reference is bound at construction, so it is already set when SetUp runs.
    ControlStore& c = main_controls();
};

TEST_F(WindowSyncTest, ResetShowsTheWholeSplit) {
    EXPECT_EQ(Left_extreme_value, 0);
    EXPECT_EQ(Right_extreme_value, 999);
    EXPECT_EQ(Centre_bar_value, 500);
    EXPECT_EQ(c.at("Right_extreme").maximum, 999);
    EXPECT_EQ(c.at("Centre_bar").maximum, 999);
    EXPECT_EQ(c.text("slider1_val"), "0");  // the reset shows the ends as they are
    EXPECT_EQ(c.text("slider2_val"), "999");
    // After the reset, the centre shows as 501 and the width as 999 − 0 + 1 = 1000.
    EXPECT_EQ(c.text("slider3_val"), "501");
    EXPECT_EQ(c.text("values_slider_delta"), "1000");
    EXPECT_EQ(target_range, 1000);
}

TEST_F(WindowSyncTest, RulesOfTheBarThatMoved) {
    struct Case {
        const char* what;
        int left, right, centre;  // bar positions before the sync (the others unchanged)
        const char* moved;
        std::int64_t l, r;
        int centre_after;
        MovedBar which;
    };
    // After a sync, the left read-out is one-based, l + 1. For example, moving left to 100 puts
    // the centre at (100 + 999) / 2 = 549. When all three bars move, the left rule wins, and the
    // centre becomes (500 + 740) / 2 = 620.
    const Case cases[] = {
        {"left moved", 100, 999, 500, "Left_extreme", 100, 999, 549, MovedBar::left},
        {"left past right gives right - 1", 1200, 999, 500, "Left_extreme", 998, 999, 998, MovedBar::left},
        {"left onto right", 999, 999, 500, "Left_extreme", 998, 999, 998, MovedBar::left},
        {"right moved", 0, 400, 500, "Right_extreme", 0, 400, 200, MovedBar::right},
        {"centre keeps the width", 0, 999, 300, "Centre_bar", 0, 799, 300, MovedBar::centre},
        {"nothing moved", 0, 999, 500, "", 0, 999, 500, MovedBar::none},
        {"a whole window set with its centre", 500, 740, 621, "all", 500, 740, 620, MovedBar::left},
    };
    for (const Case& k : cases) {
        // All cases share one test, so SetUp is run again to restore the whole-split window before
        // each case.
        SetUp();
        const std::string_view m = k.moved;
        if (m == "Left_extreme" || m == "all") c.set_value("Left_extreme", k.left);
        if (m == "Right_extreme" || m == "all") c.set_value("Right_extreme", k.right);
        if (m == "Centre_bar" || m == "all") c.set_value("Centre_bar", k.centre);
        EXPECT_EQ(update_slider_bar_checkboxes(c), k.which) << k.what;
        EXPECT_EQ(Left_extreme_value, k.l) << k.what;
        EXPECT_EQ(Right_extreme_value, k.r) << k.what;
        EXPECT_EQ(Centre_bar_value, k.centre_after) << k.what;
        EXPECT_EQ(c.value("Left_extreme"), k.l) << k.what;
        EXPECT_EQ(c.value("Right_extreme"), k.r) << k.what;
        EXPECT_EQ(c.text("slider1_val"), std::to_string(k.l + 1)) << k.what;
        EXPECT_EQ(c.text("values_slider_delta"), std::to_string(k.r - k.l + 1)) << k.what;
    }
}

TEST_F(WindowSyncTest, CentreNearTheEndClampsTheRightEnd) {
    c.set_value("Left_extreme", 100);
    c.set_value("Right_extreme", 300);
    EXPECT_EQ(update_slider_bar_checkboxes(c), MovedBar::left);  // the left rule takes both bars: 100 .. 300
    c.set_value("Centre_bar", 950);
    // The 200-point width is kept around the centre at 950, so the left end becomes 850. The right
    // end, 1050, is clamped to the last point, 999.
    EXPECT_EQ(update_slider_bar_checkboxes(c), MovedBar::centre);
    EXPECT_EQ(Left_extreme_value, 850);
    EXPECT_EQ(Right_extreme_value, 999);  // clamped: the window is shorter
    EXPECT_EQ(c.text("slider2_time"), "7:16:39");  // point 999: 7 h, 999 / 60 min, 999 % 60 s
}

TEST_F(WindowSyncTest, WhileSlidingTheLeftWhiteLineSitsMidWindow) {
    slide_skyscraper = 1;
    c.set_value("Right_extreme", 200);
    update_slider_bar_checkboxes(c);
    // The window 0 .. 200 holds 201 points. While sliding, the values slider spans them, and the
    // slider sits at 100, the middle.
    EXPECT_EQ(c.at("values_slider").maximum, 201);
    EXPECT_EQ(c.value("values_slider"), 100);
    slide_skyscraper = 0;
}

TEST_F(WindowSyncTest, TheViewsMovesAreFollowedNotRepeated) {
    Left_extreme_value = 250;
    Right_extreme_value = 260;
    Centre_bar_value = 255;
    // Copies the global window into the bars without marking them as changed. The next sync
    // therefore reports no move and keeps 250 .. 260, and the centre read-out shows 255 + 1.
    slider_bars_follow_window(c);
    EXPECT_EQ(c.value("Left_extreme"), 250);
    EXPECT_EQ(c.value("Centre_bar"), 255);
    EXPECT_FALSE(c.changed("Left_extreme"));  // the loop sees no move of its own
    EXPECT_EQ(update_slider_bar_checkboxes(c), MovedBar::none);
    EXPECT_EQ(Left_extreme_value, 250);
    EXPECT_EQ(c.text("slider3_val"), "256");
}

}  // namespace
}  // namespace zark
