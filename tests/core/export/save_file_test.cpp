// The whole save as the save page's controls ask it: range choice, file name,
// undersampling from the frequency box, overwrite question, errors, the
// counter and balloon, columns not offered, the .raw file, and a
// generated recording read back by an independent reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/binary_io.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "channels/differential_page.h"
#include "core/state.h"
#include "export/save.h"
#include "markers/state.h"
#include "ui/control_table.h"
#include "save_fixture.h"
#include "support/full_disk.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

using test::ScriptedUi;
using test::TempFolder;

std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_save_state();
        store.set_text("textBox3", folder.path().string());
        store.set_text("split_loaded_tb", "1");
        tick_only(test::only(SaveItem::local_event_number));
    }
    void TearDown() override {
        graph_data.release();
        test::reset_save_state();
    }
    std::filesystem::path file(const std::string& name) const { return folder.path() / name; }
    // Ticks the "What to save" boxes of `choice` and unticks the others.
    void tick_only(const SaveChoice& choice) {
        for (const SaveItemInfo& info : save_item_table())
            store.set_checked(info.check_box, chosen(choice, info.item));
    }
    void choose_range(bool extremes, bool selection) {
        store.set_checked("save_split_cb", !extremes && !selection);
        store.set_checked("extremes_cb", extremes);
        store.set_checked("save_between_white_lines_cb", selection);
    }
    SaveOutcome save_now() { return save(ui, store); }

    TempFolder folder{"zark_save"};
    ScriptedUi ui;
    ControlStore store{control_table(), polled_controls()};
};

TEST_F(SaveFileTest, FullSplitWritesEveryPointThenRaisesCounterAndShowsBalloon) {
    test::load_generated_split(250);
    const SaveOutcome out = save_now();
    ASSERT_EQ(out.status, SaveStatus::written);
    EXPECT_EQ(out.path, file("Filename_split#1_0.txt"));
    EXPECT_EQ(out.rows, 250);
    const auto lines = lines_of(read_all(out.path));
    ASSERT_EQ(lines.size(), 251u);
    EXPECT_EQ(lines[1], "1\t");
    EXPECT_EQ(lines[250], "250\t");
    EXPECT_EQ(min_value, 0);
    EXPECT_EQ(max_value, 250);
    EXPECT_EQ(stepping_value, 1);
    EXPECT_EQ(store.text("split_counter"), "1");
    EXPECT_EQ(store.text("save_filename"), out.path.string());
    EXPECT_EQ(ui.of_kind("progress").back().caption, "100/100");
    // The progress display is taken down once the file is written.
    EXPECT_EQ(ui.of_kind("progress hidden").size(), 1u);
    EXPECT_FLOAT_EQ(controls.save_progress, 1.0f);
    const auto balloons = ui.of_kind("balloon");
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0].text, "File(s) created");
    EXPECT_TRUE(ui.of_kind("message").empty());
}

// Range choices through the check boxes and the display's lines: the
// selection holds both white lines; undersampling at 800 Hz step 1 writes the
// 80th, 160th, ... points of 0 .. target_events - step - 1.
TEST_F(SaveFileTest, RangeChoicesGiveTheirRows) {
    test::load_generated_split(1000);
    Left_extreme_value = 5;
    Right_extreme_value = 404;
    values_slider_value = 14;  // the white lines in either order: points 10 and 19
    values2_slider_value = 5;
    struct Case {
        const char* what;
        bool extremes, selection, undersample;
        std::string name;
        std::string first_row, last_row;
        std::int64_t rows;
    };
    const std::vector<Case> cases = {
        {"selection", false, true, false, "Filename_selection_split#1_0.txt", "11\t", "20\t", 10},
        {"extremes", true, false, false, "Filename_extremes_split#1_1.txt", "6\t", "405\t", 400},
        {"undersampled split", false, false, true, "Filename_split#1__undersampled_split#1_2.txt", "80\t", "960\t", 12},
    };
    for (const auto& c : cases) {
        choose_range(c.extremes, c.selection);
        store.set_checked("save_undersample_cb", c.undersample);
        save_split_cb_val = extremes_cb_value = save_between_white_lines_cb_val = false;
        const SaveOutcome out = save_now();
        ASSERT_EQ(out.status, SaveStatus::written) << c.what;
        EXPECT_EQ(out.path.filename().string(), c.name) << c.what;
        EXPECT_EQ(out.rows, c.rows) << c.what;
        const auto lines = lines_of(read_all(out.path));
        ASSERT_EQ(static_cast<std::int64_t>(lines.size()), c.rows + 1) << c.what;
        EXPECT_EQ(lines[1], c.first_row) << c.what;
        EXPECT_EQ(lines.back(), c.last_row) << c.what;
    }
}

