// One raster of a 1,000,000-point split's window (acceleration X with its save
// ticks on a 1000 x 600 trace image) by the every-point renderer. Baseline in
// the same run: each pixel column reduced to the minimum and maximum of the
// rows its points fall on and one vertical line per column, W lines, the
// least a picture of every point must do. Counters: "x_column_lines" (the
// median of the renderer's times over a baseline paired with each, _low and
// _high beside it, and both sides' milliseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "core/state.h"
#include "display2d/state.h"
#include "display2d/trace_raster.h"
#include "paired.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;
constexpr int kW = 1000, kH = 600;

double column_lines_seconds(cv::Mat& image, int amp, int offset) {
    image.setTo(cv::Scalar(0, 0, 0));
    const std::int32_t* row = std::as_const(zark::graph_data).row(0);
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<int> low(kW, 1 << 30), high(kW, -(1 << 30));
    for (std::int64_t i = 0; i < kPoints; ++i) {
        const int x = std::min(kW - 1, static_cast<int>(static_cast<double>(i) / (kPoints - 1) * kW));
        const int y = static_cast<int>(kH - offset - static_cast<std::int64_t>(row[i]) * amp / 4096);
        low[static_cast<std::size_t>(x)] = std::min(low[static_cast<std::size_t>(x)], y);
        high[static_cast<std::size_t>(x)] = std::max(high[static_cast<std::size_t>(x)], y);
    }
    for (int x = 0; x < kW; ++x)
        cv::line(image, {x, low[static_cast<std::size_t>(x)]}, {x, high[static_cast<std::size_t>(x)]},
                 cv::Scalar(0, 0, 200), 1);
    benchmark::DoNotOptimize(image.data);
    return zark::bench::seconds_since(t0);
}

void BM_RawRasterOfAMillionPoints(benchmark::State& state) {
    using namespace zark;
    if (graph_data.points() != kPoints) graph_data.allocate(kPoints);
    target_events = kPoints;
    Left_extreme_value = 0;
    Right_extreme_value = kPoints - 1;
    for (std::int64_t i = 0; i < kPoints; ++i)
        graph_data.set(0, i, static_cast<std::int32_t>(8000 * std::sin(i * 0.0007) + (i * 7919 % 1000)));
    TraceImages images;
    for (cv::Mat* m : {&images.image1, &images.image2, &images.flywire}) *m = cv::Mat::zeros(kH, kW, CV_8UC3);
    cv::Mat baseline = cv::Mat::zeros(kH, kW, CV_8UC3);
    TraceSettings s;
    s.set("CB1", 1);
    s.set("accx", 1);
    s.set("slider_scale1", 30);
    s.set("slider1_offset", 300);
    bench::RoundRatios ratios;
    for (auto _ : state) {
        auto render = [&] {
            images.image1.setTo(cv::Scalar(0, 0, 0));
            const auto t0 = std::chrono::steady_clock::now();
            display_raw_data(images, s);
            benchmark::DoNotOptimize(images.image1.data);
            return bench::seconds_since(t0);
        };
        double work = 0, base = 0;
        if (ratios.base_first()) {
            base = column_lines_seconds(baseline, 30, 300);
            work = render();
        } else {
            work = render();
            base = column_lines_seconds(baseline, 30, 300);
        }
        state.SetIterationTime(work);
        ratios.add(work, base);
        state.counters["x_column_lines_ms"] = work * 1e3;
        state.counters["x_column_lines_base_ms"] = base * 1e3;
    }
    ratios.put(state, "x_column_lines");
    for (std::int64_t i = 0; i < kPoints; ++i) graph_data.set(0, i, 0);
}
BENCHMARK(BM_RawRasterOfAMillionPoints)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
