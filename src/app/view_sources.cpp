/*
 * Builds the 3D view's frame inputs from the shared state, then replaces their trace check flags
 * with the ticks read from the control store.
 */
#include "app/view_sources.h"

#include <string_view>

#include "core/control_store.h"
#include "view3d/frame_sources.h"

namespace zark {

std::array<bool, 15> trace_checks_from(const ControlStore& controls) {
    // The order must match FrameSources::trace_checks; for example, index 7 is "CB2" and index 14
    // is "smooth_pressure_cb".
    static constexpr std::string_view kBoxes[15] = {"CB1",  "accx",     "accxs", "accy",     "accys",
                                                     "accz", "acczs",    "CB2",   "magx",     "magxsmth",
                                                     "magy", "magysmth", "magz",  "magzsmth", "smooth_pressure_cb"};
    std::array<bool, 15> checks{};
    for (std::size_t i = 0; i < checks.size(); ++i)
        checks[i] = controls.has(kBoxes[i]) && controls.checked(kBoxes[i]);
    return checks;
}

FrameSources frame_sources_with_controls(const ControlStore& controls) {
    FrameSources sources = frame_sources_from_state();
    sources.trace_checks = trace_checks_from(controls);
    return sources;
}

}  // namespace zark
