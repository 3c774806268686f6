#include "view3d/gl/vis_orientation_sphere_gl.h"

#include <GL/gl.h>

#include "view3d/gl/vis_parts_gl.h"

namespace zark {

bool draw_orientation_sphere_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 6) return false;
    draw_guide_rings_gl(0.5f);
    draw_instance_points_gl(v);
    draw_instance_name_gl(v, list);
    return true;
}

}  // namespace zark
