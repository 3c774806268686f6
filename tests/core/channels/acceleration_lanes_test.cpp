// The acceleration vector sums and the VeDBA family worked out over runs of
// points in vector registers of every width give the values of the
// point-by-point formula, bit for bit: at the ends of the channel range,
// about 1 g where the reflection turns, with axes left out, with force
// power, on one thread and on eight. The activity's integer block sums
// give the double sums in point order, slid window sums those of one point
// at a time, PPAM that of its formula, the acceleration magnitude the
// vector sum of all three axes, and a row's range is its smallest and
// largest value.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "channel_fixture.h"
#include "channels/dynamic_acceleration.h"
#include "channels/dynamic_acceleration_lanes.h"
#include "core/channel_catalogue.h"
#include "core/fixed_point.h"
#include "core/geometry.h"
#include "core/point_blocks.h"
#include "core/state.h"

namespace zark {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr AccelerationLanes kEveryLanes[] = {AccelerationLanes::basic, AccelerationLanes::at_most_256,
                                             AccelerationLanes::widest};

// Values that reach every edge of the arithmetic: the ends of the range
// (vector lengths beyond 2^31 saturate), about 1 g (a length just below,
// at and above 4096 folds or not), 0, and a shaking logger in between.
std::vector<std::int32_t> edge_values(std::int64_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<std::int32_t> any(kMin, kMax), near_g(4090, 4100), pick(0, 9);
    std::normal_distribution<double> shake(0.0, 3000.0);
    const std::int32_t fixed[] = {kMin, kMax, kMin + 1, kMax - 1, 0, 1, -1, 4095, 4096, 4097, -4096};
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const int p = pick(gen);
        v[static_cast<std::size_t>(i)] = p == 0   ? any(gen)
                                         : p == 1 ? fixed[static_cast<std::size_t>(i) % std::size(fixed)]
                                         : p == 2 ? near_g(gen)
                                                  : static_cast<std::int32_t>(shake(gen));
    }
    return v;
}

// The vector sum of one point as the formula gives it.
std::int32_t formula_vector_sum(const std::int32_t* const rows[3], std::int64_t i, const bool axes[3]) {
    double s = 0;
    for (int k = 0; k < 3; ++k) {
        if (!axes[k]) continue;
        const double v = rows[k][i] / 4096.0;
        s += v * v;
    }
    return to_channel(std::sqrt(s) * 4096.0);
}

struct AxisCase {
    const char* name;
    bool axes[3];
};
constexpr AxisCase kAxisCases[] = {
    {"all axes", {true, true, true}},
    {"x left out", {false, true, true}},
    {"y left out", {true, false, true}},
    {"z alone", {false, false, true}},
    {"no axis", {false, false, false}},
};

// The run over points in vector registers, every width, on points at the
// row ends and inside (runs of every length up to past one register).
TEST(AccelerationLanes, VectorSumRunsEqualThePointFormula) {
    constexpr std::int64_t n = 3001;
    std::vector<std::int32_t> in[6];
    for (int k = 0; k < 6; ++k) in[k] = edge_values(n, 40 + static_cast<unsigned>(k));
    const std::int32_t* sm[3] = {in[0].data(), in[1].data(), in[2].data()};
    const std::int32_t* wk[3] = {in[3].data(), in[4].data(), in[5].data()};
    for (const AxisCase& c : kAxisCases) {
        for (AccelerationLanes lanes : kEveryLanes) {
            std::vector<std::int32_t> out[4];
            for (auto& o : out) o.assign(static_cast<std::size_t>(n), 12345);
            VectorSumRows rows{{sm[0], sm[1], sm[2]},
                               {wk[0], wk[1], wk[2]},
                               out[0].data(),
                               out[1].data(),
                               out[2].data(),
                               out[3].data(),
                               {c.axes[0] ? 1.0 : 0.0, c.axes[1] ? 1.0 : 0.0, c.axes[2] ? 1.0 : 0.0}};
            // Pieces of 1 to 37 points, the last ending at the row's end.
            for (std::int64_t b = 0, len = 1; b < n; b += len, len = len % 37 + 1)
                vector_sum_points(rows, b, std::min(n, b + len), lanes);
            int mismatches = 0;
            for (std::int64_t i = 0; i < n && mismatches < 5; ++i) {
                const std::int32_t s = formula_vector_sum(sm, i, c.axes), w = formula_vector_sum(wk, i, c.axes);
                const std::int32_t want[4] = {s, w, fold_about_1g(s), fold_about_1g(w)};
                for (int r = 0; r < 4; ++r) {
                    if (out[r][static_cast<std::size_t>(i)] == want[r]) continue;
                    ADD_FAILURE() << c.name << ", lanes " << static_cast<int>(lanes) << ": row " << r << " at point "
                                  << i << " is " << out[r][static_cast<std::size_t>(i)] << ", the formula gives "
                                  << want[r];
                    ++mismatches;
                }
            }
        }
    }
}

