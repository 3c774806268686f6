#include "core/display_state.h"
#include "view3d/frame_call.h"

#include <gtest/gtest.h>

#include "view3d/state.h"
#include "view3d/view_switch.h"

namespace zark {
namespace {

// Counts frames instead of drawing them.
class CountingRenderer : public FrameRenderer {
public:
    bool usable_ = true;
    int renders = 0;
    int swaps = 0;
    FrameInputs last;
    bool usable() const override { return usable_; }
    bool render(const FrameInputs& in) override {
        ++renders;
        last = in;
        return in.capture_requested;
    }
    void swap() override { ++swaps; }
};

class FrameCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        render3d = false;
        opengl_started = false;
        big_loop = false;
        mouse_move = opengl_state_change = _3d_menu_anim = false;
        read_pixels = false;
        update_counter = 0;
        first_render_pass = 0;
        myVizCreated = 0;
        // The instances as created, not as a load before left them (a load
        // gives every slot the 3D system's scales).
        for (Visualisation& v : myViz) v = Visualisation{};
        opengl_3d_width_val = 1111;
        opengl_3d_height_val = 500;
        reset_controls_record(controls);
    }
    CountingRenderer renderer;
    FrameSources sources;
};

TEST_F(FrameCallTest, IdleViewDrawsNothingAndEachTriggerDrawsOneFrame) {
    open_view("640", "480");
    // The first timer tick draws the one regular frame, then frames are on demand.
    call_3d_render_routine("30", sources, &renderer);
    EXPECT_EQ(renderer.renders, 1);
    EXPECT_TRUE(big_loop);
    for (int i = 0; i < 20; ++i) call_3d_render_routine("30", sources, &renderer);
    for (int i = 0; i < 20; ++i) call_opengl_create(sources, &renderer);
    EXPECT_EQ(renderer.renders, 1);

    struct Trigger { const char* name; bool* flag; };
    const Trigger triggers[] = {{"mouse_move", &mouse_move},
                                {"opengl_state_change", &opengl_state_change}};
    for (const Trigger& t : triggers) {
        const int before = renderer.renders;
        *t.flag = true;
        call_opengl_create(sources, &renderer);
        call_opengl_create(sources, &renderer);  // the request is used up by one frame
        EXPECT_EQ(renderer.renders, before + 1) << t.name;
        EXPECT_FALSE(*t.flag) << t.name;
    }
    // The radial-menu animation keeps asking while it runs.
    const int before = renderer.renders;
    _3d_menu_anim = true;
    call_opengl_create(sources, &renderer);
    call_opengl_create(sources, &renderer);
    _3d_menu_anim = false;
    call_opengl_create(sources, &renderer);
    EXPECT_EQ(renderer.renders, before + 2);
    EXPECT_EQ(renderer.swaps, renderer.renders);
}

TEST_F(FrameCallTest, ClosedViewDrawsNothingButRefreshesWhatThePanelsShow) {
    const std::vector<std::string> bookmarks{"first", "second"};
    sources.bookmark_texts = bookmarks;
    sources.bookmark_count = 2;
    sources.trace_checks[0] = true;
    sources.trace_checks[14] = true;
    controls.bookmark_list_selection = -1;
    mouse_move = true;
    call_opengl_create(sources, &renderer);
    EXPECT_EQ(renderer.renders, 0);
    EXPECT_EQ(controls.bookmark_list_items, bookmarks);
    EXPECT_EQ(controls.bookmark_list_count, 2);
    EXPECT_EQ(controls.bookmark_list_selection, 0);
    EXPECT_EQ(_2d_trace_flags, (1u << 0) | (1u << 14));
    EXPECT_EQ(split_navigation_label, "Start: ");
}

TEST_F(FrameCallTest, AFailedContextMakesNoGlCalls) {
    open_view("640", "480");
    renderer.usable_ = false;
    call_3d_render_routine("30", sources, &renderer);
    opengl_state_change = true;
    call_opengl_create(sources, &renderer);
    EXPECT_EQ(renderer.renders, 0);
    EXPECT_EQ(renderer.swaps, 0);
    call_opengl_create(sources, nullptr);  // no window at all
}

TEST_F(FrameCallTest, AutoSpinStopsAfterItsFrameCount) {
    open_view("640", "480");
    call_3d_render_routine("30", sources, &renderer);
    sources.autospin_ticked = true;
    sources.autorotate_max_frames_text = "5";
    FrameOutcome out;
    int frames = 0;
    for (; frames < 20; ++frames) {
        out = call_opengl_create(sources, &renderer);
        if (out.untick_autospin) break;
    }
    EXPECT_EQ(frames + 1, 5);
    EXPECT_EQ(update_counter, 0);
    sources.autospin_ticked = false;
    opengl_state_change = true;
    call_opengl_create(sources, &renderer);
    EXPECT_EQ(update_counter, 0);  // stays 0 while the spin is off
}

