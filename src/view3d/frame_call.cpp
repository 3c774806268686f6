/*
 * Runs the 3D view's frame call and the clock tick around it. Each call first refreshes what the
 * view shows from FrameSources and the globals. It then asks `frame_due` whether to draw, runs the
 * pending instance rebuilds, and checks that the renderer is usable. Only then does it build a
 * FrameInputs snapshot, render, swap and clear the change flags. Subscriptions turn announcements
 * into `opengl_state_change` plus a call of `view_frame_wanted`, so a change leads to a frame
 * without waiting for a tick. `call_3d_render_routine` wraps the frame call with the timer
 * interval and the capture flags, and the order of its steps decides whether the next tick draws.
 */
#include "view3d/frame_call.h"
#include "view3d/input_services.h"
#include "view3d/rebuild_requests.h"

#include <algorithm>
#include <ctime>

#include "core/display_state.h"
#include "core/hist_passthru.h"
#include "view3d/control_places.h"
#include "view3d/frame_rules.h"
#include "view3d/placement.h"
#include "view3d/split_navigator.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "vis/instances.h"

namespace zark {

// Selection 5 with a split of 1000 points: n = 2, an odd selection, so 2 × 1000 + 500 = 2500.
std::int64_t split_navigation_point(std::int32_t selection, std::int64_t split_length) {
    const std::int64_t n = selection / 2;
    return n * split_length + ((selection % 2 != 0) ? split_length / 2 : 0);
}

// The planes are read as day 0, month 4, year 5 (+2000), hour 1, minute 2, second 3, each
// truncated to an int without padding: {3, 14, 5, 9, 7, 24} gives "Start: 3/7/2024 14:5:9".
std::string split_navigation_text(const DayCounterTable* day, std::int64_t point) {
    std::string text = "Start: ";
    if (!day || point < 0 || point >= day->points()) return text;
    const DayValues v = day->values(point);
    auto plane = [&](int p) { return static_cast<int>(v[p]); };
    text += std::to_string(plane(0)) + "/" + std::to_string(plane(4)) + "/" +
            std::to_string(plane(5) + 2000) + " " + std::to_string(plane(1)) + ":" +
            std::to_string(plane(2)) + ":" + std::to_string(plane(3));
    return text;
}

// Check i sets bit i: checks 0 and 2 on give 0b101 = 5.
std::uint32_t trace_flags_from_checks(const std::array<bool, 15>& checks) {
    std::uint32_t flags = 0;
    for (std::size_t i = 0; i < checks.size(); ++i)
        if (checks[i]) flags |= 1u << i;
    return flags;
}

void clamp_instance_positions(std::span<Visualisation> instances, std::int32_t width,
                              std::int32_t height) {
    for (Visualisation& v : instances) keep_instance_inside_view(v, width, height);
}

bool frame_due(bool autospin_ticked) {
    if (!render3d) return false;
    // `big_loop` false means the first timer frame after opening, or the tick after a capture (set
    // in call_3d_render_routine); either draws with no other request.
    if (!big_loop) return true;
    return autospin_ticked || mouse_move || opengl_state_change || _3d_menu_anim;
}

bool clock_wanted(bool autospin_ticked, bool can_draw) {
    if (!render3d) return false;
    // Unlike frame_due, a pending capture keeps the clock on, and the requests count only when the
    // view can draw.
    if (!big_loop || read_pixels) return true;
    return can_draw && (autospin_ticked || mouse_move || opengl_state_change || _3d_menu_anim);
}

std::function<void()>& view_frame_wanted() {
    static std::function<void()> wanted;
    return wanted;
}

namespace {

std::span<Visualisation> live_instances() {
    // A negative count gives an empty span and one above kMaxVisualisations gives the whole array,
    // so the span stays inside `myViz`.
    const auto n = static_cast<std::size_t>(std::clamp(myVizCreated, 0, kMaxVisualisations));
    return {myViz.data(), n};
}

}  // namespace

FrameOutcome call_opengl_create(const FrameSources& sources, FrameRenderer* renderer) {
    FrameOutcome outcome;

    // Every call, open view or not.
    refresh_stale_trace_buffers();
    // Done before the draw gate so instances fit a resized view even on calls that draw nothing.
    clamp_instance_positions(live_instances(), opengl_3d_width_val, opengl_3d_height_val);
    calculate_xy_object_position(opengl_3d_width_val, opengl_3d_height_val);
    _2d_trace_flags = trace_flags_from_checks(sources.trace_checks);
    split_navigation_label = split_navigation_text(
        sources.day_counter_info,
        split_navigation_point(sources.navigate_selection, sources.split_length));
    refresh_bookmark_list(controls, {sources.bookmark_texts.begin(), sources.bookmark_texts.end()},
                          sources.bookmark_count);
    // The navigator's presence rows follow the pick, the split and the
    // markers: filled again only after one of them changed.
    if (_3d_2d_split_navigate_enabled) refresh_split_navigator_histograms_when_stale();

    // Returning here leaves `mouse_move` and `opengl_state_change` set and `update_counter` as it
    // was, so the request carries over to the next call.
    if (!frame_due(sources.autospin_ticked)) return outcome;
    // Instances changed since the last frame are built once each now.
    run_instance_rebuilds(input_services().build_instance);
    // A view whose context failed draws nothing (and calls no GL).
    if (renderer == nullptr || !renderer->usable()) return outcome;

    FrameInputs in;
    // A side of at least 1 keeps the aspect ratio finite.
    in.width = std::max(opengl_3d_width_val, 1);
    in.height = std::max(opengl_3d_height_val, 1);
    in.text_colour_switch = which_3d_text_colour_switch;
    in.background_mode = which_3d_bkgd_enabled;
    in.background_intensity = which_3d_bkgd_intensity;
    in.instance_system = opengl_new_system_enable;
    in.perspective = GLpersp;
    in.perspective_near = perspective_near;
    in.perspective_far = perspective_far;
    in.show_cursor = show_3d_cursor;
    in.capture_requested = read_pixels;
    in.render_pass = first_render_pass + 1;
    // Processor time, not wall time: 2 s of processor time gives a phase of 100.
    in.animation_phase = static_cast<double>(std::clock()) / CLOCKS_PER_SEC * 50.0;
    in.instances = live_instances();
    in.engaged = which_3d_engaged;
    in.controls = &controls;

    opengl_captured = renderer->render(in);
    renderer->swap();
    outcome.drawn = true;
    ++first_render_pass;

    // Only drawn frames are counted. With the text "10000", the 10000th drawn spin frame asks for
    // auto-spin to be unticked and restarts the count, and any drawn frame without spin resets it.
    if (sources.autospin_ticked) {
        ++update_counter;
        if (update_counter >= autorotate_max_frames(sources.autorotate_max_frames_text)) {
            outcome.untick_autospin = true;
            update_counter = 0;
        }
    } else {
        update_counter = 0;
    }
    // Cleared only after a frame was drawn, so the requests are used up by drawing and not by
    // calls that were gated off.
    mouse_move = false;
    opengl_state_change = false;
    return outcome;
}

std::vector<Notifications::Subscription> subscribe_view(Notifications& n) {
    // Redraw wanted is in both lists below, so it both asks for a frame and marks the split
    // navigator stale. The caller must keep the returned subscriptions.
    std::vector<Notifications::Subscription> subs = subscribe_trace_buffers(n);
    // Whatever changes what the view shows asks for one frame; the frame call
    // refreshes the stale trace buffers first.
    for (Notice what : {Notice::redraw_wanted, Notice::marked_events_changed, Notice::group_channels_changed})
        subs.push_back(n.subscribe(what, [](const Announcement&) {
            opengl_state_change = true;
            if (auto& wanted = view_frame_wanted()) wanted();
        }));
    // Markers changed: the split navigator's presence rows are out of date.
    for (Notice what : {Notice::redraw_wanted, Notice::marked_events_changed, Notice::instances_rebuild_wanted})
        subs.push_back(n.subscribe(what, [](const Announcement&) { mark_split_navigator_stale(); }));
    subs.push_back(n.subscribe(Notice::instance_created, [](const Announcement&) { which_3d_reset_menu_selections(); }));
    subs.push_back(
        n.subscribe(Notice::white_line_fill_wanted, [](const Announcement&) { generate_horiz_line_acc_fill(); }));
    return subs;
}

}  // namespace zark

namespace zark {

std::int32_t call_3d_render_routine(std::string_view polling_interval_text,
                                    const FrameSources& sources, FrameRenderer* renderer,
                                    FrameOutcome* outcome) {
    // Stored in the global as well as returned, so code reading `opengl_timer_interval_ms` sees
    // the interval of this tick.
    opengl_timer_interval_ms = opengl_timer_interval(polling_interval_text);
    // A pad press waiting for the 2D histogram's update: the loop's next pass takes it.
    if (update_2d_hist_after_passthru) update_2d_hist_after_passthru_3d_first = 1;
    const FrameOutcome result = call_opengl_create(sources, renderer);
    if (outcome) *outcome = result;
    // After a capture tick `big_loop` is false, so the next tick's frame_due draws
    // unconditionally. `read_pixels` is cleared only after the frame call has copied it into
    // `capture_requested`.
    big_loop = !read_pixels;
    read_pixels = false;
    return opengl_timer_interval_ms;
}

}  // namespace zark
