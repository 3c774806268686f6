// The reduction of a dense trace to the rows each pixel column shows, on
// small tables: the values of each column (its points and the edge
// crossings), the rows a column lights under the window map and a line width,
// the distinct squares of dots, and the slots' data versions.
#include "view3d/trace_columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "core/point_blocks.h"

namespace zark {
namespace {

struct Polyline {
    std::vector<double> x;
    std::vector<float> v;
};

ColumnValues columns_of(const Polyline& p) {
    ColumnValues c;
    reduce_to_columns(
        static_cast<std::int64_t>(p.x.size()), [&](std::int64_t k) { return p.x[static_cast<std::size_t>(k)]; },
        [&](std::int64_t k) { return p.v[static_cast<std::size_t>(k)]; }, c);
    return c;
}

struct ColumnCase {
    const char* name;
    Polyline line;
    std::int64_t first;
    std::vector<float> lo, hi;
};

TEST(TraceColumns, EachColumnHoldsItsPointsAndTheEdgeCrossings) {
    const ColumnCase cases[] = {
        {"one column", {{3.1, 3.2, 3.5, 3.9}, {2, -1, 5, 0}}, 3, {-1}, {5}},
        // From (0.5, 0) to (2.5, 4): crossing x = 1 at 1 and x = 2 at 3.
        {"edge crossings", {{0.5, 2.5}, {0, 4}}, 0, {0, 1, 3}, {1, 3, 4}},
        {"spike of one point", {{0.2, 0.6, 1.1, 1.5, 1.9, 2.4}, {0, 0, 0, 10, 0, 0}}, 0, {0, 0, 0}, {0, 10, 0}},
        {"flat line", {{0.0, 0.5, 1.0, 1.5, 2.0}, {5, 5, 5, 5, 5}}, 0, {5, 5, 5}, {5, 5, 5}},
        {"vertex on an edge", {{0.5, 1.0, 1.5}, {0, 2, 0}}, 0, {0, 0}, {2, 2}},
        // Column 0 ends where the second segment crosses x = 1 at −1.
        {"falling", {{0.0, 0.9, 1.8}, {9, 0, -9}}, 0, {-1, -9}, {9, -1}},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ColumnValues got = columns_of(c.line);
        EXPECT_EQ(got.first, c.first);
        ASSERT_EQ(got.lo.size(), c.lo.size());
        for (std::size_t k = 0; k < c.lo.size(); ++k) {
            EXPECT_NEAR(got.lo[k], c.lo[k], 1e-5) << "column " << k;
            EXPECT_NEAR(got.hi[k], c.hi[k], 1e-5) << "column " << k;
        }
    }
}

// Long windows are reduced in blocks of points on several threads: every
// column's lowest and highest values come out bit for bit as from one pass
// along the polyline, on any number of threads. Columns straddle the blocks'
// edges; signed zeros tie for the lowest and highest (the first one seen is
// kept); gaps cross many columns; a window of fewer points than a block.
TEST(TraceColumns, ColumnsAreTheSameOnAnyNumberOfThreads) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> noise(-100.0f, 100.0f);
    const auto polyline = [&](std::int64_t n, double columns, int kind) {
        Polyline p;
        for (std::int64_t k = 0; k < n; ++k) {
            double x = 0.5 + columns * static_cast<double>(k) / static_cast<double>(n);
            if (kind == 2 && k > n / 2) x += 300.0;  // one segment crosses 300 columns
            p.x.push_back(x);
            p.v.push_back(kind == 1 ? (k % 3 == 0 ? -0.0f : 0.0f) : noise(gen));
        }
        return p;
    };
    struct Case {
        const char* name;
        std::int64_t points;
        double columns;
        int kind;  // 0 noise, 1 signed zeros, 2 noise with a gap
    } const cases[] = {
        {"a million points over 1500 columns", 1000000, 1500, 0},
        {"signed zeros", 400003, 977, 1},
        {"a gap", 300001, 1200, 2},
        {"a few points per column", 200000, 90000, 0},
        {"less than a block", 3000, 700, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Polyline p = polyline(c.points, c.columns, c.kind);
        set_point_block_threads(1);
        const ColumnValues one = columns_of(p);
        ASSERT_FALSE(one.empty());
        for (const int threads : {3, 8}) {
            set_point_block_threads(threads);
            const ColumnValues many = columns_of(p);
            EXPECT_EQ(many.first, one.first) << threads << " threads";
            ASSERT_EQ(many.lo.size(), one.lo.size()) << threads << " threads";
            EXPECT_EQ(std::memcmp(many.lo.data(), one.lo.data(), one.lo.size() * sizeof(float)), 0) << threads << " threads";
            EXPECT_EQ(std::memcmp(many.hi.data(), one.hi.data(), one.hi.size() * sizeof(float)), 0) << threads << " threads";
        }
    }
    set_point_block_threads(0);
}

// Columns worked out from their vertices' extremes and two edge values are
// bit for bit the columns of the segments, afresh and when the window's x
// moves by a fraction of a column so that most columns keep their vertices
// (their extremes taken from before): noise, signed zeros, a gap of many
// columns, NaN values, on one thread and on eight.
TEST(TraceColumns, ColumnsFromTheirVerticesAreTheColumnsOfTheSegments) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> noise(-100.0f, 100.0f);
    for (const int kind : {0, 1, 2, 3}) {
        for (const int threads : {1, 8}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << threads << " threads");
            set_point_block_threads(threads);
            constexpr std::int64_t kCount = 60000;
            std::vector<float> v(kCount);
            for (std::int64_t k = 0; k < kCount; ++k)
                v[static_cast<std::size_t>(k)] = kind == 1   ? (k % 3 == 0 ? -0.0f : 0.0f)
                                                 : kind == 3 && k % 101 == 7 ? NAN
                                                                             : noise(gen);
            std::vector<ColumnInterior> before, after;
            std::int64_t total_reused = 0;
            for (const double shift : {0.0, 0.013, 0.026, 0.5, 0.513}) {
                const auto x = [&](std::int64_t k) {
                    return 3.2 - shift + 1300.0 * static_cast<double>(k) / kCount + (kind == 2 && k > kCount / 2 ? 250.0 : 0.0);
                };
                const auto value = [&](std::int64_t k) { return v[static_cast<std::size_t>(k)]; };
                ColumnValues segments, vertices;
                reduce_to_columns(kCount, x, value, segments);
                std::int64_t reused = 0;
                ASSERT_TRUE(reduce_to_columns_by_interiors(
                    kCount, x, value, [](std::int64_t k) { return 1000 + 2 * k; }, before, after, vertices, &reused));
                std::swap(before, after);
                total_reused += reused;
                EXPECT_EQ(vertices.first, segments.first) << "shift " << shift;
                ASSERT_EQ(vertices.lo.size(), segments.lo.size()) << "shift " << shift;
                EXPECT_EQ(std::memcmp(vertices.lo.data(), segments.lo.data(), segments.lo.size() * sizeof(float)), 0)
                    << "shift " << shift;
                EXPECT_EQ(std::memcmp(vertices.hi.data(), segments.hi.data(), segments.hi.size() * sizeof(float)), 0)
                    << "shift " << shift;
            }
            // Vertices stand 1/46 of a column apart: a shift of 0.013 (or
            // back to a shift seen before) keeps about 4 columns in 10.
            EXPECT_GT(total_reused, 400);
        }
    }
    set_point_block_threads(0);
    // A window whose x does not increase is left to the segments.
    ColumnValues out;
    std::vector<ColumnInterior> none, interiors;
    EXPECT_FALSE(reduce_to_columns_by_interiors(
        4, [](std::int64_t k) { return 10.0 - static_cast<double>(k); }, [](std::int64_t) { return 1.0f; },
        [](std::int64_t k) { return k; }, none, interiors, out));
    EXPECT_TRUE(out.empty());
}

