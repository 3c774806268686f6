// Per-load arrays of the 2D trace display.
// Each row is its array's id: `per_load_arena().get<T>(display2d_arrays::NAME)` (the arena:
// core/per_load_arrays.h). A row's first number is its place in the program's
// allocation order, which decides the array named when memory runs out; the
// places of all owners together run from 0 without a gap or a repeat.
#pragma once

#include "core/per_load_arrays.h"

namespace zark::display2d_arrays {

inline constexpr ArraySpec colourscheme_2d_array{101, "colourscheme_2d_array", "colourscheme_2d_array", ElementType::i32, 0, 5000, ArrayCondition::always, ArrayPlacement::load, true};
inline constexpr ArraySpec colourscheme_2d_array_defaults{102, "colourscheme_2d_array_defaults", "colourscheme_2d_array_defaults", ElementType::i32, 0, 5000, ArrayCondition::always, ArrayPlacement::load, true};
inline constexpr ArraySpec averaging_multiplier{223, "averaging_multiplier", "averaging_multiplier", ElementType::i32, kImageWidth, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec histogram_array{224, "histogram_array", "histogram_array", ElementType::i32, kImageWidth, 1, ArrayCondition::always, ArrayPlacement::load, false};

// These rows and their start contents, for the allocation step.
const PerLoadPart& part();

}  // namespace zark::display2d_arrays
