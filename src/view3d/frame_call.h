// The frame call of the 3D view (`call_opengl_create`) and the clock tick's
// timer rule. The frame call refreshes what the view's panels show from the
// main window on every call, open view or not, and draws a frame only when
// the view is open and something asks for one: the first timer frame after
// opening, auto-spin, mouse movement, a change, or the radial-menu animation.
#pragma once

#include "core/day_counter_table.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/controls_record.h"
#include "core/notifications.h"
#include "vis/state.h"

namespace zark {

// What the renderer draws from: a consistent snapshot taken at the frame
// call. It holds references to the records, so taking it allocates nothing.
struct FrameInputs {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::int32_t text_colour_switch = 0;
    std::int32_t background_mode = 0;
    float background_intensity = 0.3f;
    bool instance_system = false;
    bool perspective = false;
    std::int32_t perspective_near = 1;
    std::int32_t perspective_far = 13;
    bool show_cursor = false;
    bool capture_requested = false;
    std::int32_t render_pass = 1;  // `first_render_pass` + 1
    double animation_phase = 0;    // processor seconds × 50
    std::span<const Visualisation> instances;  // the live ones
    std::int32_t engaged = 0;                  // counted from 1; 0: none
    const CONTROLS* controls = nullptr;
};

// The pixels of the last frame drawn with a capture asked for: width x
// height x 3 bytes, RGB, the bottom row first.
struct CapturedFrame {
    std::span<const std::uint8_t> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The drawing side: draws one frame from the inputs and shows it. `usable`
// is false when the drawing surface has no working context; the frame call
// then draws nothing.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual bool usable() const = 0;
    // Draws the frame; returns the capture result (`opengl_captured`).
    virtual bool render(const FrameInputs& inputs) = 0;
    virtual void swap() = 0;
    // The last captured frame (none until a frame was captured).
    virtual CapturedFrame captured() const { return {}; }
};

// Values the frame call takes from the main window's controls and from the
// loaded recording.
struct FrameSources {
    // The 15 trace check boxes, bits 0 to 14 of `_2d_trace_flags`, in order:
    // CB1, accx, accxs, accy, accys, accz, acczs, CB2, magx, magxsmth, magy,
    // magysmth, magz, magzsmth, smooth pressure.
    std::array<bool, 15> trace_checks{};
    // Date and time of every point of the whole recording (none: no recording).
    const DayCounterTable* day_counter_info = nullptr;
    std::int64_t split_length = 0;       // data points per split
    std::int32_t navigate_selection = 0; // `which_3d_2d_graphs_split_navigate_split_hit_val_sel`
    // The main window's bookmark list and the bookmark count.
    std::span<const std::string> bookmark_texts;
    std::int32_t bookmark_count = 0;
    // "opengl_autospin" and "opengl_autorotate_max_frames".
    bool autospin_ticked = false;
    std::string_view autorotate_max_frames_text = "10000";
};

struct FrameOutcome {
    bool drawn = false;
    bool untick_autospin = false;  // the spin reached its frame count
};

// Data point labelled by the split navigation: the first point of split
// selection / 2, or the point half a split later when the selection is odd.
std::int64_t split_navigation_point(std::int32_t selection, std::int64_t split_length);
// "Start: d/m/y h:m:s" of that point (plain integers, the year + 2000);
// "Start: " alone when the point is outside the recording.
std::string split_navigation_text(const DayCounterTable* day_counter_info, std::int64_t point);

// Bits 0 to 14 from the 15 trace check boxes.
std::uint32_t trace_flags_from_checks(const std::array<bool, 15>& checks);

// Keeps each live instance whole inside the view: its centre moves in until
// its extent (vis/instances.h) lies within the view both ways.
void clamp_instance_positions(std::span<Visualisation> instances, std::int32_t width,
                              std::int32_t height);

// Whether a frame is due now (the view's globals as they stand).
bool frame_due(bool autospin_ticked);

// Whether the view's refresh clock has work now: the view is open and its first
// clock frame is still to come, a capture waits for its tick, auto-spin is
// ticked, the radial menu animates, or a frame asked for is not drawn yet.
// Otherwise the clock stays off and the view sleeps until a change asks for a
// frame. A view that cannot draw (`can_draw` false: no usable context) never
// uses up its frame requests, so they keep no clock; its first tick and a
// capture's still come.
bool clock_wanted(bool autospin_ticked, bool can_draw);

// Called after an announcement the view follows has asked for a frame, so
// that the window can draw it at once instead of waiting for a clock tick.
// Empty while no view window is open.
std::function<void()>& view_frame_wanted();

// The frame call. Uses and updates the view's globals (state.h), `controls`
// and the instance records. Every call first refreshes the trace buffers that
// announcements marked stale.
FrameOutcome call_opengl_create(const FrameSources& sources, FrameRenderer* renderer);

// What the view follows: the trace buffers' announcements, and "redraw wanted",
// which marks the view changed so that its next frame draws. The window
// subscribes at start-up and keeps the subscriptions.
std::vector<Notifications::Subscription> subscribe_view(Notifications& n);

}  // namespace zark

namespace zark {

// One tick of the view's refresh clock (`call_3d_render_routine`): the timer
// interval from the "opengl_polling_interval" text, a pending 2D histogram
// update after the pass armed for the loop (core/hist_passthru.h), then the frame call;
// afterwards `big_loop` is set unless a capture was requested, and the
// capture request is cleared. Returns the new timer interval in ms (also
// kept in `opengl_timer_interval_ms`).
// The tick's other duties (slide steps, auto-spin steps, offset sliders,
// white-line vectors, scrape read-outs) belong to their own subsystems and are
// not run here yet.
std::int32_t call_3d_render_routine(std::string_view polling_interval_text,
                                    const FrameSources& sources, FrameRenderer* renderer,
                                    FrameOutcome* outcome = nullptr);

}  // namespace zark
