// The GPS tools on the real window (app/gps_tools_page.h): each button runs
// its action, a button that reads a file shows red while it works, and the
// window then shows what changed.
#pragma once

#include <functional>
#include <string_view>

namespace zark {

class ControlWidgets;
class UiPort;

void wire_gps_tools(ControlWidgets& widgets, UiPort& ui, std::function<void(std::string_view)> console,
                    std::function<void()> after);

}  // namespace zark
