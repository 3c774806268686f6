/*
 * Tests the stroke font, from a character to the vertices drawn for it. `convert_ascii_to_font`
 * turns a byte into a glyph index. `font_jump` gives that glyph's record offset in the flat
 * `font_array_data` table. Each record holds a stroke count, one point count per stroke, then x,y
 * grid pairs. `add_char_to_print_array` reads one record, scales and places its points, and
 * appends them as strips to a `GlyphDrawList`, while `add_text_to_print_array` does this for each
 * character of a string. Caption slots and number or time texts are built as glyph runs from the
 * same mapping.
 */
#include "view3d/stroke_font.h"

#include <gtest/gtest.h>

#include <vector>

#include "view3d/number_text.h"

namespace zark {
namespace {

// Any byte without its own glyph, here '[', 0xE9, tab and '@', falls to glyph 0, the same glyph as
// 'A'.
TEST(StrokeFont, CharacterToGlyphTable) {
    struct Case { unsigned char c; int glyph; };
    const Case cases[] = {{'A', 0},   {'Z', 25},  {'0', 26},  {'9', 35},  {'a', 36},  {'z', 61},
                          {'.', 62},  {',', 63},  {'%', 64},  {':', 65},  {'+', 66},  {'-', 67},
                          {'~', 68},  {'/', 69},  {255, 70},  {'(', 71},  {')', 72},  {'=', 73},
                          {248, 74},  {'!', 75},  {'#', 78},  {'"', 79},  {241, 80},  {'&', 81},
                          {' ', 82},  {'?', 83},  {'\'', 84}, {'\\', 85}, {'_', 86},  {'>', 87},
                          {'<', 88},  {'*', 89},  {'[', 0},   {0xE9, 0},  {'\t', 0},  {'@', 0}};
    for (const Case& k : cases) EXPECT_EQ(convert_ascii_to_font(k.c), k.glyph) << int(k.c);
}

// Glyphs 70, 76 and 77 come back as 255, and 70 is also byte 255's own glyph. Every other
// punctuation glyph round-trips through `convert_ascii_to_font`. Indices outside 62…89, such as
// the letter glyph 5 or 90, give 0.
TEST(StrokeFont, PunctuationGlyphsMapBackToTheirBytes) {
    for (int g = 62; g <= 89; ++g) {
        const unsigned char b = reverse_form1_convert_ascii_to_font(g);
        if (g == 70 || g == 76 || g == 77) {
            EXPECT_EQ(b, 255) << g;
        } else {
            EXPECT_EQ(convert_ascii_to_font(b), g) << g;
        }
    }
    EXPECT_EQ(reverse_form1_convert_ascii_to_font(5), 0);
    EXPECT_EQ(reverse_form1_convert_ascii_to_font(90), 0);
}

// Record size is 1 + n + 2·(sum of point counts). The index holds each glyph's start plus one
// final entry for the table's end. Cut to 16 entries, glyph 2 would need 18, so the build returns
// an empty index.
TEST(StrokeFont, JumpIndexOfASyntheticTable) {
    // Glyph 0: two strokes of 2 and 3 points; glyph 1: none; glyph 2: one of 1.
    const std::vector<std::int32_t> data{2, 2, 3, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4,  // 1+2+2·5 = 13
                                         0,                                      // 1
                                         1, 1, 7, 7};                            // 1+1+2 = 4
    EXPECT_EQ(build_font_jump(data, 3), (std::vector<std::int32_t>{0, 13, 14, 18}));
    // A table too short for its counts gives no index rather than reading past it.
    const std::vector<std::int32_t> cut(data.begin(), data.begin() + 16);
    EXPECT_TRUE(build_font_jump(cut, 3).empty());
}

// Walks every record with the layout above: `p` starts past the count header and steps two entries
// per point. Only the space glyph may have no strokes.
TEST(StrokeFont, TableHoldsNinetyDrawableGlyphsOnTheGrid) {
    const auto& data = font_array_data();
    const auto& jump = font_jump();
    ASSERT_EQ(jump.size(), static_cast<std::size_t>(kGlyphCount) + 1);
    EXPECT_EQ(jump.back(), static_cast<std::int32_t>(data.size()));
    for (int g = 0; g < kGlyphCount; ++g) {
        const std::int32_t start = jump[g];
        const std::int32_t n = data[start];
        if (g == kGlyphSpace) {
            EXPECT_EQ(n, 0);
            continue;
        }
        EXPECT_GE(n, 1) << "glyph " << g;
        std::int32_t p = start + 1 + n;
        for (int k = 0; k < n; ++k) {
            const std::int32_t count = data[start + 1 + k];
            EXPECT_GE(count, 2) << "glyph " << g << " stroke " << k;  // a strip needs two points
            for (int i = 0; i < count; ++i, p += 2) {
                EXPECT_GE(data[p], 0);
                EXPECT_LE(data[p], 16) << "glyph " << g;  // inside the 0.12 advance
                EXPECT_GE(data[p + 1], 0);
                EXPECT_LE(data[p + 1], 28) << "glyph " << g;
            }
        }
    }
}

// For 'A' the record has 2 strokes of 3 and 2 points: (0,6), (8,28), (16,6), then the bar (4,16)
// to (12,16).
TEST(StrokeFont, GlyphStrokesOfSeveralCharacters) {
    struct Case { char c; std::vector<std::int32_t> record; };
    const Case cases[] = {
        {'A', {2, 3, 2, 0, 6, 8, 28, 16, 6, 4, 16, 12, 16}},
        {'-', {1, 2, 2, 16, 14, 16}},
        {'/', {1, 2, 0, 6, 16, 28}},
        {'T', {2, 2, 2, 0, 28, 16, 28, 8, 28, 8, 6}},
    };
    const auto& data = font_array_data();
    const auto& jump = font_jump();
    for (const Case& k : cases) {
        const int g = convert_ascii_to_font(static_cast<unsigned char>(k.c));
        const std::vector<std::int32_t> got(data.begin() + jump[g], data.begin() + jump[g + 1]);
        EXPECT_EQ(got, k.record) << k.c;
    }
}

// Compares each record with every earlier one, so two glyphs that share a record fail with both
// indices named.
TEST(StrokeFont, GlyphsAreDistinct) {
    // Every character with its own glyph, including "*" (the last one), is
    // drawn with its own strokes, not a neighbour's.
    const auto& data = font_array_data();
    const auto& jump = font_jump();
    std::vector<std::vector<std::int32_t>> seen;
    for (int g = 0; g < kGlyphCount; ++g) {
        std::vector<std::int32_t> rec(data.begin() + jump[g], data.begin() + jump[g + 1]);
        for (std::size_t h = 0; h < seen.size(); ++h) EXPECT_NE(rec, seen[h]) << g << " vs " << h;
        seen.push_back(rec);
    }
}

// The minus sign is one strip from grid (2,16) to (14,16). The fourth argument, 2, is the
// character's position, adding 2 × 0.12 × size to x. Grid units are divided by 200 and scaled by
// size.
TEST(StrokeFont, AppendPlacesPointsAndAdvances) {
    GlyphDrawList list(100, 10);
    const auto& data = font_array_data();
    const auto& jump = font_jump();
    const int minus = convert_ascii_to_font('-');
    const std::int32_t vc = add_char_to_print_array(data, jump, minus, 2, list, 1.0f, -0.5f, 29.0f, 0.5f);
    EXPECT_EQ(vc, 2);
    EXPECT_EQ(list.strip_count, 1);
    EXPECT_EQ(list.strips[0], 2);
    // (2 / 200 × 0.5 + 2 × 0.12 × 0.5 + 1, 16 / 200 × 0.5 − 0.5, 29)
    EXPECT_NEAR(list.vertices[0], 0.005f + 0.12f + 1.0f, 1e-6);
    EXPECT_NEAR(list.vertices[1], 0.04f - 0.5f, 1e-6);
    EXPECT_NEAR(list.vertices[2], 29.0f, 1e-6);
    EXPECT_NEAR(list.vertices[3], 14.0f / 200 * 0.5f + 0.12f + 1.0f, 1e-6);

    // Per-axis picks and signs: x ← −z, y ← x, z ← y.
    GlyphDrawList turned(100, 10);
    GlyphAxes axes;
    axes.pick[0] = 2; axes.pick[1] = 0; axes.pick[2] = 1;
    axes.sign[0] = -1;
    add_char_to_print_array(data, jump, minus, 2, turned, 1.0f, -0.5f, 29.0f, 0.5f, axes);
    EXPECT_NEAR(turned.vertices[0], -29.0f, 1e-6);
    EXPECT_NEAR(turned.vertices[1], list.vertices[0], 1e-6);
    EXPECT_NEAR(turned.vertices[2], list.vertices[1], 1e-6);
}

// Each character advances 0.12 × 0.2 = 0.024. The ninth step starts the last 'I', whose right edge
// is grid 12, or 0.012.
TEST(StrokeFont, TenCharactersAtSizePointTwoSpanPointTwoFourUnits) {
    GlyphDrawList list;
    add_text_to_print_array("IIIIIIIIII", list, 0, 0, 0, 0.2f);
    // "I" spans grid x 4 to 12: the text runs from 0.004 to 9 × 0.024 + 0.012.
    float min_x = 1e9f, max_x = -1e9f;
    for (int v = 0; v < list.vertex_count; ++v) {
        min_x = std::min(min_x, list.vertices[v * 3]);
        max_x = std::max(max_x, list.vertices[v * 3]);
    }
    EXPECT_NEAR(min_x, 4.0f / 200 * 0.2f, 1e-6);
    EXPECT_NEAR(max_x, 9 * 0.024f + 12.0f / 200 * 0.2f, 1e-6);
    EXPECT_NEAR(10 * 0.12f * 0.2f, 0.24f, 1e-6);
}

// '[' maps to glyph 0, so its vertices match those of 'A' exactly.
TEST(StrokeFont, UnmappedCharactersDrawAsA) {
    GlyphDrawList a, odd;
    add_text_to_print_array("A", a, 0, 0, 0, 1);
    add_text_to_print_array("[", odd, 0, 0, 0, 1);
    ASSERT_EQ(a.vertex_count, odd.vertex_count);
    for (int i = 0; i < a.vertex_count * 3; ++i) EXPECT_FLOAT_EQ(a.vertices[i], odd.vertices[i]);
}

// "--" takes 2 + 2 vertices in 2 strips. The 5 vertices of 'A' would make 9, over the room of 5,
// so the whole glyph is left out and only the overflow flag changes. `clear` resets both the
// counts and the flag.
TEST(StrokeFont, AFullDrawListDropsWholeGlyphsAndSaysSo) {
    GlyphDrawList list(5, 10);  // room for five vertices
    add_text_to_print_array("--", list, 0, 0, 0, 1);  // 2 + 2
    EXPECT_FALSE(list.overflowed);
    add_text_to_print_array("A", list, 0, 0, 0, 1);  // 5 more: does not fit
    EXPECT_TRUE(list.overflowed);
    EXPECT_EQ(list.vertex_count, 4);
    EXPECT_EQ(list.strip_count, 2);
    list.clear();
    EXPECT_EQ(list.vertex_count, 0);
    EXPECT_FALSE(list.overflowed);
}

// Slot 0 gets the text length, capped at the slot count less one. The slots after it get glyph
// indices. So 45 characters into 41 slots keep 40, and "Z-" becomes 2, 25, 67.
TEST(StrokeFont, CaptionsAreCutToTheirSlots) {
    std::vector<std::int32_t> slots40(41, -1);
    const std::string text45(45, 'b');
    prepare_caption(text45, slots40);
    EXPECT_EQ(slots40[0], 40);
    EXPECT_EQ(slots40[40], convert_ascii_to_font('b'));
    const std::string text40(40, 'c');
    prepare_caption(text40, slots40);
    EXPECT_EQ(slots40[0], 40);
    std::vector<std::int32_t> slots24(25, -1);
    prepare_caption("Z-", slots24);
    EXPECT_EQ(slots24[0], 2);
    EXPECT_EQ(slots24[1], 25);
    EXPECT_EQ(slots24[2], 67);
}

// Turns a run, or a string mapped byte by byte, into plain vectors so that whole glyph sequences
// compare with one `EXPECT_EQ`.
std::vector<std::int32_t> glyphs_of(const GlyphRun& run) { return {run.begin(), run.end()}; }
std::vector<std::int32_t> glyphs_of(std::string_view text) {
    std::vector<std::int32_t> g;
    for (char c : text) g.push_back(convert_ascii_to_font(static_cast<unsigned char>(c)));
    return g;
}

// As the expected texts show, the number keeps up to nine significant digits and switches to
// exponent form beyond that. Each non-digit character then maps to the point glyph, except a
// leading minus. NaN gives a single point.
TEST(GlyphNumberText, NumbersBecomeDigitAndPointGlyphs) {
    struct Case { double value; const char* as; };
    const Case cases[] = {
        {12.5, "12.5"},
        {-3.25, "-3.25"},
        {0.0, "0"},
        {123456789.0, "123456789"},
        {1234567891.0, "1.23456789..09"},  // 1.23456789e+09: "e" and "+" drawn as points
        {1e-05, "1..05"},                 // 1e-05: the exponent's sign is a point too
        {-2e-07, "-2..07"},
    };
    for (const Case& k : cases) {
        std::string expected = k.as;
        // In the expected text every non-digit after a leading minus is a point.
        std::vector<std::int32_t> want;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const char c = expected[i];
            if (i == 0 && c == '-') want.push_back(kGlyphMinus);
            else if (c >= '0' && c <= '9') want.push_back(kGlyphDigit0 + (c - '0'));
            else want.push_back(kGlyphPoint);
        }
        EXPECT_EQ(glyphs_of(number_glyphs(k.value)), want) << k.value;
    }
    EXPECT_EQ(glyphs_of(number_glyphs(std::numeric_limits<double>::quiet_NaN())),
              std::vector<std::int32_t>{kGlyphPoint});
}

// Minutes and seconds are padded to two digits, but hours are not cut, so 123 keeps three digits.
TEST(GlyphNumberText, TimeFieldsHaveTwoDigits) {
    EXPECT_EQ(glyphs_of(time_glyphs(9, 7, 0)), glyphs_of("09:07:00"));
    EXPECT_EQ(glyphs_of(time_glyphs(23, 59, 59)), glyphs_of("23:59:59"));
    EXPECT_EQ(glyphs_of(time_glyphs(123, 5, 10)), glyphs_of("123:05:10"));
}

// The value is written with exactly the given number of decimals. An int argument still gets its
// decimals, and precision 0 drops the fraction, so 0.125 becomes "0".
TEST(GlyphNumberText, FixedPrecision) {
    EXPECT_EQ(to_string_with_precision(3.14159, 2), "3.14");
    EXPECT_EQ(to_string_with_precision(2.5f, 3), "2.500");
    EXPECT_EQ(to_string_with_precision(-7, 1), "-7.0");
    EXPECT_EQ(to_string_with_precision(0.125, 0), "0");
}

}  // namespace
}  // namespace zark
