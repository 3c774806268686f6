/*
 * Builds a calendar for a recording from a typed start date and time and the logger's day counter,
 * then cuts it into one split per day for the load-and-save batch run. build_by_day_calendar gives
 * each point a date and time, and day_misalignments checks the days. count_day_splits and
 * day_listed_splits turn the days into splits whose lengths and starts are whole sector records.
 * load_export_by_days_go reads the boxes, runs these steps in that order, and stores the calendar
 * and the splits in global state only when at least one split remains.
 */
#include "export/by_day.h"

#include <algorithm>

#include "core/calendar.h"
#include "core/control_store.h"
#include "core/state.h"
#include "core/text_number.h"
#include "export/state.h"
#include "import/state.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// Years are stored as offsets from 2000 in 16 bits; date_of adds 2000 back.
DayValues with_date(DayValues v, const calendar::Date& d) {
    v[kPlaneDay] = static_cast<std::int16_t>(d.day);
    v[kPlaneMonth] = static_cast<std::int16_t>(d.month);
    v[kPlaneYear] = static_cast<std::int16_t>(d.year - 2000);
    return v;
}
calendar::Date date_of(const DayValues& v) { return {v[kPlaneYear] + 2000, v[kPlaneMonth], v[kPlaneDay]}; }
std::int64_t seconds_of_day(const DayValues& v) {
    return v[kPlaneHour] * 3600LL + v[kPlaneMinute] * 60LL + v[kPlaneSecond];
}
// Example: 3725 seconds gives 1 h, 2 min, 5 s. Every caller passes a value below 86400.
DayValues with_time(DayValues v, std::int64_t seconds_of_day) {
    v[kPlaneHour] = static_cast<std::int16_t>(seconds_of_day / 3600);
    v[kPlaneMinute] = static_cast<std::int16_t>(seconds_of_day / 60 % 60);
    v[kPlaneSecond] = static_cast<std::int16_t>(seconds_of_day % 60);
    return v;
}

// Calls f(i, values) for every point in order.
template <typename F>
void each_point(const DayCounterTable& t, F&& f) {
    // Expands the table's runs of equal values into one call per point.
    t.for_each_run(0, t.points(), [&](std::int64_t b, std::int64_t e, const DayValues& v) {
        for (std::int64_t i = b; i < e; ++i) f(i, v);
    });
}

}  // namespace

std::string day_misalignment_message(const DayMisalignment& m) {
    return "Day misalignment at: " + std::to_string(m.point) + " at: " + std::to_string(m.expected) +
           " stored: " + std::to_string(m.stored);
}

DayCounterTable build_by_day_calendar(const DayCounterTable& logger, const ByDayStart& start) {
    const std::int64_t n = logger.points();
    const std::int64_t s = start.from_point;
    // An empty table for no points or for a start point outside the recording.
    if (n <= 0 || s < 0 || s >= n) return {};
    // The typed date, brought into range (a day 31 in a month of 30 is the 1st of the next).
    const calendar::Date typed = calendar::add_days({start.year, start.month, start.day}, 0);

    // Dates: point s and before from the typed values, after it the day counter's steps.
    DayCounterTable::Builder dates;
    {
        // at_s keeps the logger's values at point s under the typed date; before has zero values
        // with the typed date and the typed time.
        const DayValues at_s = with_date(logger.values(s), typed);
        DayValues before = with_date(DayValues{}, typed);
        before = with_time(before, (start.hours * 3600LL + start.minutes * 60LL + start.seconds) % 86400);
        // The counter at point s + 1 is the baseline, so that point starts on the typed day; with
        // s the last point it is 0.
        std::int16_t counter = s + 1 < n ? logger.at(kPlaneDay, s + 1) : 0;
        calendar::Date day = typed;
        each_point(logger, [&](std::int64_t i, const DayValues& v) {
            if (i < s) {
                dates.append(start.add_time ? at_s : before);
            } else if (i == s) {
                dates.append(at_s);
            } else {
                // Each point whose counter is above the one kept moves the calendar on a day.
                if (v[kPlaneDay] > counter) {
                    // The kept counter rises by one per point: a jump from 3 to 5 moves the
                    // calendar one day at that point and one more at the next point still holding
                    // 5.
                    ++counter;
                    day = calendar::add_days(day, 1);
                }
                dates.append(with_date(v, day));
            }
        });
    }
    const DayCounterTable dated = dates.finish();

    // Times, then the days rebuilt from the hours.
    const std::int64_t typed_time = start.hours * 3600LL + start.minutes * 60LL + start.seconds;
    // shift brings point s to the typed time: logger 10:00:00 and typed 12:30:00 give 9000
    // seconds, added to every later point with dates rolling over.
    const std::int64_t shift = typed_time - seconds_of_day(dated.values(s));
    DayCounterTable::Builder timed;
    calendar::Date day{};
    int previous_hour = -1;
    each_point(dated, [&](std::int64_t i, const DayValues& v) {
        DayValues w = v;
        if (start.add_time) {
            // The typed time is added within the day: the hours wrap, the day stays.
            w = with_time(w, ((seconds_of_day(v) + typed_time) % 86400 + 86400) % 86400);
        } else if (i >= s) {
            const calendar::Date d = date_of(v);
            const calendar::DateTime t =
                calendar::from_seconds(calendar::to_seconds({d.year, d.month, d.day, v[kPlaneHour], v[kPlaneMinute],
                                                              v[kPlaneSecond]}) +
                                       shift);
            w = with_time(with_date(w, {t.year, t.month, t.day}), t.hour * 3600LL + t.minute * 60LL + t.second);
        }
        // Days are then rebuilt from the hours alone: from the date of point 0, each drop in hour,
        // such as 23 to 0, adds a day, replacing the dates of the first pass.
        if (i == 0) day = date_of(w);
        else if (w[kPlaneHour] < previous_hour) day = calendar::add_days(day, 1);
        previous_hour = w[kPlaneHour];
        timed.append(with_date(w, day));
    });
    return timed.finish();
}

