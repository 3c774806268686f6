/*
 * Runs the marker steps around a split change: the leaving split's Marked Events are stored, the
 * loaded one's refreshed and, only when bookmarks exist, its bookmark markers and lines rebuilt;
 * leaving the recording empties the bookmark and Marked Event stores.
 */
#include "markers/split_refresh.h"

#include <string>

#include "markers/bookmark_lookup.h"
#include "markers/marked_events.h"
#include "markers/marker_channels.h"
#include "import/state.h"
#include "markers/pending_hooks.h"
#include "markers/state.h"

namespace zark {

void markers_before_split_change(const SplitWindow& leaving) { store_split_marked_events(leaving); }

void markers_after_split_load(const SplitWindow& loaded) {
    refresh_split_marked_events(loaded);
    if (!bookmark_table.empty()) {
        fill_bookmarker_channel_with_markers(loaded.split_number, loaded);
        clear_save_and_bookmark_markers(loaded);
        fill_bookmark_lines(loaded);
    }
}

void markers_leave_recording() {
    bookmark_table.clear();
    // The table's length changed, so the lookup must be told, as state.h requires.
    bookmark_table_changed();
    bookmark_combo_val = -1;
    bookmark_controls.number_of_bookmarks_tb = std::to_string(bookmark_table.size());  // 0, the table is empty
    bookmark_controls.bookmark_export_start.clear();
    bookmark_controls.bookmark_export_stop.clear();
    copy_bookmark_selection_to_controls(-1, 0);
    marked_events_global.clear();
    refresh_marked_event_buffers();
    request_marker_redraw();
}

}  // namespace zark
