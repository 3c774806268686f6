#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "channels/differential_page.h"
#include "channels/heading_unit_vectors.h"
#include "channels/turning_points.h"
#include "core/channel_catalogue.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "core/day_counter_table.h"
#include "core/point_blocks.h"
#include "channel_fixture.h"
#include "heading_change_points_reference.h"
#include "channels/state.h"
#include "import/state.h"
#include "orientation/angle_smoothing.h"
#include "vis/per_load_arrays.h"
#include "vis/state.h"

namespace zark {
namespace {

using namespace change_points_reference;

// The load's turning-point arrays alone, for n points, handed out by the
// arena (cleared); true when it could.
bool allocate_turning_point_arrays(std::int64_t n) {
    static constexpr const ArraySpec* kRows[] = {&vis_arrays::turning_points, &vis_arrays::turning_points_detected_angle,
                                                 &vis_arrays::turning_points_detected};
    static const PerLoadPart part{kRows};
    const PerLoadTable table{std::span<const PerLoadPart>(&part, 1)};
    SizeSymbols symbols;
    symbols.E = n;
    return per_load_arena().allocate(table, symbols, {}) == nullptr;
}

// A sine of period 100 points: it crosses to negative at 50, 150, ... and
// back to non-negative at 100, 200, ...
std::vector<float> sine(std::int64_t n) {
    std::vector<float> d(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        d[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * (i + 0.5) / 100.0));
    return d;
}

std::vector<std::int64_t> centres(const std::vector<std::int32_t>& marks, int value) {
    std::vector<std::int64_t> out;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i] == value) out.push_back(static_cast<std::int64_t>(i));
    return out;
}

TEST(SignChangeTurningPoints, SineMarksItsCrossingsWithTheirSignsAndBroadens) {
    const auto d = sine(1000);
    std::vector<std::int32_t> marks(d.size());
    std::vector<std::int32_t> hist;
    SignChangeSettings s;
    s.negative = s.positive = true;
    s.broaden = 3;
    s.frequency = 100;
    const SignChangeResult r = find_sign_change_turning_points(d, 0, 999, s, marks, hist);
    EXPECT_NEAR(r.max_abs, 1.0, 1e-3);
    EXPECT_NEAR(r.threshold, 0.1, 1e-4);
    // Towards negative: +2 doubled to +4 at 50, 150, ...; towards non-negative: -4 at 100, 200, ...
    EXPECT_EQ(centres(marks, 4), (std::vector<std::int64_t>{50, 150, 250, 350, 450, 550, 650, 750, 850, 950}));
    EXPECT_EQ(centres(marks, -4), (std::vector<std::int64_t>{100, 200, 300, 400, 500, 600, 700, 800, 900}));
    EXPECT_EQ(marks[49], 1);
    EXPECT_EQ(marks[51], 1);
    EXPECT_EQ(marks[99], -1);
    EXPECT_EQ(marks[101], -1);
    EXPECT_EQ(marks[52], 0);
    // Every gap is 50 points: no histogram and no rate.
    EXPECT_EQ(r.min_gap, 50);
    EXPECT_EQ(r.max_gap, 50);
    EXPECT_FALSE(r.histogram);
    EXPECT_EQ(r.mean, 0.0);
}

TEST(SignChangeTurningPoints, DirectionBoxesChooseWhichMarksStay) {
    const auto d = sine(400);
    std::vector<std::int32_t> marks(d.size());
    std::vector<std::int32_t> hist;
    struct Case { bool negative, positive; std::size_t minus, plus; };
    const Case cases[] = {{false, false, 0, 0}, {true, false, 3, 0}, {false, true, 0, 4}, {true, true, 3, 4}};
    for (const Case& c : cases) {
        SignChangeSettings s;
        s.negative = c.negative;
        s.positive = c.positive;
        find_sign_change_turning_points(d, 0, 399, s, marks, hist);
        // Broadening 1 doubles the centres and writes no neighbours.
        EXPECT_EQ(centres(marks, -4).size(), c.minus) << c.negative << c.positive;
        EXPECT_EQ(centres(marks, 4).size(), c.plus) << c.negative << c.positive;
        std::size_t any = 0;
        for (auto m : marks) any += m != 0;
        EXPECT_EQ(any, c.minus + c.plus);
    }
}

