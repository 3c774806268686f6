// Steps the time base hands on to subsystems that are not built yet. Each is a
// named no-op standing in for its subsystem and counts its calls, so tests can
// see that the time base reached it.
#pragma once

namespace zark {

struct TimeBasePendingCounts {
    int refill_cascade_rings = 0;            // cascade_rings refilled from channel 169 (behavioural cascade)
};
inline TimeBasePendingCounts time_base_pending_counts;

void pending_refill_cascade_rings();

}  // namespace zark
