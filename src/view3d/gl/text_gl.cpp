/*
 * Draws stroke-font text as GL line strips through a shared GlyphDrawList. Each drawing function
 * takes a ListMark of the list's counts, appends its glyphs, sets width and colour, draws only the
 * strips added since the mark, and the mark's destructor rolls the counts back. write_text and
 * write_text_interactive draw the text first and then a backing at z − 0.1, behind it, from the
 * same corners; the interactive one adds a frame at the text's depth.
 */
#include "view3d/gl/text_gl.h"

#include <GL/gl.h>

#include "view3d/placement.h"

namespace zark {

namespace {

// Records the counts at construction; draw() draws from them, and the destructor restores them, so
// it must not outlive the list.
struct ListMark {
    GlyphDrawList& list;
    std::int32_t vertex;
    std::int32_t strip;
    explicit ListMark(GlyphDrawList& l) : list(l), vertex(l.vertex_count), strip(l.strip_count) {}
    void draw() const { draw_glyph_strips(list, vertex, strip); }
    // Gives the space back for the next text of the frame.
    ~ListMark() {
        list.vertex_count = vertex;
        list.strip_count = strip;
    }
};

// In style 3 each component is inverted, so 0.2 becomes 0.8.
float style_colour(int style, float c) { return style == kLightStyle ? 1.0f - c : c; }

void fill_rect(float x0, float y0, float x1, float y1, float z) {
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
}

void outline_rect(float x0, float y0, float x1, float y1, float z) {
    glBegin(GL_LINE_LOOP);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
}

}  // namespace

void draw_glyph_strips(const GlyphDrawList& list, std::int32_t first_vertex,
                       std::int32_t first_strip) {
    // Nothing appended since the mark: return without touching the client state.
    if (list.strip_count <= first_strip) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    // The pointer is the array's start and first_vertex indexes into it; vertices are three floats
    // each.
    glVertexPointer(3, GL_FLOAT, 0, list.vertices.data());
    std::int32_t at = first_vertex;
    // Strips lie end to end: with counts 4 and 3 from vertex 10, the draws cover 10 to 13, then 14
    // to 16.
    for (std::int32_t s = first_strip; s < list.strip_count; ++s) {
        const std::int32_t n = list.strips[static_cast<std::size_t>(s)];
        glDrawArrays(GL_LINE_STRIP, at, n);
        at += n;
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

void write_text_only(int style, float line_width, std::string_view text, float x, float y, float z,
                     float size, float r, float g, float b, GlyphDrawList& list) {
    ListMark mark(list);
    add_text_to_print_array(text, list, x, y, z, size);
    glLineWidth(line_width);
    glColor3f(style_colour(style, r), style_colour(style, g), style_colour(style, b));
    mark.draw();
}

void write_text(int style, float line_width, std::string_view text, float x, float y, float z,
                float size, float r, float g, float b, GlyphDrawList& list) {
    write_text_only(style, line_width, text, x, y, z, size, r, g, b, list);
    // The backing is black, or white in style 3.
    const float back = style == kLightStyle ? 1.0f : 0.0f;
    glColor3f(back, back, back);
    // Size 0.4 at (0, 0) gives a backing from y 0.08 down to y −0.02, reaching 0.01 beyond the
    // text on each side.
    fill_rect(x - 0.01f, y + 0.2f * size,
              x + 0.01f + static_cast<float>(text_width(static_cast<int>(text.size()), size)),
              y - 0.05f * size, z - 0.1f);
}

void write_text_interactive(bool hover, int style, float line_width, std::string_view text,
                            float x, float y, float z, float size, float r, float g, float b,
                            GlyphDrawList& list) {
    write_text_only(style, line_width, text, x, y, z, size, r, g, b, list);
    const float x0 = x - 0.01f;
    const float y0 = y + 0.2f * size;
    const float x1 = x + 0.01f + static_cast<float>(text_width(static_cast<int>(text.size()), size));
    const float y1 = y - 0.05f * size;
    if (hover) {
        // The hovered backing is dark green whatever the style.
        glColor3f(0.1f, 0.15f, 0.1f);
    } else {
        const float back = style == kLightStyle ? 1.0f : 0.0f;
        glColor3f(back, back, back);
    }
    fill_rect(x0, y0, x1, y1, z - 0.1f);
    if (hover) {
        glColor3f(0.2f, 1.0f, 0.2f);
    } else {
        const float frame = style == kLightStyle ? 1.0f : 0.0f;
        glColor3f(frame, frame, frame);
    }
    // The frame is always one pixel wide, whatever the text's line width.
    glLineWidth(1.0f);
    outline_rect(x0, y0, x1, y1, z);
}

void draw_button_label(std::string_view text, float x, float y, float z, float size,
                       const GlyphAxes& axes, float r, float g, float b, float alpha,
                       float line_width, GlyphDrawList& list) {
    ListMark mark(list);
    // Each glyph vertex is placed by the axes instead of the flat screen plane.
    add_text_to_print_array(text, list, x, y, z, size, axes);
    glLineWidth(line_width);
    // Unlike write_text_only, the colour is used as given with its alpha, with no style inversion.
    glColor4f(r, g, b, alpha);
    mark.draw();
}

void draw_glyph_run(const GlyphRun& run, float x, float y, float z, float size,
                    const GlyphAxes& axes, float r, float g, float b, float alpha,
                    float line_width, GlyphDrawList& list) {
    ListMark mark(list);
    add_glyphs_to_print_array({run.begin(), run.end()}, 0, list, x, y, z, size, axes);
    glLineWidth(line_width);
    glColor4f(r, g, b, alpha);
    mark.draw();
}

void convert_number_and_build_string(double value, float x, float y, float z, int mode,
                                     const GlyphAxes& axes, float r, float g, float b,
                                     GlyphDrawList& list, int minutes, int seconds) {
    // Modes 2 and 3 truncate value to whole hours: 1.9 gives hour 1 with the given minutes and
    // seconds; every other mode draws the number.
    const GlyphRun run = (mode == 2 || mode == 3)
                             ? time_glyphs(static_cast<std::int32_t>(value), minutes, seconds)
                             : number_glyphs(value);
    // Fixed glyph size 0.25, full alpha and one-pixel lines.
    draw_glyph_run(run, x, y, z, 0.25f, axes, r, g, b, 1.0f, 1.0f, list);
}

}  // namespace zark
