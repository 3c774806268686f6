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
// The layers are those of dr_layers (view3d/dead_reckoning_layers.h), in
// their order; a hidden instance draws nothing.
bool draw_dead_reckoning_instance(const Visualisation& v, GlyphDrawList& list);

// Client-array draw calls made by the drawing since the program started (one
// per array drawn), for tests and benchmarks.
long dead_reckoning_client_array_draws();

}  // namespace zark
