// Work the interactive loop starts in subsystems that are not built yet. Each
// is a named no-op here, in one place, until its subsystem lands.
#pragma once

#include <cstdint>

namespace zark {

// ---- Request flags ----
void time_series_runs_pending();                      // the batch run's whole-file time-series runs

}  // namespace zark
