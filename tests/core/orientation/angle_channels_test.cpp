// The fast arc tangent stays within its stated bound of std::atan2 everywhere,
// and the angle channel rows built on it hold exactly the values of the plain
// per-point expressions, on every register width, also where the exact angle
// lands on a whole channel count or on a fold's branch point.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iomanip>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/fixed_point.h"
#include "orientation/angle_channels.h"

namespace zark {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDeg = 180.0 / std::numbers::pi;

// ---- The plain expressions the rows replace ----

double wrap_360(double deg) {
    if (deg > 359.0) deg -= 360.0;
    if (deg < 0.0) deg += 360.0;
    return deg;
}

std::int32_t plain_channel(double y, double x, const AngleChannelForm& f) {
    if (f.fold == DegreeFold::none) return to_channel(std::atan2(y, x) * f.degrees_per_radian * f.scale);
    double deg = wrap_360(std::atan2(y, x) * f.degrees_per_radian);
    if (f.fold == DegreeFold::minus_180_to_180 && deg > 180.0) deg -= 360.0;
    return to_channel(deg * f.scale);
}

std::int32_t plain_acos_channel(double c, const AngleChannelForm& f) {
    return to_channel(std::acos(c) * f.degrees_per_radian * f.scale);
}

// ---- Inputs ----

struct Vectors {
    std::vector<double> y, x;
    void add(double yy, double xx) {
        y.push_back(yy);
        x.push_back(xx);
    }
    std::size_t size() const { return y.size(); }
};

// Magnitudes from the smallest subnormal to the largest finite double.
double any_magnitude(std::mt19937_64& gen) {
    std::uniform_real_distribution<double> exponent(-1074.0, 1023.9);
    return std::exp2(exponent(gen));
}

// Points on and beside the hard places: both axes with either zero, |y| = |x|
// and a few units of the last place either side, the ratio where the
// reduction switches (tan(pi/8)), subnormal, huge and infinite legs, NaN.
Vectors hard_vectors() {
    Vectors v;
    const double legs[] = {1.0, 3.5e-320, 4.9e-324, 1e-300, 2.2250738585072014e-308, 1e300, 1.7976931348623157e308, 0.37};
    const double specials[] = {0.0, -0.0, kInf, -kInf, kNaN};
    for (const double a : legs) {
        for (const double s : {1.0, -1.0}) {
            for (const double t : {1.0, -1.0}) {
                for (const double sp : specials) {
                    v.add(s * a, sp);
                    v.add(sp, t * a);
                }
                double x = t * a;
                for (int k = 0; k < 4; ++k) x = std::nextafter(x, 0.0);
                for (int k = 0; k < 9; ++k, x = std::nextafter(x, t * kInf)) v.add(s * a, x);
                const double split = a * 0.41421356237309503;
                double y = s * split;
                for (int k = 0; k < 4; ++k) y = std::nextafter(y, 0.0);
                for (int k = 0; k < 9; ++k, y = std::nextafter(y, s * kInf)) {
                    v.add(y, t * a);
                    v.add(t * a, y);
                }
            }
        }
    }
    for (const double a : specials)
        for (const double b : specials) v.add(a, b);
    return v;
}

// Vectors whose exact angle lands on a whole channel count of the form, at
// lengths from tiny to huge, with each leg moved a unit of the last place
// either way; and angles just either side of 0 and +-180 degrees.
Vectors whole_count_vectors(const AngleChannelForm& f, std::mt19937_64& gen) {
    Vectors v;
    std::uniform_int_distribution<std::int64_t> count(-180 * static_cast<std::int64_t>(f.scale),
                                                      180 * static_cast<std::int64_t>(f.scale));
    const double lengths[] = {1.0, 7.0, 1e-9, 3e5, 1e-200, 1e200};
    for (int k = 0; k < 20000; ++k) {
        const double rad = static_cast<double>(count(gen)) / f.scale / f.degrees_per_radian;
        const double r = lengths[k % 6];
        const double y = r * std::sin(rad), x = r * std::cos(rad);
        v.add(y, x);
        v.add(std::nextafter(y, kInf), x);
        v.add(std::nextafter(y, -kInf), x);
        v.add(y, std::nextafter(x, kInf));
        v.add(y, std::nextafter(x, -kInf));
    }
    for (const double x : {1.0, -1.0, 123.0, -1e-5}) {
        for (double y = 1e-12; y > 1e-320; y /= 7.0) {
            v.add(y, x);
            v.add(-y, x);
        }
    }
    return v;
}

// Vectors as the circular smoothing meets them: sums of a few unit vectors.
Vectors window_sum_vectors(std::mt19937_64& gen, std::size_t n) {
    Vectors v;
    std::uniform_real_distribution<double> angle(-std::numbers::pi, std::numbers::pi);
    for (std::size_t i = 0; i < n; ++i) {
        double s = 0, c = 0;
        for (int k = 0; k < 1 + static_cast<int>(i % 9); ++k) {
            const double a = angle(gen);
            s += std::sin(a);
            c += std::cos(a);
        }
        v.add(s, c);
    }
    return v;
}

// Cosines over [-1, 1], crowded toward both ends (where the arc cosine is
// steepest) and toward 0, with the ends, zeros, values just outside the
// range, infinities and NaN.
std::vector<double> spread_cosines(std::mt19937_64& gen, std::size_t n) {
    std::vector<double> c = {1.0, -1.0, 0.0, -0.0, 0.5, -0.5, std::nextafter(1.0, 2.0), std::nextafter(-1.0, -2.0),
                             2.0, -kInf, kInf, kNaN};
    std::uniform_real_distribution<double> unit(-1.0, 1.0), exponent(-60.0, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        const double sign = k % 2 ? 1.0 : -1.0;
        switch (k % 4) {
        case 0: c.push_back(unit(gen)); break;
        case 1: c.push_back(sign * (1.0 - std::exp2(exponent(gen)))); break;
        case 2: c.push_back(sign * std::exp2(exponent(gen) * 17.0)); break;
        default: c.push_back(sign * (1.0 - static_cast<double>(k % 4096) * 0x1p-53)); break;  // steps of a unit below 1
        }
    }
    return c;
}

// Cosines of angles that land on whole channel counts of the form, with
// their neighbours a unit of the last place either way.
std::vector<double> whole_count_cosines(const AngleChannelForm& f, std::mt19937_64& gen) {
    std::vector<double> c;
    std::uniform_int_distribution<std::int64_t> count(0, 180 * static_cast<std::int64_t>(f.scale));
    for (int k = 0; k < 40000; ++k) {
        const double x = std::cos(static_cast<double>(k < 2000 ? k : count(gen)) / f.scale / f.degrees_per_radian);
        c.insert(c.end(), {x, std::nextafter(x, 2.0), std::nextafter(x, -2.0)});
    }
    return c;
}

// ---- The arc tangent ----

// Many millions of vectors of every direction and magnitude, and the hard
// places: NaN exactly where std::atan2 has no angle to approximate (a NaN
// leg, both legs zero or both infinite), elsewhere within an eighth of the
// stated bound and of the same sign (zeros included).
TEST(ApproximateAtan2, StaysWellWithinItsBoundOfStdAtan2) {
    std::mt19937_64 gen(41);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    Vectors v = hard_vectors();
    for (int k = 0; k < 3'000'000; ++k) v.add(unit(gen), unit(gen));
    for (int k = 0; k < 1'000'000; ++k) {
        const double y = any_magnitude(gen) * (k % 2 ? 1 : -1), x = any_magnitude(gen) * (k % 3 ? 1 : -1);
        v.add(y, x);
    }
    double worst = 0.0;
    std::size_t outside = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double y = v.y[i], x = v.x[i];
        const double got = approximate_atan2(y, x), want = std::atan2(y, x);
        const bool undefined =
            std::isnan(y) || std::isnan(x) || (y == 0 && x == 0) || (std::isinf(y) && std::isinf(x));
        if (undefined) {
            if (!std::isnan(got) && ++outside < 5) ADD_FAILURE() << "atan2(" << y << ", " << x << ") = " << got;
            continue;
        }
        const double err = std::fabs(got - want);
        worst = std::max(worst, err);
        if ((err > kApproximateAngleBound / 8 || std::signbit(got) != std::signbit(want)) && ++outside < 5)
            ADD_FAILURE() << "atan2(" << y << ", " << x << "): " << got << " instead of " << want;
    }
    EXPECT_EQ(outside, 0u);
    std::ostringstream text;
    text << std::scientific << std::setprecision(2) << worst;
    RecordProperty("worst_error", text.str());
}

