// What the renderers draw around the traces: the fading grids, the time bars
// with the window's place in the split, the whole split's acceleration strip,
// the zoom panel, SD-card reset ticks, the bitwise channel, and the 2D redraw
// that runs them in their order.
#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "display2d/trace_raster.h"
#include "display2d/trace_raster_internal.h"
#include "import/state.h"
#include "markers/state.h"

namespace zark {

using namespace raster;

namespace raster {

// Bookmark numbers outside the table draw in mid grey. The table's fractional colour parts are
// scaled to 0–255, clamped, and taken in reverse order; for example, (1, 0.5, 0) gives Scalar(0,
// 127.5, 255).
cv::Scalar bookmark_colour_of(std::int32_t b) {
    // Channel 56 holds the bookmark's place in the table, counted from 1.
    if (b < 1 || static_cast<std::size_t>(b) > bookmark_table.size()) return {128, 128, 128};
    const auto& c = bookmark_table[static_cast<std::size_t>(b - 1)].colour;
    auto part = [](double v) { return std::clamp(v * 255.0, 0.0, 255.0); };
    return cv::Scalar(part(c[2]), part(c[1]), part(c[0]));
}

// Draws reset ticks from channel 129 over the window. A value of 0 draws a short tick at every
// step-th point, and a value of 1 draws a tall tick at every point whatever the step. Ticks rise
// from sd_card_reset_offset_slider above the image bottom. The end is min(R, T), so indexes stay
// within the held points.
void draw_sd_card_resets(TraceImages& images, const TraceSettings& s, const Window& w, std::int64_t step) {
    const std::int32_t* resets = channel_row(129);
    if (!resets) return;
    const int W = images.image1.cols;
    const int y0 = images.image1.rows - s.get("sd_card_reset_offset_slider");
    const std::int64_t end = std::min(w.R, w.T);
    // Maps point i to a column, with L at 0 and L + range − 1 at W. A range of 1 or less divides
    // by 1, avoiding a division by zero.
    auto x = [&](std::int64_t i) {
        return clamp_coordinate(static_cast<double>(i - w.L) / static_cast<double>(std::max<std::int64_t>(1, w.range - 1)) * W);
    };
    for (std::int64_t i = w.L; i < end; i += std::max<std::int64_t>(1, step))
        if (resets[i] == 0) cv::line(images.image1, {x(i), y0 - 10}, {x(i), y0}, cv::Scalar(0, 180, 0), 1);
    for (std::int64_t i = w.L; i < end; ++i)
        if (resets[i] == 1) cv::line(images.image1, {x(i), y0 - 50}, {x(i), y0}, cv::Scalar(0, 0, 160), 1);
}

// Draws one horizontal dash per set bit of channel 161 at each window point. Bit b sits b × sep
// plus off above the bottom. At most 31 bits are read, so the shift stays within the 32-bit value.
void draw_bitwise(TraceImages& images, const TraceSettings& s, const Window& w) {
    const int bits = std::min(s.get("combined_analogue"), 31);
    const std::int32_t* row = channel_row(161);
    if (!s.on("graph_bitwise_cb") || bits <= 0 || !row) return;
    const int W = images.image1.cols, H = images.image1.rows;
    const std::int64_t sep = s.get("combined_analogue_sep_slider"), off = s.get("bitwise_offset_slider");
    const std::int64_t end = std::min(w.R + 1, w.T);
    auto x = [&](std::int64_t i) {
        return clamp_coordinate(static_cast<double>(i - w.L) / static_cast<double>(std::max<std::int64_t>(1, w.range - 1)) * W);
    };
    for (std::int64_t i = w.L; i < end; ++i) {
        // half is half the column gap to the next point, so dashes of neighbouring points meet.
        // When points outnumber columns, half is 0 and each dash is one pixel.
        const int x1 = x(i), half = std::max(0, (x(i + 1) - x1) / 2);
        for (int b = 0; b < bits; ++b) {
            if (((static_cast<std::uint32_t>(row[i]) >> b) & 1u) == 0) continue;
            const int y = clamp_coordinate(static_cast<std::int64_t>(H) - b * sep - off);
            // Bit b takes Marked Event b + 1's colour; bits past the colour
            // table take its last colour.
            cv::line(images.image1, {x1 - half, y}, {x1 + half, y}, marked_event_colour(b + 1), 1);
        }
    }
}

}  // namespace raster

int grid_grey(int k, int range, int level, int grad, int grad_max) {
    if (range <= 0) return level;
    const double fade = grad_max > 0 ? static_cast<double>(level) * (grad_max - grad) / grad_max : 0.0;
    return static_cast<int>(level - static_cast<double>(range - k) / range * fade);
}

namespace {

// A full-width line whose y is clamped by clamp_coordinate and whose thickness is at least 1.
void horizontal(cv::Mat& m, std::int64_t y, const cv::Scalar& colour, int thickness) {
    const int yy = clamp_coordinate(y);
    cv::line(m, {0, yy}, {m.cols, yy}, colour, std::max(1, thickness));
}

struct Grid {
    int range, level, grad, grad_max, thickness;
    int grey(int k) const { return grid_grey(k, range, level, grad, grad_max); }
};

// A grid_lines_grad_max of 0 or below becomes 100, a grid_range below 0 becomes 0, and a thickness
// below 1 becomes 1.
Grid grid_of(const TraceSettings& s) {
    return Grid{std::max(0, s.get("grid_range")), s.get("gridlines"), s.get("grid_lines_grad"),
                s.get("grid_lines_grad_max") > 0 ? s.get("grid_lines_grad_max") : 100, std::max(1, s.get("grad_thickness"))};
}

// Lines at zero ± (R - k) steps around `zero`, then the zero line.
void acc_grid(cv::Mat& m, const Grid& g, std::int64_t zero, double step, bool yellow) {
    // k = 0 draws the outermost pair, range steps from zero, in the darkest grey. The pairs move
    // inward as k rises and stop one step short of the zero line.
    for (int k = 0; k < g.range; ++k) {
        const int v = g.grey(k);
        const cv::Scalar c = yellow ? cv::Scalar(v, v, 0) : cv::Scalar(v, v, v);
        horizontal(m, zero - static_cast<std::int64_t>((g.range - k) * step), c, g.thickness);
        horizontal(m, zero + static_cast<std::int64_t>((g.range - k) * step), c, g.thickness);
    }
}

void flywire_grids(TraceImages& images, const TraceSettings& s, const Grid& g) {
    // Needs both a loaded fly-wire file and a non-empty fly-wire image.
    if (!s.fly_wire_loaded || images.flywire.empty()) return;
    const int H = images.flywire.rows;
    const std::int64_t sep = s.get("slider_separate_flywire"), off = s.get("slider_offset_flywire");
    const double step = s.get("slider_scale_flywire");
    // There are two zero lines, each with its own grid. y0 lies sep above the offset base; y1 lies
    // sep below it and a further 200 pixels down, with its grid in the yellow variant.
    const std::int64_t y0 = H - sep - off, y1 = H + sep - off + 200;
    acc_grid(images.flywire, g, y0, step, false);
    acc_grid(images.flywire, g, y1, step, true);
    horizontal(images.flywire, y0, cv::Scalar(0, 128, 255), g.thickness);
    horizontal(images.flywire, y1, cv::Scalar(0, 128, 255), g.thickness);
}

// True when any of the five vedba-family channels is switched on and assigned to image n. Vedba
// and smoothed vedba share the vedbasel selector.
bool vedba_family_on(const TraceSettings& s, int image) {
    const std::string n = std::to_string(image);
    return (s.on("CB6") && s.on("vedbasel_" + n)) || (s.on("vedba_smooth_cb") && s.on("vedbasel_" + n)) ||
           (s.on("animal_stat_cb") && s.on("animgsel_" + n)) || (s.on("odba_cb") && s.on("odbasel_" + n)) ||
           (s.on("vesba_cb") && s.on("vesbasel_" + n));
}

// Draws 2 × range lines, one fifth of slider_scale6 apart, all above the zero line because k − 2 ×
// range is negative. They use half the grid grey; for k past range the fade term turns negative,
// so the grey rises above level before halving.
void vedba_grid(cv::Mat& m, const TraceSettings& s, const Grid& g) {
    const std::int64_t zero = m.rows - s.get("slider6_offset");
    const double step = s.get("slider_scale6") / 5.0;
    for (int k = 0; k < 2 * g.range; ++k) {
        const int v = static_cast<int>(grid_grey(k, g.range, g.level, g.grad, g.grad_max) * 0.5);
        horizontal(m, zero + static_cast<std::int64_t>((k - 2 * g.range) * step), cv::Scalar(v, v, v), g.thickness);
    }
    horizontal(m, zero, cv::Scalar(0, 128, 255), g.thickness);
}

}  // namespace

// Image 1 draws its acceleration grid only when the grid's acceleration box, CB1 and the image-1
// selector are all on, and draws the fly-wire grids only inside that branch. draw_gridlines2 draws
// the fly-wire grids whenever its own box is on, and adds a magnetometer grid at a tenth of
// slider_scale2.
void draw_gridlines(TraceImages& images, const TraceSettings& s) {
    if (!s.on("gridlines_view_cb") || images.image1.empty()) return;
    const Grid g = grid_of(s);
    cv::Mat& m = images.image1;
    if (s.on("gridlines_view_acc_cb") && s.on("CB1") && s.on("winsel_acc_1")) {
        const std::int64_t zero = m.rows - s.get("slider1_offset");
        acc_grid(m, g, zero, s.get("slider_scale1"), false);
        horizontal(m, zero, cv::Scalar(0, 128, 255), g.thickness);
        flywire_grids(images, s, g);
    }
    if (s.on("gridlines_view_vedba_cb") && vedba_family_on(s, 1)) vedba_grid(m, s, g);
}

void draw_gridlines2(TraceImages& images, const TraceSettings& s) {
    if (!s.on("gridlines_view_cb") || images.image2.empty()) return;
    const Grid g = grid_of(s);
    cv::Mat& m = images.image2;
    if (s.on("CB1") && s.on("winsel_acc_2")) {
        const std::int64_t zero = m.rows - s.get("slider1_offset");
        acc_grid(m, g, zero, s.get("slider_scale1"), false);
        horizontal(m, zero, cv::Scalar(0, 128, 255), g.thickness);
    }
    flywire_grids(images, s, g);
    if (vedba_family_on(s, 2)) vedba_grid(m, s, g);
    if (s.on("CB2") && s.on("magsel_2")) {
        const std::int64_t zero = m.rows - s.get("slider2_offset");
        acc_grid(m, g, zero, s.get("slider_scale2") / 10.0, false);
        horizontal(m, zero, cv::Scalar(0, 128, 255), g.thickness);
    }
}

// Maps each column c to point L + c / W × (R − L), clamped to the split, and draws four 10-pixel
// bands shaded by that point's day, hour, minute and second. A white mark spans the hour and
// minute bands where the hour changes. A filled bottom bar and green quarter marks follow on both
// images.
void draw_top_and_bottom_time_bars(TraceImages& images, const TraceSettings&) {
    if (images.image1.empty()) return;
    const Window w = current_window();
    if (w.T <= 0) return;
    const int W = images.image1.cols, H = images.image1.rows;
    auto point = [&](int c) {
        return std::clamp<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(c) / W * (w.R - w.L) + w.L), 0,
                                        w.T - 1);
    };
    // A share of 255, computed in floating point and truncated at the end.
    auto level = [](double share) { return static_cast<double>(static_cast<int>(share * 255.0)); };
    // Seeded with the hour at the window's left edge, so the first column never shows a change
    // mark.
    int previous_hour = value_at(12, std::clamp<std::int64_t>(w.L, 0, w.T - 1));
    for (int c = 0; c < W; ++c) {
        const std::int64_t p = point(c);
        const double day = value_at(17, p), hour = value_at(12, p), minute = value_at(11, p), second = value_at(10, p);
        for (cv::Mat* m : {&images.image1, &images.image2}) {
            cv::line(*m, {c, 0}, {c, 10}, cv::Scalar(level(day / (vl_day_counter + 1.0)), 0, 0), 1);
            cv::line(*m, {c, 11}, {c, 20}, cv::Scalar(0, 0, level(hour / 24.0)), 1);
            cv::line(*m, {c, 21}, {c, 30}, cv::Scalar(level(minute / 60.0), 128, 128), 1);
            cv::line(*m, {c, 31}, {c, 40}, cv::Scalar(128, level(second / 60.0), 128), 1);
            if (static_cast<int>(hour) != previous_hour) cv::line(*m, {c, 11}, {c, 30}, cv::Scalar(255, 255, 255), 1);
        }
        previous_hour = static_cast<int>(hour);
    }
    const double T = static_cast<double>(std::max<std::int64_t>(1, target_events));
    // x1 and x2 are L and R as shares of target_events (at least 1) times W. For example, L 250, R
    // 500, T 1000 and W 800 give columns 200 to 400.
    const int x1 = clamp_coordinate(w.L / T * W), x2 = clamp_coordinate(w.R / T * W);
    for (cv::Mat* m : {&images.image1, &images.image2})
        cv::rectangle(*m, cv::Point(x1, H - 30), cv::Point(x2, H - 1), cv::Scalar(0, 128, 255), cv::FILLED);
    cv::line(images.image1, {0, H - 31}, {W, H - 31}, cv::Scalar(128, 128, 128), 1);
    for (cv::Mat* m : {&images.image1, &images.image2}) {
        for (int q : {W / 4, W / 2, 3 * W / 4}) cv::line(*m, {q, 0}, {q, 40}, cv::Scalar(0, 255, 0), 3);
        cv::line(*m, {0, 42}, {W, 42}, cv::Scalar(0, 255, 0), 3);
    }
}

