#include "orientation/heading.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "channels/later_steps.h"
#include "channels/load_trace.h"
#include "core/console_sink.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/fixed_point.h"
#include "core/fresh_pages.h"
#include "core/point_blocks.h"
#include "core/split_points.h"
#include "core/state.h"
#include "core/text_number.h"
#include "links/state.h"
#include "orientation/angle_channels.h"
#include "orientation/angle_smoothing.h"
#include "core/angle_tables.h"
#include "orientation/dcm_quaternion.h"
#include "orientation/heading_lanes.h"
#include "orientation/state.h"

namespace zark {
namespace {

constexpr double kDegreesPerRadian = 57.295780490442965;
constexpr float kDegreesPerRadianF = 57.2957795f;

bool valid_axis(int a) { return a >= 0 && a <= 2; }

struct QuaternionPoint {
    float H = 0, P = 0, R = 0;
    std::array<float, 4> q{};
    std::array<float, 9> dcm{};
};

// The quaternion algorithm at one point, in single precision.
bool quaternion_point(std::int64_t i, int m1, int m2, int m3, int p1, int r1, QuaternionPoint& out) {
    const int mag_base = apply_median_filter_heading_mag_cb_val ? ch::mag_normalised_x : ch::mag_smoothed_x;
    const float v[3] = {graph_data.at(mag_base, i) / 4096.0f, graph_data.at(mag_base + 1, i) / 4096.0f,
                        graph_data.at(mag_base + 2, i) / 4096.0f};
    auto mag_axis = [&](int m) { return valid_axis(m) ? v[m] : 0.0f; };
    Vec3f m{mag_axis(m1) * static_cast<float>(compass_1_neg_val), mag_axis(m2) * static_cast<float>(compass_2_neg_val),
            mag_axis(m3) * static_cast<float>(compass_3_neg_val)};

    float a[3] = {graph_data.at(130, i) / 4096.0f, graph_data.at(131, i) / 4096.0f, graph_data.at(132, i) / 4096.0f};
    const bool pair_ok = valid_axis(p1) && valid_axis(r1) && p1 != r1;
    const int rem = pair_ok ? 3 - p1 - r1 : -1;
    if (pair_ok && heading_heave_1g_correction_cb_val) {
        // Heave reduction: outside 1 g +- tolerance the remaining axis is
        // rebuilt from the two chosen ones, keeping its sign.
        const float sum = graph_data.at(ch::acc_vector_sum, i) / 4096.0f;
        const float tol = static_cast<float>(heading_heave_1g_correction_tb_val);
        if (sum < 1.0f - tol || sum > 1.0f + tol) {
            const float q = a[p1] * a[p1] + a[r1] * a[r1];
            if (q < 1.0f) a[rem] = std::copysign(std::sqrt(1.0f - q), a[rem]);
        }
    }
    const float t = pair_ok ? a[rem] * (mag_compass_final_pitch_invert_cb_val ? -1.0f : 1.0f) : 0.0f;
    Vec3f g{valid_axis(p1) ? a[p1] * static_cast<float>(compass_4_neg_val) : 0.0f,
            valid_axis(r1) ? a[r1] * static_cast<float>(compass_5_neg_val) : 0.0f, t};

    if (!normalise(g) || !normalise(m)) return false;
    g = {-g.x, -g.y, -g.z};
    Vec3f east = cross(g, m);
    if (!normalise(east)) return false;
    Vec3f north = cross(east, g);
    if (!normalise(north)) return false;

    out.dcm = {north.x, east.x, g.x, north.y, east.y, g.y, north.z, east.z, g.z};
    out.q = dcm2quat(out.dcm);
    const Ypr ypr = quat_get_ypr(out.q);
    float h = ypr.yaw * kDegreesPerRadianF + 180.0f;
    h = 360.0f - h;
    if (h < 0) h = -h;
    out.H = static_cast<float>(wrap_degrees(h));
    out.P = ypr.pitch * kDegreesPerRadianF;
    out.R = ypr.roll / -0.017453292519943295f;
    return true;
}

// The rows and signs the quaternion algorithm reads under the current axis
// choices; `zeros` receives a row of n zeros when a choice leaves an axis out.
QuaternionRows quaternion_rows(std::vector<std::int32_t>& zeros, std::int64_t n) {
    const int mag[3] = {mag_heading_combo1_val, mag_heading_combo2_val, mag_heading_combo3_val};
    const int signs[3] = {compass_1_neg_val, compass_2_neg_val, compass_3_neg_val};
    const int p1 = mag_heading_pitch_combo_val, r1 = mag_heading_roll_combo_val;
    const bool pair_ok = valid_axis(p1) && valid_axis(r1) && p1 != r1;
    if (!pair_ok || !valid_axis(mag[0]) || !valid_axis(mag[1]) || !valid_axis(mag[2]))
        zeros.assign(static_cast<std::size_t>(n), 0);
    const int mag_base = apply_median_filter_heading_mag_cb_val ? ch::mag_normalised_x : ch::mag_smoothed_x;
    QuaternionRows r{};
    for (int k = 0; k < 3; ++k) {
        r.mag[k] = valid_axis(mag[k]) ? std::as_const(graph_data).row(mag_base + mag[k]) : zeros.data();
        r.mag_sign[k] = static_cast<float>(signs[k]);
    }
    // A left-out gravity component is +0, so its zero row keeps the sign +1.
    r.pitch_acc = valid_axis(p1) ? std::as_const(graph_data).row(130 + p1) : zeros.data();
    r.pitch_sign = valid_axis(p1) ? static_cast<float>(compass_4_neg_val) : 1.0f;
    r.roll_acc = valid_axis(r1) ? std::as_const(graph_data).row(130 + r1) : zeros.data();
    r.roll_sign = valid_axis(r1) ? static_cast<float>(compass_5_neg_val) : 1.0f;
    r.third_acc = pair_ok ? std::as_const(graph_data).row(130 + 3 - p1 - r1) : zeros.data();
    r.third_sign = pair_ok && mag_compass_final_pitch_invert_cb_val ? -1.0f : 1.0f;
    r.heave = pair_ok && heading_heave_1g_correction_cb_val;
    r.acc_sum = std::as_const(graph_data).row(ch::acc_vector_sum);
    const float tol = static_cast<float>(heading_heave_1g_correction_tb_val);
    r.heave_low = 1.0f - tol;
    r.heave_high = 1.0f + tol;
    return r;
}

// Whether each point of a quaternion pass could be computed, kept from pass
// to pass (every entry of it is written before it is read; one pass at a
// time, as for every pass over the heading's rows): it grows without a fill,
// its fresh pages first touched over point pieces, or ahead of a first load.
// At namespace scope: it outlives the work that makes it ready.
KeptRow<std::uint8_t> computed_points;
KeptRow<std::uint8_t>& computed_points_row() { return computed_points; }
WorkBeside& pass_rows_readiness() {
    static WorkBeside w;
    return w;
}

// Heading (unless `heading` is null), pitch and roll of points [d, n - d) by
// the quaternion algorithm, a block at a time. A point that cannot be
// computed keeps the previous point's values (before the first point, those
// of zero angles). The 3D view's pitch, roll and direction-cosine matrix are
// those of the last point computed.
void quaternion_heading_pitch_roll(std::int64_t d, std::int64_t n, std::int32_t* heading, std::int32_t* pitch,
                                   std::int32_t* roll, double pitch_offset, double roll_offset) {
    if (n - d <= d) return;
    std::vector<std::int32_t> zeros;
    const QuaternionRows rows = quaternion_rows(zeros, n);
    // Every point on its own, pieces of points on threads; ok[i - d] tells
    // whether point i could be computed.
    pass_rows_readiness().wait();
    KeptRow<std::uint8_t>& ok_row = computed_points_row();
    const auto points = static_cast<std::size_t>(n - 2 * d);
    if (ok_row.size() < points) row_for_overwrite(ok_row, points);
    std::uint8_t* const ok = ok_row.data();
    std::uint8_t* const ok_end = ok + points;
    for_point_pieces(d, n - d, kPointsPerThread / 4, [&](std::int64_t b, std::int64_t e) {
        quaternion_hpr_lanes(rows, b, e, pitch_offset, roll_offset, heading, pitch, roll, ok + (b - d));
    });
    // Points that could not be computed take their predecessor's values, in
    // point order, so a run of them repeats the last computed point.
    for (auto* it = std::find(ok, ok_end, 0); it != ok_end; it = std::find(it + 1, ok_end, 0)) {
        const std::int64_t i = d + (it - ok);
        if (heading) heading[i] = i > d ? heading[i - 1] : 0;
        pitch[i] = i > d ? pitch[i - 1] : to_channel(pitch_offset * 500.0);
        roll[i] = i > d ? roll[i - 1] : to_channel(roll_offset * 500.0);
    }
    std::int64_t last_ok = -1;
    for (std::int64_t j = static_cast<std::int64_t>(points) - 1; j >= 0; --j)
        if (ok[j]) {
            last_ok = d + j;
            break;
        }
    QuaternionPoint pt;
    if (last_ok >= 0)
        quaternion_point(last_ok, mag_heading_combo1_val, mag_heading_combo2_val, mag_heading_combo3_val,
                         mag_heading_pitch_combo_val, mag_heading_roll_combo_val, pt);
    compass_heading_pitch = pt.P;
    compass_heading_roll = pt.R;
    dcm_3x3 = pt.dcm;
}

double read_offset(GivenText& box, bool rewrite) {
    const auto v = parse_number(box.get());
    const double value = v ? *v : 0.0;
    if (rewrite) box = format_shortest(value);
    return value;
}

int read_aav_width(GivenText& box) {
    const auto v = parse_integer(box.get());
    const int w = (v && *v >= 2 && *v <= 1000000) ? static_cast<int>(*v) : 5;
    box = std::to_string(w);
    return w;
}

// Returns true when every count of the heading row is known to lie within
// [0, 360 x 4096): the quaternion algorithm's headings do (its degrees are
// held to [0, 360) before they are scaled, a whole circle's count never
// reached), as do the zeros of the edges and of a row left without one.
bool compute_heading_pitch_roll(std::int64_t d) {
    const std::int64_t n = loaded_split_points();
    // Both algorithms write every point of [d, n - d) of pitch and roll, and
    // of the heading when there is one; the rest of each row is 0.
    std::int32_t* heading = graph_data.row_for_overwrite(ch::heading, n);
    std::int32_t* pitch = graph_data.row_for_overwrite(ch::pitch, n);
    std::int32_t* roll = graph_data.row_for_overwrite(ch::roll, n);
    const bool computed = n - d > d;
    for (std::int32_t* r : {heading, pitch, roll}) {
        if (!computed || (r == heading && !heading_or_magnetometry_present)) {
            std::fill(r, r + n, 0);
        } else {
            std::fill(r, r + d, 0);
            std::fill(r + (n - d), r + n, 0);
        }
    }
    const double pitch_offset = compass_heading_pitch_offset;
    const double roll_offset = compass_heading_roll_offset;
    if (lq) {
        console_out("Calculating HPR using new algorithm");
        quaternion_heading_pitch_roll(d, n, heading_or_magnetometry_present ? heading : nullptr, pitch, roll,
                                      pitch_offset, roll_offset);
        console_out("Calculating HPR using new algorithm --> EXIT");
        return true;
    } else {
        const double s = mag_compass_final_pitch_invert_cb_val ? -1.0 : 1.0;
        ClosedFormResult r;
        double previous = 0;
        for (std::int64_t i = d; i < n - d; ++i) {
            closed_form_heading(i, previous, r);
            previous = r.heading;
            if (heading_or_magnetometry_present) heading[i] = to_channel(r.heading * 4096.0);
            pitch[i] = to_channel((r.pitch + pitch_offset) * 500.0 * s);
            roll[i] = to_channel((r.roll + roll_offset) * 500.0);
            compass_heading_pitch = r.pitch / kDegreesPerRadian;
            compass_heading_roll = r.roll / kDegreesPerRadian;
        }
    }
    return !computed || !heading_or_magnetometry_present;
}

// `in_circle`: every count of the heading row is known to lie within
// [0, 360 x 4096), so a zero shift need not look at them.
void apply_heading_offset(std::int64_t d, bool in_circle) {
    const std::int64_t n = loaded_split_points();
    std::int32_t* heading = graph_data.row(ch::heading);
    if (heading_or_magnetometry_present) {
        const double shift = heading_correction_val - old_heading_correction_val;
        // A zero shift leaves every count of [0, 360 x 4096) as it is: the
        // pass runs for a shift, or for counts outside that range.
        const auto all_in_circle = [&] {
            const CountRange r = count_range(heading + d, std::max<std::int64_t>(0, n - 2 * d));
            return r.span() == 0 || (r.lo >= 0 && r.hi < 360 * 4096);
        };
        if (shift != 0.0 || (!in_circle && !all_in_circle())) {
            for_point_blocks(d, n - d, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
                for (std::int64_t i = b; i < e; ++i)
                    heading[i] = to_channel(wrap_degrees(heading[i] / 4096.0 + shift) * 4096.0);
            });
        }
    }
    old_heading_correction_val = heading_correction_val;
    magnetic_heading_correction = false;
}

// Counts to radians as the direction reads them: count / scale / degrees per
// radian (the scale is 4096 for a heading, 500 for a pitch).
double counts_over_scale_radians(std::int32_t count, double scale) { return count / scale / kDegreesPerRadian; }
double heading_radians(std::int32_t heading) { return counts_over_scale_radians(heading, 4096.0); }
double pitch_radians(std::int32_t pitch) { return counts_over_scale_radians(pitch, 500.0); }

// Names the form of the direction's kept sine tables (their constant is the scale).
constexpr char kOverScaleForm = 0;
std::shared_ptr<const SinCosTable> direction_table(const std::int32_t* row, std::int64_t n, double scale) {
    return kept_sin_cos_table({&kOverScaleForm, std::bit_cast<std::uint64_t>(scale)}, count_range(row, n), n,
                              counts_over_scale_radians);
}

// Working rows of one piece's stretches of the angular velocity: the unit
// vectors of the body's direction (x, y, z each a row of their own, so that
// the dot products run in vector lanes) of a stretch and of the points a
// step before it, and the cosines of the stretch, laid end to end in one row
// lent to the piece. The rows are kept, so a later pass writes into pages
// it already has.
constexpr std::int64_t kStretch = 8192;
constexpr std::int64_t kLongestStep = 100;
constexpr std::size_t kDirectionRowLength = 3 * (kStretch + kLongestStep) + kStretch;

// At namespace scope: it outlives the work that makes its rows ready.
LentRows<double> lent_direction_rows;
LentRows<double>& direction_rows() { return lent_direction_rows; }

// Directions ahead of the one being worked out whose table entries (heading
// and pitch) are asked for: the heading's entries of neighbouring points lie
// far apart in its table (a degree is 4096 counts of 16 bytes), the pitch's
// table is larger than the nearest cache, so without this each look-up waits
// on memory.
constexpr std::int64_t kLookAhead = 64;

void compute_angular_velocity() {
    const std::int64_t n = loaded_split_points();
    std::int32_t* out = graph_data.row_for_overwrite(ch::angular_velocity, n);  // written whole
    const std::int64_t k = std::clamp<std::int64_t>(angular_velocity_stepping_slider_val, 1, kLongestStep);
    if (n <= k) {
        std::fill(out, out + n, 0);
        return;
    }
    std::fill(out, out + k, 0);
    const std::int32_t* h = std::as_const(graph_data).row(ch::heading_smoothed);
    const std::int32_t* p = std::as_const(graph_data).row(ch::pitch_smoothed);
    // The sines and cosines of the pitch (few counts: degrees x 500) and of
    // the heading come from tables kept from split to split where the rows
    // are long enough to be worth one.
    const std::shared_ptr<const SinCosTable> pitch_table = direction_table(p, n, 500.0);
    const std::shared_ptr<const SinCosTable> heading_table = direction_table(h, n, 4096.0);
    // The angle between the directions of points i - k and i. Each block
    // works through stretches of points, with the directions of a stretch
    // and of the k points before it at hand.
    const AngleChannelForm form{kDegreesPerRadian, DegreeFold::none, 4096.0};
    for_point_pieces(k, n, kPointsPerThread / 4, [&](std::int64_t b, std::int64_t e) {
        const LentRows<double>::Lease rows = direction_rows().borrow(kDirectionRowLength);
        double* const x = rows.data();
        double* const y = x + (kStretch + k);
        double* const z = y + (kStretch + k);
        double* const cosines = z + (kStretch + k);
        for (std::int64_t s = b; s < e; s += kStretch) {
            const std::int64_t se = std::min(s + kStretch, e);
            const std::int64_t first = s - k;
            const std::int64_t m = se - first;  // directions of the stretch and the k before it
            // The direction (sin pitch, cos pitch cos heading, cos pitch sin heading).
            const auto set = [&](std::int64_t j, double sin_pitch, double cos_pitch, double sin_heading,
                                 double cos_heading) {
                x[j] = sin_pitch;
                y[j] = cos_pitch * cos_heading;
                z[j] = cos_pitch * sin_heading;
            };
            if (pitch_table && heading_table) {
                const SinCosTable& pt = *pitch_table;
                const SinCosTable& ht = *heading_table;
                const double* const hsc = ht.sc.data();
                const double* const psc = pt.sc.data();
                for (std::int64_t j = 0; j < m; ++j) {
                    const std::int64_t ahead = std::min(first + j + kLookAhead, n - 1);
                    __builtin_prefetch(hsc + 2 * static_cast<std::size_t>(h[ahead] - ht.lo));
                    __builtin_prefetch(psc + 2 * static_cast<std::size_t>(p[ahead] - pt.lo));
                    const std::int32_t pj = p[first + j], hj = h[first + j];
                    set(j, pt.sin_of(pj), pt.cos_of(pj), ht.sin_of(hj), ht.cos_of(hj));
                }
            } else {
                for (std::int64_t j = 0; j < m; ++j) {
                    const std::int32_t pj = p[first + j], hj = h[first + j];
                    const double pr = pitch_radians(pj);
                    const double hr = heading_radians(hj);
                    set(j, pitch_table ? pitch_table->sin_of(pj) : std::sin(pr),
                        pitch_table ? pitch_table->cos_of(pj) : std::cos(pr),
                        heading_table ? heading_table->sin_of(hj) : std::sin(hr),
                        heading_table ? heading_table->cos_of(hj) : std::cos(hr));
                }
            }
            // The cosine of each angle (direction j + k against direction j),
            // the angles in lanes, and 0 where the two directions are the same.
            const std::int64_t len = se - s;
            const bool any_same = direction_cosines(x, y, z, k, len, cosines);
            angle_channels_of_cosines(cosines, len, form, out + s);
            if (any_same) {
                for (std::int64_t i = 0; i < len; ++i)
                    if (x[i + k] == x[i] && y[i + k] == y[i] && z[i + k] == z[i]) out[s + i] = 0;
            }
        }
    });
}

}  // namespace

