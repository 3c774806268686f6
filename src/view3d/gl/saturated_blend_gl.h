// The range of 8-bit values a stretch of kSaturatingRepeats blends of one
// colour leaves in a pixel (view3d/strip_bars.h), asked of the GL itself:
// it depends on how the driver rounds a blend.
#pragma once

#include "view3d/strip_bars.h"

namespace zark {

// The bounds of an RGBA colour blended with GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA, kept per renderer and colour. The first question
// of a colour draws on the two bottom-left pixels of the current viewport
// and puts them back as they were; it answers false (and so the stretches are
// blended one by one) where the GL's blend is set otherwise, the viewport is
// too small, fog, lighting, texturing, the alpha test or a logic op would
// change the colours drawn, or the blends do not settle to a range the raise
// and cap reproduce exactly. Needs a current context.
bool saturated_bounds_gl(const float* rgba, SaturatedBounds& out);

}  // namespace zark
