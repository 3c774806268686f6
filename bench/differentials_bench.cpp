// Ten differential entries over a 1,000,000-point split against a plain pass
// over their sources (each source row read once, divided and stored as float).
// The goal: the differentials within 3x of the plain pass, in the same run.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "channels/differentials.h"
#include "core/channel_matrix.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;
// Plain channel sources (VeDBA, pressure, pitch, heading...) and one magnitude.
constexpr int kSources[] = {25, 23, 38, 42, 4, 6, 8, 26, 40, 0};

// The matrix is built once with seed 5, uniform from −40000 to 40000. A source code of 200 or more
// fills its three magnitude channels; any other code fills its own row, three times over.
const zark::ChannelMatrix& matrix() {
    static const zark::ChannelMatrix m = [] {
        zark::ChannelMatrix x;
        x.allocate(kPoints);
        std::mt19937 gen(5);
        std::uniform_int_distribution<std::int32_t> d(-40000, 40000);
        for (int s : kSources) {
            const auto& src = zark::differential_sources()[static_cast<std::size_t>(s)];
            const auto chans = src.code >= 200 ? zark::differential_magnitude_channels(src.code)
                                               : std::array<int, 3>{src.code, src.code, src.code};
            for (int c : chans) {
                std::int32_t* r = x.row(c);
                for (std::int64_t i = 0; i < kPoints; ++i) r[i] = d(gen);
            }
        }
        return x;
    }();
    return m;
}

// Each source gets one entry, with ranges 2 to 11 in the order of kSources.
std::vector<zark::DifferentialEntry> entries() {
    std::vector<zark::DifferentialEntry> e;
    int range = 2;
    for (int s : kSources) {
        zark::DifferentialEntry x;
        x.source_index = s;
        x.range = range++;
        e.push_back(x);
    }
    return e;
}

// The baseline reads row 0 for a magnitude source and its own row for any other. It divides in
// double and stores floats, one block of kPoints per source at offset k×kPoints.
void BM_Baseline_PlainPassOverSources(benchmark::State& state) {
    const auto& m = matrix();
    std::vector<float> rows(std::size(kSources) * kPoints);
    for (auto _ : state) {
        std::size_t k = 0;
        for (int s : kSources) {
            const auto& src = zark::differential_sources()[static_cast<std::size_t>(s)];
            const int code = src.code >= 200 ? 0 : src.code;
            const std::int32_t* r = m.row(code);
            const double div = src.divisor;
            float* out = rows.data() + k++ * kPoints;
            for (std::int64_t i = 0; i < kPoints; ++i) out[i] = static_cast<float>(r[i] / div);
        }
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_Baseline_PlainPassOverSources)->Unit(benchmark::kMillisecond);

void BM_TenDifferentialEntries(benchmark::State& state) {
    const auto& m = matrix();
    const auto e = entries();
    std::vector<float> rows;
    for (auto _ : state) {
        // rows starts empty and the same vector is passed to every iteration.
        zark::process_differentials(m, kPoints, e, 1, nullptr, rows);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_TenDifferentialEntries)->Unit(benchmark::kMillisecond);

}  // namespace
