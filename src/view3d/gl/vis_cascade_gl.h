// Drawing of the behavioural cascade (type 14): its nodes as squares in the
// ring colours, joined to their parents, with address rings when they are on.
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws instance `v` when it is a behavioural cascade and returns true; false otherwise.
bool draw_cascade_instance(const Visualisation& v, GlyphDrawList& list);

}  // namespace zark
