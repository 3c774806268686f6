// The marker pages' buttons on the real window: each runs its action
// (app/marker_page.h) and the window then shows what changed.
#pragma once

#include <functional>

namespace zark {

class ControlWidgets;
class UiPort;

// Connects every action button of the marker pages; `after` runs after each
// action (the window shows the store and the loop takes a pass).
void wire_marker_pages(ControlWidgets& widgets, UiPort& ui, std::function<void()> after);

}  // namespace zark
