// The whole-row heading pass against the single-point quaternion algorithm:
// every channel value of every point must be the same, under every setting
// that changes what the pass reads or writes.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../channels/channel_fixture.h"
#include "core/channel_catalogue.h"
#include "core/fixed_point.h"
#include "core/state.h"
#include "orientation/heading.h"
#include "orientation/heading_lanes.h"
#include "orientation/state.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

// Compares bit patterns rather than float values, so 0.0 and -0.0 count as different and a result
// must match to the last bit.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The lane arctangent and arcsine must return exactly the float the standard library returns,
// first over hand-picked edge values, then over a million random ones.
TEST(HeadingLanes, ArctangentAndArcsineGiveTheLibraryFloats) {
    // Break points of the reductions, axes, signed zeros, tiny and huge ratios.
    const float edges[] = {0.0f,   -0.0f,   1.0f,    -1.0f,   0.4375f, 0.6875f, 1.1875f,  2.4375f,
                           0.5f,   0.975f,  0.9750001f, 1e-30f, 1e30f, 3e-9f,   0x1p25f,  0x1p-29f,
                           -0.5f,  -0.975f, 0.49999997f, 0.99999994f, -0.99999994f, 7.0f, -7.0f};
    // All 23 x 23 = 529 ordered pairs of edge values are tried as (y, x), so every sign, axis and
    // extreme ratio meets every other; ASSERT stops at the first mismatch.
    for (float y : edges)
        for (float x : edges)
            ASSERT_EQ(bits(atan2_lanes(y, x)), bits(std::atan2(y, x))) << "atan2(" << y << ", " << x << ")";
    for (float x : edges) {
        // The arcsine is only checked on [-1, 1], its domain; edges such as 7.0 and 1e30 are
        // skipped.
        if (std::fabs(x) <= 1.0f) { ASSERT_EQ(bits(asin_lanes(x)), bits(std::asin(x))) << "asin(" << x << ")"; }
    }

    std::mt19937 gen(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-40, 40);
    int atan_mismatches = 0, asin_mismatches = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        // The integer division maps exponents -40..40 to -10..10, so each of y and x lies within
        // 2^-10 to 2^10 times a unit value and their ratio spans about 2^-20 to 2^20.
        const float y = std::ldexp(unit(gen), exponent(gen) / 4), x = std::ldexp(unit(gen), exponent(gen) / 4);
        atan_mismatches += bits(atan2_lanes(y, x)) != bits(std::atan2(y, x));
        // Every third argument is scaled by 2^-80 to 2^0 to probe tiny inputs near zero; the rest
        // are uniform over [-1, 1).
        const float s = i % 3 == 0 ? std::ldexp(unit(gen), exponent(gen) - 40) : unit(gen);
        asin_mismatches += bits(asin_lanes(s)) != bits(std::asin(s));
    }
    EXPECT_EQ(atan_mismatches, 0);
    EXPECT_EQ(asin_mismatches, 0);
}

// One setting of everything the pass reads.
struct Setting {
    // Designated initialisers in the settings table must name these fields in declaration order,
    // so a new field must be placed with that in mind.
    const char* what;
    // An axis of -1 leaves that magnetometer axis out, as the "magnetometer axis left out" setting
    // uses.
    std::array<int, 3> mag_axes{0, 1, 2};
    std::array<int, 3> mag_signs{-1, -1, -1};
    int pitch_axis = 0, roll_axis = 1;
    int pitch_sign = 1, roll_sign = 1;
    bool pitch_invert = false;
    bool heave = false;
    double heave_tolerance = 0.2;
    bool normalised_mag = false;
    bool heading_present = true;
    const char* pitch_offset = "0";
    const char* roll_offset = "0";
    std::int64_t edge = 0;  // smoothing width giving the edge band
};

// Copies one setting into the globals and controls the pass reads; the magnetometer smoothing,
// median window and the other flags set at the end are the same for every setting, so only the
// listed fields change between runs.
void apply(const Setting& s) {
    mag_heading_combo1_val = s.mag_axes[0];
    mag_heading_combo2_val = s.mag_axes[1];
    mag_heading_combo3_val = s.mag_axes[2];
    compass_1_neg_val = s.mag_signs[0];
    compass_2_neg_val = s.mag_signs[1];
    compass_3_neg_val = s.mag_signs[2];
    mag_heading_pitch_combo_val = s.pitch_axis;
    mag_heading_roll_combo_val = s.roll_axis;
    compass_4_neg_val = s.pitch_sign;
    compass_5_neg_val = s.roll_sign;
    mag_compass_final_pitch_invert_cb_val = s.pitch_invert;
    heading_heave_1g_correction_cb_val = s.heave;
    heading_heave_1g_correction_tb_val = s.heave_tolerance;
    apply_median_filter_heading_mag_cb_val = s.normalised_mag;
    heading_or_magnetometry_present = s.heading_present;
    orientation_controls.compass_heading_pitch_offset_tb = s.pitch_offset;
    orientation_controls.compass_heading_roll_offset_tb = s.roll_offset;
    orientation_controls.compass_heading_acc_smoothing_slider = static_cast<int>(s.edge);
    channel_controls.magnetometer_smoothing = 0;
    channel_controls.median_filter_window = "0";
    lq = true;
    magnetic_heading_correction = false;
}

