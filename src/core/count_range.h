// Smallest and largest value of a row of counts, on the calling thread or
// over point blocks on the pool.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/point_blocks.h"

namespace zark {

// Smallest and largest value of row[0, n) (lo > hi for an empty row).
struct CountRange {
    std::int32_t lo = std::numeric_limits<std::int32_t>::max();
    std::int32_t hi = std::numeric_limits<std::int32_t>::min();
    // Number of counts from lo to hi, 0 when empty.
    std::int64_t span() const { return lo > hi ? 0 : static_cast<std::int64_t>(hi) - lo + 1; }
};

// Smallest and largest value of row[0, n) on the calling thread: running
// extremes of four counts side by side in a vector register (the compiler
// leaves the plain loop to one count at a time), then the rest one by one.
inline CountRange count_range_here(const std::int32_t* row, std::int64_t n) {
    using Four = std::int32_t __attribute__((vector_size(16)));
    Four lo4 = {0, 0, 0, 0}, hi4 = lo4;
    lo4 += std::numeric_limits<std::int32_t>::max();
    hi4 += std::numeric_limits<std::int32_t>::min();
    std::int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Four v;
        std::memcpy(&v, row + i, sizeof v);
        const Four below = v < lo4, above = v > hi4;  // all bits set where true
        lo4 = (v & below) | (lo4 & ~below);
        hi4 = (v & above) | (hi4 & ~above);
    }
    CountRange r{std::min(std::min(lo4[0], lo4[1]), std::min(lo4[2], lo4[3])),
                 std::max(std::max(hi4[0], hi4[1]), std::max(hi4[2], hi4[3]))};
    for (; i < n; ++i) {
        r.lo = std::min(r.lo, row[i]);
        r.hi = std::max(r.hi, row[i]);
    }
    return r;
}

// The same over point blocks on the pool.
inline CountRange count_range(const std::int32_t* row, std::int64_t n) {
    constexpr int kMaxBlocks = 8;
    CountRange parts[kMaxBlocks];
    const int blocks = std::min(kMaxBlocks, point_blocks_for(n, kPointsPerThread));
    if (n <= 0) return {};
    run_chunks(blocks, [&](int k) {
        const std::int64_t b = chunk_begin(n, blocks, k);
        parts[k] = count_range_here(row + b, chunk_begin(n, blocks, k + 1) - b);
    });
    CountRange r;
    for (int k = 0; k < blocks; ++k) {
        r.lo = std::min(r.lo, parts[k].lo);
        r.hi = std::max(r.hi, parts[k].hi);
    }
    return r;
}

}  // namespace zark
