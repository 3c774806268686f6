// The read-outs at the white lines: values at their display scales, the
// statistics between the lines, the date and time texts with the time
// between them, positions and sectors, the overlay rows and the cache.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "../channels/channel_fixture.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/read_outs.h"
#include "display2d/state.h"
#include "channels/state.h"
#include "import/state.h"
#include "orientation/state.h"
#include "ui/control_table.h"
#include "view3d/overlay_tables.h"
#include "view3d/state.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

// A split of `n` points: Accel X, Y, Z ramps (one with negative values), a
// clock from 23:59:58.000 on 31/12/2025 stepping 250 ms per point.
void clock_split(std::int64_t n) {
    // Every channel used below is filled after this call, so all of the split's data is fixed
    // before the read-outs are computed.
    load_empty_split(n);
    for (std::int64_t i = 0; i < n; ++i) {
        // Accel X rises by 64 and Accel Y rises by 8 from -4096 at each point, while Z stays at
        // 4096. The tests below divide these by 4096, so Z reads exactly 1.0.
        graph_data.set(0, i, static_cast<std::int32_t>(i * 64));
        graph_data.set(1, i, static_cast<std::int32_t>(-4096 + i * 8));
        graph_data.set(2, i, 4096);
        // Milliseconds since midnight on the first day, 250 per point. For example, i = 8 gives
        // 86,398,000 + 2,000 = 86,400,000, which is the first point with next_day set.
        const std::int64_t ms = (23 * 3600 + 59 * 60 + 58) * 1000LL + i * 250;
        const std::int64_t day_ms = 86400000;
        const bool next_day = ms >= day_ms;
        // This wraps the clock back to zero, so point 8 reads 00:00:00.000 and later points count
        // on from there.
        const std::int64_t t = ms % day_ms;
        graph_data.set(ch::hour, i, static_cast<std::int32_t>(t / 3600000));
        graph_data.set(ch::minute, i, static_cast<std::int32_t>(t / 60000 % 60));
        graph_data.set(ch::second, i, static_cast<std::int32_t>(t / 1000 % 60));
        graph_data.set(ch::decimal_seconds, i, static_cast<std::int32_t>(t % 1000));
        // Day, month and year switch together from 31/12/2025 to 01/01/2026 on the same point
        // where the clock wraps.
        graph_data.set(ch::day, i, next_day ? 1 : 31);
        graph_data.set(ch::month, i, next_day ? 1 : 12);
        graph_data.set(ch::year, i, next_day ? 2026 : 2025);
    }
    // The window covers the whole split, so each slider value equals its point index.
    Left_extreme_value = 0;
    Right_extreme_value = n - 1;
    keller = 0;
    // Clearing the pressure, magnetometer offset and OBX options keeps every channel on its plain
    // display scale.
    disp_press_metres_val = false;
    magxoff = magyoff = magzoff = 0;
    obx_file = 0;
    num_burst_chans = 0;
    current_split = 1;
    initial_events_per_file = n;
    // With 54 records per sector, a point's sector is its position in the recording divided by 54.
    file_sector_divisor = 54;
    // This is called only after every input is set, so the next update does not reuse a stored
    // result from an earlier test.
    invalidate_read_outs();
}

// The arguments run day, month, year and then the time of day. The cases below pass years both as
// two digits and as four.
LineTime at(int day, int month, int year, int hour, int minute, int second, int ms) {
    LineTime t;
    t.day = day, t.month = month, t.year = year;
    t.hour = hour, t.minute = minute, t.second = second, t.millisecond = ms;
    return t;
}

