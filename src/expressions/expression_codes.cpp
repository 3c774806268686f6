/*
 * Converts behaviour expressions between flat code lists of doubles, readable text and a compiled
 * reverse-Polish program evaluated at data points. A stored list holds several equations separated
 * by 99: equation_codes cuts one out, expression_text renders it with its constants, and
 * TextReader turns typed text back into codes. parse_constants, constant_count and with_constants
 * let a constants box replace the code-21 operands in order. CompiledExpression::compile orders
 * one equation by shunting-yard, and value_at runs those steps against graph_data at a point.
 * Every walker skips operands the same way: one after codes 20 and 21, and a count plus that many
 * parameters after codes 30 to 33.
 */
#include "expressions/expression_codes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "core/channel_catalogue.h"
#include "core/channel_selector.h"
#include "core/state.h"
#include "core/text_number.h"
#include "expressions/expression_pending.h"

namespace zark {
namespace {

// Codes 3 to 10 are the binary operators, "*" to "=".
bool is_binary(int op) { return op >= 3 && op <= 10; }
// Codes 30 to 33 are compound terms, each followed by a count and that many parameters.
bool is_compound(int op) { return op >= 30 && op <= 33; }

// Higher binds tighter; only binary operators are popped by compile, so the 0 of other codes never
// decides anything there.
int precedence(int op) {
    switch (op) {
        case 3: case 4: return 4;
        case 5: case 6: return 3;
        case 8: case 9: case 10: return 2;
        case 7: return 1;
        default: return 0;
    }
}

// Codes 20 and 21 get nullptr because expression_text writes them with their operand before
// reaching this; any other code without text makes the equation malformed.
const char* operator_text(int op) {
    switch (op) {
        case 1: return "If ( ";
        case 2: return "ABS (";
        case 3: return "* ";
        case 4: return "/ ";
        case 5: return "+ ";
        case 6: return "- ";
        case 7: return "& ";
        case 8: return "< ";
        case 9: return "> ";
        case 10: return "= ";
        case 11: return ") ";
        case 30: return "WLV ( ";
        case 31: return "FFT ( ";
        case 32: return "SM ( ";
        case 33: return "Variance ( ";
        default: return nullptr;
    }
}

// Number of parameters of a compound term at codes[i] (its count follows the code).
std::optional<std::size_t> compound_count(std::span<const double> codes, std::size_t i) {
    // The count slot itself is missing.
    if (i + 1 >= codes.size()) return std::nullopt;
    const double k = codes[i + 1];
    // The count must be a whole number from 0 to 64; NaN fails the first test.
    if (!(k >= 0) || k > 64 || k != std::floor(k)) return std::nullopt;
    // For {30, 2, 5, 7} at i = 0: 0 + 2 + 2 = 4 fits a size of 4, so the count is 2; with size 3
    // it is nullopt.
    if (i + 2 + static_cast<std::size_t>(k) > codes.size()) return std::nullopt;
    return static_cast<std::size_t>(k);
}

}  // namespace

std::vector<double> equation_codes(std::span<const double> codes, int index) {
    std::vector<double> out;
    int equation = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const double c = codes[i];
        if (c == expr::kEnd) break;
        const auto op = static_cast<int>(c);
        // A 99 separates equations only in code position; operands are stepped over below, so for
        // {21, 99, 99, 20, 3, 0} index 1 gives {20, 3}.
        if (op == 99) {
            ++equation;
            continue;
        }
        // Operands travel with their code so an operand equal to 99 or 0 is not mistaken for one.
        std::size_t operands = 0;
        if (op == 20 || op == 21) operands = 1;
        // A bad compound count is taken as 0, so only the code and its count slot are stepped
        // over.
        if (is_compound(op)) operands = compound_count(codes, i).value_or(0) + 1;
        if (equation == index) {
            // The bound stops the copy short when the list ends in the middle of a term.
            for (std::size_t k = 0; k <= operands && i + k < codes.size(); ++k) out.push_back(codes[i + k]);
        }
        i += operands;
    }
    return out;
}

