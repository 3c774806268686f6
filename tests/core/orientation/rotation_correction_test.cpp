// Rotation correction: the two compositions, stored rotations applied to a
// Marked Event value or to the whole recording and undone, their
// re-application when a split is loaded (a split must read the same however
// often it is loaded), the direct rotation of a range, and the device
// orientation search.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "../channels/channel_fixture.h"
#include "app/per_load_parts.h"
#include "core/channel_catalogue.h"
#include "core/geometry.h"
#include "core/per_load_arrays.h"
#include "import/state.h"
#include "orientation/per_load_arrays.h"
#include "orientation/rotation_correction.h"
#include "orientation/rotation_correction_page.h"
#include "orientation/state.h"
#include "settings/state.h"
#include "support/scripted_ui.h"

namespace zark {
namespace {

// These are the twelve channels a rotation rewrites: raw and decoded acceleration and
// magnetometry. turned_channels concatenates them in this order.
constexpr int kTurned[] = {ch::acc_x,         ch::acc_y,         ch::acc_z,         ch::mag_x,
                           ch::mag_y,         ch::mag_z,         ch::acc_decoded_x, ch::acc_decoded_y,
                           ch::acc_decoded_z, ch::mag_decoded_x, ch::mag_decoded_y, ch::mag_decoded_z};

TEST(RotationForms, QuarterTurnsAndTheOneAngleOnWhichBothAgree) {
    struct Case {
        std::array<double, 3> angles;
        std::array<std::int32_t, 3> in, sequential, quaternion;
    };
    // A lone 90° X or Z turn sends (0, 4096, 0) to different places in the two forms. The 30° Y
    // turn agrees: 4096·cos30 = 3547 and −4096·sin30 = −2048. For (1000, −2000, 3000): 866 + 1500
    // = 2366 and −500 + 2598 = 2098.
    const Case cases[] = {
        {{90, 0, 0}, {0, 4096, 0}, {0, 0, 4096}, {-4096, 0, 0}},
        {{0, 0, 90}, {0, 4096, 0}, {-4096, 0, 0}, {0, 0, 4096}},
        {{0, 30, 0}, {4096, 0, 0}, {3547, 0, -2048}, {3547, 0, -2048}},
        {{0, 30, 0}, {1000, -2000, 3000}, {2366, -2000, 2098}, {2366, -2000, 2098}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angles[0] << " " << c.angles[1] << " " << c.angles[2]);
        const auto s = rotate_counts(sequential_form(c.angles), c.in);
        const auto q = rotate_counts(quaternion_form(c.angles), c.in);
        for (std::size_t k = 0; k < 3; ++k) {
            // One count of tolerance allows for rounding to integers.
            EXPECT_NEAR(s[k], c.sequential[k], 1) << k;
            EXPECT_NEAR(q[k], c.quaternion[k], 1) << k;
        }
    }
}

// A recording of 300 points read as splits of 200 overlapping by half (split
// 1 holds points 0..199, split 2 points 100..299), each point's acceleration
// and magnetometry distinct; magnetometer offsets (300, -200, 100).
struct Recording {
    // T is the whole recording and E the points per split. Split 2 starts at 100, so global point
    // g of split 2 is split point g − 100.
    static constexpr std::int64_t T = 300, E = 200;
    std::vector<std::array<std::int32_t, 6>> source;
    std::vector<std::uint8_t> me = std::vector<std::uint8_t>(T, 0);
    test::ScriptedUi ui;

