// Loading and exporting by days: a calendar for every data point of the
// recording from a typed start date and time and the logger's day counter,
// checked for days that go back, and the recording cut into one split per
// day, each a whole number of sector records long.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/day_counter_table.h"

namespace zark {

// The start the calendar is built from ("Enter start time / date").
struct ByDayStart {
    int year = 2024, month = 1, day = 1;
    int hours = 0, minutes = 0, seconds = 0;
    std::int64_t from_point = 0;  // "Apply time change from datapoint number:"
    bool add_time = false;        // "Add time values"
};

// A day that goes back: at `point` the day plane holds `stored` where at
// least `expected` was seen before.
struct DayMisalignment {
    std::int64_t point = 0;
    int expected = 0, stored = 0;
};
std::string day_misalignment_message(const DayMisalignment& m);

// The calendar of the recording: point `from_point` takes the typed date; the
// points before it copies of it (with "Add time values") or the typed date and
// time; the points after it advance a day wherever the logger's day counter
// steps up. The times are then shifted (or, with "Add time values", the typed
// time added within the day), and the days rebuilt from the hours: a point
// whose hour is below the one before starts the next day. Nothing for an
// empty table or a start point outside the recording.
DayCounterTable build_by_day_calendar(const DayCounterTable& logger, const ByDayStart& start);

// Days that go back in the day plane (a day 1 after a day above 25 starts a
// new month); the first point of each such run.
std::vector<DayMisalignment> day_misalignments(const DayCounterTable& calendar);

// One split per day: its points, the points skipped before it so that each
// day's count is a whole number of sector records (`records_per_sector`; 0 or
// 1: none skipped), and where it starts in the recording.
struct DaySplits {
    std::vector<std::int64_t> points;   // per day, without the skipped ones
    std::vector<std::int64_t> skipped;  // skipped before each day (0 before the first)
    std::int64_t max_in_one_day = 0;
    // First data point of day d (from 0): the earlier days' points and skipped lengths.
    std::int64_t start_of(std::size_t d) const;
};
DaySplits count_day_splits(const DayCounterTable& calendar, int records_per_sector);

}  // namespace zark
