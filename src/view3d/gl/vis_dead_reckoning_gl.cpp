#include "view3d/gl/vis_dead_reckoning_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>

#include "gps/state.h"
#include "markers/state.h"
#include "view3d/dead_reckoning_layers.h"
#include "vis/colour_maps.h"
#include "vis/dead_reckoning_outputs.h"
#include "vis/dead_reckoning_whole_file.h"
#include "view3d/gl/text_gl.h"
#include "view3d/gl/vis_dead_reckoning_files_gl.h"
#include "view3d/state.h"
#include "core/state.h"
#include "channels/state.h"

namespace zark {

namespace {

long client_array_draws = 0;

// Every array of the drawing goes to GL in one call through here, so the
// calls can be counted.
void draw_client_arrays(GLenum mode, GLint first, GLsizei count) {
    ++client_array_draws;
    glDrawArrays(mode, first, count);
}
void draw_client_elements(GLenum mode, GLsizei count, const GLuint* indices) {
    ++client_array_draws;
    glDrawElements(mode, count, GL_UNSIGNED_INT, indices);
}

// Draws `count` vertices of `dims` coordinates, each with its RGBA colour,
// from client arrays in one call.
void draw_coloured(GLenum mode, GLint dims, GLenum vertex_type, const void* vertices, GLenum colour_type,
                   const void* colours, GLsizei count) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(dims, vertex_type, 0, vertices);
    glColorPointer(4, colour_type, 0, colours);
    draw_client_arrays(mode, 0, count);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Text in white turns black on the white background.
float text_grey(float v) { return which_3d_bkgd_enabled == 3 ? 1.0f - v : v; }

// The side graphs stand upright whatever the instance's turn: the frame's
// rotation is taken off again (the frame is translate · rotate · uniform
// scale, so multiplying by the rotation's transpose leaves translate · scale).
struct UprightFrame {
    explicit UprightFrame(const Visualisation& v) {
        glPushMatrix();
        if (dr_seen_from_above(v)) return;  // the frame has no turn to take off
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

// The track point at the left white line, white and 8 pixels larger.
void draw_white_line_point(const Visualisation& v, const DrResult& r, std::size_t n, float width) {
    if (!v.dr.show_white_line || r.white_line_point < 0 || static_cast<std::size_t>(r.white_line_point) >= n) return;
    glPointSize(width + 8);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_POINTS);
    glVertex3dv(r.scene.data() + 3 * static_cast<std::size_t>(r.white_line_point));
    glEnd();
}

void draw_track(const Visualisation& v) {
    const DrResult& r = v.dr_built;
    const auto n = static_cast<std::size_t>(std::max(r.point_count, 0));
    if (n == 0 || r.scene.size() < 3 * n || r.colours.size() < 4 * n) return;
    const float width = static_cast<float>(std::max(v.point_size, 1));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(width);
    glPointSize(width);
    // A track of one point (an animal that did not move) shows as a point.
    draw_coloured(n == 1 ? GL_POINTS : GL_LINE_STRIP, 3, GL_DOUBLE, r.scene.data(), GL_FLOAT, r.colours.data(),
                  static_cast<GLsizei>(n));
    draw_white_line_point(v, r, n, width);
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
    draw_coloured(GL_LINES, 3, GL_FLOAT, r.hairs.data(), GL_FLOAT, r.hair_colours.data(), static_cast<GLsizei>(2 * n));
    glLineWidth(1);
    glDisable(GL_BLEND);
}

// A badge's name: the category's name in the stroke font inside an outline
// with semicircular ends, in the category colour × 0.8, standing up in the
// x-z plane beside the disc and turned with the view about z so it faces
// the viewer.
void draw_badge_label(const Visualisation& v, std::string_view name, float x, float y, float top,
                      const std::array<float, 3>& rgb, GlyphDrawList& list) {
    constexpr float kSize = 0.2f, kRadius = 0.03f;
    const float red = rgb[0] * 0.8f, green = rgb[1] * 0.8f, blue = rgb[2] * 0.8f;
    glPushMatrix();
    glTranslatef(x, y, top);
    glRotatef(static_cast<float>(v.view_angle_z), 0, 0, 1);
    glRotatef(90, 1, 0, 0);  // glyph y up the scene's z
    const float left = 0.05f, width = static_cast<float>(name.size()) * 0.12f * kSize;
    glColor4f(red, green, blue, 1.0f);
    glLineWidth(1);
    glBegin(GL_LINE_LOOP);
    constexpr int kArc = 12;
    for (int s = 0; s <= kArc; ++s) {  // the right end, bottom to top
        const double a = -std::numbers::pi / 2 + std::numbers::pi * s / kArc;
        glVertex3f(left + width + kRadius * static_cast<float>(std::cos(a)), kRadius * static_cast<float>(std::sin(a)), 0);
    }
    for (int s = 0; s <= kArc; ++s) {  // the left end, top to bottom
        const double a = std::numbers::pi / 2 + std::numbers::pi * s / kArc;
        glVertex3f(left + kRadius * static_cast<float>(std::cos(a)), kRadius * static_cast<float>(std::sin(a)), 0);
    }
    glEnd();
    draw_button_label(name, left, -kRadius / 2, 0, kSize, GlyphAxes{}, red, green, blue, 1, 1, list);
    glPopMatrix();
}

// Badges of bookmark categories shown in the 2D display: a stalk from the
// track up to the label height and a disc there, in the category's colour.
void draw_bookmark_badges(const Visualisation& v, GlyphDrawList& list) {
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
        if (v.dr.badge_labels) draw_badge_label(v, bookmark_category_names[c], x, y, top, {red, green, blue}, list);
    }
    glLineWidth(1);
}

// Points of a side graph from client arrays.
void draw_graph_points(const float* xy, const float* rgba, std::size_t n, float size, GLenum mode) {
    glPointSize(size);
    draw_coloured(mode, 2, GL_FLOAT, xy, GL_FLOAT, rgba, static_cast<GLsizei>(n));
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


// ---- the layers below the track's own ----

void blend_on() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

float floor_level(const Visualisation& v) {
    return (v.dr.pressure_inverted ? 1.0f : -1.0f) * static_cast<float>(v.dr.vertical_scale) / 100.0f;
}

// The whole-file overview: every kept point grey, the first 1,000,000 green
// beyond that many, the chosen chunk yellow, then one line per chunk above
// the plot (green: shown, red: not) and the selection indicator.
void draw_overview(const Visualisation& v) {
    const DrWholeFileArrays& a = dr_whole_file;
    const std::vector<float>& points = a.acc.empty() || a.mag.size() >= a.acc.size() ? a.mag : a.acc;
    const std::size_t n = points.size() / 6;
    if (n == 0) return;
    constexpr std::size_t kChunk = 1000000;
    blend_on();
    glPointSize(static_cast<float>(std::max(v.point_size, 1)));
    // The chosen chunk: minus the spheres' place (0 or below).
    const std::size_t chunk = static_cast<std::size_t>(std::max<std::int64_t>(0, -v.dr_whole_file_sphere_position));
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), points.data());
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    draw_client_arrays(GL_POINTS, 0, static_cast<GLsizei>(n));
    if (n > kChunk) {
        glColor4f(0.5f, 1.0f, 0.5f, 0.5f);
        draw_client_arrays(GL_POINTS, 0, static_cast<GLsizei>(kChunk));
    }
    const std::size_t first = std::min(chunk * kChunk, n);
    const std::size_t last = std::min(first + kChunk, n);
    if (last > first) {
        glColor4f(1.0f, 1.0f, 0.0f, 0.5f);
        draw_client_arrays(GL_POINTS, static_cast<GLint>(first), static_cast<GLsizei>(last - first));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    const std::size_t chunks = (n + kChunk - 1) / kChunk;
    glLineWidth(1);
    glBegin(GL_LINES);
    for (std::size_t k = 0; k < chunks; ++k) {
        const bool shown = k < a.loaded_select.size() && a.loaded_select[k];
        glColor4f(shown ? 0.0f : 1.0f, shown ? 1.0f : 0.0f, 0.0f, 1.0f);
        const float x = -1.0f + 2.0f * static_cast<float>(k) / static_cast<float>(chunks);
        glVertex2f(x, 1.0f);
        glVertex2f(x, 1.2f);
    }
    glEnd();
    const std::size_t lines = a.indicator.size() / 4;
    if (lines > 0 && a.indicator_colours.size() >= 8 * lines) {
        glLineWidth(2);
        draw_coloured(GL_LINES, 2, GL_FLOAT, a.indicator.data(), GL_FLOAT, a.indicator_colours.data(),
                      static_cast<GLsizei>(2 * lines));
    }
    glLineWidth(1);
    glPointSize(1);
    glDisable(GL_BLEND);
}

// The elevation mesh under the track: its triangles in their colours, the
// heights stretched by the vertical scale.
void draw_terrain(const Visualisation& v) {
    const auto n = static_cast<std::size_t>(std::max(elevation_vertices, 0));
    if (n == 0 || elev_vertices.size() < 3 * n || elev_vertices_col.size() < 4 * n) return;
    blend_on();
    glPushMatrix();
    glScalef(1, 1, static_cast<float>(v.dr.vertical_scale) * 0.03f);
    draw_coloured(GL_TRIANGLES, 3, GL_DOUBLE, elev_vertices.data(), GL_DOUBLE, elev_vertices_col.data(),
                  static_cast<GLsizei>(n));
    glPopMatrix();
    glDisable(GL_BLEND);
}

void filled_disc(float cx, float cy, float z, float radius, int segments) {
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(cx, cy, z);
    for (int s = 0; s <= segments; ++s) {
        const double a = 2 * std::numbers::pi * s / segments;
        glVertex3f(cx + radius * static_cast<float>(std::cos(a)), cy + radius * static_cast<float>(std::sin(a)), z);
    }
    glEnd();
}

// The turning points: a disc at each marker; with a selected one under
// interrogation, a grey leader to its information box and, below that, the
// track between it and the next as grey points with the middle one marked.
void draw_turning_points(const Visualisation& v, GlyphDrawList& list) {
    const std::size_t markers =
        std::min({show_turning_points_x.size(), show_turning_points_y.size(), show_turning_points_z.size()});
    const float radius = std::max(v.dr_tp_marker_size, 0.01f);
    const int segments = std::max(v.circle_segments, 3) * 2;
    blend_on();
    glColor4f(1.0f, 0.3f, 0.4f, 1.0f);
    for (std::size_t k = 0; k < markers; ++k)
        filled_disc(show_turning_points_x[k], show_turning_points_y[k], show_turning_points_z[k], radius, segments);
    const std::optional<DrTurningPointInfo> info = v.dr_tp_interrogate ? dr_selected_turning_point(v) : std::nullopt;
    if (!info) {
        glDisable(GL_BLEND);
        return;
    }
    const auto k = static_cast<std::size_t>(v.dr_tp_selected);
    const float mx = show_turning_points_x[k], my = show_turning_points_y[k], mz = show_turning_points_z[k];
    const std::vector<std::string> lines = dr_turning_point_info_lines(*info);
    constexpr float kWidth = 0.8f, kPitch = 0.06f, kText = 0.25f;
    const float left = mx + 0.2f, top = my + 0.2f;
    const float bottom = top - kPitch * static_cast<float>(lines.size() + 1);
    glLineWidth(1);
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    glBegin(GL_LINES);
    glVertex3f(mx, my, mz);
    glVertex3f(left, top, mz);
    glEnd();
    const auto box = [&](float y0, float y1) {
        glColor4f(0.05f, 0.05f, 0.05f, 1.0f);
        glBegin(GL_QUADS);
        glVertex3f(left, y1, mz), glVertex3f(left + kWidth, y1, mz), glVertex3f(left + kWidth, y0, mz), glVertex3f(left, y0, mz);
        glEnd();
        glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
        glBegin(GL_LINE_LOOP);
        glVertex3f(left, y1, mz), glVertex3f(left + kWidth, y1, mz), glVertex3f(left + kWidth, y0, mz), glVertex3f(left, y0, mz);
        glEnd();
    };
    box(bottom, top);
    const float t = text_grey(1.0f);
    for (std::size_t l = 0; l < lines.size(); ++l)
        draw_button_label(lines[l], left + 0.02f, top - kPitch * static_cast<float>(l + 1), mz + 0.001f, kText,
                          GlyphAxes{}, t, t, t, 1, 1, list);
    // The track to the next turning point, in a box as wide below.
    const std::size_t plotted = turning_point_badge_plot.size() / 2;
    if (plotted == 0) {
        glDisable(GL_BLEND);
        return;
    }
    const float plot_top = bottom - 0.02f, plot_bottom = plot_top - kWidth;
    box(plot_bottom, plot_top);
    const float cx = left + kWidth / 2, cy = (plot_top + plot_bottom) / 2;
    glPushMatrix();
    glTranslatef(cx, cy, mz + 0.001f);
    glPointSize(4);
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, turning_point_badge_plot.data());
    draw_client_arrays(GL_POINTS, 0, static_cast<GLsizei>(plotted));
    glDisableClientState(GL_VERTEX_ARRAY);
    const float* middle = turning_point_badge_plot.data() + 2 * (plotted / 2);
    glPointSize(6);
    glColor4f(0.8f, 0.3f, 0.1f, 1.0f);
    glBegin(GL_POINTS);
    glVertex2f(middle[0], middle[1]);
    glEnd();
    glPopMatrix();
    glPointSize(1);
    glDisable(GL_BLEND);
}

// The transform in use (modelview, projection, viewport), which decides
// which parts of a long array reach the picture.
struct Transform {
    std::array<double, 16> modelview{}, projection{};
    std::array<GLint, 4> viewport{};
    bool operator==(const Transform&) const = default;
};
Transform transform_in_use() {
    static_assert(sizeof(GLint) == sizeof(int) && sizeof(GLuint) == sizeof(std::uint32_t));
    Transform t;
    glGetDoublev(GL_MODELVIEW_MATRIX, t.modelview.data());
    glGetDoublev(GL_PROJECTION_MATRIX, t.projection.data());
    glGetIntegerv(GL_VIEWPORT, t.viewport.data());
    return t;
}

// The vertices (`dims` doubles each) and colours (4 floats each) of a build's
// array at `indices`, copied out in that order so they draw as plain arrays:
// GL then takes only these, not the whole array the indices point into.
struct PickedVertices {
    std::vector<double> vertices;
    std::vector<float> colours;
    void pick(const std::vector<std::uint32_t>& indices, const double* from, int dims, const float* colours_from) {
        pick(indices, indices, from, dims, colours_from);
    }
    // Vertex i at `at`[i] in the colour at `colour_of`[i].
    void pick(const std::vector<std::uint32_t>& at, const std::vector<std::uint32_t>& colour_of, const double* from,
              int dims, const float* colours_from) {
        const auto d = static_cast<std::size_t>(dims);
        const std::size_t count = std::min(at.size(), colour_of.size());
        vertices.resize(d * count);
        colours.resize(4 * count);
        for (std::size_t i = 0; i < count; ++i) {
            std::copy_n(from + d * at[i], d, vertices.data() + d * i);
            std::copy_n(colours_from + 4 * static_cast<std::size_t>(colour_of[i]), 4, colours.data() + 4 * i);
        }
    }
    GLsizei count(int dims) const { return static_cast<GLsizei>(vertices.size() / static_cast<std::size_t>(dims)); }
};

// The shadow's points, kept per build, colour mode and transform: the
// track's points where a run inside one window pixel (and, in the track's
// colours, within one colour level) ends or starts (see
// dr_line_strip_points_by_pixel), with their colours. A track has many more
// points than the pixels it crosses, and a run of them inside one pixel
// draws that pixel's own short line.
struct KeptShadow {
    std::uint64_t serial = 0;
    const double* data = nullptr;
    const float* colours = nullptr;
    bool mono = false;
    std::size_t n = 0;
    Transform transform;
    PickedVertices picked;
};
const PickedVertices& shadow_points(KeptShadow& kept, const DrResult& r, std::size_t n, bool mono) {
    const Transform t = transform_in_use();
    if (kept.serial == r.build_serial && r.build_serial != 0 && kept.data == r.scene.data() &&
        kept.colours == r.colours.data() && kept.mono == mono && kept.n == n && kept.transform == t)
        return kept.picked;
    kept.serial = r.build_serial, kept.data = r.scene.data(), kept.colours = r.colours.data(), kept.n = n;
    kept.mono = mono, kept.transform = t;
    // In one colour, the runs need not follow the track's colours.
    const DrStripVertices points = dr_line_strip_points_by_pixel(
        r.scene, mono ? std::span<const float>{} : std::span<const float>(r.colours), n, t.modelview, t.projection,
        t.viewport);
    kept.picked.pick(points.point, points.colour, r.scene.data(), 3, r.colours.data());
    return kept.picked;
}

// The shadow: the track's x and y on the floor, in its colours or one colour.
void draw_shadow(const Visualisation& v) {
    const DrResult& r = v.dr_built;
    const auto n = static_cast<std::size_t>(std::max(r.point_count, 0));
    if (n == 0 || r.scene.size() < 3 * n || r.colours.size() < 4 * n) return;
    blend_on();
    const float width = static_cast<float>(std::max(v.point_size, 1));
    glLineWidth(width);
    glPointSize(width);
    glPushMatrix();
    glTranslatef(0, 0, floor_level(v));
    glScalef(1, 1, 0);  // every point at the floor's height
    static KeptShadow kept;
    const PickedVertices& shadow = shadow_points(kept, r, n, v.dr.shadow_mono);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_DOUBLE, 0, shadow.vertices.data());
    if (v.dr.shadow_mono) {
        const auto& c = v.dr.shadow_colour;
        glColor4f(c[0], c[1], c[2], 1.0f);
    } else {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, shadow.colours.data());
    }
    draw_client_arrays(n == 1 ? GL_POINTS : GL_LINE_STRIP, 0, shadow.count(3));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    draw_white_line_point(v, r, n, width);
    glPopMatrix();
    glLineWidth(1);
    glPointSize(1);
    glDisable(GL_BLEND);
}

