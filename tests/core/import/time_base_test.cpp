/*
 * These tests check the time base that turns a recording's date/time table into a split's time
 * channels. A fixture puts every global the time base reads back to a known state before and after
 * each test. Tests fill the table, load it whole or in overlapping splits, and then apply a step:
 * time offsets, start dates with daily duty cycles, zeroing at the white line, correction points
 * or synthetic timing. They then compare the table or the split's year-to-second,
 * accumulated-second and millisecond channels with values worked out by hand. The tests also check
 * how milliseconds are spread over runs of equal seconds, and when rows are written during
 * transfer.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/channel_matrix.h"
#include "core/point_blocks.h"
#include "core/state.h"
#include "import/state.h"
#include "import/time_base.h"
#include "import/time_base_correction.h"
#include "support/scripted_ui.h"
#include "time_base_fixture.h"
#include "core/controls_record.h"

namespace zark::test {
namespace {

using calendar::DateTime;

// One probe of the table-driven test. Its run callback starts from a freshly reset state and sets
// up the whole scenario itself.
struct ProbeCase {
    std::string name;
    std::function<void()> run;  // builds the recording and applies the step
    std::int64_t point;         // data point checked afterwards
    DateTime expected;
    int expected_ms;            // -1: milliseconds not checked
};

// The time base's edge cases, each checked on the split's time channels of one
// data point after the step ran.
TEST_F(TimeBaseTest, EdgeCasesGiveTheExpectedDateAndTime) {
    const std::vector<ProbeCase> cases = {
        {"minus one second at midnight is 23:59:59 of the day before",
         [] {
             // Two points one second apart from midnight. A -1 s offset moves point 0 back into 28
             // February, since 2023 is not a leap year.
             fill_regular_table({2023, 3, 1, 0, 0, 0}, 2, 1);
             load_whole_table_as_split();
             main_controls().set_text("hour_offset", "0");
             main_controls().set_text("minute_offset", "0");
             main_controls().set_text("second_offset", "-1");
             prepare_time_offset(main_controls());
         },
         0, {2023, 2, 28, 23, 59, 59}, -1},
        {"leap day: the day after 28 February 2024 is 29 February",
         [] {
             // The table times for points 0 to 4 are 23:59:58, 23:59:59, 00:00:00, 00:00:01 and
             // 00:00:02 two days later. Point 2 is the first point of logger day 2, so it lands on
             // the day after the 28 February start date.
             fill_time_table({2017, 2, 1, 23, 59, 58}, {0, 1, 2, 3, 86402});  // logger days 1, 1, 2, 2, 3
             const std::int16_t logger_day[] = {1, 1, 2, 2, 3};
             for (int i = 0; i < 5; ++i) set_table_day(i, logger_day[i]);
             main_controls().set_text("year_offset", "2024");
             main_controls().set_text("month_offset", "2");
             main_controls().set_text("day_offset", "28");
             load_whole_table_as_split();
             set_start_date(main_controls());  // after the load raised the split box
         },
         2, {2024, 2, 29, 0, 0, 0}, -1},
        {"duty cycle on 3 off 4: the third new logger day skips four calendar days",
         [] {
             std::vector<std::int64_t> s;
             for (int d = 0; d < 7; ++d) s.push_back(d * 86400);
             // Seven noon points one day apart, each point on its own logger day.
             fill_time_table({2017, 2, 1, 12, 0, 0}, s);
             for (int i = 0; i < 7; ++i) set_table_day(i, i + 1);
             daily_duty_cycle = 1;
             daily_duty_cycle_on = 3;
             daily_duty_cycle_off = 4;
             main_controls().set_text("year_offset", "2023");
             main_controls().set_text("month_offset", "12");
             main_controls().set_text("day_offset", "30");
             load_whole_table_as_split();
             set_start_date(main_controls());
         },
         // Logger days 1..7 from 30 Dec 2023: 30, 31 Dec, 1 Jan, 2+4 = 6 Jan, 7, 8, 9+4 = 13 Jan.
         6, {2024, 1, 13, 12, 0, 0}, -1},
        {"one hour over 36000 points: point 35999 is 10:59:59.9",
         [] {
             // Correction points 36000 points apart and one hour apart give 3600 / 36000 = 0.1 s
             // per point. Point 35999 is then 10:00:00 + 3599.9 s, which is 10:59:59.900.
             fill_regular_table({2024, 5, 1, 0, 0, 0}, 3601, 10);  // 36010 points
             load_whole_table_as_split();
             time_correction_points& p = time_Correction_Points;
             p.point_count = 2;
             p.point_event[0] = 0;
             p.point_event[1] = 36000;
             p.point_day = {}; p.point_month = {}; p.point_year = {};
             for (int i = 0; i < 2; ++i) {
                 p.point_day[i] = 1; p.point_month[i] = 5; p.point_year[i] = 2024;
                 p.point_hour[i] = 10 + i; p.point_minute[i] = 0; p.point_second[i] = 0;
             }
             ScriptedUi ui;
             ASSERT_TRUE(recalculate_global_timing(ui, main_controls()));
             EXPECT_DOUBLE_EQ(p.point_seconds_per_event[0], 0.1);
         },
         35999, {2024, 5, 1, 10, 59, 59}, 900},
        {"12:00:00.100 minus 0.25 s is 11:59:59.850",
         [] {
             // Ten points in one second put point 1 at 12:00:00.100.
             fill_regular_table({2024, 1, 1, 12, 0, 0}, 1, 10);
             load_whole_table_as_split();
             subtract_split_decimal_seconds(graph_data, target_events, 0.25);
         },
         1, {2024, 1, 1, 11, 59, 59}, 850},
        {"zeroing at a white line at 07:22:10.400 makes it 00:00:00.000",
         [] {
             // Thirty points from 07:22:09, ten in each second. Point 14 is 07:22:10.400.
             fill_regular_table({2024, 6, 10, 7, 22, 9}, 3, 10);
             load_whole_table_as_split();
             values_slider_value = 14;  // 07:22:10, fifth point of its second
             set_zero_time_fn(main_controls());
         },
         14, {2024, 6, 10, 0, 0, 0}, 0},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the globals, and the fixture resets only once per test, so each case
        // resets itself before it runs.
        reset();
        c.run();
        EXPECT_EQ(split_time(c.point), c.expected);
        const DateTime& e = c.expected;
        // The accumulated-seconds channel must hold the seconds of the day: 23:59:59 gives 86399.
        EXPECT_EQ(graph_data.at(ch::accumulated_seconds, c.point), (e.hour * 60 + e.minute) * 60 + e.second);
        if (c.expected_ms >= 0) {
            EXPECT_EQ(graph_data.at(ch::decimal_seconds, c.point), c.expected_ms);
        }
    }
}

TEST_F(TimeBaseTest, ZeroingMovesEarlierPointsOfTheSecondIntoTheDayBefore) {
    fill_regular_table({2024, 6, 10, 7, 22, 9}, 3, 10);
    load_whole_table_as_split();
    values_slider_value = 14;
    set_zero_time_fn(main_controls());
    // Point 13 is 100 ms before the zeroed point, so it becomes 23:59:59.900 of the day before.
    EXPECT_EQ(split_time(13), (DateTime{2024, 6, 9, 23, 59, 59}));
    EXPECT_EQ(graph_data.at(ch::decimal_seconds, 13), 900);
    EXPECT_EQ(tdo_time_adjust_mode, 0);  // zeroing in the offset mode
    EXPECT_EQ(tdo_left_white_line_value, 14);
    EXPECT_EQ(time_date_controls.hour_offset, "-7");
    EXPECT_FALSE(time_date_controls.set_zero_time_enabled);
    EXPECT_FALSE(time_date_controls.offset_set_enabled);
}

TEST_F(TimeBaseTest, OffsetsCarryThroughMonthAndYearEnds) {
    struct Case {
        DateTime at;
        const char *h, *m, *s;
        DateTime expected;
    };
    // The cases carry into a new year, go back 1 h across a leap day, add 26 h across the end of
    // January, add 200 s as 3 min 20 s, and treat text that is not a number as 0.
    const Case cases[] = {
        {{2023, 12, 31, 23, 59, 30}, "0", "0", "45", {2024, 1, 1, 0, 0, 15}},
        {{2024, 3, 1, 0, 10, 0}, "-1", "0", "0", {2024, 2, 29, 23, 10, 0}},
        {{2023, 1, 31, 22, 0, 0}, "26", "0", "0", {2023, 2, 2, 0, 0, 0}},
        {{2024, 1, 1, 0, 0, 0}, "0", "0", "200", {2024, 1, 1, 0, 3, 20}},
        {{2024, 1, 1, 0, 0, 0}, "x", "1", "y", {2024, 1, 1, 0, 1, 0}},  // not numbers count as 0
    };
    for (const Case& c : cases) {
        reset();
        fill_time_table(c.at, {0});
        load_whole_table_as_split();
        main_controls().set_text("hour_offset", c.h);
        main_controls().set_text("minute_offset", c.m);
        main_controls().set_text("second_offset", c.s);
        prepare_time_offset(main_controls());
        // Both the table and the loaded split must change, and the offset boxes become read-only
        // afterwards.
        EXPECT_EQ(table_time(0), c.expected) << c.h << " " << c.m << " " << c.s;
        EXPECT_EQ(split_time(0), c.expected);
        EXPECT_TRUE(time_date_controls.offset_boxes_read_only);
    }
}

TEST_F(TimeBaseTest, WhiteLineModeSetsTheTimeThereAndBeforeIt) {
    fill_regular_table({2024, 4, 2, 9, 0, 0}, 4, 2);  // 8 points, 09:00:00 .. 09:00:03
    load_whole_table_as_split();
    main_controls().set_checked("time_offset_at_whiteline_cb", true);
    main_controls().set_text("year_offset", "2024");
    main_controls().set_text("month_offset", "4");
    main_controls().set_text("day_offset", "2");
    main_controls().set_text("hour_offset", "23");
    main_controls().set_text("minute_offset", "59");
    main_controls().set_text("second_offset", "59");
    // Point 4 is the first point of 09:00:02; it is given 23:59:59 on the same date.
    values_slider_value = 4;  // 09:00:02
    offset_set_Click(main_controls());
    EXPECT_EQ(tdo_time_adjust_mode, 1);
    // The difference is 86399 − 32402 = 53997 s.
    EXPECT_EQ(tdo_time_difference_in_seconds, (23 * 60 + 59) * 60 + 59 - (9 * 3600 + 2));
    // Points before the white line take its time as well, rather than the time it had minus the
    // difference.
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(split_time(i), (DateTime{2024, 4, 2, 23, 59, 59})) << i;
    // Point 6 is one second after the white line, so it rolls over to midnight of the next day.
    EXPECT_EQ(split_time(6), (DateTime{2024, 4, 3, 0, 0, 0}));
    EXPECT_EQ(tdo_left_white_line_value_day, 2);
    EXPECT_EQ(tdo_left_white_line_value_year, 2024);
}

TEST_F(TimeBaseTest, MillisecondsSpreadOverRunsOfEqualSeconds) {
    const std::int32_t sod[] = {5, 5, 5, 5, 6, 6, 7, 7, 7};
    std::int32_t ms[9] = {};
    spread_milliseconds(ms, sod, 9);
    // A run of n points in one second gets k × 1000 / n ms, truncated. In the run of three, the
    // third point gets 666.
    const std::int32_t expected[] = {0, 250, 500, 750, 0, 500, 0, 333, 666};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ms[i], expected[i]) << i;
}

TEST_F(TimeBaseTest, MillisecondsAtTheRateForCutRuns) {
    // Rate 4: a first run of 3 points is the end of a second (250, 500, 750),
    // the last run of 2 its start (0, 250); a first run longer than the rate
    // is held at 0 rather than going negative.
    const std::int32_t secs[] = {1, 1, 1, 2, 2, 2, 2, 3, 3};
    std::int32_t ms[9] = {};
    spread_milliseconds_at_rate(ms, secs, 0, 9, 4.0);
    const std::int32_t expected[] = {250, 500, 750, 0, 250, 500, 750, 0, 250};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ms[i], expected[i]) << i;
    const std::int32_t long_first[] = {1, 1, 1, 1, 1, 1, 2};
    std::int32_t ms2[7] = {};
    // Six points of second 1 at rate 4 count back from 750 in steps of 250, so 750, 500, 250, 0,
    // -250 and -500. The two negative values are held at 0.
    spread_milliseconds_at_rate(ms2, long_first, 0, 7, 4.0);
    EXPECT_EQ(ms2[0], 0);
    EXPECT_EQ(ms2[5], 750);
    EXPECT_EQ(ms2[6], 0);
    // At 40 points a second the cut first run's times are whole multiples of
    // 25 ms and stay so however the rate's fraction rounds in binary.
    std::vector<std::int32_t> at40(45, 1);
    for (std::size_t i = 37; i < at40.size(); ++i) at40[i] = 2;
    std::vector<std::int32_t> ms40(at40.size());
    spread_milliseconds_at_rate(ms40.data(), at40.data(), 0, static_cast<std::int64_t>(at40.size()), 40.0);
    for (std::size_t i = 0; i < at40.size(); ++i) {
        const std::int64_t expected = i < 37 ? 75 + 25 * static_cast<std::int64_t>(i) : 25 * static_cast<std::int64_t>(i - 37);
        EXPECT_EQ(ms40[i], expected) << i;
    }
}

// A second cut by a split's edge goes on in the neighbouring split: each
// split's points get the milliseconds they have when the recording is loaded
// whole, including the recording's own partial first and last seconds.
TEST_F(TimeBaseTest, MillisecondsOfASecondCutBySplitsAsInTheWholeRecording) {
    std::vector<std::int64_t> seconds;
    // There are 4, 10, 10, 10 and 6 points in consecutive seconds, 40 points in all, so the first
    // and last seconds are partial.
    for (const auto& [second, count] : {std::pair{0, 4}, {1, 10}, {2, 10}, {3, 10}, {4, 6}})
        seconds.insert(seconds.end(), count, second);
    fill_time_table({2024, 1, 1, 11, 3, 49}, seconds);
    load_whole_table_as_split();
    std::vector<std::int32_t> whole(seconds.size());
    for (std::size_t i = 0; i < whole.size(); ++i)
        whole[i] = graph_data.at(ch::decimal_seconds, static_cast<std::int64_t>(i));
    // Point 12 is the ninth point of the first whole second, so it gets 8 × 100 = 800 ms.
    EXPECT_EQ(whole[4 + 8], 800);
    for (const std::int64_t per_split : {7, 12, 25}) {
        for (int x = 0;; ++x) {
            // Splits go forward by half their length.
            const std::int64_t first = time_base_split_first_point(x, per_split);
            if (first >= static_cast<std::int64_t>(seconds.size())) break;
            SCOPED_TRACE("splits of " + std::to_string(per_split) + " from point " + std::to_string(first));
            events_per_file = per_split;
            // The last split of each length can run past the recording, so only its remaining
            // points are loaded.
            target_events = std::min<std::int64_t>(per_split, static_cast<std::int64_t>(seconds.size()) - first);
            graph_data = ChannelMatrix{};
            ASSERT_TRUE(graph_data.allocate(per_split));
            set_split_box(x);
            transfer_day_counter_and_create_accumulated_seconds(main_controls(), 0);
            ASSERT_EQ(time_channels_first_point(), first);
            calculate_decimal_seconds();
            for (std::int64_t i = 0; i < target_events; ++i)
                EXPECT_EQ(graph_data.at(ch::decimal_seconds, i), whole[static_cast<std::size_t>(first + i)])
                    << "point " << first + i;
        }
    }
}

TEST_F(TimeBaseTest, ZarkMillisecondsComeFromTheFileUnlessAllZero) {
    fill_regular_table({2024, 1, 1, 0, 0, 0}, 2, 4);
    zark_file = 1;
    zark_file_time_present = true;
    day_counter_info_decimals = {10, 20, 30, 40, 50, 60, 70, 80};
    load_whole_table_as_split();
    // With file times present, point 5 takes the file's own 60.
    EXPECT_EQ(graph_data.at(ch::decimal_seconds, 5), 60);
    day_counter_info_decimals.assign(8, 0);
    calculate_decimal_seconds();
    // When all file milliseconds are zero they are spread instead. Point 5 is the second of four
    // points in its second, so it gets 250.
    EXPECT_EQ(graph_data.at(ch::decimal_seconds, 5), 250);
}

TEST_F(TimeBaseTest, TransferCopiesTheSplitsRangeAndKeepsDecodedAnalogueBits) {
    fill_regular_table({2024, 1, 1, 0, 0, 0}, 10, 1);
    marked_events_global = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    events_per_file = 4;
    target_events = 4;
    ASSERT_TRUE(graph_data.allocate(4));
    set_split_box(3);  // split counted from 0: 3 starts at (3 div 2) * 4 + 2 = 6
    transfer_day_counter_and_create_accumulated_seconds(main_controls(), 0);
    EXPECT_EQ(time_channels_first_point(), 6);
    EXPECT_EQ(split_time(0), (DateTime{2024, 1, 1, 0, 0, 6}));
    // Point 3 of the split is global point 9, whose marked-event value is 9.
    EXPECT_EQ(graph_data.at(ch::marked_events, 3), 9);
    EXPECT_EQ(graph_data.at(ch::year, 0), 2024);

    std::vector<std::int16_t> bits(10, static_cast<std::int16_t>(0xFFF0));
    TransferSources src;
    src.bitwise = bits;
    src.combined_analogue_local = 4;
    graph_data.set(ch::bitwise, 0, 0x5);
    write_split_time_channels(graph_data, day_counter_info, 6, 4, src);
    // With combined_analogue_local set to 4, the 0x5 already in the row is kept under the source's
    // 0xFFF0, which gives 0xFFF5.
    EXPECT_EQ(graph_data.at(ch::bitwise, 0), 0xFFF5);

    // A split beyond the table leaves the time at 0 and reads nothing outside it.
    set_split_box(5);
    graph_data.clear();
    transfer_day_counter_and_create_accumulated_seconds(main_controls(), 0);
    EXPECT_EQ(graph_data.at(ch::second, 0), 0);
    EXPECT_EQ(graph_data.at(ch::marked_events, 0), 0);
}

// The Marked Events, cascade and bitwise rows are left unwritten where the
// split's part of their source holds only zeros and nothing wrote the row
// since the matrix was cleared; a row written before is zeroed as ever, and
// a value anywhere in the split's part writes the whole row.
TEST_F(TimeBaseTest, TransferLeavesRowsOfZerosUnwritten) {
    fill_regular_table({2024, 1, 1, 0, 0, 0}, 10, 1);
    ASSERT_TRUE(graph_data.allocate(4));
    std::vector<std::int32_t> cascade(10, 0);
    std::vector<std::int16_t> bits(10, 0);
    // Marked events start at all zeros.
    marked_events_global.assign(10);
    TransferSources src;
    src.marked_events = &marked_events_global;
    src.cascade = cascade;
    src.bitwise = bits;
    const int rows[] = {ch::marked_events, ch::cascade_bits, ch::bitwise};

    // This transfer copies points 2 to 5 of the sources.
    write_split_time_channels(graph_data, day_counter_info, 2, 4, src);
    for (int r : rows) EXPECT_FALSE(graph_data.row_written(r)) << r;

    // Values outside the split's part leave it so as well.
    marked_events_global[1] = 3;
    cascade[6] = 5;
    bits[0] = 7;
    write_split_time_channels(graph_data, day_counter_info, 2, 4, src);
    for (int r : rows) EXPECT_FALSE(graph_data.row_written(r)) << r;

    // One value inside writes the row; a row holding values is zeroed by a
    // source of zeros.
    marked_events_global[5] = 4;
    cascade[2] = 9;
    for (int i = 0; i < 4; ++i) graph_data.set(ch::bitwise, i, 0x70);
    write_split_time_channels(graph_data, day_counter_info, 2, 4, src);
    const auto row = [](int r) {
        std::vector<std::int32_t> v;
        for (int i = 0; i < 4; ++i) v.push_back(graph_data.at(r, i));
        return v;
    };
    EXPECT_EQ(row(ch::marked_events), (std::vector<std::int32_t>{0, 0, 0, 4}));
    EXPECT_EQ(row(ch::cascade_bits), (std::vector<std::int32_t>{9, 0, 0, 0}));
    EXPECT_EQ(row(ch::bitwise), (std::vector<std::int32_t>{0, 0, 0, 0}));
}

// Sources in fresh memory (the load's whole-recording arrays): a split part
// nothing wrote leaves the rows unwritten without the part being read, and a
// value written anywhere in the part is transferred, also at its first and
// last point. Every row and its written state equal those of the same
// transfer from sources in ordinary (written) memory, for 1, 2 and 8 threads.
TEST_F(TimeBaseTest, TransferOfFreshSourcesEqualsThePlainTransfer) {
    // Anonymous private mappings read as zero until written, which makes them stand in for sources
    // the load allocated but never wrote.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t points = 64 * page;
    fill_regular_table({2024, 1, 1, 0, 0, 0}, static_cast<std::int64_t>(points / 16), 16);
    // The split covers points 1024 to 101023, well inside the 64 pages of points.
    const std::int64_t first = 1024, n = 100000;  // points [1024, 101024) of the recording
    marked_events_global.assign(static_cast<std::int64_t>(points));
    const int rows[] = {ch::cascade_bits, ch::bitwise, ch::marked_events, ch::second, ch::accumulated_seconds};
    for (const int threads : {1, 2, 8}) {
        set_point_block_threads(threads);
        void* c_block = ::mmap(nullptr, points * 4, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        void* b_block = ::mmap(nullptr, points * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(c_block, MAP_FAILED);
        ASSERT_NE(b_block, MAP_FAILED);
        const std::span<std::int32_t> cascade(static_cast<std::int32_t*>(c_block), points);
        const std::span<std::int16_t> bits(static_cast<std::int16_t*>(b_block), points);
        const auto transfer_both = [&](const char* what) {
            TransferSources fresh;
            fresh.marked_events = &marked_events_global;
            fresh.cascade = cascade;
            fresh.bitwise = bits;
            ChannelMatrix from_fresh;
            ASSERT_TRUE(from_fresh.allocate(n));
            write_split_time_channels(from_fresh, day_counter_info, first, n, fresh);
            const std::vector<std::int32_t> c_copy(cascade.begin(), cascade.end());
            const std::vector<std::int16_t> b_copy(bits.begin(), bits.end());
            // The plain sources copy the same values into ordinary vectors, so any difference
            // between the two transfers comes from how untouched memory is handled.
            TransferSources plain = fresh;
            plain.cascade = c_copy;
            plain.bitwise = b_copy;
            ChannelMatrix from_plain;
            ASSERT_TRUE(from_plain.allocate(n));
            write_split_time_channels(from_plain, day_counter_info, first, n, plain);
            for (const int r : rows) {
                SCOPED_TRACE(testing::Message() << what << ", " << threads << " threads, row " << r);
                EXPECT_EQ(from_fresh.row_written(r), from_plain.row_written(r));
                const std::int32_t* a = std::as_const(from_fresh).row(r);
                const std::int32_t* b = std::as_const(from_plain).row(r);
                EXPECT_TRUE(std::equal(a, a + n, b));
            }
            if (std::string(what) == "nothing written") {
                EXPECT_FALSE(from_fresh.row_written(ch::cascade_bits));
                EXPECT_FALSE(from_fresh.row_written(ch::bitwise));
            }
            if (std::string(what) == "written inside") {
                EXPECT_EQ(from_fresh.at(ch::cascade_bits, n - 1), 7);
                EXPECT_EQ(from_fresh.at(ch::bitwise, 0), 9);
            }
        };
        transfer_both("nothing written");
        // Writes just before the split's first point and just after its last point.
        cascade[first - 1] = 3;
        bits[static_cast<std::size_t>(first + n)] = 3;
        transfer_both("written outside");
        // Writes at the split's last and first points, the edges where a value is most easily
        // missed.
        cascade[static_cast<std::size_t>(first + n - 1)] = 7;
        bits[static_cast<std::size_t>(first)] = 9;
        transfer_both("written inside");
        ::munmap(c_block, points * 4);
        ::munmap(b_block, points * 2);
    }
    // Sets the thread count back to 0 so later tests do not run with the 8 threads set last.
    set_point_block_threads(0);
}

TEST_F(TimeBaseTest, CorrectionExtrapolatesOnlyOnRequest) {
    fill_regular_table({2024, 1, 1, 0, 0, 0}, 10, 2);  // 20 points
    load_whole_table_as_split();
    time_correction_points& p = time_Correction_Points;
    p.point_count = 3;
    const int events[] = {4, 8, 12};
    // Between points 4 and 8, 4 s over 4 points gives 1 s per point. Between points 8 and 12, 2 s
    // over 4 points gives 0.5 s per point.
    const int secs[] = {0, 4, 6};  // 1 s per point, then 0.5 s per point
    for (int i = 0; i < 3; ++i) {
        p.point_event[i] = events[i];
        p.point_day[i] = 1; p.point_month[i] = 3; p.point_year[i] = 2024;
        p.point_hour[i] = 0; p.point_minute[i] = 0; p.point_second[i] = secs[i];
    }
    ScriptedUi ui;
    ASSERT_TRUE(recalculate_global_timing(ui, main_controls()));
    EXPECT_EQ(table_time(3), (DateTime{2024, 1, 1, 0, 0, 1}));  // before the first point: as it was
    // Point 7 is 3 points after point 4, so 0 + 3 × 1 = 3 s.
    EXPECT_EQ(table_time(7), (DateTime{2024, 3, 1, 0, 0, 3}));
    EXPECT_EQ(table_time(9), (DateTime{2024, 3, 1, 0, 0, 4}));
    // Point 11 is 6 + ... no: point 11 is 4 + 3 × 0.5 = 5.5 s, which shows as second 5.
    EXPECT_EQ(table_time(11), (DateTime{2024, 3, 1, 0, 0, 5}));
    EXPECT_EQ(table_time(12), (DateTime{2024, 1, 1, 0, 0, 6}));  // the last point: as it was
    EXPECT_DOUBLE_EQ(p.point_seconds_per_event[1], 0.5);

    p.extrapolate_before = p.extrapolate_after = true;
    ASSERT_TRUE(recalculate_global_timing(ui, main_controls()));
    // Extrapolating back from point 4 at 1 s per point gives 0 − 4 = −4 s, which is 23:59:56 of 29
    // February.
    EXPECT_EQ(table_time(0), (DateTime{2024, 2, 29, 23, 59, 56}));
    EXPECT_EQ(table_time(19), (DateTime{2024, 3, 1, 0, 0, 9}));  // 6 + 7 * 0.5
    EXPECT_EQ(split_time(19), (DateTime{2024, 3, 1, 0, 0, 9}));
}

TEST_F(TimeBaseTest, UnusableCorrectionPointsAreRefusedWithoutChange) {
    struct Case {
        const char* name;
        int count;
        int e0, e1;
        int s0, s1;
    };
    // Each case breaks one rule for correction points: at least two and at most 100 points, rising
    // data points and times, and points inside the recording's 10 points.
    const Case cases[] = {
        {"one point", 1, 2, 6, 0, 10},
        {"same data point", 2, 4, 4, 0, 10},
        {"reversed data points", 2, 6, 2, 0, 10},
        {"reversed times", 2, 2, 6, 10, 0},
        {"equal times", 2, 2, 6, 10, 10},
        {"outside the recording", 2, 2, 60, 0, 10},
        {"more than 100 points", 101, 2, 6, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        fill_regular_table({2024, 1, 1, 0, 0, 0}, 10, 1);
        const DayCounterTable before = day_counter_info;
        time_correction_points& p = time_Correction_Points;
        p.point_count = c.count;
        p.point_event[0] = c.e0;
        p.point_event[1] = c.e1;
        for (int i = 0; i < 2; ++i) {
            p.point_day[i] = 1; p.point_month[i] = 1; p.point_year[i] = 2024;
        }
        p.point_second[0] = c.s0;
        p.point_second[1] = c.s1;
        ScriptedUi ui;
        EXPECT_FALSE(recalculate_global_timing(ui, main_controls()));
        // Each refusal shows exactly one message and leaves the table exactly as it was.
        EXPECT_EQ(ui.of_kind("message").size(), 1u);
        EXPECT_EQ(day_counter_info, before);
    }
}

TEST_F(TimeBaseTest, SyntheticTimingAdvancesOneSecondPerRateFromNewYear2024) {
    day_counter_info.assign(10);
    // At 4 points a second, points 0–3 fall in second 0, points 4–7 in second 1, and points 8–9 in
    // second 2.
    fill_synthetic_timing(day_counter_info, 4.0);
    EXPECT_EQ(table_time(0), (DateTime{2024, 1, 1, 0, 0, 0}));
    EXPECT_EQ(table_time(3), (DateTime{2024, 1, 1, 0, 0, 0}));
    EXPECT_EQ(table_time(4), (DateTime{2024, 1, 1, 0, 0, 1}));
    EXPECT_EQ(table_time(9), (DateTime{2024, 1, 1, 0, 0, 2}));
    // A day's worth of points at 1 Hz reaches 2 January.
    day_counter_info.assign(86401);
    fill_synthetic_timing(day_counter_info, 1.0);
    EXPECT_EQ(table_time(86400), (DateTime{2024, 1, 2, 0, 0, 0}));
    EXPECT_EQ(table_time(86399), (DateTime{2024, 1, 1, 23, 59, 59}));
}

TEST_F(TimeBaseTest, TimingHistogramCountsWholeSecondsOnly) {
    // A partial first second of 3 points, whole seconds of 5, 5 and 4 points,
    // and a last second cut by the end of the recording.
    fill_time_table({2024, 1, 1, 0, 0, 0}, {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4});
    main_controls().set_text("textBox4", "19");
    full_file_timing_hist();
    EXPECT_EQ(controls.timing_histogram_counts[5], 2);
    EXPECT_EQ(controls.timing_histogram_counts[4], 1);
    // The partial first (3) and last (2) seconds are left out, so counts 3 and 2 stay at 0.
    EXPECT_EQ(controls.timing_histogram_counts[3], 0);
    EXPECT_EQ(controls.timing_histogram_counts[2], 0);
    EXPECT_EQ(controls.timing_histogram_first, 4);
    EXPECT_EQ(controls.timing_histogram_last, 5);
    EXPECT_FLOAT_EQ(controls.timing_histogram_values[5], 1.0f);
    // Values are log(count + 1) / log(max + 1): count 2 gives log 3 / log 3 = 1, and count 1 gives
    // log 2 / log 3.
    EXPECT_FLOAT_EQ(controls.timing_histogram_values[4], static_cast<float>(std::log(2.0) / std::log(3.0)));
}

TEST_F(TimeBaseTest, StartDateRunsOncePerRecordingAndRecordsDutyCycleJumps) {
    std::vector<std::int64_t> s;
    for (int d = 0; d < 5; ++d) s.push_back(d * 86400);
    fill_time_table({2017, 2, 1, 12, 0, 0}, s);
    daily_duty_cycle = 1;
    daily_duty_cycle_on = 2;
    daily_duty_cycle_off = 1;
    main_controls().set_text("year_offset", "two thousand");  // not a number: 2024
    main_controls().set_text("month_offset", "13");           // clamped to 12
    main_controls().set_text("day_offset", "31");
    load_whole_table_as_split();
    set_start_date(main_controls());
    EXPECT_EQ(analysis_controls.year_offset, "2024");
    EXPECT_EQ(analysis_controls.month_offset, "12");
    EXPECT_EQ(split_time(0), (DateTime{2024, 12, 31, 12, 0, 0}));
    EXPECT_EQ(split_time(1), (DateTime{2025, 1, 1, 12, 0, 0}));
    // With 2 days on and 1 off, logger day 3 begins a new cycle and skips one calendar day, so it
    // falls on 3 January instead of 2 January.
    EXPECT_EQ(split_time(2), (DateTime{2025, 1, 3, 12, 0, 0}));  // the second new day skips one day
    main_controls().set_text("year_offset", "2030");
    set_start_date(main_controls());  // a second call in the same recording changes nothing
    EXPECT_EQ(table_time(0).year, 2024);

    values_slider_value = 2;
    // Sets the date again from the white line at point 2, which now becomes 31 December 2030.
    set_start_date_actual(main_controls());
    EXPECT_EQ(table_time(2), (DateTime{2030, 12, 31, 12, 0, 0}));
    EXPECT_EQ(table_time(3), (DateTime{2031, 1, 1, 12, 0, 0}));
    EXPECT_EQ(table_time(4), (DateTime{2031, 1, 3, 12, 0, 0}));
    EXPECT_EQ(daily_duty_cycle_jump_points_ctr, 1);
    // Only the jump at point 4 from this latest setting is recorded.
    EXPECT_EQ(daily_duty_cycle_jump_points[0], 4);
}

}  // namespace
}  // namespace zark::test