    Recording() {
        testing_support::load_empty_split(E);
        // Only E and T describe the recording; the other size symbols are set to 4 for the
        // allocation.
        SizeSymbols s;
        s.E = E;
        s.T = T;
        s.V = s.B = s.F = s.D = s.G = 4;
        s.burst = s.splits = s.values = s.image_width = s.channels = s.marker_channels = 4;
        // Allocates the program's per-load arrays, including the rotation marks read by marks().
        // nullptr means success.
        EXPECT_EQ(per_load_arena().allocate(program_per_load_table(), s, {}), nullptr);
        total_events = T;
        events_per_file = E;
        marked_events_global.assign(T);
        // Rotation state is global, so each Recording clears definitions, combo labels and both
        // applied flags before loading split 1.
        clear_rotation_definitions();
        main_controls().at("rotation_correction_set_orientation19_combo").items.clear();
        global_rotation_applied = false;
        rotate_correct_whole = 0;
        magxoff = 300, magyoff = -200, magzoff = 100;
        // Every column is linear in i, so every point differs from every other. The magnetometer
        // columns include the offsets, so subtracting (300, −200, 100) leaves 2000 − 5i, 13i and
        // −1500 + 9i.
        for (std::int64_t i = 0; i < T; ++i)
            source.push_back({static_cast<std::int32_t>(4096 - 3 * i), static_cast<std::int32_t>(7 * i - 900),
                              static_cast<std::int32_t>(-2000 + 11 * i), static_cast<std::int32_t>(300 + 2000 - 5 * i),
                              static_cast<std::int32_t>(-200 + 13 * i), static_cast<std::int32_t>(100 - 1500 + 9 * i)});
        load(1);
    }
    ~Recording() { per_load_arena().release(); }

