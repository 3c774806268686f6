#include "loop/loop_pending.h"

namespace zark {

void time_series_runs_pending() {}

}  // namespace zark