TEST_F(SaveFileTest, EmptyRangeShowsMessageAndWritesNothing) {
    test::load_generated_split(100);
    Left_extreme_value = 50;
    Right_extreme_value = 10;
    store.set_checked("extremes_cb", true);
    const SaveOutcome out = save_now();
    EXPECT_EQ(out.status, SaveStatus::no_selection);
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text, "Please make a white lines selection or zoom out...");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_EQ(store.text("split_counter"), "0");
}

TEST_F(SaveFileTest, NothingLoadedSaysSoAndWritesNothing) {
    target_events = 0;
    EXPECT_EQ(save_now().status, SaveStatus::nothing_loaded);
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text, "No data is loaded: load a recording before saving.");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_EQ(store.text("split_counter"), "0");
}

// An existing file is replaced only after Yes; No leaves file and counter as
// they were. The window leaves the top while the question shows.
TEST_F(SaveFileTest, ExistingFileNeedsYesToBeReplaced) {
    test::load_generated_split(3);
    const auto path = file("Filename_split#1_0.txt");
    std::ofstream(path) << "old";
    ui.yes_no_answers = {false, true};

    EXPECT_EQ(save_now().status, SaveStatus::declined);
    EXPECT_EQ(read_all(path), "old");
    EXPECT_EQ(store.text("split_counter"), "0");
    ASSERT_EQ(ui.of_kind("question").size(), 1u);
    EXPECT_EQ(ui.of_kind("question")[0].text, "Overwrite existing file? " + path.string());
    EXPECT_EQ(ui.of_kind("question")[0].caption, "Overwrite?");
    EXPECT_TRUE(ui.of_kind("balloon").empty());

    EXPECT_EQ(save_now().status, SaveStatus::written);
    EXPECT_EQ(read_all(path), "Datapoint no.\t\n1\t\n2\t\n3\t\n");
    EXPECT_EQ(store.text("split_counter"), "1");
    EXPECT_TRUE(ui.script_used_up());
    EXPECT_TRUE(ui.on_top);
}

// A folder that cannot hold the file, and a disk that fills during the write:
// the message, no file left behind, nothing reported as saved.
TEST_F(SaveFileTest, CreationErrorsLeaveNoFileAndReportNoSave) {
    test::load_generated_split(20000);
    tick_only(start_save_choice());
    const auto not_a_folder = file("plain_file");
    std::ofstream(not_a_folder) << "x";

    struct Case {
        const char* what;
        std::string folder;
        std::int64_t bytes_until_full;  // -1: the disk does not fill
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"folder is a file", not_a_folder.string(), -1, "Not a directory"},
        {"missing folder", (folder.path() / "missing" / "deeper").string(), -1, "No such file or directory"},
        {"disk full at once", folder.path().string(), 0, "No space left on device"},
        {"disk full after the header", folder.path().string(), 40, "No space left on device"},
    };
    for (const auto& c : cases) {
        ui.shown.clear();
        store.set_text("textBox3", c.folder);
        set_file_write_limit_for_tests(c.bytes_until_full, ENOSPC);
        const SaveOutcome out = save_now();
        set_file_write_limit_for_tests(-1, 0);
        EXPECT_EQ(out.status, SaveStatus::creation_failed) << c.what;
        ASSERT_EQ(ui.of_kind("message").size(), 1u) << c.what;
        EXPECT_EQ(ui.of_kind("message")[0].text, std::string("File creation error. Disk full?\n") + c.reason) << c.what;
        EXPECT_FALSE(std::filesystem::exists(out.path)) << c.what;
        EXPECT_TRUE(ui.of_kind("balloon").empty()) << c.what;
        EXPECT_EQ(store.text("split_counter"), "0") << c.what;
        EXPECT_TRUE(store.text("save_filename").empty()) << c.what;
        EXPECT_EQ(ui.of_kind("progress").size() > 0, ui.of_kind("progress hidden").size() == 1) << c.what;
    }
    // Nothing but the plain file is left in the folder: no partial file.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"plain_file"});
}

