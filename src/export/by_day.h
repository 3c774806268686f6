// Loading and exporting by days: a calendar for every data point of the
// recording from a typed start date and time and the logger's day counter,
// checked for days that go back, and the recording cut into one split per
// day, each a whole number of sector records long.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/day_counter_table.h"
#include "core/geometry.h"

namespace zark {

class ControlStore;
class UiPort;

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

// The splits of the recording loaded by days: day d starts at its
// start_of(d) and holds its count rounded down to whole sector records
// (`records_per_sector`, 1: as counted). Days left with no point are not
// splits.
std::vector<ListedSplit> day_listed_splits(const DaySplits& days, int records_per_sector);

// The start the dialog's boxes give: a year that is not a number is 2024, a
// month or day 1, hours, minutes and seconds 0 (the boxes are written back),
// the start data point 0.
ByDayStart read_by_day_boxes(ControlStore& c);

// "Split file - Go!": the calendar of the analysed recording is built from
// the dialog's start and its day counter (the first day that goes back is
// shown as "Day misalignment at: ..."), the recording is cut into one split
// per day, the group box is hidden, "Load data" disabled and the batch run
// that saves every day is raised with split 1 chosen. The caller then enters
// the analysis loop. A recording with no calendar, a start point beyond it or
// a recording with no whole day leaves everything as it was, with a message
// (false).
bool load_export_by_days_go(UiPort& ui, ControlStore& c);
inline constexpr const char* kByDayNoRecordingMessage =
    "Loading by days needs an analysed recording with its day counter: select a data file first.";
inline constexpr const char* kByDayStartBeyondMessage =
    "The data point to apply the time change from lies beyond the recording: nothing was split.";
inline constexpr const char* kByDayNoDaysMessage =
    "The recording holds no whole day of sector records: nothing was split.";

// True while the run that saves the recording day by day goes on.
bool by_day_run_active();

}  // namespace zark
