// The own .raw files at 1,000,000 points:
// - writing "RV" against a minimal writer of the same arrays (goal: within 2x);
//   both write to /dev/null, so the figures measure the writing, not the disk;
// - loading that file (header checks and every channel array) against reading
//   its bytes (goal: within 2x);
// - one split of 100,000 points of a merged ("RW") file of 1,000,000 points,
//   which seeks over the values before and after the split, against loading
//   the whole merged file.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "core/channel_matrix.h"
#include "export/raw_writer.h"
#include "import/raw_reader.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;
constexpr zark::RawMagOffsets kOffsets{120, -80, 33};

const zark::ChannelMatrix& split() {
    static zark::ChannelMatrix m;
    static const bool ready = [] {
        m.allocate(kPoints);
        std::mt19937 gen(7);
        std::uniform_int_distribution<std::int32_t> value(-40000, 40000);
        for (const int c : zark::kRawPlainChannels) {
            std::int32_t* row = m.row(c);
            for (std::int64_t i = 0; i < kPoints; ++i) row[i] = value(gen);
        }
        return true;
    }();
    (void)ready;
    return m;
}

const std::vector<std::int64_t>& rows() {
    static const std::vector<std::int64_t> r = [] {
        std::vector<std::int64_t> v(kPoints);
        for (std::int64_t i = 0; i < kPoints; ++i) v[static_cast<std::size_t>(i)] = i;
        return v;
    }();
    return r;
}

std::filesystem::path temp_file(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string("zark_bench_") + std::to_string(::getpid()) + name);
}

// The "RV" file of the split, written once.
const std::filesystem::path& plain_file() {
    static const std::filesystem::path p = [] {
        const auto path = temp_file("_plain.raw");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        zark::write_raw_records(f, zark::RawLayout::plain, split(), rows(), kOffsets, "bench.bin");
        std::fclose(f);
        return path;
    }();
    return p;
}

// A merged file of two sources, 1,000,000 points, written once.
const std::filesystem::path& merged_file() {
    static const std::filesystem::path p = [] {
        const auto path = temp_file("_merged.raw");
        std::ofstream out(path, std::ios::binary);
        const auto put32 = [&out](std::int32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        out.write("RW", 2);
        put32(kPoints), put32(2);
        put32(1), out.put('a'), put32(kPoints / 2);
        put32(1), out.put('b'), put32(kPoints / 2);
        const std::vector<std::int32_t> values(kPoints, 7);
        const std::vector<char> bytes(kPoints, 3);
        const auto array = [&] { out.write(reinterpret_cast<const char*>(values.data()), kPoints * 4); };
        for (int c = 0; c < 10; ++c) array();
        for (int plane = 0; plane < 6; ++plane) out.write(bytes.data(), kPoints);
        for (int c = 0; c < 2; ++c) array();
        return path;
    }();
    return p;
}

struct DevNull {
    std::FILE* f = std::fopen("/dev/null", "wb");
    ~DevNull() { std::fclose(f); }
};

void BM_WriteRawPlain(benchmark::State& state) {
    const zark::ChannelMatrix& m = split();
    DevNull sink;
    for (auto _ : state) {
        const bool ok = zark::write_raw_records(sink.f, zark::RawLayout::plain, m, rows(), kOffsets, "bench.bin");
        benchmark::DoNotOptimize(ok);
    }
    state.counters["points"] = static_cast<double>(kPoints);
}
BENCHMARK(BM_WriteRawPlain)->Unit(benchmark::kMillisecond);

// The same header and arrays written straight from the rows, the offsets
// taken off through one buffer.
void BM_WriteRawPlainMinimal(benchmark::State& state) {
    const zark::ChannelMatrix& m = split();
    DevNull sink;
    std::vector<std::int32_t> buffer(kPoints);
    for (auto _ : state) {
        std::fwrite("RV", 1, 2, sink.f);
        const std::int32_t header[2] = {static_cast<std::int32_t>(kPoints), 9};
        std::fwrite(header, 4, 2, sink.f);
        std::fwrite("bench.bin", 1, 9, sink.f);
        for (const int c : zark::kRawPlainChannels) {
            const std::int32_t* row = m.row(c);
            if (c >= 3 && c <= 5) {
                const std::int32_t off = kOffsets[static_cast<std::size_t>(c - 3)];
                for (std::int64_t i = 0; i < kPoints; ++i) buffer[static_cast<std::size_t>(i)] = row[i] - off;
                row = buffer.data();
            }
            std::fwrite(row, 4, kPoints, sink.f);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WriteRawPlainMinimal)->Unit(benchmark::kMillisecond);

void BM_LoadRawPlain(benchmark::State& state) {
    const auto& path = plain_file();
    zark::ChannelMatrix m;
    m.allocate(kPoints);
    for (auto _ : state) {
        zark::RawHeader h;
        std::string message;
        const bool ok = zark::read_raw_header(path, h, message) &&
                        zark::read_raw_points(path, h, 0, h.points, m, nullptr, message);
        if (!ok) state.SkipWithError(message.c_str());
        benchmark::DoNotOptimize(m.row(0));
    }
}
BENCHMARK(BM_LoadRawPlain)->Unit(benchmark::kMillisecond);

// The file's bytes read into memory, nothing else.
void BM_ReadRawPlainBytes(benchmark::State& state) {
    const auto& path = plain_file();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    std::vector<char> bytes(size);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::pread(fd, bytes.data() + got, size - got, static_cast<off_t>(got));
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadRawPlainBytes)->Unit(benchmark::kMillisecond);

// Split 10 of 100,000-point splits (its points 450,000 to 549,999).
void BM_LoadMergedSplit(benchmark::State& state) {
    const auto& path = merged_file();
    zark::ChannelMatrix m;
    m.allocate(100'000);
    for (auto _ : state) {
        zark::RawHeader h;
        std::string message;
        const bool ok = zark::read_raw_header(path, h, message) &&
                        zark::read_raw_points(path, h, 450'000, 100'000, m, nullptr, message);
        if (!ok) state.SkipWithError(message.c_str());
        benchmark::DoNotOptimize(m.row(0));
    }
}
BENCHMARK(BM_LoadMergedSplit)->Unit(benchmark::kMillisecond);

void BM_LoadMergedWhole(benchmark::State& state) {
    const auto& path = merged_file();
    zark::ChannelMatrix m;
    m.allocate(kPoints);
    for (auto _ : state) {
        zark::RawHeader h;
        std::string message;
        const bool ok = zark::read_raw_header(path, h, message) &&
                        zark::read_raw_points(path, h, 0, kPoints, m, nullptr, message);
        if (!ok) state.SkipWithError(message.c_str());
        benchmark::DoNotOptimize(m.row(0));
    }
}
BENCHMARK(BM_LoadMergedWhole)->Unit(benchmark::kMillisecond);

// The temporary files go with the process.
struct RemoveFiles {
    ~RemoveFiles() {
        std::error_code ec;
        std::filesystem::remove(temp_file("_plain.raw"), ec);
        std::filesystem::remove(temp_file("_merged.raw"), ec);
    }
} remove_files;

}  // namespace
