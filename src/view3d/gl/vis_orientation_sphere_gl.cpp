#include "view3d/gl/vis_orientation_sphere_gl.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "view3d/gl/vis_parts_gl.h"

namespace zark {

namespace {

constexpr float kRadius = 0.5f;

// Rings of equal pitch every 10 degrees (−80 … 80) on the sphere: pitch p
// stands at height r sin p, a circle of radius r cos p about the vertical.
void draw_ten_degree_rings() {
    constexpr int kSteps = 72;
    glColor4f(0.35f, 0.35f, 0.55f, 1.0f);
    for (int pitch = -80; pitch <= 80; pitch += 10) {
        const double p = pitch * std::numbers::pi / 180.0;
        const double y = kRadius * std::sin(p), r = kRadius * std::cos(p);
        glBegin(GL_LINE_LOOP);
        for (int k = 0; k < kSteps; ++k) {
            const double a = 2 * std::numbers::pi * k / kSteps;
            glVertex3d(r * std::cos(a), y, r * std::sin(a));
        }
        glEnd();
    }
}

// The horizontal plane through the centre (pitch 0), translucent.
void draw_ground_plane() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.3f, 0.5f, 0.3f, 0.35f);
    glBegin(GL_QUADS);
    glVertex3f(-kRadius, 0.0f, -kRadius);
    glVertex3f(kRadius, 0.0f, -kRadius);
    glVertex3f(kRadius, 0.0f, kRadius);
    glVertex3f(-kRadius, 0.0f, kRadius);
    glEnd();
    glDisable(GL_BLEND);
}

}  // namespace

bool draw_orientation_sphere_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 6) return false;
    draw_guide_rings_gl(kRadius);
    if (v.osphere_ten_degree_rings) draw_ten_degree_rings();
    if (v.osphere_ground_plane) draw_ground_plane();
    draw_instance_points_gl(v);
    draw_instance_name_gl(v, list);
    return true;
}

}  // namespace zark
