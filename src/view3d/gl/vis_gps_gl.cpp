/*
 * Draws a type-9 GPS track inside a half-size scale, so the track's ±1 box matches the other
 * instances' ±0.5. In order it draws an optional grid, the ground square, the elevation mesh from
 * global buffers, the optional shadow and the coloured track. The name is drawn after the scale is
 * popped, with its top at kBoxScale. The track and shadow are drawn only when their buffers hold
 * gps_count entries.
 */
#include "view3d/gl/vis_gps_gl.h"

#include <GL/gl.h>

#include <algorithm>

#include "gps/state.h"
#include "view3d/gl/vis_dot_plot_gl.h"

namespace zark {

namespace {

// The track's ±1 box is drawn at half size, as the other instances' ±0.5.
constexpr float kBoxScale = 0.5f;

void draw_ground_square() {
    glColor4f(0.45f, 0.45f, 0.45f, 1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
}

// The elevation mesh under the track: its triangles in their colours, once
// an elevation grid is loaded.
void draw_elevation_mesh() {
    // A negative elevation_vertices counts as 0. The mesh is skipped unless the buffers hold n xyz
    // and n rgba doubles.
    const auto n = static_cast<std::size_t>(std::max(elevation_vertices, 0));
    if (!elevation_data_loaded || n == 0 || elev_vertices.size() < 3 * n || elev_vertices_col.size() < 4 * n) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_DOUBLE, 0, elev_vertices.data());
    glColorPointer(4, GL_DOUBLE, 0, elev_vertices_col.data());
    // n counts vertices, so n/3 triangles are drawn.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(n));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// A grid of tenths over the ground square.
void draw_ground_grid() {
    glColor4f(0.3f, 0.3f, 0.3f, 1.0f);
    glBegin(GL_LINES);
    for (int k = 1; k < 10; ++k) {
        // k = 1 … 9 gives lines at −0.8, −0.6, … 0.8; the edges at ±1 come from the ground square.
        const float t = -1.0f + 0.2f * static_cast<float>(k);
        glVertex3f(t, -1, 0);
        glVertex3f(t, 1, 0);
        glVertex3f(-1, t, 0);
        glVertex3f(1, t, 0);
    }
    glEnd();
}

}  // namespace

bool draw_gps_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 9) return false;
    glPushMatrix();
    glScalef(kBoxScale, kBoxScale, kBoxScale);
    if (v.gps_ground_grid) draw_ground_grid();
    draw_ground_square();
    draw_elevation_mesh();
    const auto n = static_cast<std::size_t>(std::max(v.gps_count, 0));
    // The track needs 3n point doubles and 4n colour floats. The shadow also needs 3n doubles of
    // its own.
    const bool track = n > 0 && v.buffers.points.size() >= 3 * n && v.buffers.colours.size() >= 4 * n;
    // Line width and point size are at least 1.
    const float width = static_cast<float>(std::max(v.point_size, 1));
    if (track && v.gps_shadow && v.buffers.shadow.size() >= 3 * n) {
        glLineWidth(width);
        glColor4f(0.3f, 0.3f, 0.3f, 1.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_DOUBLE, 0, v.buffers.shadow.data());
        // A single fix is drawn as a point, since a line strip of one vertex draws nothing.
        glDrawArrays(n == 1 ? GL_POINTS : GL_LINE_STRIP, 0, static_cast<GLsizei>(n));
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    if (track) {
        // The colours' alpha is the track's opacity ("Track opacity").
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glLineWidth(width);
        glPointSize(width);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_DOUBLE, 0, v.buffers.points.data());
        glColorPointer(4, GL_FLOAT, 0, v.buffers.colours.data());
        glDrawArrays(n == 1 ? GL_POINTS : GL_LINE_STRIP, 0, static_cast<GLsizei>(n));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_BLEND);
    }
    // Both are reset to 1, because the track may have changed them.
    glLineWidth(1);
    glPointSize(1);
    glPopMatrix();
    // The top of 0.5 matches the half-scaled box.
    draw_instance_name(v, kBoxScale, list);
    return true;
}

}  // namespace zark
