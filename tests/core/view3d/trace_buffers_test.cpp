#include "core/display_state.h"
#include "core/state.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/per_load_parts.h"
#include "channels/later_steps.h"
#include "core/notifications.h"
#include "core/fresh_pages.h"
#include "core/per_load_arrays.h"
#include "core/point_blocks.h"
#include "core/view3d/trace_split_fixture.h"
#include "view3d/frame_call.h"
#include "view3d/overlay_tables.h"
#include "view3d/trace_columns.h"
#include "view3d/trace_layout.h"
#include "vis/per_load_arrays.h"

namespace zark {
namespace {

using tracetest::every_point_marked_event_strip;
using tracetest::held_marked_event_strip;
using tracetest::marked_event_entry_at;
using tracetest::StripEntries;
using tracetest::TraceSplit;
using tracetest::visible_entries;

TEST(TraceWindow, XRunsFromMinusTwoToJustBelowTwo) {
    struct Case { std::int64_t left, right, point; float x; };
    const Case cases[] = {
        {0, 3, 0, -2.0f}, {0, 3, 1, -1.0f}, {0, 3, 2, 0.0f}, {0, 3, 3, 1.0f},
        {10, 10, 10, -2.0f},       // a one-point window
        {100, 299, 200, 0.0f},     // the middle of 200 points
        {5, 4, 5, 0.0f},           // an empty window divides by nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_FLOAT_EQ(trace_x(c.point, c.left, c.right), c.x);
    }
}

TEST(TraceWindow, SubsampleStepFollowsPointsPerPixel) {
    struct Case { std::int64_t left, right; int width; bool on; int step; };
    const Case cases[] = {
        {0, 1000, 1111, true, 1},       // fewer points than pixels
        {0, 10000, 1111, true, 10},     // 10000 / (1111 × 0.8886666) = 10.1
        {0, 999999, 1111, true, 31},    // capped
        {0, 999999, 1111, false, 1},    // subsampling off
        {0, 999999, 0, true, 1},        // no width
    };
    for (const Case& c : cases) EXPECT_EQ(trace_subsample_step(c.left, c.right, c.width, c.on), c.step) << c.right;
}

TEST(TraceLayout, VertexRangeStartsOnAStrideMultipleAndStaysInItsSlot) {
    struct Case { int slot; std::int64_t stride, left, right; int step; std::int64_t first, count; };
    const Case cases[] = {
        {3, 1000, 101, 400, 4, 3104, 75},
        {3, 1000, 101, 400, 1, 3101, 300},
        {0, 1000, 0, 999, 31, 0, 32},     // 1000 / 31 = 32 vertices, the last at 992
        {2, 1000, 990, 999, 7, 2996, 1},  // 10 / 7 = 1 vertex
        {1, 10, 3, 9, 4, 16, 1},          // 7 / 4 = 1, and 16 + 4 would leave the slot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        const TraceVertexRange r = trace_vertex_range(c.slot, c.stride, c.left, c.right, c.step);
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.count, c.count);
        EXPECT_LT(r.first + (r.count - 1) * c.step, (c.slot + 1) * c.stride);
    }
}

TEST(TraceLayout, GroupBaselineUnderAmplitudeAndOneThirdMode) {
    EXPECT_NEAR(trace_group_baseline(0.5, 1.0, false), 0.0, 1e-12);
    EXPECT_NEAR(trace_group_baseline(0.5, 0.5, false), -0.5, 1e-12);   // 0.5 × 0 + (−0.5) / 1
    EXPECT_NEAR(trace_group_baseline(0.9, 1.0, true), -1.4, 1e-12);    // offset ignored
    EXPECT_NEAR(trace_group_baseline(0.443, 1.0, false), -0.171, 1e-9);
}

TEST(TraceLayout, WhiteLineLandsOnTheTracePointItMarks) {
    // A white line p points into the window and trace point L + p must meet
    // at the same view x, whatever the aspect.
    for (double aspect : {1.0, 2.222, 0.75}) {
        const PanelFrame f = trace_panel_frame(aspect, 1.202, 0.34);
        const PanelEdges e = trace_panel_edges(1.202, 0.34);
        for (std::int64_t p : {0, 250, 999}) {
            const double trace_view_x = f.origin + f.scale * trace_x(100 + p, 100, 1099);
            const double line_view_x = white_line_position(p, 100, 1099, e) * aspect_frame_scale(aspect);
            EXPECT_NEAR(trace_view_x, line_view_x, 2e-3 * aspect) << aspect << " " << p;
        }
    }
}

TEST(TraceBuffers, SlotsHoldTheirChannelsScaled) {
    TraceSplit split(8);
    split.fill(0, [](auto) { return 8192; });     // 2 g
    split.fill(3, [](auto) { return 5000; });
    magxoff = 904;                                 // (5000 − 904) / 4096 = 1
    split.fill(6, [](auto) { return 2345; });     // 23.45 °C
    split.fill(7, [](auto) { return 101325; });   // 101.325
    split.fill(161, [](auto) { return 5; });      // unscaled
    split.fill(140, [](auto) { return 9000; });   // 18°
    split.fill(175, [](auto) { return 1234; });   // / 100
    transfer_graph_data_to_double();
    struct Case { int slot; float value; };
    const Case cases[] = {{0, 2.0f}, {3, 1.0f}, {12, 23.45f}, {13, 101.325f}, {33, 5.0f},
                          {23, 0.05f}, {58, 12.34f}, {45, 2.0f}, {61, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        for (std::int64_t i : {0, 7}) EXPECT_NEAR(trace_slot_value(c.slot, i), c.value, 1e-5);
    }
    // The cosine form of pitch.
    trace_group_row(8)[25] = 1;
    transfer_graph_data_to_double_pitch();
    EXPECT_NEAR(trace_slot_value(23, 3), std::cos(18.0 * 3.14159265358979 / 180.0), 1e-5);
}

TEST(TraceBuffers, VectorSumCountsOnlyTheTickedAxes) {
    TraceSplit split(4);
    split.fill(0, [](auto) { return 3 * 4096; });
    split.fill(1, [](auto) { return 4 * 4096; });
    split.fill(2, [](auto) { return 12 * 4096; });
    transfer_graph_data_to_double_acc();
    EXPECT_NEAR(trace_slot_value(45, 1), 13.0f, 1e-5);
    acc_vec_sum_consists_z_val = false;
    transfer_graph_data_to_double_acc();
    EXPECT_NEAR(trace_slot_value(45, 1), 5.0f, 1e-5);
}

TEST(TraceBuffers, BurstValuesAboveTheLimitShowAsMinusTwenty) {
    TraceSplit split(3, 2);
    const std::vector<float> burst{1.5f, 6e7f, 50000000.0f, -4.0f, 7.0f, 8.0f};
    trace_sources.burst_data = burst;
    transfer_graph_data_to_double();
    EXPECT_FLOAT_EQ(trace_slot_value(62, 0), 1.5f);
    EXPECT_FLOAT_EQ(trace_slot_value(62, 1), -20.0f);
    EXPECT_FLOAT_EQ(trace_slot_value(62, 2), 50000000.0f);  // not above the limit
    EXPECT_FLOAT_EQ(trace_slot_value(63, 0), -4.0f);
    EXPECT_FLOAT_EQ(trace_slot_value(63, 2), 8.0f);
}

TEST(TraceBuffers, WholeRecordingStrideHoldsEveryPoint) {
    // A whole-recording load holds more points than one split: every slot
    // must still reach its last point.
    TraceSplit split(5000);
    events_per_file = 1000;
    ASSERT_TRUE(allocate_trace_buffers());
    split.fill(177, [](auto i) { return static_cast<int>(i); });
    transfer_graph_data_to_double();
    EXPECT_FLOAT_EQ(trace_slot_value(60, 4999), 4.999f);
    EXPECT_FLOAT_EQ(trace_slot_x(60, 4999), trace_x(4999, 0, 4999));
}

// Every channel a refresher may read is given a new value; the refresher
// must change exactly its own slots.
TEST(TraceBuffers, EachRefresherMarksExactlyItsOwnSlotsStale) {
    struct Case { const char* name; void (*refresh)(); std::set<int> slots; };
    const Case cases[] = {
        {"acc", transfer_graph_data_to_double_acc, {0, 1, 2, 45, 51, 52}},
        {"acc_sm", transfer_graph_data_to_double_acc_sm, {6, 7, 8, 46, 51, 52}},
        {"acc_sm_vecsum", transfer_graph_data_to_double_acc_sm_vecsum, {46}},
        {"mag", transfer_graph_data_to_double_mag, {3, 4, 5, 36, 37, 38, 47}},
        {"mag_sm", transfer_graph_data_to_double_mag_sm, {9, 10, 11, 48}},
        {"pressure_sm", transfer_graph_data_to_double_pressure_sm, {14, 35, 57, 59, 60}},
        {"analogue_sm", transfer_graph_data_to_double_analogue_sm, {32}},
        {"variance_sm", transfer_graph_data_to_double_variance_sm, {29, 49}},
        {"vedba_sm", transfer_graph_data_to_double_vedba_sm, {15, 16}},
        {"vesba_sm", transfer_graph_data_to_double_vesba_sm, {17, 18}},
        {"odba_sm", transfer_graph_data_to_double_odba_sm, {19, 20}},
        {"vesbap_sm", transfer_graph_data_to_double_vesbap_sm, {21, 22}},
        {"pitch", transfer_graph_data_to_double_pitch, {23, 24}},
        {"roll", transfer_graph_data_to_double_roll, {25, 26}},
        {"heading", transfer_graph_data_to_double_heading, {27, 28}},
        {"acccomp_sm", transfer_graph_data_to_double_acccomp_sm, {42, 43, 44}},
        {"turning_points", transfer_graph_data_to_double_turning_points, {50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceSplit split(6);
        std::vector<float> turning(6, 0.0f);
        trace_sources.turning_points = turning;
        transfer_graph_data_to_double();
        std::vector<float> before;  // every slot read once, as a frame showing all would
        for (int slot = 0; slot < kTraceFixedSlots; ++slot) before.push_back(trace_slot_value(slot, 5));
        for (int ch = 0; ch < kNumberOfChannels; ++ch) split.fill(ch, [&](auto i) { return 1000 * (ch + 1) + 7 * i + 3; });
        turning.assign(6, 0.25f);
        c.refresh();
        for (int slot = 0; slot < kTraceFixedSlots; ++slot) {
            SCOPED_TRACE(slot);
            EXPECT_EQ(trace_slot_filled(slot), c.slots.count(slot) == 0);  // only its own slots marked
            const bool changed = trace_slot_value(slot, 5) != before[static_cast<std::size_t>(slot)];
            // Its own slots read the new values; a slot holding values keeps
            // those of its last fill until it is marked, and a slot worked
            // out from its row reads the row as it is.
            const bool held = !trace_slot_values(slot).held().empty();
            EXPECT_EQ(changed, c.slots.count(slot) == 1 || !held);
        }
    }
}

// After a load no slot holds memory; a reader fills the slots it reads (the
// view reads those of the groups it shows), and hidden groups' slots stay
// empty.
TEST(TraceBuffers, OnlyTheSlotsReadAreFilled) {
    constexpr std::int64_t kPoints = 10000;
    TraceSplit split(kPoints);
    split.fill(0, [](auto i) { return 4096 * (i % 2); });
    split.fill(140, [](auto) { return 9000; });
    Left_extreme_value = 100;
    Right_extreme_value = 199;
    ASSERT_TRUE(prepare_trace_buffers_for_load());
    for (int slot = 0; slot < kTraceFixedSlots; ++slot) EXPECT_FALSE(trace_slot_filled(slot)) << slot;
    EXPECT_LT(trace_buffer_bytes(), kPoints * sizeof(float));  // less than one slot
    std::set<int> shown;
    for (int g = 0; g < kFixedTraceGroups; ++g)
        if (_3d_2d_channels_enabled[static_cast<std::size_t>(g)])
            for (int slot : trace_group_slots(g)) shown.insert(slot);
    ASSERT_TRUE(shown.count(0) == 1 && shown.count(23) == 0);  // acceleration shown, pitch hidden
    for (int slot : shown) ASSERT_EQ(trace_slot_values(slot).size(), static_cast<std::size_t>(kPoints)) << slot;
    EXPECT_FLOAT_EQ(trace_slot_values(0)[101], 1.0f);
    for (int slot = 0; slot < kTraceFixedSlots; ++slot) EXPECT_EQ(trace_slot_filled(slot), shown.count(slot) == 1) << slot;
    EXPECT_LT(trace_buffer_bytes(), (shown.size() + 1) * kPoints * sizeof(float));
    // A hidden slot read later is filled from the current channels.
    EXPECT_FLOAT_EQ(trace_slot_value(23, 7), 0.05f);
}

// The running medians belong to the magnetometry and pressure groups only
// once a median width has been set: until then a frame neither draws nor
// reads their slots, and every load hides them again.
TEST(TraceBuffers, MedianSlotsBelongToTheirGroupsOnlyOnceShown) {
    TraceSplit split(100);
    split.fill(53, [](auto) { return 4096 + 100; });
    split.fill(52, [](auto) { return 2500; });
    ASSERT_TRUE(prepare_trace_buffers_for_load());
    magxoff = 100;
    const auto has = [](int group, int slot) {
        const std::vector<int> slots = trace_group_slots(group);
        return std::find(slots.begin(), slots.end(), slot) != slots.end();
    };
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        if (shown) show_median_traces();
        EXPECT_EQ(median_traces_shown(), shown);
        EXPECT_TRUE(has(1, 3) && has(1, 11) && has(3, 13) && has(3, 14));
        for (int slot : {36, 37, 38}) EXPECT_EQ(has(1, slot), shown) << slot;
        EXPECT_EQ(has(3, 35), shown);
        for (int slot : {35, 36, 37, 38}) EXPECT_FALSE(has(0, slot) || has(2, slot) || has(4, slot)) << slot;
    }
    EXPECT_FLOAT_EQ(trace_slot_value(36, 50), 1.0f);   // (4196 − 100) / 4096
    EXPECT_FLOAT_EQ(trace_slot_value(35, 50), 2.5f);   // / 1000
    ASSERT_TRUE(prepare_trace_buffers_for_load());     // the next load starts with them hidden
    EXPECT_FALSE(has(1, 36) || has(3, 35));
}

// A split change of the same shape reuses the held slots' memory: nothing of
// the old split is read back, the new values are.
TEST(TraceBuffers, ASplitChangeShowsTheNewSplitsValues) {
    TraceSplit split(100);
    for (int c : {0, 1, 2}) split.fill(c, [](auto) { return 4096; });
    ASSERT_TRUE(prepare_trace_buffers_for_load());
    const float* before = trace_slot_values(45).held().data();  // the vector sum is held
    ASSERT_NE(before, nullptr);
    ASSERT_FLOAT_EQ(trace_slot_value(0, 50), 1.0f);
    ASSERT_FLOAT_EQ(trace_slot_value(45, 50), std::sqrt(3.0f));
    for (int c : {0, 1, 2}) split.fill(c, [](auto) { return -8192; });  // the next split's data
    ASSERT_TRUE(allocate_trace_buffers());
    for (int slot : {0, 45}) {
        EXPECT_FALSE(trace_slot_filled(slot));
        EXPECT_FLOAT_EQ(trace_slot_value(slot, 50), 0.0f);  // empty until the refresh reaches it
    }
    transfer_graph_data_to_double();
    EXPECT_FLOAT_EQ(trace_slot_value(0, 50), -2.0f);
    EXPECT_FLOAT_EQ(trace_slot_value(45, 50), std::sqrt(12.0f));
    EXPECT_EQ(trace_slot_values(45).held().data(), before);  // the same memory
}

// The strips are built for the window on screen, only while their group is
// shown, and follow a window move or a refresh at the next draw.
TEST(TraceBuffers, ShownStripsFollowTheWindowAtTheNextDraw) {
    TraceSplit split(10);
    split.fill(18, [](auto) { return 2000; });
    split.fill(82, [](auto) { return 0; });
    split.fill(161, [](auto) { return 1; });
    split.fill(87, [](auto i) { return i % 3 == 0 ? 1 : 0; });  // points 0, 3, 6 and 9 marked
    transfer_graph_data_to_double();
    prepare_shown_trace_strips();
    EXPECT_EQ(graph_data_gps_count, 0);  // GPS and bitwise groups hidden: not built
    EXPECT_EQ(graph_data_d4_width, 0);
    EXPECT_EQ(graph_data_d2c_count, 4);  // Marked Events shown: an entry per marked point
    _3d_2d_channels_enabled[12] = _3d_2d_channels_enabled[14] = true;
    trace_group_row(14)[11] = 1;
    prepare_shown_trace_strips();
    EXPECT_EQ(graph_data_gps_count, 10);
    EXPECT_EQ(graph_data_d4_width, 10);
    Left_extreme_value = 4;
    Right_extreme_value = 7;
    recalc_3d_accel_trace();
    EXPECT_EQ(graph_data_d2c_count, 1);  // the Marked Event strip at once: point 6
    EXPECT_EQ(marked_event_entry_at(6), 0);
    prepare_shown_trace_strips();
    EXPECT_EQ(graph_data_gps_count, 4);
    EXPECT_EQ(graph_data_d4_width, 4);
    EXPECT_FLOAT_EQ(graph_data_gps[0], -2.0f);  // x of the window's first point
    EXPECT_FLOAT_EQ(graph_data_d4[1], 0.0001f);  // bit 0 set at window point 0
    split.fill(161, [](auto) { return 2; });
    prepare_shown_trace_strips();
    EXPECT_FLOAT_EQ(graph_data_d4[1], 0.0001f);  // no refresh asked: unchanged
    transfer_graph_data_to_double_bitwise();
    prepare_shown_trace_strips();
    EXPECT_FLOAT_EQ(graph_data_d4[1], 0.0f);
    EXPECT_FLOAT_EQ(graph_data_d4[(1 * 4 + 0) * 2 + 1], 0.0002f);  // bit 1 at window point 0
}

// A later step marks its group's slots at the next frame: their versions
// move on then (the drawing's caches follow them), and the slots that hold
// values (the vector sums 45 and 47 here) read the new values only then.
TEST(TraceBuffers, LaterStepsReachTheRefreshersAtTheNextFrame) {
    TraceSplit split(4);
    const auto view = subscribe_view(notifications());
    transfer_graph_data_to_double();
    for (int slot : {0, 3, 23, 45, 47}) trace_slot_value(slot, 2);  // the frame draws them
    const auto version = [](int slot) { return trace_slot_version(slot); };
    const std::uint64_t acc = version(0), mag = version(3), pitch = version(23);
    split.fill(0, [](auto) { return 4096; });
    split.fill(3, [](auto) { return 4096; });
    split.fill(140, [](auto) { return 9000; });
    request_later_step(LaterStep::mag_trace_buffers);
    EXPECT_EQ(version(3), mag);  // stale until the frame
    EXPECT_FLOAT_EQ(trace_slot_value(47, 2), 0.0f);
    EXPECT_TRUE(trace_buffers_stale());
    call_opengl_create(FrameSources{}, nullptr);
    EXPECT_FALSE(trace_buffers_stale());
    EXPECT_NE(version(3), mag);
    EXPECT_FLOAT_EQ(trace_slot_value(47, 2), 1.0f);
    EXPECT_FLOAT_EQ(trace_slot_value(3, 2), 1.0f);
    EXPECT_EQ(version(0), acc);  // acceleration not refreshed
    EXPECT_FLOAT_EQ(trace_slot_value(45, 2), 0.0f);
    EXPECT_EQ(version(23), pitch);  // pitch not refreshed
    request_later_step(LaterStep::acc_trace_buffers);
    request_later_step(LaterStep::acc_trace_buffers);  // twice asked, once done
    call_opengl_create(FrameSources{}, nullptr);
    EXPECT_NE(version(0), acc);
    EXPECT_FLOAT_EQ(trace_slot_value(45, 2), 1.0f);
    EXPECT_FLOAT_EQ(trace_slot_value(0, 2), 1.0f);
    EXPECT_EQ(version(23), pitch);
    request_later_step(LaterStep::orientation_trace_buffers);
    call_opengl_create(FrameSources{}, nullptr);
    EXPECT_NE(version(23), pitch);
    EXPECT_FLOAT_EQ(trace_slot_value(23, 2), 0.05f);
}

TEST(TraceBuffers, NothingIsRefreshedWhileTheDebugSwitchIsOff) {
    TraceSplit split(4);
    enable_2d_trace_cb_val = false;
    split.fill(0, [](auto) { return 4096; });
    transfer_graph_data_to_double();
    EXPECT_FLOAT_EQ(trace_slot_value(0, 1), 0.0f);
    enable_2d_trace_cb_val = true;
}

TEST(TraceBuffers, PowerTraceIsZeroAtTheEndsAndAveragedInside) {
    // The power is ticked below without its box: unticked again however the
    // test ends, so a later load does not show a "Power" its box does not hold.
    struct Untick {
        ~Untick() { vecsum_force_power_cb_val = false; }
    } untick;
    TraceSplit split(40);
    split.fill(14, [](auto) { return 3 * 4096; });  // |3 g| → 3 − 1 = 2
    vecsum_force_power_cb_val = true;
    vecsum_force_power_mass = 2.0f;
    vecsum_force_power_velocity = 0.5f;
    vecsum_force_power_post_smooth = 10;
    acc_vec_sum_consists_y_val = acc_vec_sum_consists_z_val = false;
    transfer_graph_data_to_double_acc_sm_vecsum();
    for (std::int64_t i : {0, 4, 35, 39}) EXPECT_FLOAT_EQ(trace_slot_value(46, i), 0.0f) << i;
    for (std::int64_t i : {5, 20, 34}) EXPECT_NEAR(trace_slot_value(46, i), 2.0f * 9.81f * 0.5f * 2.0f, 1e-4) << i;
    // Below 1 g the value is folded: 0.5 g counts as 1.5 g.
    split.fill(14, [](auto) { return 2048; });
    transfer_graph_data_to_double_acc_sm_vecsum();
    EXPECT_NEAR(trace_slot_value(46, 20), 2.0f * 9.81f * 0.5f * 0.5f, 1e-4);
    vecsum_force_power_mass = vecsum_force_power_velocity = 1.0f;
    vecsum_force_power_post_smooth = 2;
}

TEST(TraceBuffers, AutoRangedGroupsSpanTheWindow) {
    TraceSplit split(10);
    split.fill(6, [](auto i) { return i < 5 ? 2000 : 3000; });  // temperature 20 to 30
    split.fill(7, [](auto) { return 2000; });                   // flat pressure
    split.fill(8, [](auto) { return 0; });                      // flat zeros
    recalc_3d_accel_trace();
    EXPECT_FLOAT_EQ(trace_group_value(2, 1), 0.1f);   // 1 / ((3000 − 2000) / 100)
    EXPECT_FLOAT_EQ(trace_group_value(2, 3), 20.0f);
    EXPECT_FLOAT_EQ(trace_group_value(3, 1), 1.0f / 2000.0f);
    EXPECT_FLOAT_EQ(trace_group_value(3, 3), 2.0f);
    EXPECT_TRUE(std::isfinite(trace_group_value(13, 1)));
    EXPECT_FLOAT_EQ(trace_group_value(0, 1), 1.0f);
    EXPECT_FLOAT_EQ(trace_group_value(1, 3), 1.0f);
    // The window only: points 5 to 9 are flat at 3000.
    Left_extreme_value = 5;
    recalc_3d_accel_trace();
    EXPECT_FLOAT_EQ(trace_group_value(2, 1), 1.0f / 3000.0f);
    EXPECT_FLOAT_EQ(trace_group_value(2, 3), 30.0f);
    EXPECT_FLOAT_EQ(trace_slot_x(12, 5), -2.0f);
}

// Windows of a long split start and end inside, on and across the blocks
// whose extremes are kept between moves; a write to the row shows at once.
TEST(TraceBuffers, AutoRangedGroupsFollowEveryMovedWindowAndEveryWrite) {
    constexpr std::int64_t kPoints = 20000;
    TraceSplit split(kPoints);
    std::vector<std::int32_t> temperature(kPoints);
    const auto write = [&](std::int64_t spike_at, std::int32_t spike) {
        for (std::int64_t i = 0; i < kPoints; ++i) temperature[static_cast<std::size_t>(i)] = 2000 + static_cast<std::int32_t>(i % 97);
        temperature[static_cast<std::size_t>(spike_at)] = spike;
        split.fill(6, [&](auto i) { return temperature[static_cast<std::size_t>(i)]; });
    };
    const auto check = [&](std::int64_t left, std::int64_t right) {
        SCOPED_TRACE(testing::Message() << "window " << left << ".." << right);
        Left_extreme_value = left;
        Right_extreme_value = right;
        recalc_3d_accel_trace();
        const auto [mn, mx] = std::minmax_element(temperature.begin() + left, temperature.begin() + right + 1);
        EXPECT_FLOAT_EQ(trace_group_value(2, 3), static_cast<float>(*mn) / 100.0f);
        EXPECT_FLOAT_EQ(trace_group_value(2, 1), 1.0f / ((static_cast<float>(*mx) - static_cast<float>(*mn)) / 100.0f));
    };
    const std::int64_t windows[][2] = {{0, kPoints - 1}, {1, kPoints - 1}, {0, 4095}, {0, 4096}, {4095, 8192},
                                       {4096, 8191},     {4097, 12289},    {100, 150}, {8190, 8194}, {12000, kPoints - 1}};
    write(9000, 9000);
    for (const auto& w : windows) check(w[0], w[1]);
    write(9000, 1500);  // the same shape, a low spike in place of the high one
    for (const auto& w : windows) check(w[0], w[1]);
    write(16384, 7000);
    for (const auto& w : windows) check(w[0], w[1]);
}

TEST(TraceBuffers, BitwiseStripMarksEachSetBit) {
    TraceSplit split(3);
    split.fill(161, [](auto i) { return i == 1 ? (1 << 15) | 1 : (1 << 15); });
    build_bitwise_strip_for_window();
    ASSERT_EQ(graph_data_d4_width, 3);
    const auto value = [](int bit, std::int64_t i) { return graph_data_d4[static_cast<std::size_t>((bit * 3 + i) * 2 + 1)]; };
    const auto colour = [](int bit, std::int64_t i, int c) { return graph_data_d4c[static_cast<std::size_t>((bit * 3 + i) * 4 + c)]; };
    for (std::int64_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(value(15, i), 0.0016f, 1e-7);
        EXPECT_EQ((std::vector<float>{colour(15, i, 0), colour(15, i, 1), colour(15, i, 2), colour(15, i, 3)}),
                  (std::vector<float>{0, 1, 1, 1}));  // cyan, opaque
    }
    EXPECT_NEAR(value(0, 1), 0.0001f, 1e-8);
    EXPECT_FLOAT_EQ(colour(0, 1, 0), 1.0f);  // red
    EXPECT_FLOAT_EQ(value(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(colour(0, 0, 3), 0.0f);  // unset bits are transparent
}

TEST(TraceBuffers, MarkedEventsStripColoursEachMarkedPoint) {
    TraceSplit split(6);
    split.fill(87, [](auto i) { return i == 2 ? 3 : (i == 4 ? 25 : 0); });  // 25 has no colour
    Left_extreme_value = 1;
    Right_extreme_value = 4;
    _3d_2d_marked_events_graph_data_transfer();
    ASSERT_EQ(graph_data_d2c_count, 1);  // point 2 alone shows a Marked Event
    const auto rgba = [](std::int64_t vertex) {
        return std::vector<float>(graph_data_d2c.begin() + vertex * 4, graph_data_d2c.begin() + vertex * 4 + 4);
    };
    // Point 2 is the second of the window: x −1, both vertices colour 3 of the table.
    EXPECT_EQ(marked_event_entry_at(2), 0);
    EXPECT_EQ(rgba(0), (std::vector<float>{25 / 255.0f, 100 / 255.0f, 230 / 255.0f, 0.6f}));
    EXPECT_EQ(rgba(1), rgba(0));
    EXPECT_FLOAT_EQ(graph_data_d2[0], -1.0f);
    EXPECT_FLOAT_EQ(graph_data_d2[2], -1.0f);
    EXPECT_FLOAT_EQ(graph_data_d2[1], 0.2f);  // band ends
    EXPECT_FLOAT_EQ(graph_data_d2[3], 0.0f);
    for (std::int64_t i : {1, 3, 4}) EXPECT_EQ(marked_event_entry_at(i), -1) << i;
    // A one-point window has one entry at x = −2 when its point is marked,
    // none when it is not.
    Left_extreme_value = Right_extreme_value = 2;
    _3d_2d_marked_events_graph_data_transfer();
    EXPECT_EQ(graph_data_d2c_count, 1);
    EXPECT_FLOAT_EQ(graph_data_d2[0], -2.0f);
    Left_extreme_value = Right_extreme_value = 3;
    _3d_2d_marked_events_graph_data_transfer();
    EXPECT_EQ(graph_data_d2c_count, 0);
}

// The Marked Event strip holds the entries of the plain one-entry-per-point
// strip that show a Marked Event, and nothing else, in point order: for
// marks at the window's edges (and just outside it), on adjacent points, on
// every point, on none, with values that have no colour, and at the edges of
// the blocks a long window is built in. The cases run one after another on
// the same buffers, so a strip shorter than the last one built shows none of
// its entries.
TEST(TraceBuffers, MarkedEventsStripHoldsTheMarkedPointsOfTheWindowInOrder) {
    constexpr std::int64_t kPoints = 250000;
    TraceSplit split(kPoints);
    // Points either side of the edges of the blocks the window [5, 249990]
    // and the whole row are built in.
    std::set<std::int64_t> block_edges;
    for (const std::int64_t first : {std::int64_t{5}, std::int64_t{0}}) {
        const std::int64_t count = first == 5 ? 249990 - 5 + 1 : kPoints;
        const int blocks = point_blocks_for(count, kPointsPerThread);
        for (int c = 0; c <= blocks; ++c) {
            const std::int64_t b = first + chunk_begin(count, blocks, c);
            for (std::int64_t i = b - 1; i <= b; ++i) block_edges.insert(i);
        }
    }
    struct Case {
        const char* name;
        std::int64_t left, right;
        std::function<std::int32_t(std::int64_t)> mark;
        std::int64_t entries;
    };
    const Case cases[] = {
        {"every point of a long window", 5, 249990, [](std::int64_t i) { return 1 + static_cast<std::int32_t>(i % 20); },
         249986},
        {"the window's edges and just outside", 100, 199,
         [](std::int64_t i) { return i == 99 || i == 100 || i == 199 || i == 200 ? 4 : 0; }, 2},
        {"adjacent points in different colours", 10, 60,
         [](std::int64_t i) { return i >= 20 && i < 30 ? static_cast<std::int32_t>(i % 3 + 1) : 0; }, 10},
        {"values with no colour", 0, 40,
         [](std::int64_t i) {
             static constexpr std::int32_t kValues[] = {0, 1, 20, 21, -1, 1000, 7};
             return kValues[i % 7];
         },
         17},
        {"the edges of the blocks", 5, 249990,
         [&](std::int64_t i) { return block_edges.count(i) != 0 ? 9 : 0; },
         static_cast<std::int64_t>(std::count_if(block_edges.begin(), block_edges.end(),
                                                 [](std::int64_t i) { return i >= 5 && i <= 249990; }))},
        {"a window reaching past the held points", kPoints - 3, kPoints + 10,
         [](std::int64_t i) { return i >= kPoints - 2 ? 2 : 0; }, 2},
        {"no mark", 0, kPoints - 1, [](std::int64_t) { return 0; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        split.fill(87, c.mark);
        Left_extreme_value = c.left;
        Right_extreme_value = c.right;
        _3d_2d_marked_events_graph_data_transfer();
        EXPECT_EQ(graph_data_d2c_count, c.entries);
        const StripEntries held = held_marked_event_strip();
        const StripEntries reference = visible_entries(every_point_marked_event_strip());
        ASSERT_EQ(held.entries(), reference.entries());
        EXPECT_TRUE(held == reference);
        // A run of entries of one look starts at the first entry and wherever
        // the colour differs from the entry before (every value its own colour).
        std::vector<std::int64_t> colour_changes;
        for (std::int64_t k = 0; k < held.entries(); ++k)
            if (k == 0 || !std::equal(held.rgba.begin() + k * 8, held.rgba.begin() + k * 8 + 4,
                                      held.rgba.begin() + (k - 1) * 8))
                colour_changes.push_back(k);
        const std::vector<std::int64_t>* runs = marked_events_strip_runs();
        if (c.entries == 0) {
            EXPECT_EQ(runs, nullptr);
        } else {
            ASSERT_NE(runs, nullptr);
            EXPECT_EQ(*runs, colour_changes);
        }
        _3d_2d_marked_events_graph_height_adjust();  // the heights of the held entries, no others
        EXPECT_TRUE(held_marked_event_strip() == reference);
    }
}

// A build of the Marked Event strip after another keeps what still holds
// (the colours of the entries both windows show, and the x of the entries
// whose point lies as far into a window of the same length as a point shown
// before): after every step of a sequence of windows and changes, the strip
// is the one a first build gives, entry for entry, and the x of some entries
// was kept exactly where the window kept its length.
TEST(TraceBuffers, MarkedEventsStripAfterAMoveIsTheStripOfTheNewWindow) {
    constexpr std::int64_t kPoints = 250000;
    TraceSplit split(kPoints);
    // Runs of 200 marked points every 300 (three values in turn) and lone
    // marks between them: enough entries for several blocks.
    const auto marks = [](std::int64_t i) {
        if (i % 300 < 200) return 1 + static_cast<std::int32_t>(i / 300 % 3);
        return i % 300 == 250 ? 7 : 0;
    };
    split.fill(87, marks);
    struct Step {
        const char* name;
        std::function<void()> change;  // before the build
        std::int64_t left, right;
        std::optional<bool> x_kept;  // some entry's x was kept (not asked where unset)
    };
    const auto none = [] {};
    const Step steps[] = {
        {"the first window", none, 1000, 200999, false},
        {"one point right", none, 1001, 201000, true},
        {"one point left", none, 1000, 200999, true},
        {"onto a lone mark's edge", none, 1050, 201049, std::nullopt},
        {"three points left", none, 1047, 201046, true},
        {"the same window again", none, 1047, 201046, true},
        {"a run starting at the left end", none, 1200, 201199, std::nullopt},
        {"three points right", none, 1203, 201202, true},
        {"a hundred points right", none, 1303, 201302, std::nullopt},
        {"a window one point longer", none, 1303, 201303, false},
        {"one point right again", none, 1304, 201304, true},
        {"far right, past the old window", none, 210000, 249999, false},
        {"a small window", none, 5, 400, false},
        {"the whole row (more entries than were held)", none, 0, kPoints - 1, false},
        {"new heights", [] { _3d_marked_events_end1 = 0.5; _3d_marked_events_end2 = -0.25; }, 1, kPoints, false},
        {"heights set, then put back unbuilt",
         [] {
             _3d_marked_events_end1 = 0.75;
             _3d_2d_marked_events_graph_height_adjust();
             _3d_marked_events_end1 = 0.5;
         },
         0, kPoints - 1, false},
        {"a new colour", [] { marked_events_colours_array[1] = {1, 2, 3}; }, 1, kPoints, false},
        {"the row written", [&] { graph_data.set(87, 5000, 0); }, 0, kPoints - 1, false},
        {"a moved window after all that", none, 1, kPoints, true},
    };
    const double end1 = _3d_marked_events_end1, end2 = _3d_marked_events_end2;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        Left_extreme_value = step.left;
        Right_extreme_value = step.right;
        _3d_2d_marked_events_graph_data_transfer();
        const StripEntries held = held_marked_event_strip();
        const StripEntries reference = visible_entries(every_point_marked_event_strip());
        ASSERT_EQ(held.entries(), reference.entries());
        EXPECT_TRUE(held == reference);
        if (!step.x_kept.has_value()) continue;
        if (*step.x_kept) {
            EXPECT_GT(marked_events_strip_entries_kept(), 0);
        } else {
            EXPECT_EQ(marked_events_strip_entries_kept(), 0);
        }
    }
    _3d_marked_events_end1 = end1;
    _3d_marked_events_end2 = end2;
}

// A window with no Marked Event gives an empty strip that holds no memory.
TEST(TraceBuffers, AWindowWithoutMarkedEventsHoldsAnEmptyStrip) {
    TraceSplit split(100000);
    split.fill(87, [](auto) { return 0; });
    _3d_2d_marked_events_graph_data_transfer();
    EXPECT_EQ(graph_data_d2c_count, 0);
    EXPECT_EQ(graph_data_d2.capacity(), 0u);
    EXPECT_EQ(graph_data_d2c.capacity(), 0u);
}

// The parallel coordinates' temporary marks reach their strip once written;
// until then the array is the load's fresh memory, which the strip leaves
// unread (every page of it would be backed at the first frame of a load).
TEST(TraceBuffers, TemporaryMarksStripShowsWrittenMarksAndLeavesFreshMarksUnread) {
    constexpr std::int64_t kPoints = 200000;
    TraceSplit split(kPoints);
    SizeSymbols s;
    s.E = kPoints;
    s.V = s.T = s.B = s.F = s.D = s.G = 4;
    s.burst = s.splits = s.values = s.image_width = s.channels = s.marker_channels = 4;
    per_load_arena().release();
    ASSERT_EQ(per_load_arena().allocate(program_per_load_table(), s, {}), nullptr);
    const std::span<std::int32_t> marks =
        per_load_arena().get<std::int32_t>(vis_arrays::parallel_coordinates_temp_marked_events);
    ASSERT_EQ(marks.size(), static_cast<std::size_t>(kPoints));
    // The strip holds an entry per shown point; a point without a mark is
    // transparent.
    const auto strip = [] {
        const auto n = static_cast<std::size_t>(graph_data_d2c_temp_me_count);
        return std::pair{std::vector<float>(graph_data_d2_temp_me.begin(), graph_data_d2_temp_me.begin() + n * 4),
                         std::vector<float>(graph_data_d2_temp_me_c.begin(), graph_data_d2_temp_me_c.begin() + n * 8)};
    };
    const auto shown = [&] {
        const auto rgba = strip().second;
        std::int64_t count = 0;
        for (std::size_t k = 3; k < rgba.size(); k += 8) count += rgba[k] > 0.0f ? 1 : 0;
        return count;
    };
    const bool fresh = pages_never_written(marks.data(), marks.size_bytes());
    _3d_2d_temp_marked_events_graph_data_transfer();
    const auto unmarked = strip();
    EXPECT_GT(graph_data_d2c_temp_me_count, 0);
    EXPECT_EQ(shown(), 0);
    if (fresh) {
        EXPECT_TRUE(pages_never_written(marks.data(), marks.size_bytes()));
    }
    marks[0] = 3;
    marks[150000] = 5;
    _3d_2d_temp_marked_events_graph_data_transfer();
    EXPECT_GT(shown(), 0);
    std::fill(marks.begin(), marks.end(), 0);  // written, and no mark left: read as it stands
    _3d_2d_temp_marked_events_graph_data_transfer();
    EXPECT_EQ(shown(), 0);
    EXPECT_TRUE(strip() == unmarked);
    per_load_arena().release();
}

// Windows long enough to be built in blocks on threads: every entry of the
// Marked Event strip belongs to its own point, and the ranges find extremes
// that lie in different blocks.
TEST(TraceBuffers, LongWindowsBuiltInBlocksMatchTheirPoints) {
    constexpr std::int64_t kPoints = 250000;
    TraceSplit split(kPoints);
    split.fill(87, [](auto i) { return i % 997 == 0 ? 1 + static_cast<std::int32_t>(i / 997 % 7) : 0; });
    split.fill(6, [](auto i) { return i == 9 ? -500 : (i == 240001 ? 4500 : static_cast<std::int32_t>(i % 1000)); });
    Left_extreme_value = 7;
    Right_extreme_value = kPoints - 2;
    _3d_2d_marked_events_graph_data_transfer();
    // The entries are the marked points of the window in order, whatever
    // block built them.
    std::int64_t k = 0;
    for (std::int64_t i = Left_extreme_value; i <= Right_extreme_value; ++i) {
        if (i % 997 != 0) continue;
        ASSERT_LT(k, graph_data_d2c_count) << i;
        const float x = trace_x(i, Left_extreme_value, Right_extreme_value);
        ASSERT_EQ(graph_data_d2[static_cast<std::size_t>(k * 4)], x) << i;
        ASSERT_EQ(graph_data_d2[static_cast<std::size_t>(k * 4 + 2)], x) << i;
        ASSERT_FLOAT_EQ(graph_data_d2[static_cast<std::size_t>(k * 4 + 1)], 0.2f) << i;  // band ends
        ASSERT_FLOAT_EQ(graph_data_d2[static_cast<std::size_t>(k * 4 + 3)], 0.0f) << i;
        ASSERT_EQ(graph_data_d2c[static_cast<std::size_t>(k * 8 + 3)], 0.6f) << i;
        ASSERT_EQ(graph_data_d2c[static_cast<std::size_t>(k * 8 + 7)], 0.6f) << i;
        // Both vertices carry the colour of the point's value.
        const auto& table = marked_events_colours_array[static_cast<std::size_t>(i / 997 % 7)];
        for (int c = 0; c < 3; ++c) {
            const float expected = static_cast<float>(table[static_cast<std::size_t>(c)]) / 255.0f;
            ASSERT_EQ(graph_data_d2c[static_cast<std::size_t>(k * 8 + c)], expected) << i;
            ASSERT_EQ(graph_data_d2c[static_cast<std::size_t>(k * 8 + 4 + c)], expected) << i;
        }
        ++k;
    }
    ASSERT_EQ(graph_data_d2c_count, k);
    // Slots of the channels, filled in blocks too: each value from its own point.
    split.fill(3, [](auto i) { return static_cast<std::int32_t>(i * 3 % 70001) - 35000; });
    split.fill(4, [](auto i) { return static_cast<std::int32_t>(i % 4096); });
    split.fill(5, [](auto) { return 4096; });
    magxoff = magyoff = magzoff = 0;
    transfer_graph_data_to_double();
    const TraceSlotValues sum = trace_slot_values(47), x = trace_slot_values(3), heat = trace_slot_values(12);
    ASSERT_EQ(static_cast<std::int64_t>(sum.size()), kPoints);
    ASSERT_EQ(static_cast<std::int64_t>(heat.size()), kPoints);
    for (std::int64_t i = 0; i < kPoints; i += 7) {
        const float a = static_cast<float>(graph_data.at(3, i)) / 4096.0f, b = static_cast<float>(i % 4096) / 4096.0f;
        ASSERT_EQ(x[static_cast<std::size_t>(i)], a) << i;
        ASSERT_EQ(sum[static_cast<std::size_t>(i)], std::sqrt(a * a + b * b + 1.0f)) << i;
        ASSERT_EQ(heat[static_cast<std::size_t>(i)], static_cast<float>(graph_data.at(6, i)) / 100.0f) << i;
    }
    recalc_3d_accel_trace();
    EXPECT_FLOAT_EQ(trace_group_value(2, 1), 0.02f);  // 1 / ((4500 + 500) / 100)
    EXPECT_FLOAT_EQ(trace_group_value(2, 3), -5.0f);
    Left_extreme_value = 10;  // the minimum leaves the window
    recalc_3d_accel_trace();
    EXPECT_FLOAT_EQ(trace_group_value(2, 1), 1.0f / 45.0f);
    EXPECT_FLOAT_EQ(trace_group_value(2, 3), 0.0f);
}

TEST(TraceBuffers, GpsStripShowsFixesAndNewSeconds) {
    TraceSplit split(3);
    std::vector<std::int32_t> scheme(5000, 0);
    scheme[3 * 31 + 2] = 255;                         // colour 31 red
    scheme[3 * 32 + 1] = 250;                         // colour 32 green (÷ 500)
    scheme[3 * 33] = 255;                             // colour 33 blue
    trace_sources.colour_scheme = scheme;
    split.fill(18, [](auto i) { return i == 0 ? 0 : 2000; });
    split.fill(82, [](auto i) { return i == 2 ? 1 : 0; });
    _3d_2d_gps_graph_data_transfer();
    ASSERT_EQ(graph_data_gps_count, 3);
    const auto y = [&](std::size_t v) { return graph_data_gps[v * 2 + 1]; };
    const auto rgba = [&](std::size_t v) {
        return std::vector<float>(graph_data_gps_c.begin() + v * 4, graph_data_gps_c.begin() + v * 4 + 4);
    };
    EXPECT_FLOAT_EQ(y(1), 0.1f);
    EXPECT_EQ(rgba(0), (std::vector<float>{1, 0, 0, 0.6f}));
    EXPECT_FLOAT_EQ(y(3), 1.0f);
    EXPECT_EQ(rgba(2), (std::vector<float>{0, 0.5f, 0, 0.6f}));
    EXPECT_EQ(rgba(3), (std::vector<float>{0, 0, 0, 0.6f}));
    EXPECT_FLOAT_EQ(y(5), 1.1f);
    EXPECT_EQ(rgba(5), (std::vector<float>{0, 0, 1, 0.6f}));
}

// A sine on raw acceleration X (1 g, period 100 points) falling through 0 g
// between points 49 and 50, 149 and 150...
class HorizontalLine : public ::testing::Test {
protected:
    HorizontalLine() : split_(400) {
        split_.fill(0, [](auto i) { return std::lround(4096.0 * std::sin((i + 0.5) * 2 * 3.14159265358979 / 100.0)); });
        transfer_graph_data_to_double();
        auto& c = horiz_white_line_controls;
        c.line1_on = true;
        c.line1_channel = 0;
        values_slider_value = 0;
        values2_slider_value = 399;
    }
    // Level 0 g in view units for group 0.
    static double level_at_zero() { return 3.0 * trace_group_value(0, 2) - 1.5; }
    TraceSplit split_;
};

TEST_F(HorizontalLine, FillPairsEachTracePointWithTheLevel) {
    horiz_white_line1_f = level_at_zero() + 0.087 * 0.5;  // 0.5 g
    generate_horiz_line_acc_fill();
    const float* p = graph_data_d_horiz_line_fill.data() + 25 * 4;  // the sine's peak
    EXPECT_FLOAT_EQ(p[0], trace_x(25, 0, 399));
    EXPECT_FLOAT_EQ(p[1], graph_data.at(0, 25) / 4096.0f);
    EXPECT_NEAR(p[3], 0.5f, 1e-4);
    EXPECT_GT(horiz_white_line_controls.line1_area_above, 0.0f);
    EXPECT_LT(horiz_white_line_controls.line1_area_below, 0.0f);
    EXPECT_FALSE(horiz_white_line_controls.line1_balanced);
}

TEST_F(HorizontalLine, AutoBalanceSettlesOnTheSineAxis) {
    horiz_white_line1_f = level_at_zero() + 0.05;
    horiz_white_line_controls.line1_auto_balance = true;
    generate_horiz_line_acc_fill();
    EXPECT_TRUE(horiz_white_line_controls.line1_balanced);
    EXPECT_NEAR(horiz_white_line1_f, level_at_zero(), 0.087 * 0.05);
    const float ratio = horiz_white_line_controls.line1_area_above / -horiz_white_line_controls.line1_area_below;
    EXPECT_GT(ratio, 0.98f);
    EXPECT_LT(ratio, 1.02f);
}

TEST_F(HorizontalLine, DownwardCrossingsBecomeMarkedEvents) {
    horiz_white_line1_f = level_at_zero();
    horiz_white_line_controls.line1_marks_crossings = true;
    struct Case { const char* text; int value; };
    const Case cases[] = {{"12", 9}, {"abc", 9}, {"-3", 3}, {"2", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        marked_event_controls.bookmarks_me_value_tb = c.text;
        const int m = c.value - 2;
        split_.fill(87, [&](auto i) { return i == 10 ? m : (i == 11 ? 5 + (m == 3) : 0); });
        generate_horiz_line_acc_fill();
        for (int pass = 0; pass < 2; ++pass) {  // a second run changes nothing
            std::vector<std::int64_t> marked;
            for (std::int64_t i = 0; i < 400; ++i)
                if (graph_data.at(87, i) == c.value) marked.push_back(i);
            EXPECT_EQ(marked, (std::vector<std::int64_t>{50, 150, 250, 350}));
            EXPECT_EQ(graph_data.at(87, 10), m);  // the plain value stays
            EXPECT_EQ(graph_data.at(87, 11), 0);  // other values are cleared
            generate_horiz_line_acc_fill();
        }
    }
}

// The fill and the crossings follow a window that does not start at the
// split's first point.
TEST_F(HorizontalLine, FillAndCrossingsOfAMovedWindow) {
    Left_extreme_value = 100;
    values2_slider_value = 299;
    recalc_3d_accel_trace();
    horiz_white_line1_f = level_at_zero();
    horiz_white_line_controls.line1_marks_crossings = true;
    marked_event_controls.bookmarks_me_value_tb = "2";
    split_.fill(87, [](auto) { return 0; });
    generate_horiz_line_acc_fill();
    const float* p = graph_data_d_horiz_line_fill.data() + (125 - 100) * 4;  // the sine's peak
    EXPECT_FLOAT_EQ(p[0], trace_x(125, 100, 399));
    EXPECT_FLOAT_EQ(p[1], graph_data.at(0, 125) / 4096.0f);
    std::vector<std::int64_t> marked;
    for (std::int64_t i = 0; i < 400; ++i)
        if (graph_data.at(87, i) == 4) marked.push_back(i);
    EXPECT_EQ(marked, (std::vector<std::int64_t>{150, 250, 350}));
    EXPECT_EQ(graph_data_d_horiz_line_fill.size(), 300u * 4);  // sized by the window
}

// The channels' later step asks for the fill by announcement; the view's
// subscriber computes it at once, so its Marked Events are there when the
// step returns. Without the view nothing is filled.
TEST_F(HorizontalLine, TheLaterStepFillsAtOnceWhereTheViewListens) {
    horiz_white_line1_f = level_at_zero();
    horiz_white_line_controls.line1_marks_crossings = true;
    marked_event_controls.bookmarks_me_value_tb = "2";  // crossings marked 2 + 2
    split_.fill(87, [](auto) { return 0; });
    request_later_step(LaterStep::white_line_fill_buffers);
    EXPECT_EQ(graph_data.at(87, 50), 0) << "no view listening";
    const auto view = subscribe_view(notifications());
    request_later_step(LaterStep::white_line_fill_buffers);
    EXPECT_EQ(graph_data.at(87, 50), 4);
    EXPECT_EQ(graph_data.at(87, 150), 4);
}

TEST(TraceBuffers, CrossingValueFromTheBoxText) {
    struct Case { const char* text; int value; };
    const Case cases[] = {{"1", 1}, {"7", 7}, {"12", 7}, {"abc", 7}, {"", 7}, {"-3", 1}, {"0", 0}};
    for (const Case& c : cases) EXPECT_EQ(crossing_marked_event_value(c.text), c.value) << c.text;
}

TEST(TraceBuffers, NoFillWithoutAmplitude) {
    TraceSplit split(20);
    horiz_white_line_controls.line1_on = true;
    values2_slider_value = 19;
    trace_group_row(0)[0] = 0;
    generate_horiz_line_acc_fill();
    EXPECT_FLOAT_EQ(horiz_white_line_controls.line1_area_above, 0.0f);
    EXPECT_FALSE(horiz_white_line_controls.line1_balanced);
}

TEST(TraceGroups, InitialRowsAndEnables) {
    TraceSplit split(2, 1);
    EXPECT_EQ(std::vector<float>(trace_group_row(0), trace_group_row(0) + 8),
              (std::vector<float>{0.087f, 500, 0.443f, 3200, 1, 20, 200, 3}));
    EXPECT_FLOAT_EQ(trace_group_value(28, 8), 1.0f);
    EXPECT_FLOAT_EQ(trace_group_value(27, 8), 0.0f);
    EXPECT_FLOAT_EQ(trace_group_value(9, 25), 1.0f);
    EXPECT_FLOAT_EQ(trace_group_value(33, 3), 0.0f);
    for (int g : {0, 19, 33, 34, 134}) EXPECT_FLOAT_EQ(trace_group_value(g, 31), 1.0f) << g;
    EXPECT_FLOAT_EQ(trace_group_value(34, 2), 0.143f);   // the burst group
    EXPECT_FLOAT_EQ(trace_group_value(35, 0), 1.0f);     // first differential group
    EXPECT_FLOAT_EQ(trace_group_value(35, 6), 1000.0f);
    EXPECT_EQ(trace_group_row(135), nullptr);            // 34 + 1 + 100 rows
    // Values a user changed are replaced at the next load.
    trace_group_row(3)[0] = 9;
    initialise_3d_2d_amp_offs_sliders();
    EXPECT_FLOAT_EQ(trace_group_value(3, 0), 0.24f);
    for (int g = 0; g < 34; ++g) EXPECT_EQ(_3d_2d_channels_enabled[g], g <= 4 || g == 19) << g;
    EXPECT_TRUE(_3d_2d_channels_enabled[35]);  // differential groups from the total on
}

TEST(TraceGroups, LabelsAsGlyphRows) {
    // The power is ticked below without its box: unticked again however the
    // test ends, so a later load does not show a "Power" its box does not hold.
    struct Untick {
        ~Untick() { vecsum_force_power_cb_val = false; }
    } untick;
    const std::string names[] = {"a", "bb"};
    TraceSplit split(2, 2);
    trace_sources.burst_names = names;
    create_3d_2d_smoothing_channels();
    EXPECT_EQ(trace_group_label(0), "Acceleration");
    EXPECT_EQ(trace_group_label(22), "Acc sm vectorial sum");
    EXPECT_EQ(trace_group_label(34), "User Ch a");
    EXPECT_EQ(trace_group_label(35), "User Ch bb");
    vecsum_force_power_cb_val = true;
    create_3d_2d_smoothing_channels();
    EXPECT_EQ(trace_group_label(22), "Power");
    translate_3d_2d_chars_to_number_array("abcdefghijklmnopqrstuvwxyz0123456789", 140);
    EXPECT_EQ(trace_group_label(140), "abcdefghijklmnopqrstuvwxyz01234567");
    const std::vector<std::int32_t> before = _3d_2d_smoothing_channels;
    translate_3d_2d_chars_to_number_array("Diff x", 142);  // beyond the last row: not stored
    EXPECT_EQ(_3d_2d_smoothing_channels, before);
}

TEST(TraceBuffers, PreparedForALoadFromTheSplit) {
    TraceSplit split(50);
    split.fill(1, [](auto i) { return 4096 * (i % 3); });
    trace_group_row(4)[0] = 7;  // a change of the previous load
    ASSERT_TRUE(prepare_trace_buffers_for_load());
    EXPECT_FLOAT_EQ(trace_slot_value(1, 49), 1.0f);
    EXPECT_FLOAT_EQ(trace_slot_x(1, 49), trace_x(49, 0, 49));
    EXPECT_FLOAT_EQ(trace_group_value(4, 0), 0.1f);
    EXPECT_EQ(trace_group_label(3), "Pressure");
    EXPECT_EQ(_3d_display_overlay_values_struct_values.size(), 50u);
    EXPECT_EQ(_3d_2d_overlay_display_select_list.size(), 47u);
    EXPECT_EQ(_3d_2d_overlay_display_select_list_selected.size(), 147u);
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// Every load starts the traces' groups from their initial rows; the
// channels of the first load (worked out before its trace buffers are made)
// read the same rows, so that the roll is smoothed round the circle and the
// passes are those of every later load.
TEST(TraceGroups, TheRowsALoadStartsFromAreTheProgramsInitialRows) {
    const TraceGroupRows initial = initial_trace_group_rows();
    _3d_2d_amp_offs_sliders[9][25] = 0;  // as a user might have left them
    _3d_2d_amp_offs_sliders[3][31] = 4;
    initialise_3d_2d_amp_offs_sliders();
    EXPECT_EQ(_3d_2d_amp_offs_sliders, initial);
    EXPECT_EQ(initial[9][25], 1.0f);   // the roll's smoothing is circular
    EXPECT_EQ(initial[28][8], 1.0f);
    for (const auto& row : initial) EXPECT_EQ(row[31], 1.0f);  // one smoothing pass each
}

}  // namespace
}  // namespace zark
