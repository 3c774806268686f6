/*
 * Draws the large panel that is open, and returns at once when none is. The plate is filled in the
 * panel's own colour and outlined like the standard panel. The labels of the panel's current page
 * are then queued at text depth in white, or in the light style.
 */
#include "view3d/gl/large_panels_gl.h"

#include <GL/gl.h>

#include "view3d/gl/date_time_panel_gl.h"
#include "view3d/gl/text_gl.h"
#include "view3d/large_panels.h"
#include "view3d/placement.h"

namespace zark {

void draw_large_panel(const FrameInputs& in, GlyphDrawList& list) {
    const LargePanel p = open_large_panel();
    if (p == LargePanel::None) return;
    const int style = in.background_mode == kLightStyle ? kLightStyle : 0;
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(1.0f);
    const ViewRect r = large_panel_rect(p);
    const auto fill = large_panel_fill(p);
    fill_view_rect(r, fill[0], fill[1], fill[2], kPanelPlateDepth);
    outline_view_rect(r, kPanelOutline.r, kPanelOutline.g, kPanelOutline.b, kPanelPlateDepth + 0.5);
    for (const PanelLine& t : large_panel_labels(p, large_panel_page(p)))
        write_text_only(style, 1.0f, t.text, static_cast<float>(t.x), static_cast<float>(t.y),
                        static_cast<float>(kTextDepth), static_cast<float>(t.size), 1.0f, 1.0f, 1.0f, list);
    glPopMatrix();
}

}  // namespace zark
