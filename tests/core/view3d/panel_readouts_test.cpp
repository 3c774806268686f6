// The view's read-outs: shares of the split and recording on display (no
// division by a split or recording of 0 points), the horizontal lines'
// integrals with "UNBALANCED" only where the areas do not balance, and the
// Marked Events statistics: only values with a share above 0, "Unmarked"
// for 0, no NaN when the window is empty.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "markers/state.h"
#include "view3d/control_places.h"
#include "view3d/placement.h"
#include "view3d/large_panels.h"
#include "view3d/panel_readouts.h"
#include "view3d/state.h"
#include "vis/marked_event_pie.h"
#include "vis/state.h"

namespace zark {
namespace {

// Strips the lines to their text so whole layouts can be compared as string vectors.
std::vector<std::string> texts(const std::vector<ReadoutLine>& lines) {
    std::vector<std::string> out;
    for (const ReadoutLine& l : lines) out.push_back(l.text);
    return out;
}

TEST(PanelReadouts, PercentOfHasFourSignificantDigitsAndNeverDividesByZero) {
    struct Case {
        std::int64_t part, whole;
        const char* expected;
    };
    // The percentage keeps four significant digits, switching to exponent form for tiny shares: 2
    // / 3·10⁸ gives 6.667e-07. A whole of 0 or below gives "0".
    const Case cases[] = {
        {500, 1000, "50"},       {1, 3, "33.33"},  {123456, 1000000, "12.35"}, {1000000, 1000000, "100"},
        {0, 1000, "0"},          {10, 0, "0"},     {0, 0, "0"},                 {10, -5, "0"},
        {2, 300000000, "6.667e-07"},
    };
    for (const Case& c : cases) EXPECT_EQ(percent_of(c.part, c.whole), c.expected) << c.part << " of " << c.whole;
}

TEST(PanelReadouts, PercentageReadoutLinesAndPlace) {
    struct Case {
        PercentageInputs in;
        std::vector<std::string> expected;
        double x;
    };
    // The inputs are view width, height, window left and right, split points, recording points and
    // split number. In the first case, (600 − 100) / 1000 is 50 % of the split and 500 / 10000 is
    // 5 % of the recording. The expected x values fit 1.5 × width / height − 0.62: 1.5 × 1.6 −
    // 0.62 = 1.78.
    const Case cases[] = {
        {{1600, 1000, 100, 600, 1000, 10000, 3}, {"% display: 50", "% total:  5", "Split #:  3"}, 1.78},
        // Nothing on display and nothing loaded: "0", not NaN.
        {{800, 600, 0, 0, 0, 0, 0}, {"% display: 0", "% total:  0", "Split #:  0"}, 1.38},
        // A view of 0 pixels' height does not divide by 0 either.
        {{800, 0, 0, 10, 10, 20, 1}, {"% display: 100", "% total:  50", "Split #:  1"}, 400 * 3 - 0.62},
    };
    for (const Case& c : cases) {
        const auto lines = percentage_readout_layout(c.in);
        EXPECT_EQ(texts(lines), c.expected);
        ASSERT_EQ(lines.size(), 3u);
        for (const ReadoutLine& l : lines) EXPECT_NEAR(l.x, c.x, 1e-9);
        EXPECT_NEAR(lines[0].y, kPercentageReadoutTop, 1e-9);
        EXPECT_GT(lines[0].y, lines[1].y);
        EXPECT_GT(lines[1].y, lines[2].y);
    }
}

// The read-out sits in the top right corner, where the right-hand buttons
// run along the view's top: in views of several shapes no line's text may
// cover a button shown there.
TEST(PanelReadouts, PercentageReadoutClearOfTheButtonsAlongTheTop) {
    const std::array<std::array<int, 2>, 4> sizes{{{800, 600}, {1600, 1000}, {1000, 1000}, {1920, 800}}};
    for (const auto& [w, h] : sizes) {
        const ViewBox box = ViewBox::of(w, h);
        PercentageInputs in{w, h, 0, 123456, 1000000, 98765432, 12};
        for (const ReadoutLine& l : percentage_readout_layout(in)) {
            // The text's extent as the stroke font writes it.
            const double left = l.x - 0.01, right = l.x + 0.01 + l.text.size() * 0.12 * kReadoutTextSize;
            const double bottom = l.y - 0.05 * kReadoutTextSize, top = l.y + 0.2 * kReadoutTextSize;
            EXPECT_LT(right, box.half_width()) << l.text << " leaves the view " << w << "x" << h;
            for (const ControlPlace& row : window_control_places()) {
                // Only controls anchored to the window can meet a read-out fixed to the window's
                // corner.
                if (row.anchor != PlaceAnchor::Window) continue;
                // The read-out is not drawn while a large panel is open.
                if (large_panel_place_page(row).panel != LargePanel::None) continue;
                const ViewRect r = control_place_rect(row, box, nullptr);
                const bool overlap = left < r.right() && r.left() < right && bottom < r.top() && r.bottom() < top;
                EXPECT_FALSE(overlap) << "\"" << l.text << "\" covers " << row.name << " in " << w << "x" << h;
            }
        }
    }
}

TEST(PanelReadouts, IntegralsShowEachLineOnAndUnbalancedInRed) {
    struct Case {
        IntegralLine l1, l2;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{true, 1.5f, 2.25f, false},
         {},
         {"Integral1 above -- 1.500000", "Integral1 below -- -2.250000", "UNBALANCED"}},
        {{true, 1.0f, 1.0f, true}, {}, {"Integral1 above -- 1.000000", "Integral1 below -- -1.000000"}},
        // Line 2 alone, and its areas under its own captions.
        {{false, 9, 9, false}, {true, 0.5f, 0.0f, false},
         {"Integral2 above -- 0.500000", "Integral2 below -- 0.000000", "UNBALANCED"}},
        {{true, 1, 3, true}, {true, 4, 2, false},
         {"Integral1 above -- 1.000000", "Integral1 below -- -3.000000", "Integral2 above -- 4.000000",
          "Integral2 below -- -2.000000", "UNBALANCED"}},
    };
    for (const Case& c : cases) {
        const auto lines = integral_readout_layout(c.l1, c.l2);
        EXPECT_EQ(texts(lines), c.expected);
        // y starts above any line, so each line only has to sit lower than the one before it.
        double y = 10;
        for (const ReadoutLine& l : lines) {
            EXPECT_DOUBLE_EQ(l.x, -2.0);
            EXPECT_LT(l.y, y) << l.text << " not under the line before it";
            y = l.y;
            const bool red = l.text == "UNBALANCED";
            EXPECT_EQ(l.colour.r, 1.0f);
            EXPECT_EQ(l.colour.g, red ? 0.0f : 1.0f) << l.text;
            EXPECT_EQ(l.colour.b, red ? 0.0f : 1.0f) << l.text;
        }
    }
}

TEST(PanelReadouts, MarkedEventSharesCountValuesZeroToNine) {
    struct Case {
        std::vector<std::int32_t> values;
        std::array<float, kMarkedEventValues> expected;
    };
    const Case cases[] = {
        {{}, {}},
        {{0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 2, 2, 9}, {0.25f, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0.25f}},
        // Values outside 0 … 9 are not counted but the points are.
        {{0, 10, -1, 3}, {0.25f, 0, 0, 0.25f, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto shares = marked_event_shares(c.values);
        for (int k = 0; k < kMarkedEventValues; ++k) EXPECT_FLOAT_EQ(shares[k], c.expected[k]) << "value " << k;
    }
}

TEST(PanelReadouts, MarkedEventsStatsLines) {
    // Labels name values 1 to 9. Value 0 is shown as "Unmarked".
    const std::vector<std::string> labels{"Walk", "Run", "Fly", "Dive", "ME-5", "ME-6", "ME-7", "ME-8", "ME-9"};
    std::array<std::array<std::int32_t, 3>, 20> colours{};
    colours[0] = {255, 0, 0};
    colours[1] = {0, 255, 0};
    colours[8] = {0, 0, 255};
    struct Case {
        const char* name;
        std::vector<std::int32_t> window;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no Marked Events", std::vector<std::int32_t>(200, 0), {"2D data in-view", "Unmarked 200 (100.00 %)"}},
        {"empty window", {}, {"2D data in-view"}},
        {"mixed", {0, 0, 0, 1, 1, 2, 9, 9},
         {"2D data in-view", "Unmarked 3 (37.50 %)", "Walk 2 (25.00 %)", "Run 1 (12.50 %)", "ME-9 2 (25.00 %)"}},
        {"all marked", {2, 2}, {"2D data in-view", "Run 2 (100.00 %)"}},
    };
    for (const Case& c : cases) {
        const auto shares = marked_event_shares(c.window);
        MarkedEventsStatsInputs in;
        in.lists.push_back({"2D data in-view", shares, static_cast<double>(c.window.size())});
        in.labels = labels;
        in.colours = colours;
        const auto lines = marked_events_stats_layout(in);
        EXPECT_EQ(texts(lines), c.expected) << c.name;
        ASSERT_FALSE(lines.empty());
        EXPECT_FALSE(lines[0].swatch) << "the title has no swatch";
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].swatch) << lines[i].text;
            EXPECT_EQ(lines[i].text.find("nan"), std::string::npos);
        }
    }
    // Swatches: grey for 0, the value's colour (entry k − 1) otherwise.
    const std::vector<std::int32_t> window{0, 1, 9};
    const auto shares = marked_event_shares(window);
    MarkedEventsStatsInputs in;
    in.lists.push_back({"2D data in-view", shares, 3});
    in.labels = labels;
    in.colours = colours;
    const auto lines = marked_events_stats_layout(in);
    ASSERT_EQ(lines.size(), 4u);
    // Value 1 takes colour entry 0, which is red, and value 9 takes entry 8, which is blue.
    EXPECT_EQ(lines[1].swatch_colour.r, kUnmarkedSwatch.r);
    EXPECT_EQ(lines[1].swatch_colour.g, kUnmarkedSwatch.g);
    EXPECT_EQ(lines[2].swatch_colour.r, 1.0f);
    EXPECT_EQ(lines[2].swatch_colour.g, 0.0f);
    EXPECT_EQ(lines[3].swatch_colour.b, 1.0f);
    EXPECT_EQ(lines[3].swatch_colour.r, 0.0f);
}

