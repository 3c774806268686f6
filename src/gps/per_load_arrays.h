// Per-load arrays of GPS: the fixes of each instance and their error bearings.
// Each row is its array's id: `per_load_arena().get<T>(gps_arrays::NAME)` (the arena:
// core/per_load_arrays.h). A row's first number is its place in the program's
// allocation order, which decides the array named when memory runs out; the
// places of all owners together run from 0 without a gap or a repeat.
#pragma once

#include "core/per_load_arrays.h"

namespace zark::gps_arrays {

inline constexpr ArraySpec vedba_gps_spd_plot_data_colour{39, "vedba_gps_spd_plot_data_colour", "vedba_gps_spd_plot_data_colour", ElementType::f32, kV|kE, 4, ArrayCondition::always, ArrayPlacement::per_instance, false};
inline constexpr ArraySpec vedba_gps_spd_plot_data{47, "vedba_gps_spd_plot_data", "vedba_gps_spd_plot_data", ElementType::f32, kV|kE, 2, ArrayCondition::always, ArrayPlacement::per_instance, false};
inline constexpr ArraySpec new_3d_data_array_gps{79, "new_3d_data_array_gps", "new_3d_data_array_gps", ElementType::f64, kG|kV, 3, ArrayCondition::always, ArrayPlacement::per_instance, false};
inline constexpr ArraySpec new_3d_data_array_shadow_gps{80, "new_3d_data_array_shadow_gps", "new_3d_data_array_shadow_gps", ElementType::f64, kG|kV, 3, ArrayCondition::always, ArrayPlacement::per_instance, false};
inline constexpr ArraySpec dr_bearing_range_error_data{81, "dr_bearing_range_error_data", "dr_bearing_range_error_data", ElementType::f32, kG|kV, 4, ArrayCondition::always, ArrayPlacement::per_instance, false};
inline constexpr ArraySpec new_3d_data_array_gps_colour{82, "new_3d_data_array_gps_colour", "new_3d_data_array_gps_colour", ElementType::f32, kG|kV, 4, ArrayCondition::always, ArrayPlacement::per_instance, false};
inline constexpr ArraySpec dr_bearing_range_error_data_colour{83, "dr_bearing_range_error_data_colour", "dr_bearing_range_error_data_colour", ElementType::f32, kG|kV, 8, ArrayCondition::always, ArrayPlacement::per_instance, false};

// These rows and their start contents, for the allocation step.
const PerLoadPart& part();

}  // namespace zark::gps_arrays
