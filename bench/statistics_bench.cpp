// Whole-recording statistics of one 1,000,000-point split (100 Hz from
// 10:00:00.000, medians off): every per-minute (argument 1) or hourly
// (argument 0) block reduced over the 36 channels of the table. The baseline
// is a plain summing pass over the same 36 channels and every point, run
// beside it in paired rounds; the goal is a ratio of at most 3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "core/channel_matrix.h"
#include "export/statistics.h"
#include "paired.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;
constexpr int kRate = 100;

const zark::ChannelMatrix& split() {
    static const zark::ChannelMatrix m = [] {
        zark::ChannelMatrix x;
        x.allocate(kPoints);
        const auto table = zark::statistics_channels();
        for (std::int64_t i = 0; i < kPoints; ++i) {
            const std::int64_t s = 10 * 3600 + i / kRate;
            x.set(40, i, static_cast<std::int32_t>((i % kRate) * 1000 / kRate));
            x.set(10, i, static_cast<std::int32_t>(s % 60));
            x.set(11, i, static_cast<std::int32_t>(s / 60 % 60));
            x.set(12, i, static_cast<std::int32_t>(s / 3600 % 24));
            x.set(17, i, 14);
            x.set(58, i, 3);
            x.set(59, i, 2024);
            for (std::size_t k = 0; k < table.size(); ++k) {
                const double w = std::sin(0.001 * static_cast<double>(i) * static_cast<double>(k + 1));
                std::int32_t v = static_cast<std::int32_t>(40000.0 * w);
                if (table[k].angle == zark::AngleKind::heading)
                    v = static_cast<std::int32_t>(std::fmod(360.0 + 30.0 * w, 360.0) * 4096.0);
                else if (table[k].angle == zark::AngleKind::tilt)
                    v = static_cast<std::int32_t>(60.0 * w * 500.0);
                x.set(table[k].channel, i, v);
            }
        }
        return x;
    }();
    return m;
}

double seconds_of_statistics(bool per_minute) {
    zark::StatisticsStore store;
    store.clear(per_minute);
    const auto t0 = std::chrono::steady_clock::now();
    zark::all_file_stats_data_collection(split(), kPoints, 0, {}, false, store);
    const double s = zark::bench::seconds_since(t0);
    benchmark::DoNotOptimize(store.entries.data());
    return s;
}

double seconds_of_summing() {
    const auto t0 = std::chrono::steady_clock::now();
    std::int64_t total = 0;
    for (const zark::StatisticsChannel& c : zark::statistics_channels()) {
        const std::int32_t* row = split().row(c.channel);
        std::int64_t sum = 0;
        for (std::int64_t i = 0; i < kPoints; ++i) sum += row[i];
        total += sum;
    }
    benchmark::DoNotOptimize(total);
    return zark::bench::seconds_since(t0);
}

// Argument: 1 per minute, 0 hourly.
void BM_StatisticsOfOneSplit(benchmark::State& state) {
    const bool per_minute = state.range(0) != 0;
    split();
    seconds_of_statistics(per_minute);  // the kept sine tables, as after the first split of a run
    for (auto _ : state) benchmark::DoNotOptimize(seconds_of_statistics(per_minute));
    const auto p = zark::bench::paired_ratio(
        9, [&] { return seconds_of_statistics(per_minute); }, [] { return seconds_of_summing(); });
    zark::bench::put_ratio(state, "x_summing_pass", p);
}
BENCHMARK(BM_StatisticsOfOneSplit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
