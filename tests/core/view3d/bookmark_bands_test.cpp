// The bookmark bands' runs, colours, extent and options, without GL.
#include "view3d/bookmark_bands.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "channels/state.h"
#include "core/control_store.h"
#include "core/state.h"
#include "markers/state.h"
#include "view3d/state.h"

namespace zark {
namespace {

// Compares all four fields, so a band with the right extent but the wrong bookmark number or
// category fails.
bool same(const BookmarkBand& a, const BookmarkBand& b) {
    return a.first == b.first && a.last == b.last && a.value == b.value && a.category == b.category;
}

TEST(BookmarkBandRuns, OneBandPerRunOfEqualNumbersClippedToTheWindow) {
    //                                 0  1  2  3  4  5  6  7  8      9     10 11
    const std::vector<std::int32_t> n{1, 1, 0, 2, 2, 2, 3, 0, 65535, 65535, 4, 4};
    // Categories are constant within each run of n, and points holding 0 in n form no band
    // (indices 2 and 7 appear in no expected band).
    const std::vector<std::int32_t> c{5, 5, 0, 7, 7, 7, 1, 0, 2, 2, 9, 9};
    struct Case {
        std::int64_t left, right;
        std::vector<BookmarkBand> expected;
    };
    // Windows are inclusive at both ends; a single zero point (2..2) and a reversed window (7..3)
    // both give no bands.
    const Case cases[] = {
        // Touching runs of different numbers stay apart; overlaps are a run of their own.
        {0, 11, {{0, 1, 1, 5}, {3, 5, 2, 7}, {6, 6, 3, 1}, {8, 9, 65535, 2}, {10, 11, 4, 9}}},
        // A run that began left of the window starts at its left end ...
        {4, 8, {{4, 5, 2, 7}, {6, 6, 3, 1}, {8, 8, 65535, 2}}},
        // ... and one that goes on past it stops at the right end.
        {0, 4, {{0, 1, 1, 5}, {3, 4, 2, 7}}},
        {2, 2, {}},
        // A window reaching past the channel is cut to the channel.
        {9, 40, {{9, 9, 65535, 2}, {10, 11, 4, 9}}},
        {-5, 0, {{0, 0, 1, 5}}},
        {7, 3, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.left << ".." << k.right);
        // n and c are indexed together by point, so a band's category comes from c over the same
        // points.
        const auto got = bookmark_bands(n, c, k.left, k.right);
        ASSERT_EQ(got.size(), k.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(same(got[i], k.expected[i])) << "band " << i << ": " << got[i].first << ".." << got[i].last
                                                     << " value " << got[i].value << " category " << got[i].category;
    }
    // Without a category channel the category is 0.
    const auto plain = bookmark_bands(n, {}, 0, 1);
    // Window 0..1 covers only the run of 1s, so exactly one band is expected.
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].category, 0);
}

// bookmark_table and the category colour array are globals; the fixture saves them before and
// restores them after each test so other tests see them unchanged.
class BookmarkBandColours : public ::testing::Test {
protected:
    void SetUp() override {
        saved_table_ = bookmark_table;
        saved_colours_ = bookmark_categ_colour_array;
        bookmark_table.clear();
        Bookmark b;
        // Bookmark numbers look up this table from 1: value 1 reads this first entry's colour and
        // value 2 the second (see the colour test below).
        b.colour = {0.1, 0.6, 0.9, 0.5};
        bookmark_table.push_back(b);
        b.colour = {1.0, 0.0, 0.2, 0.5};
        bookmark_table.push_back(b);
        // Category colours are held as 0–255 bytes; {255, 51, 0} reads back as 1.0, 0.2, 0.0 since
        // 51 / 255 = 0.2.
        bookmark_categ_colour_array[3] = {255, 51, 0};
    }
    void TearDown() override {
        bookmark_table = saved_table_;
        bookmark_categ_colour_array = saved_colours_;
    }
    static void expect(BandColour c, float r, float g, float b) {
        EXPECT_FLOAT_EQ(c.r, r);
        EXPECT_FLOAT_EQ(c.g, g);
        EXPECT_FLOAT_EQ(c.b, b);
    }
    std::vector<Bookmark> saved_table_;
    decltype(bookmark_categ_colour_array) saved_colours_{};
};

TEST_F(BookmarkBandColours, ByBookmarkByCategoryOrPlain) {
    // Fields in order: first, last, value, category, so this band is bookmark 2 in category 3.
    const BookmarkBand second{0, 4, 2, 3};
    BookmarkBandOptions o;
    // With neither option set, every band gets the plain colour 0.2, 0.2, 1.0.
    expect(bookmark_band_colour(second, o), 0.2f, 0.2f, 1.0f);
    o.by_category = true;
    expect(bookmark_band_colour(second, o), 1.0f, 0.2f, 0.0f);
    o.by_bookmark = true;  // the bookmark's own colour wins
    expect(bookmark_band_colour(second, o), 1.0f, 0.0f, 0.2f);
    // Value 1 takes the first table entry's colour, 0.1, 0.6, 0.9.
    expect(bookmark_band_colour({0, 4, 1, 3}, o), 0.1f, 0.6f, 0.9f);
}

TEST_F(BookmarkBandColours, NumbersThatNameNoBookmarkAreWhite) {
    BookmarkBandOptions by_bookmark;
    by_bookmark.by_bookmark = true;
    // With only two bookmarks in the table, 3 names none; the overlap marker and -1 name none
    // either, and all come out white.
    for (std::int32_t value : {kBookmarkOverlap, 3, -1}) {
        SCOPED_TRACE(value);
        expect(bookmark_band_colour({0, 1, value, 0}, by_bookmark), 1, 1, 1);
    }
    BookmarkBandOptions by_category;
    by_category.by_category = true;
    // Categories 14 and -2 are expected to give white when colouring by category.
    expect(bookmark_band_colour({0, 1, 1, 14}, by_category), 1, 1, 1);
    expect(bookmark_band_colour({0, 1, 1, -2}, by_category), 1, 1, 1);
}

TEST(BookmarkBandGeometry, PlacesPointsAcrossTheFrameAndOrdersTheEnds) {
    // Points map linearly from the window onto -2..2: 100 is the left end (-2), 200 the middle (0)
    // and 300 the right end (2).
    EXPECT_DOUBLE_EQ(bookmark_band_x(100, 100, 300), -2.0);
    EXPECT_DOUBLE_EQ(bookmark_band_x(200, 100, 300), 0.0);
    EXPECT_DOUBLE_EQ(bookmark_band_x(300, 100, 300), 2.0);
    EXPECT_DOUBLE_EQ(bookmark_band_x(5, 5, 5), 0.0);  // a one-point window divides by nothing
    struct Case { double end1, end2, bottom, top; };
    // The ends come back as bottom ≤ top whichever way round they are given; equal ends (-0.3,
    // -0.3) are widened to a band of height 0.1, giving top -0.2.
    for (const Case& k : {Case{0.25, 0.35, 0.25, 0.35}, Case{0.35, 0.25, 0.25, 0.35}, Case{-0.3, -0.3, -0.3, -0.2}}) {
        const BandEdges e = bookmark_band_edges(k.end1, k.end2);
        EXPECT_DOUBLE_EQ(e.bottom, k.bottom);
        EXPECT_NEAR(e.top, k.top, 1e-12);
    }
}

TEST(BookmarkBandOptionsFromStore, ReadsTheBookmarkPageBoxesAndTheViewExtent) {
    static constexpr PolledControl kPolled[] = {
        {"bookmarks_hide_cb", ControlKind::check_box},
        {"colour_2D_by_bookmark_cb", ControlKind::check_box},
        {"colour_2D_by_category_cb", ControlKind::check_box},
        {"bookmark_limit_lines_cb", ControlKind::check_box},
    };
    // No default controls are passed and the four boxes are polled, so every box starts unchecked.
    ControlStore store({}, kPolled);
    // The extent globals are saved here and restored at the end of the test so later tests see
    // their old values.
    const double saved1 = _3d_bookmarks_end1, saved2 = _3d_bookmarks_end2;
    _3d_bookmarks_end1 = -0.4;
    _3d_bookmarks_end2 = 0.6;
    BookmarkBandOptions o = bookmark_band_options(&store);
    EXPECT_FALSE(o.hide || o.by_bookmark || o.by_category || o.limit_lines);
    EXPECT_DOUBLE_EQ(o.end1, -0.4);
    EXPECT_DOUBLE_EQ(o.end2, 0.6);
    // A pointer to member lets one loop check that each box sets exactly its own flag, both on and
    // back off.
    struct Case { const char* name; bool BookmarkBandOptions::*flag; };
    for (const Case& k : {Case{"bookmarks_hide_cb", &BookmarkBandOptions::hide},
                          Case{"colour_2D_by_bookmark_cb", &BookmarkBandOptions::by_bookmark},
                          Case{"colour_2D_by_category_cb", &BookmarkBandOptions::by_category},
                          Case{"bookmark_limit_lines_cb", &BookmarkBandOptions::limit_lines}}) {
        SCOPED_TRACE(k.name);
        store.set_checked(k.name, true);
        o = bookmark_band_options(&store);
        EXPECT_TRUE(o.*k.flag);
        store.set_checked(k.name, false);
        EXPECT_FALSE(bookmark_band_options(&store).*k.flag);
    }
    // Without a window (no store) the bands are shown plainly.
    o = bookmark_band_options(nullptr);
    EXPECT_FALSE(o.hide || o.by_bookmark || o.by_category || o.limit_lines);
    _3d_bookmarks_end1 = saved1;
    _3d_bookmarks_end2 = saved2;
}

// The box's facts about the bookmark under the pointer, as the hover left them.
class BookmarkBox : public ::testing::Test {
protected:
    // The frequency text box and the magnetometer-selection check box are the only controls the
    // box lines read from the store.
    static constexpr PolledControl kPolled[] = {
        {"freq_det_val", ControlKind::text_box},
        {"opengl_mag_find_method_enable_bookmark_selection_cb", ControlKind::check_box},
    };
    // SetUp fills the hover globals as if the pointer were over bookmark 2 of category 4, points
    // 101..150 of split 3, 1101..1151 overall.
    void SetUp() override {
        saved_buttons_ = buttons;
        saved_split_ = current_split;
        saved_freq_ = global_sampling_freq;
        saved_name_ = bookmark_category_names[4];
        bookmark_2d_indicator_found = true;
        bookmark_2d_indicator_value = 2;
        bookmark_2d_indicator_category = 4;
        bookmark_category_names[4] = "Foraging";
        bookmark_2d_indicator_value_in_split_start = 101;
        bookmark_2d_indicator_value_in_split_stop = 150;
        bookmark_2d_indicator_start = 1101;
        bookmark_2d_indicator_stop = 1151;
        bookmark_2d_indicator_selected_mag_correction_found = true;
        bookmark_2d_indicator_selected_mag_correction = 1;
        current_split = 3;
        global_sampling_freq = 800;
        store_.set_text("freq_det_val", "40");
    }
    // The found flags are cleared so later tests start with no bookmark under the pointer.
    void TearDown() override {
        buttons = saved_buttons_;
        current_split = saved_split_;
        global_sampling_freq = saved_freq_;
        bookmark_category_names[4] = saved_name_;
        which_3d_show_date_time_controls = 0;
        bookmark_2d_indicator_found = false;
        bookmark_2d_indicator_selected_mag_correction_found = false;
        bookmark_2d_indicator_selected_mag_correction = 0;
    }
    ControlStore store_{{}, kPolled};
    BUTTONS saved_buttons_;
    int saved_split_ = 0, saved_freq_ = 0;
    std::string saved_name_;
};

TEST_F(BookmarkBox, ListsTheBookmarkUnderThePointer) {
    // Traced from SetUp: value 2 shows as number 3, the split stop 150 shows as 151, and the
    // duration is (1151 − 1101) / 40 = 1.25 s.
    const std::vector<std::string> expected{
        "Bookmark number: 3",
        "Category: Foraging",
        "Event number in split: 101 - 151",
        "Estimated duration (s): 1.250000 (Assuming 40 Hz)",
        "Event total number: 1101 - 1151",
        "Current split: 3",
    };
    EXPECT_EQ(bookmark_box_lines(&store_), expected);
    // The magnetometer-correction line comes with its check box.
    store_.set_checked("opengl_mag_find_method_enable_bookmark_selection_cb", true);
    auto lines = bookmark_box_lines(&store_);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[6], "Mag sphere correction? Selected");
    bookmark_2d_indicator_selected_mag_correction = 0;
    EXPECT_EQ(bookmark_box_lines(&store_).back(), "Mag sphere correction? Not Selected");
}

