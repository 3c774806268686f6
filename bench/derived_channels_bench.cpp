// The derived channels and the heading pass over a 1,000,000-point split.
// recalc_vedba's cost must not depend on the VeDBA window (window 1000 within
// 1.5x of window 20). Each figure is also given as a ratio to one plain pass
// over the same channels (read three rows, write one) paired with each run:
// the counter "x_plain_pass", the median of the pairs' ratios. BM_Pass times each post-load pass on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "channels/dynamic_acceleration.h"
#include "import/time_base.h"
#include "orientation/compass_acceleration.h"
#include "vis/pass_data.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "orientation/heading.h"
#include "orientation/state.h"
#include "paired.h"

namespace {

using namespace zark;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kPoints = 1'000'000;

void load_split() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    graph_data.allocate(kPoints);
    target_events = kPoints;
    std::mt19937 gen(5);
    std::normal_distribution<double> noise(0, 400);
    for (std::int64_t i = 0; i < kPoints; ++i) {
        const double t = static_cast<double>(i);
        const double acc[3] = {1500 * std::sin(t / 9) + noise(gen), 700 * std::sin(t / 31) + noise(gen),
                               -4096 + 900 * std::sin(t / 5) + noise(gen)};
        for (int k = 0; k < 3; ++k) {
            const auto v = static_cast<std::int32_t>(acc[k]);
            graph_data.set(ch::acc_decoded_x + k, i, v);
            graph_data.set(ch::acc_x + k, i, v);
            graph_data.set(130 + k, i, v);
            graph_data.set(ch::mag_smoothed_x + k, i, static_cast<std::int32_t>(20000 * std::sin(t / (3000.0 + 700 * k))));
            graph_data.set(ch::mag_decoded_x + k, i, static_cast<std::int32_t>(20000 * std::sin(t / (3000.0 + 700 * k))));
        }
        graph_data.set(ch::accumulated_seconds, i, static_cast<std::int32_t>(8 * 3600 + i / 20));
    }
    ensure_smoothing_scratch();
}

// One plain pass over the three acceleration rows into one row (a row of
// its own, kept from pass to pass, so the passes measured leave it alone).
void plain_pass() {
    static std::vector<std::int32_t> row(kPoints);
    const std::int32_t* a = graph_data.row(ch::acc_x);
    const std::int32_t* b = graph_data.row(ch::acc_y);
    const std::int32_t* c = graph_data.row(ch::acc_z);
    std::int32_t* out = row.data();
    for (std::int64_t i = 0; i < kPoints; ++i) out[i] = a[i] + b[i] + c[i];
    benchmark::DoNotOptimize(out);
}

double seconds_of(void (*pass)()) {
    const auto t0 = Clock::now();
    pass();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Each run of `body` is paired with a plain pass right before or after it
// (alternating); x_plain_pass is the median of the pairs' ratios.
template <typename F>
void run_timed(benchmark::State& state, F&& body) {
    load_split();
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool plain_first = ratios.size() % 2 == 0;
        state.PauseTiming();
        const double before = plain_first ? seconds_of(plain_pass) : 0;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        body();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        const double base = plain_first ? before : seconds_of(plain_pass);
        state.ResumeTiming();
        ratios.push_back(s / base);
    }
    state.counters["x_plain_pass"] = bench::median_of(ratios);
    state.counters["x_plain_pass_low"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["x_plain_pass_high"] = *std::max_element(ratios.begin(), ratios.end());
}

void BM_Baseline_PlainPass(benchmark::State& state) {
    load_split();
    run_timed(state, plain_pass);
}
BENCHMARK(BM_Baseline_PlainPass)->Unit(benchmark::kMillisecond);

void BM_RecalcVedba(benchmark::State& state) {
    load_split();
    vedba_window_width_val = static_cast<int>(state.range(0));
    run_timed(state, [] {
        vedba_changed = true;
        recalc_vedba();
    });
}
BENCHMARK(BM_RecalcVedba)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_HeadingPass(benchmark::State& state) {
    load_split();
    lq = state.range(0) != 0;
    run_timed(state, [] {
        magnetic_heading_correction = false;
        calculate_magnetic_heading();
    });
    lq = true;
}
// 1: quaternion algorithm (the default), 0: closed form.
BENCHMARK(BM_HeadingPass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The post-load passes one at a time.
std::vector<float>& pass_data_rows() {
    static std::vector<float> rows(static_cast<std::size_t>(kPassDataBlocks * 3 * kPoints));
    return rows;
}

PassDataInputs pass_data_inputs() {
    static std::vector<double> ranges(2 * kDistanceSelections);
    return PassDataInputs{&graph_data, kPoints, 1, 2, 3, 4, 5, 6, pass_data_rows(), ranges, 5, false, 1.5};
}

// A day table of 20 points a second from 08:00 on.
const DayCounterTable& day_table() {
    static const DayCounterTable table = DayCounterTable::from_planes([] {
        std::vector<std::int16_t> p(static_cast<std::size_t>(6 * kPoints));
        for (std::int64_t i = 0; i < kPoints; ++i) {
            const std::int64_t t = 8 * 3600 + i / 20;
            p[static_cast<std::size_t>(i)] = 1;
            p[static_cast<std::size_t>(kPoints + i)] = static_cast<std::int16_t>(t / 3600);
            p[static_cast<std::size_t>(2 * kPoints + i)] = static_cast<std::int16_t>(t / 60 % 60);
            p[static_cast<std::size_t>(3 * kPoints + i)] = static_cast<std::int16_t>(t % 60);
            p[static_cast<std::size_t>(4 * kPoints + i)] = 6;
            p[static_cast<std::size_t>(5 * kPoints + i)] = 24;
        }
        return p;
    }());
    return table;
}

template <typename Pass>
void BM_Pass(benchmark::State& state, Pass pass) {
    load_split();
    run_timed(state, pass);
}
BENCHMARK_CAPTURE(BM_Pass, compass_acceleration_smoothing, [] { smooth_acc_for_compass_heading(); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pass, magnetometer_smoothing, [] { reset_ch108_no_offsets(); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pass, acceleration_smoothing_and_dynamic_acceleration, [] {
    acc_smoothing_level_adjusted = true;
    recalc_vedba();
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pass, activity, [] { calculate_activity(); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pass, acceleration_magnitude, [] { normalise_acc_data(graph_data, kPoints); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pass, acceleration_pass_data, [] { transfer_acc_data_to_pass_data(pass_data_inputs(), 0); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pass, magnetometer_pass_data_and_spheres, [] { transfer_mag_data_to_pass_data(pass_data_inputs()); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pass, time_channels, [] { write_split_time_channels(graph_data, day_table(), 0, kPoints, {}); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pass, milliseconds, [] {
    spread_milliseconds(graph_data.row(ch::decimal_seconds), graph_data.row(ch::accumulated_seconds), kPoints);
})->Unit(benchmark::kMillisecond);

}  // namespace
