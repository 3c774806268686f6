// Per-load arrays of the specialised analyses (neural network, motion capture, FFT integrals, centroids).
// Each row is its array's id: `per_load_arena().get<T>(analyses_arrays::NAME)` (the arena:
// core/per_load_arrays.h). A row's first number is its place in the program's
// allocation order, which decides the array named when memory runs out; the
// places of all owners together run from 0 without a gap or a repeat.
#pragma once

#include "core/per_load_arrays.h"

namespace zark::analyses_arrays {

inline constexpr ArraySpec brain_data_thresholds{173, "brain_data_thresholds", "brain_data_thresholds", ElementType::f64, 0, 100000, ArrayCondition::network, ArrayPlacement::load, true};
inline constexpr ArraySpec fft_integral_normalised{175, "fft_integral_normalised", "fft_integral_normalised", ElementType::f64, 0, 100000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec brain_data_connections_amount{180, "brain_data_connections_amount", "brain_data_connections_amount", ElementType::i32, 0, 100000, ArrayCondition::network, ArrayPlacement::load, true};
inline constexpr ArraySpec brain_data{185, "brain_data", "brain_data", ElementType::f64, 0, 300000, ArrayCondition::network, ArrayPlacement::load, true};
inline constexpr ArraySpec brain_data_connections{186, "brain_data_connections", "brain_data_connections", ElementType::i32, 0, 10000000, ArrayCondition::network, ArrayPlacement::load, true};
inline constexpr ArraySpec brain_data_link_age{187, "brain_data_link_age", "brain_data_link_age", ElementType::i32, 0, 10000000, ArrayCondition::network, ArrayPlacement::load, true};
inline constexpr ArraySpec brain_data_weights{188, "brain_data_weights", "brain_data_weights", ElementType::f64, 0, 10000000, ArrayCondition::network, ArrayPlacement::load, true};
inline constexpr ArraySpec centroids_time_and_pressure_array{211, "centroids_time_and_pressure_array", "centroids_time_and_pressure_array", ElementType::f64, 0, 800, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec centroids_array_col{212, "centroids_array_col", "centroids_array_col", ElementType::f64, 0, 800, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec centroids_array{213, "centroids_array", "centroids_array", ElementType::f64, 0, 600, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec vicon_data{231, "vicon_data", "vicon_data", ElementType::f32, 0, 55500000, ArrayCondition::motion_capture, ArrayPlacement::load, false};

// These rows and their start contents, for the allocation step.
const PerLoadPart& part();

}  // namespace zark::analyses_arrays
