// Draws the values overlay, the audio box and the loop-escape square
// (view3d/view_overlays.h).
#pragma once

#include <span>
#include <vector>

#include "view3d/frame_call.h"
#include "view3d/stroke_font.h"
#include "view3d/view_overlays.h"

namespace zark {

// The overlay's colours are final (background 3 already chosen by the layout).
void draw_values_overlay(const ValuesOverlayLayout& layout, GlyphDrawList& list);
void draw_audio_box(const AudioBoxLayout& layout, const FrameInputs& in, GlyphDrawList& list);
// Lines in their own colours (no inversion on background 3).
void draw_plain_lines(std::span<const ReadoutLine> lines, double size, GlyphDrawList& list);
// The overlay chooser's tick boxes (filled green while ticked) and names.
void draw_overlay_chooser(std::span<const ChooserRow> rows, const FrameInputs& in, GlyphDrawList& list);
void draw_loop_escape(const LoopEscapeLayout& layout, const FrameInputs& in, GlyphDrawList& list);

}  // namespace zark
