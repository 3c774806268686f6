#include "channels/heading_unit_vectors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "core/angle_tables.h"
#include "core/count_range.h"
#include "core/point_blocks.h"

namespace zark {
namespace {

// The kept sums (heading_sums_kept(n) values each) and the length of the
// row they were filled for.
struct Kept {
    std::vector<double> cos, sin;
    std::int64_t n = -1;
    bool filled = false;
};

Kept& kept() {
    static Kept k;
    return k;
}

void size_kept(Kept& k, std::int64_t n) {
    const auto m = static_cast<std::size_t>(heading_sums_kept(n));
    k.cos.resize(m);
    k.sin.resize(m);
    k.cos[0] = k.sin[0] = 0.0;
    k.n = n;
    k.filled = false;
}

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

double radians_of(std::int32_t v) { return v * kHeadingRadiansPerCount; }

// Adds the unit vectors of row[b, e) to c and s one after the other and
// calls keep(j, c, s) with the sums after each point j - 1 (j in (b, e]).
// The vectors come from the table where it holds every count of the stretch
// (each entry asked for from memory some points ahead), else are worked out
// point by point: the same values either way.
template <typename Keep>
void add_stretch(const std::int32_t* row, std::int64_t b, std::int64_t e, const SinCosTable* table, double& c,
                 double& s, Keep&& keep) {
    if (e <= b) return;
    const CountRange range = table ? count_range_here(row + b, e - b) : CountRange{};
    if (table && range.lo >= table->lo && range.hi < table->lo + table->counts()) {
        constexpr std::int64_t kAhead = 64;
        const double* const sc = table->sc.data();
        const std::int64_t lo = table->lo;
        for (std::int64_t j = b; j < e; ++j) {
            __builtin_prefetch(sc + 2 * (row[std::min(j + kAhead, e - 1)] - lo));
            const std::int64_t at = 2 * (row[j] - lo);
            c = sc[at + 1] + c;
            s = sc[at] + s;
            keep(j + 1, c, s);
        }
    } else {
        for (std::int64_t j = b; j < e; ++j) {
            const double r = radians_of(row[j]);
            c = std::cos(r) + c;
            s = std::sin(r) + s;
            keep(j + 1, c, s);
        }
    }
}

}  // namespace

HeadingRunningSumRows prepare_heading_pass(const std::int32_t* /*heading*/, std::int64_t n) {
    Kept& k = kept();
    size_kept(k, std::max<std::int64_t>(n, 0));
    return {k.cos.data(), k.sin.data()};
}

void running_sums_filled() { kept().filled = true; }

void make_heading_rows_ready_beside(std::int64_t n) {
    if (n <= 0) return;
    Kept& k = kept();
    k.cos.reserve(static_cast<std::size_t>(heading_sums_kept(n)));
    k.sin.reserve(static_cast<std::size_t>(heading_sums_kept(n)));
}

void wait_for_heading_rows_ready() {}

HeadingSums::HeadingSums(const std::int32_t* heading, std::int64_t n)
    : heading_(heading), n_(std::max<std::int64_t>(n, 0)) {
    Kept& k = kept();
    if (!k.filled || k.n != n_) {
        add_along();
        return;
    }
    kept_cos_ = k.cos.data();
    kept_sin_ = k.sin.data();
    // The kept table of heading counts where it covers the row (each stretch
    // still checks that it holds its counts). The passes that read the sums
    // add about twice the row's unit vectors again: asked for with as many.
    if (n_ > 0) table_ = kept_sin_cos_table(kHeadingRadiansPerCount, count_range(heading, n_), 2 * n_);
    const std::int64_t stretches = heading_sums_kept(n_) - 1;
    confirmed_ = std::make_unique<std::atomic<unsigned char>[]>(static_cast<std::size_t>(stretches));
    // Another row than the one the sums were kept for mostly shows in its
    // first or last stretch: those are confirmed here, before any pass reads
    // the sums.
    if (!confirm_stretch(0) || !confirm_stretch(stretches - 1)) add_along();
}

bool HeadingSums::confirm_stretch(std::int64_t k) const {
    double c = kept_cos_[k], s = kept_sin_[k];
    add_stretch(heading_, k * kHeadingSumStride, std::min((k + 1) * kHeadingSumStride, n_), table_.get(), c, s,
                [](std::int64_t, double, double) {});
    const bool same = same_bits(c, kept_cos_[k + 1]) && same_bits(s, kept_sin_[k + 1]);
    if (same) confirmed_[static_cast<std::size_t>(k)].store(1, std::memory_order_relaxed);
    else mismatch_.store(true, std::memory_order_relaxed);
    return same;
}

HeadingSums::~HeadingSums() = default;

// Stretch k runs from the kept sum k to the kept sum k + 1: points
// [k * kHeadingSumStride, min((k + 1) * kHeadingSumStride, n)), the last
// (after the last multiple of the stride) ending at n, empty when n is one.
template <typename Keep>
void HeadingSums::walk(std::int64_t from, std::int64_t last, Keep&& keep) const {
    const std::int64_t stretches = heading_sums_kept(n_) - 1;
    const SinCosTable* const table = table_.get();
    std::int64_t k = from / kHeadingSumStride;
    std::int64_t j = k * kHeadingSumStride;
    double c = kept_cos_[k], s = kept_sin_[k];
    keep(j, c, s);
    for (;;) {
        const std::int64_t next = std::min((k + 1) * kHeadingSumStride, n_);
        add_stretch(heading_, j, next, table, c, s, keep);
        if (!own_) {
            if (same_bits(c, kept_cos_[k + 1]) && same_bits(s, kept_sin_[k + 1]))
                confirmed_[static_cast<std::size_t>(k)].store(1, std::memory_order_relaxed);
            else
                mismatch_.store(true, std::memory_order_relaxed);
        }
        if (next >= last || k + 1 >= stretches) return;
        ++k;
        j = next;
    }
}

void HeadingSums::over(std::int64_t from, std::int64_t to, double* cos, double* sin) const {
    if (to <= from) return;
    walk(from, to - 1, [&](std::int64_t j, double c, double s) {
        if (j >= from && j < to) {
            cos[j - from] = c;
            sin[j - from] = s;
        }
    });
}

void HeadingSums::at(const std::int32_t* at, std::int64_t count, double* cos, double* sin) const {
    if (count <= 0) return;
    std::int64_t next = 0;
    walk(at[0], at[count - 1], [&](std::int64_t j, double c, double s) {
        while (next < count && at[next] == j) {
            cos[next] = c;
            sin[next] = s;
            ++next;
        }
    });
}

bool HeadingSums::confirmed() {
    if (own_) return true;
    const std::int64_t stretches = heading_sums_kept(n_) - 1;
    for_point_pieces(0, stretches, 8, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k)
            if (!confirmed_[static_cast<std::size_t>(k)].load(std::memory_order_relaxed)) confirm_stretch(k);
    });
    return !mismatch_.load(std::memory_order_relaxed);
}

