/*
 * Draws one type-13 instance with fixed-function OpenGL: an animal figure from a chosen mesh, a
 * logger housing turned by a mounting matrix, optional sensor axes with arrow-heads and labels,
 * and a three-armed marker labelled Surge, Heave and Sway. draw_device_orientation_instance saves
 * the model-view matrix and the GL attributes, and turns on blending and line smoothing. Each part
 * then rebuilds its frame from the identity through instance_frame, so no part inherits another's
 * transform. The housing, the axes and the axis labels share one frame: the mounting turn, two
 * fixed turns and scale 2·vis_scale. The marker rebuilds its frame without the mounting and 0.2 to
 * the right. All labels go to draw_button_label with the caller's glyph list.
 */
#include "view3d/gl/vis_device_orientation_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "view3d/gl/text_gl.h"
#include "view3d/state.h"

namespace zark {

namespace {

// Each quad takes one colour at full alpha, and its corners are sent in their stored order. All
// quads go in one GL_QUADS batch, and an empty vector gives an empty begin/end pair.
void draw_quads(const std::vector<HousingQuad>& quads) {
    glBegin(GL_QUADS);
    for (const HousingQuad& q : quads) {
        glColor4f(q.colour[0], q.colour[1], q.colour[2], 1.0f);
        for (const auto& p : q.corners) glVertex3f(p[0], p[1], p[2]);
    }
    glEnd();
}

// The instance frame: its place on the scene plane and its turn.
void instance_frame(const Visualisation& v, double dx, double scene_depth) {
    // Loading the identity discards the current model-view. Every part calls this first, so
    // earlier parts leave no transform behind.
    glLoadIdentity();
    glTranslated(v.screen_pos_x + dx, v.screen_pos_y, scene_depth);
    // view_rotation goes in as a float matrix, so it must hold 16 floats in OpenGL's column-major
    // order.
    glMultMatrixf(v.view_rotation.data());
}

void animal_figure(const Visualisation& v, double scene_depth, std::span<const AnimalMesh> meshes) {
    // With no mesh the figure is skipped before any matrix or state change.
    const AnimalMesh* m = device_figure_mesh(v, meshes);
    if (m == nullptr) return;
    instance_frame(v, 0, scene_depth);
    // The figure uses half the instance scale, a quarter of the housing's 2·vis_scale. For
    // example, vis_scale 0.4 gives 0.2 here against 0.8 for the housing.
    const float s = 0.5f * v.vis_scale;
    glScalef(s, s, s);
    glLineWidth(1.0f);
    glPointSize(1.0f);
    // The vertices take these steps in reverse order: 180° about z, then 270° about x, then 2.5
    // back along z in scaled units (2.5·s in the frame).
    glTranslatef(0, 0, -2.5f);
    glRotatef(270, 1, 0, 0);
    glRotatef(180, 0, 0, 1);
    // vertices is a flat float array, so index i selects the triple starting at 3·i.
    const auto vertex = [m](std::int32_t i) {
        const float* p = m->vertices.data() + 3 * static_cast<std::size_t>(i);
        glVertex3f(p[0], p[1], p[2]);
    };
    // Triangles whose indices leave the mesh's vertices are skipped.
    glColor4f(0.45f, 0.32f, 0.41f, 1.0f);
    glBegin(GL_TRIANGLES);
    // The bound t + 3 <= size stops at the last whole triangle; a trailing one or two indices are
    // ignored.
    for (std::size_t t = 0; t + 3 <= m->indices.size(); t += 3) {
        if (!figure_triangle_valid(*m, t)) continue;
        for (std::size_t k = t; k < t + 3; ++k) vertex(m->indices[k]);
    }
    glEnd();
    // White outlines go over the filled triangles, using the same validity test so that both
    // passes cover the same triangles.
    glColor4f(1, 1, 1, 1);
    for (std::size_t t = 0; t + 3 <= m->indices.size(); t += 3) {
        if (!figure_triangle_valid(*m, t)) continue;
        glBegin(GL_LINE_STRIP);
        // Repeating index t closes each outline back to its first corner.
        for (std::size_t k : {t, t + 1, t + 2, t}) vertex(m->indices[k]);
        glEnd();
    }
}

void turn_by_mounting(int row) {
    // The mounting for row v.device_orientation_found is multiplied in as 16 doubles in
    // column-major order.
    const std::array<double, 16> m = mounting_matrix(row);
    glMultMatrixd(m.data());
}

void sensor_axes_gl(const Visualisation& v) {
    // The width is clamped to 1 … 10 whatever the stored value.
    glLineWidth(static_cast<float>(std::clamp(v.vector_line_width, 1, 10)));
    const std::vector<float> ring = arrow_ring_angles(v.circle_segments);
    for (const SensorAxis& a : sensor_axes(v.vector_colours_alt)) {
        glColor4f(a.colour[0], a.colour[1], a.colour[2], 1.0f);
        glBegin(GL_LINES);
        glVertex3fv(a.from.data());
        glVertex3fv(a.to.data());
        glEnd();
        // The arrow-head: a fan from the tip to a ring of radius 0.03 at 1.25.
        int along = 0;
        // along becomes the last nonzero component of the axis end. For an end of (0, 0, 1.3) it
        // is 2.
        for (int k = 0; k < 3; ++k)
            if (a.to[static_cast<std::size_t>(k)] != 0) along = k;
        const float sign = a.to[static_cast<std::size_t>(along)] > 0 ? 1.0f : -1.0f;
        // u and w are the other two axes in cyclic order: along 2 gives u 0 and w 1.
        const int u = (along + 1) % 3, w = (along + 2) % 3;
        glBegin(GL_TRIANGLE_FAN);
        // The apex takes the tip colour and the ring the axis colour, so the fan shades from tip
        // to base.
        glColor4f(a.tip_colour[0], a.tip_colour[1], a.tip_colour[2], 1.0f);
        glVertex3fv(a.to.data());
        glColor4f(a.colour[0], a.colour[1], a.colour[2], 1.0f);
        for (float t : ring) {
            float p[3] = {0, 0, 0};
            // The ring sits at 1.25 on the axis, on the same side as the end's sign, whatever the
            // end's length.
            p[along] = 1.25f * sign;
            p[u] = 0.03f * std::cos(t);
            p[w] = 0.03f * std::sin(t);
            glVertex3fv(p);
        }
        glEnd();
    }
    // The point size goes back to the instance's value and the width back to 1, after the clamped
    // width was used above.
    glPointSize(static_cast<float>(v.point_size));
    glLineWidth(1.0f);
}

void axis_labels_gl(const Visualisation& v, bool white_background, GlyphDrawList& list) {
    // The labels are black on a white background and white otherwise.
    const float c = white_background ? 0.0f : 1.0f;
    const float size = static_cast<float>(0.55 * font_coeff);
    const float stroke = static_cast<float>(text_thickness);
    const AxisLabelStarts s = axis_label_starts(v.axis_label_distance);
    // The three labels start at the axis_label_starts distance for their axis, passed as the x
    // position. Each has its own GlyphAxes value.
    draw_button_label("Accel / Mag Y", static_cast<float>(s.y), 0, 0, size, GlyphAxes{{0, 1, 2}, {1, 1, -1}}, c, c, c,
                      1.0f, stroke, list);
    draw_button_label("Accel / Mag Z", static_cast<float>(s.z), 0, 0, size, GlyphAxes{{1, 0, 2}, {-1, 1, 1}}, c, c, c,
                      1.0f, stroke, list);
    draw_button_label("Accel / Mag X", static_cast<float>(s.x), 0, 0, size, GlyphAxes{{2, 1, 0}, {1, 1, -1}}, c, c, c,
                      1.0f, stroke, list);
}

void marker_gl(const Visualisation& v, double scene_depth, bool white_background, GlyphDrawList& list) {
    // The marker frame leaves out the mounting turn, so it follows only the instance's own turn,
    // shifted 0.2 to the right.
    instance_frame(v, 0.2, scene_depth);
    glRotatef(-90, 0, 0, 1);
    glRotatef(90, 1, 0, 0);
    const float s = 2.0f * v.vis_scale;
    glScalef(s, s, s);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    for (const MarkerArm& arm : marker_arms(v)) {
        glColor4f(arm.colour[0], arm.colour[1], arm.colour[2], 1.0f);
        glVertex3fv(kMarkerOrigin.data());
        glVertex3fv(arm.to.data());
    }
    glEnd();
    // The labels: stroke text of size 1.5 laid out from (0.01, −0.028), at a
    // fifth of that size in the marker's frame.
    const float c = white_background ? 0.0f : 1.0f;
    // Size 1.5 and the offset (0.01, −0.028) are scaled by 0.2: 0.3, 0.002 and −0.0056.
    constexpr float size = 0.3f, ox = 0.2f * 0.01f, oy = 0.2f * -0.028f;
    draw_button_label("Surge", 0.35f + ox, -0.22f + oy, -0.65f, size, GlyphAxes{}, c, c, c, 1.0f, 1.0f, list);
    draw_button_label("Heave", 0.35f + ox, 0.6f + oy, -0.18f, size, GlyphAxes{{0, 2, 1}, {1, 1, -1}}, c, c, c, 1.0f,
                      1.0f, list);
    draw_button_label("Sway", 0.5f + ox, -0.21f + oy, -0.395f, size, GlyphAxes{{1, 2, 0}, {-1, 1, -1}}, c, c, c, 1.0f,
                      1.0f, list);
}

}  // namespace

void draw_vl_varnok_303() { draw_quads(housing_quads(0)); }
void draw_vl_drelvin_303() { draw_quads(housing_quads(1)); }
void draw_vl_kobbin_9ds1() { draw_quads(housing_quads(2)); }
void draw_vl_ombrel_9ds1() { draw_quads(housing_quads(3)); }
void draw_vl_ombrel_2_bma456_lis3mdl() { draw_quads(housing_quads(4)); }

void draw_housing_model(int device_model) {
    // Values outside 0 … 4 fall to the default and draw nothing.
    switch (device_model) {
        case 0: draw_vl_varnok_303(); break;
        case 1: draw_vl_drelvin_303(); break;
        case 2: draw_vl_kobbin_9ds1(); break;
        case 3: draw_vl_ombrel_9ds1(); break;
        case 4: draw_vl_ombrel_2_bma456_lis3mdl(); break;
        default: break;
    }
}

bool draw_device_orientation_instance(const Visualisation& v, double scene_depth, std::span<const AnimalMesh> meshes,
                                      bool white_background, GlyphDrawList& list) {
    // This returns before any GL state or matrix is touched, so a skipped instance leaves the
    // context as it was.
    if (v.vis_type != 13 || v.hidden) return false;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // These bits cover blending, smoothing, line width, point size and the current colour, all of
    // which the parts change.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);

    // The figure draws first, in its own frame; the housing frame below is rebuilt from the
    // identity.
    animal_figure(v, scene_depth, meshes);

    // The housing in its mounting, with the sensor axes and labels in its frame.
    instance_frame(v, 0, scene_depth);
    turn_by_mounting(v.device_orientation_found);
    glRotatef(-90, 0, 0, 1);
    glRotatef(90, 1, 0, 0);
    const float s = 2.0f * v.vis_scale;
    glScalef(s, s, s);
    glLineWidth(1.0f);
    glPointSize(static_cast<float>(v.point_size));
    draw_housing_model(v.device_model);
    // The axes and labels draw in the housing frame, after the housing.
    if (v.vectors_on) {
        sensor_axes_gl(v);
        axis_labels_gl(v, white_background, list);
    }

    // The marker reloads the identity, discarding the housing frame.
    marker_gl(v, scene_depth, white_background, list);

    // The pops run in reverse order of the pushes, restoring the attributes and then the matrix.
    glPopAttrib();
    glPopMatrix();
    return true;
}

}  // namespace zark