TEST_F(FrameCallTest, CaptureFrameKeepsTheRegularFrameComing) {
    open_view("640", "480");
    read_pixels = true;
    FrameOutcome out;
    call_3d_render_routine("30", sources, &renderer, &out);
    EXPECT_TRUE(out.drawn);
    EXPECT_TRUE(opengl_captured);
    EXPECT_FALSE(big_loop);  // a capture tick does not end the regular frames
    EXPECT_FALSE(read_pixels);
    call_3d_render_routine("30", sources, &renderer);
    EXPECT_EQ(renderer.renders, 2);
    EXPECT_TRUE(big_loop);
}

// The refresh clock runs only while a tick has work: an open, idle view whose
// first frame is drawn lets it sleep; each request wakes it until its frame is drawn.
TEST_F(FrameCallTest, TheClockRunsOnlyWhileATickHasWork) {
    mouse_move = opengl_state_change = _3d_menu_anim = read_pixels = true;
    EXPECT_FALSE(clock_wanted(true, true));  // a closed view never ticks
    mouse_move = opengl_state_change = _3d_menu_anim = read_pixels = false;
    open_view("640", "480");
    EXPECT_TRUE(clock_wanted(false, true));  // the first frame is still to come
    call_3d_render_routine("30", sources, &renderer);
    EXPECT_FALSE(clock_wanted(false, true));

    struct Request { const char* name; bool* flag; bool used_up_by_a_frame; };
    const Request requests[] = {{"mouse_move", &mouse_move, true},
                                {"opengl_state_change", &opengl_state_change, true},
                                {"_3d_menu_anim", &_3d_menu_anim, false}};
    for (const Request& r : requests) {
        SCOPED_TRACE(r.name);
        *r.flag = true;
        EXPECT_TRUE(clock_wanted(false, true));
        call_3d_render_routine("30", sources, &renderer);
        EXPECT_EQ(clock_wanted(false, true), !r.used_up_by_a_frame);
        *r.flag = false;
    }
    // Auto-spin keeps the clock for as long as it is ticked.
    EXPECT_TRUE(clock_wanted(true, true));
    // A capture takes its tick, and the regular frame after it one more.
    read_pixels = true;
    EXPECT_TRUE(clock_wanted(false, true));
    call_3d_render_routine("30", sources, &renderer);
    EXPECT_TRUE(clock_wanted(false, true));
    call_3d_render_routine("30", sources, &renderer);
    EXPECT_FALSE(clock_wanted(false, true));

    // A view without a usable context never draws its requests: they keep no
    // clock, but its first tick and a capture's still come.
    mouse_move = opengl_state_change = _3d_menu_anim = true;
    EXPECT_FALSE(clock_wanted(true, false));
    read_pixels = true;
    EXPECT_TRUE(clock_wanted(false, false));
    read_pixels = false;
    big_loop = false;
    EXPECT_TRUE(clock_wanted(false, false));
}

TEST_F(FrameCallTest, TickSetsTheTimerInterval) {
    EXPECT_EQ(call_3d_render_routine("4", sources, &renderer), 50);
    EXPECT_EQ(call_3d_render_routine("250", sources, &renderer), 250);
    EXPECT_EQ(opengl_timer_interval_ms, 250);
}

TEST_F(FrameCallTest, InputsCarryTheLiveInstancesAndClampTheirPositions) {
    opengl_3d_width_val = 600;
    opengl_3d_height_val = 300;  // x limit 3
    myVizCreated = 2;
    // Each instance (scale 0.5, its cube turned any way) reaches r = 0.5 × √3/2
    // from its centre; the whole of it is kept inside the view both ways.
    const float r = 0.5f * 0.8660254f;
    myViz[0].screen_pos_x = 5.0f;
    myViz[0].screen_pos_y = 2.0f;
    myViz[1].screen_pos_x = -3.5f;
    myViz[1].screen_pos_y = -1.4f;
    myViz[2].screen_pos_x = 9.0f;  // not live: left alone
    render3d = true;
    call_opengl_create(sources, &renderer);
    EXPECT_FLOAT_EQ(myViz[0].screen_pos_x, 3.0f - r);
    EXPECT_FLOAT_EQ(myViz[0].screen_pos_y, 1.5f - r);
    EXPECT_FLOAT_EQ(myViz[1].screen_pos_x, -3.0f + r);
    EXPECT_FLOAT_EQ(myViz[1].screen_pos_y, -1.5f + r);
    EXPECT_FLOAT_EQ(myViz[2].screen_pos_x, 9.0f);
    ASSERT_EQ(renderer.renders, 1);
    EXPECT_EQ(renderer.last.instances.size(), 2u);
    EXPECT_EQ(renderer.last.width, 600);
    EXPECT_EQ(renderer.last.render_pass, 1);
    EXPECT_EQ(first_render_pass, 1);
    myViz[0] = myViz[1] = myViz[2] = Visualisation{};
    myVizCreated = 0;
}

