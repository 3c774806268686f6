// Drawing of a dead-reckoning instance (type 11): its track as a line strip
// in the instance's box (−1 … 1 on each axis) in the colours of its build,
// the scale bar, the correction hairs and bookmark badges with it, the
// VeDBA-versus-GPS-speed and bearing/range error graphs upright to its left,
// and the date and time of the range's ends under it.
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws `v` when it is a dead-reckoning instance; false for other types.
bool draw_dead_reckoning_instance(const Visualisation& v, GlyphDrawList& list);

}  // namespace zark
