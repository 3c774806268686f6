// glMultiDrawArrays (OpenGL 1.4) is declared by glext.h with the prototypes asked for.
#define GL_GLEXT_PROTOTYPES
#include "view3d/gl/view_overlays_gl.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "view3d/gl/date_time_panel_gl.h"
#include "view3d/gl/panel_readouts_gl.h"
#include "view3d/gl/text_gl.h"
#include "view3d/placement.h"

namespace zark {

// firsts_ and counts_ hold int32 values but are passed to glMultiDrawArrays as GLint and GLsizei
// arrays, which this check requires to be the same width.
static_assert(sizeof(GLint) == sizeof(std::int32_t) && sizeof(GLsizei) == sizeof(std::int32_t));

namespace {

// Only red, green and blue are compared.
bool same_colour(const ReadoutColour& a, const ReadoutColour& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

// Rebuilds every array from scratch for the layout; returns false as soon as the glyph list
// overflows, so build can retry with a larger list.
bool ValuesOverlayGlyphs::append(const ValuesOverlayLayout& l) {
    list_.clear();
    firsts_.clear();
    counts_.clear();
    runs_.clear();
    for (const ReadoutLine& t : l.lines) {
        if (t.swatch) {
            // The swatch is a square kReadoutSwatchSide wide, its right edge kReadoutSwatchGap
            // left of the text's x and its bottom 0.005 below the text's y.
            const double right = t.x - kReadoutSwatchGap, left = right - kReadoutSwatchSide;
            const double bottom = t.y - 0.005, top = bottom + kReadoutSwatchSide;
            Run r;
            r.swatch = true;
            r.rect = {(left + right) / 2, (bottom + top) / 2, (right - left) / 2, (top - bottom) / 2};
            r.colour = t.swatch_colour;
            runs_.push_back(r);
        }
        const std::int32_t first_vertex = list_.vertex_count, first_strip = list_.strip_count;
        add_text_to_print_array(t.text, list_, static_cast<float>(t.x), static_cast<float>(t.y),
                                static_cast<float>(kTextDepth), static_cast<float>(kOverlayTextSize));
        if (list_.overflowed) return false;
        // Each strip's first vertex is found by summing the lengths of the strips before it,
        // starting at the line's first vertex, since the strips are laid one after another in the
        // vertex array.
        std::int32_t at = first_vertex;
        for (std::int32_t k = first_strip; k < list_.strip_count; ++k) {
            const std::int32_t n = list_.strips[static_cast<std::size_t>(k)];
            firsts_.push_back(at);
            counts_.push_back(n);
            at += n;
        }
        const auto strips = static_cast<std::size_t>(list_.strip_count - first_strip);
        // A text line joins the previous run only if that run is text of the same colour; e.g. two
        // white lines give one run with both lines' strips, while a swatch between them starts a
        // new run.
        if (!runs_.empty() && !runs_.back().swatch && same_colour(runs_.back().colour, t.colour)) {
            runs_.back().count += strips;
        } else {
            Run r;
            r.colour = t.colour;
            // The line's strips are the last `strips` entries just pushed into firsts_ and
            // counts_.
            r.first = firsts_.size() - strips;
            r.count = strips;
            runs_.push_back(r);
        }
    }
    return true;
}

void ValuesOverlayGlyphs::build(const ValuesOverlayLayout& l) {
    backing_ = l.backing;
    backing_rect_ = l.backing_rect;
    std::size_t characters = 0;
    for (const ReadoutLine& t : l.lines) characters += t.text.size();
    // Room for the usual glyphs first; doubled until every line fits.
    std::size_t vertices = std::max<std::size_t>(4096, 24 * characters), strips = std::max<std::size_t>(1024, 4 * characters);
    // Vertex storage is three floats per vertex, hence the factor 3; a list already large enough
    // is kept, not reallocated.
    if (list_.vertices.size() < 3 * vertices || list_.strips.size() < strips) list_ = GlyphDrawList(vertices, strips);
    while (!append(l)) {
        // Each retry doubles both capacities: two thirds of the float count is twice the vertex
        // count.
        vertices = 2 * list_.vertices.size() / 3;
        strips = 2 * list_.strips.size();
        list_ = GlyphDrawList(vertices, strips);
    }
}

void ValuesOverlayGlyphs::draw() const {
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(1.0f);
    // A translucent dark-blue quad at plate depth behind the text.
    if (backing_) {
        const ViewRect& r = backing_rect_;
        glColor4f(0.01f, 0.05f, 0.2f, 0.3f);
        glBegin(GL_QUADS);
        glVertex3d(r.left(), r.bottom(), kPanelPlateDepth);
        glVertex3d(r.right(), r.bottom(), kPanelPlateDepth);
        glVertex3d(r.right(), r.top(), kPanelPlateDepth);
        glVertex3d(r.left(), r.top(), kPanelPlateDepth);
        glEnd();
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, list_.vertices.data());
    for (const Run& r : runs_) {
        if (r.swatch) {
            fill_view_rect(r.rect, r.colour.r, r.colour.g, r.colour.b, kTextDepth);
            continue;
        }
        glColor3f(r.colour.r, r.colour.g, r.colour.b);
        // A line with no strokes, such as empty text, gives a run with no strips and no draw call.
        if (r.count > 0)
            glMultiDrawArrays(GL_LINE_STRIP, firsts_.data() + r.first, counts_.data() + r.first,
                              static_cast<GLsizei>(r.count));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
}

// Builds and draws fresh glyphs on every call, with no reuse between frames.
void draw_values_overlay(const ValuesOverlayLayout& l) {
    ValuesOverlayGlyphs glyphs;
    glyphs.build(l);
    glyphs.draw();
}

// The layout and glyphs persist across calls; the glyph arrays are rebuilt only when the cache's
// generation differs from the one they were last built for.
void draw_values_overlay_cached(const ValuesOverlayInputs& in) {
    static ValuesOverlayCache cache;
    static ValuesOverlayGlyphs glyphs;
    static std::uint64_t built = 0;
    const ValuesOverlayLayout& layout = cache.layout(in);
    if (cache.generation() != built) {
        glyphs.build(layout);
        built = cache.generation();
    }
    glyphs.draw();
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

// Each tick box is outlined half a unit above its green fill, and every name is recoloured black
// on the light style and white otherwise.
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

// The buttons are filled one unit above the panel plate, then the lines are written over them.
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

// Draws nothing unless shown; the square is filled, then the text goes through draw_readout_lines
// as a single line with the default colour.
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
