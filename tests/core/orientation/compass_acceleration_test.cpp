// The compass acceleration (channels 130 to 132): the working acceleration
// smoothed with the width of the compass smoothing track bar, checked against
// a plain window mean written out point by point.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../channels/channel_fixture.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "orientation/compass_acceleration.h"
#include "orientation/state.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

// One pass of the window mean: points i - w/2 .. i + w/2 - 1 for an even w,
// i - (w-1)/2 .. i + (w-1)/2 for an odd w; the first and last w/2 points 0.
std::vector<std::int32_t> window_mean(const std::vector<std::int32_t>& x, int w) {
    const auto n = static_cast<std::int64_t>(x.size());
    std::vector<std::int32_t> out(x.size(), 0);
    const std::int64_t before = w % 2 == 0 ? w / 2 : (w - 1) / 2;
    for (std::int64_t i = w / 2; i < n - w / 2; ++i) {
        std::int64_t s = 0;
        for (std::int64_t j = i - before; j < i - before + w; ++j) s += x[static_cast<std::size_t>(j)];
        out[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(s / w);
    }
    return out;
}

TEST(CompassAcceleration, EachAxisIsTheWindowMeanOfTheWorkingAcceleration) {
    struct Case {
        int width;
    };
    for (const Case c : {Case{2}, Case{7}, Case{20}, Case{21}, Case{1000}}) {
        SCOPED_TRACE(c.width);
        const std::int64_t n = 2500;
        load_empty_split(n);
        main_controls().set_value("compass_heading_acc_smoothing_slider", c.width);
        std::vector<std::vector<std::int32_t>> axes(3, std::vector<std::int32_t>(n));
        for (std::int64_t i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) {
                // A ramp, a saw tooth and a square wave, in counts of 1/4096 g.
                const std::int32_t v = k == 0 ? static_cast<std::int32_t>(3 * i - 4000)
                                       : k == 1 ? static_cast<std::int32_t>((i * 37) % 901 - 450)
                                                : ((i / 13) % 2 ? 4096 : -4096);
                axes[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] = v;
                graph_data.set(ch::acc_x + k, i, v);
                graph_data.set(ch::compass_acc_x + k, i, 12345);  // stale values of a previous split
            }
        smooth_acc_for_compass_heading();
        for (int k = 0; k < 3; ++k) {
            const auto expected = window_mean(axes[static_cast<std::size_t>(k)], c.width);
            for (std::int64_t i = 0; i < n; ++i)
                ASSERT_EQ(graph_data.at(ch::compass_acc_x + k, i), expected[static_cast<std::size_t>(i)])
                    << "axis " << k << " point " << i;
        }
    }
}

// With two passes set on trace row 20 the first pass's result is smoothed again.
TEST(CompassAcceleration, PassesOfTraceRow20) {
    const std::int64_t n = 600;
    load_empty_split(n);
    main_controls().set_value("compass_heading_acc_smoothing_slider", 9);
    _3d_2d_amp_offs_sliders[20][31] = 2;
    std::vector<std::int32_t> x(n);
    for (std::int64_t i = 0; i < n; ++i) {
        x[static_cast<std::size_t>(i)] = static_cast<std::int32_t>((i * i) % 1777);
        graph_data.set(ch::acc_y, i, x[static_cast<std::size_t>(i)]);
    }
    smooth_acc_for_compass_heading();
    const auto expected = window_mean(window_mean(x, 9), 9);
    for (std::int64_t i = 0; i < n; ++i)
        ASSERT_EQ(graph_data.at(ch::compass_acc_y, i), expected[static_cast<std::size_t>(i)]) << "point " << i;
    _3d_2d_amp_offs_sliders[20][31] = 1;
}

}  // namespace
}  // namespace zark
