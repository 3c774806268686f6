// Draws the read-outs of view3d/panel_readouts.h: each line's text in its
// colour (inverted on background 3) and, before a Marked Events line, its
// colour swatch.
#pragma once

#include <span>

#include "view3d/frame_call.h"
#include "view3d/panel_readouts.h"
#include "view3d/stroke_font.h"

namespace zark {

// The swatch before a line: a square of this side, its right edge this far
// left of the text.
inline constexpr double kReadoutSwatchSide = 0.05;
inline constexpr double kReadoutSwatchGap = 0.02;

void draw_readout_lines(std::span<const ReadoutLine> lines, const FrameInputs& in, GlyphDrawList& list);

}  // namespace zark
