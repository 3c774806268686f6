// The 3D data feed: the nine blocks of vectors, channel 88 and the distance
// selection that scales block 5.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include <sys/mman.h>

#include "core/channel_catalogue.h"
#include "vis/pass_data.h"

namespace zark {
namespace {

// Floats in fresh anonymous pages, never touched before the test writes them.
class FreshFloats {
public:
    explicit FreshFloats(std::size_t count) : bytes_(count * sizeof(float)) {
        if (bytes_ == 0) return;
        void* p = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) data_ = static_cast<float*>(p);
    }
    ~FreshFloats() {
        if (data_ != nullptr) ::munmap(data_, bytes_);
    }
    FreshFloats(const FreshFloats&) = delete;
    FreshFloats& operator=(const FreshFloats&) = delete;
    std::span<float> floats() const { return {data_, data_ == nullptr ? 0 : bytes_ / sizeof(float)}; }

private:
    std::size_t bytes_;
    float* data_ = nullptr;
};

class PassData : public ::testing::Test {
protected:
    static constexpr std::int64_t kPoints = 5;
    void SetUp() override {
        ASSERT_TRUE(m.allocate(kPoints));
        // Channel c at point i holds c·1000 + i.
        for (int c = 0; c < kNumberOfChannels; ++c) {
            for (std::int64_t i = 0; i < kPoints; ++i) m.set(c, i, c * 1000 + static_cast<int>(i));
        }
        pass.assign(27 * kPoints, -7.0f);
        maxmin.assign(20, 0.0);
        in.data = &m;
        in.points = kPoints;
        in.magxoff = 10;
        in.magyoff = 20;
        in.magzoff = 30;
        in.magspdxoff = 1;
        in.magspdyoff = 2;
        in.magspdzoff = 3;
        in.pass_data = pass;
        in.maxminarray = maxmin;
    }
    float at(int block, std::int64_t i, int axis) const { return pass[static_cast<std::size_t>((block * kPoints + i) * 3 + axis)]; }

    ChannelMatrix m;
    std::vector<float> pass;
    std::vector<double> maxmin;
    PassDataInputs in;
};

TEST_F(PassData, BlocksOfChannelsAndOffsets) {
    const std::array<float, 3> g = transfer_acc_data_to_pass_data(in, 2);
    transfer_mag_data_to_pass_data(in);
    struct Case { int block; int first; std::array<int, 3> off; };
    const Case cases[] = {
        {0, 0, {0, 0, 0}}, {1, 3, {10, 20, 30}}, {2, 14, {0, 0, 0}},   {3, 53, {10, 20, 30}},
        {4, 73, {0, 0, 0}}, {7, 108, {0, 0, 0}}, {8, 120, {1, 2, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.block);
        for (std::int64_t i = 0; i < kPoints; ++i) {
            for (int a = 0; a < 3; ++a) {
                const double expected = ((k.first + a) * 1000 + i - k.off[a]) / 4096.0;
                EXPECT_FLOAT_EQ(at(k.block, i, a), static_cast<float>(expected));
            }
        }
    }
    // Blocks 5 and 6: smoothed acceleration over channel 88 (no selection: the same).
    for (int a = 0; a < 3; ++a) {
        const double expected = ((14 + a) * 1000 + 3) / (88.0 * 1000 + 3);
        EXPECT_FLOAT_EQ(at(6, 3, a), static_cast<float>(expected));
        EXPECT_FLOAT_EQ(at(5, 3, a), static_cast<float>(expected));
    }
    EXPECT_FLOAT_EQ(g[1], 1002 / 4096.0f);
}

TEST_F(PassData, DistanceSelectionScalesBlockFive) {
    // Selection 5: VeDBA (channel 9) ÷ 4096 over its range.
    calculate_min_max_pressure(in);
    EXPECT_DOUBLE_EQ(maxmin[10], 9000 / 4096.0);
    EXPECT_DOUBLE_EQ(maxmin[11], 9004 / 4096.0);
    EXPECT_DOUBLE_EQ(maxmin[8], 0.0);   // selection 4: 0 .. the point count
    EXPECT_DOUBLE_EQ(maxmin[9], 5.0);
    in.distance_selection = 5;
    in.second_sphere_radius = 2.0;
    struct Case { bool invert; std::int64_t i; double f; };
    const Case cases[] = {{false, 0, 0.0}, {false, 4, 1.0}, {false, 1, 0.25}, {true, 0, 1.0}, {true, 3, 0.25}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.i);
        in.distance_invert = k.invert;
        opengl_pressure_range_calculate(in);
        for (int a = 0; a < 3; ++a) {
            const double unit = ((14 + a) * 1000 + k.i) / (88.0 * 1000 + k.i);
            EXPECT_NEAR(at(5, k.i, a), unit * (1 + k.f) * 2.0, 1e-5);
            EXPECT_NEAR(at(6, k.i, a), unit, 1e-6);
        }
    }
}

// A point without a magnitude has no direction: it reads 0 in blocks 5 and
// 6, not the vector an earlier transfer wrote there.
TEST_F(PassData, PointsWithoutAccelerationMagnitudeReadNoDirection) {
    opengl_pressure_range_calculate(in);
    ASSERT_NE(at(6, 2, 1), 0.0f);
    m.set(ch::acc_normalised, 2, 0);
    opengl_pressure_range_calculate(in);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(at(5, 2, a), 0.0f);
        EXPECT_EQ(at(6, 2, a), 0.0f);
    }
    EXPECT_NE(at(6, 1, 1), 0.0f);
}

