// Draws the g-level dialog of view3d/g_level_dialog.h over the view: its
// prompt, the levels entered and the level being typed.
#pragma once

#include "view3d/frame_call.h"
#include "view3d/stroke_font.h"

namespace zark {

void draw_g_level_dialog(const FrameInputs& in, GlyphDrawList& list);

}  // namespace zark
