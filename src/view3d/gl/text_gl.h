// Stroke-font text drawn with GL line strips. Each call appends its glyphs to
// the shared draw list, draws the new strokes and gives the space back, so a
// frame never grows the list.
#pragma once

#include <string_view>

#include "view3d/number_text.h"
#include "view3d/stroke_font.h"

namespace zark {

// Style 3 is the light-background style: text and frames inverted (1 − c),
// backings white instead of black. Any other value is the dark style.
inline constexpr int kLightStyle = 3;

// Draws the strokes appended to `list` since (first_vertex, first_strip) as
// line strips in the current colour.
void draw_glyph_strips(const GlyphDrawList& list, std::int32_t first_vertex,
                       std::int32_t first_strip);

// The glyphs of every character at positions 0, 1, 2 …, drawn as line strips
// in (r, g, b), inverted in style 3.
void write_text_only(int style, float line_width, std::string_view text, float x, float y, float z,
                     float size, float r, float g, float b, GlyphDrawList& list);

// As write_text_only, then a backing behind the text at depth z − 0.1 from
// (x − 0.01, y + 0.2·size) to (x + 0.01 + length·0.12·size, y − 0.05·size):
// black, or white in style 3.
void write_text(int style, float line_width, std::string_view text, float x, float y, float z,
                float size, float r, float g, float b, GlyphDrawList& list);

// As write_text; when hovered the backing is dark green (0.1, 0.15, 0.1) and a
// bright green (0.2, 1, 0.2) frame surrounds it; otherwise the frame is black
// (white in style 3).
void write_text_interactive(bool hover, int style, float line_width, std::string_view text,
                            float x, float y, float z, float size, float r, float g, float b,
                            GlyphDrawList& list);

// A label placed in 3D: the glyphs of the text, each vertex component picked
// and signed per axis (GlyphAxes), drawn as line strips in (r, g, b, alpha).
void draw_button_label(std::string_view text, float x, float y, float z, float size,
                       const GlyphAxes& axes, float r, float g, float b, float alpha,
                       float line_width, GlyphDrawList& list);

// The same for a text with its own alpha and line width.
inline void write_characters_to_screen(float line_width, const GlyphAxes& axes, float r, float g,
                                       float b, float alpha, std::string_view text, float x,
                                       float y, float z, float size, GlyphDrawList& list) {
    draw_button_label(text, x, y, z, size, axes, r, g, b, alpha, line_width, list);
}

// A run of glyphs (a number or a time) drawn the same way.
void draw_glyph_run(const GlyphRun& run, float x, float y, float z, float size,
                    const GlyphAxes& axes, float r, float g, float b, float alpha,
                    float line_width, GlyphDrawList& list);

// Numbers at glyph size 0.25: mode 0 the number alone (up to 9 significant
// digits), modes 2 and 3 a time h:m:s from three integers (value = hours).
// The captioned modes (1 and 4 to 14) get their unit and caption glyphs with
// the read-outs that use them; until then they draw the number alone.
void convert_number_and_build_string(double value, float x, float y, float z, int mode,
                                     const GlyphAxes& axes, float r, float g, float b,
                                     GlyphDrawList& list, int minutes = 0, int seconds = 0);

}  // namespace zark