// Confirmations show the file's name; a counter that is not a number counts as 50.
TEST_F(SaveFileTest, ConfirmationAndCounterFallback) {
    test::load_generated_split(2);
    store.set_checked("confirms", true);
    store.set_text("split_counter", "run");
    const SaveOutcome out = save_now();
    ASSERT_EQ(out.status, SaveStatus::written);
    EXPECT_EQ(out.path, file("Filename_split#1_run.txt"));
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text, "File created: " + out.path.string());
    EXPECT_EQ(store.text("split_counter"), "51");
}

TEST_F(SaveFileTest, RangeCheckBoxesStayExclusive) {
    ControlStore& c = store;
    c.set_checked("extremes_cb", true);  // ticked while "Full split" is ticked
    EXPECT_TRUE(save_range_boxes_changed(c));
    check_for_save_request_checkboxes(c);
    EXPECT_FALSE(save_range_boxes_changed(c));
    EXPECT_FALSE(c.checked("save_split_cb"));
    EXPECT_TRUE(c.checked("extremes_cb"));
    EXPECT_TRUE(extremes_cb_value);
    EXPECT_TRUE(controls.save_range_extremes);
    EXPECT_FALSE(controls.save_range_split);

    c.set_checked("save_between_white_lines_cb", true);
    check_for_save_request_checkboxes(c);
    EXPECT_FALSE(c.checked("extremes_cb"));
    EXPECT_TRUE(c.checked("save_between_white_lines_cb"));
    EXPECT_TRUE(controls.save_range_white_lines);

    c.set_checked("save_between_white_lines_cb", false);  // none ticked: back to the full split
    check_for_save_request_checkboxes(c);
    EXPECT_TRUE(c.checked("save_split_cb"));
    EXPECT_TRUE(save_split_cb_val);

    c.set_checked("save_split_cb", false);  // none ticked, but "Raw data" is
    c.set_checked("output_raw_cb", true);
    check_for_save_request_checkboxes(c);
    EXPECT_FALSE(c.checked("save_split_cb"));
}

// "Select all" / "Deselect all", and the GPS item, which is unticked when the
// recording holds no GPS data.
TEST_F(SaveFileTest, SelectAllAndGpsItemWithoutGpsData) {
    select_all_save_items(store, false);
    sync_save_params(store);
    EXPECT_EQ(std::count(save_item_vals.begin(), save_item_vals.end(), true), 0);
    int offered = 0;
    for (const SaveItemInfo& info : save_item_table()) offered += save_item_unavailable(info.item).empty() ? 1 : 0;
    select_all_save_items(store, true);
    gps = 1;
    sync_save_params(store);
    EXPECT_EQ(std::count(save_item_vals.begin(), save_item_vals.end(), true), offered);
    EXPECT_GT(offered, 60);
    gps = 0;
    store.set_checked("save_gps_long_lat_alt", true);
    sync_save_params(store);
    EXPECT_FALSE(chosen(save_item_vals, SaveItem::gps_long_lat_alt));
    EXPECT_FALSE(store.checked("save_gps_long_lat_alt"));
}

