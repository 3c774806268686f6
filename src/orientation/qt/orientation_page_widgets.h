// The logger orientation and rotation correction pages in the main window:
// their buttons, the sign buttons' colours, the axis combo boxes and the
// rotation track bars with their read-only boxes.
#pragma once

#include <functional>

namespace zark {

class ControlWidgets;
class UiPort;

// `after` runs after every action (the window shows the store and runs a pass).
void wire_orientation_pages(ControlWidgets& widgets, UiPort& ui, std::function<bool()> recording_open,
                            std::function<void()> after);

}  // namespace zark