// The triangles of a strip of the build (the height graph or the curtain)
// that reach a pixel centre under the transform in use. The track has many
// more points than the pixels it spans, and a sliver that holds no pixel
// centre gives no fragment, so drawing only the others (each triangle whole,
// with its own vertices) gives the same pixels. Their vertices and colours
// are copied out, kept per strip until the track is built again or the
// transform or viewport changes.
struct KeptTriangles {
    std::uint64_t serial = 0;
    const double* data = nullptr;
    const float* colours = nullptr;
    std::size_t n = 0;
    Transform transform;
    PickedVertices picked;
};
const PickedVertices& strip_triangles(KeptTriangles& kept, const DrResult& r, const std::vector<double>& strip,
                                      const std::vector<float>& colours, int values_per_vertex, std::size_t n) {
    const Transform t = transform_in_use();
    if (kept.serial == r.build_serial && r.build_serial != 0 && kept.data == strip.data() &&
        kept.colours == colours.data() && kept.n == n && kept.transform == t)
        return kept.picked;
    kept.serial = r.build_serial, kept.data = strip.data(), kept.colours = colours.data(), kept.n = n;
    kept.transform = t;
    const std::vector<std::uint32_t> indices =
        dr_strip_triangles_covering_pixels(strip, values_per_vertex, n, t.modelview, t.projection, t.viewport);
    kept.picked.pick(indices, strip.data(), values_per_vertex, colours.data());
    return kept.picked;
}

