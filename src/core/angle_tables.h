// Sines and cosines of rows of angle counts (degrees times a scale), worked
// out once per distinct count where a row holds fewer distinct counts than
// points.
//
// A pitch or roll row holds degrees x 500, so at most a few hundred thousand
// distinct counts however long the split is. A table of the sine and cosine
// of every count between the row's smallest and largest, computed with the
// very expression the per-point code uses, gives the same bits as computing
// each point on its own, at a fraction of the cost once the row is longer
// than its range.
#pragma once

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "core/count_range.h"
#include "core/fresh_pages.h"
#include "core/point_blocks.h"

namespace zark {

// sin(radians(v)) and cos(radians(v)) for every count v from lo to hi.
// Each count's sine and cosine side by side, so that one look-up reads one
// line of memory however large the table.
// The table grows without a fill: its pieces write every entry, each
// thread first touching its own pages, and a table of several MiB asks for
// huge pages where the system offers them (a heading's table is ~23 MiB,
// a few faults instead of thousands).
struct SinCosTable {
    std::int64_t lo = 0;
    KeptRow<double> sc;
    bool empty() const { return sc.empty(); }
    std::int64_t counts() const { return static_cast<std::int64_t>(sc.size() / 2); }
    double sin_of(std::int32_t v) const { return sc[2 * static_cast<std::size_t>(v - lo)]; }
    double cos_of(std::int32_t v) const { return sc[2 * static_cast<std::size_t>(v - lo) + 1]; }
};

// The table over every count of `range`.
template <typename Radians>
SinCosTable sin_cos_table_over(CountRange range, Radians radians) {
    SinCosTable t;
    const std::int64_t span = range.span();
    if (span == 0) return t;
    t.lo = range.lo;
    row_for_overwrite(t.sc, 2 * static_cast<std::size_t>(span));
    for_point_pieces(0, span, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            const double r = radians(static_cast<std::int32_t>(t.lo + k));
            t.sc[2 * static_cast<std::size_t>(k)] = std::sin(r);
            t.sc[2 * static_cast<std::size_t>(k) + 1] = std::cos(r);
        }
    });
    return t;
}

// s[i] = t.sin_of(row[i]), c[i] = t.cos_of(row[i]) for i in [b, e), each
// entry asked for from memory a stretch of points ahead: neighbouring counts
// can lie far apart in a large table (a degree of heading is 4096 entries of
// 16 bytes), and each look-up would otherwise wait on memory. Reads row[i]
// up to row[n - 1].
inline void sines_and_cosines_from_table(const SinCosTable& t, const std::int32_t* row, std::int64_t b,
                                         std::int64_t e, std::int64_t n, double* s, double* c) {
    constexpr std::int64_t kAhead = 64;
    const double* const sc = t.sc.data();
    const std::int64_t lo = t.lo;
    for (std::int64_t i = b; i < e; ++i) {
        __builtin_prefetch(sc + 2 * (row[std::min(i + kAhead, n - 1)] - lo));
        const std::int64_t at = 2 * (row[i] - lo);
        s[i] = sc[at];
        c[i] = sc[at + 1];
    }
}

// The table over the counts of row[0, n) when they span at most `limit`
// counts; an empty table otherwise (the caller then computes every point).
template <typename Radians>
SinCosTable sin_cos_table(const std::int32_t* row, std::int64_t n, std::int64_t limit, Radians radians) {
    const CountRange range = count_range(row, n);
    if (range.span() > limit) return {};
    return sin_cos_table_over(range, radians);
}

// s[i] = sin(radians(row[i])), c[i] = cos(radians(row[i])) for i in [0, n),
// from a table where the row's range is at most half its length.
template <typename Radians>
void sines_and_cosines(const std::int32_t* row, std::int64_t n, Radians radians, double* s, double* c) {
    const SinCosTable t = sin_cos_table(row, n, n / 2, radians);
    for_point_pieces(0, n, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
        if (!t.empty()) {
            for (std::int64_t i = b; i < e; ++i) {
                s[i] = t.sin_of(row[i]);
                c[i] = t.cos_of(row[i]);
            }
        } else {
            for (std::int64_t i = b; i < e; ++i) {
                const double r = radians(row[i]);
                s[i] = std::sin(r);
                c[i] = std::cos(r);
            }
        }
    });
}

// Radians per count of a heading (degrees x 4096).
inline constexpr double kHeadingRadiansPerCount = std::numbers::pi / 180.0 / 4096.0;

// Counts turned into radians by one product, count x radians_per_count (a
// heading's or a roll's degrees times their scale): their table is kept for
// the life of the process, so a later row (the next split, the smoothed row)
// whose counts lie within the counts already in it needs no sine or cosine of
// its own, and a row of a whole circle of headings, longer than a split
// would make worth its while, is worked out only once.
//
// The table for `radians_per_count` holding every count of `range` (grown to
// cover it where it held less), for a row of `points` points; null where it
// would pass kMaxKeptCounts, or where the counts it would have to add are more
// than twice the row's points (the row's own sines cost less then). Where
// they are more than the row's points, it is null too until the rows asked
// for without a table since it last changed reach that many points.
inline constexpr std::int64_t kMaxKeptCounts = std::int64_t{1} << 22;
std::shared_ptr<const SinCosTable> kept_sin_cos_table(double radians_per_count, CountRange range,
                                                      std::int64_t points);

// The same for another expression of the count: `radians(count, constant)`,
// named by the key's form (the address of an object of the caller's, one per
// expression) and constant (the bits of the double passed to it), so that a
// table is only ever read for the expression it was built with.
struct KeptTableKey {
    const void* form;
    std::uint64_t constant;
    auto operator<=>(const KeptTableKey&) const = default;
};
std::shared_ptr<const SinCosTable> kept_sin_cos_table(KeptTableKey key, CountRange range, std::int64_t points,
                                                      double (*radians)(std::int32_t, double));

// Builds the kept table of the key now, over `range` (and the counts it
// already held), whatever the points of the rows to come: for work done
// ahead, while the program waits for the user, so that the first pass over
// a whole circle of headings reads a table instead of working out every
// point's sine and cosine. Nothing is built past kMaxKeptCounts.
void build_kept_sin_cos_table(KeptTableKey key, CountRange range, double (*radians)(std::int32_t, double));
void build_kept_sin_cos_table(double radians_per_count, CountRange range);

// s[i] = sin(row[i] x radians_per_count), c[i] = cos(row[i] x radians_per_count)
// for i in [0, n), from the kept table of that product.
void sines_and_cosines_of_counts(const std::int32_t* row, std::int64_t n, double radians_per_count, double* s,
                                 double* c);

}  // namespace zark