// "Populate behaviour channel" refills channel 72 from the bookmarks of the
// split before writing; with the Marked Event filter only marked points are
// written, and they get 255 in channel 46.
TEST_F(SaveFileTest, PopulatedBehaviourAndMarkedEventFilterThroughSave) {
    test::load_generated_split(10, 100);  // split 2 of 100-point splits: points 50 .. 59
    store.set_text("split_loaded_tb", "2");
    store.set_checked("bookmarks_populate_behaviour_cb", true);
    store.set_checked("save_expression_builder_marked_events_cb", true);
    tick_only(test::only(SaveItem::total_event_number, SaveItem::behaviour));
    const auto kept = bookmark_table;
    bookmark_table.clear();
    Bookmark b;
    b.start = 52;
    b.stop = 54;
    b.category = 3;
    bookmark_table.push_back(b);
    graph_data.set(72, 9, 77);  // stale value, cleared by the refill
    for (std::int64_t i : {1, 3, 9}) graph_data.set(87, i, 1);

    const SaveOutcome out = save_now();
    bookmark_table = kept;
    ASSERT_EQ(out.status, SaveStatus::written);
    EXPECT_EQ(read_all(out.path), "Total Datapoint no.\tBookmark behaviour category\t\n"
                                  "52\t0\t\n54\t4\t\n60\t0\t\n");
    for (std::int64_t i = 0; i < 10; ++i) EXPECT_EQ(graph_data.at(46, i), (i == 1 || i == 3 || i == 9) ? 255 : 0) << i;
}

std::string shortest(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A generated recording, saved and read back by Python's csv module: the
// generator's physical values at their scales, the time stamps of the points
// and the data-point numbers of the split.
TEST_F(SaveFileTest, GeneratedRecordingReadBackByIndependentReader) {
    constexpr int kRate = 40;
    constexpr std::int64_t kPoints = 3000;  // 75 s: crosses a minute and an hour
    test::SplitClock clock;
    clock.rate = kRate;
    // Split 2 of 6000-point splits: starts at data point 3000.
    test::load_generated_split(kPoints, 6000, clock);
    store.set_text("split_loaded_tb", "2");
    tick_only(test::only(SaveItem::total_event_number, SaveItem::local_event_number, SaveItem::accel_x,
                         SaveItem::temperature, SaveItem::datetime, SaveItem::acc_vec_sum));
    const SaveOutcome out = save_now();
    ASSERT_EQ(out.status, SaveStatus::written);
    EXPECT_EQ(out.path.filename().string(), "Filename_split#2_0.txt");

    // Start of the recording: 14/03/2024 09:58:59 UTC as seconds since the epoch.
    const double start = 1710410339.0;
    const auto expected = file("expected.tsv");
    {
        std::ofstream e(expected);
        e << "Total Datapoint no.\tDatapoint no.\t~Acc_x~0.00025\t~Acc_y~0.00025\t~Acc_z~0.00025\t~Temp C~0.0101\t"
             "Date-Time\t~Accel vectorial sum~0.0005\n";
        for (std::int64_t i = 0; i < kPoints; ++i) {
            const double ax = test::generated_acc(0, i), ay = test::generated_acc(1, i), az = test::generated_acc(2, i);
            e << 3000 + i + 1 << '\t' << i + 1 << '\t' << shortest(ax) << '\t' << shortest(ay) << '\t' << shortest(az)
              << '\t' << shortest(test::generated_temperature(i)) << '\t'
              << shortest(start + static_cast<double>(i / kRate) + static_cast<double>(i % kRate) / kRate) << '\t'
              << shortest(std::sqrt(ax * ax + ay * ay + az * az)) << '\n';
        }
    }
    const std::string command = std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR +
                                "/tests/reference/save_reader.py '" + out.path.string() + "' '" + expected.string() +
                                "' 2>&1";
    std::FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string report;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) report += buf;
    const int status = ::pclose(p);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(report, "");
}

