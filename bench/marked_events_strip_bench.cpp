// Building the Marked Events strip of the 3D view's traces for a
// 1,000,000-point window: with no Marked Event, one point in a thousand
// marked, and every point marked. Baseline in the same run: a plain read of
// the window's Marked Event row, the least a build must do. Counters:
// "x_row_read" (the median of the builds' times over a read paired with each,
// _low and _high beside it), "strip_MiB" (the memory
// the strip holds) and "entries".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "import/state.h"
#include "markers/state.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "paired.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;

// One plain read of the window's Marked Event row, in seconds.
double row_read_seconds() {
    const std::int32_t* row = std::as_const(zark::graph_data).row(zark::ch::marked_events);
    const auto t0 = std::chrono::steady_clock::now();
    std::int64_t sum = 0;
    for (std::int64_t i = 0; i < kPoints; ++i) sum += row[i];
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_MarkedEventsStripOfTheWindow(benchmark::State& state) {
    using namespace zark;
    const std::int64_t every = state.range(0);  // a mark every `every` points; 0: none
    if (graph_data.points() != kPoints) graph_data.allocate(kPoints);
    target_events = kPoints;
    Left_extreme_value = 0;
    Right_extreme_value = kPoints - 1;
    which_3d_show_2d_trace = 1;
    enable_2d_trace_cb_val = true;
    const auto saved_colours = marked_events_colours_array;
    for (std::size_t c = 0; c < marked_events_colours_array.size(); ++c)
        marked_events_colours_array[c] = {static_cast<int>(10 * c), 100, 200};
    if (!allocate_trace_buffers()) state.SkipWithError("no trace buffers");
    for (std::int64_t i = 0; i < kPoints; ++i)
        graph_data.set(ch::marked_events, i, every > 0 && i % every == 0 ? 1 + static_cast<std::int32_t>(i % 20) : 0);
    // Each strip is paired with a read of the row right before or after it.
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool read_first = ratios.size() % 2 == 0;
        const double read_before = read_first ? row_read_seconds() : 0;
        const auto t0 = std::chrono::steady_clock::now();
        _3d_2d_marked_events_graph_data_transfer();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double read = read_first ? read_before : row_read_seconds();
        state.SetIterationTime(s);
        ratios.push_back(s / read);
    }
    state.counters["x_row_read"] = bench::median_of(ratios);
    state.counters["x_row_read_low"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["x_row_read_high"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["entries"] = graph_data_d2c_count;
    state.counters["strip_MiB"] =
        static_cast<double>((graph_data_d2.capacity() + graph_data_d2c.capacity()) * sizeof(float)) / (1024.0 * 1024.0);
    // The next benchmark finds the row clear and the strip memory returned.
    for (std::int64_t i = 0; i < kPoints; ++i) graph_data.set(ch::marked_events, i, 0);
    TraceFloats().swap(graph_data_d2);
    TraceFloats().swap(graph_data_d2c);
    graph_data_d2c_count = 0;
    marked_events_colours_array = saved_colours;
}
BENCHMARK(BM_MarkedEventsStripOfTheWindow)->Arg(0)->Arg(1000)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
