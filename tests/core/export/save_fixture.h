// A loaded split for the save tests, filled the way a load fills the channel
// matrix: time channels counting from a start time at the sampling rate,
// sensor channels at their fixed-point scales. Every save global starts from
// its start value.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/display_state.h"
#include "core/fixed_point.h"
#include "core/state.h"
#include "channels/state.h"
#include "export/save_columns.h"
#include "export/state.h"
#include "import/state.h"
#include "core/controls_record.h"

namespace zark::test {

struct SplitClock {
    int day = 14, month = 3, year = 2024;
    int hour = 9, minute = 58, second = 59;
    int rate = 800;  // data points per second
};

// Physical acceleration of point i of the generated recording, in g.
inline double generated_acc(int axis, std::int64_t i) {
    return 0.9 * std::sin(0.001 * static_cast<double>(i) + axis) + 0.05 * axis;
}
inline double generated_temperature(std::int64_t i) { return 21.5 + 0.01 * static_cast<double>(i % 300); }

// Allocates the matrix for `points` data points of split `split` and writes
// the time channels from `clock` (rolling over seconds, minutes, hours; the
// day does not change in these short splits) and the generated sensors.
inline void load_generated_split(std::int64_t points, std::int64_t split_length = 0, const SplitClock& clock = {}) {
    graph_data.allocate(points);
    target_events = points;
    events_per_file = split_length > 0 ? split_length : points;
    total_events = 4 * events_per_file;
    for (std::int64_t i = 0; i < points; ++i) {
        const std::int64_t since_start = i / clock.rate;
        const std::int64_t s = clock.second + since_start;
        const std::int64_t m = clock.minute + s / 60;
        const std::int64_t h = clock.hour + m / 60;
        graph_data.set(10, i, static_cast<std::int32_t>(s % 60));
        graph_data.set(11, i, static_cast<std::int32_t>(m % 60));
        graph_data.set(12, i, static_cast<std::int32_t>(h % 24));
        graph_data.set(13, i, static_cast<std::int32_t>(since_start));
        graph_data.set(17, i, clock.day);
        graph_data.set(58, i, clock.month);
        graph_data.set(59, i, clock.year);
        graph_data.set(40, i, static_cast<std::int32_t>((i % clock.rate) * 1000 / clock.rate));
        for (int axis = 0; axis < 3; ++axis)
            graph_data.set(axis, i, to_fixed(generated_acc(axis, i), scale::acceleration));
        graph_data.set(6, i, to_fixed(generated_temperature(i), scale::temperature));
    }
}

// Every save global at its start value (the save page's controls live in the
// control store the test builds).
inline void reset_save_state() {
    save_item_vals = start_save_choice();
    save_split_cb_val = true;
    extremes_cb_value = save_between_white_lines_cb_val = save_undersample_cb_value = false;
    min_value = max_value = 0;
    stepping_value = 1;
    merged_raw_file_filename_strings.clear();
    raw_ident_array.clear();
    flywire1_copy_save.clear();
    flywire2_copy_save.clear();
    Left_extreme_value = Right_extreme_value = 0;
    values_slider_value = values2_slider_value = 0;
    controls.save_halfsampled = false;
    controls.save_progress = 0;
    gps = 0;
    keller = dual_keller = new_flywire_2 = 0;
    export_non_bm_data = 0;
    export_all_splits_alternate_25_75 = 0;
    stay_on_top_val = true;
}

// A choice with only the given items ticked.
template <class... Items> SaveChoice only(Items... items) {
    SaveChoice c{};
    ((c[static_cast<std::size_t>(items)] = true), ...);
    return c;
}

}  // namespace zark::test
