/*
 * Builds offset-corrected magnetometer channels and normalised direction channels from the
 * magnetometer rows, finds mid-range offsets from selected spans, and carries offsets between the
 * globals, the text boxes and the panel's mirrored texts. The per-point kernels run in blocks
 * through for_point_pieces, with SSE2 pairs doing the same double operations as the scalar tail.
 * The step functions take offsets from boxes, selections or the white lines, store them in
 * magxoff, magyoff and magzoff, and then run in order: the corrected rows and vector sum first,
 * then the smoothing flag, the vector sums (recalc_vedba) and normalisation, which read those
 * rows.
 */
#include "orientation/mag_offsets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>


#include "channels/dynamic_acceleration.h"
#include "channels/later_steps.h"
#include "channels/pressure.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/channel_matrix.h"
#include "core/channel_pairs.h"
#include "core/control_store.h"
#include "core/controls_record.h"
#include "core/fixed_point.h"
#include "core/point_blocks.h"
#include "core/state.h"
#include "core/text_number.h"
#include "markers/split_window.h"
#include "links/state.h"
#include "markers/state.h"
#include "orientation/state.h"
#include "platform/ui_port.h"
#include "settings/state.h"

namespace zark {
namespace {

// The smaller of target_events and the matrix's point count, so loops stay inside both.
std::int64_t loaded_points() { return std::min<std::int64_t>(target_events, graph_data.points()); }

// Truncates toward zero; the sum of squares is never negative.
std::int64_t length_counts(double x, double y, double z) {
    return static_cast<std::int64_t>(std::sqrt(x * x + y * y + z * z));
}

// A whole number of a box (held to the channel range), 0 when it is not one;
// the box shows what was taken.
std::int32_t take_offset_box(GivenText box) {
    // Example: "12.0" gives 12, while "12.5", "inf" and "abc" give 0; to_channel holds the value
    // to the channel range.
    const auto v = parse_number(box.get());
    const bool whole = v && std::isfinite(*v) && std::trunc(*v) == *v;
    const std::int32_t value = whole ? to_channel(*v) : 0;
    // The box is rewritten, so it shows the value actually taken, such as "0" for rejected text.
    box = std::to_string(value);
    return value;
}


// The offset-corrected readings and their length for the points [b, e), two
// points at a time in vector registers where there are: the same double
// operations in the same order. The length's whole number of counts, held
// to the channel range, is the square root truncated and held.
void offset_corrected_run(const std::int32_t* const w[3], const MagOffsets& off, std::int32_t* const c[3],
                          std::int32_t* len, std::int64_t b, std::int64_t e) {
    std::int64_t i = b;
#if defined(__SSE2__)
    const __m128d o[3] = {_mm_set1_pd(static_cast<double>(off[0])), _mm_set1_pd(static_cast<double>(off[1])),
                          _mm_set1_pd(static_cast<double>(off[2]))};
    // Whole pairs only; the scalar loop below handles the last odd point, or every point when SSE2
    // is absent.
    for (; i + 2 <= e; i += 2) {
        __m128d d[3];
        for (int k = 0; k < 3; ++k) {
            d[k] = _mm_sub_pd(pair_of(w[k], i), o[k]);
            store_pair(c[k], i, to_channel_pair(d[k]));
        }
        const __m128d squares =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(d[0], d[0]), _mm_mul_pd(d[1], d[1])), _mm_mul_pd(d[2], d[2]));
        store_pair(len, i, to_channel_pair(_mm_sqrt_pd(squares)));
    }
#endif
    for (; i < e; ++i) {
        double d[3];
        for (int k = 0; k < 3; ++k) {
            // Done in double, so the subtraction cannot overflow 32 bits.
            d[k] = static_cast<double>(w[k][i]) - off[static_cast<std::size_t>(k)];
            c[k][i] = to_channel(d[k]);
        }
        len[i] = to_channel(static_cast<double>(length_counts(d[0], d[1], d[2])));
    }
}

