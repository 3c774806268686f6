// The view's stroke font. Each glyph is a few line strips on a 200 × 200
// grid; text becomes glyph numbers, glyphs become vertices in one shared,
// preallocated draw list, and the draw list becomes GL line strips.
//
// Glyph table layout (`font_array_data`): for each glyph in glyph order, the
// number of strokes n, then n point counts, then the points as x, y pairs,
// stroke after stroke. `font_jump` holds the start of each glyph record.
// The glyphs of this font sit in x 0..16 and y 0..28 of the grid, baseline at
// y 6, so that they fit the 0.12 advance and the text backings of the view.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zark {

// Glyph numbers: "A"-"Z" 0-25, "0"-"9" 26-35, "a"-"z" 36-61, then
// punctuation 62-89 (see convert_ascii_to_font). 90 glyphs in all.
inline constexpr int kGlyphCount = 90;
inline constexpr std::int32_t kGlyphA = 0;
inline constexpr std::int32_t kGlyphDigit0 = 26;
inline constexpr std::int32_t kGlyphPoint = 62;
inline constexpr std::int32_t kGlyphColon = 65;
inline constexpr std::int32_t kGlyphMinus = 67;
inline constexpr std::int32_t kGlyphDegree = 74;
inline constexpr std::int32_t kGlyphSpace = 82;

// Glyph number of one byte; every byte without a glyph gives 0 ("A").
std::int32_t convert_ascii_to_font(unsigned char c);
// The same mapping, used when captions are prepared.
inline std::int32_t form1_convert_ascii_to_font(unsigned char c) { return convert_ascii_to_font(c); }
// Byte of a glyph of the punctuation range 62..89 (70, 76 and 77 give 255);
// other glyph numbers give 0.
unsigned char reverse_form1_convert_ascii_to_font(std::int32_t glyph);

// The font's glyph table and its index (built once, on first use).
const std::vector<std::int32_t>& font_array_data();
const std::vector<std::int32_t>& font_jump();
// Index of a glyph table: entry 0 is 0 and entry g + 1 = entry g + 1 + n +
// 2 × (sum of the point counts of glyph g). An empty result means the table
// is too short for `glyphs` records.
std::vector<std::int32_t> build_font_jump(std::span<const std::int32_t> data, int glyphs);

// The shared draw list: vertices (x, y, z floats), the points of each stroke
// and the counters. Its capacity is fixed when it is made; an append that
// does not fit is dropped whole and `overflowed` is set.
struct GlyphDrawList {
    std::vector<float> vertices;            // `alpha_numeric_draw_list`
    std::vector<std::int32_t> strips;       // `alpha_numeric_draw_list_strips`
    std::int32_t vertex_count = 0;          // `main_array_pointer`
    std::int32_t strip_count = 0;           // `strip_counter`
    bool overflowed = false;

    explicit GlyphDrawList(std::size_t max_vertices = 333333, std::size_t max_strips = 100000);
    void clear() {
        vertex_count = 0;
        strip_count = 0;
        overflowed = false;
    }
};

// Per-axis placement of glyph vertices: output component i is
// sign[i] × (component pick[i] of the glyph's x, y, z). The identity lays a
// label in the x-y plane.
struct GlyphAxes {
    int pick[3] = {0, 1, 2};
    float sign[3] = {1, 1, 1};
};

// Appends the strokes of one glyph: each point (px, py) becomes
// (px / 200 × size + position × 0.12 × size + x, py / 200 × size + y, z).
// Returns the new vertex count. A glyph number outside the table draws "A".
std::int32_t add_char_to_print_array(std::span<const std::int32_t> data,
                                     std::span<const std::int32_t> jump, std::int32_t glyph,
                                     int position, GlyphDrawList& list, float x, float y, float z,
                                     float size, const GlyphAxes& axes = {});

// Appends the glyphs of a text at positions 0, 1, 2 … with the built-in font.
void add_text_to_print_array(std::string_view text, GlyphDrawList& list, float x, float y,
                             float z, float size, const GlyphAxes& axes = {});
// Appends a run of glyph numbers at positions first, first + 1 …
void add_glyphs_to_print_array(std::span<const std::int32_t> glyphs, int first_position,
                               GlyphDrawList& list, float x, float y, float z, float size,
                               const GlyphAxes& axes = {});

// A caption prepared for drawing: out[0] = length, out[1 …] = glyph numbers.
// `out` has slots + 1 entries; a longer text is cut to `slots` glyphs.
void prepare_caption(std::string_view text, std::span<std::int32_t> out);

}  // namespace zark
