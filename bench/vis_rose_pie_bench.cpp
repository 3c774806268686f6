// The rose plot and the Marked Event pie over 1,000,000 data points, each
// against a plain pass over the same channels in the same run (paired
// rounds): the rose reads the heading and Marked Event rows, the pie the
// Marked Event row (the view window being the whole split) and the whole
// recording's Marked Event bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/paged_bytes.h"
#include "paired.h"
#include "vis/marked_event_pie.h"
#include "vis/rose_plot.h"

namespace {

constexpr std::int64_t kPoints = 1000000;

zark::ChannelMatrix& matrix() {
    static zark::ChannelMatrix m = [] {
        zark::ChannelMatrix x;
        x.allocate(kPoints);
        for (std::int64_t i = 0; i < kPoints; ++i) {
            // A heading that wanders round the circle, Marked Events in runs.
            const double h = std::fmod(180 + 170 * std::sin(i * 0.0007) + i * 0.001, 360.0);
            x.set(zark::ch::heading_smoothed, i, static_cast<int>(h * 4096));
            x.set(zark::ch::marked_events, i, static_cast<int>((i / 5000) % 10));
        }
        return x;
    }();
    return m;
}

double seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The plain pass: every heading and Marked Event read once and summed.
double plain_pass_two_rows() {
    const zark::ChannelMatrix& m = matrix();
    const auto t0 = std::chrono::steady_clock::now();
    const std::int32_t* h = m.row(zark::ch::heading_smoothed);
    const std::int32_t* e = m.row(zark::ch::marked_events);
    double sum = 0;
    std::int64_t marks = 0;
    for (std::int64_t i = 0; i < kPoints; ++i) {
        sum += h[i] / 4096.0;
        marks += e[i];
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(marks);
    return seconds(t0);
}

void BM_RosePlot_1M_VersusPlainPass(benchmark::State& state) {
    zark::DotPlotInputs in;
    in.data = &matrix();
    in.points = kPoints;
    zark::Visualisation v;
    v.vis_active = true;
    v.vis_type = 7;
    v.data_stop_event = kPoints - 1;
    zark::create_rose_plot_new_vis(v, in, {});  // the kept sine tables are made once per process
    for (auto _ : state) {
        const auto p = zark::bench::paired_ratio(
            9,
            [&] {
                const auto t0 = std::chrono::steady_clock::now();
                zark::create_rose_plot_new_vis(v, in, {});
                benchmark::DoNotOptimize(v.buffers.points.data());
                return seconds(t0);
            },
            plain_pass_two_rows);
        zark::bench::put_ratio(state, "rose_over_plain", p);
    }
}
BENCHMARK(BM_RosePlot_1M_VersusPlainPass)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MarkedEventPie_1M_VersusPlainPass(benchmark::State& state) {
    const zark::ChannelMatrix& m = matrix();
    const std::int32_t* marks = m.row(zark::ch::marked_events);
    zark::PagedBytes global(kPoints);
    global.write(0, kPoints, marks);
    // The plain passes: the split's Marked Event row summed; the whole
    // recording's bytes read out page by page and summed.
    const auto plain = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        std::int64_t sum = 0;
        for (std::int64_t i = 0; i < kPoints; ++i) sum += marks[i];
        benchmark::DoNotOptimize(sum);
        return seconds(t0);
    };
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(zark::PagedBytes::kPagePoints));
    const auto plain_bytes = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        std::int64_t sum = 0;
        for (std::int64_t from = 0; from < kPoints; from += zark::PagedBytes::kPagePoints) {
            const std::int64_t len = std::min<std::int64_t>(zark::PagedBytes::kPagePoints, kPoints - from);
            global.read(from, len, chunk.data());
            for (std::int64_t k = 0; k < len; ++k) sum += chunk[static_cast<std::size_t>(k)];
        }
        benchmark::DoNotOptimize(sum);
        return seconds(t0);
    };
    for (auto _ : state) {
        const auto split = zark::bench::paired_ratio(
            9,
            [&] {
                const auto t0 = std::chrono::steady_clock::now();
                zark::count_marked_event_pie(marks, kPoints, 0, kPoints);
                return seconds(t0);
            },
            plain);
        zark::bench::put_ratio(state, "pie_window_and_split_over_plain", split);
        const auto whole = zark::bench::paired_ratio(
            9,
            [&] {
                const auto t0 = std::chrono::steady_clock::now();
                zark::count_whole_recording_pie(global, kPoints);
                return seconds(t0);
            },
            plain_bytes);
        zark::bench::put_ratio(state, "pie_whole_recording_over_plain", whole);
    }
}
BENCHMARK(BM_MarkedEventPie_1M_VersusPlainPass)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