// The arc cosine: NaN exactly where std::acos is, elsewhere within an
// eighth of the stated bound.
TEST(ApproximateAcos, StaysWellWithinItsBoundOfStdAcos) {
    std::mt19937_64 gen(43);
    const std::vector<double> c = spread_cosines(gen, 4'000'000);
    double worst = 0.0;
    std::size_t outside = 0;
    for (const double x : c) {
        const double got = approximate_acos(x), want = std::acos(x);
        const bool wrong = std::isnan(want) ? !std::isnan(got) : !(std::fabs(got - want) <= kApproximateAngleBound / 8);
        if (!std::isnan(want)) worst = std::max(worst, std::fabs(got - want));
        if (wrong && ++outside < 5) ADD_FAILURE() << "acos(" << x << ") = " << got << " instead of " << want;
    }
    EXPECT_EQ(outside, 0u);
    std::ostringstream text;
    text << std::scientific << std::setprecision(2) << worst;
    RecordProperty("worst_error", text.str());
}

// ---- The channel rows ----

struct Form {
    const char* name;
    AngleChannelForm form;
};

const Form kForms[] = {
    {"heading 0 ... 360 x 4096", {kDeg, DegreeFold::zero_to_360, 4096.0}},
    {"roll -180 ... 180 x 500", {kDeg, DegreeFold::minus_180_to_180, 500.0}},
    {"Kalman heading as is x 4096", {kDeg, DegreeFold::none, 4096.0}},
    {"another factor, as is x 500", {57.295780490442965, DegreeFold::none, 500.0}},
};

