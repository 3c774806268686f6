// The time base of a recording: the whole-recording date/time table
// `day_counter_info` (six planes per data point: day, hour, minute, second,
// month, year - 2000) turned into the time channels of the loaded split
// (10 second, 11 minute, 12 hour, 13 second of the day, 17 day, 40
// milliseconds, 58 month, 59 year), the calendar start date, the user's time
// offsets and the zeroing of the time at the left white line.
//
// What the load calls for each split, in its order of steps:
//   - once per recording, for files without stored time, after it has sized
//     `day_counter_info` to the recording: create_synthetic_timing();
//   - after the split has been decoded, while `split_loaded_tb` still holds
//     the split counted from 0: time_base_after_split_decode() (the time
//     channels, channels 87, 169, 161, then the milliseconds; own .raw files
//     take their own millisecond variant); splits of the load-by-day mode call
//     transfer_day_split_time_channels(first point of the day) instead;
//   - after `split_loaded_tb` has been raised by one, for 32 GB-card
//     recordings: set_start_date() (runs once per recording).
// Everything here works on `day_counter_info`, `graph_data` and
// `target_events` and reads the split box from the store it is given; a table
// shorter than the split leaves the missing points' time channels at 0.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/calendar.h"
#include "core/channel_matrix.h"
#include "core/day_counter_table.h"
#include "core/paged_bytes.h"

namespace zark {

class ControlStore;

class UiPort;

// One point's values as a date and time, and back.
calendar::DateTime date_time_of(const DayValues& v);
DayValues day_values_of(const calendar::DateTime& t);

// ---- Transfer of the table into the split ----

// First data point of split x (counted from 0): (x div 2) * E, plus E / 2 when x is odd.
std::int64_t time_base_split_first_point(std::int64_t split_index, std::int64_t events_per_file);

// The whole-recording arrays copied into the split besides the time.
struct TransferSources {
    const PagedBytes* marked_events = nullptr;     // -> channel 87
    std::span<const std::int32_t> cascade;         // -> channel 169
    std::span<const std::int16_t> bitwise;         // -> channel 161
    int combined_analogue_local = 0;               // c > 0: bits 0..c-1 of 161 keep the decoded bits
    bool time_only = false;                        // load-by-day splits: only the time channels
};

// Writes channels 10, 11, 12, 13, 17, 58, 59 (and 87, 169, 161 unless
// time_only) of data points 0..points-1 of the split from the table starting
// at the recording's data point `first_point`.
void write_split_time_channels(ChannelMatrix& m, const DayCounterTable& table, std::int64_t first_point,
                               std::int64_t points, const TransferSources& sources);

// The transfer step: split x = the number in the split box (control
// split_loaded_tb) - subtract_from_split_value.
// The load passes 0; steps that run after the load (when the box already shows
// the split counted from 1) pass 1.
void transfer_day_counter_and_create_accumulated_seconds(const ControlStore& c, int subtract_from_split_value);
// The same for a split of the load-by-day mode, which starts at `first_point`
// (the sum of the lengths of the preceding days); only the time channels.
void transfer_day_split_time_channels(std::int64_t first_point);
// Data point of the recording where the split last given its time channels starts.
std::int64_t time_channels_first_point();

// ---- Milliseconds (channel 40) ----

// Spreads each run of equal values of `second_of_day` (n points) as
// j * 1000 / n, j counted from 0 within the run.
void spread_milliseconds(std::int32_t* ms, const std::int32_t* second_of_day, std::int64_t points);
// The split's first and last runs (points [0, points) counted from
// `first_point` of the recording) spread again over their whole second in
// `table`: a second cut by the split's edge gets the times it has when the
// second is loaded whole. A run whose second the table does not hold whole
// keeps its spread; so does the recording's own first and last second.
void spread_split_edge_seconds(std::int32_t* ms, const std::int32_t* second_of_day, std::int64_t points,
                               const DayCounterTable& table, std::int64_t first_point);
// Takes `seconds` off the milliseconds of the split's first `points` data
// points; a point that goes below 0 takes one second off its time, with borrow
// through minute, hour and date (channels 10-13, 17, 58, 59).
void subtract_split_decimal_seconds(ChannelMatrix& m, std::int64_t points, double seconds);
// Milliseconds of recordings whose runs of equal seconds may be cut at the
// ends, over split points [start, stop): the first run (n points) gets
// 1000 * (1 - (n - j) / f), the last (m points) 1000 * j / f, the others
// j * 1000 / n; results are held to 0..999.
void spread_milliseconds_at_rate(std::int32_t* ms, const std::int32_t* seconds, std::int64_t start,
                                 std::int64_t stop, double rate);

void calculate_decimal_seconds();
void calculate_decimal_seconds_over_range_of_events(int start, int stop);
void calculate_decimal_seconds_raw();

// ---- Calendar start date ----

struct DutyCycle {
    bool on = false;
    int days_on = 0;   // every days_on-th new logger day ...
    int days_off = 0;  // ... is followed by this many calendar days the logger slept
};

// Gives data points 0..through_point the date `start`; from there on each
// change of the day plane advances the calendar by one day (plus the
// duty-cycle gap after every days_on-th change). Planes 0, 4 and 5 take the
// calendar date. Returns the data points where a duty-cycle gap was added.
std::vector<std::int64_t> set_calendar_dates(DayCounterTable& table, std::int64_t through_point,
                                             const calendar::Date& start, const DutyCycle& duty);

// The start date typed in the year, month and day boxes (2024, 1, 1 when not
// numbers; held to a valid date); the boxes are rewritten with the values used.
calendar::Date read_start_date_boxes();

void set_start_date(const ControlStore& c);         // at load, after the split box was raised; once per recording (date_has_been_set)
void set_start_date_actual(const ControlStore& c);  // "Set start date on Vantalog data": up to the left white line

// ---- Time offsets ----

// The data point under the left white line: split start + values_slider_value
// + Left_extreme_value, held to the recording.
std::int64_t left_white_line_point(const ControlStore& c);

// Adds `seconds` to every point of the table with full carry or borrow
// through minute, hour and the calendar date (a day beyond the month starts
// the next month, a day of 0 is the previous month's last day).
void offset_table_time(DayCounterTable& table, std::int64_t seconds);
// Table version of the millisecond subtraction for the split's points: a point
// whose milliseconds go below 0 takes one second off its table entry.
void subtract_decimal_seconds_in_table(ChannelMatrix& m, DayCounterTable& table, std::int64_t first_point,
                                       std::int64_t points, double seconds);

void prepare_time_offset(const ControlStore& c);
void do_time_offset(const ControlStore& c);
void set_zero_time_fn(const ControlStore& c);
void offset_set_Click(const ControlStore& c);
void set_zero_time_Click(const ControlStore& c);

// ---- The load's entry points ----

// Synthetic timing for recordings without stored time: from 00:00:00 on
// 1 January 2024, one second every `rate` data points (800 when the rate is
// not positive). create_synthetic_timing() fills `day_counter_info` at the
// rate typed in freq_det_val.
void fill_synthetic_timing(DayCounterTable& table, double rate);
void create_synthetic_timing();

// The transfer (argument 0) and the milliseconds of a freshly decoded split.
void time_base_after_split_decode(const ControlStore& c);

}  // namespace zark
