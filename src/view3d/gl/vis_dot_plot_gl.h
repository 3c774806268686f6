// Drawing of the instance types that show no data or a dot plot: the frame
// and name of every such instance (type 0), the X or XY plot (type 1) and the
// XYZ plot (type 2) with its k-means nodes, centroid and exclusion sphere.
// Each is drawn in the instance's own space: the draw loop has already
// placed, turned and scaled it.
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws the content of instance `v` when its type is 0, 1 or 2 and returns
// true; returns false (drawing nothing) for other types.
bool draw_dot_plot_instance(const Visualisation& v, GlyphDrawList& list);

// The instance's name, upright above `top` (instance units) at the
// instance's place and scale.
void draw_instance_name(const Visualisation& v, float top, GlyphDrawList& list);

}  // namespace zark
