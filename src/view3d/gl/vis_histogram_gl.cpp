#include "view3d/gl/vis_histogram_gl.h"

#include <GL/gl.h>

#include "view3d/gl/vis_parts_gl.h"

namespace zark {

bool draw_histogram_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 4) return false;
    if (v.hist_2d_on) draw_cube_frame_gl();
    else draw_square_frame_gl();
    draw_instance_mesh_gl(v);
    draw_instance_name_gl(v, list);
    return true;
}

}  // namespace zark
