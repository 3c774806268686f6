#include "view3d/gl/vis_histogram_gl.h"

#include <GL/gl.h>

#include "view3d/gl/vis_parts_gl.h"
#include "vis/meshes.h"

namespace zark {

namespace {

// The vertical backing: a dark panel behind the bars (the square of a 1D
// histogram, the back wall of a 2D one).
void draw_backing(const Visualisation& v) {
    const float z = v.hist_2d_on ? -0.5f : -0.002f;
    glColor4f(0.25f, 0.25f, 0.25f, 1.0f);
    glBegin(GL_QUADS);
    glVertex3f(-0.5f, -0.5f, z);
    glVertex3f(0.5f, -0.5f, z);
    glVertex3f(0.5f, 0.5f, z);
    glVertex3f(-0.5f, 0.5f, z);
    glEnd();
}

// Black borders round every face of the bars.
void draw_cell_borders(const Visualisation& v) {
    const std::size_t n = v.buffers.mesh_vertices.size() / 3;
    if (n == 0 || v.buffers.mesh_primitive != kMeshQuads) return;
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, v.buffers.mesh_vertices.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(n));
    glDisableClientState(GL_VERTEX_ARRAY);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

}  // namespace

bool draw_histogram_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 4) return false;
    if (v.hist_backing) draw_backing(v);
    if (v.hist_2d_on) draw_cube_frame_gl();
    else draw_square_frame_gl();
    draw_instance_mesh_gl(v);
    if (v.hist_black_border) draw_cell_borders(v);
    draw_instance_name_gl(v, list);
    return true;
}

}  // namespace zark
