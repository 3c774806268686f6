// Drawing an XYZ dot plot of 1,000,000 points offscreen from the instance's
// own buffers (client arrays: nothing is copied or allocated per frame).
// The frame time is given as a ratio to a minimal glClear+swap frame on the
// same surface (x_clear_and_swap, see frame_pairs.h).
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "frame_pairs.h"
#include "gl/osmesa_surface.h"
#include "platform/gl_surface.h"
#include "view3d/gl/view_renderer.h"

namespace {

constexpr int kWidth = 1111;
constexpr int kHeight = 500;
constexpr std::int32_t kPoints = 1000000;

// The offscreen surface of the gl test tier, at the view's default size.
class DotPlotSurface : public zark::gltest::OsMesaSurface {
public:
    DotPlotSurface() : OsMesaSurface(kWidth, kHeight) {}
};

void BM_DrawXyzDotPlot_1M(benchmark::State& state) {
    static DotPlotSurface surface;
    zark::COpenGL view(surface, kWidth, kHeight);
    if (!view.usable()) {
        state.SkipWithError("no offscreen context");
        return;
    }
    std::array<zark::Visualisation, 1> viz{};
    zark::Visualisation& v = viz[0];
    v.vis_type = 2;
    v.vis_active = true;
    v.vis_name = "XYZ";
    v.vis_scale = 1.0f;
    v.buffers.points.resize(3 * static_cast<std::size_t>(kPoints));
    v.buffers.colours.resize(4 * static_cast<std::size_t>(kPoints));
    for (std::int32_t i = 0; i < kPoints; ++i) {
        const double t = i * 0.0001;
        v.buffers.points[3 * i] = 0.5 * std::sin(t * 7);
        v.buffers.points[3 * i + 1] = 0.5 * std::cos(t * 5);
        v.buffers.points[3 * i + 2] = 0.5 * std::sin(t * 3);
        v.buffers.colours[4 * i] = static_cast<float>(i % 1000) / 1000.0f;
        v.buffers.colours[4 * i + 1] = 0.5f;
        v.buffers.colours[4 * i + 2] = 1.0f;
        v.buffers.colours[4 * i + 3] = 0.5f;
    }
    v.point_count = kPoints;
    zark::FrameInputs in;
    in.width = kWidth;
    in.height = kHeight;
    in.instance_system = true;
    in.instances = viz;
    auto frame = [&] {
        view.Render_new_viz(in);
        view.SwapOpenGLBuffers();
    };
    for (auto _ : state) frame();
    zark::bench::put_frame_ratio(state, surface, kWidth, kHeight, frame);
    state.counters["points"] = kPoints;
}
BENCHMARK(BM_DrawXyzDotPlot_1M)->Unit(benchmark::kMicrosecond);

}  // namespace
