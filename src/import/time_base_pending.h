// Steps the time base hands on to subsystems that are not built yet. Each is a
// named no-op standing in for its subsystem and counts its calls, so tests can
// see that the time base reached it.
#pragma once

namespace zark {

struct TimeBasePendingCounts {
    int refill_cascade_rings = 0;            // cascade_rings refilled from channel 169 (behavioural cascade)
    int reapply_global_rotation = 0;         // the active global rotation applied again (rotation correction)
};
inline TimeBasePendingCounts time_base_pending_counts;

void pending_refill_cascade_rings();
void pending_reapply_global_rotation();

}  // namespace zark
