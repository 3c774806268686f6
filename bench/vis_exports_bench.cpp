// The 3D plot's point export over 1,000,000 points against a minimal writer
// of the same numbers (to_chars in general form, 12 significant digits, three
// fields and a newline per point into one string). Goal: at most 2x.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "export/vis_exports.h"
#include "paired.h"

namespace {

// Makes a repeatable set of coordinates (seed 11, each in [-0.5, 0.5]) and, in five paired rounds,
// times the library's 3D plot export against a local writer that formats the same values divided
// by the same scale. As in the other paired benchmarks, the first timing is the work and the
// second the base, and their ratio goes into the "export_vs_minimal" counter.
std::vector<double> plot_points(std::size_t n) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> d(-0.5, 0.5);
    std::vector<double> p(3 * n);
    for (double& x : p) x = d(rng);
    return p;
}

std::string minimal_writer(const std::vector<double>& p, double scale) {
    std::string s = "X,Y,Z\n";
    // Divided by 0.5, each value lies in [-1, 1]; "-0.987654321098" plus its separator is 16
    // characters, so 22 per value leaves headroom and the string does not regrow.
    s.reserve(p.size() * 22);
    char buf[32];
    for (std::size_t i = 0; i < p.size(); i += 3) {
        for (int a = 0; a < 3; ++a) {
            // General form picks fixed or scientific, whichever is shorter, at 12 significant
            // digits; 32 bytes holds any such result.
            const auto r = std::to_chars(buf, buf + sizeof buf, p[i + static_cast<std::size_t>(a)] / scale,
                                         std::chars_format::general, 12);
            s.append(buf, r.ptr);
            // Index 0 or 1 is followed by a comma and index 2 by a newline, giving "X,Y,Z" rows.
            s.push_back(a < 2 ? ',' : '\n');
        }
    }
    return s;
}

void BM_PlotPointExport_1M_VersusMinimalWriter(benchmark::State& state) {
    const std::vector<double> p = plot_points(1000000);
    zark::PlotPointInputs in;
    in.drawn = p;
    in.sphere_scale = 0.5;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto r = zark::bench::paired_ratio(
            5,
            [&] {
                const auto t0 = std::chrono::steady_clock::now();
                const std::string s = zark::format_3d_plot(in);
                // Only the export's size is kept, from its last round, for the counter.
                bytes = s.size();
                benchmark::DoNotOptimize(s.data());
                return zark::bench::seconds_since(t0);
            },
            [&] {
                const auto t0 = std::chrono::steady_clock::now();
                const std::string s = minimal_writer(p, in.sphere_scale);
                benchmark::DoNotOptimize(s.data());
                return zark::bench::seconds_since(t0);
            });
        zark::bench::put_ratio(state, "export_vs_minimal", r);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
// A single benchmark iteration, because the repeats happen inside paired_ratio.
BENCHMARK(BM_PlotPointExport_1M_VersusMinimalWriter)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
