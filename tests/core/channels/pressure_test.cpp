// Pressure channels, the running medians and the speed sensor: hand-computed
// tables, a reference median that sorts every window, and the pressure
// controls' handlers over a loaded split.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "channels/median_filter.h"
#include "channels/pressure.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/fixed_point.h"
#include "core/state.h"
#include "core/display_state.h"
#include "core/smoothing.h"
#include "channel_fixture.h"
#include "support/sanitizer_sizes.h"
#include "ui/control_table.h"
#include "orientation/mag_offsets.h"

namespace zark {
namespace {

using testing_support::fill;
using testing_support::load_empty_split;

std::vector<std::int32_t> median_of(const std::vector<std::int32_t>& src, int w, int blocks = 0) {
    std::vector<std::int32_t> out(src.size(), -1);
    running_median(src.data(), static_cast<std::int64_t>(src.size()), w, out.data(), blocks);
    return out;
}

TEST(RunningMedian, HandComputedRows) {
    struct Case {
        std::vector<std::int32_t> src;
        int w;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 100, 0, 0, 0}, 3, {0, 0, 0, 0, 0, 0, 0}},     // the spike is gone
        {{5, -3, 8, 100, 2, 7, 1}, 1, {5, -3, 8, 100, 2, 7, 1}},  // width 1: the identity
        {{1, 9, 2, 8, 3, 7, 4}, 3, {0, 2, 8, 3, 7, 4, 0}},        // edges of w/2 points are 0
        {{1, 9, 2, 8, 3, 7, 4}, 5, {0, 0, 3, 7, 4, 0, 0}},
        {{4, 4, 4, 1, 4, 4}, 7, {0, 0, 0, 0, 0, 0}},              // wider than the row: all 0
    };
    for (const Case& c : cases) EXPECT_EQ(median_of(c.src, c.w), c.expected) << "w = " << c.w;
}

std::vector<std::int32_t> sorted_window_medians(const std::vector<std::int32_t>& src, int w) {
    std::vector<std::int32_t> ref(src.size(), 0), win(static_cast<std::size_t>(w));
    const std::size_t h = static_cast<std::size_t>(w / 2);
    for (std::size_t i = h; i + h < src.size(); ++i) {
        std::copy(src.begin() + static_cast<long>(i - h), src.begin() + static_cast<long>(i + h + 1), win.begin());
        std::sort(win.begin(), win.end());
        ref[i] = win[h];
    }
    return ref;
}

// Widths on both sides of each way of computing the median (the middle of
// three, the min/max network up to 31 points, ranks beyond), over rows of
// few repeated values, of values over the whole 32-bit range, of only the
// extreme values, ascending and descending runs, and rows from one point
// longer than the window to a few lanes of eight points longer.
TEST(RunningMedian, EqualsASortOfEveryWindow) {
    std::mt19937 gen(5);
    std::uniform_int_distribution<std::int32_t> few(-3, 3), wide(-2'000'000'000, 2'000'000'000);
    std::uniform_int_distribution<int> coin(0, 1);
    for (int w : {1, 3, 5, 7, 9, 15, 29, 31, 33, 301}) {
        for (bool repeats : {true, false}) {
            std::vector<std::int32_t> src(2000);
            for (auto& v : src) v = repeats ? few(gen) : wide(gen);
            const auto ref = sorted_window_medians(src, w);
            // One window over the row, and windows of their own over blocks
            // (block edges nearer than a window to each other included).
            for (int blocks : {0, 1, 3, 7, 1000})
                EXPECT_EQ(median_of(src, w, blocks), ref)
                    << "w = " << w << ", blocks " << blocks << (repeats ? " with repeats" : "");
        }
        struct Row {
            const char* kind;
            std::vector<std::int32_t> values;
        };
        std::vector<Row> rows;
        std::vector<std::int32_t> extremes(500), runs(500), equal(500, 42);
        for (auto& v : extremes) v = coin(gen) ? INT32_MIN : INT32_MAX;
        extremes[250] = 0;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            // Runs of 40 points up, then 40 down, with steps at the far ends
            // of the 32-bit range between them.
            const auto k = static_cast<std::int32_t>(i % 40);
            runs[i] = (i / 40) % 2 == 0 ? INT32_MIN + k : INT32_MAX - k;
        }
        rows.push_back({"extremes", extremes});
        rows.push_back({"runs", runs});
        rows.push_back({"equal", equal});
        for (int extra : {0, 1, 2, 7, 8, 9, 17}) {
            std::vector<std::int32_t> s(static_cast<std::size_t>(w + extra));
            for (auto& v : s) v = wide(gen);
            rows.push_back({"just longer than the window", s});
        }
        for (const Row& r : rows)
            for (int blocks : {0, 1, 3})
                EXPECT_EQ(median_of(r.values, w, blocks), sorted_window_medians(r.values, w))
                    << "w = " << w << ", " << r.kind << " (" << r.values.size() << " points), blocks " << blocks;
    }
}

