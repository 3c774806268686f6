// "Export windows": one block of rows per GPS fix of the range, each block the
// view window the point-to-point display puts around its fix, the blocks
// separated by single empty lines, read back by Python's csv module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/control_store.h"
#include "core/state.h"
#include "export/gps_windows.h"
#include "export/save.h"
#include "export/state.h"
#include "gps/state.h"
#include "ui/control_table.h"
#include "save_fixture.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

using test::ScriptedUi;
using test::TempFolder;

// The rows Python's csv module reads from a tab-separated file (an empty line
// is an empty row).
std::vector<std::vector<std::string>> csv_rows(const std::filesystem::path& file) {
    const std::string command = std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR + "/tests/reference/csv_rows.py '" +
                                file.string() + "' tab 2>&1";
    std::FILE* p = ::popen(command.c_str(), "r");
    std::vector<std::vector<std::string>> rows;
    if (!p) return rows;
    std::string line;
    for (int ch; (ch = std::fgetc(p)) != EOF;) {
        if (ch != '\n') {
            line.push_back(static_cast<char>(ch));
            continue;
        }
        std::vector<std::string> fields;
        std::string f;
        if (!line.empty()) {
            for (char c : line) {
                if (c == '\x1f') {
                    fields.push_back(f);
                    f.clear();
                } else {
                    f.push_back(c);
                }
            }
            fields.push_back(f);
        }
        rows.push_back(fields);
        line.clear();
    }
    EXPECT_EQ(::pclose(p), 0);
    return rows;
}

std::size_t column(const std::vector<std::string>& header, const std::string& name) {
    for (std::size_t k = 0; k < header.size(); ++k)
        if (header[k] == name) return k;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// A 300-point split whose fixes 1 to 4 sit at points 20, 100, 180 and 260;
// fix 5 is in memory but has no data point in the split.
constexpr std::int64_t kFixPoint[] = {20, 100, 180, 260};

class GpsWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_save_state();
        test::load_generated_split(300);
        for (int k = 0; k < 4; ++k) graph_data.set(19, kFixPoint[k], k + 1);
        gps_before = GPS_coords;
        GPS_coords = 5;
        multi_counter = 0;
        store.set_text("textBox3", folder.path().string());
        store.set_text("split_filename", "Run");
        store.set_text("split_counter", "7");
        store.set_text("split_loaded_tb", "1");
        store.set_text("gps_ptp_window", "40");
        store.set_text("gps_ptp_loaded_start", "1");
        store.set_text("gps_ptp_loaded_stop", "4");
        for (const SaveItemInfo& info : save_item_table())
            store.set_checked(info.check_box, info.item == SaveItem::counter || info.item == SaveItem::total_event_number ||
                                                  info.item == SaveItem::local_event_number ||
                                                  info.item == SaveItem::accel_x);
        store.set_checked("save_omit_headers_cb", true);  // the export writes its header line all the same
    }
    void TearDown() override {
        GPS_coords = gps_before;
        graph_data.release();
        test::reset_save_state();
    }
    // Each run writes under suffix 7 (the export moves the suffix on).
    GpsWindowsOutcome run(const std::string& start, const std::string& stop) {
        store.set_text("split_counter", "7");
        store.set_text("gps_window_range_start", start);
        store.set_text("gps_window_range_stop", stop);
        return export_gps_windows(ui, store);
    }
    std::filesystem::path file() const { return folder.path() / "Run_GPS windows_7.txt"; }

    int gps_before = 0;
    TempFolder folder{"zark_gps_windows"};
    ScriptedUi ui;
    ControlStore store{control_table(), polled_controls()};
};