// Draws the picked triangles of a strip in one call.
void draw_picked_triangles(const PickedVertices& p, int dims) {
    draw_coloured(GL_TRIANGLES, dims, GL_DOUBLE, p.vertices.data(), GL_FLOAT, p.colours.data(), p.count(dims));
}

// The curtain from the track down to the floor: its strip's triangles that
// reach a pixel centre, in one call.
void draw_curtain(const Visualisation& v) {
    const DrResult& r = v.dr_built;
    const auto n = static_cast<std::size_t>(std::max(r.point_count, 0));
    if (n < 2 || r.stack.size() < 6 * n || r.stack_colours.size() < 8 * n) return;
    blend_on();
    static KeptTriangles kept;
    draw_picked_triangles(strip_triangles(kept, r, r.stack, r.stack_colours, 3, n), 3);
    glDisable(GL_BLEND);
}

// Grey stalks from every n-th point down to the floor (the caller draws them
// only above 500 points).
void draw_stalks(const Visualisation& v) {
    const DrResult& r = v.dr_built;
    const auto n = static_cast<std::size_t>(std::max(r.point_count, 0));
    if (r.stack.size() < 6 * n) return;
    const auto step = static_cast<std::size_t>(std::max(v.dr.stack_thinning, 10));
    static std::vector<GLuint> indices;
    indices.clear();
    for (std::size_t k = 0; k < n; k += step) {
        indices.push_back(static_cast<GLuint>(2 * k));
        indices.push_back(static_cast<GLuint>(2 * k + 1));
    }
    if (indices.empty()) return;
    blend_on();
    const float g = which_3d_bkgd_enabled == 3 ? 0.7f : 0.5f;
    glColor4f(g, g, g, 0.5f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_DOUBLE, 0, r.stack.data());
    draw_client_elements(GL_LINES, static_cast<GLsizei>(indices.size()), indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_BLEND);
}

