#include "orientation/mag_calibration.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "core/channel_catalogue.h"
#include "core/channel_matrix.h"
#include "core/fixed_point.h"
#include "core/point_blocks.h"

namespace zark {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
// A point belongs to an axis group when its direction is within 20 degrees of
// the axis; the squashed slice is |y| below 0.05.
const double kConeCosine = std::cos(0.3490658503988659);
constexpr double kSlice = 0.05;

// Turns the plane (a, b) by the angle whose cosine and sine are given:
// a' = a cos - b sin, b' = a sin + b cos.
inline void turn(double& a, double& b, double c, double s) {
    const double na = a * c - b * s;
    b = a * s + b * c;
    a = na;
}

double length(const MagVec& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

// Mean lengths of the points whose direction is within the cone of the X, Y
// and Z axes, in one pass; NaN for an empty group.
std::array<double, 3> cone_means(std::span<const MagVec> p) {
    std::array<double, 3> sum{};
    std::array<std::int64_t, 3> count{};
    for (const MagVec& v : p) {
        const double r = length(v);
        if (!(r > 0)) continue;
        const double along[3] = {v.x, v.y, v.z};
        for (std::size_t k = 0; k < 3; ++k)
            if (std::fabs(along[k]) / r > kConeCosine) {
                sum[k] += r;
                ++count[k];
            }
    }
    std::array<double, 3> mean;
    for (std::size_t k = 0; k < 3; ++k)
        mean[k] = count[k] ? sum[k] / static_cast<double>(count[k]) : std::numeric_limits<double>::quiet_NaN();
    return mean;
}

}  // namespace

void far_end_angles(const MagVec& end, double& theta_xy, double& theta_yz) {
    // The signed angle from +Y to the end's projection on the XY plane: the
    // turn by it brings an end on either side of the Y axis onto +Y (the arc
    // cosine alone would be right only for x >= 0). For x >= 0 it equals
    // acos(y / sqrt(x^2 + y^2)).
    if (end.x != 0 || end.y != 0) theta_xy = std::atan2(end.x, end.y);
    const double m = end.x * std::sin(theta_xy) + end.y * std::cos(theta_xy);
    const double r = std::hypot(end.z, m);
    if (r > 0) theta_yz = -std::asin(end.z / r);
}

MagVec turn_far_end(const MagVec& end, double xy_degrees, double xz_degrees) {
    const double a = xy_degrees * kDegree, b = xz_degrees * kDegree;
    MagVec t;
    const double x1 = end.x * std::cos(a) - end.y * std::sin(a);
    t.y = end.x * std::sin(a) + end.y * std::cos(a);
    t.x = x1 * std::cos(b) - end.z * std::sin(b);
    t.z = x1 * std::sin(b) + end.z * std::cos(b);
    return t;
}

Stage2Result update_second_ellipsoid(std::span<const MagVec> points, const MagVec& far_end,
                                     const EllipsoidSteps& steps, const Ellipsoid& previous,
                                     std::vector<MagVec>& work) {
    Stage2Result r;
    Ellipsoid& e = r.ellipsoid;
    e = previous;
    e.far_end = far_end;
    if (work.size() < points.size()) work.resize(points.size());
    const std::span<MagVec> p(work.data(), points.size());
    std::copy(points.begin(), points.end(), p.begin());

    far_end_angles(far_end, e.theta_xy, e.theta_yz);
    const double cxy = std::cos(e.theta_xy), sxy = std::sin(e.theta_xy);
    const double cyz = std::cos(e.theta_yz), syz = std::sin(e.theta_yz);
    if (steps.first_rotation)
        for (MagVec& v : p) turn(v.x, v.y, cxy, sxy);
    if (steps.second_rotation)
        for (MagVec& v : p) turn(v.y, v.z, cyz, syz);

    // The slice around y = 0: its farthest point gives the squash's direction.
    const MagVec* farthest = nullptr;
    double far_r = -1;
    for (const MagVec& v : p) {
        if (std::fabs(v.y) >= kSlice) continue;
        const double len = length(v);
        if (len > far_r) {
            far_r = len;
            farthest = &v;
        }
    }
    if (farthest) {
        // atan(x / z) is finite for z = 0 (x / 0 is infinite); only the origin
        // itself gives no angle.
        if (farthest->x != 0 || farthest->z != 0) e.correction_angle = std::atan(farthest->x / farthest->z);
        const double c = std::cos(e.correction_angle), s = std::sin(e.correction_angle);
        double big_x = 0, big_z = 0;
        for (MagVec& v : p) {
            const double x = v.x * c - v.z * s;
            v.z = v.z * c + v.x * s;
            v.x = x;
            if (std::fabs(v.y) < kSlice) {
                big_x = std::max(big_x, std::fabs(v.x));
                big_z = std::max(big_z, std::fabs(v.z));
            }
        }
        if (big_x > 0) e.squash_ratio = big_z / big_x;
        for (MagVec& v : p) {
            v.x *= e.squash_ratio;
            const double x = v.x * c + v.z * s;  // turned back by -angle
            v.z = v.z * c - v.x * s;
            v.x = x;
        }
    }

    // Mean radii near the axes; an empty group ends the correction before any
    // ratio is divided.
    const std::array<double, 3> radii = cone_means(p);
    e.maxx = radii[0];
    e.maxy = radii[1];
    e.maxz = radii[2];
    if (std::isnan(e.maxx) || std::isnan(e.maxy) || std::isnan(e.maxz)) {
        r.ellipsoid = Ellipsoid{};
        r.complete = false;
        return r;
    }
    if (steps.resize) {
        if (e.maxx > e.maxy) {
            e.ratio_xy = e.maxx / e.maxy;
            e.ratio_xy_bool = true;
            for (MagVec& v : p) v.x /= e.ratio_xy;
        } else {
            e.ratio_xy = e.maxy / e.maxx;
            e.ratio_xy_bool = false;
            for (MagVec& v : p) v.y /= e.ratio_xy;
        }
        // Y is measured again after the division, or a divided Y would be
        // divided twice against Z.
        const std::array<double, 3> again = cone_means(p);
        e.maxy = again[1];
        e.maxz = again[2];
        if (e.maxz > e.maxy) {
            e.ratio_yz = e.maxz / e.maxy;
            e.ratio_yz_bool = true;
            for (MagVec& v : p) v.z /= e.ratio_yz;
        } else {
            e.ratio_yz = e.maxy / e.maxz;
            e.ratio_yz_bool = false;
            for (MagVec& v : p) v.y /= e.ratio_yz;
        }
    }
    if (steps.reverse) {
        if (steps.second_rotation)
            for (MagVec& v : p) turn(v.y, v.z, cyz, -syz);
        if (steps.first_rotation)
            for (MagVec& v : p) turn(v.x, v.y, cxy, -sxy);
    }

    double sum = 0;
    for (const MagVec& v : p) sum += length(v);
    const double n = static_cast<double>(p.size());
    r.mean_radius = sum / n;
    double squares = 0;
    for (const MagVec& v : p) {
        const double d = length(v) - r.mean_radius;
        squares += d * d;
    }
    r.mean_mag_dist = std::sqrt(squares / (n - 1));
    if (std::isnan(r.mean_mag_dist) || std::isinf(r.mean_mag_dist)) r.mean_mag_dist = 50.0;
    r.complete = true;
    return r;
}

MagVec correct_vector(const MagVec& in, const Ellipsoid& e) {
    MagVec v = in;
    const double cxy = std::cos(e.theta_xy), sxy = std::sin(e.theta_xy);
    const double cyz = std::cos(e.theta_yz), syz = std::sin(e.theta_yz);
    const double c = std::cos(e.correction_angle), s = std::sin(e.correction_angle);
    turn(v.x, v.y, cxy, sxy);
    turn(v.y, v.z, cyz, syz);
    double x = v.x * c - v.z * s;
    v.z = v.z * c + v.x * s;
    v.x = x * e.squash_ratio;
    x = v.x * c + v.z * s;
    v.z = v.z * c - v.x * s;
    v.x = x;
    // A ratio of 0 (none found) divides nothing.
    if (e.ratio_xy != 0) (e.ratio_xy_bool ? v.x : v.y) /= e.ratio_xy;
    if (e.ratio_yz != 0) (e.ratio_yz_bool ? v.z : v.y) /= e.ratio_yz;
    turn(v.y, v.z, cyz, -syz);
    turn(v.x, v.y, cxy, -sxy);
    return v;
}

void apply_ellipsoid_to_channels(ChannelMatrix& m, std::int64_t n, const std::int32_t offsets[3],
                                 const Ellipsoid& e, bool from_decoded) {
    std::int32_t* w[3];
    std::int32_t* d[3];
    for (int k = 0; k < 3; ++k) {
        w[k] = m.row(ch::mag_x + k);
        d[k] = m.row(ch::mag_decoded_x + k);
        if (!w[k] || !d[k]) return;
    }
    n = std::min(n, m.points());
    const int src_base = from_decoded ? ch::mag_decoded_x : ch::mag_x;
    const std::int32_t* s[3] = {m.row(src_base), m.row(src_base + 1), m.row(src_base + 2)};
    for (std::int64_t i = 0; i < n; ++i) {
        const MagVec v{(static_cast<double>(s[0][i]) - offsets[0]) / 4096.0,
                       (static_cast<double>(s[1][i]) - offsets[1]) / 4096.0,
                       (static_cast<double>(s[2][i]) - offsets[2]) / 4096.0};
        const MagVec c = correct_vector(v, e);
        const double out[3] = {c.x, c.y, c.z};
        for (int k = 0; k < 3; ++k) {
            const std::int32_t value = to_channel(to_channel(out[k] * 4096.0) + static_cast<double>(offsets[k]));
            w[k][i] = value;
            d[k][i] = value;
        }
    }
}

AngleScan scan_correction_angles(std::span<const MagVec> points, const MagVec& found_end,
                                 const EllipsoidSteps& steps, const AngleScanOptions& options) {
    AngleScan scan;
    scan.results.assign(kScanEntries, 0.0);
    scan.display.assign(kScanEntries, 0.0);
    const int step = std::max(1, options.step);
    std::vector<int> angles;
    for (int a = -179; a < 180; a += step) angles.push_back(a);
    const std::int64_t side = static_cast<std::int64_t>(angles.size());
    const std::int64_t total = side * side;
    std::vector<std::uint8_t> scanned(kScanEntries, 0);

    unsigned threads = options.threads > 0 ? static_cast<unsigned>(options.threads)
                                           : static_cast<unsigned>(usable_cores());
    threads = static_cast<unsigned>(std::min<std::int64_t>(threads, std::max<std::int64_t>(total, 1)));
    std::atomic<std::int64_t> next{0}, done{0};
    std::atomic<bool> stop{false};
    auto worker = [&] {
        std::vector<MagVec> work(points.size());
        for (;;) {
            if (stop.load(std::memory_order_relaxed)) return;
            const std::int64_t job = next.fetch_add(1, std::memory_order_relaxed);
            if (job >= total) return;
            // Scan order: the XY angle outside, the XZ angle inside.
            const int a = angles[static_cast<std::size_t>(job / side)];
            const int b = angles[static_cast<std::size_t>(job % side)];
            const MagVec end = turn_far_end(found_end, a, b);
            const Stage2Result r = update_second_ellipsoid(points, end, steps, Ellipsoid{}, work);
            const std::size_t at = scan_index(a, b);
            scan.results[at] = r.complete ? r.mean_mag_dist : 50.0;
            scanned[at] = 1;
            done.fetch_add(1, std::memory_order_release);
        }
    };
    std::vector<std::thread> pool;
    if (!options.progress) {
        for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
        worker();
    } else {
        // The workers scan; the calling thread reports progress and passes on a stop.
        for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
        while (done.load(std::memory_order_acquire) < total && !stop.load()) {
            if (!options.progress(static_cast<double>(done.load()) / static_cast<double>(total))) stop = true;
            else std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    for (std::thread& t : pool) t.join();
    if (options.progress && !stop) {
        if (!options.progress(1.0)) stop = true;
    }
    scan.cancelled = stop.load();
    scan.runs = done.load();

    // The best pair is the first smallest in scan order among the pairs
    // scanned (entries never visited hold no spread).
    double low = std::numeric_limits<double>::infinity(), high = -std::numeric_limits<double>::infinity();
    for (const int a : angles)
        for (const int b : angles) {
            const std::size_t at = scan_index(a, b);
            if (!scanned[at]) continue;
            const double v = scan.results[at];
            if (v < low) {
                low = v;
                scan.best_xy = a;
                scan.best_xz = b;
            }
            if (v < 50.0) high = std::max(high, v);
        }
    scan.best_spread = std::isinf(low) ? 50.0 : low;
    for (std::size_t i = 0; i < kScanEntries; ++i) {
        if (!scanned[i]) continue;
        const double v = scan.results[i];
        scan.display[i] = (v >= 50.0 || !(high > low)) ? 1.0 : (v - low) / (high - low);
    }
    return scan;
}

std::vector<MagVec> synthetic_sphere(double scale, const MagVec& centre) {
    std::vector<MagVec> p;
    p.reserve(static_cast<std::size_t>(kSynthPolarSteps) * kSynthAzimuthSteps);
    const double r = scale * 0.5;
    for (int i = 0; i < kSynthPolarSteps; ++i) {
        const double a = 0.0628 * i;
        for (int j = 0; j < kSynthAzimuthSteps; ++j) {
            const double b = 0.0628 * j;
            p.push_back({r * std::cos(a) - centre.x, r * std::cos(b) * std::sin(a) - centre.y,
                         r * std::sin(b) * std::sin(a) - centre.z});
        }
    }
    return p;
}

}  // namespace zark
