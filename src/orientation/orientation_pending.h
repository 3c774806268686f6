// Work of the orientation subsystem that is not built yet, asked for by the
// loop's reactions and the view's settings rows. Each is a named no-op here
// until it lands.
#pragma once

namespace zark {

// The magnetometer data normalised (the magnetometer correction).
void normalise_mag_data_pending();

}  // namespace zark