    // Reading split n from the recording, as a split load does: the raw
    // channels, the Marked Events, then the stored rotations again.
    void load(int n) {
        current_split = n;
        const std::int64_t first = split_start(n, E);
        for (std::int64_t i = 0; i < E; ++i) {
            const auto& p = source[static_cast<std::size_t>(first + i)];
            for (int k = 0; k < 3; ++k) {
                // Raw and decoded channels start equal, so a rotation is seen in both.
                graph_data.set(ch::acc_decoded_x + k, i, p[static_cast<std::size_t>(k)]);
                graph_data.set(ch::acc_x + k, i, p[static_cast<std::size_t>(k)]);
                graph_data.set(ch::mag_decoded_x + k, i, p[static_cast<std::size_t>(3 + k)]);
                graph_data.set(ch::mag_x + k, i, p[static_cast<std::size_t>(3 + k)]);
            }
            graph_data.set(ch::marked_events, i, marked_events_global.get(first + i));
        }
        // Stored rotations are re-applied from the split's global first point. Tests rely on this
        // giving the same values however often a split is read.
        if (global_rotation_applied) apply_global_rotation_matrices(first);
        // Code that wants the split read again sets load_new_data. reload_if_asked acts on it, and
        // this line clears it.
        load_new_data = false;
    }
    void reload_if_asked() {
        if (load_new_data) load(static_cast<int>(selecting_data_split_value));
    }
    std::vector<std::int32_t> turned_channels() const {
        std::vector<std::int32_t> v;
        for (int c : kTurned)
            for (std::int64_t i = 0; i < E; ++i) v.push_back(graph_data.at(c, i));
        return v;
    }
    // One float per global point: the tests expect 1.0 where a stored rotation is applied and 0.0
    // elsewhere.
    std::span<float> marks() { return per_load_arena().get<float>(orientation_arrays::global_rotation_matrix); }
    // Stores a rotation from the page's track bars (tenths of a degree).
    void store(int x10, int y10, int z10, std::string name = "turn") {
        ControlStore& c = main_controls();
        c.set_value("opengl_rotate_selected_adjust_rotx", x10);
        c.set_value("opengl_rotate_selected_adjust_roty", y10);
        c.set_value("opengl_rotate_selected_adjust_rotz", z10);
        for (auto bar : {"opengl_rotate_selected_adjust_rotx", "opengl_rotate_selected_adjust_roty",
                         "opengl_rotate_selected_adjust_rotz"})
            rotation_track_bar_moved(c, bar);
        c.set_text("rotation_correction_store_name_tb", name);
        store_this_orientation(c, ui);
    }
    // The combo index is zero-based and definitions count from 1.
    void select(int definition) { main_controls().set_value("rotation_correction_set_orientation19_combo", definition - 1); }
    void value_box(const char* text) { main_controls().set_text("rotation_correction_apply_global_marked_events_tb", text); }
    // Marked Event `value` on the split's points [a, b).
    void mark(std::int64_t a, std::int64_t b, int value) {
        for (std::int64_t i = a; i < b; ++i) graph_data.set(ch::marked_events, i, value);
    }
};

TEST(RotationStore, LabelsSelectionRecallAndTheTableLimit) {
    Recording r;
    r.store(900, 0, 455, "Collar turn");
    r.store(10, 20, 30);
    const ControlState& list = main_controls().at("rotation_correction_set_orientation19_combo");
    ASSERT_EQ(list.items.size(), 2u);
    // Degrees show with one decimal, so bar 455 shows as 45.5.
    EXPECT_EQ(list.items[0], "(1)   Collar turn - X = 90.0, Y = 0.0, Z = 45.5");
    // Value 1 is the second item, the definition just stored.
    EXPECT_EQ(list.value, 1) << "the new item is selected";
    EXPECT_EQ(rotation_definition(1), (std::array<double, 3>{90, 0, 45.5}));
    r.select(1);
    main_controls().set_value("opengl_rotate_selected_adjust_rotx", 0);
    // Recall sets the bars and the Z text box back from the selected definition.
    recall_orientation(main_controls());
    EXPECT_EQ(main_controls().value("opengl_rotate_selected_adjust_rotx"), 900);
    EXPECT_EQ(main_controls().value("opengl_rotate_selected_adjust_rotz"), 455);
    EXPECT_EQ(main_controls().text("opengl_rotate_selected_adjust_rotz_tb"), "45.5");

    // With the counter at the limit, storing is refused. The counter, the labels and a single
    // message show it.
    global_rotation_correction_counter = kMaxRotationDefinitions;
    r.store(1, 1, 1);
    EXPECT_EQ(global_rotation_correction_counter, kMaxRotationDefinitions);
    EXPECT_EQ(list.items.size(), 2u);
    ASSERT_EQ(r.ui.of_kind("message").size(), 1u);
    EXPECT_NE(r.ui.of_kind("message")[0].text.find("3333"), std::string::npos);

    // A reset leaves neither definitions nor their labels.
    reset_rotation_correction_page(main_controls());
    EXPECT_EQ(global_rotation_correction_counter, 0);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.value, -1);
    r.store(100, 0, 0);
    EXPECT_EQ(list.items.at(0).rfind("(1)   ", 0), 0u) << "numbering starts again";
}

TEST(RotationApply, AMarkedEventValueTurnsExactlyItsPointsAndReadsTheSameWhenLoadedAgain) {
    Recording r;
    const std::vector<std::int32_t> original = r.turned_channels();
    r.store(900, 300, 0);
    // The marks cover split points 150..160. Split 2 starts at 100, so they are its points 50..60.
    r.mark(150, 161, 3);  // also points 50..60 of split 2
    r.value_box("3");
    r.select(1);
    apply_selected_to_marked_events(main_controls(), r.ui);
    EXPECT_TRUE(r.ui.of_kind("message").empty());
    EXPECT_TRUE(global_rotation_applied);
    const std::vector<std::int32_t> applied = r.turned_channels();
    for (std::size_t c = 0; c < std::size(kTurned); ++c)
        for (std::int64_t i = 0; i < Recording::E; ++i) {
            const std::size_t at = c * Recording::E + static_cast<std::size_t>(i);
            // The mark range [150, 161) is inclusive of 160, so only 150..160 may change.
            if (i >= 150 && i <= 160) continue;
            EXPECT_EQ(applied[at], original[at]) << "channel " << kTurned[c] << " point " << i;
        }
    // The turned points: the one correction rotation on the acceleration,
    // the magnetometry about its offsets.
    const Rotation3 m = sequential_form({90, 30, 0});
    const auto acc = rotate_counts(m, {r.source[155][0], r.source[155][1], r.source[155][2]});
    const auto mag = rotate_counts(m, {r.source[155][3] - 300, r.source[155][4] + 200, r.source[155][5] - 100});
    EXPECT_EQ(graph_data.at(ch::acc_decoded_y, 155), acc[1]);
    EXPECT_EQ(graph_data.at(ch::acc_y, 155), acc[1]);
    EXPECT_EQ(graph_data.at(ch::mag_decoded_z, 155), mag[2] + 100);
    EXPECT_EQ(graph_data.at(ch::mag_z, 155), mag[2] + 100);
    EXPECT_NE(graph_data.at(ch::acc_decoded_x, 155), r.source[155][0]);
    // Point 149, outside the marks, stays unflagged.
    EXPECT_EQ(r.marks()[155], 1.0f);
    EXPECT_EQ(r.marks()[149], 0.0f);

    // Re-applying from the marks after a reload gives the same values as the first apply, not a
    // second turn.
    r.load(1);
    EXPECT_EQ(r.turned_channels(), applied) << "loading the split again changes nothing";
    r.load(2);
    EXPECT_EQ(graph_data.at(ch::acc_decoded_y, 55), acc[1]) << "split 2 holds the same points turned the same way";
    // Split point 49 is global 149, outside the marked range, so it keeps its source value.
    EXPECT_EQ(graph_data.at(ch::acc_decoded_y, 49), r.source[149][1]);
    r.load(1);
    EXPECT_EQ(r.turned_channels(), applied);

    // A value already rotated: refused, naming the last such point; nothing changes.
    r.store(0, 0, 100);
    r.select(2);
    apply_selected_to_marked_events(main_controls(), r.ui);
    ASSERT_EQ(r.ui.of_kind("message").size(), 1u);
    EXPECT_EQ(r.ui.of_kind("message")[0].text,
              "At least one conflict of rotation at (total) event number 160 - rotation already set for this event. "
              "No rotations applied at this time");
    EXPECT_EQ(r.turned_channels(), applied);
    EXPECT_EQ(r.marks()[160], 1.0f);

    // Undo all: the split is read again, unturned, exactly.
    undo_all_rotations(main_controls());
    EXPECT_FALSE(global_rotation_applied);
    r.reload_if_asked();
    EXPECT_EQ(r.turned_channels(), original);
}

TEST(RotationApply, WholeRecordingTurnsEveryPointOnceAndUndoSelectedKeepsTheRest) {
    Recording r;
    r.store(0, 0, 900);
    r.store(450, 0, 0);
    // Definition 1 is applied to value 4 on points 10..20 before the whole-recording apply of
    // definition 2.
    r.mark(10, 21, 4);
    r.value_box("4");
    r.select(1);
    apply_selected_to_marked_events(main_controls(), r.ui);
    r.select(2);
    r.value_box("2");
    apply_rotation_to_whole_dataset(main_controls(), r.ui);
    EXPECT_TRUE(load_new_data) << "the split is read again";
    r.reload_if_asked();
    // Even the points marked 10..20 expect only the 45° X turn of definition 2, with no Z turn on
    // top.
    const Rotation3 m = sequential_form({45, 0, 0});
    for (std::int64_t i : {0, 15, 199}) {
        SCOPED_TRACE(i);
        const auto& p = r.source[static_cast<std::size_t>(i)];
        const auto acc = rotate_counts(m, {p[0], p[1], p[2]});
        EXPECT_EQ(graph_data.at(ch::acc_decoded_x, i), acc[0]) << "turned once, by the newest rotation";
        EXPECT_EQ(graph_data.at(ch::acc_decoded_z, i), acc[2]);
    }
    // Each global point records the value from the box, 2, when the whole recording is turned.
    EXPECT_EQ(per_load_arena().get<std::uint8_t>(orientation_arrays::global_rotation_matrix_marked_event_value)[100], 2);

    // Definition 1 is gone from the marks after the whole-recording apply:
    // undoing it leaves definition 2 applied.
    r.select(1);
    // Definition 1 no longer marks any point, so undoing it leaves definition 2 and the applied
    // flag in place.
    undo_selected_rotation(main_controls());
    EXPECT_TRUE(global_rotation_applied);
    r.select(2);
    undo_selected_rotation(main_controls());
    EXPECT_FALSE(global_rotation_applied) << "nothing left";
    r.reload_if_asked();
    EXPECT_EQ(graph_data.at(ch::acc_decoded_x, 15), r.source[15][0]);
}

TEST(RotationApply, UndoSelectedKeepsTheRecordingRotatedWhileOthersRemain) {
    Recording r;
    r.store(100, 0, 0);
    r.store(0, 100, 0);
    // The two definitions mark disjoint points, 0..4 and 5..9.
    r.mark(0, 5, 1);
    r.mark(5, 10, 2);
    r.select(1);
    r.value_box("1");
    apply_selected_to_marked_events(main_controls(), r.ui);
    r.select(2);
    r.value_box("2");
    apply_selected_to_marked_events(main_controls(), r.ui);
    r.select(1);
    undo_selected_rotation(main_controls());
    EXPECT_TRUE(global_rotation_applied);
    r.reload_if_asked();
    EXPECT_EQ(graph_data.at(ch::acc_decoded_x, 2), r.source[2][0]);
    // Point 2 loses its turn and point 7 keeps definition 2's.
    EXPECT_NE(graph_data.at(ch::acc_decoded_x, 7), r.source[7][0]);
}

TEST(RotationApply, BadValueOrNoSelectionShowsItsMessageAndChangesNothing) {
    Recording r;
    const std::vector<std::int32_t> original = r.turned_channels();
    r.mark(0, 200, 1);
    struct Case {
        const char* value;
        bool stored;
        const char* message;
    };
    // Non-numbers, 0, 10 and 1.5 all get the same message. A valid value with no selection (combo
    // −1) gets the other.
    const Case cases[] = {
        {"abc", true, "Marked Event value must be a whole number from 1-9 only"},
        {"0", true, "Marked Event value must be a whole number from 1-9 only"},
        {"10", true, "Marked Event value must be a whole number from 1-9 only"},
        {"1.5", true, "Marked Event value must be a whole number from 1-9 only"},
        {"1", false, "No rotation matrices selected. Please create one first"},
    };
    for (const Case& c : cases)
        for (bool whole : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.value << " whole " << whole);
            // Each pass clears the definitions and labels so no earlier store is selected.
            clear_rotation_definitions();
            main_controls().at("rotation_correction_set_orientation19_combo").items.clear();
            if (c.stored) r.store(900, 0, 0);
            else main_controls().set_value("rotation_correction_set_orientation19_combo", -1);
            r.value_box(c.value);
            // Only this pass's message is counted.
            r.ui.shown.clear();
            if (whole) apply_rotation_to_whole_dataset(main_controls(), r.ui);
            else apply_selected_to_marked_events(main_controls(), r.ui);
            ASSERT_EQ(r.ui.of_kind("message").size(), 1u);
            EXPECT_EQ(r.ui.of_kind("message")[0].text, c.message);
            EXPECT_FALSE(global_rotation_applied);
            EXPECT_FALSE(load_new_data);
            EXPECT_EQ(r.turned_channels(), original);
        }
}

