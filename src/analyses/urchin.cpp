/*
 * Builds the urchin. spine_layout places spine directions band by band down from the +y pole,
 * noting each band's first spine and polar angle. calculate_acc_magnitude fills one magnitude per
 * data point, and create_urchin needs that vector. For each point of a range, create_urchin takes
 * its direction from rows 14 to 16 and finds the earliest spine within the acceptance cosine. It
 * adds one to that spine's magnitude bin, for each of two ranges, then forms their length-scaled
 * difference. export_text lays the result out as CSV, and rotate_range2 turns rows 49 to 51 over a
 * range.
 */
#include "analyses/urchin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/binary_io.h"
#include "core/channel_matrix.h"
#include "core/console_sink.h"
#include "core/export_naming.h"
#include "orientation/rotation_correction.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark::gsphere {
namespace {

constexpr double kPi = 3.14159;      // the layout's own pi and two pi
constexpr double kTwoPi = 6.28318;
constexpr double kAlertCount = 1313799;  // a bin past this count is reported on the console

std::string number_text(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Polar angle from +y: acos of y over the length, clamped so rounding just past ±1 cannot give
// NaN; e.g. (0, 0, 1) gives y/len = 0 and so half of pi.
double polar_of(const std::array<double, 3>& d) {
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return std::acos(std::clamp(d[1] / len, -1.0, 1.0));
}

// The cosine between a direction and spine s; both paths use this one
// expression so they claim alike.
inline double cosine(const Spines& sp, int s, const std::array<double, 3>& d, double len) {
    // xyz is flat, three doubles per spine; the spine's own length is recomputed so the result is
    // a true cosine.
    const double* v = &sp.xyz[std::size_t(s) * 3];
    const double vl = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return (d[0] * v[0] + d[1] * v[1] + d[2] * v[2]) / (len * vl);
}

}  // namespace

Spines spine_layout(double spacing_degrees) {
    Spines sp;
    // Angles and steps are single-precision values; the constants and the
    // polar angle are double, as the layout's counts have always been made.
    const float a = float(spacing_degrees / 180.0 * kPi);
    // A zero, negative or NaN spacing fails this test (NaN compares false) and yields no spines at
    // all.
    if (!(a > 0.0f)) return sp;
    // Band count: int(2pi / 2a), i.e. how many spacings fit from pole to pole.
    const int n = int(kTwoPi / (2.0 * a));
    if (n < 1) return sp;
    // The part of pi left over after n spacings is shared out over the n bands, so the bands
    // stretch across the whole polar range.
    const float band = float(a + (kPi - n * a) / n);
    for (double theta = 0; theta < kPi; theta += band) {
        // Spines in this band grow with sin(theta); at the pole theta = 0 gives m = 0, an infinite
        // step, and so exactly one spine at phi = 0.
        const int m = int(kTwoPi / a * std::sin(theta));
        const float step = m > 0 ? float(a + (kTwoPi - m * a) / m) : std::numeric_limits<float>::infinity();
        // The band's first index is taken before its spines are added.
        sp.band_first.push_back(sp.count());
        sp.band_polar.push_back(theta);
        // Stopping at 2pi - a keeps the last spine of a band from landing on top of the spine at
        // phi = 0.
        for (float phi = 0; phi < kTwoPi - a; phi += step) {
            sp.xyz.push_back(std::cos(phi) * std::sin(theta));
            sp.xyz.push_back(std::cos(theta));
            sp.xyz.push_back(-std::sin(phi) * std::sin(theta));
            // The break leaves only this band's loop, so each later band still adds its first
            // spine before stopping.
            if (sp.count() >= kMaxSpines * 4) break;
        }
    }
    // Sentinel: band b's spines run from band_first[b] to band_first[b + 1] - 1, which
    // claiming_spine relies on.
    sp.band_first.push_back(sp.count());
    return sp;
}

bool calculate_acc_magnitude(const ChannelMatrix& split, int source, std::vector<double>& magnitude) {
    // Indexed by source; entry 0 is never read because source 0 is worked out from rows 0 to 2.
    static constexpr int kSourceChannel[] = {-1, 9, 57, 28, 47};
    if (source < 0 || source > 4) return false;
    const std::int64_t n = split.points();
    // Sized and zeroed before any row is read, so a missing row still returns true with all
    // magnitudes 0.
    magnitude.assign(std::size_t(std::max<std::int64_t>(n, 0)), 0.0);
    if (source == 0) {
        const std::int32_t* x = split.row(0);
        const std::int32_t* y = split.row(1);
        const std::int32_t* z = split.row(2);
        if (!x || !y || !z) return true;
        for (std::int64_t i = 0; i < n; ++i) {
            // E.g. counts (4096, 0, 0) give 1.0; the sum is capped at 15.
            const double ax = x[i] / 4096.0, ay = y[i] / 4096.0, az = z[i] / 4096.0;
            magnitude[std::size_t(i)] = std::min(15.0, std::sqrt(ax * ax + ay * ay + az * az));
        }
        return true;
    }
    const std::int32_t* r = split.row(kSourceChannel[source]);
    if (!r) return true;
    for (std::int64_t i = 0; i < n; ++i) magnitude[std::size_t(i)] = r[i] / 4096.0;
    return true;
}

double largest(std::span<const double> values) {
    // Starting from 0 means an empty span or all-negative values give 0.
    double m = 0;
    for (double v : values) m = std::max(m, v);
    return m;
}

// count_range builds its half-angle with this same expression, so the band reach and the cosine
// threshold agree.
double acceptance_cosine(double acceptance_degrees) { return std::cos(acceptance_degrees / 45.0 * 0.7853975); }

int claiming_spine_scan(const Spines& sp, double c, const std::array<double, 3>& d) {
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A zero or NaN length (0/0) cannot be claimed; -1 is returned.
    if (!(len > 0)) return -1;
    for (int s = 0; s < sp.count(); ++s)
        if (cosine(sp, s, d, len) > c) return s;
    return -1;
}

int claiming_spine(const Spines& sp, double c, double half_angle, const std::array<double, 3>& d) {
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(len > 0)) return -1;
    // A spine at polar angle t lies at least |t - polar| away; bands further
    // than the half-angle (with a margin for rounding) cannot claim. Bands
    // run in spine order, so the first band with a claim holds the earliest.
    const double polar = polar_of(d);
    // The margin keeps a band that is exactly at the half-angle from being skipped through
    // rounding, so both paths return the same spine.
    const double reach = half_angle + 1e-6;
    const int bands = int(sp.band_polar.size());
    for (int b = 0; b < bands; ++b) {
        if (std::abs(sp.band_polar[std::size_t(b)] - polar) > reach) continue;
        // Walks this band's spines using the sentinel entry of band_first.
        for (int s = sp.band_first[std::size_t(b)]; s < sp.band_first[std::size_t(b) + 1]; ++s)
            if (cosine(sp, s, d, len) > c) return s;
    }
    return -1;
}

