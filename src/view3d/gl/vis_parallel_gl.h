// Drawing of the parallel coordinates (type 16): the lines of the last
// build, the axes with their selection bands and, when shown, the axes'
// histograms of all and of the selected lines.
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws instance `v` when it shows parallel coordinates and returns true;
// false otherwise.
bool draw_parallel_instance(const Visualisation& v, GlyphDrawList& list);

}  // namespace zark
