// Start values of the 3D view's input state: hover, selection and hold
// flags of every placed control, the radial and type menus, the drag and
// arcball state and the pointer read-outs. Run by the program's reset, so a
// new recording starts with no control hovered and no drag in progress.
#pragma once

namespace zark {

void reset_input_globals();

}  // namespace zark
