/*
 * Exercises the marked-events operations against shared global state: the whole-recording array
 * marked_events_global and the loaded split's view of it in channel ch::marked_events of
 * graph_data. Each test loads a fixture, seeds values with set_channel or set_global, fills
 * marked_event_controls text boxes, runs one operation, then checks both arrays and what the
 * ScriptedUi showed. Storing copies the split's channel into the global array at the split's first
 * point, and refreshing copies it back. Tests that compare the two arrays therefore depend on
 * which of these an operation does first. Tests that loop reload the fixture at the top of each
 * case.
 */
#include <gtest/gtest.h>

#include "core/binary_io.h"
#include "markers/gme_file.h"
#include "markers/marked_events.h"
#include "markers/pending_hooks.h"
#include "markers/state.h"
#include "marker_fixture.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark::test {
namespace {

using Values = std::vector<std::int32_t>;

// Returns the global values in the half-open range [from, to), so (49, 53) gives points 49, 50, 51
// and 52.
Values global_values(std::int64_t from, std::int64_t to) {
    Values v(static_cast<std::size_t>(to - from));
    marked_events_global.read(from, to - from, v.data());
    return v;
}

// Writes v from point from onward, so set_global(0, {2, 1, 2}) sets points 0..2.
void set_global(std::int64_t from, const Values& v) {
    marked_events_global.write(from, static_cast<std::int64_t>(v.size()), v.data());
}

// Runs of `value` of the given widths, separated by 5 zeros, from `from`.
Values bands(const std::vector<int>& widths, int value) {
    // Every width is followed by 5 zeros, the last one too, so {2, 3} with value 1 gives 2 ones, 5
    // zeros, 3 ones and 5 zeros, 15 values in all. The zeros keep each run a separate band.
    Values v;
    for (int width : widths) {
        v.insert(v.end(), width, value);
        v.insert(v.end(), 5, 0);
    }
    return v;
}

// Loops below reassign w from load_marker_fixture so each case starts from a fresh load.
class MarkedEvents : public ::testing::Test {
protected:
    // Splits of 100 points over 400; split 2 loaded (offset 0 is point 50).
    SplitWindow w = load_marker_fixture(100, 400, 2);
};

TEST_F(MarkedEvents, StoreAndRefreshMoveTheSplitAtItsStart) {
    // Split offset 0 is point 50, so offsets 0..2 land on points 50..52 and offset 99 lands on
    // point 149. Points 49 and 150, just outside the split, stay 0, so the store copies exactly
    // the split's 100 points.
    set_channel(ch::marked_events, 0, {4, 0, 5});
    set_channel(ch::marked_events, 99, {7});
    store_split_marked_events(w);
    EXPECT_EQ(global_values(49, 53), (Values{0, 4, 0, 5}));
    EXPECT_EQ(marked_events_global[149], 7);
    EXPECT_EQ(marked_events_global[150], 0);

    marked_events_global[60] = 9;
    // Refresh reads point 60 back into offset 10 (60 - 50).
    refresh_split_marked_events(w);
    EXPECT_EQ(graph_data.at(ch::marked_events, 10), 9);

    // The last split may reach past the recording: only the recording's points move.
    const SplitWindow last = SplitWindow::for_split(8, 100, 100, 380);
    // Offset 99 of this last split lies past the recording; storing it must leave the global array
    // at its 400 points.
    graph_data.set(ch::marked_events, 99, 3);
    store_split_marked_events(last);
    EXPECT_EQ(marked_events_global.size(), 400);
}

TEST_F(MarkedEvents, ValueBoxesShareOneValue) {
    // Each pair is box text and the value used: 0..9 are taken as written, while "10", "-1" and
    // non-numbers fall back to 1.
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"9", 9}, {"10", 1}, {"-1", 1}, {"x", 1}, {"4", 4}};
    for (auto [text, value] : cases) {
        EXPECT_EQ(set_marked_event_value_boxes(text), value) << text;
        // All three boxes get the text of the value used, so "10" leaves "1" in each.
        EXPECT_EQ(marked_event_controls.marked_events_category_value_tb, std::to_string(value));
        EXPECT_EQ(marked_event_controls.expression_build_marked_events_category_value_tb, std::to_string(value));
        EXPECT_EQ(marked_event_controls.bookmarks_me_value_tb, std::to_string(value));
    }
}

