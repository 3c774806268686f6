// The derived-channel passes cut into point blocks on threads give the rows
// of a single pass over the points, bit for bit: window sums restart at every
// block edge, activity blocks and runs of equal seconds are never split.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "channel_fixture.h"
#include "channels/dynamic_acceleration.h"
#include "core/channel_catalogue.h"
#include "core/fixed_point.h"
#include "core/point_blocks.h"
#include "core/smoothing.h"
#include "core/state.h"
#include "import/time_base.h"
#include "orientation/angle_smoothing.h"
#include "orientation/compass_acceleration.h"
#include "orientation/heading.h"
#include "vis/pass_data.h"
#include "core/notifications.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

constexpr std::int64_t kPoints = 150001;

// A logger shaking about 1 g, a magnetometer turning, GPS fixes now and
// then, and seconds advancing every 1 to 60 points.
// The values of the split with generator seed `seed` into the matrix as it stands.
void write_split(unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> shake(0.0, 0.4);
    std::uniform_int_distribution<int> run(1, 60), fix(0, 9);
    std::int32_t second = 0;
    std::int64_t next_second = 0;
    for (std::int64_t i = 0; i < kPoints; ++i) {
        const double t = static_cast<double>(i);
        const double acc[3] = {0.3 * std::sin(t / 50) + shake(gen), shake(gen), 1.0 + shake(gen)};
        const double mag[3] = {std::cos(t / 700), std::sin(t / 700), 0.6 + 0.1 * shake(gen)};
        for (int k = 0; k < 3; ++k) {
            graph_data.set(ch::acc_decoded_x + k, i, static_cast<std::int32_t>(acc[k] * 4096));
            graph_data.set(ch::acc_x + k, i, static_cast<std::int32_t>(acc[k] * 4096));
            graph_data.set(ch::mag_decoded_x + k, i, static_cast<std::int32_t>(mag[k] * 20000));
        }
        graph_data.set(ch::gps_fix, i, fix(gen) == 0 ? 4095 : 0);
        graph_data.set(ch::gps_speed, i, static_cast<std::int32_t>(i % 5000));
        if (i == next_second) ++second, next_second = i + run(gen);
        graph_data.set(ch::accumulated_seconds, i, second);
    }
}

void generate_split(unsigned seed = 11) {
    load_empty_split(kPoints);
    write_split(seed);
}

struct Settings {
    const char* name;
    int vedba_window, acc_smoothing, passes;
    bool gps, force_power;
    bool heave = false;  // the heading takes the heave out by the vector sum
};

void apply(const Settings& s) {
    vedba_window_width_val = s.vedba_window;
    channel_controls.vedba_slider = s.acc_smoothing;
    vedba_slider_val = s.acc_smoothing;
    for (int row : {passes_row::acceleration, passes_row::magnetometer, passes_row::vedba, passes_row::odba})
        _3d_2d_amp_offs_sliders[static_cast<std::size_t>(row)][31] = static_cast<float>(s.passes);
    gps = s.gps ? 1 : 0;
    vecsum_force_power_cb_val = s.force_power;
    vecsum_force_power_post_smooth = 7;
    heading_heave_1g_correction_cb_val = s.heave;
    channel_controls.activity_tb = "1";
    channel_controls.freq_det_val = "997";  // activity blocks of 997 points
}

std::uint64_t row_hash(const std::int32_t* r, std::int64_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int64_t i = 0; i < n; ++i) h = (h ^ static_cast<std::uint32_t>(r[i])) * 1099511628211ull;
    return h;
}

struct Result {
    std::vector<std::uint64_t> rows;  // a hash of every channel
    std::vector<float> pass_data;
    std::vector<std::int64_t> nonzero;  // points not 0 in rows every setting computes
};

