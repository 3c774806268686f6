// "Load data" of the first 1,000,000-point split of a 1 GiB recording
// (set-up, decoding and the post-load steps built so far) and a split change
// back to the same split (markers stored, matrix cleared, decode and
// post-load again), each as a ratio to one plain read of the split's bytes
// (its pages from the page cache). Every ratio pairs one load with one read
// taken right before or right after it (alternating), and the counter is the
// median of those pairs' ratios, with _low and _high beside it.
//   first_load_ratio: the load a user gets, in a process of its own (this
//     program started again: the recording analysed, then one "Load data"),
//     with its milliseconds, page faults, VmHWM and the time of its
//     post-load steps (first_load_post_load_ms; the label lists the steps of
//     the last such run) and the processor time of all its threads
//     (first_load_cpu_ms, which a busy machine inflates less than the
//     time). As in the program, the analysis starts warming the
//     rows the load writes; "Load data" is pressed once that is done, as a
//     user choosing for longer than it takes would press it, and the
//     warm-up's own time is given beside (first_load_warm_up_ms);
//   first_load_cold_ratio: the same with "Load data" pressed as soon as the
//     analysis ends: the warm-up the analysis starts is still running when
//     the load begins;
//   first_load_bare_ratio: the same with no warm-up at all, what the cold
//     load is held against (the three kinds of first load run in turn);
//   later_load_ratio: further loads in this process, on memory an earlier
//     load touched;
//   split_change_ratio: split changes.
// The labels list the post-load steps that take 1 ms or more, with their
// times.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/per_load_parts.h"
#include "app/resync.h"
#include "core/state.h"
#include "import/logger_analysis.h"
#include "import/state.h"
#include "loop/analysis_loop.h"
#include "loop/first_load_warm_up.h"
#include "bench_support.h"
#include "paired.h"
#include "process_figures.h"
#include "recording_writer.h"
#include "platform/ui_port.h"
#include "core/control_store.h"
#include "core/per_load_arrays.h"
#include "ui/control_table.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "view3d/view_switch.h"

namespace {

using namespace zark;

// The split loaded: the first 1,000,000 points of a 1 GiB recording.
constexpr std::int64_t kPoints = 1000000;
constexpr std::int64_t kRecordingBytes = std::int64_t{1} << 30;

using SilentUi = zark::bench::QuietUi;

// What the first frame reads: a value of every slot of every shown group.
void read_shown_trace_slots() {
    float sum = 0;
    for (std::size_t g = 0; g < _3d_2d_channels_enabled.size(); ++g) {
        if (!_3d_2d_channels_enabled[g]) continue;
        for (int slot : trace_group_slots(static_cast<int>(g))) sum += trace_slot_value(slot, 0);
    }
    benchmark::DoNotOptimize(sum);
}

// CPU seconds of every thread of the process so far, user and system.
double cpu_seconds() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

// Minor page faults of the process so far (a fresh page's first touch is one).
double minor_faults() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<double>(usage.ru_minflt);
}

void trace_counters(benchmark::State& state) {
    state.counters["trace_buffer_MiB"] = static_cast<double>(trace_buffer_bytes()) / (1024.0 * 1024.0);
    state.counters["VmHWM_MiB"] = peak_resident_mib();
}

// A record-mode recording of 1 GiB of sectors, then erased sectors; the
// split is its first kPoints points, data_bytes their sectors' bytes.
struct LoadRecording {
    std::filesystem::path dir, file;
    std::int64_t data_bytes = 0;

