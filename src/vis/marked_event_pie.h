// The Marked Event pie: a tally of the Marked Event values 0 … 9 over the
// view window and the split (`pie`, `piet` with their shares) and over the
// whole recording (`piet_ad`), drawn by the view as three pies.
#pragma once

#include <cstdint>

#include "core/paged_bytes.h"

namespace zark {

// Counts channel 87 (`marked`, `split_points` points) over the view window
// [left, right) and over the whole split into pie and piet, their shares
// (a window of no width counts as one point) and shares × 10,000.
void count_marked_event_pie(const std::int32_t* marked, std::int64_t split_points, std::int64_t left,
                            std::int64_t right);

// Counts the whole recording's Marked Events (`total` bytes of `global`)
// into piet_ad with its shares.
void count_whole_recording_pie(const PagedBytes& global, std::int64_t total);

// The pie over the loaded split's view window and the split; stores the
// split's Marked Events into the whole-recording array. Runs while the 3D
// view is open, or once at start (`first_run`).
void create_marked_events_new_vis();

// The pie over the whole recording (the split's Marked Events stored first);
// sets pie_full_data_processed.
void update_full_data_marked_events_pie();

}  // namespace zark