TEST_F(BookmarkBox, FrequencyFromTheBoxOrTheLoopsValue) {
    struct Case { const char* typed; int loop; const char* line; };
    // The duration is 50 points over the frequency used. An unreadable or non-positive typed value
    // falls back to the loop's frequency ("abc" gives 50 / 800 = 0.0625), and a loop frequency of
    // 0 falls back to 1 Hz (50 / 1 = 50).
    const Case cases[] = {
        {"40", 800, "Estimated duration (s): 1.250000 (Assuming 40 Hz)"},
        {"abc", 800, "Estimated duration (s): 0.062500 (Assuming 800 Hz)"},
        {"0", 25, "Estimated duration (s): 2.000000 (Assuming 25 Hz)"},
        {"-5", 0, "Estimated duration (s): 50.000000 (Assuming 1 Hz)"},  // never a division by zero
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        store_.set_text("freq_det_val", k.typed);
        global_sampling_freq = k.loop;
        EXPECT_EQ(bookmark_box_lines(&store_).at(3), k.line);
    }
    global_sampling_freq = 800;
    // With no store there is no typed value, so the loop's 800 Hz is used.
    EXPECT_EQ(bookmark_box_lines(nullptr).at(3), "Estimated duration (s): 0.062500 (Assuming 800 Hz)");
}

