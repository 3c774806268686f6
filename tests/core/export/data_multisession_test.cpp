// The data multisession: summary rows in the header file, master rows with a
// running counter, header-only mode, and files that take their names only
// when the session stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "channels/state.h"
#include "core/control_store.h"
#include "core/state.h"
#include "export/data_multisession.h"
#include "export/save.h"
#include "ui/control_table.h"
#include "save_fixture.h"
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

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> out;
    std::string f;
    for (char ch : line) {
        if (ch == '\t') {
            out.push_back(f);
            f.clear();
        } else {
            f.push_back(ch);
        }
    }
    return out;
}

// Field `name` of data row `row` (0: first after the header line).
std::string field(const std::vector<std::string>& lines, std::size_t row, const std::string& name) {
    const auto head = fields_of(lines.at(0));
    for (std::size_t k = 0; k < head.size(); ++k)
        if (head[k] == name) return fields_of(lines.at(row + 1)).at(k);
    ADD_FAILURE() << "no column " << name;
    return {};
}

// Runs the independent reader (Python's csv module) on a saved file against
// the expected rows; returns its report, empty when everything matched.
std::string python_check(const std::filesystem::path& saved, const std::filesystem::path& expected, int& status) {
    const std::string command = std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR + "/tests/reference/save_reader.py '" +
                                saved.string() + "' '" + expected.string() + "' 2>&1";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return "popen failed";
    std::string report;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) report += buf;
    status = ::pclose(p);
    return report;
}

class DataMultisessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        abandon_data_multisession();
        test::reset_save_state();
        store.set_text("textBox3", folder.path().string());
        store.set_text("split_filename", "Run");
        store.set_text("split_counter", "3");
        store.set_text("split_loaded_tb", "1");
        for (const SaveItemInfo& info : save_item_table())
            store.set_checked(info.check_box, info.item == SaveItem::counter || info.item == SaveItem::local_event_number);
    }
    void TearDown() override {
        abandon_data_multisession();
        graph_data.release();
        test::reset_save_state();
    }
    // Selects points first .. last (both included) with the white lines.
    void select(std::int64_t first, std::int64_t last) {
        Left_extreme_value = 0;
        values_slider_value = static_cast<int>(first);
        values2_slider_value = static_cast<int>(last);
    }
    std::filesystem::path file(const std::string& name) const { return folder.path() / name; }

    TempFolder folder{"zark_multi"};
    ScriptedUi ui;
    ControlStore store{control_table(), polled_controls()};
};

