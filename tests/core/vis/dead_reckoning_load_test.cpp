// The dead-reckoning instance over the loaded split: the type table's builder
// fills the instance and the export array, the settings rows rebuild the
// engaged instance, the rose plot after a build stays within the live slots,
// and the continuous run refuses a track with no position at 75% of the split.
#include <gtest/gtest.h>

#include "app/per_load_parts.h"
#include "core/channel_catalogue.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "gps/state.h"
#include "support/scripted_ui.h"
#include "view3d/settings_pending.h"
#include "vis/dead_reckoning_load.h"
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

    // A settings row of the engaged instance rebuilds it.
    which_3d_engaged = 1;
    myViz[0].dr.coefficient.fill(0);
    dead_reckoning_row_pending("dr_row");
    EXPECT_EQ(myViz[0].dr_built.point_count, 1) << "no movement with a coefficient of 0";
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
        const int exports = continuous_split_export_pending_calls();
        EXPECT_EQ(continuous_calc_and_export_to_split_x_dr(0, true), c.runs) << c.name;
        EXPECT_EQ(continuous_split_export_pending_calls() - exports, c.runs ? 1 : 0) << c.name;
        if (!c.runs) {
            ASSERT_EQ(ui.shown.size(), 1u) << c.name;
            EXPECT_EQ(ui.shown[0].text, kDrContinuousMessage);
            continue;
        }
        EXPECT_TRUE(ui.shown.empty());
        EXPECT_NE(myViz[0].dr.carry_long, 999.0);
        EXPECT_NEAR(myViz[0].dr.carry_long, export_array()[4 * 75], 1e-12) << "the position at 75%";
        EXPECT_EQ(myViz[0].dr.carry_event, 75);
        EXPECT_EQ(Right_extreme_value, kE - 1) << "the view takes the whole split";
        dr_continuous_calc_export_to_split_x_running = false;
    }
}

}  // namespace
}  // namespace zark