// Rows longer than the stretches the filter ranks at a time (a few thousand
// points), so windows cross from one stretch into the next: a drifting noisy
// row like a pressure record, a rising and a falling ramp, and a row of a few
// repeated values, and a row whose even and odd points lie far apart, so that
// the median jumps across thousands of ranks absent from the window.
TEST(RunningMedian, LongRowsEqualASortOfEveryWindow) {
    // The reference sorts every window: under the sanitizers a quarter of
    // the rows still holds five of the widest windows and jumps across
    // thousands of ranks.
    constexpr std::size_t kPoints = test::full_or_sanitized<std::size_t>(40'000, 10'000);
    std::mt19937 gen(17);
    std::normal_distribution<double> noise(0, 3000);
    std::uniform_int_distribution<std::int32_t> few(0, 2);
    std::vector<std::vector<std::int32_t>> rows(5, std::vector<std::int32_t>(kPoints));
    double level = 101'300'000;
    for (std::size_t i = 0; i < kPoints; ++i) {
        level += noise(gen) * 0.05;
        rows[0][i] = static_cast<std::int32_t>(level + noise(gen));
        rows[1][i] = static_cast<std::int32_t>(i) * 7 - 100'000;
        rows[2][i] = 2'000'000'000 - static_cast<std::int32_t>(i) * 50'000;
        rows[3][i] = few(gen);
        rows[4][i] = static_cast<std::int32_t>(i % 2 == 0 ? i : 1'000'000 + i);
    }
    for (int w : {5, 301, 2001}) {
        const std::size_t h = static_cast<std::size_t>(w / 2);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto& src = rows[r];
            std::vector<std::int32_t> ref(src.size(), 0), win(static_cast<std::size_t>(w));
            for (std::size_t i = h; i + h < src.size(); ++i) {
                std::copy(src.begin() + static_cast<long>(i - h), src.begin() + static_cast<long>(i + h + 1), win.begin());
                std::nth_element(win.begin(), win.begin() + static_cast<long>(h), win.end());
                ref[i] = win[h];
            }
            for (int blocks : {0, 1, 5}) EXPECT_EQ(median_of(src, w, blocks), ref) << "w = " << w << ", row " << r << ", blocks " << blocks;
        }
    }
}

TEST(RunningMedian, WindowFromTheBox) {
    const std::pair<const char*, int> cases[] = {{"8", 9}, {"7", 7}, {"1", 1}, {"0", 1}, {"-4", 1},
                                                 {"seven", 7}, {"", 7}, {"2.5", 7}};
    for (auto [text, w] : cases) {
        const MedianWindow m = median_window_from_text(text);
        EXPECT_EQ(m.width, w) << text;
        EXPECT_EQ(m.text, std::to_string(w)) << text;
    }
}

