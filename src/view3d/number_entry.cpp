/*
 * Turns keypad presses into the typed text in which_3d_input_string and, on Enter, parses that
 * text and writes the number into the entry picked by whichever limits dialog has a box selected,
 * then rebuilds the engaged instance. key edits the text, the table helpers map a box number to an
 * array entry, and enter checks the dialog flags in a fixed order (histogram, 2D/3D,
 * dead-reckoning threshold, starting coordinates, minimum altitude). It serves only the first flag
 * that is set and clears that flag and its box. The text and its negative flag are cleared after
 * every Enter, whether or not a dialog took the value.
 */
#include "view3d/number_entry.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/text_number.h"
#include "view3d/input_services.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {

namespace {

// Upper bound for a typed bin count; bins_of clamps every count into 1 … 400.
constexpr int kMaxBins = 400;

void append(char c) {
    if (which_3d_input_string.size() < kTypedNumberLimit) which_3d_input_string.push_back(c);
}

void key(int col, int row) {
    std::string& text = which_3d_input_string;
    if (row >= 1 && row <= 3 && col >= 1 && col <= 3) {
        // Rows 1 to 3 give the digits in keypad order: row 1 col 1 is '0' + 3 + 1 − 3 = '1', and
        // row 3 col 3 is '9'.
        append(static_cast<char>('0' + row * 3 + col - 3));
    } else if (row == 4) {
        if (col == 1) append('.');
        if (col == 2) append('0');
        // A minus is taken only as the first character, so at most one sign can be typed, and only
        // in front.
        if (col == 3 && text.empty()) {
            append('-');
            which_input_3d_string_neg = 1;
        }
    } else if (row == 5) {
        if (col == 3 && !text.empty()) {
            text.pop_back();
            // Deleting back to an empty text also drops the negative flag; deleting digits after
            // the sign leaves the flag set.
            if (text.empty()) which_input_3d_string_neg = 0;
        }
        if (col == 1) {
            text.clear();
            which_input_3d_string_neg = 0;
        }
    }
}

// Box numbers counted from 1 land at entry row + 7, so boxes 1 and 2 are entries 8 and 9 (the
// first set-range pair), and box 7 is entry 14.
double& limit(std::array<double, 100>& table, int row) { return table[static_cast<std::size_t>(row + 7)]; }

// Writes v into entry row + 7 of a table of (from, to) pairs; a value that
// would make the pair's ends equal keeps the old one (the builders divide by
// their distance).
void set_pair_end(std::array<double, 100>& table, int row, double v) {
    // Odd boxes are the lower end of a pair and even boxes the upper, so box 3 pairs with 4 and
    // box 4 pairs with 3.
    const int partner = (row % 2 == 1) ? row + 1 : row - 1;
    if (v == limit(table, partner)) return;
    limit(table, row) = v;
}

// Bin counts and widths: below 1 (counts) or not above 0 (widths) give 1.
std::int32_t bins_of(double v) { return static_cast<std::int32_t>(std::clamp(v, 1.0, static_cast<double>(kMaxBins))); }

void histogram_limits(Visualisation& e, int row, double v) {
    std::array<double, 100>& t = e.channel_limits;
    if (row >= 1 && row <= 4) {
        // The bin width follows as (to − from) / bins.
        set_pair_end(t, row, v);
    } else if (row == 5 || row == 6) {
        (row == 5 ? e.bins_x : e.bins_y) = bins_of(v);
    } else if (row == 7 || row == 8) {
        // A width of 0 or below becomes 1.
        const double width = v > 0 ? v : 1.0;
        const int from_row = row == 7 ? 1 : 3;
        // At least one bin is used, even when the stored count is 0 or negative.
        const std::int32_t bins = std::max<std::int32_t>(1, row == 7 ? e.bins_x : e.bins_y);
        // The upper end follows from the lower one: from 0 with 20 bins of width 0.5 gives to =
        // 10.
        limit(t, from_row + 1) = limit(t, from_row) + bins * width;
    } else if (row == 10) {
        // A maximum of 0 or below falls back to 1.
        e.hist_maximum = v > 0 ? v : 1.0;
    }
}

void view_limits(Visualisation& e, int row, double v) {
    // Only boxes 1 … 8 (four pairs) exist on this panel; any other row is ignored.
    if (row < 1 || row > 8) return;
    std::array<double, 100>& t = e.axis_limits;
    if (which_3d_2d_3d_x2_zoom != 0) {
        // The typed end is pulled halfway towards the middle of its pair.
        const bool lower = row % 2 == 1;
        // With a pair (0, 10) the middle is 5: typing 2 for the lower end stores 5 − 3/2 = 3.5,
        // and typing 20 for the upper end stores 5 + 15/2 = 12.5.
        const double mid = (limit(t, lower ? row : row - 1) + limit(t, lower ? row + 1 : row)) / 2.0;
        v = lower ? mid - (mid - v) / 2.0 : mid + (v - mid) / 2.0;
    }
    set_pair_end(t, row, v);
}

// The dead-reckoning table of (threshold, coefficient) pairs: entry 2k the
// threshold, 2k + 1 the coefficient of Marked Event value k (0: all values).
void dr_threshold(Visualisation& e, int row, double v) {
    // Without Marked Events, box 1 is threshold[0] and box 2 is coefficient[0]. With them, box 1
    // is entry 2 (threshold[1]) and box 18 is entry 19 (coefficient[9]), so value 0 cannot be
    // reached in that mode.
    const int entry = e.marked_events_only ? row + 1 : row - 1;
    const int last = e.marked_events_only ? 19 : 1;
    if (row < 1 || entry > last) return;
    const std::size_t k = static_cast<std::size_t>(entry / 2);
    (entry % 2 == 0 ? e.dr.threshold : e.dr.coefficient)[k] = v;
}

void dr_start(Visualisation& e, int row, double v) {
    if (row == 1) e.dr.typed_long = v;
    if (row == 2) e.dr.typed_lat = v;
    if (row == 3) e.dr.typed_alt = v;
}

void enter() {
    // Text that does not parse, including an empty text, enters 0.
    const double v = parse_number(which_3d_input_string).value_or(0.0);
    const int index = which_3d_engaged - 1;
    // which_3d_engaged counts from 1; 0 or a number past the created instances gives no instance,
    // yet the dialog's entry state is still cleared below.
    Visualisation* e = index >= 0 && index < myVizCreated ? &myViz[static_cast<std::size_t>(index)] : nullptr;
    bool rebuild = false;
    if (which_3d_set_1d2d_hist_limits != 0) {
        if (e != nullptr) histogram_limits(*e, which_3d_view_1d2d_hist_limits_box, v);
        which_3d_set_1d2d_hist_limits = 0;
        which_3d_view_1d2d_hist_limits_box = 0;
        rebuild = true;
    } else if (which_3d_set_2d3d_limits != 0) {
        if (e != nullptr) view_limits(*e, which_3d_view_2d3d_limits_box, v);
        which_3d_set_2d3d_limits = 0;
        which_3d_view_2d3d_limits_box = 0;
        rebuild = true;
    } else if (which_3d_set_dr_vedba_threshold_coeff != 0) {
        if (e != nullptr) dr_threshold(*e, which_3d_view_dr_threshold_coeff_box, v);
        which_3d_set_dr_vedba_threshold_coeff = 0;
        which_3d_view_dr_threshold_coeff_box = 0;
        rebuild = true;
    } else if (which_3d_set_dr_define_long_lat_alt != 0) {
        if (e != nullptr) {
            dr_start(*e, which_3d_dr_define_long_lat_alt_box, v);
            // All three starting values are copied from the typed ones, so the two not edited now
            // keep whatever was typed for them earlier.
            e->dr.start_long = e->dr.typed_long;
            e->dr.start_lat = e->dr.typed_lat;
            e->dr.start_alt = e->dr.typed_alt;
        }
        which_3d_set_dr_define_long_lat_alt = 0;
        which_3d_dr_define_long_lat_alt_box = 0;
        rebuild = true;
    } else if (which_3d_set_dr_define_min_alt != 0) {
        if (e != nullptr) e->dr.manual_min_alt = static_cast<float>(v);
        which_3d_set_dr_define_min_alt = 0;
        which_3d_dr_define_min_alt_box = 0;
        // Unlike the other branches, this one also clears the min-altitude dialog's open flag.
        which_3d_dr_define_min_alt = 0;
        rebuild = true;
    }
    // The instance is rebuilt only when a dialog took the value and an instance exists.
    if (rebuild && e != nullptr) input_services().build_instance(index);
    which_3d_input_string.clear();
    which_input_3d_string_neg = 0;
}

}  // namespace

void set_numerical_value() {
    // An index below 1 on either axis means Enter; keys are numbered from 1 in both directions.
    if (which_3d_numpad_col < 1 || which_3d_numpad_row < 1)
        enter();
    else
        key(which_3d_numpad_col, which_3d_numpad_row);
}

}  // namespace zark
