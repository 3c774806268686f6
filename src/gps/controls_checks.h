// Actions of the GPS controls that the interactive pass watches while GPS
// data are present; each runs once the pass has seen its control change.
#pragma once

namespace zark {

class ControlStore;

// "GPS file" chosen (multi_gps_file_select_combo): the file's plain colour
// into the three colour boxes and its state into "File shown"
// (multi_gps_file_enable_combo, "Enabled" 0 / "Disabled" 1, shown without
// counting as a change of the file's state).
void gps_file_selected(ControlStore& c);
// "File shown" changed: the chosen file is drawn (0) or not (1).
void gps_file_shown_changed(ControlStore& c);

}  // namespace zark
