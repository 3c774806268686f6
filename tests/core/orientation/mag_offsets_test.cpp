// The offset-corrected and normalised magnetometer channels are worked out in
// point blocks on several threads: every value as from one thread, for each
// source and for the median mode with some axes switched off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/channel_matrix.h"
#include "core/fixed_point.h"
#include "core/point_blocks.h"
#include "orientation/mag_offsets.h"

namespace zark {
namespace {

constexpr std::int64_t kPoints = 200003;

// Magnetometer rows (working, smoothed, median) of random readings, with
// stretches of zero vectors that keep the normalised channels' old values.
void fill(ChannelMatrix& m) {
    ASSERT_TRUE(m.allocate(kPoints));
    std::mt19937 gen(11);
    std::uniform_int_distribution<std::int32_t> reading(-3000, 3000);
    for (int base : {ch::mag_x, ch::mag_smoothed_x, ch::mag_median_x})
        for (int k = 0; k < 3; ++k) {
            std::int32_t* r = m.row(base + k);
            for (std::int64_t i = 0; i < kPoints; ++i) r[i] = (i / 1000) % 7 == 3 ? 0 : reading(gen);
        }
    for (int k = 0; k < 3; ++k) {
        std::int32_t* out = m.row(ch::mag_normalised_x + k);
        for (std::int64_t i = 0; i < kPoints; ++i) out[i] = -7 - k;  // the previous values
    }
}

std::vector<std::int32_t> rows(ChannelMatrix& m, std::initializer_list<int> channels) {
    std::vector<std::int32_t> v;
    for (int c : channels)
        for (std::int64_t i = 0; i < kPoints; ++i) v.push_back(m.at(c, i));
    return v;
}

TEST(MagOffsets, ThreadedPassesEqualOneThread) {
    const MagOffsets off{120, -45, 300};
    const auto run = [&](int threads, int pass) {
        set_point_block_threads(threads);
        ChannelMatrix m;
        fill(m);
        switch (pass) {
            case 0: offset_corrected_channels(m, 0, kPoints, off); break;
            case 1: normalise_into(m, kPoints, NormSource::raw, off); break;
            case 2: normalise_into(m, kPoints, NormSource::smoothed, off); break;
            case 3: normalise_into(m, kPoints, NormSource::median, off); break;
            default: normalise_median_into(m, kPoints, 9, {true, false, true}); break;
        }
        set_point_block_threads(0);
        return rows(m, {ch::mag_corrected_x, ch::mag_corrected_y, ch::mag_corrected_z, ch::mag_vector_sum,
                        ch::mag_normalised_x, ch::mag_normalised_y, ch::mag_normalised_z});
    };
    for (int pass = 0; pass < 5; ++pass) {
        const auto alone = run(1, pass);
        const auto many = run(8, pass);
        EXPECT_EQ(alone, many) << "pass " << pass;
        // The pass wrote something beyond the previous values.
        ChannelMatrix untouched;
        fill(untouched);
        EXPECT_NE(alone, rows(untouched, {ch::mag_corrected_x, ch::mag_corrected_y, ch::mag_corrected_z,
                                          ch::mag_vector_sum, ch::mag_normalised_x, ch::mag_normalised_y,
                                          ch::mag_normalised_z}))
            << "pass " << pass;
    }
}

// Every value of the offset-corrected and normalised channels against the
// formulas worked one point at a time, on readings that reach the edges:
// the ends of the channel range, offsets that push the corrected readings
// and their length past it, zero vectors (the normalised channels keep their
// old values) beside readings with a direction, and ranges that start and
// end at odd points.
TEST(MagOffsets, EveryPointMatchesTheOnePointFormulas) {
    constexpr std::int64_t n = 5001;
    constexpr std::int32_t top = 2147483647, bottom = -2147483647 - 1;
    const std::int32_t edges[] = {top, bottom, top - 1, bottom + 1, 0, 1, -1, 4096, -4096, 123456789, -987654321};
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(n));
    std::mt19937 gen(3);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(edges) - 1);
    std::uniform_int_distribution<std::int32_t> reading(-5000, 5000);
    for (int base : {ch::mag_x, ch::mag_smoothed_x, ch::mag_median_x})
        for (int k = 0; k < 3; ++k)
            for (std::int64_t i = 0; i < n; ++i) {
                // Runs of zero vectors, single ones, edge values and plain readings.
                const bool zero = (i / 40) % 5 == 2 || i % 17 == 0;
                m.set(base + k, i, zero ? 0 : i % 3 == 0 ? edges[pick(gen)] : reading(gen));
            }
    const auto to_point = [](double v) { return to_channel(v); };
    struct Case {
        const char* what;
        MagOffsets off;
        std::int64_t first, end;
    };
    const Case cases[] = {
        {"no offsets, whole split", {0, 0, 0}, 0, n},
        {"small offsets, odd start and end", {120, -45, 300}, 1, n - 2},
        {"offsets at the ends of the range", {bottom, top, -1}, 3, n},
        {"one point", {7, 7, 7}, 10, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < 3; ++k)
            for (std::int64_t i = 0; i < n; ++i) {
                m.set(ch::mag_corrected_x + k, i, -5);
                m.set(ch::mag_normalised_x + k, i, -7 - k);  // the old values
            }
        for (std::int64_t i = 0; i < n; ++i) m.set(ch::mag_vector_sum, i, -9);
        offset_corrected_channels(m, c.first, c.end, c.off);
        std::int64_t differing = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            const bool inside = i >= c.first && i < c.end;
            double d[3];
            for (int k = 0; k < 3; ++k) {
                d[k] = static_cast<double>(m.at(ch::mag_x + k, i)) - c.off[static_cast<std::size_t>(k)];
                if (m.at(ch::mag_corrected_x + k, i) != (inside ? to_point(d[k]) : -5)) ++differing;
            }
            const auto len = static_cast<std::int64_t>(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
            if (m.at(ch::mag_vector_sum, i) != (inside ? to_point(static_cast<double>(len)) : -9)) ++differing;
        }
        EXPECT_EQ(differing, 0) << "offset-corrected channels";
        for (const NormSource source : {NormSource::raw, NormSource::smoothed, NormSource::median}) {
            const int base = source == NormSource::smoothed ? ch::mag_smoothed_x
                             : source == NormSource::median ? ch::mag_median_x
                                                            : ch::mag_x;
            const bool subtract = source != NormSource::smoothed;
            for (int k = 0; k < 3; ++k)
                for (std::int64_t i = 0; i < n; ++i) m.set(ch::mag_normalised_x + k, i, -7 - k);
            normalise_into(m, c.end, source, c.off);
            differing = 0;
            std::int64_t kept = 0;
            for (std::int64_t i = 0; i < n; ++i) {
                double v[3];
                for (int k = 0; k < 3; ++k)
                    v[k] = (static_cast<double>(m.at(base + k, i)) -
                            (subtract ? static_cast<double>(c.off[static_cast<std::size_t>(k)]) : 0.0)) /
                           4096.0;
                const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                const bool written = i < c.end && len > 0;
                kept += i < c.end && !written ? 1 : 0;
                for (int k = 0; k < 3; ++k)
                    if (m.at(ch::mag_normalised_x + k, i) != (written ? to_point(v[k] / len * 4096.0) : -7 - k))
                        ++differing;
            }
            EXPECT_EQ(differing, 0) << "normalised, source " << static_cast<int>(source);
            // Zero readings are zero vectors where no offsets are taken off.
            if (c.end - c.first > 100 && (!subtract || c.off == MagOffsets{0, 0, 0})) {
                EXPECT_GT(kept, 0) << "source " << static_cast<int>(source);
            }
        }
    }
}

}  // namespace
}  // namespace zark