// The unit vector x 4096 of (s - sub) / 4096 for the points [b, e), two
// points at a time in vector registers where there are: the same double
// operations in the same order. A point without a direction keeps the values
// it held.
void normalise_run(const std::int32_t* const s[3], const double sub[3], std::int32_t* const out[3], std::int64_t b,
                   std::int64_t e) {
    std::int64_t i = b;
#if defined(__SSE2__)
    const __m128d scale = _mm_set1_pd(4096.0);
    const __m128d minus[3] = {_mm_set1_pd(sub[0]), _mm_set1_pd(sub[1]), _mm_set1_pd(sub[2])};
    // Example: s = (8192, 0, 0) with sub 0 gives v = (2, 0, 0), len 2 and out = (4096, 0, 0).
    for (; i + 2 <= e; i += 2) {
        __m128d v[3];
        for (int k = 0; k < 3; ++k) v[k] = _mm_div_pd(_mm_sub_pd(pair_of(s[k], i), minus[k]), scale);
        const __m128d len = _mm_sqrt_pd(
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(v[0], v[0]), _mm_mul_pd(v[1], v[1])), _mm_mul_pd(v[2], v[2])));
        const __m128d direction = _mm_cmpgt_pd(len, _mm_setzero_pd());  // false for NaN, as !(len > 0)
        // When both points of the pair have a direction, the plain store is used and the old
        // values are never read.
        const bool both = _mm_movemask_pd(direction) == 3;
        // A per-lane mask: all ones where a point has a direction, so that lane takes the new
        // value.
        const __m128i keep = low_halves(direction);
        for (int k = 0; k < 3; ++k) {
            const __m128i value = to_channel_pair(_mm_mul_pd(_mm_div_pd(v[k], len), scale));
            // The old values are read only where a point keeps them: a row
            // whose pages are first read would be copied at its first write.
            if (both) {
                store_pair(out[k], i, value);
            } else {
                const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out[k] + i));
                store_pair(out[k], i, _mm_or_si128(_mm_and_si128(keep, value), _mm_andnot_si128(keep, old)));
            }
        }
    }
#endif
    for (; i < e; ++i) {
        double v[3];
        for (int k = 0; k < 3; ++k) v[k] = (static_cast<double>(s[k][i]) - sub[k]) / 4096.0;
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (!(len > 0)) continue;  // no direction: the previous values stay
        for (int k = 0; k < 3; ++k) out[k][i] = to_channel(v[k] / len * 4096.0);
    }
}

}  // namespace

std::string mirror_string(std::int64_t value) {
    // The absolute value is formed as -(value+1)+1, so INT64_MIN does not overflow.
    const std::uint64_t a = value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
    // Keeps the last five digits of the absolute value, zero-padded. A negative value's '-'
    // replaces the first digit. Examples: 3072 gives "03072", -3072 gives "-3072", 123456 gives
    // "23456", and -12345 gives "-2345".
    std::string digits = std::to_string(a % 100000);
    digits.insert(0, 5 - digits.size(), '0');
    if (value < 0) digits[0] = '-';
    return digits;
}

void offset_corrected_channels(ChannelMatrix& m, std::int64_t first, std::int64_t end, const MagOffsets& off) {
    std::int32_t* c[3];
    const std::int32_t* w[3];
    for (int k = 0; k < 3; ++k) {
        // From the first point on, every value up to `end` is written below.
        c[k] = first <= 0 ? m.row_for_overwrite(ch::mag_corrected_x + k, end) : m.row(ch::mag_corrected_x + k);
        w[k] = m.row(ch::mag_x + k);
        if (!c[k] || !w[k]) return;
    }
    // mag_vector_sum receives each point's length in the run below.
    std::int32_t* len = m.row(ch::mag_vector_sum);
    // The end is held to the matrix after the rows are taken, so the kernels never run past its
    // points.
    end = std::min(end, m.points());
    // Each point from its own readings: the blocks run side by side.
    for_point_pieces(std::max<std::int64_t>(first, 0), end, kPointsPerThread,
                     [&](std::int64_t b, std::int64_t e) { offset_corrected_run(w, off, c, len, b, e); });
}