std::int64_t heading_edge_band() {
    const auto median = parse_integer(channel_controls.median_filter_window.get());
    const std::int64_t e = std::max<std::int64_t>({orientation_controls.compass_heading_acc_smoothing_slider,
                                                   median ? *median : 0, channel_controls.magnetometer_smoothing});
    return std::max<std::int64_t>(0, e / 2 - (-e / 2));
}

void make_heading_pass_rows_ready_beside(std::int64_t n) {
    if (n <= 0) return;
    const int pieces = point_block_threads();
    const int width = circular_smoothing_widest();
    pass_rows_readiness().start([n, pieces, width] {
        KeptRow<std::uint8_t>& ok_row = computed_points_row();
        if (ok_row.size() < static_cast<std::size_t>(n)) row_for_overwrite(ok_row, static_cast<std::size_t>(n));
        direction_rows().make_ready(pieces, kDirectionRowLength);
        make_angle_smoothing_rooms_ready(pieces, width);
    });
}

void wait_for_heading_pass_rows_ready() { pass_rows_readiness().wait(); }

void build_heading_sin_cos_tables() {
    const CountRange circle{0, 360 * 4096 - 1};
    build_kept_sin_cos_table(kHeadingRadiansPerCount, circle);
    build_kept_sin_cos_table({&kOverScaleForm, std::bit_cast<std::uint64_t>(4096.0)}, circle, counts_over_scale_radians);
    // The smoothed pitch's table of the angular velocity (degrees x 500),
    // over a whole circle so that an offset pitch stays inside it.
    build_kept_sin_cos_table({&kOverScaleForm, std::bit_cast<std::uint64_t>(500.0)}, CountRange{-180 * 500, 180 * 500},
                             counts_over_scale_radians);
}