TEST_F(MarkedEvents, ClearingByValueAndEverything) {
    set_channel(ch::marked_events, 0, {1, 2, 1, 2, 1, 2});
    // Points 0..2 lie outside the loaded split (50..149), so changes there show the whole-file
    // clear also works on the global array.
    set_global(0, {2, 1, 2});
    marked_event_controls.expression_build_clear_all_marked_events_value_tb = "two";  // "1"
    clear_marked_events_with_value_whole_file(w);
    // The unreadable box is rewritten with the value actually used.
    EXPECT_EQ(marked_event_controls.expression_build_clear_all_marked_events_value_tb, "1");
    EXPECT_EQ(channel(ch::marked_events, 0, 6), (Values{0, 2, 0, 2, 0, 2}));
    EXPECT_EQ(global_values(0, 3), (Values{2, 0, 2}));

    marked_event_controls.expression_build_clear_marked_events_value_tb = "2";
    // The lines are given high first. Offsets 1 and 3 between them lose their 2s, and offset 5
    // outside keeps its 2.
    clear_marked_events_with_value_between_white_lines(w, WhiteLines{3, 1});
    EXPECT_EQ(channel(ch::marked_events, 0, 6), (Values{0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(global_values(0, 3), (Values{2, 0, 2}));

    set_channel(ch::marked_events, 0, {5, 6, 7, 8});
    // Both line points are included: offsets 1 and 2 are cleared, and offsets 0 and 3 are kept.
    clear_marked_events_between_white_lines(w, WhiteLines{1, 2});
    EXPECT_EQ(channel(ch::marked_events, 0, 4), (Values{5, 0, 0, 8}));
    clear_all_marked_events_whole_file(w);
    EXPECT_EQ(channel(ch::marked_events, 0, 4), (Values{0, 0, 0, 0}));
    EXPECT_EQ(global_values(0, 3), (Values{0, 0, 0}));
}

TEST_F(MarkedEvents, BandWidthClearingOverTheWholeFile) {
    struct Case {
        bool less_than;
        std::string x, y;
        std::vector<int> widths;     // bands of value 1 from point 0
        std::vector<int> survivors;  // widths left afterwards (0 = band cleared)
        std::string x_after, y_after;
    } cases[] = {
        {true, "1000", "1", {999, 1000}, {0, 1000}, "1000", "1"},
        {false, "1000", "1", {1000, 1001}, {1000, 0}, "1000", "1"},
        {true, "3", "1", {1, 2, 3}, {0, 0, 3}, "3", "1"},
        {true, "0", "1", {1, 2}, {1, 2}, "1", "1"},           // below 1 becomes 1: nothing is narrower
        {true, "1000", "10", {5, 6}, {5, 6}, "1000", "1"},    // Y outside 1..9: box reset, nothing cleared
        {true, "1000", "2", {5, 6}, {5, 6}, "1000", "2"},     // bands of another value stay
    };
    // With X=1000 in less-than mode the 999-wide band is cleared and the 1000-wide band kept. In
    // greater-than mode 1001 is cleared and 1000 kept, so both comparisons are strict.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x + " " + c.y + (c.less_than ? " <" : " >"));
        // Splits of 1000 points with split 1 loaded; its offset 0 is point 0, as the
        // channel-to-global check below relies on.
        w = load_marker_fixture(1000, 3000, 1);
        const Values before = bands(c.widths, 1);
        Values expected;
        // Expected values follow the bands layout: a cleared band's points become 0, and the
        // 5-zero gaps stay.
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            expected.insert(expected.end(), c.widths[i], c.survivors[i] ? 1 : 0);
            expected.insert(expected.end(), 5, 0);
        }
        set_global(0, before);
        // Refresh after seeding so the split already shows the bands; the clear is then checked on
        // both arrays.
        refresh_split_marked_events(w);
        set_band_clear_mode_whole_file(c.less_than);
        marked_event_controls.clear_me_whole_file_proximity_tb = c.x;
        marked_event_controls.clear_me_whole_file_proximity_me_val_tb = c.y;
        clear_marked_event_bands_whole_file(w);
        EXPECT_EQ(global_values(0, static_cast<std::int64_t>(expected.size())), expected);
        // The first 900 points lie in the loaded split, so the split must show the cleared array.
        EXPECT_EQ(channel(ch::marked_events, 0, 900), global_values(0, 900));
        // The boxes end up holding the values used: X "0" becomes "1", and an out-of-range Y
        // becomes "1".
        EXPECT_EQ(marked_event_controls.clear_me_whole_file_proximity_tb, c.x_after);
        EXPECT_EQ(marked_event_controls.clear_me_whole_file_proximity_me_val_tb, c.y_after);
    }
}

TEST_F(MarkedEvents, WholeFileOperationsKeepTheSplitsUnstoredEdits) {
    // An edit made in channel 87 since the split was last stored survives
    // every operation that refreshes the split from the whole-recording array.
    ScriptedUi ui;
    // Refresh, then set offset 30 (point 80 = 50 + 30) only in the channel, so the global array
    // lacks the edit until something stores the split.
    const auto edited = [&] {
        refresh_split_marked_events(w);
        graph_data.set(ch::marked_events, 30, 6);  // point 80, never stored
    };
    edited();
    clear_marked_event_bands_whole_file(w);
    EXPECT_EQ(graph_data.at(ch::marked_events, 30), 6);
    // Point 80 holding 6 shows the band clear stored the split before working on the global array.
    EXPECT_EQ(marked_events_global[80], 6);

    edited();
    // X=1 and Y=3 mark points at the start of the recording, outside the loaded split, so the edit
    // at point 80 is not overwritten there.
    marked_event_controls.mark_global_events_xyz_tbx = "1";
    marked_event_controls.mark_global_events_xyz_tby = "3";
    ASSERT_TRUE(mark_global_events(ui, w));
    EXPECT_EQ(graph_data.at(ch::marked_events, 30), 6);

    edited();
    band_marked_events(w, WhiteLines{}, BandingRange::whole_file);
    EXPECT_EQ(graph_data.at(ch::marked_events, 30), 6);

    edited();
    TempFolder folder("zark_marked_events");
    const auto gme = folder.path() / "store_first.gme";
    // incoming holds one value for each of the 400 recording points, with 2 at point 200.
    std::vector<std::uint8_t> incoming(400, 0);
    incoming[200] = 2;
    ASSERT_TRUE(write_file(gme, encode_gme(MarkedEvents_labels, incoming)));
    // The one question the load asks is answered Yes.
    ui.yes_no_answers = {true};
    ASSERT_TRUE(load_global_marked_events_file(ui, w, gme, true));
    EXPECT_EQ(graph_data.at(ch::marked_events, 30), 6);
    EXPECT_EQ(marked_events_global[200], 2);
}

TEST_F(MarkedEvents, BandWidthClearingBetweenTheWhiteLines) {
    // Bands starting from the lower line up to the point before the higher one
    // are measured to their end, even past the line.
    set_channel(ch::marked_events, 0, {1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 1, 1});
    set_band_clear_mode_white_lines(true);
    marked_event_controls.clear_me_white_lines_proximity_tb = "3";
    clear_marked_event_bands_between_white_lines(w, WhiteLines{10, 1});
    EXPECT_EQ(channel(ch::marked_events, 0, 12), (Values{1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1}));
    // Point 57 (offset 7) being 0 shows the clear stored the split; point 53 keeps its 1.
    EXPECT_EQ(marked_events_global[50 + 7], 0);  // stored
    EXPECT_EQ(marked_events_global[50 + 3], 1);
    // Each mode setter returns the caption for the mode it sets: false on white lines gives
    // "greater than", and true on the whole file gives "less than".
    EXPECT_EQ(set_band_clear_mode_white_lines(false),
              "Clear Marked Events between white lines with band-width greater than X of ME value Y");
    EXPECT_EQ(set_band_clear_mode_whole_file(true),
              "Clear Marked Events whole file with band-width less than X of ME value Y");
}

TEST_F(MarkedEvents, MergeFillsShortGapsBelowTheValue) {
    struct Case {
        Values in;
        std::string distance;
        Values out;
    } cases[] = {
        {{1, 0, 0, 1}, "3", {1, 1, 1, 1}},
        {{1, 0, 0, 1}, "2", {1, 0, 0, 1}},
        {{1, 2, 0, 1}, "3", {1, 2, 1, 1}},   // higher values stay
        {{1, 1, 0, 1}, "1", {1, 1, 0, 1}},   // distance 1 never fills
        {{1, 0, 1, 0, 0, 0, 1}, "2", {1, 1, 1, 0, 0, 0, 1}},
        {{1, 0, 1}, "abc", {1, 0, 1}},       // "1"
    };
    // Trace: in {1, 0, 0, 1} the marks at 0 and 3 are 3 apart, so distance 3 fills the gap and
    // distance 2 does not. In {1, 1, 0, 1} the marks at 1 and 3 are 2 apart, which is beyond
    // distance 1.
    for (const Case& c : cases) {
        // Each case runs once per answer. Yes merges the global array at point 300, outside the
        // loaded split 50..149. No merges the channel between lines at offsets 10 and 10 + n.
        for (bool whole : {true, false}) {
            SCOPED_TRACE(testing::PrintToString(c.in) + " d=" + c.distance + (whole ? " whole" : " lines"));
            w = load_marker_fixture(100, 400, 2);
            marked_event_controls.expression_build_marked_events_merge_tb = c.distance;
            ScriptedUi ui;
            ui.yes_no_answers = {whole};
            if (whole) {
                set_global(300, c.in);  // outside the loaded split
                merge_marked_events(ui, w, WhiteLines{0, 99}, false);
                EXPECT_EQ(global_values(300, 300 + static_cast<std::int64_t>(c.in.size())), c.out);
            } else {
                set_channel(ch::marked_events, 10, c.in);
                merge_marked_events(ui, w, WhiteLines{10, 10 + static_cast<std::int64_t>(c.in.size())}, false);
                EXPECT_EQ(channel(ch::marked_events, 10, 10 + static_cast<std::int64_t>(c.in.size())), c.out);
            }
            // shown[1] is the Yes/No question, and shown[0] is an item of kind "on_top" shown
            // before it.
            EXPECT_EQ(ui.shown[1].text, "Global merge of Marked Events (Yes) or just between the mouse white lines (No)?");
            EXPECT_EQ(ui.shown[0].kind, "on_top");
        }
    }
}

TEST_F(MarkedEvents, MergeOfAWholeRawFileAsksNothingAndWorksOnTheSplit) {
    set_channel(ch::marked_events, 0, {1, 0, 1});
    set_global(50, {1, 0, 1, 0});
    marked_event_controls.expression_build_marked_events_merge_tb = "5";
    ScriptedUi ui;
    // Passing true skips the question. The channel's {1, 0, 1} is merged, while the global array
    // holds {1, 0, 1, 0} at the same points.
    merge_marked_events(ui, w, WhiteLines{0, 5}, true);
    EXPECT_TRUE(ui.of_kind("question").empty());
    EXPECT_EQ(channel(ch::marked_events, 0, 3), (Values{1, 1, 1}));
}

TEST_F(MarkedEvents, MarkGlobalEventsChecksItsBoxes) {
    struct Case {
        std::string x, y, z, message;
    } cases[] = {
        {"5", "3", "1", "Please ensure that X < Y"},
        {"3", "3", "1", "Please ensure that X is not the same as Y"},
        {"0", "3", "1", "Please ensure your values are both > 0"},
        {"-2", "-1", "1", "Please ensure your values are both > 0"},
        {"1", "401", "1", "Please ensure your values are both <= total events within the file (400)"},
        {"1", "2", "10", "Please ensure that the Marked Events value is 1-9"},
        {"1", "2", "0", "Please ensure that the Marked Events value is 1-9"},
        {"1", "2", "", ""},  // Z "1"
        {"399", "400", "3", ""},
    };
    // Equal boxes get their own message, not the X < Y one. Valid boxes are 1-based, and the range
    // stops before Y: X=399, Y=400 marks only zero-based point 398. An empty Z marks with 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x + " " + c.y + " " + c.z);
        w = load_marker_fixture(100, 400, 2);
        marked_event_controls.mark_global_events_xyz_tbx = c.x;
        marked_event_controls.mark_global_events_xyz_tby = c.y;
        marked_event_controls.mark_global_events_xyz_tbz = c.z;
        ScriptedUi ui;
        const bool done = mark_global_events(ui, w);
        // Counts the nonzero points of the whole global array.
        const auto marked = marked_events_global.size() - marked_events_global.count(0);
        if (c.message.empty()) {
            EXPECT_TRUE(done);
            EXPECT_TRUE(ui.shown.empty());
            EXPECT_EQ(marked, 1);  // X to Y - 1: exactly one point
            const std::int64_t x = std::stoll(c.x);
            EXPECT_EQ(marked_events_global[x - 1], c.z.empty() ? 1 : std::stoi(c.z));
        } else {
            EXPECT_FALSE(done);
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].text, c.message);
            EXPECT_EQ(marked, 0);
        }
    }
    // The split shows the marks that fall inside it.
    marked_event_controls.mark_global_events_xyz_tbx = "51";
    marked_event_controls.mark_global_events_xyz_tby = "54";
    marked_event_controls.mark_global_events_xyz_tbz = "7";
    ScriptedUi ui;
    ASSERT_TRUE(mark_global_events(ui, w));
    EXPECT_EQ(channel(ch::marked_events, 0, 4), (Values{7, 7, 7, 0}));
}

