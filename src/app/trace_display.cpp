#include "app/trace_display.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/control_store.h"
#include "core/display_state.h"
#include "core/state.h"
#include "core/text_number.h"
#include "display2d/state.h"
#include "display2d/trace_raster.h"
#include "display2d/window_sync.h"
#include "import/state.h"
#include "loop/state.h"
#include "platform/image_window.h"
#include "ui/control_table.h"
#include "vis/state.h"

namespace zark {
namespace {

int size_from_box(const ControlStore& c, std::string_view name, int fallback) {
    if (!c.has(name)) return fallback;
    const std::optional<double> v = parse_number(c.text(name));
    if (!v || !std::isfinite(*v)) return fallback;
    return static_cast<int>(std::clamp(std::trunc(*v), 1.0, 8192.0));
}

}  // namespace

void make_trace_images_for_load(const ControlStore& controls) {
    image_width = size_from_box(controls, "width_textbox", 1000);
    image_height = size_from_box(controls, "height_textbox", 600);
    make_trace_images(image_width, image_height);
}

void redraw_2d_traces(ControlStore& controls, bool full) {
    TraceImages& images = trace_images();
    if (images.image1.empty()) make_trace_images(image_width, image_height);
    TraceSettings& s = trace_settings();
    read_trace_settings(controls, s);
    s.thickness = std::max(1, thickness_value);
    s.white_background = white_background_val != 0;
    s.fly_wire_loaded = fly_wire_loaded != 0;
    s.left_white_line = values_slider_value;
    s.right_white_line = values2_slider_value;
    // The behavioural cascade: any instance filtering by it marks its points;
    // the engaged instance's state is marked on its own.
    s.cascade_marks = false;
    s.cascade_mask = 0;
    for (int i = 0; i < myVizCreated && i < kMaxVisualisations; ++i) {
        const Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (!v.vis_active || !v.cascade_filter_on) continue;
        s.cascade_marks = true;
        if (i == which_3d_engaged && v.cascade_address > 0) s.cascade_mask = static_cast<std::uint64_t>(v.cascade_address);
    }
    // A change the loop counts as display-only (a scale, an offset, the grids,
    // a trace box) still changes what the images hold: they are painted again
    // whenever a setting differs from the last painting. A move of the white
    // lines alone keeps them and only makes the overlay copy again.
    // The white lines, the window's own bars and the read-outs follow the
    // lines and the window, not the painting settings: they are left out.
    static std::unordered_map<std::string, int> painted_with;
    std::unordered_map<std::string, int> now = s.values;
    for (const char* moving : {"values_slider", "values2_slider", "values_slider_max", "values2_slider_max"})
        now.erase(moving);
    static const std::vector<std::string> window_and_read_outs = [] {
        std::vector<std::string> names;
        for (const ControlRow& row : control_table()) {
            if (row.page != "tab_2d_window" && row.page != "tab_2d_read_outs") continue;
            names.emplace_back(row.name);
            names.push_back(std::string(row.name) + "_max");
        }
        return names;
    }();
    for (const std::string& name : window_and_read_outs) now.erase(name);
    if (!full && now != painted_with) {
        full = true;
        clear_trace_images(false, s.white_background);
    }
    if (full) painted_with = std::move(now);
    const std::int64_t left = Left_extreme_value, right = Right_extreme_value;
    draw_2d_traces(images, s, full);
    // The averaging display pulls the window in where its columns' windows
    // would pass the split's ends: the bars follow.
    if (Left_extreme_value != left || Right_extreme_value != right) slider_bars_follow_window(controls);
    // "Zoom to whitelines delta" sets the zoom width.
    if (controls.has("zoom_panel_zoom_slider") && s.get("zoom_panel_zoom_slider") != controls.value("zoom_panel_zoom_slider"))
        controls.set_value_and_snapshot("zoom_panel_zoom_slider", s.get("zoom_panel_zoom_slider"));
}

void clear_2d_traces(bool black) { clear_trace_images(black, white_background_val != 0); }

void service_trace_windows(ImageWindows* windows, bool display_2d_traces) {
    if (!windows) return;
    const cv::Mat& fly = trace_images().flywire;
    if (fly_wire_loaded && display_2d_traces && !fly.empty() && fly.type() == CV_8UC3) {
        windows->show(kFlyWireWindow, bgr_image_of(fly));
    } else if (windows->is_open(kFlyWireWindow)) {
        windows->close(kFlyWireWindow);
    }
}

}  // namespace zark
