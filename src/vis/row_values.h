// Values of a row of the visualisation channel table read straight from the
// channel rows in hot loops: a table channel, a vector magnitude or a PPAM
// channel (rows 48 and 49 of the histograms); any other row through the
// builder's own `fallback`.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "core/channel_catalogue.h"
#include "core/vis_channel_table.h"
#include "vis/dot_plot.h"

namespace zark {

struct RowValues {
    const DotPlotInputs* in = nullptr;
    int row = 0, diff_base = 0;
    double (*fallback)(const DotPlotInputs&, int, std::int64_t, int) = nullptr;
    int kind = 2;  // 0 one channel, 1 magnitude of three, 2 other
    const std::int32_t* p[3] = {nullptr, nullptr, nullptr};
    double off[3] = {0, 0, 0};
    double div = 1;
    double at(std::int64_t i) const {
        if (kind == 0) return (p[0][i] - off[0]) / div;
        if (kind == 1) {
            const double x = (p[0][i] - off[0]) / 4096.0, y = (p[1][i] - off[1]) / 4096.0, z = (p[2][i] - off[2]) / 4096.0;
            return std::sqrt(x * x + y * y + z * z);
        }
        return fallback(*in, row, i, diff_base);
    }
};

// Smallest and largest stored integer of a row over [first, last] (first ≤
// last). A table row's value rises with its stored integer (its divisor is
// positive), so these give its extremes without converting each value.
inline std::pair<std::int32_t, std::int32_t> integer_extremes(const std::int32_t* row, std::int64_t first,
                                                             std::int64_t last) {
    std::int32_t lo = row[first], hi = lo;
    for (std::int64_t i = first; i <= last; ++i) {
        lo = lo < row[i] ? lo : row[i];
        hi = hi > row[i] ? hi : row[i];
    }
    return {lo, hi};
}

inline double hard_iron_offset(const DotPlotInputs& in, int channel) {
    switch (channel) {
    case ch::mag_x: case ch::mag_median_x: return in.magxoff;
    case ch::mag_y: case ch::mag_median_y: return in.magyoff;
    case ch::mag_z: case ch::mag_median_z: return in.magzoff;
    default: return 0.0;
    }
}

inline RowValues row_values(const DotPlotInputs& in, int k, int diff_base,
                            double (*fallback)(const DotPlotInputs&, int, std::int64_t, int)) {
    RowValues r;
    r.fallback = fallback;
    r.in = &in;
    r.row = k;
    r.diff_base = diff_base;
    const ChannelMatrix& m = *in.data;
    if (k >= 0 && k <= 3) {
        const int first = kVisChannelTable[k].channel;
        for (int a = 0; a < 3; ++a) {
            r.p[a] = m.row(first + a);
            r.off[a] = hard_iron_offset(in, first + a);
        }
        if (r.p[0] && r.p[1] && r.p[2] && m.points() >= in.points) r.kind = 1;
    } else if (k >= 4 && k < 50) {
        const int channel = k < 48 ? kVisChannelTable[k].channel : (k == 48 ? ch::ppam : ch::ppam_smoothed);
        r.p[0] = m.row(channel);
        r.off[0] = hard_iron_offset(in, channel);
        r.div = k < 48 ? kVisChannelTable[k].divisor : 4096.0;
        if (r.p[0] && m.points() >= in.points) r.kind = 0;
    }
    return r;
}

}  // namespace zark
