/*
 * Maps a value to a blue, cyan, green, yellow, red ramp in four linear segments each 0.25 wide.
 */
#include "view3d/colour_ramp.h"

namespace zark {

Rgb box_colour_ramp(double v) {
    const auto f = [](double x) { return static_cast<float>(x); };
    if (v < 0.25) return {0, f(4 * v), 1};
    if (v < 0.5) return {0, 1, f(2 - 4 * v)};
    if (v < 0.75) return {f(4 * v - 2), 1, 0};
    return {1, f(4 - 4 * v), 0};
}

}  // namespace zark
