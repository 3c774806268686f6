// Node-to-node (type 50): one row per distinct Marked Event sequence, a square per value in its Marked Event colour, the row taller the more often the sequence occurs.
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws instance `v` when its type is 50 and returns true; false otherwise.
bool draw_node_to_node_instance(const Visualisation& v, GlyphDrawList& list);

}  // namespace zark
