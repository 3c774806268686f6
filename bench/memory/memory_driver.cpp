// Resident memory of a default load: writes a record-mode recording of the
// given size, analyses it, loads its first split (1,000,000 points, the
// default number of visualisations) with the view's own post-load steps,
// changes to the next split once and prints VmHWM and VmRSS of this process
// (the rows the load writes warmed after the analysis, as the program does).
// Run it once per size, each in its own process, so that the peaks do not mix:
//     zark_memory_driver 0.1 [POINTS]   (gigabytes of recording, and the
//                                        split's points, 1,000,000 unless given)
// The recording is written a sector at a time, never held in memory, and is
// deleted at the end. With ZARK_ROW_HASHES set in the environment it also
// prints a hash of every matrix row and per-load array after the load and
// after the split change (lines "hash <when> <row or array> <hash>"), to show
// that a change to the load leaves every number as it was. With
// ZARK_MEMORY_STEPS set it prints VmRSS and VmHWM after every post-load step
// of the load and of the change (lines "step <when> <name> ..."), and the
// mappings with 8 MiB or more resident at the end, to show where the peak is.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <span>
#include <utility>
#include <vector>

#include "app/per_load_parts.h"
#include "app/resync.h"
#include "core/control_store.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "import/logger_analysis.h"
#include "import/state.h"
#include "loop/analysis_loop.h"
#include "loop/first_load_warm_up.h"
#include "markers/state.h"
#include "platform/silent_ui.h"
#include "recording_writer.h"
#include "vis/state.h"
#include "ui/control_table.h"
#include "view3d/view_switch.h"

