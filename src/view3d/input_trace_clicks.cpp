/*
 * Handles presses over the 2D traces shown in the 3D view, the audio waveform panel over them, and
 * the middle button. trace_clicks tries its cases in a fixed order and returns true at the first
 * that handles the press, so an earlier case hides a later one with the same button and modifiers.
 * Every change to the visible window goes through window_moved, which clamps the white lines,
 * recentres the centre bar, rebuilds the trace when its buffers exist, moves the window bars and
 * text boxes, and then draws. The marked-event bulk edits first store the loaded split's events
 * into the global array, rewrite it, and then refresh the split from it.
 */
#include "view3d/input_trace_clicks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/state.h"
#include "core/display_state.h"
#include "core/state.h"
#include "core/text_number.h"
#include "display2d/state.h"
#include "import/state.h"
#include "links/state.h"
#include "markers/bookmarks.h"
#include "platform/ui_port.h"
#include "markers/marked_events.h"
#include "markers/marker_channels.h"
#include "markers/pending_hooks.h"
#include "markers/split_window.h"
#include "markers/state.h"
#include "core/controls_record.h"
#include "view3d/input_drag.h"
#include "core/control_store.h"
#include "display2d/read_outs.h"
#include "display2d/window_sync.h"
#include "view3d/input_pending.h"
#include "view3d/input_services.h"
#include "view3d/input_trace_hover.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "view3d/trace_layout.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {

namespace {

void frame() { input_services().draw_frame(); }

constexpr ModPattern kNone = ModPattern::none();
constexpr ModPattern kCtrlAlone = ModPattern::only(kCtrlKey);
constexpr ModPattern kShiftAlone = ModPattern::only(kShiftKey);
constexpr ModPattern kCtrlShift = ModPattern::only(kCtrlKey | kShiftKey);
constexpr std::uint32_t L = kLeftButton, R = kRightButton;


// The white-line sliders are offsets from Left_extreme_value, so they are kept within the window's
// width: with a window of 100 … 150, last is 50 and a slider at 70 becomes 50; an inverted window
// gives a width of 0.
void keep_white_lines_in_window() {
    const std::int64_t last = std::max<std::int64_t>(0, Right_extreme_value - Left_extreme_value);
    values_slider_value = std::clamp<std::int64_t>(values_slider_value, 0, last);
    values2_slider_value = std::clamp<std::int64_t>(values2_slider_value, 0, last);
}

void window_moved() {
    keep_white_lines_in_window();
    // Integer midpoint: a window of 100 … 151 puts the centre bar at 125.
    Centre_bar_value = static_cast<int>((Left_extreme_value + Right_extreme_value) / 2);
    if (trace_buffers_ready()) recalc_3d_accel_trace();
    window_bars_follow_view();
    update_text_value_boxes_with_slider_and_time_position(given_controls());
    frame();
}

// The place along the whole split at fraction f, within 0 … target_events − 1.
std::int64_t split_point_at(double xt) {
    // The point is the fraction times target_events, rounded down and capped: with 1000 events, f
    // = 0.25 gives 250 and f = 1.2 gives 999; NaN or a fraction at or left of the strip gives 0.
    const double f = trace_strip_fraction(xt, _3d_2d_trace_width, _3d_2d_trace_left);
    const std::int64_t last = std::max<std::int64_t>(0, target_events - 1);
    if (!std::isfinite(f) || f <= 0) return 0;
    return std::min<std::int64_t>(static_cast<std::int64_t>(f * static_cast<double>(target_events)), last);
}

}  // namespace

