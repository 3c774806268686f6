// Per-load arrays of the import: burst data, the whole-recording matrices, the split list.
// Each row is its array's id: `per_load_arena().get<T>(import_arrays::NAME)` (the arena:
// core/per_load_arrays.h). A row's first number is its place in the program's
// allocation order, which decides the array named when memory runs out; the
// places of all owners together run from 0 without a gap or a repeat.
#pragma once

#include "core/per_load_arrays.h"

namespace zark::import_arrays {

inline constexpr ArraySpec burst_data{14, "burst_data", "burst_data", ElementType::f32, kBurst|kE, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec behavioural_cascade_array{61, "behavioural_cascade_array", "behavioural_cascade_array", ElementType::i32, kT, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec global_bitwise_matrix{63, "global_bitwise_matrix", "global_bitwise_matrix", ElementType::i16, kT, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec split_list{122, "split_list", "split_list", ElementType::boolean, kSplits, 1, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec file_recovery_pair{210, "file_recovery_pair", "file_recovery_pair", ElementType::i32, 0, 250000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec main_array{229, "main_array", "main_array", ElementType::f64, kChannels, 1, ArrayCondition::always, ArrayPlacement::load, false};

// These rows and their start contents, for the allocation step.
const PerLoadPart& part();

}  // namespace zark::import_arrays
