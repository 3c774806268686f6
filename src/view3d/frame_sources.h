// The frame call's inputs gathered from the shared state as it stands: the
// bookmark list (its texts are made again only when the number of bookmarks
// or the split length changes), the recording's date planes and the split
// length. Values of main-window controls that the shared state does not hold
// (the trace check boxes, auto-spin, the split-navigation selection) start
// unset; the window fills them in.
#pragma once

#include "view3d/frame_call.h"

namespace zark {

FrameSources frame_sources_from_state();

}  // namespace zark