// Points whose vector sum exceeds 1.1 × field are checked. An axis whose decoded, offset-removed
// value exceeds that limit is rebuilt from field² with its sign kept, unless no axis or all three
// exceed it. Returns how many points were rebuilt.
std::int64_t rebuild_clipped_axes(ChannelMatrix& m, std::int64_t n, const MagOffsets& off, std::int64_t field) {
    std::int32_t* dec[3];
    std::int32_t* work[3];
    for (int k = 0; k < 3; ++k) {
        dec[k] = m.row(ch::mag_decoded_x + k);
        work[k] = m.row(ch::mag_x + k);
        if (!dec[k] || !work[k]) return 0;
    }
    const std::int32_t* len = m.row(ch::mag_vector_sum);
    n = std::min(n, m.points());
    // Squares of counts reach 2^62 only for fields far beyond any sensor; 64
    // bits hold F^2 for every field a 32-bit channel can carry.
    const std::int64_t f2 = field * field;
    const double limit = 1.1 * static_cast<double>(field);
    std::int64_t rebuilt = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        if (static_cast<double>(len[i]) <= limit) continue;
        std::int64_t d[3];
        bool over[3];
        int count = 0;
        for (int k = 0; k < 3; ++k) {
            d[k] = static_cast<std::int64_t>(dec[k][i]) - off[static_cast<std::size_t>(k)];
            over[k] = static_cast<double>(std::llabs(d[k])) > limit;
            count += over[k] ? 1 : 0;
        }
        if (count == 0 || count == 3) continue;
        auto rebuilt_value = [&](int k, std::int64_t magnitude) {
            const std::int64_t signed_magnitude = d[k] < 0 ? -magnitude : magnitude;
            return to_channel(static_cast<double>(off[static_cast<std::size_t>(k)] + signed_magnitude));
        };
        if (count == 1) {
            const int k = over[0] ? 0 : over[1] ? 1 : 2;
            const int i1 = (k + 1) % 3, i2 = (k + 2) % 3;
            // Example: d = (6000, 1000, 2000) with only x over the limit gives rest = 16777216 -
            // 1000000 - 4000000 = 11777216, whose root 3431 is the new x magnitude. llabs keeps a
            // negative rest from reaching sqrt.
            const std::int64_t rest = f2 - d[i1] * d[i1] - d[i2] * d[i2];
            dec[k][i] = rebuilt_value(k, static_cast<std::int64_t>(std::sqrt(static_cast<double>(std::llabs(rest)))));
        } else {
            const int good = !over[0] ? 0 : !over[1] ? 1 : 2;
            // Two axes over the limit share the remainder equally. Example: d = (6000, -5000,
            // 1000) gives half = 7888608, and x becomes off + 2808 while y becomes off - 2808.
            const std::int64_t half = std::llabs(f2 - d[good] * d[good]) / 2;
            const std::int64_t magnitude = static_cast<std::int64_t>(std::sqrt(static_cast<double>(half)));
            for (int k = 0; k < 3; ++k)
                if (over[k]) dec[k][i] = rebuilt_value(k, magnitude);
        }
        // The working row takes the rebuilt value, and the point's corrected rows and length are
        // then rebuilt alone.
        for (int k = 0; k < 3; ++k) work[k][i] = dec[k][i];
        offset_corrected_channels(m, i, i + 1, off);
        ++rebuilt;
    }
    return rebuilt;
}