// A window moved either way by less than the distance between vertices
// keeps every column's extremes, a vertex gained at either end joined to
// them and one lost left out where it lay strictly between them, and the
// columns stay bit for bit those of the segments: ties of signed zeros at
// both ends (the first of equal values is kept), NaN values, a lone spike
// that leaves a column, one block of columns and several on eight threads.
TEST(TraceColumns, ColumnsKeptAcrossSmallMovesEitherWayAreTheColumnsOfTheSegments) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> noise(-100.0f, 100.0f);
    for (const std::int64_t count : {std::int64_t{20000}, std::int64_t{300000}}) {
        for (const int kind : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << count << " vertices, kind " << kind);
            set_point_block_threads(8);
            std::vector<float> v(static_cast<std::size_t>(count));
            for (std::int64_t k = 0; k < count; ++k)
                v[static_cast<std::size_t>(k)] = kind == 1   ? (k % 5 == 0 || k % 7 == 0 ? -0.0f : 0.0f)
                                                 : kind == 2 ? (k % 53 == 0 ? NAN : k % 97 == 0 ? 1000.0f : noise(gen))
                                                             : noise(gen);
            const double per_column = static_cast<double>(count) / 1000.0;
            std::vector<ColumnInterior> before, after;
            std::int64_t total_reused = 0, columns = 0;
            // Shifts of a third of the distance between vertices, right, left
            // and back again.
            for (const double vertices_moved : {0.0, 0.34, 0.68, 0.34, 0.0, -0.34, 0.0}) {
                const auto x = [&](std::int64_t k) {
                    return 2.5 + (static_cast<double>(k) + vertices_moved) / per_column;
                };
                const auto value = [&](std::int64_t k) { return v[static_cast<std::size_t>(k)]; };
                ColumnValues segments, vertices;
                reduce_to_columns(count, x, value, segments);
                std::int64_t reused = 0;
                ASSERT_TRUE(reduce_to_columns_by_interiors(
                    count, x, value, [](std::int64_t k) { return 7 + 3 * k; }, before, after, vertices, &reused));
                std::swap(before, after);
                if (vertices_moved != 0.0 || total_reused > 0) {
                    total_reused += reused;
                    columns += vertices.columns();
                }
                ASSERT_EQ(vertices.lo.size(), segments.lo.size());
                EXPECT_EQ(std::memcmp(vertices.lo.data(), segments.lo.data(), segments.lo.size() * sizeof(float)), 0)
                    << "moved " << vertices_moved;
                EXPECT_EQ(std::memcmp(vertices.hi.data(), segments.hi.data(), segments.hi.size() * sizeof(float)), 0)
                    << "moved " << vertices_moved;
            }
            // Most columns are kept after the first window (those whose lost
            // vertex was an extreme are read again); of zeros, where every
            // vertex ties with the extremes, only those that lose none.
            EXPECT_GT(total_reused, kind == 1 ? columns / 10 : columns * 7 / 10);
        }
    }
    set_point_block_threads(0);
}

