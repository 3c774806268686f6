/*
 * Draws flat panels in view units: filled and outlined rectangles, the standard panel, and the
 * date and time panel. Layers are stacked by depth, with larger z nearer in this projection: the
 * plate at kPanelPlateDepth, its outline 0.5 nearer, the timing bars 1 nearer, the histogram axes
 * 1.5 nearer, and the text at kTextDepth.
 */
#include "view3d/gl/date_time_panel_gl.h"

#include <GL/gl.h>

#include "view3d/gl/text_gl.h"
#include "view3d/placement.h"

namespace zark {

namespace {

// The corners run counter-clockwise from bottom-left, so the same four vertices serve both a
// filled quad and a line loop.
void rect_vertices(const ViewRect& r, double z) {
    glVertex3d(r.left(), r.bottom(), z);
    glVertex3d(r.right(), r.bottom(), z);
    glVertex3d(r.right(), r.top(), z);
    glVertex3d(r.left(), r.top(), z);
}

void fill(const ViewRect& r, const PanelColour& c, double z) { fill_view_rect(r, c.r, c.g, c.b, z); }

}  // namespace

void fill_view_rect(const ViewRect& r, float red, float green, float blue, double z) {
    glColor3f(red, green, blue);
    glBegin(GL_QUADS);
    rect_vertices(r, z);
    glEnd();
}

void outline_view_rect(const ViewRect& r, float red, float green, float blue, double z) {
    glColor3f(red, green, blue);
    glBegin(GL_LINE_LOOP);
    rect_vertices(r, z);
    glEnd();
}

void draw_standard_panel(const ViewRect& r) {
    fill(r, kPanelFill, kPanelPlateDepth);
    // The outline sits half a unit nearer than the fill so that it is not hidden by the plate.
    outline_view_rect(r, kPanelOutline.r, kPanelOutline.g, kPanelOutline.b, kPanelPlateDepth + 0.5);
}

void draw_date_time_panel(const DateTimePanelLayout& l, const FrameInputs& in, GlyphDrawList& list) {
    const int style = in.background_mode == kLightStyle ? kLightStyle : 0;
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(1.0f);
    draw_standard_panel(kDateTimePanel);
    // Each bar is filled in the lighter colour while it is under the pointer.
    for (const TimingBar& b : l.bars) fill(b.rect, b.hovered ? kTimingBarHovered : kTimingBar, kPanelPlateDepth + 1);
    // The histogram's axes.
    const ViewRect& a = kTimingHistogramArea;
    glColor3f(0.6f, 0.6f, 0.6f);
    // An L through three points: down the left side from the top, then along the bottom.
    glBegin(GL_LINE_STRIP);
    glVertex3d(a.left(), a.top(), kPanelPlateDepth + 1.5);
    glVertex3d(a.left(), a.bottom(), kPanelPlateDepth + 1.5);
    glVertex3d(a.right(), a.bottom(), kPanelPlateDepth + 1.5);
    glEnd();
    for (const PanelLine& t : l.lines)
        write_text_only(style, 1.0f, t.text, static_cast<float>(t.x), static_cast<float>(t.y),
                        static_cast<float>(kTextDepth), static_cast<float>(t.size), 1.0f, 1.0f, 1.0f, list);
    glPopMatrix();
}

}  // namespace zark
