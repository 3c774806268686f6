// The cumulative heading: the share of the 72 five-degree sectors of the
// compass that the heading has swept between the white lines.
#pragma once

namespace zark {

// Channel 71 between the white lines (percent x 4096), from the heading
// (channel 133); starts again from the current sector after a full circle.
void calculate_cumulative_heading_percentage();
// Sector index 0 to 71 of a heading in degrees (5-degree sectors; any angle is
// first brought into [0, 360)).
int provide_current_sector(double heading);

}  // namespace zark
