// The running bookmark multisession: the start/stop button, the rows every
// save adds to the header and master files while it runs, and nothing outside
// a session. The files are read back by Python's csv module.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/marker_page.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/state.h"
#include "export/bookmark_multisession.h"
#include "export/bookmark_raw_export.h"
#include "import/state.h"
#include "markers/split_window.h"
#include "export/save.h"
#include "markers/bookmark_lookup.h"
#include "markers/state.h"
#include "ui/control_table.h"
#include "core/tools/tool_files.h"
#include "save_fixture.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

using test::ScriptedUi;
using test::TempFolder;
using Rows = std::vector<std::vector<std::string>>;

// Reads the file's bytes unchanged, so SavesOutsideASessionWriteNoRow can compare header and
// master files byte for byte before and after a later save.
std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Column `name` of the rows read by Python's csv (row 0 is the header line).
std::size_t column(const Rows& rows, const std::string& name) {
    // rows.at(0) throws on an empty result. A missing name records a non-fatal failure and returns
    // 0, so the test goes on reading column 0 instead of stopping.
    for (std::size_t k = 0; k < rows.at(0).size(); ++k)
        if (rows[0][k] == name) return k;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// Each test starts with a generated split of 300 points at 10 Hz, two bookmarks and the file name
// "Run" with counter 3, so session files end in _3 unless a test changes the counter. TearDown
// resets the globals this touches.
class BmMultisessionSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        keep_bm_multisession_files();
        test::reset_save_state();
        // The folder, the "Run" name and counter "3" become the file names, for example
        // Run_bookmark_multi_header_3.txt.
        store.set_text("textBox3", folder.path().string());
        store.set_text("split_filename", "Run");
        store.set_text("split_counter", "3");
        store.set_text("split_loaded_tb", "1");
        // Only the local event number and temperature items are ticked, so the master file holds
        // Counter, Category, Bookmark number, the local data point column and then temperature at
        // index 4.
        for (const SaveItemInfo& info : save_item_table())
            store.set_checked(info.check_box,
                              info.item == SaveItem::local_event_number || info.item == SaveItem::temperature);
        // Max, min, mean, median and sd are ticked. As bookmark_multisession_test shows, sd adds
        // both Std Dev and Variance, giving the six statistics TwoSaves checks.
        for (const char* box : {"bookmark_header_parameters_max_cb", "bookmark_header_parameters_min_cb",
                                "bookmark_header_parameters_mean_cb", "bookmark_header_parameters_median_cb",
                                "bookmark_header_parameters_sd_cb"})
            store.set_checked(box, true);
        // The categories' own names (other tests name them after loaded files).
        for (std::size_t k = 0; k < bookmark_category_names.size(); ++k)
            bookmark_category_names[k] = std::string("Category ") + static_cast<char>('A' + k);
        // Two bookmarks; the second (category C) is the one selected.
        bookmark_table.assign(2, Bookmark{});
        // Comma expressions set three fields per statement. Bookmark 0 spans points 0–99 in
        // category index 0 (Category A), and bookmark 1 spans 100–199 in index 2 (Category C).
        bookmark_table[0].start = 0, bookmark_table[0].stop = 99, bookmark_table[0].category = 0;
        bookmark_table[1].start = 100, bookmark_table[1].stop = 199, bookmark_table[1].category = 2;
        // Called after every change to bookmark_table, here, in TearDown and in
        // RangeSavesWriteOneRowPerBookmark.
        bookmark_table_changed();
        bookmark_combo_val = 1;
        // At 10 points per second, 100 points span 99 intervals, which is the 9.9 s Duration(s)
        // expected later.
        test::SplitClock clock;
        clock.rate = 10;
        test::load_generated_split(300, 0, clock);
    }
    void TearDown() override {
        keep_bm_multisession_files();
        bookmark_table.clear();
        bookmark_table_changed();
        bookmark_combo_val = -1;
        number_of_files = 0;
        graph_data.release();
        test::reset_save_state();
    }
    // The selection is set by sliders with the left extreme at 0, and "between white lines" mode
    // is chosen over split mode, so save writes only points first..last; select(0, 99) writes 100
    // points.
    void select(std::int64_t first, std::int64_t last) {
        Left_extreme_value = 0;
        values_slider_value = static_cast<int>(first);
        values2_slider_value = static_cast<int>(last);
        store.set_checked("save_between_white_lines_cb", true);
        store.set_checked("save_split_cb", false);
    }
    std::filesystem::path file(const std::string& name) const { return folder.path() / name; }
    // The failure is non-fatal, so the caller still gets whatever rows were read and its own
    // assertions report the rest.
    Rows csv(const std::filesystem::path& p) {
        bool ok = false;
        Rows rows = test::python_csv_rows(p, true, &ok);
        EXPECT_TRUE(ok) << p;
        return rows;
    }

    TempFolder folder{"zark_bm_multi"};
    ScriptedUi ui;
    ControlStore store{control_table(), polled_controls()};
};

