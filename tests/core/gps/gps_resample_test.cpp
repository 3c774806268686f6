// Resampling to one fix a second, the coordinate filter and the environment
// search: tables of pairs and clocks against hand-worked counts and positions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/control_store.h"
#include "gps/resample.h"
#include "gps/state.h"
#include "gps/track_filter.h"
#include "support/scripted_ui.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// One input row: a position, a calendar date, and `t`, the seconds since midnight of that date.
struct Fix {
    double lon, lat, alt;
    int day, month, year;
    double t;
};

// Builds a fix table in which all rows belong to one file, so `first_file_count()` equals the row
// count. The environment planes are left as `resize` made them.
GpsFixes table_of(const std::vector<Fix>& fixes) {
    GpsFixes f;
    f.resize(fixes.size());
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        f.longitude[i] = fixes[i].lon, f.latitude[i] = fixes[i].lat, f.altitude[i] = fixes[i].alt;
        f.day[i] = fixes[i].day, f.month[i] = fixes[i].month, f.year[i] = fixes[i].year;
        f.accum_time[i] = fixes[i].t;
    }
    f.file_counts = {static_cast<int>(fixes.size())};
    // `slab` is set to the row count. The tests index a plane's value as plane × row count + row,
    // as in `environ[p * 2]` for two fixes.
    f.slab = static_cast<int>(fixes.size());
    return f;
}

// Seconds since midnight, the form `accum_time` holds: for example, `hms(23, 59, 59)` is 86399.
double hms(int h, int m, int s) { return h * 3600.0 + m * 60.0 + s; }

// ---- The calendar of the resampling clock ----

TEST(GpsResampleClock, OneSecondStepsFollowTheCalendar) {
    struct Case {
        const char* what;
        GpsClock from, to;
    };
    // Each case starts one second before a rollover. Together they cover a plain second, midnight,
    // a 30-day month end, the year end and the three leap-year rules for February.
    const Case cases[] = {
        {"within a day", {5, 6, 2015, hms(12, 0, 0)}, {5, 6, 2015, hms(12, 0, 1)}},
        {"midnight", {5, 6, 2015, hms(23, 59, 59)}, {6, 6, 2015, 0}},
        {"end of a 30-day month", {30, 4, 2015, hms(23, 59, 59)}, {1, 5, 2015, 0}},
        {"new year", {31, 12, 2015, hms(23, 59, 59)}, {1, 1, 2016, 0}},
        {"leap year by 4", {28, 2, 2016, hms(23, 59, 59)}, {29, 2, 2016, 0}},
        {"leap year by 400", {28, 2, 2000, hms(23, 59, 59)}, {29, 2, 2000, 0}},
        {"common year", {28, 2, 2015, hms(23, 59, 59)}, {1, 3, 2015, 0}},
        {"century not by 400", {28, 2, 1900, hms(23, 59, 59)}, {1, 3, 1900, 0}},
        {"29 February to March", {29, 2, 2016, hms(23, 59, 59)}, {1, 3, 2016, 0}},
    };
    for (const Case& k : cases) EXPECT_EQ(gps_clock_advance(k.from, 1), k.to) << k.what;
}

// ---- Counting the points of a pair ----

TEST(GpsResampleCount, PairsGiveTheirSeconds) {
    struct Case {
        const char* what;
        GpsClock a, b;
        std::int64_t points;
    };
    // The expected counts follow one rule. A pair gives its elapsed seconds, each whole day adding
    // 86400, when the second fix's time of day is 0 to 3599 s after the first's. Otherwise the
    // pair gives 1, its first fix kept alone. So 23:59:50 to 00:00:10 next day gives 1, although
    // only 20 s pass, because 10 − 86390 is negative. A zero span, a backward day, month 0 and a
    // half second also give 1.
    const Case cases[] = {
        {"10 s apart", {1, 3, 2016, hms(10, 0, 0)}, {1, 3, 2016, hms(10, 0, 10)}, 10},
        {"1 s apart", {1, 3, 2016, hms(10, 0, 0)}, {1, 3, 2016, hms(10, 0, 1)}, 1},
        {"3599 s apart", {1, 3, 2016, hms(10, 0, 0)}, {1, 3, 2016, hms(10, 59, 59)}, 3599},
        {"3600 s apart", {1, 3, 2016, hms(10, 0, 0)}, {1, 3, 2016, hms(11, 0, 0)}, 1},
        {"across midnight, times of day far apart", {1, 3, 2016, hms(23, 59, 50)}, {2, 3, 2016, hms(0, 0, 10)}, 1},
        {"across midnight, close", {1, 3, 2016, hms(0, 30, 0)}, {2, 3, 2016, hms(0, 30, 5)}, 86405},
        {"same time next day", {1, 3, 2016, hms(8, 0, 0)}, {2, 3, 2016, hms(8, 0, 0)}, 86400},
        {"backwards", {1, 3, 2016, hms(10, 0, 10)}, {1, 3, 2016, hms(10, 0, 0)}, 1},
        {"same time", {1, 3, 2016, hms(10, 0, 0)}, {1, 3, 2016, hms(10, 0, 0)}, 1},
        {"a day back", {2, 3, 2016, hms(10, 0, 0)}, {1, 3, 2016, hms(10, 0, 5)}, 1},
        {"month 0", {1, 0, 0, hms(10, 0, 0)}, {1, 0, 0, hms(10, 0, 10)}, 1},
        {"half a second", {1, 3, 2016, 100.0}, {1, 3, 2016, 100.5}, 1},
    };
    for (const Case& k : cases) EXPECT_EQ(gps_resample_pair_points(k.a, k.b), k.points) << k.what;
}

