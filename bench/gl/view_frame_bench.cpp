// Frame time of the 3D view, offscreen: the empty frame and a frame with 18
// instance frames, each as a ratio to a minimal frame (glClear and swap) on
// the same surface (x_clear_and_swap, see frame_pairs.h).
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "frame_pairs.h"
#include "gl/osmesa_surface.h"
#include "platform/gl_surface.h"
#include "core/controls_record.h"
#include "view3d/gl/view_renderer.h"

namespace {

constexpr int kWidth = 1111;
constexpr int kHeight = 500;

// The offscreen surface of the gl test tier, at the view's default size.
class OffscreenSurface : public zark::gltest::OsMesaSurface {
public:
    OffscreenSurface() : OsMesaSurface(kWidth, kHeight) {}
};

// A function-local static, so all three benchmarks draw on one offscreen surface that is built on
// first use and kept until exit; the ratios are then taken against frames on that same surface.
OffscreenSurface& surface() {
    static OffscreenSurface s;
    return s;
}

zark::FrameInputs frame_inputs() {
    // The controls are static so that the pointer stored in in.controls stays valid after this
    // returns; every call points at the same object.
    static zark::CONTROLS controls;
    zark::FrameInputs in;
    in.width = kWidth;
    in.height = kHeight;
    in.instance_system = true;
    in.background_mode = 1;
    in.controls = &controls;
    return in;
}

void BM_MinimalClearAndSwap(benchmark::State& state) {
    OffscreenSurface& s = surface();
    // If the context cannot be made current, the benchmark is skipped rather than timing clears on
    // no surface.
    if (!s.make_current()) {
        state.SkipWithError("no offscreen context");
        return;
    }
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 0.5f);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        s.swap_buffers();
    }
}
BENCHMARK(BM_MinimalClearAndSwap)->Unit(benchmark::kMicrosecond);

void BM_EmptyViewFrame(benchmark::State& state) {
    zark::COpenGL view(surface(), kWidth, kHeight);
    if (!view.usable()) {
        state.SkipWithError("no offscreen context");
        return;
    }
    const zark::FrameInputs in = frame_inputs();
    auto frame = [&] {
        view.Render_new_viz(in);
        view.SwapOpenGLBuffers();
    };
    // The loop times the frames; the ratio below is taken after it, outside the timed loop, from
    // the same frame lambda.
    for (auto _ : state) frame();
    zark::bench::put_frame_ratio(state, surface(), kWidth, kHeight, frame);
}
BENCHMARK(BM_EmptyViewFrame)->Unit(benchmark::kMicrosecond);

void BM_EighteenInstanceFrames(benchmark::State& state) {
    zark::COpenGL view(surface(), kWidth, kHeight);
    if (!view.usable()) {
        state.SkipWithError("no offscreen context");
        return;
    }
    std::array<zark::Visualisation, 18> viz{};
    // Each vis_type 0..17 is used once, laid out as 6 columns by 3 rows: x runs from -3.0 to 3.0
    // in steps of 1.2, and y is -1, 0 or 1. For example, i = 7 gives x = -1.8 and y = 0.
    for (int i = 0; i < 18; ++i) {
        viz[i].vis_type = i % 18;
        viz[i].screen_pos_x = -3.0f + (i % 6) * 1.2f;
        viz[i].screen_pos_y = -1.0f + (i / 6) * 1.0f;
    }
    zark::FrameInputs in = frame_inputs();
    in.instances = viz;
    in.engaged = 1;
    auto frame = [&] {
        view.Render_new_viz(in);
        view.SwapOpenGLBuffers();
    };
    for (auto _ : state) frame();
    zark::bench::put_frame_ratio(state, surface(), kWidth, kHeight, frame);
}
BENCHMARK(BM_EighteenInstanceFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Initialize takes the benchmark library's own flags out of argc and argv before any benchmark
    // runs.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