namespace {

using namespace zark;

using bench::kRecordsPerSector;
using bench::write_record_mode_recording;
constexpr std::int64_t kDefaultSplitPoints = 1000000;

// kB value of a line of /proc/self/status ("VmHWM", "VmRSS").
long status_kib(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

double mib(long kib) { return kib / 1024.0; }

std::uint64_t fnv1a(const void* data, std::size_t bytes, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < bytes; ++k) h = (h ^ p[k]) * 1099511628211ull;
    return h;
}

template <typename T>
std::uint64_t array_hash(const ArraySpec& spec) {
    const std::span<T> a = per_load_arena().get<T>(spec);
    return fnv1a(a.data(), a.size_bytes());
}

// Bytes of [data, data + bytes) whose pages are resident.
std::size_t resident_bytes(const void* data, std::size_t bytes) {
    if (data == nullptr || bytes == 0) return 0;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto a = reinterpret_cast<std::uintptr_t>(data) / page * page;
    const auto b = (reinterpret_cast<std::uintptr_t>(data) + bytes + page - 1) / page * page;
    std::vector<unsigned char> in((b - a) / page);
    if (::mincore(reinterpret_cast<void*>(a), b - a, in.data()) != 0) return 0;
    std::size_t n = 0;
    for (unsigned char c : in) n += c & 1;
    return n * page;
}

template <typename T>
std::size_t array_resident(const ArraySpec& spec) {
    const std::span<T> a = per_load_arena().get<T>(spec);
    return resident_bytes(a.data(), a.size_bytes());
}

// The per-load arrays with 8 MiB or more resident, largest first.
void print_resident_arrays() {
    std::vector<std::pair<std::size_t, std::string>> big;
    const PerLoadTable table = program_per_load_table();
    for (const ArraySpec* spec : table.rows()) {
        if (spec->placement != ArrayPlacement::load || !per_load_arena().exists(*spec)) continue;
        std::size_t r = 0;
        switch (element_size(spec->type)) {
            case 1: r = array_resident<std::uint8_t>(*spec); break;
            case 2: r = array_resident<std::uint16_t>(*spec); break;
            case 4: r = array_resident<std::uint32_t>(*spec); break;
            default: r = array_resident<std::uint64_t>(*spec); break;
        }
        if (r >= (std::size_t{8} << 20)) big.emplace_back(r, std::string(spec->name));
    }
    std::sort(big.rbegin(), big.rend());
    for (const auto& [bytes, name] : big) std::printf("  %-30s %8.1f MiB\n", name.c_str(), bytes / 1048576.0);
}

// Hashes of every matrix row and every allocated per-load array.
void print_hashes(const char* when) {
    const ChannelMatrix& m = graph_data;
    for (int c = 0; c < m.channels(); ++c) {
        const std::int32_t* row = m.row(c);
        std::printf("hash %s row%d %016llx\n", when, c,
                    static_cast<unsigned long long>(row ? fnv1a(row, static_cast<std::size_t>(m.points()) * 4) : 0));
    }
    const PerLoadTable table = program_per_load_table();
    for (const ArraySpec* spec : table.rows()) {
        if (spec->placement != ArrayPlacement::load || !per_load_arena().exists(*spec)) continue;
        std::uint64_t h = 0;
        switch (element_size(spec->type)) {
            case 1: h = array_hash<std::uint8_t>(*spec); break;
            case 2: h = array_hash<std::uint16_t>(*spec); break;
            case 4: h = array_hash<std::uint32_t>(*spec); break;
            default: h = array_hash<std::uint64_t>(*spec); break;
        }
        std::printf("hash %s %.*s %016llx\n", when, static_cast<int>(spec->name.size()), spec->name.data(),
                    static_cast<unsigned long long>(h));
    }
}

// The mappings of this process with 8 MiB or more resident, from /proc/self/smaps.
void print_resident_mappings() {
    std::ifstream in("/proc/self/smaps");
    std::string line, head;
    std::printf("mappings resident (8 MiB or more):\n");
    while (std::getline(in, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos &&
            line.find(':') > line.find(' ')) {
            head = line;
            continue;
        }
        if (line.rfind("Rss:", 0) == 0) {
            const long kib = std::strtol(line.c_str() + 4, nullptr, 10);
            if (kib >= 8 * 1024) std::printf("  %8.1f MiB  %s\n", mib(kib), head.c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const double gigabytes = argc > 1 ? std::atof(argv[1]) : 0.0;
    const std::int64_t split_points = argc > 2 ? std::atoll(argv[2]) : kDefaultSplitPoints;
    if (!(gigabytes > 0) || split_points <= 0) {
        std::fprintf(stderr, "usage: %s GIGABYTES_OF_RECORDING [SPLIT_POINTS]\n", argv[0]);
        return 2;
    }
    const auto bytes = static_cast<std::int64_t>(gigabytes * 1e9);
    const std::int64_t points = bytes / 512 * kRecordsPerSector;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zark-memory-driver-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "recording.txt";
    if (!write_record_mode_recording(file, points)) {
        std::perror("recording");
        std::filesystem::remove_all(dir);
        return 1;
    }
    const long start_rss = status_kib("VmRSS");

    SilentUi ui;
    ControlStore controls{control_table(), polled_controls()};
    analysis_controls.textBox2 = file.string();
    analysis_controls.eventsperfile = std::to_string(split_points);
    const auto analysed = analyse_textfile(ui);
    (void)analysed;
    controls.set_text("textBox2", file.string());
    controls.set_text("textBox4", analysis_controls.textBox4);
    controls.set_text("eventsperfile", std::to_string(split_points));
    const long analysed_rss = status_kib("VmRSS");
    // As after "Select data file": the rows the load writes warmed while the user chooses.
    warm_up_for_first_load(controls);
    wait_for_first_load_warm_up();
    const long warmed_rss = status_kib("VmRSS");

    LoopPorts ports{ui, controls, {}, {}, {}, {}};
    ports.enable_3d_system = enable_3d_system_at_load;
    ports.prepare_view_traces = prepare_view_traces_for_split;
    ports.resync = [](ControlStore& c) { resync(c); };
    ports.view_arrays = view_per_load_parts();
    AnalysisLoop loop(ports);
    // Resident growth of every post-load step at the load (the in-view trace
    // buffers' step kept apart for the change too).
    long trace_growth = 0;
    std::vector<std::pair<std::string, long>> step_growth;
    bool at_load = true;
    const bool steps = std::getenv("ZARK_MEMORY_STEPS") != nullptr;
    for (auto& step : loop.post_load_chain()) {
        const std::size_t k = step_growth.size();
        step_growth.emplace_back(step.name, 0);
        const bool traces = step.name == "trace_buffers";
        step.run = [inner = step.run, &trace_growth, &step_growth, &at_load, k, traces, steps](PostLoadContext& c) {
            const long before = status_kib("VmRSS");
            inner(c);
            const long after = status_kib("VmRSS");
            const long grown = after - before;
            if (traces) trace_growth += grown;
            if (at_load) step_growth[k].second += grown;
            if (steps) {
                std::printf("step %-6s %-36s VmRSS %8.1f MiB (%+7.1f)  VmHWM %8.1f MiB", at_load ? "load" : "change",
                            step_growth[k].first.c_str(), mib(after), mib(grown), mib(status_kib("VmHWM")));
                // The rows the step handed out for writing first.
                static std::vector<bool> seen;
                seen.resize(static_cast<std::size_t>(graph_data.channels()));
                const char* sep = "  rows";
                for (int r = 0; r < graph_data.channels(); ++r)
                    if (graph_data.row_written(r) && !seen[static_cast<std::size_t>(r)]) {
                        seen[static_cast<std::size_t>(r)] = true;
                        std::printf("%s %d", sep, r);
                        sep = "";
                    }
                std::printf("\n");
            }
        };
    }
    if (loop.analysis_loop() != LoadOutcome::loaded) {
        std::fprintf(stderr, "the recording was not loaded\n");
        std::filesystem::remove_all(dir);
        return 1;
    }
    const long loaded_rss = status_kib("VmRSS");
    int rows_written = 0;
    for (int c = 0; c < graph_data.channels(); ++c) rows_written += graph_data.row_written(c) ? 1 : 0;
    const long trace_at_load = trace_growth;
    at_load = false;
    const bool hashes = std::getenv("ZARK_ROW_HASHES") != nullptr;
    if (hashes) print_hashes("load");
    loop.next_portion_click();
    const bool changed = loop.run_pass() == PassOutcome::split_loaded;
    if (hashes && changed) print_hashes("change");
    const long hwm = status_kib("VmHWM"), rss = status_kib("VmRSS");
    if (steps) {
        print_resident_mappings();
        std::size_t matrix = 0;
        for (int c = 0; c < graph_data.channels(); ++c)
            if (graph_data.row_written(c))
                matrix += resident_bytes(std::as_const(graph_data).row(c), static_cast<std::size_t>(graph_data.points()) * 4);
        std::printf("matrix rows resident %8.1f MiB\n", matrix / 1048576.0);
        std::printf("written rows of zeros:");
        for (int c = 0; c < graph_data.channels(); ++c) {
            const std::int32_t* r = std::as_const(graph_data).row(c);
            if (graph_data.row_written(c) && std::all_of(r, r + graph_data.points(), [](std::int32_t v) { return v == 0; }))
                std::printf(" %d", c);
        }
        std::printf("\n");
    }
    std::filesystem::remove_all(dir);
    if (!changed) {
        std::fprintf(stderr, "no split change\n");
        return 1;
    }

    const double day_mib = day_counter_info.bytes() / 1048576.0;
    const double ms_mib = day_counter_info_decimals.capacity() * sizeof(std::int16_t) / 1048576.0;
    const double marks_mib = marked_events_global.allocated_bytes() / 1048576.0;
    const double table_mib = day_mib + ms_mib + marks_mib;
    std::printf("recording            %.2f GB, %lld points, split %lld points, %d visualisations\n", bytes / 1e9,
                static_cast<long long>(points), static_cast<long long>(graph_data.points()),
                maxNumberOfVisualisations);
    std::printf("VmRSS before         %8.1f MiB\n", mib(start_rss));
    std::printf("VmRSS analysed       %8.1f MiB\n", mib(analysed_rss));
    std::printf("VmRSS warmed         %8.1f MiB (the rows a load writes, made ready after the analysis)\n",
                mib(warmed_rss));
    std::printf("VmRSS loaded         %8.1f MiB\n", mib(loaded_rss));
    std::printf("VmRSS split changed  %8.1f MiB\n", mib(rss));
    std::printf("matrix rows written  %8d (%.1f MiB of rows)\n", rows_written,
                mib(static_cast<long>(rows_written * graph_data.stride() * 4 / 1024)));
    std::printf("per-load arrays resident (8 MiB or more):\n");
    print_resident_arrays();
    std::printf("VmHWM                %8.1f MiB\n", mib(hwm));
    std::printf("trace buffers        %8.1f MiB (resident growth of their step at load; %.1f MiB at the change)\n",
                mib(trace_at_load), mib(trace_growth - trace_at_load));
    long steps_total = 0;
    for (const auto& [name, kib] : step_growth) steps_total += kib;
    std::printf("post-load steps      %8.1f MiB (resident growth at load; the steps of 8 MiB or more:)\n",
                mib(steps_total));
    for (const auto& [name, kib] : step_growth)
        if (kib >= 8 * 1024) std::printf("  %-18s %8.1f MiB\n", name.c_str(), mib(kib));
    std::printf("VmRSS less traces    %8.1f MiB\n", mib(rss - trace_at_load));
    std::printf("per-point tables     %8.1f MiB (whole-recording day counters, milliseconds, Marked Events)\n",
                table_mib);
    std::printf("  day counters       %8.1f MiB\n", day_mib);
    std::printf("  milliseconds       %8.1f MiB\n", ms_mib);
    std::printf("  Marked Events      %8.3f MiB\n", marks_mib);
    return 0;
}
