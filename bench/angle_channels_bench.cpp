// Angle channel values of 1,000,000 window sums and cosines on one thread:
// the plain per-point library expressions (the baselines) against the rows in
// vector lanes, on each width of registers. Each lane row
// reports its time as a ratio to its baseline, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "core/fixed_point.h"
#include "orientation/angle_channels.h"
#include "paired.h"

namespace {

using zark::AngleChannelForm;
using zark::AngleLanes;
using zark::DegreeFold;

constexpr std::int64_t kPoints = 1'000'000;
const AngleChannelForm kHeading{180.0 / std::numbers::pi, DegreeFold::zero_to_360, 4096.0};
const AngleChannelForm kAngularVelocity{57.295780490442965, DegreeFold::none, 4096.0};

struct Inputs {
    std::vector<double> s, c, cosines;
};

// Window sums of seven unit vectors of a wandering heading, and cosines of
// the small angles between directions a few points apart.
const Inputs& inputs() {
    static const Inputs in = [] {
        Inputs r;
        r.s.resize(kPoints);
        r.c.resize(kPoints);
        r.cosines.resize(kPoints);
        std::mt19937_64 gen(3);
        std::normal_distribution<double> step(0.0, 0.02);
        double a = 0.0;
        for (std::size_t i = 0; i < r.s.size(); ++i) {
            double s = 0, c = 0;
            for (int k = 0; k < 7; ++k) {
                a += step(gen);
                s += std::sin(a);
                c += std::cos(a);
            }
            r.s[i] = s;
            r.c[i] = c;
            r.cosines[i] = std::cos(std::fabs(step(gen)) * 3.0);
        }
        return r;
    }();
    return in;
}

double seconds_of(const std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The plain row (of arc tangents when `tangents`, else of arc cosines) once,
// in seconds: the baseline for the ratios.
double plain_row_seconds(bool tangents, std::vector<std::int32_t>& dest) {
    const Inputs& in = inputs();
    const auto t0 = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < kPoints; ++i) {
        const auto u = static_cast<std::size_t>(i);
        dest[u] = tangents ? zark::exact_angle_channel(in.s[u], in.c[u], kHeading)
                           : zark::exact_acos_channel(in.cosines[u], kAngularVelocity);
    }
    benchmark::DoNotOptimize(dest.data());
    return seconds_of(t0);
}

void BM_Baseline_PlainAtan2Row(benchmark::State& state) {
    std::vector<std::int32_t> dest(kPoints);
    for (auto _ : state) state.SetIterationTime(plain_row_seconds(true, dest));
}
BENCHMARK(BM_Baseline_PlainAtan2Row)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Baseline_PlainAcosRow(benchmark::State& state) {
    std::vector<std::int32_t> dest(kPoints);
    for (auto _ : state) state.SetIterationTime(plain_row_seconds(false, dest));
}
BENCHMARK(BM_Baseline_PlainAcosRow)->UseManualTime()->Unit(benchmark::kMillisecond);

// Arg 1: 1 for the tangents, 0 for the cosines; arg 2: 2 for the widest
// registers, 1 for 256-bit ones at most, 0 for the basic ones.
void BM_AngleRowInLanes(benchmark::State& state) {
    const bool tangents = state.range(0) == 1;
    const AngleLanes lanes = state.range(1) == 2   ? AngleLanes::widest
                             : state.range(1) == 1 ? AngleLanes::at_most_256
                                                   : AngleLanes::basic;
    const Inputs& in = inputs();
    std::vector<std::int32_t> dest(kPoints);
    std::vector<std::int32_t> plain(kPoints);
    zark::bench::RoundRatios pairs;
    for (auto _ : state) {
        const bool base_first = pairs.base_first();
        double plain_seconds = 0.0;
        state.PauseTiming();
        if (base_first) plain_seconds = plain_row_seconds(tangents, plain);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (tangents) zark::angle_channels_of_vectors(in.s.data(), in.c.data(), kPoints, kHeading, dest.data(), lanes);
        else zark::angle_channels_of_cosines(in.cosines.data(), kPoints, kAngularVelocity, dest.data(), lanes);
        benchmark::DoNotOptimize(dest.data());
        const double t = seconds_of(t0);
        state.SetIterationTime(t);
        state.PauseTiming();
        if (!base_first) plain_seconds = plain_row_seconds(tangents, plain);
        state.ResumeTiming();
        pairs.add(t, plain_seconds);
    }
    pairs.put(state, "ratio_to_plain");
}
BENCHMARK(BM_AngleRowInLanes)
    ->Args({1, 2})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 2})
    ->Args({0, 1})
    ->Args({0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
