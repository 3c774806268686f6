// A frame's cost as a ratio to a minimal frame (glClear and swap) on the same
// surface, from paired batches alternated in one run: each round draws a
// batch of minimal frames and a batch of the measured frames back to back,
// the order swapped every round, and the counter x_clear_and_swap is the
// median of the rounds' ratios (_low and _high their extremes).
#pragma once

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "../paired.h"
#include "platform/gl_surface.h"

namespace zark::bench {

inline double clear_and_swap_seconds(GlSurface& surface, int width, int height, int frames) {
    if (!surface.make_current()) return 0;
    const auto t0 = std::chrono::steady_clock::now();
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0.5f);
    for (int k = 0; k < frames; ++k) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        surface.swap_buffers();
    }
    return seconds_since(t0);
}

// `frame` draws one measured frame (and swaps).
template <typename Frame>
void put_frame_ratio(benchmark::State& state, GlSurface& surface, int width, int height, Frame&& frame) {
    // Batches of about 20 ms of the measured frame, at least 3 frames.
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    const double one = std::max(seconds_since(t0), 1e-6);
    const int frames = std::clamp(static_cast<int>(0.02 / one), 3, 500);
    const PairedRatio p = paired_ratio(
        9,
        [&] {
            const auto t = std::chrono::steady_clock::now();
            for (int k = 0; k < frames; ++k) frame();
            return seconds_since(t);
        },
        [&] { return clear_and_swap_seconds(surface, width, height, frames); });
    state.counters["x_clear_and_swap"] = p.median;
    state.counters["x_clear_and_swap_low"] = p.low;
    state.counters["x_clear_and_swap_high"] = p.high;
    state.counters["frame_us"] = p.work_s / frames * 1e6;
    state.counters["clear_and_swap_us"] = p.base_s / frames * 1e6;
}

}  // namespace zark::bench
