#include "view3d/gl/view_overlays_gl.h"

#include <GL/gl.h>

#include "view3d/gl/date_time_panel_gl.h"
#include "view3d/gl/panel_readouts_gl.h"
#include "view3d/gl/text_gl.h"
#include "view3d/placement.h"

namespace zark {

void draw_values_overlay(const ValuesOverlayLayout& l, GlyphDrawList& list) {
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(1.0f);
    if (l.backing) {
        const ViewRect& r = l.backing_rect;
        glColor4f(0.01f, 0.05f, 0.2f, 0.3f);
        glBegin(GL_QUADS);
        glVertex3d(r.left(), r.bottom(), kPanelPlateDepth);
        glVertex3d(r.right(), r.bottom(), kPanelPlateDepth);
        glVertex3d(r.right(), r.top(), kPanelPlateDepth);
        glVertex3d(r.left(), r.top(), kPanelPlateDepth);
        glEnd();
    }
    for (const ReadoutLine& t : l.lines) {
        if (t.swatch) {
            const double right = t.x - kReadoutSwatchGap, left = right - kReadoutSwatchSide;
            const double bottom = t.y - 0.005, top = bottom + kReadoutSwatchSide;
            fill_view_rect({(left + right) / 2, (bottom + top) / 2, (right - left) / 2, (top - bottom) / 2},
                           t.swatch_colour.r, t.swatch_colour.g, t.swatch_colour.b, kTextDepth);
        }
        write_text_only(0, 1.0f, t.text, static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(kTextDepth),
                        static_cast<float>(kOverlayTextSize), t.colour.r, t.colour.g, t.colour.b, list);
    }
    glPopMatrix();
}

void draw_plain_lines(std::span<const ReadoutLine> lines, double size, GlyphDrawList& list) {
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(1.0f);
    for (const ReadoutLine& t : lines)
        write_text_only(0, 1.0f, t.text, static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(kTextDepth),
                        static_cast<float>(size), t.colour.r, t.colour.g, t.colour.b, list);
    glPopMatrix();
}

void draw_overlay_chooser(std::span<const ChooserRow> rows, const FrameInputs& in, GlyphDrawList& list) {
    if (rows.empty()) return;
    const bool light = in.background_mode == kLightStyle;
    std::vector<ReadoutLine> names;
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(1.0f);
    for (const ChooserRow& r : rows) {
        if (r.ticked) fill_view_rect(r.box, 0.2f, 1.0f, 0.2f, kTextDepth - 1);
        const float c = light ? 0.0f : 1.0f;
        outline_view_rect(r.box, c, c, c, kTextDepth - 0.5);
        names.push_back(r.name);
        names.back().colour = light ? kOverlayBlack : kOverlayWhite;
    }
    glPopMatrix();
    draw_plain_lines(names, kReadoutTextSize, list);
}

void draw_audio_box(const AudioBoxLayout& l, const FrameInputs& in, GlyphDrawList& list) {
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(1.0f);
    if (l.panel) draw_standard_panel(kAudioPanel);
    for (const AudioBoxButton& b : l.buttons)
        fill_view_rect(b.rect, b.colour.r, b.colour.g, b.colour.b, kPanelPlateDepth + 1);
    glPopMatrix();
    draw_readout_lines(l.lines, in, list);
}

void draw_loop_escape(const LoopEscapeLayout& l, const FrameInputs& in, GlyphDrawList& list) {
    if (!l.shown) return;
    glPushMatrix();
    glLoadIdentity();
    fill_view_rect(kLoopEscapeSquare, l.square.r, l.square.g, l.square.b, kTextDepth - 1);
    glPopMatrix();
    ReadoutLine line;
    line.text = l.line;
    line.x = l.line_x;
    line.y = l.line_y;
    draw_readout_lines(std::span<const ReadoutLine>(&line, 1), in, list);
}

}  // namespace zark
