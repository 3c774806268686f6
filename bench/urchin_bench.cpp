// "Create urchin" over a 1,000,000-point split of random directions and
// magnitudes, with the presets of 293 spines (7.25 degree acceptance) and
// 6,569 spines (1.5 degrees). Each point is looked for only in the polar bands
// within reach, so the fine layout costs a few times the coarse one rather
// than 22 times. Ratio in the same run: 6,569 spines over 293 spines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "analyses/urchin.h"
#include "core/channel_matrix.h"
#include "paired.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;

struct Split {
    zark::ChannelMatrix m;
    std::vector<double> magnitude;
    Split() {
        m.allocate(kPoints, 17);
        magnitude.resize(std::size_t(kPoints));
        std::mt19937 gen(5);
        std::normal_distribution<double> n(0, 1);
        std::uniform_real_distribution<double> u(0, 2);
        for (std::int64_t i = 0; i < kPoints; ++i) {
            for (int k = 0; k < 3; ++k) m.row(14 + k)[i] = std::int32_t(n(gen) * 4096);
            magnitude[std::size_t(i)] = u(gen);
        }
    }
};

Split& split() {
    static Split s;
    return s;
}

zark::gsphere::Settings settings(double acceptance) {
    zark::gsphere::Settings s;
    s.bins = 200;
    s.amplitude_range = 2.0;
    s.acceptance_degrees = acceptance;
    s.range1 = {0, kPoints / 2};
    s.range2 = {kPoints / 2, kPoints};
    return s;
}

double create_seconds(const zark::gsphere::Spines& sp, double acceptance, double* total) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto h = zark::gsphere::create_urchin(sp, split().m, split().magnitude, settings(acceptance));
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double sum = 0;
    for (double v : h.hist1) sum += v;
    *total = sum;
    return s;
}

void BM_CreateUrchin(benchmark::State& state) {
    const int spacing = int(state.range(0)), acceptance = int(state.range(1));
    const auto sp = zark::gsphere::spine_layout(spacing * 0.25);
    split();
    for (auto _ : state) {
        const auto h = zark::gsphere::create_urchin(sp, split().m, split().magnitude, settings(acceptance * 0.25));
        benchmark::DoNotOptimize(h.hist1.data());
    }
    state.counters["spines"] = sp.count();
}
BENCHMARK(BM_CreateUrchin)->Args({46, 29})->Args({10, 6})->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CreateUrchinFineOverCoarse(benchmark::State& state) {
    const auto coarse = zark::gsphere::spine_layout(11.5);
    const auto fine = zark::gsphere::spine_layout(2.5);
    split();
    for (auto _ : state) {
        double counted_fine = 0, counted_coarse = 0;
        const auto p = zark::bench::paired_ratio(
            3, [&] { return create_seconds(fine, 1.5, &counted_fine); },
            [&] { return create_seconds(coarse, 7.25, &counted_coarse); });
        zark::bench::put_ratio(state, "fine_over_coarse", p);
        state.counters["counted_293"] = counted_coarse;
        state.counters["counted_6569"] = counted_fine;
    }
}
BENCHMARK(BM_CreateUrchinFineOverCoarse)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
