// Heading, pitch and roll of 1,000,000 points by the quaternion algorithm on
// one thread, in the lanes of each width of registers, against a baseline of
// one plain pass that reads the same six input rows and writes the three
// output rows (so the figures read as multiples of moving the rows' bytes).
// The readings are noise over the whole sensor range, as in the load
// benchmark's recording: every point takes its own branch of each arc
// tangent and of the quaternion's formula.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "orientation/heading_lanes.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;

struct Inputs {
    std::vector<std::int32_t> mag[3], acc[3];
};

const Inputs& inputs() {
    static const Inputs in = [] {
        Inputs r;
        std::mt19937 gen(17);
        std::uniform_int_distribution<std::int32_t> reading(-32768, 32767);
        for (auto* rows : {r.mag, r.acc})
            for (int k = 0; k < 3; ++k) {
                rows[k].resize(kPoints);
                for (auto& v : rows[k]) v = reading(gen);
            }
        return r;
    }();
    return in;
}

zark::QuaternionRows rows_of(const Inputs& in) {
    zark::QuaternionRows r{};
    for (int k = 0; k < 3; ++k) {
        r.mag[k] = in.mag[k].data();
        r.mag_sign[k] = k == 1 ? -1.0f : 1.0f;
    }
    r.pitch_acc = in.acc[0].data();
    r.roll_acc = in.acc[1].data();
    r.third_acc = in.acc[2].data();
    r.pitch_sign = r.roll_sign = r.third_sign = 1.0f;
    r.acc_sum = in.acc[2].data();
    return r;
}

double seconds_of(const std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Outputs {
    std::vector<std::int32_t> heading = std::vector<std::int32_t>(kPoints), pitch = heading, roll = heading;
    std::vector<std::uint8_t> ok = std::vector<std::uint8_t>(kPoints);
};

// The rows read and written once, in seconds: the baseline for the ratios.
double plain_pass_seconds(Outputs& out) {
    const Inputs& in = inputs();
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < static_cast<std::size_t>(kPoints); ++i) {
        out.heading[i] = in.mag[0][i] + in.mag[1][i];
        out.pitch[i] = in.mag[2][i] + in.acc[0][i];
        out.roll[i] = in.acc[1][i] + in.acc[2][i];
        out.ok[i] = 1;
    }
    benchmark::DoNotOptimize(out.roll.data());
    return seconds_of(t0);
}

void BM_Baseline_PlainPassOverTheHeadingRows(benchmark::State& state) {
    Outputs out;
    for (auto _ : state) state.SetIterationTime(plain_pass_seconds(out));
}
BENCHMARK(BM_Baseline_PlainPassOverTheHeadingRows)->UseManualTime()->Unit(benchmark::kMillisecond);

// Arg: 2 for the widest registers, 1 for 256-bit ones at most, 0 for the basic ones.
void BM_HeadingPitchRollInLanes(benchmark::State& state) {
    const zark::LaneWidth width = state.range(0) == 2   ? zark::LaneWidth::widest
                                  : state.range(0) == 1 ? zark::LaneWidth::at_most_256
                                                        : zark::LaneWidth::basic;
    const zark::QuaternionRows rows = rows_of(inputs());
    Outputs out, plain;
    double lanes_seconds = 0.0, plain_seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        zark::quaternion_hpr_lanes(rows, 0, kPoints, 2.5, -1.0, out.heading.data(), out.pitch.data(), out.roll.data(),
                                   out.ok.data(), width);
        benchmark::DoNotOptimize(out.roll.data());
        const double t = seconds_of(t0);
        state.SetIterationTime(t);
        lanes_seconds += t;
        state.PauseTiming();
        plain_seconds += plain_pass_seconds(plain);
        state.ResumeTiming();
    }
    state.counters["ratio_to_plain"] = lanes_seconds / plain_seconds;
}
BENCHMARK(BM_HeadingPitchRollInLanes)->Arg(2)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