// Draws the three acceleration axes over the whole split at every step-th point across the full
// width, then marks L and R with short vertical lines at the strip's middle. The loop bound keeps
// i + step below T.
void display_full_acc(TraceImages& images, const TraceSettings& s) {
    if (images.image1.empty()) return;
    const Window w = current_window();
    if (w.T <= 1) return;
    const int W = images.image1.cols, H = images.image1.rows;
    const std::int64_t step = std::max(1, s.get("data_resolution"));
    const std::int64_t A = s.get("slider_scale1"), off2 = s.get("slider1_offset2");
    const double T = static_cast<double>(w.T);
    // The raw value is scaled by slider_scale1 / 4 / 4096 in integer arithmetic and raised
    // slider1_offset2 from the bottom.
    auto y = [&](std::int64_t v) { return clamp_coordinate(H - v * A / 4 / 4096 - off2); };
    const std::vector<cv::Mat*> on = targets(images, s, "winsel_acc");
    for (int axis = 0; axis < 3; ++axis) {
        const std::int32_t* row = channel_row(axis);
        if (!row) continue;
        for (cv::Mat* m : on) {
            Pen pen{m, scheme(axis), s.thickness, s.reduce_dense_columns};
            for (std::int64_t i = 0; i < w.T - step - 1; i += step)
                pen.add(clamp_coordinate(i / T * (W - 1)), y(row[i]), clamp_coordinate((i + 1) / T * (W - 1)),
                        y(row[i + step]));
            pen.flush();
        }
    }
    // The edge colour contrasts with the background: black on a white background, white otherwise.
    const cv::Scalar edge = s.white_background ? cv::Scalar(0, 0, 0) : cv::Scalar(255, 255, 255);
    const int middle = clamp_coordinate(static_cast<std::int64_t>(H) - off2);
    for (cv::Mat* m : {&images.image1, &images.image2})
        for (std::int64_t end : {w.L, w.R}) {
            const int x = clamp_coordinate(end / T * W);
            cv::line(*m, {x, middle - 30}, {x, middle + 30}, edge, 1);
        }
}