namespace {

void count_range(const Spines& sp, const ChannelMatrix& split, std::span<const double> magnitude, const Settings& s,
                 Range r, bool by_band, std::vector<double>& hist) {
    const double c = acceptance_cosine(s.acceptance_degrees);
    const double half = s.acceptance_degrees / 45.0 * 0.7853975;
    const std::int32_t* x = split.row(14);
    const std::int32_t* y = split.row(15);
    const std::int32_t* z = split.row(16);
    if (!x || !y || !z) return;
    // The range is clipped to points that exist both in the split and in magnitude; stop stays
    // exclusive.
    const std::int64_t first = std::max<std::int64_t>(r.start, 0);
    const std::int64_t last = std::min<std::int64_t>({r.stop, split.points(), std::int64_t(magnitude.size())});
    for (std::int64_t i = first; i < last; ++i) {
        const std::array<double, 3> d{x[i] / 4096.0, y[i] / 4096.0, z[i] / 4096.0};
        const int spine = by_band ? claiming_spine(sp, c, half, d) : claiming_spine_scan(sp, c, d);
        if (spine < 0) continue;
        const double m = magnitude[std::size_t(i)];
        // Claimed either way; counted only below the range and when there are bins.
        if (!(m < s.amplitude_range) || s.bins < 1) continue;
        // E.g. A = 2, 200 bins, m = 1 gives int(0.5 * 199) = 99; because m < A, the highest bin
        // reached is bins - 2.
        const int bin = std::clamp(int(m / s.amplitude_range * (s.bins - 1)), 0, kBinsPerSpine - 1);
        double& cell = hist[std::size_t(spine) * kBinsPerSpine + std::size_t(bin)];
        cell += 1;
        // Equality, not >, makes the message print once per cell, on the count that first passes
        // kAlertCount.
        if (cell == kAlertCount + 1) console_out("Alert!!!");
    }
}

// Scans all 200 cells of the spine whatever the bin setting, and truncates to an int32.
std::int32_t largest_bin(const std::vector<double>& h, int spine) {
    double m = 0;
    for (int b = 0; b < kBinsPerSpine; ++b) m = std::max(m, h[std::size_t(spine) * kBinsPerSpine + std::size_t(b)]);
    return std::int32_t(m);
}

}  // namespace

