/*
 * Computes, for each point between the white lines, the share of the compass's 72 five-degree
 * sectors that the heading has crossed so far, and writes it as a fixed-point percentage into the
 * cumulative heading channel. The sector marks are kept in the shared cumulative_heading array.
 * They are cleared when a full circle is reached, and the sweep then starts again.
 */
#include "channels/cumulative_heading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "channels/later_steps.h"
#include "core/channel_catalogue.h"
#include "core/fixed_point.h"
#include "core/split_points.h"
#include "core/state.h"
#include "orientation/state.h"

namespace zark {
namespace {

}  // namespace

int provide_current_sector(double heading) {
    const double h = wrap_degrees(heading);
    // Dividing by 2.5 and then by 2 gives a five-degree sector, so 12.4° gives 4 and then sector
    // 2. The clamp keeps 359.9° at sector 71.
    const int s = static_cast<int>(h / 2.5);
    return std::clamp(s / 2, 0, 71);
}

void calculate_cumulative_heading_percentage() {
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return;
    // The white lines are given relative to the loaded split, so the left extreme is added to each
    // before they are ordered and clamped to the points that are held.
    std::int64_t a = values_slider_value + Left_extreme_value;
    std::int64_t b = values2_slider_value + Left_extreme_value;
    if (a > b) std::swap(a, b);
    a = std::clamp<std::int64_t>(a, 0, n - 1);
    b = std::clamp<std::int64_t>(b, 0, n - 1);
    std::int32_t* out = graph_data.row(ch::cumulative_heading);
    const std::int32_t* heading = graph_data.row(ch::heading);
    std::fill(out + a, out + b + 1, 0);
    cumulative_heading.fill(0);
    int marked = 0;
    auto mark = [&](int s) {
        if (!cumulative_heading[static_cast<std::size_t>(s)]) {
            cumulative_heading[static_cast<std::size_t>(s)] = 1;
            ++marked;
        }
    };
    // The sector of the first point is marked before the loop, so a steady heading still gives
    // 1/72 of a circle.
    int p = provide_current_sector(heading[a] / 4096.0);
    mark(p);
    for (std::int64_t i = a; i <= b; ++i) {
        const int c = provide_current_sector(heading[i] / 4096.0);
        // 409600 is 100 × 4096, a full circle on the previous point, so from then on counting
        // starts over.
        if (i > a + 1 && out[i - 1] == 409600) {
            // A full circle was reached: start again from the current sector.
            cumulative_heading.fill(0);
            marked = 0;
            mark(c);
        }
        if (c != p) {
            // Every sector swept from p to c along the shorter way round.
            const int forward = ((c - p) % 72 + 72) % 72;
            if (forward <= 36) {
                for (int k = 0; k <= forward; ++k) mark((p + k) % 72);
            } else {
                for (int k = 0; k <= 72 - forward; ++k) mark((c + k) % 72);
            }
            p = c;
        }
        // 36 marked sectors give 50 × 4096 = 204800.
        out[i] = to_channel(marked / 72.0 * 100.0 * 4096.0);
    }
    request_later_step(LaterStep::redraw);
}

}  // namespace zark
