// The continuous dead-reckoning run over a recording of several splits, as
// the loop drives it: the instance asks for the run, each asked split is
// loaded and the batch step reckons it on from the position the split before
// handed over and saves its stretch. A logger heading east at a steady
// VeDBA moves the same distance every point, so the saved longitudes of the
// whole recording must step evenly across every split boundary, and every
// data point from the run's start must be saved once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/per_load_parts.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/geometry.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "export/export_all.h"
#include "export/save_columns.h"
#include "export/state.h"
#include "gps/state.h"
#include "import/state.h"
#include "support/scripted_ui.h"
#include "ui/control_table.h"
#include "vis/dead_reckoning_load.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {
namespace {

constexpr std::int64_t kE = 400, kTotal = 1000;  // splits 1 .. 5, the last of 200 points

class DrContinuousRun : public ::testing::Test {
protected:
    void SetUp() override {
        controls.reset_to_start();
        dir = std::filesystem::temp_directory_path() / ("zark_dr_run_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        controls.set_text("textBox3", dir.string());
        controls.set_text("split_filename", "dr");
        controls.set_text("split_counter", "1");
        controls.set_text("xfiles", "3");
        for (const SaveItemInfo& info : save_item_table())
            controls.set_checked(info.check_box,
                                 info.item == SaveItem::total_event_number || info.item == SaveItem::DR_LLA);
        total_events = kTotal;
        initial_events_per_file = events_per_file = kE;
        number_of_files = 3;
        number_of_splits_in_file = 5;
        SizeSymbols s;
        s.E = kE;
        s.V = s.T = s.B = s.F = s.D = s.G = 4;
        s.burst = s.values = s.image_width = s.channels = s.marker_channels = 4;
        s.splits = number_of_splits_in_file;
        ASSERT_EQ(per_load_arena().allocate(program_per_load_table(), s, {}), nullptr);
        myVizCreated = 1;
        myViz[0] = Visualisation{};
        myViz[0].vis_type = 11;
        myViz[0].vis_active = true;
        myViz[0].vis_in_use = true;
        myViz[0].dr.three_d = false;
        myViz[0].dr.continuous_target_split = 5;
        vis_ui_port() = &ui;
        load(1);
    }
    void TearDown() override {
        vis_ui_port() = nullptr;
        std::filesystem::remove_all(dir);
        myVizCreated = 0;
        myViz[0] = Visualisation{};
        load_and_save_all_data = false;
        actual_load_save_all_selective = 0;
        export_all_splits_alternate_25_75 = 0;
        dead_reckon_continuous_was_selected = 0;
        dr_continuous_calc_export_to_split_x_running = false;
        dr_continuous_export_economise_on_redraw_vis = 0;
        dr_continuous_export_request = {};
        load_new_data = false;
        graph_data.release();
        per_load_arena().release();
        Left_extreme_value = Right_extreme_value = 0;
    }
    // Split s as a load leaves it: east at 1 g of smoothed VeDBA, the
    // instance's range the whole split.
    void load(int s) {
        const std::int64_t first = split_start(s, kE);
        const std::int64_t points = std::min(kE, kTotal - first);
        ASSERT_TRUE(graph_data.allocate(points));
        target_events = points;
        for (std::int64_t i = 0; i < points; ++i) {
            graph_data.set(ch::vedba_smoothed, i, 4096);
            graph_data.set(ch::heading, i, 90 * 4096);
        }
        event_25_percent = kE / 4;
        event_75_percent = 3 * kE / 4;
        current_split = s;
        controls.set_text("split_loaded_tb", std::to_string(s));
        myViz[0].data_start_event = 0;
        myViz[0].data_stop_event = points - 1;
        Left_extreme_value = 0;
        Right_extreme_value = points - 1;
    }
    // Total data point (from 1) -> DR longitude and latitude of every saved row.
    std::map<std::int64_t, std::pair<double, double>> saved_positions(int& duplicates) {
        std::map<std::int64_t, std::pair<double, double>> rows;
        duplicates = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            std::ifstream in(e.path());
            std::string line;
            std::getline(in, line);
            std::vector<std::string> header;
            {
                std::stringstream h(line);
                for (std::string f; std::getline(h, f, '\t');) header.push_back(f);
            }
            const auto at = [&](const char* name) {
                return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
            };
            const std::size_t total = at("Total Datapoint no."), lon = at("DR Long"), lat = at("DR Lat");
            while (std::getline(in, line)) {
                if (line.empty()) continue;
                std::vector<std::string> f;
                std::stringstream r(line);
                for (std::string v; std::getline(r, v, '\t');) f.push_back(v);
                if (total >= f.size() || lon >= f.size() || lat >= f.size()) continue;
                if (!rows.emplace(std::stoll(f[total]), std::pair{std::stod(f[lon]), std::stod(f[lat])}).second)
                    ++duplicates;
            }
        }
        return rows;
    }
    test::ScriptedUi ui;
    ControlStore controls{control_table(), polled_controls()};
    std::filesystem::path dir;
};

TEST_F(DrContinuousRun, TheTrackRunsOnAcrossEverySplit) {
    ASSERT_EQ(rebuild_all_instances(), 1);
    ASSERT_TRUE(continuous_calc_and_export_to_split_x_dr(0, true));
    ASSERT_TRUE(dr_continuous_export_request.pending);
    ASSERT_TRUE(start_continuous_dr_export(ui, controls));
    EXPECT_FALSE(dr_continuous_export_request.pending);
    std::vector<int> loaded;
    for (int step = 0; step < 20 && load_and_save_all_data; ++step) {
        if (load_and_save_step(ui, controls) != BatchStepResult::next_split) break;
        const int s = static_cast<int>(selecting_data_split_value);
        load(s);
        load_new_data = false;
        loaded.push_back(s);
    }
    EXPECT_FALSE(load_and_save_all_data);
    EXPECT_EQ(loaded, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ui.of_kind("message").back().text, "All done!");
    EXPECT_FALSE(dr_continuous_calc_export_to_split_x_running) << "the run's flags are cleared at its end";
    EXPECT_EQ(dead_reckon_continuous_was_selected, 0);

    int duplicates = 0;
    const auto rows = saved_positions(duplicates);
    EXPECT_EQ(duplicates, 0) << "no point is saved twice";
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kTotal)) << "every point of the recording once";
    EXPECT_EQ(rows.begin()->first, 1);
    EXPECT_EQ(rows.rbegin()->first, kTotal);
    // Every point moves the track by the same step: the step of split 1's
    // own points, where nothing was carried yet.
    const double step_lon = rows.at(3).first - rows.at(2).first, step_lat = rows.at(3).second - rows.at(2).second;
    ASSERT_GT(std::hypot(step_lon, step_lat), 0) << "the track moves";
    const double tolerance = 1e-6 * std::hypot(step_lon, step_lat) + 1e-15;
    for (std::int64_t p = 3; p <= kTotal; ++p) {
        const auto [lon, lat] = rows.at(p);
        const auto [lon0, lat0] = rows.at(p - 1);
        ASSERT_NEAR(lon - lon0, step_lon, tolerance) << "longitude at total data point " << p;
        ASSERT_NEAR(lat - lat0, step_lat, tolerance) << "latitude at total data point " << p;
    }
}

}  // namespace
}  // namespace zark
