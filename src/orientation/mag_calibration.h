// The two-stage ellipsoid correction of the magnetometer: the maths over a
// list of points (offsets removed, in units of 4096 counts) and over the
// channel matrix, free of globals, so that it runs headless and on threads.
//
// A logger's magnetometer readings lie on an ellipsoid. Stage 2 turns the
// ellipsoid's far end onto +Y, unsquashes the slice around y = 0, equalises the
// mean radii near the axes and turns back; the same sequence applied to the
// channels makes the readings a sphere.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zark {

class ChannelMatrix;

struct MagVec {
    double x = 0, y = 0, z = 0;
};

// The second stage's switches ("First rotation", "Second rotation",
// "Reverse", "Resize").
struct EllipsoidSteps {
    bool first_rotation = true, second_rotation = true, reverse = true, resize = true;
};

// What the second stage finds, and what the apply step and every later split
// use. The angles are radians.
struct Ellipsoid {
    MagVec far_end;                // max_ellipse_x, _y, _z (turned by the correction angles)
    double theta_xy = 0, theta_yz = 0;
    double correction_angle = 0;   // turn of the squashed slice about Y
    double squash_ratio = 1.0;
    double maxx = 0, maxy = 0, maxz = 0;
    double ratio_xy = 0, ratio_yz = 0;
    bool ratio_xy_bool = false, ratio_yz_bool = false;  // X (set) or Y (clear) divided; Z (set) or Y (clear)
};

struct Stage2Result {
    Ellipsoid ellipsoid;
    double mean_mag_dist = 50.0;  // spread of the corrected radii (50 when not a number)
    double mean_radius = 0;
    bool complete = false;        // both axis groups held points (else the values are cleared)
};

// The turns that bring the far end onto +Y: about Z by theta_xy, then about X
// by theta_yz. An end with x < 0 turns by a negative theta_xy, so it lands on
// +Y too. When an angle cannot be had (the end on the Z axis, or at 0) the
// previous value is kept.
void far_end_angles(const MagVec& end, double& theta_xy, double& theta_yz);

// Stage 1's manual turn of the found end: about Z by xy_degrees, then about Y
// by xz_degrees.
MagVec turn_far_end(const MagVec& end, double xy_degrees, double xz_degrees);

// Stage 2 over `points` (not changed); `work` holds the corrected points
// afterwards and is only resized when too small, so a caller that keeps it
// allocates once. Values that cannot be computed (divisions by zero) keep
// those of `previous`.
Stage2Result update_second_ellipsoid(std::span<const MagVec> points, const MagVec& far_end,
                                     const EllipsoidSteps& steps, const Ellipsoid& previous,
                                     std::vector<MagVec>& work);

// The full correction of one vector (offsets removed, units of 4096).
MagVec correct_vector(const MagVec& v, const Ellipsoid& e);

// Applies the correction to points [0, n) of the channel matrix: the source
// rows (3 to 5, or 134 to 136 for a split that was just loaded) minus the
// offsets are corrected, the offsets added back and the result written to
// channels 3 to 5 and 134 to 136 (truncated, saturated).
void apply_ellipsoid_to_channels(ChannelMatrix& m, std::int64_t n, const std::int32_t offsets[3],
                                 const Ellipsoid& e, bool from_decoded);

// ---- The angle scan ----

// Result table of the scan: entry (b + 179) * 360 + (a + 179) belongs to the
// XY angle a and the XZ angle b (whole degrees, -179 to 180).
inline constexpr int kScanSide = 360;
inline constexpr std::size_t kScanEntries = static_cast<std::size_t>(kScanSide) * kScanSide;
inline constexpr std::size_t scan_index(int a, int b) {
    return static_cast<std::size_t>(b + 179) * kScanSide + static_cast<std::size_t>(a + 179);
}

struct AngleScan {
    std::vector<double> results;  // spread per angle pair, scanned entries only (others 0)
    std::vector<double> display;  // results scaled to 0..1 over the scanned entries, 50 shown as 1
    int best_xy = -179, best_xz = -179;
    double best_spread = 50.0;
    bool cancelled = false;
    std::int64_t runs = 0;
};

struct AngleScanOptions {
    int step = 2;      // ellipse_cor_speed
    int threads = 0;   // 0: one per core
    // Called from the calling thread with the fraction done (0 to 1), at most
    // every few milliseconds; returning false stops the scan after the angle
    // pairs under way.
    std::function<bool(double)> progress;
};

// Searches the two manual angles of stage 1 for the smallest spread of the
// corrected radii. Every worker thread keeps one work buffer for all its runs.
AngleScan scan_correction_angles(std::span<const MagVec> points, const MagVec& found_end,
                                 const EllipsoidSteps& steps, const AngleScanOptions& options);

// ---- The synthetic sphere of the wizard ----

// Points for polar angle a = 0.0628 i (i = 0..50) and azimuth b = 0.0628 j
// (j = 0..101): (s/2 cos a - cx, s/2 cos b sin a - cy, s/2 sin b sin a - cz).
inline constexpr int kSynthPolarSteps = 51, kSynthAzimuthSteps = 102;
std::vector<MagVec> synthetic_sphere(double scale, const MagVec& centre);

}  // namespace zark