std::vector<DayMisalignment> day_misalignments(const DayCounterTable& calendar) {
    std::vector<DayMisalignment> out;
    // Largest day seen so far; past day 25 a 1 counts as a new month and restarts it. Example: 30,
    // 31, 1, 2 passes; 5 then 4 records the run start of 4 with expected 5.
    int largest = 0;
    calendar.for_each_run(0, calendar.points(), [&](std::int64_t b, std::int64_t, const DayValues& v) {
        const int d = v[kPlaneDay];
        if (largest > 25 && d == 1) largest = 1;
        if (d < largest) out.push_back({b, largest, d});
        largest = std::max(largest, d);
    });
    return out;
}

std::int64_t DaySplits::start_of(std::size_t d) const {
    // Example: points {10, 7} and skipped {0, 2} give day 1 starting at 10 + 0 + 2 = 12.
    std::int64_t first = 0;
    for (std::size_t k = 0; k < d && k < points.size(); ++k) first += points[k] + skipped[k];
    if (d < skipped.size()) first += skipped[d];
    return first;
}

DaySplits count_day_splits(const DayCounterTable& calendar, int records_per_sector) {
    DaySplits out;
    const std::int64_t r = std::max(records_per_sector, 1);
    std::int64_t count = 0, skip = 0;
    int day = 0;
    bool first = true;
    calendar.for_each_run(0, calendar.points(), [&](std::int64_t b, std::int64_t e, const DayValues& v) {
        if (first || v[kPlaneDay] != day) {
            if (!first) {
                // The day ends: its count, then the points of the next day
                // skipped so that the day is whole sector records.
                out.points.push_back(count);
                // With 4 records per sector, a day of 10 points leaves 2 over, so the first 2
                // points of the next day are skipped and that day starts at 12. The first day
                // skips none.
                skip = count % r == 0 ? 0 : r - count % r;
                count = 0;
            }
            out.skipped.push_back(skip);
            first = false;
            day = v[kPlaneDay];
        }
        // The skip may span several runs of the same day; what one run cannot take is taken from
        // the next.
        const std::int64_t skipped_here = std::min(skip, e - b);
        skip -= skipped_here;
        count += e - b - skipped_here;
    });
    // The last day's count is pushed after the loop; an empty table gives no days.
    if (!first) out.points.push_back(count);
    for (std::int64_t p : out.points) out.max_in_one_day = std::max(out.max_in_one_day, p);
    return out;
}

std::vector<ListedSplit> day_listed_splits(const DaySplits& days, int records_per_sector) {
    const std::int64_t r = std::max(records_per_sector, 1);
    std::vector<ListedSplit> out;
    for (std::size_t d = 0; d < days.points.size(); ++d) {
        // Rounded down to whole sector records: 10 points with 4 per sector give 8, and a day of
        // fewer than 4 points gives no split.
        const std::int64_t points = days.points[d] / r * r;
        if (points > 0) out.push_back({days.start_of(d), points});
    }
    return out;
}