// Two saves of 100 points: one summary row each, master counters 0 to 199
// carrying the bookmark's category and number, and statistics that agree with
// the values the master rows hold.
TEST_F(BmMultisessionSessionTest, TwoSavesAddTheirSummaryAndMasterRows) {
    // While running, the button reads "Stop", and the statistics boxes and the temperature item
    // are disabled, so the columns cannot change mid-session.
    ASSERT_TRUE(initialise_bm_multisession_actual(ui, store));
    EXPECT_TRUE(bm_multisession_running());
    EXPECT_EQ(bookmark_multisession_activated, 1);
    EXPECT_EQ(store.text("initialise_bm_multisession_button"), "Stop BM multisession");
    EXPECT_FALSE(store.at("bookmark_header_parameters_max_cb").enabled);
    EXPECT_FALSE(store.at("save_temperature").enabled);

    // bookmark_combo_val picks which bookmark tags the save's rows: 0 gives number 1 and Category
    // A, 1 gives number 2 and Category C.
    select(0, 99);
    bookmark_combo_val = 0;
    ASSERT_EQ(save(ui, store).status, SaveStatus::written);
    select(100, 199);
    bookmark_combo_val = 1;
    const SaveOutcome second = save(ui, store);
    ASSERT_EQ(second.status, SaveStatus::written);

    const auto header_path = file("Run_bookmark_multi_header_3.txt");
    const auto master_path = file("Run_bookmark_multi_master_3.txt");
    // Completed under their names only when the session stops.
    EXPECT_FALSE(std::filesystem::exists(header_path));
    stop_bm_multisession(ui, store);
    EXPECT_FALSE(bm_multisession_running());
    ASSERT_TRUE(std::filesystem::exists(header_path));
    ASSERT_TRUE(std::filesystem::exists(master_path));

    const Rows master = csv(master_path);
    // 201 rows are the column line plus 100 points from each save.
    ASSERT_EQ(master.size(), 201u);
    ASSERT_GE(master[0].size(), 5u);
    EXPECT_EQ(master[0][0], "Counter");
    EXPECT_EQ(master[0][1], "Category");
    EXPECT_EQ(master[0][2], "Bookmark number");
    const std::size_t temp = 4;  // after the local data point column
    const std::string group = master[0][temp];
    // The Counter continues across saves: row r holds r − 1, so the second save's rows start at
    // 100, not 0.
    for (std::size_t r = 1; r <= 200; ++r) {
        ASSERT_EQ(master[r][0], std::to_string(r - 1)) << "row " << r;
        ASSERT_EQ(master[r][1], r <= 100 ? "Category A" : "Category C") << "row " << r;
        ASSERT_EQ(master[r][2], r <= 100 ? "1" : "2") << "row " << r;
        ASSERT_EQ(master[r].size(), master[0].size()) << "row " << r;
    }

    const Rows header = csv(header_path);
    // Three rows are the column line plus one summary row per save.
    ASSERT_EQ(header.size(), 3u);
    struct Case {
        const char* column;
        std::string first, second;
    };
    // Pointer is the master Counter where a save's rows begin (0, then 100). Event starts are
    // 1-based (1 and 101), and the two times lie 10 s apart, since 100 points pass at 10 Hz.
    const Case cases[] = {
        {"Split no.", "1", "1"},
        {"Bookmark number", "1", "2"},
        {"Category", "Category A", "Category C"},
        {"Pointer", "0", "100"},
        {"Filename", "", ""},
        {"Date (d/m/y)", "14/3/2024", "14/3/2024"},
        {"Time(hh:mm:ss)", "09:58:59", "09:59:09"},
        {"Decimal seconds", "0", "0"},
        {"Total Event start", "1", "101"},
        {"Event start", "1", "101"},
        {"Number events", "100", "100"},
        {"Duration(s)", "9.9", "9.9"},
        {"Ground air press", "1000", "1000"},
    };
    for (const Case& c : cases) {
        const std::size_t k = column(header, c.column);
        EXPECT_EQ(header[1][k], c.first) << c.column;
        EXPECT_EQ(header[2][k], c.second) << c.column;
    }
    // The statistics of the temperature column against the master values.
    for (std::size_t row = 1; row <= 2; ++row) {
        std::vector<double> v;
        for (std::size_t r = 1 + (row - 1) * 100; r <= row * 100; ++r) v.push_back(std::stod(master[r][temp]));
        double sum = 0, lo = v[0], hi = v[0];
        for (double x : v) sum += x, lo = std::min(lo, x), hi = std::max(hi, x);
        const double mean = sum / 100.0;
        double sq = 0;
        for (double x : v) sq += (x - mean) * (x - mean);
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        const struct {
            const char* suffix;
            double want;
        } stats[] = {{" Max", hi}, {" Min", lo}, {" Mean", mean}, {" Median", sorted[50]},
                     {" Std Dev", std::sqrt(sq / 100.0)}, {" Variance", sq / 100.0}};
        for (const auto& s : stats) {
            // Each header column is named by the master's group name plus a suffix, for example
            // "<group> Max".
            const double got = std::stod(header[row][column(header, group + s.suffix)]);
            // The tolerance scales with magnitude because the header holds the figures as
            // formatted text.
            EXPECT_NEAR(got, s.want, 1e-6 * (1 + std::fabs(s.want))) << group << s.suffix << " row " << row;
        }
    }
    // Stopping restores the button label, re-enables the boxes and clears the activated flag.
    EXPECT_EQ(store.text("initialise_bm_multisession_button"), "Initialise BM multisession (text/column)");
    EXPECT_TRUE(store.at("bookmark_header_parameters_max_cb").enabled);
    EXPECT_TRUE(store.at("save_temperature").enabled);
    EXPECT_EQ(bookmark_multisession_activated, 0);
}