    LoadRecording() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("zark-load-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        file = dir / "recording.txt";
        const std::int64_t points = kRecordingBytes / 512 * bench::kRecordsPerSector;
        if (!bench::write_record_mode_recording(file, points)) {
            std::perror("load bench recording");
            std::exit(1);
        }
        data_bytes = bench::sector_bytes_of(kPoints);
    }
    ~LoadRecording() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

LoadRecording& load_recording() {
    static LoadRecording r;
    return r;
}

double plain_read_seconds() {
    const LoadRecording& rec = load_recording();  // generated before timing starts
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = ::open(rec.file.c_str(), O_RDONLY);
    std::vector<char> buf(1 << 20);
    std::int64_t done = 0;
    std::uint64_t sum = 0;
    const std::int64_t length = rec.data_bytes;
    while (done < length) {
        const auto n = ::pread(fd, buf.data(), std::min<std::int64_t>(buf.size(), length - done), 1024 + done);
        if (n <= 0) break;
        for (ssize_t k = 0; k < n; k += 4096) sum += static_cast<unsigned char>(buf[k]);
        done += n;
    }
    ::close(fd);
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs `load` (returning its seconds) and one plain read, the read first in
// even rounds and last in odd ones; returns the pair's ratio.
template <typename Load>
double paired_with_read(int round, Load&& load, double* load_seconds = nullptr) {
    double read = 0, spent = 0;
    if (round % 2 == 0) {
        read = plain_read_seconds();
        spent = load();
    } else {
        spent = load();
        read = plain_read_seconds();
    }
    if (load_seconds != nullptr) *load_seconds = spent;
    return spent / read;
}

struct RatioSpread {
    std::vector<double> ratios, seconds;
    void put(benchmark::State& state, const std::string& name) const {
        if (ratios.empty()) return;
        state.counters[name] = bench::median_of(ratios);
        state.counters[name + "_low"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters[name + "_high"] = *std::max_element(ratios.begin(), ratios.end());
        state.counters[name + "_ms"] = bench::median_of(seconds) * 1e3;
    }
};

// The start screen as "Select data file" leaves it for the recording.
void analyse(SilentUi& ui, ControlStore& controls) {
    analysis_controls.textBox2 = load_recording().file.string();
    analysis_controls.eventsperfile = "1000000";
    analyse_textfile(ui);
    controls.set_text("textBox2", load_recording().file.string());
    controls.set_text("textBox4", analysis_controls.textBox4);
    controls.set_text("eventsperfile", "1000000");
}

void BM_Baseline_PlainReadOfTheSplit(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(plain_read_seconds());
    state.SetBytesProcessed(state.iterations() * load_recording().data_bytes);
}

// The ports of a headless load that still runs the view's own post-load
// steps, as the program does.
LoopPorts ports_with_view_steps(UiPort& ui, ControlStore& controls) {
    LoopPorts p{ui, controls, {}, {}, {}, {}};
    p.enable_3d_system = enable_3d_system_at_load;
    p.prepare_view_traces = prepare_view_traces_for_split;
    p.resync = [](ControlStore& c) { resync(c); };
    p.view_arrays = view_per_load_parts();
    return p;
}

// Time spent in a loop's post-load steps, apart from decoding, in all and
// per step.
struct StepTimes {
    double post_load = 0;
    std::vector<std::pair<std::string, double>> per_step;

    // Times the steps of the loop's chain, adding to the times of the loops
    // watched before (all with the same chain).
    void watch(AnalysisLoop& loop) {
        auto& chain = loop.post_load_chain();
        if (per_step.empty())
            for (const auto& step : chain) per_step.emplace_back(step.name, 0.0);
        for (std::size_t k = 0; k < chain.size() && k < per_step.size(); ++k) {
            PostLoadStep& step = chain[k];
            step.run = [inner = step.run, this, k](PostLoadContext& c) {
                const auto t0 = std::chrono::steady_clock::now();
                inner(c);
                const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                post_load += s;
                per_step[k].second += s;
            };
        }
    }
    // The steps that take a millisecond or more, per run.
    std::string label(double runs) const {
        std::string steps;
        for (const auto& [name, spent] : per_step) {
            const double ms = spent * 1000.0 / runs;
            if (ms < 1.0) continue;
            char text[96];
            std::snprintf(text, sizeof text, "%s%s %.1f ms", steps.empty() ? "" : ", ", name.c_str(), ms);
            steps += text;
        }
        return steps;
    }
};

// What one load in a process of its own gives back to the benchmark.
struct FreshLoad {
    double seconds = 0, faults = 0, hwm_mib = 0, post_load_seconds = 0, warm_up_seconds = 0;
    double cpu_seconds = 0;  // of all the process's threads during the load
    std::string steps;  // the post-load steps of 1 ms or more, with their times
    bool loaded = false;
};

// This program started again to analyse the recording and load its first
// split once; see first_load_in_this_process.
FreshLoad load_in_a_fresh_process(const char* kind) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    FreshLoad r;
    if (ec) return r;
    const std::string cmd = "'" + self.string() + "' " + bench::kFirstLoadArgument + " '" + load_recording().file.string() + "' " + kind;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, p) != nullptr) {
            double ms = 0, faults = 0, hwm = 0, post = 0, warm = 0, cpu = 0;
            if (std::sscanf(line, "first_load ms=%lf faults=%lf hwm_mib=%lf post_load_ms=%lf warm_up_ms=%lf cpu_ms=%lf",
                            &ms, &faults, &hwm, &post, &warm, &cpu) == 6) {
                r = {ms / 1e3, faults, hwm, post / 1e3, warm / 1e3, cpu / 1e3, "", true};
                if (const char* steps = std::strstr(line, " steps=")) r.steps.assign(steps + 7, std::strcspn(steps + 7, "\n"));
            }
        }
        if (::pclose(p) != 0) r.loaded = false;
    }
    return r;
}

