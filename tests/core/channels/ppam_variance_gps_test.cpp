// PPAM, the running variance and the GPS speed channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "channel_fixture.h"
#include "channels/differentials.h"
#include "channels/gps_speed.h"
#include "channels/ppam_variance.h"
#include "core/channel_catalogue.h"
#include "core/fixed_point.h"
#include "gps/geodesy.h"

namespace zark {
namespace {

using namespace testing_support;

// A PPAM formula with every term in use and a minimum pitch that some points fall below.
void set_example_ppam_formula() {
    given_controls()->set_text("pam_ax3_tb", "0.001");
    given_controls()->set_text("pam_bx2_tb", "-0.02");
    given_controls()->set_text("pam_cx_tb", "0.3");
    given_controls()->set_text("pam_d_tb", "1.5");
    given_controls()->set_text("pam_minimum_pitch_tb", "-20");
    given_controls()->set_text("pam_minimum_pitch_vedba_val_tb", "0.25");
}

TEST(Ppam, ZeroCoefficientsGiveSmoothedVedbaAndBelowTheMinimumSubtractsE) {
    struct Case {
        const char* what;
        double x;
        PpamSettings s;
        std::int32_t vedba, expected;
    };
    const Case cases[] = {
        {"zero coefficients, x at the minimum", -89, {}, 4096, 4096},
        {"zero coefficients, x above", 30, {}, 12345, 12345},
        {"below the minimum, e = 0.1", -90, {-89, 0.1, 0, 0, 0, 0}, 4096, 3686},
        {"cubic 1 x^3 + 2 x^2 + 3 x + 4 at x = 1", 1, {-89, 0, 1, 2, 3, 4}, 11 * 4096, 1 * 4096},
        {"cubic at x = -2: -8 + 8 - 6 + 4 = -2", -2, {-89, 0, 1, 2, 3, 4}, 0, 2 * 4096},
    };
    for (const Case& c : cases) {
        std::int32_t out = -1;
        ppam_channel(&c.vedba, &c.x, 1, c.s, &out);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

// Every point of a row gives what the formula gives for that point alone,
// wherever it falls in the row (points are taken two at a time, the last
// one of an odd row alone): inputs on both sides of the minimum and at it,
// NaN and infinite inputs, and results that are NaN, exactly at the ends of
// the channel range, just inside them and past them.
TEST(Ppam, EveryPointOfARowMatchesTheOnePointFormula) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> xs = {-89, -89.0000001, -88.9999, 0, 1e-300, -1e-300, 12.5, -4000, 3000, 1e6, -1e6,
                                    1e103, -1e103, inf, -inf, nan, 2147483647.0 / 4096, -2147483648.0 / 4096};
    const std::vector<std::int32_t> vedbas = {0, 1, -1, 4096, 2147483647, -2147483647 - 1, 123457, -98765};
    const PpamSettings settings[] = {
        {},
        {-89, 0.1, 0.001, -0.02, 0.3, 1.5},
        {-20, -1e300, 1e300, 0, 0, 0},          // the cubic overflows to infinity and to NaN
        {0, 0, 0, 0, 1, 0},                     // x itself: its own value pulled back to the ends of the range
        {-89, nan, 0, 0, 0, nan},               // NaN below the minimum and from the constant
        {-89, 0, 0, 0, 0, -524287.999755859375},  // 2147483647 / 4096 less a little: results just inside the top
    };
    const auto one_point = [](std::int32_t vedba, double x, const PpamSettings& s) {
        const double v = vedba / 4096.0;
        const double sub = x >= s.minimum ? s.b * x * x + s.a * x * x * x + s.c * x + s.d : s.below_minimum;
        return to_channel((v - sub) * 4096.0);
    };
    for (const PpamSettings& s : settings) {
        // Every input beside every VeDBA value, the row one point longer than
        // an even number so that the last point is taken alone.
        std::vector<double> x;
        std::vector<std::int32_t> vedba;
        for (const double xi : xs)
            for (const std::int32_t v : vedbas) x.push_back(xi), vedba.push_back(v);
        x.push_back(xs[1]), vedba.push_back(vedbas[3]);
        for (const std::size_t shift : {std::size_t{0}, std::size_t{1}}) {  // each pair meets each point on either side
            const auto n = static_cast<std::int64_t>(x.size() - shift);
            std::vector<std::int32_t> out(x.size(), -7);
            ppam_channel(vedba.data() + shift, x.data() + shift, n, s, out.data());
            for (std::int64_t i = 0; i < n; ++i) {
                const auto k = static_cast<std::size_t>(i) + shift;
                ASSERT_EQ(out[static_cast<std::size_t>(i)], one_point(vedba[k], x[k], s))
                    << "x " << x[k] << ", VeDBA " << vedba[k] << ", minimum " << s.minimum << ", a " << s.a;
            }
        }
    }
}

TEST(Ppam, ListsHoldTheirEntriesInOrder) {
    ASSERT_EQ(ppam_inputs().size(), 64u);
    ASSERT_EQ(variance_inputs().size(), 55u);
    EXPECT_EQ(ppam_inputs()[39].name, "Pitch smoothed");
    EXPECT_EQ(ppam_inputs()[39].code, ch::pitch_smoothed);
    EXPECT_EQ(ppam_inputs()[39].divisor, 500);
    EXPECT_EQ(ppam_inputs()[53].code, ch::aav);
    EXPECT_EQ(ppam_inputs()[63].name, "Euler Orientation Z");
    EXPECT_EQ(variance_inputs()[48].code, ch::ppam);
    EXPECT_EQ(variance_inputs()[54].name, "Euler Orient Z");
    // Entries 0 to 47 of both lists are those of the differential source table.
    for (std::size_t i = 0; i < 48; ++i) {
        const DifferentialSource& d = differential_sources()[i];
        for (const auto& list : {ppam_inputs(), variance_inputs()}) {
            EXPECT_EQ(list[i].name, d.name) << i;
            EXPECT_EQ(list[i].code, d.code) << i;
            EXPECT_EQ(list[i].divisor, d.divisor) << i;
        }
    }
}

TEST(Ppam, HandlerReadsTheComboAndBoxesAndWritesBothChannels) {
    load_empty_split(100);
    fill(ch::vedba_smoothed, 4096);
    fill(ch::pitch_smoothed, -45 * 500);
    calculate_pam_actual();
    for (std::int64_t i = 0; i < 100; ++i) EXPECT_EQ(graph_data.at(ch::ppam, i), 4096) << i;
    // Smoothed PPAM (width 5): edges 0, inside the same constant.
    EXPECT_EQ(graph_data.at(ch::ppam_smoothed, 0), 0);
    EXPECT_EQ(graph_data.at(ch::ppam_smoothed, 50), 4096);
}

TEST(Ppam, MagnetometerLengthLeavesOutTheHardIronOffsets) {
    load_empty_split(4);
    fill(ch::mag_x, 1000 + 3 * 4096);
    fill(ch::mag_y, -200 + 4 * 4096);
    fill(ch::mag_z, 50);
    magxoff = 1000, magyoff = -200, magzoff = 50;
    const auto x = activity_input_values(ppam_inputs()[2], 4);
    magxoff = magyoff = magzoff = 0;
    EXPECT_DOUBLE_EQ(x[0], 5.0);
}

// PPAM computed again with nothing it reads or writes changed keeps the rows
// it wrote (and does not compute); any change to an input row, an output row,
// a box, the input choice, the smoothing or the split's length makes it
// compute, and the rows then hold what a first computation gives.
TEST(Ppam, ComputesAgainOnlyWhenSomethingItReadsOrWritesChanged) {
    constexpr std::int64_t n = 3001;
    const auto position = [](int code) {
        for (std::size_t k = 0; k < ppam_inputs().size(); ++k)
            if (ppam_inputs()[k].code == code) return static_cast<int>(k);
        return -1;
    };
    struct Case {
        const char* what;
        int input;  // the input's code, or -1 for a differential row
        void (*change)();
        bool computes;
        bool alters = computes;  // the change alters the rows PPAM writes
    };
    const Case cases[] = {
        {"nothing", ch::pitch_smoothed, [] {}, false},
        {"a box read again with the same value", ch::pitch_smoothed, [] { given_controls()->set_text("pam_cx_tb", "0.3"); }, false},
        {"smoothed VeDBA", ch::pitch_smoothed, [] { graph_data.set(ch::vedba_smoothed, 1500, 77777); }, true},
        {"the input row", ch::pitch_smoothed, [] { graph_data.set(ch::pitch_smoothed, 1500, -12345); }, true},
        {"the input row, taken and left alone", ch::pitch_smoothed, [] { (void)graph_data.row(ch::pitch_smoothed); }, true, false},
        {"a magnetometer row of a length input", 202, [] { graph_data.set(ch::mag_y, 20, 999); }, true},
        {"the hard-iron offsets of the magnetometer length", 202, [] { magyoff = 77; }, true},
        {"the PPAM row", ch::pitch_smoothed, [] { graph_data.set(ch::ppam, 1500, 1); }, true},
        {"the smoothed PPAM row", ch::pitch_smoothed, [] { graph_data.set(ch::ppam_smoothed, 1500, 1); }, true},
        {"minimum", ch::pitch_smoothed, [] { given_controls()->set_text("pam_minimum_pitch_tb", "-10"); }, true},
        {"below minimum", ch::pitch_smoothed, [] { given_controls()->set_text("pam_minimum_pitch_vedba_val_tb", "0.5"); }, true},
        {"a", ch::pitch_smoothed, [] { given_controls()->set_text("pam_ax3_tb", "0.002"); }, true},
        {"b", ch::pitch_smoothed, [] { given_controls()->set_text("pam_bx2_tb", "-0.01"); }, true},
        {"c", ch::pitch_smoothed, [] { given_controls()->set_text("pam_cx_tb", "0.4"); }, true},
        {"d", ch::pitch_smoothed, [] { given_controls()->set_text("pam_d_tb", "2"); }, true},
        {"a box that is not a number", ch::pitch_smoothed, [] { given_controls()->set_text("pam_d_tb", "x"); }, true},
        {"the input choice", ch::pitch_smoothed, [] { given_controls()->set_value("ppam_combo", 0); }, true},
        {"inverted", ch::pitch_smoothed, [] { given_controls()->set_value("ppam_invert_cb", 1); }, true},
        {"smoothing width", ch::pitch_smoothed, [] { given_controls()->set_text("ppam_smoothing_tb", "9"); }, true},
        {"smoothing passes", ch::pitch_smoothed, [] { _3d_2d_amp_offs_sliders[passes_row::ppam_smoothed][31] = 2.0f; }, true},
        {"split length", ch::pitch_smoothed, [] { target_events = n - 1000; }, true},
        {"the whole matrix allocated again", ch::pitch_smoothed, [] {
             std::vector<std::vector<std::int32_t>> rows;
             for (int c = 0; c < graph_data.channels(); ++c)
                 rows.emplace_back(std::as_const(graph_data).row(c), std::as_const(graph_data).row(c) + n);
             graph_data.release();
             ASSERT_TRUE(graph_data.allocate(n));
             for (int c = 0; c < graph_data.channels(); ++c)
                 if (c != ch::ppam && c != ch::ppam_smoothed) std::copy(rows[c].begin(), rows[c].end(), graph_data.row(c));
         }, true},
        {"nothing, input a differential row", -1, [] {}, true, false},
    };
    // The split every case starts from: its rows, the boxes and the input.
    const auto set_up = [&](const Case& c) {
        load_empty_split(n);
        std::mt19937 random(11);
        std::uniform_int_distribution<std::int32_t> value(-40000, 40000);
        for (int row : {ch::vedba_smoothed, ch::pitch_smoothed, ch::mag_x, ch::mag_y, ch::mag_z})
            for (std::int64_t i = 0; i < n; ++i) graph_data.set(row, i, value(random));
        magxoff = 100, magyoff = -20, magzoff = 5;
        set_example_ppam_formula();
        // A differential entry follows the 64 inputs in the list.
        std::vector<std::string>& items = given_controls()->at("ppam_combo").items;
        items.resize(ppam_inputs().size());
        if (c.input < 0) items.push_back("Diff 1");
        given_controls()->set_value("ppam_combo", c.input < 0 ? 64 : position(c.input));
        ASSERT_EQ(given_controls()->value("ppam_combo"), c.input < 0 ? 64 : position(c.input));
    };
    // The rows over the split (past its end they keep what they held).
    const auto rows_of = [] {
        std::vector<std::int32_t> v;
        for (int row : {ch::ppam, ch::ppam_smoothed})
            for (std::int64_t i = 0; i < target_events; ++i) v.push_back(graph_data.at(row, i));
        return v;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What a first computation after the change gives.
        set_up(c);
        c.change();
        const std::uint64_t first = ppam_computation_count();
        calculate_pam_actual();
        ASSERT_EQ(ppam_computation_count(), first + 1);
        const std::vector<std::int32_t> want = rows_of();
        // Computed, then computed again after the change.
        set_up(c);
        calculate_pam_actual();
        c.change();
        // The case alters what the rows should hold, so a wrong skip would show.
        if (c.alters) {
            EXPECT_FALSE(rows_of() == want);
        }
        const std::uint64_t count = ppam_computation_count();
        const int redraws = later_step_counts().run(LaterStep::redraw);
        const int rebuilds = later_step_counts().run(LaterStep::rebuild_visualisations);
        calculate_pam_actual();
        EXPECT_EQ(ppam_computation_count() - count, c.computes ? 1u : 0u);
        EXPECT_TRUE(rows_of() == want);
        // The step's follow-ups run either way.
        EXPECT_EQ(later_step_counts().run(LaterStep::redraw), redraws + 1);
        EXPECT_EQ(later_step_counts().run(LaterStep::rebuild_visualisations), rebuilds + 1);
    }
    _3d_2d_amp_offs_sliders[passes_row::ppam_smoothed][31] = 1.0f;
    given_controls()->at("ppam_combo").items.resize(ppam_inputs().size());
    magxoff = magyoff = magzoff = 0;
    graph_data.release();
}

// The handlers over a split longer than a thread's share, against the
// formulas worked one point at a time: vector lengths (the magnetometer's
// without its offsets), a channel over its divisor, a differential row not
// processed (0 everywhere), each plain and inverted, and the variance of the
// same inputs. Every value must be the same to the last bit.
TEST(PpamAndVariance, HandlersGiveThePointByPointValuesForEveryKindOfInput) {
    constexpr std::int64_t n = 70001;
    load_empty_split(n);
    std::mt19937 random(5);
    std::uniform_int_distribution<std::int32_t> value(-300000, 300000);
    for (int c : {ch::acc_x, ch::acc_y, ch::acc_z, ch::mag_x, ch::mag_y, ch::mag_z, ch::pitch_smoothed,
                  ch::vedba_smoothed})
        for (std::int64_t i = 0; i < n; ++i) graph_data.set(c, i, i % 1000 == 7 ? 0 : value(random));
    magxoff = 1000, magyoff = -200, magzoff = 50;
    set_example_ppam_formula();
    const auto position = [](int code) {
        for (std::size_t k = 0; k < ppam_inputs().size(); ++k)
            if (ppam_inputs()[k].code == code) return static_cast<int>(k);
        return -1;
    };
    const auto input = [&](int k, std::int64_t i) -> double {
        if (k >= static_cast<int>(ppam_inputs().size())) return 0.0;
        const ActivityInput& in = ppam_inputs()[static_cast<std::size_t>(k)];
        if (in.code == 200 || in.code == 202) {
            const int first = in.code == 200 ? ch::acc_x : ch::mag_x;
            const double off[3] = {in.code == 202 ? double(magxoff) : 0.0, in.code == 202 ? double(magyoff) : 0.0,
                                   in.code == 202 ? double(magzoff) : 0.0};
            const double a = graph_data.at(first, i) - off[0], b = graph_data.at(first + 1, i) - off[1],
                         c = graph_data.at(first + 2, i) - off[2];
            return std::sqrt(a * a + b * b + c * c) / in.divisor;
        }
        return graph_data.at(in.code, i) / in.divisor;
    };
    for (const int k : {position(200), position(202), position(ch::pitch_smoothed), 64}) {
        ASSERT_GE(k, 0);
        for (const bool invert : {false, true}) {
            SCOPED_TRACE(testing::Message() << "input " << k << (invert ? ", inverted" : ""));
            given_controls()->set_value("ppam_combo", k);
            given_controls()->set_value("ppam_invert_cb", invert ? 1 : 0);
            calculate_pam_actual();
            std::int64_t differing = 0;
            for (std::int64_t i = 0; i < n; ++i) {
                double x = input(k, i);
                if (invert) x = -x;
                const double v = graph_data.at(ch::vedba_smoothed, i) / 4096.0;
                const double sub = x >= -20 ? -0.02 * x * x + 0.001 * x * x * x + 0.3 * x + 1.5 : 0.25;
                if (graph_data.at(ch::ppam, i) != to_channel((v - sub) * 4096.0)) ++differing;
            }
            EXPECT_EQ(differing, 0);
            if (k >= static_cast<int>(variance_inputs().size()) || invert) continue;
            std::vector<double> x(n);
            for (std::int64_t i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = input(k, i);
            // A narrow window and one wider than the blocks the variance is cut into.
            for (const int width : {31, 65600}) {
                given_controls()->set_value("variance_combo", k);
                given_controls()->set_text("variance_width_tb", std::to_string(width));
                create_user_variance_channel_actual();
                std::vector<std::int32_t> want(n, -1);
                variance_channel(x.data(), n, width, want.data());
                differing = 0;
                for (std::int64_t i = 0; i < n; ++i)
                    if (graph_data.at(ch::variance, i) != want[static_cast<std::size_t>(i)]) ++differing;
                EXPECT_EQ(differing, 0) << "width " << width;
            }
        }
    }
    magxoff = magyoff = magzoff = 0;
    graph_data.release();
}

TEST(Variance, TableOfWindows) {
    struct Case {
        const char* what;
        std::vector<double> x;
        int width;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"constant", {3, 3, 3, 3, 3, 3}, 4, {0, 0, 0, 0, 0, 0}},
        {"+-1 g, W = 2", {1, -1, 1, -1, 1, -1}, 2, {0, 4096, 4096, 4096, 4096, 0}},
        {"W below 2 counts as 2", {1, -1, 1, -1}, 1, {0, 4096, 4096, 0}},
        {"W = 3 uses two points", {0, 2, 0, 2, 0}, 3, {0, 4096, 4096, 4096, 0}},
        {"W = 4 over 0 0 2 2", {0, 0, 2, 2, 0, 0}, 4, {0, 0, 4096, 4096, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> out(c.x.size(), -1);
        variance_channel(c.x.data(), static_cast<std::int64_t>(c.x.size()), c.width, out.data());
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

// Every point of the running variance is what one point at a time gives:
// sums slid along each block of 65,536 points about the block's first value,
// then the variance of the point. Rows of several blocks whose points run
// out mid-block, with stretches that are constant (tiny negative variances
// held at 0), huge (variances past the channel range), NaN and infinite.
TEST(Variance, EveryPointMatchesTheOnePointSums) {
    constexpr std::int64_t kBlock = 1 << 16;
    const auto one_point = [](const std::vector<double>& x, int width) {
        const auto n = static_cast<std::int64_t>(x.size());
        const std::int64_t half = std::max(width, 2) / 2, count = 2 * half;
        std::vector<std::int32_t> out(x.size(), 0);
        for (std::int64_t begin = half; begin < n - half; begin += kBlock) {
            const std::int64_t end = std::min(n - half, begin + kBlock);
            const double ref = x[static_cast<std::size_t>(begin - half)];
            double s1 = 0, s2 = 0;
            for (std::int64_t j = begin - half; j < begin + half; ++j) {
                const double d = x[static_cast<std::size_t>(j)] - ref;
                s1 += d;
                s2 += d * d;
            }
            for (std::int64_t i = begin; i < end; ++i) {
                if (i > begin) {
                    const double in = x[static_cast<std::size_t>(i + half - 1)] - ref;
                    const double gone = x[static_cast<std::size_t>(i - half - 1)] - ref;
                    s1 += in - gone;
                    s2 += in * in - gone * gone;
                }
                const double mean = s1 / static_cast<double>(count);
                out[static_cast<std::size_t>(i)] = to_channel(std::max(0.0, s2 / static_cast<double>(count) - mean * mean) * 4096.0);
            }
        }
        return out;
    };
    const std::int64_t n = 3 * kBlock + 1237;
    std::vector<double> x(static_cast<std::size_t>(n));
    std::mt19937 random(17);
    std::normal_distribution<double> noise(0.0, 3.0);
    for (std::int64_t i = 0; i < n; ++i) {
        double v = 1000.0 + noise(random);
        if (i % 20000 < 300) v = 0.1;                                   // constant
        else if (i % 20000 < 400) v = (i % 2 ? 1e6 : -1e6) + noise(random);  // past the range
        else if (i == 70001) v = std::numeric_limits<double>::quiet_NaN();
        else if (i == 140001) v = std::numeric_limits<double>::infinity();
        x[static_cast<std::size_t>(i)] = v;
    }
    for (const int width : {1, 2, 7, 31, 1000, 65537}) {
        std::vector<std::int32_t> got(x.size(), -1);
        variance_channel(x.data(), n, width, got.data());
        const std::vector<std::int32_t> want = one_point(x, width);
        std::int64_t differing = 0, first = -1;
        for (std::int64_t i = 0; i < n; ++i)
            if (got[static_cast<std::size_t>(i)] != want[static_cast<std::size_t>(i)]) {
                if (first < 0) first = i;
                ++differing;
            }
        EXPECT_EQ(differing, 0) << "width " << width << ", first at " << first;
        // The edges reach both ends of the channel range and 0.
        if (width == 31) {
            EXPECT_NE(std::find(want.begin(), want.end(), std::numeric_limits<std::int32_t>::max()), want.end());
            EXPECT_GT(std::count(want.begin() + 20, want.begin() + 250, 0), 200);
        }
    }
}

TEST(Variance, SlidingSumsMatchTwoPassVarianceOverLongRows) {
    const std::int64_t n = 200000;
    std::vector<double> x(n);
    unsigned s = 3;
    for (auto& v : x) {
        s = s * 1103515245u + 12345u;
        v = 1000.0 + ((s >> 8) % 10000) / 4096.0;  // a large offset: the sums must not lose the spread
    }
    for (int w : {2, 20, 1000}) {
        std::vector<std::int32_t> out(n);
        variance_channel(x.data(), n, w, out.data());
        for (std::int64_t i = w / 2; i < n - w / 2; i += 4999) {
            double m = 0, q = 0;
            for (std::int64_t j = i - w / 2; j < i + w / 2; ++j) m += x[j];
            m /= 2 * (w / 2);
            for (std::int64_t j = i - w / 2; j < i + w / 2; ++j) q += (x[j] - m) * (x[j] - m);
            EXPECT_NEAR(out[i], q / (2 * (w / 2)) * 4096.0, 1.0) << "w " << w << " at " << i;
        }
    }
}

TEST(GpsSpeed, FixesPairAsOneTwoThreeFourAndEqualTimesAreSkipped) {
    // Fixes 1 to 5 on the equator, 0.001 degrees apart, 10 s apart; fix 4 at fix 3's time.
    const std::vector<double> lon = {0, 0.001, 0.003, 0.006, 0.010}, lat = {0, 0, 0, 0, 0};
    const std::vector<double> t = {0, 10, 20, 20, 40};
    // Fix number of each point: 0 0 1 1 2 2 3 3 4 4 5 5
    const std::vector<std::int32_t> fix = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    const auto n = static_cast<std::int64_t>(fix.size());
    std::vector<std::int32_t> out(n, -1);
    gps_speed_channel(fix.data(), n, lon, lat, t, 1, out.data());
    const std::int32_t v12 = to_channel(long_lat_to_distance(0, 0, 0.001, 0) / 10.0 * 4096.0);
    EXPECT_GT(v12, 0);
    // Pair (1, 2) over points 2 ... 4; pair (3, 4) has no time between: skipped; then (5, -) ends.
    EXPECT_EQ(out, (std::vector<std::int32_t>{0, 0, v12, v12, v12, 0, 0, 0, 0, 0, 0, 0}));

    // Step 2 pairs (1, 3), then (5, 7): only the first exists.
    std::vector<std::int32_t> out2(n, -1);
    gps_speed_channel(fix.data(), n, lon, lat, t, 2, out2.data());
    const std::int32_t v13 = to_channel(long_lat_to_distance(0, 0, 0.003, 0) / 20.0 * 4096.0);
    EXPECT_EQ(out2, (std::vector<std::int32_t>{0, 0, v13, v13, v13, v13, v13, 0, 0, 0, 0, 0}));

    // Pair (3, 4) with a time between them.
    std::vector<double> t2 = {0, 10, 20, 30, 40};
    gps_speed_channel(fix.data(), n, lon, lat, t2, 1, out.data());
    const std::int32_t v34 = to_channel(long_lat_to_distance(0, 0.003, 0, 0.006) / 10.0 * 4096.0);
    // The pair (3, 4) starts where (1, 2) ended: points 4 ... 8.
    EXPECT_EQ(out[3], v12);
    EXPECT_EQ(out[4], v34);
    EXPECT_EQ(out[8], v34);
    EXPECT_EQ(out[9], 0);
}

TEST(GpsSpeed, SmoothingTableEvenAndOddWindows) {
    const std::vector<std::int32_t> v = {10, 20, 30, 40, 50, 60};
    std::vector<std::int32_t> out(6, -1);
    smooth_gps_speed(v.data(), 6, 4, out.data());  // i = 2, 3: sums over i-2 ... i+1
    EXPECT_EQ(out, (std::vector<std::int32_t>{0, 0, 25, 35, 0, 0}));
    smooth_gps_speed(v.data(), 6, 3, out.data());  // i = 1 ... 3: sums over i-1 ... i+1
    EXPECT_EQ(out, (std::vector<std::int32_t>{0, 20, 30, 40, 0, 0}));
}

TEST(GpsSpeed, WindowSetTwiceEqualsOnce) {
    load_empty_split(50);
    for (std::int64_t i = 0; i < 50; ++i) graph_data.set(ch::gps_speed_between_fixes, i, static_cast<std::int32_t>(i * 7));
    gps_mean_velocity_window_button_Click();
    std::vector<std::int32_t> once(graph_data.row(ch::gps_speed_smoothed), graph_data.row(ch::gps_speed_smoothed) + 50);
    gps_mean_velocity_window_button_Click();
    std::vector<std::int32_t> twice(graph_data.row(ch::gps_speed_smoothed), graph_data.row(ch::gps_speed_smoothed) + 50);
    EXPECT_EQ(once, twice);
    EXPECT_EQ(once[10], (63 + 70 + 77) / 3);
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

using namespace testing_support;

TEST(Variance, HandlerReadsComboAndWidthAndRefusesWidthsBelowTwo) {
    load_empty_split(60);
    for (std::int64_t i = 0; i < 60; ++i) graph_data.set(ch::pitch, i, i % 2 ? 500 : -500);  // +-1 degree
    set_given_value("variance_combo", 38);  // "Pitch"
    struct Case {
        const char* box;
        const char* after;
        std::int32_t at_30;
    };
    for (const Case& c : {Case{"2", "2", 4096}, Case{"1", "20", 4096}, Case{"wide", "20", 4096}, Case{"10", "10", 4096}}) {
        set_given_text("variance_width_tb", c.box);
        create_user_variance_channel_actual();
        EXPECT_EQ(given_text("variance_width_tb", ""), c.after) << c.box;
        EXPECT_EQ(graph_data.at(ch::variance, 30), c.at_30) << c.box;
        EXPECT_EQ(graph_data.at(ch::variance, 0), 0) << c.box;
    }
    // The smoothed copy of a constant variance inside its edges.
    EXPECT_EQ(graph_data.at(ch::variance_smoothed, 30), 4096);
}


TEST(GpsMedian, WindowFromTheBoxIsOddAndHeldToThreeTo199) {
    struct Case {
        const char* box;
        int width;
    };
    for (const Case& c : {Case{"abc", 7}, Case{"", 7}, Case{"2.5", 7}, Case{"8", 9}, Case{"5", 5}, Case{"1", 3},
                          Case{"-4", 3}, Case{"198", 199}, Case{"199", 199}, Case{"500", 199}})
        EXPECT_EQ(gps_median_window_from_text(c.box), c.width) << c.box;
}

// The GPS page's median filter recomputes the pressure and magnetometer
// medians with its own window, written back into its box and slider and into
// the pressure page's median window; the spike of width one goes.
TEST(GpsMedian, RecomputesTheFourMediansAndWritesTheWindowBack) {
    load_empty_split(9);
    const std::int32_t spike[9] = {0, 0, 0, 0, 100, 0, 0, 0, 0};
    for (int c : {ch::pressure, ch::mag_x, ch::mag_y, ch::mag_z})
        for (std::int64_t i = 0; i < 9; ++i) graph_data.set(c, i, spike[i] + c);
    set_given_text("gps_mean_velocity_median_window_tb", "4");
    gps_mean_velocity_median_filter_actual();
    EXPECT_EQ(given_text("gps_mean_velocity_median_window_tb", ""), "5");
    EXPECT_EQ(given_value("gps_mean_velocity_median_window_slider", 0), 5);
    EXPECT_EQ(channel_controls.median_filter_window.get(), "5");
    const int sources[4] = {ch::pressure, ch::mag_x, ch::mag_y, ch::mag_z};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(graph_data.at(ch::pressure_median + k, 4), sources[k]) << k;
        EXPECT_EQ(graph_data.at(ch::pressure_median + k, 1), 0) << "edge " << k;
    }
}

// The display scale of PPAM: the box's whole number, 1 when it is not one.
TEST(Ppam, DisplayScaleBoxTable) {
    load_empty_split(4);
    struct Case {
        const char* box;
        int scale;
    };
    for (const Case& c : {Case{"100", 100}, Case{"250", 250}, Case{"1.5", 1}, Case{"x", 1}, Case{"-3", -3}}) {
        set_given_text("pam_amplitude_scale_tb", c.box);
        EXPECT_TRUE(ppam_box_changed("pam_amplitude_scale_tb"));
        EXPECT_EQ(pam_amplitude_scale_tb_val, c.scale) << c.box;
    }
    EXPECT_FALSE(ppam_box_changed("pam_ax3_tb"));
    pam_amplitude_scale_tb_val = 100;
}

}  // namespace
}  // namespace zark