// Every pass of the split in the matrix with `threads` threads.
Result run_passes_on_split(const Settings& s, int threads) {
    apply(s);
    set_point_block_threads(threads);
    // As after a load: the compass acceleration first, then every derived
    // channel (the heading among them).
    smooth_acc_for_compass_heading();
    acc_smoothing_level_adjusted = true;
    mag_smoothing_changed = true;
    recalc_vedba();
    normalise_acc_data(graph_data, kPoints);
    spread_milliseconds(graph_data.row(ch::decimal_seconds), graph_data.row(ch::accumulated_seconds), kPoints);
    Result r;
    r.pass_data.assign(static_cast<std::size_t>(kPassDataBlocks * 3 * kPoints), -1.0f);
    std::vector<double> ranges(2 * kDistanceSelections);
    PassDataInputs in{&graph_data, kPoints, 3, -5, 7, 1, 2, 3, r.pass_data, ranges, 5, true, 2.0};
    calculate_min_max_pressure(in);
    transfer_acc_data_to_pass_data(in, 100);
    transfer_mag_data_to_pass_data(in);
    set_point_block_threads(0);
    for (int c = 0; c < graph_data.channels(); ++c) r.rows.push_back(row_hash(graph_data.row(c), kPoints));
    for (int c : {ch::vedba, ch::vedba_smoothed, ch::activity, ch::acc_normalised, ch::mag_smoothed_x,
                  ch::decimal_seconds, ch::acc_vector_sum, ch::heading})
        r.nonzero.push_back(std::count_if(graph_data.row(c), graph_data.row(c) + kPoints,
                                          [](std::int32_t v) { return v != 0; }));
    return r;
}

// Every pass of a freshly loaded split with `threads` threads.
Result run_passes(const Settings& s, int threads, unsigned seed = 11) {
    generate_split(seed);
    return run_passes_on_split(s, threads);
}

TEST(DerivedBlocks, EveryThreadCountGivesTheRowsOfOnePass) {
    // The loop follows the derived channels' requests for the heading in the program.
    const Notifications::Subscription heading = follow_heading_requests(notifications());
    const Settings table[] = {
        {"even windows, one pass", 80, 20, 1, false, false},
        {"odd windows, two passes, GPS, force power", 81, 21, 2, true, true},
        {"wide windows, three passes", 401, 64, 3, true, false},
        // The heading reads the vector sum that the previous recomputation left.
        {"even windows, one pass, heave taken out", 80, 20, 1, false, false, true},
    };
    for (const Settings& s : table) {
        const Result one = run_passes(s, 1);
        for (std::int64_t count : one.nonzero) EXPECT_GT(count, kPoints / 2) << s.name;
        for (int threads : {3, 8}) {
            const Result many = run_passes(s, threads);
            for (int c = 0; c < graph_data.channels(); ++c)
                EXPECT_EQ(many.rows[static_cast<std::size_t>(c)], one.rows[static_cast<std::size_t>(c)])
                    << s.name << ", " << threads << " threads, channel " << c;
            EXPECT_TRUE(many.pass_data == one.pass_data) << s.name << ", " << threads << " threads";
        }
    }
}

// A split change clears the matrix and computes every pass again: whatever
// the previous split (other values, other windows) left behind, the rows come
// out as from a freshly loaded matrix. Rows a pass writes whole are not
// zeroed by the clear, so a point such a pass missed would keep the previous
// split's value.
TEST(DerivedBlocks, ASplitChangeLeavesNothingOfThePreviousSplit) {
    // The previous split's narrower windows computed points the wider ones
    // leave at 0.
    const Settings before{"even windows, one pass, GPS", 80, 20, 1, true, false};
    const Settings after{"wide windows, three passes", 401, 64, 3, false, false};
    const Result fresh = run_passes(after, 8, 29);
    run_passes(before, 8, 11);
    graph_data.clear();
    testing_support::reset_derived_channel_globals();
    write_split(29);
    const Result changed = run_passes_on_split(after, 8);
    for (int c = 0; c < graph_data.channels(); ++c)
        EXPECT_EQ(changed.rows[static_cast<std::size_t>(c)], fresh.rows[static_cast<std::size_t>(c)]) << "channel " << c;
    EXPECT_TRUE(changed.pass_data == fresh.pass_data);
}

// The heading pass runs the Kalman filter of the smoothed heading on a thread
// beside AAV and the angular velocity: when it returns, channel 160 is the
// filter of the smoothed heading it computed, and AAV and the angular
// velocity are there too.
TEST(DerivedBlocks, TheHeadingPassLeavesTheKalmanChannelOfItsSmoothedHeading) {
    // The loop follows the derived channels' requests for the heading in the program.
    const Notifications::Subscription heading = follow_heading_requests(notifications());
    run_passes({"even windows, one pass", 80, 20, 1, false, false}, 8);
    std::vector<std::int32_t> want(static_cast<std::size_t>(kPoints), -1);
    kalman_heading(graph_data.row(ch::heading_smoothed), kPoints, want.data());
    const std::int32_t* kalman = graph_data.row(ch::heading_kalman);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), kalman));
    const auto nonzero = [](int channel) {
        return std::count_if(graph_data.row(channel), graph_data.row(channel) + kPoints,
                             [](std::int32_t v) { return v != 0; });
    };
    EXPECT_GT(nonzero(ch::heading_kalman), kPoints / 2);
    EXPECT_GT(nonzero(ch::aav), kPoints / 2);
    EXPECT_GT(nonzero(ch::angular_velocity), kPoints / 2);
}

