// The 2D traces in the 3D view under a moving pointer, through the headless
// input harness: the bar heights, the strip's place and width, the
// time-series markers that follow the pointer, the audio panel and its
// window, the audio-trigger marks and the bookmark under the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "app/per_load_parts.h"
#include "app/state.h"
#include "core/per_load_arrays.h"
#include "audio/state.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "expressions/expression_builder.h"
#include "expressions/expression_codes.h"
#include "expressions/state.h"
#include "import/state.h"
#include "markers/bookmark_lookup.h"
#include "markers/bookmarks.h"
#include "markers/state.h"
#include "platform/silent_ui.h"
#include "support/input_harness.h"
#include "support/scripted_ui.h"
#include "trace_split_fixture.h"
#include "core/controls_record.h"
#include "view3d/input_trace_hover.h"
#include "view3d/state.h"
#include "view3d/trace_layout.h"
#include "view3d/input_trace_clicks.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {
namespace {

using test::InputHarness;

// A split of 1,000 points, all in view, the traces shown and nothing engaged.
struct Traces : test::TracesShown {
    // Traces puts the height modes, the six bar ends and the audio state back to these values
    // after each use, since all of them are process-wide and are changed by the tests below.
    ~Traces() {
        which_3d_white_lines_adjust_height = which_3d_bookmarks_adjust_height = 0;
        which_3d_marked_events_adjust_height = 0;
        _3d_white_lines_end1 = 0.2, _3d_white_lines_end2 = -1.411;
        _3d_bookmarks_end1 = 0.25, _3d_bookmarks_end2 = 0.35;
        _3d_marked_events_end1 = 0.2, _3d_marked_events_end2 = 0;
        audio_triggers_present = false;
        audio_triggers_list.clear();
        audio_variables = AUDIO_VARIABLES{};
    }
};

// The trace x at which the pointer's data point is `point` (the middle of
// its share of the strip) for the window now.
double trace_x_of_point(std::int64_t point) {
    // n counts the window's points inclusively: L = 0 and R = 999 give 1000.
    const double n = static_cast<double>(Right_extreme_value - Left_extreme_value + 1);
    // Taking the middle of the point's share: point 54 of 1000 gives f = 54.5 / 1000 = 0.0545.
    const double f = (static_cast<double>(point - Left_extreme_value) + 0.5) / n;
    // f is scaled over the strip's length (width + 1.333) from its left end at −1.333 + (left −
    // 0.167), the same mapping the trace-strip span uses.
    return f * (_3d_2d_trace_width + 1.333) - 1.333 + (_3d_2d_trace_left - 0.167);
}

// ---- bar heights ----

TEST(BarHeights, EndsFollowThePointerOnlyInTheirMode) {
    struct Case {
        const char* what;
        int* mode;            // the mode switched on (null: none)
        std::uint32_t button;
        std::uint32_t mods;
        double xt;
        double* end;          // the end that must take yt (null: none moves)
    };
    const Case cases[] = {
        {"white lines, left", &which_3d_white_lines_adjust_height, kLeftButton, 0, 1.34, &_3d_white_lines_end1},
        {"white lines, right", &which_3d_white_lines_adjust_height, kRightButton, 0, 1.34, &_3d_white_lines_end2},
        {"bookmarks, left", &which_3d_bookmarks_adjust_height, kLeftButton, 0, 1.34, &_3d_bookmarks_end1},
        {"bookmarks, right", &which_3d_bookmarks_adjust_height, kRightButton, 0, 1.34, &_3d_bookmarks_end2},
        {"Marked Events, left", &which_3d_marked_events_adjust_height, kLeftButton, 0, 1.34, &_3d_marked_events_end1},
        {"Marked Events, right", &which_3d_marked_events_adjust_height, kRightButton, 0, 1.34,
         &_3d_marked_events_end2},
        {"left of the handles", &which_3d_white_lines_adjust_height, kLeftButton, 0, 1.3, nullptr},
        {"with a modifier", &which_3d_white_lines_adjust_height, kLeftButton, kAltKey, 1.34, nullptr},
        {"no mode", nullptr, kLeftButton, 0, 1.34, nullptr},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh harness and Traces, so the destructor resets the mode and ends
        // between cases.
        InputHarness h;
        Traces t;
        values_slider_value = 500;
        values2_slider_value = 600;
        if (c.mode != nullptr) *c.mode = 1;
        double* ends[] = {&_3d_white_lines_end1, &_3d_white_lines_end2, &_3d_bookmarks_end1,
                          &_3d_bookmarks_end2,   &_3d_marked_events_end1, &_3d_marked_events_end2};
        // All six ends start at 0.9, so an end that moved stands out from the ones that must not.
        for (double* e : ends) *e = 0.9;
        const PixelPoint from = h.pixel_of_trace(c.xt, 0.1);
        h.move(from.x, from.y);
        h.press(c.button, from.x, from.y, c.mods);
        if (c.end != nullptr) {
            // The press already sets the end to the pointer's view y, before any move.
            EXPECT_NEAR(*c.end, h.box().view_y(from.y), 1e-12) << c.what << ": the press sets the end";
        }
        const PixelPoint to = h.pixel_of_trace(c.xt, -0.7);
        h.move(to.x, to.y, c.mods);
        for (double* e : ends) {
            if (e == c.end)
                EXPECT_NEAR(*e, h.box().view_y(to.y), 1e-12) << c.what;
            else
                EXPECT_EQ(*e, 0.9) << c.what << ": another end moved";
        }
        // With a bar-height mode on and no modifier, the drag changes a bar end instead of the
        // white-line sliders.
        if (c.mode != nullptr && c.mods == 0) {
            EXPECT_EQ(values_slider_value, 500) << c.what << ": no white line moves in a bar-height mode";
            EXPECT_EQ(values2_slider_value, 600) << c.what;
        }
        h.release(c.button, to.x, to.y, c.mods);
    }
}

// ---- the strip's place ----

TEST(StripPlace, CtrlSetsTheWidthAndCtrlShiftTheLeftEdgeOnlyInTheirMode) {
    // `_3d_2d_adjust_position` starts at 0, so the first Ctrl drag must leave the width unchanged.
    InputHarness h;
    Traces t;
    const double width = _3d_2d_trace_width, left = _3d_2d_trace_left;
    const PixelPoint a = h.pixel_of_trace(0.9, 0.2), b = h.pixel_of_trace(1.1, 0.2);
    // Off: a Ctrl drag leaves the strip where it is.
    h.press(kLeftButton, a.x, a.y, kCtrlKey);
    h.move(b.x, b.y, kCtrlKey);
    h.release(kLeftButton, b.x, b.y, kCtrlKey);
    EXPECT_EQ(_3d_2d_trace_width, width);

    _3d_2d_adjust_position = 1;
    h.press(kLeftButton, a.x, a.y, kCtrlKey);
    h.move(b.x, b.y, kCtrlKey);
    // In this mode the width becomes the pointer's view x divided by the aspect (1.5 for 900 ×
    // 600), and the left edge does not move.
    EXPECT_NEAR(_3d_2d_trace_width, h.box().view_x(b.x) / h.box().aspect(), 1e-12);
    EXPECT_EQ(_3d_2d_trace_left, left);
    // Far left the strip keeps a length: places along it stay finite.
    const PixelPoint far = h.pixel_of_trace(-2.5, 0.2);
    h.move(far.x, far.y, kCtrlKey);
    // The width is clamped so that width + 1.333 does not fall below kMinTraceStripLength.
    EXPECT_NEAR(_3d_2d_trace_width + 1.333, kMinTraceStripLength, 1e-12);
    EXPECT_TRUE(std::isfinite(trace_strip_fraction(0.3, _3d_2d_trace_width, _3d_2d_trace_left)));
    h.release(kLeftButton, far.x, far.y, kCtrlKey);

    h.press(kLeftButton, a.x, a.y, kCtrlKey | kShiftKey);
    h.move(b.x, b.y, kCtrlKey | kShiftKey);
    // For example, b.x px gives b.x × 3 / 600 / 1.5 = b.x × 3 / 900.
    EXPECT_NEAR(_3d_2d_trace_left, b.x * 3.0 / 900, 1e-12) << "px × 3 / h / (w / h)";
    h.release(kLeftButton, b.x, b.y, kCtrlKey | kShiftKey);
    _3d_2d_adjust_position = 0;
}

// ---- time-series markers ----

// A loaded split of 1,000 points whose analogue channel counts 0, 1, 2, …,
// with the per-load arrays (the markers and the stored series) allocated,
// and three markers of gaps 20, 30 and 7 and width 10.
struct MarkerSplit : Traces {
    // Every size symbol is 4 except the marker channels. `allocate` returns null on success, and
    // `ok` is chained through each step so the tests can check the whole setup with one ASSERT.
    MarkerSplit() {
        SizeSymbols s;
        s.E = s.V = s.T = s.B = s.F = s.D = s.G = 4;
        s.burst = s.splits = s.values = s.image_width = s.channels = 4;
        s.marker_channels = time_series_markers_num_of_channels;
        ok = per_load_arena().allocate(program_per_load_table(), s, {}) == nullptr;
        graph_data.allocate(1000);
        // Each point's analogue value equals its index, so a search for 80 can only match point
        // 80.
        for (std::int64_t i = 0; i < 1000; ++i) graph_data.set(ch::analogue, i, static_cast<std::int32_t>(i));
        SilentUi ui;
        // Three markers with gaps 20, 30 and 7 and width 10; marker k + 1 starts at marker k's
        // start plus its gap.
        ok = ok && time_series_add_marker(ui, 20, 10, 5, 0) && time_series_add_marker(ui, 30, 10, 5, 0) &&
             time_series_add_marker(ui, 7, 10, 5, 0);
        // Element k is searched over marker k's range [start + gap, start + gap + width).
        using namespace expr;
        // A worked case with the pointer at 54 gives starts 54, 74 and 104. The ranges are then
        // [74, 84), which holds 80; [104, 114), which holds no 80; and [111, 121), which holds 120
        // > 119. The results are therefore 1, 0, 1.
        ok = ok && store_time_series({{{kChannel, ch::analogue, kEqual, kConstant, 80},
                                       {kChannel, ch::analogue, kEqual, kConstant, 80},
                                       {kChannel, ch::analogue, kGreater, kConstant, 119}}});
        time_series_combo_val = 0;
    }
    ~MarkerSplit() {
        time_series_clear_markers();
        per_load_arena().release();
        graph_data.release();
        expression_builder_time_series_live_track_cb_val = false;
        time_series_expression_builder_evaluate_running = false;
        time_series_vertical_position = 200;
        bb_run_counter = 0;
    }
    // Reads one field of each marker row, for the `time_series_markers_counter` markers.
    static std::vector<int> column(int field) {
        std::vector<int> v;
        for (int k = 0; k < time_series_markers_counter; ++k) v.push_back(time_series_marker_row(k)[field]);
        return v;
    }
    // Sets `ts_found` on every marker, so the unticked move can be shown to leave the results
    // alone.
    static void mark_found(int value) {
        for (int k = 0; k < time_series_markers_counter; ++k) time_series_marker_row(k)[ts_found] = value;
    }
    bool ok = false;
};

TEST(TimeSeriesMarkers, ChainFromThePointerAndSearchOncePerMoveWhenTicked) {
    InputHarness h;
    MarkerSplit s;
    ASSERT_TRUE(s.ok);
    // A scale of 1 means the search sees the raw counted values.
    ASSERT_EQ(channel_info(ch::analogue).scale, 1.0);
    const std::uint32_t cs = kCtrlKey | kShiftKey;

    // Unticked: the markers follow, no search runs, no frame.
    MarkerSplit::mark_found(7);
    PixelPoint at = h.pixel_of_trace(trace_x_of_point(54), 0.4);
    h.move(at.x, at.y, cs);
    EXPECT_EQ(MarkerSplit::column(ts_start), (std::vector<int>{54, 74, 104})) << "each starts where the last ends";
    EXPECT_EQ(MarkerSplit::column(ts_found), (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(bb_run_counter, 0);
    EXPECT_EQ(h.frames, 0);
    // An unticked Ctrl + Shift move also stores the pointer's rounded pixel y as the markers'
    // vertical position.
    EXPECT_EQ(time_series_vertical_position, static_cast<int>(std::lround(at.y)));

    // Ticked: one search per move, with its result, a count and a frame.
    expression_builder_time_series_live_track_cb_val = true;
    // A 1 px move over the same point still counts as a move and searches once.
    h.move(at.x, at.y + 1, cs);
    EXPECT_EQ(MarkerSplit::column(ts_found), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(bb_run_counter, 1);
    EXPECT_EQ(h.frames, 1);
    at = h.pixel_of_trace(trace_x_of_point(0), 0.4);
    h.move(at.x, at.y, cs);
    EXPECT_EQ(MarkerSplit::column(ts_start), (std::vector<int>{0, 20, 50}));
    // At point 0 the ranges are [20, 30), [50, 60) and [57, 67): none holds 80 or anything above
    // 119.
    EXPECT_EQ(MarkerSplit::column(ts_found), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(bb_run_counter, 2);
    // With a button held too.
    h.press(kLeftButton, at.x, at.y, cs);
    h.move(at.x + 1, at.y, cs);
    EXPECT_EQ(bb_run_counter, 3);
    h.release(kLeftButton, at.x + 1, at.y, cs);
    // From here, only the move to point 999 should add a search.
    const int runs = bb_run_counter;

    // Markers past the split's end are searched over nothing, and read nothing.
    at = h.pixel_of_trace(trace_x_of_point(999), 0.4);
    h.move(at.x, at.y, cs);
    EXPECT_EQ(MarkerSplit::column(ts_start), (std::vector<int>{999, 1019, 1049}));
    // Starts at 999 put every range past point 999, so each search finds 0.
    EXPECT_EQ(MarkerSplit::column(ts_found), (std::vector<int>{0, 0, 0}));

    // What stops the drag: Alt as well, other keys, a search running, the
    // pointer beside the strip, an engaged instance, no markers.
    struct Stop {
        const char* what;
        std::uint32_t mods;
        double xt;
        std::function<void()> set, undo;
    };
    const Stop stops[] = {
        {"Alt as well", cs | kAltKey, trace_x_of_point(300), [] {}, [] {}},
        {"Ctrl alone", kCtrlKey, trace_x_of_point(300), [] {}, [] {}},
        {"search running", cs, trace_x_of_point(300), [] { time_series_expression_builder_evaluate_running = true; },
         [] { time_series_expression_builder_evaluate_running = false; }},
        {"beside the strip", cs, trace_strip_span(_3d_2d_trace_width, _3d_2d_trace_left).right + 0.05, [] {}, [] {}},
        {"instance engaged", cs, trace_x_of_point(300), [&h] { h.add_instance(2, -3, 1.2); },
         [] { which_3d_engaged = 0, myVizCreated = 0; }},
    };
    // Every stop case tries to move the markers to point 300; each marker's start must stay at 999
    // and no search may run.
    for (const Stop& c : stops) {
        const int before = bb_run_counter;
        c.set();
        const PixelPoint p = h.pixel_of_trace(c.xt, 0.4);
        h.move(p.x, p.y, c.mods);
        c.undo();
        EXPECT_EQ(MarkerSplit::column(ts_start), (std::vector<int>{999, 1019, 1049})) << c.what;
        EXPECT_EQ(bb_run_counter, before) << c.what;
    }
    // Of all the moves since `runs`, only the one to 999 searched.
    EXPECT_EQ(bb_run_counter, runs + 1) << "only the move past the split's end searched";
}

// Gaps of INT32_MAX would push the later starts past the integer range: 500 + max stops at max,
// and the next start does too. Those ranges lie past the split, so nothing is found.
TEST(TimeSeriesMarkers, HugeGapsStopAtTheIntegerRange) {
    InputHarness h;
    MarkerSplit s;
    ASSERT_TRUE(s.ok);
    time_series_marker_row(0)[ts_gap] = std::numeric_limits<std::int32_t>::max();
    time_series_marker_row(1)[ts_gap] = std::numeric_limits<std::int32_t>::max();
    expression_builder_time_series_live_track_cb_val = true;
    const PixelPoint at = h.pixel_of_trace(trace_x_of_point(500), 0.4);
    h.move(at.x, at.y, kCtrlKey | kShiftKey);
    EXPECT_EQ(MarkerSplit::column(ts_start),
              (std::vector<int>{500, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()}));
    EXPECT_EQ(MarkerSplit::column(ts_found), (std::vector<int>{0, 0, 0}));
}

// ---- the audio panel ----

struct AudioPanel : Traces {
    // Triggers present and the waveform shown; the Traces destructor restores `audio_variables`.
    AudioPanel() {
        audio_triggers_present = true;
        audio_variables.waveform_shown = true;
    }
};

// The panel's flags with the pointer at panel place x (aspect 1: xt = x).
struct PanelFlags {
    bool waveform, panel, b1, b2, b3;
    bool operator==(const PanelFlags&) const = default;
};
// This calls the hover directly with aspect 1, no modifier and no button, so x serves as both the
// trace x and the view x.
PanelFlags panel_flags_at(double x, double yt) {
    PointerUnits p;
    p.xt = p.xv = x;
    p.yt = p.yv = yt;
    audio_panel_hover(p, decode_modifiers(0), kNoButton, 1.0);
    const AUDIO_VARIABLES& a = audio_variables;
    return {a.waveform_hovered, a.panel_hovered, a.button1_hovered, a.button2_hovered, a.button3_hovered};
}

// Going by the cases, the waveform covers yt above −0.24 up to 0.3, and margins reach strictly
// inside ±2.1. The three buttons sit at x strictly between −2.08 and −2.03, in rows that include
// their ends.
TEST(AudioPanel, WaveformButtonsAndMarginsByPlace) {
    AudioPanel f;
    struct Case {
        double x, yt;
        PanelFlags flags;
    };
    for (const Case& c : {
             Case{0, 0, {true, true, false, false, false}},
             Case{0, -0.24, {false, true, false, false, false}},  // the waveform lies strictly above −0.24
             Case{0, 0.3, {true, true, false, false, false}},
             Case{0, 0.31, {false, false, false, false, false}},
             Case{2.0, 0.1, {true, true, false, false, false}},
             Case{2.05, 0.1, {true, true, false, false, false}},  // right margin
             Case{2.1, 0.1, {false, true, false, false, false}},  // margins end strictly before 2.1
             Case{-2.1, 0.1, {false, true, false, false, false}},
             Case{2.11, 0.1, {false, false, false, false, false}},
             Case{-2.05, 0.2, {false, true, true, false, false}},  // top button; no margin under a button
             Case{-2.05, 0.05, {false, true, false, false, true}},  // middle button (button3)
             Case{-2.05, -0.1, {false, true, false, true, false}},  // bottom button (button2)
             Case{-2.05, 0.18, {false, true, true, false, false}},  // rows include their ends
             Case{-2.05, 0.24, {false, true, true, false, false}},
             Case{-2.05, 0.25, {true, true, false, false, false}},  // above the top button: the margin
             Case{-2.05, -0.13, {false, true, false, true, false}},
             Case{-2.08, 0.2, {true, true, false, false, false}},  // strictly right of −2.08 …
             Case{-2.03, 0.2, {true, true, false, false, false}},  // … and left of −2.03
             Case{-2.05, 0.12, {true, true, false, false, false}},  // between two buttons
         }) {
        EXPECT_EQ(panel_flags_at(c.x, c.yt), c.flags) << c.x << ", " << c.yt;
    }
}

TEST(AudioPanel, MarksTheConsoleAndWhatLeavesTheFlagsAlone) {
    InputHarness h;  // 900 × 600: aspect 1.5, so the panel place is the view x
    AudioPanel f;
    const PixelPoint in = h.pixel_of_view(0.5, 0.1);
    h.move(in.x, in.y);
    ASSERT_FALSE(h.console.empty());
    // The console line prints the panel place with six decimals.
    EXPECT_EQ(h.console.back(), "dx --> 0.500000 dy --> 0.100000");
    EXPECT_TRUE(audio_variables.waveform_hovered);
    h.press(kLeftButton, in.x, in.y);
    h.move(in.x + 20, in.y);  // 0.1 further right
    // The left drag moves the selection start to the pointer's place, 0.5 + 0.1.
    EXPECT_NEAR(audio_variables.selection_start, 0.6f, 1e-6);
    EXPECT_EQ(audio_variables.selection_stop, 1.0f);
    h.release(kLeftButton, in.x + 20, in.y);
    h.press(kRightButton, in.x, in.y);
    // −2.06 is in the left margin, on no button, so the right drag snaps the mark to −2.0.
    const PixelPoint margin = h.pixel_of_view(-2.06, 0.1);  // on no button
    h.move(margin.x, margin.y);
    EXPECT_EQ(audio_variables.selection_stop, -2.0f) << "the margin puts the mark at the end";
    h.release(kRightButton, margin.x, margin.y);

    // A modifier leaves the flags as they were and writes no line.
    h.move(in.x, in.y);
    const std::size_t lines = h.console.size();
    const PixelPoint out = h.pixel_of_view(0.5, 1.0);
    // With Ctrl held the flags keep the values set by the plain move at `in`, even though the
    // pointer is now off the panel.
    h.move(out.x, out.y, kCtrlKey);
    EXPECT_TRUE(audio_variables.waveform_hovered);
    EXPECT_EQ(h.console.size(), lines);
    // Closing the panel clears its flags.
    audio_variables.waveform_shown = false;
    // With the waveform hidden, both flags are cleared and no console line is written.
    h.move(in.x, in.y);
    EXPECT_FALSE(audio_variables.waveform_hovered || audio_variables.panel_hovered);
    EXPECT_EQ(h.console.size(), lines);
}

TEST(AudioPanel, AltDragMovesTheWindowKeepingItsWidthInsideTheWaveform) {
    InputHarness h;
    AudioPanel f;
    Right_extreme_value = 99;  // a window of 100 points: the view centre could jump
    // Starts from a window one unit wide.
    audio_variables.window_start = -1;
    audio_variables.window_stop = 0;
    struct Case {
        double x;
        float start, stop;
    };
    const PixelPoint first = h.pixel_of_view(0, 0);
    h.move(first.x, first.y);
    h.press(kLeftButton, first.x, first.y, kAltKey);
    // The window stays one wide and is centred on the pointer where it fits. At 1.0 it spans [0.5,
    // 1.5]; at 1.9 it is held at [1, 2] and at −1.8 at [−2, −1], inside the waveform's ±2.
    for (const Case& c : {Case{1.0, 0.5f, 1.5f}, Case{1.9, 1.0f, 2.0f}, Case{-1.8, -2.0f, -1.0f}, Case{-0.25, -0.75f, 0.25f}}) {
        const PixelPoint p = h.pixel_of_view(c.x, 0.0);
        h.move(p.x, p.y, kAltKey);
        EXPECT_NEAR(audio_variables.window_start, c.start, 1e-5) << c.x;
        EXPECT_NEAR(audio_variables.window_stop, c.stop, 1e-5) << c.x;
    }
    EXPECT_EQ(Left_extreme_value, 0) << "over the panel the view's centre stays";
    // Off the panel the Alt drag moves the view's centre again.
    const PixelPoint off = h.pixel_of_view(0.3, 1.0);
    h.move(off.x, off.y, kAltKey);
    // Off the panel, the same Alt drag moves the view's left extreme instead.
    EXPECT_GT(Left_extreme_value, 0);
    EXPECT_NEAR(audio_variables.window_start, -0.75f, 1e-5);
    h.release(kLeftButton, off.x, off.y, kAltKey);
}

TEST(AudioPanel, PressesSetTheWindowAndNarrowItToTheSelection) {
    InputHarness h;
    AudioPanel f;
    const double a = h.box().aspect();
    // Divides by the aspect so x is a panel place. It moves first so the hover flags match the
    // place before the press and release.
    auto press_at = [&](std::uint32_t button, double x, double yt, std::uint32_t mods = 0) {
        const PixelPoint p = h.pixel_of_trace(x / a, yt);
        h.move(p.x, p.y);
        h.press(button, p.x, p.y, mods);
        h.release(button, p.x, p.y, mods);
    };
    struct Case {
        const char* what;
        std::uint32_t button;
        double x, yt;
        float start, stop;  // the window before
        float want_start, want_stop;
    };
    // yt −0.27 is the window row under the waveform. Limits keep a 0.1 gap: a start at 1.0 against
    // an end at 0.5 becomes 0.4, and an end at −1.5 against a start at −1.0 becomes −0.9.
    for (const Case& c : {
             Case{"left sets the start", kLeftButton, -1.0, -0.27, -2, 2, -1.0f, 2},
             Case{"right sets the end", kRightButton, 0.5, -0.27, -2, 2, -2, 0.5f},
             Case{"the start stays 0.1 before the end", kLeftButton, 1.0, -0.27, -2, 0.5f, 0.4f, 0.5f},
             Case{"the end stays 0.1 after the start", kRightButton, -1.5, -0.27, -1.0f, 2, -1.0f, -0.9f},
             Case{"above the window row: nothing", kLeftButton, -1.0, 0.1, -2, 2, -2, 2},
         }) {
        audio_variables.window_start = c.start;
        audio_variables.window_stop = c.stop;
        const std::int64_t first_line = values_slider_value;
        press_at(c.button, c.x, c.yt);
        EXPECT_NEAR(audio_variables.window_start, c.want_start, 1e-5) << c.what;
        EXPECT_NEAR(audio_variables.window_stop, c.want_stop, 1e-5) << c.what;
        EXPECT_EQ(values_slider_value, first_line) << c.what << ": a press on the open panel moves no white line";
    }
    // Ctrl + Shift + Alt: the window narrows to the selection.
    audio_variables.window_start = -2;
    audio_variables.window_stop = 2;
    audio_variables.selection_start = 0;
    audio_variables.selection_stop = -1;
    press_at(kLeftButton, 0.0, 0.0, kCtrlKey | kShiftKey | kAltKey);
    EXPECT_NEAR(audio_variables.window_start, -1.0f, 1e-5);
    EXPECT_NEAR(audio_variables.window_stop, 0.0f, 1e-5);
    // A selection of no width leaves a window of 0.1, not of none.
    audio_variables.selection_start = audio_variables.selection_stop = 2;
    press_at(kLeftButton, 0.0, 0.0, kCtrlKey | kShiftKey | kAltKey);
    EXPECT_NEAR(audio_variables.window_stop - audio_variables.window_start, 0.1f, 1e-5);
    // The 0.1 window made for a selection at 2 still ends no later than 2.
    EXPECT_LE(audio_variables.window_stop, 2.0f);
}

// A press on a trigger mark toggles the waveform. Opening resets the window to [−2, 2] and the
// selection to [−1, 1] and clears the bottom button's hover flag; the second press closes the
// waveform.
TEST(AudioPanel, APressOnATriggerMarkOpensAndClosesTheWaveform) {
    InputHarness h;
    AudioPanel f;
    audio_variables.waveform_shown = false;
    audio_variables.trigger_hovered = true;
    audio_variables.window_start = 0.5f;
    audio_variables.selection_stop = -0.5f;
    audio_variables.button2_hovered = true;
    h.press(kLeftButton, 10, 10);
    h.release(kLeftButton, 10, 10);
    EXPECT_TRUE(audio_variables.waveform_shown);
    EXPECT_EQ(audio_variables.window_start, -2);
    EXPECT_EQ(audio_variables.window_stop, 2);
    EXPECT_EQ(audio_variables.selection_start, -1);
    EXPECT_EQ(audio_variables.selection_stop, 1);
    EXPECT_FALSE(audio_variables.button2_hovered);
    audio_variables.trigger_hovered = true;
    h.press(kLeftButton, 10, 10);
    EXPECT_FALSE(audio_variables.waveform_shown);
    audio_variables.trigger_hovered = false;
    h.press(kLeftButton, 10, 10);
    EXPECT_FALSE(audio_variables.waveform_shown) << "no mark under the pointer: the panel stays as it is";
}

// ---- audio-trigger marks ----

TEST(AudioTriggers, TheFirstMarkWithinReachInsideTheView) {
    InputHarness h;
    tracetest::TraceSplit split(1000);
    Traces t;
    recalc_3d_accel_trace();
    audio_triggers_present = true;
    auto& row = _3d_2d_amp_offs_sliders[33];
    row[0] = 0.5f, row[1] = 2.0f, row[2] = 0.4f;
    // The arithmetic is 0.3 + 1.2 − 1.5 = 0.
    const double y0 = 0.5 * 0.3 * 2.0 + 0.4 * 3.0 - 1.5;  // 0
    // Out of the split or the view first: never read, never hovered.
    audio_triggers_list = {-5, 5000, 999, 250, 500, 501};
    // The trigger's place along the strip is (t − L) / (R − L + 1).
    auto xt_at = [](double place) { return place * (_3d_2d_trace_width + 1.333) - 1.333 + (_3d_2d_trace_left - 0.167); };
    struct Case {
        const char* what;
        double place, yt;
        int index;  // −1: none
    };
    // The reach is 0.005 along the strip and 0.02 across it. At place 0.5008, trigger 501 (place
    // 0.501) is nearer, but 500 comes first in the list and wins.
    for (const Case& c : {
             Case{"on trigger 500", 0.5, y0, 4},
             Case{"within 0.005 along", 0.5 - 0.0049, y0 + 0.019, 4},
             Case{"too far along", 0.25 + 0.0051, y0, -1},
             Case{"too far across", 0.5, y0 + 0.021, -1},
             Case{"trigger 250", 0.251, y0, 3},
             Case{"the first in list order, not the nearest", 0.5008, y0, 4},
             Case{"the view's last point has no mark", 0.999, y0, -1},
         }) {
        const PixelPoint p = h.pixel_of_trace(xt_at(c.place), c.yt);
        h.move(p.x, p.y);
        EXPECT_EQ(audio_variables.trigger_hovered, c.index >= 0) << c.what;
        if (c.index < 0) continue;
        EXPECT_EQ(audio_variables.trigger_index, c.index) << c.what;
        // The hint sits at the pointer's view x and at the trace's y0, not at the pointer's y.
        EXPECT_NEAR(audio_variables.hint_x, h.box().view_x(p.x), 1e-5) << c.what;
        EXPECT_NEAR(audio_variables.hint_y, y0, 1e-6) << c.what;
    }
    // Without triggers the flag is left alone.
    audio_triggers_present = false;
    audio_variables.trigger_hovered = true;
    h.move(10, 10);
    EXPECT_TRUE(audio_variables.trigger_hovered);
    // An empty list hovers nothing.
    audio_triggers_present = true;
    audio_triggers_list.clear();
    const PixelPoint p = h.pixel_of_trace(xt_at(0.5), y0);
    h.move(p.x, p.y);
    EXPECT_FALSE(audio_variables.trigger_hovered);
}

// ---- the bookmark indicator ----

// Bookmarks over whole-recording points, with splits of 1,000 points.
struct Bookmarks : Traces {
    Bookmarks() {
        // With splits of 1000, the cases show odd splits starting at (split − 2) × 500 + 1000 and
        // even splits at split × 500 − 500. For example, split 3 starts at 1000, split 4 at 1500
        // and split 2 at 500.
        initial_events_per_file = 1000;
        graph_data.allocate(1000);
        bookmark_categ_2d_enabled.fill(1);
        bookmark_table = {
            {1100, 1200, 1, 0, 0, {}, 1},  // 0: category A, chosen for the magnetometer correction
            {1150, 1300, 1, 1, 1, {}, 0},  // 1: category B
            {1400, 1600, 1, 2, 2, {}, 0},  // 2: across splits 3 and 4
            {1700, 1800, 1, 3, 3, {}, 0},  // 3
        };
        bookmark_table_changed();
        bookmark_index = static_cast<int>(bookmark_table.size());
        bookmark_combo_val = -1;
    }
    ~Bookmarks() {
        bookmark_table.clear();
        bookmark_index = 0;
        bookmark_combo_val = -1;
        bookmark_sync_bookmark_and_category_cb_val = false;
        bookmark_2d_indicator = 0;
        bookmark_2d_indicator_found = false;
        current_split = 0;
        initial_events_per_file = 0;
        graph_data.release();
    }
};

TEST(BookmarkIndicator, FindsTheFirstShownBookmarkUnderThePointer) {
    InputHarness h;
    Bookmarks b;
    struct Case {
        const char* what;
        int split;
        std::int64_t point;
        int hidden_category;  // −1: all shown
        int found;            // −1: none
        std::int64_t in_split_start, in_split_stop;
    };
    // The in-split limits are start − split start + 1 and stop − split start. For bookmark 2 in
    // split 4 that gives 1400 − 1500 + 1 = −99 and 1600 − 1500 = 100.
    for (const Case& c : {
             Case{"odd split 3 starts at 1,000", 3, 160, -1, 0, 101, 200},
             Case{"first in list order", 3, 180, -1, 0, 101, 200},
             Case{"its category hidden: the next", 3, 180, 0, 1, 151, 300},
             Case{"between bookmarks", 3, 350, -1, -1, 0, 0},
             Case{"even split 4 starts at 1,500", 4, 50, -1, 2, -99, 100},
             Case{"even split, later bookmark", 4, 250, -1, 3, 201, 300},
             Case{"split 2 starts at 500", 2, 750, -1, 1, 651, 800},
         }) {
        current_split = c.split;
        bookmark_categ_2d_enabled.fill(1);
        if (c.hidden_category >= 0) bookmark_categ_2d_enabled[static_cast<std::size_t>(c.hidden_category)] = 0;
        // Writes 4242 into the bookmark-colour channel at the pointer's point to show that the
        // hover reads that channel there; it is set back to 0 straight after.
        graph_data.set(ch::bookmark_colour, c.point, 4242);
        const PixelPoint p = h.pixel_of_trace(trace_x_of_point(c.point), 0.4);
        h.move(p.x, p.y);
        EXPECT_EQ(bookmark_2d_indicator, 1) << c.what;
        EXPECT_EQ(bookmark_2d_indicator_x, c.point) << c.what;
        EXPECT_EQ(one_one_twelve_value, 4242) << c.what;
        graph_data.set(ch::bookmark_colour, c.point, 0);
        EXPECT_EQ(bookmark_2d_indicator_found, c.found >= 0) << c.what;
        if (c.found < 0) continue;
        const Bookmark& m = bookmark_table[static_cast<std::size_t>(c.found)];
        EXPECT_EQ(bookmark_2d_indicator_value, c.found) << c.what;
        EXPECT_EQ(bookmark_2d_indicator_value_in_split_start, c.in_split_start) << c.what;
        EXPECT_EQ(bookmark_2d_indicator_value_in_split_stop, c.in_split_stop) << c.what;
        EXPECT_EQ(bookmark_2d_indicator_category, m.category) << c.what;
        // The indicator shows the bookmark's limits one higher than the table holds them.
        EXPECT_EQ(bookmark_2d_indicator_start, m.start + 1) << c.what;
        EXPECT_EQ(bookmark_2d_indicator_stop, m.stop + 1) << c.what;
        EXPECT_EQ(bookmark_2d_indicator_selected_mag_correction, m.selected_mag_correction) << c.what;
        EXPECT_TRUE(bookmark_2d_indicator_selected_mag_correction_found) << c.what;
    }
    EXPECT_EQ(bookmark_combo_val, -1) << "the chooser is left alone unless synchronised";
}

TEST(BookmarkIndicator, AltRightFlipsTheMagnetometerChoiceOfTheBookmarkUnderThePointer) {
    InputHarness h;
    Bookmarks b;
    current_split = 3;  // starts at 1,000: bookmark 0 holds points 100 … 200 of the split
    const PixelPoint on0 = h.pixel_of_trace(trace_x_of_point(160), 0.4);
    h.move(on0.x, on0.y);
    // The Alt + right press flips bookmark 0's choice from 1 to 0, and a second press flips it
    // back.
    h.press(kRightButton, on0.x, on0.y, kAltKey);
    h.release(kRightButton, on0.x, on0.y, kAltKey);
    EXPECT_EQ(bookmark_table[0].selected_mag_correction, 0);
    EXPECT_EQ(bookmark_2d_indicator_selected_mag_correction, 0);
    EXPECT_EQ(bookmark_table[1].selected_mag_correction, 0) << "only the bookmark under the pointer";
    h.press(kRightButton, on0.x, on0.y, kAltKey);
    h.release(kRightButton, on0.x, on0.y, kAltKey);
    EXPECT_EQ(bookmark_table[0].selected_mag_correction, 1);
    // Between bookmarks nothing flips.
    const PixelPoint between = h.pixel_of_trace(trace_x_of_point(350), 0.4);
    h.move(between.x, between.y);
    h.press(kRightButton, between.x, between.y, kAltKey);
    h.release(kRightButton, between.x, between.y, kAltKey);
    for (std::size_t k = 1; k < bookmark_table.size(); ++k) EXPECT_EQ(bookmark_table[k].selected_mag_correction, 0);
}

TEST(BookmarkIndicator, ARightPressOnTheBookmarksButtonBookmarksTheWhiteLines) {
    InputHarness h;
    Bookmarks b;
    test::ScriptedUi ui;
    vis_ui_port() = &ui;
    current_split = 3;  // starts at 1,000
    events_per_file = 1000;
    Left_extreme_value = 50;
    values_slider_value = 400;  // the lines in either order
    values2_slider_value = 250;
    buttons.bookmarks_height_hover = true;
    const std::size_t before = bookmark_table.size();
    // The new bookmark runs from split start + left extreme + the lower line to the same sum with
    // the higher line: 1000 + 50 + 250 = 1300 to 1000 + 50 + 400 = 1450.
    h.press(kRightButton, 10, 10);
    h.release(kRightButton, 10, 10);
    ASSERT_EQ(bookmark_table.size(), before + 1);
    const auto added = std::find_if(bookmark_table.begin(), bookmark_table.end(),
                                    [](const Bookmark& m) { return m.start == 1300 && m.stop == 1450; });
    EXPECT_NE(added, bookmark_table.end()) << "split start + left end + each line";
    EXPECT_TRUE(std::is_sorted(bookmark_table.begin(), bookmark_table.end(),
                               [](const Bookmark& x, const Bookmark& y) { return x.start < y.start; }));
    EXPECT_EQ(bookmark_index, static_cast<int>(bookmark_table.size()));
    EXPECT_TRUE(ui.of_kind("message").empty());
    // A full table: the message, and nothing added.
    number_of_bookmarks = static_cast<std::int64_t>(bookmark_table.size());
    h.press(kRightButton, 10, 10);
    h.release(kRightButton, 10, 10);
    EXPECT_EQ(bookmark_table.size(), before + 1);
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text, "Bookmarks create limit reached");
    // Puts back a large limit, since `number_of_bookmarks` is a global.
    number_of_bookmarks = 25'000'000;
    buttons.bookmarks_height_hover = false;
    events_per_file = 0;
    vis_ui_port() = nullptr;
}

TEST(BookmarkIndicator, ABookmarkAddedOrDeletedIsUnderThePointerAtOnce) {
    InputHarness h;
    Bookmarks b;
    current_split = 3;  // starts at 1,000
    const SplitWindow w = SplitWindow::for_split(3, 1000, 1000, 5000);
    // Point 320 of split 3 is 1320, which lies between bookmark 1 (ending at 1300) and bookmark 2
    // (starting at 1400).
    const PixelPoint p = h.pixel_of_trace(trace_x_of_point(320), 0.4);
    h.move(p.x, p.y);
    ASSERT_EQ(bookmark_2d_indicator, 1);
    EXPECT_FALSE(bookmark_2d_indicator_found) << "between bookmarks 1 and 2";
    ASSERT_TRUE(add_bookmark(1310, 1330, 5));
    h.move(p.x, p.y);
    // The new bookmark is found at once at index 4, where it was appended.
    ASSERT_TRUE(bookmark_2d_indicator_found) << "added at the end, before the sort";
    EXPECT_EQ(bookmark_2d_indicator_value, 4);
    clear_and_regenerate_channel78_with_sorted_bookmarks(w);
    h.move(p.x, p.y);
    ASSERT_TRUE(bookmark_2d_indicator_found);
    // After the sort it sits at index 2 and shows its start as 1310 + 1.
    EXPECT_EQ(bookmark_2d_indicator_value, 2);
    EXPECT_EQ(bookmark_2d_indicator_start, 1311);
    bookmark_combo_val_changed(2);
    // Choosing index 2 and deleting it leaves the pointer between bookmarks again.
    delete_current_bookmark(w);
    h.move(p.x, p.y);
    EXPECT_FALSE(bookmark_2d_indicator_found);
}

TEST(BookmarkIndicator, BeyondTheStripWithoutBookmarksAndAcrossTheSplit) {
    InputHarness h;
    Bookmarks b;
    current_split = 3;
    const PixelPoint on = h.pixel_of_trace(trace_x_of_point(160), 0.4);
    h.move(on.x, on.y);
    ASSERT_TRUE(bookmark_2d_indicator_found);
    // Beside the strip nothing is looked at: the last finding stays.
    const TraceStripSpan span = trace_strip_span(_3d_2d_trace_width, _3d_2d_trace_left);
    const PixelPoint beside = h.pixel_of_trace(span.right + 0.05, 0.4);
    // Beside the strip nothing is looked up, so the finding and x from point 160 remain.
    h.move(beside.x, beside.y);
    EXPECT_TRUE(bookmark_2d_indicator_found);
    EXPECT_EQ(bookmark_2d_indicator_x, 160);
    // A bookmark that spans the whole split is under every point of it.
    bookmark_table.insert(bookmark_table.begin(), Bookmark{0, 100000, 1, 0, 5, {}, 0});
    bookmark_table_changed();
    bookmark_index = static_cast<int>(bookmark_table.size());
    const PixelPoint between = h.pixel_of_trace(trace_x_of_point(350), 0.4);
    h.move(between.x, between.y);
    EXPECT_TRUE(bookmark_2d_indicator_found);
    EXPECT_EQ(bookmark_2d_indicator_value, 0);
    // Without bookmarks the indicator is off and finds nothing.
    bookmark_table.clear();
    bookmark_table_changed();
    bookmark_index = 0;
    h.move(on.x, on.y);
    EXPECT_EQ(bookmark_2d_indicator, 0);
    EXPECT_FALSE(bookmark_2d_indicator_found);
}

TEST(BookmarkIndicator, TheChooserFollowsWhenSynchronised) {
    InputHarness h;
    Bookmarks b;
    current_split = 3;
    bookmark_sync_bookmark_and_category_cb_val = true;
    const PixelPoint p = h.pixel_of_trace(trace_x_of_point(180), 0.4);
    // Hiding category A skips bookmark 0, so bookmark 1 is found at point 180.
    bookmark_categ_2d_enabled[0] = 0;  // bookmark 1 (category B) is found
    h.move(p.x, p.y);
    EXPECT_EQ(bookmark_combo_val, 1);
    EXPECT_EQ(controls.bookmark_list_selection, 1);
    EXPECT_EQ(controls.category_list_selection, 1);
    EXPECT_EQ(bookmark_controls.bookmark_category_combo, 1) << "the chooser's change ran";
    // Clears the controls the sync wrote, since they are globals.
    controls.bookmark_list_selection = 0;
    controls.category_list_selection = 0;
    bookmark_controls.bookmark_category_combo = 0;
}

// ---- an empty split ----

TEST(TraceHover, AnEmptySplitAndMissingStoresAreSafe) {
    per_load_arena().release();  // no store left by an earlier test in the process
    InputHarness h;
    Traces t;
    // An empty split: no target events and both extremes at 0.
    target_events = 0;
    Left_extreme_value = Right_extreme_value = 0;
    initial_events_per_file = 0;
    current_split = 1;
    bb_run_counter = 0;  // the searches below are counted from here
    // Bookmarks, triggers and markers counted, but no split, buffers or store behind them.
    bookmark_table = {Bookmark{0, 10}};
    bookmark_index = 1;
    bookmark_categ_2d_enabled.fill(1);
    audio_triggers_present = true;
    audio_triggers_list = {0, 1, -1};
    time_series_markers_counter = 3;
    expression_builder_time_series_live_track_cb_val = true;
    const TraceStripSpan span = trace_strip_span(_3d_2d_trace_width, _3d_2d_trace_left);
    // The sweep crosses the strip in 0.1 steps, with and without Ctrl + Shift. No move may read
    // past the empty split: the indicator stays at point 0 and the channel value stays 0.
    for (double xt = span.left; xt <= span.right; xt += 0.1)
        for (std::uint32_t mods : {0u, kCtrlKey | kShiftKey}) {
            const PixelPoint p = h.pixel_of_trace(xt, -1.5 + 0.3 * 0.5 + 0.3);
            h.move(p.x, p.y, mods);
            EXPECT_EQ(bookmark_2d_indicator_x, 0);
            EXPECT_EQ(one_one_twelve_value, 0);
        }
    EXPECT_TRUE(bookmark_2d_indicator_found) << "point 0 of split 1 lies in the bookmark";
    EXPECT_EQ(bb_run_counter, 0) << "no search without a marker store";
    SilentUi ui;
    time_series_expression_builder_evaluate(ui);  // the search itself keeps to the store too
    EXPECT_FALSE(time_series_expression_builder_evaluate_running);
    // Resets every global set above for the tests that follow.
    time_series_markers_counter = 0;
    expression_builder_time_series_live_track_cb_val = false;
    bb_run_counter = 0;
    bookmark_table.clear();
    bookmark_index = 0;
    bookmark_2d_indicator = 0;
    bookmark_2d_indicator_found = false;
    current_split = 0;
}

}  // namespace
}  // namespace zark
