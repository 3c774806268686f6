/*
 * Turns the text stroke designs into one flat integer table and draws text from it into a
 * GlyphDrawList of line strips. The font table and the table of glyph offsets are each built once,
 * inside a function-local static; font_jump reads font_array_data, and an empty jump table makes
 * every later glyph add do nothing. Text bytes map to glyph indices, and each glyph's strokes are
 * written as vertices. Those vertices are scaled by size, shifted along x by the character
 * position, then reordered and sign-flipped by GlyphAxes. A glyph that does not fit the list sets
 * `overflowed` and is dropped whole.
 */
#include "view3d/stroke_font.h"

#include <algorithm>
#include <cstdlib>

namespace zark {

namespace {

// Stroke designs on a lattice of x 0..8 and y 0..14 (each unit is 2 grid
// units): baseline 3, x-height 9, capitals 14, descenders down to 0. Strokes
// are separated by '|', points by blanks.
constexpr const char* kGlyphDesigns[kGlyphCount] = {
    // A-Z
    "0,3 4,14 8,3|2,8 6,8",
    "0,3 0,14 6,14 8,12 8,11 6,9 0,9|6,9 8,7 8,5 6,3 0,3",
    "8,12 6,14 2,14 0,12 0,5 2,3 6,3 8,5",
    "0,3 0,14 5,14 8,11 8,6 5,3 0,3",
    "8,14 0,14 0,3 8,3|0,9 6,9",
    "8,14 0,14 0,3|0,9 6,9",
    "8,12 6,14 2,14 0,12 0,5 2,3 6,3 8,5 8,8 5,8",
    "0,3 0,14|8,3 8,14|0,9 8,9",
    "2,14 6,14|4,14 4,3|2,3 6,3",
    "8,14 8,5 6,3 2,3 0,5",
    "0,3 0,14|8,14 0,8|3,10 8,3",
    "0,14 0,3 8,3",
    "0,3 0,14 4,8 8,14 8,3",
    "0,3 0,14 8,3 8,14",
    "2,3 0,5 0,12 2,14 6,14 8,12 8,5 6,3 2,3",
    "0,3 0,14 6,14 8,12 8,10 6,8 0,8",
    "2,3 0,5 0,12 2,14 6,14 8,12 8,5 6,3 2,3|5,6 8,2",
    "0,3 0,14 6,14 8,12 8,10 6,8 0,8|4,8 8,3",
    "8,12 6,14 2,14 0,12 0,10 2,9 6,8 8,7 8,5 6,3 2,3 0,5",
    "0,14 8,14|4,14 4,3",
    "0,14 0,5 2,3 6,3 8,5 8,14",
    "0,14 4,3 8,14",
    "0,14 2,3 4,9 6,3 8,14",
    "0,14 8,3|0,3 8,14",
    "0,14 4,8 8,14|4,8 4,3",
    "0,14 8,14 0,3 8,3",
    // 0-9
    "2,3 0,5 0,12 2,14 6,14 8,12 8,5 6,3 2,3|1,5 7,12",
    "2,12 4,14 4,3|2,3 6,3",
    "0,12 2,14 6,14 8,12 8,10 0,3 8,3",
    "0,12 2,14 6,14 8,12 8,10 6,9 3,9|6,9 8,7 8,5 6,3 2,3 0,5",
    "6,3 6,14 0,6 8,6",
    "8,14 0,14 0,9 6,9 8,7 8,5 6,3 0,3",
    "8,12 6,14 2,14 0,12 0,5 2,3 6,3 8,5 8,7 6,9 0,9",
    "0,14 8,14 3,3",
    "2,9 0,11 0,12 2,14 6,14 8,12 8,11 6,9 2,9 0,7 0,5 2,3 6,3 8,5 8,7 6,9",
    "8,8 2,8 0,10 0,12 2,14 6,14 8,12 8,5 6,3 2,3 0,5",
    // a-z
    "1,9 7,9 8,8 8,3|8,6 2,6 0,5 1,3 7,3 8,4",
    "0,14 0,3|0,7 2,9 6,9 8,7 8,5 6,3 2,3 0,5",
    "8,8 7,9 1,9 0,8 0,4 1,3 7,3 8,4",
    "8,14 8,3|8,7 6,9 2,9 0,7 0,5 2,3 6,3 8,5",
    "0,6 8,6 8,8 7,9 1,9 0,8 0,4 1,3 7,3 8,4",
    "8,13 7,14 5,14 4,13 4,3|2,9 6,9",
    "8,9 8,1 7,0 1,0|8,7 6,9 2,9 0,7 0,5 2,3 6,3 8,5",
    "0,14 0,3|0,7 2,9 6,9 8,7 8,3",
    "4,9 4,3|4,12 4,11",
    "5,9 5,1 4,0 1,0|5,12 5,11",
    "0,14 0,3|7,9 0,5|3,6 8,3",
    "3,14 4,14 4,4 5,3 6,3",
    "0,3 0,9|0,8 1,9 3,9 4,8 4,3|4,8 5,9 7,9 8,8 8,3",
    "0,3 0,9|0,7 2,9 6,9 8,7 8,3",
    "1,3 0,4 0,8 1,9 7,9 8,8 8,4 7,3 1,3",
    "0,9 0,0|0,7 2,9 6,9 8,7 8,5 6,3 2,3 0,5",
    "8,9 8,0|8,7 6,9 2,9 0,7 0,5 2,3 6,3 8,5",
    "0,3 0,9|0,6 3,9 7,9",
    "8,8 7,9 1,9 0,8 0,7 1,6 7,6 8,5 8,4 7,3 1,3 0,4",
    "3,13 3,4 4,3 6,3|1,9 6,9",
    "0,9 0,5 2,3 6,3 8,5|8,9 8,3",
    "0,9 4,3 8,9",
    "0,9 2,3 4,7 6,3 8,9",
    "0,9 8,3|0,3 8,9",
    "0,9 4,3|8,9 2,0",
    "0,9 8,9 0,3 8,3",
    // 62 .  63 ,  64 %  65 :  66 +  67 -  68 ~  69 /
    "3,3 4,3 4,4 3,4 3,3",
    "4,4 4,3 3,1",
    "0,3 8,14|1,14 0,13 1,12 2,13 1,14|7,5 6,4 7,3 8,4 7,5",
    "4,5 4,4|4,10 4,9",
    "4,5 4,11|1,8 7,8",
    "1,8 7,8",
    "0,8 2,10 6,7 8,9",
    "0,3 8,14",
    // 70 byte 255  71 (  72 )  73 =  74 degree  75 !  76, 77 unmapped  78 #  79 "
    "0,9 4,3|8,9 2,0|2,12 2,11|6,12 6,11",
    "5,14 3,12 2,9 3,5 5,3",
    "3,14 5,12 6,9 5,5 3,3",
    "1,6 7,6|1,10 7,10",
    "3,14 2,13 2,12 3,11 4,11 5,12 5,13 4,14 3,14",
    "4,14 4,6|4,4 4,3",
    "0,3 8,3 8,11 0,11 0,3",
    "4,3 4,14|1,11 4,14 7,11",
    "2,3 3,14|5,3 6,14|0,6 8,6|0,11 8,11",
    "3,14 3,11|5,14 5,11",
    // 80 plus-minus  81 &  82 space  83 ?  84 '  85 backslash  86 _  87 >  88 <  89 *
    "4,6 4,12|1,9 7,9|1,4 7,4",
    "8,3 1,10 1,13 2,14 4,14 5,13 5,11 0,6 0,4 1,3 4,3 8,7",
    "",
    "0,12 2,14 6,14 8,12 8,10 4,8 4,6|4,4 4,3",
    "4,14 4,11",
    "0,14 8,3",
    "0,1 8,1",
    "1,12 7,8 1,4",
    "7,12 1,8 7,4",
    "4,5 4,11|1,10 7,6|1,6 7,10",
};

// Lattice points are doubled into grid units, so the design point "4,14" is stored as 8,28.
constexpr int kLatticeToGrid = 2;

// For each glyph in design order, stores the stroke count, then each stroke's point count, then
// every point as an (x, y) pair. Design 0, "0,3 4,14 8,3|2,8 6,8", becomes 2, 3, 2, 0,6, 8,28,
// 16,6, 4,16, 12,16, which is 13 ints. The empty design yields the single value 0.
std::vector<std::int32_t> build_font_table() {
    std::vector<std::int32_t> data;
    data.reserve(2600);
    for (const char* design : kGlyphDesigns) {
        // Split into strokes, each a list of points.
        std::vector<std::vector<std::int32_t>> strokes;
        std::string_view rest(design);
        while (!rest.empty()) {
            const auto bar = rest.find('|');
            std::string_view stroke = rest.substr(0, bar);
            // With no '|' left, this stroke is the last one, and `rest` empties to end the loop.
            rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
            std::vector<std::int32_t> points;
            std::size_t i = 0;
            while (i < stroke.size()) {
                while (i < stroke.size() && stroke[i] == ' ') ++i;
                if (i >= stroke.size()) break;
                char* end = nullptr;
                // strtol reads x, and the next call starts one character past it, which steps over
                // the comma. Parsing resumes from wherever y ended.
                const long px = std::strtol(stroke.data() + i, &end, 10);
                const long py = std::strtol(end + 1, &end, 10);
                i = static_cast<std::size_t>(end - stroke.data());
                points.push_back(static_cast<std::int32_t>(px * kLatticeToGrid));
                points.push_back(static_cast<std::int32_t>(py * kLatticeToGrid));
            }
            strokes.push_back(std::move(points));
        }
        data.push_back(static_cast<std::int32_t>(strokes.size()));
        for (const auto& s : strokes) data.push_back(static_cast<std::int32_t>(s.size() / 2));
        for (const auto& s : strokes) data.insert(data.end(), s.begin(), s.end());
    }
    return data;
}

}  // namespace

// Letters, digits and the listed punctuation each have a fixed index. Any other byte falls back to
// kGlyphA. No byte maps to glyphs 76 or 77.
std::int32_t convert_ascii_to_font(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= '0' && c <= '9') return 26 + (c - '0');
    if (c >= 'a' && c <= 'z') return 36 + (c - 'a');
    switch (c) {
        case '.': return 62;
        case ',': return 63;
        case '%': return 64;
        case ':': return 65;
        case '+': return 66;
        case '-': return 67;
        case '~': return 68;
        case '/': return 69;
        case 255: return 70;
        case '(': return 71;
        case ')': return 72;
        case '=': return 73;
        case 248: return 74;
        case '!': return 75;
        case '#': return 78;
        case '"': return 79;
        case 241: return 80;
        case '&': return 81;
        case ' ': return 82;
        case '?': return 83;
        case '\'': return 84;
        case '\\': return 85;
        case '_': return 86;
        case '>': return 87;
        case '<': return 88;
        case '*': return 89;
        default: return kGlyphA;
    }
}