TEST(PanelReadouts, MarkedEventsStatsGuardCountsAndListsInOrder) {
    const std::vector<std::string> labels{"A", "B", "C", "D", "E", "F", "G", "H", "I"};
    const std::array<float, 10> half{0.5f, 0.5f};
    const std::array<float, 3> short_shares{0, 0, 1};  // missing values count as 0
    const std::array<float, 10> nan_share{std::nanf(""), 1};
    MarkedEventsStatsInputs in;
    in.labels = labels;
    // A total of 0 makes every count 0, while the percentages still come from the shares.
    in.lists.push_back({"2D data in-view", half, 0});        // R − L = 0: counts 0
    in.lists.push_back({"Full split", short_shares, 40});
    // Value 0's NaN share is skipped. Value 1's share of 1 prints 100 %, and a NaN total gives a
    // count of 0.
    in.lists.push_back({"All file", nan_share, std::nan("")});
    EXPECT_EQ(texts(marked_events_stats_layout(in)),
              (std::vector<std::string>{"2D data in-view", "Unmarked 0 (50.00 %)", "A 0 (50.00 %)", "Full split",
                                        "B 40 (100.00 %)", "All file", "A 0 (100.00 %)"}));
}

TEST(PanelReadouts, InViewStatsCountTheVisibleWindowOfTheMarkedEventsChannel) {
    ASSERT_TRUE(graph_data.allocate(100));
    std::int32_t* me = graph_data.row(ch::marked_events);
    // The split holds 100 points, with value 1 marked on points 40 to 49.
    for (int i = 40; i < 50; ++i) me[i] = 1;
    // The window bounds are globals, so the test saves them here and restores them at the end.
    const std::int64_t l_was = Left_extreme_value, r_was = Right_extreme_value;
    struct Case {
        std::int64_t left, right;
        std::vector<std::string> expected;
    };
    const std::string walk = MarkedEvents_labels[0];
    // The window runs from left up to right, excluding right. 0 to 20 covers 20 points, 30 to 50
    // covers ten unmarked and ten marked, and 45 to 45 is empty.
    const Case cases[] = {
        {0, 20, {"2D data in-view", "Unmarked 20 (100.00 %)"}},
        {30, 50, {"2D data in-view", "Unmarked 10 (50.00 %)", walk + " 10 (50.00 %)"}},
        {45, 45, {"2D data in-view"}},
        // A window reaching past the split counts only the points held.
        {90, 150, {"2D data in-view", "Unmarked 10 (100.00 %)"}},
    };
    for (const Case& c : cases) {
        Left_extreme_value = c.left, Right_extreme_value = c.right;
        EXPECT_EQ(texts(marked_events_stats_from_globals()), c.expected) << c.left << " … " << c.right;
    }
    Left_extreme_value = l_was, Right_extreme_value = r_was;
    graph_data.release();
}