// The expected text is days:hours:minutes:seconds. A fraction is added only when the difference
// has milliseconds, with its trailing zeros dropped.
TEST(ReadOutTimes, TimeBetweenTheLinesIsTheCalendarDifference) {
    struct Case {
        const char* what;
        LineTime left, right;
        const char* expected;
    };
    // For the millisecond borrow, 09:05:04.100 minus 09:05:03.250 is 850 ms, shown as ".85". The
    // leap-year case spans 29 February, so it gives two days. The last case shows that a right
    // clock earlier than the left clock on the same date counts as one day later.
    const Case cases[] = {
        {"same point", at(5, 3, 26, 9, 5, 3, 250), at(5, 3, 26, 9, 5, 3, 250), "0:00:00:00"},
        {"millisecond borrow", at(5, 3, 26, 9, 5, 3, 250), at(5, 3, 26, 9, 5, 4, 100), "0:00:00:00.85"},
        {"same day", at(5, 3, 26, 9, 5, 3, 0), at(5, 3, 26, 11, 7, 9, 500), "0:02:02:06.5"},
        {"across midnight", at(5, 3, 26, 23, 59, 59, 900), at(6, 3, 26, 0, 0, 1, 0), "0:00:00:01.1"},
        {"31st to 1st", at(31, 1, 26, 22, 0, 0, 0), at(1, 2, 26, 2, 0, 0, 0), "0:04:00:00"},
        {"end of February in a leap year", at(28, 2, 24, 12, 0, 0, 0), at(1, 3, 24, 12, 0, 0, 0), "2:00:00:00"},
        {"year end, full years", at(31, 12, 2025, 23, 0, 0, 0), at(1, 1, 2026, 1, 0, 0, 0), "0:02:00:00"},
        {"clock past midnight, date not moved", at(5, 3, 26, 23, 59, 59, 0), at(5, 3, 26, 0, 0, 1, 0), "0:00:00:02"},
    };
    // The case name is printed with any failure.
    for (const Case& c : cases) EXPECT_EQ(time_between_text(c.left, c.right), c.expected) << c.what;
}

TEST(ReadOutTimes, TimeOfDayAndDateTexts) {
    // Milliseconds are padded to three digits before the trailing zeros are dropped, so 250 shows
    // as ".25" and 5 as ".005". A zero fraction is left out.
    EXPECT_EQ(time_of_day_text(9, 5, 3, 250), "09:05:03.25");
    EXPECT_EQ(time_of_day_text(0, 0, 0, 0), "00:00:00");
    EXPECT_EQ(time_of_day_text(23, 59, 59, 999), "23:59:59.999");
    EXPECT_EQ(time_of_day_text(12, 30, 7, 5), "12:30:07.005");
    EXPECT_EQ(date_time_text(at(1, 2, 2026, 9, 5, 3, 250)), "01/02/2026 09:05:03.25");
}

TEST(ReadOutPositions, SplitFirstPointAndSectors) {
    struct Case {
        std::int64_t split, length, first;
    };
    // The first point is (split - 1) x length / 2, truncated. For split 6 of 999 that is 5 x 999 /
    // 2 = 2497.5, giving 2497, so consecutive splits start half a length apart.
    const Case cases[] = {{1, 1000, 0}, {2, 1000, 500}, {3, 1000, 1000}, {4, 1000, 1500}, {5, 999, 1998}, {6, 999, 2497}};
    for (const Case& c : cases) EXPECT_EQ(split_first_point(c.split, c.length), c.first) << c.split;
}

