// Globals of the analysis loop.
#pragma once

namespace zark {

// Loading splits by day (each split holds one day, at most this many points).
inline bool load_and_split_by_day_max_events = false;

}  // namespace zark

#include <cstdint>

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline std::int64_t max_events_in_one_day = 0;  // split length while loading by days

}  // namespace zark

// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline bool animate_val = false;  // snapshot of animate

}  // namespace zark
