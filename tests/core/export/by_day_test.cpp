// Loading by days: the calendar built from a typed start and the logger's day
// counter, the check for days that go back, and the days cut into splits of
// whole sector records.
#include <gtest/gtest.h>

#include <vector>

#include "core/day_counter_table.h"
#include "export/by_day.h"

namespace zark {
namespace {

DayValues at(int day, int hour, int minute, int second, int month = 1, int year = 0) {
    DayValues v;
    v[kPlaneDay] = static_cast<std::int16_t>(day);
    v[kPlaneHour] = static_cast<std::int16_t>(hour);
    v[kPlaneMinute] = static_cast<std::int16_t>(minute);
    v[kPlaneSecond] = static_cast<std::int16_t>(second);
    v[kPlaneMonth] = static_cast<std::int16_t>(month);
    v[kPlaneYear] = static_cast<std::int16_t>(year);
    return v;
}

// A logger recording at 1 Hz from its own clock: day counter from 0, time
// from `hour`, `seconds` points.
DayCounterTable logger_clock(int hour, std::int64_t seconds) {
    DayCounterTable::Builder b;
    for (std::int64_t i = 0; i < seconds; ++i) {
        const std::int64_t t = hour * 3600 + i;
        b.append(at(static_cast<int>(t / 86400), static_cast<int>(t / 3600 % 24), static_cast<int>(t / 60 % 60),
                    static_cast<int>(t % 60)));
    }
    return b.finish();
}

struct Stamp {
    int year, month, day, hour, minute, second;
};
Stamp stamp(const DayCounterTable& t, std::int64_t i) {
    const DayValues v = t.values(i);
    return {v[kPlaneYear] + 2000, v[kPlaneMonth], v[kPlaneDay], v[kPlaneHour], v[kPlaneMinute], v[kPlaneSecond]};
}
void expect_stamp(const DayCounterTable& t, std::int64_t i, Stamp want, const char* what) {
    const Stamp s = stamp(t, i);
    EXPECT_EQ(s.year, want.year) << what << " point " << i;
    EXPECT_EQ(s.month, want.month) << what << " point " << i;
    EXPECT_EQ(s.day, want.day) << what << " point " << i;
    EXPECT_EQ(s.hour, want.hour) << what << " point " << i;
    EXPECT_EQ(s.minute, want.minute) << what << " point " << i;
    EXPECT_EQ(s.second, want.second) << what << " point " << i;
}

// The typed date and time at the start point; the points after it carried
// over midnight and month and year ends; the points before it as typed.
TEST(ByDayCalendar, TypedStartCarriesOverDaysMonthsAndYears) {
    // 1 Hz from 22:00 for 30 hours: midnight after 7,200 points.
    const DayCounterTable logger = logger_clock(22, 30 * 3600);
    struct Case {
        const char* name;
        ByDayStart start;
        std::vector<std::pair<std::int64_t, Stamp>> want;
    };
    const Case cases[] = {
        {"year end from point 100",
         {2023, 12, 31, 23, 0, 0, 100, false},
         {{0, {2023, 12, 31, 23, 0, 0}},
          {99, {2023, 12, 31, 23, 0, 0}},
          {100, {2023, 12, 31, 23, 0, 0}},
          {101, {2023, 12, 31, 23, 0, 1}},
          {100 + 3600, {2024, 1, 1, 0, 0, 0}},
          {100 + 3600 + 86400, {2024, 1, 2, 0, 0, 0}}}},
        {"leap February",
         {2024, 2, 28, 22, 0, 0, 0, false},
         {{0, {2024, 2, 28, 22, 0, 0}}, {7200, {2024, 2, 29, 0, 0, 0}}, {7200 + 86400, {2024, 3, 1, 0, 0, 0}}}},
        {"time moved back a day",
         {2024, 3, 10, 1, 30, 0, 0, false},
         {{0, {2024, 3, 10, 1, 30, 0}}, {7199, {2024, 3, 10, 3, 29, 59}}, {7200, {2024, 3, 10, 3, 30, 0}}}},
        {"time values added within the day",
         {2024, 5, 1, 3, 0, 0, 0, true},
         {{0, {2024, 5, 1, 1, 0, 0}}, {3600, {2024, 5, 1, 2, 0, 0}}, {7200, {2024, 5, 1, 3, 0, 0}},
          {7200 + 21 * 3600, {2024, 5, 2, 0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        const DayCounterTable cal = build_by_day_calendar(logger, c.start);
        ASSERT_EQ(cal.points(), logger.points()) << c.name;
        for (const auto& [i, want] : c.want) expect_stamp(cal, i, want, c.name);
        EXPECT_TRUE(day_misalignments(cal).empty()) << c.name;
    }
}

TEST(ByDayCalendar, StartOutsideTheRecordingChangesNothing) {
    const DayCounterTable logger = logger_clock(10, 100);
    for (std::int64_t s : {std::int64_t{-1}, std::int64_t{100}, std::int64_t{146000}}) {
        ByDayStart start;
        start.from_point = s;
        EXPECT_TRUE(build_by_day_calendar(logger, start).empty()) << s;
    }
}

// A day that goes back is named with its point, the day expected and the one stored.
TEST(ByDayCalendar, DayMisalignmentOnABadCalendar) {
    DayCounterTable::Builder b;
    b.append(10, at(30, 10, 0, 0));
    b.append(10, at(31, 10, 0, 1));
    b.append(10, at(1, 10, 0, 2, 2));  // a new month: not a fault
    b.append(10, at(2, 10, 0, 3, 2));
    b.append(5, at(1, 10, 0, 4, 2));   // back to the 1st after the 2nd
    b.append(5, at(3, 10, 0, 5, 2));
    const std::vector<DayMisalignment> bad = day_misalignments(b.finish());
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].point, 40);
    EXPECT_EQ(day_misalignment_message(bad[0]), "Day misalignment at: 40 at: 2 stored: 1");
}

// Splits of whole sector records: a day's count that is not a multiple of
// the records per sector skips the rest of a record at the next day's start.
TEST(ByDaySplits, DaysSkipToWholeSectorRecords) {
    DayCounterTable::Builder b;
    b.append(972, at(1, 0, 0, 0));   // 18 x 54
    b.append(1000, at(2, 0, 0, 0));  // 1000 mod 54 = 28: 26 skipped of day 3
    b.append(600, at(3, 0, 0, 0));
    b.append(50, at(4, 0, 0, 0));
    const DayCounterTable cal = b.finish();
    const DaySplits s = count_day_splits(cal, 54);
    EXPECT_EQ(s.points, (std::vector<std::int64_t>{972, 1000, 574, 30}));
    // 574 mod 54 = 34: 20 skipped of day 4.
    EXPECT_EQ(s.skipped, (std::vector<std::int64_t>{0, 0, 26, 20}));
    EXPECT_EQ(s.points.back() + s.skipped.back(), 50);  // the last day's points, skipped or counted
    EXPECT_EQ(s.max_in_one_day, 1000);
    EXPECT_EQ(s.start_of(0), 0);
    EXPECT_EQ(s.start_of(1), 972);
    EXPECT_EQ(s.start_of(2), 972 + 1000 + 26);
    EXPECT_EQ(s.start_of(3), 972 + 1000 + 26 + 574 + 20);
    // Without a sector layout nothing is skipped.
    const DaySplits plain = count_day_splits(cal, 0);
    EXPECT_EQ(plain.points, (std::vector<std::int64_t>{972, 1000, 600, 50}));
    EXPECT_EQ(plain.skipped, (std::vector<std::int64_t>{0, 0, 0, 0}));

    // The splits read: each day from its start, its count rounded down to
    // whole sectors; a day left with no whole sector is no split.
    const std::vector<ListedSplit> splits = day_listed_splits(s, 54);
    ASSERT_EQ(splits.size(), 3u);
    const std::pair<std::int64_t, std::int64_t> want[] = {{0, 972}, {972, 972}, {972 + 1000 + 26, 540}};
    for (std::size_t d = 0; d < 3; ++d) {
        EXPECT_EQ(splits[d].first_point, want[d].first) << "day " << d;
        EXPECT_EQ(splits[d].points, want[d].second) << "day " << d;
        EXPECT_EQ(splits[d].first_point % 54, 0) << "day " << d << " starts on a sector";
    }
    const std::vector<ListedSplit> unrounded = day_listed_splits(plain, 1);
    ASSERT_EQ(unrounded.size(), 4u);
    EXPECT_EQ(unrounded[3].first_point, 972 + 1000 + 600);
    EXPECT_EQ(unrounded[3].points, 50);
}

}  // namespace
}  // namespace zark
