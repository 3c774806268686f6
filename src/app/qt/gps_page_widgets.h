// The GPS buttons on the real window: each runs its action (app/gps_page.h)
// and the window then shows what changed, the sync label red while syncing
// and lime once complete.
#pragma once

#include <functional>

namespace zark {

class ControlWidgets;
class UiPort;

void wire_gps_page(ControlWidgets& widgets, UiPort& ui, std::function<bool()> recording_open,
                   std::function<void()> after);

// Colours the sync label after its text.
void paint_gps_sync_label(ControlWidgets& widgets);

}  // namespace zark
