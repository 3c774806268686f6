/*
 * Works out the read-outs drawn over the traces as positioned text lines, without drawing anything
 * itself. It covers the shown window's share of the split and of the recording, the two horizontal
 * lines' integrals, and the shares of the Marked Events values. Each read-out has a layout
 * function fed by plain inputs, plus a *_from_globals wrapper that fills those inputs from the
 * program's shared state. The Marked Events wrapper first counts the shares over the visible
 * window and then hands them on with the split's and the recording's shares.
 */
#include "view3d/panel_readouts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "markers/state.h"
#include "view3d/number_text.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {

namespace {

// Builds a plain text line with the swatch left off; only the Marked Events layout sets colour
// squares.
ReadoutLine text_line(std::string text, double x, double y, ReadoutColour colour) {
    ReadoutLine l;
    l.text = std::move(text);
    l.x = x, l.y = y;
    l.colour = colour;
    return l;
}

}  // namespace

std::string percent_of(std::int64_t part, std::int64_t whole) {
    // A share of nothing reads "0"; with %.4g, 1 of 3 gives "33.33" and 3 of 3 gives "100".
    if (whole <= 0) return "0";
    const double p = static_cast<double>(part) / static_cast<double>(whole) * 100.0;
    if (!std::isfinite(p)) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", p);
    return buf;
}

std::vector<ReadoutLine> percentage_readout_layout(const PercentageInputs& in) {
    // A height of 0 or below is read as 1, so the division below cannot divide by zero.
    const double height = in.height > 0 ? in.height : 1;
    // Left edge of the text; with 800 × 600 pixels it is 400 / 600 × 3 − 0.62 = 1.38.
    const double x = (in.width / 2.0) / height * 3.0 - 0.62;
    // The points shown are right − left, compared first with the split's points and then with the
    // whole recording's.
    const std::int64_t shown = in.right - in.left;
    const double y = kPercentageReadoutTop;
    std::vector<ReadoutLine> out;
    out.push_back(text_line("% display: " + percent_of(shown, in.split_points), x, y, kReadoutWhite));
    out.push_back(text_line("% total:  " + percent_of(shown, in.recording_points), x, y - kReadoutLineStep, kReadoutWhite));
    out.push_back(text_line("Split #:  " + std::to_string(in.split_number), x, y - 2 * kReadoutLineStep, kReadoutWhite));
    return out;
}

std::vector<ReadoutLine> integral_readout_layout(const IntegralLine& line1, const IntegralLine& line2) {
    std::vector<ReadoutLine> out;
    double y = 1.0;
    const auto add = [&](const IntegralLine& l, const char* above, const char* below) {
        if (!l.on) return;
        out.push_back(text_line(above + to_string_with_precision(l.area_above, 6), -2.0, y, kReadoutWhite));
        y -= kReadoutLineStep;
        // + 0 so that an area of 0 is not written "-0.000000".
        out.push_back(text_line(below + to_string_with_precision(-l.area_below + 0.0f, 6), -2.0, y, kReadoutWhite));
        y -= kReadoutLineStep;
        if (!l.balanced) {
            out.push_back(text_line("UNBALANCED", -2.0, y, kReadoutRed));
            y -= kReadoutLineStep;
        }
    };
    add(line1, "Integral1 above -- ", "Integral1 below -- ");
    add(line2, "Integral2 above -- ", "Integral2 below -- ");
    return out;
}

std::array<float, kMarkedEventValues> marked_event_shares(std::span<const std::int32_t> values) {
    std::array<std::int64_t, kMarkedEventValues> counts{};
    // Values outside 0 … 9 are skipped but still count in the divisor below, so the shares then
    // add up to less than 1: {0, 0, 3, 12} gives 0.5 for value 0 and 0.25 for value 3.
    for (const std::int32_t v : values)
        if (v >= 0 && v < kMarkedEventValues) ++counts[static_cast<std::size_t>(v)];
    const double divisor = std::max<double>(1.0, static_cast<double>(values.size()));
    std::array<float, kMarkedEventValues> shares{};
    for (std::size_t k = 0; k < shares.size(); ++k) shares[k] = static_cast<float>(counts[k] / divisor);
    return shares;
}