// Fixes 100 days apart at close times of day would make 8.6 million points:
// counted without allocating, and refused with a message.
TEST(GpsResampleCount, HugeOutputIsCountedAndRefused) {
    // 1 January to 10 April 2016 spans 31 + 29 + 31 + 9 = 100 days, with a time-of-day gap of 5 s.
    const GpsFixes f = table_of({{0, 0, 0, 1, 1, 2016, hms(10, 0, 0)}, {0, 0, 0, 10, 4, 2016, hms(10, 0, 5)}});
    const std::size_t n = gps_resample_count(f);
    // The pair gives 100 × 86400 + 5 points and the final fix adds one. This size is reached by
    // counting alone, before any fill.
    EXPECT_EQ(n, 100u * 86400u + 5u + 1u);
    // The refusal carries a message for 8.6 million points and none for 1000.
    EXPECT_TRUE(gps_resample_refusal(n).has_value());
    EXPECT_FALSE(gps_resample_refusal(1000).has_value());
}

// ---- Filling ----

TEST(GpsResample, TenSecondsGiveTenPointsOnTheLine) {
    // The two fixes are 10 s apart, so the fill makes 10 points plus the final fix, 11 in all.
    const GpsFixes f =
        table_of({{10.0, 50.0, 100.0, 1, 3, 2016, hms(10, 0, 0)}, {10.5, 51.0, 80.0, 1, 3, 2016, hms(10, 0, 10)}});
    const std::size_t n = gps_resample_count(f);
    ASSERT_EQ(n, 11u);
    std::vector<std::size_t> reported;
    // The progress callback receives a pair number and a second value. With one pair it is called
    // once, with 1.
    const GpsFixes r = resample_gps_fixes(f, n, [&](std::size_t pair, std::size_t) { reported.push_back(pair); });
    ASSERT_EQ(r.size(), 11u);
    EXPECT_EQ(r.first_file_count(), 11);
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(k);
        // The points lie evenly on the segment: longitude rises 0.5 / 10 = 0.05 per second,
        // latitude 0.1, and altitude falls 20 / 10 = 2.
        EXPECT_NEAR(r.longitude[k], 10.0 + 0.05 * k, 1e-12);
        EXPECT_NEAR(r.latitude[k], 50.0 + 0.1 * k, 1e-12);
        EXPECT_NEAR(r.altitude[k], 100.0 - 2.0 * k, 1e-12);
        EXPECT_EQ(r.accum_time[k], hms(10, 0, k));
        // The first point has no predecessor, so its step is 0. Every later step is exactly one
        // second.
        EXPECT_EQ(r.time_diff[k], k == 0 ? 0.0 : 1.0);
        EXPECT_EQ(r.inequalities_selected[k], 0);
    }
    EXPECT_EQ(reported, std::vector<std::size_t>{1});
    // The step distances and offsets belong to the new points.
    EXPECT_NEAR(r.dist[0], gps_step_distance_km(10.0, 50.0, 10.05, 50.1), 1e-9);
    EXPECT_EQ(r.dist[10], 0.0);
    // −0.25 is 10.0 minus 10.25, the middle of the track's 10 to 10.5 longitude span.
    EXPECT_NEAR(r.offset_long[0], -0.25, 1e-12);
}