std::shared_ptr<const SinCosTable> kept_pitch_sin_cos_table() {
    return kept_sin_cos_table({&kOverScaleForm, std::bit_cast<std::uint64_t>(500.0)}, CountRange{0, 0}, 0,
                              counts_over_scale_radians);
}

void compute_heading_pitch_roll_alone() { compute_heading_pitch_roll(heading_edge_band()); }

void compute_angular_velocity_alone() { compute_angular_velocity(); }

bool closed_form_heading(std::int64_t i, double previous_heading, ClosedFormResult& out) {
    const double a[3] = {graph_data.at(130, i) / 4096.0, graph_data.at(131, i) / 4096.0,
                         graph_data.at(132, i) / 4096.0};
    const double len = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    if (len == 0) return false;
    auto mag = [&](int combo, int sign) {
        return valid_axis(combo) ? graph_data.at(ch::mag_normalised_x + combo, i) * sign / 4096.0 : 0.0;
    };
    const double m1 = mag(mag_heading_combo1_val, compass_1_neg_val);
    const double m2 = mag(mag_heading_combo2_val, compass_2_neg_val);
    const double m3 = mag(mag_heading_combo3_val, compass_3_neg_val);
    const int pa = mag_heading_pitch_combo_val, ra = mag_heading_roll_combo_val;
    const double sp = std::clamp(valid_axis(pa) ? compass_4_neg_val * a[pa] / len : 0.0, -1.0, 1.0);
    const double sr = std::clamp(valid_axis(ra) ? compass_5_neg_val * a[ra] / len : 0.0, -1.0, 1.0);
    const double theta = -std::asin(sp);
    const double ct = std::cos(theta);
    // Roll from the roll axis's share of gravity once pitch is taken out.
    const double phi = ct > 0 ? -std::asin(std::clamp(sr / ct, -1.0, 1.0)) : 0.0;
    // Magnetometer turned back to the horizontal plane.
    const double xh = -std::sin(theta) * std::sin(phi) * m2 + ct * m1 - std::cos(phi) * std::sin(theta) * m3;
    const double yh = std::cos(phi) * m2 - m3 * std::sin(phi);
    const double roll = mag_compass_final_roll_invert_cb_val ? -phi : phi;
    double h;
    if (xh == 0) {
        h = yh < 0 ? 90.0 : (yh > 0 ? 270.0 : previous_heading);
    } else {
        h = wrap_degrees(std::atan2(yh, xh) * kDegreesPerRadian + 180.0);
    }
    out.heading = h;
    out.pitch = theta * kDegreesPerRadian;
    out.roll = roll * kDegreesPerRadian;
    return true;
}