ByDayStart read_by_day_boxes(ControlStore& c) {
    ByDayStart s;
    const auto box = [&](std::string_view name, int fallback) {
        // Each box is parsed with its fallback and written back, so a box that does not parse
        // shows the value used. Values are held to ±1,000,000 before narrowing to int.
        const std::int64_t v = parse_integer(c.text(name)).value_or(fallback);
        c.set_text(name, std::to_string(v));
        return static_cast<int>(std::clamp<std::int64_t>(v, -1'000'000, 1'000'000));
    };
    s.year = box("load_export_by_days_years_tb", 2024);
    s.month = box("load_export_by_days_months_tb", 1);
    s.day = box("load_export_by_days_days_tb", 1);
    s.hours = box("load_export_by_days_hours_tb", 0);
    s.minutes = box("load_export_by_days_minutes_tb", 0);
    s.seconds = box("load_export_by_days_seconds_tb", 0);
    // The start point is neither written back nor clamped; load_export_by_days_go checks its
    // range.
    s.from_point = parse_integer(c.text("load_export_by_days_event_start_tb")).value_or(0);
    s.add_time = c.checked("load_export_by_days_event_time_offset_cb");
    return s;
}

// Needs the batch flags set by load_export_by_days_go and at least one listed split.
bool by_day_run_active() {
    return load_and_split_by_day_run && load_and_save_all_data && load_and_split_by_day_max_events &&
           !listed_splits().empty();
}

bool load_export_by_days_go(UiPort& ui, ControlStore& c) {
    const ByDayStart start = read_by_day_boxes(c);
    analysis_controls.year_offset = std::to_string(start.year);
    analysis_controls.month_offset = std::to_string(start.month);
    analysis_controls.day_offset = std::to_string(start.day);
    // n is the smaller of the point count in textBox4 and the table's own; a box that does not
    // parse gives 0 and the message.
    const std::int64_t n = std::min(parse_integer(c.text("textBox4")).value_or(0), day_counter_info.points());
    if (n <= 0 || day_counter_info.empty()) {
        ui.show_message(kByDayNoRecordingMessage);
        return false;
    }
    if (start.from_point < 0 || start.from_point >= n) {
        ui.show_message(kByDayStartBeyondMessage);
        return false;
    }
    DayCounterTable calendar = build_by_day_calendar(day_counter_info, start);
    const std::vector<DayMisalignment> bad = day_misalignments(calendar);
    // Only the first misalignment is shown, and the run goes on.
    if (!bad.empty()) ui.show_message(day_misalignment_message(bad.front()));
    const int r = std::max(undersample_load_ratio, 1);
    const DaySplits days = count_day_splits(calendar, r);
    std::vector<ListedSplit> splits = day_listed_splits(days, r);
    // Splits that begin past the points the recording's analysis counted are not read.
    std::erase_if(splits, [n](const ListedSplit& s) { return s.first_point >= n; });
    if (splits.empty()) {
        ui.show_message(kByDayNoDaysMessage);
        return false;
    }
    // Global state changes only from here, after every check has passed.
    day_counter_info = std::move(calendar);
    std::int64_t longest = 0;
    for (const ListedSplit& s : splits) longest = std::max(longest, s.points);
    const auto count = static_cast<std::int64_t>(splits.size());
    set_listed_splits(std::move(splits));
    load_and_split_by_day_max_events = true;
    max_events_in_one_day = longest;
    // eventsperfile shows the first day's length, while max_events_in_one_day keeps the longest.
    c.set_text("eventsperfile", std::to_string(listed_splits().front().points));
    c.set_text("xfiles", std::to_string(count));
    analysis_controls.eventsperfile = c.text("eventsperfile");
    analysis_controls.xfiles = c.text("xfiles");
    c.set_visible("load_export_by_days_groupbox", false);
    c.set_enabled("convertnow", false);
    // The batch run: every day is loaded in turn and saved whole.
    load_and_save_all_data = true;
    load_and_save_all_data_done = false;
    load_and_split_by_day_run = true;
    number_of_files = count;
    // The split selection is kept (at least 1), and the run starts from split 1.
    selecting_data_split_value_store = static_cast<int>(std::max<std::int64_t>(selecting_data_split_value, 1));
    selecting_data_split_value = 1;
    export_all_data_first_pass = 1;
    return true;
}

}  // namespace zark