TEST(GpsResample, ClockCrossesMidnightAndNewYear) {
    // Times of day one second apart on consecutive days: 86401 points, the
    // clock passing midnight into the new year at the third.
    const GpsFixes f = table_of({{0, 0, 0, 31, 12, 2015, hms(23, 59, 58)}, {86401, 0, 0, 1, 1, 2016, hms(23, 59, 59)}});
    const std::size_t n = gps_resample_count(f);
    ASSERT_EQ(n, 86402u);
    const GpsFixes r = resample_gps_fixes(f, n);
    EXPECT_EQ(r.year[1], 2015);
    EXPECT_EQ(r.accum_time[1], hms(23, 59, 59));
    // Point 2 is the second after 23:59:59 on 31 December, so the calendar rolls to 1 January 2016
    // at 00:00:00.
    EXPECT_EQ(r.year[2], 2016);
    EXPECT_EQ(r.month[2], 1);
    EXPECT_EQ(r.day[2], 1);
    EXPECT_EQ(r.accum_time[2], 0.0);
    EXPECT_EQ(r.time_diff[2], 1.0);  // the next day's rule: 0 - 86399 + 86400
    EXPECT_NEAR(r.longitude[2], 2.0, 1e-9);
    // Point 86400 is one second before the final fix, which keeps its own date and time.
    EXPECT_EQ(r.accum_time[86400], hms(23, 59, 58));
    EXPECT_EQ(r.day[86401], 1);
    EXPECT_EQ(r.accum_time[86401], hms(23, 59, 59));
}

TEST(GpsResample, TwiceEqualsOnce) {
    // Expected size: the 7 s pair gives 7 points, the pair two hours apart gives 1, the 3 s pair
    // gives 3, and the last fix adds 1, for 12.
    const GpsFixes f = table_of({{1.0, 2.0, 3.0, 1, 3, 2016, hms(10, 0, 0)},
                                 {1.3, 2.6, 9.0, 1, 3, 2016, hms(10, 0, 7)},
                                 {1.1, 2.2, 5.0, 1, 3, 2016, hms(12, 0, 0)},  // an hour and more: kept alone
                                 {1.0, 2.0, 4.0, 1, 3, 2016, hms(12, 0, 3)}});
    const GpsFixes once = resample_gps_fixes(f, gps_resample_count(f));
    // After one pass every pair is either one second apart or still over an hour apart, so a
    // second pass gives each pair one point and reproduces the table.
    const GpsFixes twice = resample_gps_fixes(once, gps_resample_count(once));
    ASSERT_EQ(once.size(), 7u + 1u + 3u + 1u);
    ASSERT_EQ(twice.size(), once.size());
    // Exact equality on doubles: a one-second pair yields its first fix unchanged, with no
    // interpolation error.
    EXPECT_EQ(twice.longitude, once.longitude);
    EXPECT_EQ(twice.latitude, once.latitude);
    EXPECT_EQ(twice.altitude, once.altitude);
    EXPECT_EQ(twice.accum_time, once.accum_time);
}

TEST(GpsResample, BackwardsPairKeepsItsFirstFixAndEnds) {
    // The second fix is 10 s earlier than the first, so the pair gives only its first fix and the
    // track ends with the second.
    const GpsFixes f = table_of({{1.0, 2.0, 0, 1, 3, 2016, hms(10, 0, 10)}, {5.0, 6.0, 0, 1, 3, 2016, hms(10, 0, 0)}});
    const GpsFixes r = resample_gps_fixes(f, gps_resample_count(f));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r.longitude[0], 1.0);
    EXPECT_EQ(r.longitude[1], 5.0);
}

// The inserted points carry the environment values of the pair's first fix.
TEST(GpsResample, InsertedPointsHoldTheFirstFixsPlanes) {
    GpsFixes f = table_of({{0, 0, 0, 1, 3, 2016, hms(10, 0, 0)}, {0, 0, 0, 1, 3, 2016, hms(10, 0, 3)}});
    // Plane p of two fixes holds p + 1 for the first fix and 10(p + 1) for the second, which tells
    // the source of each value apart.
    for (int p = 0; p < kGpsEnvironPlanes; ++p) f.environ[p * 2] = p + 1, f.environ[p * 2 + 1] = 10 * (p + 1);
    const GpsFixes r = resample_gps_fixes(f, gps_resample_count(f));
    // Three seconds give three points from the pair plus the final fix. In the four-row result
    // plane p starts at p × 4.
    ASSERT_EQ(r.size(), 4u);
    for (int p = 0; p < kGpsEnvironPlanes; ++p) {
        // Point 2 is inserted, so it carries the first fix's value. Point 3 is the final fix and
        // carries the second fix's value.
        EXPECT_EQ(r.environ[p * 4 + 2], p + 1) << p;
        EXPECT_EQ(r.environ[p * 4 + 3], 10 * (p + 1)) << p;
    }
}

