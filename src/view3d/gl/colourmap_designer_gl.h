// Drawing of the colour-map designer panel (view3d/colourmap_designer.h):
// the preview band of the designer's map with its stop ticks, the message,
// the 21 stop controls, the five buttons with their captions and the count,
// and the read-out of a hovered control.
#pragma once

#include "view3d/frame_call.h"
#include "view3d/stroke_font.h"

namespace zark {

void draw_colourmap_designer(const FrameInputs& in, GlyphDrawList& list);

}  // namespace zark
