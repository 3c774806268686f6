// The "Sampling frequency" box of the start page, shown for recordings that
// store no rate (own .raw files): "Ok" takes the typed rate.
#pragma once

namespace zark {

class ControlStore;

// "Ok": the rate in `enter_frequency_tb` (40 when it is not a whole number, at
// least 1) goes to `freq_det_val`, and the box is hidden again.
void accept_manual_frequency(ControlStore& c);

}  // namespace zark
