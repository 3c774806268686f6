// The read-outs at the two white lines: the channel values at each line at
// their display scales, the statistics between the lines, the date and time
// of each line and the time between them, the positions in the split and in
// the recording, and the rows of the values overlay of the 3D view.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zark {

class ControlStore;

// Value of channel `channel` at data point `i` at its display scale (the
// divisors and conversions of the read-out boxes). 0 outside the split.
double read_out_value(int channel, std::int64_t i);

// Time of day "HH:MM:SS.ff" (seconds with their millisecond part, written as
// the shortest decimal, the whole seconds padded to two digits).
std::string time_of_day_text(int hour, int minute, int second, int millisecond);

// One white line's date and time as the data hold it.
struct LineTime {
    int day = 1, month = 1, year = 0;  // year as recorded (below 100: years after 2000)
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};
LineTime line_time_at(std::int64_t i);

// "DD/MM/YYYY HH:MM:SS.ff" of the line.
std::string date_time_text(const LineTime& t);

// The time from `left` to `right` as "D:HH:MM:SS.ff": the calendar difference
// of the two dates and times. A right line earlier than the left (a clock that
// ran past midnight without its date moving on) counts a day more.
std::string time_between_text(const LineTime& left, const LineTime& right);

// First data point of split `split` (counted from 1) of length `split_length`
// in the recording: ((s - 1) / 2) x E, plus E / 2 for an even split.
std::int64_t split_first_point(std::int64_t split, std::int64_t split_length);

// The read-out update: nothing happens while a white line is at or beyond the
// split's end. Otherwise every read-out global, trace_slider_time_extd and the
// overlay rows are written, and the read-out boxes of `controls` (when given)
// show them. The work is skipped when the window, the white lines and the
// data are those of the last update.
void update_text_value_boxes_with_slider_and_time_position(ControlStore* controls);

// Times the update did its work since start-up (the cache's misses).
std::int64_t read_out_updates_computed();
// Forgets the last update, so the next one computes again.
void invalidate_read_outs();

}  // namespace zark