// Saves before the session starts and after it stops add nothing to its files.
TEST_F(BmMultisessionSessionTest, SavesOutsideASessionWriteNoRow) {
    // This save runs before any session, so no header file with suffix 4 may appear.
    select(0, 9);
    ASSERT_EQ(save(ui, store).status, SaveStatus::written);
    EXPECT_FALSE(std::filesystem::exists(file("Run_bookmark_multi_header_4.txt")));
    // The session's files take suffix 4 after the earlier save, one past the fixture's 3.
    ASSERT_TRUE(initialise_bm_multisession_actual(ui, store));  // suffix now 4
    select(10, 19);
    ASSERT_EQ(save(ui, store).status, SaveStatus::written);
    stop_bm_multisession(ui, store);
    const auto header_path = file("Run_bookmark_multi_header_4.txt");
    // Snapshots are taken right after stop; the save after the session must leave both files
    // byte-identical.
    const std::string header = read_all(header_path);
    const std::string master = read_all(file("Run_bookmark_multi_master_4.txt"));
    select(20, 29);
    ASSERT_EQ(save(ui, store).status, SaveStatus::written);
    EXPECT_EQ(read_all(header_path), header);
    EXPECT_EQ(read_all(file("Run_bookmark_multi_master_4.txt")), master);
    // Two header rows are the column line plus the one in-session save; 11 master rows are the
    // column line plus points 10–19.
    EXPECT_EQ(csv(header_path).size(), 2u);
    EXPECT_EQ(csv(file("Run_bookmark_multi_master_4.txt")).size(), 11u);
}

// The page's button starts the session and, pressed again, stops it.
TEST_F(BmMultisessionSessionTest, ThePageButtonTogglesTheSession) {
    // The page is started before any click so the button is wired to the session.
    marker_pages_start(store);
    ASSERT_TRUE(marker_page_click(store, ui, "initialise_bm_multisession_button"));
    EXPECT_TRUE(bm_multisession_running());
    EXPECT_EQ(store.text("initialise_bm_multisession_button"), "Stop BM multisession");
    marker_page_click(store, ui, "initialise_bm_multisession_button");
    EXPECT_FALSE(bm_multisession_running());
    EXPECT_EQ(store.text("initialise_bm_multisession_button"), "Initialise BM multisession (text/column)");
    EXPECT_TRUE(std::filesystem::exists(file("Run_bookmark_multi_header_3.txt")));
    // Exactly one balloon is recorded over the start and the stop together.
    EXPECT_EQ(ui.of_kind("balloon").size(), 1u);
}

