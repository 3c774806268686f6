// Work the interactive loop starts in subsystems that are not built yet. Each
// is a named no-op here, in one place, until its subsystem lands.
#pragma once

#include <cstdint>

namespace zark {

// ---- Steps of a pass ----
void determine_actual_sampling_frequency_pending();  // sampling frequency estimate

// ---- 2D traces ----
void redraw_fft_window_pending();

// ---- Reactions ----
void vedba_smoothed_histogram_pending();

// ---- Request flags ----
void loader_control_poll_pending(const char* loader);// fly-wire
void time_series_runs_pending();                      // the batch run's whole-file time-series runs
void fft_scrape_memory_pending();                    // scrape views and their arrays

}  // namespace zark
