/*
 * Passes marker operations on to other subsystems: redraws and Marked Event refreshes become
 * notices, the bookmark selection goes into the shared controls record, and console lines go to a
 * sink or to standard error.
 */
#include "markers/pending_hooks.h"

#include <algorithm>
#include <iostream>

#include "core/controls_record.h"
#include "core/notifications.h"
#include "markers/state.h"

namespace zark {

void request_marker_redraw() { notifications().announce(Notice::redraw_wanted); }
void refresh_marked_event_buffers() { notifications().announce(Notice::marked_events_changed); }
void copy_bookmark_selection_to_controls(int list_selection, int category_selection) {
    controls.bookmark_list_selection = std::max(list_selection, 0);
    controls.category_list_selection = category_selection;
}

void marker_console(const std::string& line) {
    // When a sink is set it gets the line, and standard error does not.
    if (marker_console_sink) {
        marker_console_sink(line);
        return;
    }
    std::cerr << line << '\n';
}

}  // namespace zark