// The undersample count comes from the sampling frequency box and the step of
// the data-resolution bar, never from another copy of the rate; a box that
// holds no number says so and writes nothing.
TEST_F(SaveFileTest, UndersamplingReadsTheFrequencyBox) {
    test::load_generated_split(2000);
    store.set_checked("save_undersample_cb", true);
    struct Case {
        const char* frequency;
        int step;
        std::int64_t every;  // rows are the every-th, 2 every-th ... points
    };
    const Case cases[] = {{"40", 1, 4}, {"40", 2, 8}, {"40", 3, 20}, {"40", 5, 80}, {"800", 1, 80}, {"5", 1, 1}};
    for (const Case& c : cases) {
        store.set_text("freq_det_val", c.frequency);
        store.set_value("data_resolution", c.step);
        const SaveOutcome out = save_now();
        const std::string what = std::string(c.frequency) + " Hz step " + std::to_string(c.step);
        ASSERT_EQ(out.status, SaveStatus::written) << what;
        // Rows run over 0 .. 2000 - step - 1.
        EXPECT_EQ(out.rows, (2000 - c.step) / c.every) << what;
        const auto lines = lines_of(read_all(out.path));
        ASSERT_GE(lines.size(), 3u) << what;
        EXPECT_EQ(lines[1], std::to_string(c.every) + "\t") << what;
        EXPECT_EQ(lines[2], std::to_string(2 * c.every) + "\t") << what;
        std::filesystem::remove(out.path);
    }

    ui.shown.clear();
    for (const char* bad : {"fast", "", "0", "-40"}) {
        store.set_text("freq_det_val", bad);
        const SaveOutcome out = save_now();
        EXPECT_EQ(out.status, SaveStatus::bad_frequency) << bad;
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << bad;
    }
    const auto messages = ui.of_kind("message");
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].text, kSaveBadFrequencyMessage);
    EXPECT_EQ(store.text("split_counter"), std::to_string(std::size(cases)));
}

// The Marked Event column carries channel 87 of every written point.
TEST_F(SaveFileTest, MarkedEventColumn) {
    test::load_generated_split(6);
    graph_data.set(87, 2, 3);
    graph_data.set(87, 3, 3);
    graph_data.set(87, 5, 1);
    tick_only(test::only(SaveItem::local_event_number, SaveItem::exp_bldr_marked));
    const SaveOutcome out = save_now();
    ASSERT_EQ(out.status, SaveStatus::written);
    EXPECT_EQ(read_all(out.path), "Datapoint no.\tMarked event\t\n1\t0\t\n2\t0\t\n3\t3\t\n4\t3\t\n5\t0\t\n6\t1\t\n");
}

// A differential processed from its page is offered and saved as its own
// column, headed "Diff_" and its label, with the row's values.
TEST_F(SaveFileTest, ProcessedDifferentialIsSavedAsItsColumn) {
    test::load_generated_split(6);
    for (std::int64_t i = 0; i < 6; ++i) graph_data.set(8, i, static_cast<std::int32_t>(10 * i * i));  // analog
    store.set_text("differential_channels_stepping_tb", "2");
    store.at("differential_channels_channels_enable_cbl").ticks.assign(63, 0);
    store.at("differential_channels_channels_enable_cbl").ticks[34] = 1;  // "Analog"
    ASSERT_TRUE(differential_page_click(store, "differential_channels_channels_add_to_selected_button"));
    ASSERT_TRUE(differential_page_click(store, "differential_channels_process_channels_button"));
    EXPECT_EQ(save_item_unavailable(SaveItem::differentials), "");
    tick_only(test::only(SaveItem::local_event_number, SaveItem::differentials));
    const SaveOutcome out = save_now();
    differential_page_click(store, "differentials_clear_selected_button");
    ASSERT_EQ(out.status, SaveStatus::written);
    const auto lines = lines_of(read_all(out.path));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Datapoint no.\tDiff_Analog (R=2)\t");
    // v(i) - v(i - 1) of 10 i^2: 0 at point 0, then 10, 30, 50, 70, 90.
    const double expected[] = {0, 10, 30, 50, 70, 90};
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string& l = lines[i + 1];
        const auto tab = l.find('\t');
        ASSERT_NE(tab, std::string::npos) << l;
        EXPECT_DOUBLE_EQ(std::stod(l.substr(tab + 1)), expected[i]) << l;
    }
}

