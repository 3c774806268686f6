/*
 * Builds the whole-recording magnetometer, acceleration and pressure arrays that the
 * dead-reckoning settings show chunk by chunk. dr_load_all_mag_etc clears the shared
 * `dr_whole_file` and its flag, decodes the recording, rounds the instance's stride up, and hands
 * the global rows to dr_whole_file_arrays. That function keeps every stride-th point, stores each
 * vector twice and sets the chunk flags. all_mag_acc_pressure_spacing_process then shifts the
 * first copy of each vector chunk by chunk along one axis. all_mag_selected_indicators rebuilds
 * the coloured chunk lines from the flags, so it must run again after any flag changes.
 */
#include "vis/dead_reckoning_whole_file.h"

#include <algorithm>

#include "import/state.h"
#include "import/whole_file_decode.h"
#include "orientation/state.h"
#include "vis/state.h"

namespace zark {

namespace {

// Negative or out-of-range indices read 0, so rows shorter than the requested total still fill
// every kept point.
float at_or_zero(std::span<const float> row, std::int64_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < row.size() ? row[static_cast<std::size_t>(i)] : 0.0f;
}

}  // namespace

// Rounds up. For example, total 10 with stride 3 keeps points 0, 3, 6 and 9, and (10 + 2) / 3 = 4.
// A stride below 1 counts as 1, and a total of 0 or less keeps nothing.
std::int64_t dr_whole_file_kept(std::int64_t total, std::int64_t stride) {
    stride = std::max<std::int64_t>(stride, 1);
    return total > 0 ? (total + stride - 1) / stride : 0;
}

DrWholeFileArrays dr_whole_file_arrays(std::span<const float> mag, std::span<const float> acc,
                                       std::span<const float> pressure, std::int64_t total, std::int64_t stride,
                                       std::int64_t chunk, std::array<double, 3> hard_iron) {
    DrWholeFileArrays a;
    // Stride and chunk are kept at 1 or more, so the later divisions by them can never divide by
    // zero.
    a.stride = std::max<std::int64_t>(stride, 1);
    a.chunk = std::max<std::int64_t>(chunk, 1);
    a.kept = dr_whole_file_kept(total, a.stride);
    const auto n = static_cast<std::size_t>(a.kept);
    a.mag.assign(6 * n, 0.0f);
    a.acc.assign(6 * n, 0.0f);
    a.pressure.assign(n, 0.0f);
    for (std::size_t k = 0; k < n; ++k) {
        const std::int64_t p = static_cast<std::int64_t>(k) * a.stride;
        for (std::size_t j = 0; j < 3; ++j) {
            const auto jj = static_cast<std::int64_t>(j);
            // Each source row holds 3 floats per original data point p. The hard-iron offset,
            // divided by 4096, is added to each axis.
            const float m = at_or_zero(mag, 3 * p + jj) + static_cast<float>(hard_iron[j] / 4096.0);
            const float g = at_or_zero(acc, 3 * p + jj);
            // Both copies start equal. Only the first three floats are ever displaced later, so
            // the raw vector survives any number of layout calls.
            a.mag[6 * k + j] = a.mag[6 * k + 3 + j] = m;
            a.acc[6 * k + j] = a.acc[6 * k + 3 + j] = g;
        }
        a.pressure[k] = at_or_zero(pressure, p);
    }
    // There are always 1000 flags, whatever the chunk count. Chunks past the 1000th have no flag.
    a.loaded_select.assign(1000, false);
    const std::int64_t chunks = (a.kept + a.chunk - 1) / a.chunk;
    // For example, 50,000 kept points in chunks of 1,000 give 50 chunks and k = 5, so every = 10
    // and chunks 0, 10, 20, 30 and 40 are shown. With fewer than ten chunks' worth of points, k is
    // 0 and only chunk 0 is shown.
    const std::int64_t k = a.kept / a.chunk / 10;
    if (k == 0) {
        a.loaded_select[0] = true;
    } else {
        const std::int64_t every = std::max<std::int64_t>(chunks / k, 1);
        for (std::int64_t c = 0; c < std::min<std::int64_t>(chunks, 1000); c += every)
            a.loaded_select[static_cast<std::size_t>(c)] = true;
    }
    return a;
}

std::int64_t dr_whole_file_chunks(const DrWholeFileArrays& a) {
    const std::int64_t chunk = std::max<std::int64_t>(a.chunk, 1);
    // Capping the count at the flag count keeps the indicator loop from reading past
    // `loaded_select`.
    return std::min<std::int64_t>((a.kept + chunk - 1) / chunk, static_cast<std::int64_t>(a.loaded_select.size()));
}

void all_mag_selected_indicators(DrWholeFileArrays& a) {
    a.indicator.clear();
    a.indicator_colours.clear();
    const std::int64_t chunks = dr_whole_file_chunks(a);
    for (std::int64_t k = 0; k < chunks; ++k) {
        // With 4 chunks the lines sit at x = −1, −0.5, 0 and 0.5. No line falls on x = 1.
        const auto x = static_cast<float>(-1.0 + 2.0 * static_cast<double>(k) / static_cast<double>(chunks));
        a.indicator.insert(a.indicator.end(), {x, 1.0f, x, 1.2f});
        const bool shown = a.loaded_select[static_cast<std::size_t>(k)];
        for (int end = 0; end < 2; ++end)
            a.indicator_colours.insert(a.indicator_colours.end(), {shown ? 0.0f : 1.0f, shown ? 1.0f : 0.0f, 0.0f, 1.0f});
    }
}

void all_mag_acc_pressure_spacing_process(DrWholeFileArrays& a, int axis, double spacing) {
    const auto n = static_cast<std::size_t>(a.kept);
    for (std::vector<float>* v : {&a.mag, &a.acc}) {
        // A vector shorter than 6 floats per kept point is skipped, for example the vectors of a
        // default-built struct.
        if (v->size() < 6 * n) continue;
        for (std::size_t k = 0; k < n; ++k) {
            // The chunk index comes from integer division, so every point of one chunk moves by
            // the same amount.
            const double c = static_cast<double>(static_cast<std::int64_t>(k) / a.chunk);
            float* p = v->data() + 6 * k;
            // The displacement recorded by the previous call is taken off before the new one is
            // added. Repeated calls therefore do not pile up shifts.
            if (a.axis >= 0 && a.axis < 3) p[a.axis] -= static_cast<float>(c * a.spacing);
            if (axis >= 0 && axis < 3) p[axis] += static_cast<float>(c * spacing);
        }
    }
    // An axis outside 0…2 only removes the old layout, and it is recorded as axis −1 with spacing
    // 0.
    a.axis = axis >= 0 && axis < 3 ? axis : -1;
    a.spacing = a.axis >= 0 ? spacing : 0;
}

bool dr_load_all_mag_etc(int vis) {
    if (vis < 0 || vis >= std::min(myVizCreated, kMaxVisualisations)) return false;
    // Everything is cleared before the decode, so a failed read leaves the arrays empty and marked
    // as not built.
    dr_whole_file = {};
    defined_total_mag_dr_data = 0;
    if (!decode_whole_recording_full(analysis_controls.textBox2)) return false;
    const std::int64_t unit = std::max(undersample_load_ratio, 1);
    // The stride is rounded up to a multiple of the load ratio. For example, stride 5 with unit 4
    // gives (5 + 3) / 4 × 4 = 8.
    const std::int64_t stride = (std::max<std::int64_t>(myViz[static_cast<std::size_t>(vis)].dr_whole_file_stride, 1) +
                                 unit - 1) / unit * unit;
    const std::int64_t total = std::min<std::int64_t>(all_arrays_total, ctr_1000000_full);
    dr_whole_file = dr_whole_file_arrays(all_mag_array, all_dr_acc_array, all_pressure_array, total, stride,
                                         all_mag_sphere_data_size, {0, 0, 0});
    // A freshly built struct has axis −1, so this first layout removes nothing and just spaces the
    // chunks 1 apart along x.
    all_mag_acc_pressure_spacing_process(dr_whole_file, 0, 1.0);
    all_mag_selected_indicators(dr_whole_file);
    defined_total_mag_dr_data = 1;
    return true;
}

void all_mag_selected_indicators(int vis) {
    // Does nothing until a load has succeeded.
    if (vis < 0 || vis >= std::min(myVizCreated, kMaxVisualisations) || defined_total_mag_dr_data == 0) return;
    all_mag_selected_indicators(dr_whole_file);
}

}  // namespace zark
