// Histograms, the ball, the orientation sphere and the orientation-cell
// assignment over 1,000,000 data points, each beside a baseline pass that
// reads the same channel rows once, measured in the same run as the ratios
// of paired rounds alternated with the plain pass (paired.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "core/channel_catalogue.h"
#include "paired.h"
#include "vis/histograms.h"
#include "vis/spheres.h"

namespace {

constexpr std::int64_t kPoints = 1000000;

zark::ChannelMatrix& matrix() {
    static zark::ChannelMatrix m = [] {
        zark::ChannelMatrix x;
        x.allocate(kPoints);
        for (std::int64_t i = 0; i < kPoints; ++i) {
            const int ax = static_cast<int>(4096 * std::sin(i * 0.001)), ay = static_cast<int>(4096 * std::cos(i * 0.0013));
            const int az = static_cast<int>(2048 + (i % 4096));
            x.set(zark::ch::acc_x, i, ax);
            x.set(zark::ch::acc_y, i, ay);
            x.set(zark::ch::acc_z, i, az);
            x.set(zark::ch::acc_smoothed_x, i, ax);
            x.set(zark::ch::acc_smoothed_y, i, ay);
            x.set(zark::ch::acc_smoothed_z, i, az);
            x.set(zark::ch::temperature, i, static_cast<int>(1000 + i % 700));
            x.set(zark::ch::heading, i, static_cast<int>(4096 * std::fmod(i * 0.01, 360.0)));
            x.set(zark::ch::pitch, i, static_cast<int>(500 * 40 * std::sin(i * 0.0007)));
        }
        return x;
    }();
    return m;
}

const std::vector<double>& bank() {
    static const std::vector<double> b = [] {
        std::vector<double> x(3000);
        for (int p = 0; p < 1000; ++p) x[3 * p] = x[3 * p + 1] = x[3 * p + 2] = p / 999.0;
        return x;
    }();
    return b;
}

zark::DotPlotInputs inputs() {
    zark::DotPlotInputs in;
    in.data = &matrix();
    in.points = kPoints;
    in.colour_bank = bank();
    in.designer_map = bank();
    return in;
}

// An instance over rows of the visualisation channel table (4, 6, 8: Accel
// X, Y, Z; 0: the acceleration's vectorial sum).
zark::Visualisation instance(int x, int y, int z) {
    zark::Visualisation v;
    v.vis_active = true;
    v.channel_x = x;
    v.channel_y = y;
    v.channel_z = z;
    v.channel_colour = 22;
    v.data_stop_event = kPoints - 1;
    return v;
}

// One row's values in physical units summed. (Three or more rows of a
// million points no longer stay in the caches between rounds: the plain pass
// then reads them from memory, as the builders do.)
[[gnu::noinline]] double row_sum(const std::int32_t* row) {
    double sum = 0;
    for (std::int64_t i = 0; i < kPoints; ++i) sum += row[i] / 4096.0;
    return sum;
}

// The same plain pass once, timed, for the paired rounds.
template <int N> double plain_pass(const int (&rows)[N]) {
    const zark::ChannelMatrix& m = matrix();
    const auto t0 = std::chrono::steady_clock::now();
    double sum = 0;
    for (int r : rows) sum += row_sum(m.row(r));
    benchmark::DoNotOptimize(sum);
    return zark::bench::seconds_since(t0);
}

// A builder timed in rounds alternated with the plain pass over its rows.
template <int N, typename Build>
void versus_plain_pass(benchmark::State& state, const char* name, const int (&rows)[N], Build&& build) {
    build();  // buffers sized and kept tables made once, as after the first build of a session
    for (auto _ : state) {
        const auto p = zark::bench::paired_ratio(
            15,
            [&] {
                const auto t0 = std::chrono::steady_clock::now();
                build();
                return zark::bench::seconds_since(t0);
            },
            [&] { return plain_pass(rows); });
        zark::bench::put_ratio(state, name, p);
    }
}

void BM_Build1dHistogram_1M_VersusPlainPass(benchmark::State& state) {
    const zark::DotPlotInputs in = inputs();
    zark::Visualisation v = instance(4, 6, 8);
    v.bins_x = 100;
    versus_plain_pass(state, "hist1d_over_plain", {zark::ch::acc_x},
                      [&] { benchmark::DoNotOptimize(zark::create_1d2d_hist_new_vis(v, in).ran); });
}
BENCHMARK(BM_Build1dHistogram_1M_VersusPlainPass)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Build2dHistogram_1M_VersusPlainPass(benchmark::State& state) {
    const zark::DotPlotInputs in = inputs();
    zark::Visualisation v = instance(4, 6, 8);
    v.hist_2d_on = true;
    v.bins_x = v.bins_y = 100;
    versus_plain_pass(state, "hist2d_over_plain", {zark::ch::acc_x, zark::ch::acc_y},
                      [&] { benchmark::DoNotOptimize(zark::create_1d2d_hist_new_vis(v, in).ran); });
}
BENCHMARK(BM_Build2dHistogram_1M_VersusPlainPass)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Build3dHistogram_1M_VersusPlainPass(benchmark::State& state) {
    const zark::DotPlotInputs in = inputs();
    zark::Visualisation v = instance(4, 6, 8);
    versus_plain_pass(state, "hist3d_over_plain", {zark::ch::acc_x, zark::ch::acc_y, zark::ch::acc_z},
                      [&] { benchmark::DoNotOptimize(zark::determine_3d_hist_graph_arrays_new_vis(v, in)); });
}
BENCHMARK(BM_Build3dHistogram_1M_VersusPlainPass)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuildBall_1M_VersusPlainPass(benchmark::State& state) {
    const zark::DotPlotInputs in = inputs();
    zark::Visualisation v = instance(0, 22, 0);
    versus_plain_pass(state, "ball_over_plain",
                      {zark::ch::acc_smoothed_x, zark::ch::acc_smoothed_y, zark::ch::acc_smoothed_z,
                       zark::ch::temperature},
                      [&] {
                          zark::calculate_opengl_ball_array_new_vis(v, in);
                          benchmark::DoNotOptimize(v.buffers.points.data());
                      });
}
BENCHMARK(BM_BuildBall_1M_VersusPlainPass)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuildOrientationSphere_1M_VersusPlainPass(benchmark::State& state) {
    const zark::DotPlotInputs in = inputs();
    zark::Visualisation v = instance(4, 0, 0);
    v.colour_by_channel = false;
    versus_plain_pass(state, "osphere_over_plain", {zark::ch::heading, zark::ch::pitch}, [&] {
        zark::create_osphere_arrays_new_vis(v, in);
        benchmark::DoNotOptimize(v.buffers.points.data());
    });
}
BENCHMARK(BM_BuildOrientationSphere_1M_VersusPlainPass)->Unit(benchmark::kMillisecond)->Iterations(1);

// The cell of every point from its acceleration (source 0) at resolutions
// of about a thousand and of about fifty thousand cells.
void BM_AssignOrientationCells_1M_VersusPlainPass(benchmark::State& state) {
    const zark::DotPlotInputs in = inputs();
    const zark::OrientationCellGrid grid = zark::build_orientation_cells(static_cast<int>(state.range(0)));
    std::vector<std::int32_t> cells;
    versus_plain_pass(state, "cells_over_plain", {zark::ch::acc_x, zark::ch::acc_y, zark::ch::acc_z}, [&] {
        benchmark::DoNotOptimize(zark::assign_orientation_cells(grid, in, 0, cells));
    });
    state.counters["cells"] = grid.cells();
}
BENCHMARK(BM_AssignOrientationCells_1M_VersusPlainPass)->Arg(60)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
