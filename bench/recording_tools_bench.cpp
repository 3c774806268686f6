// The recording tools at 1,000,000 and 10,000,000 data points, each against a
// plain copy of the same bytes (read and written 2 MiB at a time) measured in
// the same run (goal: within 1.5x):
// - the split of a 54-point-per-sector recording into three files (its
//   analysis and the writing of the parts);
// - the cut of that recording at its middle sector;
// - the merge of two named .raw files of half the points each into a merged file.
// Each also reports the process's peak resident memory during one run
// (VmHWM, reset before the run): it must not grow with the size.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "import/raw_reader.h"
#include "paired.h"
#include "tools/raw_merge.h"
#include "tools/recording_split.h"

namespace {

namespace fs = std::filesystem;

// Each temporary name carries the process id, so two benchmark processes running at once never
// share a file.
fs::path bench_file(const std::string& name) {
    return fs::temp_directory_path() / ("zark_bench_tools_" + std::to_string(::getpid()) + "_" + name);
}

// A recording of `points` points in sectors of 54 behind the two header sectors.
fs::path recording(std::int64_t points) {
    // Each size's recording is built at most once per process and then reused by both the split
    // and the cut benchmarks; RemoveRecordings deletes it at exit.
    const fs::path p = bench_file("rec_" + std::to_string(points) + ".txt");
    if (fs::exists(p)) return p;
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::vector<std::uint8_t> head(1024, 0);
    head[1006] = 'Z', head[1007] = 'V', head[1008] = 'R';
    std::fwrite(head.data(), 1, head.size(), f);
    // The sector count rounds up: 1,000,000 points give (1,000,000 + 53) / 54 = 18,519 sectors,
    // the last only partly filled.
    const std::int64_t sectors = (points + 53) / 54;
    // Sectors are built 2048 at a time in one 1 MiB block, so building the 10,000,000-point
    // recording (185,186 sectors) needs no more memory than the small one.
    std::vector<std::uint8_t> block(512 * 2048);
    for (std::int64_t s0 = 0; s0 < sectors; s0 += 2048) {
        // With 18,519 sectors, nine full chunks cover 18,432 sectors and the last chunk holds n =
        // 87.
        const std::int64_t n = std::min<std::int64_t>(2048, sectors - s0);
        for (std::int64_t s = 0; s < n; ++s) {
            std::uint8_t* b = block.data() + 512 * s;
            // Filler bytes depend on the absolute sector index s0 + s, so every chunk differs;
            // bytes 2, 10 and 11 are then overwritten.
            for (int k = 0; k < 512; ++k) b[k] = static_cast<std::uint8_t>((s0 + s) * 13 + k);
            // Byte 2 steps once every 1333 sectors and wraps after 24 steps; for example, sector
            // 2666 gets 2.
            b[2] = static_cast<std::uint8_t>(((s0 + s) / 1333) % 24);
            b[10] = 0x5A, b[11] = 0xA5;
        }
        std::fwrite(block.data(), 512, static_cast<std::size_t>(n), f);
    }
    std::fclose(f);
    return p;
}

// A named .raw file of `points` points.
fs::path named_raw(std::int64_t points, const char* name) {
    // The name goes into the file name as well as the point count, so inputs "a" and "b" of equal
    // size (500,000 each for 1,000,000) stay separate files.
    const fs::path p = bench_file(std::string(name) + "_" + std::to_string(points) + ".raw");
    if (fs::exists(p)) return p;
    std::FILE* f = std::fopen(p.c_str(), "wb");
    const std::int32_t head[3] = {static_cast<std::int32_t>(points), 1, 0};
    std::fwrite("RV", 1, 2, f);
    std::fwrite(head, 4, 2, f);
    std::fwrite(name, 1, 1, f);
    std::vector<std::int32_t> values(1 << 16);
    // Values are laid out channel by channel: all points of one plain channel, then the next. Each
    // channel is written in chunks of 65,536 values, with values in 0..49 that depend on the
    // channel and the absolute index.
    for (const int c : zark::kRawPlainChannels)
        for (std::int64_t i0 = 0; i0 < points; i0 += static_cast<std::int64_t>(values.size())) {
            // The last chunk is the remainder: 500,000 points make seven full chunks (458,752) and
            // one of 41,248.
            const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(values.size()), points - i0);
            for (std::int64_t i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = static_cast<std::int32_t>((c * 7 + i0 + i) % 50);
            std::fwrite(values.data(), 4, static_cast<std::size_t>(n), f);
        }
    std::fclose(f);
    return p;
}

// This takes any callable and returns its wall time in seconds on the steady clock.
double seconds_of(const auto& work) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The baseline: `from` copied to `to` through a 2 MiB buffer, written beside it and renamed.
void plain_copy(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY);
    // The copy goes to a ".part" file, is flushed with fsync, then renamed, so the baseline's time
    // includes the flush and the rename as well as the bytes.
    const fs::path tmp = to.string() + ".part";
    const int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 2 << 20 is 2,097,152 bytes, i.e. 2 MiB.
    std::vector<char> buf(2 << 20);
    ssize_t n = 0;
    // The loop stops at end of file (0) or a read error (-1); a short write also ends the copy.
    while ((n = ::read(in, buf.data(), buf.size())) > 0)
        if (::write(out, buf.data(), static_cast<std::size_t>(n)) != n) break;
    ::fsync(out);
    ::close(out);
    ::close(in);
    fs::rename(tmp, to);
}