TEST(DirectRotation, ARangeTurnsExactlyItsPointsAndKeepsTheOffsets) {
    Recording r;
    const std::vector<std::int32_t> original = r.turned_channels();
    ControlStore& c = main_controls();
    c.set_text("opengl_rotate_selected_adjust_rotx_tb", "90");
    c.set_text("opengl_rotate_selected_adjust_roty_tb", "0");
    c.set_text("opengl_rotate_selected_adjust_rotz_tb", "45");
    // Start and stop are split points, inclusive, so 10..20 turns eleven points. The angle boxes
    // are in degrees, not tenths.
    c.set_text("opengl_rotate_selected_adjust_start", "10");
    c.set_text("opengl_rotate_selected_adjust_stop", "20");
    opengl_rotate_selected_apply_actual(c);
    const std::vector<std::int32_t> after = r.turned_channels();
    for (std::size_t k = 0; k < std::size(kTurned); ++k)
        for (std::int64_t i = 0; i < Recording::E; ++i) {
            const std::size_t at = k * Recording::E + static_cast<std::size_t>(i);
            // The source values are chosen so every turned channel differs at every point in
            // range.
            if (i >= 10 && i <= 20) EXPECT_NE(after[at], original[at]) << "channel " << kTurned[k] << " point " << i;
            else EXPECT_EQ(after[at], original[at]) << "channel " << kTurned[k] << " point " << i;
        }
    const auto& p = r.source[15];
    // The magnetometer turns with the offsets removed, and then they are put back. For y that is
    // mag[1] − 200; magxoff itself stays 300.
    const auto mag = rotate_counts(sequential_form({90, 0, 45}), {p[3] - 300, p[4] + 200, p[5] - 100});
    EXPECT_EQ(graph_data.at(ch::mag_decoded_y, 15), mag[1] - 200) << "the offsets stay in the data";
    EXPECT_EQ(magxoff, 300);
    // After applying, the X and Y angle boxes and the X bar are reset to zero.
    for (auto box : {"opengl_rotate_selected_adjust_rotx_tb", "opengl_rotate_selected_adjust_roty_tb"})
        EXPECT_EQ(c.text(box), "0");
    EXPECT_EQ(c.value("opengl_rotate_selected_adjust_rotx"), 0);

    // The whole split from the page: the offsets stay, in the data and in force.
    c.set_text("opengl_rotate_selected_adjust_rotz_tb", "45");
    c.set_text("opengl_rotate_selected_adjust_start", "0");
    c.set_text("opengl_rotate_selected_adjust_stop", "199");
    opengl_rotate_selected_apply_actual(c);
    EXPECT_EQ(magxoff, 300);
    EXPECT_EQ(rotate_correct_whole, 0);
}