// Hover and drags find an instance by its pixel centre: every call, open view
// or not, puts it where the clamped view position now draws it.
TEST_F(FrameCallTest, EveryCallPutsTheLiveInstancesPixelCentresWhereTheyAreDrawn) {
    opengl_3d_width_val = 600;
    opengl_3d_height_val = 300;  // 100 pixels per unit, x limit 3
    myVizCreated = 2;
    myViz[0].screen_pos_x = 5.0f;  // moved in first: to 3 − 0.5 × √3/2
    myViz[0].screen_pos_y = 0.5f;
    myViz[1].screen_pos_x = -1.0f;
    myViz[1].screen_pos_y = -1.0f;
    myViz[2].screen_slot_x = 7;  // not live: left alone
    call_opengl_create(sources, &renderer);
    EXPECT_EQ(renderer.renders, 0);
    EXPECT_EQ(myViz[0].screen_slot_x, 556);
    EXPECT_EQ(myViz[0].screen_slot_y, 100);
    EXPECT_EQ(myViz[1].screen_slot_x, 200);
    EXPECT_EQ(myViz[1].screen_slot_y, 250);
    EXPECT_EQ(myViz[2].screen_slot_x, 7);
    myViz[0] = myViz[1] = myViz[2] = Visualisation{};
    myVizCreated = 0;
}

TEST(SplitNavigation, LabelsTheSplitStartOrHalfASplitLater) {
    EXPECT_EQ(split_navigation_point(0, 1000), 0);
    EXPECT_EQ(split_navigation_point(1, 1000), 500);
    EXPECT_EQ(split_navigation_point(4, 1000), 2000);
    EXPECT_EQ(split_navigation_point(5, 1000), 2500);  // split 2 plus half a split

    // Three points; the planes are day, hour, minute, second, month, year − 2000.
    const std::vector<std::int16_t> planes{3, 4, 5,  1, 2, 13,  7, 8, 9,  5, 6, 59,  2, 2, 12,  19, 19, 20};
    const DayCounterTable day = DayCounterTable::from_planes(planes);
    EXPECT_EQ(split_navigation_text(&day, 2), "Start: 5/12/2020 13:9:59");
    EXPECT_EQ(split_navigation_text(&day, 0), "Start: 3/2/2019 1:7:5");
    EXPECT_EQ(split_navigation_text(&day, 3), "Start: ");
    EXPECT_EQ(split_navigation_text(&day, -1), "Start: ");
    EXPECT_EQ(split_navigation_text(nullptr, 0), "Start: ");  // no recording
}

TEST(ViewSwitch, OpenAndCloseSetTheViewAndWindowSizes) {
    opengl_started = false;
    render3d = false;
    full_opengl = false;
    opengl_new_system_enable = false;
    ViewLayout open = go_no_go_3d("abc", "0");
    EXPECT_TRUE(render3d);
    EXPECT_EQ(open.width_text, "1111");
    EXPECT_EQ(open.height_text, "1");
    EXPECT_EQ(opengl_3d_height_val, 1);
    EXPECT_TRUE(open.timer_enabled);
    EXPECT_EQ(open.timer_interval_ms, 30);
    EXPECT_EQ(open.view_y, 212);

    ViewLayout closed = go_no_go_3d("", "");
    EXPECT_FALSE(render3d);
    EXPECT_FALSE(closed.timer_enabled);
    EXPECT_EQ(closed.timer_interval_ms, 20);
    EXPECT_EQ(closed.window_width, 1150);
    EXPECT_EQ(closed.window_height, 248);
    EXPECT_EQ(ortho_marker_x, 277);

    // Opening again keeps the size left by the close; the boxes are not re-read.
    ViewLayout again = go_no_go_3d("640", "480");
    EXPECT_EQ(again.view_width, 1111);
    EXPECT_EQ(again.view_height, 500);
    EXPECT_TRUE(again.width_text.empty());
    EXPECT_EQ(ortho_marker_x, 277);
    EXPECT_EQ(ortho_marker_y, 125);
    EXPECT_EQ(again.window_width, 1150);  // 1111 is below 1150
    EXPECT_EQ(again.window_height, 760);
    close_view();
    opengl_started = false;

    std::int32_t w = 0, h = 0;
    main_window_size_for_view(800, 400, true, w, h);
    EXPECT_EQ(w, 1150); EXPECT_EQ(h, 400);
    main_window_size_for_view(800, 400, false, w, h);
    EXPECT_EQ(w, 1150); EXPECT_EQ(h, 660);
    main_window_size_for_view(1200, 400, true, w, h);
    EXPECT_EQ(w, 1240); EXPECT_EQ(h, 440);
}

}  // namespace
}  // namespace zark
