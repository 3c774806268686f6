/*
 * Draws each read-out line as stroke text in screen coordinates under an identity modelview, with
 * a filled square swatch to the left of lines that ask for one. The matrix is pushed and popped so
 * the caller's transform survives, and the text goes through write_text_only, which hands back the
 * glyph list's space after each line.
 */
#include "view3d/gl/panel_readouts_gl.h"

#include <GL/gl.h>

#include "view3d/gl/text_gl.h"
#include "view3d/placement.h"

namespace zark {

void draw_readout_lines(std::span<const ReadoutLine> lines, const FrameInputs& in, GlyphDrawList& list) {
    if (lines.empty()) return;
    // Only the light style (3) is passed on; every other background mode draws in the dark style.
    const int style = in.background_mode == kLightStyle ? kLightStyle : 0;
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(1.0f);
    for (const ReadoutLine& t : lines) {
        if (t.swatch) {
            // For text at x = 0.5 the swatch runs from 0.43 to 0.48, and from 0.005 below the
            // text's y to 0.045 above it.
            const double right = t.x - kReadoutSwatchGap, left = right - kReadoutSwatchSide;
            const double bottom = t.y - 0.005, top = bottom + kReadoutSwatchSide;
            glColor3f(t.swatch_colour.r, t.swatch_colour.g, t.swatch_colour.b);
            glBegin(GL_QUADS);
            glVertex3d(left, bottom, kTextDepth);
            glVertex3d(right, bottom, kTextDepth);
            glVertex3d(right, top, kTextDepth);
            glVertex3d(left, top, kTextDepth);
            glEnd();
        }
        write_text_only(style, 1.0f, t.text, static_cast<float>(t.x), static_cast<float>(t.y),
                        static_cast<float>(kTextDepth), static_cast<float>(kReadoutTextSize), t.colour.r, t.colour.g,
                        t.colour.b, list);
    }
    glPopMatrix();
}

}  // namespace zark
