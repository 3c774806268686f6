// Steps of the 3D view's mouse handlers whose subsystem is not built yet.
// Each is a named no-op that only counts its calls, so the handlers' order
// and conditions can be tested now and the real step dropped in later.
#pragma once

#include <cstdint>
#include <string_view>

namespace zark {

// Times the named pending step ran since the last reset. The input and
// settings steps share one count, so either reset clears both.
int input_pending_calls(std::string_view name);
void reset_input_pending_calls();

// White lines and the 2D traces.
void convert_clusters_to_marked_events_pending();
// Panels: the large panels' buttons whose actions belong to subsystems not
// wired to the view yet (the control's row name is counted).
void large_panel_button_pending(std::string_view control);

}  // namespace zark
