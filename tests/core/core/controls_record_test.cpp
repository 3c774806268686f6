/*
 * Checks the helpers that fill and step a CONTROLS record. reset_controls_record must overwrite
 * earlier edits with fixed start values, including list sizes that hold after a second reset.
 * step_panel_scale and step_view_dim_mode move one field within its bounds, and
 * refresh_bookmark_list copies bookmark names only when they differ. The tests call these free
 * functions directly on a CONTROLS value, with no other setup.
 */
#include "core/controls_record.h"

#include <gtest/gtest.h>

namespace zark {
namespace {

// Fields are first set away from their start values, so each expectation shows that reset wrote
// the field rather than leaving a default.
TEST(ControlsRecord, ResetGivesTheStartValuesOfTheNamedMembers) {
    CONTROLS c;
    c.differential_range_text = "x";
    c.panel_scale = 0.2f;
    c.settings_menu_shown = false;
    c.marked_events_panel.bandwidth_lines_less = false;
    c.save_options.split_list.text = "zz";
    reset_controls_record(c);

    EXPECT_EQ(c.differential_range_text, "0005");
    EXPECT_EQ(c.panel_file_name, "Filename");
    EXPECT_FLOAT_EQ(c.panel_scale, 1.0f);
    EXPECT_EQ(c.view_dim_mode, 0);
    EXPECT_TRUE(c.settings_menu_shown);
    EXPECT_EQ(c.me_mark_every_step, 38);
    EXPECT_EQ(c.me_mark_every_offset, 0);
    EXPECT_EQ(c.global_me_change_from, 1);
    EXPECT_EQ(c.global_me_change_to, 2);
    EXPECT_TRUE(c.bookmark_panel_page[0]);
    EXPECT_FALSE(c.bookmark_panel_page[1]);
    EXPECT_TRUE(c.io_panel_page[0]);
    EXPECT_TRUE(c.save_range_split);
    EXPECT_FALSE(c.save_range_extremes);
    EXPECT_EQ(c.marked_events_panel.bandwidth_lines_text.text, "1000");
    EXPECT_EQ(c.marked_events_panel.bandwidth_file_text.text, "1000");
    EXPECT_TRUE(c.marked_events_panel.bandwidth_lines_less);
    EXPECT_TRUE(c.marked_events_panel.bandwidth_file_less);
    EXPECT_EQ(c.marked_events_panel.global_mark_from_text.text, "0");
    EXPECT_EQ(c.marked_events_panel.merge_proximity_text.text, "1");
    EXPECT_EQ(c.marked_events_panel.clear_whole_file.value, 1);
    EXPECT_EQ(c.save_options.split_list.text, "a-");
    EXPECT_EQ(c.save_options.suffix.text, "1");
    EXPECT_EQ((std::vector<std::string>{"MagX", "MayY", "MagZ"}), c.mag_axis_names);
    EXPECT_EQ((std::vector<std::string>{"AccX", "AccY", "AccZ"}), c.acc_axis_names);
    EXPECT_FLOAT_EQ(c.differential_amplitudes[0], 1.0f);
    EXPECT_FLOAT_EQ(c.differential_amplitudes[99], 1.0f);
}

TEST(ControlsRecord, DifferentialSlidersStartAtTheirValuesMaximaAndTexts) {
    CONTROLS c;
    reset_controls_record(c);
    struct Row { int value, maximum; const char* text; };
    // Each text is the value padded with spaces to four characters, so "1" becomes "1   ", as the
    // size check below requires.
    const Row rows[4] = {{10, 100, "10  "}, {10, 1000, "10  "}, {1, 100, "1   "}, {50, 100, "50  "}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.differential_sliders[i].value, rows[i].value);
        EXPECT_EQ(c.differential_sliders[i].maximum, rows[i].maximum);
        EXPECT_EQ(c.differential_sliders[i].text, rows[i].text);
        EXPECT_EQ(c.differential_sliders[i].text.size(), 4u);
    }
}

TEST(ControlsRecord, ActionListsHoldFiveAndFourEntriesAfterEveryReset) {
    CONTROLS c;
    reset_controls_record(c);
    c.bookmark_category_list[3] = "Renamed";
    // Resetting again must rebuild the lists rather than append to them. The sizes stay 5 and 4,
    // and the renamed category returns to "Category D".
    reset_controls_record(c);  // a second file is loaded
    ASSERT_EQ(c.bookmark_actions_items.size(), 5u);
    ASSERT_EQ(c.bookmark_file_actions_items.size(), 4u);
    EXPECT_EQ(c.bookmark_actions_items[0], "Delete Bookmarks < size (datapoints)");
    EXPECT_EQ(c.bookmark_actions_items[4], "Delete current selected Bookmark");
    EXPECT_EQ(c.bookmark_file_actions_items[3], "Export Bookmarked data in range + category (*.raw format)");
    ASSERT_EQ(c.bookmark_category_list.size(), 14u);
    EXPECT_EQ(c.bookmark_category_list.front(), "Category A");
    EXPECT_EQ(c.bookmark_category_list[3], "Category D");
    EXPECT_EQ(c.bookmark_category_list.back(), "Category N");
}

// One notch moves the scale by sensitivity / 50, then the result is clamped to [0.1, 1.0]. For
// example, 0.5 with -2 notches gives 0.5 - 2 * 0.1 = 0.3, and 0.15 with -1 notch gives 0.05, which
// is raised to 0.1.
TEST(ControlsRecord, PanelScaleStaysWithinTenthAndOne) {
    struct Case { float start; int notches; float sensitivity; float expected; };
    const Case cases[] = {
        {1.0f, 1, 5.0f, 1.0f},      // already at the top
        {0.5f, -100, 5.0f, 0.1f},   // far below the bottom
        {0.5f, 1, 5.0f, 0.6f},      // one notch of 5 / 50
        {0.5f, -2, 5.0f, 0.3f},
        {0.15f, -1, 5.0f, 0.1f},
    };
    for (const Case& k : cases) {
        CONTROLS c;
        c.panel_scale = k.start;
        step_panel_scale(c, k.notches, k.sensitivity);
        EXPECT_NEAR(c.panel_scale, k.expected, 1e-6) << k.start << " " << k.notches;
    }
}

// A fresh record starts at mode 0, and each step advances the mode by one, wrapping after 2.
TEST(ControlsRecord, DimModeCyclesAndModeTwoHidesVisualisations) {
    CONTROLS c;
    std::vector<int> seen;
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(c.view_dim_mode);
        shown.push_back(visualisations_shown(c));
        step_view_dim_mode(c);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, true}));
    // A mode outside 0..2 steps back to 0 instead of counting upward.
    c.view_dim_mode = 7;  // a value written from elsewhere
    step_view_dim_mode(c);
    EXPECT_EQ(c.view_dim_mode, 0);
}