TEST(DirectRotation, TheWholeSplitTakesTheOffsetsOutAndEveryLoadPutsThemBack) {
    Recording r;
    ControlStore& c = main_controls();
    // The whole-split apply reads its angles in degrees from these globals, not from the page
    // boxes.
    rotate_correct_x_val = 0, rotate_correct_y_val = 30, rotate_correct_z_val = 0;
    opengl_rotate_selected_apply_whole_actual(c);
    // It sets the flag, fills the stop box with E − 1 = 199, and moves the offsets out. magxoff
    // becomes 0, magxoff_pres keeps 300, and the offset box shows "0".
    EXPECT_EQ(rotate_correct_whole, 1);
    EXPECT_EQ(c.text("opengl_rotate_selected_adjust_stop"), "199");
    EXPECT_EQ(magxoff, 0);
    EXPECT_EQ(magxoff_pres, 300);
    EXPECT_EQ(tdo_controls.geomag_offset_x_tb, "0");
    const auto& p = r.source[199];
    const auto mag = rotate_counts(sequential_form({0, 30, 0}), {p[3] - 300, p[4] + 200, p[5] - 100});
    // The turned vector is left without the offsets, so point 199 equals the rotated offset-free
    // reading with no 300 added.
    EXPECT_EQ(graph_data.at(ch::mag_decoded_x, 199), mag[0]) << "without the offsets";
    const std::vector<std::int32_t> first = r.turned_channels();
    // The next load: offsets restored first, the rotation run again after the channels.
    r.load(1);
    // The offsets must return before the second apply. Otherwise it would take nothing off, and
    // the result would differ from the first apply.
    restore_offsets_before_whole_split_rotation(c);
    EXPECT_EQ(magxoff, 300);
    opengl_rotate_selected_apply_whole_actual(c);
    EXPECT_EQ(r.turned_channels(), first);
}

