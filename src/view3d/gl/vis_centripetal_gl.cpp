/*
 * Draws a type 17 instance: a grey cross through the origin, the buffered tracks as dim blended
 * line strips, then the current track from the instance's point and colour buffers as a line strip
 * or, when filled, a triangle fan, and finally the name.
 */
#include "view3d/gl/vis_centripetal_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "view3d/gl/vis_dot_plot_gl.h"

namespace zark {

namespace {

void draw_cross() {
    glColor4f(0.45f, 0.45f, 0.45f, 1.0f);
    glBegin(GL_LINES);
    glVertex3f(-0.5f, 0, 0), glVertex3f(0.5f, 0, 0);
    glVertex3f(0, -0.5f, 0), glVertex3f(0, 0.5f, 0);
    glEnd();
}

}  // namespace

bool draw_centripetal_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 17) return false;
    draw_cross();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The buffered tracks, dim, under the current one.
    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (const std::vector<float>& t : v.buffered_track_points) {
        // Fewer than 6 floats is under two vertices, too few for a line.
        if (t.size() < 6) continue;
        glVertexPointer(3, GL_FLOAT, 0, t.data());
        glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(t.size() / 3));
    }
    // A point_count of 10 gives 11 vertices; a negative count gives 1, which the next test leaves
    // undrawn.
    const auto n = static_cast<std::size_t>(std::max(v.point_count, 0)) + 1;  // the origin, then the samples
    // Drawn only when both buffers hold n vertices: 3 doubles and 4 floats each.
    if (n > 1 && v.buffers.points.size() >= 3 * n && v.buffers.colours.size() >= 4 * n) {
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_DOUBLE, 0, v.buffers.points.data());
        glColorPointer(4, GL_FLOAT, 0, v.buffers.colours.data());
        glLineWidth(static_cast<float>(std::max(v.point_size, 1)));
        glDrawArrays(v.centripetal_tri_fill ? GL_TRIANGLE_FAN : GL_LINE_STRIP, 0, static_cast<GLsizei>(n));
        // The width goes back to 1 so later lines keep their usual width.
        glLineWidth(1);
        glDisableClientState(GL_COLOR_ARRAY);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_BLEND);
    draw_instance_name(v, 0.5f, list);
    return true;
}

}  // namespace zark