// The acceleration magnitude of the visualisations is the vector sum of all
// three axes, over every width and run length, saturating at the range's ends.
TEST(AccelerationLanes, MagnitudeEqualsThePointFormula) {
    constexpr std::int64_t n = 2003;
    std::vector<std::int32_t> in[3];
    for (int k = 0; k < 3; ++k) in[k] = edge_values(n, 70 + static_cast<unsigned>(k));
    const std::int32_t* rows[3] = {in[0].data(), in[1].data(), in[2].data()};
    constexpr bool kAll[3] = {true, true, true};
    for (AccelerationLanes lanes : kEveryLanes) {
        std::vector<std::int32_t> out(static_cast<std::size_t>(n), 12345);
        for (std::int64_t b = 0, len = 1; b < n; b += len, len = len % 41 + 1) {
            const std::int64_t e = std::min(n, b + len);
            magnitude_points(e - b, rows[0] + b, rows[1] + b, rows[2] + b, out.data() + b, lanes);
        }
        int mismatches = 0;
        for (std::int64_t i = 0; i < n && mismatches < 5; ++i) {
            const std::int32_t want = formula_vector_sum(rows, i, kAll);
            if (out[static_cast<std::size_t>(i)] == want) continue;
            ADD_FAILURE() << "lanes " << static_cast<int>(lanes) << ": point " << i << " is "
                          << out[static_cast<std::size_t>(i)] << ", the formula gives " << want;
            ++mismatches;
        }
    }
}

// Every width of register gives the family's rows of the basic ones, on a
// run of random values over the whole range with every axis choice; window
// sums within +-2^51 taken as floats through doubles give the floats of the
// sums themselves, as wider windows take them.
TEST(AccelerationLanes, EveryRegisterWidthGivesTheFamilyOfTheFormula) {
    constexpr std::int64_t n = 2600;
    constexpr std::int64_t kNarrow = std::int64_t{1} << 51;
    std::vector<std::int32_t> acc[3];
    std::vector<std::int64_t> sums[3];
    std::mt19937_64 gen(17);
    std::uniform_int_distribution<std::int64_t> any_sum(-kNarrow, kNarrow), small_sum(-50000000, 50000000);
    const std::int64_t edges[] = {kNarrow, -kNarrow, kNarrow - 1, -kNarrow + 1, 0, (1 << 24) + 1, -(1 << 24) - 1,
                                  (std::int64_t{1} << 40) + 3};
    for (int k = 0; k < 3; ++k) {
        acc[k] = edge_values(n, 60 + static_cast<unsigned>(k));
        sums[k].resize(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i) {
            std::int64_t& s = sums[k][static_cast<std::size_t>(i)];
            s = i % 5 == 0   ? any_sum(gen)
                : i % 5 == 1 ? edges[static_cast<std::size_t>(i / 5) % std::size(edges)]
                : i % 5 == 2 ? small_sum(gen)
                             : std::int64_t{9} * acc[k][static_cast<std::size_t>(i)];
        }
    }
    const std::int64_t* const s[3] = {sums[0].data(), sums[1].data(), sums[2].data()};
    const auto family = [&](const AxisCase& c, AccelerationLanes lanes, bool narrow) {
        std::vector<std::int32_t> out(static_cast<std::size_t>(13 * n), -7);
        VedbaFamilyRows rows{};
        for (int k = 0; k < 3; ++k) {
            rows.acc[k] = acc[k].data();
            rows.dynamic[k] = out.data() + k * n;
            rows.squared[k] = out.data() + (3 + k) * n;
            rows.vedba_weight[k] = c.axes[k] ? 1.0f : 0.0f;
            rows.odba_weight[k] = c.axes[(k + 1) % 3] ? 1.0f : 0.0f;
            rows.vesba_weight[k] = c.axes[(k + 2) % 3] ? 1.0f : 0.0f;
        }
        rows.vedba = out.data() + 6 * n;
        rows.odba = out.data() + 7 * n;
        rows.vesba = out.data() + 8 * n;
        rows.animal_g = out.data() + 9 * n;
        rows.width = 9.0f;
        rows.narrow_window = narrow;
        vedba_family_points(rows, 0, n, s, lanes);
        return out;
    };
    for (const AxisCase& c : kAxisCases) {
        // The basic registers with every sum taken as a float directly.
        const std::vector<std::int32_t> want = family(c, AccelerationLanes::basic, false);
        for (AccelerationLanes lanes : kEveryLanes)
            for (bool narrow : {false, true})
                EXPECT_TRUE(family(c, lanes, narrow) == want)
                    << c.name << ", lanes " << static_cast<int>(lanes) << (narrow ? ", narrow" : "");
    }
}

