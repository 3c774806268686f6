// Dead reckoning of 1,000,000 data points, free and corrected against GPS
// fixes every 1,000 data points, against a baseline loop of the same step
// formula (one move per data point, nothing else) measured in the same run.
// The corrected build reckons every segment twice, so it should take about
// twice the free build.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "gps/geodesy.h"
#include "vis/dead_reckoning.h"

namespace {

constexpr std::int64_t kPoints = 1000000;

struct Split {
    std::vector<std::int32_t> vedba, heading, fix;
    std::vector<zark::DrFix> fixes;
    Split() : vedba(kPoints), heading(kPoints), fix(kPoints) {
        for (std::int64_t i = 0; i < kPoints; ++i) {
            vedba[i] = static_cast<std::int32_t>(4096 * (0.3 + 0.2 * std::sin(i * 0.01)));
            heading[i] = static_cast<std::int32_t>(4096 * std::fmod(i * 0.05 + 30 * std::sin(i * 0.0003), 360.0));
        }
        for (std::int64_t i = 0; i < kPoints; i += 1000) {
            fixes.push_back({-3.2 + i * 1e-8, 55.9 + i * 2e-8, 0, i});
            fix[i] = static_cast<std::int32_t>(fixes.size());
        }
    }
    zark::DrInputs inputs() const {
        zark::DrInputs in;
        in.channels.points = kPoints;
        in.channels.vedba_smoothed = vedba.data();
        in.channels.heading = heading.data();
        in.channels.fix_number = fix.data();
        in.fixes = fixes;
        in.start = 0;
        in.stop = kPoints - 1;
        return in;
    }
};

const Split& split() {
    static const Split s;
    return s;
}

zark::DrSettings settings(bool corrected) {
    zark::DrSettings s;
    s.three_d = false;
    s.start_long = -3.2;
    s.start_lat = 55.9;
    s.gps_correction = corrected;
    return s;
}

// The step formula alone: speed from VeDBA, one move along the heading.
void BM_Baseline_StepFormulaLoop(benchmark::State& state) {
    const Split& s = split();
    std::vector<double> track(2 * (kPoints + 1));
    for (auto _ : state) {
        double lon = -3.2, lat = 55.9;
        for (std::int64_t i = 0; i < kPoints; ++i) {
            const double v = s.vedba[i] / 4096.0;
            const double d = v >= 0.1 ? (v - 0.1) * 0.05 : 0;
            const zark::LongLat p = zark::dr_step(lon, lat, d, s.heading[i] / 4096.0);
            lon = p.longitude, lat = p.latitude;
            track[2 * i] = lon;
            track[2 * i + 1] = lat;
        }
        benchmark::DoNotOptimize(track.data());
    }
}
BENCHMARK(BM_Baseline_StepFormulaLoop)->Unit(benchmark::kMillisecond);

void BM_DeadReckoningFree(benchmark::State& state) {
    const zark::DrInputs in = split().inputs();
    const zark::DrSettings s = settings(false);
    for (auto _ : state) benchmark::DoNotOptimize(zark::build_dead_reckoning(in, s).point_count);
}
BENCHMARK(BM_DeadReckoningFree)->Unit(benchmark::kMillisecond);

void BM_DeadReckoningCorrected(benchmark::State& state) {
    const zark::DrInputs in = split().inputs();
    const zark::DrSettings s = settings(true);
    for (auto _ : state) benchmark::DoNotOptimize(zark::build_dead_reckoning(in, s).corrections.size());
}
BENCHMARK(BM_DeadReckoningCorrected)->Unit(benchmark::kMillisecond);

}  // namespace
