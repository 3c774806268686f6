// Running median over a 1,000,000-point split at widths 3 to 301, over point
// blocks on threads. Width 3 takes the middle of three values directly;
// widths 5 to 31 (7 is the width used at load) run a min/max network over
// vector lanes; wider windows rank the points of short stretches and slide a
// set of ranks, so width 301 should stay within 4x of width 3. The baseline is
// a sort of every window (nth_element, one thread), run at width 3 beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "channels/median_filter.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;

const std::vector<std::int32_t>& pressure_like_row() {
    static const std::vector<std::int32_t> row = [] {
        std::vector<std::int32_t> r(kPoints);
        std::mt19937 gen(11);
        std::normal_distribution<double> noise(0, 3000);
        double level = 101'300'000;
        for (auto& v : r) {
            level += noise(gen) * 0.05;
            v = static_cast<std::int32_t>(level + noise(gen));
        }
        return r;
    }();
    return row;
}

void BM_Baseline_SortPerWindow(benchmark::State& state) {
    const auto& src = pressure_like_row();
    const int w = static_cast<int>(state.range(0)), h = w / 2;
    std::vector<std::int32_t> dest(kPoints), win(static_cast<std::size_t>(w));
    for (auto _ : state) {
        for (std::int64_t i = h; i + h < kPoints; ++i) {
            std::copy(src.begin() + (i - h), src.begin() + (i + h + 1), win.begin());
            std::nth_element(win.begin(), win.begin() + h, win.end());
            dest[static_cast<std::size_t>(i)] = win[static_cast<std::size_t>(h)];
        }
        benchmark::DoNotOptimize(dest.data());
    }
}
BENCHMARK(BM_Baseline_SortPerWindow)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_RunningMedian(benchmark::State& state) {
    const auto& src = pressure_like_row();
    std::vector<std::int32_t> dest(kPoints);
    const int width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        zark::running_median(src.data(), kPoints, width, dest.data());
        benchmark::DoNotOptimize(dest.data());
    }
}
BENCHMARK(BM_RunningMedian)->Arg(3)->Arg(7)->Arg(15)->Arg(31)->Arg(301)->Unit(benchmark::kMillisecond);

}  // namespace
