// Smoothing of the six fly-wire offset channels over a 1,000,000-point split.
// Its cost must not depend on the VeDBA window: the ratio of window 400 to
// window 4, taken in paired rounds, should stay near 1.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <random>
#include <vector>

#include "channels/fly_wire.h"
#include "paired.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;

struct Rows {
    std::array<std::vector<std::int32_t>, 6> in, out;
    Rows() {
        std::mt19937 gen(5);
        std::uniform_int_distribution<std::int32_t> d(-8192, 8192);
        for (int k = 0; k < 6; ++k) {
            in[k].resize(kPoints);
            out[k].resize(kPoints);
            for (auto& v : in[k]) v = d(gen);
        }
    }
};

double smooth_seconds(Rows& r, int width) {
    std::array<const std::int32_t*, 6> in{};
    std::array<std::int32_t*, 6> out{};
    for (int k = 0; k < 6; ++k) {
        in[k] = r.in[k].data();
        out[k] = r.out[k].data();
    }
    const auto t0 = std::chrono::steady_clock::now();
    zark::calc_smooth_fly_rows(in, out, kPoints, width);
    benchmark::DoNotOptimize(r.out[0].data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_FlyWireSmoothing_Window400VsWindow4(benchmark::State& state) {
    Rows rows;
    for (auto _ : state) {
        const auto p = zark::bench::paired_ratio(
            9, [&] { return smooth_seconds(rows, 400); }, [&] { return smooth_seconds(rows, 4); });
        zark::bench::put_ratio(state, "w400_over_w4", p);
    }
}
BENCHMARK(BM_FlyWireSmoothing_Window400VsWindow4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
