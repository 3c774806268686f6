// The orientation sphere (type 6): guide rings of radius 0.5 and the heading-pitch points.
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws instance `v` when its type is 6 and returns true; false otherwise.
bool draw_orientation_sphere_instance(const Visualisation& v, GlyphDrawList& list);

}  // namespace zark
