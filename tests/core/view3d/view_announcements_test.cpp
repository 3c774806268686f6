// The 3D view follows what the logic announces: a Marked Event made from the
// main window reaches the in-view strip at the next frame, and a change that
// wants a redraw makes the next frame draw.
#include <gtest/gtest.h>

#include <string>

#include "core/notifications.h"
#include "core/view3d/trace_split_fixture.h"
#include "markers/marked_events.h"
#include "view3d/frame_call.h"
#include "view3d/state.h"
#include "vis/instances.h"

namespace zark {
namespace {

using tracetest::TraceSplit;

float strip_alpha(std::int64_t window_entry) {
    return graph_data_d2c[static_cast<std::size_t>(window_entry * 2 * 4 + 3)];
}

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
