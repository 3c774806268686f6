/*
 * A placeholder that does nothing when the magnetometer normalisation is requested.
 */
#include "orientation/orientation_pending.h"

namespace zark {

void normalise_mag_data_pending() {}

}  // namespace zark
