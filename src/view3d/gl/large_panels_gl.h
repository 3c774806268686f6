// Draws the plate of the large panel that is open (view3d/large_panels.h)
// and the titles and captions written on it; its controls are rows of the
// window controls' table and are drawn with them.
#pragma once

#include "view3d/frame_call.h"
#include "view3d/stroke_font.h"

namespace zark {

void draw_large_panel(const FrameInputs& in, GlyphDrawList& list);

}  // namespace zark