// Inverts convert_ascii_to_font for glyphs 62 through 89 only, so letters, digits and any other
// index give 0. Glyphs 76 and 77 give the same byte as glyph 70, so a round trip does not restore
// them.
unsigned char reverse_form1_convert_ascii_to_font(std::int32_t glyph) {
    static constexpr unsigned char kBytes[28] = {
        '.', ',', '%', ':', '+', '-', '~', '/', 255, '(', ')', '=', 248, '!',
        255, 255, '#', '"', 241, '&', ' ', '?', '\'', '\\', '_', '>', '<', '*'};
    if (glyph < 62 || glyph > 89) return 0;
    return kBytes[glyph - 62];
}

// Walks the table glyph by glyph, recording where each one starts, so jump[g] is glyph g's offset
// and jump[glyphs] is the total length used. For design 0 above, jump[1] is 13. A negative count,
// or a count reaching past the data, makes it return empty.
std::vector<std::int32_t> build_font_jump(std::span<const std::int32_t> data, int glyphs) {
    std::vector<std::int32_t> jump(static_cast<std::size_t>(glyphs) + 1, 0);
    std::int64_t start = 0;
    const auto size = static_cast<std::int64_t>(data.size());
    for (int g = 0; g < glyphs; ++g) {
        if (start >= size) return {};
        const std::int64_t n = data[start];
        if (n < 0 || start + 1 + n > size) return {};
        std::int64_t points = 0;
        for (std::int64_t k = 0; k < n; ++k) {
            const std::int32_t count = data[start + 1 + k];
            if (count < 0) return {};
            points += count;
        }
        // Skips the stroke count, the per-stroke counts and two ints per point.
        start += 1 + n + 2 * points;
        if (start > size) return {};
        jump[static_cast<std::size_t>(g) + 1] = static_cast<std::int32_t>(start);
    }
    return jump;
}

