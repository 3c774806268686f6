/*
 * Works out the date/time correction panel's text lines and histogram bars without drawing them.
 * date_time_panel_inputs gathers the record's histogram, the pointer place kept by the last hover
 * test and the correction-point labels. date_time_panel_layout turns those inputs into bars, bin
 * labels and captions. date_time_panel_hover stores the pointer in file-level globals and
 * recomputes the hovered bin. Layout and hover both use bin_range and bin_under_pointer, so they
 * agree on the bin under the pointer.
 */
#include "view3d/date_time_panel.h"

#include <algorithm>
#include <cmath>

#include "core/controls_record.h"
#include "core/display_state.h"
#include "import/state.h"
#include "import/time_base_correction.h"
#include "view3d/state.h"

namespace zark {

namespace {

// The histogram's bins held to the arrays: first … last, and whether the
// last holds a count (otherwise nothing was counted and nothing is drawn).
struct BinRange {
    int first = 0, last = 0;
    bool counted = false;
};

// Clamps to the shorter array: first into 0 … bins−1, last into first … bins−1, so last never
// precedes first. For example, 10 bins with first 3 and last 20 give 3 … 9. With no bins both are
// 0 and counted is false, so counts is never indexed.
BinRange bin_range(const DateTimePanelInputs& in) {
    const int bins = static_cast<int>(std::min(in.counts.size(), in.heights.size()));
    BinRange r;
    r.first = std::clamp(in.first, 0, std::max(bins - 1, 0));
    r.last = std::clamp(in.last, r.first, std::max(bins - 1, 0));
    r.counted = bins > 0 && in.counts[static_cast<std::size_t>(r.last)] > 0;
    return r;
}

// Splits the full width 2·hw evenly over the bins and maps the pointer's offset from the left edge
// to a bin, clamped so the right edge gives last. Returns −1 when nothing is counted or the
// pointer is unknown or outside the area.
int bin_under_pointer(const DateTimePanelInputs& in, const BinRange& r) {
    const ViewRect& a = kTimingHistogramArea;
    if (!r.counted || !in.pointer_known || !a.contains(in.pointer_x, in.pointer_y)) return -1;
    const double width = 2 * a.hw / (r.last - r.first + 1);
    return std::clamp(r.first + static_cast<int>((in.pointer_x - a.left()) / width), r.first, r.last);
}

// Pointer state left by the last date_time_panel_hover call, read by date_time_panel_inputs and
// date_time_hovered_bin.
bool g_pointer_known = false;
double g_pointer_x = 0, g_pointer_y = 0;
int g_hovered_bin = -1;

}  // namespace

DateTimePanelLayout date_time_panel_layout(const DateTimePanelInputs& in) {
    DateTimePanelLayout out;
    const double size = kDateTimeTextSize;
    const double line = size * kGlyphCellHeight;
    const ViewRect& a = kTimingHistogramArea;
    const double left = kDateTimePanel.left() + 0.05, top = kDateTimePanel.top() - 0.05 - line;
    out.lines.push_back({"Date / Time correction", left, top, size});

    const BinRange range = bin_range(in);
    const int first = range.first, last = range.last;
    if (range.counted) {
        const double width = 2 * a.hw / (last - first + 1);
        out.hovered_bin = bin_under_pointer(in, range);
        for (int k = first; k <= last; ++k) {
            // Heights are clamped to 0 … 1 and scaled to the full height 2·hh; a zero height gives
            // no bar.
            const double h = 2 * a.hh * std::clamp(static_cast<double>(in.heights[static_cast<std::size_t>(k)]), 0.0, 1.0);
            if (h <= 0) continue;
            const double x0 = a.left() + (k - first) * width;
            // The rect is held as centre and half sizes, so the bar stands on the area's bottom
            // edge.
            out.bars.push_back({k, {x0 + width / 2, a.bottom() + h / 2, width / 2, h / 2}, k == out.hovered_bin});
        }
        out.lines.push_back({std::to_string(first), a.left(), a.bottom() - 0.02 - line, size});
        const std::string last_text = std::to_string(last);
        // Right-aligns the last bin's number by its character count times the glyph advance at
        // this size.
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
    out.lines.push_back({"Datapoint / Totol datapoint", caption_x, -0.015, size});
    // The correction points, from the selected one.
    out.lines.push_back({"Correction points", caption_x, -0.085, size});
    const int n = static_cast<int>(in.points.size());
    // The list starts at the selected point, clamped into range, and shows at most
    // kCorrectionRowsShown rows, numbered from 1.
    const int from = std::clamp(in.selected_point, 0, std::max(n - 1, 0));
    for (int k = from, row = 0; k < n && row < kCorrectionRowsShown; ++k, ++row)
        out.lines.push_back({std::to_string(k + 1) + ": " + in.points[static_cast<std::size_t>(k)], caption_x,
                             -0.135 - row * line * 1.5, size});
    return out;
}

DateTimePanelInputs date_time_panel_inputs() {
    DateTimePanelInputs in;
    in.counts = controls.timing_histogram_counts;
    in.heights = controls.timing_histogram_values;
    in.first = controls.timing_histogram_first;
    in.last = controls.timing_histogram_last;
    in.pointer_known = g_pointer_known;
    in.pointer_x = g_pointer_x;
    in.pointer_y = g_pointer_y;
    const time_correction_points& p = time_Correction_Points;
    // Clamping keeps the label loop within 0 … kMaxTimeCorrectionPoints entries.
    const int n = std::clamp(p.point_count, 0, kMaxTimeCorrectionPoints);
    for (int k = 0; k < n; ++k) in.points.push_back(p.point_label[static_cast<std::size_t>(k)]);
    in.selected_point = p.selected_point;
    return in;
}

void date_time_panel_hover(bool open, double x, double y) {
    g_pointer_known = open;
    g_pointer_x = x, g_pointer_y = y;
    // Cleared first so that a closed panel reports no hovered bin.
    g_hovered_bin = -1;
    if (!open) return;
    const DateTimePanelInputs in = date_time_panel_inputs();
    g_hovered_bin = bin_under_pointer(in, bin_range(in));
}

int date_time_hovered_bin() { return g_hovered_bin; }

void toggle_date_time_panel() {
    // Closing stops here; opening closes the listed panels, then calls full_file_timing_hist.
    which_3d_show_date_time_controls = which_3d_show_date_time_controls ? 0 : 1;
    if (!which_3d_show_date_time_controls) return;
    for (bool* open : {&buttons.mag_panel_open, &buttons.io_panel_open, &buttons.diff_panel_open,
                       &buttons.bookmark_panel_open, &buttons.me_panel_open, &buttons.builder_panel_open})
        *open = false;
    full_file_timing_hist();
}

}  // namespace zark