// Readings of every kind: tumbling logger, heaving logger (vector sum far
// from 1 g), level and upside down, vertical nose, huge and tiny values, and
// points that cannot be computed (no acceleration, no field, field along
// gravity), some at the start of the computed range.
void write_varied_split(std::int64_t n) {
    load_empty_split(n);
    // The minima are lowered to 0 so the zeros that apply() writes into these two controls lie
    // within their range.
    main_controls().at("compass_heading_acc_smoothing_slider").minimum = 0;
    main_controls().at("magnetometer_smoothing").minimum = 0;
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_int_distribution<int> kind(0, 19);
    for (std::int64_t i = 0; i < n; ++i) {
        std::array<double, 3> a{u(gen), u(gen), u(gen)}, m{u(gen), u(gen), u(gen)};
        // The recorded vector sum is the true length times a factor in [0.4, 1.6), so many points
        // look like heave and the heave reduction has something to act on.
        double sum = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) * (1.0 + 0.6 * u(gen));
        // The first three points always lose their acceleration, so a setting with edge band 0
        // starts its computed range on points that cannot be computed.
        switch (i < 3 ? 0 : kind(gen)) {
            case 0: a = {0, 0, 0}; break;                       // no acceleration
            case 1: m = {0, 0, 0}; break;                       // no field
            case 2: m = {a[0] * 3, a[1] * 3, a[2] * 3}; break;  // field along gravity
            case 3: a = {0, 0, -1}; break;                      // level
            case 4: a = {0, 0, 1}; break;                       // upside down
            case 5: a = {1, 0, 0}; break;                       // nose straight up
            case 6: a = {0, 1, 0}; break;                       // on its side
            case 7: a = {a[0] * 1e-3, a[1] * 1e-3, a[2] * 1e-3}; break;
            case 8: m = {m[0] * 4000, m[1] * 4000, m[2] * 4000}; break;
            case 9: sum = 1.0; break;
            default: break;
        }
        for (int k = 0; k < 3; ++k) {
            graph_data.set(130 + k, i, static_cast<std::int32_t>(a[k] * 4096.0));
            // The smoothed and normalised magnetometer rows carry the same field at different
            // scales (5 and 0.7 times 4096 per unit).
            graph_data.set(ch::mag_smoothed_x + k, i, static_cast<std::int32_t>(m[k] * 4096.0 * 5));
            graph_data.set(ch::mag_normalised_x + k, i, static_cast<std::int32_t>(m[k] * 4096.0 * 0.7));
        }
        graph_data.set(ch::acc_vector_sum, i, static_cast<std::int32_t>(sum * 4096.0));
    }
}

