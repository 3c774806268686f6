#include "vis/rose_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "core/angle_tables.h"
#include "core/channel_catalogue.h"
#include "core/point_blocks.h"
#include "vis/instances.h"

namespace zark {

namespace {

constexpr int kLayers = 10;
constexpr double kDeg = std::numbers::pi / 180.0;

// Sine and cosine sums of one layer and how many angles they hold.
struct AngleSums {
    double p = 0, q = 0;
    std::int64_t n = 0;
    void add(double s, double c) {
        p += s;
        q += c;
        ++n;
    }
    void merge(const AngleSums& o) {
        p += o.p;
        q += o.q;
        n += o.n;
    }
    RoseMean mean() const { return n > 0 ? rose_mean_of(p / static_cast<double>(n), q / static_cast<double>(n)) : RoseMean{}; }
};

// The layer a data point counts into for the instance's Marked Event
// filter (0 every point in layer 0, 1 … 9 that value, 10 any value above 0
// in the layer of its value), or −1 when it is not counted. Values outside
// 0 … 9 never index a layer.
int layer_of(std::int32_t filter, std::int32_t marked) {
    if (filter <= 0) return 0;
    if (filter <= 9) return marked == filter ? filter : -1;
    return marked >= 1 && marked <= 9 ? marked : -1;
}

}  // namespace

RoseMean rose_mean_of(double p, double q) {
    const double length = std::sqrt(p * p + q * q);
    if (!(length > 1e-12)) return {};
    double angle = std::atan2(p, q) / kDeg;
    if (angle < 0) angle += 360.0;
    if (angle >= 360.0) angle -= 360.0;
    return {angle, length};
}

namespace {

// Counts of a heading (degrees × 4096) in a whole circle.
constexpr std::int64_t kCircleCounts = 360 * 4096;
// ceil(2^64 / circle): floor(x × this / 2^64) = floor(x / circle) for every
// x below 2^64 / circle (about 1.25e13; a count of one turn times 2n is
// below 1.1e10 for n up to 3,600).
constexpr std::uint64_t kCircleReciprocal = ~std::uint64_t{0} / static_cast<std::uint64_t>(kCircleCounts) + 1;

// The half-sector of a heading count: floor(count × 2n / circle), exact in
// integers, wrapped round the circle.
// Sine and cosine of a heading count from two small tables: whole degrees
// (0 … 359) and the 4096 fractions of a degree, joined by the angle-sum
// formulas (within a few units of the last place of the direct values).
struct SinCos {
    double s, c;
};
struct SplitTables {
    std::array<SinCos, 360> degree;
    std::array<SinCos, 4096> fraction;
};
const SplitTables& split_tables() {
    static const SplitTables t = [] {
        SplitTables x{};
        for (int k = 0; k < 360; ++k) x.degree[static_cast<std::size_t>(k)] = {std::sin(k * kDeg), std::cos(k * kDeg)};
        for (int k = 0; k < 4096; ++k) {
            const double r = k * kHeadingRadiansPerCount;
            x.fraction[static_cast<std::size_t>(k)] = {std::sin(r), std::cos(r)};
        }
        return x;
    }();
    return t;
}
// The table entries of a count's whole degrees and of its fraction.
struct SplitParts {
    const SinCos* whole;
    const SinCos* fraction;
};
inline SplitParts split_parts(std::int32_t count) {
    const SplitTables& t = split_tables();
    std::int32_t whole = count >> 12;  // floor(count / 4096), negative counts too
    if (whole < 0 || whole >= 360) {   // a count outside one turn
        whole %= 360;
        if (whole < 0) whole += 360;
    }
    return {&t.degree[static_cast<std::size_t>(whole)], &t.fraction[static_cast<std::size_t>(count & 4095)]};
}
inline SinCos sin_cos_of_count(std::int32_t count) {
    const SplitParts parts = split_parts(count);
    const SinCos &a = *parts.whole, &b = *parts.fraction;
    return {a.s * b.c + a.c * b.s, a.c * b.c - a.s * b.s};
}

}  // namespace

int rose_half_sector(double heading, int sectors) {
    const int halves = 2 * std::max(sectors, 1);
    const double w = 360.0 / halves;
    if (!std::isfinite(heading)) return 0;
    const auto b = static_cast<std::int64_t>(std::floor(heading / w));
    return static_cast<int>(((b % halves) + halves) % halves);
}

void create_rose_plot_new_vis(Visualisation& v, const DotPlotInputs& in, std::span<const DrCorrection> corrections) {
    if (!v.vis_active) return;
    if (v.follow_white_lines) {
        v.data_start_event = in.left_extreme + std::min(in.white_line_1, in.white_line_2);
        v.data_stop_event = in.left_extreme + std::max(in.white_line_1, in.white_line_2);
    }
    v.rose_bins = std::clamp(v.rose_bins, 1, 3600);
    const int n = v.rose_bins;
    const int halves = 2 * n;
    std::vector<double> counts(static_cast<std::size_t>(kLayers * halves), 0.0);
    std::array<AngleSums, kLayers> sums{};
    AngleSums axial;

    const std::int64_t points = in.data != nullptr ? std::min(in.points, in.data->points()) : 0;
    const std::int64_t first = std::max<std::int64_t>(v.data_start_event, 0);
    const std::int64_t last = std::min<std::int64_t>(v.data_stop_event, points - 1);
    const std::int64_t span = last >= first ? last - first + 1 : 0;
    const std::int32_t filter = std::clamp(v.marked_events_filter, 0, 10);
    // Every point of an unfiltered rose gets its half-sector below: the row
    // is only sized then, not filled first.
    if (filter == 0 && !v.bearing_error_link) v.buffers.rose_point_sector.resize(static_cast<std::size_t>(span));
    else v.buffers.rose_point_sector.assign(static_cast<std::size_t>(span), -1);

    if (span > 0) {
        const std::int32_t* heading = std::as_const(*in.data).row(v.rose_heading_smoothed ? ch::heading_smoothed : ch::heading);
        const std::int32_t* marked = std::as_const(*in.data).row(ch::marked_events);
        const double halves_d = halves;
        // Two tallies of the half-sectors (even and odd data points), so that
        // a run of one heading does not wait on its own count; two pairs of
        // sums for the same reason.
        std::vector<std::int64_t> tally(static_cast<std::size_t>(2 * kLayers * halves), 0);
        std::array<AngleSums, kLayers> odd_sums{};
        AngleSums odd_axial;
        std::int32_t* sector_of = v.buffers.rose_point_sector.data();
        // The half-sector of a heading count: floor(count × 2n / circle),
        // exact: a product with the rounded-up reciprocal of the circle for
        // counts of one turn, the plain division for any other.
        auto half_sector = [&](std::int32_t count) {
            std::int64_t b;
            if (count >= 0 && count < kCircleCounts) {
                b = static_cast<std::int64_t>(
                    (static_cast<unsigned __int128>(static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(halves)) *
                     kCircleReciprocal) >> 64);
            } else {
                b = static_cast<std::int64_t>(std::floor(static_cast<double>(count) * halves_d / static_cast<double>(kCircleCounts)));
                b = ((b % halves) + halves) % halves;
            }
            return b;
        };
        if (filter == 0 && !v.bearing_error_link) {
            // Every point in layer 0. The sums of the even and of the odd
            // points are kept in registers on one thread, each added in the
            // order of the points as below, so the means are the same to the
            // last bit; meanwhile the half-sectors and their tallies are
            // worked out in pieces on the other threads (whole counts, the
            // same however they are shared out).
            double ep = 0, eq = 0, op = 0, oq = 0, eap = 0, eaq = 0, oap = 0, oaq = 0;
            const auto sum_range = [&] {
                const auto add = [heading](std::int64_t d, double& p, double& q, double& ap, double& aq) {
                    const SinCos a = sin_cos_of_count(heading[d]);
                    p += a.s;
                    q += a.c;
                    ap += 2.0 * a.s * a.c;
                    aq += a.c * a.c - a.s * a.s;
                };
                std::int64_t d = first;
                if ((d & 1) != 0) add(d++, op, oq, oap, oaq);
                // An even point and the odd one after it side by side in the
                // two lanes of a vector: each lane does the scalar steps
                // above, in the same order, for its own sums.
                using Two = double __attribute__((vector_size(16)));
                Two p{ep, op}, q{eq, oq}, ap{eap, oap}, aq{eaq, oaq};
                for (; d + 1 <= last; d += 2) {
                    const SplitParts e = split_parts(heading[d]), o = split_parts(heading[d + 1]);
                    const Two as{e.whole->s, o.whole->s}, ac{e.whole->c, o.whole->c};
                    const Two bs{e.fraction->s, o.fraction->s}, bc{e.fraction->c, o.fraction->c};
                    const Two sn = as * bc + ac * bs, cs = ac * bc - as * bs;
                    p += sn;
                    q += cs;
                    ap += 2.0 * sn * cs;
                    aq += cs * cs - sn * sn;
                }
                ep = p[0], op = p[1], eq = q[0], oq = q[1], eap = ap[0], oap = ap[1], eaq = aq[0], oaq = aq[1];
                if (d <= last) add(d, ep, eq, eap, eaq);
            };
            constexpr std::int64_t kPiecePoints = 65536;
            const int pieces = static_cast<int>(std::clamp<std::int64_t>(span / kPiecePoints, 1, 64));
            // Two tallies a piece (even and odd data points), so that a run of
            // one heading does not wait on its own count.
            std::vector<std::int64_t> piece_tally(static_cast<std::size_t>(2 * pieces * halves), 0);
            const auto chunk = [&](int c) {
                if (c == 0) return sum_range();
                const std::int64_t from = first + chunk_begin(span, pieces, c - 1), to = first + chunk_begin(span, pieces, c);
                std::int64_t* even_tally = piece_tally.data() + static_cast<std::ptrdiff_t>(2 * (c - 1)) * halves;
                std::int64_t* odd_tally = even_tally + halves;
                for (std::int64_t d = from; d < to; ++d) {
                    const std::int64_t b = half_sector(heading[d]);
                    ++((d & 1) != 0 ? odd_tally : even_tally)[b];
                    sector_of[d - first] = static_cast<std::int32_t>(b);
                }
            };
            // A short range is not worth waking the threads for.
            if (pieces == 1) {
                chunk(0);
                chunk(1);
            } else {
                run_chunks(pieces + 1, chunk);
            }
            for (int c = 0; c < 2 * pieces; ++c)
                for (int k = 0; k < halves; ++k)
                    tally[static_cast<std::size_t>(k)] += piece_tally[static_cast<std::size_t>(c * halves + k)];
            const std::int64_t odd_points = (last + 1) / 2 - first / 2;
            sums[0] = AngleSums{ep, eq, span - odd_points};
            odd_sums[0] = AngleSums{op, oq, odd_points};
            axial = AngleSums{eap, eaq, span - odd_points};
            odd_axial = AngleSums{oap, oaq, odd_points};
        }
        for (std::int64_t d = first; d <= last && !(filter == 0 && !v.bearing_error_link); ++d) {
            const int layer = filter == 0 ? 0 : layer_of(filter, marked[d]);
            if (layer < 0) continue;
            const bool odd = (d & 1) != 0;
            const std::int32_t count = heading[d];
            const SinCos a = sin_cos_of_count(count);
            (odd ? odd_sums : sums)[static_cast<std::size_t>(layer)].add(a.s, a.c);
            // The axial mean takes the doubled angle (its sine and cosine
            // need no wrap to 0 … 360).
            if (filter <= 9) (odd ? odd_axial : axial).add(2.0 * a.s * a.c, a.c * a.c - a.s * a.s);
            if (v.bearing_error_link) continue;
            const std::int64_t b = half_sector(count);
            ++tally[static_cast<std::size_t>((odd ? kLayers * halves : 0) + layer * halves + b)];
            sector_of[d - first] = static_cast<std::int32_t>(b);
        }
        for (int L = 0; L < kLayers; ++L) {
            sums[static_cast<std::size_t>(L)].merge(odd_sums[static_cast<std::size_t>(L)]);
        }
        axial.merge(odd_axial);
        for (std::size_t k = 0; k < counts.size(); ++k)
            counts[k] = static_cast<double>(tally[k] + tally[k + counts.size()]);
    }
    if (v.bearing_error_link) {
        for (const DrCorrection& c : corrections) {
            if (!std::isfinite(c.dr_bearing) || !std::isfinite(c.gps_bearing)) continue;
            const int b = rose_half_sector(c.dr_bearing, n);
            counts[static_cast<std::size_t>(b)] += std::fabs(c.dr_bearing - c.gps_bearing) * 1000.0;
        }
    }
    // Fold the half-sectors into sectors centred on multiples of 360 / n:
    // sector 0 takes the half-sectors either side of north.
    v.buffers.points.assign(static_cast<std::size_t>(2 * kLayers * n), 0.0);
    double* folded = v.buffers.points.data();
    for (int L = 0; L < kLayers; ++L) {
        const double* half = counts.data() + static_cast<std::ptrdiff_t>(L) * halves;
        double* out = folded + static_cast<std::ptrdiff_t>(L) * n;
        out[0] = half[halves - 1] + half[0];
        for (int j = 1; j < n; ++j) out[j] = half[2 * j - 1] + half[2 * j];
        double largest = 0;
        std::int32_t total = 0;
        for (int j = 0; j < n; ++j) {
            largest = std::max(largest, out[j]);
            total = static_cast<std::int32_t>(total + out[j]);
        }
        const auto max_int = static_cast<std::int32_t>(largest);
        v.rose_layer_max[static_cast<std::size_t>(L)] = max_int;
        v.rose_ring_max[static_cast<std::size_t>(L)] = max_int;
        v.rose_layer_total[static_cast<std::size_t>(L)] = total;
        if (max_int > 0)
            for (int j = 0; j < n; ++j) out[j] /= max_int;
    }

    v.rose_mean_angle.fill(0.0);
    v.rose_mean_length.fill(0.0);
    auto store = [&v, &sums](int L) {
        const RoseMean m = sums[static_cast<std::size_t>(L)].mean();
        v.rose_mean_angle[static_cast<std::size_t>(L)] = m.angle;
        v.rose_mean_length[static_cast<std::size_t>(L)] = m.length;
    };
    if (filter <= 9) store(filter);
    else
        for (int L = 1; L <= 9; ++L) store(L);
    v.rose_axial_angle = 0;
    v.rose_axial_length = 0;
    if (filter <= 9) {
        const RoseMean m = axial.mean();
        v.rose_axial_angle = m.angle / 2.0;
        v.rose_axial_length = m.length;
    }
    v.point_count = static_cast<std::int32_t>(span);
}

void create_rose_plot_new_vis(int vis) {
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    if (vis < 0 || vis >= live) return;
    Visualisation& v = myViz[static_cast<std::size_t>(vis)];
    // Only a rose is built as one (the dead reckoning asks for the slot
    // after its own, whatever stands there).
    if (v.vis_type != 7) return;
    std::span<const DrCorrection> corrections;
    if (v.bearing_error_link && v.daughter_of >= 0 && v.daughter_of < live) {
        const Visualisation& dr = myViz[static_cast<std::size_t>(v.daughter_of)];
        if (dr.vis_type == 11) corrections = dr.dr_built.corrections;
    }
    create_rose_plot_new_vis(v, dot_plot_inputs_from_load(), corrections);
}

}  // namespace zark