// Two saves of 100 points: master counters 0 .. 199, pointers 0 and 100, and
// the second save's own file says 100 on every row. Until the session stops
// neither file stands under its name.
TEST_F(DataMultisessionTest, TwoSavesOfHundredPointsCountOnThroughTheMasterFile) {
    test::load_generated_split(300);
    ASSERT_TRUE(initialise_multi_session(ui, store));
    EXPECT_TRUE(data_multisession_running());
    EXPECT_TRUE(store.checked("multi_header_cb"));
    EXPECT_TRUE(store.checked("save_between_white_lines_cb"));
    EXPECT_FALSE(store.at("save_between_white_lines_cb").enabled);
    EXPECT_FALSE(store.at("initialise_multi_session_button").enabled);
    EXPECT_FALSE(store.at("close_program_button").visible);
    EXPECT_EQ(store.text("split_counter"), "4");

    select(0, 99);
    const SaveOutcome first = save(ui, store);
    ASSERT_EQ(first.status, SaveStatus::written);
    select(100, 199);
    const SaveOutcome second = save(ui, store);
    ASSERT_EQ(second.status, SaveStatus::written);
    EXPECT_EQ(multi_counter, 200);

    const auto header_path = file("Run_multi_header_3.txt"), master_path = file("Run_multi_master_3.txt");
    EXPECT_FALSE(std::filesystem::exists(header_path));
    EXPECT_FALSE(std::filesystem::exists(master_path));
    stop_multi_session(ui, store);
    EXPECT_FALSE(data_multisession_running());
    EXPECT_TRUE(store.at("close_program_button").visible);
    EXPECT_FALSE(store.at("multi_button").enabled);
    EXPECT_FALSE(store.at("tabControl_input_out").enabled);
    ASSERT_TRUE(std::filesystem::exists(header_path));
    ASSERT_TRUE(std::filesystem::exists(master_path));

    const auto expected = file("expected.tsv");
    {
        std::ofstream e(expected);
        e << "Counter\tEvent no.\n";
        for (int k = 0; k < 200; ++k) e << k << '\t' << k + 1 << '\n';
    }
    int status = -1;
    const std::string report = python_check(master_path, expected, status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(report, "");

    const auto own = lines_of(read_all(second.path));
    ASSERT_EQ(own.size(), 101u);
    for (std::size_t r = 0; r < 100; ++r) ASSERT_EQ(field(own, r, "Counter"), "100") << "row " << r;

    const auto summary = lines_of(read_all(header_path));
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(field(summary, 0, "Pointer"), "0");
    EXPECT_EQ(field(summary, 1, "Pointer"), "100");
    EXPECT_EQ(field(summary, 1, "Event start"), "101");
    EXPECT_EQ(field(summary, 1, "Number events"), "100");
    EXPECT_EQ(field(summary, 0, "Filename"), first.path.filename().string());
    EXPECT_EQ(fields_of(summary[0]).size(), fields_of(summary[1]).size());

    // One session per run.
    EXPECT_FALSE(initialise_multi_session(ui, store));
}

// Header-only mode: no text file, no master file, the suffix stays, one
// summary row per save. Outside a session the same box writes nothing.
TEST_F(DataMultisessionTest, HeaderOnlyModeWritesSummaryRowsAlone) {
    test::load_generated_split(50);
    store.set_checked("multisession_header_file_only_cb", true);
    select(0, 9);
    EXPECT_EQ(save(ui, store).status, SaveStatus::header_only);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    ASSERT_TRUE(initialise_multi_session(ui, store));
    const std::string suffix = store.text("split_counter");
    for (int k = 0; k < 3; ++k) EXPECT_EQ(save(ui, store).status, SaveStatus::header_only);
    EXPECT_EQ(store.text("split_counter"), suffix);
    stop_multi_session(ui, store);
    EXPECT_FALSE(std::filesystem::exists(file("Run_multi_master_3.txt")));
    const auto summary = lines_of(read_all(file("Run_multi_header_3.txt")));
    EXPECT_EQ(summary.size(), 4u);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 1u);
}

// No to replacing an existing header file starts nothing and leaves the file.
TEST_F(DataMultisessionTest, DeclinedOverwriteStartsNothing) {
    { std::ofstream(file("Run_multi_header_3.txt")) << "kept"; }
    ui.yes_no_answers.push_back(false);
    EXPECT_FALSE(initialise_multi_session(ui, store));
    EXPECT_FALSE(data_multisession_running());
    EXPECT_FALSE(store.at("multisession_header_file_only_cb").enabled);
    EXPECT_EQ(read_all(file("Run_multi_header_3.txt")), "kept");
    ASSERT_EQ(ui.of_kind("question").size(), 1u);
    EXPECT_EQ(ui.of_kind("question")[0].text, "Overwrite existing file? Run_multi_master_3.txt ( +multi_header)");
}

// Closing the program during a session keeps the rows written so far under
// the files' names.
TEST_F(DataMultisessionTest, ProgramEndDuringSessionKeepsTheRows) {
    test::load_generated_split(30);
    ASSERT_TRUE(initialise_multi_session(ui, store));
    select(0, 9);
    ASSERT_EQ(save(ui, store).status, SaveStatus::written);
    keep_data_multisession_files();
    EXPECT_FALSE(data_multisession_running());
    EXPECT_EQ(lines_of(read_all(file("Run_multi_master_3.txt"))).size(), 11u);
    EXPECT_EQ(lines_of(read_all(file("Run_multi_header_3.txt"))).size(), 2u);
}

