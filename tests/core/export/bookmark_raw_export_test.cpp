// Bookmarked data exported as a .raw bookmark collection: which bookmarks a
// loaded split exports (wholly inside it, in the list range, of the category,
// not exported yet), the file written and read back, the exported flags, the
// overwrite question and "All done!".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/per_load_parts.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "core/display_state.h"
#include "export/bookmark_raw_export.h"
#include "export/export_all.h"
#include "export/state.h"
#include "import/raw_reader.h"
#include "import/state.h"
#include "markers/per_load_arrays.h"
#include "markers/state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"

namespace zark {
namespace {

Bookmark bookmark(std::int64_t start, std::int64_t stop, int category) {
    Bookmark b;
    b.start = start, b.stop = stop, b.category = category;
    b.colour = {0.25, 0.5, 0.75, 0.5};
    return b;
}

class BookmarkRawExport : public ::testing::Test {
protected:
    void SetUp() override {
        SizeSymbols s;
        s.E = s.T = 100;
        s.V = s.F = s.D = s.G = 4;
        s.B = 16;
        s.burst = s.splits = s.values = s.image_width = s.channels = s.marker_channels = 4;
        ASSERT_EQ(per_load_arena().allocate(program_per_load_table(), s, {}), nullptr);
        ASSERT_TRUE(graph_data.allocate(100));
        target_events = 100;
        for (int c = 0; c < 60; ++c)
            for (int i = 0; i < 100; ++i) graph_data.set(c, i, 1000 * c + i);
        fly_wire_loaded = 0;
        raw = false;
        number_of_files = 1;  // held whole unless a test says otherwise
        store.set_text("textBox3", folder.path().string());
        store.set_text("split_filename", "Filename");
        store.set_text("split_counter", "0");
        store.set_text("bookmark_export_start", "1");
        store.set_text("bookmark_export_stop", "4");
        // Split 3 of 100-point splits starts at 100: the bookmark at 90-110 straddles its start.
        bookmark_table = {bookmark(90, 110, 0), bookmark(120, 122, 2), bookmark(150, 151, 0), bookmark(195, 205, 0)};
        bookmark_category_names[0] = "Walk, slow";
    }
    void TearDown() override {
        bookmark_table.clear();
        graph_data.release();
        per_load_arena().release();
        bookmark_category_names[0] = "Category A";
    }
    SplitWindow loaded{SplitWindow::for_split(3, 100, 100, 400)};
    test::TempFolder folder{"zark_bm_raw"};
    test::ScriptedUi ui;
    ControlStore store{control_table(), polled_controls()};
};

TEST_F(BookmarkRawExport, OnlyBookmarksWhollyInsideTheSplitInRangeAndCategoryAreTaken) {
    ASSERT_EQ(loaded.first_point, 100);
    struct Case {
        std::int64_t first, last;
        int category;
        std::vector<bool> done;
        std::vector<std::size_t> expected;
    } cases[] = {
        {1, 4, -1, {}, {1, 2}},                       // 90-110 and 195-205 straddle the split's ends
        {1, 4, 2, {}, {1}},                           // the category export
        {1, 4, -1, {false, false, true, false}, {1}}, // exported already
        {3, 4, -1, {}, {2}},                          // the list range
        {0, 99, -1, {}, {1, 2}},                      // a range outside the list is held to it
    };
    for (const Case& tc : cases) {
        std::vector<char> done_bytes(tc.done.begin(), tc.done.end());
        std::span<const bool> done(reinterpret_cast<const bool*>(done_bytes.data()), done_bytes.size());
        EXPECT_EQ(bookmarks_to_export(loaded, tc.first, tc.last, tc.category, done), tc.expected)
            << tc.first << "-" << tc.last << " category " << tc.category;
    }
    // The straddling bookmark goes with the split that holds it whole (split 2: points 50 to 149).
    EXPECT_EQ(bookmarks_to_export(SplitWindow::for_split(2, 100, 100, 400), 1, 4, -1, {}),
              (std::vector<std::size_t>{0, 1}));
}

TEST_F(BookmarkRawExport, WritesTheCollectionFlagsItAndAsksBeforeReplacing) {
    const BookmarkExportOutcome out = export_all_bookmarks_as_raw(ui, store, loaded, false);
    ASSERT_EQ(out.status, BookmarkExportStatus::written);
    EXPECT_EQ(out.path, folder.path() / "Filename_multi_raw_from_bookmarks_0.raw");
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text, "All done!");
    EXPECT_EQ(ui.of_kind("balloon").size(), 1u);
    EXPECT_EQ(store.text("split_counter"), "1");