// "Header summaries only": no master file; the header still gets its rows.
TEST_F(BmMultisessionSessionTest, SummariesOnlyMakeNoMasterFile) {
    // The summaries-only box is ticked before initialise, which reads it when the session starts.
    store.set_checked("bookmark_export_summaries_to_multisession_header_cb", true);
    ASSERT_TRUE(initialise_bm_multisession_actual(ui, store));
    select(0, 49);
    ASSERT_EQ(save(ui, store).status, SaveStatus::written);
    stop_bm_multisession(ui, store);
    EXPECT_FALSE(std::filesystem::exists(file("Run_bookmark_multi_master_3.txt")));
    // Two rows are the column line plus the single save of points 0–49.
    EXPECT_EQ(csv(file("Run_bookmark_multi_header_3.txt")).size(), 2u);
}

// No to replacing an existing header file: nothing starts, the file stays.
TEST_F(BmMultisessionSessionTest, DeclinedOverwriteStartsNothing) {
    { std::ofstream(file("Run_bookmark_multi_header_3.txt")) << "kept"; }
    // The save boxes start opposite to what a session needs. After the refusal they show
    // between-white-lines ticked and split and undersample unticked, so initialise sets these
    // modes even when it returns false.
    store.set_checked("save_split_cb", true);
    store.set_checked("save_between_white_lines_cb", false);
    store.set_checked("save_undersample_cb", true);
    ui.yes_no_answers.push_back(false);
    EXPECT_FALSE(initialise_bm_multisession_actual(ui, store));
    EXPECT_TRUE(store.checked("save_between_white_lines_cb"));
    EXPECT_FALSE(store.checked("save_split_cb"));
    EXPECT_FALSE(store.checked("save_undersample_cb"));
    EXPECT_FALSE(bm_multisession_running());
    EXPECT_EQ(bookmark_multisession_activated, 0);
    EXPECT_EQ(read_all(file("Run_bookmark_multi_header_3.txt")), "kept");
    EXPECT_EQ(store.text("initialise_bm_multisession_button"), "Initialise BM multisession (text/column)");
}

