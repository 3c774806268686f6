#include "loop/loop_pending.h"

namespace zark {

void determine_actual_sampling_frequency_pending() {}
void redraw_fft_window_pending() {}
void vedba_smoothed_histogram_pending() {}
void loader_control_poll_pending(const char*) {}
void time_series_runs_pending() {}
void fft_scrape_memory_pending() {}

}  // namespace zark