TEST(SignChangeTurningPoints, UnequalGapsGiveHistogramAndRateAndSmallBinCountsStayInBounds) {
    // Sign changes every 10 then every 20 points alternately.
    std::vector<float> d;
    for (int block = 0; block < 10; ++block)
        for (int k = 0; k < (block % 2 ? 20 : 10); ++k) d.push_back(block % 2 ? -1.0f : 1.0f);
    std::vector<std::int32_t> marks(d.size());
    std::vector<std::int32_t> hist;
    SignChangeSettings s;
    s.negative = s.positive = true;
    s.bins = 5;
    s.frequency = 100;
    const auto last = static_cast<std::int64_t>(d.size()) - 1;
    SignChangeResult r = find_sign_change_turning_points(d, 0, last, s, marks, hist);
    ASSERT_TRUE(r.histogram);
    EXPECT_EQ(r.min_gap, 10);
    EXPECT_EQ(r.max_gap, 20);
    // Gaps alternate 20, 10, 20, ...: 4 in bin 4 (20) and 4 in bin 0 (10).
    EXPECT_EQ(hist[0], 4);
    EXPECT_EQ(hist[4], 4);
    EXPECT_EQ(r.peak_at, 0);
    // Rates 10/s and 5/s, four each.
    EXPECT_DOUBLE_EQ(r.mean, 7.5);
    EXPECT_DOUBLE_EQ(r.stddev, 2.5);
    for (int bins : {0, 1}) {
        s.bins = bins;
        r = find_sign_change_turning_points(d, 0, last, s, marks, hist);
        EXPECT_FALSE(r.histogram) << bins;
        EXPECT_TRUE(std::isfinite(r.mean));
    }
}

