// A dead-reckoning frame with every layer the instance can draw from its
// build (track, shadow, curtain, height graph, grid and labels, compass
// ring, backing plates, floor mosaic, ground grid, scale bar) against a frame
// of the same instance drawing only its track (one client-array call), on
// the same offscreen surface, in alternated pairs (see paired.h). Goal: the
// full frame within 1.5 times the track's. The costly layers are also timed
// one at a time with the track (x_with_shadow, x_with_curtain,
// x_with_height_graph, each against the track alone), to show which adds
// what. The layers keep what they worked out for the view's transform, so
// x_turning times both frames with the view turned a little before each:
// the frame of a user turning the view.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "gl/osmesa_surface.h"
#include "../paired.h"
#include "view3d/gl/view_renderer.h"
#include "vis/dead_reckoning.h"

namespace {

constexpr int kWidth = 1111;
constexpr int kHeight = 500;
class DrSurface : public zark::gltest::OsMesaSurface {
public:
    DrSurface() : OsMesaSurface(kWidth, kHeight) {}
};

void BM_DeadReckoningFrameEveryLayer(benchmark::State& state) {
    static DrSurface surface;
    zark::COpenGL view(surface, kWidth, kHeight);
    if (!view.usable()) {
        state.SkipWithError("no offscreen context");
        return;
    }
    // A diving loop of the benchmark's number of data points.
    const std::int64_t kPoints = state.range(0);
    std::vector<std::int32_t> vedba(kPoints, 4096), heading(kPoints), pressure(kPoints);
    for (std::int64_t i = 0; i < kPoints; ++i) {
        heading[i] = static_cast<std::int32_t>(std::lround(720.0 * i / kPoints * 4096)) % (360 * 4096);
        pressure[i] = static_cast<std::int32_t>(100000000 + 20000000 * std::sin(6 * std::numbers::pi * i / kPoints));
    }
    zark::DrInputs in;
    in.channels.points = kPoints;
    in.channels.vedba_smoothed = vedba.data();
    in.channels.heading = heading.data();
    in.channels.pressure = pressure.data();
    in.start = 0;
    in.stop = kPoints - 1;
    zark::DrSettings every;
    every.dynamic_speed.fill(false);
    every.coefficient.fill(0.1);
    every.graph_mode = 1;
    every.solid_grid = every.ground_grid = true;
    zark::DrSettings track_only = every;
    track_only.scale_bar = track_only.shadow = track_only.long_lat_labels = track_only.vector_ring = false;
    track_only.backing = track_only.solid_grid = track_only.ground_grid = false;
    track_only.stack_display = 0;
    track_only.graph_mode = 0;

    std::array<zark::Visualisation, 1> viz{};
    zark::Visualisation& v = viz[0];
    v.vis_type = 11;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    v.point_size = 2;
    v.dr = every;
    v.dr_built = zark::build_dead_reckoning(in, every);
    // The same build drawn both ways: only the frame's layers differ.
    zark::FrameInputs frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.instance_system = true;
    frame.instances = viz;
    const auto timed = [&](const zark::DrSettings& s) {
        v.dr.scale_bar = s.scale_bar, v.dr.shadow = s.shadow, v.dr.long_lat_labels = s.long_lat_labels;
        v.dr.vector_ring = s.vector_ring, v.dr.backing = s.backing, v.dr.solid_grid = s.solid_grid;
        v.dr.ground_grid = s.ground_grid, v.dr.stack_display = s.stack_display, v.dr.graph_mode = s.graph_mode;
        const auto t0 = std::chrono::steady_clock::now();
        view.Render_new_viz(frame);
        glFinish();
        const double seconds = zark::bench::seconds_since(t0);
        view.SwapOpenGLBuffers();
        return seconds;
    };
    for (auto _ : state) timed(every);
    const zark::bench::PairedRatio p =
        zark::bench::paired_ratio(20, [&] { return timed(every); }, [&] { return timed(track_only); });
    zark::bench::put_ratio(state, "x_track_only", p);
    zark::DrSettings with_shadow = track_only, with_curtain = track_only, with_graph = track_only;
    with_shadow.shadow = true;
    with_curtain.stack_display = every.stack_display;
    with_graph.graph_mode = every.graph_mode;
    const auto layer = [&](const char* name, const zark::DrSettings& s) {
        zark::bench::put_ratio(state, name,
                               zark::bench::paired_ratio(10, [&] { return timed(s); }, [&] { return timed(track_only); }));
    };
    std::array<float, 16> turned{};
    int turns = 0;
    const auto turning = [&](const zark::DrSettings& s) {
        // A turn about z of a tenth of a degree more than the last frame's.
        const double a = 0.1 * std::numbers::pi / 180 * ++turns;
        turned = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0, 0,
                  -static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        v.view_rotation = turned;
        return timed(s);
    };
    zark::bench::put_ratio(state, "x_turning",
                           zark::bench::paired_ratio(10, [&] { return turning(every); }, [&] { return turning(track_only); }));
    v.view_rotation = std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    layer("x_with_shadow", with_shadow);
    layer("x_with_curtain", with_curtain);
    layer("x_with_height_graph", with_graph);
    state.counters["points"] = static_cast<double>(v.dr_built.point_count);
}
BENCHMARK(BM_DeadReckoningFrameEveryLayer)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
