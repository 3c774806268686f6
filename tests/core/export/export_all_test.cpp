// The white lines the splits-list run sets before saving a split: the whole
// split, or for the alternating export the middle half, the first split from
// its start and the last to its end, so that the pieces join without overlap.
#include <gtest/gtest.h>

#include <vector>

#include "core/control_store.h"
#include "core/state.h"
#include "export/export_all.h"
#include "export/state.h"
#include "import/state.h"
#include "markers/state.h"
#include "support/scripted_ui.h"
#include "ui/control_table.h"

namespace zark {
namespace {

TEST(BatchSelection, WholeSplitsAndMiddleHalves) {
    struct Case {
        bool alternating;
        int split, origin, last;
        std::int64_t target;
        std::int64_t left, right;
    };
    // Split length 1000: 25% = 250, 75% = 750.
    const Case cases[] = {
        {false, 3, 1, 7, 1000, 0, 999},
        {false, 7, 1, 7, 300, 0, 299},   // a short last split
        {true, 1, 1, 7, 1000, 0, 750},   // the origin from its start
        {true, 2, 1, 7, 1000, 251, 750}, // a middle half, after the origin's 750
        {true, 3, 2, 7, 1000, 251, 750},
        {true, 7, 1, 7, 1000, 251, 999}, // the last split to its end
        {true, 7, 1, 7, 400, 251, 399},
    };
    for (const Case& c : cases) {
        const BatchSelection s = batch_selection(c.alternating, c.split, c.origin, c.last, c.target, 250, 750);
        EXPECT_EQ(s.left, c.left) << c.split << " of " << c.target;
        EXPECT_EQ(s.right, c.right) << c.split << " of " << c.target;
        EXPECT_FALSE(s.skip);
    }
    // A later split that ends before its 25%: skipped; the origin never is.
    EXPECT_TRUE(batch_selection(true, 7, 1, 7, 200, 250, 750).skip);
    EXPECT_TRUE(batch_selection(true, 7, 1, 7, 251, 250, 750).skip);
    EXPECT_FALSE(batch_selection(true, 7, 1, 7, 252, 250, 750).skip);
    EXPECT_FALSE(batch_selection(true, 1, 1, 7, 200, 250, 750).skip);
    EXPECT_FALSE(batch_selection(false, 7, 1, 7, 200, 250, 750).skip);
}

TEST(BatchSelection, AlternatingPiecesJoinWithoutOverlap) {
    // Split s starts at (s - 1) x 500 in the recording; each piece continues where the one before ended.
    std::int64_t next = 0;
    for (int s = 1; s <= 5; ++s) {
        const BatchSelection w = batch_selection(true, s, 1, 5, 1000, 250, 750);
        const std::int64_t start = (s - 1) * 500;
        EXPECT_EQ(start + w.left, next) << s;
        next = start + w.right + 1;
    }
    EXPECT_EQ(next, 3000);
}

// The bookmark run visits, in order, the split of each bookmark of the list
// range that the splits visited so far do not hold, runs the export over each,
// and ends with "All done!" when none is left or the export says it is done.
class BookmarkRun : public ::testing::Test {
protected:
    void SetUp() override {
        controls.reset_to_start();
        initial_events_per_file = 1000;
        number_of_splits_in_file = 9;
        bookmark_table.clear();
        // Splits that hold them wholly: 1, 1, 2, 3, 7.
        for (auto [start, stop] : {std::pair{100, 200}, {600, 700}, {600, 1200}, {1100, 1200}, {3600, 3700}}) {
            Bookmark b;
            b.start = start, b.stop = stop;
            bookmark_table.push_back(b);
        }
        controls.set_text("bookmark_export_start", "x");  // not a number: from the first
        controls.set_text("bookmark_export_stop", "5");
        selecting_data_split_value = 4;
    }
    void TearDown() override {
        bookmark_table.clear();
        export_all_bookmarks_all_splits = 0;
        load_and_save_all_data = false;
        load_new_data = false;
        export_all_data_first_pass = 0;
    }
    // Runs the run to its end; the loop's load of each asked split is the
    // selection taken as loaded. Returns the splits the export ran over.
    std::vector<int> run(int finish_after = 100) {
        export_all_bookmarks_all_splits = 1;
        load_and_save_all_data = true;
        std::vector<int> exported;
        const BookmarkSplitExport exporter = [&](UiPort&, ControlStore&) {
            exported.push_back(static_cast<int>(selecting_data_split_value));
            return static_cast<int>(exported.size()) >= finish_after;
        };
        for (int step = 0; step < 20; ++step) {
            const BatchStepResult r = bookmark_run_step(ui, controls, exporter);
            if (r != BatchStepResult::next_split) break;
            EXPECT_TRUE(load_new_data);
            load_new_data = false;
        }
        return exported;
    }
    test::ScriptedUi ui;
    ControlStore controls{control_table(), polled_controls()};
};

TEST_F(BookmarkRun, VisitsTheSplitOfEachBookmarkDue) {
    EXPECT_EQ(run(), (std::vector<int>{1, 2, 3, 7}));
    EXPECT_FALSE(bookmark_run_active());
    EXPECT_EQ(terminate_export_all_bookmarks_function, 1);
    EXPECT_EQ(selecting_data_split_value, 4);  // the selection before the run
    ASSERT_FALSE(ui.of_kind("message").empty());
    EXPECT_EQ(ui.of_kind("message").back().text, "All done!");
}

TEST_F(BookmarkRun, KeepsToTheListRangeAndStopsWhenTheExportIsDone) {
    controls.set_text("bookmark_export_start", "4");
    controls.set_text("bookmark_export_stop", "40");  // held to the table
    EXPECT_EQ(run(), (std::vector<int>{3, 7}));
    controls.set_text("bookmark_export_start", "2");
    controls.set_text("bookmark_export_stop", "3");
    EXPECT_EQ(run(), (std::vector<int>{1, 2}));
    controls.set_text("bookmark_export_start", "1");
    controls.set_text("bookmark_export_stop", "5");
    EXPECT_EQ(run(2), (std::vector<int>{1, 2}));
    EXPECT_EQ(ui.of_kind("message").size(), 3u);
}

TEST_F(BookmarkRun, NoBookmarksEndsAtOnce) {
    bookmark_table.clear();
    EXPECT_TRUE(run().empty());
    EXPECT_FALSE(bookmark_run_active());
    EXPECT_EQ(ui.of_kind("message").size(), 1u);
}

}  // namespace
}  // namespace zark