// The vector sums of a whole recomputation, with and without force power,
// equal the formula at every point on one thread and on eight (where they
// run beside the magnetometer's recomputation).
TEST(AccelerationLanes, VectorSumsOfARecomputationEqualTheFormula) {
    constexpr std::int64_t n = 70001;
    struct Case {
        const char* name;
        bool force_power;
        int axes;  // index into kAxisCases
    };
    const Case table[] = {{"all axes", false, 0}, {"y left out", false, 2}, {"force power", true, 0},
                          {"force power, z alone", true, 3}};
    for (const Case& c : table) {
        for (int threads : {1, 8}) {
            testing_support::load_empty_split(n);
            for (int k = 0; k < 3; ++k) {
                const std::vector<std::int32_t> v = edge_values(n, 80 + static_cast<unsigned>(k));
                const std::vector<std::int32_t> m = edge_values(n, 90 + static_cast<unsigned>(k));
                for (std::int64_t i = 0; i < n; ++i) {
                    graph_data.set(ch::acc_decoded_x + k, i, v[static_cast<std::size_t>(i)]);
                    graph_data.set(ch::mag_decoded_x + k, i, m[static_cast<std::size_t>(i)]);
                }
            }
            const bool* axes = kAxisCases[c.axes].axes;
            acc_vec_sum_consists_x_val = axes[0];
            acc_vec_sum_consists_y_val = axes[1];
            acc_vec_sum_consists_z_val = axes[2];
            vecsum_force_power_cb_val = c.force_power;
            vecsum_force_power_mass = 1.5f;
            vecsum_force_power_velocity = 0.75f;
            vecsum_force_power_post_smooth = 9;
            set_point_block_threads(threads);
            reload_set_accel_mag_offsets = true;  // the working acceleration from the decoded
            acc_smoothing_level_adjusted = mag_smoothing_changed = vedba_changed = true;
            recalc_vedba();
            set_point_block_threads(0);

            const std::int32_t* sm[3] = {graph_data.row(ch::acc_smoothed_x), graph_data.row(ch::acc_smoothed_y),
                                         graph_data.row(ch::acc_smoothed_z)};
            const std::int32_t* wk[3] = {graph_data.row(ch::acc_x), graph_data.row(ch::acc_y),
                                         graph_data.row(ch::acc_z)};
            std::vector<std::int32_t> want_smoothed(static_cast<std::size_t>(n)), power(static_cast<std::size_t>(n));
            for (std::int64_t i = 0; i < n; ++i) {
                const std::int32_t s = formula_vector_sum(sm, i, axes);
                power[static_cast<std::size_t>(i)] =
                    to_channel(1.5 * 9.81 * 0.75 * static_cast<double>(fold_about_1g(s) - 4096));
                want_smoothed[static_cast<std::size_t>(i)] = c.force_power ? 0 : s;
            }
            if (c.force_power) {
                // The force power's moving sum over 8 points (i - 4 to i + 3), over 8.
                for (std::int64_t i = 4; i < n - 4; ++i) {
                    std::int64_t sum = 0;
                    for (std::int64_t j = i - 4; j <= i + 3; ++j) sum += power[static_cast<std::size_t>(j)];
                    want_smoothed[static_cast<std::size_t>(i)] =
                        static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, kMin, kMax)) / 8;
                }
            }
            int mismatches = 0;
            for (std::int64_t i = 0; i < n && mismatches < 5; ++i) {
                const std::int32_t w = formula_vector_sum(wk, i, axes);
                const std::int32_t want[4] = {want_smoothed[static_cast<std::size_t>(i)], w,
                                              fold_about_1g(c.force_power ? 0 : want_smoothed[static_cast<std::size_t>(i)]),
                                              fold_about_1g(w)};
                const int channels[4] = {ch::acc_vector_sum_smoothed, ch::acc_vector_sum, 159, 158};
                for (int r = 0; r < 4; ++r) {
                    if (graph_data.at(channels[r], i) == want[r]) continue;
                    ADD_FAILURE() << c.name << ", " << threads << " threads: channel " << channels[r] << " at point "
                                  << i << " is " << graph_data.at(channels[r], i) << ", the formula gives " << want[r];
                    ++mismatches;
                }
            }
        }
    }
}

