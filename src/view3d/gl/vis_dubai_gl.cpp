#include "view3d/gl/vis_dubai_gl.h"

#include <GL/gl.h>

#include "view3d/gl/vis_parts_gl.h"

namespace zark {

bool draw_dubai_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 5) return false;
    draw_guide_rings_gl(0.25f);
    glLineWidth(2.0f);
    draw_instance_mesh_gl(v);
    glLineWidth(1.0f);
    draw_instance_name_gl(v, list);
    return true;
}

}  // namespace zark
