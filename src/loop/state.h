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

// ---- Split bookkeeping of the load (set by the load set-up and each split load) ----
namespace zark {

inline std::int64_t number_of_files = 0;           // n: split lengths that cover the recording
inline std::int64_t file_count = 0;                // the same n, as the loop counts it
inline std::int64_t remainder_events = 0;          // T - (n - 1) x E
inline std::int64_t initial_events_per_file = 0;   // E0: the split length the load started with
inline std::int64_t file_sector_divisor = 54;      // records per block of the loaded layout
inline std::int64_t total_loaded = 0;              // data points covered by the splits loaded so far
inline std::int64_t event_25_percent = 0;          // E0 / 4
inline std::int64_t event_75_percent = 0;          // 3 x E0 / 4

}  // namespace zark

// ---- Requests that end a pass of the interactive loop ----
namespace zark {

inline std::int64_t selecting_data_split_value = 1;  // split to load, counted from 1 (with load_new_data)
inline bool exit_main_loop = false;                  // leave the recording for the start screen
inline bool analysis_loop_busy = false;              // a load runs now: another "Load data" is refused

}  // namespace zark

// ---- Snapshots the post-load chain reads ----
namespace zark {

inline bool apply_accel_median_filter_val = false;  // running median over the decoded acceleration

}  // namespace zark

namespace zark {

inline bool synthetic_timing_created = false;  // the synthetic time table of this recording exists

}  // namespace zark