std::optional<MagOffsets> mid_range_offsets(const ChannelMatrix& m, std::int64_t n, int first_channel,
                                            std::span<const MagRange> ranges) {
    // The per-axis minimum and maximum over every range together start at the extremes, so the
    // first reading replaces both.
    std::array<std::int32_t, 3> lo{INT32_MAX, INT32_MAX, INT32_MAX}, hi{INT32_MIN, INT32_MIN, INT32_MIN};
    bool any = false;
    n = std::min(n, m.points());
    for (const MagRange& r : ranges) {
        // Each range is clipped to [0, n-1]; a range left with first after last adds nothing.
        const std::int64_t a = std::max<std::int64_t>(r.first, 0), b = std::min(r.last, n - 1);
        for (int k = 0; k < 3; ++k) {
            const std::int32_t* row = m.row(first_channel + k);
            if (!row) return std::nullopt;
            for (std::int64_t i = a; i <= b; ++i) {
                lo[static_cast<std::size_t>(k)] = std::min(lo[static_cast<std::size_t>(k)], row[i]);
                hi[static_cast<std::size_t>(k)] = std::max(hi[static_cast<std::size_t>(k)], row[i]);
                any = true;
            }
        }
    }
    // Returns no offsets when no range held a point; a missing row also returns none.
    if (!any) return std::nullopt;
    MagOffsets off{};
    for (std::size_t k = 0; k < 3; ++k)
        off[k] = to_channel(lo[k] + (static_cast<double>(hi[k]) - lo[k]) * 0.5);
    return off;
}

void normalise_into(ChannelMatrix& m, std::int64_t n, NormSource source, const MagOffsets& off) {
    const int base = source == NormSource::smoothed ? ch::mag_smoothed_x
                     : source == NormSource::median ? ch::mag_median_x
                                                    : ch::mag_x;
    // Offsets are subtracted only for the median and raw sources; the smoothed source is used as
    // it stands.
    const bool subtract = source != NormSource::smoothed;
    const std::int32_t* s[3];
    std::int32_t* out[3];
    for (int k = 0; k < 3; ++k) {
        s[k] = m.row(base + k);
        out[k] = m.row(ch::mag_normalised_x + k);
        if (!s[k] || !out[k]) return;
    }
    n = std::min(n, m.points());
    const double sub[3] = {subtract ? static_cast<double>(off[0]) : 0.0, subtract ? static_cast<double>(off[1]) : 0.0,
                           subtract ? static_cast<double>(off[2]) : 0.0};
    for_point_pieces(0, n, kPointsPerThread, [&](std::int64_t b, std::int64_t e) { normalise_run(s, sub, out, b, e); });
}

void normalise_median_into(ChannelMatrix& m, std::int64_t n, int window, const std::array<bool, 3>& axes) {
    const std::int32_t* s[3];
    std::int32_t* out[3];
    for (int k = 0; k < 3; ++k) {
        s[k] = m.row(ch::mag_smoothed_x + k);
        out[k] = m.row(ch::mag_normalised_x + k);
        if (!s[k] || !out[k]) return;
    }
    n = std::min(n, m.points());
    // The window is forced to at least 1. An even window widens to 2×half+1 points, so 4 gives 5.
    const int w = std::max(window, 1);
    const std::int64_t half = w / 2;
    // Each point from its own window of the source, which nothing here
    // writes: the blocks run side by side, each with its own window copy.
    for_point_pieces(half, n - half, 4096, [&](std::int64_t b, std::int64_t e) {
        std::vector<std::int32_t> values(static_cast<std::size_t>(2 * half + 1));
        for (std::int64_t i = b; i < e; ++i) {
            double v[3];
            for (int k = 0; k < 3; ++k) {
                if (axes[static_cast<std::size_t>(k)]) {
                    std::copy(s[k] + (i - half), s[k] + (i + half + 1), values.begin());
                    // nth_element puts the median of the copied window at position half; the
                    // source row is left untouched.
                    std::nth_element(values.begin(), values.begin() + half, values.end());
                    v[k] = values[static_cast<std::size_t>(half)] / 4096.0;
                } else {
                    // An axis left out of the median filter uses its smoothed value directly.
                    v[k] = s[k][i] / 4096.0;
                }
            }
            const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            if (!(len > 0)) continue;
            for (int k = 0; k < 3; ++k) out[k][i] = to_channel(v[k] / len * 4096.0);
        }
    });
}

