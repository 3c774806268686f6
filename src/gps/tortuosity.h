// The tortuosity surface: step rows by event columns of values, its smoothed
// copy and their largest values. Cell (step i, event e) of a surface whose
// first step is `first_step` is element (i - first_step) x width -
// events_start + e.
#pragma once

#include <span>
#include <vector>

namespace zark {

class ControlStore;

inline constexpr std::size_t kTortSurfaceCells = 4'000'000;  // 400 step rows x 10000 event columns

struct TortRanges {
    int width = 0;                     // row pitch
    int events_start = 0, events_stop = 0;
    int step_start = 0, step_stop = 0;  // the stored steps (first_step = step_start)
};

// The smoothed surface: every cell (i, e) with i in [step_start + h,
// step_stop - h] and e in [events_start + h, events_stop - h] is the sum of
// the surface over a, b in [-h, h - 1] around it, h = w / 2; then every cell
// of the ranges is divided by 4h. Cells outside are 0. The sums come from a
// summed-area table, so the cost does not depend on w. w below 2 counts as 2.
// Nothing happens when the ranges do not fit the arrays.
void tort_smooth_surface(std::span<const float> surface, std::span<float> average, const TortRanges& r, int w);

// The largest value of `cells` over steps [step_start, step_stop) and events
// [events_start, events_stop), the first step being step_start; `start`
// when none is larger or the ranges do not fit.
double tort_surface_maximum(std::span<const float> cells, const TortRanges& r, int step_start, int step_stop,
                            double start);

// `tort_set_surface_smoothing`: the window from "Surface smoothing"'s box (not
// a number: 4; below 2: 2; written back), the smoothed surface, then the maxima.
void tort_set_surface_smoothing(ControlStore& c);
// `find_maximum_watershed`: the maxima of the surface and its smoothed copy.
void find_maximum_watershed();

}  // namespace zark