std::vector<ReadoutLine> marked_events_stats_layout(const MarkedEventsStatsInputs& in) {
    std::vector<ReadoutLine> out;
    double y = in.y;
    for (const MarkedEventsList& list : in.lists) {
        out.push_back(text_line(list.title, in.x, y, kReadoutWhite));
        y -= kReadoutLineStep;
        for (int k = 0; k < kMarkedEventValues; ++k) {
            const double share = k < static_cast<int>(list.shares.size()) ? list.shares[static_cast<std::size_t>(k)] : 0.0;
            if (!(share > 0.0)) continue;  // a NaN share is not drawn either
            ReadoutLine line;
            line.x = in.x;
            line.y = y;
            line.swatch = true;
            line.swatch_colour = kUnmarkedSwatch;
            std::string label = "Unmarked";
            // Value 0 keeps "Unmarked" and the grey swatch; a value k above 0 reads entry k − 1 of
            // labels and colours, falling back to the number itself and to grey when those tables
            // are shorter.
            if (k > 0) {
                const auto i = static_cast<std::size_t>(k - 1);
                label = i < in.labels.size() ? in.labels[i] : std::to_string(k);
                if (i < in.colours.size())
                    line.swatch_colour = {in.colours[i][0] / 255.0f, in.colours[i][1] / 255.0f, in.colours[i][2] / 255.0f};
            }
            // A non-finite or non-positive point count gives a count of 0; otherwise a share of
            // 0.25 over 400 points, for example, reads 100.
            const double points = std::isfinite(list.points) && list.points > 0 ? list.points : 0.0;
            const auto count = static_cast<std::int64_t>(std::llround(share * points));
            line.text = label + " " + std::to_string(count) + " (" + to_string_with_precision(share * 100.0, 2) + " %)";
            out.push_back(std::move(line));
            y -= kReadoutLineStep;
        }
    }
    return out;
}

std::vector<ReadoutLine> percentage_readout_from_globals(std::int32_t width, std::int32_t height) {
    PercentageInputs in;
    in.width = width, in.height = height;
    in.left = Left_extreme_value, in.right = Right_extreme_value;
    in.split_points = target_events;
    in.recording_points = total_events;
    in.split_number = current_split;
    return percentage_readout_layout(in);
}

std::vector<ReadoutLine> integral_readout_from_globals() {
    const auto& c = horiz_white_line_controls;
    return integral_readout_layout({c.line1_on, c.line1_area_above, c.line1_area_below, c.line1_balanced},
                                   {c.line2_on, c.line2_area_above, c.line2_area_below, c.line2_balanced});
}

std::vector<ReadoutLine> marked_events_stats_from_globals() {
    const std::int64_t points = graph_data.points();
    // Clamping keeps 0 ≤ left ≤ right ≤ points, so the window never starts before the row, runs
    // past its end or has a negative length; left −50 and right 1200 over 1000 points counts
    // points 0 to 999.
    const std::int64_t left = std::clamp<std::int64_t>(Left_extreme_value, 0, points);
    const std::int64_t right = std::clamp<std::int64_t>(Right_extreme_value, left, points);
    const std::int32_t* row = graph_data.row(ch::marked_events);
    std::span<const std::int32_t> window;
    // Without a Marked Events row the window stays empty and every share is 0, so the list shows
    // only its title.
    if (row != nullptr) window = {row + left, static_cast<std::size_t>(right - left)};
    const std::array<float, kMarkedEventValues> in_view = marked_event_shares(window);
    MarkedEventsStatsInputs in;
    // The list's span points into the local in_view, which lives until this function returns,
    // after the layout has turned everything into text; using the window size as points turns each
    // share back into its count.
    in.lists.push_back({"2D data in-view", in_view, static_cast<double>(window.size())});
    // The split's and the whole recording's shares, as the Marked Event pie
    // builder last counted them.
    if (pie_full) in.lists.push_back({"Full split", piet_f, static_cast<double>(target_events)});
    if (show_marked_events_pie_charts_full_data && pie_full_data_processed)
        in.lists.push_back({"All file", piet_f_ad, static_cast<double>(total_events)});
    in.labels = MarkedEvents_labels;
    in.colours = marked_events_colours_array;
    return marked_events_stats_layout(in);
}

}  // namespace zark
