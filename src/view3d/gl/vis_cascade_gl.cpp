/*
 * Draws a type 14 instance from the layout of behavioural_cascade: grey lines from each node to
 * its parent, a small square per node in its ring colour, and, when rings are on, a 24-segment
 * circle round nodes that have points; the name follows at scale 0.5.
 */
#include "view3d/gl/vis_cascade_gl.h"

#include <GL/gl.h>

#include <cmath>

#include "view3d/cascade_layout.h"
#include "view3d/gl/vis_dot_plot_gl.h"

namespace zark {

bool draw_cascade_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 14) return false;
    // The ring data goes to the layout only while rings are on; otherwise it gets null.
    const std::vector<CascadeNodePlace> places =
        cascade_layout(behavioural_cascade, v.cascade_rings_on ? &cascade_rings : nullptr);
    glColor4f(0.6f, 0.6f, 0.6f, 1.0f);
    glBegin(GL_LINES);
    for (const CascadeNodePlace& p : places) {
        // A negative parent marks a root, which gets no line.
        if (p.parent < 0) continue;
        const CascadeNodePlace& q = places[static_cast<std::size_t>(p.parent)];
        glVertex3f(q.x, q.y, 0), glVertex3f(p.x, p.y, 0);
    }
    glEnd();
    constexpr float kHalf = 0.03f;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const CascadeNodePlace& p = places[i];
        // The ring colours, one triple per node in order (white without them).
        const std::size_t at = 3 * i;
        // Checking at + 2 covers the whole triple: node 2 needs at least 9 values.
        if (at + 2 < bh_ring_structure_colour.size())
            glColor4f(bh_ring_structure_colour[at], bh_ring_structure_colour[at + 1], bh_ring_structure_colour[at + 2], 1.0f);
        else
            glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        glVertex3f(p.x - kHalf, p.y - kHalf, 0), glVertex3f(p.x + kHalf, p.y - kHalf, 0);
        glVertex3f(p.x + kHalf, p.y + kHalf, 0), glVertex3f(p.x - kHalf, p.y + kHalf, 0);
        glEnd();
        if (v.cascade_rings_on && p.points > 0) {
            glBegin(GL_LINE_LOOP);
            for (int k = 0; k < 24; ++k) {
                // k/24 of a full turn, so the 24 vertices step by 15° and the loop closes itself.
                const double a = k * 2 * 3.14159265358979 / 24;
                // The ring's radius is 2.2 × 0.03 = 0.066, just outside the square's corners.
                glVertex3f(p.x + 2.2f * kHalf * static_cast<float>(std::cos(a)),
                           p.y + 2.2f * kHalf * static_cast<float>(std::sin(a)), 0);
            }
            glEnd();
        }
    }
    draw_instance_name(v, 0.5f, list);
    return true;
}

}  // namespace zark
