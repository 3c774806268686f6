// The read-outs at the white lines over a 1,000,000-point split with the lines
// at its ends. The 3D view asks for them at every frame: once computed, a
// call with the same window, lines and data only compares its inputs. The
// figures are ratios to a baseline in the same run, one plain pass summing one
// channel between the lines (the least any recomputation costs): the update
// computed ("read_outs_computed", many such passes) and the cached call
// ("read_outs_cached", which must stay far below one pass).
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/state.h"
#include "display2d/read_outs.h"
#include "paired.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;

void ready_split() {
    static const bool ready = [] {
        zark::graph_data.release();
        zark::graph_data.allocate(kPoints);
        zark::target_events = kPoints;
        for (std::int64_t i = 0; i < kPoints; ++i) {
            zark::graph_data.set(0, i, static_cast<std::int32_t>(i % 4096));
            zark::graph_data.set(2, i, 4096);
        }
        return true;
    }();
    (void)ready;
    zark::Left_extreme_value = 0;
    zark::Right_extreme_value = kPoints - 1;
    zark::values_slider_value = 0;
    zark::values2_slider_value = kPoints - 1;
}

double one_pass() {
    const auto t0 = std::chrono::steady_clock::now();
    const std::int32_t* x = zark::graph_data.row(0);
    double sum = 0;
    for (std::int64_t i = 0; i < kPoints; ++i) sum += x[i] / 4096.0;
    benchmark::DoNotOptimize(sum);
    return zark::bench::seconds_since(t0);
}

void BM_ReadOuts_ComputedAndCached(benchmark::State& state) {
    ready_split();
    for (auto _ : state) {
        const auto computed = zark::bench::paired_ratio(
            9,
            [] {
                zark::invalidate_read_outs();
                const auto t0 = std::chrono::steady_clock::now();
                zark::update_text_value_boxes_with_slider_and_time_position(nullptr);
                return zark::bench::seconds_since(t0);
            },
            one_pass);
        const auto cached = zark::bench::paired_ratio(
            9,
            [] {
                zark::update_text_value_boxes_with_slider_and_time_position(nullptr);
                const auto t0 = std::chrono::steady_clock::now();
                for (int k = 0; k < 100; ++k) zark::update_text_value_boxes_with_slider_and_time_position(nullptr);
                return zark::bench::seconds_since(t0) / 100;
            },
            one_pass);
        zark::bench::put_ratio(state, "read_outs_computed", computed);
        zark::bench::put_ratio(state, "read_outs_cached", cached);
    }
}
BENCHMARK(BM_ReadOuts_ComputedAndCached)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
