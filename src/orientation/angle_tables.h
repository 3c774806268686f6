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
#include <cstdint>
#include <limits>
#include <vector>

#include "core/point_blocks.h"

namespace zark {

// Smallest and largest value of row[0, n) (lo > hi for an empty row).
struct CountRange {
    std::int32_t lo = std::numeric_limits<std::int32_t>::max();
    std::int32_t hi = std::numeric_limits<std::int32_t>::min();
    // Number of counts from lo to hi, 0 when empty.
    std::int64_t span() const { return lo > hi ? 0 : static_cast<std::int64_t>(hi) - lo + 1; }
};

inline CountRange count_range(const std::int32_t* row, std::int64_t n) {
    constexpr int kMaxBlocks = 8;
    CountRange parts[kMaxBlocks];
    const int blocks = std::min(kMaxBlocks, point_blocks_for(n, kPointsPerThread));
    if (n <= 0) return {};
    run_chunks(blocks, [&](int k) {
        std::int32_t lo = std::numeric_limits<std::int32_t>::max(), hi = std::numeric_limits<std::int32_t>::min();
        const std::int64_t e = chunk_begin(n, blocks, k + 1);
        for (std::int64_t i = chunk_begin(n, blocks, k); i < e; ++i) {
            lo = std::min(lo, row[i]);
            hi = std::max(hi, row[i]);
        }
        parts[k] = {lo, hi};
    });
    CountRange r;
    for (int k = 0; k < blocks; ++k) {
        r.lo = std::min(r.lo, parts[k].lo);
        r.hi = std::max(r.hi, parts[k].hi);
    }
    return r;
}

// sin(radians(v)) and cos(radians(v)) for every count v from lo to hi.
struct SinCosTable {
    std::int64_t lo = 0;
    std::vector<double> s, c;
    bool empty() const { return s.empty(); }
    double sin_of(std::int32_t v) const { return s[static_cast<std::size_t>(v - lo)]; }
    double cos_of(std::int32_t v) const { return c[static_cast<std::size_t>(v - lo)]; }
};

// The table over the counts of row[0, n) when they span at most `limit`
// counts; an empty table otherwise (the caller then computes every point).
template <typename Radians>
SinCosTable sin_cos_table(const std::int32_t* row, std::int64_t n, std::int64_t limit, Radians radians) {
    SinCosTable t;
    const CountRange range = count_range(row, n);
    const std::int64_t span = range.span();
    if (span == 0 || span > limit) return t;
    t.lo = range.lo;
    t.s.resize(static_cast<std::size_t>(span));
    t.c.resize(static_cast<std::size_t>(span));
    for_point_pieces(0, span, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            const double r = radians(static_cast<std::int32_t>(t.lo + k));
            t.s[static_cast<std::size_t>(k)] = std::sin(r);
            t.c[static_cast<std::size_t>(k)] = std::cos(r);
        }
    });
    return t;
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

}  // namespace zark
