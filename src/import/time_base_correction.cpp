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
    if (year < 1900 || year > 2127 || month < 1 || month > 12) return false;
    if (day < 1 || day > calendar::days_in_month(year, month)) return false;
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

calendar::DateTime point_time(const time_correction_points& p, int i) {
    return {p.point_year[i], p.point_month[i], p.point_day[i], p.point_hour[i], p.point_minute[i], p.point_second[i]};
}

// Writes seconds-since-epoch values into the table, converting the date only
// when the day changes.
class TableWriter {
public:
    explicit TableWriter(const DayTable& t) : t_(t) {}
    void put(std::int64_t i, std::int64_t seconds) {
        const std::int64_t day = floor_div(seconds, 86400);
        if (day != day_) {
            day_ = day;
            date_ = calendar::civil_from_days(day);
        }
        const std::int64_t s = seconds - day * 86400;
        t_.plane(kPlaneDay)[i] = static_cast<std::int16_t>(date_.day);
        t_.plane(kPlaneMonth)[i] = static_cast<std::int16_t>(date_.month);
        t_.plane(kPlaneYear)[i] = static_cast<std::int16_t>(date_.year - 2000);
        t_.plane(kPlaneHour)[i] = static_cast<std::int16_t>(s / 3600);
        t_.plane(kPlaneMinute)[i] = static_cast<std::int16_t>(s / 60 % 60);
        t_.plane(kPlaneSecond)[i] = static_cast<std::int16_t>(s % 60);
    }

private:
    DayTable t_;
    std::int64_t day_ = INT64_MIN;
    calendar::Date date_{};
};

// Whole seconds after (or, for negative steps, before) a point: floor(steps * S / n), exact.
std::int64_t elapsed(std::int64_t steps, std::int64_t seconds, std::int64_t events) {
    const __int128 num = static_cast<__int128>(steps) * seconds;
    __int128 q = num / events;
    if (num % events != 0 && num < 0) --q;
    return static_cast<std::int64_t>(q);
}

}  // namespace

std::string correction_point_label(std::int64_t event, int day, int month, int year, int hour, int minute,
                                   int second) {
    char text[96];
    std::snprintf(text, sizeof text, "%lld %02d/%02d/%d %02d:%02d:%02d", static_cast<long long>(event), day, month,
                  year, hour, minute, second);
    return text;
}

void rebuild_correction_point_labels(time_correction_points& p) {
    const int count = std::clamp(p.point_count, 0, kMaxTimeCorrectionPoints);
    for (int i = 0; i < count; ++i)
        p.point_label[i] = correction_point_label(p.point_event[i], p.point_day[i], p.point_month[i], p.point_year[i],
                                                  p.point_hour[i], p.point_minute[i], p.point_second[i]);
}

std::optional<std::string> correction_points_problem(const time_correction_points& p, std::int64_t n,
                                                     bool need_two) {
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
        if (calendar::seconds_between(point_time(p, i - 1), point_time(p, i)) <= 0)
            return which + " must have a later date and time than the point before it.";
    }
    return std::nullopt;
}

void apply_correction_points(const DayTable& t, time_correction_points& p) {
    const int count = p.point_count;
    if (count < 2 || t.n <= 0) return;
    TableWriter out(t);
    std::int64_t S = 0, n = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const std::int64_t e0 = p.point_event[i], e1 = p.point_event[i + 1];
        const std::int64_t T0 = calendar::to_seconds(point_time(p, i));
        S = calendar::to_seconds(point_time(p, i + 1)) - T0;
        n = e1 - e0;
        p.point_seconds_per_event[i] = static_cast<double>(S) / static_cast<double>(n);
        for (std::int64_t k = e0; k < e1; ++k) out.put(k, T0 + elapsed(k - e0, S, n));
    }
    if (p.extrapolate_before) {
        const std::int64_t e0 = p.point_event[0];
        const std::int64_t T0 = calendar::to_seconds(point_time(p, 0));
        const std::int64_t S0 = calendar::to_seconds(point_time(p, 1)) - T0;
        const std::int64_t n0 = p.point_event[1] - e0;
        TableWriter back(t);
        for (std::int64_t k = e0; k >= 0; --k) back.put(k, T0 + elapsed(k - e0, S0, n0));
    }
    if (p.extrapolate_after) {
        const std::int64_t el = p.point_event[count - 1];
        const std::int64_t Tl = calendar::to_seconds(point_time(p, count - 1));
        for (std::int64_t k = el; k < t.n; ++k) out.put(k, Tl + elapsed(k - el, S, n));
    }
}

bool recalculate_global_timing(UiPort& ui, const ControlStore& controls) {
    DayTable t = DayTable::of(day_counter_info);
    if (const auto problem = correction_points_problem(time_Correction_Points, t.n)) {
        ui.show_message("The time correction was not applied. " + *problem, "Time correction", MessageIcon::warning);
        return false;
    }
    apply_correction_points(t, time_Correction_Points);
    transfer_day_counter_and_create_accumulated_seconds(controls, 1);
    calculate_decimal_seconds();
    return true;
}

void full_file_timing_hist() {
    CONTROLS& c = controls;
    c.timing_histogram_counts.fill(0);
    c.timing_histogram_values.fill(0.0f);
    c.timing_histogram_first = 0;
    c.timing_histogram_last = 0;
    const DayTable t = DayTable::of(day_counter_info);
    // The data-point count box of the start page, as the window holds it now.
    const std::int64_t typed = parse_integer(given_text("textBox4", analysis_controls.textBox4)).value_or(1000);
    const std::int64_t n = std::clamp<std::int64_t>(typed, 0, t.n);
    if (n <= 0) return;
    const std::int16_t* sec = t.plane(kPlaneSecond);
    std::int64_t a = 1;
    while (a < n && sec[a] == sec[0]) ++a;  // the first, partial second
    while (a < n) {
        std::int64_t e = a + 1;
        while (e < n && sec[e] == sec[a]) ++e;
        if (e >= n) break;  // the last second may be cut by the end of the recording
        const std::int64_t len = e - a;
        if (len < kTimingHistogramSize) ++c.timing_histogram_counts[static_cast<std::size_t>(len)];
        a = e;
    }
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
    if (largest <= 0) return;
    for (int k = 0; k < kTimingHistogramSize; ++k) {
        const std::int32_t count = c.timing_histogram_counts[k];
        if (count > 0) c.timing_histogram_values[k] = static_cast<float>(std::log(count + 1.0) / largest);
    }
}

}  // namespace zark
