// Globals of the analysis loop.
#pragma once

#include <cstdint>

// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline bool animate_val = false;  // snapshot of animate

}  // namespace zark

// ---- Requests that end a pass of the interactive loop ----
namespace zark {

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
// Frames of the 3D view's opening animation (opengl_auto_stretch_x).
inline int opengl_auto_stretch_x_counter = 2697;
// FFT scrape memory asked for by its check box.
inline bool enable_scrape_memory_cb_val = false;
// Slide of the extremes paused; 2D and 3D drawn together.
inline bool slide_paused = false;
inline bool sync_2d_3d_cb_val = false;
// The read-out selection at the white lines (number_of_values entries used).
inline std::array<std::int32_t, 101> values_selected{};

}  // namespace zark
