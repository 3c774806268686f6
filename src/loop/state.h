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

// ---- The interactive loop's own flags and requests ----
#include <array>

namespace zark {

// First pass after a split change: the trace scales may zoom in once.
inline bool first_loading_of_new_split = false;
// The view-sync client thread's hand-off: new view limits wait for the loop.
inline int main_data_array_updated = 0;
inline bool copying_across = false;
// Display-panel selection and the panel shown now.
inline int combo_panel_select_val = 0;
// Opening animation of the 3D view (started by the first opening).
inline bool opengl_auto_stretch_x = false;
inline int opengl_auto_stretch_x_counter = 2697;
// FFT scrape memory asked for by its check box.
inline bool enable_scrape_memory_cb_val = false;
// Slide of the extremes paused; 2D and 3D drawn together.
inline bool slide_paused = false;
inline bool sync_2d_3d_cb_val = false;
// The read-out selection at the white lines (number_of_values entries used).
inline std::array<std::int32_t, 101> values_selected{};

}  // namespace zark
