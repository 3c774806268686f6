// Heading, pitch and roll of 1,000,000 points by the quaternion algorithm on
// one thread, in the lanes of each width of registers, against a baseline of
// one plain pass that reads the same six input rows and writes the three
// output rows (so the figures read as multiples of moving the rows' bytes).
// The readings are noise over the whole sensor range, as in the load
// benchmark's recording: every point takes its own branch of each arc
// tangent and of the quaternion's formula.
//
// Then the passes over the smoothed heading and pitch that a recording
// carrying its own heading runs (AAV and the angular velocity) over noisy
// rows, on every thread, with the process's CPU time per pass beside the
// wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <random>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "orientation/heading.h"
#include "orientation/heading_lanes.h"
#include "orientation/state.h"
#include "paired.h"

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
    zark::bench::RoundRatios pairs;
    for (auto _ : state) {
        const bool base_first = pairs.base_first();
        double plain_seconds = 0.0;
        state.PauseTiming();
        if (base_first) plain_seconds = plain_pass_seconds(plain);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        zark::quaternion_hpr_lanes(rows, 0, kPoints, 2.5, -1.0, out.heading.data(), out.pitch.data(), out.roll.data(),
                                   out.ok.data(), width);
        benchmark::DoNotOptimize(out.roll.data());
        const double t = seconds_of(t0);
        state.SetIterationTime(t);
        state.PauseTiming();
        if (!base_first) plain_seconds = plain_pass_seconds(plain);
        state.ResumeTiming();
        pairs.add(t, plain_seconds);
    }
    pairs.put(state, "ratio_to_plain");
}
BENCHMARK(BM_HeadingPitchRollInLanes)->Arg(2)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Smoothed heading over the whole circle and pitch over +-90 degrees, noise
// from point to point, in a split of kPoints points.
void load_noisy_smoothed_rows() {
    using namespace zark;
    if (graph_data.points() != kPoints) graph_data.allocate(kPoints);
    target_events = kPoints;
    std::mt19937 gen(29);
    std::uniform_int_distribution<std::int32_t> heading(0, 360 * 4096 - 1), pitch(-45000, 45000);
    for (std::int64_t i = 0; i < kPoints; ++i) {
        graph_data.set(ch::heading_smoothed, i, heading(gen));
        graph_data.set(ch::pitch_smoothed, i, pitch(gen));
        graph_data.set(ch::roll_smoothed, i, pitch(gen));
    }
}

void BM_AavAndAngularVelocityOfNoisyRows(benchmark::State& state) {
    load_noisy_smoothed_rows();
    zark::do_not_calc_heading = true;
    zark::angular_velocity_stepping_slider_val = static_cast<int>(state.range(0));
    const std::int32_t* h = zark::graph_data.row(zark::ch::heading_smoothed);
    const std::int32_t* p = zark::graph_data.row(zark::ch::pitch_smoothed);
    std::vector<std::int32_t> plain_out(kPoints);
    double cpu_seconds = 0.0;
    zark::bench::RoundRatios pairs;
    const auto plain_pass = [&] {
        const auto p0 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < plain_out.size(); ++i) plain_out[i] = h[i] - p[i];
        benchmark::DoNotOptimize(plain_out.data());
        return seconds_of(p0);
    };
    for (auto _ : state) {
        const bool base_first = pairs.base_first();
        double plain_seconds = 0.0;
        state.PauseTiming();
        if (base_first) plain_seconds = plain_pass();
        state.ResumeTiming();
        const double c0 = process_cpu_seconds();
        const auto t0 = std::chrono::steady_clock::now();
        zark::calculate_magnetic_heading();
        const double t = seconds_of(t0);
        cpu_seconds += process_cpu_seconds() - c0;
        state.SetIterationTime(t);
        state.PauseTiming();
        if (!base_first) plain_seconds = plain_pass();
        state.ResumeTiming();
        pairs.add(t, plain_seconds);
    }
    zark::do_not_calc_heading = false;
    const auto runs = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu_seconds / runs * 1e3;
    pairs.put(state, "ratio_to_plain");
}
BENCHMARK(BM_AavAndAngularVelocityOfNoisyRows)->Arg(100)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
