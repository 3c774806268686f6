// The smoothing of a 2D trace group applied from the view: the locked
// group's smoothing value (column 5 of its settings row) becomes the value of
// the main window's smoothing track bar that owns the group, and its text
// box. The analysis loop sees the changed track bar at its next pass and runs
// the owner's recomputation, which announces the recomputed channels; the
// view then draws them.
#pragma once

#include <string_view>

namespace zark {

class ControlStore;

// The main window's track bar (and its text box; empty when none) whose value
// smooths trace group g; empty names when no track bar owns the group.
struct SmoothingOwner {
    std::string_view track_bar;
    std::string_view text_box;
};
SmoothingOwner smoothing_owner(int group);

// `_3d_2d_actuate_smoothing` for the locked group
// (`which_3d_2d_graphs_controls_locked_val`): the owner's track bar is reset
// to its minimum, column 6 is raised to that minimum if below it, the track
// bar's maximum becomes column 6, and column 5 (truncated, kept within the
// track bar's range) is written to the track bar and its text box. A
// differential group goes the same way through the differential page's
// smoothing track bar (the loop applies it to the entry chosen there). The
// heading change-point group (25) takes column 5 as its window and the
// dead-reckoning pressure group (32) raises column 6 to at least 2; both are
// recomputed at once, every dead-reckoning instance is built again and the
// differential channels follow. A frame is asked for and column 29
// (smoothing pending) is cleared. No track bar is written when the view was
// handed no controls.
void _3d_2d_actuate_smoothing(ControlStore* controls);

}  // namespace zark