// When well_formed is false, the text written before the failing term is still returned.
ExpressionText expression_text(std::span<const double> equation) {
    ExpressionText t;
    for (std::size_t i = 0; i < equation.size(); ++i) {
        const auto op = static_cast<int>(equation[i]);
        if (op == 20) {
            if (i + 1 >= equation.size()) return t.well_formed = false, t;
            const int channel = static_cast<int>(equation[++i]);
            t.expression += "Ch ( " + channel_term_name(channel) + " ) ";
        } else if (op == 21) {
            if (i + 1 >= equation.size()) return t.well_formed = false, t;
            const std::string v = format_shortest(equation[++i]);
            t.expression += v + " ";
            // Only code-21 values are joined here, e.g. 21 0.5 and 21 2 give "0.5|2"; compound
            // parameters appear only in the expression text.
            if (!t.constants.empty()) t.constants += "|";
            t.constants += v;
        } else if (is_compound(op)) {
            const auto k = compound_count(equation, i);
            if (!k) return t.well_formed = false, t;
            t.expression += operator_text(op);
            for (std::size_t p = 0; p < *k; ++p) {
                if (p > 0) t.expression += "|";
                t.expression += format_shortest(equation[i + 2 + p]);
            }
            t.expression += " ) ";
            // Steps over the count slot and the parameters just written.
            i += 1 + *k;
        } else if (const char* text = operator_text(op)) {
            t.expression += text;
        } else {
            t.well_formed = false;
            return t;
        }
    }
    return t;
}

// The first selector entry with the channel wins; the "Channel N" fallback is also read back by
// take_channel.
std::string channel_term_name(int channel) {
    for (const SelectorEntry& e : channel_selector())
        if (e.channel == channel) return std::string(e.name);
    return "Channel " + std::to_string(channel);
}

namespace {

// Reads the readable text of an equation from left to right.
class TextReader {
public:
    // Only a view of the text is kept, so the text must outlive the reader.
    explicit TextReader(std::string_view text) : text_(text) {}

    // Operand terms set expect_operand false and binary operators set it true; "If (" and "ABS ("
    // leave it true. Reading stops at the first term not understood, keeping the codes read before
    // it, and no end code is appended.
    ParsedExpression read() {
        ParsedExpression out;
        bool expect_operand = true;
        while (true) {
            skip_blanks();
            if (at_ >= text_.size()) break;
            const std::size_t word = at_;
            if (!read_term(out.codes, expect_operand)) {
                out.unreadable = std::string(text_.substr(word));
                break;
            }
        }
        return out;
    }

private:
    void skip_blanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    // The word `w` (any case) at the reading place; moved past when found.
    bool take(std::string_view w) {
        // The length test comes first so the comparison never reads past the text.
        if (text_.size() - at_ < w.size()) return false;
        for (std::size_t k = 0; k < w.size(); ++k)
            if (std::tolower(static_cast<unsigned char>(text_[at_ + k])) != std::tolower(static_cast<unsigned char>(w[k])))
                return false;
        at_ += w.size();
        return true;
    }
    // A word followed (after blanks) by "(".
    bool take_opening(std::string_view w) {
        // The place is restored when "(" does not follow, so "Change" is not taken as "Ch" and the
        // next candidate is tried from the same place.
        const std::size_t back = at_;
        if (take(w)) {
            skip_blanks();
            if (take("(")) return true;
        }
        at_ = back;
        return false;
    }
    std::optional<double> take_number() {
        // A sign, then digits and dots, then an exponent only when a digit follows it; in "2e"
        // only "2" is read. The place moves only if parse_number accepts the span.
        std::size_t end = at_;
        if (end < text_.size() && (text_[end] == '-' || text_[end] == '+')) ++end;
        const std::size_t digits = end;
        while (end < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[end])) || text_[end] == '.')) ++end;
        // A lone sign or no digits is not a number.
        if (end == digits) return std::nullopt;
        if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
            std::size_t exp = end + 1;
            if (exp < text_.size() && (text_[exp] == '-' || text_[exp] == '+')) ++exp;
            if (exp < text_.size() && std::isdigit(static_cast<unsigned char>(text_[exp]))) {
                end = exp;
                while (end < text_.size() && std::isdigit(static_cast<unsigned char>(text_[end]))) ++end;
            }
        }
        const std::optional<double> v = parse_number(text_.substr(at_, end - at_));
        if (v) at_ = end;
        return v;
    }
    // The channel of "Ch ( ... )" after its "(": a selector name, "Channel N" or N.
    std::optional<double> take_channel() {
        skip_blanks();
        const std::size_t back = at_;
        // Longest names first, so "Accel X smoothed" is not read as "Accel X".
        std::vector<const SelectorEntry*> names;
        // Names outside the channel range are left out, so they can never be chosen.
        for (const SelectorEntry& e : channel_selector())
            if (e.channel >= 0 && e.channel < kNumberOfChannels) names.push_back(&e);
        std::stable_sort(names.begin(), names.end(),
                         [](const SelectorEntry* a, const SelectorEntry* b) { return a->name.size() > b->name.size(); });
        for (const SelectorEntry* e : names) {
            if (take(e->name)) {
                skip_blanks();
                if (take(")")) return e->channel;
            }
            // The place is reset after each name that fails, including one found without a closing
            // ")".
            at_ = back;
        }
        // "Channel" is optional, so "Ch ( 12 )" and "Ch ( Channel 12 )" both give 12.
        take("Channel");
        skip_blanks();
        const std::optional<double> n = take_number();
        skip_blanks();
        // The number must be whole, in [0, kNumberOfChannels) and closed by ")".
        if (n && *n == std::floor(*n) && *n >= 0 && *n < kNumberOfChannels && take(")")) return *n;
        at_ = back;
        return std::nullopt;
    }
    bool read_term(std::vector<double>& codes, bool& expect_operand) {
        if (expect_operand) {
            if (take_opening("If")) return codes.push_back(expr::kIf), true;
            if (take_opening("ABS")) return codes.push_back(expr::kAbs), true;
            if (take_opening("Ch")) {
                const std::optional<double> channel = take_channel();
                if (!channel) return false;
                codes.insert(codes.end(), {expr::kChannel, *channel});
                expect_operand = false;
                return true;
            }
            constexpr std::pair<std::string_view, double> kCompound[] = {
                {"Variance", expr::kVariance}, {"WLV", expr::kWlv}, {"FFT", expr::kFft}, {"SM", expr::kSm}};
            for (const auto& [word, code] : kCompound) {
                if (!take_opening(word)) continue;
                std::vector<double> params;
                skip_blanks();
                // "SM(3|4)" becomes {32, 2, 3, 4}; "SM ( )" becomes {32, 0}; a missing "|" between
                // parameters makes the term unreadable.
                while (!take(")")) {
                    if (!params.empty() && !take("|")) return false;
                    skip_blanks();
                    const std::optional<double> p = take_number();
                    if (!p) return false;
                    params.push_back(*p);
                    skip_blanks();
                }
                codes.insert(codes.end(), {code, static_cast<double>(params.size())});
                codes.insert(codes.end(), params.begin(), params.end());
                expect_operand = false;
                return true;
            }
            if (const std::optional<double> v = take_number()) {
                codes.insert(codes.end(), {expr::kConstant, *v});
                expect_operand = false;
                return true;
            }
            return false;
        }
        // In operator position a "-" is subtraction, so "5 -3" is 5 minus 3, while a leading "-3"
        // is the constant -3.
        constexpr std::pair<char, double> kOperators[] = {{'*', expr::kMul},  {'/', expr::kDiv},  {'+', expr::kAdd},
                                                          {'-', expr::kSub},  {'&', expr::kAnd},  {'<', expr::kLess},
                                                          {'>', expr::kGreater}, {'=', expr::kEqual}, {')', expr::kClose}};
        for (const auto& [ch, code] : kOperators) {
            // read calls this only after skip_blanks leaves at_ inside the text.
            if (text_[at_] != ch) continue;
            ++at_;
            codes.push_back(code);
            // After ")" another operator is expected, so "If ( x ) & ..." goes on.
            expect_operand = code != expr::kClose;
            return true;
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

ParsedExpression parse_expression_text(std::string_view text) { return TextReader(text).read(); }

std::optional<std::vector<double>> parse_constants(std::string_view text) {
    std::vector<double> out;
    std::size_t from = 0;
    // With from allowed to equal the size, n bars give n + 1 pieces, empty ones included, each
    // passed to parse_number.
    while (from <= text.size()) {
        const std::size_t bar = std::min(text.find('|', from), text.size());
        const std::optional<double> v = parse_number(text.substr(from, bar - from));
        if (!v) return std::nullopt;
        out.push_back(*v);
        from = bar + 1;
    }
    return out;
}

// Operands are stepped over as in equation_codes, so a channel number or parameter equal to 21 is
// never counted.
std::size_t constant_count(std::span<const double> equation) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < equation.size(); ++i) {
        const auto op = static_cast<int>(equation[i]);
        if (op == 21) ++n;
        if (op == 20 || op == 21) ++i;
        else if (is_compound(op)) i += 1 + compound_count(equation, i).value_or(0);
    }
    return n;
}

// Extra values are ignored and missing ones leave later constants unchanged: {21, 1, 5, 21, 2}
// with {7} gives {21, 7, 5, 21, 2}.
std::vector<double> with_constants(std::span<const double> equation, std::span<const double> values) {
    std::vector<double> out(equation.begin(), equation.end());
    std::size_t next = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto op = static_cast<int>(out[i]);
        if (op == 21 && i + 1 < out.size() && next < values.size()) out[i + 1] = values[next++];
        if (op == 20 || op == 21) ++i;
        else if (is_compound(op)) i += 1 + compound_count(equation, i).value_or(0);
    }
    return out;
}

