// The amplitudes of the acceleration and magnetometer differential traces
// ("Set diff amp values" on the accelerometer and magnetometer detail page).
#pragma once

namespace zark {

class ControlStore;

// `diff_amp_val` and `diff_amp_mag_val` from the boxes `diff_amp` and
// `diff_amp_mag`: a number from 0 to 1000 is taken, anything else gives 1 (the
// box then shows the value taken); the screen is redrawn in full.
void set_diff_amp_value(ControlStore& c);

}  // namespace zark
