// The ball (type 3): the unit sphere's guide rings and the points pushed out by their height, a quarter of the instance's unit so that a doubled radius stays inside it.
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws instance `v` when its type is 3 and returns true; false otherwise.
bool draw_ball_instance(const Visualisation& v, GlyphDrawList& list);

}  // namespace zark