// ---- The button on the program's state ----

class GpsToolsState : public ::testing::Test {
protected:
    // The fixes are installed in program-wide state, so each test clears them to keep the next one
    // independent.
    void TearDown() override { clear_gps_fixes(); }
    ControlStore c{control_table(), polled_controls()};
    test::ScriptedUi ui;
};

TEST_F(GpsToolsState, ResampleInstallsAndShowsTheRange) {
    // The 10 s pair on the installed track becomes 11 fixes once the button resamples it.
    install_gps_fixes(table_of({{1, 1, 0, 1, 3, 2016, hms(10, 0, 0)}, {2, 2, 0, 1, 3, 2016, hms(10, 0, 10)}}));
    c.set_checked("gps_link_extremes_cb", true);
    ASSERT_TRUE(gps_resample_button_click(c, ui));
    EXPECT_EQ(GPS_coords, 11);
    EXPECT_EQ(max_gps_coords, 11);
    EXPECT_EQ(multi_gps_files_count, 1);
    EXPECT_EQ(gps_inequalities_selected.size(), 11u);
    EXPECT_EQ(gps_time_diff.size(), 11u);
    EXPECT_EQ(c.text("number_GPS"), "11");
    // The window stops are the last index, 11 − 1.
    EXPECT_EQ(c.text("gps_3dwindow_range_stop"), "10");
    EXPECT_EQ(c.text("gps_window_range_stop"), "10");
    EXPECT_EQ(c.text("gps_resample_tb"), "1");
    EXPECT_FALSE(c.checked("gps_link_extremes_cb"));
    // The fill must service window events at least once while it runs.
    EXPECT_GT(ui.pumps, 0);
    // The limit boxes show the track's extent (no elevation grid loaded).
    EXPECT_EQ(c.text("gps_long_min_lim_val_tb"), "1");
    EXPECT_EQ(c.text("gps_long_max_lim_val_tb"), "2");
    EXPECT_EQ(c.text("gps_lat_max_lim_val_tb"), "2");
}

// A press of the button while the fill services window events is refused,
// and the first resampling completes on the fixes it started from.
TEST_F(GpsToolsState, PressDuringTheFillIsRefused) {
    // Every event pump presses the button again, so a press arrives while the first fill is still
    // running. Each refused press is counted.
    struct PressingUi : test::ScriptedUi {
        ControlStore* c = nullptr;
        int refused = 0;
        void pump_events() override {
            test::ScriptedUi::pump_events();
            if (!gps_resample_button_click(*c, *this)) ++refused;
        }
    } pressing;
    pressing.c = &c;
    install_gps_fixes(table_of({{1, 1, 0, 1, 3, 2016, hms(10, 0, 0)}, {2, 2, 0, 1, 3, 2016, hms(10, 0, 10)}}));
    ASSERT_TRUE(gps_resample_button_click(c, pressing));
    EXPECT_GT(pressing.refused, 0);
    EXPECT_EQ(GPS_coords, 11);
    // Point 5 is halfway along 1 to 2. This shows the first fill finished on the original two
    // fixes.
    EXPECT_NEAR(gps_fixes().longitude[5], 1.5, 1e-12);
}

TEST_F(GpsToolsState, RefusedResampleChangesNothing) {
    install_gps_fixes(table_of({{1, 1, 0, 1, 3, 2016, hms(10, 0, 0)}, {2, 2, 0, 1, 3, 2016, hms(10, 0, 10)}}));
    // The third argument, 5, is below the 11 points the track needs, so the click is refused. The
    // track keeps its 2 fixes and one message names the 11.
    EXPECT_FALSE(gps_resample_button_click(c, ui, 5));
    EXPECT_EQ(GPS_coords, 2);
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_NE(ui.of_kind("message")[0].text.find("11"), std::string::npos);
}