TEST(HeadingLanes, WholeRowPassEqualsTheSinglePointAlgorithmAtEveryPoint) {
    const std::int64_t n = 6000;
    const Setting settings[] = {
        {.what = "defaults"},
        {.what = "offsets and edge band", .pitch_offset = "2.25", .roll_offset = "-7.1", .edge = 40},
        {.what = "offsets beyond the channel range", .pitch_offset = "1e10", .roll_offset = "-1e10"},
        {.what = "signs flipped", .mag_signs = {1, -1, 1}, .pitch_sign = -1, .roll_sign = -1},
        {.what = "axes permuted", .mag_axes = {2, 0, 1}, .pitch_axis = 2, .roll_axis = 0},
        {.what = "final pitch invert", .pitch_invert = true},
        {.what = "heave reduction", .heave = true},
        {.what = "heave reduction, wide tolerance, inverted", .pitch_invert = true, .heave = true,
         .heave_tolerance = 0.45},
        {.what = "normalised magnetometer", .normalised_mag = true},
        {.what = "no heading written", .heading_present = false},
        {.what = "magnetometer axis left out", .mag_axes = {0, -1, 2}},
        {.what = "pitch and roll on one axis", .pitch_axis = 1, .roll_axis = 1, .heave = true},
        {.what = "pitch axis left out", .pitch_axis = -1, .roll_axis = 2, .pitch_invert = true},
    };
    // One split serves every setting; each run of the pass overwrites the same heading, pitch and
    // roll rows.
    write_varied_split(n);
    for (const Setting& s : settings) {
        apply(s);
        // Marks in the channels that the pass must overwrite or clear.
        for (int c : {ch::heading, ch::pitch, ch::roll})
            for (std::int64_t i = 0; i < n; ++i) graph_data.set(c, i, 77);
        calculate_magnetic_heading();
        // The offsets are read back as the pass parsed them, so the "1e10" strings go through the
        // same to_channel conversion in the expected values as in the pass.
        const double pitch_offset = compass_heading_pitch_offset, roll_offset = compass_heading_roll_offset;
        const double last_pitch = compass_heading_pitch, last_roll = compass_heading_roll;
        // Captured before the loop below, because each single-point call writes dcm_3x3 as well.
        const std::array<float, 9> last_dcm = dcm_3x3;

        const std::int64_t d = heading_edge_band();
        ASSERT_EQ(d, s.edge) << s.what;
        float H = 0, P = 0, R = 0;  // a point that cannot be computed keeps the previous one's
        std::array<float, 9> dcm{};
        int failures = 0;
        // Outside [d, n - d) all three channels must be 0; with edge 40 and n 6000 only points 40
        // to 5959 are computed, and the 77 marks elsewhere must have been cleared.
        for (std::int64_t i = 0; i < n; ++i) {
            std::int32_t h = 0, p = 0, r = 0;
            if (i >= d && i < n - d) {
                std::array<float, 4> q{};
                // H, P and R are passed by reference and kept from point to point; a failing point
                // leaves them as they were, and its dcm is not taken.
                if (determine_quaternion_at_left_white_line(i, H, P, R, s.mag_axes[0], s.mag_axes[1], s.mag_axes[2],
                                                            s.pitch_axis, s.roll_axis, q))
                    dcm = dcm_3x3;
                else
                    ++failures;
                // With no heading present the heading channel stays 0, while pitch and roll are
                // still written with their offsets.
                h = s.heading_present ? to_channel(static_cast<double>(H) * 4096.0) : 0;
                p = to_channel((static_cast<double>(P) + pitch_offset) * 500.0);
                r = to_channel((static_cast<double>(R) + roll_offset) * 500.0);
            }
            ASSERT_EQ(graph_data.at(ch::heading, i), h) << s.what << ", point " << i;
            ASSERT_EQ(graph_data.at(ch::pitch, i), p) << s.what << ", point " << i;
            ASSERT_EQ(graph_data.at(ch::roll, i), r) << s.what << ", point " << i;
        }
        // Kinds 0 to 2 are each drawn 1 time in 20, about 900 of the 6000 points, so every setting
        // must meet a good number of failures.
        EXPECT_GT(failures, 100) << s.what << ": the split holds points that cannot be computed";
        // The globals the pass left must be those of the last point the single-point loop handled.
        EXPECT_EQ(last_pitch, P) << s.what;
        EXPECT_EQ(last_roll, R) << s.what;
        EXPECT_EQ(last_dcm, dcm) << s.what;
    }
}

// The same rows run at each register width must give the same ok flags and, at every point that
// succeeded, the same heading, pitch and roll.
TEST(HeadingLanes, EveryWidthOfRegistersGivesTheSameValues) {
    // On a processor without wider registers the runs take the widest loop it has.
    const std::int64_t n = 5000;
    write_varied_split(n);
    std::vector<std::int32_t> zeros(static_cast<std::size_t>(n), 0);
    // The input rows and signs are set directly, with no globals, so only the lane width changes
    // between runs.
    QuaternionRows rows{};
    for (int k = 0; k < 3; ++k) {
        rows.mag[k] = graph_data.row(ch::mag_smoothed_x + k);
        rows.mag_sign[k] = k == 1 ? 1.0f : -1.0f;
    }
    rows.pitch_acc = graph_data.row(130);
    rows.roll_acc = graph_data.row(131);
    rows.third_acc = graph_data.row(132);
    rows.pitch_sign = rows.roll_sign = 1.0f;
    rows.third_sign = -1.0f;
    rows.heave = true;
    rows.acc_sum = graph_data.row(ch::acc_vector_sum);
    rows.heave_low = 0.8f;
    rows.heave_high = 1.2f;
    struct Out {
        std::vector<std::int32_t> h, p, r;
        std::vector<std::uint8_t> ok;
    };
    auto run = [&](LaneWidth w) {
        // The output rows are indexed by point; the ok flags are indexed from the first computed
        // point, so the range [3, n - 4) needs n - 7 of them.
        Out o{std::vector<std::int32_t>(static_cast<std::size_t>(n)), std::vector<std::int32_t>(static_cast<std::size_t>(n)),
              std::vector<std::int32_t>(static_cast<std::size_t>(n)), std::vector<std::uint8_t>(static_cast<std::size_t>(n - 7))};
        quaternion_hpr_lanes(rows, 3, n - 4, 1.25, -0.5, o.h.data(), o.p.data(), o.r.data(), o.ok.data(), w);
        return o;
    };
    const Out basic = run(LaneWidth::basic);
    // Points whose ok flag is clear are not compared; only their flags must agree.
    for (const LaneWidth w : {LaneWidth::at_most_256, LaneWidth::widest}) {
        const Out wider = run(w);
        EXPECT_EQ(basic.ok, wider.ok);
        int differences = 0;
        for (std::size_t i = 3; i + 4 < static_cast<std::size_t>(n); ++i)
            if (basic.ok[i - 3])
                differences += basic.h[i] != wider.h[i] || basic.p[i] != wider.p[i] || basic.r[i] != wider.r[i];
        EXPECT_EQ(differences, 0) << (w == LaneWidth::widest ? "widest" : "256-bit");
    }
}

}  // namespace
}  // namespace zark
