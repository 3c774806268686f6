// Circular heading smoothing and the running variance over a 1,000,000-point
// split at widths 20 and 1000: both slide their window sums, so the wide
// window must cost about what the narrow one does.
#include <benchmark/benchmark.h>

#include <numbers>
#include <random>
#include <vector>

#include "channels/ppam_variance.h"
#include "orientation/angle_smoothing.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;

// The row is built once with seed 5, uniform over 0 to 360×4096−1, the span zero_to_360 covers at
// 4096 units a degree.
const std::vector<std::int32_t>& heading_row() {
    static const std::vector<std::int32_t> row = [] {
        std::vector<std::int32_t> r(kPoints);
        std::mt19937 gen(5);
        std::uniform_int_distribution<std::int32_t> d(0, 360 * 4096 - 1);
        for (auto& v : r) v = d(gen);
        return r;
    }();
    return row;
}

void BM_CircularHeadingSmoothing(benchmark::State& state) {
    const auto& src = heading_row();
    std::vector<std::int32_t> dest(kPoints);
    const int width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The radians per unit are pi/(180×4096), so a value of 4096 (one degree) becomes pi/180.
        zark::smooth_angles_circular(src.data(), kPoints, width, 1, 4096.0, std::numbers::pi / (180.0 * 4096.0),
                                     zark::AngleRange::zero_to_360, dest.data());
        benchmark::DoNotOptimize(dest.data());
    }
}
BENCHMARK(BM_CircularHeadingSmoothing)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RunningVariance(benchmark::State& state) {
    std::vector<double> x(kPoints);
    // x is built outside the timed loop; heading_row returns the cached row, so each point costs
    // only a divide by 4096.
    for (std::int64_t i = 0; i < kPoints; ++i) x[static_cast<std::size_t>(i)] = heading_row()[i] / 4096.0;
    std::vector<std::int32_t> dest(kPoints);
    const int width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        zark::variance_channel(x.data(), kPoints, width, dest.data());
        benchmark::DoNotOptimize(dest.data());
    }
}
// Widths 20 and 1000 show whether the cost grows with the window.
BENCHMARK(BM_RunningVariance)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
