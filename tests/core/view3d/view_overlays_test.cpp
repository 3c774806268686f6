// The values overlay's table, the audio box's lines and the loop-escape
// square, worked out without GL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view3d/view_overlays.h"

namespace zark {
namespace {

TEST(AudioBox, FileNamesAreCutAfterTheirFolderAndShortened) {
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
        EXPECT_EQ(audio_display_name(c.path), c.shown) << c.path;
    }
    EXPECT_EQ(audio_display_name("abcdefghijklmnopqrstuvwxyz1").size(), 15u);
}

TEST(AudioBox, ShowsTheRecordsStateAndItsButtons) {
    AudioBoxInputs in;
    EXPECT_TRUE(audio_box_layout(in).lines.empty()) << "nothing without audio triggers";
    in.triggers_present = true;
    in.trigger_hovered = true;
    in.hint_x = 0.4, in.hint_y = -0.2;
    AudioBoxLayout l = audio_box_layout(in);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(l.lines[0].text, "Left click to show waveform");
    EXPECT_FALSE(l.panel);

    in.trigger_hovered = false;
    in.waveform_shown = true;
    in.file_name = "/rec/penguin_dive_0001_left.wav";
    in.sample_rate = 48000;
    in.button_hovered = {false, true, false};
    l = audio_box_layout(in);
    EXPECT_TRUE(l.panel);
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.lines[0].text, "Audio filename   : penguin_d...wav");
    EXPECT_EQ(l.lines[1].text, "Duration, seconds: ");
    EXPECT_EQ(l.lines[2].text, "Sampling rate, Hz: 48000");
    ASSERT_EQ(l.buttons.size(), 3u);
    EXPECT_FLOAT_EQ(l.buttons[0].colour.r, 0.5f);  // not hovered
    EXPECT_FLOAT_EQ(l.buttons[1].colour.r, 0.8f);  // hovered
    EXPECT_FLOAT_EQ(l.buttons[2].colour.g, 0.2f);  // the red one
    for (const AudioBoxButton& b : l.buttons) {
        EXPECT_LT(b.rect.left(), b.rect.right());
        EXPECT_GE(b.rect.left(), -kAudioPanel.hw);
    }
    for (const ReadoutLine& t : l.lines) {
        EXPECT_GT(t.y, -kAudioPanel.hh);
        EXPECT_LT(t.y, kAudioPanel.hh);
    }
}

// Overlay rows: 0 "Selected data point" style (three items of code 3), 1 the
// time row, 2 one item of code 2, 3 one coloured item of code 1.
struct OverlayFixture {
    std::vector<int> selected{0, 2, 1, 1};
    std::vector<std::uint8_t> integer{0, 0, 1, 0};
    std::vector<std::vector<int>> codes{{3, 3, 3, 3}, {1, 3}, {1, 2}, {1, 1}};
    std::vector<std::vector<int>> colours{{0, 0, 0}, {0}, {0}, {2}};
    std::vector<std::vector<std::string>> labels{{"a", "b", "c"}, {"Datapoint date/times / HH:MM:SS.ddd"},
                                                 {"Data point at sector"}, {"Acceleration Y"}};
    std::vector<std::vector<double>> values{{}, {1, 2, 3}, {12.7, -3.9}, {0.25}};
    std::vector<std::int32_t> scheme = std::vector<std::int32_t>(30, 0);
    ValuesOverlayInputs inputs() {
        ValuesOverlayInputs in;
        in.selected = selected;
        in.integer = integer;
        in.codes = codes;
        in.colours = colours;
        in.labels = labels;
        in.values = values;
        in.time_strings = {"10:00:00.000", "10:00:04.000", "00:00:04.000"};
        scheme[6] = 10, scheme[7] = 20, scheme[8] = 255;  // colour 2: blue 10, green 20, red 255
        in.colour_scheme = scheme;
        return in;
    }
};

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
        EXPECT_FLOAT_EQ(l.lines[k].colour.b, 0.0f) << l.lines[k].text;
        EXPECT_FLOAT_EQ(l.lines[k].colour.r, 1.0f);
    }
    EXPECT_FLOAT_EQ(l.lines[8].colour.b, 1.0f);
    // The coloured item has its swatch, red from the scheme's (blue, green, red).
    EXPECT_FALSE(l.lines[8].swatch);
    EXPECT_TRUE(l.lines[11].swatch);
    EXPECT_FLOAT_EQ(l.lines[11].swatch_colour.r, 1.0f);
    EXPECT_NEAR(l.lines[11].swatch_colour.b, 10.0f / 255, 1e-6);
    // Numbers sit in the columns under their headings, lines go down.
    EXPECT_DOUBLE_EQ(l.lines[9].x, l.lines[1].x);
    EXPECT_DOUBLE_EQ(l.lines[10].x, l.lines[2].x);
    EXPECT_DOUBLE_EQ(l.lines[7].x, l.lines[3].x);
    EXPECT_LT(l.lines[8].y, l.lines[4].y);
    EXPECT_FALSE(l.backing);
}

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
    f.selected.push_back(1);
    const ValuesOverlayLayout l = values_overlay_layout(f.inputs());
    EXPECT_EQ(l.lines[9].text, "0");
    EXPECT_EQ(l.lines.size(), 13u);
}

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

}  // namespace
}  // namespace zark