// "Raw data" ticked: the split goes out as a .raw file named as the save's
// text would be, with ".raw"; the text columns are not written, and the name
// box shows the .raw file.
TEST_F(SaveFileTest, RawDataTickedWritesTheRawFileInsteadOfText) {
    test::load_generated_split(3);
    store.set_checked("output_raw_cb", true);
    const SaveOutcome out = save_now();
    ASSERT_EQ(out.status, SaveStatus::written);
    EXPECT_EQ(out.path.extension(), ".raw");
    EXPECT_EQ(store.text("save_filename"), out.path.string());
    EXPECT_TRUE(ui.of_kind("message").empty());
    const std::string bytes = read_all(out.path);
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(bytes.substr(0, 2), "RV");
    // Header, empty name, 18 arrays of 3 values.
    EXPECT_EQ(bytes.size(), 2u + 4 + 4 + 18 * 3 * 4);
    EXPECT_EQ(ui.of_kind("balloon").size(), 1u);
}

// "Yes" to replacing a saved file, then the disk fills at points through the
// new file, as text and as .raw: the old file survives byte for byte, no
// partial file is left, and the message gives the system's reason.
TEST_F(SaveFileTest, ADiskThatFillsKeepsTheFileSavedBefore) {
    test::load_generated_split(2000);
    for (const bool as_raw : {false, true}) {
        store.set_checked("output_raw_cb", as_raw);
        const SaveOutcome first = save_now();
        ASSERT_EQ(first.status, SaveStatus::written);
        const std::vector<char> old = test::bytes_of_file(first.path);
        const auto names = test::names_in(folder.path());
        for (const std::int64_t room : {std::int64_t{0}, std::int64_t{10}, std::int64_t{5000},
                                        static_cast<std::int64_t>(old.size()) - 1}) {
            SCOPED_TRACE(std::string(as_raw ? ".raw" : "text") + ", room " + std::to_string(room));
            ui.shown.clear();
            store.set_text("split_counter", "0");
            ui.yes_no_answers = {true};
            SaveOutcome out;
            {
                test::FullDisk disk(room);
                out = save_now();
            }
            EXPECT_EQ(out.status, SaveStatus::creation_failed);
            EXPECT_EQ(out.path, first.path);
            ASSERT_EQ(ui.of_kind("message").size(), 1u);
            EXPECT_EQ(ui.of_kind("message")[0].text, "File creation error. Disk full?\nNo space left on device");
            EXPECT_EQ(test::bytes_of_file(first.path), old);
            EXPECT_EQ(test::names_in(folder.path()), names);
            EXPECT_TRUE(ui.script_used_up());
        }
        store.set_text("split_counter", "0");
        std::filesystem::remove(first.path);
    }
}