// The zoom moves toward the white lines in ten drawn steps and then sets the exact target. If the
// lines coincide, the target is widened by one point, and if it would end past the last event,
// both ends shift down by one.
void animated_zoom_to_white_lines() {
    const std::int64_t last = std::max<std::int64_t>(0, target_events - 1);
    std::int64_t lo = std::min(values_slider_value, values2_slider_value);
    std::int64_t hi = std::max(values_slider_value, values2_slider_value);
    if (lo == hi) ++hi;
    if (Left_extreme_value + hi >= target_events) --lo, --hi;
    const std::int64_t to_left = Left_extreme_value + lo, to_right = Left_extreme_value + hi;
    const std::int64_t from_left = Left_extreme_value, from_right = Right_extreme_value;
    for (int k = 0; k < 10; ++k) {
        // The step is divided by 10 before it is multiplied, so it rounds down: a move of 25
        // points goes 2 points at a time, reaching 18 at k = 9, and the final assignment below
        // makes the jump to 25.
        Left_extreme_value = from_left + (to_left - from_left) / 10 * k;
        Right_extreme_value = from_right - (from_right - to_right) / 10 * k;
        window_moved();
    }
    Left_extreme_value = std::clamp<std::int64_t>(to_left, 0, std::max<std::int64_t>(0, last - 1));
    // The left end stays at or below last − 1 and the right end at least one past it, so the
    // window keeps two points.
    Right_extreme_value = std::clamp<std::int64_t>(to_right, std::min(Left_extreme_value + 1, last), last);
    // Both white lines go back to the new window's left edge.
    values_slider_value = values2_slider_value = 0;
    create_marked_events_new_vis();
    window_moved();
    if (transmit_live_cb_val) input_services().transmit(0);
}

// Returns false when there are no triggers or none is hovered, so the caller can try other
// handlers. Opening the waveform selects −1 … 1 inside a full −2 … 2 window and clears the stale
// button hovers.
bool audio_trigger_press() {
    if (!audio_triggers_present || !audio_variables.trigger_hovered) return false;
    AUDIO_VARIABLES& a = audio_variables;
    a.waveform_shown = !a.waveform_shown;
    if (a.waveform_shown) {
        a.selection_start = -1;
        a.selection_stop = 1;
        a.window_start = -2;
        a.window_stop = 2;
        a.button1_hovered = a.button2_hovered = a.button3_hovered = false;
    }
    return true;
}

namespace {

// The narrowest waveform window, in the same −2 … 2 units as its marks.
constexpr float kMinWaveformWindow = 0.1f;

bool waveform_open_under_pointer() {
    return audio_triggers_present && audio_variables.waveform_shown && audio_variables.panel_hovered;
}

}  // namespace

bool waveform_panel_press(const PressContext& c) {
    if (!waveform_open_under_pointer()) return false;
    AUDIO_VARIABLES& a = audio_variables;
    const std::uint32_t b = c.ev.button;
    // Selection marks are mapped onto the current window by (mark + 2) / 4. With window −2 … 2 (w
    // = 4) and selection −1 … 1, s0 = 1 and s1 = 3, so the window becomes −2 + 1 = −1 through 2 −
    // (4 − 3) = 1.
    if (b == L && ModPattern::only(kCtrlKey | kShiftKey | kAltKey).matches(c.m)) {
        // The window narrows to the selection (marks −2 … 2 over the window).
        const float s0 = std::min(a.selection_start, a.selection_stop) + 2.0f;
        const float s1 = std::max(a.selection_start, a.selection_stop) + 2.0f;
        const float w = a.window_stop - a.window_start;
        float start = a.window_start + s0 / 4.0f * w;
        float stop = a.window_stop - (w - s1 / 4.0f * w);
        // A selection of no width would leave a window of none.
        if (!(stop - start >= kMinWaveformWindow)) {
            const float mid = std::clamp((start + stop) / 2.0f, -2.0f + kMinWaveformWindow / 2, 2.0f - kMinWaveformWindow / 2);
            start = mid - kMinWaveformWindow / 2;
            stop = mid + kMinWaveformWindow / 2;
        }
        a.window_start = start;
        a.window_stop = stop;
        frame();
        return true;
    }
    // Only plain presses in the window row, a band of yt from −0.3 to −0.24, move the window's
    // ends.
    const bool window_row = c.p.yt >= -0.3 && c.p.yt <= -0.24;
    if (!window_row || !kNone.matches(c.m)) return false;
    const float x = static_cast<float>(c.p.xt * c.box.aspect());
    // A left press with the right button not held moves the start, which stays at least the
    // minimum width below the stop and no lower than −2. With the stop at 1.0, x = 0.95 gives a
    // start of 0.9.
    if (b == L && (c.ev.buttons & R) == 0) {
        a.window_start = std::max(std::min(x, a.window_stop - kMinWaveformWindow), -2.0f);
        frame();
        return true;
    }
    // A right press moves the stop, which stays at least the minimum width above the start and no
    // higher than 2.
    if (b == R) {
        a.window_stop = std::min(std::max(x, a.window_start + kMinWaveformWindow), 2.0f);
        frame();
        return true;
    }
    return false;
}

