#include "view3d/gl/vis_dead_reckoning_gl.h"

#include <GL/gl.h>

#include <algorithm>

namespace zark {

namespace {

// The track from the instance's last build (client arrays: nothing is copied
// per frame).
void draw_track(const Visualisation& v) {
    const DrResult& r = v.dr_built;
    const auto n = static_cast<std::size_t>(std::max(r.point_count, 0));
    if (n == 0 || r.scene.size() < 3 * n || r.colours.size() < 4 * n) return;
    const float width = static_cast<float>(std::max(v.point_size, 1));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(width);
    glPointSize(width);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_DOUBLE, 0, r.scene.data());
    glColorPointer(4, GL_FLOAT, 0, r.colours.data());
    // A track of one point (an animal that did not move) shows as a point.
    glDrawArrays(n == 1 ? GL_POINTS : GL_LINE_STRIP, 0, static_cast<GLsizei>(n));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // The track point at the left white line, white and 8 pixels larger.
    if (v.dr.show_white_line && r.white_line_point >= 0 && static_cast<std::size_t>(r.white_line_point) < n) {
        glPointSize(width + 8);
        glColor4f(1, 1, 1, 1);
        glBegin(GL_POINTS);
        glVertex3dv(r.scene.data() + 3 * static_cast<std::size_t>(r.white_line_point));
        glEnd();
    }
    glLineWidth(1);
    glPointSize(1);
    glDisable(GL_BLEND);
}

}  // namespace

bool draw_dead_reckoning_instance(const Visualisation& v, GlyphDrawList&) {
    if (v.vis_type != 11) return false;
    draw_track(v);
    return true;
}

}  // namespace zark