TEST_F(MarkedEvents, BandingAroundCoreRuns) {
    // Small widths: A = 2 (value 2), core 1 at least 3 wide, C = 2 (value 5), conflict 3.
    struct Case {
        const char* name;
        BandingRange range;
        WhiteLines lines;
        Values in, out;
    } cases[] = {
        {"exactly the minimum width", BandingRange::current_split, {},
         {0, 0, 0, 1, 1, 1, 0, 0, 0}, {0, 2, 2, 1, 1, 1, 5, 5, 0}},
        {"one point short", BandingRange::current_split, {}, {0, 0, 0, 1, 1, 0, 0, 0}, {0, 0, 0, 1, 1, 0, 0, 0}},
        {"C value inside band A is a conflict", BandingRange::current_split, {},
         {0, 5, 0, 1, 1, 1, 0, 0, 0}, {0, 3, 2, 1, 1, 1, 5, 5, 0}},
        {"core value near: band left out", BandingRange::current_split, {},
         {1, 0, 1, 1, 1, 0, 1, 0}, {1, 0, 1, 1, 1, 0, 1, 0}},
        {"bands held to the split", BandingRange::current_split, {}, {0, 0, 1, 1, 1}, {2, 2, 1, 1, 1}},
        {"run reaching the white-line range end", BandingRange::white_lines, {0, 5},
         {0, 0, 0, 1, 1, 1, 1, 0}, {0, 0, 0, 1, 1, 1, 1, 0}},
        {"run inside the white lines", BandingRange::white_lines, {2, 7},
         {0, 0, 0, 1, 1, 1, 0, 0, 0}, {0, 2, 2, 1, 1, 1, 5, 5, 0}},
        {"whole file", BandingRange::whole_file, {}, {0, 0, 0, 1, 1, 1, 0, 0, 0}, {0, 2, 2, 1, 1, 1, 5, 5, 0}},
    };
    // Trace of the first row: the core run at offsets 3..5 is exactly B=3 wide, so the A=2 points
    // before it (1..2) get 2 and the C=2 points after it (6..7) get 5. In the conflict row, offset
    // 1 already holds the C value 5, so it becomes 3, while offset 2 still gets 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w = load_marker_fixture(100, 400, 2);
        marked_event_controls.marked_events_banding_panel_a_tb = "2";
        marked_event_controls.marked_events_banding_panel_b_tb = "3";
        marked_event_controls.marked_events_banding_panel_c_tb = "2";
        const auto n = static_cast<std::int64_t>(c.in.size());
        // The split's last points when the case runs to the split's end.
        const std::int64_t at = (std::string(c.name) == "bands held to the split") ? 100 - n : 0;
        set_channel(ch::marked_events, at, c.in);
        band_marked_events(w, c.lines, c.range);
        EXPECT_EQ(channel(ch::marked_events, at, at + n), c.out);
        if (c.range == BandingRange::whole_file) {
            // For whole-file banding the result is also stored from point 50, the split's first
            // point.
            EXPECT_EQ(global_values(50, 50 + n), c.out);
        }
    }
}

