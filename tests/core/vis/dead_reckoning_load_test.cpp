// The dead-reckoning instance over the loaded split: the type table's builder
// fills the instance and the export array, the settings rows rebuild the
// engaged instance, the rose plot after a build stays within the live slots,
// the continuous run refuses a track with no position at 75% of the split, and
// a GPS track read and synchronised over the split corrects the instance.
#include <gtest/gtest.h>

#include <sstream>

#include "app/per_load_parts.h"
#include "core/channel_catalogue.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "gps/geodesy.h"
#include "gps/readers.h"
#include "gps/state.h"
#include "gps/sync.h"
#include "markers/bookmark_lookup.h"
#include "markers/split_window.h"
#include "markers/state.h"
#include "vis/dead_reckoning.h"
#include "support/scripted_ui.h"
#include "view3d/rebuild_requests.h"
#include "vis/dead_reckoning_load.h"
#include "vis/dead_reckoning_other_files.h"
#include "vis/instances.h"
#include "vis/per_load_arrays.h"
#include "vis/state.h"

namespace zark {
namespace {

constexpr std::int64_t kE = 100;

class DrLoaded : public ::testing::Test {
protected:
    void SetUp() override {
        SizeSymbols s;
        s.E = kE;
        s.V = s.T = s.B = s.F = s.D = s.G = 4;
        s.burst = s.splits = s.values = s.image_width = s.channels = s.marker_channels = 4;
        ASSERT_EQ(per_load_arena().allocate(program_per_load_table(), s, {}), nullptr);
        ASSERT_TRUE(graph_data.allocate(kE));
        target_events = kE;
        initial_events_per_file = kE;
        total_events = 4 * kE;
        event_75_percent = 3 * kE / 4;
        for (std::int64_t i = 0; i < kE; ++i) {
            graph_data.set(ch::vedba_smoothed, i, 4096);  // 0.9 g above the threshold: 0.045 m
            graph_data.set(ch::heading, i, 90 * 4096);
        }
        myVizCreated = 1;
        myViz[0] = Visualisation{};
        myViz[0].vis_type = 11;
        myViz[0].vis_active = true;
        myViz[0].vis_in_use = true;
        myViz[0].dr.three_d = false;
        vis_ui_port() = &ui;
    }
    void TearDown() override {
        vis_ui_port() = nullptr;
        clear_gps_fixes();
        myVizCreated = 0;
        myViz[0] = Visualisation{};
        which_3d_engaged = 0;
        graph_data.release();
        per_load_arena().release();
        target_events = total_events = initial_events_per_file = event_75_percent = 0;
        Left_extreme_value = Right_extreme_value = 0;
        dr_continuous_calc_export_to_split_x_running = false;
    }
    std::span<double> export_array() { return per_load_arena().get<double>(vis_arrays::new_3d_dr_array_export); }
    test::ScriptedUi ui;
};

TEST_F(DrLoaded, TheTypeTableBuildsTheInstanceAndItsExportArray) {
    Left_extreme_value = 10;
    Right_extreme_value = 59;
    ASSERT_EQ(rebuild_all_instances(), 1);
    const Visualisation& v = myViz[0];
    EXPECT_EQ(v.dr_built.point_count, 51);
    EXPECT_EQ(v.dr.point_count, 51);
    const auto a = export_array();
    ASSERT_EQ(a.size(), 4u * kE);
    EXPECT_EQ(a[4 * 9 + 3], 0.0);
    EXPECT_EQ(a[4 * 9], 999.0);
    EXPECT_EQ(a[4 * 30 + 3], 1.0);
    EXPECT_EQ(a[4 * 80 + 3], 2.0);

    // A settings row's change is built at the next frame, once.
    which_3d_engaged = 1;
    myViz[0].dr.coefficient.fill(0);
    request_instance_rebuild(0);
    request_instance_rebuild(0);
    int builds = 0;
    EXPECT_EQ(run_instance_rebuilds([&builds](int vis) {
                  ++builds;
                  create_dead_reckoned_arrays_new_vis(vis);
                  return true;
              }),
              1);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(myViz[0].dr_built.point_count, 1) << "no movement with a coefficient of 0";
    EXPECT_EQ(run_instance_rebuilds([](int) { return true; }), 0) << "nothing waits after the frame";
}

// A build over the loaded split: the bookmarks' categories reach channel 72
// and become badges, the range's ends become the instance's time labels.
TEST_F(DrLoaded, ABuildLabelsItsRangeAndBadgesTheBookmarks) {
    for (std::int64_t i = 0; i < kE; ++i) {
        graph_data.set(ch::hour, i, 13);
        graph_data.set(ch::minute, i, 5);
        graph_data.set(ch::second, i, static_cast<std::int32_t>(i / 4));
        graph_data.set(ch::decimal_seconds, i, static_cast<std::int32_t>(250 * (i % 4)));
        graph_data.set(ch::day, i, 7);
        graph_data.set(ch::month, i, 11);
        graph_data.set(ch::year, i, 2016);
    }
    const SplitWindow w = loaded_split_window(current_split);
    Bookmark b;
    b.start = w.first_point + 40;
    b.stop = w.first_point + 49;
    b.category = 2;
    bookmark_table = {b};
    bookmark_table_changed();
    Left_extreme_value = 10;
    Right_extreme_value = 59;
    ASSERT_EQ(rebuild_all_instances(), 1);
    const Visualisation& v = myViz[0];
    EXPECT_EQ(v.start_label, "07/11/2016 13:05:02.500");
    EXPECT_EQ(v.stop_label, "07/11/2016 13:05:14.750");
    EXPECT_EQ(graph_data.at(ch::behaviour_category, 45), 3) << "category + 1 in channel 72";
    EXPECT_EQ(v.dr_built.badges.category, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(v.dr_built.badges.data_point, (std::vector<std::int64_t>{44}));
    ASSERT_EQ(v.dr_built.timing.size(), 7u * static_cast<std::size_t>(v.dr_built.point_count));
    EXPECT_EQ(v.dr_built.timing[7 * 1 + 2], 13.0f) << "hour of the first step";
    bookmark_table.clear();
    bookmark_table_changed();
}

TEST_F(DrLoaded, RosePlotAfterABuildStaysWithinTheLiveSlots) {
    struct Case { int vis, live, want; };
    for (const Case c : {Case{0, 1, -1}, Case{0, 2, 1}, Case{16, 18, 17}, Case{17, 18, -1}, Case{-1, 3, -1}}) {
        myVizCreated = c.live;
        EXPECT_EQ(dr_rose_plot_slot_after(c.vis), c.want) << c.vis << " of " << c.live;
    }
    myVizCreated = 1;
}

TEST_F(DrLoaded, ContinuousRunNeedsAPositionAt75Percent) {
    struct Case {
        const char* name;
        std::int64_t left, right;
        bool runs;
    };
    const Case cases[] = {
        {"ends before 75%", 0, 60, false},
        {"starts after 75%: no position to carry", 80, 99, false},
        {"spans 75%", 10, 90, true},
    };
    for (const Case& c : cases) {
        ui.shown.clear();
        Left_extreme_value = c.left;
        Right_extreme_value = c.right;
        rebuild_all_instances();
        dr_continuous_export_request = {};
        EXPECT_EQ(continuous_calc_and_export_to_split_x_dr(0, true), c.runs) << c.name;
        EXPECT_EQ(dr_continuous_export_request.pending, c.runs) << c.name << ": the split export asked for";
        if (!c.runs) {
            ASSERT_EQ(ui.shown.size(), 1u) << c.name;
            EXPECT_EQ(ui.shown[0].text, kDrContinuousMessage);
            continue;
        }
        EXPECT_TRUE(ui.shown.empty());
        EXPECT_NE(myViz[0].dr.carry_long, 999.0);
        EXPECT_NEAR(myViz[0].dr.carry_long, export_array()[4 * 75], 1e-12) << "the position at 75%";
        EXPECT_EQ(myViz[0].dr.carry_event, 75);
        EXPECT_TRUE(dr_continuous_export_request.continuous);
        EXPECT_EQ(dr_continuous_export_request.vis, 0);
        dr_continuous_export_request = {};
        EXPECT_EQ(Right_extreme_value, kE - 1) << "the view takes the whole split";
        dr_continuous_calc_export_to_split_x_running = false;
    }
}

// Several GPS files: with the overlay on, a build lays the other files'
// fixes matched inside the instance's range over the track, in its scene;
// with the overlay off there are none.
TEST_F(DrLoaded, ABuildLaysTheOtherFilesFixesOverTheTrack) {
    GpsFixes f;
    f.resize(8);
    f.slab = 4;
    f.file_counts = {4, 4};
    f.file_colour = {{255, 255, 255}, {255, 0, 0}};
    f.file_enabled = {1, 1};
    const std::int64_t at[8] = {0, 30, 60, 90, 5, 30, 70, 95};
    for (std::size_t k = 0; k < 8; ++k) {
        f.longitude[k] = -3.25 + 1e-5 * static_cast<double>(k);
        f.latitude[k] = 51.5 + 2e-5 * static_cast<double>(k % 4);
        f.data_point[k] = at[k];
    }
    install_gps_fixes(std::move(f));
    Left_extreme_value = 20;
    Right_extreme_value = 80;
    ASSERT_EQ(rebuild_all_instances(), 1);
    EXPECT_TRUE(dr_other_files(myViz[0].dr_built.build_serial).runs.empty()) << "the overlay is off";

    myViz[0].dr.overlay_gps = true;
    ASSERT_EQ(rebuild_all_instances(), 1);
    const DrResult& r = myViz[0].dr_built;
    const DrOtherFiles& o = dr_other_files(r.build_serial);
    ASSERT_EQ(o.runs.size(), 1u);
    const DrOtherFileRun& run = o.runs[0];
    EXPECT_EQ(run.file, 1);
    EXPECT_EQ(run.first, 5u) << "the second file's fixes at data points 30 and 70";
    EXPECT_EQ(run.count, 2u);
    const GpsFixes& g = gps_fixes();
    for (std::size_t k = 0; k < 2; ++k) {
        const auto p = r.mapping.to_scene(g.longitude[5 + k], g.latitude[5 + k], r.mapping.alt_min);
        EXPECT_EQ(o.scene[3 * k], p[0]);
        EXPECT_EQ(o.scene[3 * k + 1], p[1]);
        EXPECT_EQ(o.scene[3 * k + 2], 0.0) << "a flat track";
    }
    const std::uint64_t built = r.build_serial;
    ASSERT_EQ(rebuild_all_instances(), 1);
    EXPECT_TRUE(dr_other_files(built).runs.empty()) << "a later build replaces them";
    EXPECT_EQ(dr_other_files(myViz[0].dr_built.build_serial).runs.size(), 1u);
}

// A GPS CSV read by the GPS reader and synchronised over the split by second:
// the instance with GPS correction passes through every fix, at the data point
// the synchronisation gave it; without GPS data it reckons freely.
TEST_F(DrLoaded, ASyncedGpsTrackCorrectsTheInstance) {
    // One data point per second from 10:00:00 on 3 May 2021.
    for (std::int64_t i = 0; i < kE; ++i) {
        graph_data.set(ch::accumulated_seconds, i, static_cast<std::int32_t>(36000 + i));
        graph_data.set(ch::day, i, 3);
        graph_data.set(ch::month, i, 5);
        graph_data.set(ch::year, i, 2021);
    }
    // Fixes drifting north-east while the reckoning heads east at 0.045 m a point.
    const std::int64_t at[] = {0, 25, 50, 75, 99};
    std::ostringstream csv;
    csv.precision(12);
    csv << "Date,Time,Latitude,Longitude,Altitude\n";
    for (std::size_t k = 0; k < std::size(at); ++k)
        csv << "03/05/2021,10:" << at[k] / 60 << ':' << at[k] % 60 << ',' << 51.5 + 1.5e-5 * static_cast<double>(k)
            << ',' << -3.25 + 2e-5 * static_cast<double>(k) << ",10\n";
    std::istringstream csv_in(csv.str());
    GpsReadResult read = read_gps_csv(csv_in);
    ASSERT_EQ(read.fixes.size(), std::size(at)) << csv.str();
    install_gps_fixes(std::move(read.fixes));
    const SplitSyncResult synced = sync_gps_channels(graph_data, PointRange{0, kE}, gps_fixes());
    ASSERT_EQ(synced.new_fixes, 5);
    for (std::size_t k = 0; k < std::size(at); ++k) ASSERT_EQ(graph_data.at(19, at[k]), static_cast<int>(k) + 1);

    Left_extreme_value = 0;
    Right_extreme_value = kE - 1;
    myViz[0].dr.gps_correction = true;
    myViz[0].dr.inherit_start = true;
    EXPECT_TRUE(dr_export_positions().empty()) << "no track to save before the first build";
    ASSERT_EQ(rebuild_all_instances(), 1);
    EXPECT_EQ(dr_export_positions().size(), 4u * kE);
    const DrResult& r = myViz[0].dr_built;
    EXPECT_EQ(r.corrections.size(), 4u);
    const GpsFixes& g = gps_fixes();
    const auto point_at = [&](std::int64_t dp) {
        std::size_t k = 0;
        for (std::size_t j = 0; j < r.data_points.size(); ++j)
            if (r.data_points[j] <= dp) k = j;
        return std::array<double, 2>{r.track[3 * k], r.track[3 * k + 1]};
    };
    // The track starts at the first fix; each later fix is reached by the step
    // of its own data point (a segment steps over data points (a, b]).
    EXPECT_LT(long_lat_to_distance(r.track[0], r.track[1], g.longitude[0], g.latitude[0]), 1e-6) << "start";
    for (std::size_t k = 1; k < std::size(at); ++k) {
        const auto p = point_at(at[k]);
        EXPECT_LT(long_lat_to_distance(p[0], p[1], g.longitude[k], g.latitude[k]), 1e-6) << "fix " << k;
    }

    // Without GPS data the same instance reckons freely and misses the last fix.
    const double last_lon = g.longitude[4], last_lat = g.latitude[4];
    clear_gps_fixes();
    ASSERT_EQ(rebuild_all_instances(), 1);
    EXPECT_TRUE(myViz[0].dr_built.corrections.empty());
    const std::vector<double>& t = myViz[0].dr_built.track;
    EXPECT_GT(long_lat_to_distance(t[t.size() - 3], t[t.size() - 2], last_lon, last_lat), 1.0);
}

}  // namespace
}  // namespace zark
