// Numbers as stroke-font glyphs: the read-outs of the view write numbers
// straight into the glyph draw list without building strings at draw time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zark {

// The value in fixed notation with `digits` digits after the point.
std::string to_string_with_precision(double value, int digits);
std::string to_string_with_precision(float value, int digits);
std::string to_string_with_precision(int value, int digits);

// A short run of glyph numbers held without allocation.
struct GlyphRun {
    std::array<std::int32_t, 40> glyphs{};
    int count = 0;
    void push(std::int32_t g) {
        if (count < static_cast<int>(glyphs.size())) glyphs[static_cast<std::size_t>(count++)] = g;
    }
    const std::int32_t* begin() const { return glyphs.data(); }
    const std::int32_t* end() const { return glyphs.data() + count; }
};

// A number with up to 9 significant digits: digits map to their glyphs,
// every other character of the formatted text (the decimal point, an
// exponent's "e" and its sign) to the point glyph; a negative value starts
// with the minus glyph. Not-a-number and infinite values give a single point.
GlyphRun number_glyphs(double value);

// A time h:m:s, each field with at least two digits ("07") and the colon
// glyph between the fields.
GlyphRun time_glyphs(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);

}  // namespace zark
