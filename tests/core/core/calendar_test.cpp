/*
 * Checks the civil-calendar helpers: month lengths, day numbers counted from 1970-01-01 and back,
 * and the carrying of days and seconds through every field. A day-by-day walk with hand-counted
 * month lengths is the independent check on the closed-form conversions.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/calendar.h"

namespace zark::calendar {
namespace {

TEST(Calendar, LeapYearsAndMonthLengths) {
    struct Case {
        int year, month, days;
    };
    const Case cases[] = {{2024, 2, 29}, {2023, 2, 28}, {2000, 2, 29}, {1900, 2, 28}, {2100, 2, 28},
                          {2023, 4, 30}, {2023, 12, 31}, {2023, 13, 31} /* January 2024 */, {2024, 0, 31} /* December 2023 */,
                          {2023, 14, 29} /* February 2024 */};
    for (const Case& c : cases) EXPECT_EQ(days_in_month(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(Calendar, DayNumbersMatchAnIndependentCount) {
    // Walk day by day from 1899-12-31 to 2101-01-01 with month lengths counted
    // by hand, and compare every date with the closed form both ways.
    int y = 1899, m = 12, d = 31;
    std::int64_t number = days_from_civil(y, m, d);
    EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
    // 1970-01-01 to 2000-01-01 is 10957 days, and January's 31 plus the leap February's 29 give
    // 11017.
    EXPECT_EQ(days_from_civil(2000, 3, 1), 11017);
    // The walk crosses 1900, 2000 and 2100, so both century rules of the leap test are checked. It
    // starts before day 0, so negative day numbers are checked too.
    for (int step = 0; step < 73800; ++step) {
        ASSERT_EQ(civil_from_days(number), (Date{y, m, d}));
        ASSERT_EQ(days_from_civil(y, m, d), number);
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (++d > lengths[m - 1]) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
        ++number;
    }
}

TEST(Calendar, DaysOutsideTheMonthRollOver) {
    EXPECT_EQ(add_days({2024, 3, 0}, 0), (Date{2024, 2, 29}));  // day 0: the previous month's last day
    EXPECT_EQ(add_days({2023, 3, 0}, 0), (Date{2023, 2, 28}));
    EXPECT_EQ(add_days({2023, 1, 32}, 0), (Date{2023, 2, 1}));
    EXPECT_EQ(add_days({2024, 1, 1}, -1), (Date{2023, 12, 31}));
    EXPECT_EQ(add_days({2024, 2, 28}, 1), (Date{2024, 2, 29}));
    // 2024-02-28 plus one day is the 29th, and the remaining 365 days end on 2025-02-28.
    EXPECT_EQ(add_days({2024, 2, 28}, 366), (Date{2025, 2, 28}));
}

TEST(Calendar, SecondsCarryAndBorrowThroughEveryField) {
    struct Case {
        DateTime from;
        std::int64_t seconds;
        DateTime to;
    };
    // Each case is checked both ways: seconds_between must give back exactly what add_seconds was
    // given. The last case spans the leap days of 2028 and 2032, so 3650 days end two days short
    // of 2034-06-01.
    const Case cases[] = {
        {{2024, 1, 1, 0, 0, 0}, -1, {2023, 12, 31, 23, 59, 59}},
        {{2024, 2, 28, 23, 59, 59}, 1, {2024, 2, 29, 0, 0, 0}},
        {{2023, 2, 28, 23, 59, 59}, 1, {2023, 3, 1, 0, 0, 0}},
        {{2024, 12, 31, 23, 0, 0}, 3600, {2025, 1, 1, 0, 0, 0}},
        {{2024, 3, 1, 0, 0, 30}, -86400 - 31, {2024, 2, 28, 23, 59, 59}},
        {{2024, 6, 1, 12, 0, 0}, 10LL * 365 * 86400, {2034, 5, 30, 12, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(add_seconds(c.from, c.seconds), c.to) << c.seconds;
        EXPECT_EQ(seconds_between(c.from, c.to), c.seconds);
    }
    // Fields out of range carry like the arithmetic they stand for.
    EXPECT_EQ(from_seconds(to_seconds({2024, 1, 1, 0, 0, -1})), (DateTime{2023, 12, 31, 23, 59, 59}));
    // 24 hours make the next day, 60 minutes one more hour and 60 seconds one more minute:
    // 2024-01-02 01:01:00.
    EXPECT_EQ(from_seconds(to_seconds({2024, 1, 1, 24, 60, 60})), (DateTime{2024, 1, 2, 1, 1, 0}));
}

}  // namespace
}  // namespace zark::calendar
