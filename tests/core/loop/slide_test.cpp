// The slide of the window: start, steps of the step box's size after the
// pause count, the end at the stop point, pause, "Set" and refused starts.
#include <gtest/gtest.h>

#include <string>

#include "../channels/channel_fixture.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/state.h"
#include "loop/slide.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// Each test starts from an empty split of 10,000 points, the start page's boxes, the slide stopped
// and unpaused, and a window over the whole split, 0 to 9999.
struct SlideTest : ::testing::Test {
    void SetUp() override {
        testing_support::load_empty_split(10000);
        c.reset_to_start();
        slide_skyscraper = slide_skyscraper_pause_button = slide_skyscraper_pause = 0;
        Left_extreme_value = 0;
        Right_extreme_value = 9999;
    }
    void TearDown() override { slide_skyscraper = slide_skyscraper_pause_button = 0; }
    ControlStore& c = main_controls();
};

// A width of 3000 from a start of 100 puts the right edge at 3100, and the centre bar goes midway,
// at (100 + 3100) / 2 = 1600.
TEST_F(SlideTest, StartMovesByTheStepUntilTheStop) {
    c.set_text("sky_scraper_calculate_start", "100");
    c.set_text("sky_scraper_calculate_width", "3000");
    c.set_text("sky_scraper_calculate_step", "250");
    c.set_text("sky_scraper_calculate_pause", "1");
    c.set_text("sky_scraper_calculate_stop", "4000");
    ASSERT_TRUE(slide_click_function(c));
    EXPECT_EQ(slide_skyscraper, 1);
    EXPECT_EQ(c.text("sky_scraper_slide"), "Stop slide");
    EXPECT_EQ(c.text("slide_external_button"), "Stop");
    EXPECT_EQ(Left_extreme_value, 100);
    EXPECT_EQ(Right_extreme_value, 3100);
    EXPECT_EQ(c.value("Centre_bar"), 1600);
    // 3100 + 250 < 4000: three steps (3350, 3600, 3850), then 3850 + 250 reaches the stop.
    for (int pass = 1; pass <= 3; ++pass) {
        EXPECT_TRUE(slide_step(c)) << pass;
        EXPECT_EQ(Left_extreme_value, 100 + 250 * pass) << pass;
        EXPECT_EQ(Right_extreme_value, 3100 + 250 * pass) << pass;
        EXPECT_EQ(c.value("Left_extreme"), 100 + 250 * pass) << pass;
    }
    // A fourth step would put the right edge at 4100, past the stop of 4000, so the slide ends and
    // the window stays at 3850.
    EXPECT_FALSE(slide_step(c));
    EXPECT_EQ(slide_skyscraper, 0);
    EXPECT_EQ(c.text("sky_scraper_slide"), "Slide");
    EXPECT_EQ(Right_extreme_value, 3850);
}

// With a pause count of 3, only the third call steps; the start box's default of 1 plus the step
// of 10 gives 11.
TEST_F(SlideTest, ThePauseCountHoldsTheStep) {
    c.set_text("sky_scraper_calculate_pause", "3");
    c.set_text("sky_scraper_calculate_step", "10");
    ASSERT_TRUE(slide_click_function(c));  // start "1", width "3000"
    EXPECT_FALSE(slide_step(c));
    EXPECT_FALSE(slide_step(c));
    EXPECT_TRUE(slide_step(c));
    EXPECT_EQ(Left_extreme_value, 11);
}

// Each case types a bad value into one box; the step reads the boxes and writes the value it used
// back into the box, the "shown" text.
TEST_F(SlideTest, BoxesAreReadByTheStepsRule) {
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"sky_scraper_calculate_step", "abc", "100"}, {"sky_scraper_calculate_step", "0", "1"},
        {"sky_scraper_calculate_pause", "-4", "1"},   {"sky_scraper_calculate_width", "20", "100"},
        {"sky_scraper_calculate_stop", "x", "100"},   {"sky_scraper_calculate_start", "0", "1"},
    };
    for (const Case& k : cases) {
        // SetUp runs again so that each case starts from the default boxes and a fresh slide.
        SetUp();
        ASSERT_TRUE(slide_click_function(c));
        c.set_text(k.box, k.typed);
        slide_step(c);
        EXPECT_EQ(c.text(k.box), k.shown) << k.box << " " << k.typed;
    }
}

// A start of 9000 with a width of 3000 would end past point 9999, and -5 lies before the split; a
// refused start leaves the flag and the window as they were.
TEST_F(SlideTest, AStartThatIsNoWholeNumberOrLeavesTheSplitIsRefused) {
    const std::pair<const char*, const char*> refused[] = {{"one", "3000"}, {"1", "wide"}, {"9000", "3000"}, {"-5", "100"}};
    for (const auto& [start, width] : refused) {
        SetUp();
        c.set_text("sky_scraper_calculate_start", start);
        c.set_text("sky_scraper_calculate_width", width);
        EXPECT_FALSE(slide_click_function(c)) << start << " " << width;
        EXPECT_EQ(slide_skyscraper, 0);
        EXPECT_EQ(Left_extreme_value, 0);
        EXPECT_EQ(Right_extreme_value, 9999);
    }
}

TEST_F(SlideTest, StopPauseAndSet) {
    ASSERT_TRUE(slide_click_function(c));
    skyscraper_slide_pause(c);
    EXPECT_EQ(slide_skyscraper_pause_button, 1);
    EXPECT_EQ(c.text("sky_scraper_slide_stop"), "Unpause");
    EXPECT_EQ(c.text("slide_pause_external_button"), "Unpause");
    skyscraper_slide_pause(c);
    EXPECT_EQ(c.text("slide_pause_external_button"), "II");
    EXPECT_EQ(c.text("sky_scraper_slide_stop"), "Pause");
    // A click while the slide is running stops it.
    ASSERT_TRUE(slide_click_function(c));  // stop
    EXPECT_EQ(slide_skyscraper, 0);
    EXPECT_EQ(c.text("slide_external_button"), "Slide");

    // "Set" takes the start as Left_extreme_value plus values2_slider_value (500 + 20 = 520) and
    // the stop as Left_extreme_value plus values_slider_value (500 + 70 = 570).
    Left_extreme_value = 500;
    values_slider_value = 70;
    values2_slider_value = 20;
    sky_scraper_slide_limits_set_Click(c);
    EXPECT_EQ(c.text("sky_scraper_calculate_start"), "520");
    EXPECT_EQ(c.text("sky_scraper_calculate_stop"), "570");
}

// With the loop box ticked, reaching the stop returns false but starts the slide again from the
// start box, so the flag stays 1 and the window goes back to 1.
TEST_F(SlideTest, LoopStartsAgainAtTheEnd) {
    c.set_checked("slide_loop_cb", true);
    c.set_text("sky_scraper_calculate_stop", "3050");
    c.set_text("sky_scraper_calculate_step", "100");
    ASSERT_TRUE(slide_click_function(c));  // 1 .. 3001
    EXPECT_FALSE(slide_step(c));           // 3101 >= 3050: the end, and a new start
    EXPECT_EQ(slide_skyscraper, 1);
    EXPECT_EQ(Left_extreme_value, 1);
}

}  // namespace
}  // namespace zark
