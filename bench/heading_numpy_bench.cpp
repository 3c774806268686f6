// The heading pass (heading, pitch, roll and angular velocity by the
// quaternion algorithm) over a 1,000,000-point split, against the numpy model
// of the same formulas (tests/reference/heading_reference.py) run on the same
// rows in the same invocation. Counters, all times per pass in ms:
//   pass_ms, numpy_ms, x_faster_than_numpy: the whole pass, the model's
//     computation of the same four channels (file reading excluded), ratio;
//   hpr_ms, numpy_hpr_ms, x_hpr: heading, pitch and roll alone, by the
//     pass's own code and by the model;
//   numpy_av_ms: the model's angular velocity;
//   follow_ups_ms: the smoothed pitch, roll and heading, the Kalman heading
//     and AAV that the pass also writes and the model does not compute;
//   same_channels_ms, x_same_channels: the four channels the model computes,
//     by the pass's own code without those follow-ups, against the model.
// Each of these is timed on its own (never as a difference of two times).
// Every ratio comes from 7 rounds that time the model and the pass back to
// back, alternating which runs first: the counter is the median of the
// rounds' ratios, with _low and _high their lowest and highest; the times are
// the rounds' medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "orientation/angle_smoothing.h"
#include "orientation/heading.h"
#include "orientation/state.h"
#include "paired.h"

namespace {

using namespace zark;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kPoints = 1'000'000;
constexpr int kInputRows[] = {130, 131, 132, ch::mag_smoothed_x, ch::mag_smoothed_y, ch::mag_smoothed_z,
                              ch::heading_smoothed, ch::pitch_smoothed};

// A logger turning, pitching and rolling through every orientation, with
// noise and heave.
void load_split() {
    graph_data.release();
    graph_data.allocate(kPoints);
    target_events = kPoints;
    std::mt19937 gen(8);
    std::normal_distribution<double> noise(0.0, 0.02);
    for (std::int64_t i = 0; i < kPoints; ++i) {
        const double t = static_cast<double>(i);
        const double psi = t / 300.0, theta = 1.4 * std::sin(t / 170.0), phi = 3.0 * std::sin(t / 410.0);
        const double cps = std::cos(psi), sps = std::sin(psi), ct = std::cos(theta), st = std::sin(theta);
        const double cf = std::cos(phi), sf = std::sin(phi);
        const double R[3][3] = {{cps * ct, cps * st * sf - sps * cf, cps * st * cf + sps * sf},
                                {sps * ct, sps * st * sf + cps * cf, sps * st * cf - cps * sf},
                                {-st, ct * sf, ct * cf}};
        const double heave = 1.0 + 0.3 * std::sin(t / 7.0);
        for (int k = 0; k < 3; ++k) {
            const double sign = k == 1 ? -1.0 : 1.0;  // the sensor's y axis points left
            const double acc = -R[2][k] * heave * sign + noise(gen);
            const double mag = (0.5 * R[0][k] + 0.87 * R[2][k]) * sign + noise(gen);
            graph_data.set(130 + k, i, static_cast<std::int32_t>(acc * 4096.0));
            graph_data.set(ch::mag_smoothed_x + k, i, static_cast<std::int32_t>(mag * 4096.0 * 8));
        }
        graph_data.set(ch::heading_smoothed, i, static_cast<std::int32_t>(std::fmod(t * 0.7, 360.0) * 4096));
        graph_data.set(ch::pitch_smoothed, i, static_cast<std::int32_t>(80 * std::sin(t / 90.0) * 500));
    }
    orientation_controls.compass_heading_acc_smoothing_slider = 20;
    lq = true;
}

struct NumpyTimes {
    double all = -1, hpr = -1, av = -1;  // ms; negative when the model could not be run
};

// The rows the model reads, written once to `in` for every round.
void write_model_input(const std::filesystem::path& in) {
    std::ofstream f(in, std::ios::binary);
    const auto count = static_cast<std::int32_t>(kPoints);
    f.write(reinterpret_cast<const char*>(&count), 4);
    for (int c : kInputRows) f.write(reinterpret_cast<const char*>(graph_data.row(c)), kPoints * 4);
}

// The numpy model's best of three computations over the rows in `in` (its
// own timing: the interpreter's start and the file reading left out).
NumpyTimes numpy_ms(const std::filesystem::path& in, const std::filesystem::path& out) {
    const std::string cmd = std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR +
                            "/tests/reference/heading_reference.py " + in.string() + " " + out.string() +
                            " step=" + std::to_string(angular_velocity_stepping_slider_val) +
                            " edge=" + std::to_string(heading_edge_band()) + " repeat=3";
    NumpyTimes ms;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, p)) {
            std::sscanf(line, "compute_ms=%lf", &ms.all);
            std::sscanf(line, "hpr_ms=%lf", &ms.hpr);
            std::sscanf(line, "av_ms=%lf", &ms.av);
        }
        if (::pclose(p) != 0) ms = {};
    }
    return ms;
}

