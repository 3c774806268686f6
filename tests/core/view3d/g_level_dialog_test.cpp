// The g-level dialog: the count asked first, each level typed in turn from
// the keyboard over the view, the lines shown after the last level until Esc,
// and what the dialog writes on the view.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "core/noted_key.h"
#include "support/input_harness.h"
#include "view3d/g_level_dialog.h"
#include "view3d/input_keys.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

using test::InputHarness;

// Keys typed over the view, each followed by the loop's step; "\n" is Enter,
// "<" Backspace, "~" Delete, "!" Esc.
void type(InputHarness& h, const std::string& keys) {
    // Each character becomes a key code: plain characters pass as their own code, and the four
    // marks become Enter, Backspace, Delete and Esc. A whole keystroke sequence, such as "2" "1\n"
    // "-0.25\n", therefore fits in one string.
    for (char c : keys) {
        int code = c;
        if (c == '\n') code = kKeyEnter;
        if (c == '<') code = kKeyBackspace;
        if (c == '~') code = kKeyDelete;
        if (c == '!') code = kKeyEscape;
        h.key(code);
        // The noted key is applied right after each press, so the next key meets the dialog state
        // the previous one left.
        apply_noted_key();
    }
}

// Only the first count levels are copied, so slots past the count do not enter the comparison;
// with count 0 the result is empty.
std::vector<float> levels_of(const At_g_horiz_lines& g) {
    return {g.levels.begin(), g.levels.begin() + g.count};
}

TEST(GLevelDialog, LevelsTypedFromTheKeyboard) {
    struct Case {
        const char* what;
        std::string keys;
        bool asking, entering, shown;
        int count;
        std::vector<float> levels;
    };
    // Traces: "0796" types 0, 7, 9 and 6, none in 1 to 5, so the dialog keeps asking with count 0.
    // In "1" "-2-\n" the 1 answers the count and the two minus signs cancel, so Enter stores 2.
    // "1" "12<\n" drops the 2 and stores 1, and "1" "987~4\n" clears 987 and stores 4.
    const Case cases[] = {
        {"count only", "3", false, true, false, 3, {0, 0, 0}},
        {"count out of range is ignored", "0796", true, false, false, 0, {}},
        {"one level", "1" "1.5\n", false, false, true, 1, {1.5f}},
        {"two levels, second negative", "2" "1\n" "-0.25\n", false, false, true, 2, {1.0f, -0.25f}},
        {"minus twice is plus", "1" "-2-\n", false, false, true, 1, {2.0f}},
        {"minus flips the level's sign wherever typed", "1" "2-\n", false, false, true, 1, {-2.0f}},
        {"Backspace drops the last character", "1" "12<\n", false, false, true, 1, {1.0f}},
        {"Delete clears the typed level", "1" "987~4\n", false, false, true, 1, {4.0f}},
        {"empty level reads 0", "1" "\n", false, false, true, 1, {0.0f}},
        {"a lone point reads 0", "1" ".\n", false, false, true, 1, {0.0f}},
        {"a second point ends the number", "1" "1.2.3\n", false, false, true, 1, {1.2f}},
        {"Backspace on nothing", "1" "<<5\n", false, false, true, 1, {5.0f}},
        {"a digit after the last level is nobody's", "1" "2\n" "7", false, false, true, 1, {2.0f}},
        {"Esc hides the lines", "1" "2\n!", false, false, false, 1, {2.0f}},
        {"Esc while typing closes the entry", "2" "3!", false, false, false, 2, {0, 0}},
        {"five levels", "5" "1\n2\n3\n4\n5\n", false, false, true, 5, {1, 2, 3, 4, 5}},
    };
    // Every case gets a fresh harness and reopens the dialog by setting asking_count. The pointer
    // is marked as inside the view, since keys typed outside it are not taken.
    for (const Case& c : cases) {
        InputHarness h;
        opengl_window_enter = 1;
        at_g_horiz_lines.asking_count = true;
        type(h, c.keys);
        const At_g_horiz_lines& g = at_g_horiz_lines;
        EXPECT_EQ(g.asking_count, c.asking) << c.what;
        EXPECT_EQ(g.entering_level, c.entering) << c.what;
        EXPECT_EQ(g.shown, c.shown) << c.what;
        EXPECT_EQ(g.count, c.count) << c.what;
        EXPECT_EQ(levels_of(g), c.levels) << c.what;
        // No key in any case makes an instance: digits, signs and Esc go to the dialog alone.
        EXPECT_EQ(myVizCreated, 0) << c.what;
    }
}

