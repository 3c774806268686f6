#include "view3d/gl/vis_dubai_gl.h"

#include <GL/gl.h>

#include "view3d/gl/vis_parts_gl.h"
#include "vis/meshes.h"

namespace zark {

namespace {

// The cell vectors: a line from the centre to the foot of every tower (the
// towers are line pairs, foot first, on the cells' directions).
void draw_cell_vectors(const Visualisation& v) {
    const std::size_t n = v.buffers.mesh_vertices.size() / 3;
    if (v.buffers.mesh_primitive != kMeshLines || n < 2) return;
    glColor4f(0.6f, 0.6f, 0.6f, 1.0f);
    glBegin(GL_LINES);
    for (std::size_t k = 0; k + 1 < n; k += 2) {
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3fv(v.buffers.mesh_vertices.data() + 3 * k);
    }
    glEnd();
}

}  // namespace

bool draw_dubai_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 5) return false;
    draw_guide_rings_gl(0.25f);
    if (v.dubai_vectors) draw_cell_vectors(v);
    glLineWidth(2.0f);
    draw_instance_mesh_gl(v);
    glLineWidth(1.0f);
    draw_instance_name_gl(v, list);
    return true;
}

}  // namespace zark
