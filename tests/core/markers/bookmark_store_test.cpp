/*
 * Tests the operations on the in-memory bookmark table: sorting and listing, adding with a colour
 * typed into text boxes, merging by proximity, deleting by size, range, category or all, creating
 * one bookmark per minute or per two minutes from a calendar table, setting colours and
 * categories, going to a bookmark's split, the overview histogram, and captions built from
 * category names. The fixture loads a marker fixture of split size 1000 over 5000 points into
 * shared globals. Tests that loop over cases reload it so each case starts from an empty table.
 * Text boxes in bookmark_controls are set as strings to check parsing, clamping and defaults,
 * while ScriptedUi supplies yes/no answers and records every prompt.
 */
#include <gtest/gtest.h>

#include "core/controls_record.h"
#include "core/state.h"
#include "markers/bookmarks.h"
#include "markers/marker_channels.h"
#include "markers/state.h"
#include "marker_fixture.h"
#include "support/scripted_ui.h"
#include "vis/instances.h"
#include "display2d/state.h"
#include "vis/state.h"

namespace zark::test {
namespace {

// Category indices; index 0 carries the default name "Category A".
constexpr int A = 0, B = 1, C = 2;

class BookmarkStore : public ::testing::Test {
protected:
    SplitWindow w = load_marker_fixture(1000, 5000, 1);
};

// The sort is stable: the two bookmarks starting at 100 keep the order they were added in, A
// before C. List entries show data points one-based (start 50 is "D'point 51"), and each
// bookmark's order field becomes its index.
TEST_F(BookmarkStore, SortKeepsEqualStartsInOrderAndListsEveryBookmark) {
    add_spans({{100, 200, A}, {50, 60, B}, {100, 150, C}, {1500, 2100, A}});
    clear_and_regenerate_channel78_with_sorted_bookmarks(w);
    EXPECT_EQ(table_spans(), (std::vector<Span>{{50, 60, B}, {100, 200, A}, {100, 150, C}, {1500, 2100, A}}));
    const std::vector<std::string> expected{"Bookmark no. 1: Split: 1 D'point 51 to 61",
                                            "Bookmark no. 2: Split: 1 D'point 101 to 201",
                                            "Bookmark no. 3: Split: 1 D'point 101 to 151",
                                            "Bookmark no. 4: Split: 4 D'point 1501 to 2101"};
    EXPECT_EQ(bookmark_list_entries(w.events_per_file), expected);
    for (std::size_t k = 0; k < bookmark_table.size(); ++k) EXPECT_EQ(bookmark_table[k].order, int(k));
    // After the sort the last entry, index 3, is selected, and the panel selects that bookmark's
    // category, A.
    EXPECT_EQ(bookmark_combo_val, 3);
    // The view's bookmark panel shows the same selection and its category.
    EXPECT_EQ(controls.bookmark_list_selection, 3);
    EXPECT_EQ(controls.category_list_selection, A);
}

TEST_F(BookmarkStore, EmptyTableSortsToAnEmptyListWithoutSelection) {
    // A stale gap mark: regenerating must clear the bookmark_gaps channel even when there is no
    // bookmark to draw.
    graph_data.set(ch::bookmark_gaps, 10, 255);
    clear_and_regenerate_channel78_with_sorted_bookmarks(w);
    EXPECT_TRUE(bookmark_list_entries(w.events_per_file).empty());
    EXPECT_EQ(bookmark_combo_val, -1);
    EXPECT_EQ(graph_data.at(ch::bookmark_gaps, 10), 0);
}

TEST(BookmarkSplit, SplitShownForABookmark) {
    struct Case {
        std::int64_t start, stop, split;
    } cases[] = {
        {0, 10, 1},        {600, 700, 1},     // second half of split 1 stays in split 1
        {600, 1200, 2},    {1000, 1100, 3},   {1500, 1600, 3}, {1500, 2100, 4},
    };
    // Whole splits start at multiples of 1000 and take odd numbers (1 from 0, 3 from 1000). A
    // bookmark that runs out of its whole split goes to the half-shifted window that follows it:
    // 600–1200 gets 2 (from 500) and 1500–2100 gets 4 (from 1500), while 1500–1600 stays in 3.
    for (const Case& c : cases) EXPECT_EQ(bookmark_split(c.start, c.stop, 1000), c.split) << c.start << ".." << c.stop;
    EXPECT_EQ(bookmark_split(5, 9, 1), 1);  // no half split length: split 1
}

TEST_F(BookmarkStore, NewBookmarkTakesTheBoxColourAndSelectedCategory) {
    // Box values are read on a 0–255 scale and an unparsable value counts as 255, so the colour is
    // 1.0, 1.0 and 51 / 255 = 0.2, with an alpha of 0.5.
    bookmark_controls.bookmark_combo_x = "255";
    bookmark_controls.bookmark_combo_y = "not a number";
    bookmark_controls.bookmark_combo_z = "51";
    bookmark_controls.bookmark_category_combo = 4;
    ASSERT_TRUE(add_bookmark(10, 20));
    const Bookmark& b = bookmark_table.back();
    EXPECT_EQ(b.category, 4);
    EXPECT_DOUBLE_EQ(b.colour[0], 1.0);
    EXPECT_DOUBLE_EQ(b.colour[1], 1.0);
    EXPECT_DOUBLE_EQ(b.colour[2], 0.2);
    EXPECT_DOUBLE_EQ(b.colour[3], 0.5);
    // The export range is narrowed to the new bookmark, number 1 to 1.
    EXPECT_EQ(bookmark_controls.bookmark_export_start, "1");
    EXPECT_EQ(bookmark_controls.bookmark_export_stop, "1");

    // A limit equal to the current count: the add is refused and the table keeps its single entry.
    number_of_bookmarks = 1;
    EXPECT_FALSE(add_bookmark(30, 40));
    EXPECT_EQ(bookmark_table.size(), 1u);
}

TEST_F(BookmarkStore, MergeByProximity) {
    struct Case {
        const char* name;
        std::vector<Span> in;
        std::string proximity, range_start, range_stop;
        std::vector<Span> out;
    } cases[] = {
        {"gap of 5 merges", {{0, 10, A}, {15, 20, A}}, "5", "1", "2", {{0, 20, A}}},
        {"gap of 6 does not", {{0, 10, A}, {16, 20, A}}, "5", "1", "2", {{0, 10, A}, {16, 20, A}}},
        {"other category", {{0, 10, A}, {15, 20, B}}, "5", "1", "2", {{0, 10, A}, {15, 20, B}}},
        {"containing bookmark keeps its stop", {{0, 100, A}, {10, 20, A}}, "5", "1", "2", {{0, 100, A}}},
        {"chain", {{0, 10, A}, {12, 20, A}, {22, 30, A}, {40, 50, A}}, "5", "1", "4", {{0, 30, A}, {40, 50, A}}},
        {"only neighbours merge", {{0, 10, A}, {12, 20, B}, {22, 30, A}}, "5", "1", "3",
         {{0, 10, A}, {12, 20, B}, {22, 30, A}}},
        {"unsorted input", {{15, 20, A}, {0, 10, A}}, "5", "1", "2", {{0, 20, A}}},
        {"range of one bookmark", {{0, 10, A}, {15, 20, A}}, "5", "2", "2", {{0, 10, A}, {15, 20, A}}},
        {"range beyond the table", {{0, 10, A}, {15, 20, A}}, "5", "1", "3", {{0, 10, A}, {15, 20, A}}},
        {"unparsable proximity is 2", {{0, 10, A}, {12, 20, A}, {23, 30, A}}, "near", "1", "3",
         {{0, 20, A}, {23, 30, A}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloaded for each case so that counters and text boxes start fresh.
        w = load_marker_fixture(1000, 5000, 1);
        add_spans(c.in);
        bookmark_controls.bookmarks_merge_within_proximity_tb = c.proximity;
        bookmark_controls.bookmark_export_start = c.range_start;
        bookmark_controls.bookmark_export_stop = c.range_stop;
        merge_bookmarks(w);
        EXPECT_EQ(table_spans(), c.out);
        EXPECT_FALSE(merging_bookmarks);
        // The count box, the export stop and bookmark_index all follow the table's new length
        // after the merge.
        EXPECT_EQ(bookmark_controls.number_of_bookmarks_tb, std::to_string(c.out.size()));
        EXPECT_EQ(bookmark_controls.bookmark_export_stop, std::to_string(c.out.size()));
        EXPECT_EQ(bookmark_index, static_cast<int>(c.out.size()));
    }
}

TEST_F(BookmarkStore, MergeRedrawsTheMarkerChannels) {
    add_spans({{0, 10, A}, {15, 20, A}});
    clear_and_regenerate_channel78_with_sorted_bookmarks(w);
    // Before the merge, point 12 lies between the bookmarks and is marked in the gap channel, and
    // point 17 carries bookmark number 2.
    fill_bookmarker_channel_with_markers(1, w);
    EXPECT_EQ(graph_data.at(ch::bookmark_gaps, 12), 255);
    EXPECT_EQ(graph_data.at(ch::bookmark_number, 17), 2);
    bookmark_controls.bookmark_export_start = "1";
    bookmark_controls.bookmark_export_stop = "2";
    merge_bookmarks(w);
    // After merging 0–10 and 15–20 into 0–20, points 0 to 20 carry bookmark number 1 and point 21
    // carries none.
    std::vector<std::int32_t> expected(22, 1);
    expected[21] = 0;
    EXPECT_EQ(channel(ch::bookmark_number, 0, 22), expected);
    EXPECT_EQ(graph_data.at(ch::bookmark_gaps, 12), 0);
}

TEST_F(BookmarkStore, DeleteSmallerThanSize) {
    struct Case {
        std::string size;
        std::vector<Span> kept;
    } cases[] = {
        {"1", {{0, 48, A}, {100, 149, A}}},  // every bookmark holds at least one point
        {"50", {{100, 149, A}}},             // 49 points go, 50 stay
        {"abc", {{0, 48, A}, {100, 149, A}}},
        {"-5", {{0, 48, A}, {100, 149, A}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        w = load_marker_fixture(1000, 5000, 1);
        add_spans({{0, 48, A}, {100, 149, A}});
        bookmark_table[0].selected_mag_correction = 1;
        bookmark_controls.bookmark_delete_less_size_tb = c.size;
        delete_bookmarks_smaller_than(w);
        EXPECT_EQ(table_spans(), c.kept);
        // Deleting clears selected_mag_correction on every bookmark that remains, even where
        // nothing was removed.
        for (const Bookmark& b : bookmark_table) EXPECT_EQ(b.selected_mag_correction, 0);
    }
}

TEST_F(BookmarkStore, DeleteInRangeAsksAndHoldsTheRangeToTheTable) {
    add_spans({{0, 1, A}, {10, 11, B}, {20, 21, A}, {30, 31, A}});
    ScriptedUi ui;
    bookmark_controls.bookmark_export_start = "0";
    // Start "0" and the unparsable stop are held to the table, so the question reads "1 to 4".
    bookmark_controls.bookmark_export_stop = "x";  // 50, held to the count
    bookmark_controls.bookmark_category_combo = A;
    // The first call is refused and leaves all four bookmarks. The second removes the category A
    // bookmarks in range and keeps the one in B.
    ui.yes_no_answers = {false, true};
    delete_bookmarks_in_range_and_category(ui, w);
    EXPECT_EQ(bookmark_table.size(), 4u);
    delete_bookmarks_in_range_and_category(ui, w);
    EXPECT_EQ(table_spans(), (std::vector<Span>{{10, 11, B}}));
    const auto q = ui.of_kind("question");
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].text, "Delete bookmarks 1 to 4 in category: Category A ?");
    EXPECT_EQ(q[0].caption, "Delete ?");

    add_spans({{40, 41, A}, {50, 51, A}});
    bookmark_controls.bookmark_export_start = "2";
    bookmark_controls.bookmark_export_stop = "2";
    ui.yes_no_answers = {true};
    // The table is now 10–11, 40–41 and 50–51, so the range 2 to 2 removes 40–41 and the export
    // stop drops to the new count, 2.
    delete_bookmarks_in_range(ui, w);
    EXPECT_EQ(ui.shown.back().text, "Delete bookmarks 2 to 2?");
    EXPECT_EQ(table_spans(), (std::vector<Span>{{10, 11, B}, {50, 51, A}}));
    EXPECT_EQ(bookmark_controls.bookmark_export_stop, "2");
}

TEST_F(BookmarkStore, DeleteAllAndCurrent) {
    ScriptedUi ui;
    // An empty table returns before any question, even with asking requested.
    clear_all_bookmarks(ui, w, false);  // an empty table: nothing happens, nothing asked
    EXPECT_TRUE(ui.shown.empty());
    add_spans({{0, 1, A}, {10, 11, B}, {20, 21, C}});
    bookmark_combo_val_changed(1);
    delete_current_bookmark(w);
    EXPECT_EQ(table_spans(), (std::vector<Span>{{0, 1, A}, {20, 21, C}}));
    // The selection index stays at 1, which now holds 20–21, the bookmark after the one deleted.
    EXPECT_EQ(bookmark_combo_val, 1);  // the entry selected before, where it still exists

    // The first clear is declined and keeps both bookmarks; the second is accepted and also resets
    // the counters and clears the export start box.
    ui.yes_no_answers = {false, true};
    clear_all_bookmarks(ui, w, true);
    EXPECT_EQ(bookmark_table.size(), 2u);
    clear_all_bookmarks(ui, w, true);
    EXPECT_TRUE(bookmark_table.empty());
    EXPECT_TRUE(bookmark_list_entries(w.events_per_file).empty());
    EXPECT_EQ(bookmark_controls.number_of_bookmarks_tb, "0");
    EXPECT_EQ(bookmark_index, 0);
    EXPECT_EQ(bookmark_controls.bookmark_export_start, "");
    EXPECT_EQ(ui.shown.back().text, "Are you sure that you would like to delete all bookmarks?");
    EXPECT_EQ(ui.shown.back().caption, "Delete all bookmarks in memory?");
}

// Minute of each point of a 1 Hz recording starting at 10:00:30.
DayCounterTable minutes_from_half_past(std::int64_t points) {
    // Six planes of `points` values each, stored plane after plane, so the value of point p in
    // plane k is at k × points + p. The hour and date planes stay 0.
    std::vector<std::int16_t> planes(static_cast<std::size_t>(6 * points), 0);
    for (std::int64_t p = 0; p < points; ++p) {
        planes[static_cast<std::size_t>(kPlaneMinute * points + p)] = static_cast<std::int16_t>(((30 + p) / 60) % 60);
        planes[static_cast<std::size_t>(kPlaneSecond * points + p)] = static_cast<std::int16_t>((30 + p) % 60);
    }
    return DayCounterTable::from_planes(planes);
}

TEST_F(BookmarkStore, BookmarksPerMinuteFromTheNextWholeMinute) {
    struct Case {
        int combo;
        std::int64_t left_line;
        std::vector<Span> made;
    } cases[] = {
        {0, 0, {{30, 89, A}, {90, 149, A}, {150, 209, A}, {210, 269, A}}},
        {1, 0, {{30, 149, A}, {150, 269, A}}},
        {0, 100, {{150, 209, A}, {210, 269, A}}},
        {0, 280, {}},  // no minute change after the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo * 1000 + c.left_line);
        w = load_marker_fixture(1000, 300, 1);
        bookmark_controls.bookmarks_autocreate_hours_combo = c.combo;
        ScriptedUi ui;
        const auto minutes = minutes_from_half_past(300);
        EXPECT_EQ(create_bookmarks_per_minute(ui, w, minutes, c.left_line), std::int64_t(c.made.size()));
        EXPECT_EQ(table_spans(), c.made);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, "Done!");
    }
}

TEST_F(BookmarkStore, MinutesComeFromTheCalendarsMinutePlane) {
    // Hour and second change at every point, the minute every other point:
    // only the minute plane starts bookmarks.
    std::vector<std::int16_t> planes(6 * 8, 0);
    for (int i = 0; i < 8; ++i) {
        planes[kPlaneHour * 8 + i] = static_cast<std::int16_t>(i);
        planes[kPlaneSecond * 8 + i] = static_cast<std::int16_t>(7 - i);
        planes[kPlaneMinute * 8 + i] = static_cast<std::int16_t>(10 + i / 2);
    }
    bookmark_controls.bookmarks_autocreate_hours_combo = 0;
    ScriptedUi ui;
    EXPECT_EQ(create_bookmarks_per_minute(ui, w, DayCounterTable::from_planes(planes), 0), 2);
    EXPECT_EQ(table_spans(), (std::vector<Span>{{2, 3, A}, {4, 5, A}}));
}

TEST_F(BookmarkStore, BookmarksPerMinuteAsksFirstAndReportsAFullTable) {
    const auto minutes = minutes_from_half_past(300);
    add_spans({{0, 1, B}});
    ScriptedUi ui;
    // The first answer declines and nothing is made. The second accepts, and a limit of 3 with one
    // bookmark present leaves room for 2.
    ui.yes_no_answers = {false, true};
    EXPECT_EQ(create_bookmarks_per_minute(ui, w, minutes, 0), 0);
    EXPECT_EQ(ui.shown.back().caption, "Proceed?");
    number_of_bookmarks = 3;
    EXPECT_EQ(create_bookmarks_per_minute(ui, w, minutes, 0), 2);
    const auto messages = ui.of_kind("message");
    // The two minutes after the limit is reached are each refused with their own message, before
    // the final "Done!".
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, "Bookmark count limit reached");
    EXPECT_EQ(messages[1].text, "Bookmark count limit reached");
    EXPECT_EQ(messages[2].text, "Done!");
}

TEST_F(BookmarkStore, ColourAndCategorySetOnTheSelectedBookmark) {
    add_spans({{0, 1, A}, {10, 11, A}});
    bookmark_combo_val_changed(0);
    // Values above 255 are clamped and unparsable ones become 255, and the clamped values are
    // written back into the boxes. Colour and category go only to the selected bookmark, index 0.
    bookmark_controls.bookmark_combo_x = "300";
    bookmark_controls.bookmark_combo_y = "abc";
    bookmark_controls.bookmark_combo_z = "51";
    bookmark_controls.bookmark_category_combo = C;
    set_bookmark_colour(w);
    EXPECT_EQ(bookmark_controls.bookmark_combo_x, "255");
    EXPECT_EQ(bookmark_controls.bookmark_combo_y, "255");
    EXPECT_EQ(bookmark_controls.bookmark_combo_z, "51");
    EXPECT_DOUBLE_EQ(bookmark_table[0].colour[2], 0.2);
    EXPECT_EQ(bookmark_table[0].category, C);
    EXPECT_EQ(bookmark_table[1].category, A);

    // The category colour is clamped the same way: "-4" becomes 0 and "x" becomes 255.
    bookmark_controls.bookmark_categ_combo_x = "1";
    bookmark_controls.bookmark_categ_combo_y = "-4";
    bookmark_controls.bookmark_categ_combo_z = "x";
    set_bookmark_category_colour(w);
    EXPECT_EQ(bookmark_categ_colour_array[C], (std::array<std::int32_t, 3>{1, 0, 255}));
    EXPECT_EQ(bookmark_controls.bookmark_categ_combo_y, "0");

    bookmark_controls.bookmark_lock_cb = true;
    bookmark_combo_val_changed(0);
    bookmark_controls.bookmark_category_combo = B;
    bookmark_category_set(w);
    EXPECT_EQ(bookmark_table[0].category, B);
    EXPECT_EQ(bookmark_combo_val, 0);  // locked to the bookmark
    EXPECT_EQ(bookmark_controls.bookmark_combo_x, "255");
}

int g_category_rebuilds = 0;
// Counts the builder calls for visualisation type 1 while it stands in for the real builder.
void count_category_rebuild(int) { ++g_category_rebuilds; }

// Replaces the type 1 builder with the counter and sets up two type 1 instances, only the first
// active. The shared tables, instances and extremes are restored at the end because they outlive
// the test.
TEST_F(BookmarkStore, SettingACategoryRebuildsTheActiveInstancesOverTheExtremes) {
    add_spans({{1500, 1600, A}});
    VisTypeEntry& entry = vis_type_table()[1];
    ASSERT_EQ(entry.type, 1);
    const VisTypeEntry saved = entry;
    const auto saved_instances = myViz;
    const int saved_created = myVizCreated;
    entry.builder = count_category_rebuild;
    myVizCreated = 2;
    myViz[0] = Visualisation{};
    myViz[0].vis_type = 1;
    myViz[0].vis_active = true;
    myViz[1] = Visualisation{};
    myViz[1].vis_type = 1;  // not active: left alone
    Left_extreme_value = 100;
    Right_extreme_value = 900;
    g_category_rebuilds = 0;
    // The visualisations follow the bookmarks as the loop has them do.
    const auto followed = subscribe_visualisations(notifications());

    bookmark_combo_val_changed(0);
    bookmark_controls.bookmark_category_combo = B;
    bookmark_category_set(w);
    // Only the active instance is rebuilt, and its data range is taken from the left and right
    // extremes, 100 to 900.
    EXPECT_EQ(g_category_rebuilds, 1);
    EXPECT_EQ(myViz[0].data_start_event, 100);
    EXPECT_EQ(myViz[0].data_stop_event, 900);

    entry = saved;
    myViz = saved_instances;
    myVizCreated = saved_created;
    Left_extreme_value = Right_extreme_value = 0;
}

TEST_F(BookmarkStore, GoToBookmarksSplitAsksTheLoopToLoadIt) {
    add_spans({{1500, 1600, A}, {1500, 2100, A}});
    load_new_data = false;
    selecting_data_split_value = 1;
    bookmark_combo_val_changed(0);
    // The split numbers follow bookmark_split: 1500–1600 stays in 3 and 1500–2100 goes to 4.
    EXPECT_EQ(go_to_bookmark_split(w), 3);
    EXPECT_TRUE(load_new_data);
    EXPECT_EQ(selecting_data_split_value, 3);
    load_new_data = false;
    bookmark_combo_val_changed(1);
    EXPECT_EQ(go_to_bookmark_split(w), 4);
    EXPECT_TRUE(load_new_data);
    EXPECT_EQ(selecting_data_split_value, 4);
    load_new_data = false;
    // With no selection the call returns 0 and leaves both the load request and the split value
    // untouched.
    bookmark_combo_val_changed(-1);
    EXPECT_EQ(go_to_bookmark_split(w), 0);
    EXPECT_FALSE(load_new_data);  // nothing selected: no load
    EXPECT_EQ(selecting_data_split_value, 4);
}

TEST_F(BookmarkStore, OverviewHistogramCountsBookmarksStartingInTheRange) {
    add_spans({{50, 120, A}, {100, 199, A}, {150, 500, B}, {450, 460, A}});
    // One bin per point of the range 0 to 399. Each bookmark starting in the range adds 1 over its
    // span, cut at the last bin. 450–460 starts outside the range and adds nothing.
    hist_of_bookmarks(0, 400);
    std::array<std::int32_t, 400> expected{};
    for (int i = 50; i <= 120; ++i) ++expected[i];
    for (int i = 100; i <= 199; ++i) ++expected[i];
    for (int i = 150; i <= 399; ++i) ++expected[i];  // its stop lies past the range: the last bin
    EXPECT_EQ(hist_of_bookmarks_split, expected);
    // An empty range leaves every bin at 0, so earlier counts are not kept.
    hist_of_bookmarks(10, 10);
    EXPECT_EQ(hist_of_bookmarks_split, (std::array<std::int32_t, 400>{}));
}

TEST_F(BookmarkStore, CategoryNamesFeedTheCaptionsAndActionItems) {
    std::vector<std::string> names;
    for (int c = 0; c < kBookmarkCategories; ++c) names.push_back("Beh " + std::to_string(c));
    bookmark_controls.bookmark_category_combo = 2;
    // Every caption and action item uses the name of the category selected in the combo, index 2.
    EXPECT_EQ(update_bookmark_categories_list_function(names),
              "\"Mark Events\" for all Bookmarks of category: Beh 2 in range to its enabled number");
    EXPECT_EQ(delete_bookmark_action_items()[1], "Delete bookmarks in range and category: Beh 2");
    EXPECT_EQ(load_save_bookmark_action_items()[3], "Export bookmarked data in range + category: Beh 2 (*.raw format)");
    export_all_bookmarks_as_raw_val = 0;
    // The action only raises the flag; the export itself runs later.
    run_load_save_bookmark_action(2);  // the loop runs the .raw export of the bookmarks
    EXPECT_EQ(export_all_bookmarks_as_raw_val, 1);
    export_all_bookmarks_as_raw_val = 0;
}

}  // namespace
}  // namespace zark::test
