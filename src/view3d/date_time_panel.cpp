#include "view3d/date_time_panel.h"

#include <algorithm>
#include <cmath>

#include "core/controls_record.h"
#include "core/display_state.h"
#include "import/state.h"
#include "import/time_base_correction.h"
#include "view3d/state.h"

namespace zark {

DateTimePanelLayout date_time_panel_layout(const DateTimePanelInputs& in) {
    DateTimePanelLayout out;
    const double size = kDateTimeTextSize;
    const double line = size * kGlyphCellHeight;
    const ViewRect& a = kTimingHistogramArea;
    const double left = kDateTimePanel.left() + 0.05, top = kDateTimePanel.top() - 0.05 - line;
    out.lines.push_back({"Date / Time correction", left, top, size});

    const int bins = static_cast<int>(std::min(in.counts.size(), in.heights.size()));
    const int first = std::clamp(in.first, 0, std::max(bins - 1, 0));
    const int last = std::clamp(in.last, first, std::max(bins - 1, 0));
    const bool counted = bins > 0 && in.counts[static_cast<std::size_t>(last)] > 0;
    if (counted) {
        const double width = 2 * a.hw / (last - first + 1);
        if (in.pointer_known && a.contains(in.pointer_x, in.pointer_y))
            out.hovered_bin = std::clamp(first + static_cast<int>((in.pointer_x - a.left()) / width), first, last);
        for (int k = first; k <= last; ++k) {
            const double h = 2 * a.hh * std::clamp(static_cast<double>(in.heights[static_cast<std::size_t>(k)]), 0.0, 1.0);
            if (h <= 0) continue;
            const double x0 = a.left() + (k - first) * width;
            out.bars.push_back({k, {x0 + width / 2, a.bottom() + h / 2, width / 2, h / 2}, k == out.hovered_bin});
        }
        out.lines.push_back({std::to_string(first), a.left(), a.bottom() - 0.02 - line, size});
        const std::string last_text = std::to_string(last);
        out.lines.push_back({last_text, a.right() - static_cast<double>(last_text.size()) * kGlyphAdvance * size,
                             a.bottom() - 0.02 - line, size});
    }
    out.lines.push_back({"Log frequency", a.left(), a.top() + 0.02, size});
    if (out.hovered_bin >= 0)
        out.lines.push_back({"Population: " + std::to_string(in.counts[static_cast<std::size_t>(out.hovered_bin)]),
                             a.left() + 0.45, a.top() + 0.02, size});

    // Captions of the fields, left of them (the fields are window rows).
    const double caption_x = 0.0;
    out.lines.push_back({"Date (DD/MM/YYYY)", caption_x, 0.125, size});
    out.lines.push_back({"Time (HH:MM:SS)", caption_x, 0.055, size});
    // The correction points, from the selected one.
    out.lines.push_back({"Correction points", caption_x, -0.05, size});
    const int n = static_cast<int>(in.points.size());
    const int from = std::clamp(in.selected_point, 0, std::max(n - 1, 0));
    for (int k = from, row = 0; k < n && row < kCorrectionRowsShown; ++k, ++row)
        out.lines.push_back({std::to_string(k + 1) + ": " + in.points[static_cast<std::size_t>(k)], caption_x,
                             -0.1 - row * line * 1.5, size});
    return out;
}

DateTimePanelInputs date_time_panel_inputs(int width, int height) {
    DateTimePanelInputs in;
    in.counts = controls.timing_histogram_counts;
    in.heights = controls.timing_histogram_values;
    in.first = controls.timing_histogram_first;
    in.last = controls.timing_histogram_last;
    const ViewBox box = ViewBox::of(width, height);
    in.pointer_known = true;
    in.pointer_x = box.view_x(send_mouseX);
    in.pointer_y = box.view_y(send_mouseY);
    const time_correction_points& p = time_Correction_Points;
    const int n = std::clamp(p.point_count, 0, kMaxTimeCorrectionPoints);
    for (int k = 0; k < n; ++k) in.points.push_back(p.point_label[static_cast<std::size_t>(k)]);
    in.selected_point = p.selected_point;
    return in;
}

void toggle_date_time_panel() {
    which_3d_show_date_time_controls = which_3d_show_date_time_controls ? 0 : 1;
    if (!which_3d_show_date_time_controls) return;
    for (bool* open : {&buttons.mag_panel_open, &buttons.io_panel_open, &buttons.diff_panel_open,
                       &buttons.bookmark_panel_open, &buttons.me_panel_open, &buttons.builder_panel_open})
        *open = false;
    full_file_timing_hist();
}

}  // namespace zark