// Each Enter marks the current level done and moves to the next. After the third level the index
// comes back to 0 rather than running past the last level.
TEST(GLevelDialog, EachLevelIsMarkedAndTheNextAskedFor) {
    InputHarness h;
    opengl_window_enter = 1;
    at_g_horiz_lines.asking_count = true;
    type(h, "3");
    const At_g_horiz_lines& g = at_g_horiz_lines;
    EXPECT_EQ(g.level_index, 0);
    type(h, "1\n");
    EXPECT_EQ(g.level_index, 1);
    EXPECT_TRUE(g.level_done[0]);
    EXPECT_FALSE(g.level_done[1]);
    // The minus comes after the first level's Enter, so it lands on level 1 and leaves level 0
    // positive; the levels end as 1, −2, 3.
    type(h, "-");
    EXPECT_TRUE(g.negative[1]) << "the sign belongs to the level being typed";
    EXPECT_FALSE(g.negative[0]);
    type(h, "2\n3\n");
    EXPECT_EQ(g.level_index, 0) << "the index stays within the levels";
    EXPECT_TRUE(g.level_done[2]);
    EXPECT_EQ(levels_of(g), (std::vector<float>{1, -2, 3}));
    // A new count clears the old levels and signs.
    at_g_horiz_lines.asking_count = true;
    // Reopening with a count of two rebuilds the state: both levels read 0, the sign and done
    // marks are cleared, and the lines are hidden until the new levels are in.
    type(h, "2");
    EXPECT_EQ(levels_of(g), (std::vector<float>{0, 0}));
    EXPECT_FALSE(g.negative[1]);
    EXPECT_FALSE(g.level_done[0]);
    EXPECT_FALSE(g.shown) << "the old lines go while the new are typed";
}

// The limits dialog is open as well, yet the g dialog still gets the keys: its digits do not reach
// which_3d_input_string, and its Enter stores the level without closing the limits entry.
TEST(GLevelDialog, KeysGoToTheDialogNotToCommandsNorTheLimitsDialog) {
    InputHarness h;
    opengl_window_enter = 1;
    const int index = h.add_instance(2, 0, 0);
    which_3d_set_2d3d_limits = 1;
    which_3d_input_string.clear();
    at_g_horiz_lines.asking_count = true;
    type(h, "2" "1.5");
    EXPECT_TRUE(which_3d_input_string.empty()) << "digits of the g dialog are not the limits dialog's";
    h.key(kKeyEnter);
    EXPECT_EQ(which_3d_set_2d3d_limits, 1) << "Enter made the g level, not the limits value";
    EXPECT_EQ(at_g_horiz_lines.levels[0], 1.5f);
    EXPECT_TRUE(h.builds.empty());
    // Letters while the dialog is open make and switch nothing.
    const Visualisation before = myViz[static_cast<std::size_t>(index)];
    // Letters that could act on the instance leave its sphere style, its vectors and the instance
    // count unchanged while the dialog is open.
    type(h, "SVCOQ");
    EXPECT_EQ(myViz[static_cast<std::size_t>(index)].sphere_style, before.sphere_style);
    EXPECT_EQ(myViz[static_cast<std::size_t>(index)].vectors_on, before.vectors_on);
    EXPECT_EQ(myVizCreated, 1);
    // The limits flag lives at namespace scope, so it is put back to 0 here.
    which_3d_set_2d3d_limits = 0;
}

TEST(GLevelDialog, KeysTypedOutsideTheViewDoNothing) {
    InputHarness h;
    opengl_window_enter = 0;
    at_g_horiz_lines.asking_count = true;
    // With opengl_window_enter at 0 the digit 3 is dropped: the dialog keeps asking and count
    // stays 0.
    type(h, "3");
    EXPECT_TRUE(at_g_horiz_lines.asking_count);
    EXPECT_EQ(at_g_horiz_lines.count, 0);
}

// The dialog's functions are called directly on a local record. The first digit answers a count of
// one, and the 250 that follow go to the level. typed_count stops at kMaxTyped and the typed text
// has that many characters. Enter still succeeds, and the stored level stays finite even for a
// string of ones that long.
TEST(GLevelDialog, TypedBufferIsBounded) {
    At_g_horiz_lines g;
    g.asking_count = true;
    g_level_digit(g, 1);
    for (int i = 0; i < 250; ++i) g_level_digit(g, 1);
    EXPECT_EQ(g.typed_count, At_g_horiz_lines::kMaxTyped);
    EXPECT_EQ(g_level_typed_text(g).size(), static_cast<std::size_t>(At_g_horiz_lines::kMaxTyped));
    EXPECT_TRUE(g_level_enter(g));
    EXPECT_TRUE(std::isfinite(g.levels[0]));
}