// Every row value equals the plain expression's, on every register width
// (rows cut at odd lengths), and the fast path does the bulk of the work
// while the points at whole counts and branch points go the exact way.
TEST(AngleChannelsOfVectors, EqualThePlainExpressionEverywhere) {
    std::mt19937_64 gen(7);
    const Vectors hard = hard_vectors(), sums = window_sum_vectors(gen, 300'000);
    for (const Form& f : kForms) {
        const Vectors whole = whole_count_vectors(f.form, gen);
        for (const Vectors* v : {&hard, &whole, &sums}) {
            const auto n = static_cast<std::int64_t>(v->size());
            std::vector<std::int32_t> want(v->size());
            for (std::size_t i = 0; i < v->size(); ++i) want[i] = plain_channel(v->y[i], v->x[i], f.form);
            for (const AngleLanes lanes : {AngleLanes::widest, AngleLanes::at_most_256, AngleLanes::basic}) {
                std::vector<std::int32_t> got(v->size(), 77);
                std::int64_t recomputed = 0;
                for (std::int64_t b = 0; b < n; b += 100'003)
                    recomputed += angle_channels_of_vectors(v->y.data() + b, v->x.data() + b, std::min<std::int64_t>(100'003, n - b),
                                                            f.form, got.data() + b, lanes);
                std::int64_t differ = 0;
                for (std::size_t i = 0; i < got.size(); ++i) {
                    if (got[i] != want[i] && ++differ < 5)
                        ADD_FAILURE() << f.name << ": (" << v->y[i] << ", " << v->x[i] << ") gives " << got[i]
                                      << " instead of " << want[i];
                }
                EXPECT_EQ(differ, 0) << f.name;
                if (v == &whole) {
                    EXPECT_GT(recomputed, n / 10) << f.name << ": whole counts go the exact way";
                }
                if (v == &sums) {
                    EXPECT_LT(recomputed, n / 1000) << f.name << ": the fast path does the work";
                }
            }
        }
    }
}

// The same for rows of cosines: the plain arc cosine expression at every
// point, on every register width, the whole counts the exact way.
TEST(AngleChannelsOfCosines, EqualThePlainExpressionEverywhere) {
    std::mt19937_64 gen(11);
    const std::vector<double> spread = spread_cosines(gen, 400'000);
    std::vector<double> uniform(300'000);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (double& c : uniform) c = unit(gen);
    for (const Form& f : kForms) {
        const std::vector<double> whole = whole_count_cosines(f.form, gen);
        for (const std::vector<double>* c : std::initializer_list<const std::vector<double>*>{&spread, &whole, &uniform}) {
            const auto n = static_cast<std::int64_t>(c->size());
            for (const AngleLanes lanes : {AngleLanes::widest, AngleLanes::at_most_256, AngleLanes::basic}) {
                std::vector<std::int32_t> got(c->size(), 77);
                const std::int64_t recomputed = angle_channels_of_cosines(c->data(), n, f.form, got.data(), lanes);
                std::int64_t differ = 0;
                for (std::size_t i = 0; i < got.size(); ++i) {
                    const std::int32_t want = plain_acos_channel((*c)[i], f.form);
                    if (got[i] != want && ++differ < 5)
                        ADD_FAILURE() << f.name << ": acos(" << (*c)[i] << ") gives " << got[i] << " instead of " << want;
                }
                EXPECT_EQ(differ, 0) << f.name;
                if (c == &whole) {
                    EXPECT_GT(recomputed, n / 10) << f.name << ": whole counts go the exact way";
                }
                if (c == &uniform) {
                    EXPECT_LT(recomputed, n / 1000) << f.name << ": the fast path does the work";
                }
            }
        }
    }
}

// The cosines between directions a step apart, and whether any two are the
// same, as the plain loop gives them bit for bit on every register width: for
// turning directions, directions repeated (with -0 beside +0), directions whose
// products round past 1 and -1, and NaN; each step, each run length around
// the lanes' widths, from every start.
TEST(DirectionCosines, EqualThePlainLoopOnEveryWidth) {
    std::mt19937_64 gen(13);
    std::uniform_real_distribution<double> angle(-std::numbers::pi, std::numbers::pi);
    constexpr std::size_t kDirections = 5000;
    std::vector<double> x(kDirections), y(kDirections), z(kDirections);
    for (std::size_t j = 0; j < kDirections; ++j) {
        const double pitch = angle(gen) / 2, heading = j < 2000 ? j * 0.001 : angle(gen);
        x[j] = std::sin(pitch);
        y[j] = std::cos(pitch) * std::cos(heading);
        z[j] = std::cos(pitch) * std::sin(heading);
    }
    for (std::size_t j = 3000; j < 3200; ++j) {  // a direction held still, its zero coordinate signed either way
        x[j] = j % 2 ? 0.0 : -0.0;
        y[j] = 0.6;
        z[j] = 0.8;
    }
    for (std::size_t j = 3500; j < 3600; ++j) {  // unnormalised: products beyond 1 and -1
        x[j] = 0.70710678118654757 * (j % 3 ? 1.0 : -1.0);
        y[j] = 0.70710678118654757 + 1e-15;
        z[j] = 1e-9;
    }
    x[4200] = kNaN;
    y[4300] = kInf;
    const auto plain = [&](std::int64_t from, std::int64_t step, std::int64_t len, std::vector<double>& out) {
        bool any_same = false;
        for (std::int64_t i = 0; i < len; ++i) {
            const std::int64_t a = from + i + step, b = from + i;
            const auto u = static_cast<std::size_t>(a), w = static_cast<std::size_t>(b);
            out[static_cast<std::size_t>(i)] = std::clamp(x[u] * x[w] + y[u] * y[w] + z[u] * z[w], -1.0, 1.0);
            any_same |= x[u] == x[w] && y[u] == y[w] && z[u] == z[w];
        }
        return any_same;
    };
    std::int64_t runs_with_same = 0, runs_without = 0;
    for (const std::int64_t step : {1, 2, 37, 100}) {
        for (const std::int64_t len : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 1023, 4000}) {
            for (const std::int64_t from : {0, 1, 2999, 3001, 3450, 4150}) {
                if (from + len + step > static_cast<std::int64_t>(kDirections)) continue;
                std::vector<double> want(static_cast<std::size_t>(len));
                const bool want_same = plain(from, step, len, want);
                (want_same ? runs_with_same : runs_without) += 1;
                for (const AngleLanes lanes : {AngleLanes::widest, AngleLanes::at_most_256, AngleLanes::basic}) {
                    std::vector<double> got(static_cast<std::size_t>(len), 77.0);
                    const bool same = direction_cosines(x.data() + from, y.data() + from, z.data() + from, step, len,
                                                        got.data(), lanes);
                    EXPECT_EQ(same, want_same) << "step " << step << ", length " << len << ", from " << from;
                    for (std::size_t i = 0; i < got.size(); ++i)
                        ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(want[i]))
                            << "step " << step << ", length " << len << ", from " << from << ", point " << i;
                }
            }
        }
    }
    EXPECT_GT(runs_with_same, 10);
    EXPECT_GT(runs_without, 10);
}

}  // namespace
}  // namespace zark
