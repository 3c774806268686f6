// The heading change points as plain loops along the row, one point after
// another: running sums of the unit vectors, each point's dispersion, their
// total in point order, the stretches above the average and the turns. The
// tests hold the pass, which works in pieces and blocks on threads, to them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "channels/turning_points.h"

namespace zark::change_points_reference {

// Running sums of the unit vectors of the headings before each point.
struct ReferenceRunningSums {
    std::vector<double> cs, sn;
};
inline ReferenceRunningSums reference_running_sums(const std::vector<std::int32_t>& heading) {
    constexpr double kRad = std::numbers::pi / 180.0;
    ReferenceRunningSums r{std::vector<double>(heading.size() + 1, 0.0), std::vector<double>(heading.size() + 1, 0.0)};
    for (std::size_t i = 0; i < heading.size(); ++i) {
        const double t = heading[i] / 4096.0 * kRad;
        r.cs[i + 1] = r.cs[i] + std::cos(t);
        r.sn[i + 1] = r.sn[i] + std::sin(t);
    }
    return r;
}

// Dispersion and its average of the change-point detector.
inline double reference_dispersion(const std::vector<std::int32_t>& heading, int window, std::vector<float>& dispersion) {
    const auto n = static_cast<std::int64_t>(heading.size());
    const std::int64_t h = window / 2;
    dispersion.assign(heading.size(), 0.0f);
    const auto [cs, sn] = reference_running_sums(heading);
    double total = 0;
    for (std::int64_t i = h; i <= n - h - 1; ++i) {
        const double dc = cs[static_cast<std::size_t>(i + h)] - cs[static_cast<std::size_t>(i - h)];
        const double ds = sn[static_cast<std::size_t>(i + h)] - sn[static_cast<std::size_t>(i - h)];
        const double rho = std::max(std::hypot(dc, ds) / (2.0 * static_cast<double>(h)), 1e-12);
        const double v = std::max(0.0, -2.0 * std::log(rho));
        dispersion[static_cast<std::size_t>(i)] = static_cast<float>(v);
        total += v;
    }
    return total / static_cast<double>(n);
}

// The whole change-point detector as one loop after another: change points,
// the turns marked and their angles.
struct ReferenceChangePoints {
    HeadingChangePoints r;
    std::vector<float> dispersion, angle;
    std::vector<bool> detected;
};
inline ReferenceChangePoints reference_change_points(const std::vector<std::int32_t>& heading, int window, double threshold,
                                              std::size_t row_size) {
    ReferenceChangePoints out;
    out.dispersion.assign(row_size, 0.0f);
    out.angle.assign(row_size, 0.0f);
    out.detected.assign(row_size, false);
    const auto n = static_cast<std::int64_t>(heading.size());
    const std::int64_t h = window / 2;
    if (h < 1 || n < 2 * h + 1) return out;
    std::vector<float> dispersion;
    out.r.average = reference_dispersion(heading, window, dispersion);
    std::copy(dispersion.begin(), dispersion.end(), out.dispersion.begin());
    constexpr double kRad = std::numbers::pi / 180.0;
    const auto [cs, sn] = reference_running_sums(heading);
    std::int64_t start = -1;
    for (std::int64_t i = h; i <= n - h - 1; ++i) {
        const bool above = dispersion[static_cast<std::size_t>(i)] > out.r.average;
        if (above && start < 0) start = i;
        if (!above && start >= 0) {
            out.r.change_points.push_back(static_cast<std::int32_t>((start + i) / 2));
            start = -1;
        }
    }
    if (start >= 0) out.r.change_points.push_back(static_cast<std::int32_t>((start + n - h - 1) / 2));
    const std::size_t cp = out.r.change_points.size();
    if (cp < 3) return out;
    auto direction = [&](std::size_t k) {
        const auto p = static_cast<std::size_t>(out.r.change_points[k]);
        const auto q = static_cast<std::size_t>(out.r.change_points[k + 1]);
        return std::atan2(sn[q] - sn[p], cs[q] - cs[p]) / kRad;
    };
    double accepted = direction(0);
    for (std::size_t k = 1; k + 2 < cp; ++k) {
        const double dir = direction(k);
        double turn = std::fabs(dir - accepted);
        if (turn > 180.0) turn = 360.0 - turn;
        if (turn > threshold) {
            const auto at = static_cast<std::size_t>(out.r.change_points[k]);
            out.detected[at] = true;
            out.angle[at] = static_cast<float>(turn);
            accepted = dir;
            ++out.r.detected;
        }
    }
    return out;
}

}  // namespace zark::change_points_reference