// The width Z is the zoom slider (at least 2), and the centre is the panel's x position as a share
// of the image width within the window. With the white-lines box on, Z is the line gap clamped to
// 500–10000 and is written back to the slider. The centre is then kept h from both ends: with T
// 1000 and Z 400, a centre of 900 becomes 799 and first becomes 599.
ZoomRange zoom_panel_range(TraceSettings& s) {
    const Window w = current_window();
    const int W = std::max(1, trace_images().image1.cols);
    std::int64_t Z = std::max(2, s.get("zoom_panel_zoom_slider"));
    std::int64_t centre = static_cast<std::int64_t>(static_cast<double>(s.get("zoom_panel_x_posn")) / W * (w.R - w.L)) + w.L;
    if (s.on("zoom_panel_whitelines_delta_cb")) {
        const std::int64_t a = std::min(s.left_white_line, s.right_white_line);
        const std::int64_t b = std::max(s.left_white_line, s.right_white_line);
        Z = std::clamp<std::int64_t>(b - a, 500, 10000);
        // Adds L, so the white-line positions are treated as relative to the window.
        centre = w.L + a + Z / 2;
        s.set("zoom_panel_zoom_slider", static_cast<int>(Z));
    }
    const std::int64_t h = Z / 2;
    centre = std::min(centre, w.T - h - 1);
    centre = std::max(centre, h);
    // A width wider than the split shows the split's first part.
    std::int64_t first = std::max<std::int64_t>(0, centre - h);
    return ZoomRange{first, Z};
}