    RawHeader h;
    std::string message;
    ASSERT_TRUE(read_raw_header(out.path, h, message)) << message;
    EXPECT_EQ(h.letter, 'M');
    ASSERT_EQ(h.bookmarks.size(), 2u);
    EXPECT_EQ(h.bookmarks[0].length, 3);
    EXPECT_EQ(h.bookmarks[1].length, 2);
    EXPECT_EQ(h.bookmarks[0].category, 2);
    EXPECT_EQ(h.category_names[0], "Walk; slow");
    EXPECT_EQ(h.category_names[1], "Category B");
    ChannelMatrix back;
    ASSERT_TRUE(back.allocate(5));
    ASSERT_TRUE(read_raw_points(out.path, h, 0, 5, back, nullptr, message)) << message;
    EXPECT_EQ(back.at(0, 0), 20);   // split point 20 = bookmark 120
    EXPECT_EQ(back.at(7, 3), 7050); // split point 50 = bookmark 150

    // Flagged: the same split exports nothing more.
    auto done = per_load_arena().get<bool>(markers_arrays::bookmark_export_all_raw_done);
    ASSERT_GE(done.size(), 4u);
    EXPECT_TRUE(done[1] && done[2]);
    EXPECT_FALSE(done[0] || done[3]);
    EXPECT_EQ(export_all_bookmarks_all_splits_function(ui, store, loaded, false).status,
              BookmarkExportStatus::none_to_export);

    // The same name again: No keeps the file and the suffix.
    store.set_text("split_counter", "0");
    const auto size_before = std::filesystem::file_size(out.path);
    ui.yes_no_answers.push_back(false);
    const BookmarkExportOutcome again = export_all_bookmarks_as_raw(ui, store, loaded, true);
    EXPECT_EQ(again.status, BookmarkExportStatus::declined);
    ASSERT_EQ(ui.of_kind("question").size(), 1u);
    EXPECT_EQ(ui.of_kind("question")[0].text, "Overwrite existing raw bookmark file? " + out.path.string());
    EXPECT_EQ(std::filesystem::file_size(out.path), size_before);
    EXPECT_EQ(store.text("split_counter"), "0");
}

// A recording of several splits: the export starts the batch run, which loads
// the split holding each bookmark due and writes that split's bookmarks, one
// collection per split, and says "All done!" once at the end. The recording's
// point p holds 1000 x channel + p in every channel, so each bookmark read
// back shows where it came from.
TEST_F(BookmarkRawExport, SeveralSplitsAreExportedSplitBySplit) {
    number_of_files = 4;
    number_of_splits_in_file = 7;
    initial_events_per_file = 100;
    total_events = 400;
    store.set_text("bookmark_export_stop", "");  // not a number: to the last
    // Splits holding them wholly (100 points from (s - 1) x 50): 1; 2; 3 or 4; 7 (two).
    bookmark_table = {bookmark(10, 12, 0), bookmark(95, 120, 1), bookmark(160, 170, 0), bookmark(330, 333, 2),
                      bookmark(350, 351, 0)};
    const BookmarkExportOutcome started = export_all_bookmarks_as_raw(ui, store, loaded, false);
    EXPECT_EQ(started.status, BookmarkExportStatus::run_started);
    EXPECT_TRUE(bookmark_run_active());
    EXPECT_TRUE(ui.of_kind("message").empty());

    std::vector<int> visited;
    for (int step = 0; step < 20; ++step) {
        const BatchStepResult r = bookmark_run_step(ui, store, [&](UiPort& u, ControlStore& c) {
            // The loop has loaded the split asked for.
            const int split = static_cast<int>(selecting_data_split_value);
            visited.push_back(split);
            const SplitWindow window = SplitWindow::for_split(split, 100, 100, 400);
            for (int ch = 0; ch < 60; ++ch)
                for (int i = 0; i < 100; ++i) graph_data.set(ch, i, 1000 * ch + window.first_point + i);
            return export_bookmarks_of_loaded_split(u, c, window);
        });
        if (r != BatchStepResult::next_split) break;
        load_new_data = false;
    }
    EXPECT_FALSE(bookmark_run_active());
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 7}));
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text, "All done!");
    EXPECT_EQ(store.text("split_counter"), "4");

    // Every bookmark once, with its points and category, over the four files.
    std::vector<std::pair<std::int32_t, int>> starts_and_categories;
    std::int64_t points = 0;
    for (int k = 0; k < 4; ++k) {
        const auto path = folder.path() / ("Filename_multi_raw_from_bookmarks_" + std::to_string(k) + ".raw");
        RawHeader h;
        std::string message;
        ASSERT_TRUE(read_raw_header(path, h, message)) << path << ": " << message;
        ChannelMatrix back;
        ASSERT_TRUE(back.allocate(std::max<std::int64_t>(h.points, 1)));
        ASSERT_TRUE(read_raw_points(path, h, 0, h.points, back, nullptr, message)) << message;
        std::int64_t offset = 0;
        for (const auto& b : h.bookmarks) {
            starts_and_categories.emplace_back(back.at(0, offset), b.category);
            EXPECT_EQ(back.at(7, offset + b.length - 1) - 7000, back.at(0, offset) + b.length - 1);
            offset += b.length;
        }
        points += h.points;
    }
    EXPECT_EQ(starts_and_categories,
              (std::vector<std::pair<std::int32_t, int>>{{10, 0}, {95, 1}, {160, 0}, {330, 2}, {350, 0}}));
    EXPECT_EQ(points, 3 + 26 + 11 + 4 + 2);

    // The category export keeps its category over the whole run and drops it at the end.
    store.set_value("bookmark_category_combo", 1);
    EXPECT_EQ(export_all_bookmarks_as_raw(ui, store, loaded, true).status, BookmarkExportStatus::run_started);
    EXPECT_EQ(bookmark_export_in_range_and_category, 1);
    for (int step = 0; step < 20; ++step) {
        const BatchStepResult r = bookmark_run_step(ui, store, [&](UiPort& u, ControlStore& c) {
            const int split = static_cast<int>(selecting_data_split_value);
            return export_bookmarks_of_loaded_split(u, c, SplitWindow::for_split(split, 100, 100, 400));
        });
        if (r != BatchStepResult::next_split) break;
    }
    // Only the bookmark of category 1 is written, to a fifth file.
    const auto done = per_load_arena().get<bool>(markers_arrays::bookmark_export_all_raw_done);
    ASSERT_GE(done.size(), 5u);
    EXPECT_EQ((std::vector<bool>(done.begin(), done.begin() + 5)), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Filename_multi_raw_from_bookmarks_4.raw"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Filename_multi_raw_from_bookmarks_5.raw"));
    EXPECT_EQ(bookmark_export_in_range_and_category, 0);
    EXPECT_FALSE(bookmark_run_active());
}

