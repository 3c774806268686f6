// The lengths of many vectors at once, each bit for bit what std::hypot
// gives for it, two vectors per register.
#pragma once

#include <cstdint>

namespace zark {

// out[i] = std::hypot(x_to[i] - x_from[i], y_to[i] - y_from[i]) for i in
// [0, n), bit for bit. The C library's hypot works out the length of a
// vector whose larger part ax is at most 2^511 and whose smaller part ay is
// at least 2^-459 and more than ax * 2^-54 as sqrt(ax * ax + ay * ay)
// corrected by one refinement step; the same operations, rounded one by one
// in the same order, are done here on two vectors per register (both
// branches of the step worked out and the one the C library takes chosen).
// Every other vector (zero, tiny, huge, infinite or not a number, or one
// part negligible beside the other) goes to std::hypot itself. The lengths
// are held to std::hypot's by a test, over every kind of input.
void hypots_of_differences(const double* x_to, const double* x_from, const double* y_to, const double* y_from,
                           std::int64_t n, double* out);

}  // namespace zark