TEST(TurningPointConversion, NegativeMarksWriteMPositiveMPlusOne) {
    const std::vector<std::int32_t> marks = {0, -1, -4, -1, 0, 1, 4, 1, 0};
    struct Case { int m; bool clear; std::vector<std::int32_t> expected; };
    const Case cases[] = {
        {8, false, {7, 8, 8, 8, 7, 9, 9, 9, 7}},
        {8, true, {0, 8, 8, 8, 0, 9, 9, 9, 0}},
        {20, true, {0, 8, 8, 8, 0, 9, 9, 9, 0}},  // m above 8 counts as 8
        {1, true, {0, 1, 1, 1, 0, 2, 2, 2, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> events(marks.size(), 7);
        convert_turning_points_to_marked_events(marks, c.m, c.clear, events);
        EXPECT_EQ(events, c.expected) << c.m;
    }
}

std::vector<std::int32_t> blocks(std::initializer_list<int> degrees, int each) {
    std::vector<std::int32_t> h;
    for (int deg : degrees)
        for (int k = 0; k < each; ++k) h.push_back(deg * 4096);
    return h;
}

struct HeadingRun {
    HeadingChangePoints r;
    std::vector<float> dispersion, angle;
    std::unique_ptr<bool[]> detected;
};

HeadingRun run(const std::vector<std::int32_t>& h) {
    HeadingRun out;
    out.dispersion.assign(h.size(), 0);
    out.angle.assign(h.size(), 0);
    out.detected = std::make_unique<bool[]>(h.size());
    out.r = calculate_heading_change_points(h, 26, 30, out.dispersion, {out.detected.get(), h.size()}, out.angle);
    return out;
}

TEST(HeadingChangePoints, ZigZagGivesChangePointsAndTurnsOneTurnNone) {
    const HeadingRun zig = run(blocks({0, 90, 0, 90}, 500));
    EXPECT_GE(zig.r.change_points.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(zig.r.change_points[k], 500 * (k + 1), 2);

    const HeadingRun longer = run(blocks({0, 90, 0, 90, 0, 90, 0, 90}, 500));
    ASSERT_EQ(longer.r.change_points.size(), 7u);
    EXPECT_EQ(longer.r.detected, 4);  // segments from the second to the third-last change point
    const auto at = static_cast<std::size_t>(longer.r.change_points[1]);
    EXPECT_TRUE(longer.detected[at]);
    EXPECT_NEAR(longer.angle[at], 90.0f, 1e-3);

    const HeadingRun one = run(blocks({0, 90}, 500));
    EXPECT_LT(one.r.change_points.size(), 3u);
    EXPECT_EQ(one.r.detected, 0);
}

TEST(HeadingChangePoints, OppositeHeadingsStayFiniteAndTinyWindowsDoNothing) {
    // 0 and 180 alternating: every window cancels to rho = 0.
    std::vector<std::int32_t> h(200);
    for (std::size_t i = 0; i < h.size(); ++i) h[i] = (i % 2 ? 180 : 0) * 4096;
    const HeadingRun r = run(h);
    for (float v : r.dispersion) EXPECT_TRUE(std::isfinite(v));
    std::vector<float> disp(10), ang(10);
    auto det = std::make_unique<bool[]>(10);
    const std::vector<std::int32_t> small(10, 0);
    EXPECT_TRUE(calculate_heading_change_points(small, 1, 30, disp, {det.get(), 10}, ang).change_points.empty());
}

// A turning, noisy heading with stretches of headings that cancel (0 and
// 180 in turn: far above the average) and of a still animal (dispersion 0),
// where `still_from` and `cancel_from` say where each kind starts, repeating.
std::vector<std::int32_t> mixed_heading(std::int64_t n, std::int64_t period, std::int64_t cancel_from,
                                        std::int64_t still_from) {
    std::vector<std::int32_t> h(static_cast<std::size_t>(n));
    std::uint32_t noise = 12345;
    for (std::int64_t i = 0; i < n; ++i) {
        noise = noise * 1103515245u + 12345u;
        const std::int64_t at = i % period;
        std::int32_t deg = static_cast<std::int32_t>((i / 37) % 360);
        if (at >= cancel_from && at < still_from) deg = (i % 2) * 180;
        else if (at >= still_from) deg = 90;
        const std::int32_t jitter = static_cast<std::int32_t>(noise >> 16) % (20 * 4096);
        h[static_cast<std::size_t>(i)] = (deg * 4096 + (at < cancel_from ? jitter : 0)) % (360 * 4096);
    }
    return h;
}

// The pass cuts the row into pieces (4,096 points) and point blocks, adds
// the total along the pieces on a thread of its own and finds the stretches
// block by block: for any thread count its results equal the plain loops
// bit for bit, on empty rows, rows shorter than the window, rows whose
// dispersions end a point either side of a piece's edge, and long rows with
// stretches crossing whole blocks, starting at a block's first point, and
// running to the end. Output rows start full of stale values, or with the
// marks cleared where the caller says they are.
TEST(HeadingChangePoints, PiecesAndBlocksGiveThePlainLoopsResultsForAnyThreadCount) {
    constexpr int kWindow = 40;
    constexpr std::int64_t h = kWindow / 2, piece = 4096;
    struct Case {
        std::int64_t points;
        std::int64_t period, cancel_from, still_from;
    };
    std::vector<Case> cases = {{0, 1000, 500, 800}, {1, 1000, 500, 800}, {kWindow - 1, 1000, 10, 30},
                               {kWindow, 1000, 10, 30}, {kWindow + 1, 1000, 10, 30}, {kWindow + 2, 1000, 10, 30}};
    for (const std::int64_t pieces : {1, 2, 3, 8, 9, 17})
        for (const std::int64_t off : {-1, 0, 1})
            cases.push_back({2 * h + pieces * piece + off, 3000, 1700, 2500});
    // Long rows: stretches far longer than a block, and stretch edges at the
    // blocks' first points.
    cases.push_back({300000, 100000, 30000, 70000});
    cases.push_back({300000, 75000, 37480, 56250});
    cases.push_back({300000 + 2 * h, 37500, 18750, 30000});
    cases.push_back({262144 + 2 * h + 5, 100000, 60000, 100000});  // the row ends inside a stretch above
    cases.push_back({300000, 1, 1, 1});                             // turning all along: turns marked
    for (const int threads : {1, 2, 3, 8}) {
        set_point_block_threads(threads);
        for (const Case& c : cases) {
            const std::vector<std::int32_t> heading = mixed_heading(c.points, c.period, c.cancel_from, c.still_from);
            const auto n = static_cast<std::size_t>(c.points);
            std::vector<float> dispersion(n, -3.0f), angle(n, -3.0f);
            const std::unique_ptr<bool[]> detected(new bool[n + 1]);
            std::fill(detected.get(), detected.get() + n, true);
            const HeadingChangePoints r =
                calculate_heading_change_points(heading, kWindow, 30.0, dispersion, {detected.get(), n}, angle);
            const ReferenceChangePoints want = reference_change_points(heading, kWindow, 30.0, n);
            const std::string what = std::to_string(c.points) + " points, " + std::to_string(threads) + " threads";
            EXPECT_EQ(r.average, want.r.average) << what;
            EXPECT_EQ(r.change_points, want.r.change_points) << what;
            EXPECT_EQ(r.detected, want.r.detected) << what;
            EXPECT_EQ(dispersion, want.dispersion) << what;
            EXPECT_EQ(angle, want.angle) << what;
            EXPECT_EQ(std::vector<bool>(detected.get(), detected.get() + n), want.detected) << what;
            // Marks handed over cleared (the caller lists none) are written
            // at the turns only: the same rows; the dispersion still starts
            // stale.
            std::vector<float> dispersion_c(n, -3.0f), angle_c(n, 0.0f);
            const std::unique_ptr<bool[]> detected_c(new bool[n + 1]());
            TurningMarkPositions none;
            const HeadingChangePoints rc = calculate_heading_change_points(
                heading, kWindow, 30.0, dispersion_c, {detected_c.get(), n}, angle_c, &none);
            EXPECT_EQ(rc.average, want.r.average) << what << ", marks cleared";
            EXPECT_EQ(rc.change_points, want.r.change_points) << what << ", marks cleared";
            EXPECT_EQ(rc.detected, want.r.detected) << what << ", marks cleared";
            EXPECT_EQ(dispersion_c, want.dispersion) << what << ", marks cleared";
            EXPECT_EQ(angle_c, want.angle) << what << ", marks cleared";
            EXPECT_EQ(std::vector<bool>(detected_c.get(), detected_c.get() + n), want.detected) << what << ", marks cleared";
            if (c.points >= 262144) {
                EXPECT_GE(want.r.change_points.size(), 3u) << what;
            }
            if (c.period == 1) {
                EXPECT_GT(want.r.detected, 0) << what;
            }
        }
    }
    set_point_block_threads(0);
}

// Rows of marks kept from one run to the next, as a load keeps them across
// split changes: each run told where the last ones wrote marks clears only
// those, and leaves the rows as a run that clears them whole (over its own
// length) would, for a run with fewer turns, more turns, none, a shorter
// row (whose marks past its end stay for a longer one to clear) and a
// longer one, and with marks the caller removed itself in between. The
// marks within the row are those of a run on fresh rows.
TEST(HeadingChangePoints, MarksListedByTheLastRunAreClearedByTheNext) {
    constexpr std::size_t kRoom = 40000;
    struct Step {
        std::int64_t points;
        std::int64_t segment;  // points between turns of 90 degrees (0: none)
        int window;
        bool drop_some_after;  // the caller then clears every other mark itself
    };
    const Step steps[] = {{30000, 700, 26, false}, {30000, 2300, 26, false}, {30000, 300, 26, true},
                          {12000, 500, 26, false}, {36000, 900, 40, false},  {36000, 0, 26, false},
                          {20000, 400, 26, false}, {kRoom, 600, 26, false}};
    for (const int threads : {1, 3}) {
        set_point_block_threads(threads);
        // Listed: told where the marks lie; whole: cleared whole each run.
        std::vector<float> dispersion(kRoom), listed_angle(kRoom, 0.0f), whole_angle(kRoom, 0.0f);
        const std::unique_ptr<bool[]> listed(new bool[kRoom]()), whole(new bool[kRoom]());
        TurningMarkPositions marks_at;
        int turns_seen = 0;
        // The pass's working rows sized beside, as a warm-up does: the first
        // run waits for them.
        make_heading_change_point_rows_ready_beside(static_cast<std::int64_t>(kRoom) * (threads + 7));
        for (const Step& st : steps) {
            std::vector<std::int32_t> heading(static_cast<std::size_t>(st.points));
            for (std::int64_t i = 0; i < st.points; ++i)
                heading[static_cast<std::size_t>(i)] =
                    (st.segment > 0 && (i / st.segment) % 2 == 1 ? 90 : 10 + static_cast<int>(i % 3)) * 4096;
            const auto n = static_cast<std::size_t>(st.points);
            const HeadingChangePoints r = calculate_heading_change_points(
                heading, st.window, 30.0, std::span(dispersion).first(n), {listed.get(), n},
                std::span(listed_angle).first(n), &marks_at);
            calculate_heading_change_points(heading, st.window, 30.0, std::span(dispersion).first(n),
                                            {whole.get(), n}, std::span(whole_angle).first(n));
            const ReferenceChangePoints want = reference_change_points(heading, st.window, 30.0, n);
            const std::string what = std::to_string(st.points) + " points, segment " + std::to_string(st.segment) +
                                     ", " + std::to_string(threads) + " threads";
            EXPECT_EQ(r.detected, want.r.detected) << what;
            turns_seen += r.detected;
            EXPECT_EQ(std::vector<bool>(listed.get(), listed.get() + n), want.detected) << what;
            EXPECT_EQ(std::vector<float>(listed_angle.begin(), listed_angle.begin() + st.points), want.angle) << what;
            EXPECT_EQ(std::vector<bool>(listed.get(), listed.get() + kRoom),
                      std::vector<bool>(whole.get(), whole.get() + kRoom))
                << what;
            EXPECT_EQ(listed_angle, whole_angle) << what;
            if (st.drop_some_after) {
                bool drop = false;
                for (std::size_t i = 0; i < n; ++i)
                    if (listed[i] && (drop = !drop)) listed[i] = whole[i] = false;
            }
        }
        EXPECT_GT(turns_seen, 100);
    }
    set_point_block_threads(0);
}

// A heading of segments `segment` points long, 0 and 90 degrees in turn (one
// heading throughout when `segment` is 0), whose first point and last but
// one point are turned round: the first and the last windows, and only they
// at the row's ends, hold a heading other than their neighbours'.
std::vector<std::int32_t> ends_turned(std::int64_t n, std::int64_t segment) {
    std::vector<std::int32_t> h(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        h[static_cast<std::size_t>(i)] = (segment > 0 && (i / segment) % 2 == 1 ? 90 : 45) * 4096;
    h.front() = 225 * 4096;
    h[static_cast<std::size_t>(n - 2)] = 225 * 4096;
    return h;
}

// The running sums are kept every kHeadingSumStride points (by the Kalman filter, or
// added along the row on their own) and every piece of the pass adds again
// the stretches it reads. For rows that end inside a stretch or on its
// edge, windows from a few points to more than a piece (whose two stretches
// then leave sums between them unread), change points at the first and the
// last point one can be at, and sums kept for no row, for this row, or for
// a row that differs from it in one point inside a middle stretch only (its
// first and last stretch the same), every result is the plain loops'.
TEST(HeadingChangePoints, SumsKeptEveryStretchGiveThePlainLoopsResults) {
    struct Case {
        std::int64_t points;
        int window;
        std::int64_t segment;
    };
    const Case cases[] = {{3 * 1024 + 517, 26, 500}, {4 * 1024, 26, 500},      {4 * 1024 + 1, 26, 700},
                          {9 * 1024 - 1, 40, 900},   {70000 + 3, 26, 2100},    {25000, 20000, 0},
                          {3 * 4096 + 7, 9000, 0},   {2 * 1024 + 1, 2048, 0},
                          {5 * kHeadingSumStride + 1, 26, 300}, {7 * kHeadingSumStride - 1, 40, 250},
                          {8 * kHeadingSumStride, 26, 3 * kHeadingSumStride / 2}};
    enum class Kept { none, this_row, another_row };
    for (const int threads : {1, 3, 8}) {
        set_point_block_threads(threads);
        for (const Case& c : cases) {
            const std::vector<std::int32_t> heading = ends_turned(c.points, c.segment);
            const auto n = static_cast<std::size_t>(c.points);
            const std::int64_t h = c.window / 2;
            const ReferenceChangePoints want = reference_change_points(heading, c.window, 30.0, n);
            ASSERT_FALSE(want.r.change_points.empty());
            ASSERT_EQ(want.r.change_points.front(), h) << c.points;
            ASSERT_EQ(want.r.change_points.back(), c.points - h - 1) << c.points;
            std::vector<std::int32_t> other = heading;
            other[n / 2] = (other[n / 2] + 90 * 4096) % (360 * 4096);
            ASSERT_GE(c.points / 2, kHeadingSumStride);
            ASSERT_LT(c.points / 2, (c.points - 1) / kHeadingSumStride * kHeadingSumStride);
            std::vector<std::int32_t> filtered(n);
            for (const Kept kept : {Kept::none, Kept::this_row, Kept::another_row}) {
                if (kept == Kept::none) prepare_heading_pass(heading.data(), c.points);
                if (kept == Kept::this_row) kalman_heading(heading.data(), c.points, filtered.data());
                if (kept == Kept::another_row) kalman_heading(other.data(), c.points, filtered.data());
                std::vector<float> dispersion(n, -3.0f), angle(n, -3.0f);
                const std::unique_ptr<bool[]> detected(new bool[n]);
                std::fill(detected.get(), detected.get() + n, true);
                const HeadingChangePoints r =
                    calculate_heading_change_points(heading, c.window, 30.0, dispersion, {detected.get(), n}, angle);
                const std::string what = std::to_string(c.points) + " points, window " + std::to_string(c.window) +
                                         ", " + std::to_string(threads) + " threads, kept " +
                                         std::to_string(static_cast<int>(kept));
                EXPECT_EQ(r.average, want.r.average) << what;
                EXPECT_EQ(r.change_points, want.r.change_points) << what;
                EXPECT_EQ(r.detected, want.r.detected) << what;
                EXPECT_EQ(dispersion, want.dispersion) << what;
                EXPECT_EQ(angle, want.angle) << what;
                EXPECT_EQ(std::vector<bool>(detected.get(), detected.get() + n), want.detected) << what;
            }
        }
    }
    set_point_block_threads(0);
}

// Marks grouped by their second: of two or more in one second only the one
// with the largest dispersion stays (the first on ties); the split's last
// group is left as it is.
TEST(HeadingTurningPointsPerSecond, OneMarkPerSecondExceptTheLastGroup) {
    struct Case {
        const char* what;
        std::vector<int> seconds;       // per point
        std::vector<float> dispersion;  // per point
        std::vector<bool> marks, kept;
    };
    const Case cases[] = {
        {"largest dispersion stays", {0, 0, 0, 1, 1}, {1, 3, 2, 0, 0}, {1, 1, 1, 0, 1}, {0, 1, 0, 0, 1}},
        {"ties keep the first", {0, 0, 0, 1, 1}, {2, 2, 1, 0, 0}, {1, 1, 1, 0, 1}, {1, 0, 0, 0, 1}},
        {"the last group stays whole", {0, 1, 1, 1, 1}, {5, 1, 2, 3, 4}, {1, 1, 1, 0, 1}, {1, 1, 1, 0, 1}},
        {"single marks stay", {0, 1, 2, 3, 3}, {1, 1, 1, 1, 1}, {1, 1, 0, 1, 0}, {1, 1, 0, 1, 0}},
        {"groups split by the second, not by gaps", {4, 4, 5, 5, 6}, {1, 2, 2, 1, 0}, {1, 1, 1, 1, 1},
         {0, 1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        const std::size_t n = c.marks.size();
        auto detected = std::make_unique<bool[]>(n);
        for (std::size_t i = 0; i < n; ++i) detected[i] = c.marks[i];
        const int removed = keep_one_turning_point_per_second(
            {detected.get(), n}, c.dispersion, [&](std::int64_t i) { return c.seconds[static_cast<std::size_t>(i)]; });
        int expected_removed = 0;
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(detected[i], c.kept[i]) << c.what << ", point " << i;
            expected_removed += c.marks[i] && !c.kept[i];
        }
        EXPECT_EQ(removed, expected_removed) << c.what;
    }
}

// Events equal to the value are cleared in the window; marked points get it
// everywhere, or only inside the window when dead-reckoning by Marked Events.
TEST(HeadingTurningPointsPerSecond, MarkedEventsInTheWindowOrTheWholeSplit) {
    const bool marks[8] = {false, true, false, false, false, true, false, true};
    const std::vector<std::int32_t> before = {5, 0, 5, 3, 5, 0, 5, 0};
    std::vector<std::int32_t> split = before, window = before;
    mark_turning_point_events(marks, 5, false, 2, 5, split);
    EXPECT_EQ(split, (std::vector<std::int32_t>{5, 5, 0, 3, 0, 5, 5, 5}));
    mark_turning_point_events(marks, 5, true, 2, 5, window);
    EXPECT_EQ(window, (std::vector<std::int32_t>{5, 0, 0, 3, 0, 5, 5, 0}));
}

// The heading pass's turning points with a dead-reckoning instance that
// filters them to one per second and marks them as Marked Events.
TEST(HeadingTurningPointsPerSecond, DeadReckoningInstanceFiltersAndMarks) {
    const std::vector<std::int32_t> heading = blocks({0, 90, 0, 90, 0, 90, 0, 90}, 500);
    const auto n = static_cast<std::int64_t>(heading.size());
    testing_support::load_empty_split(n);
    for (std::int64_t i = 0; i < n; ++i) graph_data.set(ch::heading_smoothed, i, heading[static_cast<std::size_t>(i)]);
    // Seconds of 1800 points: the turns near 1000 and 1500 share second 0.
    std::vector<std::int16_t> planes(static_cast<std::size_t>(6 * n), 0);
    for (std::int64_t i = 0; i < n; ++i) planes[static_cast<std::size_t>(3 * n + i)] = static_cast<std::int16_t>(i / 1800);
    const DayCounterTable saved_times = day_counter_info;
    day_counter_info = DayCounterTable::from_planes(planes);
    graph_data.set(ch::marked_events, 100, 5);   // in the window: cleared
    graph_data.set(ch::marked_events, 3900, 5);  // outside it: kept
    const std::int64_t saved_left = Left_extreme_value, saved_right = Right_extreme_value;
    Left_extreme_value = 0;
    Right_extreme_value = 999;
    ASSERT_TRUE(allocate_turning_point_arrays(n));
    const Visualisation saved_instance = myViz[0];
    const bool saved_ready = turning_point_data_ready;
    Visualisation& dr = myViz[0];
    dr.vis_type = 11;
    dr.vis_in_use = true;
    dr.dr_turning_points = true;
    turning_point_window_width = 26;
    turning_point_angle_threshold = 30;

    calculate_turning_point_data();
    const auto detected = per_load_arena().get<bool>(vis_arrays::turning_points_detected);
    const auto dispersion = per_load_arena().get<float>(vis_arrays::turning_points);
    std::vector<std::int64_t> all;
    for (std::int64_t i = 0; i < n; ++i)
        if (detected[static_cast<std::size_t>(i)]) all.push_back(i);
    ASSERT_EQ(all.size(), 4u) << "four turns without the filter";
    ASSERT_LT(all[1], 1800);
    ASSERT_GE(all[2], 1800);
    EXPECT_EQ(graph_data.at(ch::marked_events, 100), 5) << "no Marked Events without the instance asking";

    dr.dr_tp_one_per_second = true;
    dr.dr_tp_mark_events = true;
    dr.dr_tp_mark_value = 5;
    calculate_turning_point_data();
    const std::int64_t first_kept =
        dispersion[static_cast<std::size_t>(all[1])] > dispersion[static_cast<std::size_t>(all[0])] ? all[1] : all[0];
    std::vector<std::int64_t> kept;
    for (std::int64_t i = 0; i < n; ++i)
        if (detected[static_cast<std::size_t>(i)]) kept.push_back(i);
    EXPECT_EQ(kept, (std::vector<std::int64_t>{first_kept, all[2], all[3]}));
    for (const std::int64_t i : kept) EXPECT_EQ(graph_data.at(ch::marked_events, i), 5) << i;
    EXPECT_EQ(graph_data.at(ch::marked_events, 100), 0);
    EXPECT_EQ(graph_data.at(ch::marked_events, 3900), 5);

    myViz[0] = saved_instance;
    turning_point_data_ready = saved_ready;
    chgpt_array.clear();
    per_load_arena().release();
    day_counter_info = saved_times;
    Left_extreme_value = saved_left;
    Right_extreme_value = saved_right;
    graph_data.release();
    target_events = 0;
}

// The load's turning-point step writes its marks without clearing them only
// on the arrays the arena has just handed out: a second run in the same load
// over another heading, and a run after the arrays were handed out again
// (the same shape: the previous blocks come back cleared), each hold exactly
// the plain loops' marks, nothing left from the run before.
TEST(HeadingChangePoints, LoadStepLeavesNoMarksOfAnEarlierRun) {
    const std::vector<std::int32_t> first = blocks({0, 90, 0, 90, 0, 90, 0, 90}, 500);
    const std::vector<std::int32_t> second = blocks({0, 120, 0, 120, 0, 120}, 600);
    const auto n = static_cast<std::int64_t>(first.size());
    ASSERT_GE(n, static_cast<std::int64_t>(second.size()));
    testing_support::load_empty_split(n);
    const bool saved_ready = turning_point_data_ready;
    turning_point_window_width = 26;
    turning_point_angle_threshold = 30;
    const auto put_heading = [&](const std::vector<std::int32_t>& h) {
        for (std::int64_t i = 0; i < n; ++i)
            graph_data.set(ch::heading_smoothed, i, i < static_cast<std::int64_t>(h.size()) ? h[static_cast<std::size_t>(i)] : 0);
    };
    const auto expect_plain = [&](const std::vector<std::int32_t>& h, const char* what) {
        std::vector<std::int32_t> padded = h;
        padded.resize(static_cast<std::size_t>(n), 0);
        const ReferenceChangePoints want = reference_change_points(padded, 26, 30.0, padded.size());
        ASSERT_GT(want.r.detected, 0) << what;
        const auto detected = per_load_arena().get<bool>(vis_arrays::turning_points_detected);
        const auto angle = per_load_arena().get<float>(vis_arrays::turning_points_detected_angle);
        EXPECT_EQ(std::vector<bool>(detected.begin(), detected.end()), want.detected) << what;
        EXPECT_EQ(std::vector<float>(angle.begin(), angle.end()), want.angle) << what;
    };
    for (const int threads : {1, 2, 8}) {
        set_point_block_threads(threads);
        ASSERT_TRUE(allocate_turning_point_arrays(n));
        put_heading(first);
        calculate_turning_point_data();
        expect_plain(first, "first run of a load");
        put_heading(second);
        calculate_turning_point_data();
        expect_plain(second, "second run of the same load");
        ASSERT_TRUE(allocate_turning_point_arrays(n));
        calculate_turning_point_data();
        expect_plain(second, "first run of the next load");
    }
    set_point_block_threads(0);
    turning_point_data_ready = saved_ready;
    chgpt_array.clear();
    per_load_arena().release();
    graph_data.release();
    target_events = 0;
}

}  // namespace
}  // namespace zark
