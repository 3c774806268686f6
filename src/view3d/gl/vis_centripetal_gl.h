// Drawing of the centripetal track (type 17): the track from the origin in
// its alternating greys (filled as a fan when asked) and the buffered tracks.
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws instance `v` when it is a centripetal track and returns true; false otherwise.
bool draw_centripetal_instance(const Visualisation& v, GlyphDrawList& list);

}  // namespace zark