// The split's and the whole recording's lists follow the Marked Event pie
// builder's counts, each shown only while its pie is.
TEST(PanelReadouts, SplitAndWholeFileStatsFollowThePieBuilder) {
    ASSERT_TRUE(graph_data.allocate(100));
    std::int32_t* me = graph_data.row(ch::marked_events);
    for (int i = 40; i < 50; ++i) me[i] = 1;
    const std::int64_t l_was = Left_extreme_value, r_was = Right_extreme_value, t_was = target_events;
    Left_extreme_value = 0, Right_extreme_value = 20, target_events = 100;
    // The pie builder counts the whole 100-point split. The "Full split" list comes from those
    // counts, 90 unmarked and 10 marked, while the in-view list still covers points 0 to 20.
    count_marked_event_pie(me, 100, 0, 20);
    const std::string walk = MarkedEvents_labels[0];
    pie_full = 0;
    EXPECT_EQ(texts(marked_events_stats_from_globals()),
              (std::vector<std::string>{"2D data in-view", "Unmarked 20 (100.00 %)"}));
    // Setting pie_full adds the split's list after the in-view list.
    pie_full = 1;
    EXPECT_EQ(texts(marked_events_stats_from_globals()),
              (std::vector<std::string>{"2D data in-view", "Unmarked 20 (100.00 %)", "Full split",
                                        "Unmarked 90 (90.00 %)", walk + " 10 (10.00 %)"}));
    pie_full = 0;
    Left_extreme_value = l_was, Right_extreme_value = r_was, target_events = t_was;
    graph_data.release();
}

}  // namespace
}  // namespace zark
