// The smoothed acceleration the compass reads: heading, pitch and roll take
// their gravity vector from channels 130, 131 and 132, the working
// acceleration (channels 0, 1, 2) smoothed with the width of the track bar
// compass_heading_acc_smoothing_slider (2 to 1000).
#pragma once

namespace zark {

// Smooths channels 0, 1, 2 into 130, 131, 132 over the loaded split with the
// system's moving average (the passes of trace row 20); the first and last
// width/2 points hold 0.
void smooth_acc_for_compass_heading();

// "Set" beside the box compass_heading_acc_smoothing_tb: the box is taken as a
// whole number from 2 to 1000 (80 otherwise, the box rewritten), the track bar
// takes it, and the compass acceleration and the heading are computed again.
void compass_heading_acc_smoothing_set_button_Click();

}  // namespace zark
