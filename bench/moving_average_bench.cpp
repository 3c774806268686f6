// Moving average over a 1,000,000-point split. Its cost must not depend on the
// window width; the baseline is one plain summing pass over the same row.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "core/smoothing.h"
#include "core/smoothing_lanes.h"
#include "paired.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;

const std::vector<std::int32_t>& source_row() {
    static const std::vector<std::int32_t> row = [] {
        std::vector<std::int32_t> r(kPoints);
        std::mt19937 gen(3);
        std::uniform_int_distribution<std::int32_t> d(-40000, 40000);
        for (auto& v : r) v = d(gen);
        return r;
    }();
    return row;
}

void BM_Baseline_PlainSum(benchmark::State& state) {
    const auto& src = source_row();
    for (auto _ : state) {
        std::int64_t s = 0;
        for (std::int32_t v : src) s += v;
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Baseline_PlainSum)->Unit(benchmark::kMillisecond);

void BM_MovingAverage(benchmark::State& state) {
    const auto& src = source_row();
    std::vector<std::int32_t> dest(kPoints), scratch(kPoints);
    const int width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        zark::channel_smooth_int(src.data(), 0, kPoints, 1, width, dest.data(), scratch.data(), kPoints);
        benchmark::DoNotOptimize(dest.data());
    }
}
BENCHMARK(BM_MovingAverage)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

// One pass over the row on one thread at a level of vector registers, in
// seconds. Arg `offset` nonzero takes it off the values as they are read.
double pass_seconds(zark::SmoothingLanes lanes, int width, std::int64_t offset, std::vector<std::int32_t>& dest) {
    const auto& src = source_row();
    const std::int64_t back = width / 2, ahead = width % 2 == 0 ? back - 1 : back;
    const auto t0 = std::chrono::steady_clock::now();
    zark::moving_average_int_pass(src.data(), offset, dest.data(), back, kPoints - back, back, ahead, lanes);
    benchmark::DoNotOptimize(dest.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

zark::SmoothingLanes lanes_of(std::int64_t arg) {
    return arg == 2 ? zark::SmoothingLanes::widest : arg == 1 ? zark::SmoothingLanes::at_most_256 : zark::SmoothingLanes::basic;
}

// One pass one point at a time: the baseline of the ratios below.
void BM_Baseline_MovingAveragePassOnePointAtATime(benchmark::State& state) {
    std::vector<std::int32_t> dest(kPoints);
    for (auto _ : state) state.SetIterationTime(pass_seconds(zark::SmoothingLanes::basic, 20, 0, dest));
}
BENCHMARK(BM_Baseline_MovingAveragePassOnePointAtATime)->UseManualTime()->Unit(benchmark::kMillisecond);

// Args: level (2 the widest registers, 1 256-bit ones at most, 0 none),
// width, offset (0 or one taken off the values as they are read). Reports
// the time as a ratio to the same pass one point at a time, measured in the
// same run.
void BM_MovingAveragePassInLanes(benchmark::State& state) {
    const zark::SmoothingLanes lanes = lanes_of(state.range(0));
    const int width = static_cast<int>(state.range(1));
    const std::int64_t offset = state.range(2);
    std::vector<std::int32_t> dest(kPoints), plain(kPoints);
    zark::bench::RoundRatios pairs;
    for (auto _ : state) {
        const bool base_first = pairs.base_first();
        double plain_seconds = 0.0;
        state.PauseTiming();
        if (base_first) plain_seconds = pass_seconds(zark::SmoothingLanes::basic, width, offset, plain);
        state.ResumeTiming();
        const double t = pass_seconds(lanes, width, offset, dest);
        state.SetIterationTime(t);
        state.PauseTiming();
        if (!base_first) plain_seconds = pass_seconds(zark::SmoothingLanes::basic, width, offset, plain);
        state.ResumeTiming();
        pairs.add(t, plain_seconds);
    }
    pairs.put(state, "ratio_to_one_point_at_a_time");
}
BENCHMARK(BM_MovingAveragePassInLanes)
    ->Args({2, 20, 0})
    ->Args({1, 20, 0})
    ->Args({2, 1001, 0})
    ->Args({1, 1001, 0})
    ->Args({2, 20, 1000})
    ->Args({1, 20, 1000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