TEST(ReadOutValues, DisplayScalesOfTheChannels) {
    load_empty_split(4);
    keller = 0;
    disp_press_metres_val = false;
    // Channels 3 and 74 have these offsets subtracted before scaling: (4196 - 100) / 4096 = 1.0
    // and (-4296 + 200) / 4096 = -1.0.
    magxoff = 100, magyoff = -200, magzoff = 0;
    obx_file = 0;
    struct Case {
        int channel;
        std::int32_t raw;
        double expected;
    };
    const Case cases[] = {
        {0, 2048, 0.5},            {140, -4500, -9.0},        {61, 250, 0.5},
        {6, 2350, 23.5},           {33, 12345, 123.45},       {173, 250000, 2.5},
        {79, -1234567890, -123.456789}, {87, 3, 3.0},         {18, 1, 1.0},
        {8, 777, 777.0},           {3, 4196, 1.0},            {74, -4296, -1.0},
        {38, 4096, 6.6},           {39, 8192, 2.0},           {7, 101325000, 1013.25},
        {ch::vedba_smoothed, 1024, 0.25},
    };
    for (const Case& c : cases) {
        // Each case writes point 1 of the four-point split before reading it back.
        graph_data.set(c.channel, 1, c.raw);
        EXPECT_NEAR(read_out_value(c.channel, 1), c.expected, 1e-9) << c.channel;
    }
    // Light of an OBX recording is shown raw; with a Keller sensor and "Metres?"
    // pressure is the value / 10,000; without one it becomes an altitude.
    obx_file = 1;
    EXPECT_EQ(read_out_value(39, 1), 8192.0);
    keller = 1;
    disp_press_metres_val = true;
    // 101,325,000 / 10,000 = 10,132.5.
    EXPECT_NEAR(read_out_value(7, 1), 10132.5, 1e-9);
    keller = 0;
    graph_data.set(7, 1, 100000000);  // 1000 in the sensor's unit: the ground pressure itself
    // The altitude is (1 - (p / 1000)^0.1903...) x 44330. Here p is 1000, so the result is 0.
    EXPECT_NEAR(read_out_value(7, 1), 0.0, 1e-9);
    graph_data.set(7, 1, 90000000);
    EXPECT_NEAR(read_out_value(7, 1), (1.0 - std::pow(0.9, 0.19029495718363465)) * 44330.0, 1e-9);
    // Outside the split: 0.
    EXPECT_EQ(read_out_value(0, 4), 0.0);
    EXPECT_EQ(read_out_value(0, -1), 0.0);
    disp_press_metres_val = false;
    obx_file = 0;
    magxoff = magyoff = 0;
}

TEST(ReadOutUpdate, OnePointAndReversedLinesGiveTheSameStatistics) {
    clock_split(40);
    acc_vec_sum_disp_mean_min_max_cb_val = true;
    // One point: minimum = maximum = mean, zero time between the lines.
    values_slider_value = values2_slider_value = 7;
    // A null control store means the results are only left in the read-out variables that this
    // test inspects.
    update_text_value_boxes_with_slider_and_time_position(nullptr);
    // At point 7, X is 448 / 4096 and Y is -4040 / 4096.
    const double x = 7 * 64 / 4096.0, y = (-4096 + 56) / 4096.0, z = 1.0;
    const double magnitude = std::sqrt(x * x + y * y + z * z);
    EXPECT_NEAR(acc_vec_sum_min_Text, magnitude, 1e-12);
    EXPECT_NEAR(acc_vec_sum_max_Text, magnitude, 1e-12);
    EXPECT_NEAR(acc_vec_sum_mean_Text, magnitude, 1e-12);
    // The three texts are the left line's date and time, the right line's, and the time between
    // them.
    ASSERT_EQ(trace_slider_time_extd.size(), 3u);
    EXPECT_EQ(trace_slider_time_extd[2], "0:00:00:00");
    EXPECT_EQ(trace_delta_Text, 0);

    // Forward and reversed lines over points 3 .. 30.
    double forward[3] = {};
    std::string forward_delta;
    // The reversed pass must match the forward one exactly, not just within a tolerance, so the
    // update orders the two lines before it gathers the statistics.
    for (bool reversed : {false, true}) {
        values_slider_value = reversed ? 30 : 3;
        values2_slider_value = reversed ? 3 : 30;
        update_text_value_boxes_with_slider_and_time_position(nullptr);
        const double got[3] = {acc_vec_sum_min_Text, acc_vec_sum_max_Text, acc_vec_sum_mean_Text};
        if (!reversed) {
            std::copy(got, got + 3, forward);
            forward_delta = trace_slider_time_extd[2];
        } else {
            for (int k = 0; k < 3; ++k) EXPECT_EQ(got[k], forward[k]) << k;
            EXPECT_EQ(trace_slider_time_extd[2], forward_delta);
        }
    }
    // The mean against a sum of its own.
    double sum = 0, lo = 1e9, hi = -1e9;
    // This loop covers 28 points, 3 to 30 inclusive, which is why the sum is divided by 28.
    for (int i = 3; i <= 30; ++i) {
        const double a = i * 64 / 4096.0, b = (-4096 + i * 8) / 4096.0;
        const double m = std::sqrt(a * a + b * b + 1.0);
        sum += m, lo = std::min(lo, m), hi = std::max(hi, m);
    }
    EXPECT_NEAR(forward[2], sum / 28, 1e-12);
    EXPECT_NEAR(forward[0], lo, 1e-12);
    EXPECT_NEAR(forward[1], hi, 1e-12);
    // 27 steps of 250 ms, across midnight and from 31/12/2025 to 01/01/2026.
    EXPECT_EQ(forward_delta, "0:00:00:06.75");
}

