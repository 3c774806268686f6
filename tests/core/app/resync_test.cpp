// resync: every transform from control to snapshot, the typed boxes, the FFT
// and 2D-trace side effects and the white-line step.
#include <gtest/gtest.h>

#include "analyses/state.h"
#include "app/resync.h"
#include "app/state.h"
#include "channels/state.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "loop/state.h"
#include "orientation/state.h"
#include "core/control_store.h"
#include "ui/control_table.h"
#include "view3d/state.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {
namespace {

// Each test gets a fresh control store. The fixture resets the slider values and the change flags
// that resync reports through globals.
class ResyncTest : public ::testing::Test {
protected:
    // Hooks are cleared first so this first resync runs no side effects. It makes every snapshot
    // equal its control. The flags are lowered again afterwards because that first pass may have
    // raised them.
    void SetUp() override {
        values_slider_value = 0;
        values2_slider_value = 0;
        values_slider_movement_only = false;
        white_lines_changed = false;
        fft_max_min_change_only = false;
        set_resync_hooks({});
        resync(controls_);  // snapshots equal to the controls
        values_slider_movement_only = false;
        white_lines_changed = false;
        fft_max_min_change_only = false;
    }
    // Restores the default hooks, which are process-wide, so later tests see the normal behaviour.
    void TearDown() override { set_resync_hooks(default_resync_hooks()); }
    ControlStore controls_{control_table(), polled_controls()};
};

// Each case moves one control, resyncs, then looks up the snapshot by name. Worked transforms: 35
// becomes 3.5 (divided by 10), 25 becomes 0.5 (divided by 50), 46 becomes 11.5 (divided by 4), 7
// becomes 70 (times 10), and 40 becomes -40 (negated). For the multiplier combo, item k gives ten
// to the power k minus 2, so 0, 3 and 4 give 0.01, 10 and 100.
TEST_F(ResyncTest, TrackBarAndComboTransforms) {
    struct Case {
        const char* control;
        int position;
        const char* snapshot;
        double expected;
    };
    const Case cases[] = {
        {"slider_scale2", 35, "sliderscale2_val", 3.5},
        {"slider_scale2b", 25, "sliderscale2b_val", 0.5},
        {"slider_scale1", 70, "sliderscale1_val", 70.0},
        {"slider_scale6c", 12, "sliderscale6c_val", 12.0},
        {"opengl_size", 250, "opengl_size_val", 25.0},
        {"opengl_size_s2", 15, "opengl_size_s2_val", 1.5},
        {"fft_loops_scale", 7, "fft_loops_scale_val", 0.7},
        {"tort_data_scale", 33, "tort_data_scale_val", 3.3},
        {"opengl_even_select_3d_graph_trans_scale", 5, "opengl_even_select_3d_graph_trans_scale_val", 0.5},
        {"opengl_gs_angle", 46, "opengl_gs_angle_val", 11.5},
        {"opengl_gs_angle2", 29, "opengl_gs_angle2_val", 7.25},
        {"onion_hist_bins", 7, "onion_hist_bins_val", 70},
        {"animal_labels_vert_slider", 40, "animal_labels_vert_slider_val", -40},
        {"vedba_hist_bar", 321, "vedba_hist_bar_val", 321},
        {"ppam_smoothing_slider", 9, "ppam_smoothed_slider_val", 9},
        {"fft_window", 64, "fft_sb_val", 64},
        {"light_slider_val", 8, "light_val_slider_val", 8},
        {"data_resolution_averaging", 11, "data_resolution_averaging_slider_val", 11},
        {"vedba_window_width_slider", 300, "vedba_window_width_val", 300},
        {"opengl_colourmap_green_slider_7", 200, "opengl_colourmap_green_7_slider_val", 200},
        {"grid_range", 6, "grid_range_value", 6},
        {"mag_heading_pitch_combo", 2, "CB1_pitch_channel_val", 2},
        {"sky_scraper_amp_select", 4, "sky_channel", 4},
        {"animal_select", 3, "animal", 3},
        {"perspective_z", 1, "animal_z", 1},
        {"fft_scrape_vertical_multiplier", 0, "fft_scrape_vertical_multiplier_actual_val", 0.01},
        {"fft_scrape_vertical_multiplier", 3, "fft_scrape_vertical_multiplier_actual_val", 10.0},
        {"fft_scrape_vertical_multiplier", 4, "fft_scrape_vertical_multiplier_actual_val", 100.0},
    };
    // All cases share one store, so earlier positions stay set. Each check reads only its own
    // snapshot.
    for (const Case& c : cases) {
        controls_.set_value(c.control, c.position);
        resync(controls_);
        // ASSERT stops the case before the null target would be dereferenced if a name is missing
        // from the table.
        const SnapshotTarget* target = find_snapshot_target(c.snapshot);
        ASSERT_NE(target, nullptr) << c.snapshot;
        // The target is a variant of pointers to globals of different types. Reading each one as a
        // double lets int, bool and floating snapshots share one expectation.
        const double got = std::visit([](auto* g) { return static_cast<double>(*g); }, *target);
        EXPECT_DOUBLE_EQ(got, c.expected) << c.control << " -> " << c.snapshot;
    }
}

// Several check boxes are copied into snapshots under other names. Unticking animate clears
// animate_val, so the copy follows the box both ways.
TEST_F(ResyncTest, CheckBoxesAndRenamedCopies) {
    controls_.set_checked("auto_update_fft", true);
    controls_.set_checked("undersample_cb", true);
    controls_.set_checked("animate", true);
    resync(controls_);
    EXPECT_TRUE(update_fft_graph);
    EXPECT_TRUE(undersample_val);
    EXPECT_TRUE(animate_val);
    controls_.set_checked("animate", false);
    resync(controls_);
    EXPECT_FALSE(animate_val);
}

// Item 1 gives 0.1. Position -1 matches no item, and the snapshot keeps the last value taken
// instead of being recomputed.
TEST_F(ResyncTest, FftMultiplierOutsideItsItemsKeepsTheSnapshot) {
    controls_.set_value("fft_scrape_vertical_multiplier", 1);
    resync(controls_);
    EXPECT_DOUBLE_EQ(fft_scrape_vertical_multiplier_actual_val, 0.1);
    controls_.set_value("fft_scrape_vertical_multiplier", -1);
    resync(controls_);
    EXPECT_DOUBLE_EQ(fft_scrape_vertical_multiplier_actual_val, 0.1);
}

// A typed box is read with a fallback and rewritten with the value taken. For line thickness, a
// non-number or 0 becomes 1. textBox1 is held between 2 and 450, so 1000 shows 450 and 1 shows 2.
// diff_amp falls back to 1, and diff_amp_mag accepts a negative value.
TEST_F(ResyncTest, TypedBoxesAreReadWithFallbackAndRewritten) {
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"line_thickness_tb", "abc", "1"}, {"line_thickness_tb", "0", "1"}, {"line_thickness_tb", "4", "4"},
        {"textBox1", "1000", "450"},       {"textBox1", "1", "2"},          {"textBox1", "120", "120"},
        {"diff_amp", "2.5", "2.5"},        {"diff_amp", "x", "1"},          {"diff_amp_mag", "-3", "-3"},
    };
    for (const Case& c : cases) {
        controls_.set_text(c.box, c.typed);
        resync(controls_);
        EXPECT_EQ(controls_.text(c.box), c.shown) << c.box << " " << c.typed;
    }
    // These checks see the last case for each box: thickness 4, textBox1 120 (which also sets the
    // VeDBA slider and smooth_Range), and diff_amp "x", read as 1.
    EXPECT_EQ(thickness_value, 4);
    EXPECT_EQ(vedba_slider_val, 120);
    EXPECT_EQ(smooth_Range, 120);
    EXPECT_EQ(controls_.value("vedba_slider"), 120);
    EXPECT_DOUBLE_EQ(diff_amp_val, 1.0);
    EXPECT_DOUBLE_EQ(diff_amp_mag_val, -3.0);
}