Histograms create_urchin(const Spines& sp, const ChannelMatrix& split, std::span<const double> magnitude,
                         const Settings& s, bool by_band) {
    Histograms h;
    h.spines = sp.count();
    // The clamped bin count goes to count_range through a copy of the settings, so a point's bin
    // never runs past its spine's 200 cells.
    h.bins = std::clamp(s.bins, 0, kBinsPerSpine);
    h.range1 = s.range1;
    h.range2 = s.range2;
    // Every spine gets kBinsPerSpine cells whatever the bin count, matching Histograms::at.
    const std::size_t cells = std::size_t(h.spines) * kBinsPerSpine;
    h.hist1.assign(cells, 0.0);
    h.hist2.assign(cells, 0.0);
    h.diff.assign(cells, 0.0);
    h.negative.assign(cells, 0);
    Settings clamped = s;
    clamped.bins = h.bins;
    count_range(sp, split, magnitude, clamped, s.range1, by_band, h.hist1);
    count_range(sp, split, magnitude, clamped, s.range2, by_band, h.hist2);

    // The range with fewer points is scaled up to the other's length.
    const double p = double(s.range1.length()), q = double(s.range2.length());
    double f1 = 1, f2 = 1;
    // Lengths are stop - start + 1: e.g. range 1 from 0 to 999 (1000) and range 2 from 0 to 499
    // (500) give f2 = 2 and leave f1 at 1.
    if (p > 0 && q > 0) {
        if (p > q) f2 = p / q;
        else if (q > p) f1 = q / p;
    }
    for (std::size_t k = 0; k < cells; ++k) {
        const double a = h.hist1[k] * f1, b = h.hist2[k] * f2;
        const double d = s.subtract_range2 ? a - b : b - a;
        // diff keeps the size and negative the sign, which export_text puts back.
        h.diff[k] = d < 0 ? -d : d;
        h.negative[k] = d < 0 ? 1 : 0;
    }
    h.max1.resize(std::size_t(h.spines));
    h.max2.resize(std::size_t(h.spines));
    h.max3.resize(std::size_t(h.spines));
    for (int k = 0; k < h.spines; ++k) {
        h.max1[std::size_t(k)] = largest_bin(h.hist1, k);
        h.max2[std::size_t(k)] = largest_bin(h.hist2, k);
        h.max3[std::size_t(k)] = largest_bin(h.diff, k);
    }
    return h;
}