// Starts from SetUp's state, where the box has lines, so each empty result below is caused by the
// single change made just before it.
TEST_F(BookmarkBox, NoneWithoutABookmarkOrWithAPanelOpen) {
    ASSERT_FALSE(bookmark_box_lines(&store_).empty());
    bookmark_2d_indicator_found = false;
    EXPECT_TRUE(bookmark_box_lines(&store_).empty());
    bookmark_2d_indicator_found = true;
    which_3d_show_date_time_controls = 1;
    EXPECT_TRUE(bookmark_box_lines(&store_).empty());
    which_3d_show_date_time_controls = 0;
    // Each panel flag is set on its own and cleared again, so each one alone must hide the box.
    for (bool BUTTONS::*open : {&BUTTONS::mag_panel_open, &BUTTONS::io_panel_open, &BUTTONS::diff_panel_open,
                                &BUTTONS::bookmark_panel_open, &BUTTONS::me_panel_open, &BUTTONS::builder_panel_open}) {
        buttons.*open = true;
        EXPECT_TRUE(bookmark_box_lines(&store_).empty());
        buttons.*open = false;
    }
    EXPECT_FALSE(bookmark_box_lines(&store_).empty());
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// A row's runs are its bands over the whole row: runs of one value next to
// runs of another, at both ends of the row; none where the row holds more
// runs than asked for.
TEST(BookmarkRowRuns, AreTheBandsOfTheWholeRow) {
    // The rows cover empty, all-zero, one-point, gap-separated and marker or negative values, with
    // runs at both ends of some rows.
    const std::vector<std::vector<std::int32_t>> rows = {
        {},
        {0, 0, 0},
        {4},
        {1, 1, 2, 2, 0, 3, 0, 0, 3, 3},
        {0, 5, 5, 5, 1, 0, 0, 7},
        {kBookmarkOverlap, kBookmarkOverlap, 2, -1, -1},
    };
    for (const std::vector<std::int32_t>& n : rows) {
        std::vector<BookmarkBand> runs;
        // bookmark_row_runs(n, most, runs) succeeds when the row holds at most `most` runs;
        // n.size() is always enough, since a row cannot hold more runs than points.
        ASSERT_TRUE(bookmark_row_runs(n, n.size(), runs));
        // For the empty row, right is -1, so the window 0..-1 is empty and no runs are expected.
        const auto expected = bookmark_bands(n, {}, 0, static_cast<std::int64_t>(n.size()) - 1);
        ASSERT_EQ(runs.size(), expected.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first, expected[i].first);
            EXPECT_EQ(runs[i].last, expected[i].last);
            EXPECT_EQ(runs[i].value, expected[i].value);
        }
        // The guard keeps expected.size() − 1 from wrapping to the largest size_t when a row has
        // no runs.
        if (!expected.empty()) {
            // One run too few makes the call fail and leaves runs empty instead of partly filled.
            EXPECT_FALSE(bookmark_row_runs(n, expected.size() - 1, runs));
            EXPECT_TRUE(runs.empty());
        }
    }
}