TEST(PressureChannelFormulas, AltitudeInCentimetres) {
    const struct {
        double p, p0;
        int expected, tolerance;
    } cases[] = {
        {1000e5, 1000, 0, 0},       // at the ground pressure
        {990e5, 1000, 8470, 1},     // 1 % below it
        {1013.25e5, 1013.25, 0, 0}, // a ground pressure with a fraction
        {990e5, 0, 0, 0},           // no ground pressure: no altitude (not NaN cast to int)
        {990e5, -5, 0, 0},
        {0, 1000, 0, 0},            // no pressure
        {-10, 1000, 0, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(altitude_cm(c.p, c.p0), c.expected, c.tolerance) << c.p << " " << c.p0;
}

// The range over rows longer than a thread's share, against a walk over the
// points: extremes in the first, a middle and the last block, the last point
// (never counted) above and below them all, and rows of one and two points.
// The offset taken off at load reaches every point.
TEST(PressureChannelFormulas, RangeOfLongRowsAndTheLoadOffset) {
    std::mt19937 random(17);
    std::uniform_int_distribution<std::int32_t> value(-50000, 50000);
    struct Case {
        const char* what;
        std::int64_t n;
        std::int64_t low_at, high_at;
    };
    const Case cases[] = {
        {"one point", 1, 0, 0},
        {"two points", 2, 0, 1},
        {"extremes at the ends of the counted points", 200001, 0, 199999},
        {"extremes inside", 200001, 123457, 77},
        {"extremes in one block", 200001, 150000, 150001},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> p(static_cast<std::size_t>(c.n));
        for (auto& v : p) v = value(random);
        p[static_cast<std::size_t>(c.low_at)] = -900000;
        p[static_cast<std::size_t>(c.high_at)] = 900000;
        if (c.n > 2) p.back() = (c.n % 2) ? 2000000 : -2000000;
        std::int32_t lo = p[0], hi = p[0];
        for (std::int64_t i = 0; i + 1 < c.n; ++i) lo = std::min(lo, p[static_cast<std::size_t>(i)]), hi = std::max(hi, p[static_cast<std::size_t>(i)]);
        const PressureRange r = pressure_range(p.data(), c.n);
        EXPECT_EQ(r.min, lo) << c.what;
        EXPECT_EQ(r.max, hi) << c.what;
    }

    load_empty_split(200001);
    std::vector<std::int32_t> before(200001);
    for (std::int64_t i = 0; i < 200001; ++i) {
        before[static_cast<std::size_t>(i)] = value(random) * 40;
        graph_data.set(ch::pressure, i, before[static_cast<std::size_t>(i)]);
    }
    pressure_subtract_tb_val = 0.123;
    pressure_offset_at_load();
    std::int64_t differing = 0;
    for (std::int64_t i = 0; i < 200001; ++i)
        if (graph_data.at(ch::pressure, i) != to_channel(before[static_cast<std::size_t>(i)] - 0.123 * 100000.0)) ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(pressure_subtract_applied, 0.123);
    pressure_subtract_tb_val = 0;
    graph_data.release();
}

TEST(PressureChannelFormulas, RangeRateAndSpeedSensorMeans) {
    const std::vector<std::int32_t> p = {5, 9, -2, 7, 100};  // the last point is outside the range
    const PressureRange r = pressure_range(p.data(), 5);
    EXPECT_EQ(r.min, -2);
    EXPECT_EQ(r.max, 9);
    EXPECT_EQ(r.centre, 3);  // (9 - -2) / 2 + -2 in whole numbers

    std::vector<std::int32_t> ramp(100), rate(100, 777);
    for (int i = 0; i < 100; ++i) ramp[static_cast<std::size_t>(i)] = 3 * i;
    rate_over_step(ramp.data(), 100, 40, rate.data());
    for (int i = 0; i < 60; ++i) EXPECT_EQ(rate[static_cast<std::size_t>(i)], 120);
    for (int i = 60; i < 100; ++i) EXPECT_EQ(rate[static_cast<std::size_t>(i)], 777) << i;  // last 40 untouched
    std::fill(rate.begin(), rate.end(), 777);
    rate_over_step(ramp.data(), 100, 0, rate.data());  // a step below 1 counts as 1
    EXPECT_EQ(rate[0], 3);
    EXPECT_EQ(rate[99], 777);

    // Width 4: five points (i - 2 .. i + 2), divided by 5.
    const std::vector<std::int32_t> s = {0, 0, 10, 0, 0, 0, 0};
    std::vector<std::int32_t> m(s.size(), -1);
    centred_box_mean(s.data(), 7, 4, m.data());
    EXPECT_EQ(m, (std::vector<std::int32_t>{0, 0, 2, 2, 2, 0, 0}));
    EXPECT_EQ(speed_magnitude(3 * 4096 + 10, 4 * 4096 + 20, 30, 10, 20, 30), 5 * 4096);
}

class PressureSplit : public ::testing::Test {
protected:
    void SetUp() override {
        load_empty_split(400);
        pressure_subtract_tb_val = 0;
        pressure_subtract_applied = 0;
        number_of_files = 1;
    }
    ControlStore& c = main_controls();
};

TEST_F(PressureSplit, ConstantPressureSmoothsExactlyAndHasAltitudeZeroAtGround) {
    fill(ch::pressure, 101'300'000);
    c.set_text("pressure_smoothing_tb", "100");
    c.set_text("ground_pressure", "1013");
    pressure_smoothing_set_Click();
    EXPECT_EQ(c.value("pressure_smoothing_slider"), 100);
    EXPECT_EQ(graph_data.at(ch::pressure_smoothed, 49), 0);  // edge band of w/2
    EXPECT_EQ(graph_data.at(ch::pressure_smoothed, 50), 101'300'000);
    EXPECT_EQ(graph_data.at(ch::pressure_smoothed, 349), 101'300'000);
    EXPECT_EQ(graph_data.at(ch::altitude_cm, 200), 0);
    EXPECT_EQ(graph_data.at(176, 200), 101'300'000);  // no second sensor: 32 - 0
    EXPECT_EQ(graph_data.at(34, 100), 0);

    c.set_text("ground_pressure", "1023.2323232");  // a fraction counts; the pressure is 1 % below
    ground_pressure_set_button_Click();
    EXPECT_NEAR(graph_data.at(ch::altitude_cm, 200), 8470, 1);
    c.set_text("ground_pressure", "not a pressure");
    ground_pressure_set_button_Click();
    EXPECT_EQ(c.text("ground_pressure"), "1000");
    EXPECT_EQ(graph_data.at(ch::altitude_cm, 200), -10909);  // 1013 against 1000: below ground

    c.set_text("pressure_smoothing_tb", "2500");  // outside 2 to 2000: nothing happens
    pressure_smoothing_set_Click();
    EXPECT_EQ(c.value("pressure_smoothing_slider"), 100);
    EXPECT_EQ(c.text("pressure_smoothing_tb"), "2500");
    c.set_text("alt_press_delta_step_tb", "-3");  // no step below 1
    c.set_text("pressure_smoothing_tb", "x");     // not a whole number: 2
    pressure_smoothing_set_Click();
    EXPECT_EQ(c.value("pressure_smoothing_slider"), 2);
    EXPECT_EQ(c.text("alt_press_delta_step_tb"), "1");
}

// Every row the smoothing writes over a split longer than a thread's share,
// against the same formulas worked one point at a time, for pressures of
// several kinds: slowly wandering (runs of equal smoothed values and
// changes), a few counts changing at almost every point, and stretches at
// either end of the channel's range and about 0 (differences and rates held
// to the range, no altitude at or below 0); each with a second sensor and the
// rate's step reaching past the smoothed points.
TEST_F(PressureSplit, EveryRowIsThatOfThePointByPointFormulas) {
    constexpr std::int64_t n = 70001;
    struct Case {
        const char* what;
        const char* ground;
        // The pressure and the second sensor at point i.
        void (*values)(std::int64_t i, std::mt19937& random, std::int32_t& p, std::int32_t& p2);
    };
    const Case cases[] = {
        {"wandering", "1013",
         [](std::int64_t i, std::mt19937& random, std::int32_t& p, std::int32_t& p2) {
             std::uniform_int_distribution<int> step(-3, 3);
             if (i == 0) p = 101'300'000;
             p += step(random) * (i % 50 < 25 ? 0 : 700);
             p2 = 100'000'000 + step(random) * 1000;
         }},
        {"a few counts changing at almost every point", "1013",
         [](std::int64_t i, std::mt19937& random, std::int32_t& p, std::int32_t& p2) {
             std::uniform_int_distribution<int> noise(-40, 40);
             p = 101'300'000 + static_cast<std::int32_t>(i / 5000 % 7) * 30 + noise(random);
             p2 = 100'000'000 + noise(random);
         }},
        {"either end of the range and about 0", "1013",
         [](std::int64_t i, std::mt19937& random, std::int32_t& p, std::int32_t& p2) {
             std::uniform_int_distribution<int> noise(-50, 50);
             constexpr std::int32_t top = 2147483647 - 60, bottom = -2147483647 + 60;
             switch (i / 20000) {
                 case 1: p = bottom + noise(random), p2 = top + noise(random); break;
                 case 2: p = noise(random) / 5, p2 = noise(random); break;
                 default: p = top + noise(random), p2 = bottom + noise(random); break;
             }
         }},
        {"a few counts, no ground pressure", "0",
         [](std::int64_t i, std::mt19937& random, std::int32_t& p, std::int32_t& p2) {
             std::uniform_int_distribution<int> noise(-40, 40);
             p = 101'300'000 + noise(random);
             p2 = noise(random);
         }},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        load_empty_split(n);
        std::mt19937 random(3);
        std::int32_t p = 0, p2 = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            cs.values(i, random, p, p2);
            graph_data.set(ch::pressure, i, p);
            graph_data.set(173, i, p2);
        }
        c.set_text("pressure_smoothing_tb", "8");
        c.set_text("ground_pressure", cs.ground);
        c.set_text("alt_press_delta_step_tb", "40");
        pressure_smoothing_set_Click();

        const int w = 8;
        std::vector<std::int32_t> src(n), src2(n), sm(n), sm2(n), scratch(n), diff(n, 0), diff_sm(n), alt(n, 0),
            rate(n, 0), rate_alt(n, 0);
        for (std::int64_t i = 0; i < n; ++i) {
            src[static_cast<std::size_t>(i)] = graph_data.at(ch::pressure, i);
            src2[static_cast<std::size_t>(i)] = graph_data.at(173, i);
        }
        channel_smooth_int(src.data(), 0, n, 1, w, sm.data(), scratch.data(), n);
        channel_smooth_int(src2.data(), 0, n, 1, w, sm2.data(), scratch.data(), n);
        for (std::int64_t i = w / 2; i < n - w / 2; ++i) {
            const auto k = static_cast<std::size_t>(i);
            diff[k] = to_channel(static_cast<double>(sm[k]) - sm2[k]);
            alt[k] = altitude_cm(sm[k], std::stod(cs.ground));
        }
        const auto& row = _3d_2d_amp_offs_sliders[32];
        channel_smooth_int(diff.data(), 0, n, static_cast<int>(row[31]), static_cast<int>(row[5]), diff_sm.data(),
                           scratch.data(), n);
        for (std::int64_t i = 0; i + 40 < n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            rate[k] = to_channel(static_cast<double>(sm[k + 40]) - sm[k]);
            rate_alt[k] = to_channel(static_cast<double>(alt[k + 40]) - alt[k]);
        }
        struct Row {
            int channel;
            const std::vector<std::int32_t>* want;
        };
        for (const Row& r : {Row{ch::pressure_smoothed, &sm}, Row{174, &sm2}, Row{176, &diff}, Row{177, &diff_sm},
                             Row{ch::altitude_cm, &alt}, Row{34, &rate}, Row{35, &rate_alt}}) {
            std::int64_t differing = 0;
            for (std::int64_t i = 0; i < n; ++i)
                if (graph_data.at(r.channel, i) != (*r.want)[static_cast<std::size_t>(i)]) ++differing;
            EXPECT_EQ(differing, 0) << "channel " << r.channel;
        }
    }
}

// Smoothing again with a wider window or a longer rate step leaves every
// derived row as one smoothing at those settings gives it: the points the
// narrower window or shorter step reached, and the wider ones do not, hold
// 0 again rather than the values of the earlier settings.
TEST_F(PressureSplit, SmoothingAgainWiderGivesTheRowsOfOneSmoothing) {
    const auto fill_both = [] {
        for (std::int64_t i = 0; i < 400; ++i) {
            graph_data.set(ch::pressure, i, 101'300'000 + static_cast<std::int32_t>((i * 37) % 500) * 100);
            graph_data.set(173, i, 100'000'000 + static_cast<std::int32_t>(i % 9) * 1000);
        }
    };
    const auto smooth_at = [this](const char* width, const char* step) {
        c.set_text("pressure_smoothing_tb", width);
        c.set_text("ground_pressure", "1013");
        c.set_text("alt_press_delta_step_tb", step);
        pressure_smoothing_set_Click();
    };
    const auto rows = [] {
        std::vector<std::vector<std::int32_t>> r;
        for (const int channel : {ch::pressure_smoothed, 174, 176, 177, static_cast<int>(ch::altitude_cm), 34, 35}) {
            r.emplace_back();
            for (std::int64_t i = 0; i < 400; ++i) r.back().push_back(graph_data.at(channel, i));
        }
        return r;
    };
    fill_both();
    smooth_at("4", "2");
    smooth_at("40", "30");
    const auto again = rows();
    load_empty_split(400);
    fill_both();
    smooth_at("40", "30");
    const auto once = rows();
    const char* names[] = {"smoothed", "second smoothed", "difference", "smoothed difference", "altitude",
                           "pressure rate", "altitude rate"};
    for (std::size_t k = 0; k < once.size(); ++k) EXPECT_EQ(again[k], once[k]) << names[k];
}

// The second sensor's channels follow it across split changes: smoothed and
// subtracted while it is there, 0 once a split without it is loaded.
TEST_F(PressureSplit, SecondSensorRowsFollowTheSplitThatHasIt) {
    fill(ch::pressure, 101'300'000);
    for (std::int64_t i = 0; i < 400; ++i) graph_data.set(173, i, 100'000'000 + static_cast<std::int32_t>(i % 9) * 1000);
    c.set_text("pressure_smoothing_tb", "3");
    c.set_text("alt_press_delta_step_tb", "4");
    pressure_smoothing_set_Click();
    EXPECT_EQ(graph_data.at(174, 200), 100'000'000 + 2000);  // the mean of 3 values around 200 (1, 2, 3 x 1000)
    EXPECT_EQ(graph_data.at(176, 200), 1'300'000 - 2000);
    EXPECT_EQ(graph_data.at(ch::altitude_cm, 200), graph_data.at(ch::altitude_cm, 300));
    EXPECT_EQ(graph_data.at(34, 100), 0);  // the first sensor's pressure is constant
    // A split without the second sensor.
    graph_data.clear();
    fill(ch::pressure, 101'300'000);
    pressure_smoothing_set_Click();
    for (std::int64_t i : {0, 1, 200, 398, 399}) {
        EXPECT_EQ(graph_data.at(173, i), 0) << i;
        EXPECT_EQ(graph_data.at(174, i), 0) << i;
    }
    EXPECT_EQ(graph_data.at(176, 200), 101'300'000);
    EXPECT_EQ(graph_data.at(177, 200), 101'300'000);
}

TEST_F(PressureSplit, SubtractSetTwiceEqualsOnce) {
    fill(ch::pressure, 101'300'000);
    c.set_text("pressure_subtract_tb", "13");
    pressure_subtract_set_button_Click();
    const std::int32_t once = graph_data.at(ch::pressure, 10);
    EXPECT_EQ(once, 100'000'000);
    pressure_subtract_set_button_Click();
    EXPECT_EQ(graph_data.at(ch::pressure, 10), once);
    EXPECT_EQ(graph_data.at(ch::pressure_smoothed, 200), once);
    c.set_text("pressure_subtract_tb", "3");  // a smaller constant gives pressure back
    pressure_subtract_set_button_Click();
    EXPECT_EQ(graph_data.at(ch::pressure, 10), 101'000'000);
    EXPECT_EQ(pressure_min, 101'000'000);
    c.set_text("pressure_subtract_tb", "three");
    pressure_subtract_set_button_Click();
    EXPECT_EQ(c.text("pressure_subtract_tb"), "0");
    EXPECT_EQ(graph_data.at(ch::pressure, 10), 101'300'000);
}

TEST_F(PressureSplit, SubtractOnSeveralFilesReloadsTheSplit) {
    number_of_files = 3;
    current_split = 2;
    load_new_data = false;
    fill(ch::pressure, 500);
    c.set_text("pressure_subtract_tb", "1");
    pressure_subtract_set_button_Click();
    EXPECT_TRUE(load_new_data);
    EXPECT_EQ(selecting_data_split_value, 2);
    EXPECT_EQ(graph_data.at(ch::pressure, 0), 500);  // the load takes it off
    load_new_data = false;
    pressure_offset_at_load();
    EXPECT_EQ(graph_data.at(ch::pressure, 0), 500 - 100000);
}

TEST_F(PressureSplit, MedianFilterFillsChannels52To55AndShowsTheWidthUsed) {
    for (std::int64_t i = 0; i < 400; ++i) {
        graph_data.set(ch::pressure, i, i == 100 ? 9'999'999 : 1000);
        graph_data.set(ch::mag_x, i, i == 200 ? -5000 : 7);
    }
    c.set_text("median_filter_window", "8");
    median_filter_set_Click();
    EXPECT_TRUE(apply_median_filter);
    pressure_geomagnetism_median_filter();
    EXPECT_FALSE(apply_median_filter);
    EXPECT_EQ(c.text("median_filter_window"), "9");
    EXPECT_EQ(graph_data.at(ch::pressure_median, 100), 1000);
    EXPECT_EQ(graph_data.at(ch::pressure_median, 3), 0);
    EXPECT_EQ(graph_data.at(ch::pressure_median, 4), 1000);
    EXPECT_EQ(graph_data.at(ch::mag_median_x, 200), 7);
    EXPECT_TRUE(mag_smoothing_changed);
}

// Over a long split the four medians run side by side: each row must hold
// the middle value of its own window, point by point, for a window of the
// min/max network and a wider one.
TEST_F(PressureSplit, MedianRowsOfALongSplitMatchAPlainMedianPerPoint) {
    constexpr std::int64_t n = 150000;  // enough points for every thread
    load_empty_split(n);
    constexpr int kSources[4] = {ch::pressure, ch::mag_x, ch::mag_y, ch::mag_z};
    std::mt19937 gen(11);
    std::uniform_int_distribution<std::int32_t> value(-40000, 40000);
    for (int src : kSources)
        for (std::int64_t i = 0; i < n; ++i) graph_data.set(src, i, value(gen) / (i % 3 == 0 ? 1000 : 1));
    for (const int width : {9, 41}) {
        SCOPED_TRACE("width " + std::to_string(width));
        median_filter_channels(width);
        const std::int64_t half = width / 2;
        std::vector<std::int32_t> window(static_cast<std::size_t>(width));
        for (int k = 0; k < 4; ++k) {
            const std::int32_t* src = std::as_const(graph_data).row(kSources[k]);
            const std::int32_t* got = std::as_const(graph_data).row(ch::pressure_median + k);
            for (std::int64_t i = 0; i < n; ++i) {
                std::int32_t want = 0;
                if (i >= half && i < n - half) {
                    std::copy(src + i - half, src + i + half + 1, window.begin());
                    std::nth_element(window.begin(), window.begin() + half, window.end());
                    want = window[static_cast<std::size_t>(half)];
                }
                ASSERT_EQ(got[i], want) << "row " << k << " point " << i;
            }
        }
    }
}

TEST_F(PressureSplit, DepthAndMetresSwitches) {
    c.set_checked("pressure_is_depth_not_barometric_cb", true);
    pressure_is_depth_not_barometric_cb_CheckedChanged();
    EXPECT_EQ(keller, 1);
    EXPECT_EQ(pressure_string, "Pressure bar");
    c.set_checked("depth_is_metres_not_pressure_cb", true);
    depth_is_metres_not_pressure_cb_CheckedChanged();
    EXPECT_EQ(depth_is_metres_not_pressure, 1);
    EXPECT_EQ(pressure_string, "Depth m");
    c.set_checked("pressure_is_depth_not_barometric_cb", false);
    pressure_is_depth_not_barometric_cb_CheckedChanged();
    EXPECT_EQ(keller, 0);
    EXPECT_FALSE(c.checked("depth_is_metres_not_pressure_cb"));
    EXPECT_EQ(depth_is_metres_not_pressure, 0);
    EXPECT_EQ(pressure_string, "Pressure mbar");
}

TEST_F(PressureSplit, SpeedSensorSmoothedWithTheBoxWidth) {
    for (std::int64_t i = 0; i < 400; ++i) graph_data.set(120, i, i == 100 ? 4096 * 5 : 0);
    c.set_text("mag_speed_smooth_tb", "4");
    mag_speed_smooth_set_Click();
    for (std::int64_t i = 98; i <= 102; ++i) {
        EXPECT_EQ(graph_data.at(150, i), 4096) << i;  // 5 x 4096 over five points
        EXPECT_EQ(graph_data.at(124, i), 4096) << i;
        EXPECT_EQ(graph_data.at(123, i), 4096) << i;  // overwritten with the smoothed magnitude
    }
    EXPECT_EQ(graph_data.at(150, 97), 0);
    c.set_text("mag_speed_smooth_tb", "51");
    mag_speed_smooth_set_Click();
    EXPECT_EQ(c.text("mag_speed_smooth_tb"), "10");
}

}  // namespace
}  // namespace zark
