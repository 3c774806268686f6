/*
 * Shared helpers for the per-type drawers: an upright name, grey square and cube frames of
 * half-size 0.5, three orthogonal guide rings, and array drawing of an instance's points and mesh.
 * All draw in the current model-view. The array helpers turn blending and client arrays on and
 * then off again. They set the point size and leave it set.
 */
#include "view3d/gl/vis_parts_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "view3d/gl/text_gl.h"
#include "vis/meshes.h"

namespace zark {

namespace {
constexpr float kHalf = 0.5f;
constexpr float kLabelSize = 0.6f;
constexpr float kFrameGrey = 0.45f;
}  // namespace

// This uses the same upright rebuild as draw_instance_name, with the top fixed at 0.5.
void draw_instance_name_gl(const Visualisation& v, GlyphDrawList& list) {
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glPushMatrix();
    glLoadIdentity();
    glTranslated(m[12], m[13], m[14]);
    glScalef(v.vis_scale, v.vis_scale, v.vis_scale);
    // The name is centred by starting at −width/2: 5 characters give a width of 0.36 and a start
    // of −0.18.
    const float width = static_cast<float>(v.vis_name.size()) * 0.12f * kLabelSize;
    draw_button_label(v.vis_name, -width / 2, kHalf + 0.06f, 0.0f, kLabelSize, GlyphAxes{}, 0.8f, 0.8f, 0.8f, 1.0f,
                      1.0f, list);
    glPopMatrix();
}

void draw_square_frame_gl() {
    glColor4f(kFrameGrey, kFrameGrey, kFrameGrey, 1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex3f(-kHalf, -kHalf, 0.0f);
    glVertex3f(kHalf, -kHalf, 0.0f);
    glVertex3f(kHalf, kHalf, 0.0f);
    glVertex3f(-kHalf, kHalf, 0.0f);
    glEnd();
}

void draw_cube_frame_gl() {
    glColor4f(kFrameGrey, kFrameGrey, kFrameGrey, 1.0f);
    const float s = kHalf;
    // Corners 0 … 3 form the back face at z = −s and 4 … 7 the front. The edges are the back loop,
    // the front loop and four joins.
    const float c[8][3] = {{-s, -s, -s}, {s, -s, -s}, {s, s, -s}, {-s, s, -s},
                           {-s, -s, s},  {s, -s, s},  {s, s, s},  {-s, s, s}};
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    glBegin(GL_LINES);
    for (const auto& e : edges) {
        glVertex3fv(c[e[0]]);
        glVertex3fv(c[e[1]]);
    }
    glEnd();
}

void draw_guide_rings_gl(float r) {
    constexpr int kSteps = 48;
    glColor4f(kFrameGrey, kFrameGrey, kFrameGrey, 1.0f);
    // Plane 0 is xy, plane 1 is xz and plane 2 is yz.
    for (int plane = 0; plane < 3; ++plane) {
        glBegin(GL_LINE_LOOP);
        for (int k = 0; k < kSteps; ++k) {
            const double a = 2 * std::numbers::pi * k / kSteps;
            const float u = static_cast<float>(r * std::cos(a)), w = static_cast<float>(r * std::sin(a));
            if (plane == 0) glVertex3f(u, w, 0);
            else if (plane == 1) glVertex3f(u, 0, w);
            else glVertex3f(0, u, w);
        }
        glEnd();
    }
}

void draw_instance_points_gl(const Visualisation& v) {
    const auto n = static_cast<std::size_t>(std::max(v.point_count, 0));
    // Nothing is drawn unless the buffers hold n xyz doubles and n rgba floats.
    if (n == 0 || v.buffers.points.size() < 3 * n || v.buffers.colours.size() < 4 * n) return;
    glPointSize(static_cast<float>(std::max(v.point_size, 1)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_DOUBLE, 0, v.buffers.points.data());
    glColorPointer(4, GL_FLOAT, 0, v.buffers.colours.data());
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(n));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_BLEND);
}

void draw_instance_mesh_gl(const Visualisation& v, float point_size) {
    const std::size_t n = v.buffers.mesh_vertices.size() / 3;
    // The mesh needs an rgba colour for each vertex, or nothing is drawn.
    if (n == 0 || v.buffers.mesh_colours.size() < 4 * n) return;
    // Any primitive other than points or lines is drawn as quads.
    GLenum mode = GL_QUADS;
    if (v.buffers.mesh_primitive == kMeshPoints) mode = GL_POINTS;
    if (v.buffers.mesh_primitive == kMeshLines) mode = GL_LINES;
    glPointSize(point_size);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, v.buffers.mesh_vertices.data());
    glColorPointer(4, GL_FLOAT, 0, v.buffers.mesh_colours.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(n));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_BLEND);
}

}  // namespace zark
