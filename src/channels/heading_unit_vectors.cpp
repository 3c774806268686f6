#include "channels/heading_unit_vectors.h"

#include <algorithm>
#include <array>

#include "core/angle_tables.h"
#include "core/fresh_pages.h"
#include "core/point_blocks.h"
#include "core/run_beside.h"

namespace zark {
namespace {

// The rows grow without a fill and keep their pages from one split to the
// next; the copy's fresh pages are first written over point pieces (the
// running sums are filled along the row on one thread).
struct Kept {
    KeptRow<std::int32_t> heading;
    // Running sums of cos and sin (heading.size() + 1 values once filled).
    KeptRow<double> sum_cos, sum_sin;
    bool sums_valid = false;
};

// Making the rows ready ahead of a load; every use of them waits for it.
WorkBeside& readiness() {
    static WorkBeside w;
    return w;
}

Kept& kept() {
    static Kept k;
    readiness().wait();
    return k;
}

bool holds_row(const Kept& k, const std::int32_t* heading, std::size_t n) {
    return k.heading.size() == n && std::equal(heading, heading + n, k.heading.begin());
}

// Keeps a copy of heading[0, n) (copied only where the kept one differs)
// and sizes the sums' rows for it; the sums are not filled.
void keep_row(Kept& k, const std::int32_t* heading, std::int64_t n) {
    const auto un = static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
    k.sums_valid = false;
    if (!holds_row(k, heading, un)) {
        std::int32_t* const copy = row_for_overwrite(k.heading, un);
        for_point_pieces(0, n, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
            std::copy(heading + b, heading + e, copy + b);
        });
    }
    row_for_overwrite(k.sum_cos, un + 1);
    row_for_overwrite(k.sum_sin, un + 1);
}

// The sums of the kept row added along it. The unit vectors come from the
// kept sine table of heading counts where it covers the row (as the Kalman
// filter's do), else are worked out a stretch at a time into a small buffer;
// either way they are added in the row's order and no row of vectors of the
// split's length is held.
void add_sums_along(Kept& k) {
    const std::int32_t* const row = k.heading.data();
    const auto n = static_cast<std::int64_t>(k.heading.size());
    double* const sum_cos = k.sum_cos.data();
    double* const sum_sin = k.sum_sin.data();
    double sc = 0.0, ss = 0.0;
    sum_cos[0] = sum_sin[0] = 0.0;
    if (const auto t = kept_sin_cos_table(kHeadingRadiansPerCount, count_range(row, n), n)) {
        for (std::int64_t i = 0; i < n; ++i) {
            sc = t->cos_of(row[i]) + sc;
            ss = t->sin_of(row[i]) + ss;
            sum_cos[i + 1] = sc;
            sum_sin[i + 1] = ss;
        }
    } else {
        constexpr std::int64_t kStretch = std::int64_t{1} << 14;
        static std::array<double, kStretch> s, c;
        const auto radians = [](std::int32_t v) { return v * kHeadingRadiansPerCount; };
        for (std::int64_t b = 0; b < n; b += kStretch) {
            const std::int64_t len = std::min(kStretch, n - b);
            sines_and_cosines(row + b, len, radians, s.data(), c.data());
            for (std::int64_t j = 0; j < len; ++j) {
                sc = c[static_cast<std::size_t>(j)] + sc;
                ss = s[static_cast<std::size_t>(j)] + ss;
                sum_cos[b + j + 1] = sc;
                sum_sin[b + j + 1] = ss;
            }
        }
    }
    k.sums_valid = true;
}

}  // namespace

HeadingRunningSumRows prepare_heading_pass(const std::int32_t* heading, std::int64_t n) {
    Kept& k = kept();
    keep_row(k, heading, n);
    return {k.sum_cos.data(), k.sum_sin.data()};
}

void running_sums_filled() { kept().sums_valid = true; }

void make_heading_rows_ready_beside(std::int64_t n) {
    if (n <= 0) return;
    Kept& k = kept();
    const auto un = static_cast<std::size_t>(n);
    readiness().start([&k, un] {
        k.sums_valid = false;
        row_for_overwrite(k.heading, un);
        row_for_overwrite(k.sum_cos, un + 1);
        row_for_overwrite(k.sum_sin, un + 1);
    });
}

void wait_for_heading_rows_ready() { readiness().wait(); }

HeadingRunningSums heading_running_sums(const std::int32_t* heading, std::int64_t n) {
    Kept& k = kept();
    const auto un = static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
    if (!k.sums_valid || !holds_row(k, heading, un)) {
        keep_row(k, heading, n);
        add_sums_along(k);
    }
    return {k.sum_cos.data(), k.sum_sin.data()};
}

}  // namespace zark
