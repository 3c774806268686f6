// Building an XYZ dot plot of 1,000,000 data points (positions from three
// channels, colours from a fourth), against a baseline pass that only reads
// the same four channel rows, measured in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/channel_catalogue.h"
#include "vis/dot_plot.h"

namespace {

// Builds one shared million-point matrix on first use and times two things over it with the same
// benchmark loop: a pass that only reads and sums four of its rows, and the XYZ dot plot builder
// with fixed channel choices and a grey colour bank. Setting their per-iteration times side by
// side shows what the builder costs beyond reading the data.
constexpr std::int64_t kPoints = 1000000;

zark::ChannelMatrix& matrix() {
    // The lambda runs once, on the first call, so the fill cost stays out of every timed loop.
    // Values: the first two rows swing within ±4096, the third cycles 2048 to 6143, and the fourth
    // 1000 to 1699.
    static zark::ChannelMatrix m = [] {
        zark::ChannelMatrix x;
        x.allocate(kPoints);
        for (std::int64_t i = 0; i < kPoints; ++i) {
            x.set(zark::ch::acc_x, i, static_cast<int>(4096 * std::sin(i * 0.001)));
            x.set(zark::ch::acc_y, i, static_cast<int>(4096 * std::cos(i * 0.0013)));
            x.set(zark::ch::acc_z, i, static_cast<int>(2048 + (i % 4096)));
            x.set(zark::ch::temperature, i, static_cast<int>(1000 + i % 700));
        }
        return x;
    }();
    return m;
}

void BM_Baseline_ReadFourRows(benchmark::State& state) {
    const zark::ChannelMatrix& m = matrix();
    const int rows[] = {zark::ch::acc_x, zark::ch::acc_y, zark::ch::acc_z, zark::ch::temperature};
    for (auto _ : state) {
        double sum = 0;
        for (int r : rows) {
            const std::int32_t* row = m.row(r);
            // The division and sum give each value the floating-point work of a real pass and keep
            // the reads from being dropped.
            for (std::int64_t i = 0; i < kPoints; ++i) sum += row[i] / 4096.0;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Baseline_ReadFourRows)->Unit(benchmark::kMillisecond);

void BM_BuildXyzDotPlot_1M(benchmark::State& state) {
    std::vector<double> bank(3000);
    // 1000 RGB triples, each grey: p = 0 gives 0.0 and p = 999 gives 1.0.
    for (int p = 0; p < 1000; ++p) bank[3 * p] = bank[3 * p + 1] = bank[3 * p + 2] = p / 999.0;
    zark::DotPlotInputs in;
    in.data = &matrix();
    in.points = kPoints;
    in.colour_bank = bank;
    zark::Visualisation v;
    v.vis_active = true;
    v.channel_x = 4;
    v.channel_y = 6;
    v.channel_z = 8;
    v.channel_colour = 22;
    // The index of the last point, so every point of the matrix falls in the plot.
    v.data_stop_event = kPoints - 1;
    for (auto _ : state) {
        zark::opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
        benchmark::DoNotOptimize(v.buffers.points.data());
    }
    // Taken from the last build, as a check that all million points were drawn.
    state.counters["points"] = v.point_count;
}
BENCHMARK(BM_BuildXyzDotPlot_1M)->Unit(benchmark::kMillisecond);

}  // namespace