TEST_F(MarkedEvents, BandingBoxesFallBackToOne) {
    // Unparseable or empty boxes are rewritten as "1".
    marked_event_controls.marked_events_banding_panel_a_tb = "wide";
    marked_event_controls.marked_events_banding_conflict_tb = "";
    band_marked_events(w, WhiteLines{}, BandingRange::current_split);
    EXPECT_EQ(marked_event_controls.marked_events_banding_panel_a_tb, "1");
    EXPECT_EQ(marked_event_controls.marked_events_banding_conflict_tb, "1");
}

TEST_F(MarkedEvents, RunsBecomeBookmarks) {
    // Offsets 10..18 are points 60..68. The runs of 1 (60..62) and 2 (63..64) become categories 0
    // and 1, the run of 12 is skipped, and the 9 at 68 becomes category 8, so value v gives
    // category v - 1.
    set_channel(ch::marked_events, 10, {1, 1, 1, 2, 2, 0, 12, 12, 9});
    ScriptedUi ui;
    EXPECT_EQ(autocreate_bookmarks_in_split(ui, w), 3);
    EXPECT_EQ(table_spans(), (std::vector<Span>{{60, 62, 0}, {63, 64, 1}, {68, 68, 8}}));

    w = load_marker_fixture(100, 400, 2);
    set_channel(ch::marked_events, 10, {1, 1, 1, 2, 2, 0, 2, 2});
    marked_event_controls.autocreate_bookmarks_from_ME_value_n_btw_white_lines_tb = "2";
    // Lines at offsets 12 and 16: the runs of 2 starting at 13 and 16 are kept, and the second is
    // measured to 17, past the line.
    EXPECT_EQ(autocreate_bookmarks_between_white_lines_of_value(ui, w, WhiteLines{12, 16}), 2);
    EXPECT_EQ(table_spans(), (std::vector<Span>{{63, 64, 1}, {66, 67, 1}}));

    w = load_marker_fixture(100, 400, 2);
    set_channel(ch::marked_events, 10, {1, 1, 1, 2, 2, 0, 3});
    EXPECT_EQ(autocreate_bookmarks_between_white_lines_all_values(ui, w, WhiteLines{11, 16}), 2);  // the first run began before the line
    EXPECT_EQ(table_spans(), (std::vector<Span>{{63, 64, 1}, {66, 66, 2}}));

    w = load_marker_fixture(100, 400, 2);
    // With number_of_bookmarks set to 1, only the first of the two runs becomes a bookmark, and
    // the limit message is shown last.
    number_of_bookmarks = 1;
    set_channel(ch::marked_events, 10, {1, 0, 2});
    EXPECT_EQ(autocreate_bookmarks_in_split(ui, w), 1);
    EXPECT_EQ(ui.shown.back().text, "Bookmark count limit reached");
}