// "In-between data": from the first bookmark's start to the last one's start
// of the range, the points no bookmark covers, as one .raw file (Yes) or text
// (No); the extremes come back afterwards.
TEST_F(BookmarkRawExport, InBetweenDataIsSavedWithoutTheBookmarkedPoints) {
    bookmark_table = {bookmark(10, 12, 0), bookmark(20, 25, 1), bookmark(40, 41, 0)};
    store.set_text("bookmark_export_stop", "3");
    store.set_text("split_loaded_tb", "1");
    events_per_file = 100;
    total_events = 100;
    Left_extreme_value = 5, Right_extreme_value = 90;
    const SplitWindow first_split = SplitWindow::for_split(1, 100, 100, 100);
    // The cumulative heading is computed over the export range before the save.
    ASSERT_GE(graph_data.points(), 100);
    graph_data.row(ch::cumulative_heading)[10] = -1;
    ui.yes_no_answers.push_back(true);
    const NonBookmarkedExport out = export_non_bookmarked_data(ui, store, first_split);
    ASSERT_EQ(out.status, SaveStatus::written);
    EXPECT_EQ(graph_data.at(ch::cumulative_heading, 10), 409600 / 72) << "one 5-degree sector of 72 swept";
    EXPECT_TRUE(out.as_raw);
    EXPECT_EQ(out.first, 10);
    EXPECT_EQ(out.last, 40);
    ASSERT_EQ(ui.of_kind("question").size(), 1u);
    EXPECT_EQ(ui.of_kind("question")[0].text, "Export as a single raw file (YES) or as column text (NO)?");
    const auto messages = ui.of_kind("message");
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Exporting all non-bookmarked data in-range as a single .raw file");
    EXPECT_EQ(messages[1].text, "Exporting from: 10 to 40");
    EXPECT_EQ(Left_extreme_value, 5);
    EXPECT_EQ(Right_extreme_value, 90);
    EXPECT_EQ(export_non_bm_data, 0);

    // Points 13-19 and 26-39: the 21 points between the bookmarks.
    RawHeader h;
    std::string message;
    ASSERT_TRUE(read_raw_header(out.path, h, message)) << message;
    ASSERT_EQ(h.points, 21);
    ChannelMatrix back;
    ASSERT_TRUE(back.allocate(21));
    ASSERT_TRUE(read_raw_points(out.path, h, 0, 21, back, nullptr, message)) << message;
    std::vector<std::int32_t> points;
    for (int i = 0; i < 21; ++i) points.push_back(back.at(0, i));
    std::vector<std::int32_t> expected;
    for (int p = 13; p <= 19; ++p) expected.push_back(p);
    for (int p = 26; p <= 39; ++p) expected.push_back(p);
    EXPECT_EQ(points, expected);

    // No: the same points as text.
    ui.yes_no_answers.push_back(false);
    const NonBookmarkedExport text = export_non_bookmarked_data(ui, store, first_split);
    ASSERT_EQ(text.status, SaveStatus::written);
    EXPECT_EQ(text.path.extension(), ".txt");
    EXPECT_EQ(text.rows, 21);
}

}  // namespace
}  // namespace zark