TEST(ReadOutUpdate, TextsBoxesAndPositions) {
    clock_split(40);
    ControlStore& c = main_controls();
    c.reset_to_start();
    // The slider values count from the window's left edge, so the lines sit on points 2 + 3 and 2
    // + 20.
    Left_extreme_value = 2;
    values_slider_value = 3;    // point 5: 23:59:59.250 on 31/12/2025
    values2_slider_value = 20;  // point 22: 00:00:03.500 on 01/01/2026
    current_split = 2;
    // Split 2 of 1000-point splits starts at point 500 of the recording, by the split_first_point
    // rule.
    initial_events_per_file = 1000;
    update_text_value_boxes_with_slider_and_time_position(&c);
    EXPECT_EQ(c.text("trace_slider_time"), "23:59:59.25");
    EXPECT_EQ(c.text("trace2_slider_time"), "00:00:03.5");
    EXPECT_EQ(c.text("time_delta"), "0:00:00:04.25");
    EXPECT_EQ(trace_slider_time_extd[0], "31/12/2025 23:59:59.25");
    EXPECT_EQ(trace_slider_time_extd[1], "01/01/2026 00:00:03.5");
    // Positions are shown one-based, so point 5 reads "6". The delta 17 is 22 minus 5.
    EXPECT_EQ(c.text("trace_position"), "6");
    EXPECT_EQ(c.text("trace2_position"), "23");
    EXPECT_EQ(c.text("trace_delta"), "17");
    EXPECT_EQ(c.text("accx_val"), "0.078125");     // 5 x 64 / 4096
    EXPECT_EQ(c.text("accx2_val"), "0.34375");     // 22 x 64 / 4096
    EXPECT_EQ(c.text("accy_val"), "-0.990234375");
    // Overlay row 0: the points, in the recording (split 2 of 1000 starts at 500), the window.
    const auto& row0 = _3d_display_overlay_values_struct_variables_values.at(0);
    ASSERT_GE(row0.size(), 9u);
    EXPECT_EQ(row0[0], 6);
    EXPECT_EQ(row0[1], 23);
    // 500 + 5 + 1 = 506. The window's elements 6 and 7 are also one-based: points 2 and 39 read 3
    // and 40.
    EXPECT_EQ(row0[3], 506);
    EXPECT_EQ(row0[4], 523);
    EXPECT_EQ(row0[6], 3);
    EXPECT_EQ(row0[7], 40);
    // Row 2: sectors of 54 records.
    const auto& row2 = _3d_display_overlay_values_struct_variables_values.at(2);
    // 506 / 54 and 523 / 54 both truncate to 9.
    EXPECT_EQ(row2.at(0), 506 / 54);
    EXPECT_EQ(row2.at(1), 523 / 54);
    // A sector divisor of 0 shows sector 0.
    file_sector_divisor = 0;
    update_text_value_boxes_with_slider_and_time_position(&c);
    EXPECT_EQ(_3d_display_overlay_values_struct_variables_values.at(2).at(0), 0);
    file_sector_divisor = 54;
    // Restoring the split keeps the following tests on split 1.
    current_split = 1;
}