bool determine_quaternion_at_left_white_line(std::int64_t datapoint, float& H, float& P, float& R, int m1, int m2,
                                             int m3, int p1, int r1, std::array<float, 4>& return_vec4) {
    QuaternionPoint pt;
    if (!quaternion_point(datapoint, m1, m2, m3, p1, r1, pt)) return false;
    H = pt.H;
    P = pt.P;
    R = pt.R;
    return_vec4 = pt.q;
    dcm_3x3 = pt.dcm;
    pending::update_point_compass_instances(pt.q, H, P, R, graph_data.at(ch::heading_smoothed, datapoint) / 4096.0f);
    return true;
}

bool determine_quaternion_at_left_white_line(const ControlStore& c) {
    float h = 0, p = 0, r = 0;
    std::array<float, 4> q{};
    return determine_quaternion_at_left_white_line(Left_extreme_value + values_slider_value, h, p, r,
                                                   c.value("mag_heading_combo1"), c.value("mag_heading_combo2"),
                                                   c.value("mag_heading_combo3"), c.value("mag_heading_pitch_combo"),
                                                   c.value("mag_heading_roll_combo"), q);
}

void calc_mag_heading_at_a_point() {
    const std::int64_t i = Left_extreme_value + values_slider_value;
    compass_heading_to3d = graph_data.at(ch::heading_smoothed, i) / 4096.0;
    vantalog_3d_heading_tb = compass_heading_to3d;
    compass_heading_pitch = graph_data.at(ch::pitch_smoothed, i) / 500.0 / kDegreesPerRadian;
    compass_heading_roll = graph_data.at(ch::roll_smoothed, i) / 500.0 / kDegreesPerRadian;
}

