// One pass of the animated change over 18 gliding instances holding
// 1,000,000 points between them, against a plain blend of as many values
// written out as one loop in the same run (paired rounds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "paired.h"
#include "vis/state.h"
#include "vis/transitions.h"

namespace {

constexpr int kInstances = 18;
constexpr std::int64_t kPoints = 1000000;

double seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_TransitionPass_18Instances_1M_VersusPlainBlend(benchmark::State& state) {
    // Integer division gives 55,555 points per instance, so the 18 instances hold 999,990 points
    // rather than exactly 1,000,000.
    const std::int64_t each = kPoints / kInstances;
    // Three values per point: 166,665 per instance and 2,999,970 in all, the same count the plain
    // blend uses below.
    const auto values = static_cast<std::size_t>(3 * each);
    zark::myVizCreated = kInstances;
    for (int i = 0; i < kInstances; ++i) {
        zark::Visualisation& v = zark::myViz[static_cast<std::size_t>(i)];
        // Each instance starts from a default Visualisation before its buffers are filled, so
        // nothing from an earlier benchmark carries into the pass.
        v = zark::Visualisation{};
        v.vis_type = 2;
        v.vis_active = true;
        v.point_count = static_cast<std::int32_t>(each);
        v.buffers.points.assign(values, 0.0);
        v.buffers.temp_origin.assign(values, 0.0f);
        v.buffers.temp_points.resize(values);
        for (std::size_t k = 0; k < values; ++k) {
            // Origin and target use repeating patterns of 97 and 89 steps; the plain arrays below
            // fill with the same patterns.
            v.buffers.temp_origin[k] = static_cast<float>(k % 97) * 0.01f;
            v.buffers.temp_points[k] = static_cast<float>(k % 89) * -0.01f;
        }
    }
    // The plain blend: the same values in one set of arrays.
    const std::size_t total = values * kInstances;
    std::vector<double> drawn(total);
    std::vector<float> origin(total), target(total);
    for (std::size_t k = 0; k < total; ++k) {
        origin[k] = static_cast<float>(k % 97) * 0.01f;
        target[k] = static_cast<float>(k % 89) * -0.01f;
    }
    for (auto _ : state) {
        // Fifteen paired rounds, each timing one transition pass against one plain blend; with
        // Iterations(1) this body runs once.
        const auto p = zark::bench::paired_ratio(
            15,
            [&] {
                // Progress is set back to 40 before every timed pass, so each round starts from
                // the same progress whatever the previous pass left.
                for (int i = 0; i < kInstances; ++i) zark::myViz[static_cast<std::size_t>(i)].transition_progress = 40;
                const auto t0 = std::chrono::steady_clock::now();
                zark::check_3d_transitions();
                const double s = seconds(t0);
                benchmark::DoNotOptimize(zark::myViz[0].buffers.points.data());
                return s;
            },
            [&] {
                const auto t0 = std::chrono::steady_clock::now();
                // The weight for step 45 is computed inside the timed section, then each drawn
                // value is w times the origin plus (1 − w) times the target.
                const double w = zark::transition_weight(45), u = 1.0 - w;
                for (std::size_t k = 0; k < total; ++k) drawn[k] = w * origin[k] + u * target[k];
                const double s = seconds(t0);
                benchmark::DoNotOptimize(drawn.data());
                return s;
            });
        zark::bench::put_ratio(state, "transition_over_plain_blend", p);
    }
    // Clearing the instances and their count afterwards keeps later benchmarks from seeing 18
    // active instances.
    for (int i = 0; i < kInstances; ++i) zark::myViz[static_cast<std::size_t>(i)] = zark::Visualisation{};
    zark::myVizCreated = 0;
}
BENCHMARK(BM_TransitionPass_18Instances_1M_VersusPlainBlend)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
