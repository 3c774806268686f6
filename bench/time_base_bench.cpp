// Time offsets and time correction over a whole 10,000,000-point recording.
// Both are one calendar computation per data point, so their cost does not
// grow with the size of the shift or the time between correction points: an
// offset of one second and one of 30 days cost the same. Baseline in the same
// run: one plain pass over the six planes of the table (read, add, write).
// Each benchmark reports ratio_to_baseline = its time / the baseline's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "import/state.h"
#include "import/time_base.h"
#include "import/time_base_correction.h"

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

// Median time of the baseline pass, measured once per run.
double baseline_seconds() {
    static const double s = [] {
        std::vector<std::int16_t>& t = plain_planes();
        std::vector<double> times;
        for (int k = 0; k < 7; ++k) times.push_back(seconds_of([&] { plain_pass(t, k % 2 == 0 ? 1 : -1); }));
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }();
    return s;
}

void report(benchmark::State& state, double total_seconds, std::int64_t runs) {
    state.counters["ratio_to_baseline"] = total_seconds / static_cast<double>(runs) / baseline_seconds();
    state.counters["points"] = static_cast<double>(kPoints);
}

void BM_Baseline_PlainTablePass(benchmark::State& state) {
    std::vector<std::int16_t>& t = plain_planes();
    double total = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        total += seconds_of([&] { plain_pass(t, runs % 2 == 0 ? 1 : -1); });
        ++runs;
    }
    report(state, total, runs);
}

// Offset of the whole recording by state.range(0) seconds (back and forth).
void BM_OffsetWholeRecording(benchmark::State& state) {
    zark::DayCounterTable& t = recording();
    const std::int64_t shift = state.range(0);
    double total = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        total += seconds_of([&] { zark::offset_table_time(t, runs % 2 == 0 ? shift : -shift); });
        ++runs;
    }
    report(state, total, runs);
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
    double total = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        total += seconds_of([&] { zark::apply_correction_points(t, p); });
        ++runs;
    }
    report(state, total, runs);
}

}  // namespace

BENCHMARK(BM_Baseline_PlainTablePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetWholeRecording)->Arg(1)->Arg(30LL * 86400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorrectionWholeRecording)->Unit(benchmark::kMillisecond);
