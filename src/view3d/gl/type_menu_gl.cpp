/*
 * Draws a titled plate of labelled buttons and uses it for the visualisation-type list menu.
 * draw_button_panel turns the depth test off, so the plate, entry buttons and captions, layered
 * only by their fixed depths, land over the rest of the frame; it turns the test back on only if
 * it was on before. draw_type_menu draws only while there is an instance system and the menu is
 * shown, and takes its layout from the current view size and its highlighted entry from the hover
 * globals.
 */
#include "view3d/gl/type_menu_gl.h"

#include <GL/gl.h>

#include <algorithm>

#include "view3d/gl/text_gl.h"
#include "view3d/gl/widgets_gl.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {

namespace {

// Depths of the menu's layers; the depth test is off while the menu is drawn,
// so it covers the instances, their menus and the traces.
constexpr float kPlateDepth = 29.2f, kEntryDepth = 29.4f, kCaptionDepth = 29.6f;

// A closed loop around the rectangle at depth z, in whatever colour and line width are current.
void outline_rect(const ViewRect& r, float z) {
    glBegin(GL_LINE_LOOP);
    glVertex3d(r.left(), r.bottom(), z);
    glVertex3d(r.right(), r.bottom(), z);
    glVertex3d(r.right(), r.top(), z);
    glVertex3d(r.left(), r.top(), z);
    glEnd();
}

// Captions are placed by type_menu_caption_origin on the rectangle and written at the entry glyph
// size at caption depth, so they sit above the buttons.
void caption(std::string_view text, const ViewRect& r, float red, float green, float blue, GlyphDrawList& list) {
    const CaptionOrigin o = type_menu_caption_origin(r);
    draw_button_label(text, static_cast<float>(o.x), static_cast<float>(o.y), kCaptionDepth,
                      static_cast<float>(kTypeMenuEntrySize), GlyphAxes{}, red, green, blue, 1.0f, 1.0f, list);
}

}  // namespace

void draw_button_panel(const TypeMenuLayout& layout, std::string_view title, std::span<const std::string_view> captions,
                       int highlighted, bool light, GlyphDrawList& list) {
    // Remembered so the caller's depth-test state is restored at the end rather than forced on.
    const GLboolean depth_was_on = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);

    const ViewRect& p = layout.plate;
    // The light style swaps fill and border: a white plate with a near-black border, otherwise the
    // reverse.
    const float fill = light ? 1.0f : 0.02f, border = light ? 0.02f : 1.0f;
    draw_rounded_plate(static_cast<float>(p.left()), static_cast<float>(p.top()), static_cast<float>(p.right()),
                       static_cast<float>(p.bottom()), kPlateDepth, fill, fill, fill);
    glColor3f(border, border, border);
    glLineWidth(1.0f);
    outline_rect(p, kPlateDepth);
    caption(title, layout.title, 0.0f, light ? 0.5f : 1.0f, 0.0f, list);

    // Entries are limited to whichever is fewer, layout rectangles or captions, so neither is
    // indexed past its end.
    const int n = std::min<int>(layout.count, static_cast<int>(captions.size()));
    auto entry = [&](int i) {
        const ViewRect& r = layout.entries[static_cast<std::size_t>(i)];
        ButtonFlags f;
        f.hover = i == highlighted;
        button(0.25f, 0.35f, 0.6f, f, static_cast<float>(r.cx), static_cast<float>(r.cy), static_cast<float>(r.hw),
               static_cast<float>(r.hh), kEntryDepth);
        const float c = f.hover ? 0.0f : 1.0f;
        caption(captions[static_cast<std::size_t>(i)], r, c, c, c, list);
    };
    // The highlighted entry is skipped here and drawn last so its enlarged face overlaps its
    // neighbours; with an index outside 0..n−1 every entry is drawn here and none is hovered.
    for (int i = 0; i < n; ++i)
        if (i != highlighted) entry(i);
    if (highlighted >= 0 && highlighted < n) entry(highlighted);  // its enlarged face on top

    if (depth_was_on) glEnable(GL_DEPTH_TEST);
}

bool draw_type_menu(const FrameInputs& in, GlyphDrawList& list) {
    if (!in.instance_system || !type_menu_shown()) return false;
    const ViewBox box = ViewBox::of(in.width, in.height);
    // Highlighting needs both a hover type of at least 0 and the selected index; otherwise −1
    // leaves every entry plain.
    const int highlighted = which_3d_main_menu_hover_type >= 0 ? which_3d_main_menu_selected : -1;
    draw_button_panel(type_menu_layout_now(box), type_menu_title(), type_menu_captions(), highlighted,
                      in.background_mode == 3, list);
    return true;
}

}  // namespace zark
