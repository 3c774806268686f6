// The number of data points of the loaded split that the channel matrix holds,
// and angles in degrees brought into one turn: small helpers that the derived
// channel and orientation passes share.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/state.h"

namespace zark {

// The split's length bounded by the matrix's rows (0 before any load).
inline std::int64_t loaded_split_points() {
    return std::max<std::int64_t>(0, std::min<std::int64_t>(target_events, graph_data.points()));
}

// Any angle in degrees into [0, 360); a value that is not finite gives 0.
inline double wrap_degrees(double h) {
    if (!std::isfinite(h)) return 0.0;
    h = std::fmod(h, 360.0);
    if (h < 0) h += 360.0;
    if (h >= 360.0) h -= 360.0;  // -tiny + 360 rounds to 360
    return h;
}

}  // namespace zark
