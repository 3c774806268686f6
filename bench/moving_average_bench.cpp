// Moving average over a 1,000,000-point split. Its cost must not depend on the
// window width; the baseline is one plain summing pass over the same row.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/smoothing.h"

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

}  // namespace

BENCHMARK_MAIN();
