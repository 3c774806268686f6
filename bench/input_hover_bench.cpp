// Pointer movement over a busy 3D view: 18 instances, one engaged with its
// menu and settings column, the 2D traces with their controls, the split
// navigator of a 20-split recording and the in-view panels open. One
// movement runs every hover test of the view (some 420 rectangle and
// distance tests). Baseline in the same run: 420 plain strict rectangle
// tests at the same pointer positions, the least such a pass can cost.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/display_state.h"
#include "core/state.h"
#include "view3d/control_places.h"
#include "core/controls_record.h"
#include "view3d/input_event.h"
#include "view3d/input_hover.h"
#include "view3d/input_reset.h"
#include "view3d/input_services.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace {

constexpr int kWidth = 1150, kHeight = 700;
constexpr int kPositions = 256;
constexpr int kBaselineTests = 420;

// Pointer positions spread over the whole view, the same for both runs.
const std::vector<zark::PixelPoint>& positions() {
    static const std::vector<zark::PixelPoint> p = [] {
        std::vector<zark::PixelPoint> v;
        for (int i = 0; i < kPositions; ++i)
            v.push_back({std::fmod(i * 37.3, kWidth), std::fmod(i * 23.9 + 11, kHeight)});
        return v;
    }();
    return p;
}

void busy_view() {
    using namespace zark;
    reset_input_globals();
    opengl_new_system_enable = true;
    opengl_3d_width_val = kWidth;
    opengl_3d_height_val = kHeight;
    InputServices& s = input_services();
    s.draw_frame = [] {};
    s.build_instance = [](int) { return true; };
    s.transmit = [](int) {};
    s.console = [](std::string_view) {};
    const ViewBox box = ViewBox::of(kWidth, kHeight);
    for (int i = 0; i < 18; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        v = Visualisation{};
        v.vis_type = i == 0 ? 2 : 1 + i % 17;
        v.vis_active = true;
        v.vis_ident = 1000 + i;
        v.screen_pos_x = static_cast<float>(-2.0 + (i % 6) * 0.8);
        v.screen_pos_y = static_cast<float>(-1.0 + (i / 6) * 0.9);
        v.vis_scale = 0.3f;
        v.sphere_scale = 1;
        v.screen_slot_x = static_cast<std::int32_t>(box.width / 2.0 + v.screen_pos_x * box.pixels_per_unit());
        v.screen_slot_y = static_cast<std::int32_t>(box.height / 2.0 - v.screen_pos_y * box.pixels_per_unit());
    }
    myVizCreated = 18;
    which_3d_engaged = 1;
    controls.settings_menu_shown = true;
    which_3d_show_2d_trace = 1;
    which_3d_2d_graphs_controls_locked = 1;
    _3d_2d_split_navigate_enabled = true;
    number_of_files = 20;
    buttons.diff_panel_open = true;
    buttons.bookmark_panel_open = true;
    controls.bookmark_panel_page = {true, false, false};
    which_3d_show_date_time_controls = 1;
}

void BM_HoverPass(benchmark::State& state) {
    busy_view();
    const auto& pts = positions();
    std::size_t k = 0;
    for (auto _ : state) {
        zark::InputEvent ev;
        ev.x = pts[k].x;
        ev.y = pts[k].y;
        zark::panel1_MouseMove(ev);
        benchmark::DoNotOptimize(zark::which_3d_selected);
        k = (k + 1) % pts.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HoverPass);

void BM_Baseline_PlainRectTests(benchmark::State& state) {
    // 420 rectangles spread over the view like the controls are.
    std::array<zark::PixelRect, kBaselineTests> rects{};
    for (int i = 0; i < kBaselineTests; ++i) {
        const double x = std::fmod(i * 53.1, kWidth), y = std::fmod(i * 29.7, kHeight);
        rects[static_cast<std::size_t>(i)] = zark::PixelRect{x, x + 60, y, y + 14};
    }
    const auto& pts = positions();
    std::size_t k = 0;
    for (auto _ : state) {
        int hits = 0;
        for (const zark::PixelRect& r : rects) hits += r.contains(pts[k].x, pts[k].y) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
        k = (k + 1) % pts.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Baseline_PlainRectTests);

}  // namespace
