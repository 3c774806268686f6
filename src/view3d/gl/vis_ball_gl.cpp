/*
 * Draws a type 3 instance as guide rings and its points at a quarter scale, then its name.
 */
#include "view3d/gl/vis_ball_gl.h"

#include <GL/gl.h>

#include "view3d/gl/vis_parts_gl.h"

namespace zark {

bool draw_ball_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 3) return false;
    glPushMatrix();
    glScalef(0.25f, 0.25f, 0.25f);
    draw_guide_rings_gl(1.0f);
    draw_instance_points_gl(v);
    // Popped before the name, so the label is not shrunk.
    glPopMatrix();
    draw_instance_name_gl(v, list);
    return true;
}

}  // namespace zark