// The bands that may light a pixel centre, found from the centres, are those
// that walking every band of the window finds: runs of one to forty points
// with gaps, dense and sparse windows, panels of different widths and places.
TEST(BookmarkBandsOnPixels, FoundFromThePixelCentresAsByWalkingEveryBand) {
    // The generated row has runs of 1 to 40 points. About a third of them are gaps of 0, and the
    // others take the previous value plus one, so neighbouring non-zero runs always differ.
    // Categories step every 1000 points, so a run can span two categories.
    std::vector<std::int32_t> n(20000), c(20000);
    std::uint32_t noise = 5;
    std::int32_t value = 0;
    for (std::size_t i = 0; i < n.size();) {
        // A fixed linear congruential step, so the row is the same on every test run.
        noise = noise * 1664525u + 1013904223u;
        const std::size_t length = 1 + (noise >> 16) % 40;
        value = (noise >> 8) % 3 == 0 ? 0 : value + 1;
        for (std::size_t j = 0; j < length && i < n.size(); ++j, ++i) {
            n[i] = value;
            c[i] = static_cast<std::int32_t>(i / 1000);
        }
    }
    struct Case {
        std::int64_t left, right;
        BandPixels pixels;
    };
    const Case cases[] = {
        {0, 19999, {100, 200}},     // 50 points per pixel
        {0, 19999, {37.3, 150.2}},  // about 130 points per pixel
        {5000, 5400, {100, 200}},   // one point per pixel
        {5000, 5040, {100, 200}},   // ten pixels per point
        {-30, 25000, {61.7, 10.9}}, // a window reaching past the channel
        {100, 100, {100, 200}},
        {7013, 7019, {100, 200}},    // inside one run (cut at both ends) or a gap
        {19990, 40000, {100, 200}},  // the row's last runs, the window past its end
    };
    // The row's runs are found once and shared by every case; the limit n.size() cannot be
    // exceeded.
    std::vector<BookmarkBand> runs;
    ASSERT_TRUE(bookmark_row_runs(n, n.size(), runs));
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.left << ".." << k.right << " scale " << k.pixels.scale);
        // The scan over every band of the window is the reference result that the other two
        // methods must match band for band.
        const auto expected = bookmark_bands_on_pixels_by_scan(n, c, k.left, k.right, k.pixels);
        const auto got = bookmark_bands_on_pixels(n, c, k.left, k.right, k.pixels);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(same(got[i], expected[i])) << "band " << i << ": " << got[i].first << ".." << got[i].last;
        // From the row's runs: found by a search, or from the pixel columns
        // where the window holds more runs than allowed.
        for (const std::size_t most : {n.size(), std::size_t{3}}) {
            // A limit of 3 is below the number of runs in most of these windows, so it drives the
            // pixel-column path, while n.size() drives the search.
            const auto from_runs = bookmark_bands_on_pixels_from_runs(runs, n, c, k.left, k.right, k.pixels, most);
            ASSERT_EQ(from_runs.size(), expected.size()) << "at most " << most << " runs";
            for (std::size_t i = 0; i < from_runs.size(); ++i)
                EXPECT_TRUE(same(from_runs[i], expected[i])) << "band " << i << ": " << from_runs[i].first << ".."
                                                             << from_runs[i].last << ", at most " << most << " runs";
        }
        // In windows wider than 1000 points, more bands fall between pixel centres than on them,
        // so the per-pixel result must be strictly shorter than the full band list.
        if (k.right - k.left > 1000) {
            EXPECT_LT(expected.size(), bookmark_bands(n, c, k.left, k.right).size());
        }
    }
}

}  // namespace
}  // namespace zark
