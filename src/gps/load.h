// GPS loading and synchronisation on the program's state: the file dialogs
// and messages go through UiPort, the boxes through the control store, the
// fixes into the table in use (gps/fixes.h) and the channels into the loaded
// split. The readers and the matching are the pure functions of readers.h and
// sync.h.
#pragma once

namespace zark {

class ControlStore;
class UiPort;

// "Preload GPS data file" (on the start page) and "Load GPS data" (a
// recording open: `from_open_recording`): asks for a GPS file (.raw, .csv,
// .bab, by the dialog's filter), reads it and, when it holds fixes, makes them
// the fixes in use. A cancelled dialog, an unreadable file or a file without
// fixes changes nothing. True when fixes were loaded. Refused (false) while
// another GPS load runs.
bool pre_load_gps_data(UiPort& ui, ControlStore& c, bool from_open_recording = false);
// "Preload DR data file": positions of an earlier dead reckoning as fixes.
bool pre_load_dr_gps_data(UiPort& ui, ControlStore& c);
// "Preload multi-GPS": several .bab files, each in a slab of its own.
bool pre_load_gps_multi_data(UiPort& ui, ControlStore& c);

// The logger's own GPS records (gps_array) as the fixes in use.
void derive_gps_fix_tables();

// Matches the fixes to the loaded split and writes its GPS channels (18 to
// 22, 79 to 82, 157); then the fix range of the split (determine_gps_vl_in_memory).
void sync_gps_data(ControlStore& c);
// The split sync as the sync button runs it: "Syncing GPS", the sync, "Sync
// complete", "Link extremes?" ticked.
void sync_gps_button_actual(ControlStore& c);
// The whole-file sync and its histogram.
void sync_total_gps(ControlStore& c);
// With "Link extremes?": the fix range of the view window into the range boxes.
void link_gps_data(ControlStore& c);

}  // namespace zark
