/*
 * Converts civil dates to and from a count of days since 1970-01-01 using integer formulas built
 * on 400-year eras, and builds date-and-time arithmetic on that count. Public entry points fold an
 * out-of-range month into whole years before calling the helper. Every add or difference converts
 * to a day or second count and back, which normalises every field.
 */
#include "core/calendar.h"

namespace zark::calendar {

namespace {

// Days from 1970-01-01 to a date with a month in 1..12 and a day in 1..31
// (the day may exceed the month: it simply counts on).
std::int64_t days_from_valid_month(std::int64_t y, int m, std::int64_t d) {
    // Years counted from March, so the leap day ends the year.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = floor_div(y, 400);
    const std::int64_t yoe = y - era * 400;                                  // 0..399
    const std::int64_t mp = (m + 9) % 12;                                    // March = 0
    // Cumulative days of the March-based months before this one: mp 1 (April) gives 155 / 5 = 31,
    // and mp 11 (February) gives 1685 / 5 = 337.
    const std::int64_t doy = (153 * mp + 2) / 5;                             // days before the month
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;          // 0..146096
    // Example: 1970-01-01 gives y 1969, era 4, yoe 369, mp 10, doy 306 and doe 135080. Then 4 ×
    // 146097 + 135080 is 719468, so the result is 0.
    return era * 146097 + doe - 719468 + (d - 1);
}

}  // namespace

int days_in_month(int year, int month) {
    const std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
    // Example: year 2024, month 0 gives m0 −1, floor_div −1 and floor_mod 11, so December 2023
    // with 31 days; month 14 of 2023 gives February 2024 with 29.
    const int y = static_cast<int>(year + floor_div(m0, 12));
    const int m = static_cast<int>(floor_mod(m0, 12)) + 1;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap_year(y) ? 29 : kDays[m - 1];
}

std::int64_t days_from_civil(int year, int month, int day) {
    const std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
    const std::int64_t y = year + floor_div(m0, 12);
    const int m = static_cast<int>(floor_mod(m0, 12)) + 1;
    return days_from_valid_month(y, m, day);
}

Date civil_from_days(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Removes the leap days counted so far in the era before dividing by 365. The doe/146096 term
    // keeps the era's last day, 146096, in year 399 instead of 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return Date{static_cast<int>(y), m, d};
}

Date add_days(const Date& date, std::int64_t days) {
    return civil_from_days(days_from_civil(date.year, date.month, date.day) + days);
}

std::int64_t to_seconds(const DateTime& t) {
    return days_from_civil(t.year, t.month, t.day) * 86400 + static_cast<std::int64_t>(t.hour) * 3600 +
           static_cast<std::int64_t>(t.minute) * 60 + t.second;
}

DateTime from_seconds(std::int64_t seconds) {
    const std::int64_t days = floor_div(seconds, 86400);
    // sod is always in 0..86399 because days is floored. For example, −1 second gives days −1 and
    // sod 86399, so 1969-12-31 23:59:59.
    const std::int64_t sod = seconds - days * 86400;
    const Date d = civil_from_days(days);
    return DateTime{d.year, d.month, d.day, static_cast<int>(sod / 3600), static_cast<int>(sod / 60 % 60),
                    static_cast<int>(sod % 60)};
}

DateTime add_seconds(const DateTime& t, std::int64_t seconds) { return from_seconds(to_seconds(t) + seconds); }

std::int64_t seconds_between(const DateTime& from, const DateTime& to) { return to_seconds(to) - to_seconds(from); }

}  // namespace zark::calendar