// Built on first use; C++ runs a function-local static initialiser once, even when several threads
// call at the same time.
const std::vector<std::int32_t>& font_array_data() {
    static const std::vector<std::int32_t> data = build_font_table();
    return data;
}

const std::vector<std::int32_t>& font_jump() {
    static const std::vector<std::int32_t> jump = build_font_jump(font_array_data(), kGlyphCount);
    return jump;
}

// Three floats per vertex, and one point count per strip. Both sizes are fixed here and never
// grow.
GlyphDrawList::GlyphDrawList(std::size_t max_vertices, std::size_t max_strips)
    : vertices(max_vertices * 3, 0.0f), strips(max_strips, 0) {}

// Returns the list's vertex count after the add. Room for the whole glyph is checked before
// anything is written, so a glyph is either added completely or not at all. An index outside the
// table is replaced by kGlyphA.
std::int32_t add_char_to_print_array(std::span<const std::int32_t> data,
                                     std::span<const std::int32_t> jump, std::int32_t glyph,
                                     int position, GlyphDrawList& list, float x, float y, float z,
                                     float size, const GlyphAxes& axes) {
    const auto glyphs = static_cast<std::int32_t>(jump.size()) - 1;
    // An empty jump table, from a failed build_font_jump, gives -1 here, and nothing is drawn.
    if (glyphs <= 0) return list.vertex_count;
    if (glyph < 0 || glyph >= glyphs) glyph = kGlyphA;
    const std::int32_t start = jump[glyph];
    const std::int32_t n = data[start];
    std::int64_t points = 0;
    for (std::int32_t k = 0; k < n; ++k) points += data[start + 1 + k];

    const std::int64_t vertex_room = static_cast<std::int64_t>(list.vertices.size() / 3) - list.vertex_count;
    const std::int64_t strip_room = static_cast<std::int64_t>(list.strips.size()) - list.strip_count;
    if (points > vertex_room || n > strip_room) {
        list.overflowed = true;
        return list.vertex_count;
    }

    // Each position moves the glyph 0.12 × size along x. Grid x values run up to 16, which is 0.08
    // × size after the /200 scale, leaving a gap of 0.04 × size between glyphs.
    const float advance = static_cast<float>(position) * 0.12f * size;
    std::int32_t p = start + 1 + n;
    float* out = list.vertices.data() + static_cast<std::size_t>(list.vertex_count) * 3;
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t count = data[start + 1 + k];
        for (std::int32_t i = 0; i < count; ++i, p += 2) {
            const float v[3] = {static_cast<float>(data[p]) / 200.0f * size + advance + x,
                                static_cast<float>(data[p + 1]) / 200.0f * size + y, z};
            // The point is built as (x, y, z), then output axis i takes component pick[i],
            // multiplied by sign[i].
            out[0] = axes.sign[0] * v[axes.pick[0]];
            out[1] = axes.sign[1] * v[axes.pick[1]];
            out[2] = axes.sign[2] * v[axes.pick[2]];
            out += 3;
        }
        // Each stroke becomes one strip of `count` vertices, in the order the strokes appear in
        // the design.
        list.strips[static_cast<std::size_t>(list.strip_count++)] = count;
        list.vertex_count += count;
    }
    return list.vertex_count;
}

