// Drawing of the GPS track (type 9): the track in its colours and its
// shadow on the ground plane.
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws instance `v` when it is a GPS track and returns true; false otherwise.
bool draw_gps_instance(const Visualisation& v, GlyphDrawList& list);

}  // namespace zark