// "Save bookmarks in range (+ category) to multisession" on a recording held
// whole: each bookmark of the range (of the selected category) is saved as
// the selection, one summary row each with its own number and points.
TEST_F(BmMultisessionSessionTest, RangeSavesWriteOneRowPerBookmark) {
    // Three bookmarks with their order field set to their table position.
    bookmark_table.assign(3, Bookmark{});
    const std::int64_t ranges[3][2] = {{10, 29}, {50, 59}, {120, 199}};
    const int categories[3] = {1, 0, 1};
    for (std::size_t k = 0; k < 3; ++k) {
        bookmark_table[k].start = ranges[k][0];
        bookmark_table[k].stop = ranges[k][1];
        bookmark_table[k].category = categories[k];
        bookmark_table[k].order = static_cast<int>(k);
    }
    bookmark_table_changed();
    // A value of 1 marks the recording as held whole; the export range covers list positions 1 to
    // 3 and combo value 1 selects Category B.
    number_of_files = 1;
    raw = 0;
    store.set_text("bookmark_export_start", "1");
    store.set_text("bookmark_export_stop", "3");
    store.set_value("bookmark_category_combo", 1);
    const SplitWindow loaded = loaded_split_window(1);

    struct Case {
        const char* name;
        bool by_category;
        std::vector<std::size_t> bookmarks;  // table positions written
    };
    // Filtering by category 1 keeps only table positions 0 and 2.
    const Case cases[] = {{"in range", false, {0, 1, 2}}, {"in range + category B", true, {0, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Outside a session the buttons do nothing.
        EXPECT_EQ(save_bookmarks_in_range_to_multisession_actual(ui, store, loaded, c.by_category).status,
                  BookmarkExportStatus::none_to_export);
        ASSERT_TRUE(initialise_bm_multisession_actual(ui, store));
        // The suffix is read after initialise, since the file names take it from split_counter at
        // that point.
        const std::string suffix = store.text("split_counter");
        EXPECT_TRUE(store.at("save_bookmarks_in_range_to_multisession_button").enabled);
        const BookmarkExportOutcome out = save_bookmarks_in_range_to_multisession_actual(ui, store, loaded, c.by_category);
        EXPECT_EQ(out.status, BookmarkExportStatus::written);
        EXPECT_EQ(out.exported, c.bookmarks);
        stop_bm_multisession(ui, store);
        EXPECT_FALSE(store.at("save_bookmarks_in_range_to_multisession_button").enabled);
        // Stopping also clears the text-multisession export flag.
        EXPECT_EQ(bookmarks_export_as_text_multisession, 0);

        const Rows header = csv(file("Run_bookmark_multi_header_" + suffix + ".txt"));
        ASSERT_EQ(header.size(), c.bookmarks.size() + 1);
        const Rows master = csv(file("Run_bookmark_multi_master_" + suffix + ".txt"));
        std::size_t counted = 0;
        for (std::size_t r = 0; r < c.bookmarks.size(); ++r) {
            const std::size_t k = c.bookmarks[r];
            // Lengths are inclusive: {10,29} gives 20, {50,59} gives 10 and {120,199} gives 80.
            const std::int64_t length = ranges[k][1] - ranges[k][0] + 1;
            EXPECT_EQ(header[r + 1][column(header, "Bookmark number")], std::to_string(k + 1));
            EXPECT_EQ(header[r + 1][column(header, "Category")], categories[k] == 1 ? "Category B" : "Category A");
            // Event start is 1-based, so start 10 shows as "11".
            EXPECT_EQ(header[r + 1][column(header, "Event start")], std::to_string(ranges[k][0] + 1));
            EXPECT_EQ(header[r + 1][column(header, "Number events")], std::to_string(length));
            // Pointer is the running sum of earlier lengths: 0, 20, 30 for all three, and 0, 20
            // for category B. The master file then holds 110 or 100 rows plus the column line.
            EXPECT_EQ(header[r + 1][column(header, "Pointer")], std::to_string(counted));
            counted += static_cast<std::size_t>(length);
        }
        EXPECT_EQ(master.size(), counted + 1);
    }
}

// Marked Event values present in the recording get their two columns: the
// points of that value in the saved range and their summed VeDBA.
TEST_F(BmMultisessionSessionTest, MarkedEventColumnsCountTheRangesPoints) {
    marked_events_global.assign(300);
    // Every point carries the same VeDBA, so the sum for n marked points is n × 0.5.
    for (std::int64_t i = 0; i < 300; ++i) graph_data.set(ch::vedba, i, 2048);  // 0.5 g
    // Points 5–7 fall inside the 0–99 save and point 150 does not, so value 3 counts 3 points with
    // VeDBA 1.5.
    for (std::int64_t i : {5, 6, 7, 150}) {
        marked_events_global.set(i, 3);
        graph_data.set(ch::marked_events, i, 3);
    }
    ASSERT_TRUE(initialise_bm_multisession_actual(ui, store));
    select(0, 99);
    ASSERT_EQ(save(ui, store).status, SaveStatus::written);
    stop_bm_multisession(ui, store);
    // Cleared here because TearDown does not reset it.
    marked_events_global.clear();
    const Rows header = csv(file("Run_bookmark_multi_header_3.txt"));
    ASSERT_EQ(header.size(), 2u);
    // Values 1 and 4 occur nowhere in the recording, so they get no columns.
    for (const char* absent : {"Marked Events 1 total", "Marked Events 4 total"})
        for (const std::string& name : header[0]) EXPECT_NE(name, absent);
    EXPECT_EQ(header[1][column(header, "Marked Events 3 total")], "3");
    EXPECT_EQ(header[1][column(header, "Marked Events 3 total VeDBA")], "1.5");
    // With no integral column, the marked-event pair sits directly before Ground air press.
    EXPECT_EQ(column(header, "Marked Events 3 total VeDBA") + 1, column(header, "Ground air press"));
}

// Every choice of the page's layout boxes gives rows with the header line's
// columns, in both files.
TEST_F(BmMultisessionSessionTest, RowsMatchTheHeaderLineForEveryLayout) {
    struct Case {
        const char* name;
        bool wildboar, range, at_extremes;
    };
    const Case cases[] = {{"plain", false, false, false},
                          {"Wild-Boar", true, false, false},
                          {"range and extremes", false, true, true},
                          {"Wild-Boar with range and extremes", true, true, true}};
    // Each case uses its own suffix (10, 12, 14, 16), so its files never meet an earlier case's.
    int suffix = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.set_text("split_counter", std::to_string(suffix));
        store.set_checked("wildboar_format_cb", c.wildboar);
        store.set_checked("bookmarks_header_paramaters_range_cb", c.range);
        store.set_checked("bookmark_header_parameters_at_max_cb", c.at_extremes);
        store.set_checked("bookmark_header_parameters_at_min_cb", c.at_extremes);
        ASSERT_TRUE(initialise_bm_multisession_actual(ui, store));
        select(20, 39);
        ASSERT_EQ(save(ui, store).status, SaveStatus::written);
        stop_bm_multisession(ui, store);
        const Rows header = csv(file("Run_bookmark_multi_header_" + std::to_string(suffix) + ".txt"));
        const Rows master = csv(file("Run_bookmark_multi_master_" + std::to_string(suffix) + ".txt"));
        ASSERT_EQ(header.size(), 2u);
        EXPECT_EQ(header[1].size(), header[0].size());
        // Column 5 is the date column, which Wild-Boar format replaces by a day number.
        EXPECT_EQ(header[0][5], c.wildboar ? "Day#" : "Date (d/m/y)");
        EXPECT_EQ(header[1][5], c.wildboar ? "14" : "14/3/2024");
        // 21 rows are the column line plus points 20–39.
        ASSERT_EQ(master.size(), 21u);
        for (const auto& row : master) EXPECT_EQ(row.size(), master[0].size());
        // Wild-Boar drops Bookmark number from the master file, which moves the group column from
        // 4 to 3.
        EXPECT_EQ(master[0][2] == "Bookmark number", !c.wildboar);
        if (c.range) {
            // The range is 1-based: points 20–39 show as "21 to 40".
            EXPECT_EQ(header[1][column(header, "Bookmark Range")], "21 to 40");
        }
        if (c.at_extremes) {
            const std::string group = master[0][c.wildboar ? 3 : 4];
            // The first point is 09:58:59 at 10 Hz: point 21 is 2.0 s later.
            const std::string at_min = header[1][column(header, group + " Min at time date event")];
            // The cell ends with the nine-character date and begins with the hour and minute of
            // the minimum.
            EXPECT_EQ(at_min.substr(at_min.size() - 9), "14/3/2024") << at_min;
            EXPECT_EQ(at_min.substr(0, 6), "09:59:") << at_min;
        }
        suffix += 2;
    }
}

// The header's start/stop and position fields are scaled like their text
// columns: pitch and roll by 500, longitude and latitude by 10^7.
TEST_F(BmMultisessionSessionTest, FixedFieldsAreScaledLikeTheirColumns) {
    // Start fields read the first selected point (20) and Stop fields the last (39). Pitch
    // 4500/500 = 9, −1000/500 = −2, roll 250/500 = 0.5, longitude 123456789/10^7 = 12.3456789.
    graph_data.set(ch::pitch_smoothed, 20, 4500);
    graph_data.set(ch::pitch_smoothed, 39, -1000);
    graph_data.set(ch::roll_smoothed, 39, 250);
    graph_data.set(ch::gps_longitude, 20, 123456789);
    graph_data.set(ch::gps_latitude, 20, -512345678);
    ASSERT_TRUE(initialise_bm_multisession_actual(ui, store));
    select(20, 39);
    ASSERT_EQ(save(ui, store).status, SaveStatus::written);
    stop_bm_multisession(ui, store);
    const Rows header = csv(file("Run_bookmark_multi_header_3.txt"));
    ASSERT_EQ(header.size(), 2u);
    struct Case {
        const char* column;
        const char* want;
    };
    const Case cases[] = {{"Start smoothed pitch", "9"},     {"Stop smoothed pitch", "-2"},
                          {"Start smoothed roll", "0"},      {"Stop smoothed roll", "0.5"},
                          {"Longitude", "12.3456789"},       {"Latitude", "-51.2345678"}};
    for (const Case& c : cases) EXPECT_EQ(header[1][column(header, c.column)], c.want) << c.column;
}

}  // namespace
}  // namespace zark
