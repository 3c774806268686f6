/*
 * Reads the shared core state into the white lines and the loaded split's window.
 */
#include "markers/split_window.h"

#include "core/state.h"

namespace zark {

WhiteLines current_white_lines() {
    return WhiteLines{Left_extreme_value + values_slider_value, Left_extreme_value + values2_slider_value};
}

SplitWindow loaded_split_window(std::int64_t split_number) {
    // for_split treats a split number below 1 as 1.
    return SplitWindow::for_split(split_number, events_per_file, target_events, total_events);
}

}  // namespace zark