TEST_F(MarkedEvents, WholeFileRunsMustFitOneSplitWindow) {
    // Windows of 100 points start every 50: a run of 60 points from 120 fits
    // (window 100..199); one from 140 to 240 fits none.
    marked_events_global.fill(120, 180, 4);
    // Points 190..290 are 101 points, wider than a 100-point window, so this run fails and is
    // counted in the single failure message.
    marked_events_global.fill(190, 291, 6);
    marked_events_global.fill(395, marked_events_global.size(), 2);  // ends on the last point
    refresh_split_marked_events(w);  // the loaded split (points 50..149) shows them
    ScriptedUi ui;
    EXPECT_EQ(autocreate_bookmarks_whole_file(ui, w), 2);
    EXPECT_EQ(table_spans(), (std::vector<Span>{{120, 179, 3}, {395, 399, 1}}));
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.shown.back().text, "Failed to create 1 Bookmark(s)");
}

TEST_F(MarkedEvents, BookmarksBecomeMarkedEvents) {
    // Categories A, C and D shown in 2D get the numbers 1, 2 and 3.
    bookmark_categ_2d_enabled.fill(0);
    bookmark_categ_2d_enabled[0] = bookmark_categ_2d_enabled[2] = bookmark_categ_2d_enabled[3] = 1;
    // Category C is third in order but second among the enabled, so its span at points 40..52 gets
    // 2, and D gets 3.
    add_spans({{40, 52, 2}, {60, 61, 1}, {300, 301, 3}});
    std::vector<std::string> console;
    // The sink captures console by reference, so it is reset to nullptr below before the vector
    // goes out of scope.
    marker_console_sink = [&](const std::string& l) { console.push_back(l); };
    bookmark_controls.bookmark_export_start = "1";
    bookmark_controls.bookmark_export_stop = "99";  // held to the count
    mark_events_for_first_nine_enabled_categories(w);
    marker_console_sink = nullptr;
    // Points 39 and 53 stay 0, so both ends of a span are marked and nothing beyond them is.
    EXPECT_EQ(global_values(39, 54), (Values{0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0}));
    EXPECT_EQ(global_values(60, 62), (Values{0, 0}));  // category B is not shown
    EXPECT_EQ(global_values(300, 302), (Values{3, 3}));
    // Offsets 0..3 are points 50..53, so the split shows the marks of 50..52.
    EXPECT_EQ(channel(ch::marked_events, 0, 4), (Values{2, 2, 2, 0}));
    EXPECT_TRUE(marked_event_controls.exp_builder_marked_events_cb);
    ASSERT_EQ(console.size(), 14u);
    EXPECT_EQ(console[2], "Bookmark enabled --> 2");

    // Selecting B enables it, and since B comes before C and D it takes number 2. Its points
    // 60..61 are offsets 10..11.
    bookmark_controls.bookmark_category_combo = 1;  // B: now shown, number 2
    ScriptedUi ui;
    ASSERT_TRUE(mark_events_for_selected_category(ui, w));
    EXPECT_EQ(bookmark_categ_2d_enabled[1], 1);
    EXPECT_EQ(channel(ch::marked_events, 10, 12), (Values{2, 2}));

    // "12" is outside 0..9, so the value used is 1, and D's points 300..301 become 1.
    marked_event_controls.bookmarks_me_value_tb = "12";  // 1
    bookmark_controls.bookmark_category_combo = 3;
    convert_selected_category_to_marked_event_value(w);
    EXPECT_EQ(global_values(300, 302), (Values{1, 1}));
}