// Three windows: blocks of the window's points, each starting at its left
// extreme, each followed by exactly one empty line; the points written carry
// 255 in channel 46.
TEST_F(GpsWindowsTest, ThreeWindowsAreBlocksSeparatedBySingleEmptyLines) {
    const GpsWindowsOutcome out = run("1", "4");
    ASSERT_EQ(out.status, GpsWindowsStatus::written);
    EXPECT_EQ(out.windows, 3);
    const auto rows = csv_rows(file());
    ASSERT_FALSE(rows.empty());
    const auto& header = rows[0];
    EXPECT_EQ(header.front(), "Counter");
    const std::size_t total = column(header, "Total Event no."), local = column(header, "Event no.");
    column(header, "Acc_x");
    // Fixes 2, 3 and 4 (k = 1, 2, 3): 20 points each side.
    std::size_t r = 1;
    for (int fix = 2; fix <= 4; ++fix) {
        const std::int64_t left = kFixPoint[fix - 1] - 20;
        for (std::int64_t i = left; i < left + 40; ++i, ++r) {
            ASSERT_LT(r, rows.size());
            ASSERT_EQ(rows[r].size(), header.size()) << "row " << r;  // every field followed by a tab
            EXPECT_EQ(rows[r][local], std::to_string(i + 1)) << "fix " << fix;
            EXPECT_EQ(rows[r][total], std::to_string(i + 1)) << "fix " << fix;
            EXPECT_EQ(rows[r][0], "0");
        }
        ASSERT_LT(r, rows.size());
        EXPECT_TRUE(rows[r].empty()) << "after the window of fix " << fix;
        ++r;
    }
    EXPECT_EQ(r, rows.size());
    for (int fix = 2; fix <= 4; ++fix)
        for (std::int64_t i = kFixPoint[fix - 1] - 20; i < kFixPoint[fix - 1] + 20; ++i) EXPECT_EQ(graph_data.at(46, i), 255);
    for (std::int64_t i : {std::int64_t{0}, std::int64_t{79}, std::int64_t{120}, std::int64_t{299}})
        EXPECT_EQ(graph_data.at(46, i), 0) << i;
    // The view was left on the last window's fix, the next suffix shown.
    EXPECT_EQ(store.text("gps_ptp_current"), "4");
    EXPECT_EQ(store.text("split_counter"), "8");
    EXPECT_EQ(ui.of_kind("balloon").size(), 1u);
    EXPECT_TRUE(store.checked("save_between_white_lines_cb"));
    EXPECT_TRUE(store.checked("extremes_cb"));
    EXPECT_FALSE(store.checked("save_split_cb"));
}

// The range boxes: texts that are no number take the fixes in memory, the
// range is held inside them and shown clamped; a start not below the stop
// gives the header line alone.
TEST_F(GpsWindowsTest, RangeIsClampedToTheFixesInMemory) {
    struct Case {
        const char* start;
        const char* stop;
        const char* shown_start;
        const char* shown_stop;
        int windows;
    };
    const Case cases[] = {
        {"3", "3", "3", "3", 0},    {"4", "2", "4", "2", 0},  {"x", "", "1", "4", 3},
        {"-5", "99", "1", "4", 3}, {"2", "3", "2", "3", 1},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file());
        const GpsWindowsOutcome out = run(c.start, c.stop);
        ASSERT_EQ(out.status, GpsWindowsStatus::written) << c.start << ".." << c.stop;
        EXPECT_EQ(out.windows, c.windows) << c.start << ".." << c.stop;
        EXPECT_EQ(store.text("gps_window_range_start"), c.shown_start);
        EXPECT_EQ(store.text("gps_window_range_stop"), c.shown_stop);
        const auto rows = csv_rows(file());
        const std::size_t blocks = static_cast<std::size_t>(c.windows);
        EXPECT_EQ(rows.size(), 1 + blocks * 41) << c.start << ".." << c.stop;
    }
}

// A fix with no data point in the split gives its empty line alone; the
// fixes in memory come from the "In memory:" boxes.
TEST_F(GpsWindowsTest, WindowWithoutDataPointsWritesOnlyItsEmptyLine) {
    store.set_text("gps_ptp_loaded_stop", "5");
    const GpsWindowsOutcome out = run("3", "5");
    ASSERT_EQ(out.status, GpsWindowsStatus::written);
    const auto rows = csv_rows(file());
    ASSERT_EQ(rows.size(), 1u + 41u + 1u);
    EXPECT_TRUE(rows[41].empty());
    EXPECT_TRUE(rows[42].empty());
    EXPECT_EQ(out.rows, 40);
}

