/*
 * Draws the navigator in screen coordinates: the standard panel, each split box filled and
 * outlined, each presence row as coloured runs of bins with its label right-aligned against it,
 * four texts, then the two stepping triangles placed from the controls' table. Depths stack: faces
 * at kPanelPlateDepth + 1, outlines half a unit above them, text at kTextDepth and triangles half
 * a unit above the text. The matrix is pushed and popped around it all.
 */
#include "view3d/gl/split_navigator_gl.h"

#include <GL/gl.h>

#include "view3d/control_places.h"
#include "view3d/gl/date_time_panel_gl.h"
#include "view3d/gl/text_gl.h"
#include "view3d/placement.h"
#include "view3d/state.h"

namespace zark {

namespace {

void fill_rect(const ViewRect& r, const NavigatorColour& c, double z) { fill_view_rect(r, c.r, c.g, c.b, z); }

void outline_rect(const ViewRect& r, const NavigatorColour& c, double z) { outline_view_rect(r, c.r, c.g, c.b, z); }

// A triangle filling the rectangle, its point towards the side it steps to:
// green while hovered, red otherwise.
void step_triangle(const ViewRect& r, bool leftwards, bool hover, double z) {
    // Hovered gives (0, 1, 0), otherwise (1, 0, 0).
    glColor3f(hover ? 0.0f : 1.0f, hover ? 1.0f : 0.0f, 0.0f);
    // The tip sits on the middle of one vertical edge; the base is the whole opposite edge.
    const double tip = leftwards ? r.left() : r.right(), base = leftwards ? r.right() : r.left();
    glBegin(GL_TRIANGLES);
    glVertex3d(tip, r.cy, z);
    glVertex3d(base, r.bottom(), z);
    glVertex3d(base, r.top(), z);
    glEnd();
}

constexpr NavigatorColour kBoxOutline{0.7f, 0.7f, 0.7f};

}  // namespace

void draw_split_navigator(const SplitNavigatorLayout& l, const FrameInputs& in, GlyphDrawList& list) {
    // With no boxes nothing is drawn, not even the panel.
    if (l.boxes.empty()) return;
    const int style = in.background_mode == kLightStyle ? kLightStyle : 0;
    const double face = kPanelPlateDepth + 1, text = kTextDepth;
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glLineWidth(1.0f);
    draw_standard_panel(l.panel);
    for (const NavigatorBox& b : l.boxes) {
        fill_rect(b.rect, b.fill, face);
        outline_rect(b.rect, kBoxOutline, face + 0.5);
    }
    const double bin_width_of_row = 1.0 / kPresenceBins;
    for (const PresenceRow& row : l.rows) {
        // Each bin takes row width / kPresenceBins: a row of half-width 0.5 with 100 bins gives w
        // = 0.01, and a run of bins 10 to 19 spans left + 0.1 to left + 0.2.
        const double w = 2 * row.rect.hw * bin_width_of_row;
        for (const PresenceRun& run : row.runs) {
            const double left = row.rect.left() + run.first * w, right = row.rect.left() + (run.last + 1) * w;
            fill_rect({(left + right) / 2, row.rect.cy, (right - left) / 2, row.rect.hh},
                      run.present ? kPresenceOn : kPresenceOff, face);
        }
        const double size = kNavigatorTextSize;
        // The label's right end sits 0.02 left of the row, its width taken as length × advance ×
        // size; its y centres a glyph cell on the row.
        const double label_x = row.rect.left() - 0.02 - static_cast<double>(row.label.size()) * kGlyphAdvance * size;
        write_text_only(style, 1.0f, row.label, static_cast<float>(label_x),
                        static_cast<float>(row.rect.cy - size * kGlyphCellHeight / 2), static_cast<float>(text),
                        static_cast<float>(size), 1.0f, 1.0f, 1.0f, list);
    }
    // The four texts are white, inverted to black in style 3.
    for (const NavigatorText* t : {&l.picked, &l.total, &l.first_label, &l.last_label})
        write_text_only(style, 1.0f, t->text, static_cast<float>(t->x), static_cast<float>(t->y),
                        static_cast<float>(text), static_cast<float>(t->size), 1.0f, 1.0f, 1.0f, list);
    // The stepping triangles over their buttons' faces.
    const ViewBox box = ViewBox::of(in.width, in.height);
    for (const auto& [name, leftwards] : {std::pair{"which_3d_2d_graphs_split_navigate_left_tri_ready", true},
                                          std::pair{"which_3d_2d_graphs_split_navigate_right_tri_ready", false}}) {
        const ControlPlace* row = find_control_place(name);
        // A name missing from the table skips its triangle.
        if (row == nullptr) continue;
        ViewRect r = control_place_rect(*row, box, nullptr);
        // Shrunk to 70% so the triangle sits inside its button's face.
        r.hw *= 0.7, r.hh *= 0.7;
        // The control place's flag is passed as the hover state that picks the colour.
        step_triangle(r, leftwards, row->flag.get(), text + 0.5);
    }
    glPopMatrix();
}

}  // namespace zark
