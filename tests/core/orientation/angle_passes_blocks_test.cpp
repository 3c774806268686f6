// The angle passes that run over point blocks on threads (circular smoothing,
// the Kalman heading, AAV, the heading change points, PPAM and the running
// variance) give, point for point and bit for bit, the rows of the plain
// single loops they replaced. Those loops are kept here as the references and
// run on rows long enough to be cut into blocks, at 1, 3 and 8 threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "channels/ppam_variance.h"
#include "channels/turning_points.h"
#include "core/angle_tables.h"
#include "core/fixed_point.h"
#include "core/point_blocks.h"
#include "orientation/angle_channels.h"
#include "orientation/angle_smoothing.h"
#include "channels/heading_unit_vectors.h"
#include "../channels/heading_change_points_reference.h"

namespace zark {
namespace {

using namespace change_points_reference;

constexpr std::int64_t kPoints = 200003;  // several blocks, not a multiple of any block count
constexpr double kDeg = 180.0 / std::numbers::pi;

// The running sums S[0, n] of a row read back through the kept ones, and
// whether the kept ones were already the row's (else they were added along
// it again before the sums were read).
struct SumsReadBack {
    std::vector<double> cs, sn;
    bool kept_were_the_rows = false;
};
SumsReadBack read_back_running_sums(const std::int32_t* row, std::int64_t n) {
    SumsReadBack r;
    HeadingSums sums(row, n);
    r.kept_were_the_rows = sums.confirmed();
    if (!r.kept_were_the_rows) sums.add_along();
    r.cs.resize(static_cast<std::size_t>(n + 1));
    r.sn.resize(static_cast<std::size_t>(n + 1));
    sums.over(0, n + 1, r.cs.data(), r.sn.data());
    return r;
}

// ---- The single loops ----

double wrap_360(double deg) {
    if (deg > 359.0) deg -= 360.0;
    if (deg < 0.0) deg += 360.0;
    return deg;
}

std::int64_t circular_difference(std::int64_t a, std::int64_t b, std::int64_t full) {
    std::int64_t d = (b - a) % full;
    if (d > full / 2) d -= full;
    if (d < -full / 2) d += full;
    return d;
}

void reference_smooth_circular(const std::int32_t* src, std::int64_t n, int width, int passes, double scale,
                               double to_radians, AngleRange range, std::int32_t* dest) {
    std::fill(dest, dest + n, 0);
    int w = std::max(width, 1);
    if (w % 2 == 0 && passes > 1) ++w;
    const std::int64_t half = w / 2, back = half, ahead = (w % 2 == 0) ? half - 1 : half;
    const std::int64_t first = half, last = n - half;
    if (passes <= 0 || first >= last) return;
    std::vector<double> s(static_cast<std::size_t>(n)), c(static_cast<std::size_t>(n));
    auto load = [&](const std::int32_t* row) {
        for (std::int64_t i = 0; i < n; ++i) {
            s[static_cast<std::size_t>(i)] = std::sin(row[i] * to_radians);
            c[static_cast<std::size_t>(i)] = std::cos(row[i] * to_radians);
        }
    };
    load(src);
    for (int pass = 0; pass < passes; ++pass) {
        if (pass > 0) load(dest);
        double ss = 0, cs = 0;
        for (std::int64_t j = first - back; j <= first + ahead; ++j) {
            ss += s[static_cast<std::size_t>(j)];
            cs += c[static_cast<std::size_t>(j)];
        }
        for (std::int64_t i = first; i < last; ++i) {
            if (i > first) {
                ss += s[static_cast<std::size_t>(i + ahead)] - s[static_cast<std::size_t>(i - back - 1)];
                cs += c[static_cast<std::size_t>(i + ahead)] - c[static_cast<std::size_t>(i - back - 1)];
            }
            double deg = wrap_360(std::atan2(ss, cs) * kDeg);
            if (range == AngleRange::minus_180_to_180 && deg > 180.0) deg -= 360.0;
            dest[i] = to_channel(deg * scale);
        }
    }
}

void reference_kalman(const std::int32_t* heading, std::int64_t n, std::int32_t* dest) {
    HeadingKalman k;
    const double to_radians = std::numbers::pi / (180.0 * 4096.0);
    for (std::int64_t i = 0; i < n; ++i) {
        dest[i] = 0;
        const double r = heading[i] * to_radians;
        const double x = k.KALMANx2(k.KALMANx(std::cos(r)));
        const double y = k.KALMANy2(k.KALMANy(std::sin(r)));
        if (i > kKalmanLag) dest[i - kKalmanLag] = to_channel(std::atan2(y, x) * kDeg * 4096.0);
    }
}

// The filtered unit vectors of reference_kalman.
void reference_kalman_vectors(const std::int32_t* heading, std::int64_t n, double* xs, double* ys) {
    HeadingKalman k;
    const double to_radians = std::numbers::pi / (180.0 * 4096.0);
    for (std::int64_t i = 0; i < n; ++i) {
        const double r = heading[i] * to_radians;
        xs[i] = k.KALMANx2(k.KALMANx(std::cos(r)));
        ys[i] = k.KALMANy2(k.KALMANy(std::sin(r)));
    }
}

void reference_aav(const std::int32_t* heading, const std::int32_t* pitch, const std::int32_t* roll, std::int64_t n,
                   int hs, int ps, int rs, std::int32_t* dest) {
    std::vector<double> sum_sq(static_cast<std::size_t>(n), 0.0);
    auto add_term = [&](int step, auto term) {
        const std::int64_t d = std::max(step, 2), h = d / 2, later = (d % 2 == 1) ? h : h - 1;
        for (std::int64_t i = h + 1; i <= n - h - 1; ++i) {
            const double t = term(i - h, i + later);
            sum_sq[static_cast<std::size_t>(i)] += t * t;
        }
    };
    add_term(hs, [&](std::int64_t a, std::int64_t b) {
        return std::abs(circular_difference(heading[a], heading[b], 360 * 4096)) / 2.0 / 4096.0;
    });
    add_term(ps, [&](std::int64_t a, std::int64_t b) { return (static_cast<double>(pitch[b]) - pitch[a]) / 500.0; });
    add_term(rs, [&](std::int64_t a, std::int64_t b) { return circular_difference(roll[a], roll[b], 360 * 500) / 500.0; });
    for (std::int64_t i = 0; i < n; ++i) dest[i] = to_channel(std::sqrt(sum_sq[static_cast<std::size_t>(i)]) * 4096.0);
}

void reference_variance(const double* x, std::int64_t n, int width, std::int32_t* dest) {
    std::fill(dest, dest + n, 0);
    const std::int64_t half = std::max(width, 2) / 2, count = 2 * half, first = half, last = n - half;
    constexpr std::int64_t kBlock = 1 << 16;
    double ref = 0, s1 = 0, s2 = 0;
    for (std::int64_t i = first; i < last; ++i) {
        if ((i - first) % kBlock == 0) {
            ref = x[i - half];
            s1 = s2 = 0;
            for (std::int64_t j = i - half; j < i + half; ++j) {
                s1 += x[j] - ref;
                s2 += (x[j] - ref) * (x[j] - ref);
            }
        } else {
            const double in = x[i + half - 1] - ref, out = x[i - half - 1] - ref;
            s1 += in - out;
            s2 += in * in - out * out;
        }
        const double mean = s1 / static_cast<double>(count);
        dest[i] = to_channel(std::max(0.0, s2 / static_cast<double>(count) - mean * mean) * 4096.0);
    }
}

// ---- Rows ----

struct Rows {
    std::vector<std::int32_t> heading, pitch, roll;  // heading x 4096 in 0 ... 360, pitch and roll x 500
};

// A turning animal with noise, headings crossing 0/360, rolls crossing +-180,
// and a few values far outside the ranges (hostile input).
Rows generate_rows() {
    Rows r;
    r.heading.resize(kPoints);
    r.pitch.resize(kPoints);
    r.roll.resize(kPoints);
    std::mt19937 gen(29);
    std::normal_distribution<double> noise(0.0, 4.0);
    std::uniform_int_distribution<std::int64_t> anywhere(0, kPoints - 1);
    for (std::int64_t i = 0; i < kPoints; ++i) {
        const double t = static_cast<double>(i);
        const double heading = std::fmod(720.0 + 200.0 * std::sin(t / 900.0) + noise(gen), 360.0);
        const auto u = static_cast<std::size_t>(i);
        r.heading[u] = static_cast<std::int32_t>(heading * 4096.0);
        r.pitch[u] = static_cast<std::int32_t>((60.0 * std::sin(t / 300.0) + noise(gen)) * 500.0);
        r.roll[u] = static_cast<std::int32_t>(std::remainder(170.0 + 30.0 * std::sin(t / 70.0) + noise(gen), 360.0) * 500.0);
    }
    for (int k = 0; k < 20; ++k) {
        r.heading[static_cast<std::size_t>(anywhere(gen))] = 2'000'000'000;
        r.roll[static_cast<std::size_t>(anywhere(gen))] = -2'000'000'000;
    }
    return r;
}

class AnglePassesInBlocks : public testing::TestWithParam<int> {
protected:
    void SetUp() override { set_point_block_threads(GetParam()); }
    void TearDown() override { set_point_block_threads(0); }
    Rows rows = generate_rows();
    std::vector<std::int32_t> got = std::vector<std::int32_t>(kPoints, -7), want = std::vector<std::int32_t>(kPoints, -7);
};

TEST_P(AnglePassesInBlocks, CircularSmoothingEqualsTheSingleLoop) {
    struct Case {
        int width, passes;
        bool heading;
    };
    for (const Case c : {Case{7, 1, true}, Case{8, 1, true}, Case{8, 3, true}, Case{201, 2, false}, Case{2, 1, false}}) {
        const std::int32_t* src = c.heading ? rows.heading.data() : rows.roll.data();
        const double scale = c.heading ? 4096.0 : 500.0;
        const AngleRange range = c.heading ? AngleRange::zero_to_360 : AngleRange::minus_180_to_180;
        smooth_angles_circular(src, kPoints, c.width, c.passes, scale, std::numbers::pi / (180.0 * scale), range,
                               got.data());
        reference_smooth_circular(src, kPoints, c.width, c.passes, scale, std::numbers::pi / (180.0 * scale), range,
                                  want.data());
        EXPECT_EQ(got, want) << "width " << c.width << ", passes " << c.passes;
    }
}

// The blocks' rooms made ready ahead of a pass for a window other than the
// pass's own (narrower: the rooms grow; wider: part of each is used) give
// the single loop, as rooms grown by the pass itself do.
TEST_P(AnglePassesInBlocks, CircularSmoothingInRoomsReadiedForAnotherWidthEqualsTheSingleLoop) {
    struct Case {
        int readied_for, width, passes;
    };
    for (const Case c : {Case{2, 301, 1}, Case{1001, 7, 2}, Case{7, 8, 3}}) {
        make_angle_smoothing_rooms_ready(GetParam(), c.readied_for);
        const double to_radians = std::numbers::pi / (180.0 * 4096.0);
        smooth_angles_circular(rows.heading.data(), kPoints, c.width, c.passes, 4096.0, to_radians,
                               AngleRange::zero_to_360, got.data());
        reference_smooth_circular(rows.heading.data(), kPoints, c.width, c.passes, 4096.0, to_radians,
                                  AngleRange::zero_to_360, want.data());
        EXPECT_EQ(got, want) << "readied for " << c.readied_for << ", width " << c.width << ", passes " << c.passes;
    }
}

// Roll and heading smoothed together: each row as the single loop gives it,
// for one pass and several, for rows shorter than a window, and for a row
// whose counts come from a table beside one whose counts do not; with a
// follow-up of the heading, that row is already whole when it runs (once),
// and work it starts on the heading's result beside the roll's sums (a
// Kalman filter) gives its single loop too.
TEST_P(AnglePassesInBlocks, TwoRowsSmoothedTogetherEqualTheSingleLoop) {
    struct Case {
        std::int64_t points;
        int roll_width, heading_width, roll_passes, heading_passes;
    };
    std::vector<std::int32_t> narrow(rows.roll.size());
    for (std::size_t i = 0; i < narrow.size(); ++i) narrow[i] = rows.pitch[i] / 2 + 10 * 500;
    for (const Case c : {Case{kPoints, 7, 7, 1, 1}, Case{kPoints, 2, 201, 1, 1}, Case{kPoints, 8, 9, 2, 1},
                         Case{kPoints, 7, 7, 1, 0}, Case{5, 7, 3, 1, 1}, Case{9, 9, 7, 1, 1}, Case{1, 2, 2, 1, 1}}) {
        for (const bool table : {false, true})
        for (const bool then : {false, true}) {
            const std::int32_t* roll = table ? narrow.data() : rows.roll.data();
            std::vector<std::int32_t> got_roll(kPoints, -7), got_heading(kPoints, -7), want_roll(kPoints, -7),
                want_heading(kPoints, -7), heading_when_done, got_kalman(kPoints, -7), want_kalman(kPoints, -7);
            int done_calls = 0;
            const CircularAngleRow r{roll, c.points, c.roll_width, c.roll_passes, 500.0,
                                     std::numbers::pi / (180.0 * 500.0), AngleRange::minus_180_to_180, got_roll.data()};
            const CircularAngleRow h{rows.heading.data(), c.points, c.heading_width, c.heading_passes, 4096.0,
                                     std::numbers::pi / (180.0 * 4096.0), AngleRange::zero_to_360, got_heading.data()};
            std::thread filter;
            if (then) {
                smooth_two_angle_rows_circular(r, h, [&] {
                    ++done_calls;
                    heading_when_done = got_heading;
                    // Readied here, filtered on a thread of its own while the roll goes on.
                    prepare_heading_pass(got_heading.data(), c.points);
                    filter = std::thread([&] { kalman_heading(got_heading.data(), c.points, got_kalman.data()); });
                });
                if (filter.joinable()) filter.join();
            } else {
                smooth_two_angle_rows_circular(r, h);
            }
            reference_smooth_circular(roll, c.points, c.roll_width, c.roll_passes, r.scale, r.to_radians, r.range,
                                      want_roll.data());
            reference_smooth_circular(rows.heading.data(), c.points, c.heading_width, c.heading_passes, h.scale,
                                      h.to_radians, h.range, want_heading.data());
            const std::string what = std::to_string(c.points) + " points, widths " + std::to_string(c.roll_width) +
                                     "/" + std::to_string(c.heading_width) + (table ? ", narrow roll" : "") +
                                     (then ? ", heading first" : "");
            EXPECT_EQ(got_roll, want_roll) << what;
            EXPECT_EQ(got_heading, want_heading) << what;
            if (then) {
                EXPECT_EQ(done_calls, 1) << what;
                EXPECT_EQ(heading_when_done, want_heading) << what;
                reference_kalman(want_heading.data(), c.points, want_kalman.data());
                EXPECT_EQ(got_kalman, want_kalman) << what;
            }
        }
    }
}

// A heading smoothed while other passes over point blocks (a roll smoothing
// and AAV) run beside its window sums: every row as its single loop gives it.
TEST_P(AnglePassesInBlocks, SmoothingBesideOtherPassesEqualsTheSingleLoops) {
    for (const std::int64_t points : {kPoints, std::int64_t{6}, std::int64_t{1}}) {
        for (const int passes : {1, 2}) {
            std::vector<std::int32_t> got_roll(kPoints, -7), want_roll(kPoints, -7), got_aav(kPoints, -7),
                want_aav(kPoints, -7);
            std::fill(got.begin(), got.end(), -7);
            std::fill(want.begin(), want.end(), -7);
            const CircularAngleRow h{rows.heading.data(), points, 7, passes, 4096.0,
                                     std::numbers::pi / (180.0 * 4096.0), AngleRange::zero_to_360, got.data()};
            smooth_angles_circular_beside(h, [&] {
                smooth_angles_circular(rows.roll.data(), points, 9, 1, 500.0, std::numbers::pi / (180.0 * 500.0),
                                       AngleRange::minus_180_to_180, got_roll.data());
                aav_channel(rows.heading.data(), rows.pitch.data(), rows.roll.data(), points, 5, 5, 5, got_aav.data());
            });
            reference_smooth_circular(rows.heading.data(), points, 7, passes, h.scale, h.to_radians, h.range,
                                      want.data());
            reference_smooth_circular(rows.roll.data(), points, 9, 1, 500.0, std::numbers::pi / (180.0 * 500.0),
                                      AngleRange::minus_180_to_180, want_roll.data());
            reference_aav(rows.heading.data(), rows.pitch.data(), rows.roll.data(), points, 5, 5, 5, want_aav.data());
            const std::string what = std::to_string(points) + " points, " + std::to_string(passes) + " passes";
            EXPECT_EQ(got, want) << what;
            EXPECT_EQ(got_roll, want_roll) << what;
            EXPECT_EQ(got_aav, want_aav) << what;
        }
    }
}

TEST_P(AnglePassesInBlocks, KalmanHeadingEqualsTheSingleLoop) {
    for (const std::int64_t n : {kPoints, std::int64_t{kKalmanLag}, std::int64_t{kKalmanLag + 2}, std::int64_t{1}}) {
        std::fill(got.begin(), got.end(), -7);
        std::fill(want.begin(), want.end(), -7);
        kalman_heading(rows.heading.data(), n, got.data());
        reference_kalman(rows.heading.data(), n, want.data());
        EXPECT_EQ(got, want) << n << " points";
    }
}

// The filter runs along the row keeping its state at each block's start,
// then again over every block from there: the same values as the single
// loop for rows shorter than a block, of exactly one, one point over, and
// of several, with block edges before, at and after the points where each
// stage's gain stops changing, and unit vectors from the kept table of
// heading counts, from a table of the row's own counts or point by point.
TEST_P(AnglePassesInBlocks, KalmanHeadingOverBlocksEqualsTheSingleLoop) {
    // The step after which a stage's gain and error no longer change.
    const auto settling_step = [](ScalarKalman f) {
        for (std::int64_t step = 1;; ++step) {
            const double p = f.p, gain = f.gain;
            f.step(0.0);
            if (f.p == p && f.gain == gain) return step;
        }
    };
    const std::int64_t first = settling_step(HeadingKalman{}.x), second = settling_step(HeadingKalman{}.x2);
    ASSERT_GT(first, 3 * second);
    build_kept_sin_cos_table(std::numbers::pi / 180.0 / 4096.0, CountRange{0, 360 * 4096 - 1});
    std::vector<std::int32_t> in_circle(rows.heading), far_narrow(rows.heading);
    for (auto& h : in_circle) h = (h % (360 * 4096) + 360 * 4096) % (360 * 4096);
    for (auto& h : far_narrow) h = 1'000'000'000 + (h % 4000 + 4000) % 4000;  // past any kept table
    // Whole degrees held for a few hundred points: the filtered vector settles.
    std::vector<std::int32_t> held(rows.heading.size());
    for (std::size_t i = 0; i < held.size(); ++i) held[i] = static_cast<std::int32_t>(i / 300 * 37 % 360 * 4096);
    struct Source {
        const char* name;
        const std::vector<std::int32_t>& row;
    };
    for (const Source source : {Source{"kept table", in_circle}, Source{"own table", far_narrow},
                                Source{"point by point", rows.heading}, Source{"held whole degrees", held}})
        for (const std::int64_t block : {kKalmanBlock, second - 1, second, first - 1, first, first + 1, first / 3})
            // Stretches of blocks fill two rooms in turn: rows of one
            // stretch, one point past it, of exactly two and past three.
            for (const std::int64_t n : {block - 1, block, block + 1, 5 * block + 3, 40 * block + 11,
                                         kKalmanStretchBlocks * block, kKalmanStretchBlocks * block + 1,
                                         2 * kKalmanStretchBlocks * block, 3 * kKalmanStretchBlocks * block + 7}) {
                if (n < 1 || n > kPoints) continue;
                std::fill(got.begin(), got.end(), -7);
                std::fill(want.begin(), want.end(), -7);
                const std::string what = std::string(source.name) + ", blocks of " + std::to_string(block) + ", " +
                                         std::to_string(n) + " points";
                kalman_heading(source.row.data(), n, got.data(), block);
                reference_kalman(source.row.data(), n, want.data());
                ASSERT_EQ(got, want) << what;
                // The channel values seldom turn on the vectors' last bits: those are compared bit for bit.
                const auto un = static_cast<std::size_t>(n);
                std::vector<double> got_x(un), got_y(un), want_x(un), want_y(un);
                kalman_filtered_vectors(source.row.data(), n, got_x.data(), got_y.data(), block);
                reference_kalman_vectors(source.row.data(), n, want_x.data(), want_y.data());
                ASSERT_EQ(0, std::memcmp(got_x.data(), want_x.data(), un * sizeof(double))) << what;
                ASSERT_EQ(0, std::memcmp(got_y.data(), want_y.data(), un * sizeof(double))) << what;
            }
}

// Rows whose counts span fewer values than half their points (a pitch or a
// roll that stays within some 80 degrees) take their sines and cosines from
// a table of those counts: the same values as the single loop's, in every pass.
TEST_P(AnglePassesInBlocks, CircularSmoothingOfANarrowRowEqualsTheSingleLoop) {
    std::vector<std::int32_t> narrow(rows.roll.size());
    for (std::size_t i = 0; i < narrow.size(); ++i) narrow[i] = rows.pitch[i] / 2 + 10 * 500;
    const auto [lo, hi] = std::minmax_element(narrow.begin(), narrow.end());
    ASSERT_LE(*hi - *lo + 1, kPoints / 2);
    for (const int passes : {1, 3}) {
        smooth_angles_circular(narrow.data(), kPoints, 9, passes, 500.0, std::numbers::pi / (180.0 * 500.0),
                               AngleRange::minus_180_to_180, got.data());
        reference_smooth_circular(narrow.data(), kPoints, 9, passes, 500.0, std::numbers::pi / (180.0 * 500.0),
                                  AngleRange::minus_180_to_180, want.data());
        EXPECT_EQ(got, want) << passes << " passes";
    }
}

// The window sums are kept along the row at block starts only and worked out
// again block by block: rows whose blocks meet the row's ends in every way
// (no point computed, only the first, a last block of one point, of a whole
// block, one short of one), at the narrowest and widest windows, over
// several passes (whose blocks overwrite the counts their neighbours read),
// with sines and cosines from a kept table and worked out point by point.
TEST_P(AnglePassesInBlocks, CircularSmoothingBlocksMeetTheRowEndsAndBlockEdges) {
    constexpr double kHeadingRadians = std::numbers::pi / (180.0 * 4096.0);
    build_kept_sin_cos_table(kHeadingRadians, CountRange{0, 360 * 4096 - 1});
    std::vector<std::int32_t> kept(rows.heading);
    for (auto& v : kept) v = std::clamp(v, 0, 360 * 4096 - 1);
    // Counts no table can hold, at a block edge and in the first window.
    std::vector<std::int32_t> hostile(kept);
    for (const std::int64_t at : {std::int64_t{3}, kCircularSumBlock + 100, 2 * kCircularSumBlock + 101})
        hostile[static_cast<std::size_t>(at)] = at % 2 ? 2'000'000'000 : -2'000'000'000;
    const struct Source {
        const char* what;
        const std::vector<std::int32_t>& row;
    } sources[] = {{"kept table", kept}, {"point by point", hostile}};
    // Points computed after the first: none at all (-2, -1), none (0), one
    // block of one point, a whole block, just above it, three blocks less one.
    const std::int64_t beyond_first[] = {-2, -1, 0, 1, kCircularSumBlock, kCircularSumBlock + 1,
                                         3 * kCircularSumBlock - 1};
    for (const Source& source : sources)
        for (const int width : {2, 200})
            for (const int passes : {1, 2, 3})
                for (const std::int64_t m : beyond_first) {
                    const int w = (width % 2 == 0 && passes > 1) ? width + 1 : width;
                    const std::int64_t n = std::max<std::int64_t>(1, 2 * (w / 2) + 1 + m);
                    std::vector<std::int32_t> got_row(static_cast<std::size_t>(n), -7), want_row(got_row);
                    smooth_angles_circular(source.row.data(), n, width, passes, 4096.0, kHeadingRadians,
                                           AngleRange::zero_to_360, got_row.data());
                    reference_smooth_circular(source.row.data(), n, width, passes, 4096.0, kHeadingRadians,
                                              AngleRange::zero_to_360, want_row.data());
                    const std::string what = std::string(source.what) + ", width " + std::to_string(width) +
                                             ", " + std::to_string(passes) + " passes, " + std::to_string(n) +
                                             " points";
                    EXPECT_EQ(got_row, want_row) << what;
                    if (passes != 1) continue;
                    // The same row smoothed beside another, and beside other work.
                    std::vector<std::int32_t> other(static_cast<std::size_t>(n), -7), beside(other);
                    const CircularAngleRow a{source.row.data(), n, width, 1, 4096.0, kHeadingRadians,
                                             AngleRange::zero_to_360, got_row.data()};
                    const CircularAngleRow b{rows.roll.data(), n, 9, 1, 500.0, std::numbers::pi / (180.0 * 500.0),
                                             AngleRange::minus_180_to_180, other.data()};
                    std::fill(got_row.begin(), got_row.end(), -7);
                    smooth_two_angle_rows_circular(a, b, [] {});
                    EXPECT_EQ(got_row, want_row) << what << ", beside a second row";
                    std::fill(got_row.begin(), got_row.end(), -7);
                    smooth_two_angle_rows_circular(b, a);
                    EXPECT_EQ(got_row, want_row) << what << ", second of two rows";
                    std::fill(got_row.begin(), got_row.end(), -7);
                    smooth_angles_circular_beside(a, [&] {
                        smooth_angles_circular(b.src, n, 9, 1, b.scale, b.to_radians, b.range, beside.data());
                    });
                    EXPECT_EQ(got_row, want_row) << what << ", beside other work";
                    EXPECT_EQ(beside, other) << what;
                }
}

// An animal keeping still: every count held for stretches longer than the
// windows, so that most windows' angles land exactly on a whole count (and
// on 0, 180 and 360 degrees), where a fast angle must give way to the exact
// one. Every pass still gives its single loop's values.
TEST_P(AnglePassesInBlocks, StillAnglesOnWholeCountsEqualTheSingleLoop) {
    std::mt19937 gen(5);
    std::uniform_int_distribution<std::int32_t> heading_count(0, 360 * 4096 - 1), roll_count(-180 * 500, 180 * 500);
    const std::int32_t heading_edges[] = {0, 1, 4095, 4096, 180 * 4096, 180 * 4096 - 1, 360 * 4096 - 1, 90 * 4096};
    const std::int32_t roll_edges[] = {0, 1, -1, 180 * 500, -180 * 500, 180 * 500 - 1, -180 * 500 + 1, 90 * 500};
    std::vector<std::int32_t> heading(kPoints), roll(kPoints);
    for (std::int64_t i = 0; i < kPoints; ++i) {
        const std::int64_t stretch = i / 40;
        const auto u = static_cast<std::size_t>(i);
        if (i % 40 == 0) {
            heading[u] = stretch % 2 ? heading_edges[stretch / 2 % 8] : heading_count(gen);
            roll[u] = stretch % 2 ? roll_edges[stretch / 2 % 8] : roll_count(gen);
        } else {
            heading[u] = heading[u - 1];
            roll[u] = roll[u - 1];
        }
    }
    for (const int passes : {1, 3}) {
        smooth_angles_circular(heading.data(), kPoints, 7, passes, 4096.0, std::numbers::pi / (180.0 * 4096.0),
                               AngleRange::zero_to_360, got.data());
        reference_smooth_circular(heading.data(), kPoints, 7, passes, 4096.0, std::numbers::pi / (180.0 * 4096.0),
                                  AngleRange::zero_to_360, want.data());
        EXPECT_EQ(got, want) << "heading, " << passes << " passes";
        smooth_angles_circular(roll.data(), kPoints, 8, passes, 500.0, std::numbers::pi / (180.0 * 500.0),
                               AngleRange::minus_180_to_180, got.data());
        reference_smooth_circular(roll.data(), kPoints, 8, passes, 500.0, std::numbers::pi / (180.0 * 500.0),
                                  AngleRange::minus_180_to_180, want.data());
        EXPECT_EQ(got, want) << "roll, " << passes << " passes";
    }
    // The Kalman filter settles on the unit vector of a heading held long enough.
    for (std::int64_t i = 0; i < kPoints; ++i)
        heading[static_cast<std::size_t>(i)] = heading_edges[i / 20000 % 8];
    kalman_heading(heading.data(), kPoints, got.data());
    reference_kalman(heading.data(), kPoints, want.data());
    EXPECT_EQ(got, want) << "Kalman heading";
}

// The Kalman heading and the change points share the unit vectors of the row
// they read: each pass, on another row or on the same row changed in place,
// still gives its single loop's values.
TEST_P(AnglePassesInBlocks, SharedUnitVectorsFollowTheRowTheyAreAskedFor) {
    std::vector<std::int32_t> heading = rows.heading;
    std::vector<float> dispersion(kPoints), angle(kPoints), want_dispersion;
    std::unique_ptr<bool[]> detected(new bool[kPoints]);
    auto check_both = [&](const std::string& what) {
        kalman_heading(heading.data(), kPoints, got.data());
        reference_kalman(heading.data(), kPoints, want.data());
        EXPECT_EQ(got, want) << what;
        const HeadingChangePoints r = calculate_heading_change_points(
            heading, 40, 30.0, dispersion, {detected.get(), static_cast<std::size_t>(kPoints)}, angle);
        EXPECT_EQ(r.average, reference_dispersion(heading, 40, want_dispersion)) << what;
        EXPECT_EQ(dispersion, want_dispersion) << what;
    };
    check_both("first row");
    heading[kPoints / 2] += 90 * 4096;  // one point turned round, in the same buffer
    heading[kPoints - 1] = 0;
    check_both("row changed in place");
    for (auto& h : heading) h = 360 * 4096 - 1 - h % (360 * 4096);
    check_both("another row");
}

// The running sums of the unit vectors, kept by the Kalman filter as it
// goes along its row or added on their own, are those of the row asked for:
// after the filter's row (whose kept sums are taken as they are), a shorter
// row, the row changed in place inside a middle stretch (the kept sums then
// fail to confirm), or with no filter before them (every stretch differs:
// seen at once, and the sums added along the row before any are read).
TEST_P(AnglePassesInBlocks, RunningSumsAreThoseOfTheRowAskedFor) {
    std::vector<std::int32_t> heading = rows.heading;
    const auto check = [&](const std::vector<std::int32_t>& row, const std::string& what, bool kept_were_the_rows) {
        const SumsReadBack got_sums = read_back_running_sums(row.data(), static_cast<std::int64_t>(row.size()));
        const auto [cs, sn] = reference_running_sums(row);
        EXPECT_EQ(got_sums.cs, cs) << what;
        EXPECT_EQ(got_sums.sn, sn) << what;
        EXPECT_EQ(got_sums.kept_were_the_rows, kept_were_the_rows) << what;
    };
    kalman_heading(heading.data(), kPoints, got.data());
    check(heading, "after the filter", true);
    check(heading, "asked again", true);
    kalman_heading(heading.data(), kPoints, got.data());
    check({heading.begin(), heading.begin() + kPoints / 3}, "a shorter row", true);
    kalman_heading(heading.data(), kPoints, got.data());
    heading[kPoints / 4] += 45 * 4096;  // changed in place after the filter
    check(heading, "row changed in place", false);
    for (auto& h : heading) h = h / 7;
    check(heading, "no filter before", true);
}

// The running sums added on their own (no filter before them) are those of
// the plain loop for rows ending on, just before and just past the stretches
// of 16,384 points they are worked out in, read from the kept whole-circle
// table of heading counts or, for a row with headings outside any table,
// worked out stretch by stretch.
TEST_P(AnglePassesInBlocks, RunningSumsAddedOnTheirOwnEqualThePlainLoop) {
    build_kept_sin_cos_table(std::numbers::pi / 180.0 / 4096.0, CountRange{0, 360 * 4096 - 1});
    constexpr std::int64_t kStretch = 16384;
    for (const bool outside : {false, true})
        for (const std::int64_t n : {std::int64_t{1}, kStretch - 1, kStretch, kStretch + 1, 3 * kStretch + 7}) {
            std::vector<std::int32_t> row(rows.heading.begin(), rows.heading.begin() + n);
            for (auto& h : row) h = (h % (360 * 4096) + 360 * 4096) % (360 * 4096);
            if (outside) row[static_cast<std::size_t>(n / 2)] = 2'000'000'000;
            const std::string what = std::to_string(n) + " points" + (outside ? ", one heading outside" : "");
            prepare_heading_pass(row.data(), n);  // nothing kept for the row: added on their own
            const SumsReadBack got_sums = read_back_running_sums(row.data(), n);
            const auto [cs, sn] = reference_running_sums(row);
            EXPECT_EQ(got_sums.cs, cs) << what;
            EXPECT_EQ(got_sums.sn, sn) << what;
        }
}

// The rows the filter reads and fills, made ready beforehand by its caller
// (for a longer row after a shorter one, whose rows then grow, or for the
// same row twice), give the filter's and the running sums' single loops;
// readying alone does not pass the rows off as filled.
TEST_P(AnglePassesInBlocks, RowsReadiedBeforeTheFilterGiveTheSingleLoops) {
    const std::vector<std::int32_t> shorter(rows.heading.begin(), rows.heading.begin() + kPoints / 5);
    std::vector<std::int32_t> heading = rows.heading;
    const auto check_sums = [](const std::vector<std::int32_t>& row, const std::string& what) {
        const SumsReadBack got_sums = read_back_running_sums(row.data(), static_cast<std::int64_t>(row.size()));
        const auto [cs, sn] = reference_running_sums(row);
        EXPECT_EQ(got_sums.cs, cs) << what;
        EXPECT_EQ(got_sums.sn, sn) << what;
    };
    const auto filter = [&](const std::vector<std::int32_t>& row, const std::string& what) {
        const auto n = static_cast<std::int64_t>(row.size());
        prepare_heading_pass(row.data(), n);
        kalman_heading(row.data(), n, got.data());
        reference_kalman(row.data(), n, want.data());
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, want.begin())) << what;
        check_sums(row, what);
    };
    filter(shorter, "a short row first");
    filter(heading, "a longer row");
    filter(heading, "the same row again");
    for (auto& h : heading) h = 360 * 4096 - 1 - h % (360 * 4096);
    prepare_heading_pass(heading.data(), kPoints);
    check_sums(heading, "readied, not filtered");
}

