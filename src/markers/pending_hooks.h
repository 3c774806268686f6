// The calls the marker operations make into other subsystems. The redraw and
// the Marked Event buffers are announced, the selection goes into the 3D
// view's control record and the console line to standard error.
#pragma once

#include <cstdint>
#include <string>

namespace zark {

// Asks the traces and the 3D view to draw again: announces "redraw wanted".
void request_marker_redraw();
// Announces "Marked Events changed" over the whole recording: the 3D view's
// Marked Event strip is refreshed at its next frame.
void refresh_marked_event_buffers();
// Copies the selected bookmark entry (none: the first) and its category into
// the 3D view's control record (bookmark_list_selection, category_list_selection).
void copy_bookmark_selection_to_controls(int list_selection, int category_selection);

// A line for the console. Goes to standard error unless `marker_console_sink`
// (markers/state.h) is set.
void marker_console(const std::string& line);

}  // namespace zark
