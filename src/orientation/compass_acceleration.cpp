/*
 * Smooths the three working acceleration rows into the compass acceleration rows, and lets the
 * user set the smoothing width from a text box. The click handler checks the box, hands the width
 * to the track bar and its snapshot, then smooths again and recomputes the magnetic heading before
 * asking for a redraw. Smoothing must come first because the heading reads its gravity vector from
 * the rows written here.
 */
#include "orientation/compass_acceleration.h"

#include <algorithm>
#include <array>
#include <string>

#include "channels/dynamic_acceleration.h"
#include "channels/later_steps.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/smoothing.h"
#include "core/state.h"
#include "core/text_number.h"
#include "orientation/heading.h"
#include "orientation/state.h"

namespace zark {

void smooth_acc_for_compass_heading() {
    // Capped by both the target count and the points the graph holds, so no row is read or written
    // past its end; zero or fewer points does nothing.
    const std::int64_t n = std::min<std::int64_t>(target_events, graph_data.points());
    if (n <= 0) return;
    ensure_smoothing_scratch();
    // A slider reading of 0 or below still gives a width of 1.
    const int width = std::max(1, orientation_controls.compass_heading_acc_smoothing_slider.get());
    const int passes = smoothing_passes(passes_row::compass_acceleration);
    // The three axes side by side.
    std::array<SmoothedRow, 3> rows{};
    for (int k = 0; k < 3; ++k) {
        const std::int32_t* acc = graph_data.row(ch::acc_x + k);
        // A missing acceleration row gives its axis a null destination, and no compass row is
        // asked for.
        std::int32_t* compass = acc ? graph_data.row_for_overwrite(ch::compass_acc_x + k, n) : nullptr;  // written whole
        rows[static_cast<std::size_t>(k)] = {acc, compass, passes, width};
    }
    channel_smooth_int_rows(rows, 0, n, graph_data_temp_for_smoothing.data(), n);
}

void compass_heading_acc_smoothing_set_button_Click() {
    RecomputeScope scope;
    auto& c = orientation_controls;
    const auto typed = parse_integer(c.compass_heading_acc_smoothing_tb.get());
    // Anything unparsable or outside 2 to 1000 falls back to 80: "1500" or "abc" gives 80, while
    // "2" stays 2.
    const int width = typed && *typed >= 2 && *typed <= 1000 ? static_cast<int>(*typed) : 80;
    c.compass_heading_acc_smoothing_tb = std::to_string(width);
    // The track bar and its snapshot move together: this handler does the
    // work the loop would otherwise do again for a moved track bar.
    if (ControlStore* store = given_controls(); store && store->has(c.compass_heading_acc_smoothing_slider.name()))
        store->set_value_and_snapshot(c.compass_heading_acc_smoothing_slider.name(), width);
    smooth_acc_for_compass_heading();
    calculate_magnetic_heading();
    request_later_step(LaterStep::redraw);
}

}  // namespace zark