void circle(float cx, float cy, float z, float radius, int segments) {
    glBegin(GL_LINE_LOOP);
    for (int s = 0; s < segments; ++s) {
        const double a = 2 * std::numbers::pi * s / segments;
        glVertex3f(cx + radius * static_cast<float>(std::cos(a)), cy + radius * static_cast<float>(std::sin(a)), z);
    }
    glEnd();
}

// The wind/current control at the centre plus its offset.
void draw_wind(const Visualisation& v, GlyphDrawList& list) {
    const bool selected = which_3d_dr_wind_vector_selected != 0 || which_3d_dr_wind_vector_selected_ready;
    const float cx = static_cast<float>(v.dr_wind_offset_x), cy = static_cast<float>(v.dr_wind_offset_y);
    UprightFrame upright(v);
    glLineWidth(selected ? 2.0f : 1.0f);
    glColor4f(selected ? 1.0f : 0.5f, selected ? 1.0f : 0.5f, 0.1f, 1.0f);
    circle(cx, cy, 0, 0.05f, 24);
    glColor4f(0.1f, selected ? 1.0f : 0.5f, selected ? 1.0f : 0.5f, 1.0f);
    circle(cx, cy, 0, 0.6f, 72);
    const double a = v.dr_wind_direction * std::numbers::pi / 180.0;
    const double length = v.dr_wind_speed * 1000.0;
    glColor4f(0.2f, 1.0f, 0.5f, 1.0f);
    glBegin(GL_LINES);
    glVertex3f(cx, cy, 0);
    glVertex3f(cx + static_cast<float>(length * std::sin(a)), cy + static_cast<float>(length * std::cos(a)), 0);
    glEnd();
    glLineWidth(1);
    const float t = text_grey(1.0f);
    const char* hints[3] = {"Hold Ctrl and move mouse to adjust wind/current vector",
                            "Hold Shift and move mouse to adjust wind/vector control position",
                            "Click small circle to select / right click anywhere to end"};
    for (int k = 0; k < 3; ++k)
        draw_button_label(hints[k], cx - 0.6f, cy - 0.7f - 0.06f * static_cast<float>(k), 0, 0.25f, GlyphAxes{}, t, t, t,
                          1, 1, list);
    char text[96];
    std::snprintf(text, sizeof text, "%.1f deg  %.4g", v.dr_wind_direction,
                  v.dr_wind_speed * global_sampling_freq * v.dr.wind_multiplier);
    draw_button_label(text, cx - 0.6f, cy + 0.65f, 0, 0.3f, GlyphAxes{}, t, t, t, 1, 1, list);
}

