/*
 * Counts each call of this hand-off in time_base_pending_counts and does nothing else.
 */
#include "import/time_base_pending.h"

namespace zark {

void pending_refill_cascade_rings() { ++time_base_pending_counts.refill_cascade_rings; }

}  // namespace zark
