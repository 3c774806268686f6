// Synchronising 20,000 GPS fixes (one every 2 s) with a split of 1,000,000
// data points at 25 Hz, against a baseline measured in the same run: one plain
// pass reading the four date and time channels (13, 17, 58, 59) that the sync
// compares. Goal: the sync within 3x of the baseline. The sync also writes
// ten channels over the whole split; a second baseline clears those ten
// channels alone, the floor that memory bandwidth sets for any sync.
//
// The presence histogram between two data points, which the 3D view asks for
// on every mouse move, is timed for recordings of 1,000,000 and 10,000,000
// points with the same 20,000 matched fixes: its time must follow the fixes,
// not the points; the scan of a per-point fix-number array is the baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

#include "core/channel_matrix.h"
#include "gps/readers.h"
#include "gps/sync.h"

namespace {

constexpr std::int64_t kPoints = 1000000;
constexpr int kHz = 25;
constexpr int kFixes = 20000;

struct Recording {
    zark::ChannelMatrix m;
    zark::GpsFixes fixes;
    Recording() {
        m.allocate(kPoints);
        // From 00:00:00 on 12/08/2016: 40,000 seconds, into the next day.
        for (std::int64_t i = 0; i < kPoints; ++i) {
            const int s = static_cast<int>(i / kHz);
            m.set(13, i, s % 86400);
            m.set(17, i, 12 + s / 86400);
            m.set(58, i, 8);
            m.set(59, i, 2016);
        }
        std::ostringstream csv;
        for (int k = 0; k < kFixes; ++k) {
            const int s = 2 * k;
            csv << "12/08/2016," << s / 3600 << ':' << s / 60 % 60 << ':' << (s % 60 < 10 ? "0" : "") << s % 60 << ','
                << 51.5 + k * 1e-5 << ",-3.25," << 10 + k % 7 << '\n';
        }
        std::istringstream in(csv.str());
        fixes = zark::read_gps_csv(in).fixes;
    }
};

Recording& recording() {
    static Recording r;
    return r;
}

void BM_Baseline_PassOverDateChannels(benchmark::State& state) {
    const zark::ChannelMatrix& m = recording().m;
    const std::int32_t* sod = m.row(13);
    const std::int32_t* day = m.row(17);
    const std::int32_t* month = m.row(58);
    const std::int32_t* year = m.row(59);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::int64_t i = 0; i < kPoints; ++i)
            sum += ((static_cast<std::int64_t>(year[i]) * 13 + month[i]) * 32 + day[i]) * 86400 + sod[i];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Baseline_PassOverDateChannels)->Unit(benchmark::kMillisecond);

// The floor of any split sync: the ten GPS channels written once (cleared).
void BM_Baseline_ClearTheTenGpsChannels(benchmark::State& state) {
    zark::ChannelMatrix& m = recording().m;
    for (auto _ : state) {
        for (int c : zark::kGpsSyncChannels) std::fill(m.row(c), m.row(c) + kPoints, 0);
        benchmark::DoNotOptimize(m.row(18));
    }
}
BENCHMARK(BM_Baseline_ClearTheTenGpsChannels)->Unit(benchmark::kMillisecond);

void BM_SplitSync20000Fixes(benchmark::State& state) {
    Recording& r = recording();
    for (auto _ : state) {
        const zark::SplitSyncResult s = zark::sync_gps_channels(r.m, {0, kPoints}, r.fixes);
        if (s.new_fixes != kFixes) state.SkipWithError("not every fix was matched");
        benchmark::DoNotOptimize(s.last_fix);
    }
}
BENCHMARK(BM_SplitSync20000Fixes)->Unit(benchmark::kMillisecond);

// The whole-file sync of a recording of `points` points with the matched fixes spread over it.
zark::GpsFullSync full_sync_of(std::int64_t points) {
    zark::GpsFullSync s;
    s.total_points = points;
    for (int k = 0; k < kFixes; ++k) {
        s.points.push_back(points / kFixes * k);
        s.fixes.push_back(k + 1);
    }
    return s;
}

// The histogram of a window a tenth of the recording wide.
void BM_HistogramBetweenPerMouseMove(benchmark::State& state) {
    const zark::GpsFullSync s = full_sync_of(state.range(0));
    const std::int64_t start = state.range(0) / 3, stop = start + state.range(0) / 10;
    for (auto _ : state) benchmark::DoNotOptimize(zark::gps_full_sync_hist_between(s, start, stop));
}
BENCHMARK(BM_HistogramBetweenPerMouseMove)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond);

// Baseline: the same histogram by scanning a per-point fix-number array.
void BM_Baseline_HistogramByScanningPoints(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    const zark::GpsFullSync s = full_sync_of(n);
    std::vector<std::int32_t> number(static_cast<std::size_t>(n), 0);
    for (std::size_t k = 0; k < s.points.size(); ++k) number[static_cast<std::size_t>(s.points[k])] = s.fixes[k];
    const std::int64_t start = n / 3, stop = start + n / 10;
    for (auto _ : state) {
        std::array<std::int32_t, 400> hist{};
        for (std::int64_t i = start; i < stop; ++i)
            if (number[static_cast<std::size_t>(i)] > 0) ++hist[static_cast<std::size_t>((i - start) * 400 / (stop - start))];
        benchmark::DoNotOptimize(hist);
    }
}
BENCHMARK(BM_Baseline_HistogramByScanningPoints)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond);

}  // namespace
