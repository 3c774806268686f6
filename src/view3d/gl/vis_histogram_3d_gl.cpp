/*
 * Draws a type-8 instance as its cube frame, its mesh at point size 5 and its name. Other types
 * return false.
 */
#include "view3d/gl/vis_histogram_3d_gl.h"

#include <GL/gl.h>

#include "view3d/gl/vis_parts_gl.h"

namespace zark {

bool draw_histogram_3d_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 8) return false;
    draw_cube_frame_gl();
    draw_instance_mesh_gl(v, 5.0f);
    draw_instance_name_gl(v, list);
    return true;
}

}  // namespace zark