// A window sum slid along runs of every length from 0 to past several
// registers, over values at the ends of the range, in every register width,
// equals the sum slid one point at a time.
TEST(AccelerationLanes, SlidWindowSumsEqualThoseOfOnePointAtATime) {
    const std::vector<std::int32_t> lead = edge_values(200, 51), trail = edge_values(200, 52);
    for (std::int64_t len = 0; len <= 41; ++len) {
        for (std::int64_t start : {std::int64_t{0}, std::int64_t{1} << 40, -(std::int64_t{5} << 35)}) {
            std::vector<std::int64_t> want(static_cast<std::size_t>(len));
            std::int64_t s = start;
            for (std::int64_t j = 0; j < len; ++j)
                want[static_cast<std::size_t>(j)] = s += static_cast<std::int64_t>(lead[static_cast<std::size_t>(j + 3)]) -
                                                         trail[static_cast<std::size_t>(j + 5)];
            for (AccelerationLanes lanes : kEveryLanes) {
                std::vector<std::int64_t> out(static_cast<std::size_t>(len) + 1, -1);
                const std::int64_t last = slide_window_sum(len, lead.data() + 3, trail.data() + 5, start, out.data(), lanes);
                EXPECT_EQ(last, s) << len << " points, lanes " << static_cast<int>(lanes);
                EXPECT_TRUE(std::equal(want.begin(), want.end(), out.begin())) << len << " points, lanes " << static_cast<int>(lanes);
                EXPECT_EQ(out.back(), -1) << "written past the run";
            }
        }
    }
}