// The height graph below the centre, left by its offset, upright.
void draw_height_graph(const Visualisation& v, GlyphDrawList& list) {
    const DrResult& r = v.dr_built;
    const auto n = static_cast<std::size_t>(std::max(r.point_count, 0));
    if (n < 2 || r.height_map.size() < 4 * n || r.height_map_colours.size() < 8 * n) return;
    UprightFrame upright(v);
    glTranslatef(-v.dr.height_graph_offset, -0.5f, 0);
    blend_on();
    static KeptTriangles kept;
    draw_picked_triangles(strip_triangles(kept, r, r.height_map, r.height_map_colours, 2, n), 2);
    const float g = text_grey(0.8f);
    glColor4f(g, g, g, 1.0f);
    glBegin(GL_LINE_STRIP);
    glVertex2f(-1.0f, 1.02f);
    glVertex2f(-1.0f, 0.0f);
    glVertex2f(1.0f, 0.0f);
    glVertex2f(1.0f, 1.02f);
    glEnd();
    glDisable(GL_BLEND);
    const float t = text_grey(1.0f);
    draw_button_label(v.dr.graph_mode == 1 ? "Time, linear when moving" : "Distance, proportional when moving", -0.6f,
                      -0.12f, 0, kGraphText, GlyphAxes{}, t, t, t, 1, 1, list);
}

// Grid lines on one plate at height z, `divisions` + 1 each way.
void grid_plate(float z, int divisions) {
    const int d = std::max(divisions, 1);
    glBegin(GL_LINES);
    for (int k = 0; k <= d; ++k) {
        const float p = -1.0f + 2.0f * static_cast<float>(k) / static_cast<float>(d);
        glVertex3f(p, -1.06f, z);
        glVertex3f(p, 1.06f, z);
        glVertex3f(-1.06f, p, z);
        glVertex3f(1.06f, p, z);
    }
    glEnd();
}

std::string degree_label(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 12), value);
    return buf;
}

