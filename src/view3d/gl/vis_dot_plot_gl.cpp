/*
 * Draws instance types 0, 1 and 2 in the instance's current frame. Each case of
 * draw_dot_plot_instance calls the shared frame and point helpers, then local helpers for the
 * white-line marker, time labels, cluster nodes and centroid. Every case ends with the name drawn
 * upright through draw_instance_name, which keeps only the translation of the model-view. Other
 * types return false with nothing drawn.
 */
#include "view3d/gl/vis_parts_gl.h"
#include "view3d/gl/vis_dot_plot_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "view3d/gl/text_gl.h"
#include "vis/dot_plot.h"

namespace zark {

namespace {

constexpr float kHalf = 0.5f;          // the plot spans ±0.5 in instance units
constexpr float kLabelSize = 0.6f;   // glyph scale: letters 0.084 units tall


// Vertical marker through the first point at or after the left white line.
void draw_white_line_marker(const Visualisation& v) {
    // The bounds test keeps white_line_point a valid point index before the buffer read.
    if (!v.track_white_line || v.white_line_point < 0 || v.white_line_point >= v.point_count) return;
    // The marker's x is the first value of that point's xyz triple in the flat buffer.
    const double x = v.buffers.points[3 * static_cast<std::size_t>(v.white_line_point)];
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    glVertex3d(x, -kHalf, 0.0);
    glVertex3d(x, kHalf, 0.0);
    glEnd();
}

void draw_time_labels(const Visualisation& v, GlyphDrawList& list) {
    // Start on the left under the frame, stop on the right a line lower.
    const float size = kLabelSize * 0.55f;
    draw_button_label(v.start_label, -kHalf, -kHalf - 0.08f, 0.0f, size, GlyphAxes{}, 0.6f, 0.6f, 0.6f, 1.0f, 1.0f,
                      list);
    // Width is estimated as characters × 0.12 × size. For example, 10 characters at size 0.33 give
    // 0.396, so the stop label ends at the right edge, 0.5.
    const float width = static_cast<float>(v.stop_label.size()) * 0.12f * size;
    draw_button_label(v.stop_label, kHalf - width, -kHalf - 0.16f, 0.0f, size, GlyphAxes{}, 0.6f, 0.6f, 0.6f, 1.0f,
                      1.0f, list);
}

void draw_nodes(const Visualisation& v) {
    // Nodes are drawn only while clustering is on and cluster_mode is 0 or 1.
    if (!v.clustering_on || v.cluster_mode >= 2) return;
    const auto& colours = kmeans_node_colour();
    // Clamping keeps n inside the colour table and the node arrays.
    const int k = std::clamp(v.node_count, 0, kMaxClusterNodes);
    for (int n = 0; n < k; ++n) {
        // highlighted_node counts from 1, so node n matches when n + 1 equals it. Its cross has
        // half-size 0.05 against 0.03 for the others.
        const float s = (v.highlight_node_on && n + 1 == v.highlighted_node) ? 0.05f : 0.03f;
        // The table holds four floats per node. Red, green and blue are capped at 1, and alpha is
        // forced to 1.
        glColor4f(std::min(colours[4 * n], 1.0f), std::min(colours[4 * n + 1], 1.0f), std::min(colours[4 * n + 2], 1.0f),
                  1.0f);
        glBegin(GL_LINES);
        glVertex3f(v.node_x[n] - s, v.node_y[n], v.node_z[n]);
        glVertex3f(v.node_x[n] + s, v.node_y[n], v.node_z[n]);
        glVertex3f(v.node_x[n], v.node_y[n] - s, v.node_z[n]);
        glVertex3f(v.node_x[n], v.node_y[n] + s, v.node_z[n]);
        glVertex3f(v.node_x[n], v.node_y[n], v.node_z[n] - s);
        glVertex3f(v.node_x[n], v.node_y[n], v.node_z[n] + s);
        glEnd();
    }
}

void draw_centroid(const Visualisation& v) {
    if (!v.exclusion_on) return;
    glPushMatrix();
    glTranslated(v.centroid_x, v.centroid_y, v.centroid_z);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float s = 0.02f;
    glBegin(GL_LINES);
    glVertex3f(-s, 0, 0); glVertex3f(s, 0, 0);
    glVertex3f(0, -s, 0); glVertex3f(0, s, 0);
    glVertex3f(0, 0, -s); glVertex3f(0, 0, s);
    glEnd();
    // The exclusion sphere, as a wire sphere of the exclusion diameter.
    GLUquadric* q = gluNewQuadric();
    // If gluNewQuadric returns null, the sphere is skipped and the matrix is still popped.
    if (q != nullptr) {
        gluQuadricDrawStyle(q, GLU_LINE);
        glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
        // The radius is half of exclusion_radius, which is used as the diameter.
        gluSphere(q, v.exclusion_radius * 0.5, 16, 12);
        gluDeleteQuadric(q);
    }
    glPopMatrix();
}

}  // namespace

// The name above the instance, kept upright: drawn without the instance's
// turn, at its place and scale.
void draw_instance_name(const Visualisation& v, float top, GlyphDrawList& list) {
    GLdouble m[16];
    // Elements 12 … 14 of the column-major matrix hold its translation.
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glPushMatrix();
    // Rebuilding from the identity with only that translation and a uniform scale drops the
    // instance's turn, so the text stays upright.
    glLoadIdentity();
    glTranslated(m[12], m[13], m[14]);
    glScalef(v.vis_scale, v.vis_scale, v.vis_scale);
    const float width = static_cast<float>(v.vis_name.size()) * 0.12f * kLabelSize;
    draw_button_label(v.vis_name, -width / 2, top + 0.06f, 0.0f, kLabelSize, GlyphAxes{}, 0.8f, 0.8f, 0.8f, 1.0f,
                      1.0f, list);
    glPopMatrix();
}

bool draw_dot_plot_instance(const Visualisation& v, GlyphDrawList& list) {
    switch (v.vis_type) {
    case 0:
        draw_square_frame_gl();
        draw_instance_name(v, kHalf, list);
        return true;
    case 1:
        draw_square_frame_gl();
        draw_instance_points_gl(v);
        draw_white_line_marker(v);
        draw_time_labels(v, list);
        draw_instance_name(v, kHalf, list);
        return true;
    case 2:
        draw_cube_frame_gl();
        draw_instance_points_gl(v);
        draw_nodes(v);
        draw_centroid(v);
        draw_instance_name(v, kHalf, list);
        return true;
    default:
        return false;
    }
}

}  // namespace zark