void BM_LoadData(benchmark::State& state) {
    SilentUi ui;
    ControlStore controls{control_table(), polled_controls()};
    analyse(ui, controls);
    // The first load, each in a fresh process, paired with a read here:
    // warmed, cold and bare in turn (each kind read first and last).
    RatioSpread first, cold, bare;
    std::vector<double> first_faults, first_hwm, first_post_load, first_warm_up, first_cpu;
    std::string first_steps;
    for (int round = 0; round < 9; ++round) {
        const int kind = round % 3;
        FreshLoad fresh;
        const double ratio = paired_with_read(round, [&] {
            fresh = load_in_a_fresh_process(kind == 0 ? "warm" : kind == 1 ? "cold" : "bare");
            return fresh.seconds;
        });
        if (!fresh.loaded) {
            state.SkipWithError("the first load in a fresh process failed");
            return;
        }
        RatioSpread& into = kind == 0 ? first : kind == 1 ? cold : bare;
        into.ratios.push_back(ratio);
        into.seconds.push_back(fresh.seconds);
        if (kind != 0) continue;
        first_faults.push_back(fresh.faults);
        first_hwm.push_back(fresh.hwm_mib);
        first_post_load.push_back(fresh.post_load_seconds * 1e3);
        first_warm_up.push_back(fresh.warm_up_seconds * 1e3);
        first_cpu.push_back(fresh.cpu_seconds * 1e3);
        first_steps = fresh.steps;
    }
    // Later loads: this process's first load is on fresh memory too, so it
    // is run before timing and the timed ones take over its pages.
    graph_data.release();
    per_load_arena().release();
    {
        AnalysisLoop loop(ports_with_view_steps(ui, controls));
        if (loop.analysis_loop() != LoadOutcome::loaded) state.SkipWithError("the split was not loaded");
    }
    RatioSpread later;
    double total = 0;
    StepTimes times;
    int round = 0;
    for (auto _ : state) {
        double s = 0;
        const double ratio = paired_with_read(round++, [&] {
            AnalysisLoop loop(ports_with_view_steps(ui, controls));
            times.watch(loop);
            const auto t0 = std::chrono::steady_clock::now();
            const auto outcome = loop.analysis_loop();
            read_shown_trace_slots();
            const double spent = bench::seconds_since(t0);
            if (outcome != LoadOutcome::loaded || ctr_1000000 != kPoints)
                state.SkipWithError("the split was not loaded");
            return spent;
        }, &s);
        state.SetIterationTime(s);
        total += s;
        later.ratios.push_back(ratio);
        later.seconds.push_back(s);
    }
    state.counters["points"] = static_cast<double>(kPoints);
    first.put(state, "first_load_ratio");
    cold.put(state, "first_load_cold_ratio");
    bare.put(state, "first_load_bare_ratio");
    state.counters["first_load_page_faults"] = bench::median_of(first_faults);
    state.counters["first_load_VmHWM_MiB"] = bench::median_of(first_hwm);
    state.counters["first_load_post_load_ms"] = bench::median_of(first_post_load);
    state.counters["first_load_warm_up_ms"] = bench::median_of(first_warm_up);
    state.counters["first_load_cpu_ms"] = bench::median_of(first_cpu);
    later.put(state, "later_load_ratio");
    state.counters["post_load_share"] = times.post_load / total;
    state.SetLabel("first load (last run): " + first_steps +
                   "; later loads: " + times.label(static_cast<double>(state.iterations())));
    trace_counters(state);
}

