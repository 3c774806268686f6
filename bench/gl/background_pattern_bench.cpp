// The view's hexagon background pattern: a whole frame of the view with the
// pattern on (nothing else shown) against its floor, a frame that only clears
// and draws the pattern's segments once from one client array at the same
// line width. The counter x_one_array_draw is the median of paired rounds'
// ratios (frame / floor); the pattern adds nothing per frame beyond that draw
// (its arrays are built once), so the ratio stays near 1.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>

#include "../paired.h"
#include "gl/osmesa_surface.h"
#include "core/controls_record.h"
#include "view3d/gl/mag_wizard_gl.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/state.h"

namespace {

constexpr int kWidth = 1111;
constexpr int kHeight = 500;

zark::gltest::OsMesaSurface& pattern_surface() {
    static zark::gltest::OsMesaSurface s(kWidth, kHeight);
    return s;
}

void BM_HexagonPatternFrameVsOneArrayDraw(benchmark::State& state) {
    auto& surface = pattern_surface();
    zark::COpenGL view(surface, kWidth, kHeight);
    if (!view.usable()) {
        state.SkipWithError("no offscreen context");
        return;
    }
    static zark::CONTROLS controls;
    zark::FrameInputs in;
    in.width = kWidth;
    in.height = kHeight;
    in.instance_system = true;
    in.controls = &controls;
    const std::int32_t mode_was = zark::which_3d_bkgd_enabled;
    zark::which_3d_bkgd_enabled = 1;
    zark::which_3d_bkgd_enabled_first = 0;
    in.background_mode = 1;
    std::int64_t segments = 0;
    const float* edges = zark::hexagon_pattern_vertices(false, &segments);

    auto frame = [&] {
        view.Render_new_viz(in);
        view.SwapOpenGLBuffers();
    };
    auto floor_frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(0, 0, -10);
        glColor3f(0.24f, 0.15f, 0.09f);
        glLineWidth(5.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, edges);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(segments * 2));
        glDisableClientState(GL_VERTEX_ARRAY);
        glLineWidth(1.0f);
        surface.swap_buffers();
    };
    for (auto _ : state) frame();
    const zark::bench::PairedRatio p = zark::bench::paired_ratio(
        7,
        [&] {
            const auto t = std::chrono::steady_clock::now();
            for (int k = 0; k < 3; ++k) frame();
            return zark::bench::seconds_since(t);
        },
        [&] {
            const auto t = std::chrono::steady_clock::now();
            for (int k = 0; k < 3; ++k) floor_frame();
            return zark::bench::seconds_since(t);
        });
    state.counters["x_one_array_draw"] = p.median;
    state.counters["x_one_array_draw_low"] = p.low;
    state.counters["x_one_array_draw_high"] = p.high;
    state.counters["segments"] = static_cast<double>(segments);
    zark::which_3d_bkgd_enabled = mode_was;
}
BENCHMARK(BM_HexagonPatternFrameVsOneArrayDraw)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
