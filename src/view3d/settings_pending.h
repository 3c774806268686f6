// Steps of the settings rows whose owners are not built yet. Each is a named
// no-op that only counts its calls, so the rows' order and conditions can be
// tested now and the real step dropped in later.
#pragma once

#include <string_view>

namespace zark {

// Times the named step ran since the last reset (shared with the input steps).
int settings_pending_calls(std::string_view name);
void reset_settings_pending_calls();

// Builders and partial builders of instance types.
// Device orientation remap from the axis search: the heading axes, signs and
// inversions of the matched housing orientation, read from the housing
// models' parameter tables (orientation_remap_params and
// orientation_matrices_params), whose values are not defined yet. The housing
// drawing, its mounting rows and the axis search itself are built.
void device_orientation_remap_pending(int index);

}  // namespace zark
