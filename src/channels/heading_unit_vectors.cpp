#include "channels/heading_unit_vectors.h"

#include <algorithm>
#include <numbers>

#include "core/fresh_pages.h"
#include "core/point_blocks.h"
#include "core/angle_tables.h"

namespace zark {
namespace {

// The rows grow without a fill and keep their pages from one split to the
// next; their fresh pages are first written over point pieces (the running
// sums are filled along the row on one thread).
struct Kept {
    KeptRow<std::int32_t> heading;
    KeptRow<double> cos, sin;
    bool valid = false;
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

}  // namespace

HeadingUnitVectors heading_unit_vectors(const std::int32_t* heading, std::int64_t n) {
    Kept& k = kept();
    const auto un = static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
    const bool same = k.valid && k.heading.size() == un && std::equal(heading, heading + un, k.heading.begin());
    if (!same) {
        k.valid = false;
        k.sums_valid = false;
        std::int32_t* const copy = row_for_overwrite(k.heading, un);
        for_point_pieces(0, n, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
            std::copy(heading + b, heading + e, copy + b);
        });
        row_for_overwrite(k.cos, un);
        row_for_overwrite(k.sin, un);
        // Degrees x 4096 to radians: heading / 4096 x (pi / 180). Scaling by
        // 4096 is exact, so this is heading x (pi / 180 / 4096) to the last
        // bit, the product the heading's circular smoothing uses: both share
        // one kept table.
        sines_and_cosines_of_counts(heading, n, kHeadingRadiansPerCount, k.sin.data(), k.cos.data());
        k.valid = true;
    }
    return {k.cos.data(), k.sin.data()};
}

HeadingRunningSumRows running_sum_rows_to_fill() {
    Kept& k = kept();
    k.sums_valid = false;
    return {row_for_overwrite(k.sum_cos, k.heading.size() + 1), row_for_overwrite(k.sum_sin, k.heading.size() + 1)};
}

void running_sums_filled() { kept().sums_valid = kept().valid; }

void make_heading_rows_ready_beside(std::int64_t n) {
    if (n <= 0) return;
    Kept& k = kept();
    const auto un = static_cast<std::size_t>(n);
    readiness().start([&k, un] {
        k.valid = k.sums_valid = false;
        row_for_overwrite(k.heading, un);
        row_for_overwrite(k.cos, un);
        row_for_overwrite(k.sin, un);
        row_for_overwrite(k.sum_cos, un + 1);
        row_for_overwrite(k.sum_sin, un + 1);
    });
}

void wait_for_heading_rows_ready() { readiness().wait(); }

HeadingUnitVectors prepare_heading_pass(const std::int32_t* heading, std::int64_t n) {
    const HeadingUnitVectors u = heading_unit_vectors(heading, n);
    Kept& k = kept();
    if (k.sums_valid) return u;
    row_for_overwrite(k.sum_cos, k.heading.size() + 1);
    row_for_overwrite(k.sum_sin, k.heading.size() + 1);
    return u;
}

HeadingRunningSums heading_running_sums(const std::int32_t* heading, std::int64_t n) {
    const HeadingUnitVectors u = heading_unit_vectors(heading, n);
    Kept& k = kept();
    if (!k.sums_valid) {
        const HeadingRunningSumRows rows = running_sum_rows_to_fill();
        double sum_c = 0.0, sum_s = 0.0;
        rows.cos[0] = rows.sin[0] = 0.0;
        for (std::size_t i = 0; i < k.heading.size(); ++i) {
            sum_c = u.cos[i] + sum_c;
            sum_s = u.sin[i] + sum_s;
            rows.cos[i + 1] = sum_c;
            rows.sin[i + 1] = sum_s;
        }
        running_sums_filled();
    }
    return {k.sum_cos.data(), k.sum_sin.data()};
}

}  // namespace zark