// The coordinate grid with its labels along the two edges facing the viewer.
void draw_grid(const Visualisation& v, GlyphDrawList& list) {
    const DrSettings& s = v.dr;
    const float plate = (v.view_angle_x < -90 ? 1.0f : -1.0f) * static_cast<float>(s.vertical_scale) / 100.0f;
    const bool white = which_3d_bkgd_enabled == 3;
    blend_on();
    glLineWidth(1);
    if (white) glColor4f(0, 0, 0, 0.8f);
    else glColor4f(0.25f, 0.25f, 0.25f, 0.8f);
    grid_plate(plate, s.grid_divisions);
    const float vertical = static_cast<float>(s.vertical_scale) / 100.0f;
    if (white && (s.plates == 1 || s.plates == 3)) grid_plate(-vertical, s.grid_divisions);
    if (white && (s.plates == 2 || s.plates == 3)) grid_plate(vertical, s.grid_divisions);
    glDisable(GL_BLEND);
    const DrSceneMapping& m = v.dr_built.mapping;
    const bool locked = s.lock_limits;
    const double lon_lo = locked ? s.locked_limits[0] : m.lon_min, lon_hi = locked ? s.locked_limits[1] : m.lon_max;
    const double lat_lo = locked ? s.locked_limits[2] : m.lat_min, lat_hi = locked ? s.locked_limits[3] : m.lat_max;
    const DrLabelSector sector = dr_label_sector(v.view_angle_z, v.view_angle_x);
    // The edges nearest the viewer: the front (y = −1) turns with the view
    // every 90°, the side edge every 180°.
    const float y_edge = (sector.sector >= 2 && sector.sector < 6) ? 1.1f : -1.1f;
    const float x_edge = sector.sector < 4 ? 1.1f : -1.1f;
    const int d = std::max(s.grid_divisions, 1);
    const float t = text_grey(0.9f);
    const float size = 0.22f * static_cast<float>(std::max(s.label_font, 1));
    for (int k = 0; k <= d; ++k) {
        const double share = static_cast<double>(k) / d;
        const float p = -1.0f + 2.0f * static_cast<float>(share);
        const std::string lon = s.metres_labels ? std::to_string(static_cast<long long>(std::lround(share * m.grid_extent_m)))
                                                : degree_label(lon_lo + share * (lon_hi - lon_lo), s.label_decimals);
        const std::string lat = s.metres_labels ? std::to_string(static_cast<long long>(std::lround(share * m.grid_extent_m)))
                                                : degree_label(lat_lo + share * (lat_hi - lat_lo), s.label_decimals);
        // Degree labels centred under their line; the side's labels end at the box.
        const auto width = [size](const std::string& text) { return static_cast<float>(text.size()) * 0.12f * size; };
        draw_button_label(lon, p - width(lon) / 2, y_edge, plate, size, GlyphAxes{}, t, t, t, 1, 1, list);
        draw_button_label(lat, x_edge < 0 ? x_edge - width(lat) : x_edge, p, plate, size, GlyphAxes{}, t, t, t, 1, 1, list);
    }
    draw_button_label(s.metres_labels ? "Distance East (m)" : "Longitude", -0.3f, y_edge * 1.15f, plate, 0.3f,
                      GlyphAxes{}, t, t, t, 1, 1, list);
    draw_button_label(s.metres_labels ? "Distance North (m)" : "Latitude", x_edge * 1.15f, 0.0f, plate, 0.3f,
                      GlyphAxes{}, t, t, t, 1, 1, list);
}

// One entry of colour map 0 at `position` (0 … 1).
std::array<float, 3> map_colour(double position) {
    const std::span<double> bank = colourmap_bank();
    const auto entry = static_cast<std::size_t>(std::clamp(position, 0.0, 1.0) * 999);
    if (bank.size() < 3 * (entry + 1)) return {1, 1, 1};
    return {static_cast<float>(bank[3 * entry]), static_cast<float>(bank[3 * entry + 1]),
            static_cast<float>(bank[3 * entry + 2])};
}

