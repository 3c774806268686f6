/*
 * Keeps the three window track bars, the window globals and the read-out text boxes in step with
 * each other. update_slider_bar_checkboxes compares each bar's control value with the positions
 * saved by the last synchronisation in `seen`, applies the rule of the first bar found changed,
 * and writes the globals and all three bars back. It then refreshes what depends on the window
 * through the hooks, the GPS links and the visualisation rebuilds. Every entry point ends with
 * remember_bars, so the next call sees only later moves. slider_bars_follow_window and
 * reset_slider_bars push the globals into the bars without those side effects, and any control the
 * store lacks is skipped.
 */
#include "display2d/window_sync.h"

#include <algorithm>
#include <climits>

#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "gps/load.h"
#include "gps/state.h"
#include "links/state.h"
#include "vis/instances.h"
#include "vis/state.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"

namespace zark {
namespace {

// The bar positions of the last synchronisation: a bar away from its
// position here is the one the user moved.
struct BarsSeen {
    int left = 0, right = 0, centre = 0;
};
// Shared by every entry point below; it starts at zero until the first synchronisation or reset
// records real positions.
BarsSeen seen;

// Track bars hold int values while point indices are 64-bit, so out-of-range indices saturate; for
// example 3000000000 becomes INT_MAX.
int bar(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// A text box the store does not hold is skipped silently, so a page without some read-outs still
// synchronises.
void put(ControlStore& c, std::string_view name, std::string text) {
    if (c.has(name)) c.set_text(name, std::move(text));
}

void set_bar(ControlStore& c, std::string_view name, std::int64_t v) {
    if (c.has(name)) c.set_value_and_snapshot(name, bar(v));
}

void show_window_read_outs(ControlStore& c) {
    // The read-outs are one-based and the width is inclusive: L = 10 and R = 19 show 11, 20 and a
    // width of 10.
    target_range = bar(Right_extreme_value - Left_extreme_value + 1);
    slider1_val_Text = Left_extreme_value + 1;
    slider2_val_Text = Right_extreme_value + 1;
    values_slider_delta_Text = Right_extreme_value - Left_extreme_value + 1;
    put(c, "slider1_val", std::to_string(slider1_val_Text));
    put(c, "slider2_val", std::to_string(slider2_val_Text));
    put(c, "slider3_val", std::to_string(static_cast<std::int64_t>(Centre_bar_value) + 1));
    put(c, "values_slider_delta", std::to_string(values_slider_delta_Text));
    put(c, "slider1_time", window_time_text(Left_extreme_value));
    put(c, "slider2_time", window_time_text(Right_extreme_value));
    put(c, "slider3_time", window_time_text(static_cast<std::int64_t>(Centre_bar_value) + 1));
}

// This must follow every write to the bars; otherwise the next update would take the program's own
// write for a user's move.
void remember_bars() {
    seen.left = bar(Left_extreme_value);
    seen.right = bar(Right_extreme_value);
    seen.centre = Centre_bar_value;
}

}  // namespace

std::string window_time_text(std::int64_t i) {
    return std::to_string(graph_data.at(ch::hour, i)) + ":" + std::to_string(graph_data.at(ch::minute, i)) + ":" +
           std::to_string(graph_data.at(ch::second, i));
}

MovedBar update_slider_bar_checkboxes(ControlStore& c, const WindowSyncHooks& hooks) {
    // With no events this is 0 rather than -1, so the clamps below never get an empty range.
    const std::int64_t last = std::max<std::int64_t>(target_events - 1, 0);
    // A bar the store does not hold reads as its remembered position, so it never counts as moved.
    const int left_bar = c.has("Left_extreme") ? c.value("Left_extreme") : seen.left;
    const int right_bar = c.has("Right_extreme") ? c.value("Right_extreme") : seen.right;
    const int centre_bar = c.has("Centre_bar") ? c.value("Centre_bar") : seen.centre;
    MovedBar moved = MovedBar::none;
    std::int64_t left = left_bar, right = right_bar, centre = centre_bar;
    // A user moves one bar at a time; a program that sets a whole window moves
    // an end (and often the centre with it): the ends are then taken as they
    // are and the centre follows them.
    if (left_bar != seen.left) {
        moved = MovedBar::left;
        // The left end stays at least one point below the right. For example, left dragged to 50
        // with right at 40 gives left 39 and centre 39 + (40 - 39) / 2 = 39.
        if (left >= right) left = right - 1;
        left = std::max<std::int64_t>(left, 0);
        centre = left + (right - left) / 2;
    } else if (right_bar != seen.right) {
        moved = MovedBar::right;
        // The right end stays above the left and within the split; with left 20 and right 100 the
        // centre becomes 60.
        if (right <= left) right = left + 1;
        right = std::min(right, last);
        centre = left + (right - left) / 2;
    } else if (centre_bar != seen.centre) {
        moved = MovedBar::centre;
        // The width is kept and the window centred on the bar, clamped to the split.
        const std::int64_t w = static_cast<std::int64_t>(right_bar) - left_bar;
        left = std::clamp<std::int64_t>(centre - w / 2, 0, last);
        right = std::clamp<std::int64_t>(centre + w / 2, 0, last);
    }
    if (moved != MovedBar::none) {
        Left_extreme_value = left;
        Right_extreme_value = right;
        Centre_bar_value = bar(centre);
        set_bar(c, "Left_extreme", left);
        set_bar(c, "Right_extreme", right);
        set_bar(c, "Centre_bar", centre);
        if (trace_buffers_ready()) recalc_3d_accel_trace();
        if (slide_skyscraper && c.has("values_slider")) {
            // The skyscraper slider spans the window's inclusive width and is placed at its
            // middle.
            c.at("values_slider").maximum = bar(right - left + 1);
            c.set_value("values_slider", bar((right - left) / 2));
        }
        // The window's ends go to the view-sync pipe.
        if (hooks.transmit_view_limits) hooks.transmit_view_limits();
        // "Link extremes?": the GPS range boxes follow the window's fixes.
        link_gps_data(c);
        if (GPS_coords > 0) gps_sub_track_and_colours();
        if (multi_gps_files_count > 1) sync_multi_gps_to_extremes();
        // Every live instance is built again over the new window.
        for (int i = 0; i < std::clamp(myVizCreated, 0, kMaxVisualisations); ++i) {
            Visualisation& v = myViz[static_cast<std::size_t>(i)];
            if (!v.vis_active) continue;
            v.data_start_event = Left_extreme_value;
            v.data_stop_event = Right_extreme_value;
            rebuild_instance_by_type(i, kRebuildSweep);
        }
        // The flag is set before the frame hook runs, so the frame it draws sees the state change.
        opengl_state_change = true;
        if (hooks.frame) hooks.frame();
        if (transmit_live_cb_val && hooks.transmit_data) hooks.transmit_data();
    }
    // This runs even when nothing moved, so a bar that came back to its old place is also
    // recorded.
    remember_bars();
    show_window_read_outs(c);
    return moved;
}

void slider_bars_follow_window(ControlStore& c) {
    set_bar(c, "Left_extreme", Left_extreme_value);
    set_bar(c, "Right_extreme", Right_extreme_value);
    set_bar(c, "Centre_bar", Centre_bar_value);
    remember_bars();
    show_window_read_outs(c);
}

void window_bars_follow_view() {
    if (ControlStore* c = given_controls()) slider_bars_follow_window(*c);
}

// Every bar's range becomes the whole split. With 1000 events the window is 0..999 and the centre
// 500.
void reset_slider_bars(ControlStore& c) {
    const std::int64_t last = std::max<std::int64_t>(target_events - 1, 0);
    for (std::string_view name : {"Left_extreme", "Right_extreme", "Centre_bar"})
        if (c.has(name)) c.at(name).maximum = bar(last);
    Left_extreme_value = 0;
    Right_extreme_value = last;
    Centre_bar_value = bar(target_events / 2);
    set_bar(c, "Left_extreme", 0);
    set_bar(c, "Right_extreme", last);
    set_bar(c, "Centre_bar", Centre_bar_value);
    remember_bars();
    target_range = bar(last + 1);
    // Here the window's ends are shown as they are, not plus one.
    slider1_val_Text = Left_extreme_value;
    slider2_val_Text = Right_extreme_value;
    values_slider_delta_Text = last + 1;
    put(c, "slider1_val", std::to_string(slider1_val_Text));
    put(c, "slider2_val", std::to_string(slider2_val_Text));
    put(c, "slider3_val", std::to_string(static_cast<std::int64_t>(Centre_bar_value) + 1));
    put(c, "values_slider_delta", std::to_string(values_slider_delta_Text));
    // The 3D acceleration trace is recomputed only when its buffers exist.
    if (trace_buffers_ready()) recalc_3d_accel_trace();
}

}  // namespace zark