// The follow-ups the pass runs after its own four channels (smoothing, Kalman
// heading, AAV), in ms.
double follow_ups_ms() {
    const auto t0 = Clock::now();
    smooth_pitch_roll_heading(heading_or_magnetometry_present);
    calculate_aav();
    benchmark::DoNotOptimize(graph_data.row(ch::heading));
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// One call of calculate_magnetic_heading (the heading worked out again), in ms.
double pass_ms() {
    magnetic_heading_correction = false;
    const auto t0 = Clock::now();
    calculate_magnetic_heading();
    benchmark::DoNotOptimize(graph_data.row(ch::heading));
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The pass's heading, pitch and roll alone, in ms.
double hpr_ms() {
    const auto t0 = Clock::now();
    compute_heading_pitch_roll_alone();
    benchmark::DoNotOptimize(graph_data.row(ch::heading));
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The four channels the model computes (heading, pitch, roll and the angular
// velocity), worked out by the pass's own code without its follow-ups, in ms.
double same_channels_ms() {
    const auto t0 = Clock::now();
    compute_heading_pitch_roll_alone();
    compute_angular_velocity_alone();
    benchmark::DoNotOptimize(graph_data.row(ch::angular_velocity));
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The times of one round, taken back to back: each side's best of three
// runs (the model's figure is its own best of three).
struct Round {
    double pass = 0, hpr = 0, same = 0, follow_ups = 0;
    NumpyTimes numpy;
};

template <typename F>
double best_of_three(F&& f) {
    double best = f();
    for (int k = 1; k < 3; ++k) best = std::min(best, f());
    return best;
}

// Rounds alternating which side runs first; each ratio below is the median of
// the rounds' own ratios.
struct Figures {
    std::vector<Round> rounds;
    bool model_ran = true;
};

Figures measure_rounds(int count) {
    const auto dir = std::filesystem::temp_directory_path() / ("zark_heading_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto in = dir / "in.bin", out = dir / "out.bin";
    write_model_input(in);
    pass_ms();  // the offsets and smoothed rows the parts below read
    Figures f;
    for (int r = 0; r < count; ++r) {
        Round round;
        if (r % 2 == 0) round.numpy = numpy_ms(in, out);
        // Every figure is timed as it stands, never as a difference of two
        // times (a small difference of two noisy times once gave -12447x
        // and 20727x).
        round.pass = best_of_three([] { return pass_ms(); });
        round.hpr = best_of_three(hpr_ms);
        round.same = best_of_three(same_channels_ms);
        round.follow_ups = best_of_three(follow_ups_ms);
        if (r % 2 == 1) round.numpy = numpy_ms(in, out);
        if (round.numpy.all <= 0 || round.numpy.hpr <= 0) f.model_ran = false;
        f.rounds.push_back(round);
    }
    std::filesystem::remove_all(dir);
    return f;
}

// Median, lowest and highest over the rounds of the ratio of the model's
// time to the pass's, each taken within one round.
template <typename Num, typename Den>
bench::PairedRatio spread(const std::vector<Round>& rounds, Num num, Den den) {
    std::vector<double> v;
    for (const Round& r : rounds)
        if (den(r) > 0) v.push_back(num(r) / den(r));
    bench::PairedRatio s;
    s.rounds = static_cast<int>(v.size());
    if (v.empty()) return s;
    s.median = bench::median_of(v);
    s.low = *std::min_element(v.begin(), v.end());
    s.high = *std::max_element(v.begin(), v.end());
    return s;
}

void put(benchmark::State& state, const std::string& name, const bench::PairedRatio& s) {
    state.counters[name] = s.median;
    state.counters[name + "_low"] = s.low;
    state.counters[name + "_high"] = s.high;
}

void BM_HeadingPassAgainstNumpy(benchmark::State& state) {
    load_split();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        magnetic_heading_correction = false;
        calculate_magnetic_heading();
        total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(graph_data.row(ch::heading));
    }
    const double pass = total / static_cast<double>(state.iterations());
    // The paired rounds are taken once: the benchmark calls this function
    // again as it settles the number of iterations.
    static const Figures f = measure_rounds(7);
    if (!f.model_ran) {
        state.SkipWithError("the numpy reference (/usr/bin/python3 with numpy) could not be run");
        return;
    }
    const auto& rs = f.rounds;
    auto med = [&](auto field) {
        std::vector<double> v;
        for (const Round& r : rs) v.push_back(field(r));
        return bench::median_of(v);
    };
    const auto whole = spread(rs, [](const Round& r) { return r.numpy.all; }, [](const Round& r) { return r.pass; });
    const auto hpr = spread(rs, [](const Round& r) { return r.numpy.hpr; }, [](const Round& r) { return r.hpr; });
    const auto same = spread(rs, [](const Round& r) { return r.numpy.all; }, [](const Round& r) { return r.same; });
    state.counters["pass_ms"] = pass;
    state.counters["numpy_ms"] = med([](const Round& r) { return r.numpy.all; });
    put(state, "x_faster_than_numpy", whole);
    state.counters["hpr_ms"] = med([](const Round& r) { return r.hpr; });
    state.counters["numpy_hpr_ms"] = med([](const Round& r) { return r.numpy.hpr; });
    put(state, "x_hpr", hpr);
    state.counters["numpy_av_ms"] = med([](const Round& r) { return r.numpy.av; });
    state.counters["follow_ups_ms"] = med([](const Round& r) { return r.follow_ups; });
    state.counters["same_channels_ms"] = med([](const Round& r) { return r.same; });
    put(state, "x_same_channels", same);
}
BENCHMARK(BM_HeadingPassAgainstNumpy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
