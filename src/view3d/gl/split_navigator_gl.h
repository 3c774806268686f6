// Draws the split navigator (view3d/split_navigator.h): its backing, the two
// rows of split boxes, the presence rows, the texts and the stepping
// triangles. Its buttons ("<", ">", "Load split", "Cancel") are rows of the
// window controls' table and are drawn with them.
#pragma once

#include "view3d/frame_call.h"
#include "view3d/split_navigator.h"
#include "view3d/stroke_font.h"

namespace zark {

// Presence bins: yellow where the count is non-zero, grey otherwise.
inline constexpr NavigatorColour kPresenceOn{1.0f, 1.0f, 0.0f};
inline constexpr NavigatorColour kPresenceOff{0.35f, 0.35f, 0.35f};

void draw_split_navigator(const SplitNavigatorLayout& layout, const FrameInputs& in, GlyphDrawList& list);

}  // namespace zark
