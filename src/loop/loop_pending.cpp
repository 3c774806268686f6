#include "loop/loop_pending.h"

namespace zark {

void close_cascade_first_message_pending() {}
void service_trace_windows_pending(int) {}
void display_setup_transitions_pending() {}
void draw_2d_traces_pending(bool) {}
void clear_2d_trace_image_pending(bool) {}
void sound_live_range_check_pending() {}
void sky_sphere_range_pending() {}
void data_pipe_transmit_split_pending() {}
void view_limit_exchange_pending() {}
void marked_events_stream_bytes_pending() {}
void autorotate_clicked_pending() {}
void slide_click_function_pending() {}
void loader_control_poll_pending(const char*) {}
void by_day_and_time_series_runs_pending() {}
void slide_step_pending() {}

}  // namespace zark
