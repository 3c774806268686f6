// A small recording's date/time table and split matrix for the time-base
// tests: every global the time base reads is put back to a known state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "channels/state.h"
#include "core/calendar.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "import/state.h"
#include "import/time_base.h"
#include "orientation/state.h"
#include "core/control_store.h"
#include "settings/state.h"
#include "ui/control_table.h"

namespace zark::test {

// Point i of the table lies `seconds_of[i]` seconds after `start`.
inline void fill_time_table(const calendar::DateTime& start, const std::vector<std::int64_t>& seconds_of) {
    const auto n = static_cast<std::int64_t>(seconds_of.size());
    DayCounterTable::Builder b;
    for (std::int64_t i = 0; i < n; ++i) b.append(day_values_of(calendar::add_seconds(start, seconds_of[i])));
    day_counter_info = b.finish();
}

// `per_second` points in each of `seconds` seconds from `start`.
inline void fill_regular_table(const calendar::DateTime& start, std::int64_t seconds, std::int64_t per_second) {
    std::vector<std::int64_t> s;
    for (std::int64_t k = 0; k < seconds; ++k)
        for (std::int64_t j = 0; j < per_second; ++j) s.push_back(k);
    fill_time_table(start, s);
}

// The number shown in the split box.
inline void set_split_box(int number) { main_controls().set_text("split_loaded_tb", std::to_string(number)); }

inline calendar::DateTime table_time(std::int64_t i) { return date_time_of(day_counter_info.values(i)); }

// Point i's logger day set to `day`.
inline void set_table_day(std::int64_t i, int day) {
    DayValues v = day_counter_info.values(i);
    v[kPlaneDay] = static_cast<std::int16_t>(day);
    day_counter_info.set(i, v);
}

inline calendar::DateTime split_time(std::int64_t i) {
    const ChannelMatrix& m = graph_data;
    return {m.at(ch::year, i), m.at(ch::month, i), m.at(ch::day, i),
            m.at(ch::hour, i), m.at(ch::minute, i), m.at(ch::second, i)};
}

class TimeBaseTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        day_counter_info.clear();
        day_counter_info_decimals.clear();
        marked_events_global.clear();
        graph_data = ChannelMatrix{};
        target_events = 0;
        events_per_file = 1000000;
        set_split_box(0);
        values_slider_value = 0;
        Left_extreme_value = 0;
        subtract_decimal_seconds = 0;
        date_has_been_set = 0;
        loading_tdo = false;
        daily_duty_cycle = daily_duty_cycle_on = daily_duty_cycle_off = 0;
        daily_duty_cycle_jump_points.fill(0);
        daily_duty_cycle_jump_points_ctr = 0;
        combined_analogue_local = 0;
        global_rotation_applied = false;
        zark_file = 0;
        zark_file_time_present = false;
        raw = 0;
        raw_type = 0;
        tdo_left_white_line_value = 0;
        tdo_time_difference_in_seconds = 0;
        tdo_time_adjust_mode = 3;
        time_date_controls = TimeDateControls{};
        analysis_controls = AnalysisControls{};
        given_controls() = &main_controls();
        main_controls().reset_to_start();
        channel_controls = ChannelControls{};
        time_Correction_Points = time_correction_points{};
    }

    // A loaded split of the whole table (one split of length n), as after the
    // load: the box shows the split counted from 1.
    static void load_whole_table_as_split() {
        const auto n = day_counter_info.points();
        events_per_file = n;
        target_events = n;
        ASSERT_TRUE(graph_data.allocate(n));
        set_split_box(0);
        transfer_day_counter_and_create_accumulated_seconds(main_controls(), 0);
        calculate_decimal_seconds();
        set_split_box(1);
    }
};

}  // namespace zark::test
