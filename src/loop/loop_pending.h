// Work the interactive loop starts in subsystems that are not built yet. Each
// is a named no-op here, in one place, until its subsystem lands.
#pragma once

#include <cstdint>

namespace zark {

// ---- Steps of a pass ----
void close_cascade_first_message_pending();          // the behavioural cascade's first message
void service_trace_windows_pending(int milliseconds);// the OpenCV trace windows' events
void display_setup_transitions_pending();            // transitions between display set-ups

// ---- 2D traces ----
// Full: the trace images are cleared and computed again; otherwise only what
// is shown over them (white lines, read-outs) is drawn again.
void draw_2d_traces_pending(bool full);
void clear_2d_trace_image_pending(bool black);

// ---- Reactions ----
void sound_live_range_check_pending();
void sky_sphere_range_pending();
void data_pipe_transmit_split_pending();

// ---- Request flags ----
void view_limit_exchange_pending();                  // view-sync server exchange, new extremes
void marked_events_stream_bytes_pending();           // two bytes per animation step to the TCP stream
void autorotate_clicked_pending();                   // the automatic rotation toggled
void slide_click_function_pending();                 // the slide started or stopped
void loader_control_poll_pending(const char* loader);// GPS, cytometry, urchin, motion capture, fly-wire
void by_day_and_time_series_runs_pending();           // the batch run's by-day and time-series runs
void slide_step_pending();                           // one slide step of the extremes

}  // namespace zark
