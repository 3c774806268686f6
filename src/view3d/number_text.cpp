/*
 * Formats numbers as fixed-point strings and as runs of stroke-font glyph numbers. The glyph
 * functions print into a stack buffer with snprintf and map each character to a glyph, with no
 * heap strings.
 */
#include "view3d/number_text.h"

#include <cmath>
#include <cstdio>

#include "core/text_number.h"
#include "view3d/stroke_font.h"

namespace zark {

std::string to_string_with_precision(double value, int digits) { return format_fixed(value, digits); }
std::string to_string_with_precision(float value, int digits) {
    return format_fixed(static_cast<double>(value), digits);
}
std::string to_string_with_precision(int value, int digits) {
    return format_fixed(static_cast<double>(value), digits);
}

GlyphRun number_glyphs(double value) {
    GlyphRun run;
    if (!std::isfinite(value)) {
        run.push(kGlyphPoint);
        return run;
    }
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%.9g", std::fabs(value));
    // −0 gets no minus glyph, because it compares equal to 0.
    if (std::signbit(value) && value != 0) run.push(kGlyphMinus);
    for (int i = 0; i < n && i < static_cast<int>(sizeof text) - 1; ++i) {
        const char c = text[i];
        run.push(c >= '0' && c <= '9' ? kGlyphDigit0 + (c - '0') : kGlyphPoint);
    }
    return run;
}

namespace {
void push_field(GlyphRun& run, std::int32_t field) {
    // Widened to long long so that negating the lowest int32 value cannot overflow.
    long long v = field;
    if (v < 0) {
        run.push(kGlyphMinus);
        v = -v;
    }
    char text[24];
    // %02lld pads to two digits: 7 gives "07", while 123 stays "123".
    const int n = std::snprintf(text, sizeof text, "%02lld", v);
    for (int i = 0; i < n; ++i) run.push(kGlyphDigit0 + (text[i] - '0'));
}
}  // namespace

GlyphRun time_glyphs(std::int32_t hours, std::int32_t minutes, std::int32_t seconds) {
    GlyphRun run;
    push_field(run, hours);
    run.push(kGlyphColon);
    push_field(run, minutes);
    run.push(kGlyphColon);
    push_field(run, seconds);
    return run;
}

}  // namespace zark
