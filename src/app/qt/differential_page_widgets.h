// The buttons of the differential-channels page on the real window: each runs
// its action on the store (channels/differential_page.h) and the window then
// shows what changed. "Turning points" also brings the turning-point page
// forward and its "Close" returns to the page shown before.
#pragma once

#include <functional>

namespace zark {

class ControlWidgets;
class UiPort;

// "Pick colour" asks `ui` for the chosen entry's colour and shows it beside
// the button.
void wire_differential_page(ControlWidgets& widgets, UiPort& ui, std::function<void()> after);

}  // namespace zark
