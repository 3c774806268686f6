// The "Time and date" page's buttons on a loaded recording, and the logic's
// console lines reaching the sink the window sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/time_page.h"
#include "core/console_sink.h"
#include "../import/time_base_fixture.h"
#include "support/scripted_ui.h"

namespace zark::test {
namespace {

// Adds nothing to TimeBaseTest; the tests use its table-filling and split-loading helpers
// directly.
class TimePageTest : public TimeBaseTest {};

// Channels 10-13 of every data point of the split.
std::vector<std::array<int, 4>> time_channels() {
    std::vector<std::array<int, 4>> out;
    // Each array holds second, minute, hour and then accumulated seconds, so index 3 is the
    // seconds-of-day value the checks below add the offset to.
    for (std::int64_t i = 0; i < target_events; ++i)
        out.push_back({graph_data.at(ch::second, i), graph_data.at(ch::minute, i), graph_data.at(ch::hour, i),
                       graph_data.at(ch::accumulated_seconds, i)});
    return out;
}

TEST_F(TimePageTest, TimeOffsetMovesTheTimeChannelsByItAndIsAppliedOnce) {
    fill_regular_table({2024, 5, 6, 8, 59, 58}, 5, 3);  // 15 points, 08:59:58 .. 09:00:02
    load_whole_table_as_split();
    const auto before = time_channels();
    ControlStore& c = main_controls();
    c.set_text("hour_offset", "1");
    c.set_text("minute_offset", "2");
    c.set_text("second_offset", "3");
    ScriptedUi ui;
    ASSERT_TRUE(time_page_click(c, ui, "offset_set", true));
    const auto after = time_channels();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // 3723 = 1 × 3600 + 2 × 60 + 3 from the three boxes; for example, 08:59:58 is 32398 s,
        // plus 3723 gives 36121, which is 10:02:01.
        const int sod = before[i][3] + 3723;
        EXPECT_EQ(after[i][3], sod) << i;
        EXPECT_EQ(after[i][2], sod / 3600) << i;
        EXPECT_EQ(after[i][1], sod / 60 % 60) << i;
        EXPECT_EQ(after[i][0], sod % 60) << i;
    }
    // Applied once per load: the offset boxes and the button are greyed.
    EXPECT_FALSE(c.at("offset_set").enabled);
    for (const char* box : {"hour_offset", "minute_offset", "second_offset"}) EXPECT_FALSE(c.at(box).enabled) << box;
    EXPECT_TRUE(ui.of_kind("message").empty());
}

TEST_F(TimePageTest, ZeroTimeMakesTheWhiteLinePointMidnight) {
    fill_regular_table({2024, 5, 6, 7, 22, 10}, 4, 2);
    load_whole_table_as_split();
    values_slider_value = 2;  // 07:22:11
    ControlStore& c = main_controls();
    ScriptedUi ui;
    ASSERT_TRUE(time_page_click(c, ui, "set_zero_time", true));
    // The offsets are the negation of the white line's time, 07:22:11, so that point's accumulated
    // seconds become exactly 0.
    EXPECT_EQ(c.text("hour_offset"), "-7");
    EXPECT_EQ(c.text("minute_offset"), "-22");
    EXPECT_EQ(c.text("second_offset"), "-11");
    EXPECT_EQ(graph_data.at(ch::accumulated_seconds, 2), 0);
    EXPECT_FALSE(c.at("set_zero_time").enabled);
}

TEST_F(TimePageTest, StartDateButtonDatesTheRecordingFromTheBoxes) {
    fill_regular_table({2017, 2, 1, 12, 0, 0}, 3, 1);
    load_whole_table_as_split();
    ControlStore& c = main_controls();
    c.set_text("year_offset", "2021");
    c.set_text("month_offset", "13");  // held to the last month
    c.set_text("day_offset", "9");
    ScriptedUi ui;
    ASSERT_TRUE(time_page_click(c, ui, "set_start_date_button", true));
    // Only the date changes, from 2017-02-01 to 2021-12-09 with the month clamped; the 12:00:00
    // time of day is kept.
    EXPECT_EQ(split_time(0), (calendar::DateTime{2021, 12, 9, 12, 0, 0}));
    EXPECT_EQ(c.text("month_offset"), "12") << "the box shows the month used";
}

TEST_F(TimePageTest, WithoutARecordingTheUserIsToldAndNothingChanges) {
    ControlStore& c = main_controls();
    ScriptedUi ui;
    // Every button is clicked with false as the last argument, which is this test's no-recording
    // case; each click still returns true because the page handles it.
    for (const char* button : {"offset_set", "set_zero_time", "set_start_date_button"}) {
        ASSERT_TRUE(time_page_click(c, ui, button, false));
        // Unlike the first test, a refused click greys nothing: offset_set stays enabled.
        EXPECT_TRUE(c.at("offset_set").enabled);
    }
    // Exactly one message per refused button.
    EXPECT_EQ(ui.of_kind("message").size(), 3u);
    // A name this page does not handle returns false, even when a recording is loaded.
    EXPECT_FALSE(time_page_click(c, ui, "convertnow", true)) << "not a button of this page";
}

TEST(ConsoleSink, LogicLinesReachTheSinkAndNoSinkDropsThem) {
    std::vector<std::string> lines;
    // console_sink() returns the sink by reference, so this assignment installs it globally; the
    // lambda holds lines by reference, which is why the sink is cleared before lines goes out of
    // scope.
    console_sink() = [&lines](std::string_view line) { lines.emplace_back(line); };
    console_out("one line");
    // With the sink set to nullptr, console_out drops the line instead of failing.
    console_sink() = nullptr;
    console_out("dropped");
    EXPECT_EQ(lines, std::vector<std::string>{"one line"});
}

}  // namespace
}  // namespace zark::test