TEST_F(GpsToolsState, ResampleWithoutFixesSaysSo) {
    // With no fixes installed the click returns false and shows exactly one message.
    EXPECT_FALSE(gps_resample_button_click(c, ui));
    EXPECT_EQ(ui.of_kind("message").size(), 1u);
}

// ---- The coordinate filter ----

TEST(GpsFilter, LimitsCutTheTrack) {
    GpsFixes f = table_of({{1.0, 10.0, 5, 1, 3, 2016, 100},
                           {2.0, 20.0, 6, 1, 3, 2016, 101},
                           {3.0, 30.0, 7, 2, 3, 2016, 50},
                           {4.0, 40.0, 8, 2, 3, 2016, 60}});
    // The value 100p + i records both the plane p and the source fix i, so a kept value shows
    // which fix it came from.
    for (int p = 0; p < kGpsEnvironPlanes; ++p)
        for (int i = 0; i < 4; ++i) f.environ[p * 4 + i] = 100 * p + i;
    struct Case {
        const char* what;
        GpsLimits box;
        std::vector<int> kept;
    };
    // The box fields are longitude min, longitude max, latitude min and latitude max. The bounds
    // are inclusive, so a fix lying on a bound is kept.
    const Case cases[] = {
        {"everything", {0, 5, 0, 50}, {0, 1, 2, 3}},
        {"limits included", {1, 4, 10, 40}, {0, 1, 2, 3}},
        {"middle", {1.5, 3.5, 0, 50}, {1, 2}},
        {"latitude cuts", {0, 5, 15, 35}, {1, 2}},
        {"nothing", {10, 20, 10, 20}, {}},
        {"all-zero boxes", {0, 0, 0, 0}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const GpsFixes r = filter_gps_fixes(f, k.box);
        const std::size_t m = k.kept.size();
        ASSERT_EQ(r.size(), m);
        EXPECT_EQ(r.first_file_count(), static_cast<int>(m));
        EXPECT_EQ(r.inequalities_selected.size(), m);
        for (std::size_t j = 0; j < m; ++j) {
            const int i = k.kept[j];
            EXPECT_EQ(r.longitude[j], f.longitude[i]);
            EXPECT_EQ(r.accum_time[j], f.accum_time[i]);
            EXPECT_EQ(r.day[j], f.day[i]);
            // The filtered planes use the new row count m as their stride.
            for (int p = 0; p < kGpsEnvironPlanes; ++p) EXPECT_EQ(r.environ[p * m + j], 100 * p + i);
        }
    }
    // The kept fixes' time steps by the next-day rule: fix 2 follows fix 1 on the next day.
    const GpsFixes all = filter_gps_fixes(f, {0, 5, 0, 50});
    // Fix 2 falls on the day after fix 1, so its step is 50 − 101 + 86400 = 86349.
    EXPECT_EQ(all.time_diff[2], 50.0 - 101.0 + 86400.0);
    EXPECT_EQ(all.time_diff[1], 1.0);
}

TEST_F(GpsToolsState, FilterMatchingNothingLeavesAnEmptyValidTrack) {
    install_gps_fixes(table_of({{1, 1, 0, 1, 3, 2016, 0}, {2, 2, 0, 1, 3, 2016, 1}}));
    c.set_text("gps_long_min_lim_val_tb", "x");  // unreadable: 0
    c.set_text("gps_long_max_lim_val_tb", "0.5");
    c.set_text("gps_lat_min_lim_val_tb", "0");
    c.set_text("gps_lat_max_lim_val_tb", "5");
    // The longitude range 0 to 0.5 excludes both fixes (1 and 2), leaving an empty track with a
    // count of 0.
    gps_filter_limits_button_actual_function(c);
    EXPECT_EQ(GPS_coords, 0);
    EXPECT_EQ(gps_fixes().size(), 0u);
    EXPECT_EQ(c.text("number_GPS"), "0");
    // Resampling an empty track then says there is nothing to resample.
    EXPECT_FALSE(gps_resample_button_click(c, ui));
}

// ---- The environment search ----

TEST(GpsEnvironSearch, RulesMarkAndAccumulate) {
    // Plane 1 holds 0, 1, 2, 3, 4 for five fixes.
    std::vector<double> environ(kGpsEnvironPlanes * 5, -1.0);
    // Plane 1 begins at index 5, one stride of five fixes.
    for (int i = 0; i < 5; ++i) environ[5 + i] = i;
    struct Case {
        const char* what;
        GpsEnvironRule rule;
        std::vector<std::uint8_t> marks;
        std::string line;
    };
    // The rule fields are: the greater box checked, the less box checked, the greater bound and
    // the less bound. Both comparisons are strict, so "between 1 and 4" marks only the values 2
    // and 3. When the greater bound is not below the less bound, no fix is marked. The line lists
    // the less clause first, and a rule with neither box checked gives an empty line.
    const Case cases[] = {
        {"between", {true, true, 1, 4}, {0, 0, 1, 1, 0}, "Depth < 4 & Depth > 1\r\n"},
        {"greater", {true, false, 2.5, 0}, {0, 0, 0, 1, 1}, "Depth > 2.5\r\n"},
        {"less", {false, true, 0, 1}, {1, 0, 0, 0, 0}, "Depth < 1\r\n"},
        {"g equal to l", {true, true, 2, 2}, {0, 0, 0, 0, 0}, "Depth < 2 & Depth > 2\r\n"},
        {"g above l", {true, true, 3, 1}, {0, 0, 0, 0, 0}, "Depth < 1 & Depth > 3\r\n"},
        {"neither box", {false, false, 0, 10}, {0, 0, 0, 0, 0}, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::uint8_t> marks(5, 0);
        gps_environ_search(environ, 5, 1, k.rule, marks);
        EXPECT_EQ(marks, k.marks);
        EXPECT_EQ(gps_environ_search_line("Depth", k.rule), k.line);
    }
    std::vector<std::uint8_t> marks(5, 0);
    // Marks accumulate across searches. Fix 0 is marked by "< 1", then "> 3" adds fix 4, and the
    // call returns 1, the single fix above 3.
    gps_environ_search(environ, 5, 1, {false, true, 0, 1}, marks);
    EXPECT_EQ(gps_environ_search(environ, 5, 1, {true, false, 3, 0}, marks), 1u);
    EXPECT_EQ(marks, (std::vector<std::uint8_t>{1, 0, 0, 0, 1}));
    // A plane outside the six marks nothing.
    EXPECT_EQ(gps_environ_search(environ, 5, 6, {true, false, -5, 0}, marks), 0u);
}

TEST_F(GpsToolsState, SearchAndClearFromTheBoxes) {
    GpsFixes f = table_of({{0, 0, 0, 1, 3, 2016, 0}, {0, 0, 0, 1, 3, 2016, 1}, {0, 0, 0, 1, 3, 2016, 2}});
    // With three fixes, plane 2 starts at index 6.
    for (int i = 0; i < 3; ++i) f.environ[2 * 3 + i] = 10.0 * i;  // plane 2: 0, 10, 20
    f.environ_names = {"A", "B", "Temp", "D", "E", "F"};
    install_gps_fixes(std::move(f));
    auto& combo = c.at("gps_environ_selecting_specific_behaviour_combo");
    combo.items = gps_fixes().environ_names;
    // The combo's items are the track's environment names, so value 2 selects "Temp" and plane 2.
    c.set_value("gps_environ_selecting_specific_behaviour_combo", 2);
    c.set_checked("gps_environ_selecting_specific_behaviour_greater_cb", true);
    c.set_text("gps_environ_selecting_specific_behaviour_greater_tb", "15");
    // Only fix 2 (value 20) lies above 15.
    gps_environ_selecting_specific_behaviour_button_click(c);
    EXPECT_EQ(gps_inequalities_selected, (std::vector<std::uint8_t>{0, 0, 1}));
    c.set_checked("gps_environ_selecting_specific_behaviour_greater_cb", false);
    c.set_checked("gps_environ_selecting_specific_behaviour_less_cb", true);
    c.set_text("gps_environ_selecting_specific_behaviour_less_tb", "5");
    // "< 5" adds fix 0 (value 0), and the earlier mark on fix 2 stays.
    gps_environ_selecting_specific_behaviour_button_click(c);
    EXPECT_EQ(gps_inequalities_selected, (std::vector<std::uint8_t>{1, 0, 1}));
    // Each search appends its line to the text box.
    EXPECT_EQ(c.text("gps_environ_selecting_specific_behaviour_tb"), "Temp > 15\r\nTemp < 5\r\n");
    // Clearing resets every mark to 0 and empties the text box.
    gps_environ_selecting_specific_behaviour_clear_button_click(c);
    EXPECT_EQ(gps_inequalities_selected, (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(c.text("gps_environ_selecting_specific_behaviour_tb"), "");
}

}  // namespace
}  // namespace zark
