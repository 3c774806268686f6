// Analysing and decoding a large record-mode logger recording, against one
// plain sequential read of the same bytes in the same run.
//
// The recording (1 GiB by default; ZARK_BENCH_MB sets another size) is
// generated into a temporary folder at the first use and removed at exit.
// Goals: the analysis within 3x of reading the whole file, one split's decoding
// within 2x of reading that split's bytes. Arguments give the threads (and for
// the analysis whether its tables are new memory). Every ratio pairs one
// timed run with its baseline right before or after it (alternating) and is
// the median of the pairs' ratios (_low, _high beside it). A split's decode
// has two baselines: the read of its bytes on one thread (x_read) and the
// time of only writing the rows it fills with the same threads (x_write_floor).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/split_geometry.h"
#include "core/state.h"
#include "import/import_threads.h"
#include "import/logger_analysis.h"
#include "import/record_decoder.h"
#include "import/state.h"
#include "bench_support.h"
#include "paired.h"
#include "platform/ui_port.h"

namespace {

using namespace zark;

constexpr int kRecordBytes = 23;  // acceleration, magnetometer, temperature, pressure
constexpr int kRecordsPerSector = 512 / kRecordBytes;
constexpr std::int64_t kSplitLength = 1000000;

using QuietUi = zark::bench::QuietUi;

struct Recording {
    std::filesystem::path dir, file;
    std::int64_t points = 0;