// The same angles reach the data the same way whether they turn a white-line
// range of the split, are stored and applied to the whole recording, or are
// re-applied when a split is read again: Z = 90 takes (x, y) to (-y, x).
TEST(RotationApply, AStoredRotationTurnsTheWholeDatasetAsTheRangeRotationTurnsTheSplit) {
    // The values are tenths, matching the bars used by store(). The range path gets the same
    // angles as degree text.
    const std::array<int, 3> turns[] = {{0, 0, 900}, {900, 0, 0}, {300, 450, 600}};
    for (const auto& t10 : turns) {
        SCOPED_TRACE(testing::Message() << t10[0] << " " << t10[1] << " " << t10[2]);
        std::vector<std::int32_t> by_range;
        {
            Recording r;
            ControlStore& c = main_controls();
            // std::to_string(90.0) yields "90.000000"; the box parses this as 90.
            c.set_text("opengl_rotate_selected_adjust_rotx_tb", std::to_string(t10[0] / 10.0));
            c.set_text("opengl_rotate_selected_adjust_roty_tb", std::to_string(t10[1] / 10.0));
            c.set_text("opengl_rotate_selected_adjust_rotz_tb", std::to_string(t10[2] / 10.0));
            c.set_text("opengl_rotate_selected_adjust_start", "0");
            c.set_text("opengl_rotate_selected_adjust_stop", std::to_string(Recording::E - 1));
            opengl_rotate_selected_apply_actual(c);
            by_range = r.turned_channels();
            if (t10 == turns[0]) {
                // Z = 90: x, y become -y, x; z stays.
                const auto& p = r.source[40];
                // For Z = 90, x' = −y and y' = x, within one count. z is unchanged exactly.
                EXPECT_NEAR(graph_data.at(ch::acc_decoded_x, 40), -p[1], 1);
                EXPECT_NEAR(graph_data.at(ch::acc_decoded_y, 40), p[0], 1);
                EXPECT_EQ(graph_data.at(ch::acc_decoded_z, 40), p[2]);
                // The offset-free y is p[4] + 200. Negated and with the x offset 300 added back,
                // it gives the decoded x.
                EXPECT_NEAR(graph_data.at(ch::mag_decoded_x, 40), -(p[4] + 200) + 300, 1);
                EXPECT_NEAR(graph_data.at(ch::mag_decoded_y, 40), (p[3] - 300) - 200, 1);
            }
        }
        Recording r;
        r.store(t10[0], t10[1], t10[2]);
        r.value_box("1");
        r.select(1);
        apply_rotation_to_whole_dataset(main_controls(), r.ui);
        r.reload_if_asked();
        EXPECT_EQ(r.turned_channels(), by_range) << "whole dataset, split 1";
        // Loading split 2 then split 1 re-applies from the stored marks and must give the range
        // result again.
        r.load(2);
        r.load(1);
        EXPECT_EQ(r.turned_channels(), by_range) << "split 1 read again";
    }
}