// Shunting-yard into reverse Polish order; "If (" and "ABS (" open a bracket
// that ")" closes, and apply to what it holds.
std::optional<CompiledExpression> CompiledExpression::compile(std::span<const double> equation) {
    CompiledExpression e;
    // Pending binary operators and the bracket codes 1 and 2 that are still open.
    std::vector<int> ops;  // operators and open brackets (1, 2)
    bool expect_operand = true;
    // Counts open brackets, so a stray ")" or an unclosed bracket rejects the equation.
    int depth = 0;
    for (std::size_t i = 0; i < equation.size(); ++i) {
        const auto op = static_cast<int>(equation[i]);
        if (op == 20 || op == 21) {
            // An operand right after another operand, or without its value, is rejected.
            if (!expect_operand || i + 1 >= equation.size()) return std::nullopt;
            e.rpn_.push_back({op, equation[++i], {}});
            expect_operand = false;
        } else if (is_compound(op)) {
            const auto k = compound_count(equation, i);
            if (!expect_operand || !k) return std::nullopt;
            Step s{op, 0, {}};
            for (std::size_t p = 0; p < *k; ++p) s.params.push_back(equation[i + 2 + p]);
            e.rpn_.push_back(std::move(s));
            i += 1 + *k;
            expect_operand = false;
        } else if (op == 1 || op == 2) {
            if (!expect_operand) return std::nullopt;
            ops.push_back(op);
            ++depth;
        } else if (op == 11) {
            // ")" moves pending operators out down to its bracket, then emits that bracket's code
            // as a one-operand step: {1, 20 c, 8, 21 5, 11} becomes channel c, 5, "<", If.
            if (expect_operand || depth == 0) return std::nullopt;
            while (!ops.empty() && ops.back() != 1 && ops.back() != 2) {
                e.rpn_.push_back({ops.back(), 0, {}});
                ops.pop_back();
            }
            e.rpn_.push_back({ops.back(), 0, {}});  // the bracket's own function
            ops.pop_back();
            --depth;
        } else if (is_binary(op)) {
            if (expect_operand) return std::nullopt;
            // Popping on equal precedence makes operators left-associative: a - b + c becomes a b
            // - c +.
            while (!ops.empty() && is_binary(ops.back()) && precedence(ops.back()) >= precedence(op)) {
                e.rpn_.push_back({ops.back(), 0, {}});
                ops.pop_back();
            }
            ops.push_back(op);
            expect_operand = true;
        } else {
            return std::nullopt;
        }
    }
    // Ending on an operator or inside a bracket rejects the equation.
    if (expect_operand || depth != 0) return std::nullopt;
    while (!ops.empty()) {
        e.rpn_.push_back({ops.back(), 0, {}});
        ops.pop_back();
    }
    return e;
}

double CompiledExpression::value_at(std::int64_t point) const {
    double stack[64];
    int top = 0;
    for (const Step& s : rpn_) {
        if (s.op == 20) {
            const int channel = static_cast<int>(s.operand);
            const double scale = channel_info(channel).scale;
            // The raw sample is divided by the channel's scale; a scale of 0 counts as 1.
            stack[top++] = graph_data.at(channel, point) / (scale != 0 ? scale : 1.0);
        } else if (s.op == 21) {
            stack[top++] = s.operand;
        } else if (is_compound(s.op)) {
            stack[top++] = compound_term_value_pending(s.op, s.params, point);
        } else if (s.op == 1) {
            // If turns any non-zero, non-NaN value into 1 and the rest into 0.
            stack[top - 1] = (stack[top - 1] != 0 && !std::isnan(stack[top - 1])) ? 1.0 : 0.0;
        } else if (s.op == 2) {
            stack[top - 1] = std::fabs(stack[top - 1]);
        } else {
            const double b = stack[--top];
            const double a = stack[top - 1];
            double r = 0;
            switch (s.op) {
                case 3: r = a * b; break;
                // Dividing by zero gives NaN, which holds_at counts as not holding.
                case 4: r = b != 0 ? a / b : std::numeric_limits<double>::quiet_NaN(); break;
                case 5: r = a + b; break;
                case 6: r = a - b; break;
                // & treats NaN on either side as false.
                case 7: r = (a != 0 && b != 0 && !std::isnan(a) && !std::isnan(b)) ? 1.0 : 0.0; break;
                case 8: r = a < b ? 1.0 : 0.0; break;
                case 9: r = a > b ? 1.0 : 0.0; break;
                case 10: r = a == b ? 1.0 : 0.0; break;
                default: break;
            }
            stack[top - 1] = r;
        }
        // Each step adds at most one entry; once 63 are in use the whole value is NaN.
        if (top >= 63) return std::numeric_limits<double>::quiet_NaN();
    }
    // Anything but exactly one value left gives NaN.
    return top == 1 ? stack[0] : std::numeric_limits<double>::quiet_NaN();
}

bool CompiledExpression::holds_at(std::int64_t point) const {
    const double v = value_at(point);
    // Both 0 and NaN count as not holding.
    return v != 0 && !std::isnan(v);
}

}  // namespace zark