TEST(GLevelDialog, LevelsReadTheSameInEveryLocale) {
    // The name is copied into a std::string because the next setlocale call may overwrite the text
    // its returned pointer refers to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A locale with a decimal comma, where one is installed.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                       std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    At_g_horiz_lines g;
    g.asking_count = true;
    // The first digit answers the count; 2, point, 7 and 5 then make up the level.
    g_level_digit(g, 1);
    g_level_digit(g, 2);
    g_level_point(g);
    g_level_digit(g, 7);
    g_level_digit(g, 5);
    // The typed text uses a point, and its value reads 2.75 whether or not a decimal-comma locale
    // could be set. The message says which case ran.
    EXPECT_EQ(g_level_typed_text(g), "2.75");
    EXPECT_EQ(g_level_typed_value(g), 2.75f) << (comma ? "with a decimal-comma locale" : "C locale only");
    // The saved locale is restored so later tests parse numbers as before.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(GLevelDialog, WhatTheDialogWrites) {
    struct Case {
        const char* what;
        At_g_horiz_lines g;
        std::vector<std::string> lines;
    };
    // Builds a record from its parts. Levels and typed codes are copied to the front of the fixed
    // arrays, typed_count is their number, and the sign flag is set on the level at index.
    auto record = [](bool asking, bool entering, bool shown, int count, std::vector<float> levels, int index,
                     std::vector<std::int32_t> typed, bool minus) {
        At_g_horiz_lines g;
        g.asking_count = asking;
        g.entering_level = entering;
        g.shown = shown;
        g.count = count;
        for (std::size_t k = 0; k < levels.size(); ++k) g.levels[k] = levels[k];
        g.level_index = index;
        for (std::size_t k = 0; k < typed.size(); ++k) g.typed[k] = typed[k];
        g.typed_count = static_cast<std::int32_t>(typed.size());
        g.negative[static_cast<std::size_t>(index)] = minus;
        return g;
    };
    // Closed gives no lines and asking gives one prompt. While typing, a header comes first, then
    // one 1-based line per level, then the prompt with the typed text, with a minus in front when
    // the current level is negative. Shown lists the levels without a prompt.
    const Case cases[] = {
        {"closed", record(false, false, false, 2, {1, 2}, 0, {}, false), {}},
        {"asking", record(true, false, false, 0, {}, 0, {}, false), {"How many g lines (1-5) ? "}},
        {"typing the second of two",
         record(false, true, false, 2, {1.5f, 0}, 1, {0, 46, 5}, false),
         {"g line levels at", "1: 1.5", "2: 0", "Please enter g value 0.5"}},
        {"typing a negative level", record(false, true, false, 1, {0}, 0, {3}, true),
         {"g line levels at", "1: 0", "Please enter g value -3"}},
        {"shown", record(false, false, true, 3, {1, -1, 2.25f}, 0, {}, false),
         {"g line levels at", "1: 1", "2: -1", "3: 2.25"}},
    };
    for (const Case& c : cases) {
        // The first line sits at kGLineDialogY and each next one kReadoutLineStep lower, so the
        // third is at kGLineDialogY − 2 × kReadoutLineStep. Every line sits at kGLineDialogX.
        const std::vector<ReadoutLine> lines = g_level_dialog_layout(c.g);
        std::vector<std::string> texts;
        for (const ReadoutLine& l : lines) texts.push_back(l.text);
        EXPECT_EQ(texts, c.lines) << c.what;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_DOUBLE_EQ(lines[k].x, kGLineDialogX) << c.what;
            EXPECT_NEAR(lines[k].y, kGLineDialogY - static_cast<double>(k) * kReadoutLineStep, 1e-12) << c.what;
        }
    }
    // Only shown lines are drawn over the traces.
    EXPECT_TRUE(g_level_lines_shown(cases[2].g).empty());
    // While typing (case 2) no level is drawn over the traces; once shown (case 4) all three are.
    EXPECT_EQ(g_level_lines_shown(cases[4].g), (std::vector<float>{1, -1, 2.25f}));
}

}  // namespace
}  // namespace zark