std::string export_text(const Spines& sp, const Histograms& h) {
    std::string t;
    t += "Urchin 1 start:," + std::to_string(h.range1.start) + ",stop:," + std::to_string(h.range1.stop) + "\n";
    t += "Urchin 2 start:," + std::to_string(h.range2.start) + ",stop:," + std::to_string(h.range2.stop) + "\n";
    const double p = double(h.range1.length()), q = double(h.range2.length());
    // The ratio line is written only when both lengths are positive, the same condition
    // create_urchin scales under.
    if (p > q && q > 0) t += "Urchin 1 larger than 2 so multiply urchin 2 bins by: " + number_text(p / q) + "\n";
    else if (q > p && p > 0) t += "Urchin 2 larger than 1 so multiply urchin 1 bins by: " + number_text(q / p) + "\n";
    const int n = std::min(h.spines, sp.count());
    static constexpr const char* kAxis[] = {"X,", "Y,", "Z,"};
    for (int axis = 0; axis < 3; ++axis) {
        t += kAxis[axis];
        // Each coordinate is followed by four commas, matching the four columns per spine below
        // (three values and a blank).
        for (int k = 0; k < n; ++k) t += number_text(sp.xyz[std::size_t(k) * 3 + std::size_t(axis)]) + ",,,,";
        t += "\n";
    }
    // The leading comma keeps the values under the spines rather than under the axis-label column.
    t += ",";
    for (int k = 1; k <= n; ++k) {
        const std::string f = "F#" + std::to_string(k);
        t += f + " U#1," + f + " U#2," + f + " U#3,,";
    }
    t += "\n";
    for (int b = 0; b < h.bins; ++b) {
        t += ",";
        for (int k = 0; k < n; ++k) {
            const std::size_t cell = std::size_t(k) * kBinsPerSpine + std::size_t(b);
            const double d = h.negative[cell] ? -h.diff[cell] : h.diff[cell];
            t += number_text(h.hist1[cell]) + "," + number_text(h.hist2[cell]) + "," + number_text(d) + ",,";
        }
        t += "\n";
    }
    return t;
}

std::filesystem::path export_path(const ExportNaming& naming) {
    return zark::export_path(naming, "_urchin_", ".csv");
}

bool export_urchins(UiPort& ui, const Spines& sp, const Histograms& h, ExportNaming& naming, bool stay_on_top) {
    const std::filesystem::path path = export_path(naming);
    // Nothing is written and the counter stays when the user declines to replace the file.
    if (!may_overwrite(ui, path, overwrite_question(path), stay_on_top)) return false;
    std::string error;
    if (!write_text_file(path, export_text(sp, h), &error)) {
        ui.show_message(file_creation_error(error));
        return false;
    }
    // Advanced only after a successful write, so a failed export reuses the same name.
    naming.counter = next_counter(naming.counter);
    return true;
}

Range range_from_white_lines(std::int64_t left_extreme, std::int64_t slider1, std::int64_t slider2, bool second) {
    const std::int64_t a = left_extreme + std::min(slider1, slider2);
    const std::int64_t b = left_extreme + std::max(slider1, slider2);
    // E.g. left_extreme 1000 with sliders 30 and 10 gives range 1 {1010, 1030} and range 2 {1011,
    // 1031}.
    return second ? Range{a + 1, b + 1} : Range{a, b};
}

void rotate_range2(ChannelMatrix& split, Range r, const std::array<double, 3>& angles_degrees) {
    // The rotation is built once and used for every point.
    const Rotation3 m = sequential_form(angles_degrees);
    const std::int64_t first = std::max<std::int64_t>(r.start, 0);
    const std::int64_t last = std::min<std::int64_t>(r.stop, split.points());
    if (first >= last) return;
    std::int32_t* src[3] = {split.row(49), split.row(50), split.row(51)};
    std::int32_t* dst[3] = {split.row(0), split.row(1), split.row(2)};
    // If any of the six rows is missing, nothing is changed.
    for (auto* p : src) if (!p) return;
    for (auto* p : dst) if (!p) return;
    for (std::int64_t i = first; i < last; ++i) {
        const auto v = rotate_counts(m, {src[0][i], src[1][i], src[2][i]});
        for (int k = 0; k < 3; ++k) {
            // The result is written back to rows 49 to 51 as well, so a second Apply turns the
            // already turned values again.
            src[k][i] = v[std::size_t(k)];
            dst[k][i] = v[std::size_t(k)];
        }
    }
}

}  // namespace zark::gsphere
