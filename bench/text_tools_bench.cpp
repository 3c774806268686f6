// The streaming text tools on 1,000,000 and 10,000,000 lines, each against a
// plain copy of the same input (read in 1 MiB blocks and written through the
// same safe writer: temporary file, sync, rename), so the ratio is the cost of
// the tool's own work (goal: within 1.5x for the delimiter conversion and
// the merge):
// - delimiter conversion (tab to comma) of one file;
// - the merge of two files of half the lines each, headers omitted;
// - the text-to-.cap converter (both stages) against a copy of its input.
// Each run happens in a child process that reports the growth of its
// resident memory (peak minus the size at its start): the same at both
// sizes when the tool streams.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/binary_io.h"
#include "paired.h"
#include "tools/cap_converter.h"
#include "tools/text_tools.h"

namespace {

namespace fs = std::filesystem;

fs::path bench_folder() {
    static const fs::path p = [] {
        auto f = fs::temp_directory_path() / ("zark_bench_text_tools_" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return p;
}

// A file of `lines` lines made by `line(i)`, written once per name.
fs::path made_file(const std::string& name, std::int64_t lines, std::string (*line)(std::int64_t)) {
    const fs::path p = bench_folder() / name;
    if (fs::exists(p)) return p;
    std::string text;
    zark::AtomicFile out(p);
    for (std::int64_t i = 0; i < lines; ++i) {
        text += line(i);
        if (text.size() > (1u << 20)) out.write(text), text.clear();
    }
    out.write(text);
    out.commit();
    return p;
}

std::string tab_line(std::int64_t i) {
    return std::to_string(i) + "\t" + std::to_string(i % 4096 - 2048) + "\t" + std::to_string((i * 7) % 1000) + "\r\n";
}
std::string acc_line(std::int64_t i) {
    char text[96];
    const double x = static_cast<double>(i % 2000 - 1000) / 977.0;
    if (i % 40 == 0)
        std::snprintf(text, sizeof text, "%.5f\t%.5f\t%.5f\t%.3f\n", x, -x / 2, 1.0 - x / 10, 1.0 + (i % 900) / 1000.0);
    else
        std::snprintf(text, sizeof text, "%.5f\t%.5f\t%.5f\tnan\n", x, -x / 2, 1.0 - x / 10);
    return text;
}

double plain_copy(const fs::path& from, const fs::path& to) {
    const auto t0 = std::chrono::steady_clock::now();
    zark::RegularFile in(from, zark::kAnyFileSize);
    zark::AtomicFile out(to);
    std::vector<char> block(1u << 20);
    for (ssize_t n; (n = ::read(in.descriptor(), block.data(), block.size())) > 0;)
        out.write({reinterpret_cast<const std::uint8_t*>(block.data()), static_cast<std::size_t>(n)});
    out.commit();
    return zark::bench::seconds_since(t0);
}

double kib_of(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, std::strlen(key)) == 0) std::sscanf(line + std::strlen(key), " %lf", &kib);
    std::fclose(f);
    return kib;
}

struct ChildRun {
    double seconds = 0;
    double growth_mib = 0;  // peak resident size minus the size at the start
};

// Runs `work` in a child process: its time and the growth of its memory.
template <typename Work>
ChildRun in_child(Work&& work) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const double start = kib_of("VmRSS:");
        const double s = work();
        ChildRun r{s, (kib_of("VmHWM:") - start) / 1024.0};
        (void)!::write(fds[1], &r, sizeof r);
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildRun r;
    (void)!::read(fds[0], &r, sizeof r);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return r;
}

void report(benchmark::State& state, const std::string& name, std::vector<ChildRun>& works,
            std::vector<ChildRun>& bases, int rounds) {
    std::vector<double> ratios, ws, bs, wm, bm;
    for (int r = 0; r < rounds; ++r) {
        ratios.push_back(works[r].seconds / bases[r].seconds);
        ws.push_back(works[r].seconds), bs.push_back(bases[r].seconds);
        wm.push_back(works[r].growth_mib), bm.push_back(bases[r].growth_mib);
    }
    zark::bench::PairedRatio p;
    p.rounds = rounds;
    p.median = zark::bench::median_of(ratios);
    p.low = *std::min_element(ratios.begin(), ratios.end());
    p.high = *std::max_element(ratios.begin(), ratios.end());
    p.work_s = zark::bench::median_of(ws), p.base_s = zark::bench::median_of(bs);
    zark::bench::put_ratio(state, name, p);
    state.counters[name + "_mem_MiB"] = *std::max_element(wm.begin(), wm.end());
    state.counters[name + "_copy_mem_MiB"] = *std::max_element(bm.begin(), bm.end());
}

template <typename Work>
void paired_in_children(benchmark::State& state, const std::string& name, const fs::path& copied, Work&& work) {
    const int rounds = state.range(0) >= 10'000'000 ? 3 : 5;
    std::vector<ChildRun> works, bases;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            const auto base = [&] { return plain_copy(copied, bench_folder() / "copy.out"); };
            if (r % 2 == 0) bases.push_back(in_child(base)), works.push_back(in_child(work));
            else works.push_back(in_child(work)), bases.push_back(in_child(base));
        }
    }
    report(state, name, works, bases, rounds);
}

void BM_TextTools_ConvertDelimiters(benchmark::State& state) {
    const std::int64_t lines = state.range(0);
    const fs::path in = made_file("tab_" + std::to_string(lines) + ".txt", lines, tab_line);
    paired_in_children(state, "convert_vs_copy", in, [&] {
        const auto t0 = std::chrono::steady_clock::now();
        zark::convert_delimiters(in, bench_folder() / "converted.csv", zark::DelimiterConversion::tab_to_comma);
        return zark::bench::seconds_since(t0);
    });
}

void BM_TextTools_Merge(benchmark::State& state) {
    const std::int64_t lines = state.range(0);
    const fs::path whole = made_file("tab_" + std::to_string(lines) + ".txt", lines, tab_line);
    const fs::path half = made_file("half_" + std::to_string(lines) + ".txt", lines / 2, tab_line);
    const std::vector<fs::path> in = {half, half};
    paired_in_children(state, "merge_vs_copy", whole, [&] {
        const auto t0 = std::chrono::steady_clock::now();
        zark::merge_text_files(in, bench_folder() / "merged.txt", true);
        return zark::bench::seconds_since(t0);
    });
}

void BM_TextTools_CapConverter(benchmark::State& state) {
    const std::int64_t lines = state.range(0);
    const fs::path in = made_file("acc_" + std::to_string(lines) + ".txt", lines, acc_line);
    paired_in_children(state, "cap_converter_vs_copy", in, [&] {
        const auto t0 = std::chrono::steady_clock::now();
        zark::convert_text_to_cap(in);
        return zark::bench::seconds_since(t0);
    });
}

BENCHMARK(BM_TextTools_ConvertDelimiters)->Arg(1'000'000)->Arg(10'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextTools_Merge)->Arg(1'000'000)->Arg(10'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextTools_CapConverter)->Arg(1'000'000)->Arg(10'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The generated inputs are removed when the benchmarks end.
struct RemoveFolder {
    ~RemoveFolder() {
        std::error_code ec;
        if (::getpid() == owner) fs::remove_all(folder, ec);
    }
    pid_t owner = ::getpid();
    fs::path folder = bench_folder();  // made first, so it is still there at the end
} remove_folder;

}  // namespace
