/*
 * Provides the reset that sets the 3D view's controls record to a default-constructed value.
 */
#include "view3d/controls_record.h"

namespace zark {

void reset_controls_record(CONTROLS& record) { record = CONTROLS{}; }

}  // namespace zark
