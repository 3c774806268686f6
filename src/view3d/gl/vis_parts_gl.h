// Pieces that several instance types draw in the instance's own space (the
// draw loop has placed, turned and scaled it): the upright name, the frames,
// the guide rings of a sphere, the points and the mesh of the instance's own
// buffers (client arrays: nothing is copied or allocated per frame).
#pragma once

#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

void draw_instance_name_gl(const Visualisation& v, GlyphDrawList& list);
void draw_square_frame_gl();
void draw_cube_frame_gl();
// Three great circles of radius r (the sphere's outline turned any way).
void draw_guide_rings_gl(float r);
void draw_instance_points_gl(const Visualisation& v);
// The mesh of a counting or cell type with its primitive; `point_size` for points.
void draw_instance_mesh_gl(const Visualisation& v, float point_size = 4.0f);

}  // namespace zark