// PPAM in every register width equals the formula at every point: inputs
// below, at and above the minimum, NaN and infinite inputs, and results
// beyond the channel range either way.
TEST(AccelerationLanes, PpamEqualsTheFormula) {
    constexpr std::int64_t n = 3000;
    const std::vector<std::int32_t> vedba = edge_values(n, 21);
    std::mt19937 gen(23);
    std::uniform_real_distribution<double> pitch(-95.0, 95.0), huge(-1e7, 1e7);
    const double specials[] = {-89.0, std::nextafter(-89.0, 0.0), std::nextafter(-89.0, -100.0),
                               std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), 0.0, -0.0};
    std::vector<double> x(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = i % 7 == 0   ? specials[static_cast<std::size_t>(i / 7) % std::size(specials)]
                                         : i % 7 == 1 ? huge(gen)
                                                      : pitch(gen);
    const PpamSettings table[] = {
        {-89, 0, 0, 0, 0, 0},
        {-89, 0.25, 1e-6, -2e-4, 0.01, 0.2},
        {-30, -5e5, 3.0, 2.0, -1.0, 1e6},  // beyond the range either way
    };
    for (const PpamSettings& s : table) {
        for (AccelerationLanes lanes : kEveryLanes) {
            std::vector<std::int32_t> out(static_cast<std::size_t>(n), 99);
            // Runs of 1 to 23 points.
            for (std::int64_t b = 0, len = 1; b < n; b += len, len = len % 23 + 1) {
                const std::int64_t m = std::min(len, n - b);
                ppam_points(m, vedba.data() + b, x.data() + b, s, out.data() + b, lanes);
            }
            int mismatches = 0;
            for (std::int64_t i = 0; i < n && mismatches < 5; ++i) {
                const double xi = x[static_cast<std::size_t>(i)];
                const double sub = xi >= s.minimum ? s.b * xi * xi + s.a * xi * xi * xi + s.c * xi + s.d : s.below_minimum;
                const std::int32_t want = to_channel((vedba[static_cast<std::size_t>(i)] / 4096.0 - sub) * 4096.0);
                if (out[static_cast<std::size_t>(i)] == want) continue;
                ADD_FAILURE() << "lanes " << static_cast<int>(lanes) << ": point " << i << " (input " << xi << ") is "
                              << out[static_cast<std::size_t>(i)] << ", the formula gives " << want;
                ++mismatches;
            }
        }
    }
}

// A row over its divisor, negated or not, in every register width.
TEST(AccelerationLanes, ScaledRowIsEachValueOverTheDivisor) {
    const std::vector<std::int32_t> v = edge_values(1000, 31);
    for (double divisor : {1.0, 500.0, 4096.0, 3.0})
        for (double sign : {1.0, -1.0})
            for (AccelerationLanes lanes : kEveryLanes) {
                std::vector<double> x(v.size(), 7.0);
                scaled_row(static_cast<std::int64_t>(v.size()) - 3, v.data() + 1, sign, divisor, x.data() + 1, lanes);
                for (std::size_t i = 1; i + 2 < v.size(); ++i)
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(x[i]), std::bit_cast<std::uint64_t>(sign * (v[i] / divisor)))
                        << "point " << i << ", divisor " << divisor << ", sign " << sign;
                EXPECT_EQ(x[0], 7.0);
                EXPECT_EQ(x[v.size() - 2], 7.0);
            }
}

// The activity of blocks summed in integers equals the sum of the block in
// point order in double precision, for values at the ends of the range.
TEST(AccelerationLanes, ActivityEqualsTheBlockSumInPointOrder) {
    constexpr std::int64_t n = 100003;
    for (const char* seconds : {"1", "7"}) {
        testing_support::load_empty_split(n);
        // Every other stretch of 1500 points held to +-100000, so that not
        // every block saturates.
        std::vector<std::int32_t> v = edge_values(n, 7);
        for (std::int64_t i = 0; i < n; ++i)
            if ((i / 1500) % 2 == 1) v[static_cast<std::size_t>(i)] %= 100000;
        for (std::int64_t i = 0; i < n; ++i) graph_data.set(ch::vedba, i, v[static_cast<std::size_t>(i)]);
        graph_data.set(ch::activity, n - 1, 77);  // a last part block keeps its value
        channel_controls.activity_tb = seconds;
        channel_controls.freq_det_val = "997";
        calculate_activity();
        const std::int64_t b = 997 * std::atoi(seconds);
        int mismatches = 0;
        for (std::int64_t start = 0; start + b < n && mismatches < 5; start += b) {
            double s = 0;
            for (std::int64_t i = start; i < start + b; ++i) s += v[static_cast<std::size_t>(i)];
            for (std::int64_t i = start; i < start + b; ++i) {
                if (graph_data.at(ch::activity, i) == to_channel(s)) continue;
                ADD_FAILURE() << "blocks of " << b << ": point " << i << " is " << graph_data.at(ch::activity, i)
                              << ", the sum gives " << to_channel(s);
                ++mismatches;
                break;
            }
        }
        EXPECT_EQ(graph_data.at(ch::activity, n - 1), 77);
    }
}

}  // namespace
}  // namespace zark