// The return value tells whether the items were copied. A negative selection is raised to 0.
TEST(ControlsRecord, BookmarkRefreshCopiesOnChangeAndRaisesANegativeSelection) {
    CONTROLS c;
    c.bookmark_list_selection = -3;
    const std::vector<std::string> items{"b1", "b2", "b3"};
    EXPECT_TRUE(refresh_bookmark_list(c, items, 2));
    EXPECT_EQ(c.bookmark_list_selection, 0);
    EXPECT_EQ(c.bookmark_list_count, 2);
    EXPECT_EQ(c.bookmark_list_items, (std::vector<std::string>{"b1", "b2"}));
    // Identical names with the same count leave the record as it is and return false.
    EXPECT_FALSE(refresh_bookmark_list(c, items, 2));  // unchanged: nothing copied
    const std::vector<std::string> renamed{"b1", "B2", "b3"};
    EXPECT_TRUE(refresh_bookmark_list(c, renamed, 2));
    EXPECT_EQ(c.bookmark_list_items[1], "B2");
    // A count above the list length is cut to 3, and because the count changed, the call reports a
    // copy.
    EXPECT_TRUE(refresh_bookmark_list(c, items, 9));  // a count past the list is cut to it
    EXPECT_EQ(c.bookmark_list_count, 3);
}

}  // namespace
}  // namespace zark
