// The marker steps the loop runs around a split change. Marker state lives in
// two tiers: whole-recording stores (the bookmark table in total data points,
// `marked_events_global`) and the loaded split's channels drawn from them
// (87, and the bookmark channels 56, 112, 144, 78, 46). Leaving a split stores
// its Marked Events; loading one refreshes every marker channel.
#pragma once

#include "markers/split_window.h"

namespace zark {

// Before the loop leaves the loaded split (split change, reload): channel 87
// goes into the whole-recording array.
void markers_before_split_change(const SplitWindow& leaving);

// After a split has been decoded into the (cleared) matrix: channel 87 from
// the whole-recording array, and, when bookmarks exist, the bookmark markers
// of the split's number, then the save and bookmark markers cleared and the
// bookmark lines filled.
void markers_after_split_load(const SplitWindow& loaded);

// Leaving the recording ("Load new file", closing): the next recording starts
// without this one's bookmarks and Marked Events; the bookmark list, its
// selection, count and export range are emptied.
void markers_leave_recording();

}  // namespace zark
