// The heading pass (heading, pitch, roll and angular velocity by the
// quaternion algorithm) over a 1,000,000-point split, against the numpy model
// of the same formulas (tests/reference/heading_reference.py) run on the same
// rows in the same invocation. Counters, all times per pass in ms:
//   pass_ms, numpy_ms, x_faster_than_numpy: the whole pass, the model's best
//     computation of the same four channels (file reading excluded), ratio;
//   hpr_ms, numpy_hpr_ms, x_hpr: heading, pitch and roll alone; in the pass
//     that is the whole pass less a pass that only applies a heading offset
//     (offset_only_ms, which keeps the angular velocity and the rest);
//   numpy_av_ms: the model's angular velocity;
//   follow_ups_ms: the smoothed pitch, roll and heading, the Kalman heading
//     and AAV that the pass also writes and the model does not compute;
//     same_channels_ms and x_same_channels compare the pass less them (the
//     four channels the model computes) with the model.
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
#include <unistd.h>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "orientation/angle_smoothing.h"
#include "orientation/heading.h"
#include "orientation/state.h"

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

// The numpy model's best times of one computation over the same rows.
NumpyTimes numpy_ms() {
    const auto dir = std::filesystem::temp_directory_path() / ("zark_heading_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto in = dir / "in.bin", out = dir / "out.bin";
    {
        std::ofstream f(in, std::ios::binary);
        const auto count = static_cast<std::int32_t>(kPoints);
        f.write(reinterpret_cast<const char*>(&count), 4);
        for (int c : kInputRows) f.write(reinterpret_cast<const char*>(graph_data.row(c)), kPoints * 4);
    }
    const std::string cmd = std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR +
                            "/tests/reference/heading_reference.py " + in.string() + " " + out.string() +
                            " step=" + std::to_string(angular_velocity_stepping_slider_val) +
                            " edge=" + std::to_string(heading_edge_band()) + " repeat=5";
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
    std::filesystem::remove_all(dir);
    return ms;
}

// Best of `runs` timings of the follow-ups the pass runs after its own four
// channels (smoothing, Kalman heading, AAV), in ms.
double best_follow_ups_ms(int runs) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = Clock::now();
        smooth_pitch_roll_heading(heading_or_magnetometry_present);
        calculate_aav();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(graph_data.row(ch::heading));
    }
    return best;
}

// Best of `runs` timings of one call of calculate_magnetic_heading, in ms;
// `recompute` false applies only the heading offset.
double best_pass_ms(bool recompute, int runs) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        magnetic_heading_correction = !recompute;
        const auto t0 = Clock::now();
        calculate_magnetic_heading();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(graph_data.row(ch::heading));
    }
    return best;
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
    // Best-of figures for the split of the pass and the model's times, taken
    // once: the benchmark calls this function again as it settles the
    // number of iterations.
    struct Figures {
        double best_pass, offset_only, follow_ups;
        NumpyTimes numpy;
    };
    static const Figures f = [] {
        Figures r{best_pass_ms(true, 10), best_pass_ms(false, 10), best_follow_ups_ms(10), numpy_ms()};
        if (r.numpy.all > 0 && r.numpy.hpr > 0) {
            const double hpr = r.best_pass - r.offset_only;
            const double same = r.best_pass - r.follow_ups;
            std::printf("per %lld points, best of runs: the four channels the model computes %.1f ms (numpy %.1f ms, "
                        "%.2fx); the follow-ups the model does not compute %.1f ms\n",
                        static_cast<long long>(kPoints), same, r.numpy.all, r.numpy.all / same, r.follow_ups);
            std::printf("per %lld points, best of runs: pass %.1f ms (numpy %.1f ms, %.2fx); heading, pitch and "
                        "roll %.1f ms (numpy %.1f ms, %.2fx); offset-only pass %.1f ms (numpy angular velocity "
                        "%.1f ms)\n",
                        static_cast<long long>(kPoints), r.best_pass, r.numpy.all, r.numpy.all / r.best_pass, hpr,
                        r.numpy.hpr, r.numpy.hpr / hpr, r.offset_only, r.numpy.av);
        }
        return r;
    }();
    if (f.numpy.all <= 0 || f.numpy.hpr <= 0) {
        state.SkipWithError("the numpy reference (/usr/bin/python3 with numpy) could not be run");
        return;
    }
    const double hpr = f.best_pass - f.offset_only;
    state.counters["pass_ms"] = pass;
    state.counters["numpy_ms"] = f.numpy.all;
    state.counters["x_faster_than_numpy"] = f.numpy.all / f.best_pass;
    state.counters["offset_only_ms"] = f.offset_only;
    state.counters["hpr_ms"] = hpr;
    state.counters["numpy_hpr_ms"] = f.numpy.hpr;
    state.counters["x_hpr"] = f.numpy.hpr / hpr;
    state.counters["numpy_av_ms"] = f.numpy.av;
    state.counters["follow_ups_ms"] = f.follow_ups;
    state.counters["same_channels_ms"] = f.best_pass - f.follow_ups;
    state.counters["x_same_channels"] = f.numpy.all / (f.best_pass - f.follow_ups);
}
BENCHMARK(BM_HeadingPassAgainstNumpy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
