/*
 * Re-times the whole-recording date/time table from correction points and builds the timing
 * histogram. correction_points_problem must accept the points before apply_correction_points runs,
 * because the re-timing relies on data points and times that strictly increase.
 * apply_correction_points derives each segment's seconds per data point and rebuilds the table in
 * order through a Builder, turning elapsed seconds back into day/month/year/hour/minute/second
 * values. recalculate_global_timing chains the check, the re-timing, the transfer into the loaded
 * split and the milliseconds. full_file_timing_hist only reads the table and writes its results
 * into `controls`.
 */
#include "import/time_base_correction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/control_store.h"
#include "core/text_number.h"
#include "platform/ui_port.h"
#include "core/controls_record.h"

namespace zark {

namespace {

using calendar::floor_div;

bool valid_date_time(int year, int month, int day, int hour, int minute, int second) {
    // The month is checked first, so days_in_month on the next line only ever gets a month from 1
    // to 12.
    if (year < 1900 || year > 2127 || month < 1 || month > 12) return false;
    if (day < 1 || day > calendar::days_in_month(year, month)) return false;
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

calendar::DateTime point_time(const time_correction_points& p, int i) {
    return {p.point_year[i], p.point_month[i], p.point_day[i], p.point_hour[i], p.point_minute[i], p.point_second[i]};
}

// Turns seconds-since-epoch values into a point's values, converting the date
// only when the day changes.
class SecondsToValues {
public:
    // floor_div keeps the time of day s within 0..86399 even for negative seconds. Example: 90061
    // gives day 1 and s = 3661, which is 01:01:01.
    DayValues operator()(std::int64_t seconds) {
        const std::int64_t day = floor_div(seconds, 86400);
        if (day != day_) {
            day_ = day;
            date_ = calendar::civil_from_days(day);
        }
        const std::int64_t s = seconds - day * 86400;
        DayValues v;
        v[kPlaneDay] = static_cast<std::int16_t>(date_.day);
        v[kPlaneMonth] = static_cast<std::int16_t>(date_.month);
        v[kPlaneYear] = static_cast<std::int16_t>(date_.year - 2000);
        v[kPlaneHour] = static_cast<std::int16_t>(s / 3600);
        v[kPlaneMinute] = static_cast<std::int16_t>(s / 60 % 60);
        v[kPlaneSecond] = static_cast<std::int16_t>(s % 60);
        return v;
    }

private:
    // INT64_MIN matches no real day, so the first call always converts its date.
    std::int64_t day_ = INT64_MIN;
    calendar::Date date_{};
};

// Whole seconds after (or, for negative steps, before) a point: floor(steps * S / n), exact.
std::int64_t elapsed(std::int64_t steps, std::int64_t seconds, std::int64_t events) {
    // The product is taken in __int128 so that steps * seconds cannot overflow. C++ division
    // truncates toward zero, so a negative quotient with a remainder is lowered by one to get the
    // floor. Example: steps -1, S 3, n 2 gives num -3 and q -1, lowered to -2 = floor(-1.5).
    // `events` must be positive.
    const __int128 num = static_cast<__int128>(steps) * seconds;
    __int128 q = num / events;
    if (num % events != 0 && num < 0) --q;
    return static_cast<std::int64_t>(q);
}

}  // namespace

std::string correction_point_label(std::int64_t event, int day, int month, int year, int hour, int minute,
                                   int second) {
    char text[96];
    // snprintf cuts the text at 95 characters and always ends it with a terminating zero.
    std::snprintf(text, sizeof text, "%lld %02d/%02d/%d %02d:%02d:%02d", static_cast<long long>(event), day, month,
                  year, hour, minute, second);
    return text;
}

void rebuild_correction_point_labels(time_correction_points& p) {
    // point_count is held to the array size, so a bad count cannot index past the arrays.
    const int count = std::clamp(p.point_count, 0, kMaxTimeCorrectionPoints);
    for (int i = 0; i < count; ++i)
        p.point_label[i] = correction_point_label(p.point_event[i], p.point_day[i], p.point_month[i], p.point_year[i],
                                                  p.point_hour[i], p.point_minute[i], p.point_second[i]);
}

bool delete_selected_correction_point(time_correction_points& p) {
    const int count = std::clamp(p.point_count, 0, kMaxTimeCorrectionPoints);
    const int k = p.selected_point;
    if (k < 0 || k >= count) return false;
    for (int i = k; i + 1 < count; ++i) {
        const auto a = static_cast<std::size_t>(i), b = a + 1;
        p.point_event[a] = p.point_event[b];
        p.point_seconds_per_event[a] = p.point_seconds_per_event[b];
        p.point_day[a] = p.point_day[b];
        p.point_month[a] = p.point_month[b];
        p.point_year[a] = p.point_year[b];
        p.point_hour[a] = p.point_hour[b];
        p.point_minute[a] = p.point_minute[b];
        p.point_second[a] = p.point_second[b];
        p.point_label[a] = std::move(p.point_label[b]);
    }
    // The slot freed at the end is zeroed, so no stale point stays beyond point_count.
    const auto last = static_cast<std::size_t>(count - 1);
    p.point_event[last] = 0;
    p.point_seconds_per_event[last] = 0;
    p.point_day[last] = p.point_month[last] = p.point_year[last] = 0;
    p.point_hour[last] = p.point_minute[last] = p.point_second[last] = 0;
    p.point_label[last].clear();
    p.point_count = count - 1;
    // Example: with 3 points, deleting k = 2 leaves 2 points and moves the selection to 1, the new
    // last point. Deleting the only point leaves the selection at 0.
    p.selected_point = std::clamp(k, 0, std::max(p.point_count - 1, 0));
    return true;
}

std::optional<std::string> correction_points_problem(const time_correction_points& p, std::int64_t n,
                                                     bool need_two) {
    // Checks run in order: the count, then need_two, then each point in turn. The first failure is
    // the only message returned.
    if (p.point_count < 0 || p.point_count > kMaxTimeCorrectionPoints)
        return "There can be at most " + std::to_string(kMaxTimeCorrectionPoints) + " time correction points (" +
               std::to_string(p.point_count) + " given).";
    if (need_two && p.point_count < 2) return "At least 2 time correction points are needed.";
    for (int i = 0; i < p.point_count; ++i) {
        const std::string which = "Time correction point " + std::to_string(i + 1);
        if (p.point_event[i] < 0 || p.point_event[i] >= n)
            return which + " lies outside the recording (data point " + std::to_string(p.point_event[i]) + ").";
        if (!valid_date_time(p.point_year[i], p.point_month[i], p.point_day[i], p.point_hour[i], p.point_minute[i],
                             p.point_second[i]))
            return which + " does not hold a valid date and time.";
        if (i == 0) continue;
        if (p.point_event[i] <= p.point_event[i - 1])
            return which + " must lie at a later data point than the point before it.";
        // Equal times are refused as well, so every segment has S > 0.
        if (calendar::seconds_between(point_time(p, i - 1), point_time(p, i)) <= 0)
            return which + " must have a later date and time than the point before it.";
    }
    return std::nullopt;
}

void apply_correction_points(DayCounterTable& t, time_correction_points& p) {
    const int count = p.point_count;
    const std::int64_t points = t.points();
    // Fewer than 2 points or an empty table changes nothing, point_seconds_per_event included.
    if (count < 2 || points <= 0) return;
    // Example: points at data points 0 and 1600 timed 10:00:00 and 10:00:02 give 2 / 1600 =
    // 0.00125 s per data point.
    for (int i = 0; i + 1 < count; ++i)
        p.point_seconds_per_event[i] = static_cast<double>(calendar::to_seconds(point_time(p, i + 1)) -
                                                           calendar::to_seconds(point_time(p, i))) /
                                       static_cast<double>(p.point_event[i + 1] - p.point_event[i]);
    // The new table, point by point in order: before the first point (the
    // first segment run backwards, when asked), each segment between two
    // points, after the last point (the last segment run on, when asked);
    // points no rule reaches keep their values.
    const std::int64_t first = p.point_event[0], last = p.point_event[count - 1];
    // The pieces [0, lo), each [e_i, e_i+1) and [hi, points) are appended in this order. For
    // checked points they cover every data point exactly once, so the new table has the old
    // length.
    DayCounterTable::Builder out;
    SecondsToValues to_values;
    // Points [from, to) at T + floor((k - e) * S / n): each whole second is
    // appended at once, up to the first point of the next second.
    const auto timed = [&](std::int64_t from, std::int64_t to, std::int64_t e, std::int64_t T, std::int64_t S,
                           std::int64_t n) {
        // Example with e 0, S 2 and n 1600: k 0 gives q 0 and end 800, so 800 points get T. k 800
        // gives q 1 and end 1600. Before the first point, k - e is negative. With e 800, points
        // 0..799 all get T - 1 in a single run.
        for (std::int64_t k = from; k < to;) {
            const std::int64_t q = elapsed(k - e, S, n);
            std::int64_t end = k + 1;
            if (S > 0) {  // the first step m with floor(m * S / n) > q: ceil((q + 1) * n / S)
                const __int128 num = static_cast<__int128>(q + 1) * n;
                __int128 m = num / S;
                // Truncating division already rounds a negative num up, so only a positive num
                // with a remainder is raised.
                if (num % S != 0 && num > 0) ++m;
                // The max with k + 1 makes sure every pass moves forward by at least one point.
                end = std::max<std::int64_t>(k + 1, static_cast<std::int64_t>(std::min<__int128>(e + m, to)));
            }
            // A single to_values is shared by all pieces, so its date cache carries over from one
            // segment to the next.
            out.append(end - k, to_values(T + q));
            k = end;
        }
    };
    const auto segment = [&](int i, std::int64_t from, std::int64_t to) {
        const std::int64_t e0 = p.point_event[i];
        const std::int64_t T0 = calendar::to_seconds(point_time(p, i));
        const std::int64_t S = calendar::to_seconds(point_time(p, i + 1)) - T0;
        const std::int64_t n = p.point_event[i + 1] - e0;
        timed(from, to, e0, T0, S, n);
    };
    const std::int64_t lo = std::clamp<std::int64_t>(first, 0, points);
    // Without the request, the points before the first correction point are copied unchanged from
    // the old table.
    if (p.extrapolate_before)
        segment(0, 0, lo);
    else
        out.append_range(t, 0, lo);
    for (int i = 0; i + 1 < count; ++i)
        segment(i, std::clamp<std::int64_t>(p.point_event[i], 0, points),
                std::clamp<std::int64_t>(p.point_event[i + 1], 0, points));
    const std::int64_t hi = std::clamp<std::int64_t>(last, 0, points);
    if (p.extrapolate_after) {
        // The run on starts at the last point with the last segment's rate.
        const std::int64_t Tl = calendar::to_seconds(point_time(p, count - 1));
        const std::int64_t S = calendar::to_seconds(point_time(p, count - 1)) -
                               calendar::to_seconds(point_time(p, count - 2));
        // n is measured up to `last`, so the continuation keeps exactly the last segment's seconds
        // per data point.
        const std::int64_t n = last - p.point_event[count - 2];
        timed(hi, points, last, Tl, S, n);
    } else {
        out.append_range(t, hi, points);
    }
    // The old table is replaced only here, because append_range above still reads from it.
    t = out.finish();
}

bool recalculate_global_timing(UiPort& ui, const ControlStore& controls) {
    DayCounterTable& t = day_counter_info;
    // A refused set of points leaves the table and the split untouched.
    if (const auto problem = correction_points_problem(time_Correction_Points, t.points())) {
        ui.show_message("The time correction was not applied. " + *problem, "Time correction", MessageIcon::warning);
        return false;
    }
    apply_correction_points(t, time_Correction_Points);
    // The argument is 1 because after the load the split box shows the split counted from 1. The
    // milliseconds are computed only after the transfer has rewritten the split's second channels.
    transfer_day_counter_and_create_accumulated_seconds(controls, 1);
    calculate_decimal_seconds();
    return true;
}

void full_file_timing_hist() {
    CONTROLS& c = controls;
    // The histogram is cleared before the early returns, so an N of 0 leaves it empty.
    c.timing_histogram_counts.fill(0);
    c.timing_histogram_values.fill(0.0f);
    c.timing_histogram_first = 0;
    c.timing_histogram_last = 0;
    const DayCounterTable& t = day_counter_info;
    // The data-point count box of the start page, as the window holds it now.
    const std::int64_t typed = parse_integer(given_text("textBox4", analysis_controls.textBox4)).value_or(1000);
    const std::int64_t n = std::clamp<std::int64_t>(typed, 0, t.points());
    if (n <= 0) return;
    // Lengths of the runs of equal seconds among points [0, n): the first
    // (partial) second and one cut by n are not counted.
    const std::int16_t first_second = t.at(kPlaneSecond, 0);
    bool in_first = true;
    std::int16_t run_second = 0;
    std::int64_t run_start = 0;
    // Example: seconds 5,5,6,6,6,7 from point 0. The points of second 5 are skipped. The run of 6
    // starts at a = 2, and the change to 7 at a = 5 counts a length of 3. The last run is never
    // closed, so it is not counted.
    t.for_each_run(1, n, [&](std::int64_t a, std::int64_t, const DayValues& v) {
        const std::int16_t s = v[kPlaneSecond];
        if (in_first) {
            if (s == first_second) return;
            in_first = false;
        } else if (s == run_second) {
            return;
        } else {
            const std::int64_t len = a - run_start;
            // Runs of kTimingHistogramSize points or more are dropped.
            if (len < kTimingHistogramSize) ++c.timing_histogram_counts[static_cast<std::size_t>(len)];
        }
        run_second = s;
        run_start = a;
    });
    double largest = 0;
    bool first = true;
    for (int k = 0; k < kTimingHistogramSize; ++k) {
        const std::int32_t count = c.timing_histogram_counts[k];
        if (count <= 0) continue;
        if (first) c.timing_histogram_first = k;
        first = false;
        c.timing_histogram_last = k;
        largest = std::max(largest, std::log(static_cast<double>(count) + 1.0));
    }
    // When no run was counted, largest is 0 and every value stays 0.
    if (largest <= 0) return;
    for (int k = 0; k < kTimingHistogramSize; ++k) {
        const std::int32_t count = c.timing_histogram_counts[k];
        // Example: counts 9 and 99 give ln 10 and ln 100, which scale to 0.5 and 1.
        if (count > 0) c.timing_histogram_values[k] = static_cast<float>(std::log(count + 1.0) / largest);
    }
}

}  // namespace zark