namespace {
std::uint64_t heading_passes = 0;
}  // namespace

std::uint64_t magnetic_heading_passes() { return heading_passes; }

Notifications::Subscription follow_heading_requests(Notifications& n) {
    return n.subscribe(Notice::heading_wanted, [](const Announcement&) { calculate_magnetic_heading(); });
}

void calculate_magnetic_heading() {
    RecomputeScope scope;
    ++heading_passes;
    if (!realtime_wireless) {
        // The Kalman filter of the smoothed heading starts as soon as that row
        // is complete and runs beside the roll's smoothing, AAV and the angular
        // velocity, which read the smoothed rows and write rows of their own.
        std::optional<KalmanChannelBeside> kalman;
        bool angular_velocity_done = false;
        const auto angular_velocity = [&angular_velocity_done] {
            LoadTraceSpan span("angular_velocity");
            compute_angular_velocity();
            angular_velocity_done = true;
        };
        if (!do_not_calc_heading) {
            auto& c = orientation_controls;
            compass_heading_pitch_offset = read_offset(c.compass_heading_pitch_offset_tb, true);
            compass_heading_roll_offset = read_offset(c.compass_heading_roll_offset_tb, true);
            heading_correction_val = read_offset(c.orientation_scene_VL_compass_offset_tb, false);
            const std::int64_t d = heading_edge_band();
            bool heading_in_circle = false;
            if (!magnetic_heading_correction) {
                LoadTraceSpan span("heading_pitch_roll");
                heading_in_circle = compute_heading_pitch_roll(d);
                old_heading_correction_val = 0;
                magnetic_heading_correction = true;
            }
            {
                LoadTraceSpan span("heading_offset");
                apply_heading_offset(d, heading_in_circle);
            }
            read_aav_width(c.aav_dh_tb);
            read_aav_width(c.aav_dp_tb);
            read_aav_width(c.aav_dr_tb);
            calc_differentials = false;
            LoadTraceSpan span("angle_smoothings");
            // The angular velocity reads only the smoothed heading and pitch:
            // it runs once they are complete, beside the roll's sliding sums.
            if (heading_or_magnetometry_present)
                smooth_pitch_roll_heading_kalman_beside(kalman, angular_velocity);
            else
                smooth_pitch_roll_heading(false);
        }
        request_later_step(LaterStep::orientation_trace_buffers);
        {
            LoadTraceSpan span("aav");
            calculate_aav();
        }
        calc_differentials = true;
        request_later_step(LaterStep::differential_refresh);
        if (!angular_velocity_done) angular_velocity();
        LoadTraceSpan span("kalman_finish");
        if (kalman) kalman->finish();
        request_later_step(LaterStep::turning_point_data);
    }
    if (opengl_new_system_enable) {
        if (heading_or_magnetometry_present) calc_mag_heading_at_a_point();
        request_later_step(LaterStep::rebuild_visualisations);
        request_later_step(LaterStep::redraw);
    }
    console_out(" Exit heading etc.");
}

}  // namespace zark
