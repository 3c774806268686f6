/*
 * Sends the pending settings steps' call counts to the counter returned by
 * view3d_pending_counter(). The input steps count into that same counter, so
 * settings_pending_calls reads both.
 */
#include "view3d/settings_pending.h"

#include "view3d/pending_counter.h"
#include "vis/dead_reckoning_load.h"
#include "vis/state.h"

namespace zark {

namespace {
PendingCounter& counter() { return view3d_pending_counter(); }
void count(std::string_view name) { counter().count(name); }
}  // namespace

int settings_pending_calls(std::string_view name) { return counter().calls(name); }
void reset_settings_pending_calls() { counter().reset(); }

// The index is not used; the call only adds one to this step's count.
void device_orientation_remap_pending(int) { count("device_orientation_remap"); }

}  // namespace zark