TEST(TraceColumns, EmptyWindowsGiveNoColumnsAndNoRows) {
    for (const Polyline& p : {Polyline{}, Polyline{{4.5}, {1}}}) {
        const ColumnValues c = columns_of(p);
        EXPECT_TRUE(c.empty());
        EXPECT_TRUE(widened_column_rows(c, {1, 0}, 3, 100).empty());
    }
    // A column no piece reaches (a hole no polyline leaves) lights nothing and
    // gives no infinite or NaN row.
    ColumnValues holes;
    holes.first = 0;
    holes.lo = {INFINITY};
    holes.hi = {-INFINITY};
    EXPECT_TRUE(widened_column_rows(holes, {1, 0}, 1, 100).empty());
}

TEST(TraceColumns, RowsAreHalfOpenFromTheLowestToTheHighestPixel) {
    // y = 10 v + 0.5: 0 → 0.5 (row 0), 1.2 → 12.5 (row 12).
    const PixelAxis y{10, 0.5};
    const RowSpan up = piece_rows(7, 0, 1.2f, y);
    EXPECT_EQ(up.column, 7);
    EXPECT_EQ(up.row0, 0);
    EXPECT_EQ(up.row1, 13);
    // A flipped map lights the same rows for the mirrored values.
    const RowSpan flipped = piece_rows(7, -1.2f, 0, {-10, 0.5});
    EXPECT_EQ(flipped.row0, 0);
    EXPECT_EQ(flipped.row1, 13);
    // A flat piece lights the one row it lies in.
    const RowSpan flat = piece_rows(0, 0.3f, 0.3f, y);
    EXPECT_EQ(flat.row1 - flat.row0, 1);
}

