/*
 * Tests how bookmarks in bookmark_table are drawn into the loaded split's marker channels of
 * graph_data: number, category, colour, gaps, save marker and behaviour category. Each test loads
 * 1000-point splits over 3000 points with split 2 loaded, adds bookmarks in recording points, runs
 * one fill or clear routine, and reads channels back at split offsets (point minus 500). A plain
 * point-by-point rule, reference_fill, is compared with the fill over random tables.
 */
#include <gtest/gtest.h>

#include <random>

#include "markers/marker_channels.h"
#include "markers/state.h"
#include "marker_fixture.h"

namespace zark::test {
namespace {

// E = 1000, split 2 loaded: its offset 0 is data point 500 of the recording.
class MarkerChannels : public ::testing::Test {
protected:
    SplitWindow w = load_marker_fixture(1000, 3000, 2);
    // The assertion stops the test if a bookmark is rejected, rather than letting it run with a
    // shorter table.
    void add(std::int64_t start, std::int64_t stop, int category) { ASSERT_TRUE(add_bookmark(start, stop, category)); }
};

TEST_F(MarkerChannels, BookmarkCoveringTheWholeSplitMarksItsOwnNumber) {
    // Colour packs box x as the low part and box z times 65536, so 255 and 51 give 255 + 51 *
    // 65536.
    bookmark_controls.bookmark_combo_x = "255";
    bookmark_controls.bookmark_combo_y = "0";
    bookmark_controls.bookmark_combo_z = "51";
    // Points 500..2000 cover all the split's points 500..1499, so every offset gets number 1 (the
    // first table entry) and category 3.
    add(500, 2000, 3);
    fill_bookmarker_channel_with_markers(2, w);
    EXPECT_EQ(channel(ch::bookmark_number, 0, 1000), std::vector<std::int32_t>(1000, 1));
    EXPECT_EQ(channel(ch::bookmark_category, 0, 1000), std::vector<std::int32_t>(1000, 3));
    EXPECT_EQ(graph_data.at(ch::bookmark_colour, 0), 255 + 51 * 65536);
    EXPECT_EQ(graph_data.at(ch::bookmark_colour, 999), 255 + 51 * 65536);
}

TEST_F(MarkerChannels, OverlapsCategoriesAndSplitWindows) {
    struct Case {
        const char* name;
        std::vector<Span> bookmarks;
        std::uint8_t shown_b;           // category B shown in 2D
        std::int64_t split;             // window the markers are drawn for
        std::vector<std::pair<std::int64_t, std::int32_t>> number;    // offset, channel 56
        std::vector<std::pair<std::int64_t, std::int32_t>> category;  // offset, channel 144
    } cases[] = {
        {"overlap", {{600, 700, 0}, {650, 800, 1}}, 1, 2,
         {{99, 0}, {100, 1}, {149, 1}, {150, 65535}, {200, 65535}, {201, 2}, {300, 2}, {301, 0}},
         {{149, 0}, {150, 1}, {200, 1}, {300, 1}}},
        {"unticked category", {{600, 700, 0}, {650, 800, 1}}, 0, 2,
         {{150, 1}, {200, 1}, {201, 0}, {300, 0}}, {{150, 0}, {250, 0}}},
        {"before and after the split", {{100, 520, 0}, {1490, 1700, 0}}, 1, 2,
         {{0, 1}, {20, 1}, {21, 0}, {989, 0}, {990, 2}, {999, 2}}, {}},
        {"window of split 3 inside loaded split 2", {{800, 1200, 0}}, 1, 3,
         {{300, 0}, {499, 0}, {500, 1}, {700, 1}, {701, 0}}, {}},
    };
    // Trace of "overlap": the bookmarks cover offsets 100..200 and 150..300. Offsets 150..200,
    // covered twice, get 65535; offsets 201..300 get 2; and category at 150 is the later
    // bookmark's 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w = load_marker_fixture(1000, 3000, 2);
        add_spans(c.bookmarks);
        bookmark_categ_2d_enabled[1] = c.shown_b;
        // Drawing for split 3 marks only bookmark points from 1000 on, placed at offsets 500..700
        // of the loaded split 2.
        fill_bookmarker_channel_with_markers(c.split, w);
        for (auto [p, v] : c.number) EXPECT_EQ(graph_data.at(ch::bookmark_number, p), v) << "offset " << p;
        for (auto [p, v] : c.category) EXPECT_EQ(graph_data.at(ch::bookmark_category, p), v) << "offset " << p;
    }
}

// The marker rule written the plain way: every shown bookmark, every point.
void reference_fill(const SplitWindow& w, std::vector<std::int32_t>& n56, std::vector<std::int32_t>& n144,
                    std::vector<std::int32_t>& n112) {
    // The table is walked in order. Number is the 1-based index the first time a point is covered
    // and 65535 on any later cover, while category and colour take the last cover's values.
    for (std::size_t k = 0; k < bookmark_table.size(); ++k) {
        const Bookmark& b = bookmark_table[k];
        if (!bookmark_categ_2d_enabled[b.category]) continue;
        for (std::int64_t p = b.start; p <= b.stop; ++p) {
            const std::int64_t i = p - w.first_point;
            if (i < 0 || i >= w.points) continue;
            n56[i] = n56[i] == 0 ? std::int32_t(k + 1) : 65535;
            n144[i] = b.category;
            n112[i] = packed_bookmark_colour(b.colour);
        }
    }
}

TEST_F(MarkerChannels, RandomOverlappingTablesMatchThePointByPointRule) {
    // The fixed seed makes every round's table repeatable.
    std::mt19937 gen(11);
    for (int round = 0; round < 20; ++round) {
        w = load_marker_fixture(1000, 3000, 2);
        std::uniform_int_distribution<int> start(300, 1600), length(0, 300), cat(0, 13), colour(0, 255);
        // Round r adds 1 + 3r bookmarks, starting between 300 and 1600 and up to 300 long, so many
        // reach past the split 500..1499.
        const int count = 1 + round * 3;
        for (int k = 0; k < count; ++k) {
            bookmark_controls.bookmark_combo_x = std::to_string(colour(gen));
            const int s = start(gen);
            add(s, s + length(gen), cat(gen));
        }
        // Category 5 is hidden, so skipping hidden categories is exercised.
        bookmark_categ_2d_enabled[5] = 0;
        // Odd rounds draw an unsorted table: the rule then still holds in table order.
        if (round % 2 == 0) clear_and_regenerate_channel78_with_sorted_bookmarks(w);
        fill_bookmarker_channel_with_markers(2, w);
        std::vector<std::int32_t> n56(1000), n144(1000), n112(1000);
        reference_fill(w, n56, n144, n112);
        EXPECT_EQ(channel(ch::bookmark_number, 0, 1000), n56) << "round " << round;
        EXPECT_EQ(channel(ch::bookmark_category, 0, 1000), n144) << "round " << round;
        EXPECT_EQ(channel(ch::bookmark_colour, 0, 1000), n112) << "round " << round;
    }
}

TEST_F(MarkerChannels, BookmarkLinesUseTheCategoryColourWhenAsked) {
    add(600, 610, 2);
    clear_save_and_bookmark_markers(w);
    fill_bookmark_lines(w);
    // Without the checkbox the line takes the bookmark's own colour; with it, the colour of
    // category C.
    EXPECT_EQ(graph_data.at(ch::bookmark_colour, 100), packed_bookmark_colour(bookmark_table[0].colour));
    colour_2D_by_category_cb_val = true;
    fill_bookmark_lines(w);
    EXPECT_EQ(graph_data.at(ch::bookmark_colour, 100), 255 * 65536);  // category C is blue
    // The stop point 610 is offset 110, which gets number 1.
    EXPECT_EQ(graph_data.at(ch::bookmark_number, 110), 1);
}

TEST_F(MarkerChannels, ClearingTouchesOnlyNumberGapsAndSaveMarker) {
    for (int c : {ch::bookmark_number, ch::bookmark_gaps, ch::save_marker, ch::bookmark_colour, ch::bookmark_category})
        graph_data.set(c, 5, 9);
    clear_save_and_bookmark_markers(w);
    EXPECT_EQ(graph_data.at(ch::bookmark_number, 5), 0);
    EXPECT_EQ(graph_data.at(ch::bookmark_gaps, 5), 0);
    EXPECT_EQ(graph_data.at(ch::save_marker, 5), 0);
    EXPECT_EQ(graph_data.at(ch::bookmark_colour, 5), 9);
    EXPECT_EQ(graph_data.at(ch::bookmark_category, 5), 9);
}

TEST_F(MarkerChannels, BehaviourChannelOnlyForBookmarksWhollyInsideTheSplit) {
    add(400, 700, 0);    // starts before the split
    add(600, 700, 2);    // inside: category C -> 3
    add(1400, 1499, 4);  // ends on the split's last point -> 5
    add(1450, 1500, 6);  // ends past it
    graph_data.set(ch::behaviour_category, 50, 77);
    // Only bookmarks whose start and stop both lie in 500..1499 are drawn, as category + 1. Stale
    // values such as the 77 are cleared first.
    populate_behaviour_channel72_with_bookmark_categories(w);
    EXPECT_EQ(graph_data.at(ch::behaviour_category, 50), 0);
    EXPECT_EQ(graph_data.at(ch::behaviour_category, 99), 0);
    EXPECT_EQ(graph_data.at(ch::behaviour_category, 100), 3);
    EXPECT_EQ(graph_data.at(ch::behaviour_category, 200), 3);
    EXPECT_EQ(graph_data.at(ch::behaviour_category, 201), 0);
    EXPECT_EQ(graph_data.at(ch::behaviour_category, 900), 5);
    EXPECT_EQ(graph_data.at(ch::behaviour_category, 949), 5);
    // The bookmark 1450..1500 ends past 1499, so offset 950 keeps the 5 from 1400..1499.
    EXPECT_EQ(graph_data.at(ch::behaviour_category, 950), 5);  // the later bookmark is not inside
}

TEST_F(MarkerChannels, GapChannelBetweenConsecutiveBookmarks) {
    add(600, 700, 0);
    add(800, 900, 0);
    add(1400, 1600, 0);  // the gap 900..1400 ends inside the split: drawn
    add(1700, 1800, 0);  // the gap 1600..1700 ends past the split: not drawn
    // Each gap runs from a bookmark's stop to the point before the next start, with 255. For
    // example, points 700..799 fill offsets 200..299 and points 900..1399 fill offsets 400..899. A
    // gap is drawn only when it ends inside the split.
    clear_and_regenerate_channel78_with_sorted_bookmarks(w);
    EXPECT_EQ(graph_data.at(ch::bookmark_gaps, 199), 0);
    EXPECT_EQ(graph_data.at(ch::bookmark_gaps, 200), 255);  // the stop point of the first bookmark
    EXPECT_EQ(graph_data.at(ch::bookmark_gaps, 299), 255);
    EXPECT_EQ(graph_data.at(ch::bookmark_gaps, 300), 0);
    EXPECT_EQ(graph_data.at(ch::bookmark_gaps, 400), 255);
    EXPECT_EQ(graph_data.at(ch::bookmark_gaps, 899), 255);
    EXPECT_EQ(graph_data.at(ch::bookmark_gaps, 900), 0);
    EXPECT_EQ(graph_data.at(ch::bookmark_gaps, 999), 0);
}

}  // namespace
}  // namespace zark::test