// ---- Steps over the loaded split ----

void copy_old_mag_offsets_to_new() {
    const GivenText* boxes[3] = {&tdo_controls.geomag_offset_x_tb, &tdo_controls.geomag_offset_y_tb,
                                 &tdo_controls.geomag_offset_z_tb};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto v = parse_number(boxes[k]->get());
        // Box to panel: a number held to the channel range and mirrored; text that is not a number
        // becomes "00000".
        controls.mag_offset_texts[k] = mirror_string(v && std::isfinite(*v) ? static_cast<std::int64_t>(to_channel(*v)) : 0);
    }
}

std::optional<std::int64_t> unmirror_string(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    // A lone "-" or empty text is rejected. At most 18 digits keep v below 10^18, well within
    // int64.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        // Example: "-3072" gives -3072 and "03072" gives 3072; any other character rejects the
        // whole text.
        v = v * 10 + (ch - '0');
    }
    return negative ? -v : v;
}

void copy_new_mag_offsets_to_old() {
    GivenText* boxes[3] = {&tdo_controls.geomag_offset_x_tb, &tdo_controls.geomag_offset_y_tb,
                           &tdo_controls.geomag_offset_z_tb};
    for (std::size_t k = 0; k < 3; ++k)
        *boxes[k] = std::to_string(unmirror_string(controls.mag_offset_texts[k]).value_or(0));
}

void show_mag_offsets() {
    tdo_controls.geomag_offset_x_tb = std::to_string(magxoff);
    tdo_controls.geomag_offset_y_tb = std::to_string(magyoff);
    tdo_controls.geomag_offset_z_tb = std::to_string(magzoff);
    // Also refreshes the panel's mirrored texts, so both views agree.
    copy_old_mag_offsets_to_new();
}

bool normalise_reads_smoothed() {
    // True exactly when normalise_mag_data reads the smoothed rows: either in its median branch,
    // or when the combo picks the smoothed source.
    return given_value("apply_median_filter_heading_mag_cb", 0) != 0 ||
           given_value("combo_data_set_norm_raw_or_smooth", 1) == static_cast<int>(NormSource::smoothed);
}

void normalise_mag_data() {
    if (graph_data.empty()) return;
    const std::int64_t n = loaded_points();
    // The median filter overrides the combo's choice of source.
    if (given_value("apply_median_filter_heading_mag_cb", 0) != 0) {
        normalise_median_into(graph_data, n, given_value("geomag_median_filter_slider", 5),
                              {given_value("apply_mag_med_x_cb", 0) != 0, given_value("apply_mag_med_y_cb", 0) != 0,
                               given_value("apply_mag_med_z_cb", 0) != 0});
        return;
    }
    // The combo's value is held to 0..2 before the cast.
    const int source = std::clamp(given_value("combo_data_set_norm_raw_or_smooth", 1), 0, 2);
    normalise_into(graph_data, n, static_cast<NormSource>(source), {magxoff, magyoff, magzoff});
}

void pressure_geomagnetism_median_filter() {
    // The scope stays alive across both calls; normalisation runs only when the at-load filter
    // reports true.
    RecomputeScope scope;
    if (pressure_geomagnetism_median_filter_at_load()) normalise_mag_data();
}

