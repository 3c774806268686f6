// The range a builder works over: taken from the white lines when the
// instance follows them, held inside the split, and labelled with the times
// of its ends; and a differential channel's value, read within its row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "vis/dot_plot.h"
#include "vis/state.h"

namespace zark::builder_range {

// Range set from the white lines when the instance follows them.
inline void take_range(Visualisation& v, const DotPlotInputs& in) {
    if (v.follow_white_lines) {
        v.data_start_event = in.left_extreme + std::min(in.white_line_1, in.white_line_2);
        v.data_stop_event = in.left_extreme + std::max(in.white_line_1, in.white_line_2);
    }
}

// Data points of the range that lie inside the split.
inline std::pair<std::int64_t, std::int64_t> clamped_range(const Visualisation& v, const DotPlotInputs& in) {
    return {std::max<std::int64_t>(v.data_start_event, 0), std::min<std::int64_t>(v.data_stop_event, in.points - 1)};
}

// The times of the range's ends, each end held inside the split.
inline void label_range(Visualisation& v, const DotPlotInputs& in) {
    if (in.points <= 0) return;
    v.start_label = dot_plot_time_label(*in.data, std::clamp<std::int64_t>(v.data_start_event, 0, in.points - 1));
    v.stop_label = dot_plot_time_label(*in.data, std::clamp<std::int64_t>(v.data_stop_event, 0, in.points - 1));
}

// Differential channel `row` at point i; 0 outside the rows or the split.
inline double differential_value(const DotPlotInputs& in, int row, std::int64_t i) {
    if (row < 0 || row >= in.differential_count || i < 0 || i >= in.points) return 0.0;
    const auto at = static_cast<std::size_t>(row) * static_cast<std::size_t>(in.points) + static_cast<std::size_t>(i);
    return at < in.differential.size() ? in.differential[at] : 0.0;
}

}  // namespace zark::builder_range