TEST_F(MarkedEvents, TenthEnabledCategoryIsRefused) {
    bookmark_categ_2d_enabled.fill(0);
    for (int c = 0; c < 9; ++c) bookmark_categ_2d_enabled[c] = 1;
    add_spans({{60, 61, 9}, {70, 71, 8}});
    ScriptedUi ui;
    bookmark_controls.bookmark_category_combo = 9;  // J becomes the tenth
    EXPECT_FALSE(mark_events_for_selected_category(ui, w));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text,
              "The selected category has too many enabled categories below it to turn this type into Marked Events. "
              "Please disable some categories and retry");
    // Offset 10 is point 60, J's span, which stays unmarked after the refusal.
    EXPECT_EQ(graph_data.at(ch::marked_events, 10), 0);
    bookmark_controls.bookmark_category_combo = 8;  // I is the ninth
    EXPECT_TRUE(mark_events_for_selected_category(ui, w));
    // I's span at point 70 (offset 20) gets 9, its rank among the enabled categories.
    EXPECT_EQ(graph_data.at(ch::marked_events, 20), 9);
}

TEST_F(MarkedEvents, LabelsColoursAndHistogram) {
    marked_event_controls.marked_event_label_tb[0] = "dive";
    marked_event_controls.marked_event_label_tb[9] = "unused";
    // Only the first nine boxes feed labels. The ninth box, left unset here, gives "ME-9", and box
    // 9 is ignored.
    update_ME_label_array();
    ASSERT_EQ(MarkedEvents_labels.size(), 9u);
    EXPECT_EQ(MarkedEvents_labels[0], "dive");
    EXPECT_EQ(MarkedEvents_labels[8], "ME-9");
    copy_marked_event_labels_to_categories();
    EXPECT_EQ(bookmark_category_names[0], "dive");
    // Category names beyond the nine labels keep their own names.
    EXPECT_EQ(bookmark_category_names[9], "Category J");

    EXPECT_EQ(marked_events_colours_array[0], (std::array<std::int32_t, 3>{255, 0, 0}));
    EXPECT_EQ(marked_events_colours_array[19], (std::array<std::int32_t, 3>{0, 70, 255}));
    ScriptedUi ui;
    ui.colour_answers = {Rgb{1, 2, 3}, Rgb{4, 5, 6}, std::nullopt};
    // Trace: asking with 12 writes slot 2 and returns 3, and asking with 20 writes slot 7 and
    // returns 8. The result is the slot plus one, or 0 on cancel with the colour left unchanged.
    EXPECT_EQ(pick_marked_event_colour(ui, 12), 3);
    EXPECT_EQ(marked_events_colours_array[2], (std::array<std::int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(pick_marked_event_colour(ui, 20), 8);
    EXPECT_EQ(marked_events_colours_array[7], (std::array<std::int32_t, 3>{4, 5, 6}));
    EXPECT_EQ(pick_marked_event_colour(ui, 1), 0);  // dialog cancelled
    EXPECT_EQ(marked_events_colours_array[0], (std::array<std::int32_t, 3>{255, 0, 0}));

    set_channel(ch::marked_events, 0, {1, 1});  // split point 0 is point 50
    marked_events_global[399] = 4;
    // Over points 0..400 each nonzero point counts once, whatever its value. The split's unstored
    // 1s at points 50..51 and the 4 at point 399 each give 1.
    hist_of_marked_events(w, 0, 400);
    std::array<std::int32_t, 400> expected{};
    expected[50] = expected[51] = expected[399] = 1;
    EXPECT_EQ(hist_of_marked_events_split, expected);
}

}  // namespace
}  // namespace zark::test
