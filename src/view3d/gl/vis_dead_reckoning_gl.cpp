#include "view3d/gl/vis_dead_reckoning_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "markers/state.h"
#include "vis/dead_reckoning_outputs.h"
#include "view3d/gl/text_gl.h"
#include "view3d/state.h"

namespace zark {

namespace {

// Text in white turns black on the white background.
float text_grey(float v) { return which_3d_bkgd_enabled == 3 ? 1.0f - v : v; }

// The side graphs stand upright whatever the instance's turn: the frame's
// rotation is taken off again (the frame is translate · rotate · uniform
// scale, so multiplying by the rotation's transpose leaves translate · scale).
struct UprightFrame {
    explicit UprightFrame(const Visualisation& v) {
        glPushMatrix();
        std::array<float, 16> t{};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) t[static_cast<std::size_t>(4 * c + r)] = v.view_rotation[static_cast<std::size_t>(4 * r + c)];
        glMultMatrixf(t.data());
    }
    ~UprightFrame() { glPopMatrix(); }
    UprightFrame(const UprightFrame&) = delete;
    UprightFrame& operator=(const UprightFrame&) = delete;
};

std::string number_text(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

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

// The correction hairs: one line per correction from the segment's middle
// track point.
void draw_correction_hairs(const Visualisation& v) {
    const DrResult& r = v.dr_built;
    const std::size_t n = r.hairs.size() / 6;
    if (!v.dr.correction_hairs || n == 0 || r.hair_colours.size() < 8 * n) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(2);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, r.hairs.data());
    glColorPointer(4, GL_FLOAT, 0, r.hair_colours.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(2 * n));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glLineWidth(1);
    glDisable(GL_BLEND);
}

// Badges of bookmark categories shown in the 2D display: a stalk from the
// track up to the label height and a disc there, in the category's colour.
void draw_bookmark_badges(const Visualisation& v) {
    const DrBadges& b = v.dr_built.badges;
    if (!v.dr.bookmark_badges || b.x.size() < 2 * b.category.size()) return;
    const float sign = v.dr.pressure_inverted ? -1.0f : 1.0f;
    constexpr float kDisc = 0.03f;
    constexpr int kSegments = 24;
    for (std::size_t k = 0; k < b.category.size(); ++k) {
        const auto c = static_cast<std::size_t>(b.category[k] - 1);
        if (c >= bookmark_categ_2d_enabled.size() || bookmark_categ_2d_enabled[c] == 0) continue;
        const auto& rgb = bookmark_categ_colour_array[c];
        const float red = rgb[0] / 255.0f, green = rgb[1] / 255.0f, blue = rgb[2] / 255.0f;
        const float x = b.x[2 * k], y = b.y[2 * k], z = b.z[2 * k], top = sign * b.z[2 * k + 1];
        glLineWidth(2);
        glColor4f(red, green, blue, 1.0f);
        glBegin(GL_LINES);
        glVertex3f(x, y, z);
        glVertex3f(x, y, top);
        glEnd();
        // The disc faces the viewer's usual side (the x-z plane), shaded
        // from half to full colour by sin² of the angle round it.
        glBegin(GL_TRIANGLE_FAN);
        glColor4f(red, green, blue, 1.0f);
        glVertex3f(x, y, top);
        for (int s = 0; s <= kSegments; ++s) {
            const double a = 2 * std::numbers::pi * s / kSegments;
            const float shade = static_cast<float>(0.5 + 0.5 * std::sin(a) * std::sin(a));
            glColor4f(red * shade, green * shade, blue * shade, 1.0f);
            glVertex3f(x + kDisc * static_cast<float>(std::cos(a)), y, top + kDisc * static_cast<float>(std::sin(a)));
        }
        glEnd();
    }
    glLineWidth(1);
}

// Points of a side graph from client arrays.
void draw_graph_points(const float* xy, const float* rgba, std::size_t n, float size, GLenum mode) {
    glPointSize(size);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, xy);
    glColorPointer(4, GL_FLOAT, 0, rgba);
    glDrawArrays(mode, 0, static_cast<GLsizei>(n));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPointSize(1);
}

// A pair of axes from (−1, −1) to (1.1, −1) and to (−1, 1.1).
void draw_axes() {
    const float g = text_grey(0.8f);
    glLineWidth(1);
    glColor4f(g, g, g, 1.0f);
    glBegin(GL_LINE_STRIP);
    glVertex2f(-1.0f, 1.1f);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.1f, -1.0f);
    glEnd();
}

constexpr float kGraphText = 0.5f;      // glyph scale of titles
constexpr float kGraphNumbers = 0.4f;   // glyph scale of axis limits
constexpr GlyphAxes kUpwards{{1, 0, 2}, {-1, 1, 1}};  // text read bottom to top

