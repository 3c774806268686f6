// Where the loaded split sits in the whole recording, and where the white
// lines are: what every marker operation needs to move between split offsets
// and whole-recording data points.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/geometry.h"

namespace zark {

struct SplitWindow {
    std::int64_t split_number = 1;      // split_loaded_tb, counted from 1
    std::int64_t events_per_file = 0;   // split length E
    std::int64_t first_point = 0;       // whole-recording data point of the split's offset 0
    std::int64_t points = 0;            // data points held by the loaded split (target_events)
    std::int64_t total_events = 0;      // data points of the whole recording

    // The usual window of split n: it starts at split_start(n, E).
    static SplitWindow for_split(std::int64_t n, std::int64_t events_per_file, std::int64_t points,
                                 std::int64_t total_events) {
        SplitWindow w;
        w.split_number = n < 1 ? 1 : n;
        w.events_per_file = events_per_file;
        w.first_point = split_start(w.split_number, events_per_file);
        w.points = points;
        w.total_events = total_events;
        return w;
    }
    // One past the last whole-recording data point of the loaded split.
    std::int64_t end_point() const { return first_point + points; }
};

// The two white lines as split offsets (Left_extreme_value already added).
struct WhiteLines {
    std::int64_t first = 0;
    std::int64_t second = 0;
    std::int64_t lower() const { return std::min(first, second); }
    std::int64_t higher() const { return std::max(first, second); }
};

// The white lines of the 2D display now.
WhiteLines current_white_lines();
// The window of loaded split n from the shared split length, loaded points and
// recording length (core/state.h).
SplitWindow loaded_split_window(std::int64_t split_number);

}  // namespace zark
