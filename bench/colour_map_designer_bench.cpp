// A burst of colour-map designer changes: all 21 colour bars and the five
// stop bars moved between two passes, against one colour bar moved, each
// followed by the loop's passes until it is idle, with three XYZ dot plots of
// a split of 200,000 points following the designer. The loop redraws the
// preview and rebuilds the followers once per pass however many bars moved:
//   burst_ratio: the burst's time over the single move's (median of paired
//     rounds, with _low and _high; goal: at most 1.5);
//   rebuilds_per_burst, rebuilds_per_move: instance rebuilds (3 each).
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
#include "view3d/view_switch.h"
#include "vis/colour_maps.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace {

using namespace zark;

constexpr std::int64_t kPoints = 200000;

struct Recording : bench::TempRecording {
    Recording() : bench::TempRecording("designer", kPoints + 1000) {}
};

LoopPorts ports_of(UiPort& ui, ControlStore& controls) { return bench::view_loop_ports(ui, controls); }

double passes_until_idle(AnalysisLoop& loop) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i)
        if (loop.run_pass() != PassOutcome::updated) break;
    return bench::seconds_since(t0);
}

void BM_DesignerBarBurst(benchmark::State& state) {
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
    passes_until_idle(loop);
    opengl_new_system_enable = true;
    for (int k = 0; k < 3; ++k) {
        CreateVisualisationArgs args;
        args.which_3d_main_menu_selected = 2;
        const int index = create_new_visualisation(args, creation_context_from_globals(7 + k));
        if (index < 0) {
            state.SkipWithError("no XYZ plot was made");
            return;
        }
        myViz[static_cast<std::size_t>(index)].use_designer_map = true;
    }
    which_3d_engaged = 0;

    int bursts = 0, moves = 0;
    std::int64_t burst_rebuilds = 0, move_rebuilds = 0;
    auto burst = [&] {
        const int base = bursts % 2 == 0 ? 40 : 60;
        ++bursts;
        const std::int64_t before = designer_rebuild_count();
        const auto t0 = std::chrono::steady_clock::now();
        for (std::size_t k = 0; k < 21; ++k) controls.set_value(colour_bar_names()[k], base + static_cast<int>(k));
        for (std::size_t k = 0; k < 5; ++k) controls.set_value(stop_bar_names()[k], base + 150 * static_cast<int>(k + 1));
        const double t = bench::seconds_since(t0) + passes_until_idle(loop);
        burst_rebuilds += designer_rebuild_count() - before;
        return t;
    };
    auto move = [&] {
        ++moves;
        const std::int64_t before = designer_rebuild_count();
        const auto t0 = std::chrono::steady_clock::now();
        controls.set_value("opengl_colourmap_red_slider_4", moves % 2 == 0 ? 200 : 210);
        const double t = bench::seconds_since(t0) + passes_until_idle(loop);
        move_rebuilds += designer_rebuild_count() - before;
        return t;
    };
    bench::PairedRatio ratio;
    for (auto _ : state) {
        ratio = bench::paired_ratio(15, burst, move);
        state.SetIterationTime(ratio.work_s);
    }
    bench::put_ratio(state, "burst_ratio", ratio);
    state.counters["rebuilds_per_burst"] = bursts > 0 ? static_cast<double>(burst_rebuilds) / bursts : 0;
    state.counters["rebuilds_per_move"] = moves > 0 ? static_cast<double>(move_rebuilds) / moves : 0;
    myVizCreated = 0;
    opengl_new_system_enable = false;
}

}  // namespace

BENCHMARK(BM_DesignerBarBurst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
