// The 2D traces in the 3D view under a moving pointer, beyond the white
// lines: the strip's own place and width, the bar heights of the white
// lines, bookmarks and Marked Events, the audio panel (its window, selection
// marks and buttons) and the audio-trigger marks, the time-series markers
// that follow the pointer, and the bookmark under the pointer.
//
// These run on every movement, so they read a few globals, compare floats
// and allocate nothing (the live time-series search, when ticked, is the
// search itself).
#pragma once

#include <cstdint>

#include "view3d/input_event.h"

namespace zark {

// ---- drags with a button held (called from the trace drags) ----

// What the strip drags below did with one movement: `took` when the
// movement belongs to them (the other trace drags then leave it alone),
// `changed` when something moved (a frame follows).
struct StripDrag {
    bool took = false;
    bool changed = false;
};

// The drags that come before the white lines: with `_3d_2d_adjust_position`
// the strip's width (Ctrl, left) or left edge (Ctrl + Shift, left); in a
// bar-height mode the bars' ends (no modifier; left the first end, right the
// second); with the waveform panel open and the pointer on it, Alt + left
// moves the waveform's window.
StripDrag strip_drags(const InputEvent& ev, const PointerUnits& p, const Modifiers& m);

// The strip's width from the pointer, kept so that the strip is never
// shorter than kMinTraceStripLength (trace units): a strip of zero length
// would divide every place along it by zero.
inline constexpr double kMinTraceStripLength = 0.1;
void set_trace_strip_width(double xt);

// The bar ends take the pointer's yt: left button the first end, right the
// second, of every bar whose height mode is on; only right of xt 1.333,
// where the handles are drawn. Returns whether an end moved.
bool drag_bar_heights(std::uint32_t buttons, double xt, double yt);

// The waveform's window: centred at panel place x (−2 … 2), its width kept,
// never past either end of the waveform. Returns whether it moved.
bool move_audio_window(double x);

// ---- on every movement, button or not (called from the move handler) ----

// Runs the time-series marker drag, the audio panel hover, the bookmark
// indicator and the audio-trigger marks in that order. Returns whether a
// frame is due.
bool trace_hover_step(const InputEvent& ev, const ViewBox& box, const PointerUnits& p, const Modifiers& m);

// Ctrl + Shift (not Alt) over the strip's x range with markers set and no
// search running: the first marker starts at the pointer's data point and
// each further one where the one before ends; with the live track ticked
// the search runs once. Returns whether a frame is due.
bool drag_time_series_markers(const PointerUnits& p, const Modifiers& m);

// The audio panel's hover flags and selection marks (waveform open, no
// modifier); `a` is the view's aspect ratio.
void audio_panel_hover(const PointerUnits& p, const Modifiers& m, std::uint32_t buttons, double a);

// The first audio trigger inside the view whose mark is under the pointer
// (within 0.005 along the strip and 0.02 of the mark row's height).
void audio_trigger_hover(const PointerUnits& p, double a);

// The bookmark indicator at the pointer (its x within the strip's range).
void bookmark_indicator_hover(const PointerUnits& p);

// The first bookmark, in list order, whose category is shown on the traces,
// which overlaps the split [split_first, split_first + events_per_file] and
// holds whole-recording point `place`; −1 when none does.
int bookmark_at(std::int64_t place, std::int64_t split_first, std::int64_t events_per_file);

// The pointer's data point in the loaded split: the first white line's
// offset at xt plus `Left_extreme_value`.
std::int64_t pointer_data_point(double xt);

// The pointer's x lies within the strip's x range.
bool within_strip_x(double xt);

}  // namespace zark