// Refusals: nothing loaded, no fixes, No to the overwrite question.
TEST_F(GpsWindowsTest, NothingIsWrittenWithoutDataFixesOrConsent) {
    GPS_coords = 0;
    EXPECT_EQ(run("1", "4").status, GpsWindowsStatus::no_fixes);
    EXPECT_FALSE(std::filesystem::exists(file()));
    GPS_coords = 5;
    ASSERT_EQ(run("1", "2").status, GpsWindowsStatus::written);
    const auto before = std::filesystem::file_size(file());
    ui.yes_no_answers.push_back(false);
    EXPECT_EQ(run("1", "4").status, GpsWindowsStatus::declined);
    EXPECT_EQ(std::filesystem::file_size(file()), before);
    EXPECT_EQ(store.text("split_counter"), "7");
    graph_data.release();
    target_events = 0;
    EXPECT_EQ(run("1", "4").status, GpsWindowsStatus::nothing_loaded);
}

// The file's own column names beside the save's.
TEST(GpsWindowPlan, ColumnNamesDifferFromTheSave) {
    SaveChoice choice{};
    for (SaveItem item : {SaveItem::counter, SaveItem::total_event_number, SaveItem::local_event_number,
                          SaveItem::behaviour, SaveItem::accel_x, SaveItem::pressure, SaveItem::acc_sm_vec_sum,
                          SaveItem::smoothed_pressure})
        choice[static_cast<std::size_t>(item)] = true;
    struct Case {
        const char* name;
        bool keller, dual;
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {"plain logger",
         false,
         false,
         {"Total Event no.", "Event no.", "Pressure hbar", "Acc smoothed vectorial sum+", "Smth Press"},
         {"Total Datapoint no.", "Datapoint no.", "Pressure mbar", "FW1 Acc_x", "Walk"}},
        {"two Keller sensors",
         true,
         true,
         {"Pressure mbar", "(2) Pressure mbar", "Pressure diff (P1-P2) bar", "Smth Pressure mbar", "(2) Pressure sm",
          "Pressure diff (P1-P2) sm"},
         {"Pressure hbar", "Pressure diff bar (P1-P2)", "Smth Pressure mbar sm"}},
    };
    for (const Case& c : cases) {
        SaveColumnContext ctx;
        ctx.keller = c.keller;
        ctx.dual_keller = c.dual;
        ctx.new_flywire_2 = true;
        ctx.data_multisession = true;
        ctx.behaviour_labels[0] = "Walk";
        ctx.pressure_label = "Pressure mbar";
        const SavePlan plan = gps_window_plan(choice, ctx);
        ASSERT_EQ(plan.headers.size(), plan.cells.size());
        const auto has = [&plan](const std::string& h) {
            return std::find(plan.headers.begin(), plan.headers.end(), h) != plan.headers.end();
        };
        for (const std::string& h : c.present) EXPECT_TRUE(has(h)) << c.name << ": " << h;
        for (const std::string& h : c.absent) EXPECT_FALSE(has(h)) << c.name << ": " << h;
    }
}

// The multisession master file names its columns as the window export,
// keeping the behaviour and fly-wire copy columns its rows carry.
TEST(GpsWindowPlan, MultisessionMasterHeaderNames) {
    SaveChoice choice{};
    for (SaveItem item : {SaveItem::counter, SaveItem::total_event_number, SaveItem::local_event_number,
                          SaveItem::behaviour, SaveItem::accel_x, SaveItem::pressure, SaveItem::smoothed_pressure})
        choice[static_cast<std::size_t>(item)] = true;
    SaveColumnContext ctx;
    ctx.new_flywire_2 = true;
    ctx.data_multisession = true;
    ctx.behaviour_labels[0] = "Walk";
    ctx.pressure_label = "Pressure mbar";
    const std::vector<std::string> headers = multisession_master_headers(choice, ctx);
    EXPECT_EQ(headers.size(), build_save_plan(choice, ctx).cells.size());
    const auto has = [&headers](const std::string& h) {
        return std::find(headers.begin(), headers.end(), h) != headers.end();
    };
    for (const char* h : {"Counter", "Total Event no.", "Event no.", "Walk", "FW1 Acc_x", "Pressure hbar", "Pressure sm"})
        EXPECT_TRUE(has(h)) << h;
    for (const char* h : {"Smth Press", "Pressure mbar", "Total Datapoint no."}) EXPECT_FALSE(has(h)) << h;
}

}  // namespace
}  // namespace zark