// VeDBA against GPS speed, 2.7 instance scales to the left, upright.
void draw_speed_graph(const Visualisation& v, GlyphDrawList& list) {
    const DrSpeedGraph& g = v.dr_built.speed_graph;
    const std::size_t n = g.points.size() / 2;
    if (!v.dr.show_speed_graph || g.colours.size() < 4 * n) return;
    UprightFrame upright(v);
    glTranslatef(-2.7f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw_axes();
    if (n > 0) draw_graph_points(g.points.data(), g.colours.data(), n, 5, GL_POINTS);
    glDisable(GL_BLEND);
    const float t = text_grey(1.0f);
    draw_button_label("VeDBA, g", -0.3f, -1.28f, 0, kGraphText, GlyphAxes{}, t, t, t, 1, 1, list);
    draw_button_label("GPS speed m/s", -0.5f, 1.25f, 0, kGraphText, kUpwards, t, t, t, 1, 1, list);
    const float l = text_grey(0.7f);
    draw_button_label(number_text(g.limits[0], 5), -1.0f, -1.14f, 0, kGraphNumbers, GlyphAxes{}, l, l, l, 1, 1, list);
    draw_button_label(number_text(g.limits[1], 5), 0.8f, -1.14f, 0, kGraphNumbers, GlyphAxes{}, l, l, l, 1, 1, list);
    draw_button_label(number_text(g.limits[2], 7), -1.0f, 1.08f, 0, kGraphNumbers, kUpwards, l, l, l, 1, 1, list);
    draw_button_label(number_text(g.limits[3], 7), 0.8f, 1.08f, 0, kGraphNumbers, kUpwards, l, l, l, 1, 1, list);
}

// The bearing and range errors of the corrections, left of the speed graph's
// place by the graph's offset, in its scale and stretch.
void draw_error_graph(const Visualisation& v, GlyphDrawList& list) {
    const DrErrorGraph& g = v.dr_built.error_graph;
    const auto n = static_cast<std::size_t>(std::max(g.count, 0));
    if (!v.dr.error_graph || n == 0 || g.points.size() < 4 * n || g.colours.size() < 8 * n) return;
    UprightFrame upright(v);
    glTranslated(-2.7 - v.dr.error_graph_offset, 0.0, 0.0);
    glScaled(v.dr.error_graph_scale * v.dr.error_graph_aspect, v.dr.error_graph_scale, 1.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw_axes();
    for (std::size_t s = 0; s < 2; ++s) {
        draw_graph_points(g.points.data() + 2 * n * s, g.colours.data() + 4 * n * s, n, 5, GL_POINTS);
        draw_graph_points(g.points.data() + 2 * n * s, g.colours.data() + 4 * n * s, n, 1, GL_LINE_STRIP);
    }
    // The reference lines at the mean errors: green for bearing, red for range.
    glLineWidth(2);
    glBegin(GL_LINES);
    glColor4f(0, 1, 0, 1);
    glVertex2d(-1.0, g.mean_bearing);
    glVertex2d(1.0, g.mean_bearing);
    glColor4f(1, 0, 0, 1);
    glVertex2d(-1.0, g.mean_range);
    glVertex2d(1.0, g.mean_range);
    glEnd();
    glLineWidth(1);
    glDisable(GL_BLEND);
    const float t = text_grey(1.0f);
    draw_button_label("Time", -0.15f, -1.2f, 0, kGraphText, GlyphAxes{}, t, t, t, 1, 1, list);
    draw_button_label("Bearing (G) error", -1.0f, 1.3f, 0, kGraphText, GlyphAxes{}, 0, 1, 0, 1, 1, list);
    draw_button_label("Range (R) error", -1.0f, 1.18f, 0, kGraphText, GlyphAxes{}, 0.8f, 0.2f, 0.3f, 1, 1, list);
}

// The scale bar along the front of the floor, labelled with the metres it spans.
void draw_scale_bar(const Visualisation& v, GlyphDrawList& list) {
    if (!v.dr.scale_bar || v.dr_built.point_count <= 0) return;
    const float length = std::clamp(v.dr.scale_bar_length, 0.2f, 4.0f);
    const float floor = -static_cast<float>(v.dr.vertical_scale) / 100.0f;
    const float w = text_grey(1.0f);
    glLineWidth(3);
    glColor4f(w, w, w, 1.0f);
    glBegin(GL_LINES);
    glVertex3f(-1.0f, -0.95f, floor);
    glVertex3f(-1.0f + length / 2, -0.95f, floor);
    glEnd();
    glLineWidth(1);
    draw_button_label(dr_scale_bar_label(v.dr_built.scene_width_m, length), -1.0f, -1.05f, floor, 0.4f, GlyphAxes{},
                      w, w, w, 1, 1, list);
}

// The date and time of the range's ends under the box: start on the left,
// stop on the right a line lower.
void draw_time_labels(const Visualisation& v, GlyphDrawList& list) {
    const DrResult& r = v.dr_built;
    if (r.start_label.empty()) return;
    UprightFrame upright(v);
    constexpr float size = 0.33f;
    const float g = text_grey(0.6f);
    draw_button_label(r.start_label, -1.0f, -1.12f, 0, size, GlyphAxes{}, g, g, g, 1, 1, list);
    const float width = static_cast<float>(r.stop_label.size()) * 0.12f * size;
    draw_button_label(r.stop_label, 1.0f - width, -1.2f, 0, size, GlyphAxes{}, g, g, g, 1, 1, list);
}

}  // namespace

bool draw_dead_reckoning_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 11) return false;
    draw_track(v);
    draw_scale_bar(v, list);
    draw_correction_hairs(v);
    draw_bookmark_badges(v);
    draw_speed_graph(v, list);
    draw_error_graph(v, list);
    draw_time_labels(v, list);
    return true;
}

}  // namespace zark
