// PPAM over a 1,000,000-point row on one thread, as a ratio to the
// one-point-at-a-time formula over the same row in the same run (counter
// "x_one_point_loop": below 1 is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "channels/ppam_variance.h"
#include "core/fixed_point.h"
#include "core/point_blocks.h"
#include "paired.h"

namespace {

using namespace zark;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kPoints = 1'000'000;

// Both inputs are drawn from a fixed seed, so every construction gets the same rows: VeDBA counts
// in 0..40000 and pitch from a normal spread of 30.
struct PpamRows {
    std::vector<std::int32_t> vedba = std::vector<std::int32_t>(kPoints);
    std::vector<double> x = std::vector<double>(kPoints);
    std::vector<std::int32_t> out = std::vector<std::int32_t>(kPoints);
    PpamSettings s{-20, 0.25, 0.001, -0.02, 0.3, 1.5};
    PpamRows() {
        std::mt19937 gen(11);
        std::uniform_int_distribution<std::int32_t> v(0, 40000);
        std::normal_distribution<double> pitch(0, 30);
        for (std::int64_t i = 0; i < kPoints; ++i) vedba[static_cast<std::size_t>(i)] = v(gen), x[static_cast<std::size_t>(i)] = pitch(gen);
    }
};

// Per-point formula. For example, a count of 8192 gives v = 2.0; the row's cubic in x is
// subtracted when x reaches s.minimum, otherwise s.below_minimum is; the result is scaled back by
// 4096 and rounded through to_channel.
double one_point_loop_seconds(PpamRows& r) {
    const auto t0 = Clock::now();
    for (std::int64_t i = 0; i < kPoints; ++i) {
        const double xi = r.x[static_cast<std::size_t>(i)];
        const double v = r.vedba[static_cast<std::size_t>(i)] / 4096.0;
        const double sub = xi >= r.s.minimum ? r.s.b * xi * xi + r.s.a * xi * xi * xi + r.s.c * xi + r.s.d : r.s.below_minimum;
        r.out[static_cast<std::size_t>(i)] = to_channel((v - sub) * 4096.0);
    }
    benchmark::DoNotOptimize(r.out.data());
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_PpamRowOnOneThread(benchmark::State& state) {
    PpamRows rows;
    // The thread count is saved and restored after the loop so later benchmarks keep it.
    const int threads = point_block_threads();
    set_point_block_threads(1);
    bench::RoundRatios pairs;
    for (auto _ : state) {
        const bool base_first = pairs.base_first();
        // The baseline runs either before or after the timed call. Only `s` is reported through
        // manual time, so the baseline never counts in the figure.
        double baseline = base_first ? one_point_loop_seconds(rows) : 0.0;
        const auto t0 = Clock::now();
        ppam_channel(rows.vedba.data(), rows.x.data(), kPoints, rows.s, rows.out.data());
        benchmark::DoNotOptimize(rows.out.data());
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!base_first) baseline = one_point_loop_seconds(rows);
        state.SetIterationTime(s);
        pairs.add(s, baseline);
    }
    set_point_block_threads(threads);
    pairs.put(state, "x_one_point_loop");
}

}  // namespace

// Twenty iterations give twenty ratios, ten with the baseline first.
BENCHMARK(BM_PpamRowOnOneThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
