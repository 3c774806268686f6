// Per-load arrays of heading, pitch and roll.
// Each row is its array's id: `per_load_arena().get<T>(orientation_arrays::NAME)` (the arena:
// core/per_load_arrays.h). A row's first number is its place in the program's
// allocation order, which decides the array named when memory runs out; the
// places of all owners together run from 0 without a gap or a repeat.
#pragma once

#include "core/per_load_arrays.h"

namespace zark::orientation_arrays {

inline constexpr ArraySpec cos_heading{6, "cos_heading", "cos_heading", ElementType::f32, kE, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec sin_heading{7, "sin_heading", "sin_heading", ElementType::f32, kE, 1, ArrayCondition::always, ArrayPlacement::load, false};
// The definition (from 1; 0 none) applied to each data point of the recording,
// and the Marked Event value under which it was applied.
inline constexpr ArraySpec global_rotation_matrix{62, "global_rotation_matrix", "global_rotation_matrix", ElementType::f32, kT, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec global_rotation_matrix_marked_event_value{64, "global_rotation_matrix_marked_event_value", "global_rotation_matrix_marked_event_value", ElementType::byte, kT, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec mag_sphere_synth{95, "mag_sphere_synth", "mag_sphere_synth", ElementType::f32, 0, 1000000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec shs_orientation_array{106, "shs_orientation_array", "shs_orientation_array", ElementType::i32, 0, 7, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec pitch_heading_temp{123, "pitch_heading_temp", "pitch_heading_temp", ElementType::f64, 0, 100, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec cumulative_heading{139, "cumulative_heading", "cumulative_heading", ElementType::boolean, 0, 1000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec mag_heading_array{205, "mag_heading_array", "mag_heading_array", ElementType::f64, 0, 6, ArrayCondition::always, ArrayPlacement::load, true};

// These rows and their start contents, for the allocation step.
const PerLoadPart& part();

}  // namespace zark::orientation_arrays
