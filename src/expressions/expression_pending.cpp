/*
 * Every compound term evaluates to NaN, whatever its code, parameters or point.
 */
#include "expressions/expression_pending.h"

#include <limits>

namespace zark {

double compound_term_value_pending(int, const std::vector<double>&, std::int64_t) {
    return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace zark
