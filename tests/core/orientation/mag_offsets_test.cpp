// The offset-corrected and normalised magnetometer channels are worked out in
// point blocks on several threads: every value as from one thread, for each
// source and for the median mode with some axes switched off.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/channel_matrix.h"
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

}  // namespace
}  // namespace zark
