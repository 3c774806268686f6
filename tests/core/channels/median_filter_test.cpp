// The running median's two ways below the row loop: the narrow windows'
// min/max network over every window of zeros and ones (a network that takes
// the middle of all of them takes the middle of any values), and both ways
// built for the basic and the newer instructions, which must agree.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "channels/median_filter.h"
#include "channels/median_network.h"
#include "channels/median_ranks.h"

namespace zark {
namespace {

// A row of zeros and ones holding every run of `order` bits exactly once
// (a de Bruijn sequence, followed by its first order - 1 bits again).
std::vector<std::int32_t> every_bit_run(int order) {
    std::vector<int> a(static_cast<std::size_t>(order) + 1, 0);
    std::vector<std::int32_t> row;
    // Lyndon words in lexicographic order, each whose length divides `order`.
    const auto step = [&](auto&& self, int t, int p) -> void {
        if (t > order) {
            if (order % p == 0)
                for (int j = 1; j <= p; ++j) row.push_back(a[static_cast<std::size_t>(j)]);
            return;
        }
        a[static_cast<std::size_t>(t)] = a[static_cast<std::size_t>(t - p)];
        self(self, t + 1, p);
        if (a[static_cast<std::size_t>(t - p)] == 0) {
            a[static_cast<std::size_t>(t)] = 1;
            self(self, t + 1, t);
        }
    };
    step(step, 1, 1);
    for (int j = 0; j < order - 1; ++j) row.push_back(row[static_cast<std::size_t>(j)]);
    return row;
}

// The middle of a window of zeros and ones: 1 when more than half are ones.
std::vector<std::int32_t> middle_of_bits(const std::vector<std::int32_t>& row, int half) {
    const std::int64_t n = static_cast<std::int64_t>(row.size()), w = 2 * half + 1;
    std::vector<std::int32_t> out(row.size(), 0);
    std::int64_t ones = 0;
    for (std::int64_t j = 0; j < n; ++j) {
        ones += row[static_cast<std::size_t>(j)];
        if (j >= w) ones -= row[static_cast<std::size_t>(j - w)];
        if (j >= w - 1) out[static_cast<std::size_t>(j - half)] = ones > half ? 1 : 0;
    }
    return out;
}

TEST(MedianNetwork, EveryWindowOfZerosAndOnes) {
    for (int half = 2; half <= kNetworkWidestHalf; ++half) {
        const int w = 2 * half + 1;
        std::vector<std::int32_t> row;
        if (w <= 21) {
            row = every_bit_run(w);
            ASSERT_EQ(row.size(), (std::size_t{1} << w) + static_cast<std::size_t>(w - 1));
        } else {
            // Too many runs to list: random ones, and rows nearly all ones or
            // all zeros, where the middle is decided by one or two points.
            std::mt19937 gen(static_cast<unsigned>(w));
            for (double ones : {0.5, 0.45, 0.55}) {
                std::bernoulli_distribution bit(ones);
                for (int j = 0; j < 300'000; ++j) row.push_back(bit(gen) ? 1 : 0);
            }
        }
        const auto expected = middle_of_bits(row, half);
        const std::int64_t n = static_cast<std::int64_t>(row.size());
        for (MedianLanes lanes : {MedianLanes::widest, MedianLanes::basic}) {
            std::vector<std::int32_t> out(row.size(), 0);
            median_by_network(row.data(), half, half, n - half, out.data(), lanes);
            EXPECT_EQ(out, expected) << "w = " << w << (lanes == MedianLanes::basic ? ", basic lanes" : "");
        }
        std::vector<std::int32_t> whole(row.size(), -1);
        running_median(row.data(), n, w, whole.data());
        EXPECT_EQ(whole, expected) << "w = " << w << ", whole row";
    }
}

// Both register widths agree on values spread over the whole 32-bit range
// and on parts of a row that start and end off the lanes' multiples.
TEST(MedianNetwork, BasicAndWidestLanesAgree) {
    std::mt19937 gen(23);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    std::vector<std::int32_t> row(1000);
    for (auto& v : row) v = any(gen);
    for (int half = 2; half <= kNetworkWidestHalf; ++half)
        for (std::int64_t begin : {half, half + 3})
            for (std::int64_t end : {begin + 1, begin + 7, begin + 8, begin + 9, std::int64_t{1000} - half}) {
                std::vector<std::int32_t> basic(row.size(), 0), widest(row.size(), 0);
                median_by_network(row.data(), half, begin, end, basic.data(), MedianLanes::basic);
                median_by_network(row.data(), half, begin, end, widest.data(), MedianLanes::widest);
                EXPECT_EQ(basic, widest) << "half " << half << ", points " << begin << " to " << end;
            }
}

// The rank method built for the basic and for the newer instructions, over
// rows whose ranks lie close together, far apart and equal, at widths past
// the network's, from points on and off the start of a stretch.
TEST(MedianRanks, BasicAndNewerInstructionsAgree) {
    constexpr std::int64_t kPoints = 30'000;
    std::mt19937 gen(29);
    std::normal_distribution<double> noise(0, 3000);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX), few(0, 2);
    std::vector<std::vector<std::int32_t>> rows(4, std::vector<std::int32_t>(kPoints));
    double level = 101'300'000;
    for (std::int64_t i = 0; i < kPoints; ++i) {
        const auto k = static_cast<std::size_t>(i);
        level += noise(gen) * 0.05;
        rows[0][k] = static_cast<std::int32_t>(level + noise(gen));
        rows[1][k] = any(gen);
        rows[2][k] = few(gen);
        rows[3][k] = i % 2 == 0 ? INT32_MIN + static_cast<std::int32_t>(i) : INT32_MAX - static_cast<std::int32_t>(i);
    }
    for (std::int64_t half : {kNetworkWidestHalf + 1, std::int64_t{150}, std::int64_t{1000}})
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::int64_t begin : {half, half + 5}) {
                std::vector<std::int32_t> basic(kPoints, 0), newer(kPoints, 0);
                median_by_ranks(rows[r].data(), half, begin, kPoints - half, basic.data(), MedianLanes::basic);
                median_by_ranks(rows[r].data(), half, begin, kPoints - half, newer.data(), MedianLanes::widest);
                EXPECT_EQ(basic, newer) << "half " << half << ", row " << r << ", from " << begin;
            }
}

}  // namespace
}  // namespace zark
