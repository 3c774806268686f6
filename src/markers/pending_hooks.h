// The calls the marker operations make into other subsystems. The redraw and
// the Marked Event buffers are announced; the rest are named no-ops here, in
// one place, until their subsystems land; the console line is real (standard
// error).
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

// The bookmark files: loading a .bmk file or a behaviour ethogram and saving a
// .bmk file. No-ops until the bookmark files land.
void pending_load_bookmarks_or_ethogram();
void pending_save_bookmarks();

// A line for the console. Goes to standard error unless `marker_console_sink`
// (markers/state.h) is set.
void marker_console(const std::string& line);

}  // namespace zark