TEST_P(AnglePassesInBlocks, AavEqualsTheSingleLoop) {
    struct Case {
        int h, p, r;
    };
    for (const Case c : {Case{5, 5, 5}, Case{2, 9, 40}, Case{101, 2, 3}, Case{1000000, 5, 5}}) {
        aav_channel(rows.heading.data(), rows.pitch.data(), rows.roll.data(), kPoints, c.h, c.p, c.r, got.data());
        reference_aav(rows.heading.data(), rows.pitch.data(), rows.roll.data(), kPoints, c.h, c.p, c.r, want.data());
        EXPECT_EQ(got, want) << "steps " << c.h << ", " << c.p << ", " << c.r;
    }
}

// Rows without hostile values run their inner points over vector registers:
// every width gives the single loop's values, with headings stepping across
// 0/360, rolls a whole turn apart (+-180, which is no turn) and steps of
// every size either way.
TEST_P(AnglePassesInBlocks, AavWithinATurnEqualsTheSingleLoopOnEveryRegisterWidth) {
    std::vector<std::int32_t> heading = rows.heading, roll = rows.roll;
    for (auto& h : heading) h = ((h % (360 * 4096)) + 360 * 4096) % (360 * 4096);
    for (auto& r : roll) r = std::clamp(r, -180 * 500, 180 * 500);
    for (std::int64_t i = 1000; i < 1100; ++i) {
        heading[static_cast<std::size_t>(i)] = i % 2 ? 0 : 360 * 4096 - 1;
        roll[static_cast<std::size_t>(i)] = i % 3 ? -180 * 500 : 180 * 500;
    }
    // And steps of every size, either way round.
    for (std::int64_t i = 2000; i < 2400; ++i) {
        heading[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(i * 155'555 % (360 * 4096));
        roll[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(i * 77'777 % (360 * 500) - 180 * 500);
    }
    aav_channel(heading.data(), rows.pitch.data(), roll.data(), kPoints, 2, 9, 40, got.data());
    reference_aav(heading.data(), rows.pitch.data(), roll.data(), kPoints, 2, 9, 40, want.data());
    EXPECT_EQ(got, want);
    // Steps of 5: each term's angles are those two points before and after.
    reference_aav(heading.data(), rows.pitch.data(), roll.data(), kPoints, 5, 5, 5, want.data());
    const std::int64_t first = 3, len = kPoints - 5;
    const AavRun run{heading.data() + first - 2, heading.data() + first + 2, rows.pitch.data() + first - 2,
                     rows.pitch.data() + first + 2, roll.data() + first - 2, roll.data() + first + 2};
    for (const AngleLanes lanes : {AngleLanes::basic, AngleLanes::at_most_256, AngleLanes::widest}) {
        std::vector<std::int32_t> out(static_cast<std::size_t>(len), -7);
        aav_points(len, run, out.data(), lanes);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), want.begin() + first)) << "lanes " << static_cast<int>(lanes);
    }
}

TEST_P(AnglePassesInBlocks, HeadingChangePointDispersionEqualsTheSingleLoop) {
    for (const int window : {3, 40, 2001}) {
        std::vector<float> dispersion(kPoints), angle(kPoints), want_dispersion;
        std::unique_ptr<bool[]> detected(new bool[kPoints]);
        const HeadingChangePoints r = calculate_heading_change_points(
            rows.heading, window, 30.0, dispersion, {detected.get(), static_cast<std::size_t>(kPoints)}, angle);
        const double average = reference_dispersion(rows.heading, window, want_dispersion);
        EXPECT_EQ(r.average, average) << "window " << window;
        EXPECT_EQ(dispersion, want_dispersion) << "window " << window;
        EXPECT_FALSE(r.change_points.empty()) << "window " << window;
    }
}

// Change points, marked turns and their angles, on the long row, on rows
// just long enough for one window, too short for one, and on output rows
// longer than the heading (their tail cleared), with rows full of stale values.
TEST_P(AnglePassesInBlocks, HeadingChangePointsAndTurnsEqualTheSingleLoop) {
    struct Case {
        std::int64_t points;
        int window;
        double threshold;
        bool still_then_opposite = false;
    };
    // A still animal (equal headings: dispersion 0), then headings 0 and 180
    // in turn (their vectors cancel: the smallest rho), then the turning one.
    std::vector<std::int32_t> still_then_opposite = rows.heading;
    for (std::int64_t i = 0; i < 2 * kPoints / 3; ++i)
        still_then_opposite[static_cast<std::size_t>(i)] = i < kPoints / 3 ? 90 * 4096 : (i % 2) * 180 * 4096;
    for (const Case c : {Case{kPoints, 40, 30.0}, Case{kPoints, 3, 10.0}, Case{kPoints, 2001, 5.0},
                         Case{kPoints, 40, 179.0}, Case{kPoints, 150001, 1.0}, Case{41, 40, 1.0}, Case{40, 40, 1.0},
                         Case{2, 1, 1.0}, Case{70001, 20, 20.0}, Case{kPoints, 40, 30.0, true},
                         Case{kPoints, 4, 30.0, true}}) {
        const auto& source = c.still_then_opposite ? still_then_opposite : rows.heading;
        const std::vector<std::int32_t> heading(source.begin(), source.begin() + c.points);
        const std::size_t size = heading.size() + 17;
        std::vector<float> dispersion(size, -3.0f), angle(size, -3.0f);
        std::unique_ptr<bool[]> detected(new bool[size]);
        std::fill(detected.get(), detected.get() + size, true);
        // The heading row is the shorter: its length decides.
        const HeadingChangePoints r = calculate_heading_change_points(
            heading, c.window, c.threshold, dispersion, {detected.get(), size}, angle);
        const ReferenceChangePoints want = reference_change_points(heading, c.window, c.threshold, size);
        const std::string what = std::to_string(c.points) + " points, window " + std::to_string(c.window) +
                                 (c.still_then_opposite ? ", still then opposite" : "");
        EXPECT_EQ(r.average, want.r.average) << what;
        EXPECT_EQ(r.change_points, want.r.change_points) << what;
        EXPECT_EQ(r.detected, want.r.detected) << what;
        EXPECT_EQ(dispersion, want.dispersion) << what;
        EXPECT_EQ(angle, want.angle) << what;
        EXPECT_EQ(std::vector<bool>(detected.get(), detected.get() + size), want.detected) << what;
        if (c.points == kPoints && c.window == 40 && !c.still_then_opposite) {
            EXPECT_GT(r.change_points.size(), 100u);
            EXPECT_GT(r.detected, 10);
        }
    }
}

TEST_P(AnglePassesInBlocks, VarianceAndPpamEqualTheSingleLoops) {
    std::vector<double> x(kPoints);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = rows.pitch[i] / 500.0 + 1e6;  // far from 0: rounding shows
    for (const int width : {2, 21, 100, 140000}) {
        variance_channel(x.data(), kPoints, width, got.data());
        reference_variance(x.data(), kPoints, width, want.data());
        EXPECT_EQ(got, want) << "width " << width;
    }
    PpamSettings s;
    s.minimum = -20;
    s.below_minimum = 0.25;
    s.a = 1e-5, s.b = -3e-3, s.c = 0.01, s.d = 0.3;
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = rows.pitch[i] / 500.0;
    ppam_channel(rows.roll.data(), x.data(), kPoints, s, got.data());
    for (std::int64_t i = 0; i < kPoints; ++i) {
        const double v = rows.roll[static_cast<std::size_t>(i)] / 4096.0, xi = x[static_cast<std::size_t>(i)];
        const double sub = xi >= s.minimum ? s.b * xi * xi + s.a * xi * xi * xi + s.c * xi + s.d : s.below_minimum;
        want[static_cast<std::size_t>(i)] = to_channel((v - sub) * 4096.0);
    }
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Threads, AnglePassesInBlocks, testing::Values(1, 3, 8),
                         [](const testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "Threads"; });

}  // namespace
}  // namespace zark
