// The trace kinds beside the renderers' channel tables (see trace_kinds.h).
#include "display2d/trace_kinds.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "analyses/state.h"
#include "channels/differentials.h"
#include "channels/per_load_arrays.h"
#include "channels/state.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "import/state.h"
#include "orientation/per_load_arrays.h"
#include "vis/per_load_arrays.h"

namespace zark::raster {
namespace {

// Returns an empty span when the per-load arena is not ready or holds no array with this id, so
// reads through element() then fall back to their defaults instead of failing.
template <class T> std::span<const T> load_array(const ArraySpec& id) {
    PerLoadArena& arena = per_load_arena();
    if (!arena.ready() || !arena.exists(id)) return {};
    return arena.get<T>(id);
}

// Bounds-checked read converted to double: a negative index or one at or past the end gives the
// fallback. For example, a span of 3 values read at 3 or at -1 yields the fallback.
template <class T> double element(std::span<const T> a, std::int64_t at, double fallback = 0.0) {
    return at >= 0 && static_cast<std::size_t>(at) < a.size() ? static_cast<double>(a[static_cast<std::size_t>(at)])
                                                               : fallback;
}

// A zero-length line of the given thickness: a dot.
void dot(cv::Mat& m, int x, int y, const cv::Scalar& colour, int thickness) {
    // Thickness is raised to at least 1, so a zero or negative setting still leaves a visible dot.
    cv::line(m, {x, y}, {x, y}, colour, std::max(1, thickness));
}

// The differential entries shown: ticked in the view list and computed.
std::vector<int> shown_differentials(const TraceSettings& s) {
    // Only whole rows count: with 1000 points per row and 3500 stored values, 3 entries are
    // computed. That is then capped by the view list's count, and each index is kept only if its
    // checkbox is on.
    std::vector<int> shown;
    // Returning early here also keeps the division below from dividing by zero.
    if (differentials.points <= 0) return shown;
    const int computed = static_cast<int>(differentials.rows.size() / static_cast<std::size_t>(differentials.points));
    const int items = std::min(computed, s.get("differential_channels_channels_view_cbl#"));
    for (int k = 0; k < items; ++k)
        if (s.on("differential_channels_channels_view_cbl[" + std::to_string(k) + "]")) shown.push_back(k);
    return shown;
}

// Offset, amplitude, coefficient and colour of differential entry k, with the
// start values of an entry whose arrays are not there.
struct DifferentialStyle {
    // These defaults equal the fallbacks passed to element() below, so a missing array leaves its
    // field at the start value.
    double offset = 500, amplitude = 75, coefficient = 1;
    cv::Scalar colour{128, 128, 128};
};
// Each field is read from its own array, so a missing or short array defaults only that field and
// leaves the others as loaded.
DifferentialStyle differential_style(int k) {
    DifferentialStyle d;
    d.offset = element(load_array<std::int32_t>(channels_arrays::differential_channels_array_offset_slider), k, 500);
    d.amplitude = element(load_array<std::int32_t>(channels_arrays::differential_channels_array_amplitude_slider), k, 75);
    d.coefficient = element(load_array<double>(channels_arrays::differential_channels_coeffs_viewed), k, 1);
    const auto colours = load_array<std::int32_t>(channels_arrays::differential_channels_array_channels_colours);
    // Stored red first.
    d.colour = cv::Scalar(element(colours, 3 * k + 2, 128), element(colours, 3 * k + 1, 128), element(colours, 3 * k, 128));
    return d;
}

// Marks drawn once per column: a mark at the column of the last one drawn
// (same kind) covers the same pixels.
struct Once {
    // Starting at -1 means the first call reports a repeat only if it is given -1 for both values.
    int x = -1;
    int kind = -1;
    // Compares only with the last recorded column and kind, so a column seen earlier but not just
    // before is drawn again; on no repeat it records the new pair.
    bool repeats(int nx, int nk) {
        if (nx == x && nk == kind) return true;
        x = nx;
        kind = nk;
        return false;
    }
};

}  // namespace

// Maps point i linearly so that L lands at 0 and L + range - 1 lands at W. With L = 100, range =
// 201, W = 800 and i = 200, the result is 100 / 200 * 800 = 400. A range of 1 uses a divisor of 1.
int PointWalk::x(std::int64_t i) const {
    return clamp_coordinate(static_cast<double>(i - w.L) / static_cast<double>(std::max<std::int64_t>(1, w.range - 1)) * W);
}

// Exclusive end for loops that read both i and i + step. Capping at T - s keeps i + step below T,
// and the result never drops below L. For example, L = 0, R = 99, T = 1000, s = 10 undersampled
// gives min(90, 990) = 90.
std::int64_t PointWalk::end() const {
    const std::int64_t s = std::max<std::int64_t>(1, step);
    const std::int64_t last = undersampled ? w.R - s + 1 : w.R;
    return std::max<std::int64_t>(w.L, std::min(last, w.T - s));
}

// Splits are numbered from 1, and values below 1 are treated as 1. Consecutive splits start half a
// length apart: with length 1000, splits 1, 2, 3 and 4 start at 0, 500, 1000 and 1500.
std::int64_t first_point_of_split(std::int64_t split, std::int64_t split_length) {
    const std::int64_t k = std::max<std::int64_t>(1, split) - 1;
    return (k / 2) * split_length + (k % 2 == 1 ? split_length / 2 : 0);
}

// Draws one yellow horizontal line per shown entry, at each target's own height minus the entry's
// offset.
void draw_differential_zero_lines(TraceImages& images, const TraceSettings& s) {
    if (!s.on("display_2d_traces_cb")) return;
    const std::vector<cv::Mat*> to = targets(images, s, "diffsel");
    if (to.empty()) return;
    for (int k : shown_differentials(s)) {
        for (cv::Mat* m : to) {
            const int y = clamp_coordinate(static_cast<double>(m->rows) - differential_style(k).offset);
            cv::line(*m, {0, y}, {m->cols, y}, cv::Scalar(0, 255, 255), 1);
        }
    }
}

// Each shown row is plotted as y = H - offset - value * amplitude * coefficient, with H taken from
// image1 for every target. With H = 600, offset 500, amplitude 75, coefficient 1 and value 0.4, y
// = 600 - 500 - 30 = 70.
void draw_differential_traces(TraceImages& images, const TraceSettings& s, const PointWalk& walk) {
    const std::vector<cv::Mat*> to = targets(images, s, "diffsel");
    if (to.empty()) return;
    const int H = images.image1.rows;
    const std::int64_t step = std::max<std::int64_t>(1, walk.step);
    for (int k : shown_differentials(s)) {
        const std::span<const float> row = differentials.row(k);
        const DifferentialStyle d = differential_style(k);
        const double gain = d.amplitude * d.coefficient;
        auto y = [&](std::int64_t i) {
            return clamp_coordinate(H - d.offset - static_cast<double>(row[static_cast<std::size_t>(i)]) * gain);
        };
        // The row holds the split's points; the walk never reads past it.
        const std::int64_t end = std::min<std::int64_t>(walk.end(), static_cast<std::int64_t>(row.size()) - step);
        for (cv::Mat* m : to) {
            // A new Pen is made for each image and flushed once all of its segments are added.
            Pen pen{m, d.colour, s.thickness, s.reduce_dense_columns};
            for (std::int64_t i = std::max<std::int64_t>(0, walk.w.L); i < end; i += step)
                pen.add(walk.x(i), y(i), walk.x(i + 1), y(i + step));
            pen.flush();
        }
    }
}

// Draws a white tick 100 pixels tall, centred at H - fft_offset, at each walked point where
// channel 77 or channel 139 is nonzero. Both rows and at least one target must exist.
void draw_fft_zero_crossings(TraceImages& images, const TraceSettings& s, const PointWalk& walk) {
    if (!s.on("fft_show_zero_crossing")) return;
    const std::int32_t* a = channel_row(77);
    const std::int32_t* b = channel_row(139);
    const std::vector<cv::Mat*> to = targets(images, s, "fftsel");
    if (!a || !b || to.empty()) return;
    const int H = images.image1.rows;
    const std::int64_t O = s.get("fft_offset");
    const int top = clamp_coordinate(static_cast<std::int64_t>(H) - O - 50);
    const int bottom = clamp_coordinate(static_cast<std::int64_t>(H) - O + 50);
    const std::int64_t end = std::min(walk.end(), walk.w.T);
    Once once;
    for (std::int64_t i = std::max<std::int64_t>(0, walk.w.L); i < end; i += std::max<std::int64_t>(1, walk.step)) {
        if (a[i] == 0 && b[i] == 0) continue;
        const int x = walk.x(i);
        // With dense-column reduction on, consecutive marked points that map to the same pixel
        // column draw only one tick; every tick here uses kind 0.
        if (s.reduce_dense_columns && once.repeats(x, 0)) continue;
        for (cv::Mat* m : to) cv::line(*m, {x, top}, {x, bottom}, cv::Scalar(255, 255, 255), 1);
    }
}

// Returns false only when circular mode is off or k is outside 0 to 5. It returns true otherwise,
// even when nothing is drawn because the entry's box is off, its row is missing or there is no
// target.
bool draw_circular_angle(TraceImages& images, const TraceSettings& s, const PointWalk& walk, int k) {
    struct Angle {
        const char* box;
        int channel;
        const char* amp;
        const char* off;
        int colour;
        bool heading;
        Solid solid;
    };
    // Each entry holds its checkbox, channel, amplitude and offset keys, colour-scheme index,
    // heading flag and solid style. Pitch entries share one scale and offset pair, roll entries
    // another, and heading entries a third.
    static constexpr Angle kAngles[6] = {
        {"CB1_pitch", 140, "slider_scale1_pitch", "slider1_offset_pitch", 45, false, Solid::bar},
        {"CB1_roll", 61, "slider_scale1_roll", "slider1_offset_roll", 82, false, Solid::line},
        {"pitch_smoothed_cb", 67, "slider_scale1_pitch", "slider1_offset_pitch", 85, false, Solid::bar},
        {"roll_smoothed_cb", 68, "slider_scale1_roll", "slider1_offset_roll", 86, false, Solid::bar},
        {"heading_smoothed_cb", 69, "heading_amplitude_slider", "PRH_offset_slider", 87, true, Solid::bar},
        {"heading_cb", 133, "heading_amplitude_slider", "PRH_offset_slider", 81, true, Solid::bar},
    };
    if (!s.on("pitch_roll_heading_2d_circular_cb") || k < 0 || k >= 6) return false;
    const Angle& a = kAngles[k];
    if (!s.on(a.box)) return true;
    const std::int32_t* row = channel_row(a.channel);
    const std::vector<cv::Mat*> to = targets(images, s, "hpr_sel");
    if (!row || to.empty()) return true;
    const double H = images.image1.rows, A = s.get(a.amp), O = s.get(a.off);
    // Raw values become degrees by dividing by 4096 for heading and by 500 otherwise. Heading also
    // swings five times as far, 50 pixels against 10.
    const double divisor = a.heading ? 4096.0 : 500.0, reach = a.heading ? 50.0 : 10.0;
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    // The angle's cosine is drawn about H - O. For pitch, v = 30000 gives 60 degrees and a cosine
    // of 0.5; with A = 2 the point lies at H - O - 10.
    auto y = [&](std::int64_t v) {
        return clamp_coordinate(H - O - A * std::cos(static_cast<double>(v) / divisor * kRadiansPerDegree) * reach);
    };
    const cv::Scalar base = scheme(a.colour);
    // Swapping the first two channels exchanges blue and green for the other half of the range.
    const cv::Scalar swapped(base[1], base[0], base[2]);
    // The colour tells the half: negative pitch or roll, heading below 180 degrees.
    auto colour = [&](std::int64_t v) {
        // For pitch and roll the integer division means only values of -500 or less take the
        // swapped colour; -499 to -1 divide to 0. For heading, the swapped colour applies below
        // 180 * 4096 = 737280.
        const bool other = a.heading ? static_cast<double>(v) / 4096.0 < 180.0 : v / 500 < 0;
        return other ? swapped : base;
    };
    const bool solid = s.on("solid_lines");
    const std::int64_t step = std::max<std::int64_t>(1, walk.step);
    const std::int64_t end = walk.end();
    for (cv::Mat* m : to) {
        for (std::int64_t i = std::max<std::int64_t>(0, walk.w.L); i < end; i += step) {
            const int x = walk.x(i);
            // A solid bar runs vertically from y(0), where the cosine is 1, to the point's value.
            // Otherwise a segment joins this point to the one a step ahead.
            if (solid && a.solid == Solid::bar) cv::line(*m, {x, y(0)}, {x, y(row[i])}, colour(row[i]), s.thickness);
            else cv::line(*m, {x, y(row[i])}, {walk.x(i + 1), y(row[i + step])}, colour(row[i]), s.thickness);
        }
    }
    return true;
}

// Three independent overlays, each switched by its own setting and drawn on image1; the rotation
// marks also go on image2.
void draw_point_loop_extras(TraceImages& images, const TraceSettings& s, const PointWalk& walk) {
    const int H = images.image1.rows, W = images.image1.cols;
    const std::int64_t step = std::max<std::int64_t>(1, walk.step);
    // Capping at T keeps index reads within the channel length.
    const std::int64_t first = std::max<std::int64_t>(0, walk.w.L), end = std::min(walk.end(), walk.w.T);
    cv::Mat& one = images.image1;
    if (s.on("disp_dr_data")) {
        // The fourth of the four values per point: 1 and 2 are the track's marks.
        const std::span<const double> dr = load_array<double>(vis_arrays::new_3d_dr_array_export);
        for (std::int64_t i = first; i < end; i += step) {
            // A missing array reads as 0, so no dot is drawn.
            const double mark = element(dr, 4 * i + 3);
            // Mark 1 gives a green dot at H/6, and mark 2 gives a blue dot 5 pixels lower.
            if (mark == 1.0) dot(one, walk.x(i), H / 6, cv::Scalar(0, 255, 0), 4);
            else if (mark == 2.0) dot(one, walk.x(i), H / 6 + 5, cv::Scalar(255, 0, 0), 4);
        }
    }
    if (s.on("diffs_turning_points_mark_events_cb")) {
        const std::span<const std::int32_t> marks = load_array<std::int32_t>(vis_arrays::turning_point_array);
        // The combo selects a differential entry. The band edges sit at its zero line plus or
        // minus amplitude * threshold * coefficient.
        const int k = s.get("diffs_turning_points_combo");
        const DifferentialStyle d = differential_style(k);
        const double reach = d.amplitude * diffs_turning_point_threshold * d.coefficient;
        const int upper = clamp_coordinate(H - d.offset - reach), lower = clamp_coordinate(H - d.offset + reach);
        const int thickness = s.thickness + 1;
        // Pixels per point times (slider - 1). With W = 800, R - L = 400 and slider 3, this is 2 *
        // 2 = 4 pixels; a slider of 1 gives zero width.
        const double box = static_cast<double>(W) / static_cast<double>(std::max<std::int64_t>(1, walk.w.R - walk.w.L)) *
                           (s.get("turning_points_width_slider") - 1);
        for (std::int64_t i = first; i < end; i += step) {
            const auto t = static_cast<std::int64_t>(element(marks, i));
            const int x = walk.x(i);
            // Centred on H/2 - 60, 10 |t| long: magenta above zero, yellow otherwise.
            const int y1 = clamp_coordinate(H / 2 - (t + 12) * 5), y2 = clamp_coordinate(H / 2 + (t - 12) * 5);
            cv::line(one, {x, y1}, {x, y2}, t > 0 ? cv::Scalar(255, 0, 255) : cv::Scalar(0, 255, 255), thickness);
            // Both band edges get a dot at every walked point, so they show as dotted lines.
            dot(one, x, upper, d.colour, thickness);
            dot(one, x, lower, d.colour, thickness);
            // A turning value of 2 or -2 also gets a dark-grey filled box of the computed width,
            // between H/2 - 80 and H/2 - 60.
            if (t == 2 || t == -2)
                cv::rectangle(one, cv::Point(x, H / 2 - 60), cv::Point(clamp_coordinate(x + box), H / 2 - 80),
                              cv::Scalar(50, 50, 50), cv::FILLED);
        }
    }
    if (s.on("rotation_correction_view_cb")) {
        // Points of the whole recording rotated: marked in their Marked Event's colour.
        const std::span<const float> rotated = load_array<float>(orientation_arrays::global_rotation_matrix);
        // The rotation array spans the whole recording, so point i of this split is read at o + i.
        const std::int64_t o = first_point_of_split(s.get("split_loaded_tb"), events_per_file);
        for (std::int64_t i = first; i < end; i += step) {
            const double v = element(rotated, o + i);
            // Skips zero, negative and NaN values alike.
            if (!(v > 0)) continue;
            const int x = walk.x(i);
            // Capping before the conversion keeps the value within int range.
            const int e = static_cast<int>(std::min(v, 1e6));
            for (cv::Mat* m : {&images.image1, &images.image2})
                cv::line(*m, {x, H / 2 - 20}, {x, H / 2 + 20}, marked_event_colour(e), 1);
        }
    }
}

// Needs the second flywire stream and the accx box. Each sensor stores x, y and z interleaved per
// point and is drawn 100 or 200 pixels below its offset base. Each axis can be inverted and gets
// its own scheme colour.
void draw_flywire_sensors(TraceImages& images, const TraceSettings& s, const PointWalk& walk) {
    if (!new_flywire_2 || !s.on("accx")) return;
    const int H = images.image1.rows;
    const float A = static_cast<float>(s.get("slider_scale1"));
    const char* inverts[3] = {"CB1_invert_x_cb", "CB1_invert_y_cb", "CB1_invert_z_cb"};
    const std::int64_t step = std::max<std::int64_t>(1, walk.step);
    for (int sensor = 0; sensor < 2; ++sensor) {
        const std::vector<float>& v = sensor == 0 ? flywire1_copy : flywire2_copy;
        const float base = static_cast<float>(H - s.get("slider1_offset") + (sensor == 0 ? 100 : 200));
        // Three values per point: the walk stops where the stream ends.
        const std::int64_t held = static_cast<std::int64_t>(v.size() / 3);
        // Capping at held - step keeps index 3 * (i + step) + a inside the vector. With 300 values
        // and step 1, i stays below 99.
        const std::int64_t end = std::min(walk.end(), held - step);
        for (int a = 0; a < 3; ++a) {
            const float sign = s.on(inverts[a]) ? -1.0f : 1.0f;
            auto y = [&](std::int64_t i) {
                return clamp_coordinate(static_cast<double>(base - sign * v[static_cast<std::size_t>(3 * i + a)] * A));
            };
            Pen pen{&images.image1, scheme(a), s.thickness, s.reduce_dense_columns};
            for (std::int64_t i = std::max<std::int64_t>(0, walk.w.L); i < end; i += step)
                pen.add(walk.x(i), y(i), walk.x(i + 1), y(i + step));
            pen.flush();
        }
    }
}

// Plots channel 18 fixes scaled as v * A / 200 in integer arithmetic, so v = 400 with A = 50 rises
// 100 pixels above H - O. Values of 2000 and above are drawn differently, and channel 82 marks of
// 1 become dots 30 pixels above the base.
void draw_gps_fixes(TraceImages& images, const TraceSettings& s, const PointWalk& walk) {
    const std::int32_t* fixes = channel_row(18);
    const std::int32_t* marks = channel_row(82);
    const std::vector<cv::Mat*> to = targets(images, s, "gpssel");
    if (!fixes || !marks || to.empty()) return;
    const int H = images.image1.rows;
    const std::int64_t A = s.get("slider_scale7"), O = s.get("slider7_offset");
    const int base = clamp_coordinate(static_cast<std::int64_t>(H) - O);
    const int dot_row = clamp_coordinate(static_cast<std::int64_t>(H) - O - 30);
    auto y = [&](std::int64_t v) { return clamp_coordinate(static_cast<std::int64_t>(H) - O - v * A / 200); };
    const std::int64_t step = std::max<std::int64_t>(1, walk.step);
    const std::int64_t first = std::max<std::int64_t>(0, walk.w.L);
    const cv::Scalar short_colour = scheme(29), long_colour = scheme(32), bar_colour = scheme(31), dot_colour = scheme(33);
    for (cv::Mat* m : to) {
        if (walk.undersampled) {
            // Three passes: short fixes as thick bars, long ones as thin lines, then the dots.
            const std::int64_t end = std::min(walk.w.R + 1, walk.w.T);
            for (std::int64_t i = first; i < end; i += step)
                if (fixes[i] < 2000) cv::line(*m, {walk.x(i), base}, {walk.x(i), y(fixes[i])}, bar_colour, 3);
            // Long fixes collected by one Pen and flushed before the dots.
            Pen thin{m, long_colour, 1, s.reduce_dense_columns};
            for (std::int64_t i = first; i < end; i += step)
                if (fixes[i] >= 2000) thin.add(walk.x(i), base, walk.x(i), y(fixes[i]));
            thin.flush();
            Once once;
            for (std::int64_t i = first; i < end; i += step)
                if (marks[i] == 1 && !(s.reduce_dense_columns && once.repeats(walk.x(i), 0)))
                    dot(*m, walk.x(i), dot_row, dot_colour, 5);
            continue;
        }
        // Every point: a trace while the next fix is below 2000, a thin line up to it otherwise.
        const std::int64_t end = walk.end();
        Pen trace{m, short_colour, s.thickness, s.reduce_dense_columns};
        Pen thin{m, long_colour, 1, s.reduce_dense_columns};
        for (std::int64_t i = first; i < end; ++i) {
            const std::int32_t next = fixes[i + 1];
            // A next fix below 2000 joins this fix to it. Otherwise a thin vertical line rises
            // from the base to the next value at this point's column.
            if (next < 2000) trace.add(walk.x(i), y(fixes[i]), walk.x(i + 1), y(next));
            else thin.add(walk.x(i), base, walk.x(i), y(next));
        }
        trace.flush();
        thin.flush();
        // The dots over the trace.
        Once once;
        for (std::int64_t i = first; i < end; ++i)
            if (marks[i] == 1 && !(s.reduce_dense_columns && once.repeats(walk.x(i), 0)))
                dot(*m, walk.x(i), dot_row, dot_colour, 5);
    }
}

// Only triggers in [L + o, R + o) are drawn, using the same mapping as PointWalk::x. With o =
// 1500, L = 0, range 1001 and W = 1000, trigger 2000 lands at column 500.
void draw_audio_triggers(TraceImages& images, const TraceSettings& s, const Window& w) {
    if (!audio_triggers_present || audio_triggers.empty()) return;
    const int H = images.image1.rows, W = images.image1.cols;
    // Triggers count samples of the whole recording; the split starts at o.
    const std::int64_t o = first_point_of_split(s.get("split_loaded_tb"), events_per_file);
    const double span = static_cast<double>(std::max<std::int64_t>(1, w.range - 1));
    for (const int t : audio_triggers) {
        if (t < w.L + o || t >= w.R + o) continue;
        const int x = clamp_coordinate(static_cast<double>(t - o - w.L) / span * W);
        cv::line(images.image1, {x, H / 2 - 50}, {x, H / 2 + 50}, cv::Scalar(255, 255, 255), 2);
    }
}

// Both settings must be on. The trackbar is clamped to 0 to 255: on white, a higher value gives a
// stronger red-tinted fill, and on black it gives a brighter yellow one.
void draw_goose_ecg_bands(TraceImages& images, const TraceSettings& s, const Window& w) {
    if (!s.on("load_goose_ECG_data") || !s.on("goose_ecg_18sec_highlight_cb")) return;
    const std::int32_t* marks = channel_row(39);
    if (!marks || w.T <= 0) return;
    const int H = images.image1.rows;
    const int t = std::clamp(s.get("goose_ecg_18sec_highlight_trackbar"), 0, 255);
    const cv::Scalar fill = s.white_background ? cv::Scalar(255 - t / 3, 255 - t, 255 - t) : cv::Scalar(3, t, t);
    // A one-step, non-undersampled walk is used here only for its x mapping.
    const PointWalk walk{w, images.image1.cols, 1, false};
    // Inclusive last point, kept below T so marks is read within range.
    const std::int64_t last = std::min(w.R, w.T - 1);
    // Each run of consecutive marks equal to 1 becomes one rectangle from its first to its last
    // column, rows 61 to H - 40. The index then jumps to the run's end.
    for (std::int64_t i = std::max<std::int64_t>(0, w.L); i <= last; ++i) {
        if (marks[i] != 1) continue;
        std::int64_t end = i;
        while (end + 1 <= last && marks[end + 1] == 1) ++end;
        cv::rectangle(images.image1, cv::Point(walk.x(i), 61), cv::Point(walk.x(end), H - 40), fill, cv::FILLED);
        i = end;
    }
}

void draw_cyto_ticks(TraceImages& images, const TraceSettings&, const Window& w) {
    const std::int32_t* ticks = channel_row(76);
    // Needs the cyto flag, the channel 76 row and at least one point.
    if (!cyto || !ticks || w.T <= 0) return;
    const int H = images.image1.rows, W = images.image1.cols;
    // A column's ticks are drawn once per kind, the kind of its last point
    // on top: drawing every point would paint the same pixels again.
    std::vector<char> zero(static_cast<std::size_t>(std::max(1, W)), 0), other(zero.size(), 0), last(zero.size(), 0);
    const std::int64_t end = std::min(w.R, w.T);
    const double span = static_cast<double>(std::max<std::int64_t>(1, w.range));
    for (std::int64_t i = std::max<std::int64_t>(0, w.L); i < end; ++i) {
        // This mapping divides by range and scales to W - 1, unlike PointWalk::x. With range 1000,
        // W = 801 and i - L = 500, the column is 400.
        const auto x = static_cast<std::size_t>(
            std::clamp(static_cast<int>(static_cast<double>(i - w.L) / span * (W - 1)), 0, std::max(0, W - 1)));
        (ticks[i] == 0 ? zero : other)[x] = 1;
        last[x] = ticks[i] == 0 ? 0 : 1;
    }
    const cv::Scalar red(0, 0, 255), green(0, 255, 0);
    for (int x = 0; x < W; ++x) {
        const auto c = static_cast<std::size_t>(x);
        for (cv::Mat* m : {&images.image1, &images.image2}) {
            // The kind that is not last is drawn in pass 0 and the last point's kind in pass 1, so
            // the latter ends on top. When last is 1, red comes first and then green. Red reaches
            // one pixel lower than green.
            for (int pass = 0; pass < 2; ++pass) {
                const bool green_now = (pass == 1) == (last[c] == 1);
                if (green_now && other[c]) cv::line(*m, {x, H - 90}, {x, H - 81}, green, 1);
                if (!green_now && zero[c]) cv::line(*m, {x, H - 90}, {x, H - 80}, red, 1);
            }
        }
    }
}

}  // namespace zark::raster