// The bookmark's ends are positions in the whole recording: the clamped white-line offsets are
// added to the window's left edge and to the split's first point. For example, a first point of
// 5000, a left edge of 100 and sliders at 30 and 10 give 5110 … 5130. The count box changes only
// when add_bookmark succeeds.
bool bookmark_from_white_lines() {
    if (static_cast<std::int64_t>(bookmark_table.size()) >= number_of_bookmarks) {
        if (UiPort* ui = vis_ui_port()) ui->show_message("Bookmarks create limit reached");
        return false;
    }
    const SplitWindow loaded = loaded_split_window(current_split);
    const std::int64_t last = std::max<std::int64_t>(0, Right_extreme_value - Left_extreme_value);
    const std::int64_t lo = std::clamp<std::int64_t>(std::min(values_slider_value, values2_slider_value), 0, last);
    const std::int64_t hi = std::clamp<std::int64_t>(std::max(values_slider_value, values2_slider_value), 0, last);
    // The count box goes up by one with the bookmark (a count that is not a number counts as 1 first).
    const std::int64_t shown = parse_integer(bookmark_controls.number_of_bookmarks_tb).value_or(1);
    if (!add_bookmark(loaded.first_point + Left_extreme_value + lo, loaded.first_point + Left_extreme_value + hi))
        return false;
    bookmark_controls.number_of_bookmarks_tb = std::to_string(shown + 1);
    clear_and_regenerate_channel78_with_sorted_bookmarks(loaded);
    fill_bookmarker_channel_with_markers(loaded.split_number, loaded);
    request_marker_redraw();
    return true;
}