TEST(DeviceOrientation, TheSearchFindsTheOrientationOrLeavesTheIndex) {
    // The table is flat: 24 orientations per model, 3 codes each, indexed (model·24 +
    // orientation)·3 + axis.
    EXPECT_EQ(orientation_matrices()[(0 * 24 + 13) * 3 + 2], 5);
    EXPECT_EQ(orientation_matrices()[(3 * 24 + 20) * 3 + 0], 5);
    EXPECT_EQ(orientation_matrices()[(4 * 24 + 9) * 3 + 1], 3);
    DeviceOrientation d;
    d.device_model = 0;
    d.device_orientation_index = 7;
    d.device_axis_surge = 0, d.device_axis_heave = 4, d.device_axis_sway = 2;
    // The axis codes (0, 4, 2) for model 0 are all found with argument 0, and the index changes
    // from 7 to 0.
    surge_heave_sway_orientation_check(d, 0);
    EXPECT_TRUE(d.device_axis_surge_found && d.device_axis_heave_found && d.device_axis_sway_found);
    EXPECT_EQ(d.device_orientation_index, 0);

    d.device_model = 2;
    d.device_orientation_index = 7;
    d.device_orientation_found = 3;
    // For model 2 with argument 1, no axis is found and the index keeps its earlier 7.
    surge_heave_sway_orientation_check(d, 1);
    EXPECT_FALSE(d.device_axis_surge_found || d.device_axis_heave_found || d.device_axis_sway_found);
    EXPECT_EQ(d.device_orientation_index, 7);

    // Every orientation's own codes are found again from the list.
    for (int m = 0; m < 5; ++m)
        for (int o = 0; o < 24; ++o) {
            DeviceOrientation e;
            e.device_model = m;
            e.device_orientation_index = o;
            // Filling the axes from the table row for (m, o) sets the sway flag and leaves the
            // index at o, for all 5 × 24 rows.
            set_vl_orientation_axes_from_list(e);
            EXPECT_TRUE(e.device_axis_sway_found) << m << " " << o;
            EXPECT_EQ(e.device_orientation_index, o);
        }
    d.device_axis_surge_found = true;
    surge_heave_sway_orientation_check(d, 3);
    EXPECT_FALSE(d.device_axis_surge_found) << "another axis only clears the flags";
}

}  // namespace
}  // namespace zark