// Renders a 500 × 500 panel into overlay1's top-left corner. It first draws a black frame with a
// one-pixel border, then up to six acceleration, six magnetometer, temperature and pressure traces
// over the zoom range, each shown only when its own check box is on.
void display_zoom_panel(TraceImages& images, TraceSettings& s) {
    if (images.overlay1.empty() || !s.on("display_2d_traces_cb")) return;
    // Allocated on the first call; later calls reuse it and blank it.
    if (images.zoom_panel.empty()) images.zoom_panel = cv::Mat::zeros(500, 500, CV_8UC3);
    cv::Mat& panel = images.zoom_panel;
    panel.setTo(cv::Scalar(0, 0, 0));
    const int W = images.overlay1.cols, H = images.overlay1.rows;
    const int px = std::clamp(0, 0, std::max(0, W - 501)), py = std::clamp(0, 0, std::max(0, H - 501));
    cv::rectangle(images.overlay1, cv::Point(px - 2, py - 2), cv::Point(px + 502, py + 502), cv::Scalar(0, 0, 0), cv::FILLED);
    cv::rectangle(images.overlay1, cv::Point(px - 1, py - 1), cv::Point(px + 501, py + 501), cv::Scalar(85, 90, 55), 1);
    const Window w = current_window();
    // With fewer than two points, only the frame on overlay1 is drawn and the panel is not copied.
    if (w.T < 2) return;
    const ZoomRange z = zoom_panel_range(s);
    const std::int64_t last = std::min(z.first + z.width, w.T - 1);  // the second point of each segment stays inside
    // Temperature and pressure statistics over the zoom range, scaled by 100 and 100000. Their
    // min, max and norm set the scaling of those two traces.
    const Stats t = stats_of(channel_row(6), z.first, last, 100.0, true);
    const Stats p = stats_of(channel_row(7), z.first, last, 100000.0, true);
    auto x = [&](std::int64_t i) { return clamp_coordinate(static_cast<double>(i - z.first) / z.width * 500); };
    auto draw = [&](int channel, const cv::Scalar& colour, auto y) {
        const std::int32_t* row = channel_row(channel);
        if (!row) return;
        Pen pen{&panel, colour, s.thickness, s.reduce_dense_columns};
        // x(i + 1) + 1 stretches each segment one column further to the right.
        for (std::int64_t i = z.first; i < last; ++i) pen.add(x(i), y(row[i]), x(i + 1) + 1, y(row[i + 1]));
        pen.flush();
    };
    const std::int64_t A1 = s.get("slider_scale1"), O1 = s.get("slider1zp_offset");
    const char* acc[6] = {"zoom_panel_accx_cb",   "zoom_panel_accy_cb",   "zoom_panel_accz_cb",
                          "zoom_panel_accxsm_cb", "zoom_panel_accysm_cb", "zoom_panel_acczsm_cb"};
    const int acc_channels[6] = {0, 1, 2, 14, 15, 16};
    for (int k = 0; k < 6; ++k)
        if (s.on(acc[k]))
            draw(acc_channels[k], scheme(k), [&](std::int64_t v) { return clamp_coordinate(500 - v * A1 / 4096 - O1); });
    const double A2 = s.get("slider_scale2") / 10.0;
    const std::int64_t O2 = s.get("slider2zp_offset");
    const char* mag[6] = {"zoom_panel_magx_cb",   "zoom_panel_magy_cb",   "zoom_panel_magz_cb",
                          "zoom_panel_magxsm_cb", "zoom_panel_magysm_cb", "zoom_panel_magzsm_cb"};
    const int mag_channels[6] = {3, 4, 5, 108, 109, 110};
    for (int k = 0; k < 6; ++k)
        if (s.on(mag[k]))
            draw(mag_channels[k], scheme(6 + k),
                 [&](std::int64_t v) { return clamp_coordinate(500.0 - O2 - v * A2 / 4096.0); });
    if (s.on("zoom_panel_temp_cb")) {
        const double A3 = s.get("slider_scale3");
        const double off = s.get("slider_temp_zp_offset") - s.get("slider_temp_zp_offset_max") / 2;
        draw(6, scheme(19), [&](std::int64_t v) {
            // Centred by half the temperature span and shifted by the offset, measured from half
            // its maximum.
            return clamp_coordinate(500 + (t.max - t.min) * 0.5 / t.norm * A3 + off - ((v / 100.0 - t.min) / t.norm) * A3);
        });
    }
    if (s.on("zoom_panel_press_cb")) {
        const double A4 = s.get("slider_scale4");
        const double off = s.get("slider_press_zp_offset") - s.get("slider_press_zp_offset_max") / 2;
        const bool inverted = s.on("inv_pressure_cb");
        draw(7, scheme(20), [&](std::int64_t v) {
            const double q = (v / 100000.0 - p.min) / p.norm * A4;
            const double half = (p.max - p.min) * 0.5 / p.norm * A4;
            // Anchored at row 250. The inverted mode adds off and q where the normal mode
            // subtracts them.
            return clamp_coordinate(inverted ? 250 - (half - off - q) : 250 - half - off - q);
        });
    }
    cv::line(images.overlay1, {0, 50}, {0, H - 50}, cv::Scalar(25, 25, 25), 1);
    const cv::Rect place(px, py, std::min(500, W - px), std::min(500, H - py));
    // The copy is cut to the part that fits inside overlay1, and skipped when nothing fits.
    if (place.width > 0 && place.height > 0) panel(cv::Rect(0, 0, place.width, place.height)).copyTo(images.overlay1(place));
}

// With full set and traces on, the boxes choose the data pass. Averaging draws averaged data,
// neither box draws raw data, and undersampling adds the undersampled pass, so both boxes on draw
// two passes. The time bars and the optional full-acceleration strip follow. overlay1 is a fresh
// copy of image1 on every call, so the zoom panel never lands on image1.
void draw_2d_traces(TraceImages& images, TraceSettings& s, bool full) {
    if (images.image1.empty()) return;
    const bool traces = s.on("display_2d_traces_cb");
    if (full && traces) {
        const bool averaging = s.on("enable_speed");
        const bool undersampling = s.on("undersample_cb");
        if (averaging) display_averaging_data(images, s);
        if (!averaging && !undersampling) display_raw_data(images, s);
        if (undersampling) display_undersampled_data(images, s);
        draw_top_and_bottom_time_bars(images, s);
        if (s.on("overlay_full_acc")) display_full_acc(images, s);
    }
    images.image1.copyTo(images.overlay1);
    if (s.on("zoom_panel_cb")) display_zoom_panel(images, s);
}

}  // namespace zark
