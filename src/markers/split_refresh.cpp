#include "markers/split_refresh.h"

#include "markers/marked_events.h"
#include "markers/marker_channels.h"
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

}  // namespace zark
