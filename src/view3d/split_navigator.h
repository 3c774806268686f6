// The split navigator of the 3D view: two rows of boxes for the half-shifted
// splits of the recording, the presence rows under them and the texts around
// them. What to draw is worked out here, without GL, so the drawing
// (view3d/gl/split_navigator_gl.cpp) only lays quads and text, and the boxes
// are those the hover test finds (split_navigator_box).
//
// Numbering: a split number v counts from 1 (as the split box and the loader
// count); the navigator's half split s counts from 0, s = v - 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "view3d/placement.h"

namespace zark {

struct NavigatorColour {
    float r = 0, g = 0, b = 0;
    friend bool operator==(const NavigatorColour&, const NavigatorColour&) = default;
};

// Box fills: the split in memory, the split picked for loading, the split
// under the pointer and any other split.
inline constexpr NavigatorColour kNavigatorCurrent{0.3f, 1.0f, 0.0f};
inline constexpr NavigatorColour kNavigatorPicked{0.3f, 0.5f, 0.0f};
inline constexpr NavigatorColour kNavigatorHovered{0.5f, 0.3f, 0.0f};
inline constexpr NavigatorColour kNavigatorOther{0.12f, 0.12f, 0.2f};

inline constexpr int kPresenceBins = 400;
using PresenceHistogram = std::array<std::int32_t, kPresenceBins>;

// What the navigator shows, from the program's state.
struct SplitNavigatorInputs {
    std::int64_t n = 0;             // split lengths covering the recording (2n - 1 splits)
    std::int64_t total_points = 0;  // data points of the recording
    std::int64_t split_length = 0;  // data points per split
    std::int64_t current = 0;       // split in memory (from 1; 0: none)
    int picked = 0;                 // half split picked for loading (from 0)
    int hovered = -1;               // half split under the pointer (-1: none)
    std::string picked_start;       // the picked split's start date and time ("" unknown)
    // Presence histograms (null: that row is not shown).
    const PresenceHistogram* gps_file = nullptr;   // whole-file GPS fixes
    const PresenceHistogram* gps_split = nullptr;  // GPS fixes of the picked split
    const PresenceHistogram* marked_events = nullptr;
    const PresenceHistogram* bookmarks = nullptr;
    const PresenceHistogram* audio = nullptr;
};

struct NavigatorBox {
    int split = 0;  // half split s, from 0
    ViewRect rect;
    NavigatorColour fill;
};

// One presence row: its label and a run of bins of equal presence per part
// (bins first … last, inclusive), so a row is a handful of quads.
struct PresenceRun {
    int first = 0, last = 0;
    bool present = false;
};
struct PresenceRow {
    std::string label;
    ViewRect rect;  // the whole row, bins spread evenly over its width
    std::vector<PresenceRun> runs;
};

// A text and where its glyph box starts (left-bottom), at glyph size `size`.
struct NavigatorText {
    std::string text;
    double x = 0, y = 0, size = 0;
};

struct SplitNavigatorLayout {
    std::vector<NavigatorBox> boxes;  // half splits 0 … 2n − 2 that hold data
    std::vector<PresenceRow> rows;
    NavigatorText picked;             // "Split #" …
    NavigatorText total;              // "Total Datapoints in file: " …
    NavigatorText first_label;        // "1" at the left end
    NavigatorText last_label;         // 2n − 1 at the right end
    ViewRect panel;                   // the backing behind all of it
};

// Presence rows: their pitch and height under the strip, and the text size.
inline constexpr double kPresenceTop = 0.42, kPresencePitch = 0.045, kPresenceHeight = 0.032;
inline constexpr double kNavigatorTextSize = 0.28;

SplitNavigatorLayout split_navigator_layout(const SplitNavigatorInputs& in);

// The runs of equal presence (count non-zero) of a histogram.
std::vector<PresenceRun> presence_runs(const PresenceHistogram& h);

// The inputs as the program holds them now (the histograms the last refresh
// made, the rows chosen by the sync and audio flags).
SplitNavigatorInputs split_navigator_inputs();

// Fills the navigator's histograms (Marked Events, bookmarks, the split's
// GPS fixes after a whole-file sync, audio triggers when present) over the
// picked half split. Runs when the pick, the loaded split or the markers
// change, never once per frame.
void refresh_split_navigator_histograms();
// Marks the histograms out of date (markers changed); the next
// refresh_split_navigator_histograms_when_stale() fills them.
void mark_split_navigator_stale();
// Refreshes when marked out of date or when the recording, the split in
// memory or the pick changed since the last refresh; true when it ran.
bool refresh_split_navigator_histograms_when_stale();
// Times the histograms were filled (for the tests of when they are).
std::int64_t split_navigator_refresh_count();

}  // namespace zark
