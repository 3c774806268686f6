// LAS point clouds (.ldat): int32 point count P, int32 bins G, G x G int32
// points per chunk, then P x 3 floats (x, y, z), the points of a chunk one
// after another ordered by height.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "import/text_loaders.h"
#include "import/allocation_labels.h"

namespace zark {

namespace {

constexpr int kMaxBins = 4096;  // G x G chunks: at most 16.7 million

std::int32_t int_at(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | b[at + static_cast<std::size_t>(k)];
    return static_cast<std::int32_t>(v);
}

float float_at(std::span<const std::uint8_t> b, std::size_t at) {
    const std::uint32_t bits = static_cast<std::uint32_t>(int_at(b, at));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Bin of `z` among 200 over [lo, hi]; everything in bin 0 when the range is empty.
int bin_of(float z, float lo, float hi) {
    if (!(hi > lo)) return 0;
    // Clamped before the conversion: a chunk whose points are not in height
    // order puts heights far outside its own range.
    const double b = (static_cast<double>(z) - lo) / (static_cast<double>(hi) - lo) * (kLidarHistogramBins - 1);
    return static_cast<int>(std::clamp(b, 0.0, static_cast<double>(kLidarHistogramBins - 1)));
}

}  // namespace

void lidar_colour(int i, float rgb[3]) {
    const float t = static_cast<float>(std::clamp(i, 0, 999)) / 1000.0f;
    if (t < 0.25f) rgb[0] = 0, rgb[1] = 4 * t, rgb[2] = 1;
    else if (t < 0.5f) rgb[0] = 0, rgb[1] = 1, rgb[2] = 2 - 4 * t;
    else if (t < 0.75f) rgb[0] = 4 * t - 2, rgb[1] = 1, rgb[2] = 0;
    else rgb[0] = 1, rgb[1] = 4 - 4 * t, rgb[2] = 0;
}

bool read_lidar(std::span<const std::uint8_t> b, LidarCloud& out, std::string& message) {
    const std::int64_t size = static_cast<std::int64_t>(b.size());
    if (size < 8) {
        message = "The file is too short to hold the point cloud's header.";
        return false;
    }
    const std::int64_t p = int_at(b, 0), g = int_at(b, 4);
    if (p < 1 || g < 1 || g > kMaxBins) {
        message = "The header gives " + std::to_string(p) + " points in " + std::to_string(g) + " x " +
                  std::to_string(g) + " chunks, which no point cloud holds.";
        return false;
    }
    const std::int64_t chunks = g * g;
    const std::int64_t needed = 8 + 4 * chunks + 12 * p;
    if (needed > size) {
        message = "The file is " + std::to_string(size) + " bytes long; its header asks for " + std::to_string(needed) +
                  " (" + std::to_string(p) + " points in " + std::to_string(chunks) + " chunks).";
        return false;
    }
    LidarCloud c;
    c.points = p;
    c.bins = static_cast<int>(g);
    allocate_labelled("lidar_bins_data_present", [&] {
        c.chunk_totals.resize(static_cast<std::size_t>(chunks));
        c.chunk_running_totals.resize(static_cast<std::size_t>(chunks));
        c.bins_data_present.resize(static_cast<std::size_t>(chunks));
    });
    std::int64_t running = 0;
    for (std::int64_t k = 0; k < chunks; ++k) {
        const std::int32_t n = int_at(b, static_cast<std::size_t>(8 + 4 * k));
        if (n < 0 || running + n > p) {
            message = "The chunk counts of the header do not add up to its " + std::to_string(p) + " points.";
            return false;
        }
        c.chunk_totals[static_cast<std::size_t>(k)] = n;
        c.chunk_running_totals[static_cast<std::size_t>(k)] = static_cast<int>(running);
        c.bins_data_present[static_cast<std::size_t>(k)] = n > 0;
        running += n;
    }
    if (running != p) {
        message = "The chunk counts of the header add up to " + std::to_string(running) + ", not to its " +
                  std::to_string(p) + " points.";
        return false;
    }
    allocate_labelled("creating dummy 5000 points while loading lidar data",
                      [&] { c.store.resize(static_cast<std::size_t>(3 * p)); });
    const std::size_t first = static_cast<std::size_t>(8 + 4 * chunks);
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (std::size_t k = 0; k < c.store.size(); ++k) {
        const float v = float_at(b, first + 4 * k);
        if (!std::isfinite(v)) {
            message = "Point " + std::to_string(k / 3 + 1) + " of the file is not a number.";
            return false;
        }
        c.store[k] = v;
        const std::size_t axis = k % 3;
        if (k < 3 || v < lo[axis]) lo[axis] = v;
        if (k < 3 || v > hi[axis]) hi[axis] = v;
    }
    const char* names[3] = {"x", "y", "z (height)"};
    for (int axis = 0; axis < 3; ++axis) {
        if (!(static_cast<double>(hi[axis]) - lo[axis] > 0)) {
            message = "Every point of the cloud has the same " + std::string(names[axis]) +
                      ", so the cloud cannot be scaled to the view.";
            return false;
        }
    }
    // x and y over -1 .. 1, height over 0 .. 0.2.
    const double scale[3] = {(static_cast<double>(hi[0]) - lo[0]) / 2, (static_cast<double>(hi[1]) - lo[1]) / 2,
                             (static_cast<double>(hi[2]) - lo[2]) * 5};
    const double shift[3] = {1, 1, 0};
    allocate_labelled("creating dummy 5000 points while loading lidar data",
                      [&] { c.colours.resize(c.store.size()); });
    for (std::size_t i = 0; i < static_cast<std::size_t>(p); ++i) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            float& v = c.store[3 * i + axis];
            // In double: two finite heights can lie further apart than a float holds.
            v = static_cast<float>((static_cast<double>(v) - lo[axis]) / scale[axis] - shift[axis]);
        }
        const double colour = std::clamp(static_cast<double>(c.store[3 * i + 2]) * 4995, 0.0, 999.0);
        lidar_colour(static_cast<int>(colour), &c.colours[3 * i]);
    }
    for (std::size_t k = 0; k < c.store.size(); ++k) {
        const float v = c.store[k];
        float* mn[3] = {&c.min_x, &c.min_y, &c.min_z};
        float* mx[3] = {&c.max_x, &c.max_y, &c.max_z};
        const std::size_t axis = k % 3;
        if (k < 3 || v < *mn[axis]) *mn[axis] = v;
        if (k < 3 || v > *mx[axis]) *mx[axis] = v;
    }
    // Per chunk but the last: its height range, the histograms of its heights
    // within that range and within the cloud's, each with its largest count
    // in slot 200, and the starts of each histogram's bins.
    const std::size_t h = kLidarHistogramBins;
    allocate_labelled("lidar_bins_min_max", [&] { c.bins_min_max.assign(static_cast<std::size_t>(2 * chunks), 0.0f); });
    allocate_labelled("lidar_bins_indiv_hist_bins",
                      [&] { c.indiv_hist_bins.assign(static_cast<std::size_t>(chunks) * (h + 1), 0); });
    allocate_labelled("lidar_bins_global_hist_bins",
                      [&] { c.global_hist_bins.assign(static_cast<std::size_t>(chunks) * (h + 1), 0); });
    // The starts of the individual histograms are reported under the global
    // histogram's label, as they always have been.
    allocate_labelled("lidar_bins_global_hist_bins",
                      [&] { c.indiv_hit_starts.assign(static_cast<std::size_t>(chunks) * h, 0); });
    allocate_labelled("lidar_bins_global_hist_starts",
                      [&] { c.global_hist_starts.assign(static_cast<std::size_t>(chunks) * h, 0); });
    for (std::size_t k = 0; k + 1 < static_cast<std::size_t>(chunks); ++k) {
        const std::size_t n = static_cast<std::size_t>(c.chunk_totals[k]);
        if (n == 0) continue;
        const std::size_t from = static_cast<std::size_t>(c.chunk_running_totals[k]);
        const float zmin = c.store[3 * from + 2], zmax = c.store[3 * (from + n - 1) + 2];
        c.bins_min_max[2 * k] = zmin, c.bins_min_max[2 * k + 1] = zmax;
        std::int32_t* own = &c.indiv_hist_bins[k * (h + 1)];
        std::int32_t* all = &c.global_hist_bins[k * (h + 1)];
        for (std::size_t i = from; i < from + n; ++i) {
            const float z = c.store[3 * i + 2];
            ++own[bin_of(z, zmin, zmax)];
            ++all[bin_of(z, c.min_z, c.max_z)];
        }
        own[h] = *std::max_element(own, own + h);
        all[h] = *std::max_element(all, all + h);
        std::int32_t* starts = &c.indiv_hit_starts[k * h];
        std::int32_t* all_starts = &c.global_hist_starts[k * h];
        for (std::size_t j = 1; j < h; ++j) {
            starts[j] = starts[j - 1] + own[j - 1];
            all_starts[j] = all_starts[j - 1] + all[j - 1];
        }
    }
    out = std::move(c);
    return true;
}

}  // namespace zark