// With the heave correction ticked the heading reads the acceleration's
// vector sum, which the recomputation writes after its magnetometer and
// heading pass: the heading it leaves is the heading of the vector sums it
// leaves (a further heading pass over them changes nothing), whether the
// split is freshly loaded (sums of 0) or the sums of other settings stand.
TEST(DerivedBlocks, WithHeaveCorrectionTheHeadingReadsTheNewVectorSums) {
    // The loop follows the derived channels' requests for the heading in the program.
    const Notifications::Subscription heading = follow_heading_requests(notifications());
    const Settings heave{"heave correction", 80, 20, 1, false, false, true};
    for (const bool after_other_settings : {false, true}) {
        SCOPED_TRACE(after_other_settings ? "after other settings" : "fresh split");
        generate_split(17);
        if (after_other_settings) run_passes_on_split({"wide windows, heave correction", 401, 64, 1, false, true, true}, 8);
        run_passes_on_split(heave, 8);
        const std::vector<std::int32_t> heading(graph_data.row(ch::heading), graph_data.row(ch::heading) + kPoints);
        const std::vector<std::int32_t> pitch(graph_data.row(ch::pitch), graph_data.row(ch::pitch) + kPoints);
        calculate_magnetic_heading();
        EXPECT_TRUE(std::equal(heading.begin(), heading.end(), graph_data.row(ch::heading)));
        EXPECT_TRUE(std::equal(pitch.begin(), pitch.end(), graph_data.row(ch::pitch)));
    }
    heading_heave_1g_correction_cb_val = false;
}

