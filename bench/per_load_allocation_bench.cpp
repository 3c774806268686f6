// One default load's per-load allocation: 1,000,000 points per split, 18
// instances, 25,000,000 bookmark capacity, 100,000 GPS fixes, a recording of
// 10,000,000 points. Goals: under 100 ms and under 3 GB resident growth, where
// reserving every array whole would come to about 10.7 GB. The baseline is
// zero-filling one 16 MB buffer, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_support.h"
#include "loop/allocation.h"
#include "app/per_load_parts.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "gps/state.h"
#include "core/control_store.h"
#include "ui/control_table.h"
#include "vis/state.h"

namespace {

zark::SizeSymbols default_load() {
    zark::SizeSymbols s;
    s.E = 1'000'000;
    s.V = 18;
    s.T = 10'000'000;
    s.B = 25'000'000;
    s.F = 2;
    s.D = 63;
    s.G = 100'000;
    s.burst = 0;
    s.splits = 19;
    s.values = 101;
    s.image_width = 1600;
    s.channels = 179;
    s.marker_channels = 8;
    return s;
}

double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages_total = 0, pages_resident = 0;
    statm >> pages_total >> pages_resident;
    return static_cast<double>(pages_resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What reserving every array whole (all instances, the full bookmark capacity,
// the conditional groups off) would take, in bytes.
double naive_bytes(const zark::SizeSymbols& s) {
    double total = 0;
    for (const zark::ArraySpec* row : zark::program_per_load_table().rows()) {
        const zark::ArraySpec& spec = *row;
        if (spec.condition != zark::ArrayCondition::always) continue;
        total += static_cast<double>(*zark::element_count(spec, s)) * static_cast<double>(zark::element_size(spec.type));
    }
    return total;
}

void BM_Baseline_ZeroFill16MB(benchmark::State& state) {
    std::vector<char> buffer(16u << 20, 1);
    for (auto _ : state) {
        std::memset(buffer.data(), 0, buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_Baseline_ZeroFill16MB)->Unit(benchmark::kMillisecond);

void BM_DefaultLoadAllocation(benchmark::State& state) {
    const zark::SizeSymbols symbols = default_load();
    const zark::PerLoadTable table = zark::program_per_load_table();
    const double before = resident_mb();
    double growth = 0;
    double reserved = 0;
    for (auto _ : state) {
        zark::PerLoadArena arena;
        if (arena.allocate(table, symbols, zark::ArrayConditions{})) state.SkipWithError("allocation failed");
        growth = resident_mb() - before;
        reserved = static_cast<double>(arena.reserved_bytes());
        benchmark::DoNotOptimize(&arena);
    }
    state.counters["resident_growth_MB"] = growth;
    state.counters["reserved_GB"] = reserved / 1e9;
    state.counters["naive_GB"] = naive_bytes(symbols) / 1e9;
}
BENCHMARK(BM_DefaultLoadAllocation)->Unit(benchmark::kMillisecond);

// A second load into the same arena frees the first load's arrays.
void BM_Reload(benchmark::State& state) {
    const zark::SizeSymbols symbols = default_load();
    const zark::PerLoadTable table = zark::program_per_load_table();
    zark::PerLoadArena arena;
    arena.allocate(table, symbols, zark::ArrayConditions{});
    const double before = resident_mb();
    for (auto _ : state) {
        if (arena.allocate(table, symbols, zark::ArrayConditions{})) state.SkipWithError("allocation failed");
        benchmark::DoNotOptimize(&arena);
    }
    state.counters["resident_growth_MB"] = resident_mb() - before;
}
BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond);

// The program's own call, start contents included, on the default settings.
using SilentUi = zark::bench::QuietUi;

void BM_AllocateMemoryToArrays(benchmark::State& state) {
    zark::events_per_file = 1'000'000;
    zark::total_events = 10'000'000;
    zark::maxNumberOfVisualisations = 18;
    zark::GPS_coords = 100'000;
    zark::ControlStore controls{zark::control_table(), zark::polled_controls()};
    controls.set_text("xfiles", "10");
    SilentUi ui;
    const std::vector<zark::PerLoadPart> view = zark::view_per_load_parts();
    const double before = resident_mb();
    double growth = 0;
    for (auto _ : state) {
        if (!zark::allocate_memory_to_arrays(ui, controls, view)) state.SkipWithError("allocation failed");
        growth = resident_mb() - before;
    }
    zark::per_load_arena().release();
    state.counters["resident_growth_MB"] = growth;
}
BENCHMARK(BM_AllocateMemoryToArrays)->Unit(benchmark::kMillisecond);

}  // namespace