void do_geomag_offsets() {
    magxoff = take_offset_box(tdo_controls.geomag_offset_x_tb);
    magyoff = take_offset_box(tdo_controls.geomag_offset_y_tb);
    magzoff = take_offset_box(tdo_controls.geomag_offset_z_tb);
    show_mag_offsets();
    // The boxes and globals change even when nothing is loaded; only the channel work is skipped.
    if (graph_data.empty() || target_events <= 0) return;
    const MagOffsets off{magxoff, magyoff, magzoff};
    const std::int64_t n = loaded_points();
    offset_corrected_channels(graph_data, 0, n, off);
    // The clipped-axis rebuild runs after the corrected rows, because it reads the vector sum
    // those rows produced; the field is magnetic_vec_sum_mean × 4096.
    if (tdo_loaded && given_value("mag_clip_correct_cb", mag_clip_correct_cb_val ? 1 : 0) != 0)
        rebuild_clipped_axes(graph_data, n, off, static_cast<std::int64_t>(magnetic_vec_sum_mean * 4096.0));
    mag_smoothing_changed = true;
    recalc_vedba();
    normalise_mag_data();
}

std::vector<MagRange> selected_correction_ranges() {
    const SplitWindow w = loaded_split_window(current_split);
    // The split's window in recording positions is [s, e).
    const std::int64_t s = w.first_point, e = s + initial_events_per_file;
    // The smoothed magnetometer holds 0 in its edge of w/2 points at each end
    // of the split: those points are no readings and are left out.
    const std::int64_t edge = std::max(magnetometer_smoothing_val, 1) / 2;
    const std::int64_t lowest = edge, highest = loaded_points() - 1 - edge;
    std::vector<MagRange> ranges;
    for (const Bookmark& b : bookmark_table) {
        if (!b.selected_mag_correction) continue;
        // Only bookmarks lying wholly inside the split are taken: start in [s, e) and stop in (s,
        // e).
        if (b.start < s || b.start >= e || b.stop <= s || b.stop >= e) continue;
        // Converted to split positions and clipped to the edge; a range left empty is dropped.
        const MagRange r{std::max(b.start - s, lowest), std::min(b.stop - s, highest)};
        if (r.first <= r.last) ranges.push_back(r);
    }
    return ranges;
}

namespace {

// During live capture the offsets come from the running medians (53 to 55)
// from point 0 to the window's right end (that point left out), and the
// readings still to come are filled with them.
bool mag_centroid_from_white_lines(UiPort& ui) {
    // Example: Right_extreme_value 500 gives last 499 and the range [0, 498].
    const std::int64_t last = Right_extreme_value - 1;
    if (last <= 0) {
        ui.show_message("Please set the white lines to the two extremes to define correction range and try again...");
        return false;
    }
    const std::int64_t n = loaded_points();
    const MagRange range{0, last - 1};
    const auto off = mid_range_offsets(graph_data, n, ch::mag_median_x, {&range, 1});
    if (!off) return false;
    magxoff = (*off)[0];
    magyoff = (*off)[1];
    magzoff = (*off)[2];
    offset_corrected_channels(graph_data, 0, n, *off);
    // From realtime_calibration_index up to the smaller of events_per_file and the point count,
    // the raw and median rows hold the offsets, so the corrected readings there come out as 0.
    const std::int64_t end = std::min<std::int64_t>(events_per_file, graph_data.points());
    for (int k = 0; k < 3; ++k) {
        std::int32_t* w = graph_data.row(ch::mag_x + k);
        std::int32_t* m = graph_data.row(ch::mag_median_x + k);
        for (std::int64_t i = std::max<std::int64_t>(realtime_calibration_index, 0); i < end; ++i)
            w[i] = m[i] = (*off)[static_cast<std::size_t>(k)];
    }
    show_mag_offsets();
    mag_smoothing_changed = true;
    recalc_vedba();
    normalise_mag_data();
    return true;
}

}  // namespace

