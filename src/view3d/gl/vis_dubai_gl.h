// The Dubai plot (type 5): a guide sphere and a tower out of every orientation cell, as long as its chosen layer.
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws instance `v` when its type is 5 and returns true; false otherwise.
bool draw_dubai_instance(const Visualisation& v, GlyphDrawList& list);

}  // namespace zark
