// The values overlay's table, the audio box's lines and the loop-escape
// square, worked out without GL.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <string>
#include <vector>

#include "core/display_state.h"
#include "support/input_harness.h"
#include "view3d/state.h"
#include "view3d/control_places.h"
#include "view3d/view_overlays.h"

namespace zark {
namespace {

// The name is what follows the last "/" or "\" in the path. A name of up to 15 characters is kept
// whole; a longer one becomes its first 9 characters plus "...wav", which is again 15 characters.
// For example, "abcdefghij123456" has 16 characters, so it shows as "abcdefghi...wav". An empty
// path, or one ending in a separator, shows as empty.
TEST(AudioBox, FileNamesAreCutAfterTheirFolderAndShortened) {
    // Each case pairs an input path with the text the box is expected to show for it.
    struct Case {
        std::string path, shown;
    };
    for (const Case& c : {
             Case{"abcdefghij12345", "abcdefghij12345"},                         // 15: whole
             Case{"/data/abcdefghij123456", "abcdefghi...wav"},                  // 16: cut
             Case{"C:\\rec\\abcdefghijklmnopqrstuvwxyz1", "abcdefghi...wav"},    // 27 after "\"
             Case{"/a/b\\c/short.wav", "short.wav"},                              // last of "/" and "\"
             Case{"d:\\x/y\\z.wav", "z.wav"},
             Case{"", ""},
             Case{"folder/", ""},
         }) {
        // The path is streamed into the failure message, so a failing case names its input.
        EXPECT_EQ(audio_display_name(c.path), c.shown) << c.path;
    }
    // A 27-character name with no folder comes out at 15 characters, the same length as the
    // longest name kept whole.
    EXPECT_EQ(audio_display_name("abcdefghijklmnopqrstuvwxyz1").size(), 15u);
}

// The box has three states. With no audio triggers it has no lines. With a trigger hovered it
// shows one hint line and no panel. With the waveform shown it has a panel with three readout
// lines and three buttons.
TEST(AudioBox, ShowsTheRecordsStateAndItsButtons) {
    // Default-built inputs count as having no audio triggers, so the first layout is empty.
    AudioBoxInputs in;
    EXPECT_TRUE(audio_box_layout(in).lines.empty()) << "nothing without audio triggers";
    in.triggers_present = true;
    in.trigger_hovered = true;
    // Comma operator: both coordinates are set. They place the hint line.
    in.hint_x = 0.4, in.hint_y = -0.2;
    AudioBoxLayout l = audio_box_layout(in);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(l.lines[0].text, "Left click to show waveform");
    EXPECT_FALSE(l.panel);

    // The hover is dropped and the waveform is turned on, so the next layout is the panel rather
    // than the hint.
    in.trigger_hovered = false;
    in.waveform_shown = true;
    in.file_name = "/rec/penguin_dive_0001_left.wav";
    in.sample_rate = 48000;
    // One hover flag per button, in button order; only the middle one is hovered here.
    in.button_hovered = {false, true, false};
    l = audio_box_layout(in);
    EXPECT_TRUE(l.panel);
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.lines[0].text, "Audio filename   : penguin_d...wav");
    // With these inputs the duration line has nothing after its colon.
    EXPECT_EQ(l.lines[1].text, "Duration, seconds: ");
    EXPECT_EQ(l.lines[2].text, "Sampling rate, Hz: 48000");
    ASSERT_EQ(l.buttons.size(), 3u);
    // An unhovered button has red 0.5 and a hovered one has red 0.8. The third button is told
    // apart by its green of 0.2.
    EXPECT_FLOAT_EQ(l.buttons[0].colour.r, 0.5f);  // not hovered
    EXPECT_FLOAT_EQ(l.buttons[1].colour.r, 0.8f);  // hovered
    EXPECT_FLOAT_EQ(l.buttons[2].colour.g, 0.2f);  // the red one
    // Each button has a positive width and starts inside the panel's left edge, taken as minus the
    // panel's half-width.
    for (const AudioBoxButton& b : l.buttons) {
        EXPECT_LT(b.rect.left(), b.rect.right());
        EXPECT_GE(b.rect.left(), -kAudioPanel.hw);
    }
    // Each readout line sits strictly within the panel's half-height above and below its centre.
    for (const ReadoutLine& t : l.lines) {
        EXPECT_GT(t.y, -kAudioPanel.hh);
        EXPECT_LT(t.y, kAudioPanel.hh);
    }
}

// Overlay rows: 0 "Selected data point" style (three items of code 3), 1 the
// time row, 2 one item of code 2, 3 one coloured item of code 1.
struct OverlayFixture {
    // One state per overlay row. From the expected texts: state 0 hides a row, state 1 draws it in
    // white and state 2 draws it in yellow. Row 0 is hidden here.
    std::vector<int> selected{0, 2, 1, 1};
    // Row 2 is flagged as integers, so its 12.7 and -3.9 show as "12" and "-3", cut toward zero.
    std::vector<std::uint8_t> integer{0, 0, 1, 0};
    // Codes per row, grouped as the comment above the fixture gives them.
    std::vector<std::vector<int>> codes{{3, 3, 3, 3}, {1, 3}, {1, 2}, {1, 1}};
    // Row 3's single item takes colour 2, which reads the scheme at entries 6 to 8.
    std::vector<std::vector<int>> colours{{0, 0, 0}, {0}, {0}, {2}};
    std::vector<std::vector<std::string>> labels{{"a", "b", "c"}, {"Datapoint date/times / HH:MM:SS.ddd"},
                                                 {"Data point at sector"}, {"Acceleration Y"}};
    // Row 1's numbers are not what is shown; the time row shows the time strings instead.
    std::vector<std::vector<double>> values{{}, {1, 2, 3}, {12.7, -3.9}, {0.25}};
    // Thirty zeroed entries. Only entries 6 to 8 get values, inside inputs().
    std::vector<std::int32_t> scheme = std::vector<std::int32_t>(30, 0);
    // Every call copies the fixture's current vectors, so a test can edit fields and then build
    // fresh inputs.
    ValuesOverlayInputs inputs() {
        ValuesOverlayInputs in;
        in.selected = selected;
        in.integer = integer;
        in.codes = codes;
        in.colours = colours;
        in.labels = labels;
        in.values = values;
        // These fill the columns of the time row: left click, right click, then the difference.
        in.time_strings = {"10:00:00.000", "10:00:04.000", "00:00:04.000"};
        // Colour 2 starts at entry 2*3 = 6, read as blue, green, red. Red 255 gives a swatch red
        // of 255/255 = 1.0. This writes into the fixture's own scheme on every call.
        scheme[6] = 10, scheme[7] = 20, scheme[8] = 255;  // colour 2: blue 10, green 20, red 255
        in.colour_scheme = scheme;
        return in;
    }
};

// Collects the line texts in drawing order, so whole tables can be compared in one step.
std::vector<std::string> texts(const ValuesOverlayLayout& l) {
    std::vector<std::string> out;
    for (const ReadoutLine& t : l.lines) out.push_back(t.text);
    return out;
}

TEST(ValuesOverlay, WritesTheShownRowsInTheirStateColours) {
    OverlayFixture f;
    const ValuesOverlayLayout l = values_overlay_layout(f.inputs());
    EXPECT_EQ(texts(l), (std::vector<std::string>{"Channel", "Left click", "Right click", "Difference",
                                                  "Datapoint date/times / HH:MM:SS.ddd", "10:00:00.000", "10:00:04.000",
                                                  "00:00:04.000", "Data point at sector", "12", "-3",
                                                  "Acceleration Y", "0.250000"}));
    // Row 1 in state 2: its label and three times in yellow; rows in state 1 white.
    for (std::size_t k = 4; k <= 7; ++k) {
        // Yellow is tested as red 1 and blue 0, for row 1's label and its three times.
        EXPECT_FLOAT_EQ(l.lines[k].colour.b, 0.0f) << l.lines[k].text;
        EXPECT_FLOAT_EQ(l.lines[k].colour.r, 1.0f);
    }
    // Row 2 is in state 1, so its label is white: blue 1.
    EXPECT_FLOAT_EQ(l.lines[8].colour.b, 1.0f);
    // The coloured item has its swatch, red from the scheme's (blue, green, red).
    EXPECT_FALSE(l.lines[8].swatch);
    // Only the label of the row whose item has a colour carries a swatch.
    EXPECT_TRUE(l.lines[11].swatch);
    EXPECT_FLOAT_EQ(l.lines[11].swatch_colour.r, 1.0f);
    EXPECT_NEAR(l.lines[11].swatch_colour.b, 10.0f / 255, 1e-6);
    // Numbers sit in the columns under their headings, lines go down.
    EXPECT_DOUBLE_EQ(l.lines[9].x, l.lines[1].x);
    EXPECT_DOUBLE_EQ(l.lines[10].x, l.lines[2].x);
    EXPECT_DOUBLE_EQ(l.lines[7].x, l.lines[3].x);
    // Later rows are drawn lower, with y decreasing down the table.
    EXPECT_LT(l.lines[8].y, l.lines[4].y);
    // Without the opaque input no backing rectangle is drawn.
    EXPECT_FALSE(l.backing);
}

// A light background swaps the text colours. With opaque set, the backing rectangle encloses every
// line: each line's y is strictly between its bottom and top, and its x is right of its left edge.
TEST(ValuesOverlay, LightBackgroundAndOpaqueTable) {
    OverlayFixture f;
    ValuesOverlayInputs in = f.inputs();
    in.light_background = true;
    in.opaque = true;
    const ValuesOverlayLayout l = values_overlay_layout(in);
    EXPECT_FLOAT_EQ(l.lines[0].colour.r, 0.0f) << "white becomes black";
    EXPECT_FLOAT_EQ(l.lines[5].colour.r, 0.5f) << "yellow becomes purple";
    EXPECT_FLOAT_EQ(l.lines[5].colour.g, 0.15f);
    EXPECT_TRUE(l.backing);
    for (const ReadoutLine& t : l.lines) {
        EXPECT_GT(t.y, l.backing_rect.bottom());
        EXPECT_LT(t.y, l.backing_rect.top());
        EXPECT_GT(t.x, l.backing_rect.left());
    }
}

// Integers are cut toward zero. Other values are written with six decimals, keeping the sign of
// -1e-7. An infinity shows "0", as does 1e30 when shown as an integer.
TEST(ValuesOverlay, NumbersAndShortRows) {
    struct Case {
        double v;
        bool integer;
        const char* text;
    };
    for (const Case& c : {Case{12.7, true, "12"}, Case{-3.9, true, "-3"}, Case{0.5, false, "0.500000"},
                          Case{-1e-7, false, "-0.000000"}, Case{1.0 / 0.0, false, "0"}, Case{1e30, true, "0"}})
        EXPECT_EQ(overlay_number(c.v, c.integer), c.text) << c.v;
    // A row whose numbers have not been filled in shows 0, and a row whose
    // tables are shorter than the selection list is skipped, never read past.
    OverlayFixture f;
    f.values[2].clear();
    // A fifth state with no matching entries in the other tables; the line count stays at 13, the
    // same as the four-row table.
    f.selected.push_back(1);
    const ValuesOverlayLayout l = values_overlay_layout(f.inputs());
    EXPECT_EQ(l.lines[9].text, "0");
    EXPECT_EQ(l.lines.size(), 13u);
}

// The kept layout: worked out again exactly when an input changed (each
// change below), kept while the same inputs come again (a NaN included,
// compared by its bits), and always the layout of the inputs given.
TEST(ValuesOverlay, KeptLayoutFollowsEveryInput) {
    // The NaN does not equal itself, so the cache must compare values by their bits; otherwise
    // identical inputs would force a new layout.
    OverlayFixture f;
    f.values[3][0] = std::numeric_limits<double>::quiet_NaN();
    // The generation counts how many times the cache has worked out a layout.
    ValuesOverlayCache cache;
    cache.layout(f.inputs());
    EXPECT_EQ(cache.generation(), 1u);
    EXPECT_EQ(texts(cache.layout(f.inputs())), texts(values_overlay_layout(f.inputs())));
    // The second call with equal inputs returns the kept layout without working it out again.
    EXPECT_EQ(cache.generation(), 1u) << "the same inputs worked out again";
    // Each case names one input and makes a change to it, either in the fixture or in the built
    // inputs.
    struct Case {
        const char* what;
        std::function<void(OverlayFixture&, ValuesOverlayInputs&)> change;
    } cases[] = {
        {"a number", [](OverlayFixture& o, ValuesOverlayInputs&) { o.values[2][0] = 13.2; }},
        {"a number's last bit", [](OverlayFixture& o, ValuesOverlayInputs&) { o.values[2][1] = std::nextafter(-3.9, 0.0); }},
        {"a row shown", [](OverlayFixture& o, ValuesOverlayInputs&) { o.selected[0] = 1; }},
        {"a state", [](OverlayFixture& o, ValuesOverlayInputs&) { o.selected[2] = 2; }},
        {"integers", [](OverlayFixture& o, ValuesOverlayInputs&) { o.integer[2] = 0; }},
        {"a label", [](OverlayFixture& o, ValuesOverlayInputs&) { o.labels[3][0] = "Acceleration Z"; }},
        {"a code", [](OverlayFixture& o, ValuesOverlayInputs&) { o.codes[2][1] = 1; }},
        {"a colour", [](OverlayFixture& o, ValuesOverlayInputs&) { o.colours[3][0] = 0; }},
        {"the scheme", [](OverlayFixture& o, ValuesOverlayInputs&) { o.scheme[7] = 99; }},
        {"a time", [](OverlayFixture&, ValuesOverlayInputs& in) { in.time_strings[1] = "10:00:05.000"; }},
        {"the place", [](OverlayFixture&, ValuesOverlayInputs& in) { in.y = 0.7; }},
        {"the background", [](OverlayFixture&, ValuesOverlayInputs& in) { in.light_background = true; }},
        {"opaque", [](OverlayFixture&, ValuesOverlayInputs& in) { in.opaque = true; }},
    };
    // A new fixture and cache per case, so the cache is at generation 1 after the first layout.
    for (const Case& c : cases) {
        OverlayFixture g;
        g.values[3][0] = std::numeric_limits<double>::quiet_NaN();
        ValuesOverlayCache kept;
        kept.layout(g.inputs());
        // The inputs are built before the change. A change made to the fixture is copied in by the
        // next two lines. A change made to the inputs (times, place, background, opaque) stays,
        // because those fields are not overwritten.
        ValuesOverlayInputs in = g.inputs();
        c.change(g, in);
        in.selected = g.selected, in.integer = g.integer, in.codes = g.codes, in.colours = g.colours;
        // The scheme is assigned directly rather than through inputs(), which would otherwise
        // write entries 6 to 8 again and undo a change to entry 7.
        in.labels = g.labels, in.values = g.values, in.colour_scheme = g.scheme;
        // A layout worked out with no cache is the reference the kept one must match.
        const ValuesOverlayLayout fresh = values_overlay_layout(in);
        const ValuesOverlayLayout& got = kept.layout(in);
        // Every single change causes exactly one more layout.
        EXPECT_EQ(kept.generation(), 2u) << c.what;
        EXPECT_EQ(texts(got), texts(fresh)) << c.what;
        EXPECT_EQ(got.backing, fresh.backing) << c.what;
        ASSERT_EQ(got.lines.size(), fresh.lines.size()) << c.what;
        // Position, colour and swatch are compared line by line, not just the texts.
        for (std::size_t k = 0; k < got.lines.size(); ++k) {
            EXPECT_EQ(got.lines[k].y, fresh.lines[k].y) << c.what;
            EXPECT_EQ(got.lines[k].colour.r, fresh.lines[k].colour.r) << c.what;
            EXPECT_EQ(got.lines[k].swatch, fresh.lines[k].swatch) << c.what;
            EXPECT_EQ(got.lines[k].swatch_colour.g, fresh.lines[k].swatch_colour.g) << c.what;
        }
    }
}

// With neither loop running nothing is shown. The first flag selects the behaviour-search loop and
// the second the dr loop. The square's green is 1 when it is not hovered and 0 when it is hovered.
// The line sits above the square's top.
TEST(LoopEscape, LineAndSquareFollowTheLoopAndTheHover) {
    EXPECT_FALSE(loop_escape_layout(false, false, false).shown);
    const LoopEscapeLayout search = loop_escape_layout(true, false, false);
    EXPECT_TRUE(search.shown);
    EXPECT_EQ(search.line,
              "Left click in the square below to jump out of the 'all split behaviour builder search' loop");
    EXPECT_FLOAT_EQ(search.square.g, 1.0f);
    const LoopEscapeLayout dr = loop_escape_layout(false, true, true);
    EXPECT_EQ(dr.line, "Left click in the square below to jump out of the 'continuous calc of dr to split X' loop");
    EXPECT_FLOAT_EQ(dr.square.g, 0.0f) << "red while hovered";
    EXPECT_GT(dr.line_y, kLoopEscapeSquare.top());
}

// At most six rows are listed, from the first group to the last group inclusive; seven labels give
// six rows. The first row is prefixed "Channel ", or "Channel Disabled : " when it is not drawn.
// With last 2 only three rows remain. With first past last there are none.
TEST(ChannelList, SixRowsFromTheFirstGroupTheFirstNamedAndMarked) {
    struct Case {
        int first, last;
        std::vector<bool> drawn;
        std::vector<std::string> texts;
    };
    const std::vector<std::string> labels{"Acc X", "Acc Y", "Acc Z", "Mag X", "Mag Y", "Mag Z", "Temp"};
    for (const Case& c : {
             Case{0, 40, {true, false, true, true, true, true}, {"Channel Acc X", "Acc Y", "Acc Z", "Mag X", "Mag Y", "Mag Z"}},
             Case{0, 40, {false, true, true, true, true, true}, {"Channel Disabled : Acc X", "Acc Y", "Acc Z", "Mag X", "Mag Y", "Mag Z"}},
             Case{0, 2, {true, true, true}, {"Channel Acc X", "Acc Y", "Acc Z"}},  // the last groups
             Case{3, 2, {}, {}},                                                       // past the last group
         }) {
        ChannelListInputs in;
        in.first = c.first;
        in.last = c.last;
        in.labels = labels;
        in.drawn = c.drawn;
        const std::vector<ReadoutLine> l = channel_list_layout(in);
        std::vector<std::string> texts;
        for (const ReadoutLine& t : l) texts.push_back(t.text);
        EXPECT_EQ(texts, c.texts);
        for (std::size_t k = 0; k < l.size(); ++k) {
            // Each row's colour follows its own drawn flag.
            const ReadoutColour want = c.drawn[k] ? kGroupEnabled : kGroupDisabled;
            EXPECT_FLOAT_EQ(l[k].colour.r, want.r) << k;
            EXPECT_FLOAT_EQ(l[k].colour.g, want.g) << k;
            // Rows run downward: each row sits below the one before it.
            if (k > 0) {
                EXPECT_LT(l[k].y, l[k - 1].y);
            }
        }
    }
}

// The channel list's own hints stand under its rows, one pitch apart.
TEST(ChannelList, HintsUnderTheRows) {
    // There are always three hint lines. The first stands (rows + 1) pitches under the list's y: 7
    // pitches for six rows, 3 pitches for two. It shares the list's x.
    ChannelListInputs in;
    in.x = -1.6;
    in.y = -0.115;
    for (std::size_t rows : {std::size_t{6}, std::size_t{2}}) {
        const std::vector<ReadoutLine> hints = channel_list_hints(in, rows);
        ASSERT_EQ(hints.size(), 3u);
        EXPECT_EQ(hints[1].text, "Ctrl + Left click to toggle graph item");
        EXPECT_NEAR(hints[0].y, in.y - static_cast<double>(rows + 1) * kGraphListPitch, 1e-12);
        EXPECT_LT(hints[2].y, hints[1].y);
        EXPECT_EQ(hints[0].x, in.x);
    }
    in.light_background = true;
    // On a light background the hint text turns black.
    EXPECT_FLOAT_EQ(channel_list_hints(in, 6)[0].colour.r, 0.0f);
}

// The hint lines of the 3D buttons and trace controls name what their wheel
// and modified clicks do, the switches' lines following their state.
TEST(ControlHints, LinesFollowTheirSwitches) {
    // Each control is found by name. Its hint_lines is called after set() runs, so the lines
    // reflect the switches' values at call time.
    struct Case {
        const char* control;
        std::function<void()> set;
        std::vector<std::string> lines;
    };
    // The two switches are saved here and restored after the cases, so other tests see them
    // unchanged.
    const bool subsample = which_3d_2d_graphs_subsample_enabled;
    const int sizing = dynamic_window_sizing;
    // The first two cases are the same control with both switches flipped, which changes the
    // "(enabled)"/"(disabled)" words.
    const Case cases[] = {
        {"which_3d_bkgd3_ready", [] { which_3d_2d_graphs_subsample_enabled = true; dynamic_window_sizing = 0; },
         {"Mousewheel to toggle sub-sampling (enabled)", "Right-click to toggle minimise 2D graphs",
          "Ctrl + Mousewheel to toggle percentage of data on display widget",
          "Ctrl + Right-click to toggle mouse-on-window dynamic sizing (disabled)",
          "Alt + Mousewheel to adjust down the overall amplitude of the 2D graphs"}},
        {"which_3d_bkgd3_ready", [] { which_3d_2d_graphs_subsample_enabled = false; dynamic_window_sizing = 1; },
         {"Mousewheel to toggle sub-sampling (disabled)", "Right-click to toggle minimise 2D graphs",
          "Ctrl + Mousewheel to toggle percentage of data on display widget",
          "Ctrl + Right-click to toggle mouse-on-window dynamic sizing (enabled)",
          "Alt + Mousewheel to adjust down the overall amplitude of the 2D graphs"}},
        {"which_3d_bkgd_ready", [] {},
         {"Ctrl/Shift/Alt + mousewheel to adjust Red/Green/Blue of background",
          "Ctrl + Shift + MW adjust background colour gradient"}},
        {"which_3d_bkgd7_ready", [] {}, {"Ctrl + Left click toggle drawn cursor", "Ctrl + MW adjust cursor size"}},
        {"which_3d_bkgd_pie_chart_ready", [] {},
         {"Mousewheel to toggle view full split Marked Events", "Ctrl + Mousewheel to perma-fix Marked Events stats",
          "Alt + Mousewheel to toggle full datafile Marked Events pie",
          "Ctrl + Left click to recalculate full datafile Marked Events pie"}},
        {"_2d_graphs_controllable_ready", [] {}, {"Toggle between controlling 2D traces / controls, and 3D visuals"}},
        {"which_3d_2d_graphs_controls_smoothing_ready", [] {},
         {"Left click to adjust smoothing", "Alt + Left click to adjust", "Right click apply level",
          "Mousewheel adjust +/- 1", "Shift + Mousewheel adjust +/- 2", "Ctrl + Mousewheel adjust +/- 5",
          "Ctrl + Shift + Mousewheel adjust Maximum", "Alt + Mousewheel adjust smoothing repeats (default 1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const ControlPlace* row = find_control_place(c.control);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->hint_lines, nullptr);
        c.set();
        EXPECT_EQ(row->hint_lines(), c.lines);
    }
    which_3d_2d_graphs_subsample_enabled = subsample;
    dynamic_window_sizing = sizing;
}

// The horizontal lines' buttons: shown while their line is on, named by the
// line's channel and balance, and the wheel over them steps the channel or,
// with Ctrl, switches the balance.
TEST(HorizontalLineButtons, ShownNamedAndTurnedByTheWheel) {
    // The harness turns pixel moves, clicks and wheel turns into the view's input handling.
    test::InputHarness h;
    which_3d_show_2d_trace = 1;
    horiz_white_line1_f_show_controls& c = horiz_white_line_controls;
    // All line flags are cleared, so both lines start off.
    c = {};
    const ControlPlace* one = find_control_place("line1_hover");
    const ControlPlace* two = find_control_place("line2_hover");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_FALSE(one->shown());
    c.line1_on = true;
    EXPECT_TRUE(one->shown());
    EXPECT_FALSE(two->shown()) << "line 2 is off";
    struct Case {
        int clicks;
        std::uint32_t mods;
        std::string text;
    };
    // Moving to the button's centre sets its hover flag, which the wheel steps below rely on.
    const PixelPoint p = h.centre_of("line1_hover");
    h.move(p.x, p.y);
    ASSERT_TRUE(c.line1_hover);
    // The value is the channel name, a line break, then the balance mode.
    EXPECT_EQ(one->value(), "Acc X raw\n(manual)");
    // A plain wheel of -1 steps the channel forward (X to Y to Z), and +1 steps it back. A Ctrl
    // wheel switches the balance from manual to auto and leaves the channel as it is.
    for (const Case& k : {Case{-1, 0, "Acc Y raw\n(manual)"}, Case{-1, 0, "Acc Z raw\n(manual)"},
                          Case{1, kCtrlKey, "Acc Z raw\n(auto)"}, Case{1, 0, "Acc Y raw\n(auto)"}}) {
        h.wheel(k.clicks, p.x, p.y, k.mods);
        EXPECT_EQ(one->value(), k.text);
    }
    // The last hint line reports the crossover setting, here "Disabled".
    EXPECT_EQ(one->hint_lines().back(),
              "Ctrl + Alt + Shift + Mousewheel toggle enable auto-Marked Events at +/- crossover: Disabled");
    c.line2_on = true;
    EXPECT_TRUE(two->shown());
    // The two lines of the horizontal-line captions, the second being their title.
    const std::vector<ReadoutLine> texts = horizontal_line_texts(2.0, false);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, "Horizontal line(s) channel selection");
    const ViewRect below = control_place_rect(*two, ViewBox::of(900, 600), nullptr);
    EXPECT_LT(texts[0].y + 0.1, below.bottom()) << "below the buttons";
    // The controls and the trace flag are reset so later tests start with them off.
    c = {};
    which_3d_show_2d_trace = 0;
}

// The chooser's rows are hit where their boxes are drawn, and a press on a
// row steps its state 0 -> 1 -> 2 -> 0.
TEST(OverlayChooser, DrawnBoxesAreHitAndStepTheRow) {
    // Eight rows with a first shown row of 2 leave six rows, 2 to 7. Row 2 starts in state 1.
    test::InputHarness h;
    which_3d_show_2d_trace = 1;
    _3d_2d_display_overlay_controls_enabled = true;
    _3d_2d_overlay_display_select_list = {"Row 0", "Row 1", "Row 2", "Row 3", "Row 4", "Row 5", "Row 6", "Row 7"};
    _3d_2d_overlay_display_select_list_selected = {0, 0, 1, 0, 0, 0, 0, 0};
    which_3d_2d_overlay_display_select = 2;
    // The box uses the current view size, so drawn boxes and pixel hits share one mapping.
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    const std::vector<ChooserRow> rows = overlay_chooser_layout(
        which_3d_2d_overlay_display_select, _3d_2d_overlay_display_select_list, _3d_2d_overlay_display_select_list_selected,
        box.half_width());
    ASSERT_EQ(rows.size(), 6u);
    for (const ChooserRow& r : rows) {
        // Inside the region whose wheel scrolls the list.
        EXPECT_GT(r.box.left(), -0.64);
        EXPECT_LT(r.box.top(), 0.45);
        EXPECT_GT(r.box.bottom(), -0.45);
    }
    EXPECT_EQ(rows[0].row, 2);
    EXPECT_TRUE(rows[0].ticked);
    EXPECT_FALSE(rows[1].ticked);
    EXPECT_EQ(rows[5].name.text, "Row 7");
    // For each drawn row, a move to its box centre must find that row, and a left click steps its
    // state by one mod 3; row 2 goes from 1 to 2. A point just right of the box finds nothing.
    for (const ChooserRow& r : rows) {
        SCOPED_TRACE(r.row);
        const PixelPoint c = box.to_pixel(r.box.cx, r.box.cy);
        // This flag is set before each move so that the hover search runs again, as it would after
        // a scroll.
        which_3d_2d_overlay_display_select_move_required = true;  // as after a scroll
        h.move(c.x, c.y);
        EXPECT_TRUE(which_3d_2d_overlay_display_select_found);
        EXPECT_EQ(which_3d_2d_overlay_display_select_found_val, r.row);
        const int before = _3d_2d_overlay_display_select_list_selected[static_cast<std::size_t>(r.row)];
        h.click(kLeftButton, c.x, c.y);
        EXPECT_EQ(_3d_2d_overlay_display_select_list_selected[static_cast<std::size_t>(r.row)], (before + 1) % 3);
        const PixelPoint outside = box.to_pixel(r.box.right() + 0.01, r.box.cy);
        h.move(outside.x, outside.y);
        EXPECT_FALSE(which_3d_2d_overlay_display_select_found);
    }
    // The chooser's globals are cleared for later tests.
    _3d_2d_display_overlay_controls_enabled = false;
    which_3d_show_2d_trace = 0;
    _3d_2d_overlay_display_select_list.clear();
    _3d_2d_overlay_display_select_list_selected.clear();
    which_3d_2d_overlay_display_select = 0;
}

}  // namespace
}  // namespace zark