    Recording() {
        const char* mb = std::getenv("ZARK_BENCH_MB");
        const std::int64_t bytes = (mb ? std::max(8L, std::atol(mb)) : 1024L) << 20;
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("zark-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        file = dir / "recording.txt";
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::vector<std::uint8_t> head(1024, 0);
        const char* command = "AMTP";
        std::copy(command, command + 4, head.begin());
        head[9] = '2', head[10] = '0';
        std::fwrite(head.data(), 1, head.size(), f);
        const std::int64_t sectors = (bytes - 1024) / 512;
        std::vector<std::uint8_t> block(512 * 2048);
        std::uint64_t state = 5;  // xorshift64*: random sensor bytes, cheap enough for a gigabyte
        auto gen = [&state] {
            state ^= state >> 12, state ^= state << 25, state ^= state >> 27;
            return (state * 0x2545F4914F6CDD1DULL) >> 32;
        };
        std::int64_t i = 0;
        for (std::int64_t s = 0; s < sectors;) {
            const std::int64_t n = std::min<std::int64_t>(2048, sectors - s);
            for (std::int64_t b = 0; b < n; ++b) {
                std::uint8_t* sec = block.data() + b * 512;
                std::fill(sec, sec + 512, 0);
                for (int k = 0; k < kRecordsPerSector; ++k, ++i) {
                    std::uint8_t* r = sec + k * kRecordBytes;
                    r[0] = 0xAA;
                    for (int j = 1; j < 19; ++j) r[j] = static_cast<std::uint8_t>(gen());
                    const std::int64_t t = 8 * 3600 + i / 20;
                    r[19] = static_cast<std::uint8_t>(t % 60);
                    r[20] = static_cast<std::uint8_t>(t / 60 % 60);
                    r[21] = static_cast<std::uint8_t>(t / 3600 % 24);
                    r[22] = 0x55;
                }
            }
            std::fwrite(block.data(), 1, static_cast<std::size_t>(n * 512), f);
            s += n;
        }
        std::fclose(f);
        points = i;
    }
    ~Recording() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Recording& recording() {
    static Recording r;
    return r;
}

// Plain sequential read of [offset, offset + length) in 1 MiB blocks, into
// `kept` when given (a buffer kept from read to read, as the decode keeps
// its own, so that making and clearing it is not timed), else into a new one.
double read_seconds(std::int64_t offset, std::int64_t length, std::vector<char>* kept = nullptr) {
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = ::open(recording().file.c_str(), O_RDONLY);
    std::vector<char> fresh;
    if (!kept) fresh.resize(1 << 20);
    std::vector<char>& buf = kept ? *kept : fresh;
    std::int64_t done = 0;
    std::uint64_t sum = 0;
    while (done < length) {
        const auto n = ::pread(fd, buf.data(), std::min<std::int64_t>(buf.size(), length - done), offset + done);
        if (n <= 0) break;
        sum += static_cast<unsigned char>(buf[0]);
        done += n;
    }
    ::close(fd);
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Ratios of one kind of run to one baseline, a pair per round.
struct Pairs {
    std::vector<double> ratios, seconds;
    void add(double spent, double baseline) {
        seconds.push_back(spent);
        if (baseline > 0) ratios.push_back(spent / baseline);
    }
    void put(benchmark::State& state, const std::string& name) const {
        if (ratios.empty()) return;
        state.counters[name] = bench::median_of(ratios);
        state.counters[name + "_low"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters[name + "_high"] = *std::max_element(ratios.begin(), ratios.end());
    }
};

void BM_Baseline_SequentialReadWholeFile(benchmark::State& state) {
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(recording().file));
    for (auto _ : state) {
        const double s = read_seconds(0, size);
        state.SetIterationTime(s);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// Arguments: threads (0: the import's own choice), and 1 to give the tables
// back before each analysis (so each maps new memory) or 0 to keep them
// (analysing a recording again).
void BM_AnalyseWholeFile(benchmark::State& state) {
    set_import_threads(static_cast<int>(state.range(0)));
    const bool fresh_tables = state.range(1) != 0;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(recording().file));
    QuietUi ui;
    auto analyse_once = [&] {
        analysis_controls.textBox2 = recording().file.string();
        if (fresh_tables) {
            day_counter_info.clear();
            marked_events_global.clear();
        }
        const auto t0 = std::chrono::steady_clock::now();
        const auto outcome = analyse_textfile(ui);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (outcome != AnalysisOutcome::analysed || max_number_of_events != recording().points)
            state.SkipWithError("analysis did not count the generated recording");
        return s;
    };
    // With the tables kept, one analysis before timing gives them their
    // memory (as the first analysis of a session does); its time is shown
    // beside the mean of the analyses that follow.
    if (!fresh_tables) state.counters["first_ms"] = analyse_once() * 1e3;
    Pairs to_read;
    int round = 0;
    for (auto _ : state) {
        double s = 0, read = 0;
        if (round++ % 2 == 0) {
            read = read_seconds(0, size);
            s = analyse_once();
        } else {
            s = analyse_once();
            read = read_seconds(0, size);
        }
        state.SetIterationTime(s);
        to_read.add(s, read);
    }
    state.counters["points"] = static_cast<double>(max_number_of_events);
    to_read.put(state, "ratio_to_read");
    state.counters["threads"] = import_threads();
    state.SetBytesProcessed(state.iterations() * size);
    set_import_threads(0);
}

// The rows a split of the generated recording fills (acceleration twice,
// magnetometer twice and its magnitude, temperature, pressure, time, GPS and
// the two tail channels). The GPS and tail channels read 0 for this
// recording: a load, which clears the matrix first, leaves them unwritten,
// but here each decode follows this row writing and fills them with zeros,
// so the decode and the floor write the same rows.
constexpr int kWrittenRows[] = {0, 1, 2, 49, 50, 51, 3, 4, 5, 134, 135, 136, 137, 6, 7,
                                10, 11, 12, 13, 18, 19, 20, 21, 22, 82, 38, 39};

// Writing those rows alone (no decoding) with the same threads: the floor
// that the decode's ratio is set against.
double seconds_to_write_rows(std::int64_t points, int threads) {
    const auto t0 = std::chrono::steady_clock::now();
    run_chunks(threads, [&](int c) {
        const std::int64_t a = chunk_begin(points, threads, c), b = chunk_begin(points, threads, c + 1);
        for (int ch : kWrittenRows) {
            std::int32_t* row = graph_data.row(ch);
            for (std::int64_t i = a; i < b; ++i) row[i] = static_cast<std::int32_t>(i) + ch;
        }
    });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_DecodeOneSplit(benchmark::State& state) {
    set_import_threads(static_cast<int>(state.range(0)));
    QuietUi ui;
    if (max_number_of_events != recording().points) {
        analysis_controls.textBox2 = recording().file.string();
        analyse_textfile(ui);
    }
    const std::int64_t e = std::min<std::int64_t>(kSplitLength, max_number_of_events);
    const std::int64_t v = split_count(max_number_of_events, e) >= 2 ? 3 : 1;
    const auto seek = seek_to_split(v, e, record_mode_layout(kRecordBytes));
    const std::int64_t split_bytes = (split_points(v, e, max_number_of_events) + kRecordsPerSector - 1) /
                                     kRecordsPerSector * 512;
    graph_data.allocate(e);
    // First touch of the matrix pages is not decoding: one load before timing.
    load_record_mode_split(recording().file, v, e, &ui);
    // Nor is it part of either baseline: the rows the decode leaves unwritten
    // (those it would only fill with zeros) take their first write from the
    // row writing; it runs once before timing, and so does the read, so that
    // no round pairs a decode with a baseline that pays for faulting its
    // memory in. The read's buffer is kept from read to read, as the
    // decode's is.
    std::vector<char> read_buffer(1 << 20);
    seconds_to_write_rows(e, import_threads());
    read_seconds(seek.byte_offset, split_bytes, &read_buffer);
    auto decode = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = load_record_mode_split(recording().file, v, e, &ui);
        const double s = bench::seconds_since(t0);
        if (r.points != split_points(v, e, max_number_of_events)) state.SkipWithError("split not decoded in full");
        return s;
    };
    Pairs to_read, to_floor;
    int round = 0;
    for (auto _ : state) {
        double s = 0, read = 0, rows = 0;
        if (round++ % 2 == 0) {
            read = read_seconds(seek.byte_offset, split_bytes, &read_buffer);
            rows = seconds_to_write_rows(e, import_threads());
            s = decode();
        } else {
            s = decode();
            rows = seconds_to_write_rows(e, import_threads());
            read = read_seconds(seek.byte_offset, split_bytes, &read_buffer);
        }
        state.SetIterationTime(s);
        to_read.add(s, read);
        to_floor.add(s, rows);
    }
    state.counters["points"] = static_cast<double>(e);
    to_read.put(state, "x_read");
    to_floor.put(state, "x_write_floor");
    state.counters["threads"] = import_threads();
    state.SetBytesProcessed(state.iterations() * split_bytes);
    set_import_threads(0);
}

}  // namespace

BENCHMARK(BM_Baseline_SequentialReadWholeFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AnalyseWholeFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Args({8, 0})
    ->Args({8, 1})
    ->Args({1, 0});
BENCHMARK(BM_DecodeOneSplit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7)->Arg(1)->Arg(4)->Arg(8);
