// The magnetometer angle scan over 10,000 selected readings (an ellipsoid with
// radii 1.2, 1.0 and 0.8 turned by 30 and 20 degrees), on one thread and on
// one thread per core; the one-thread run is the baseline measured in the
// same run. Goal: a speed-up near the core count. The scan steps by 10
// degrees (1,296 runs of the second stage) so that a run takes seconds; the
// work per angle pair is that of the 2-degree scan.
#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

#include "orientation/mag_calibration.h"

namespace {

std::vector<zark::MagVec> readings() {
    std::vector<zark::MagVec> p;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) {
            const double t = i * pi / 99, f = j * 2 * pi / 100;
            p.push_back(zark::turn_far_end({1.2 * std::cos(t), std::sin(t) * std::cos(f), 0.8 * std::sin(t) * std::sin(f)},
                                           30, 20));
        }
    return p;
}

void scan(benchmark::State& state) {
    static const std::vector<zark::MagVec> p = readings();
    zark::MagVec end{};
    double longest = 0;
    for (const auto& v : p)
        if (const double r = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); r > longest) longest = r, end = v;
    zark::AngleScanOptions options;
    options.step = 10;
    options.threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const zark::AngleScan s = zark::scan_correction_angles(p, zark::turn_far_end(end, -20, 10), {}, options);
        benchmark::DoNotOptimize(s.best_spread);
    }
    state.counters["runs"] = 36 * 36;
    state.counters["threads"] = static_cast<double>(options.threads);
}

}  // namespace

BENCHMARK(scan)->Name("MagAngleScan/10000_points/threads")->Arg(1)->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
