// The date and time correction panel of the 3D view: a standard panel with
// the recording's timing histogram (data points per second, on a log scale),
// the entry fields of a correction point, the panel's buttons and the list of
// correction points. What to draw is worked out here, without GL; the
// drawing is view3d/gl/date_time_panel_gl.cpp, and the fields and buttons are
// rows of the window controls' table, drawn and hit there.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "view3d/placement.h"

namespace zark {

// The panel's rectangle: (−1.7, 0.3) to (1.7, −0.4).
inline constexpr ViewRect kDateTimePanel{0.0, -0.05, 1.7, 0.35};
// The histogram's plotting area inside it, left half.
inline constexpr ViewRect kTimingHistogramArea{-1.0, -0.1, 0.6, 0.2};

struct PanelLine {
    std::string text;
    double x = 0, y = 0, size = 0;
};

struct TimingBar {
    int bin = 0;
    ViewRect rect;
    bool hovered = false;
};

struct DateTimePanelInputs {
    std::span<const std::int32_t> counts;  // data points per second: count of seconds holding k points
    std::span<const float> heights;        // log heights 0 … 1 of the same bins
    int first = 0, last = 0;               // first and last bin counted
    bool pointer_known = false;
    double pointer_x = 0, pointer_y = 0;   // view units
    std::vector<std::string> points;       // labels of the correction points
    int selected_point = 0;
};

struct DateTimePanelLayout {
    std::vector<TimingBar> bars;  // one per bin first … last (none when nothing was counted)
    int hovered_bin = -1;
    std::vector<PanelLine> lines;  // every text, captions included
};

inline constexpr double kDateTimeTextSize = 0.26;
// Hover flag of the "Datapoint / Totol datapoint" field and of the panel's
// seven buttons ("Add correction point", "Fill first", "Fill last", "Show
// full timing hist", "Process timing list", "Correct time/date", "Del").
inline bool datapoint_correction_hover = false;
inline std::array<bool, 7> date_time_button_hover{};

// Rows of the correction-point list shown at once.
inline constexpr int kCorrectionRowsShown = 5;

DateTimePanelLayout date_time_panel_layout(const DateTimePanelInputs& in);

// The inputs as the program holds them (the record's histogram, the
// pointer's place at the last hover test, the correction points).
DateTimePanelInputs date_time_panel_inputs();

// The hover test of the timing histogram (pointer in view units): keeps the
// pointer's place while the panel is open, and the bin under it.
void date_time_panel_hover(bool open, double x, double y);
// The timing bin under the pointer at the last hover test (−1: none), so a
// move onto another bar asks for a frame.
int date_time_hovered_bin();

// Opens the panel (its histogram worked out over the recording's start and
// every large panel closed, since they share the window's middle) or closes it.
void toggle_date_time_panel();

}  // namespace zark