// During live capture the white lines define the span. Otherwise the selected bookmark ranges of
// the smoothed rows, rebuilt by reset_ch108_no_offsets, give the mid-range offsets.
bool determine_mag_centroid(UiPort& ui) {
    if (graph_data.empty() || target_events <= 0) return false;
    if (realtime_wireless) return mag_centroid_from_white_lines(ui);
    const std::vector<MagRange> ranges = selected_correction_ranges();
    if (ranges.empty()) {
        ui.show_message(
            "Please Select at least one boookmark woithin this split with which to use for the offset correction by "
            "using Left-Alt + Right mouse-click");
        return false;
    }
    reset_ch108_no_offsets();
    const std::int64_t n = loaded_points();
    const auto off = mid_range_offsets(graph_data, n, ch::mag_smoothed_x, ranges);
    if (!off) return false;
    magxoff = (*off)[0];
    magyoff = (*off)[1];
    magzoff = (*off)[2];
    offset_corrected_channels(graph_data, 0, n, *off);
    show_mag_offsets();
    mag_smoothing_changed = true;
    recalc_vedba();
    normalise_mag_data();
    return true;
}

void do_spd_mag_offsets() {
    // Unlike the main offsets, only the speed length row is recomputed here; no other channel is
    // refreshed.
    magspdxoff = take_offset_box(tdo_controls.geomag_spd_offset_x_tb);
    magspdyoff = take_offset_box(tdo_controls.geomag_spd_offset_y_tb);
    magspdzoff = take_offset_box(tdo_controls.geomag_spd_offset_z_tb);
    if (graph_data.empty()) return;
    const std::int32_t* s[3] = {graph_data.row(ch::mag_speed_x), graph_data.row(ch::mag_speed_y),
                                graph_data.row(ch::mag_speed_z)};
    std::int32_t* len = graph_data.row(ch::mag_speed_length);
    if (!s[0] || !s[1] || !s[2] || !len) return;
    const std::int64_t n = loaded_points();
    for (std::int64_t i = 0; i < n; ++i) {
        const double x = (s[0][i] - static_cast<double>(magspdxoff)) / 4096.0;
        const double y = (s[1][i] - static_cast<double>(magspdyoff)) / 4096.0;
        const double z = (s[2][i] - static_cast<double>(magspdzoff)) / 4096.0;
        // Example: speed readings (8192, 0, 0) with offsets 0 give a length of 2, stored as 8192.
        len[i] = to_channel(std::sqrt(x * x + y * y + z * z) * 4096.0);
    }
}

void transfer_acc_to_mag(UiPort& ui) {
    if (graph_data.empty()) return;
    const std::int64_t n = loaded_points();
    for (int k = 0; k < 3; ++k) {
        const std::int32_t* from = graph_data.row(ch::acc_x + k);
        std::int32_t* to = graph_data.row(ch::mag_x + k);
        // A missing row on either side skips that axis.
        if (from && to) std::copy(from, from + n, to);
    }
    // The running medians and normalisation are rebuilt from the copied values.
    pressure_geomagnetism_median_filter();
    normalise_mag_data();
    ui.show_message("Acc transferred to Mag channels");
}

bool determine_mag_speed_centroid(UiPort& ui) {
    if (graph_data.empty()) return false;
    const WhiteLines lines = current_white_lines();
    if (lines.first == lines.second) {
        ui.show_message("Please set the white lines to the two extremes to define correction range and try again...");
        return false;
    }
    // The range runs from the lower white line to the higher one, whichever order they were set
    // in.
    const MagRange range{lines.lower(), lines.higher()};
    const auto off = mid_range_offsets(graph_data, loaded_points(), ch::mag_speed_x, {&range, 1});
    if (!off) return false;
    // The offsets go through the boxes, so do_spd_mag_offsets reads them back through
    // take_offset_box.
    tdo_controls.geomag_spd_offset_x_tb = std::to_string((*off)[0]);
    tdo_controls.geomag_spd_offset_y_tb = std::to_string((*off)[1]);
    tdo_controls.geomag_spd_offset_z_tb = std::to_string((*off)[2]);
    do_spd_mag_offsets();
    return true;
}

}  // namespace zark