// The rows of a piece are the floor of its heights, below zero too, on whole
// heights and just off them, either way round; heights beyond ±1e9 are held
// there and a NaN height is left out (two NaN ones land at the bottom).
TEST(TraceColumns, RowsAreTheFloorOfTheHeightsHeldWithinTheLimits) {
    struct Case {
        float a, b;
        std::int64_t row0, row1;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {0.0f, 0.0f, 0, 1},
        {-0.0f, 0.0f, 0, 1},
        {-0.5f, 0.5f, -1, 1},
        {0.5f, -0.5f, -1, 1},
        {-1.0f, -1.0f, -1, 0},
        {-1.0001f, -0.9999f, -2, 0},
        {2.9999f, 3.0f, 2, 4},
        {-1234567.5f, 1234567.5f, -1234568, 1234568},
        {-3e9f, 3e9f, -1000000000, 1000000001},
        {-INFINITY, INFINITY, -1000000000, 1000000001},
        {nan, 7.25f, 7, 8},
        {7.25f, nan, 7, 8},
        {nan, nan, -1000000000, -999999999},
    };
    for (const Case& c : cases) {
        const RowSpan r = piece_rows(3, c.a, c.b, {1, 0});
        EXPECT_EQ(r.row0, c.row0) << c.a << " " << c.b;
        EXPECT_EQ(r.row1, c.row1) << c.a << " " << c.b;
    }
}

TEST(TraceColumns, WideLinesReachTheirNeighbourColumnsAndRowsStayInTheView) {
    EXPECT_EQ(line_reach(1).left, 0);
    EXPECT_EQ(line_reach(1).right, 0);
    EXPECT_EQ(line_reach(2).left, 1);
    EXPECT_EQ(line_reach(2).right, 0);
    EXPECT_EQ(line_reach(3).left, 1);
    EXPECT_EQ(line_reach(3).right, 1);
    ColumnValues c;
    c.first = 10;
    c.lo = {0, 4, 8};
    c.hi = {4, 8, 500};  // the last column runs past the top of a 100-row view
    const PixelAxis y{1, 0};
    const std::vector<RowSpan> thin = widened_column_rows(c, y, 1, 100);
    ASSERT_EQ(thin.size(), 3u);
    EXPECT_EQ(thin[0].column, 10);
    EXPECT_EQ(thin[0].row0, 0);
    EXPECT_EQ(thin[0].row1, 5);
    EXPECT_EQ(thin[2].row1, 101);  // held just past the view
    // Width 3: each column gets the rows of both neighbours, and the lines
    // reach one column beyond either end.
    const std::vector<RowSpan> wide = widened_column_rows(c, y, 3, 100);
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_EQ(wide[0].column, 9);
    EXPECT_EQ(wide[0].row1, 5);
    EXPECT_EQ(wide[1].row0, 0);
    EXPECT_EQ(wide[1].row1, 9);
    EXPECT_EQ(wide[2].row0, 0);
    EXPECT_EQ(wide[2].row1, 101);
    EXPECT_EQ(wide[4].column, 13);
    std::vector<float> v;
    span_vertices(thin, v);
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[0], 10.5f);  // the column's centre
    EXPECT_FLOAT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[3], 5.0f);
}