TEST_F(ResyncTest, FftLimitsFilterLabelsAndOverlay) {
    resync(controls_);
    EXPECT_FALSE(fft_max_min_change_only);
    controls_.set_value("fft_slider_max", 150);
    resync(controls_);
    EXPECT_TRUE(fft_max_min_change_only);
    EXPECT_EQ(fft_slider_max_val, 150);

    controls_.set_value("filter_low", 5);
    controls_.set_value("filter_high", 125);
    resync(controls_);
    EXPECT_EQ(controls_.text("filter_low_tb"), "0.5 Hz");
    EXPECT_EQ(controls_.text("filter_high_tb"), "12.5 Hz");

    controls_.set_checked("display_2d_traces_cb", false);
    controls_.set_checked("overlay_separate", false);
    resync(controls_);
    EXPECT_TRUE(controls_.checked("overlay_separate"));
    EXPECT_TRUE(overlay_separate_val);
}

TEST_F(ResyncTest, MovingAWhiteLineRebuildsOnceAndRaisesTheFlags) {
    // The hooks, in order: motion capture redraw (left empty here), white-line rebuild,
    // turning-point marking, and orientation at a data point.
    int rebuilds = 0, turning = 0;
    std::int64_t oriented_at = -1;
    set_resync_hooks({{}, [&] { ++rebuilds; }, [&] { ++turning; },
                      [&](std::int64_t point) { oriented_at = point; }});
    // "Enable sound" ticked: the Sound page's read-outs follow the lines.
    controls_.set_checked("sound_live_cb", true);
    controls_.set_value("sound_base_freq_slider", 3);
    controls_.set_text("sound_base_freq_tb", "stale");
    diffs_turning_points_mark_events_cb_val = false;
    opengl_new_system_enable = true;
    Left_extreme_value = 1000;

    // With no line moved there is no rebuild and the movement flag stays down.
    resync(controls_);  // nothing moved
    EXPECT_EQ(rebuilds, 0);
    EXPECT_FALSE(values_slider_movement_only);

    // Moving the first line to 40 rebuilds once and orients at Left_extreme_value plus the
    // position, 1000 + 40 = 1040. The turning hook is not called because its marking box is off.
    controls_.set_value("values_slider", 40);
    resync(controls_);
    EXPECT_EQ(values_slider_value, 40);
    EXPECT_TRUE(values_slider_movement_only);
    EXPECT_TRUE(white_lines_changed);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(oriented_at, 1040);
    EXPECT_EQ(controls_.text("sound_base_freq_tb"), "60");  // base 3 at the live rate: 3 × 7200 / 360
    EXPECT_EQ(turning, 0);

    // With the marking box ticked, moving the second line rebuilds again and calls the turning
    // hook once. The orientation hook runs only for the first line, so it stays at -1.
    controls_.set_checked("diffs_turning_points_mark_events_cb", true);
    controls_.set_value("values2_slider", 90);
    oriented_at = -1;
    resync(controls_);
    EXPECT_EQ(values2_slider_value, 90);
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(turning, 1);
    EXPECT_EQ(oriented_at, -1);
    // Puts back globals the test changed, since every test shares them.
    opengl_new_system_enable = false;
    diffs_turning_points_mark_events_cb_val = false;
    Left_extreme_value = 0;
}

