// Behaviour expressions as code lists of doubles, their readable text, and
// their evaluation at a data point of the loaded split.
//
// A code list is a sequence of terms; each code may be followed by operands:
//   1 "If ( " ... 11 ")"          condition: 1 where it holds, else 0
//   2 "ABS (" ... 11 ")"          absolute value
//   3 "* ", 4 "/ ", 5 "+ ", 6 "- ", 7 "& ", 8 "< ", 9 "> ", 10 "= "
//   20 c                          channel c of the loaded split (physical units)
//   21 v                          the constant v
//   30 k p1 .. pk  "WLV ( ", 31 k ... "FFT ( ", 32 k ... "SM ( ", 33 k ... "Variance ( "
//                                 compound terms with k parameters
//   99                            end of one equation, start of the next
//   0                             end of the list
// Precedence: * and / bind tightest, then + and -, then the comparisons, then &.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zark {

namespace expr {
inline constexpr double kEnd = 0, kIf = 1, kAbs = 2, kMul = 3, kDiv = 4, kAdd = 5, kSub = 6, kAnd = 7, kLess = 8,
                        kGreater = 9, kEqual = 10, kClose = 11, kChannel = 20, kConstant = 21, kWlv = 30, kFft = 31,
                        kSm = 32, kVariance = 33, kNextEquation = 99;
}  // namespace expr

// Equation `index` (from 0) of a code list; empty when there is no such equation.
std::vector<double> equation_codes(std::span<const double> codes, int index);

// Readable text of one equation, and its constants separated by "|".
struct ExpressionText {
    std::string expression;
    std::string constants;
    bool well_formed = true;  // false: an unknown code or operands missing
};
ExpressionText expression_text(std::span<const double> equation);

// The name a channel term shows: the channel selector's name of the channel
// ("Accel X"), else "Channel " and its number.
std::string channel_term_name(int channel);

// The code list of one equation typed as its readable text (the text
// expression_text writes): "If (", "ABS (", the operators, ")", numbers,
// "Ch ( name )" with a channel selector name, "Channel N" or a channel number,
// and "WLV (", "FFT (", "SM (", "Variance (" with their "|"-separated
// parameters and ")". Spaces between terms may be left out; case is ignored.
struct ParsedExpression {
    std::vector<double> codes;   // the equation, without an end code
    std::string unreadable;      // empty when the whole text was read; else the text from the first word not understood
};
ParsedExpression parse_expression_text(std::string_view text);

// The numbers of a constants box ("0.5|2"); nullopt when one is not a number.
std::optional<std::vector<double>> parse_constants(std::string_view text);
// The equation with its constants replaced in order by `values` (as many as it has).
std::vector<double> with_constants(std::span<const double> equation, std::span<const double> values);
// The number of constants (code 21) in an equation.
std::size_t constant_count(std::span<const double> equation);

// A compiled equation: evaluated at data points of the loaded split.
class CompiledExpression {
public:
    // nullopt for a bad equation (unbalanced brackets, a missing operand, an unknown code).
    static std::optional<CompiledExpression> compile(std::span<const double> equation);
    // The value at offset `point` of the loaded split; a condition is 1 or 0.
    double value_at(std::int64_t point) const;
    // The equation holds at the point (its value is not 0 and not NaN).
    bool holds_at(std::int64_t point) const;

private:
    struct Step {
        int op;          // a code, or kChannel / kConstant
        double operand;  // channel number or constant
        std::vector<double> params;
    };
    std::vector<Step> rpn_;
};

}  // namespace zark