void reset_peak() {
    // On Linux, writing "5" to clear_refs resets the peak resident size. If the file cannot be
    // opened, nothing is reset and the later reading covers the whole process so far.
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
// This returns VmHWM from /proc/self/status in MiB, or 0 when the file or the line is missing.
double peak_mib() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1) break;
    std::fclose(f);
    return kib / 1024.0;
}

void report(benchmark::State& state, const zark::bench::PairedRatio& p, double hwm) {
    state.counters["ratio_to_copy"] = p.median;
    state.counters["ratio_low"] = p.low;
    state.counters["ratio_high"] = p.high;
    state.counters["work_ms"] = p.work_s * 1e3;
    state.counters["copy_ms"] = p.base_s * 1e3;
    state.counters["peak_MiB"] = hwm;
}

void BM_SplitIntoThree(benchmark::State& state) {
    const std::int64_t points = state.range(0);
    const fs::path rec = recording(points);
    const fs::path out = fs::temp_directory_path();
    const std::string stem = "zark_bench_tools_" + std::to_string(::getpid()) + "_part";
    const auto split = [&] {
        const zark::SplitAnalysis a = zark::split_file_analyse_textfile(rec);
        const auto parts = zark::plan_split(a, 3, out, stem);
        // A failure marks the benchmark as errored, but the timing below still runs.
        if (!zark::write_split_parts(rec, zark::split_head(a, 3), parts).ok) state.SkipWithError("split failed");
    };
    for (auto _ : state) {
        // One run of the split sits alone between the reset and the reading, so peak_MiB reflects
        // a single split; the timed repetitions come after and cannot raise it.
        reset_peak();
        split();
        const double hwm = peak_mib();
        const auto p = zark::bench::paired_ratio(
            5, [&] { return seconds_of(split); }, [&] { return seconds_of([&] { plain_copy(rec, bench_file("copy.txt")); }); });
        report(state, p, hwm);
    }
    // These remove the three parts that the split wrote as stem_0 to stem_2 in the temporary
    // directory.
    for (int i = 0; i < 3; ++i) fs::remove(out / (stem + "_" + std::to_string(i) + ".txt"));
    fs::remove(bench_file("copy.txt"));
}
BENCHMARK(BM_SplitIntoThree)->Arg(1'000'000)->Arg(10'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CutAtMiddle(benchmark::State& state) {
    const std::int64_t points = state.range(0);
    const fs::path rec = recording(points);
    const auto cut = [&] {
        std::array<std::uint8_t, zark::kSplitHeaderBytes> head{};
        std::string message;
        zark::read_split_head(rec, head, message);
        // The cut sector uses integer division: 1,000,000 / 54 = 18,518, halved to 9,259.
        if (!zark::write_split_parts(rec, head, zark::plan_cut(rec, points / 54 / 2)).ok) state.SkipWithError("cut failed");
    };
    for (auto _ : state) {
        reset_peak();
        cut();
        const double hwm = peak_mib();
        const auto p = zark::bench::paired_ratio(
            5, [&] { return seconds_of(cut); }, [&] { return seconds_of([&] { plain_copy(rec, bench_file("copy.txt")); }); });
        report(state, p, hwm);
    }
    fs::remove(rec.string() + "_0.txt");
    fs::remove(rec.string() + "_1.txt");
    fs::remove(bench_file("copy.txt"));
}
BENCHMARK(BM_CutAtMiddle)->Arg(1'000'000)->Arg(10'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The baseline copies both inputs into one file.
void BM_MergeTwoNamedFiles(benchmark::State& state) {
    const std::int64_t points = state.range(0);
    // For an odd count, the second file takes the extra point.
    const fs::path a = named_raw(points / 2, "a"), b = named_raw(points - points / 2, "b");
    const fs::path out = bench_file("merged.raw");
    const auto merge = [&] {
        std::string message;
        if (!zark::merge_2_files(a, b, out, message)) state.SkipWithError(message.c_str());
    };
    const auto copy_both = [&] {
        // Unlike plain_copy, this baseline writes straight to its target with no ".part" file or
        // rename.
        const int o = ::open(bench_file("copy.raw").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char> buf(2 << 20);
        for (const fs::path& p : {a, b}) {
            const int in = ::open(p.c_str(), O_RDONLY);
            ssize_t n = 0;
            while ((n = ::read(in, buf.data(), buf.size())) > 0)
                if (::write(o, buf.data(), static_cast<std::size_t>(n)) != n) break;
            ::close(in);
        }
        ::fsync(o);
        ::close(o);
    };
    for (auto _ : state) {
        reset_peak();
        merge();
        const double hwm = peak_mib();
        const auto p = zark::bench::paired_ratio(5, [&] { return seconds_of(merge); }, [&] { return seconds_of(copy_both); });
        report(state, p, hwm);
    }
    for (const fs::path& p : {a, b, out, bench_file("copy.raw")}) fs::remove(p);
}
BENCHMARK(BM_MergeTwoNamedFiles)->Arg(1'000'000)->Arg(10'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The generated recordings go with the process.
struct RemoveRecordings {
    // The recordings outlive each benchmark so that sizes are shared; only this static object's
    // destructor removes them, at process exit.
    ~RemoveRecordings() {
        for (const std::int64_t n : {1'000'000, 10'000'000}) fs::remove(bench_file("rec_" + std::to_string(n) + ".txt"));
    }
} remove_recordings;

}  // namespace
