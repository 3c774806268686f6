// The smoothing set on a 2D trace group in the view reaches the main
// window's track bar that owns the group (and its text box), left changed for
// the analysis loop's next pass; the dead-reckoning groups without a track
// bar are recomputed at once; a press on the view's smoothing control goes the same way.
#include <gtest/gtest.h>

#include <string>

#include "channels/state.h"
#include "core/control_store.h"
#include "core/view3d/trace_split_fixture.h"
#include "support/input_harness.h"
#include "ui/control_table.h"
#include "view3d/control_places.h"
#include "view3d/input_pending.h"
#include "view3d/input_services.h"
#include "view3d/smoothing_actuation.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"

namespace zark {
namespace {

using tracetest::TraceSplit;

struct LockedGroup {
    explicit LockedGroup(int g) {
        saved_ = which_3d_2d_graphs_controls_locked_val;
        which_3d_2d_graphs_controls_locked_val = g;
    }
    ~LockedGroup() { which_3d_2d_graphs_controls_locked_val = saved_; }
    int saved_;
};

TEST(SmoothingActuation, TheOwnersTrackBarAndTextBoxTakeTheGroupsValue) {
    struct Case {
        int group;
        float value, maximum;
        int expected;  // the track bar's value
    };
    const Case cases[] = {
        {0, 120.7f, 450.0f, 120},  // VeDBA level: truncated
        {1, 30.0f, 500.0f, 30},    // magnetometer smoothing
        {4, 300.0f, 150.0f, 150},  // kept within the group's maximum
        {6, 0.0f, 200.0f, -1},     // raised to the track bar's minimum
        {8, 12.0f, 100.0f, 12},    // pitch
        {20, 44.0f, 500.0f, 44},   // acceleration for the compass heading
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        TraceSplit split(50);
        ControlStore store{control_table(), polled_controls()};
        const SmoothingOwner owner = smoothing_owner(c.group);
        ASSERT_TRUE(store.has(owner.track_bar)) << owner.track_bar;
        const int minimum = store.at(owner.track_bar).minimum;
        const int expected = c.expected < 0 ? minimum : c.expected;
        LockedGroup locked(c.group);
        float* row = trace_group_row(c.group);
        ASSERT_NE(row, nullptr);
        row[5] = c.value;
        row[6] = c.maximum;
        row[29] = 1;
        opengl_state_change = false;
        _3d_2d_actuate_smoothing(&store);
        EXPECT_EQ(store.value(owner.track_bar), expected);
        EXPECT_EQ(store.at(owner.track_bar).maximum, static_cast<int>(c.maximum));
        EXPECT_TRUE(store.changed(owner.track_bar)) << "left for the loop to react to";
        if (store.has(owner.text_box)) {
            EXPECT_EQ(store.text(owner.text_box), std::to_string(expected));
        }
        EXPECT_EQ(row[29], 0.0f) << "no longer pending";
        EXPECT_TRUE(opengl_state_change);
    }
}

// A differential group's smoothing goes through the differential page's
// track bar; the dead-reckoning groups without a track bar take the value
// themselves: the change-point window (25) becomes column 5, the pressure
// group (32) keeps a maximum of at least 2.
TEST(SmoothingActuation, DifferentialAndDeadReckoningGroupsTakeTheirValue) {
    TraceSplit split(50);
    ControlStore store{control_table(), polled_controls()};
    {
        const int g = which_3d_2d_graphs_controls_total;
        LockedGroup locked(g);
        float* row = trace_group_row(g);
        ASSERT_NE(row, nullptr);
        row[5] = 40.6f;
        row[6] = 300.0f;
        row[29] = 1;
        _3d_2d_actuate_smoothing(&store);
        EXPECT_EQ(store.value("differential_channels_smoothing_slider"), 40);
        EXPECT_EQ(store.text("differential_channels_smoothing_tb"), "40");
        EXPECT_TRUE(store.changed("differential_channels_smoothing_slider")) << "left for the loop to apply";
        EXPECT_EQ(row[29], 0.0f);
    }
    const double window = turning_point_window_width;
    {
        LockedGroup locked(25);
        float* row = trace_group_row(25);
        row[5] = 40.7f;
        row[29] = 1;
        _3d_2d_actuate_smoothing(&store);
        EXPECT_EQ(turning_point_window_width, 40.0);
        EXPECT_EQ(row[29], 0.0f);
    }
    {
        LockedGroup locked(32);
        float* row = trace_group_row(32);
        row[6] = 0.5f;
        _3d_2d_actuate_smoothing(&store);
        EXPECT_EQ(row[6], 2.0f);
    }
    turning_point_window_width = window;
    store.take_snapshot("differential_channels_smoothing_slider");
    EXPECT_EQ(store.first_changed_polled(), -1) << "no other track bar written";
}

TEST(SmoothingActuation, APressOnTheViewsSmoothingControlSetsTheTrackBar) {
    test::InputHarness h;
    TraceSplit split(1000);
    ControlStore store{control_table(), polled_controls()};
    ControlStore* const was = input_services().controls;
    input_services().controls = &store;
    which_3d_2d_graphs_controls_locked = 1;
    LockedGroup locked(0);
    _3d_2d_channels_enabled[0] = true;
    float* row = trace_group_row(0);
    row[6] = 400.0f;
    const ControlPlace* smoothing = find_control_place("which_3d_2d_graphs_controls_smoothing_ready");
    ASSERT_NE(smoothing, nullptr);
    const PixelRect r = pixel_rect(h.box(), control_place_rect(*smoothing, h.box(), nullptr));
    // A quarter along the control: a quarter of the group's maximum.
    const double x = r.left + (r.right - r.left) / 4, y = (r.top + r.bottom) / 2;
    h.move(x, y);
    ASSERT_TRUE(which_3d_2d_graphs_controls_smoothing_ready);
    h.click(kLeftButton, x, y);
    EXPECT_NEAR(store.value("vedba_slider"), 100, 2);
    EXPECT_EQ(store.text("textBox1"), std::to_string(store.value("vedba_slider")));
    // With Alt the value is set but not applied.
    const int applied = store.value("vedba_slider");
    const double x2 = r.left + (r.right - r.left) / 2;
    h.move(x2, y);
    h.click(kLeftButton, x2, y, kAltKey);
    EXPECT_NEAR(row[5], 200.0f, 4.0f);
    EXPECT_EQ(store.value("vedba_slider"), applied);
    which_3d_2d_graphs_controls_locked = 0;
    input_services().controls = was;
}

}  // namespace
}  // namespace zark
