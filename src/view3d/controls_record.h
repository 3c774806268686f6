// The 3D view's on-screen control state (menus, panels, list boxes, sliders),
// held once in `controls`.
// TODO(view3d): the record's fields and their start values are being built now.
#pragma once

namespace zark {

struct CONTROLS {
};

inline CONTROLS controls;

// Sets every field of the record to its start value.
void reset_controls_record(CONTROLS& record);

}  // namespace zark
