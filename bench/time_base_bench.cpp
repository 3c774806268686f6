// Time offsets and time correction over a whole 10,000,000-point recording.
// Both are one calendar computation per data point, so their cost does not
// grow with the size of the shift or the time between correction points: an
// offset of one second and one of 30 days cost the same. Baseline in the same
// run: one plain pass over the six planes of the table (read, add, write).
// Each benchmark reports ratio_to_baseline: every run is paired with a
// baseline pass right before or after it (alternating), and the counter is
// the median of the pairs' ratios (_low, _high beside it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "import/state.h"
#include "import/time_base.h"
#include "import/time_base_correction.h"
#include "paired.h"

namespace {

constexpr std::int64_t kPoints = 10'000'000;
constexpr std::int64_t kPerSecond = 40;

zark::DayCounterTable& recording() {
    static const bool ready = [] {
        zark::DayCounterTable::Builder b;
        const zark::calendar::DateTime start{2024, 2, 20, 6, 0, 0};
        for (std::int64_t i = 0; i < kPoints; ++i)
            b.append(zark::day_values_of(zark::calendar::add_seconds(start, i / kPerSecond)));
        zark::day_counter_info = b.finish();
        return true;
    }();
    (void)ready;
    return zark::day_counter_info;
}

// The baseline: one pass over six planes of 16-bit values per point.
std::vector<std::int16_t>& plain_planes() {
    static std::vector<std::int16_t> planes = recording().to_planes();
    return planes;
}

void plain_pass(std::vector<std::int16_t>& planes, std::int16_t add) {
    for (std::int16_t& v : planes) v = static_cast<std::int16_t>(v + add);
}

double seconds_of(auto&& work) {
    const auto a = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// Times `work` (one run, in seconds) paired with one baseline pass, the
// baseline first in even runs; keeps the pair's ratio.
struct Pairs {
    std::vector<double> ratios;
    std::int64_t runs = 0;
    template <typename Work>
    double time(Work&& work) {
        std::vector<std::int16_t>& t = plain_planes();
        const std::int16_t add = runs % 2 == 0 ? 1 : -1;
        double w = 0, b = 0;
        if (runs % 2 == 0) {
            b = seconds_of([&] { plain_pass(t, add); });
            w = work();
        } else {
            w = work();
            b = seconds_of([&] { plain_pass(t, add); });
        }
        ++runs;
        ratios.push_back(w / b);
        return w;
    }
};

void report(benchmark::State& state, const Pairs& pairs) {
    state.counters["ratio_to_baseline"] = zark::bench::median_of(pairs.ratios);
    state.counters["ratio_to_baseline_low"] = *std::min_element(pairs.ratios.begin(), pairs.ratios.end());
    state.counters["ratio_to_baseline_high"] = *std::max_element(pairs.ratios.begin(), pairs.ratios.end());
    state.counters["points"] = static_cast<double>(kPoints);
}

void BM_Baseline_PlainTablePass(benchmark::State& state) {
    std::vector<std::int16_t> t = plain_planes();  // a copy, so both sides pass over planes of their own
    Pairs pairs;
    std::int64_t runs = 0;
    for (auto _ : state) {
        pairs.time([&] { return seconds_of([&] { plain_pass(t, runs % 2 == 0 ? 1 : -1); }); });
        ++runs;
    }
    report(state, pairs);
}

// Offset of the whole recording by state.range(0) seconds (back and forth).
void BM_OffsetWholeRecording(benchmark::State& state) {
    zark::DayCounterTable& t = recording();
    const std::int64_t shift = state.range(0);
    Pairs pairs;
    std::int64_t runs = 0;
    for (auto _ : state) {
        pairs.time([&] { return seconds_of([&] { zark::offset_table_time(t, runs % 2 == 0 ? shift : -shift); }); });
        ++runs;
    }
    report(state, pairs);
}

// Correction from three points spread over the recording, extrapolated at both ends.
void BM_CorrectionWholeRecording(benchmark::State& state) {
    zark::DayCounterTable& t = recording();
    zark::time_correction_points p;
    p.point_count = 3;
    const std::int64_t events[] = {1'000'000, 5'000'000, 9'000'000};
    for (int i = 0; i < 3; ++i) {
        p.point_event[i] = static_cast<std::int32_t>(events[i]);
        p.point_day[i] = 1 + 10 * i;
        p.point_month[i] = 3;
        p.point_year[i] = 2024;
        p.point_hour[i] = 6;
    }
    p.extrapolate_before = p.extrapolate_after = true;
    Pairs pairs;
    for (auto _ : state) pairs.time([&] { return seconds_of([&] { zark::apply_correction_points(t, p); }); });
    report(state, pairs);
}

}  // namespace

BENCHMARK(BM_Baseline_PlainTablePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetWholeRecording)->Arg(1)->Arg(30LL * 86400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorrectionWholeRecording)->Unit(benchmark::kMillisecond);
