// Reading numbers typed into text boxes, and writing numbers as text, without
// any dependence on the user's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zark {

// Parses a whole text as a number: surrounding blanks and a leading '+' are
// accepted, a decimal point is always '.', nothing else may follow.
std::optional<double> parse_number(std::string_view text);
std::optional<std::int64_t> parse_integer(std::string_view text);

// The rule for numbers typed into boxes: a text that is not a number gives
// `fallback`, a value outside [minimum, maximum] is clamped, and `text` is
// what the box shows afterwards (the value used).
struct BoxNumber {
    double value = 0;
    std::string text;
    bool was_number = false;
    bool clamped = false;
};
BoxNumber read_box_number(std::string_view text, double fallback, double minimum, double maximum);

struct BoxInteger {
    std::int64_t value = 0;
    std::string text;
    bool was_number = false;
    bool clamped = false;
};
// Whole numbers: a text holding a fraction is not a whole number.
BoxInteger read_box_integer(std::string_view text, std::int64_t fallback, std::int64_t minimum,
                            std::int64_t maximum);

// Shortest text that reads back as the same double ("0.5", "80", "1e+20").
std::string format_shortest(double v);
// Like printf's %.<precision>g.
std::string format_general(double v, int precision = 6);
// Like printf's %.<digits>f.
std::string format_fixed(double v, int digits);

}  // namespace zark