bool trace_clicks(const PressContext& c) {
    // The waveform panel is tested first, so presses on an open panel never reach the white lines
    // below it. The bookmarks button is tested before traces_take_pointer, so it works even when
    // that check would refuse the press.
    if (waveform_panel_press(c)) return true;
    // The bookmarks button itself: a bookmark between the white lines.
    if (c.ev.button == R && kNone.matches(c.m) && which_3d_show_2d_trace != 0 && buttons.bookmarks_height_hover) {
        bookmark_from_white_lines();
        frame();
        return true;
    }
    if (!traces_take_pointer()) return false;
    const double xt = c.p.xt, yt = c.p.yt;
    const bool on = on_trace_strip(xt, yt, _3d_2d_trace_width, _3d_2d_trace_left);
    const bool below = below_trace_strip(xt, yt, _3d_2d_trace_width, _3d_2d_trace_left);
    const bool bar_mode = which_3d_white_lines_adjust_height != 0 || which_3d_bookmarks_adjust_height != 0 ||
                          which_3d_marked_events_adjust_height != 0;
    // Plain white-line and window presses are taken only with no bar-height mode, no colour-map
    // designer, no third background control hovered and no open waveform under the pointer.
    const bool plain = _2d_graphs_controllable != 0 && which_3d_enable_colourmap_designer == 0 && !bar_mode &&
                       !which_3d_bkgd3_ready && !waveform_open_under_pointer();
    const std::uint32_t b = c.ev.button;
    // In a bar-height mode, a press right of the traces sets a bar's end.
    if (bar_mode && (b == L || b == R) && kNone.matches(c.m) && xt >= 1.333) {
        drag_bar_heights(b, xt, yt);
        frame();
        return true;
    }
    // Alt + right on a bookmark: its magnetometer-correction choice flips.
    if (on && b == R && ModPattern::only(kAltKey).matches(c.m)) {
        // The hover test is rerun here to find the bookmark under the pointer, and its index is
        // checked against the table before use.
        bookmark_indicator_hover(c.p);
        if (!bookmark_2d_indicator_found) return false;
        const auto k = static_cast<std::size_t>(bookmark_2d_indicator_value);
        if (k >= bookmark_table.size()) return false;
        Bookmark& bm = bookmark_table[k];
        // Any nonzero choice becomes 0, so the value is always 0 or 1 afterwards.
        bm.selected_mag_correction = bm.selected_mag_correction ? 0 : 1;
        bookmark_2d_indicator_selected_mag_correction = bm.selected_mag_correction;
        frame();
        return true;
    }
    if (_3d_2d_adjust_position != 0 && b == L && kCtrlAlone.matches(c.m)) {
        set_trace_strip_width(xt);
        frame();
        return true;
    }
    if (_3d_2d_adjust_position != 0 && b == L && kCtrlShift.matches(c.m)) {
        // The pixel x is scaled by 3 / height / aspect: for example, px 400, a height of 600 and
        // an aspect of 4/3 give 400 × 3 / 600 / 1.333 = 1.5.
        _3d_2d_trace_left = c.p.px * 3.0 / c.box.height / c.box.aspect();
        input_services().console("_3d_2d_trace_left -- > " + std::to_string(_3d_2d_trace_left));
        frame();
        return true;
    }
    // A left press moves the first white line and is the only single-line move that is sent to the
    // peer (mode 1) when live transmit is on. A right press moves the second line without sending.
    if (plain && on && b == L && kNone.matches(c.m)) {
        move_first_white_line(xt);
        white_lines_moved(false, 1);
        if (transmit_live_cb_val) {
            input_services().console("Left Whiteline Changed (new 3D) - transmit!");
            input_services().transmit(1);
        }
        window_bars_follow_view();
        create_marked_events_new_vis();
        frame();
        return true;
    }
    if (plain && on && b == R && kNone.matches(c.m)) {
        move_second_white_line(xt);
        white_lines_moved(false, 1);
        window_bars_follow_view();
        frame();
        return true;
    }
    if (plain && on && b == L && ModPattern::only(kAltKey | kShiftKey).matches(c.m)) {
        move_white_line_pair(xt);
        // The pair move passes the live-transmit setting on to white_lines_moved instead of
        // sending here.
        white_lines_moved(transmit_live_cb_val, 1);
        frame();
        return true;
    }
    if (plain && below && b == L && kNone.matches(c.m)) {
        // The left end may not reach the right end: the window keeps at least
        // two points (a window of one point or less divides by zero later).
        Left_extreme_value = std::min(split_point_at(xt), std::max<std::int64_t>(0, Right_extreme_value - 1));
        window_moved();
        return true;
    }
    if (plain && below && b == R && kNone.matches(c.m)) {
        const std::int64_t last = std::max<std::int64_t>(0, target_events - 1);
        // The right end is kept at least one past the left: with 1000 events, a left edge of 300
        // and a press at point 200, the right end becomes 301. The next line covers a recording
        // with a single event, where last is 0.
        Right_extreme_value = std::clamp(split_point_at(xt), std::min(Left_extreme_value + 1, last), last);
        if (Right_extreme_value <= Left_extreme_value) Left_extreme_value = std::max<std::int64_t>(0, Right_extreme_value - 1);
        create_marked_events_new_vis();
        window_moved();
        return true;
    }
    // With an open waveform under the pointer, this combination is taken by waveform_panel_press
    // first.
    if (plain && b == L && ModPattern::only(kCtrlKey | kShiftKey | kAltKey).matches(c.m)) {
        animated_zoom_to_white_lines();
        return true;
    }
    if (b == L && kShiftAlone.matches(c.m) && _3d_2d_display_overlay_enabled) {
        // Dividing by the overlay scale stores the position in unscaled overlay units.
        _3d_2d_display_overlay_x = c.p.xv / which_3d_2d_overlay_display_scale;
        _3d_2d_display_overlay_y = c.p.yv / which_3d_2d_overlay_display_scale;
        frame();
        return true;
    }
    return false;
}


