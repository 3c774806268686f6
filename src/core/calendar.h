// The one calendar of the system: Gregorian leap years, month lengths, day
// numbers, and date-and-time arithmetic with carry and borrow through minute,
// hour, day, month and year. Every step is closed-form (no stepping one second
// or one day at a time), so shifting or re-timing a long recording costs the
// same per data point whatever the size of the shift.
#pragma once

#include <cstdint>

namespace zark::calendar {

// Gregorian rule: every fourth year, except centuries not divisible by 400.
constexpr bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days of `month` (1 to 12) in `year`; February has 29 days in leap years.
// A month outside 1..12 is first brought into range by moving whole years.
int days_in_month(int year, int month);

// Days from 1970-01-01 to the given date (negative before it). The day may lie
// outside the month (0 is the previous month's last day, 32 in January is
// 1 February) and the month outside 1..12 (13 is January of the next year).
std::int64_t days_from_civil(int year, int month, int day);

struct Date {
    int year = 1970, month = 1, day = 1;
    friend bool operator==(const Date&, const Date&) = default;
};

// The date `days` days after 1970-01-01.
Date civil_from_days(std::int64_t days);

// The date brought into range (see days_from_civil), then moved by `days`.
Date add_days(const Date& date, std::int64_t days);

struct DateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Seconds from 1970-01-01 00:00:00 (fields out of range carry as in days_from_civil).
std::int64_t to_seconds(const DateTime& t);
DateTime from_seconds(std::int64_t seconds);

// The date and time moved by `seconds` (negative moves back), with full carry
// and borrow through every field.
DateTime add_seconds(const DateTime& t, std::int64_t seconds);

// Seconds from `from` to `to` (negative when `to` is earlier).
std::int64_t seconds_between(const DateTime& from, const DateTime& to);

// Floor division and its non-negative remainder, for carries of negative values.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return a - floor_div(a, b) * b; }

}  // namespace zark::calendar
