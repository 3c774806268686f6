/*
 * Handles pointer movement over the 2D traces drawn in the 3D view, split between drags made with
 * a button held and a hover step that runs on every movement. strip_drags tries its drags in a
 * fixed order: resizing or moving the trace strip, setting bar heights, then sliding the audio
 * waveform's window. It reports whether it took the movement and whether anything changed.
 * trace_hover_step runs the time-series marker drag and the audio panel hover, then, when the
 * traces take the pointer, the bookmark indicator and the audio-trigger search. They all read and
 * write shared globals: the view window's ends Left_extreme_value and Right_extreme_value, the
 * strip's width and left edge, audio_variables and the bookmark indicator fields.
 */
#include "view3d/input_trace_hover.h"
#include "view3d/view_overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <string_view>

#include "audio/state.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/geometry.h"
#include "core/state.h"
#include "expressions/expression_builder.h"
#include "expressions/state.h"
#include "import/state.h"
#include "markers/bookmark_lookup.h"
#include "markers/bookmarks.h"
#include "markers/state.h"
#include "platform/silent_ui.h"
#include "core/controls_record.h"
#include "view3d/input_drag.h"
#include "view3d/input_services.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "view3d/trace_layout.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {

namespace {

// Where the bar-height handles are drawn: right of this trace x.
constexpr double kBarHandlesX = 1.333;

// The audio panel in trace units (y) and panel places (x = xt × aspect).
// The same rectangles as the drawing's (view3d/view_overlays.h).
constexpr double kWaveformBottom = kAudioWaveformBottom;  // the waveform lies above this …
constexpr double kPanelHalfHeight = kAudioPanel.hh;        // … and at most this high
constexpr double kWaveformHalfWidth = kAudioWaveformHalfWidth;
constexpr double kPanelHalfWidth = kAudioPanel.hw;
constexpr double kButtonsLeft = kAudioButtonsLeft, kButtonsRight = kAudioButtonsRight;
// Each row pairs one y band of the audio panel's buttons with a pointer to the AUDIO_VARIABLES
// flag it sets, so audio_panel_hover can set every button's flag in one loop.
struct ButtonRows {
    double bottom, top;
    bool AUDIO_VARIABLES::*flag;
};
// Band order follows kAudioButtonRows; the second band drives button3_hovered and the third
// button2_hovered.
constexpr ButtonRows kAudioButtons[] = {
    {kAudioButtonRows[0].bottom, kAudioButtonRows[0].top, &AUDIO_VARIABLES::button1_hovered},
    {kAudioButtonRows[1].bottom, kAudioButtonRows[1].top, &AUDIO_VARIABLES::button3_hovered},
    {kAudioButtonRows[2].bottom, kAudioButtonRows[2].top, &AUDIO_VARIABLES::button2_hovered},
};
// The smallest width move_audio_window keeps for the waveform's window, in panel places.
constexpr float kMinAudioWindow = 0.1f;

// Audio-trigger marks: the row of group 33, and how near the pointer must be.
constexpr int kAudioTriggerGroup = 33;
// The slot handed to trace_slot_x to place each audio trigger along the strip.
constexpr int kAudioTriggerSlot = 61;
// kTriggerAlong is in the units that trace_strip_fraction returns, kTriggerAcross in trace units
// of yt.
constexpr double kTriggerAlong = 0.005, kTriggerAcross = 0.02;

// True while the traces are shown and no instance is engaged; otherwise the hover step and the
// marker drag do nothing.
bool traces_shown_free() { return which_3d_show_2d_trace != 0 && which_3d_engaged == 0; }

// Any of the three bar-height modes is on; strip_drags then gives plain drags to the bar ends.
bool bar_height_mode() {
    return which_3d_white_lines_adjust_height != 0 || which_3d_bookmarks_adjust_height != 0 ||
           which_3d_marked_events_adjust_height != 0;
}

// x must already be in panel places (xt × aspect or the view's xv) and yt in trace units; both
// bounds are inclusive.
bool within_audio_panel(double x, double yt) {
    return std::abs(yt) <= kPanelHalfHeight && std::abs(x) <= kPanelHalfWidth;
}

// Called when the panel is closed or no triggers exist, so that no hover flag stays set from an
// earlier movement.
void clear_audio_panel_hover() {
    AUDIO_VARIABLES& a = audio_variables;
    a.waveform_hovered = a.panel_hovered = false;
    a.button1_hovered = a.button2_hovered = a.button3_hovered = false;
}

// The search runs with the main window's messages when there is one.
UiPort& search_ui() {
    static SilentUi silent;
    UiPort* ui = vis_ui_port();
    return ui != nullptr ? *ui : silent;
}

// Clamps before narrowing: a point of 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a
// negative start.
std::int32_t to_int32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// ------------------------------------------------------------------ shared pieces

bool within_strip_x(double xt) {
    // Both ends of the strip count as inside.
    const TraceStripSpan s = trace_strip_span(_3d_2d_trace_width, _3d_2d_trace_left);
    return xt >= s.left && xt <= s.right;
}

// Left_extreme_value plus the offset that white_line_offset_at gives for xt across the current
// view window, so the result is a point of the loaded split, not of the whole recording.
std::int64_t pointer_data_point(double xt) {
    return Left_extreme_value +
           white_line_offset_at(xt, Left_extreme_value, Right_extreme_value, _3d_2d_trace_width, _3d_2d_trace_left);
}

// Non-finite xt is ignored. The stored width is floored at kMinTraceStripLength − 1.333, which is
// −1.233, so a pointer dragged far left still leaves a strip of the minimum length.
void set_trace_strip_width(double xt) {
    if (!std::isfinite(xt)) return;
    _3d_2d_trace_width = std::max(xt, kMinTraceStripLength - 1.333);
}

// ------------------------------------------------------------------ drags

bool drag_bar_heights(std::uint32_t buttons, double xt, double yt) {
    // Acts only right of the handles' x and with a finite yt. The result is true whenever a button
    // is held there, even if the ends already had that value.
    if (xt < kBarHandlesX || !std::isfinite(yt)) return false;
    const bool left = (buttons & kLeftButton) != 0, right = (buttons & kRightButton) != 0;
    if (!left && !right) return false;
    auto set = [&](double& end1, double& end2) {
        if (left) end1 = yt;
        if (right) end2 = yt;
    };
    if (which_3d_white_lines_adjust_height != 0) set(_3d_white_lines_end1, _3d_white_lines_end2);
    if (which_3d_bookmarks_adjust_height != 0) set(_3d_bookmarks_end1, _3d_bookmarks_end2);
    // After the Marked Events bar's ends move, its graph height is recomputed.
    if (which_3d_marked_events_adjust_height != 0) {
        set(_3d_marked_events_end1, _3d_marked_events_end2);
        _3d_2d_marked_events_graph_height_adjust();
    }
    return true;
}

bool move_audio_window(double x) {
    AUDIO_VARIABLES& a = audio_variables;
    if (!std::isfinite(x)) return false;
    const float lo = static_cast<float>(-kWaveformHalfWidth), hi = static_cast<float>(kWaveformHalfWidth);
    // The current width is kept but clamped between kMinAudioWindow and the whole waveform; the
    // window is then centred on x and pushed back inside. With a half-width of 2, a width of 1 and
    // x = 1.8, the start of 1.3 is clamped to 1.0 and the stop becomes 2.0.
    const float width = std::clamp(a.window_stop - a.window_start, kMinAudioWindow, hi - lo);
    float start = static_cast<float>(x) - width / 2;
    start = std::clamp(start, lo, hi - width);
    const float stop = start + width;
    // An unchanged window returns false, so the caller asks for no frame.
    if (start == a.window_start && stop == a.window_stop) return false;
    a.window_start = start;
    a.window_stop = stop;
    return true;
}

// The order decides ownership. The strip's position drags (Ctrl, or Ctrl + Shift, with the left
// button while _3d_2d_adjust_position is set) win over the bar heights, and those win over the
// waveform window. The position drags report took and changed even when a non-finite pointer left
// the value as it was.
StripDrag strip_drags(const InputEvent& ev, const PointerUnits& p, const Modifiers& m) {
    const bool left = (ev.buttons & kLeftButton) != 0;
    if (_3d_2d_adjust_position != 0 && left) {
        if (ModPattern::only(kCtrlKey).matches(m)) {
            set_trace_strip_width(p.xt);
            return {true, true};
        }
        if (ModPattern::only(kCtrlKey | kShiftKey).matches(m)) {
            // The left edge is the pointer's share of the window's width × 3.
            const double x = p.px * 3.0 / std::max(1, opengl_3d_width_val);
            if (std::isfinite(x)) _3d_2d_trace_left = x;
            return {true, true};
        }
    }
    // In a bar-height mode plain drags set the bars' ends and move no white line.
    if (bar_height_mode() && m.none()) return {true, drag_bar_heights(ev.buttons, p.xt, p.yt)};
    // Alt alone with the left button, and only while triggers exist, the waveform is open and the
    // pointer (xv) is on the panel.
    if (left && ModPattern::only(kAltKey).matches(m) && audio_triggers_present && audio_variables.waveform_shown &&
        within_audio_panel(p.xv, p.yt))
        return {true, move_audio_window(p.xv)};
    return {};
}

// ------------------------------------------------------------------ every movement

bool drag_time_series_markers(const PointerUnits& p, const Modifiers& m) {
    // The markers are left alone outside the strip, and also when no marker rows are stored.
    if (!traces_shown_free() || !within_strip_x(p.xt)) return false;
    // Ctrl and Shift must both be held, and Alt must not.
    if (!ModPattern::held_without(kCtrlKey | kShiftKey, kAltKey).matches(m)) return false;
    if (time_series_markers_counter <= 0 || time_series_expression_builder_evaluate_running) return false;
    if (time_series_marker_row(0).empty()) return false;  // no store to move them in
    std::int64_t start = pointer_data_point(p.xt);
    // Each marker starts where the previous one starts plus its gap. The start is read back from
    // the stored int32, so the chain follows clamped values. With the pointer at 1000 and gaps of
    // 50 and 30, the starts are 1000, 1050 and 1080.
    for (int k = 0; k < time_series_markers_counter; ++k) {
        const std::span<std::int32_t> row = time_series_marker_row(k);
        if (row.empty()) break;  // no more rows than the store holds
        row[ts_start] = to_int32(start);
        start = std::int64_t{row[ts_start]} + row[ts_gap];
    }
    // Clamped to ±1e9 before rounding, so that lround and the int cast stay in range.
    time_series_vertical_position = static_cast<int>(std::lround(std::clamp(p.py, -1e9, 1e9)));
    // Without live tracking the markers still move, but this returns false. With live tracking the
    // search runs and bb_run_counter counts the run.
    if (!expression_builder_time_series_live_track_cb_val) return false;
    time_series_expression_builder_evaluate(search_ui());
    ++bb_run_counter;
    return true;
}

void audio_panel_hover(const PointerUnits& p, const Modifiers& m, std::uint32_t buttons, double a) {
    AUDIO_VARIABLES& v = audio_variables;
    if (!audio_triggers_present || !v.waveform_shown) {
        clear_audio_panel_hover();  // a closed panel is under no pointer
        return;
    }
    // With a modifier held, or with a zero, negative or NaN aspect, the flags keep their last
    // values.
    if (!m.none() || !(a > 0)) return;
    const double x = p.xt * a, yt = p.yt;
    char line[96];
    // snprintf returns the length it wanted to write, so the view is cut to the buffer less its
    // terminator.
    const int n = std::snprintf(line, sizeof line, "dx --> %f dy --> %f", x, yt);
    if (n > 0) input_services().console(std::string_view(line, std::min<std::size_t>(n, sizeof line - 1)));

    const bool left = (buttons & kLeftButton) != 0, right = (buttons & kRightButton) != 0;
    // The waveform's rows lie above kWaveformBottom, up to the panel's top. A held button sets the
    // selection's start (left) or stop (right) at x.
    const bool waveform_rows = yt > kWaveformBottom && yt <= kPanelHalfHeight;
    v.waveform_hovered = waveform_rows && std::abs(x) <= kWaveformHalfWidth;
    if (v.waveform_hovered) {
        if (left) v.selection_start = static_cast<float>(x);
        if (right) v.selection_stop = static_cast<float>(x);
    }
    bool on_button = false;
    // Every band's flag is rewritten on each movement, and it is true only for the band under the
    // pointer.
    for (const ButtonRows& b : kAudioButtons) {
        const bool hit = x > kButtonsLeft && x < kButtonsRight && yt >= b.bottom && yt <= b.top;
        v.*b.flag = hit;
        on_button = on_button || hit;
    }
    // Margin presses count only off the buttons and within the waveform rows; they also mark the
    // waveform as hovered.
    if (!on_button && waveform_rows) {
        // The margins beside the waveform put a mark at the waveform's end.
        const bool left_margin = x > -kPanelHalfWidth && x < -kWaveformHalfWidth;
        const bool right_margin = x > kWaveformHalfWidth && x < kPanelHalfWidth;
        if (left_margin || right_margin) {
            v.waveform_hovered = true;
            const float end = static_cast<float>(left_margin ? -kWaveformHalfWidth : kWaveformHalfWidth);
            if (left) v.selection_start = end;
            if (right) v.selection_stop = end;
        }
    }
    v.panel_hovered = within_audio_panel(x, yt);
}

void audio_trigger_hover(const PointerUnits& p, double a) {
    const std::span<const float> row(_3d_2d_amp_offs_sliders[kAudioTriggerGroup]);
    // The mark row's height comes from group 33's first three sliders: for example, 1, 1 and 0.5
    // give 0.3 + 1.5 − 1.5 = 0.3.
    const double y0 = row[0] * 0.3 * row[1] + row[2] * 3.0 - 1.5;
    // Written as !(… < …) so that a NaN distance also returns.
    if (!(std::abs(p.yt - y0) < kTriggerAcross)) return;
    const double f = trace_strip_fraction(p.xt, _3d_2d_trace_width, _3d_2d_trace_left);
    if (!std::isfinite(f)) return;
    // Skipped triggers: negative ones, those before the window's left end, and those at or past
    // the smaller of its right end and target_events.
    const std::int64_t last = std::min<std::int64_t>(Right_extreme_value, target_events);
    for (std::size_t i = 0; i < audio_triggers_list.size(); ++i) {
        const std::int64_t t = audio_triggers_list[i];
        if (t < Left_extreme_value || t >= last || t < 0) continue;
        // Maps the trigger's slot x into the units of trace_strip_fraction. The first trigger
        // within kTriggerAlong wins and ends the search.
        const double place = trace_slot_x(kAudioTriggerSlot, t) * 0.25 + 0.5;
        if (std::abs(place - f) < kTriggerAlong) {
            AUDIO_VARIABLES& v = audio_variables;
            v.trigger_hovered = true;
            v.trigger_index = static_cast<std::int32_t>(i);
            v.hint_x = static_cast<float>(p.xt * a);
            v.hint_y = static_cast<float>(y0);
            return;
        }
    }
}

// A negative events_per_file counts as 0. Only the first bookmark_index entries are searched,
// never more than the table holds.
int bookmark_at(std::int64_t place, std::int64_t split_first, std::int64_t events_per_file) {
    const std::int64_t split_end = split_first + std::max<std::int64_t>(0, events_per_file);
    const std::size_t count = std::min(bookmark_table.size(), static_cast<std::size_t>(std::max(0, bookmark_index)));
    return first_shown_bookmark_holding(place, split_first, split_end, count);
}

void bookmark_indicator_hover(const PointerUnits& p) {
    if (!within_strip_x(p.xt)) return;
    // Outside the strip nothing is reset. Inside it, both found flags are cleared first, so a hit
    // from an earlier movement does not survive.
    bookmark_2d_indicator_found = false;
    bookmark_2d_indicator_selected_mag_correction_found = false;
    if (bookmark_index == 0 || bookmark_table.empty()) {
        bookmark_2d_indicator = 0;
        return;
    }
    bookmark_2d_indicator = 1;
    const std::int64_t point = pointer_data_point(p.xt);
    const std::int64_t split_first = split_start(current_split, initial_events_per_file);
    // The bookmark colour channel is read only for points inside the loaded data; any other point
    // gives 0.
    one_one_twelve_value = point >= 0 && point < target_events ? graph_data.at(ch::bookmark_colour, point) : 0;
    bookmark_2d_indicator_x = point;
    // The search uses the whole-recording place: the split's start plus the point within the
    // split.
    const int k = bookmark_at(split_first + point, split_first, initial_events_per_file);
    if (k < 0) return;
    const Bookmark& b = bookmark_table[static_cast<std::size_t>(k)];
    bookmark_2d_indicator_found = true;
    bookmark_2d_indicator_pointer_x = p.xv;
    bookmark_2d_indicator_pointer_y = p.yv;
    bookmark_2d_indicator_value = k;
    // Starts are shown one-based, but the stop in split terms is not. With split_first 1000, start
    // 1200 and stop 1300, the split values are 201 and 300 and the recording values 1201 and 1301.
    bookmark_2d_indicator_value_in_split_start = b.start - split_first + 1;
    bookmark_2d_indicator_value_in_split_stop = b.stop - split_first;
    bookmark_2d_indicator_category = b.category;
    bookmark_2d_indicator_start = b.start + 1;
    bookmark_2d_indicator_stop = b.stop + 1;
    bookmark_2d_indicator_selected_mag_correction = b.selected_mag_correction;
    bookmark_2d_indicator_selected_mag_correction_found = true;
    // The bookmark list follows only when the sync box is ticked and a different bookmark is under
    // the pointer, so hovering over one bookmark fires bookmark_combo_val_changed once.
    if (k != bookmark_combo_val && bookmark_sync_bookmark_and_category_cb_val) {
        bookmark_combo_val = k;
        controls.bookmark_list_selection = k;
        controls.category_list_selection = b.category;
        bookmark_combo_val_changed(k);
    }
}

// The marker drag's result alone decides the returned frame flag; the hover writers only change
// state that the next frame draws.
bool trace_hover_step(const InputEvent& ev, const ViewBox& box, const PointerUnits& p, const Modifiers& m) {
    if (!traces_shown_free()) return false;
    const double a = box.aspect();
    bool frame = drag_time_series_markers(p, m);
    audio_panel_hover(p, m, ev.buttons, a);
    // trigger_hovered is cleared on every step before the search, so it stays true only while a
    // mark is under the pointer. It is cleared even when the traces don't take the pointer.
    if (audio_triggers_present) audio_variables.trigger_hovered = false;
    if (!traces_take_pointer()) return frame;
    bookmark_indicator_hover(p);
    if (audio_triggers_present) audio_trigger_hover(p, a);
    return frame;
}

}  // namespace zark