void add_text_to_print_array(std::string_view text, GlyphDrawList& list, float x, float y,
                             float z, float size, const GlyphAxes& axes) {
    const auto& data = font_array_data();
    const auto& jump = font_jump();
    int position = 0;
    // The position advances for every byte, including unmapped ones, which draw as kGlyphA.
    for (char c : text) {
        add_char_to_print_array(data, jump, convert_ascii_to_font(static_cast<unsigned char>(c)),
                                position++, list, x, y, z, size, axes);
    }
}

// Takes glyph indices directly, starting at first_position so a call can continue an earlier line.
void add_glyphs_to_print_array(std::span<const std::int32_t> glyphs, int first_position,
                               GlyphDrawList& list, float x, float y, float z, float size,
                               const GlyphAxes& axes) {
    const auto& data = font_array_data();
    const auto& jump = font_jump();
    int position = first_position;
    for (std::int32_t g : glyphs) add_char_to_print_array(data, jump, g, position++, list, x, y, z, size, axes);
}

// out[0] holds the count, followed by that many glyph indices, cut to fit the span. With four
// slots, "ABCDE" gives 3, 0, 1, 2. Slots past the count are left as they were, and an empty span
// is left untouched.
void prepare_caption(std::string_view text, std::span<std::int32_t> out) {
    if (out.empty()) return;
    const std::size_t slots = out.size() - 1;
    const std::size_t n = std::min(text.size(), slots);
    out[0] = static_cast<std::int32_t>(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i + 1] = convert_ascii_to_font(static_cast<unsigned char>(text[i]));
}

}  // namespace zark
