/*
 * Draws a type-50 instance as its square frame, its mesh and its name. Other types return false
 * and draw nothing.
 */
#include "view3d/gl/vis_node_to_node_gl.h"

#include <GL/gl.h>

#include "view3d/gl/vis_parts_gl.h"

namespace zark {

bool draw_node_to_node_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 50) return false;
    draw_square_frame_gl();
    draw_instance_mesh_gl(v);
    draw_instance_name_gl(v, list);
    return true;
}

}  // namespace zark