// Master rows of an undersampled save, picked by the clock. 100 Hz: point i
// has milliseconds (i % 100) x 10; the range starts 5 points before a second.
TEST(MultisessionUndersampling, RowsPickedByTheClock) {
    struct Case {
        int step;
        double rate;
        std::vector<std::int64_t> expected;
    } cases[] = {
        {1, 100, {100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240, 250, 260, 270, 280, 290}},
        {2, 100, {100, 120, 140, 160, 180, 200, 220, 240, 260, 280}},
        {3, 100, {100, 150, 200, 250}},
        {4, 100, {100, 200}},  // every new second
        {5, 100, {200}},       // every second new second
        // A rate under 10 Hz: q would be 0; one row per point, at most `rate` a second.
        {1, 5, {100, 101, 102, 103, 104, 200, 201, 202, 203, 204}},
    };
    graph_data.allocate(300);
    for (std::int64_t i = 0; i < 300; ++i) graph_data.set(40, i, static_cast<std::int32_t>((i % 100) * 10));
    for (const Case& c : cases)
        EXPECT_EQ(master_undersampled_points(graph_data, 95, 300, c.step, c.rate), c.expected)
            << "step " << c.step << " rate " << c.rate;
    graph_data.release();
}

// Durations: whole seconds from channel 13 (a day added over midnight) plus
// the milliseconds of channel 40.
TEST(MultisessionDuration, SecondsAndMillisecondsAcrossMidnight) {
    struct Case {
        std::int32_t s0, ms0, s1, ms1;
        double expected;
    } cases[] = {
        {100, 0, 105, 500, 5.5},
        {100, 900, 101, 100, 0.2},
        {86399, 0, 1, 250, 2.25},  // the count started again after midnight
        {7, 0, 7, 0, 0.0},
    };
    for (const Case& c : cases) {
        graph_data.allocate(2);
        graph_data.set(13, 0, c.s0);
        graph_data.set(40, 0, c.ms0);
        graph_data.set(13, 1, c.s1);
        graph_data.set(40, 1, c.ms1);
        EXPECT_DOUBLE_EQ(range_duration_seconds(graph_data, 0, 1), c.expected) << c.s0 << " -> " << c.s1;
    }
    graph_data.release();
}

// A selection of points 10 .. 19: ten events, the altitudes of exactly those
// points (higher and lower ones outside it do not count); an empty range
// reports no altitude.
TEST(MultisessionSummaryRow, RangeColumnsUseExactlyTheSelectedPoints) {
    test::load_generated_split(40, 0, test::SplitClock{14, 3, 2024, 9, 5, 7, 10});
    for (std::int64_t i = 0; i < 40; ++i) graph_data.set(33, i, 5000);
    graph_data.set(33, 9, 90000);
    graph_data.set(33, 20, -90000);
    graph_data.set(33, 10, 1200);
    graph_data.set(33, 15, 250);
    graph_data.set(33, 19, 4000);
    const std::array<std::string, 10> labels{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    const auto names = fields_of(multisession_summary_header(labels));
    ASSERT_EQ(names.size(), 49u);
    EXPECT_EQ(names[8], "Duration(s)");

    MultisessionSummary s;
    s.description = "dive";
    s.pointer = 7;
    s.split_first_point = 1000;
    s.first = 10;
    s.end = 20;
    s.behaviours[2] = 3;
    const auto row = fields_of(multisession_summary_row(graph_data, s));
    ASSERT_EQ(row.size(), names.size());
    const auto at = [&](std::string_view n) {
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] == n) return row[k];
        return std::string("missing");
    };
    EXPECT_EQ(at("Description "), "dive");
    EXPECT_EQ(at("Pointer"), "7");
    EXPECT_EQ(at("Day#"), "14");
    EXPECT_EQ(at("Time(hh:mm:ss)"), "9:5:8");  // point 10 at 10 Hz: one second on, not zero-padded
    EXPECT_EQ(at("Total Event start"), "1011");
    EXPECT_EQ(at("Event start"), "11");
    EXPECT_EQ(at("Number events"), "10");
    EXPECT_EQ(at("Duration(s)"), "0.9");
    EXPECT_EQ(at("C"), "3");
    EXPECT_EQ(at("Altitude begin"), "12");
    EXPECT_EQ(at("Altitude end"), "40");
    EXPECT_EQ(at("Delta max/min altitude"), "47.5");

    s.end = s.first;
    const auto empty = fields_of(multisession_summary_row(graph_data, s));
    ASSERT_EQ(empty.size(), names.size());
    EXPECT_EQ(empty[names.size() - 1], "NA");
    EXPECT_EQ(empty[names.size() - 3], "NA");
    graph_data.release();
}

}  // namespace
}  // namespace zark
