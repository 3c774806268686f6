#include "core/day_counter_table.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace zark {
namespace {

// The plain form: six planes, plane p of point i at p * n + i.
struct Planes {
    std::int64_t n = 0;
    std::vector<std::int16_t> v;
    DayValues at(std::int64_t i) const {
        DayValues d;
        for (int p = 0; p < 6; ++p) d[p] = v[static_cast<std::size_t>(p * n + i)];
        return d;
    }
    void put(std::int64_t i, const DayValues& d) {
        for (int p = 0; p < 6; ++p) v[static_cast<std::size_t>(p * n + i)] = d[p];
    }
};

// A recording's values: a second that goes on for a random number of points
// (often 1, so runs of one point and runs crossing range edges both occur),
// with carries into minute, hour and day.
class Clock {
public:
    explicit Clock(unsigned seed) : rng_(seed) {}
    DayValues next() {
        if (left_-- <= 0) {
            left_ = std::uniform_int_distribution<int>(0, 6)(rng_);
            if (++v_[kPlaneSecond] == 60) {
                v_[kPlaneSecond] = 0;
                if (++v_[kPlaneMinute] == 60) v_[kPlaneMinute] = 0, ++v_[kPlaneHour];
                if (v_[kPlaneHour] == 24) v_[kPlaneHour] = 0, ++v_[kPlaneDay];
            }
        }
        return v_;
    }

private:
    std::mt19937 rng_;
    DayValues v_{{1, 23, 59, 50, 2, 17}};
    int left_ = 0;
};

void expect_same_reads(const DayCounterTable& t, const Planes& m, std::mt19937& rng) {
    ASSERT_EQ(t.points(), m.n);
    EXPECT_EQ(t.to_planes(), m.v);
    for (std::int64_t i = 0; i < m.n; ++i) {
        ASSERT_EQ(t.values(i), m.at(i)) << "point " << i;
        const int p = static_cast<int>(i % 6);
        ASSERT_EQ(t.at(p, i), m.v[static_cast<std::size_t>(p * m.n + i)]);
        ASSERT_EQ(t[p * m.n + i], m.v[static_cast<std::size_t>(p * m.n + i)]);
    }
    // Runs over random ranges cover the range in order, each with its points' values.
    for (int k = 0; k < 50 && m.n > 0; ++k) {
        std::uniform_int_distribution<std::int64_t> at(-2, m.n + 2);
        std::int64_t a = at(rng), b = at(rng);
        if (a > b) std::swap(a, b);
        std::int64_t next = std::max<std::int64_t>(a, 0);
        t.for_each_run(a, b, [&](std::int64_t ra, std::int64_t re, const DayValues& v) {
            ASSERT_EQ(ra, next);
            ASSERT_LT(ra, re);
            for (std::int64_t i = ra; i < re; ++i) ASSERT_EQ(m.at(i), v) << "point " << i;
            next = re;
        });
        EXPECT_EQ(next, std::max(std::max<std::int64_t>(a, 0), std::min(b, m.n)));
    }
    // Adjacent runs differ: the table holds no more runs than value changes.
    std::int64_t changes = m.n > 0 ? 1 : 0;
    for (std::int64_t i = 1; i < m.n; ++i) changes += !(m.at(i) == m.at(i - 1));
    EXPECT_EQ(t.runs(), changes);
}

TEST(DayCounterTable, ReadsAsSixPlanesAfterTheSameWrites) {
    for (const std::int64_t n : {std::int64_t{0}, std::int64_t{1}, std::int64_t{7}, std::int64_t{5000}}) {
        for (const int threads : {1, 3, 8}) {
            SCOPED_TRACE(std::to_string(n) + " points, " + std::to_string(threads) + " ranges");
            std::mt19937 rng(static_cast<unsigned>(n * 10 + threads));
            Planes m{n, std::vector<std::int16_t>(static_cast<std::size_t>(6 * n))};
            Clock clock(static_cast<unsigned>(n + threads));
            for (std::int64_t i = 0; i < n; ++i) m.put(i, clock.next());

            // Appends: each thread builds its own range; the builders are joined in order.
            std::vector<DayCounterTable::Builder> parts(static_cast<std::size_t>(threads));
            std::vector<std::thread> pool;
            for (int c = 0; c < threads; ++c)
                pool.emplace_back([&, c] {
                    const std::int64_t a = n * c / threads, b = n * (c + 1) / threads;
                    for (std::int64_t i = a; i < b; ++i) parts[static_cast<std::size_t>(c)].append(m.at(i));
                });
            for (std::thread& t : pool) t.join();
            DayCounterTable::Builder all;
            for (DayCounterTable::Builder& p : parts) all.append(std::move(p));
            DayCounterTable t = all.finish();
            expect_same_reads(t, m, rng);
            EXPECT_EQ(DayCounterTable::from_planes(m.v), t);

            // Single-point edits, at run edges and inside runs.
            for (int k = 0; k < 40 && n > 0; ++k) {
                const std::int64_t i = std::uniform_int_distribution<std::int64_t>(0, n - 1)(rng);
                DayValues v = m.at(std::min(n - 1, i + std::uniform_int_distribution<std::int64_t>(-1, 1)(rng) + 1));
                if (k % 3 == 0) v[kPlaneSecond] = static_cast<std::int16_t>(k);
                m.put(i, v);
                t.set(i, v);
            }
            expect_same_reads(t, m, rng);

            // A whole-table rewrite read through the runs: each point's hour moved on.
            DayCounterTable::Builder rewrite;
            t.for_each_run(0, t.points(), [&](std::int64_t a, std::int64_t e, DayValues v) {
                v[kPlaneHour] = static_cast<std::int16_t>((v[kPlaneHour] + 5) % 24);
                rewrite.append(e - a, v);
            });
            t = rewrite.finish();
            for (std::int64_t i = 0; i < n; ++i) {
                DayValues v = m.at(i);
                v[kPlaneHour] = static_cast<std::int16_t>((v[kPlaneHour] + 5) % 24);
                m.put(i, v);
            }
            expect_same_reads(t, m, rng);

            // A rewrite of part of the table: the rest copied through as it is.
            const std::int64_t a = n / 3, b = n - n / 4;
            DayCounterTable::Builder part;
            part.append_range(t, 0, a);
            for (std::int64_t i = a; i < b; ++i) {
                DayValues v = m.at(i);
                v[kPlaneMonth] = 7;
                m.put(i, v);
                part.append(v);
            }
            part.append_range(t, b, n);
            t = part.finish();
            expect_same_reads(t, m, rng);
        }
    }
}

TEST(DayCounterTable, HoldsMemoryPerRunNotPerPoint) {
    DayCounterTable::Builder b;
    DayValues v;
    for (std::int64_t s = 0; s < 1000; ++s) {
        v[kPlaneSecond] = static_cast<std::int16_t>(s % 60);
        v[kPlaneMinute] = static_cast<std::int16_t>(s / 60);
        b.append(1000, v);
    }
    const DayCounterTable t = b.finish();
    EXPECT_EQ(t.points(), 1'000'000);
    EXPECT_EQ(t.runs(), 1000);
    EXPECT_LE(t.bytes(), 1000 * (sizeof(std::int64_t) + sizeof(DayValues)));
    EXPECT_EQ(t.at(kPlaneSecond, 999'999), 999 % 60);

    DayCounterTable moved = t;
    DayCounterTable into = std::move(moved);
    EXPECT_EQ(into, t);
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.runs(), 0);

    into.assign(5, v);
    EXPECT_EQ(into.points(), 5);
    EXPECT_EQ(into.runs(), 1);
    into.clear();
    EXPECT_EQ(into.bytes(), 0u);
}

}  // namespace
}  // namespace zark