// The rectangles and lines of a set of column spans light each pixel of the
// spans once and nothing else (a pixel is lit by a rectangle on whole pixels
// holding its centre, or by a one-pixel line through its centre from its
// bottom edge up): a lone column, a run of equal columns, equal columns with
// a gap between them, a run broken by other rows, the last column alone.
TEST(TraceColumns, RunsBecomeRectanglesAndLoneColumnsLinesLightingEachPixelOnce) {
    const std::vector<RowSpan> spans = {{3, 10, 12}, {5, 0, 4}, {6, 0, 4}, {7, 0, 4},  {9, 0, 4},
                                        {10, 2, 6},  {11, 0, 4}, {12, 0, 4}, {14, 7, 20}};
    std::vector<float> quads, lines;
    span_quads_and_lines(spans, quads, lines);
    EXPECT_EQ(quads.size(), 2u * 8);  // columns 5 to 7, 11 and 12
    EXPECT_EQ(lines.size(), 4u * 4);  // columns 3, 9, 10, 14
    std::map<std::pair<int, int>, int> lit;
    for (std::size_t q = 0; q + 7 < quads.size(); q += 8)
        for (int c = static_cast<int>(quads[q]); c < static_cast<int>(quads[q + 2]); ++c)
            for (int r = static_cast<int>(quads[q + 1]); r < static_cast<int>(quads[q + 5]); ++r) ++lit[{c, r}];
    for (std::size_t l = 0; l + 3 < lines.size(); l += 4) {
        EXPECT_EQ(lines[l], lines[l + 2]);  // vertical
        EXPECT_EQ(lines[l] - std::floor(lines[l]), 0.5f);  // through the column's centres
        for (int r = static_cast<int>(lines[l + 1]); r < static_cast<int>(lines[l + 3]); ++r)
            ++lit[{static_cast<int>(lines[l]), r}];
    }
    std::map<std::pair<int, int>, int> expected;
    for (const RowSpan& s : spans)
        for (std::int64_t r = s.row0; r < s.row1; ++r) expected[{static_cast<int>(s.column), static_cast<int>(r)}] = 1;
    EXPECT_EQ(lit, expected);
    // span_quads gives the same runs, lone columns as rectangles too.
    std::vector<float> all;
    span_quads(spans, all);
    EXPECT_EQ(all.size(), 6u * 8);
}

TEST(TraceColumns, DotsKeepOnePointPerSquareAndEveryPointNearASquareEdge) {
    EXPECT_EQ(point_square_start(20.3, 1).first, 20);
    EXPECT_EQ(point_square_start(20.3, 3).first, 19);
    EXPECT_EQ(point_square_start(20.3, 2).first, 19);
    EXPECT_EQ(point_square_start(20.7, 2).first, 20);
    EXPECT_TRUE(point_square_start(20.3, 1).certain);
    EXPECT_FALSE(point_square_start(20.001, 1).certain);
    EXPECT_FALSE(point_square_start(20.499, 2).certain);
    // Three points in one square, one in the next row, one on an edge.
    const std::vector<double> x = {5.2, 5.4, 5.6, 5.7, 5.8, 6.3};
    const std::vector<double> y = {9.1, 9.5, 9.9, 10.2, 11.0005, 9.5};
    std::vector<std::int64_t> keep;
    distinct_point_squares(
        6, [&](std::int64_t k) { return x[static_cast<std::size_t>(k)]; },
        [&](std::int64_t k) { return y[static_cast<std::size_t>(k)]; }, 1, 100, keep);
    EXPECT_EQ(keep, (std::vector<std::int64_t>{0, 3, 4, 5}));
    // Dense windows: two points per column or more.
    EXPECT_TRUE(dense_in_columns(20, 0.5, 9.5));
    EXPECT_FALSE(dense_in_columns(19, 0.5, 9.5));
    EXPECT_FALSE(dense_in_columns(1, 0.5, 0.5));
}

TEST(TraceColumns, WritingASlotGivesItANewerVersion) {
    const std::uint64_t a = trace_slot_version(3), b = trace_slot_version(4);
    mark_trace_slot_written(3);
    EXPECT_GT(trace_slot_version(3), a);
    EXPECT_EQ(trace_slot_version(4), b);
    const std::uint64_t a2 = trace_slot_version(3);
    mark_all_trace_slots_written();
    EXPECT_GT(trace_slot_version(3), a2);
    EXPECT_GT(trace_slot_version(4), b);
    EXPECT_GT(trace_slot_version(300), 0u);
}

}  // namespace
}  // namespace zark