TEST(ReadOutUpdate, ALineAtOrPastTheSplitEndChangesNothing) {
    clock_split(40);
    values_slider_value = 1;
    values2_slider_value = 2;
    update_text_value_boxes_with_slider_and_time_position(nullptr);
    const auto before = trace_slider_time_extd;
    const double x = accx_val_Text;
    for (std::int64_t past : {40, 41, 1000000}) {
        // The split has 40 points, so each of these values puts the right line at or past its end.
        values2_slider_value = past;
        update_text_value_boxes_with_slider_and_time_position(nullptr);
        EXPECT_EQ(trace_slider_time_extd, before) << past;
        EXPECT_EQ(accx_val_Text, x) << past;
        // This value is still the one-based position of point 2, kept from the earlier update.
        EXPECT_EQ(trace2_position_Text, 3) << past;
    }
}

TEST(ReadOutUpdate, OverlayRowsMatchTheItemsOfTheOverlayTable) {
    clock_split(40);
    // This builds the overlay code table that the row count and row lengths are checked against.
    create_2d_in_3d_channel_labels({});
    values_slider_value = 4;
    values2_slider_value = 9;
    update_text_value_boxes_with_slider_and_time_position(nullptr);
    const auto& codes = _3d_display_overlay_values_struct_values;
    const auto& rows = _3d_display_overlay_values_struct_variables_values;
    ASSERT_EQ(rows.size(), codes.size());
    for (std::size_t n = 0; n < codes.size(); ++n) {
        int numbers = 0;
        // A row's length is the sum of its code entries, leaving out the first entry.
        for (std::size_t i = 1; i < codes[n].size(); ++i) numbers += codes[n][i];
        EXPECT_EQ(static_cast<int>(rows[n].size()), numbers) << "row " << n;
    }
    // Row 3: Accel X at both lines and their difference.
    EXPECT_DOUBLE_EQ(rows[3][0], 4 * 64 / 4096.0);
    EXPECT_DOUBLE_EQ(rows[3][1], 9 * 64 / 4096.0);
    // The difference is the right value minus the left: 9 x 64 / 4096 minus 4 x 64 / 4096.
    EXPECT_DOUBLE_EQ(rows[3][2], 5 * 64 / 4096.0);
}

TEST(ReadOutUpdate, IsComputedOnlyWhenItsInputsChange) {
    clock_split(40);
    // Lines wide enough for the statistics between them to take their rows.
    smooth_Range = 0;
    values_slider_value = 1;
    values2_slider_value = 35;
    update_text_value_boxes_with_slider_and_time_position(nullptr);
    // Only the change in this counter is checked, so updates made by earlier tests do not matter.
    const std::int64_t first = read_out_updates_computed();
    for (int again = 0; again < 3; ++again) update_text_value_boxes_with_slider_and_time_position(nullptr);
    EXPECT_EQ(read_out_updates_computed(), first);  // same window, lines and data
    values2_slider_value = 36;
    update_text_value_boxes_with_slider_and_time_position(nullptr);
    EXPECT_EQ(read_out_updates_computed(), first + 1);  // a line moved
    // Point 1 is the left line, so the new Accel X value of 4096 reads 1.0.
    graph_data.set(0, 1, 4096);
    update_text_value_boxes_with_slider_and_time_position(nullptr);
    EXPECT_EQ(read_out_updates_computed(), first + 2);  // the data changed
    EXPECT_EQ(accx_val_Text, 1.0);
    Left_extreme_value = 1;
    update_text_value_boxes_with_slider_and_time_position(nullptr);
    EXPECT_EQ(read_out_updates_computed(), first + 3);  // the window moved
}

TEST(ReadOutUpdate, LargeAxesDoNotOverflowTheMagnitude) {
    load_empty_split(3);
    clock_split(3);
    // The three squares of 2e9 sum to 1.2e19, which is past the int64 maximum of about 9.2e18.
    for (int k = 0; k < 3; ++k) graph_data.set(k, 0, 2000000000);
    values_slider_value = values2_slider_value = 0;
    acc_vec_sum_disp_mean_min_max_cb_val = true;
    update_text_value_boxes_with_slider_and_time_position(nullptr);
    // The expected value is sqrt(3) x 2e9 / 4096, about 845,729.
    EXPECT_NEAR(acc_vec_sum_max_Text, std::sqrt(3.0) * 2000000000.0 / 4096.0, 1e-3);
}

}  // namespace
}  // namespace zark
