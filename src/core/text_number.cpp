/*
 * Parses and prints numbers with std::from_chars and std::to_chars, which never consult the
 * locale. Both parsers trim blanks, drop one leading '+', then require the whole remaining text to
 * be consumed. The box readers build on them: they use the fallback when the text is not a number,
 * clamp the value, and return the clamped value's text so the box shows what is used.
 */
#include "core/text_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zark {
namespace {

std::string_view trim(std::string_view s) {
    // Only space, tab, CR and LF count as blanks; other whitespace stays and makes the parse fail.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view strip_plus(std::string_view s) {
    // The '+' is dropped only when a character follows that is not another sign. So "+-3" and
    // "++3" keep their '+' and fail, because from_chars does not accept a leading '+'.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

std::string to_chars_string(double v, std::chars_format fmt, int precision, bool with_precision) {
    char buf[512];
    auto res = with_precision ? std::to_chars(buf, buf + sizeof buf, v, fmt, precision)
                              : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace

std::optional<double> parse_number(std::string_view text) {
    text = strip_plus(trim(text));
    if (text.empty()) return std::nullopt;
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Text past the number, such as "3x", leaves ptr short. Overflow gives result_out_of_range,
    // and "inf" or "nan" parse but are rejected by isfinite.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::int64_t> parse_integer(std::string_view text) {
    text = strip_plus(trim(text));
    if (text.empty()) return std::nullopt;
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // A fraction such as "2.5" stops at the '.', so ptr falls short and the text is rejected.
    // Values beyond int64 give result_out_of_range.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

BoxNumber read_box_number(std::string_view text, double fallback, double minimum, double maximum) {
    BoxNumber r;
    const auto parsed = parse_number(text);
    r.was_number = parsed.has_value();
    double v = parsed.value_or(fallback);
    const double clamped = std::clamp(v, minimum, maximum);
    // Only typed numbers that were pushed into range report clamped; a fallback outside the range
    // is clamped silently. For example, "500" with maximum 255 gives value 255, text "255" and
    // clamped true.
    r.clamped = r.was_number && clamped != v;
    r.value = clamped;
    r.text = format_shortest(clamped);
    return r;
}

BoxInteger read_box_integer(std::string_view text, std::int64_t fallback, std::int64_t minimum,
                            std::int64_t maximum) {
    BoxInteger r;
    const auto parsed = parse_integer(text);
    r.was_number = parsed.has_value();
    const std::int64_t v = parsed.value_or(fallback);
    const std::int64_t clamped = std::clamp(v, minimum, maximum);
    r.clamped = r.was_number && clamped != v;
    r.value = clamped;
    r.text = std::to_string(clamped);
    return r;
}

std::string format_shortest(double v) { return to_chars_string(v, std::chars_format::general, 0, false); }

std::string format_general(double v, int precision) {
    return to_chars_string(v, std::chars_format::general, std::clamp(precision, 1, 60), true);
}

std::string format_fixed(double v, int digits) {
    return to_chars_string(v, std::chars_format::fixed, std::clamp(digits, 0, 60), true);
}

}  // namespace zark
