// The read-outs the view writes over its traces: the percentage of the split
// and of the recording on display, the horizontal lines' integrals and the
// Marked Events statistics. What to write is worked out here, without GL,
// from the values passed in; view3d/gl/panel_readouts_gl.cpp draws the lines.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zark {

struct ReadoutColour {
    float r = 1, g = 1, b = 1;
};

struct ReadoutLine {
    std::string text;
    double x = 0, y = 0;
    ReadoutColour colour;
    bool swatch = false;        // a colour square stands before the text
    ReadoutColour swatch_colour;
};

inline constexpr double kReadoutTextSize = 0.3;
inline constexpr double kReadoutLineStep = 0.08;
inline constexpr ReadoutColour kReadoutWhite{1, 1, 1};
inline constexpr ReadoutColour kReadoutRed{1, 0, 0};
inline constexpr ReadoutColour kUnmarkedSwatch{0.5f, 0.5f, 0.5f};

// ---- Percentage read-out ----

struct PercentageInputs {
    std::int32_t width = 1, height = 1;  // the view in pixels
    std::int64_t left = 0, right = 0;    // the visible window
    std::int64_t split_points = 0;       // data points of the loaded split
    std::int64_t recording_points = 0;   // data points of the whole recording
    std::int64_t split_number = 0;
};

// The read-out's first line: under the row of right-hand buttons along the
// view's top (their squares reach down to 1.37), so the two never overlap.
inline constexpr double kPercentageReadoutTop = 1.3;

// Three lines at the top right: the window's share of the split and of the
// recording in per cent (four significant digits; "0" when there is nothing
// to divide by) and the split's number.
std::vector<ReadoutLine> percentage_readout_layout(const PercentageInputs& in);

// A share in per cent with four significant digits; "0" when `whole` is not
// above 0.
std::string percent_of(std::int64_t part, std::int64_t whole);

// ---- Horizontal-line integrals ----

struct IntegralLine {
    bool on = false;
    float area_above = 0, area_below = 0;
    bool balanced = false;
};

// For each line that is on: its areas above and below at x = −2, and
// "UNBALANCED" in red under them unless the areas balance.
std::vector<ReadoutLine> integral_readout_layout(const IntegralLine& line1, const IntegralLine& line2);

// ---- Marked Events statistics ----

inline constexpr int kMarkedEventValues = 10;  // values 0 (unmarked) to 9

// Share of every Marked Events value among `values` (the Marked Events
// channel over a stretch of points); values outside 0 … 9 are not counted. The
// divisor is at least 1, so an empty stretch gives shares of 0.
std::array<float, kMarkedEventValues> marked_event_shares(std::span<const std::int32_t> values);

struct MarkedEventsList {
    std::string title;
    std::span<const float> shares;  // per value 0 … 9 (missing entries count as 0)
    double points = 0;              // the count of a value is its share × points
};

struct MarkedEventsStatsInputs {
    std::vector<MarkedEventsList> lists;                    // in the order drawn
    std::span<const std::string> labels;                    // values 1 … 9
    std::span<const std::array<std::int32_t, 3>> colours;   // value k takes entry k − 1, 0 … 255
    double x = -1.0, y = 1.3;                               // first line
};

// Each list's title, then one line per value whose share is above 0: its
// swatch (grey for 0), label ("Unmarked" for 0) and " count (percent %)".
std::vector<ReadoutLine> marked_events_stats_layout(const MarkedEventsStatsInputs& in);

// ---- The program's values ----

std::vector<ReadoutLine> percentage_readout_from_globals(std::int32_t width, std::int32_t height);
std::vector<ReadoutLine> integral_readout_from_globals();
// The "2D data in-view" list, its shares counted over the visible window of
// the Marked Events channel (bounded by the window, as the traces are); then
// "Full split" while `pie_full` and "All file" while the whole recording's
// pie is shown and counted, from the Marked Event pie builder's shares.
std::vector<ReadoutLine> marked_events_stats_from_globals();

}  // namespace zark
