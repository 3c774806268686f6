#include <gtest/gtest.h>

#include "core/state.h"
#include "markers/marked_events.h"
#include "markers/split_refresh.h"
#include "markers/state.h"
#include "marker_fixture.h"

namespace zark::test {
namespace {

// A split change as the loop makes it: store the leaving split's markers,
// clear the matrix, decode the new split (here: a fake decoder that writes
// channel 87 of the recording as it is in the file, all zero), refresh.
SplitWindow change_split(const SplitWindow& leaving, std::int64_t n) {
    markers_before_split_change(leaving);
    graph_data.clear();
    const SplitWindow loaded = SplitWindow::for_split(n, leaving.events_per_file, leaving.points, leaving.total_events);
    markers_after_split_load(loaded);
    return loaded;
}

TEST(MarkedEventsSurvive, SplitChangesBothWays) {
    SplitWindow w = load_marker_fixture(100, 400, 1);
    markers_after_split_load(w);
    set_channel(ch::marked_events, 60, {3, 3, 3});   // points 60..62: also in split 2
    set_channel(ch::marked_events, 10, {5});         // point 10: only in split 1

    w = change_split(w, 2);                          // split 2 starts at 50
    EXPECT_EQ(channel(ch::marked_events, 10, 13), (std::vector<std::int32_t>{3, 3, 3}));
    graph_data.set(ch::marked_events, 11, 0);        // cleared in split 2
    graph_data.set(ch::marked_events, 90, 8);        // point 140: only in split 2 and 3

    w = change_split(w, 3);                          // split 3 starts at 100
    EXPECT_EQ(graph_data.at(ch::marked_events, 40), 8);

    w = change_split(w, 1);
    EXPECT_EQ(graph_data.at(ch::marked_events, 10), 5);
    EXPECT_EQ(channel(ch::marked_events, 60, 63), (std::vector<std::int32_t>{3, 0, 3}));
}

TEST(MarkedEventsSurvive, WholeRecordingOperationAfterAnEditAndASplitChange) {
    SplitWindow w = load_marker_fixture(100, 400, 2);
    markers_after_split_load(w);
    graph_data.set(ch::marked_events, 5, 4);         // point 55, not yet stored
    clear_me_whole_file_proximity_button_lt = true;
    marked_event_controls.clear_me_whole_file_proximity_tb = "2";
    marked_event_controls.clear_me_whole_file_proximity_me_val_tb = "9";
    clear_marked_event_bands_whole_file(w);           // works on the array, refreshes the split
    w = change_split(w, 1);
    EXPECT_EQ(graph_data.at(ch::marked_events, 55), 4);
}

TEST(BookmarkChannels, FollowTheLoadedSplit) {
    SplitWindow w = load_marker_fixture(100, 400, 1);
    ASSERT_TRUE(add_bookmark(120, 130, 2));
    clear_and_regenerate_channel78_with_sorted_bookmarks(w);
    markers_after_split_load(w);
    EXPECT_EQ(graph_data.at(ch::bookmark_number, 99), 0);
    graph_data.set(ch::save_marker, 3, 255);
    w = change_split(w, 2);
    EXPECT_EQ(channel(ch::bookmark_number, 69, 82), (std::vector<std::int32_t>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(graph_data.at(ch::bookmark_category, 75), 2);
    EXPECT_EQ(graph_data.at(ch::save_marker, 3), 0);
}

TEST(SplitWindowFromState, SharedSplitLengthAndWhiteLines) {
    events_per_file = 1000;
    target_events = 1000;
    total_events = 4200;
    const SplitWindow w = loaded_split_window(4);
    EXPECT_EQ(w.first_point, 1500);
    EXPECT_EQ(w.end_point(), 2500);
    EXPECT_EQ(w.total_events, 4200);
    Left_extreme_value = 100;
    values_slider_value = 50;
    values2_slider_value = 20;
    const WhiteLines lines = current_white_lines();
    EXPECT_EQ(lines.lower(), 120);
    EXPECT_EQ(lines.higher(), 150);
    Left_extreme_value = values_slider_value = values2_slider_value = 0;
    events_per_file = 1000000;
    total_events = 0;
}

// Leaving the recording forgets its markers: a bookmark and a Marked Event made
// in it are gone, and a new load of the same length starts clean.
TEST(MarkersLeaveRecording, BookmarksAndMarkedEventsAreForgotten) {
    SplitWindow w = load_marker_fixture(100, 400, 1);
    markers_after_split_load(w);
    ASSERT_TRUE(add_bookmark(10, 20, 2));
    set_channel(ch::marked_events, 10, {4});
    markers_before_split_change(w);
    ASSERT_EQ(marked_events_global[10], 4);

    markers_leave_recording();
    EXPECT_TRUE(bookmark_table.empty());
    EXPECT_EQ(bookmark_combo_val, -1);
    EXPECT_EQ(bookmark_controls.number_of_bookmarks_tb, "0");
    EXPECT_TRUE(bookmark_controls.bookmark_export_start.empty());
    EXPECT_TRUE(marked_events_global.empty());
}

}  // namespace
}  // namespace zark::test