// Columns whose data no built part of the program makes are not offered: their
// boxes are disabled with the reason, stay unticked through "Select all", and
// a save of every offered column writes none of them.
TEST_F(SaveFileTest, ColumnsWithoutDataAreNotOffered) {
    test::load_generated_split(4);
    gps = 1;
    select_all_save_items(store, true);
    // Columns whose data are not computed: the differentials before any is
    // processed, the turning points before the heading found them, and the GPS
    // and dead-reckoning columns before the GPS data are synchronised and a
    // dead-reckoning instance exists.
    const std::pair<SaveItem, const char*> unavailable[] = {
        {SaveItem::differentials, "Process differential channels first (Differential channels page)"},
        {SaveItem::turning_points, "Turning points are found with the heading"},
        {SaveItem::gps_long_lat_alt, "Synchronise the GPS data with the recording first (GPS page)"},
        {SaveItem::DR_LLA, "Add a dead-reckoning visualisation first"},
    };
    for (const auto& [item, reason] : unavailable) {
        const auto& box = store.at(save_item_info(item).check_box);
        EXPECT_FALSE(box.enabled) << save_item_info(item).check_box;
        EXPECT_EQ(box.value, 0) << save_item_info(item).check_box;
        EXPECT_TRUE(save_item_unavailable(item).starts_with(reason)) << save_item_unavailable(item);
    }
    EXPECT_TRUE(store.at("save_accel_x").enabled);
    EXPECT_TRUE(store.checked("save_cyto"));
    const SaveOutcome out = save_now();
    ASSERT_EQ(out.status, SaveStatus::written);
    const std::string header = lines_of(read_all(out.path)).at(0);
    for (const char* absent : {"DR Long", "Turning point", "GPS fix present", "Diff_"})
        EXPECT_EQ(header.find(absent), std::string::npos) << absent;
    for (const char* present : {"Acc_x\t", "Marked event\t", "Cyto 4\t", "Pitch angle\t"})
        EXPECT_NE(header.find(present), std::string::npos) << present;
}

// The save reads the page's boxes when it runs: a name typed into the partial
// name box just before the save is the one used, and the store receives the
// next suffix and the written file's name.
TEST_F(SaveFileTest, SaveReadsTheControlsWhenItRuns) {
    test::load_generated_split(2);
    store.set_text("split_filename", "seal7");
    store.set_text("split_counter", "4");
    EXPECT_EQ(save_now().path, file("seal7_split#1_4.txt"));
    store.set_text("split_filename", "seal8");
    store.set_checked("save_omit_headers_cb", true);
    const SaveOutcome out = save_now();
    EXPECT_EQ(out.path, file("seal8_split#1_5.txt"));
    EXPECT_EQ(read_all(out.path), "1\t\n2\t\n");
    EXPECT_EQ(store.text("split_counter"), "6");
    EXPECT_EQ(store.text("save_filename"), out.path.string());
}

// Every "What to save" item has its check box on one of the two "What to save"
// pages, captioned, ticked at start as the item says.
TEST(SavePageRows, EveryItemHasItsCaptionedBox) {
    ControlStore store{control_table(), polled_controls()};
    for (const SaveItemInfo& info : save_item_table()) {
        const ControlRow* row = find_control(info.check_box);
        ASSERT_NE(row, nullptr) << info.check_box;
        EXPECT_EQ(row->kind, ControlKind::check_box) << info.check_box;
        EXPECT_EQ(row->page, info.extended ? "tabPage13" : "tabPage12") << info.check_box;
        EXPECT_FALSE(row->caption.empty()) << info.check_box;
        EXPECT_NE(row->caption, row->name);
        EXPECT_EQ(store.checked(info.check_box), info.start_ticked) << info.check_box;
    }
    EXPECT_EQ(find_control("tabPage12")->caption, "General / Primary channels");
    EXPECT_EQ(find_control("tabPage13")->caption, "Additional / metrics channels");
    EXPECT_TRUE(store.checked("save_extended_cb"));
    EXPECT_TRUE(store.checked("save_split_cb"));
    EXPECT_EQ(store.text("split_filename"), "Filename");
    EXPECT_EQ(store.text("split_counter"), "0");
    EXPECT_EQ(find_control("save_data_button")->page, "tab_save");
    EXPECT_EQ(find_control("save_data_button")->caption, "Save data (current split)");
}

}  // namespace
}  // namespace zark
