/*
 * Checks how numbers typed into a box are read and how numbers are turned into text.
 * read_box_number and read_box_integer take the typed text, a default and a range, and give back
 * the value, the text to show, whether the text parsed and whether it was clamped. format_general
 * and format_fixed are compared with snprintf, and format_shortest must give text that
 * parse_number reads back exactly.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "core/text_number.h"

namespace zark {
namespace {

TEST(BoxNumbers, FallbackClampAndRewrite) {
    struct Case {
        const char* typed;
        double value;
        const char* shown;
        bool was_number, clamped;
    };
    // Default 5, range 0 to 100.
    const Case cases[] = {
        {"12", 12, "12", true, false},
        {" 2.5 ", 2.5, "2.5", true, false},
        {"+3", 3, "3", true, false},
        {"1e1", 10, "10", true, false},
        {"150", 100, "100", true, true},
        {"-0.5", 0, "0", true, true},
        {"abc", 5, "5", false, false},
        {"", 5, "5", false, false},
        {"1,5", 5, "5", false, false},   // a comma is never a decimal point
        {"12abc", 5, "5", false, false},
        {"nan", 5, "5", false, false},
        {"inf", 5, "5", false, false},
        {"--2", 5, "5", false, false},
    };
    // Text that fails to parse, including a comma, trailing letters, nan and inf, gives the
    // default 5 with was_number false; numbers outside 0 to 100 go to the nearer end and are
    // flagged as clamped.
    for (const auto& c : cases) {
        const BoxNumber r = read_box_number(c.typed, 5, 0, 100);
        EXPECT_EQ(r.value, c.value) << '"' << c.typed << '"';
        EXPECT_EQ(r.text, c.shown) << '"' << c.typed << '"';
        EXPECT_EQ(r.was_number, c.was_number) << '"' << c.typed << '"';
        EXPECT_EQ(r.clamped, c.clamped) << '"' << c.typed << '"';
    }
}

TEST(BoxNumbers, WholeNumbers) {
    EXPECT_EQ(read_box_integer("80", 80, 2, 1000).value, 80);
    // A fraction is not a whole number, so "12.5" falls back to the default 80; "1" is below the
    // minimum and becomes 2.
    EXPECT_EQ(read_box_integer("12.5", 80, 2, 1000).value, 80);
    EXPECT_EQ(read_box_integer("1", 80, 2, 1000).value, 2);
    EXPECT_EQ(read_box_integer("99999999999", 80, 2, 1000).text, "1000");
    EXPECT_EQ(read_box_integer(" -7 ", 0, -10, 10).value, -7);
    // parse_integer rejects exponent form even when its value is whole.
    EXPECT_FALSE(parse_integer("3e2").has_value());
}

TEST(NumberText, MatchesPrintfInTheCLocale) {
    // The C locale makes snprintf write '.' as the decimal point, so its output can serve as the
    // expected text.
    std::setlocale(LC_NUMERIC, "C");
    const double values[] = {0.0, 1.0, -1.5, 0.1234567, 1234567.0, 1e-7, -2.5e20, 4095.999999, 101325.0, 1.0 / 3};
    for (double v : values) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%.6g", v);
        EXPECT_EQ(format_general(v), buf) << v;
        std::snprintf(buf, sizeof buf, "%.8g", v);
        EXPECT_EQ(format_general(v, 8), buf) << v;
        std::snprintf(buf, sizeof buf, "%.3f", v);
        EXPECT_EQ(format_fixed(v, 3), buf) << v;
        std::snprintf(buf, sizeof buf, "%.7f", v);
        EXPECT_EQ(format_fixed(v, 7), buf) << v;
    }
}

TEST(NumberText, ShortestRoundTrips) {
    for (double v : {0.1, 80.0, 1.0 / 3, -2.5e-300, 123456789.125}) {
        const std::string s = format_shortest(v);
        EXPECT_EQ(parse_number(s), v) << s;
    }
    EXPECT_EQ(format_shortest(0.5), "0.5");
    EXPECT_EQ(format_shortest(80), "80");
}

}  // namespace
}  // namespace zark