void HeadingSums::add_along() {
    Kept& k = kept();
    size_kept(k, n_);
    const HeadingRunningSumRows rows{k.cos.data(), k.sin.data()};
    const std::int32_t* const row = heading_;
    const std::int64_t n = n_;
    double sc = 0.0, ss = 0.0;
    // The kept sine table of heading counts where it covers the row (as the
    // Kalman filter's vectors come from), else the vectors a stretch at a
    // time into a small buffer; either way added in the row's order.
    table_ = n > 0 ? kept_sin_cos_table(kHeadingRadiansPerCount, count_range(row, n), n) : nullptr;
    if (const SinCosTable* const t = table_.get()) {
        for (std::int64_t i = 0; i < n; ++i) {
            sc = t->cos_of(row[i]) + sc;
            ss = t->sin_of(row[i]) + ss;
            rows.after_point(i, sc, ss);
        }
    } else {
        constexpr std::int64_t kStretch = std::int64_t{1} << 14;
        static std::array<double, kStretch> s, c;
        for (std::int64_t b = 0; b < n; b += kStretch) {
            const std::int64_t len = std::min(kStretch, n - b);
            sines_and_cosines(row + b, len, radians_of, s.data(), c.data());
            for (std::int64_t j = 0; j < len; ++j) {
                sc = c[static_cast<std::size_t>(j)] + sc;
                ss = s[static_cast<std::size_t>(j)] + ss;
                rows.after_point(b + j, sc, ss);
            }
        }
    }
    rows.at_end(n, sc, ss);
    k.filled = true;
    kept_cos_ = k.cos.data();
    kept_sin_ = k.sin.data();
    own_ = true;
    confirmed_.reset();
    mismatch_.store(false, std::memory_order_relaxed);
}

}  // namespace zark
