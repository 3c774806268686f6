// Drawing of a dead-reckoning instance (type 11): its track as a line strip
// in the instance's box (−1 … 1 on each axis) in the colours of its build.
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws `v` when it is a dead-reckoning instance; false for other types.
bool draw_dead_reckoning_instance(const Visualisation& v, GlyphDrawList& list);

}  // namespace zark
