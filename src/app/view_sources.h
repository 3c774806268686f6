// The 3D view's frame inputs that live in the main window's controls: the
// trace check boxes of the 2D traces, read from the control store at every
// frame so that a box ticked or unticked on its page reaches the next frame.
#pragma once

#include <array>

#include "view3d/frame_call.h"

namespace zark {

class ControlStore;

// The 15 trace check boxes in the order of `FrameSources::trace_checks`; a box
// the store does not hold counts as unticked.
std::array<bool, 15> trace_checks_from(const ControlStore& controls);

// The frame inputs gathered from the shared state, with the trace check boxes
// taken from `controls`.
FrameSources frame_sources_with_controls(const ControlStore& controls);

}  // namespace zark