// Index 1 adds 1 and any other index adds 100, so a total of exactly 1 means only the second
// instance was built.
int g_builds_of_instance = 0;
void counting_builder(int index) { g_builds_of_instance += index == 1 ? 1 : 100; }

// The table entry, the instance array and the count are globals, so they are saved here and
// restored at the end.
TEST_F(ResyncTest, ByDefaultAWhiteLineMovedInTheMainWindowRebuildsTheInstancesThatFollowIt) {
    set_resync_hooks(default_resync_hooks());
    VisTypeEntry& entry = vis_type_table()[1];
    ASSERT_EQ(entry.type, 1);
    const VisTypeEntry saved = entry;
    entry.builder = counting_builder;
    const int saved_created = myVizCreated;
    const auto saved_instances = myViz;
    myVizCreated = 3;
    // Three active instances of type 1, of which only index 1 follows the white lines.
    for (int i = 0; i < 3; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        v = Visualisation{};
        v.vis_type = 1;
        v.vis_active = true;
        v.follow_white_lines = i == 1;  // only the second follows the lines
    }
    g_builds_of_instance = 0;

    // With no line moved, even the following instance is not rebuilt.
    resync(controls_);  // nothing moved
    EXPECT_EQ(g_builds_of_instance, 0);
    controls_.set_value("values2_slider", 70);
    resync(controls_);
    EXPECT_EQ(g_builds_of_instance, 1);
    // Only the follower is marked for rebuild after the second line moves.
    EXPECT_TRUE(myViz[1].vis_rebuild);
    EXPECT_FALSE(myViz[0].vis_rebuild);

    entry = saved;
    myViz = saved_instances;
    myVizCreated = saved_created;
}

// Only the redraw hook is set. A redraw needs both the link ticked and a scale that differs from
// its last snapshot, so ticking the link alone draws nothing.
TEST_F(ResyncTest, MotionCaptureTraceRedrawnOnlyWhenTheScaleChangesWithTheLinkOn) {
    int redraws = 0;
    set_resync_hooks({[&] { ++redraws; }, {}, {}, {}});
    controls_.set_value("slider_scale1", 60);
    resync(controls_);  // link off
    EXPECT_EQ(redraws, 0);
    controls_.set_checked("vicon_vl_vicon_link_cb", true);
    resync(controls_);  // link now on, scale unchanged since the last snapshot
    EXPECT_EQ(redraws, 0);
    controls_.set_value("slider_scale1", 61);
    resync(controls_);
    EXPECT_EQ(redraws, 1);
    // Lowers the link snapshot this test raised, since it is shared.
    vicon_vl_vicon_link_cb_val = false;
}

}  // namespace
}  // namespace zark