TEST_F(PassData, AccelerationMagnitudeChannel) {
    m.set(ch::acc_smoothed_x, 1, 4096 * 3);
    m.set(ch::acc_smoothed_y, 1, 0);
    m.set(ch::acc_smoothed_z, 1, -4096 * 4);
    normalise_acc_data(m, kPoints);
    EXPECT_EQ(m.at(ch::acc_normalised, 1), 5 * 4096);
    const double x = 14000, y = 15000, z = 16000;
    EXPECT_EQ(m.at(ch::acc_normalised, 0), static_cast<std::int32_t>(std::sqrt(x * x + y * y + z * z)));
}

TEST_F(PassData, TooSmallFeedIsLeftAlone) {
    std::vector<float> small(10, -1.0f);
    in.pass_data = small;
    transfer_mag_data_to_pass_data(in);
    transfer_acc_data_to_pass_data(in, 0);
    for (float f : small) EXPECT_EQ(f, -1.0f);
}

// A feed a previous load wrote, transferred with `clear_unwritten`, ends as
// a cleared feed transferred as before does, bit for bit: wherever the
// transfers leave a value as it is (points whose channel 88 is 0, points past
// the matrix, floats past the nine blocks, a feed too small for the blocks)
// it reads 0, not the previous load's value.
TEST_F(PassData, ClearingTransfersEndAsACleanFeedDoes) {
    struct Case {
        const char* name;
        std::int64_t points;        // the blocks' point count (the matrix holds kPoints)
        std::size_t floats;         // the feed's length
        std::vector<std::int64_t> without_magnitude;  // points whose channel 88 is 0
    };
    const Case cases[] = {
        {"every point with a magnitude", kPoints, 27 * kPoints, {}},
        {"points without a magnitude", kPoints, 27 * kPoints, {0, 2, 4}},
        {"a feed longer than the blocks", kPoints - 2, 27 * kPoints, {1}},
        {"blocks longer than the matrix", kPoints + 3, 27 * (kPoints + 3) + 5, {3}},
        {"a feed too small for the blocks", kPoints, 27 * kPoints - 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (std::int64_t i : c.without_magnitude) m.set(ch::acc_normalised, i, 0);
        in.points = c.points;
        std::vector<float> clean(c.floats, 0.0f), previous(c.floats);
        for (std::size_t k = 0; k < previous.size(); ++k) previous[k] = -1.5f - static_cast<float>(k);
        for (const bool clearing : {false, true}) {
            in.pass_data = clearing ? std::span<float>(previous) : std::span<float>(clean);
            in.clear_unwritten = clearing;
            transfer_acc_data_to_pass_data(in, 1);
            transfer_mag_data_to_pass_data(in);
        }
        EXPECT_EQ(std::memcmp(clean.data(), previous.data(), clean.size() * sizeof(float)), 0);
        // What was compared holds the transfers' values, not zeros only.
        if (c.floats >= static_cast<std::size_t>(27 * c.points)) {
            EXPECT_NE(std::count(clean.begin(), clean.end(), 0.0f), static_cast<std::ptrdiff_t>(clean.size()));
        }
    }
}

// Every value of every block, against the formulas worked one point at a
// time, bit for bit: point counts that do not fill a thread's share or a
// vector, readings at the ends of the 32-bit range with offsets, and points
// whose channel 88 is 0 (whose triplets in blocks 5 and 6 read 0) alone and
// in long stretches; the feed in memory already written, and in
// fresh pages never touched before (as on a first load).
TEST(PassDataBlocks, EveryValueIsThatOfThePointByPointFormula) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    for (const bool fresh : {false, true}) {
        for (const std::int64_t points : {std::int64_t{1}, std::int64_t{7}, std::int64_t{1029}, std::int64_t{70001}}) {
            for (const int selection : {0, 5}) {
                SCOPED_TRACE(testing::Message() << points << " points, selection " << selection << (fresh ? ", fresh pages" : ""));
                ChannelMatrix m;
                ASSERT_TRUE(m.allocate(points));
                std::mt19937 random(static_cast<unsigned>(points));
                std::uniform_int_distribution<std::int32_t> any(kMin, kMax), small(-40000, 40000);
                for (int c = 0; c < kNumberOfChannels; ++c) {
                    std::int32_t* r = m.row(c);
                    for (std::int64_t i = 0; i < points; ++i) r[i] = i % 5 == 0 ? any(random) : small(random);
                    if (points > 2) r[1] = kMax, r[2] = kMin;
                }
                std::int32_t* norm = m.row(ch::acc_normalised);
                for (std::int64_t i = 0; i < points; ++i)
                    if (i % 97 == 3 || (i >= 2000 && i < 5000)) norm[i] = 0;
                // Fresh pages read 0 until written; written memory starts at -7.
                const float before = fresh ? 0.0f : -7.0f;
                const FreshFloats fresh_feed(fresh ? static_cast<std::size_t>(27 * points) : 0);
                std::vector<float> written(fresh ? 0 : static_cast<std::size_t>(27 * points), before);
                const std::span<float> pass = fresh ? fresh_feed.floats() : std::span<float>(written);
                ASSERT_EQ(pass.size(), static_cast<std::size_t>(27 * points));
                std::vector<double> maxmin(20, 0.0);
                PassDataInputs in{&m, points, kMax, kMin, 30, -1, kMin, kMax, pass, maxmin, selection, true, 2.5};
                calculate_min_max_pressure(in);
                const std::array<float, 3> g = transfer_acc_data_to_pass_data(in, points / 2);
                transfer_mag_data_to_pass_data(in);

                std::vector<float> want(pass.size(), before);
                const auto block = [&](int b, int first, std::array<std::int32_t, 3> off) {
                    for (std::int64_t i = 0; i < points; ++i)
                        for (int a = 0; a < 3; ++a)
                            want[static_cast<std::size_t>((b * points + i) * 3 + a)] = static_cast<float>(
                                (static_cast<double>(m.at(first + a, i)) - off[static_cast<std::size_t>(a)]) / 4096.0);
                };
                block(0, ch::acc_x, {0, 0, 0});
                block(2, ch::acc_smoothed_x, {0, 0, 0});
                block(1, ch::mag_x, {kMax, kMin, 30});
                block(3, ch::mag_median_x, {kMax, kMin, 30});
                block(4, ch::mag_normalised_x, {0, 0, 0});
                block(7, ch::mag_smoothed_x, {0, 0, 0});
                block(8, 120, {-1, kMin, kMax});
                const double lo = maxmin[2 * 5], hi = maxmin[2 * 5 + 1];
                for (std::int64_t i = 0; i < points; ++i) {
                    if (m.at(ch::acc_normalised, i) == 0) {
                        for (int a = 0; a < 3; ++a)
                            for (int b : {5, 6}) want[static_cast<std::size_t>((b * points + i) * 3 + a)] = 0.0f;
                        continue;
                    }
                    const double len = m.at(ch::acc_normalised, i);
                    double k = 1.0;
                    if (selection == 5) {
                        const double value = m.at(ch::vedba, i) / 4096.0;
                        k = (1.0 + (hi != lo ? (hi - value) / (hi - lo) : 0.0)) * 2.5;
                    }
                    for (int a = 0; a < 3; ++a) {
                        const float u = static_cast<float>(m.at(ch::acc_smoothed_x + a, i) / len);
                        want[static_cast<std::size_t>((6 * points + i) * 3 + a)] = u;
                        want[static_cast<std::size_t>((5 * points + i) * 3 + a)] = static_cast<float>(u * k);
                    }
                }
                std::size_t differing = 0;
                for (std::size_t j = 0; j < want.size(); ++j)
                    if (std::bit_cast<std::uint32_t>(pass[j]) != std::bit_cast<std::uint32_t>(want[j])) ++differing;
                EXPECT_EQ(differing, 0u);
                EXPECT_EQ(g[0], static_cast<float>(m.at(ch::acc_x, points / 2) / 4096.0));
            }
        }
    }
}

}  // namespace
}  // namespace zark