// The GPS fixes over the track: every u-th linked fix, then the fix at the
// white line in magenta with an orange line to the next shown fix (none
// after the last fix).
void draw_overlay(const Visualisation& v) {
    const DrResult& r = v.dr_built;
    const int fixes = static_cast<int>(r.overlay.size() / 3);
    const int u = std::max(v.dr.gps_undersample, 1);
    const int count = dr_overlay_count(fixes, u);
    if (count == 0) return;
    const float size = static_cast<float>(std::clamp(v.dr.gps_point_size, 1, 10));
    blend_on();
    if (v.dr.gps_point_size > 1) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_DOUBLE, static_cast<GLsizei>(3 * sizeof(double) * static_cast<std::size_t>(u)),
                        r.overlay.data());
        glLineWidth(size);
        glPointSize(size);
        // The instance draws its track's fixes as points.
        const auto c = map_colour(v.dr.gps_overlay_colour);
        glColor4f(c[0], c[1], c[2], 1.0f);
        draw_client_arrays(GL_POINTS, 0, count);
        glPointSize(size + 4);
        draw_client_arrays(GL_POINTS, 0, count);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    if (v.dr.show_white_line && !v.dr.ground_truth_me_only && fixes > 0) {
        // The fix at the white line: the last fix met up to the white-line point.
        int fix = 0;
        const std::size_t wl = static_cast<std::size_t>(std::max(r.white_line_point, 0));
        const double* at = r.scene.size() >= 3 * (wl + 1) ? r.scene.data() + 3 * wl : nullptr;
        double best = 1e300;
        for (int k = 0; at != nullptr && k < fixes; k += u) {
            const double dx = r.overlay[3 * static_cast<std::size_t>(k)] - at[0];
            const double dy = r.overlay[3 * static_cast<std::size_t>(k) + 1] - at[1];
            if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, fix = k;
        }
        const double lift = v.dr.gps_track_vertical ? v.dr.gps_track_height : 0.0;
        const double* p = r.overlay.data() + 3 * static_cast<std::size_t>(fix);
        glPointSize(size + 10);
        glColor4f(1, 0, 1, 1);
        glBegin(GL_POINTS);
        glVertex3d(p[0], p[1], p[2] + lift);
        glEnd();
        const int next = dr_white_line_next_fix(fix, fixes, u);
        if (next >= 0) {
            const double* q = r.overlay.data() + 3 * static_cast<std::size_t>(next);
            glLineWidth(size + 3);
            if (which_3d_bkgd_enabled == 3) glColor4f(0, 0, 0, 1);
            else glColor4f(0.9f, 0.5f, 0.1f, 1);
            glBegin(GL_LINES);
            glVertex3d(p[0], p[1], p[2] + lift);
            glVertex3d(q[0], q[1], q[2] + lift);
            glEnd();
        }
    }
    glLineWidth(1);
    glPointSize(1);
    glDisable(GL_BLEND);
}

// The compass ring at the floor: circle, 10° ticks and a cross.
void draw_ring(const Visualisation& v) {
    const float z = floor_level(v) + 0.001f + v.dr.ring_height;
    const bool magenta = v.compass_split;
    blend_on();
    glLineWidth(1);
    if (magenta) glColor4f(1.0f, 0.5f, 1.0f, 0.5f);
    else glColor4f(0.5f, 1.0f, 0.5f, 0.5f);
    circle(0, 0, z, 1.0f, 72);
    glBegin(GL_LINES);
    for (int d = 0; d < 360; d += 10) {
        const double a = d * std::numbers::pi / 180.0;
        const auto c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
        glVertex3f(0.98f * c, 0.98f * s, z);
        glVertex3f(1.02f * c, 1.02f * s, z);
    }
    if (magenta) glColor4f(0.2f, 0.05f, 0.2f, 1.0f);
    else glColor4f(0.05f, 0.2f, 0.05f, 1.0f);
    glVertex3f(-1, 0, z), glVertex3f(1, 0, z);
    glVertex3f(0, -1, z), glVertex3f(0, 1, z);
    if (magenta) glColor4f(0.5f, 0.2f, 0.5f, 1.0f);
    else glColor4f(0.2f, 0.5f, 0.2f, 1.0f);
    glVertex3f(0, 1, z), glVertex3f(-0.05f, 0.9f, z);
    glVertex3f(0, 1, z), glVertex3f(0.05f, 0.9f, z);
    glEnd();
    glDisable(GL_BLEND);
}

// One vertical face of the box: `along` runs over x (faces at y = ±1) or y.
void backing_face(const Visualisation& v, bool faces_y, float at) {
    const float h = static_cast<float>(v.dr.vertical_scale) / 100.0f;
    const bool white = which_3d_bkgd_enabled == 3;
    const auto corner = [&](float along, float z) {
        if (faces_y) glVertex3f(along, at, z);
        else glVertex3f(at, along, z);
    };
    if (v.dr.solid_backing) {
        if (white) glColor4f(0, 0, 0, 0.5f);
        else glColor4f(1, 1, 1, 0.5f);
        glBegin(GL_QUADS);
        corner(-1, -h), corner(1, -h), corner(1, h), corner(-1, h);
        glEnd();
    }
    if (white || v.dr.solid_backing) glColor4f(0, 0, 0, 0.8f);
    else glColor4f(0.25f, 0.25f, 0.25f, 0.8f);
    const int d = std::max(v.dr.backing_divisions, 1);
    glBegin(GL_LINES);
    for (int k = 0; k <= d; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(d);
        const float along = -1.0f + 2.0f * t, z = -h + 2.0f * h * t;
        corner(along, -h), corner(along, h);
        corner(-1.06f, z), corner(1.06f, z);
    }
    glEnd();
}

void draw_backing(const Visualisation& v) {
    const DrBackingFaces f = dr_backing_faces(v.view_angle_z);
    blend_on();
    glLineWidth(1);
    if (f.y_plus) backing_face(v, true, 1);
    if (f.y_minus) backing_face(v, true, -1);
    if (f.x_plus) backing_face(v, false, 1);
    if (f.x_minus) backing_face(v, false, -1);
    glDisable(GL_BLEND);
}

// The green mosaic floor, one fixed pattern drawn by `floor`.
void draw_solid_floor(const Visualisation& v, DrFloorPainter& floor) {
    blend_on();
    glPushMatrix();
    glTranslatef(0, 0, floor_level(v));
    floor.draw(v.dr.solid_grid_intensity);
    glPopMatrix();
    glDisable(GL_BLEND);
}

