// The 3D histogram (type 8): its cube and a point per counted cell, coloured and made opaque by its count.
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws instance `v` when its type is 8 and returns true; false otherwise.
bool draw_histogram_3d_instance(const Visualisation& v, GlyphDrawList& list);

}  // namespace zark
