// The per-point loops of the acceleration's channels, PPAM and its input
// over 1,000,000 points on one thread in the widest registers the processor
// has, each as a ratio to the same loop in the basic registers in the same
// run (counter "x_basic_registers": below 1 is faster). All give the same
// values.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "channels/dynamic_acceleration_lanes.h"
#include "paired.h"

namespace {

using namespace zark;
using Clock = std::chrono::steady_clock;

// kPoints is the row length and kRun the run handed to each loop call: 1,000,000 points make 976
// full runs of 1024 and one last run of 576.
constexpr std::int64_t kPoints = 1'000'000;
constexpr std::int64_t kRun = 1024;  // points per call, as the passes hand them over

// A logger shaking about 1 g, in channel values, and room for every output.
struct Rows {
    // Six input rows and ten output rows; every output row is written by at least one loop and
    // reused between loops, so no loop allocates while timed.
    std::vector<std::int32_t> in[6];
    std::vector<std::int32_t> out[10];
    std::vector<std::int64_t> sums;
    std::vector<double> x;
    Rows() {
        std::mt19937 gen(3);
        std::normal_distribution<double> shake(0, 1500);
        for (int k = 0; k < 6; ++k) {
            in[k].resize(kPoints);
            // Each point is Gaussian noise with a spread of 1500; rows 2 and 5, the third of each
            // triple, are offset by 4096 and the others are centred on zero.
            for (auto& v : in[k]) v = static_cast<std::int32_t>((k % 3 == 2 ? 4096 : 0) + shake(gen));
        }
        for (auto& o : out) o.resize(kPoints);
        sums.resize(kPoints);
        // Each sum is 80 times its point in row 0, the same 80 that family passes as its width.
        for (std::int64_t i = 0; i < kPoints; ++i) sums[static_cast<std::size_t>(i)] = 80 * std::int64_t{in[0][static_cast<std::size_t>(i)]};
        x.resize(kPoints);
        // x is row 1 divided by 500; ppam reads it as its second input and scaled writes its
        // output over it.
        for (std::int64_t i = 0; i < kPoints; ++i) x[static_cast<std::size_t>(i)] = in[1][static_cast<std::size_t>(i)] / 500.0;
    }
};

// The rows are built on the first call only; BM_Lanes calls this before timing, so building the
// million-point rows never falls inside a measured run.
Rows& rows() {
    static Rows r;
    return r;
}

// The whole row in runs of kRun points.
template <typename Loop>
double seconds_of(Loop&& loop, AccelerationLanes lanes) {
    const auto t0 = Clock::now();
    // The end is clipped with min, so the last call covers 999,424 to 1,000,000; ClobberMemory
    // keeps the loops' stores from being dropped.
    for (std::int64_t b = 0; b < kPoints; b += kRun) loop(b, std::min(kPoints, b + kRun), lanes);
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

template <typename Loop>
void BM_Lanes(benchmark::State& state, Loop loop) {
    rows();
    zark::bench::RoundRatios pairs;
    for (auto _ : state) {
        // The basic run goes before the widest one when base_first is true, else after it; only
        // the widest time is reported as the iteration time, and the basic time only feeds the
        // ratio.
        const bool base_first = pairs.base_first();
        double basic = base_first ? seconds_of(loop, AccelerationLanes::basic) : 0.0;
        const double s = seconds_of(loop, AccelerationLanes::widest);
        if (!base_first) basic = seconds_of(loop, AccelerationLanes::basic);
        state.SetIterationTime(s);
        pairs.add(s, basic);
    }
    pairs.put(state, "x_basic_registers");
}

void family(std::int64_t b, std::int64_t e, AccelerationLanes lanes) {
    Rows& r = rows();
    // The acceleration rows are whole rows indexed by b to e; outputs 0–2 take the dynamic values,
    // 3–5 the squares and 6–9 the four single rows; all weights are 1.
    VedbaFamilyRows f{};
    for (int k = 0; k < 3; ++k) {
        f.acc[k] = r.in[k].data();
        f.dynamic[k] = r.out[k].data();
        f.squared[k] = r.out[3 + k].data();
        f.vedba_weight[k] = f.odba_weight[k] = f.vesba_weight[k] = 1.0f;
    }
    f.vedba = r.out[6].data();
    f.odba = r.out[7].data();
    f.vesba = r.out[8].data();
    f.animal_g = r.out[9].data();
    f.width = 80.0f;
    f.narrow_window = true;
    // Unlike the row pointers, the sums start at b, and the same sum row serves all three axes.
    const std::int64_t* const sums[3] = {r.sums.data() + b, r.sums.data() + b, r.sums.data() + b};
    vedba_family_points(f, b, e, sums, lanes);
}

void vector_sums(std::int64_t b, std::int64_t e, AccelerationLanes lanes) {
    Rows& r = rows();
    const VectorSumRows v{{r.in[0].data(), r.in[1].data(), r.in[2].data()},
                          {r.in[3].data(), r.in[4].data(), r.in[5].data()},
                          r.out[0].data(),
                          r.out[1].data(),
                          r.out[2].data(),
                          r.out[3].data(),
                          {1.0, 1.0, 1.0}};
    vector_sum_points(v, b, e, lanes);
}

void window_sums(std::int64_t b, std::int64_t e, AccelerationLanes lanes) {
    Rows& r = rows();
    // The slide reads the point 41 back, so it starts no earlier than point 41. The first run
    // covers 41 to 1023 (983 points) and every later run is whole.
    const std::int64_t from = std::max<std::int64_t>(b, 41);
    if (from < e) slide_window_sum(e - from, r.in[0].data() + from, r.in[0].data() + from - 41, 0, r.sums.data() + from, lanes);
}

// The count and every row pointer are shifted to the run's start b.
void ppam(std::int64_t b, std::int64_t e, AccelerationLanes lanes) {
    Rows& r = rows();
    ppam_points(e - b, r.in[0].data() + b, r.x.data() + b, PpamSettings{-20, 0.25, 0.001, -0.02, 0.3, 1.5},
                r.out[0].data() + b, lanes);
}

void scaled(std::int64_t b, std::int64_t e, AccelerationLanes lanes) {
    Rows& r = rows();
    scaled_row(e - b, r.in[0].data() + b, -1.0, 500.0, r.x.data() + b, lanes);
}

}  // namespace

// Each loop gets ten iterations in manual time, the widest registers' seconds, shown in
// milliseconds.
BENCHMARK_CAPTURE(BM_Lanes, scaled_row, scaled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_Lanes, vedba_family, family)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_Lanes, vector_sums, vector_sums)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_Lanes, window_sums, window_sums)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_Lanes, ppam, ppam)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