// The VeDBA family, worked out over runs of points in vector registers,
// equals the point-by-point formula at every point: on a shaking logger with
// GPS fixes, with axes left out of each sum, and where values near the ends
// of the channel range make the channels saturate and the squared dynamic
// acceleration overflow.
TEST(DerivedBlocks, VedbaFamilyEqualsThePointFormula) {
    struct Case {
        const char* name;
        int window;
        bool axes[3];
        bool extremes;
        int narrower_before = 0;  // a window run over the same split first (0: none)
    };
    const Case table[] = {
        {"even window, all axes", 80, {true, true, true}, false},
        {"odd window, y left out", 81, {true, false, true}, false},
        {"window of one, extremes", 1, {true, true, true}, true},
        {"even window, extremes, z left out", 40, {true, true, false}, true},
        // Points the wider window no longer reaches must not keep the narrower one's values.
        {"odd window after a window of one", 81, {true, true, true}, false, 1},
    };
    for (const Case& c : table) {
        generate_split(5);
        if (c.extremes) {
            std::mt19937 gen(9);
            std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max());
            for (std::int64_t i = 0; i < kPoints; i += 7)
                for (int k = 0; k < 3; ++k) graph_data.set(ch::acc_x + k, i, any(gen));
        }
        vedba_window_width_val = c.window;
        vedba_component_x_cb_val = odba_component_y_cb_val = c.axes[0];
        vedba_component_y_cb_val = odba_component_z_cb_val = c.axes[1];
        vedba_component_z_cb_val = vesba_component_x_cb_val = c.axes[2];
        gps = 1;
        if (c.narrower_before > 0) {
            vedba_window_width_val = c.narrower_before;
            vedba_changed = true;
            recalc_vedba();
            vedba_window_width_val = c.window;
        }
        vedba_changed = true;
        recalc_vedba();

        // The formula, one point after another.
        const std::int64_t half = c.window / 2, back = half, ahead = c.window % 2 == 0 ? half - 1 : half;
        const float cw[3] = {c.axes[0] ? 1.0f : 0.0f, c.axes[1] ? 1.0f : 0.0f, c.axes[2] ? 1.0f : 0.0f};
        const float ow[3] = {1.0f, cw[0], cw[1]};
        const float vw[3] = {cw[2], 1.0f, 1.0f};
        const auto at = [](int channel, std::int64_t i) { return graph_data.at(channel, i); };
        const auto saturate = [](std::int64_t v) {
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                                      std::numeric_limits<std::int32_t>::max()));
        };
        int mismatches = 0;
        for (std::int64_t i = 0; i < kPoints && mismatches < 5; ++i) {
            std::int32_t want[12] = {};
            const bool inside = i >= half && i < kPoints - half;
            if (inside) {
                float st[3], d[3];
                for (int k = 0; k < 3; ++k) {
                    std::int64_t sum = 0;
                    for (std::int64_t j = i - back; j <= i + ahead; ++j) sum += at(ch::acc_x + k, j);
                    st[k] = static_cast<float>(sum) / static_cast<float>(c.window) / 4096.0f;
                    d[k] = static_cast<float>(at(ch::acc_x + k, i)) / 4096.0f - st[k];
                }
                const float v2 = cw[0] * d[0] * d[0] + cw[1] * d[1] * d[1] + cw[2] * d[2] * d[2];
                const float o = ow[0] * std::fabs(d[0]) + ow[1] * std::fabs(d[1]) + ow[2] * std::fabs(d[2]);
                const float q = vw[0] * st[0] * st[0] + vw[1] * st[1] * st[1] + vw[2] * st[2] * st[2];
                want[0] = to_channel(std::sqrt(v2) * 4096.0f);
                want[1] = to_channel(o * 4096.0f);
                want[2] = to_channel(std::sqrt(q) * 4096.0f);
                want[3] = want[2] >= 4096 ? want[2] : 8192 - want[2];
                for (int k = 0; k < 3; ++k) {
                    want[4 + k] = to_channel(d[k] * 4096.0f);
                    const std::int64_t e = static_cast<std::int64_t>(at(ch::acc_x + k, i)) - to_channel(st[k] * 4096.0f);
                    want[7 + k] = saturate(static_cast<std::int64_t>(static_cast<std::uint64_t>(e) *
                                                                     static_cast<std::uint64_t>(e)));
                }
                if (at(ch::gps_fix, i) == 4095 && want[0] != 0)
                    want[10] = saturate(static_cast<std::int64_t>(at(ch::gps_speed, i)) * 4096 / want[0]);
            }
            const int channels[11] = {ch::vedba, ch::odba, ch::vesba, ch::vesba_plus, ch::dynamic_x, ch::dynamic_y,
                                      ch::dynamic_z, 41, 42, 43, ch::speed_over_vedba};
            for (int m = 0; m < 11; ++m) {
                // Outside the window's reach every row holds 0 but the speed
                // ratio, which only fixes inside it write.
                if (!inside && m == 10) continue;
                if (at(channels[m], i) != want[m]) {
                    ADD_FAILURE() << c.name << ": channel " << channels[m] << " at point " << i << " is "
                                  << at(channels[m], i) << ", the formula gives " << want[m];
                    ++mismatches;
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << c.name;
    }
}

// The integer moving average on threads equals the same average taken by
// its definition at every point, for even and odd widths and several passes,
// into another row and in place.
TEST(DerivedBlocks, IntegerSmoothingEqualsItsDefinition) {
    std::mt19937 gen(3);
    std::uniform_int_distribution<std::int32_t> value(-2000000000, 2000000000);
    const std::int64_t n = 100000;
    std::vector<std::int32_t> src(static_cast<std::size_t>(n));
    for (auto& v : src) v = value(gen);
    struct Case {
        int width, passes;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{7, 1}, Case{10, 2}, Case{33, 3}, Case{1000, 1}}) {
        std::vector<std::int32_t> dest(static_cast<std::size_t>(n), 5), scratch(static_cast<std::size_t>(n));
        set_point_block_threads(8);
        channel_smooth_int(src.data(), 0, n, c.passes, c.width, dest.data(), scratch.data(), n);
        // In place too: the row is its own source.
        std::vector<std::int32_t> in_place = src;
        channel_smooth_int(in_place.data(), 0, n, c.passes, c.width, in_place.data(), scratch.data(), n);
        set_point_block_threads(0);
        // The definition, pass by pass.
        const int w = c.width % 2 == 0 && c.passes > 1 ? c.width + 1 : c.width;
        const std::int64_t half = w / 2, back = half, ahead = w % 2 == 0 ? half - 1 : half;
        std::vector<std::int32_t> in = src, out(static_cast<std::size_t>(n));
        for (int p = 0; p < c.passes; ++p) {
            std::fill(out.begin(), out.end(), 0);
            for (std::int64_t i = half; i < n - half; ++i) {
                std::int64_t s = 0;
                for (std::int64_t j = i - back; j <= i + ahead; ++j) s += in[static_cast<std::size_t>(j)];
                out[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(s / w);
            }
            in = out;
        }
        EXPECT_TRUE(dest == out) << "width " << c.width << ", " << c.passes << " passes";
        EXPECT_TRUE(in_place == out) << "in place, width " << c.width << ", " << c.passes << " passes";
    }
}

}  // namespace
}  // namespace zark
