/*
 * Tests the bookmark file readers and writers: saving the binary .bmk and its tab-separated
 * companion text, decoding it back, rejecting malformed .bmk bytes, and reading behaviour ethogram
 * and heart-rate text files against a calendar table. The fixture loads a marker fixture of split
 * size 1000 over 4000 points into the shared marker state, keeps a temporary folder, and names
 * exports "seal" with counter "7". The load helper hands the window and an optional
 * DayCounterTable to load_bookmarks_file. Prompts go through ScriptedUi, which records messages,
 * questions and balloons and answers yes/no and file dialogs from queues. Each test checks the
 * returned outcome and also the global table, names, colours and channels the call may touch.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "analyses/state.h"
#include "core/binary_io.h"
#include "core/day_counter_table.h"
#include "markers/bookmark_files.h"
#include "markers/bookmark_lookup.h"
#include "marker_fixture.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark::test {
namespace {

// Streams the whole file through its buffer in binary mode, so carriage returns and zero bytes
// come back unchanged for exact comparison.
std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Yields the same content as unsigned bytes so it can be compared element by element with a golden
// vector.
std::vector<std::uint8_t> bytes_of(const std::filesystem::path& p) {
    const std::string s = read_all(p);
    return {s.begin(), s.end()};
}

class BookmarkFiles : public ::testing::Test {
protected:
    // Reassigning w reloads the fixture and resets the shared state: the test at 116 relies on the
    // table being empty and the names being back to "Category A" afterwards.
    SplitWindow w = load_marker_fixture(1000, 4000, 1);
    TempFolder folder{"zark_bmk"};
    std::filesystem::path dir = folder.path();
    // The saved paths are built as folder / "seal_bookmarks_" + counter, and a successful save
    // advances the counter from "7" to "8".
    ExportNaming naming{dir.string(), "seal", "7"};

    // Kept equal to the fixture's split size of 1000.
    void SetUp() override { initial_events_per_file = 1000; }

    // Fails the test without stopping it if the file can't be written, and returns the path so a
    // case can be passed straight to load.
    std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = dir / name;
        EXPECT_TRUE(write_file(path, bytes));
        return path;
    }
    std::filesystem::path write_text(const std::string& name, const std::string& text) {
        return write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // Two bookmarks of categories A and C with their own colours; three named categories.
    void two_bookmarks() {
        // Spans are {start, stop, category index}: index 0 is category A and index 2 is category
        // C. The names array has one entry for each of the fourteen categories.
        add_spans({{10, 20, 0}, {300, 450, 2}});
        bookmark_table[0].colour = {1.0, 0.5, 0.0, 0.5};
        bookmark_table[1].colour = {0.0, 0.0, 1.0, 0.5};
        bookmark_category_names = {"Run", "Rest", "Dive", "", "", "", "", "", "", "", "", "", "", ""};
    }
    // The .bmk tests pass no calendar table; the ethogram and heart-rate tests pass one so their
    // dated lines can be placed on data points.
    BookmarkLoadOutcome load(ScriptedUi& ui, const std::filesystem::path& p, BookmarkFileKind kind,
                             const DayCounterTable& times = {}) {
        return load_bookmarks_file(ui, w, times, p, kind);
    }
};

// With both flags set the save reports one message and one balloon; the test at 116, which clears
// the second flag, sees no message at all.
TEST_F(BookmarkFiles, SavedFileAndCompanionTextMatchTheirGoldenBytes) {
    two_bookmarks();
    ScriptedUi ui;
    const auto path = save_bookmarks(ui, naming, true, true);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, dir / "seal_bookmarks_7.bmk");
    EXPECT_EQ(naming.counter, "8");
    EXPECT_EQ(ui.of_kind("message").at(0).text, "Bookmark (bmk) file saved");
    EXPECT_EQ(ui.of_kind("balloon").size(), 1u);

    // Sections are grouped by field rather than by bookmark: the header, then every start/stop
    // pair, then every enabled/category/order triple, then every four-component colour, then the
    // fourteen name lengths, the name bytes and a fixed trailing table.
    const std::vector<std::uint8_t> golden = {
        2, 0, 0, 0, 0xE8, 3, 0, 0,                             // count 2, split size 1000
        10, 0, 0, 0, 20, 0, 0, 0, 0x2C, 1, 0, 0, 0xC2, 1, 0, 0,  // 10-20, 300-450
        1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                    // enabled, category A, order 0
        1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,                    // enabled, category C, order 1
        0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F,  // 1.0, 0.5
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F,        // 0.0, 0.5
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,              // 0.0, 0.0
        0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F,  // 1.0, 0.5
        3, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,              // name lengths
        'R', 'u', 'n', 'R', 'e', 's', 't', 'D', 'i', 'v', 'e',  // names
        255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 255, 0, 255, 0, 255, 255, 255, 128, 0,
        255, 0, 128, 0, 128, 255, 90, 128, 0, 255, 90, 128, 90, 128, 80, 80, 128, 255, 128, 80, 255,
    };
    EXPECT_EQ(bytes_of(*path), golden);
    // Each bookmark takes 52 bytes (two 4-byte positions, three 4-byte fields and four 8-byte
    // colour components, as the annotated rows show). Two bookmarks give 104, and "Run", "Rest"
    // and "Dive" give 3 + 4 + 4 = 11, so 64 + 104 + 11 = 179 bytes.
    EXPECT_EQ(golden.size(), 64u + 52u * 2u + 11u);
    // The text numbers bookmarks from 1, keeps start and stop as stored, and shows the category by
    // name: index 2 is "Dive".
    EXPECT_EQ(read_all(dir / "seal_bookmarks_7.txt"),
              "BM number\tBM start\tBM stop\tCategory\n1\t10\t20\tRun\n2\t300\t450\tDive\n");
}

// The stored length is capped at 255. For 2 bookmarks and a 300-character name the size is 64 +
// 104 + 255 + 5 = 428, the 5 being "after".
TEST_F(BookmarkFiles, SizeIsSixtyFourPlusFiftyTwoPerBookmarkPlusTheNames) {
    struct Case {
        std::size_t bookmarks;
        std::size_t name_length;  // of category A; the others are empty
        std::size_t stored_length;
    };
    for (const Case c : {Case{1, 0, 0}, Case{3, 10, 10}, Case{2, 255, 255}, Case{2, 300, 255}, Case{1, 1000, 255}}) {
        SCOPED_TRACE(testing::Message() << c.bookmarks << " bookmarks, name of " << c.name_length);
        BmkContents in;
        in.bookmarks.resize(c.bookmarks);
        // Starts and stops at 0, 10, 20: single-point bookmarks, where start equals stop, must
        // round-trip.
        for (std::size_t k = 0; k < c.bookmarks; ++k) in.bookmarks[k].start = in.bookmarks[k].stop = 10 * k;
        in.names[0] = std::string(c.name_length, 'x');
        in.names[1] = "after";
        // The last category's colour sits after every name, so reading it back unchanged shows
        // that a cut name doesn't shift later fields.
        in.category_colours[13] = {1, 2, 3};
        const auto bytes = encode_bmk(in);
        EXPECT_EQ(bytes.size(), 64 + 52 * c.bookmarks + c.stored_length + 5);
        // A long name is cut where it is written, so every later field stays in place.
        const BmkDecodeResult r = decode_bmk(bytes, 100);
        ASSERT_TRUE(r.contents) << r.error;
        EXPECT_EQ(r.contents->names[0], std::string(c.stored_length, 'x'));
        EXPECT_EQ(r.contents->names[1], "after");
        EXPECT_EQ(r.contents->category_colours[13], (std::array<std::uint8_t, 3>{1, 2, 3}));
    }
}

// Covers both kinds of round trip: a save then a load into an empty table, and a second load that
// appends to the table.
TEST_F(BookmarkFiles, LoadingRestoresTheTableAndLoadingTwiceAppends) {
    two_bookmarks();
    // Set before the save so that the category colour is part of what gets written.
    bookmark_categ_colour_array[4] = {7, 8, 9};
    ScriptedUi ui;
    const auto path = save_bookmarks(ui, naming, true, false);
    ASSERT_TRUE(path);
    // A copy taken before the reload; it is the reference for start, stop, category and colour.
    const auto saved = bookmark_table;

    w = load_marker_fixture(1000, 4000, 1);
    ASSERT_TRUE(bookmark_table.empty());
    EXPECT_EQ(bookmark_category_names[0], "Category A");
    const auto r = load(ui, *path, BookmarkFileKind::bmk);
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.added, 2);
    ASSERT_EQ(bookmark_table.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(bookmark_table[k].start, saved[k].start);
        EXPECT_EQ(bookmark_table[k].stop, saved[k].stop);
        EXPECT_EQ(bookmark_table[k].category, saved[k].category);
        EXPECT_EQ(bookmark_table[k].colour, saved[k].colour);
    }
    // The file's names replace the defaults, including the empty ones at index 3 and above.
    EXPECT_EQ(bookmark_category_names[2], "Dive");
    EXPECT_EQ(bookmark_category_names[3], "");
    EXPECT_EQ(bookmark_categ_colour_array[4], (std::array<std::int32_t, 3>{7, 8, 9}));
    EXPECT_EQ(bookmark_controls.number_of_bookmarks_tb, "2");
    EXPECT_EQ(bookmark_combo_val, 0);
    EXPECT_EQ(bookmark_controls.bookmark_export_stop, "2");
    // The bookmark_number channel holds the one-based number of the bookmark covering each point:
    // point 15 is in 10–20 and point 400 is in 300–450.
    EXPECT_EQ(graph_data.at(ch::bookmark_number, 15), 1);  // the marker lines of the loaded split
    EXPECT_EQ(graph_data.at(ch::bookmark_number, 400), 2);

    ASSERT_TRUE(load(ui, *path, BookmarkFileKind::bmk).read);
    // The appended copies are sorted in with the originals by start, so equal spans sit next to
    // each other rather than in load order.
    EXPECT_EQ(table_spans(), (std::vector<Span>{{10, 20, 0}, {10, 20, 0}, {300, 450, 2}, {300, 450, 2}}));
    EXPECT_EQ(bookmark_controls.number_of_bookmarks_tb, "4");
    EXPECT_TRUE(ui.of_kind("message").empty());
}

// Windows are one split (1000) long and start every half split. 0–1200 is too long for the window
// from 0 and starts before the window from 500, so it is dropped. 600–1400 ends inside 500–1500,
// so it is kept.
TEST_F(BookmarkFiles, ABookmarkCrossingEverySplitWindowIsDroppedWithTheMessage) {
    add_spans({{0, 1200, 1}, {100, 200, 0}, {600, 1400, 3}});  // the third fits the window from 500
    ScriptedUi ui;
    const auto path = save_bookmarks(ui, naming, true, false);
    ASSERT_TRUE(path);
    w = load_marker_fixture(1000, 4000, 1);
    const auto r = load(ui, *path, BookmarkFileKind::bmk);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(table_spans(), (std::vector<Span>{{100, 200, 0}, {600, 1400, 3}}));
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text,
              "1 bookmarks removed as this/these spanned across split boundaries. To mitigate this, please reload "
              "your datafile defining a much larger split size");
}

TEST(BookmarkSplitWindows, ABookmarkIsKeptOnlyInsideOneWindow) {
    struct Case {
        std::int64_t start, stop, e, last;
        bool kept;
    };
    // Each case is {start, stop, split length E, last data point, kept}. Windows of length E start
    // at 0 and at every half split, and the last window is cut at the last point. For example,
    // 499–1499 overruns the window from 0 at 1000 and starts one point before the window from 500.
    const Case cases[] = {
        {0, 1000, 1000, 3999, true},      // a window ends at start + E
        {0, 1001, 1000, 3999, false},
        {499, 1499, 1000, 3999, false},   // neither the window from 0 nor the one from 500 holds it
        {500, 1500, 1000, 3999, true},    // the half-shifted window
        {3500, 3999, 1000, 3999, true},   // the last window ends at the last data point
        {3500, 4000, 1000, 3999, false},  // past the recording
        {-1, 10, 1000, 3999, false},
        {20, 10, 1000, 3999, false},      // stop before start
        {1501, 2499, 1001, 5000, true},   // odd E: windows from 500 + 1001 = 1501
        {0, 3999, 0, 3999, true},         // no split length: the whole recording
    };
    // The stream part prints the failing span and E next to the mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(inside_one_split_window(c.start, c.stop, c.e, c.last), c.kept)
            << c.start << "-" << c.stop << " E " << c.e;
}

// Every malformed byte sequence must be refused with one message before anything is written,
// leaving the table and the category names as they were.
TEST_F(BookmarkFiles, AHostileOrTruncatedBmkChangesNothing) {
    two_bookmarks();
    BmkContents one;
    one.bookmarks.resize(1);
    one.bookmarks[0].stop = 5;
    one.names[0] = "Run";
    const auto good = encode_bmk(one);
    // Copies the one-bookmark encoding and applies a single edit, so each case differs from a
    // valid file in exactly one place.
    auto with = [&](auto edit) {
        auto b = good;
        edit(b);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message_start;
    };
    // Offsets follow the layout above. Byte 3 is the high byte of the count. Byte 8 + 52 is the
    // first name length after the 8-byte header and one 52-byte bookmark. Byte 8 + 8 + 4 is that
    // bookmark's category, after its start/stop pair and its enabled field.
    const Case cases[] = {
        {"empty", {}, "Bookmarks file is too short"},
        {"negative count", with([](auto& b) { b[3] = 0x80; }), "Bookmarks file holds a negative"},
        {"count past the table", with([](auto& b) { b[0] = 200; }), "Bookmarks file holds 200 bookmarks; the table has room for 100"},
        {"huge count", with([](auto& b) { b[0] = b[1] = b[2] = 0xFF; b[3] = 0x7F; }), "Bookmarks file holds 2147483647"},
        {"truncated", with([](auto& b) { b.resize(b.size() - 1); }), "Bookmarks file has"},
        {"one byte more", with([](auto& b) { b.push_back(0); }), "Bookmarks file has"},
        {"name length past the end", with([](auto& b) { b[8 + 52] = 200; }), "Bookmarks file has"},
        {"category 20", with([](auto& b) { b[8 + 8 + 4] = 20; }), "Bookmarks file holds a category outside A to N (20)"},
        {"two bookmarks in the bytes of one", with([](auto& b) { b[0] = 2; }), "Bookmarks file is truncated"},
    };
    // With the two bookmarks from two_bookmarks() already in the table, a limit of 102 leaves room
    // for exactly the 100 that the "count past the table" message names.
    number_of_bookmarks = 102;
    const auto before = table_spans();
    const auto names = bookmark_category_names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        const auto r = load(ui, write("hostile.bmk", c.bytes), BookmarkFileKind::bmk);
        EXPECT_FALSE(r.read);
        ASSERT_EQ(ui.of_kind("message").size(), 1u);
        // rfind with position 0 is a starts-with test; messages that go on to give sizes are
        // matched on their fixed opening only.
        EXPECT_EQ(ui.of_kind("message")[0].text.rfind(c.message_start, 0), 0u) << ui.of_kind("message")[0].text;
        EXPECT_EQ(table_spans(), before);
        EXPECT_EQ(bookmark_category_names, names);
    }
}

// ---- Behaviour ethogram and heart rate ----

// 10 points per second from 14/12/2026 10:00:00 over the fixture's 4000 points.
DayCounterTable ten_hertz(std::int64_t points) {
    // Point p lies in second p / 10 after 10:00:00, so point 35 is 10:00:03.5. The year plane
    // holds two digits, 26, while the ethogram lines write 2026.
    DayCounterTable::Builder b;
    for (std::int64_t p = 0; p < points; ++p) {
        const std::int64_t s = p / 10;
        DayValues v;
        v[kPlaneDay] = 14;
        v[kPlaneMonth] = 12;
        v[kPlaneYear] = 26;
        v[kPlaneHour] = static_cast<std::int16_t>(10 + s / 3600);
        v[kPlaneMinute] = static_cast<std::int16_t>(s / 60 % 60);
        v[kPlaneSecond] = static_cast<std::int16_t>(s % 60);
        b.append(v);
    }
    return b.finish();
}

// Title, fourteen categories and two skipped lines (17 lines): the first
// behaviour is line 18.
std::string ethogram(const std::string& behaviours, char sep = ';') {
    // A comma-separated file also gets a trailing comma on its title line. Category line k is
    // "Behk;x;10(k-1);1;2", so its colour becomes {10(k-1), 1, 2}: for example index 3 gets {30,
    // 1, 2}.
    std::string t = std::string("Seal ethogram") + (sep == ',' ? "," : "") + "\n";
    for (int k = 0; k < 14; ++k)
        t += "Beh" + std::to_string(k + 1) + sep + "x" + sep + std::to_string(10 * k) + sep + "1" + sep + "2\n";
    return t + "skipped\nskipped\n" + behaviours;
}

// 999 lines give one-based positions and a one-based category, so "999;1;100;3" becomes {0, 99,
// 2}. Dated lines are date, time, seconds long, category, fraction of a second and extra points.
// For example, 10:00:03 plus 0.5 × 10 gives a start of 35, and 30 + 2 × 10 gives a stop of 50. The
// 11:00:00 line falls after the 400 seconds recorded and is counted as not accounted for.
TEST_F(BookmarkFiles, EthogramLinesBecomeBookmarks) {
    const DayCounterTable times = ten_hertz(4000);
    ScriptedUi ui;
    const auto r = load(ui,
                        write_text("e.csv", ethogram("999;1;100;3\r\n"
                                                     "14;12;2026;10;0;3;2;2;0.5;0\n"  // 0.5 of 10 points: start + 5
                                                     "14;12;2026;10;0;7;0;1;0;20\n"   // a width of 20 points
                                                     "14;12;2026;11;0;0;1;1;0;0\n")), // not in the recording
                        BookmarkFileKind::ethogram, times);
    EXPECT_TRUE(r.read);
    EXPECT_EQ(table_spans(), (std::vector<Span>{{0, 99, 2}, {35, 50, 1}, {70, 90, 0}}));
    // Every loaded bookmark gets opaque white, and colouring by category is switched on so the
    // category colours are what show.
    for (const Bookmark& b : bookmark_table) EXPECT_EQ(b.colour, (std::array<double, 4>{1.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(bookmark_category_names[13], "Beh14");
    EXPECT_EQ(bookmark_categ_colour_array[3], (std::array<std::int32_t, 3>{30, 1, 2}));
    EXPECT_TRUE(colour_2D_by_category_cb_val);
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text, "3 behavioural ethograms loaded as bookmarks\r\n1 not accounted for");
}

// Each append adds ten points with one time stamp: 23:59:58 and 23:59:59 of 31/12/2026, then
// 00:00:00 and 00:00:01 of 01/01/2027. A 3-second behaviour from 23:59:58 must therefore end at
// point 30, which is only possible if the date rolls over.
TEST_F(BookmarkFiles, EthogramWithCommasCarriesTheEndOverMidnight) {
    // One second before midnight of 31/12: the end lies in the next year.
    DayCounterTable::Builder b;
    for (int s = 0; s < 4; ++s) {
        DayValues v;
        const bool before = s < 2;
        v[kPlaneDay] = before ? 31 : 1;
        v[kPlaneMonth] = before ? 12 : 1;
        v[kPlaneYear] = before ? 26 : 27;
        v[kPlaneHour] = before ? 23 : 0;
        v[kPlaneMinute] = before ? 59 : 0;
        v[kPlaneSecond] = static_cast<std::int16_t>(before ? 58 + s : s - 2);
        b.append(10, v);
    }
    ScriptedUi ui;
    load(ui, write_text("e.csv", ethogram("31,12,2026,23,59,58,3,1,0,0\n", ',')), BookmarkFileKind::ethogram,
         b.finish());
    EXPECT_EQ(table_spans(), (std::vector<Span>{{0, 30, 0}}));
}

TEST_F(BookmarkFiles, EthogramStopsAtTheOffendingLineWithItsMessage) {
    const DayCounterTable times = ten_hertz(4000);
    struct Case {
        const char* what;
        std::string behaviours;
        std::vector<Span> kept;
        std::string message;
    };
    const Case cases[] = {
        {"out of order", "14;12;2026;10;0;10;1;1;0;0\n14;12;2026;10;0;5;1;1;0;0\n999;1;2;1\n", {{100, 110, 0}},
         "You have behaviour ethogram out of chronological order at line 19. Please address this and reload ethogram"},
        {"category 15", "999;1;2;1\n999;5;6;15\n", {{0, 1, 0}},
         "Behaviour category value out of bounds; should be between 1 and 14: 15 at line 19"},
        {"category 0", "999;5;6;0\n", {}, "Behaviour category value out of bounds; should be between 1 and 14: 0 at line 18"},
        {"999 past the file", "999;1;4001;1\n", {},
         "Event value (start or stop) out of bounds for the entire file; at line 18"},
        {"999 from 0", "999;0;5;1\n", {}, "Event value (start or stop) out of bounds for the entire file; at line 18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reloaded for each case so that bookmarks kept by one case don't carry into the next.
        w = load_marker_fixture(1000, 4000, 1);
        ScriptedUi ui;
        load(ui, write_text("e.csv", ethogram(c.behaviours)), BookmarkFileKind::ethogram, times);
        EXPECT_EQ(table_spans(), c.kept);
        ASSERT_GE(ui.of_kind("message").size(), 1u);
        EXPECT_EQ(ui.of_kind("message")[0].text, c.message);
    }
}

TEST_F(BookmarkFiles, AShortOrUnreadableTextFileChangesNothing) {
    const DayCounterTable times = ten_hertz(4000);
    struct Case {
        const char* what;
        BookmarkFileKind kind;
        std::string text;
        const char* message_start;
    };
    // Unlike the out-of-range values above, an unreadable line makes the whole load fail before
    // any state changes.
    const Case cases[] = {
        {"ethogram of three lines", BookmarkFileKind::ethogram, "title\nA;x;1;2;3\n", "Behaviour ethogram file is too short"},
        {"category line without colours", BookmarkFileKind::ethogram,
         [] {
             std::string t = ethogram("999;1;100;3\n");
             t.replace(t.find("Beh1;x;0;1;2"), 12, "Beh1;x;0");
             return t;
         }(),
         "Behaviour ethogram category line unreadable at line 2"},
        {"999 line of three fields", BookmarkFileKind::ethogram, ethogram("999;1;100;3\n999;1;100\n"),
         "Behaviour ethogram line unreadable at line 19"},
        {"dated line of nine fields", BookmarkFileKind::ethogram, ethogram("14;12;2026;10;0;3;2;2;0.5\n"),
         "Behaviour ethogram line unreadable at line 18"},
        {"dated line with month 13", BookmarkFileKind::ethogram, ethogram("14;13;2026;10;0;3;2;2;0.5;0\n"),
         "Behaviour ethogram line unreadable at line 18"},
        {"heart rate line of seven fields", BookmarkFileKind::heart_rate, "HR\n14,12,2026,10,0,3,0,80\n14,12,2026,10,0,4,0\n",
         "Heartrate file line unreadable at line 3"},
        {"heart rate not a number", BookmarkFileKind::heart_rate, "HR\n14,12,2026,10,0,3,0,fast\n",
         "Heartrate file line unreadable at line 2"},
    };
    // A preset bookmark and a preset analogue channel of 7s: a refused file must leave both as
    // they were, whereas the heart-rate test below shows the channel being zeroed once a file is
    // accepted.
    add_spans({{5, 6, 1}});
    set_channel(ch::analogue, 0, {7, 7, 7});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        EXPECT_FALSE(load(ui, write_text("t.txt", c.text), c.kind, times).read);
        ASSERT_EQ(ui.of_kind("message").size(), 1u);
        EXPECT_EQ(ui.of_kind("message")[0].text.rfind(c.message_start, 0), 0u) << ui.of_kind("message")[0].text;
        EXPECT_EQ(table_spans(), (std::vector<Span>{{5, 6, 1}}));
        EXPECT_EQ(bookmark_category_names[0], "Category A");
        EXPECT_EQ(channel(ch::analogue, 0, 3), (std::vector<std::int32_t>{7, 7, 7}));
    }
}

TEST_F(BookmarkFiles, HeartRateFillsEachSecondOfChannelEightAndStopsAtABadRate) {
    const DayCounterTable times = ten_hertz(4000);
    // The nines show that the channel is cleared before rates are written: points that no line
    // covers end up as 0, not 9.
    set_channel(ch::analogue, 0, std::vector<std::int32_t>(100, 9));
    heart_rate_file_loaded = false;
    ScriptedUi ui;
    const auto r = load(ui,
                        write_text("h.hra", "Heart rate\n14,12,2026,10,0,3,x,80\n14,12,2026,10,0,5,x,95\n"
                                            "14,12,2026,10,0,6,x,0\n14,12,2026,10,0,7,x,99\n"),
                        BookmarkFileKind::heart_rate, times);
    EXPECT_TRUE(r.heart_rate);
    std::vector<std::int32_t> want(80, 0);
    std::fill(want.begin() + 30, want.begin() + 40, 80);
    std::fill(want.begin() + 50, want.begin() + 60, 95);
    EXPECT_EQ(channel(ch::analogue, 0, 80), want);  // zeroed first; the line after the bad rate is not read
    ASSERT_EQ(ui.of_kind("message").size(), 2u);
    EXPECT_EQ(ui.of_kind("message")[0].text, "heartrate value out of bounds; should be between 1 and 500: 0 at line 4");
    EXPECT_EQ(ui.of_kind("message")[1].text, "2 heartrate points loaded");
    EXPECT_TRUE(heart_rate_file_loaded);

    ScriptedUi again;
    load(again, write_text("h2.hra", "HR\n14,12,2026,10,0,5,x,95\n14,12,2026,10,0,3,x,80\n"), BookmarkFileKind::heart_rate,
         times);
    EXPECT_EQ(again.of_kind("message").at(0).text, "You have behaviour ethograms out of chronological order at line 3");
}

TEST_F(BookmarkFiles, TheDialogsFilterChoosesTheReader) {
    const DayCounterTable times = ten_hertz(4000);
    const auto csv = write_text("e.txt", ethogram("999;1;100;3\n"));
    ScriptedUi ui;
    // The second field is the chosen filter index: 2 picks the ethogram reader and 1 the .bmk
    // reader.
    ui.file_answers.push_back(FileDialogResult{{csv}, 2});
    load_bookmarks(ui, w, times);
    EXPECT_EQ(table_spans(), (std::vector<Span>{{0, 99, 2}}));
    ASSERT_EQ(ui.file_requests.size(), 1u);
    EXPECT_EQ(ui.file_requests[0].filter, kBookmarkLoadFilter);

    ScriptedUi as_bmk;  // the same text read as a .bmk is refused
    as_bmk.file_answers.push_back(FileDialogResult{{csv}, 1});
    // Read as a .bmk, the ethogram text fails to decode, and the bookmark from the first load
    // stays unchanged.
    EXPECT_FALSE(load_bookmarks(as_bmk, w, times).read);
    EXPECT_EQ(table_spans(), (std::vector<Span>{{0, 99, 2}}));
}

TEST_F(BookmarkFiles, ARefusedReplacementWritesNothing) {
    two_bookmarks();
    const auto txt = write_text("seal_bookmarks_7.txt", "old");
    ScriptedUi ui;
    // Declining the overwrite of the existing .txt must abort before the .bmk is written and
    // before the counter advances.
    ui.yes_no_answers = {false};
    EXPECT_FALSE(save_bookmarks(ui, naming, true, false));
    EXPECT_EQ(ui.of_kind("question").at(0).text, "Overwrite existing bookmarks txt file? " + txt.string());
    EXPECT_EQ(read_all(txt), "old");
    EXPECT_FALSE(std::filesystem::exists(dir / "seal_bookmarks_7.bmk"));
    EXPECT_EQ(naming.counter, "7");

    // After the reload the table is empty, so the save returns no path.
    w = load_marker_fixture(1000, 4000, 1);  // nothing without bookmarks
    EXPECT_FALSE(save_bookmarks(ui, naming, true, false));
}

}  // namespace
}  // namespace zark::test
