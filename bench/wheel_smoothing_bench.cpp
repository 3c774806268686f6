// Ten wheel clicks in one frame on the view's smoothing control of the
// acceleration traces, on a split of 1,000,000 points, then the loop's passes
// until it is idle; against its baseline, one move of the smoothing track bar
// and the same passes. Each click writes the track bar and the loop smooths
// once at its next pass, so the burst costs about one smoothing:
//   burst_ratio: the burst's time over the single move's (median of paired
//     rounds, with _low and _high; goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "app/per_load_parts.h"
#include "app/resync.h"
#include "bench_support.h"
#include "loop_bench_support.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/state.h"
#include "import/logger_analysis.h"
#include "import/state.h"
#include "loop/analysis_loop.h"
#include "paired.h"
#include "recording_writer.h"
#include "ui/control_table.h"
#include "view3d/input_event.h"
#include "view3d/input_services.h"
#include "view3d/input_wheel.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "view3d/view_switch.h"
#include "vis/state.h"

namespace {

using namespace zark;

constexpr std::int64_t kPoints = 1000000;

struct Recording : bench::TempRecording {
    Recording() : bench::TempRecording("wheel", kPoints + 1000) {}
};

LoopPorts ports_of(UiPort& ui, ControlStore& controls) { return bench::view_loop_ports(ui, controls); }

// Passes until the loop is idle; returns the seconds and counts the
// smoothings of the acceleration.
double passes_until_idle(AnalysisLoop& loop, int& smoothings) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        const PassOutcome o = loop.run_pass();
        smoothings += loop.last_pass().vedba_recomputed ? 1 : 0;
        if (o != PassOutcome::updated) break;
    }
    return bench::seconds_since(t0);
}

void BM_WheelBurstOnSmoothing(benchmark::State& state) {
    Recording rec;
    bench::QuietUi ui;
    ControlStore controls{control_table(), polled_controls()};
    analysis_controls.textBox2 = rec.file.string();
    analysis_controls.eventsperfile = std::to_string(kPoints);
    if (analyse_textfile(ui) != AnalysisOutcome::analysed) {
        state.SkipWithError("the recording was not analysed");
        return;
    }
    controls.set_text("textBox2", rec.file.string());
    controls.set_text("textBox4", analysis_controls.textBox4);
    controls.set_text("eventsperfile", std::to_string(kPoints));
    AnalysisLoop loop(ports_of(ui, controls));
    if (loop.analysis_loop() != LoadOutcome::loaded || target_events != kPoints) {
        state.SkipWithError("the split was not loaded");
        return;
    }
    int smoothings = 0;
    passes_until_idle(loop, smoothings);
    InputServices& services = input_services();
    services.controls = &controls;
    services.draw_frame = [] {};
    which_3d_show_2d_trace = 1;
    which_3d_engaged = 0;
    which_3d_2d_graphs_controls_locked = 1;
    which_3d_2d_graphs_controls_locked_val = 0;
    which_3d_2d_graphs_controls_smoothing_ready = true;
    float* row = trace_group_row(0);
    row[5] = 40;
    row[6] = 450;
    row[30] = 2;

    int bursts = 0, burst_smoothings = 0, moves = 0, move_smoothings = 0;
    // The single moves go to widths the bursts never reach, so that every
    // burst and every move changes the track bar.
    int width = 100;
    auto burst = [&] {
        // Up ten clicks, then down ten the next time: every burst changes the width.
        InputEvent ev;
        ev.x = 300, ev.y = 100, ev.wheel_delta = bursts % 2 == 0 ? 120 : -120;
        ++bursts;
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < 10; ++k) panel1_MouseWheel(ev, 3);
        const double clicks = bench::seconds_since(t0);
        return clicks + passes_until_idle(loop, burst_smoothings);
    };
    auto move = [&] {
        width = width == 100 ? 110 : 100;
        ++moves;
        const auto t0 = std::chrono::steady_clock::now();
        controls.set_text("textBox1", std::to_string(width));
        controls.set_value("vedba_slider", width);
        const double set = bench::seconds_since(t0);
        return set + passes_until_idle(loop, move_smoothings);
    };
    bench::PairedRatio ratio;
    for (auto _ : state) {
        ratio = bench::paired_ratio(15, burst, move);
        state.SetIterationTime(ratio.work_s);
    }
    state.counters["burst_ratio"] = ratio.median;
    state.counters["burst_ratio_low"] = ratio.low;
    state.counters["burst_ratio_high"] = ratio.high;
    state.counters["burst_ms"] = ratio.work_s * 1e3;
    state.counters["single_ms"] = ratio.base_s * 1e3;
    state.counters["smoothings_per_burst"] = bursts > 0 ? static_cast<double>(burst_smoothings) / bursts : 0;
    state.counters["smoothings_per_move"] = moves > 0 ? static_cast<double>(move_smoothings) / moves : 0;
    which_3d_2d_graphs_controls_smoothing_ready = false;
    which_3d_2d_graphs_controls_locked = 0;
    reset_input_services();
}

}  // namespace

BENCHMARK(BM_WheelBurstOnSmoothing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
