#include "loop/loop_pending.h"

namespace zark {

void close_cascade_first_message_pending() {}
void determine_actual_sampling_frequency_pending() {}
void display_setup_transitions_pending() {}
void redraw_fft_window_pending() {}
void sound_live_range_check_pending() {}
void vedba_smoothed_histogram_pending() {}
void sky_sphere_range_pending() {}
void data_pipe_transmit_split_pending() {}
void view_limit_exchange_pending() {}
void marked_events_stream_bytes_pending() {}
void autorotate_clicked_pending() {}
void loader_control_poll_pending(const char*) {}
void by_day_and_time_series_runs_pending() {}
void fft_scrape_memory_pending() {}

}  // namespace zark
