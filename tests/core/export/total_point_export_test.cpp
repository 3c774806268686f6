// The export from one total data point to another: the splits chosen for the
// start and the stop, and the rows a whole run writes, checked against the
// range itself: every point from the start to the stop exactly once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/per_load_parts.h"
#include "core/control_store.h"
#include "core/geometry.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "export/export_all.h"
#include "export/save_columns.h"
#include "export/state.h"
#include "import/state.h"
#include "statistics_recording.h"
#include "support/scripted_ui.h"
#include "ui/control_table.h"

namespace zark {
namespace {

TEST(TotalPointSplits, StartAndStopSplits) {
    struct Case {
        std::int64_t start, stop;
        int first, last;
    };
    // Split length 1000, last split 9: odd split 2k+1 starts at k x 1000,
    // even split 2k at k x 1000 - 500; pieces: the first split of a run from
    // its start to its 75%, the others past their 25% to their 75%.
    const Case cases[] = {
        {0, 999, 1, 2},       // past split 1's 75%: split 2
        {0, 500, 1, 1},
        {0, 750, 1, 1},
        {0, 751, 1, 2},
        {751, 800, 2, 2},     // past split 1's 75%: split 2, which holds 800 too
        {750, 1250, 1, 2},    // 1250 at split 3's 25%: split 2 (its 75%)
        {100, 1251, 1, 3},
        {2100, 2900, 5, 6},
        {0, 4999, 1, 9},      // held to the last split
        {4900, 4950, 9, 9},
    };
    for (const Case& c : cases) {
        const TotalPointSplits s = total_point_splits(c.start, c.stop, 1000, 9);
        EXPECT_EQ(s.first, c.first) << c.start << ".." << c.stop;
        EXPECT_EQ(s.last, c.last) << c.start << ".." << c.stop;
    }
}

// The whole run as the loop drives it: each asked split loaded, then the step.
class TotalPointRun : public ::testing::Test {
protected:
    void SetUp() override {
        controls.reset_to_start();
        dir = std::filesystem::temp_directory_path() / ("zark_total_point_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        controls.set_text("textBox3", dir.string());
        controls.set_text("split_filename", "run");
        controls.set_text("split_counter", "1");
        for (const SaveItemInfo& info : save_item_table())
            controls.set_checked(info.check_box, info.item == SaveItem::total_event_number);
        load_and_save_all_data = false;
        selecting_data_split_value = 3;
        open_recording(4600, 1000);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        load_and_save_all_data = false;
        actual_load_save_all_selective = 0;
        export_all_splits_alternate_25_75 = 0;
        export_total_event_to_total_event = 0;
        save_specific_events = 0;
        load_new_data = false;
        graph_data.release();
    }
    void open_recording(std::int64_t total, std::int64_t e) {
        total_events = total;
        initial_events_per_file = events_per_file = e;
        number_of_splits_in_file = 1;
        while (split_start(number_of_splits_in_file + 1, e) < total) ++number_of_splits_in_file;
        SizeSymbols sizes;
        sizes.E = e;
        sizes.V = sizes.T = sizes.B = sizes.F = sizes.D = sizes.G = 4;
        sizes.burst = sizes.values = sizes.image_width = sizes.channels = sizes.marker_channels = 4;
        sizes.splits = number_of_splits_in_file;
        ASSERT_EQ(per_load_arena().allocate(program_per_load_table(), sizes, {}), nullptr);
        load(1);
    }
    void load(int s) {
        const std::int64_t first = split_start(s, initial_events_per_file);
        test::load_statistics_split(clock, first, std::min(initial_events_per_file, total_events - first));
        controls.set_text("split_loaded_tb", std::to_string(s));
    }
    std::vector<int> run() {
        std::vector<int> loaded;
        for (int step = 0; step < 50 && load_and_save_all_data; ++step) {
            if (load_and_save_step(ui, controls) != BatchStepResult::next_split) break;
            const int s = static_cast<int>(selecting_data_split_value);
            load(s);
            load_new_data = false;
            loaded.push_back(s);
        }
        return loaded;
    }
    // The "Total Datapoint no." of every row written, over all files.
    std::vector<std::int64_t> written_points() {
        std::vector<std::int64_t> points;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            std::ifstream in(e.path());
            std::string line;
            std::getline(in, line);  // the header
            while (std::getline(in, line))
                if (!line.empty()) points.push_back(std::stoll(line));
        }
        std::sort(points.begin(), points.end());
        return points;
    }
    test::StatisticsClock clock;
    test::ScriptedUi ui;
    ControlStore controls{control_table(), polled_controls()};
    std::filesystem::path dir;
};

TEST_F(TotalPointRun, EveryPointFromStartToStopOnce) {
    const std::pair<std::int64_t, std::int64_t> ranges[] = {
        {0, 4599}, {120, 130}, {751, 1250}, {740, 2260}, {1999, 2001}, {3333, 4599}, {2500, 2500},
    };
    for (const auto& [start, stop] : ranges) {
        for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
        load(1);
        controls.set_text("save_total_event_start_tb", std::to_string(start));
        controls.set_text("save_total_event_stop_tb", std::to_string(stop));
        ASSERT_TRUE(save_total_event_button_actual(ui, controls)) << start << ".." << stop;
        run();
        EXPECT_FALSE(load_and_save_all_data);
        EXPECT_EQ(export_total_event_to_total_event, 0);
        std::vector<std::int64_t> expected;
        for (std::int64_t p = start; p <= stop; ++p) expected.push_back(p + 1);  // numbered from 1
        EXPECT_EQ(written_points(), expected) << start << ".." << stop;
        EXPECT_EQ(ui.of_kind("message").back().text, "All done!");
    }
}

TEST_F(TotalPointRun, RefusedRangesStartNothing) {
    struct Case {
        const char* start;
        const char* stop;
        const char* message;
    };
    const Case cases[] = {
        {"900", "100", kTotalPointOrderMessage},
        {"4600", "4700", kTotalPointOutsideMessage},
    };
    for (const Case& c : cases) {
        controls.set_text("save_total_event_start_tb", c.start);
        controls.set_text("save_total_event_stop_tb", c.stop);
        EXPECT_FALSE(save_total_event_button_actual(ui, controls));
        EXPECT_FALSE(load_and_save_all_data);
        EXPECT_EQ(ui.of_kind("message").back().text, c.message);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// "Set": the left white line's total data point, for both boxes.
TEST_F(TotalPointRun, SetTakesTheLeftWhiteLine) {
    Left_extreme_value = 40;
    values_slider_value = 7;
    values2_slider_value = 300;
    save_total_set_start(controls, 1500);
    EXPECT_EQ(controls.text("save_total_event_start_tb"), "1547");
    values_slider_value = 9;
    save_total_set_stop(controls, 1500);
    EXPECT_EQ(controls.text("save_total_event_stop_tb"), "1549");
    Left_extreme_value = 0;
    values_slider_value = values2_slider_value = 0;
}

}  // namespace
}  // namespace zark