void BM_SplitChangeToTheSameSplit(benchmark::State& state) {
    SilentUi ui;
    ControlStore controls{control_table(), polled_controls()};
    analyse(ui, controls);
    AnalysisLoop loop(ports_with_view_steps(ui, controls));
    if (loop.analysis_loop() != LoadOutcome::loaded) state.SkipWithError("the split was not loaded");
    StepTimes times;
    times.watch(loop);
    const double& post_load = times.post_load;
    RatioSpread change;
    double total = 0;
    int round = 0;
    for (auto _ : state) {
        double s = 0;
        const double ratio = paired_with_read(round++, [&] {
            selecting_data_split_value = 1;
            load_new_data = true;
            const auto t0 = std::chrono::steady_clock::now();
            const auto outcome = loop.run_pass();
            read_shown_trace_slots();
            const double spent = bench::seconds_since(t0);
            if (outcome != PassOutcome::split_loaded || ctr_1000000 != kPoints)
                state.SkipWithError("no split change");
            return spent;
        }, &s);
        state.SetIterationTime(s);
        total += s;
        change.ratios.push_back(ratio);
        change.seconds.push_back(s);
    }
    state.counters["points"] = static_cast<double>(kPoints);
    change.put(state, "split_change_ratio");
    state.counters["post_load_share"] = post_load / total;
    state.SetLabel(times.label(static_cast<double>(state.iterations())));
    trace_counters(state);
}

}  // namespace

BENCHMARK(BM_Baseline_PlainReadOfTheSplit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadData)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SplitChangeToTheSameSplit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The process started by load_in_a_fresh_process: analyses `file` as the
// start screen does, then times one "Load data" of its first split up to the
// values the first frame reads, and prints the time, the page faults of the
// load and the process's VmHWM on one line.
int zark::bench::first_load_in_this_process(const char* file, const char* kind) {
    const bool warm = std::strcmp(kind, "warm") == 0, cold = std::strcmp(kind, "cold") == 0;
    SilentUi ui;
    ControlStore controls{control_table(), polled_controls()};
    analysis_controls.textBox2 = file;
    analysis_controls.eventsperfile = "1000000";
    if (analyse_textfile(ui) != AnalysisOutcome::analysed) return 1;
    controls.set_text("textBox2", file);
    controls.set_text("textBox4", analysis_controls.textBox4);
    controls.set_text("eventsperfile", "1000000");
    // The warm-up select_file starts after an analysis: waited for by the
    // warmed load, not by the cold one.
    const auto w0 = std::chrono::steady_clock::now();
    if (warm || cold) warm_up_for_first_load(controls);
    if (warm) wait_for_first_load_warm_up();
    const double warm_up = bench::seconds_since(w0);
    AnalysisLoop loop(ports_with_view_steps(ui, controls));
    StepTimes times;
    times.watch(loop);
    const double faults_before = minor_faults();
    const double cpu_before = cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    const auto outcome = loop.analysis_loop();
    read_shown_trace_slots();
    const double s = bench::seconds_since(t0);
    const double faults = minor_faults() - faults_before;
    const double cpu = cpu_seconds() - cpu_before;
    if (outcome != LoadOutcome::loaded || ctr_1000000 != kPoints) return 1;
    std::printf("first_load ms=%.3f faults=%.0f hwm_mib=%.1f post_load_ms=%.3f warm_up_ms=%.3f cpu_ms=%.3f steps=%s\n",
                s * 1e3, faults, peak_resident_mib(), times.post_load * 1e3, warm_up * 1e3, cpu * 1e3,
                times.label(1.0).c_str());
    return 0;
}
