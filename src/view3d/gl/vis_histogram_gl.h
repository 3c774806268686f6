// The 1D/2D histogram (type 4): its frame (a square for one channel, a cube for two) and its bars.
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws instance `v` when its type is 4 and returns true; false otherwise.
bool draw_histogram_instance(const Visualisation& v, GlyphDrawList& list);

}  // namespace zark
