// The plain start values of the shared globals (numbers and flags), split in
// the groups the reset gives them. reset_base_variables (app/reset.h) calls
// them at their place in its sequence; the values that come from controls,
// the display or the window are set there.
#pragma once

namespace zark {

// Globals whose start value is not zero, feature by feature.
void reset_nonzero_defaults();
// The 3D view's hover flags (all false).
void reset_hover_flags();
// Deferred actions of the 3D view's menus (all false).
void reset_deferred_actions();
// Every other global the reset names (0, 0.0, false or empty).
void reset_zero_globals();

}  // namespace zark
