// The four-segment colour ramp of the view's boxes and elevation grid.
#pragma once

#include "view3d/frame_rules.h"

namespace zark {

// v < 0.25: (0, 4v, 1); v < 0.5: (0, 1, 2 − 4v); v < 0.75: (4v − 2, 1, 0);
// else (1, 4 − 4v, 0). Blue at 0, cyan at ¼, green at ½, yellow at ¾, red at 1.
Rgb box_colour_ramp(double v);

}  // namespace zark
