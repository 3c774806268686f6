// The derived channels and the heading pass over a 1,000,000-point split.
// recalc_vedba's cost must not depend on the VeDBA window (window 1000 within
// 1.5x of window 20). Each figure is also given as a ratio to one plain pass
// over the same channels (read three rows, write one), measured in this run:
// the counter "x_plain_pass".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>

#include "channels/dynamic_acceleration.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "orientation/heading.h"
#include "orientation/state.h"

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
        }
    }
    ensure_smoothing_scratch();
}

// One plain pass over the three acceleration rows into one row.
void plain_pass() {
    const std::int32_t* a = graph_data.row(ch::acc_x);
    const std::int32_t* b = graph_data.row(ch::acc_y);
    const std::int32_t* c = graph_data.row(ch::acc_z);
    std::int32_t* out = graph_data.row(37);
    for (std::int64_t i = 0; i < kPoints; ++i) out[i] = a[i] + b[i] + c[i];
    benchmark::DoNotOptimize(out);
}

double plain_pass_seconds() {
    static const double best = [] {
        load_split();
        double b = 1e9;
        for (int r = 0; r < 15; ++r) {
            const auto t0 = Clock::now();
            plain_pass();
            b = std::min(b, std::chrono::duration<double>(Clock::now() - t0).count());
        }
        return b;
    }();
    return best;
}

template <typename F>
void run_timed(benchmark::State& state, F&& body) {
    const double base = plain_pass_seconds();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        body();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    state.counters["x_plain_pass"] = total / static_cast<double>(state.iterations()) / base;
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

}  // namespace
