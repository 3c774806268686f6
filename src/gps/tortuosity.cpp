// The tortuosity surface's smoothing and maxima (see tortuosity.h).
#include "gps/tortuosity.h"

#include <algorithm>
#include <cstdint>

#include "core/control_store.h"
#include "core/notifications.h"
#include "core/state.h"
#include "core/text_number.h"
#include "gps/state.h"

namespace zark {
namespace {

// Element of cell (i, e), or -1 when it lies outside `size`.
std::int64_t cell(const TortRanges& r, int first_step, std::int64_t i, std::int64_t e, std::size_t size) {
    // The element index is (i - first_step) x width - events_start + e. For example, width 10000,
    // events_start 5, first_step 3, i 4 and e 7 give 10000 - 5 + 7 = 10002. An e below
    // events_start in the first row gives a negative index, reported as -1.
    const std::int64_t k = (i - first_step) * r.width - r.events_start + e;
    return k >= 0 && static_cast<std::size_t>(k) < size ? k : -1;
}

// Whether every cell of steps [s0, s1] and events [e0, e1] lies inside `size`.
bool fits(const TortRanges& r, int first_step, std::int64_t s0, std::int64_t s1, std::int64_t e0, std::int64_t e1,
          std::size_t size) {
    // The index grows with both i and e, so if both corner cells lie inside `size`, every cell
    // between them does too. The last check keeps e1 within one row so cells cannot wrap into the
    // next row.
    if (r.width <= 0 || s1 < s0 || e1 < e0 || e0 < r.events_start) return false;
    return cell(r, first_step, s0, e0, size) >= 0 && cell(r, first_step, s1, e1, size) >= 0 &&
           e1 - r.events_start < r.width;
}

}  // namespace

void tort_smooth_surface(std::span<const float> surface, std::span<float> average, const TortRanges& r, int w) {
    std::fill(average.begin(), average.end(), 0.0f);
    // Clamping keeps h at 1 or more, so the divisor is never 0. An odd w rounds down: w 5 gives h
    // 2, the same window as w 4.
    w = std::max(w, 2);
    const int h = w / 2;
    const int s0 = r.step_start, s1 = r.step_stop, e0 = r.events_start, e1 = r.events_stop;
    const std::size_t size = std::min(surface.size(), average.size());
    // `average` was already zeroed, so ranges that do not fit leave an all-zero copy.
    if (!fits(r, s0, s0, s1, e0, e1, size)) return;
    // Summed-area table over the ranges (inclusive): sat[(i+1)][(e+1)] holds
    // the sum of steps s0..i and events e0..e.
    const std::int64_t rows = s1 - s0 + 1, cols = e1 - e0 + 1;
    // The extra zero row and column make at(0, x) and at(x, 0) zero, so `box` needs no edge cases
    // at the first step or event. The table is double so long sums keep their precision.
    std::vector<double> sat(static_cast<std::size_t>((rows + 1) * (cols + 1)), 0.0);
    const auto at = [&](std::int64_t i, std::int64_t e) -> double& {
        return sat[static_cast<std::size_t>(i * (cols + 1) + e)];
    };
    for (std::int64_t i = 0; i < rows; ++i) {
        double run = 0;
        for (std::int64_t e = 0; e < cols; ++e) {
            // Each entry is this row's running sum plus the entry of the row above, so it covers
            // all rows from s0 through i.
            run += surface[static_cast<std::size_t>(cell(r, s0, s0 + i, e0 + e, size))];
            at(i + 1, e + 1) = at(i, e + 1) + run;
        }
    }
    // Sum over steps [a, b) and events [c, d) relative to the ranges' start.
    const auto box = [&](std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
        // This is inclusion-exclusion over the table's corners: rows [a, b) by columns [c, d).
        return at(b, d) - at(a, d) - at(b, c) + at(a, c);
    };
    // Only cells whose whole 2h x 2h window (rows i - h to i + h - 1) lies inside the ranges get a
    // sum. For example, with h 2 and steps 0 to 9, i runs from 2 to 7.
    for (std::int64_t i = s0 + h; i <= s1 - h; ++i)
        for (std::int64_t e = e0 + h; e <= e1 - h; ++e) {
            const std::int64_t a = i - h - s0, c = e - h - e0;
            average[static_cast<std::size_t>(cell(r, s0, i, e, size))] = static_cast<float>(box(a, a + 2 * h, c, c + 2 * h));
        }
    // The divisor is 4h, for example 8 when w is 4. Border cells were left at 0 and stay 0 after
    // the division.
    const float divisor = static_cast<float>(4 * h);
    for (std::int64_t i = s0; i <= s1; ++i)
        for (std::int64_t e = e0; e <= e1; ++e) average[static_cast<std::size_t>(cell(r, s0, i, e, size))] /= divisor;
}

double tort_surface_maximum(std::span<const float> cells, const TortRanges& r, int step_start, int step_stop,
                            double start) {
    // Passing `start` in lets a caller carry an earlier value. The result is never below it.
    double best = start;
    if (step_stop <= step_start || r.events_stop <= r.events_start) return best;
    // The step range is half-open here, so the last cell checked is step_stop - 1 and events_stop
    // - 1.
    if (!fits(r, step_start, step_start, step_stop - 1, r.events_start, r.events_stop - 1, cells.size())) return best;
    for (std::int64_t i = step_start; i < step_stop; ++i)
        for (std::int64_t e = r.events_start; e < r.events_stop; ++e)
            best = std::max(best, static_cast<double>(cells[static_cast<std::size_t>(cell(r, step_start, i, e, cells.size()))]));
    return best;
}

namespace {

void ensure_surfaces() {
    // The arrays are resized and zero-filled only when their size is wrong. Later calls keep their
    // contents.
    if (tort_2d_array.size() != kTortSurfaceCells) tort_2d_array.assign(kTortSurfaceCells, 0.0f);
    if (tort_2d_array_average.size() != kTortSurfaceCells) tort_2d_array_average.assign(kTortSurfaceCells, 0.0f);
}

TortRanges stored_ranges() {
    // The globals are listed in TortRanges field order: width, events_start, events_stop,
    // step_start, step_stop.
    return {tort_sweep_width, tort_sweep_events_start, tort_sweep_events_stop, tort_sweep_stored_step_start,
            tort_sweep_stored_step_stop};
}

}  // namespace

void find_maximum_watershed() {
    ensure_surfaces();
    const TortRanges r = stored_ranges();
    // The raw maximum starts from 0, so a surface with no positive cell reports 0. The smoothed
    // maximum starts from its previous value, so repeated calls can only keep it or raise it.
    tort_max_height_watershed = tort_surface_maximum(tort_2d_array, r, tort_sweep_step_start_val, tort_sweep_step_stop_val, 0.0);
    tort_max_height_watershed_average = tort_surface_maximum(tort_2d_array_average, r, tort_sweep_step_start_val,
                                                             tort_sweep_step_stop_val, tort_max_height_watershed_average);
}

void tort_set_surface_smoothing(ControlStore& c) {
    // Without the checkbox, the stored value is kept.
    if (c.has("tort_surface_smoothing_cb")) tort_surface_smoothing_cb_val = c.checked("tort_surface_smoothing_cb");
    int w = 4;
    if (c.has("tort_surface_smoothing_tb")) {
        // The box is parsed with 4 as the fallback and 2 to 400 as the range. Its normalised text
        // is written back, so the box shows the window actually used. Without the box, w stays 4.
        const BoxInteger v = read_box_integer(c.text("tort_surface_smoothing_tb"), 4, 2, 400);
        w = static_cast<int>(v.value);
        c.set_text("tort_surface_smoothing_tb", v.text);
    }
    tort_surface_smoothing_tb_val = w;
    ensure_surfaces();
    // Smoothing must come before find_maximum_watershed, because that function reads the smoothed
    // array.
    tort_smooth_surface(tort_2d_array, tort_2d_array_average, stored_ranges(), w);
    redraw_screen = true;
    find_maximum_watershed();
    notifications().announce(Notice::redraw_wanted);
}

}  // namespace zark
