// The GPS tools against baselines measured in the same run.
//
// Resampling: 100,001 fixes 10 s apart resampled to 1,000,001 points (count,
// fill, time steps, offsets and step distances) against a plain fill of the
// same arrays (the table of that size made and its positions, dates and times
// written once). Goal: within 3x.
//
// Tortuosity smoothing: the surface smoothed with a window of 64 against the
// same with a window of 4. Goal: about 1x (the summed-area table makes the
// cost independent of the window).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gps/resample.h"
#include "gps/tortuosity.h"
#include "paired.h"

namespace {

constexpr std::size_t kFixes = 100001;

const zark::GpsFixes& fixes() {
    static const zark::GpsFixes f = [] {
        zark::GpsFixes t;
        t.resize(kFixes);
        // A local 15-bit generator: the same track on every machine.
        std::uint32_t s = 3;
        const auto next = [&s] {
            s = s * 214013u + 2531011u;
            return static_cast<double>((s >> 16) & 0x7fff) / 32767.0;
        };
        double x = -3.25, y = 51.5;
        for (std::size_t i = 0; i < kFixes; ++i) {
            x += (next() - 0.5) * 1e-3, y += (next() - 0.5) * 1e-3;
            t.longitude[i] = x, t.latitude[i] = y, t.altitude[i] = 10 + 50 * next();
            // 10 s apart from 1 March 2016 00:00:00, across the days.
            const std::int64_t seconds = static_cast<std::int64_t>(i) * 10;
            t.day[i] = 1 + static_cast<int>(seconds / 86400), t.month[i] = 3, t.year[i] = 2016;
            t.accum_time[i] = static_cast<double>(seconds % 86400);
        }
        t.file_counts = {static_cast<int>(kFixes)};
        t.slab = static_cast<int>(kFixes);
        return t;
    }();
    return f;
}

double resample_pass() {
    const auto t0 = std::chrono::steady_clock::now();
    const std::size_t n = zark::gps_resample_count(fixes());
    zark::GpsFixes out = zark::resample_gps_fixes(fixes(), n);
    const double seconds = zark::bench::seconds_since(t0);
    benchmark::DoNotOptimize(out.dist.data());
    return seconds;
}

// The same arrays made and written once, without interpolation or geometry.
double plain_fill() {
    const zark::GpsFixes& f = fixes();
    const std::size_t n = (kFixes - 1) * 10 + 1;
    const auto t0 = std::chrono::steady_clock::now();
    zark::GpsFixes out;
    out.resize(n);
    for (std::size_t o = 0; o < n; ++o) {
        const std::size_t i = o / 10;
        out.longitude[o] = f.longitude[i];
        out.latitude[o] = f.latitude[i];
        out.altitude[o] = f.altitude[i];
        out.day[o] = f.day[i], out.month[o] = f.month[i], out.year[o] = f.year[i];
        out.accum_time[o] = f.accum_time[i] + static_cast<double>(o % 10);
    }
    const double seconds = zark::bench::seconds_since(t0);
    benchmark::DoNotOptimize(out.longitude.data());
    return seconds;
}

void BM_GpsResample_MillionPointsVsPlainFill(benchmark::State& state) {
    for (auto _ : state) {
        const auto p = zark::bench::paired_ratio(7, resample_pass, plain_fill);
        zark::bench::put_ratio(state, "resample_vs_fill", p);
    }
}
BENCHMARK(BM_GpsResample_MillionPointsVsPlainFill)->Iterations(1)->Unit(benchmark::kMillisecond);

// The full surface: 400 steps by 10000 events.
const zark::TortRanges kRanges{10000, 0, 9999, 0, 399};

double smooth_pass(const std::vector<float>& surface, std::vector<float>& average, int w) {
    const auto t0 = std::chrono::steady_clock::now();
    zark::tort_smooth_surface(surface, average, kRanges, w);
    const double seconds = zark::bench::seconds_since(t0);
    benchmark::DoNotOptimize(average.data());
    return seconds;
}

void BM_TortuositySmoothing_Window64VsWindow4(benchmark::State& state) {
    std::vector<float> surface(zark::kTortSurfaceCells), average(zark::kTortSurfaceCells);
    for (std::size_t k = 0; k < surface.size(); ++k) surface[k] = static_cast<float>(std::sin(k * 0.001));
    for (auto _ : state) {
        const auto p = zark::bench::paired_ratio(
            7, [&] { return smooth_pass(surface, average, 64); }, [&] { return smooth_pass(surface, average, 4); });
        zark::bench::put_ratio(state, "w64_vs_w4", p);
    }
}
BENCHMARK(BM_TortuositySmoothing_Window64VsWindow4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
