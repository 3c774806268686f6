// Drawing of the rose plot (type 7, also the bearing-error rose): the
// sectors of its Marked Event layers round a compass ring, with the layers'
// mean vectors.
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws instance `v` when it is a rose plot and returns true; false otherwise.
bool draw_rose_instance(const Visualisation& v, GlyphDrawList& list);

}  // namespace zark