constexpr int kFloorTextureSide = 256;  // the mosaic's 240 texels a side, padded

// The mosaic's squares as RGBA texels, square (i, j) at texel column i of
// row j; the padding repeats the last column and row, so a coordinate
// rounded onto the quad's far edge still finds its square's colour.
std::vector<std::uint8_t> floor_texels(const DrFloorMosaic& m) {
    constexpr int kSide = DrFloorMosaic::kSide;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(kFloorTextureSide) * kFloorTextureSide * 4);
    for (int row = 0; row < kFloorTextureSide; ++row)
        for (int column = 0; column < kFloorTextureSide; ++column) {
            const int i = std::min(column, kSide - 1), j = std::min(row, kSide - 1);
            const float g = std::clamp(m.greens[static_cast<std::size_t>(i) * kSide + static_cast<std::size_t>(j)], 0.0f, 1.0f);
            std::uint8_t* t = texels.data() + 4 * (static_cast<std::size_t>(row) * kFloorTextureSide + static_cast<std::size_t>(column));
            t[0] = 0, t[1] = static_cast<std::uint8_t>(std::lround(g * 255.0f)), t[2] = 0, t[3] = 255;
        }
    return texels;
}

// The line grid 0.01 below the floor: 49 lines each way, 0.05 apart.
void draw_ground_grid(const Visualisation& v) {
    const float z = floor_level(v) - 0.01f;
    const float b = std::clamp(v.dr.ground_grid_brightness, 0.0f, 1.0f);
    blend_on();
    glLineWidth(0.2f);
    glColor4f(0.2f * b, 0.4f * b, 0.2f * b, 0.5f);
    glBegin(GL_LINES);
    for (int k = 0; k < 49; ++k) {
        const float p = -1.2f + 0.05f * static_cast<float>(k);
        glVertex3f(p, -1.2f, z), glVertex3f(p, 1.2f, z);
        glVertex3f(-1.2f, p, z), glVertex3f(1.2f, p, z);
    }
    glEnd();
    glLineWidth(1);
    glDisable(GL_BLEND);
}

}  // namespace

DrFloorTexture::~DrFloorTexture() {
    if (name_ != 0 && surface_.make_current()) {
        const GLuint name = name_;
        glDeleteTextures(1, &name);
    }
}

void DrFloorTexture::draw(int intensity) {
    if (name_ == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        if (name == 0) return;
        name_ = name;
        intensity_ = -1;
    }
    glBindTexture(GL_TEXTURE_2D, name_);
    if (intensity_ != intensity) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const std::vector<std::uint8_t> texels = floor_texels(dr_floor_mosaic(intensity));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kFloorTextureSide, kFloorTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
        intensity_ = intensity;
    }
    // The quad's corners are the outer squares' own; the texels' colour
    // times white at alpha 0.5 is the squares' colour.
    constexpr int kSide = DrFloorMosaic::kSide;
    const float low = dr_floor_square_edge(0), high = dr_floor_square_edge(kSide - 1) + DrFloorMosaic::kStep;
    const float across = static_cast<float>(kSide) / kFloorTextureSide;  // 240 / 256, exact
    const float corners[8] = {low, low, high, low, high, high, low, high};
    const float coordinates[8] = {0, 0, across, 0, across, across, 0, across};
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, 0.5f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    draw_client_arrays(GL_QUADS, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool draw_dead_reckoning_instance(const Visualisation& v, GlyphDrawList& list, DrFloorPainter& floor) {
    if (v.vis_type != 11) return false;
    const std::vector<DrLayer> layers = dr_layers(v, !dr_whole_file.mag.empty() || !dr_whole_file.acc.empty());
    for (DrLayer layer : layers) {
        switch (layer) {
            case DrLayer::overview: draw_overview(v); break;
            case DrLayer::track: draw_track(v); break;
            case DrLayer::scale_bar: draw_scale_bar(v, list); break;
            case DrLayer::hairs: draw_correction_hairs(v); break;
            case DrLayer::shadow: draw_shadow(v); break;
            case DrLayer::terrain: draw_terrain(v); break;
            case DrLayer::badges: draw_bookmark_badges(v, list); break;
            case DrLayer::turning_points: draw_turning_points(v, list); break;
            case DrLayer::curtain: draw_curtain(v); break;
            case DrLayer::stalks: draw_stalks(v); break;
            case DrLayer::wind: draw_wind(v, list); break;
            case DrLayer::speed_graph: draw_speed_graph(v, list); break;
            case DrLayer::error_graph: draw_error_graph(v, list); break;
            case DrLayer::height_graph: draw_height_graph(v, list); break;
            case DrLayer::grid: draw_grid(v, list); break;
            case DrLayer::overlay:
                draw_overlay(v);
                draw_dead_reckoning_other_files(v);
                break;
            case DrLayer::ring: draw_ring(v); break;
            case DrLayer::backing: draw_backing(v); break;
            case DrLayer::solid_floor: draw_solid_floor(v, floor); break;
            case DrLayer::ground_grid: draw_ground_grid(v); break;
        }
    }
    if (!layers.empty() && layers.front() != DrLayer::overview) draw_time_labels(v, list);
    return true;
}

long dead_reckoning_client_array_draws() { return client_array_draws; }

}  // namespace zark
