// The overlay's cost: a frame of 18 XYZ dot plots of 10,000 points each with
// their colour bars and title labels, the help list and the three Marked
// Event pies, as a ratio to the same frame without the overlay
// (x_without_overlay; goal within 1.5).
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>

#include "../paired.h"
#include "gl/osmesa_surface.h"
#include "core/controls_record.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace {

constexpr int kWidth = 1111;
constexpr int kHeight = 500;
constexpr std::int32_t kPoints = 10000;

// One flag drives every overlay switch, the process-wide ones and each plot's colour bar and
// label, so the two frames of a pair differ only in the overlay; apply must run before each batch,
// since batches alternate.
struct OverlaySwitches {
    bool on = false;
    void apply(std::array<zark::Visualisation, 18>& viz) const {
        zark::which_3d_show_3d_help = on ? 1 : 0;
        zark::show_marked_events_pie_charts = on ? 1 : 0;
        zark::pie_full = on ? 1 : 0;
        zark::show_marked_events_pie_charts_full_data = on ? 1 : 0;
        zark::pie_full_data_processed = on ? 1 : 0;
        for (zark::Visualisation& v : viz) {
            v.colour_bar_shown = on;
            v.label_shown = on;
        }
    }
};

void BM_OverlayFrameAgainstTheSameFrameWithout(benchmark::State& state) {
    zark::gltest::OsMesaSurface surface(kWidth, kHeight);
    zark::COpenGL view(surface, kWidth, kHeight);
    if (!view.usable()) {
        state.SkipWithError("no offscreen context");
        return;
    }
    std::array<zark::Visualisation, 18> viz{};
    // Six plots to a row over three rows: plot 7 sits at x = -3 + 1 * 1.2 = -1.8, y = -1 + 1 * 1.0
    // = 0.
    for (int i = 0; i < 18; ++i) {
        viz[static_cast<std::size_t>(i)].vis_type = 2;
        viz[static_cast<std::size_t>(i)].vis_name = "XYZ";
        viz[static_cast<std::size_t>(i)].vis_ident = i + 1;
        viz[static_cast<std::size_t>(i)].colour_by_channel = true;
        viz[static_cast<std::size_t>(i)].screen_pos_x = -3.0f + static_cast<float>(i % 6) * 1.2f;
        viz[static_cast<std::size_t>(i)].screen_pos_y = -1.0f + static_cast<float>(i / 6) * 1.0f;
        zark::Visualisation& v = viz[static_cast<std::size_t>(i)];
        v.vis_active = true;
        v.vis_scale = 0.4f;
        // Three coordinates and four colour components per point; point_count below must agree
        // with these sizes.
        v.buffers.points.resize(3 * static_cast<std::size_t>(kPoints));
        v.buffers.colours.resize(4 * static_cast<std::size_t>(kPoints));
        for (std::size_t k = 0; k < static_cast<std::size_t>(kPoints); ++k) {
            // Offsetting t by the plot's index gives each of the 18 plots its own curve, with t
            // running from i to i + 9.999 over the 10,000 points.
            const double t = static_cast<double>(k) * 0.001 + i;
            v.buffers.points[3 * k] = 0.5 * std::sin(t * 7);
            v.buffers.points[3 * k + 1] = 0.5 * std::cos(t * 5);
            v.buffers.points[3 * k + 2] = 0.5 * std::sin(t * 3);
            // The first colour component ramps from 0 to 0.999 and starts again every 1,000
            // points.
            v.buffers.colours[4 * k] = static_cast<float>(k % 1000) / 1000.0f;
            v.buffers.colours[4 * k + 1] = 0.5f;
            v.buffers.colours[4 * k + 2] = 1.0f;
            v.buffers.colours[4 * k + 3] = 0.5f;
        }
        v.point_count = kPoints;
    }
    // Pies of four, two and all ten values.
    zark::pie_i = {2500, 2500, 0, 2500, 0, 2500, 0, 0, 0, 0};
    zark::piet_i = {5000, 0, 0, 0, 0, 0, 0, 0, 0, 5000};
    zark::piet_i_ad = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    static zark::CONTROLS controls;
    zark::FrameInputs in;
    in.width = kWidth;
    in.height = kHeight;
    in.instance_system = true;
    in.background_mode = 1;
    in.controls = &controls;
    in.instances = viz;
    // The switches are set before the clock starts, so a batch's time holds only its n rendered
    // and swapped frames.
    auto frames = [&](bool overlay, int n) {
        OverlaySwitches{overlay}.apply(viz);
        const auto t = std::chrono::steady_clock::now();
        for (int k = 0; k < n; ++k) {
            view.Render_new_viz(in);
            view.SwapOpenGLBuffers();
        }
        return zark::bench::seconds_since(t);
    };
    // The benchmark's own iterations draw single overlay frames untimed; the ratio is measured
    // once afterwards.
    for (auto _ : state) frames(true, 1);
    // Nine rounds, each pairing five frames with the overlay against five without, on the same
    // view and plots.
    const zark::bench::PairedRatio p =
        zark::bench::paired_ratio(9, [&] { return frames(true, 5); }, [&] { return frames(false, 5); });
    // The overlay switches are process-wide, so they are turned off here and not left on for later
    // benchmarks.
    OverlaySwitches{false}.apply(viz);
    state.counters["x_without_overlay"] = p.median;
    state.counters["x_without_overlay_low"] = p.low;
    state.counters["x_without_overlay_high"] = p.high;
    // Each side's batch time is divided by its 5 frames: a batch of 0.01 s gives 2,000
    // microseconds a frame.
    state.counters["frame_us"] = p.work_s / 5 * 1e6;
    state.counters["without_overlay_us"] = p.base_s / 5 * 1e6;
}
BENCHMARK(BM_OverlayFrameAgainstTheSameFrameWithout)->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace
