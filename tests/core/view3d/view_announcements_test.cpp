// The 3D view follows what the logic announces: a Marked Event made from the
// main window reaches the in-view strip at the next frame, and a change that
// wants a redraw makes the next frame draw.
#include <gtest/gtest.h>

#include <string>

#include "channels/ppam_variance.h"
#include "core/channel_catalogue.h"
#include "core/notifications.h"
#include "core/view3d/trace_split_fixture.h"
#include "import/time_base.h"
#include "markers/marked_events.h"
#include "ui/control_table.h"
#include "view3d/frame_call.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "view3d/trace_columns.h"
#include "vis/instances.h"

namespace zark {
namespace {

using tracetest::TraceSplit;

// Alpha of the Marked Event strip at point i of the window; 0 where the
// strip holds no entry (nothing is drawn there).
float strip_alpha(std::int64_t i) { return tracetest::marked_event_alpha_at(i); }

TEST(ViewAnnouncements, MarkingAMarkedEventRefreshesTheInViewStripAtTheNextFrame) {
    TraceSplit split(8);
    const auto view = subscribe_view(notifications());
    call_opengl_create(FrameSources{}, nullptr);
    values_slider_value = 2;
    values2_slider_value = 4;
    const ManualMarkedEvent made = manual_create_marked_events_selected("3", false);
    EXPECT_EQ(made.value, 3);
    EXPECT_FLOAT_EQ(strip_alpha(3), 0.0f);  // not drawn before the frame
    call_opengl_create(FrameSources{}, nullptr);
    for (std::int64_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(strip_alpha(i), i >= 2 && i <= 4 ? 0.6f : 0.0f);
    }
}

TEST(ViewAnnouncements, WithoutTheViewSubscribedTheStripStaysAsItWas) {
    TraceSplit split(8);
    values_slider_value = 1;
    values2_slider_value = 1;
    manual_create_marked_events_selected("2", false);
    call_opengl_create(FrameSources{}, nullptr);
    EXPECT_FLOAT_EQ(strip_alpha(1), 0.0f);
}

// Height of bit b's mark at window point i of the bitwise strip as the next
// draw shows it (0: not set).
float bit_mark(int b, std::int64_t i) {
    prepare_shown_trace_strips();
    if (i >= graph_data_d4_width) return 0.0f;
    return graph_data_d4[static_cast<std::size_t>((b * graph_data_d4_width + i) * 2 + 1)];
}

// The split's time channels and its bitwise channel are copied from the whole
// recording; the bitwise strip shows the copy from the next frame on.
TEST(ViewAnnouncements, TheSplitsBitwiseChannelReachesTheStripAtTheNextFrame) {
    for (const bool subscribed : {true, false}) {
        SCOPED_TRACE(subscribed ? "view subscribed" : "no view");
        TraceSplit split(8);
        std::vector<Notifications::Subscription> view;
        if (subscribed) view = subscribe_view(notifications());
        _3d_2d_channels_enabled[14] = true;  // the bitwise group shown
        trace_group_row(14)[11] = 1;
        for (std::int64_t i = 0; i < 8; ++i) graph_data.set(ch::bitwise, i, 0b101);
        transfer_graph_data_to_double_bitwise();
        ASSERT_GT(bit_mark(2, 5), 0.0f);
        // No recording-wide bitwise array is loaded: the split's copy is all clear.
        transfer_day_counter_and_create_accumulated_seconds(main_controls(), 0);
        ASSERT_EQ(graph_data.at(ch::bitwise, 5), 0);
        call_opengl_create(FrameSources{}, nullptr);
        EXPECT_EQ(bit_mark(0, 5) > 0.0f, !subscribed);
        EXPECT_EQ(bit_mark(2, 5) > 0.0f, !subscribed);
    }
}

// PPAM recomputed or smoothed again from its page: its traces are refreshed
// at the next frame, so the drawing does not keep the columns of the old rows.
TEST(ViewAnnouncements, APpamChangeReachesItsTracesAtTheNextFrame) {
    TraceSplit split(40);
    const auto view = subscribe_view(notifications());
    for (std::int64_t i = 0; i < 40; ++i) graph_data.set(ch::ppam, i, static_cast<std::int32_t>(i * 4096));
    for (const int slot : {54, 55}) (void)trace_slot_value(slot, 0);
    const std::uint64_t before[] = {trace_slot_version(54), trace_slot_version(55)};
    ppam_smoothing_actual();
    call_opengl_create(FrameSources{}, nullptr);
    EXPECT_NE(trace_slot_version(54), before[0]);
    EXPECT_NE(trace_slot_version(55), before[1]);
    EXPECT_FLOAT_EQ(trace_slot_value(55, 20), static_cast<float>(graph_data.at(ch::ppam_smoothed, 20)) / 4096.0f);
}

TEST(ViewAnnouncements, AMainWindowChangeAsksTheViewForAFrame) {
    const auto view = subscribe_view(notifications());
    render3d = true;
    big_loop = true;
    mouse_move = _3d_menu_anim = opengl_state_change = false;
    ASSERT_FALSE(frame_due(false));
    // The Marked Event band heights typed in the main window.
    set_marked_events_visual_height(3, 1);
    EXPECT_TRUE(frame_due(false));
    call_opengl_create(FrameSources{}, nullptr);  // no usable renderer: nothing drawn, request kept
    opengl_state_change = false;
    marked_events_changed();
    EXPECT_TRUE(frame_due(false));
    render3d = big_loop = opengl_state_change = false;
}

TEST(ViewAnnouncements, EveryChangeOfWhatTheViewShowsAsksForOneFrame) {
    const Announcement changes[] = {
        {Notice::redraw_wanted},
        {Notice::marked_events_changed, -1, 10, 20},
        {Notice::group_channels_changed, static_cast<int>(ChannelGroup::acc)},
        {Notice::group_channels_changed, static_cast<int>(ChannelGroup::orientation)},
        {Notice::group_channels_changed, static_cast<int>(ChannelGroup::bitwise)},
    };
    render3d = true;
    big_loop = true;
    // The view's window is told at once, so that it draws without waiting for a clock.
    int woken = 0;
    view_frame_wanted() = [&] { ++woken; };
    for (const Announcement& a : changes) {
        SCOPED_TRACE(static_cast<int>(a.what) * 100 + a.group);
        for (const bool subscribed : {true, false}) {
            auto view = subscribed ? subscribe_view(notifications()) : std::vector<Notifications::Subscription>{};
            mouse_move = _3d_menu_anim = opengl_state_change = false;
            woken = 0;
            notifications().announce(a);
            EXPECT_EQ(frame_due(false), subscribed);
            EXPECT_EQ(clock_wanted(false, true), subscribed);
            EXPECT_EQ(woken, subscribed ? 1 : 0);
            refresh_stale_trace_buffers();  // no trace split: nothing is left stale for the next case
        }
    }
    view_frame_wanted() = nullptr;
    render3d = big_loop = opengl_state_change = false;
}

// A new instance starts the view's instance menus over: a hold or a ready
// flag of the menus left from before is cleared, but only where the view listens.
TEST(ViewAnnouncements, ANewInstanceClearsTheViewsMenuSelections) {
    for (const bool subscribed : {true, false}) {
        SCOPED_TRACE(subscribed ? "view subscribed" : "no view");
        std::vector<Notifications::Subscription> view;
        if (subscribed) view = subscribe_view(notifications());
        myVizCreated = 0;
        which_3d_delete_hold = true;
        which_3d_cogs_ready = true;
        CreateVisualisationArgs args;
        args.which_3d_main_menu_selected = 1;
        ASSERT_GE(create_new_visualisation(args, creation_context_from_globals(3)), 0);
        EXPECT_EQ(which_3d_delete_hold, !subscribed);
        EXPECT_EQ(which_3d_cogs_ready, !subscribed);
    }
    myViz = {};
    myVizCreated = 0;
    which_3d_delete_hold = which_3d_cogs_ready = false;
}

}  // namespace
}  // namespace zark
