// Presses on the 2D traces drawn in the 3D view: the white lines, the view
// window's ends, the animated zoom, the trace strip's own place and the
// values overlay; the middle button; and the whole-recording Marked Event
// commands of the Marked Events button.
#pragma once

#include <cstdint>

#include "view3d/input_actions.h"

namespace zark {

// The clicks of the trace table; returns whether one acted.
bool trace_clicks(const PressContext& c);
// A left press on an audio-trigger mark (the mark under the pointer) opens
// or closes the waveform panel; opening shows the whole waveform with the
// middle half selected. Returns whether the panel changed.
bool audio_trigger_press();
// The waveform panel's own presses (open, pointer inside): left / right on
// the window row set the window's start / end, Ctrl + Shift + Alt narrows
// the window to the selection. The window keeps at least 0.1 of width.
// Returns whether one acted.
bool waveform_panel_press(const PressContext& c);
// A bookmark over the span between the two white lines (in whole-recording
// points of the loaded split), its points marked in the bookmark channels.
// A full table shows "Bookmarks create limit reached" and adds nothing.
// Returns whether one was added.
bool bookmark_from_white_lines();
// The middle button: the values overlay, zoom to the white lines (Ctrl) and
// the horizontal-line controls (Ctrl + Alt).
void middle_button(const PressContext& c);
// The view's ends move to the white lines in ten frames, then take them.
void animated_zoom_to_white_lines();

// Writes `value` (1 … 9; anything else counts as 1) into every `step`-th
// data point of the whole recording from `offset` on, and copies the loaded
// split's part back into channel 87. Returns the points written.
std::int64_t mark_every_nth_marked_event(int value, std::int64_t step, std::int64_t offset);
// Every Marked Event equal to `from` in the whole recording becomes `to`
// (outside 0 … 9 counts as 1). Returns the points changed.
std::int64_t change_global_marked_events(int from, int to);

}  // namespace zark