// With no modifiers the overlay is toggled. Ctrl zooms to the white lines in one step, without the
// animation, and only when traces are shown, no instance is engaged and split navigation is off.
// Ctrl+Alt toggles the first horizontal line, and turning it off also turns off the second.
void middle_button(const PressContext& c) {
    if (kNone.matches(c.m)) {
        _3d_2d_display_overlay_enabled = !_3d_2d_display_overlay_enabled;
        frame();
        return;
    }
    if (kCtrlAlone.matches(c.m) && which_3d_show_2d_trace != 0 && which_3d_engaged == 0 &&
        !_3d_2d_split_navigate_enabled) {
        // Zoom to the white lines.
        const std::int64_t last = std::max<std::int64_t>(0, target_events - 1);
        std::int64_t lo = Left_extreme_value + std::min(values_slider_value, values2_slider_value);
        std::int64_t hi = Left_extreme_value + std::max(values_slider_value, values2_slider_value);
        lo = std::clamp<std::int64_t>(lo, 0, std::max<std::int64_t>(0, last - 1));
        // The right end is at least lo + 1: a left edge of 100 with both sliders at 40 gives 140 …
        // 141.
        hi = std::clamp<std::int64_t>(std::max(hi, lo + 1), 0, last);
        Left_extreme_value = lo;
        Right_extreme_value = hi;
        values_slider_value = values2_slider_value = 0;
        create_marked_events_new_vis();
        window_moved();
        if (transmit_live_cb_val) input_services().transmit(0);
        return;
    }
    if (ModPattern::only(kCtrlKey | kAltKey).matches(c.m)) {
        horiz_white_line_controls.line1_on = !horiz_white_line_controls.line1_on;
        if (horiz_white_line_controls.line1_on) {
            if (trace_buffers_ready()) generate_horiz_line_acc_fill();
        } else {
            horiz_white_line_controls.line2_on = false;
        }
        frame();
    }
}


// A step below 1 becomes 1, which keeps the loop moving, and a negative offset starts at 0. With
// 10 events, a step of 3 and an offset of 1, indices 1, 4 and 7 are written and 3 is returned.
std::int64_t mark_every_nth_marked_event(int value, std::int64_t step, std::int64_t offset) {
    // A value outside 1 … 9 would index past the Marked Event colours.
    if (value < 1 || value > 9) value = 1;
    if (step < 1) step = 1;
    const SplitWindow loaded = loaded_split_window(current_split);
    store_split_marked_events(loaded);
    std::int64_t written = 0;
    const auto n = static_cast<std::int64_t>(marked_events_global.size());
    for (std::int64_t i = std::max<std::int64_t>(0, offset); i < n; i += step) {
        marked_events_global.set(i, static_cast<std::uint8_t>(value));
        ++written;
    }
    refresh_split_marked_events(loaded);
    marked_events_changed();
    return written;
}

std::int64_t change_global_marked_events(int from, int to) {
    // This function accepts 0 as a value, unlike mark_every_nth_marked_event. A source value
    // outside 0 … 9 returns before anything is stored or refreshed.
    if (to < 0 || to > 9) to = 1;
    if (from < 0 || from > 9) return 0;  // no stored value can match
    const SplitWindow loaded = loaded_split_window(current_split);
    store_split_marked_events(loaded);
    std::int64_t changed = 0;
    const std::int64_t n = marked_events_global.size();
    for (std::int64_t i = 0; i < n; ++i)
        if (marked_events_global.get(i) == from) marked_events_global.set(i, static_cast<std::uint8_t>(to)), ++changed;
    refresh_split_marked_events(loaded);
    marked_events_changed();
    return changed;
}

}  // namespace zark
