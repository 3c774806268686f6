// The window's keyboard as the 3D view sees it: keys are noted by the key
// handler, applied by the loop's step only while the pointer is over the
// view, and then type numbers and fields or make new instances.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/controls_record.h"
#include "core/display_state.h"
#include "core/noted_key.h"
#include "core/state.h"
#include "import/state.h"
#include "orientation/state.h"
#include "support/input_harness.h"
#include "view3d/enter_leave.h"
#include "view3d/input_event.h"
#include "view3d/input_keys.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

using test::InputHarness;

// A key typed and the loop's step that follows it.
void type(InputHarness& h, int key, std::uint32_t mods = 0) {
    // The harness's key handler only notes a key, and apply_noted_key plays the part of the loop's
    // step that acts on it. Tests that need the key's effect go through this helper, while tests
    // of the handler alone call h.key directly.
    h.key(key, mods);
    apply_noted_key();
}

// Each character is passed as its own code, so lower-case letters and digit characters reach the
// handler exactly as typed. The loop step runs after every character, as if each key came in its
// own frame.
void type_text(InputHarness& h, const std::string& keys) {
    for (char c : keys) type(h, c);
}

// Only the handler runs in this test and the loop's step never does, so the flags show what was
// noted, not what was applied.
TEST(KeyEntry, KeysAreNotedByTheHandler) {
    struct Case {
        const char* what;
        int key;
        std::uint32_t mods;
        // The column noted is checked against keypressed and value against keypressed_value; the
        // other columns match the keypressed_ flag of the same name.
        int noted, value, control, back, del, dec, sub;
    };
    // A lower-case letter is noted by its upper-case code: 'q' gives 81, the code of 'Q'. A digit
    // is noted by its number: '9' gives 9. Digit 0, Backspace and Delete all leave value at 0, so
    // only the flags tell them apart. Ctrl alone sets only the control flag, and F1 is acted on in
    // the handler rather than noted.
    const Case cases[] = {
        {"upper-case letter", 'B', 0, 1, 66, 0, 0, 0, 0, 0},
        {"lower-case letter reads upper-case", 'q', 0, 1, 81, 0, 0, 0, 0, 0},
        {"letter with Ctrl", 'A', kCtrlKey, 1, 65, 1, 0, 0, 0, 0},
        {"letter with Shift", 'Z', kShiftKey, 1, 90, 0, 0, 0, 0, 0},
        {"space", kKeySpace, 0, 1, 32, 0, 0, 0, 0, 0},
        {"digit 0", '0', 0, 1, 0, 0, 0, 0, 0, 0},
        {"digit 9", '9', 0, 1, 9, 0, 0, 0, 0, 0},
        {"Backspace", kKeyBackspace, 0, 1, 0, 0, 1, 0, 0, 0},
        {"Delete", kKeyDelete, 0, 1, 0, 0, 0, 1, 0, 0},
        {"point", kKeyPeriod, 0, 1, 0, 0, 0, 0, 1, 0},
        {"minus", kKeyMinus, 0, 1, 0, 0, 0, 0, 0, 1},
        {"Ctrl alone", kKeyControl, kCtrlKey, 0, 0, 1, 0, 0, 0, 0},
        {"F1 notes nothing", kKeyF1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"an unread key", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    // Each case gets its own harness, and the flags are read straight after the one key.
    for (const Case& c : cases) {
        InputHarness h;
        h.key(c.key, c.mods);
        EXPECT_EQ(keypressed, c.noted) << c.what;
        EXPECT_EQ(keypressed_value, c.value) << c.what;
        EXPECT_EQ(keypressed_control, c.control) << c.what;
        EXPECT_EQ(keypressed_back, c.back) << c.what;
        EXPECT_EQ(keypressed_del, c.del) << c.what;
        EXPECT_EQ(keypressed_dec, c.dec) << c.what;
        EXPECT_EQ(keypressed_sub, c.sub) << c.what;
    }
}

TEST(KeyEntry, CapsLockIsTrackedFromItsKey) {
    InputHarness h;
    std::vector<int> seen;
    // Each press flips the Caps Lock state, starting from off: three presses read 1, 0, 1.
    for (int i = 0; i < 3; ++i) {
        h.key(kKeyCapsLock);
        seen.push_back(keypressed_caps_on);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(keypressed, 0) << "Caps Lock is no key to apply";
}

// Function keys act inside the handler. Each h.key call adds one entry to key_outcomes, so index 3
// is the plain F3 and index 2 is F3 with Shift.
TEST(KeyEntry, FunctionKeysAskTheWindow) {
    InputHarness h;
    h.key(kKeyF1);
    h.key(kKeyF5);
    h.key(kKeyF3, kShiftKey);
    // settings_menu_shown is shared by all tests. It is read before the plain F3 so the check can
    // see that F3 flipped it, and it is put back afterwards.
    const bool menu = controls.settings_menu_shown;
    h.key(kKeyF3);
    ASSERT_EQ(h.key_outcomes.size(), 4u);
    EXPECT_TRUE(h.key_outcomes[0].animate_left_white_line);
    EXPECT_FALSE(h.key_outcomes[0].open_console);
    EXPECT_TRUE(h.key_outcomes[1].open_console);
    EXPECT_FALSE(h.key_outcomes[1].animate_left_white_line);
    EXPECT_TRUE(h.key_outcomes[2].toggle_cycle_animation);
    EXPECT_FALSE(h.key_outcomes[3].toggle_cycle_animation) << "F3 without Shift is the settings menu";
    EXPECT_NE(controls.settings_menu_shown, menu);
    controls.settings_menu_shown = menu;
    // In this sequence only F1 and Shift+F3 write to the console; F5 and the plain F3 add no line.
    EXPECT_EQ(h.console, (std::vector<std::string>{"F1 - animate left white line to right white line",
                                                   "F3 + Shift - Toggle enable cycle animation"}));
}

// A key pressed while the pointer is elsewhere is consumed without effect,
// and one still waiting when the pointer enters is dropped.
TEST(KeyEntry, KeysNotedOutsideTheViewAreNotApplied) {
    InputHarness h;
    // With opengl_window_enter at 0 the pointer counts as outside the view.
    opengl_window_enter = 0;
    // The step still consumes the key outside the view, so it cannot linger and act once the
    // pointer enters.
    type(h, 'B');
    EXPECT_EQ(myVizCreated, 0) << "applied outside the view";
    EXPECT_EQ(keypressed, 0) << "the loop consumed the key";

    // The key is noted without a loop step, so it is still waiting when the enter event comes.
    h.key('B');
    ASSERT_EQ(keypressed, 1);
    // Entering sets opengl_window_enter to 1, as checked below, and clears the waiting key. The
    // following step therefore has nothing to apply.
    panel1_MouseEnter();
    EXPECT_EQ(keypressed, 0) << "entering drops the key noted elsewhere";
    apply_noted_key();
    EXPECT_EQ(myVizCreated, 0);

    // Over the view the same key does act.
    ASSERT_EQ(opengl_window_enter, 1);
    type(h, 'B');
    EXPECT_EQ(myVizCreated, 1);
    // Pairs the enter above with a leave before the test ends.
    panel1_MouseLeave();
}

TEST(KeyEntry, LettersMakeCentredInstances) {
    struct Case {
        int key;
        std::uint32_t mods;
        int type;
    };
    // 'a' with Ctrl makes the same type as 'A', and 'M' makes that type too. Which letter gives
    // which vis_type is taken from this table only.
    const Case cases[] = {{'A', 0, 2},  {'a', kCtrlKey, 2}, {'M', 0, 2},  {'D', 0, 11}, {'O', 0, 6},
                          {'B', 0, 4},  {'R', 0, 7},        {'C', 0, 10}, {'V', 0, 13}, {'P', 0, 16}};
    for (const Case& c : cases) {
        InputHarness h;
        // The key must be applied over the view, so each case sets the pointer inside before
        // typing.
        opengl_window_enter = 1;
        type(h, c.key, c.mods);
        ASSERT_EQ(myVizCreated, 1) << char(c.key);
        const Visualisation& v = myViz[0];
        EXPECT_EQ(v.vis_type, c.type) << char(c.key);
        EXPECT_NEAR(v.screen_pos_x, 0.0, 1e-6) << char(c.key) << " is centred";
        EXPECT_NEAR(v.screen_pos_y, 0.0, 1e-6) << char(c.key) << " is centred";
        // h.builds records the index of each instance built. {0} means the new instance, at index
        // 0, was built exactly once.
        EXPECT_EQ(h.builds, std::vector<int>{0}) << char(c.key) << " is built";
        // A zero here means no second build is left pending for the next mouse release.
        EXPECT_EQ(my_viz_mouse_up_prepare, 0) << char(c.key) << " is built once, not again at the next release";
        EXPECT_GE(h.frames, 1);
    }
    // Letters without a command, digits and flags make nothing.
    for (int key : std::vector<int>{'E', 'Z', '2', kKeySpace, kKeyMinus}) {
        InputHarness h;
        opengl_window_enter = 1;
        type(h, key);
        EXPECT_EQ(myVizCreated, 0) << key;
    }
}

// The limit is eighteen instances. With eighteen present, 'B' adds none and builds nothing; with
// seventeen, 'B' makes the eighteenth.
TEST(KeyEntry, NoInstanceBeyondTheLimitNorWithOneEngaged) {
    {
        InputHarness h;
        // The last argument of add_instance marks whether the instance is engaged. The third block
        // passes true to get an engaged one.
        for (int i = 0; i < 18; ++i) h.add_instance(1, 0, 0, 0.5f, false);
        ASSERT_EQ(myVizCreated, 18);
        opengl_window_enter = 1;
        type(h, 'B');
        EXPECT_EQ(myVizCreated, 18);
        EXPECT_TRUE(h.builds.empty());
    }
    {
        InputHarness h;
        for (int i = 0; i < 17; ++i) h.add_instance(1, 0, 0, 0.5f, false);
        opengl_window_enter = 1;
        type(h, 'B');
        EXPECT_EQ(myVizCreated, 18) << "the eighteenth is made";
    }
    {
        InputHarness h;
        h.add_instance(1, 0, 0, 0.5f, true);
        opengl_window_enter = 1;
        type(h, 'B');
        EXPECT_EQ(myVizCreated, 1) << "letters with an instance engaged are not commands";
    }
}

// H toggles which_3d_show_3d_help between 0 and 1, but only while the traces are shown and no
// instance is engaged.
TEST(KeyEntry, HTogglesTheHelpListWithNothingEngaged) {
    InputHarness h;
    which_3d_show_3d_help = 0;
    opengl_window_enter = 1;
    // H is a command of the traces' view: with them hidden it does nothing.
    which_3d_show_2d_trace = 0;
    type(h, 'H');
    EXPECT_EQ(which_3d_show_3d_help, 0);
    which_3d_show_2d_trace = 1;
    type(h, 'H');
    EXPECT_EQ(which_3d_show_3d_help, 1);
    EXPECT_EQ(myVizCreated, 0) << "no instance from H";
    type(h, 'H');
    EXPECT_EQ(which_3d_show_3d_help, 0);
    h.add_instance(1, 0, 0, 0.5f, true);
    opengl_window_enter = 1;
    type(h, 'H');
    EXPECT_EQ(which_3d_show_3d_help, 0) << "not with an instance engaged";
}

TEST(KeyEntry, DateFieldTypedDigitByDigit) {
    InputHarness h;
    opengl_window_enter = 1;
    // The old date is discarded once typing starts: after "0102" the text is "01/02/", with a
    // slash added after the day and after the month.
    controls.date_correction_text.text = "14/12/2026";
    controls.date_correction_text.editing = true;
    type_text(h, "0102");
    EXPECT_EQ(controls.date_correction_text.text, "01/02/");
    EXPECT_TRUE(controls.date_correction_text.editing);
    type(h, 'B');
    EXPECT_EQ(myVizCreated, 0) << "a letter while the field is typed makes nothing";
    // With "2024" the text reaches ten characters and editing stops. A digit typed after that
    // leaves the date unchanged.
    type_text(h, "2024");
    EXPECT_EQ(controls.date_correction_text.text, "01/02/2024");
    EXPECT_FALSE(controls.date_correction_text.editing) << "the field closes with its ten characters";
    type(h, '5');
    EXPECT_EQ(controls.date_correction_text.text, "01/02/2024") << "a closed field keeps its date";
}

TEST(KeyEntry, TypedNumberOfAnOpenLimitsDialog) {
    InputHarness h;
    opengl_window_enter = 1;
    const int index = h.add_instance(2, 0, 0);
    // Setting which_3d_set_2d3d_limits opens the limits dialog, in which typed keys build
    // which_3d_input_string.
    which_3d_set_2d3d_limits = 1;
    which_3d_input_string.clear();
    which_input_3d_string_neg = 0;
    struct Step {
        int key;
        std::string text;
        int negative;
    };
    // Trace of the steps: a minus after digits is ignored. Backspace drops one character, so "5"
    // becomes "". A minus on an empty string gives "-" and sets the negative flag. Delete clears
    // the whole string and the flag. A letter is ignored.
    const Step steps[] = {
        {'5', "5", 0},     {kKeyMinus, "5", 0}, {kKeyBackspace, "", 0}, {kKeyMinus, "-", 1},
        {'1', "-1", 1},    {kKeyPeriod, "-1.", 1}, {'0', "-1.0", 1},    {kKeyDelete, "", 0},
        {kKeyMinus, "-", 1}, {'A', "-", 1},   {'7', "-7", 1},
    };
    for (const Step& s : steps) {
        type(h, s.key);
        EXPECT_EQ(which_3d_input_string, s.text) << "after key " << s.key;
        EXPECT_EQ(which_input_3d_string_neg, s.negative) << "after key " << s.key;
    }
    // The only instance is the one added at the start; the 'A' step made none.
    EXPECT_EQ(myVizCreated, 1) << "a letter in entry mode makes no instance";
    // Enter while a field of the in-view panels is typed leaves the dialog open.
    controls.date_correction_text.editing = true;
    // While the date field is being typed, Enter belongs to that field and the dialog stays open.
    h.key(kKeyEnter);
    EXPECT_EQ(which_3d_set_2d3d_limits, 1);
    controls.date_correction_text.editing = false;
    // Enter then closes the dialog, clears the typed string and rebuilds the instance that was
    // added at the start.
    h.key(kKeyEnter);
    EXPECT_EQ(which_3d_set_2d3d_limits, 0) << "Enter finishes the dialog";
    EXPECT_TRUE(which_3d_input_string.empty());
    EXPECT_EQ(h.builds, std::vector<int>{index});
}


// F2 flips osphere_quaternion_mode on an engaged instance but rebuilds it only for type 6.
// Shift+F2 also does F2's part, flips lq, and asks for a reload unless raw is set. A reload resets
// selecting_data_split_value to current_split, here 3.
TEST(KeyEntry, QuaternionSwitchesByF2) {
    struct Case {
        const char* what;
        bool engaged;
        int type;
        std::uint32_t mods;
        int raw_file;
        bool instance_flipped, lq_flipped, reloads;
        std::vector<int> builds;
        std::vector<std::string> console;
    };
    const std::string f2_on = "F2 - Toggle enable quaternion based derivation of heading pitch and roll (enabled)";
    const std::string shift_off = "Shift + F2 - Toggle enable quaternion based heading calculation all data (disabled)";
    const Case cases[] = {
        {"F2, orientation sphere engaged", true, 6, 0, 0, true, false, false, {0}, {f2_on}},
        {"F2, a dot plot engaged is not rebuilt", true, 2, 0, 0, true, false, false, {}, {f2_on}},
        {"F2, nothing engaged", false, 6, 0, 0, false, false, false, {}, {}},
        {"Shift + F2, nothing engaged", false, 6, kShiftKey, 0, false, true, true, {}, {shift_off}},
        {"Shift + F2 also runs F2", true, 6, kShiftKey, 0, true, true, true, {0}, {f2_on, shift_off}},
        {"Shift + F2 with an own .raw file loaded", false, 6, kShiftKey, 1, false, true, false, {}, {shift_off}},
    };
    for (const Case& c : cases) {
        InputHarness h;
        h.add_instance(c.type, 0, 0, 0.5f, c.engaged);
        // These globals are shared, so each case sets them. lq starts true, so a flip reads as
        // false.
        lq = true;
        raw = c.raw_file;
        current_split = 3;
        load_new_data = false;
        selecting_data_split_value = 1;
        h.key(kKeyF2, c.mods);
        EXPECT_EQ(myViz[0].osphere_quaternion_mode, c.instance_flipped) << c.what;
        EXPECT_EQ(lq, !c.lq_flipped) << c.what;
        EXPECT_EQ(load_new_data, c.reloads) << c.what;
        if (c.reloads) {
            EXPECT_EQ(selecting_data_split_value, 3) << c.what << ": the loaded split again";
        }
        EXPECT_EQ(h.builds, c.builds) << c.what;
        EXPECT_EQ(h.console, c.console) << c.what;
    }
    // Turned back: the other caption.
    InputHarness h;
    h.add_instance(6, 0, 0);
    myViz[0].osphere_quaternion_mode = true;
    lq = false;
    raw = 1;
    h.key(kKeyF2, kShiftKey);
    EXPECT_EQ(h.console,
              (std::vector<std::string>{
                  "F2 - Toggle enable quaternion based derivation of heading pitch and roll (disabled)",
                  "Shift + F2 - Toggle enable quaternion based heading calculation all data (enabled)"}));
    // Puts the shared globals back to the values the cases above started from.
    lq = true;
    raw = 0;
    current_split = 0;
    load_new_data = false;
}

TEST(KeyEntry, F4OverlaysGpsOnTheFirstInstance) {
    {
        InputHarness h;
        // F4 acts on myViz[0] even though it is not engaged, while the engaged myViz[1] is left
        // alone. The first F4 also rebuilds index 0.
        h.add_instance(11, 0, 0, 0.5f, false);
        h.add_instance(11, 1, 0, 0.5f, true);
        h.key(kKeyF4);
        EXPECT_TRUE(myViz[0].dr.overlay_gps);
        EXPECT_FALSE(myViz[1].dr.overlay_gps) << "only the first instance";
        EXPECT_EQ(h.builds, std::vector<int>{0});
        h.key(kKeyF4);
        EXPECT_TRUE(myViz[0].dr.overlay_gps) << "F4 sets, it does not toggle";
    }
    {
        InputHarness h;
        // With no instance, F4 builds nothing and notes no key.
        h.key(kKeyF4);  // no instance: nothing to set
        EXPECT_TRUE(h.builds.empty());
        EXPECT_EQ(keypressed, 0);
    }
}

TEST(KeyEntry, EscHidesTheGLines) {
    InputHarness h;
    // Esc clears at_g_horiz_lines.shown in the handler itself, with no loop step.
    at_g_horiz_lines.shown = true;
    h.key(kKeyEscape);
    EXPECT_FALSE(at_g_horiz_lines.shown);
    EXPECT_EQ(keypressed, 0) << "Esc is not noted for the loop";
}

// The single-key commands of an engaged instance, from the keyboard over the view.
TEST(KeyEntry, EngagedInstanceCommands) {
    // Each case adds one instance with the default arguments of add_instance, which leaves it
    // engaged, and types the keys over the view. All checked values start at 0 or false.
    struct Case {
        const char* what;
        int type;
        std::string keys;
        int sphere_style, quads;
        bool vectors, cogs, ortho;
        int dim_mode;
    };
    // S counts sphere_style up and wraps: five presses give 1, 2, 3, 4, 0. Q has three states on
    // types 2 and 1 (two presses give 2, three give 0) and two on type 4 (two give 0); one Q on
    // type 8 gives 1. W cycles view_dim_mode through three values. V, C and O toggle their flags.
    const Case cases[] = {
        {"S steps the style", 2, "S", 1, 0, false, false, false, 0},
        {"S wraps after 4", 2, "SSSSS", 0, 0, false, false, false, 0},
        {"V", 2, "V", 0, 0, true, false, false, 0},
        {"C", 2, "C", 0, 0, false, true, false, 0},
        {"O", 2, "O", 0, 0, false, false, true, 0},
        {"V twice", 2, "VV", 0, 0, false, false, false, 0},
        {"Q three states on a dot plot", 2, "QQ", 0, 2, false, false, false, 0},
        {"Q wraps on a dot plot", 1, "QQQ", 0, 0, false, false, false, 0},
        {"Q two states on a histogram", 4, "QQ", 0, 0, false, false, false, 0},
        {"Q on a 3D histogram", 8, "Q", 0, 1, false, false, false, 0},
        {"W steps the dim mode", 2, "WW", 0, 0, false, false, false, 2},
        {"W wraps", 2, "WWW", 0, 0, false, false, false, 0},
        {"lower case", 2, "sv", 1, 0, true, false, false, 0},
        {"no command", 2, "ZX", 0, 0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        InputHarness h;
        opengl_window_enter = 1;
        h.add_instance(c.type, 0, 0);
        for (char k : c.keys) type(h, k);
        const Visualisation& v = myViz[0];
        EXPECT_EQ(v.sphere_style, c.sphere_style) << c.what;
        EXPECT_EQ(v.quads_mode, c.quads) << c.what;
        EXPECT_EQ(v.vectors_on, c.vectors) << c.what;
        EXPECT_EQ(v.cogs_on, c.cogs) << c.what;
        EXPECT_EQ(v.ortho_marker_on, c.ortho) << c.what;
        EXPECT_EQ(controls.view_dim_mode, c.dim_mode) << c.what;
        EXPECT_EQ(myVizCreated, 1) << c.what << ": no letter makes an instance while one is engaged";
    }
}

// "2" shows or hides the traces and "3" hands the mouse between the traces
// and the instances (only with the traces shown); "H" (traces shown) the help
// list; "I" the magnetometer correction's bookmark selection.
TEST(KeyEntry, ViewCommands) {
    {
        // The traces start hidden, so the first '3' leaves which_3d_engaged at 1, the engaged
        // instance. '2' then shows the traces and gives them the mouse, and each later '3' hands
        // the mouse back and forth.
        InputHarness h;
        opengl_window_enter = 1;
        h.add_instance(2, 0, 0);
        which_3d_show_2d_trace = 0;
        type(h, '3');
        EXPECT_EQ(which_3d_engaged, 1) << "3 does nothing while the traces are hidden";
        type(h, '2');
        EXPECT_EQ(which_3d_show_2d_trace, 1);
        EXPECT_EQ(which_3d_engaged, 0) << "the traces take the mouse";
        EXPECT_EQ(_2d_graphs_controllable, 1);
        type(h, '3');
        EXPECT_EQ(_2d_graphs_controllable, 0);
        EXPECT_EQ(which_3d_engaged, 1) << "the first instance takes the mouse";
        type(h, '3');
        EXPECT_EQ(_2d_graphs_controllable, 1);
        EXPECT_EQ(which_3d_engaged, 0);
        type(h, '2');
        EXPECT_EQ(which_3d_show_2d_trace, 0);
    }
    {
        InputHarness h;
        opengl_window_enter = 1;
        which_3d_show_2d_trace = 1;
        // With no instance to hand over, '3' leaves _2d_graphs_controllable at 1.
        type(h, '3');
        EXPECT_EQ(_2d_graphs_controllable, 1) << "with no instance the traces keep the mouse";
        which_3d_show_2d_trace = 0;
    }
    {
        InputHarness h;
        opengl_window_enter = 1;
        // The traces are hidden here, so H does nothing. Once they are shown, H and h toggle the
        // help list in turn.
        type(h, 'H');
        EXPECT_EQ(which_3d_show_3d_help, 0) << "H wants the traces shown";
        which_3d_show_2d_trace = 1;
        type(h, 'H');
        EXPECT_EQ(which_3d_show_3d_help, 1);
        type(h, 'h');
        EXPECT_EQ(which_3d_show_3d_help, 0);
        EXPECT_EQ(myVizCreated, 0);
        which_3d_show_2d_trace = 0;
    }
    {
        InputHarness h;
        opengl_window_enter = 1;
        which_3d_enable_colourmap_designer = 1;
        type(h, 'I');
        EXPECT_EQ(which_3d_mag_corr_bm_selection, 1);
        EXPECT_EQ(which_3d_enable_colourmap_designer, 0) << "the designer closes";
        type(h, 'I');
        EXPECT_EQ(which_3d_mag_corr_bm_selection, 0);
        EXPECT_EQ(myVizCreated, 0);
    }
    {
        // The bookmark panel open: no single-key command.
        InputHarness h;
        opengl_window_enter = 1;
        buttons.bookmark_panel_open = true;
        type(h, 'I');
        type(h, 'A');
        EXPECT_EQ(which_3d_mag_corr_bm_selection, 0);
        EXPECT_EQ(myVizCreated, 0);
    }
}

}  // namespace
}  // namespace zark
