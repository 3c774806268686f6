// The release of a button on the 3D view through the headless input harness:
// what each button ends, the deferred actions in their fixed order, the turn
// committed to linked instances, the height handles and the deferred rebuild.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/binary_io.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "markers/state.h"
#include "orientation/state.h"
#include "support/input_harness.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"
#include "view3d/input_services.h"
#include "view3d/input_release.h"
#include "view3d/pending_counter.h"
#include "view3d/state.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {
namespace {

using test::InputHarness;

// Disarms every action in the deferred release table, plus the 1D cut export flag and the pending
// rebuild request, which are cleared directly here. It runs in both the constructor and the
// destructor, so each test starts and ends with nothing armed in these process-wide globals.
void lower_every_deferred_flag() {
    for (const ReleaseRow& row : deferred_release_rows()) row.flag.set(false);
    which_3d_1d_cut_export_ready_go = false;
    my_viz_mouse_up_prepare = 0;
}

// The fixture captures what a release does. The trace pushes the name of each deferred action into
// `ran` as it runs. The UI port sends dialogs, balloons and messages to the scripted UI. The
// swapped-in control store gives the exports their folder, prefix and counter. The destructor puts
// every global back for the next test.
class Release : public ::testing::Test {
protected:
    Release() {
        lower_every_deferred_flag();
        // Resets the counter so that `pending()` counts only the requests made during this test.
        view3d_pending_counter().reset();
        release_trace() = [this](std::string_view name) { ran.emplace_back(name); };
        vis_ui_port() = &ui;
        // The exports write into a folder of their own.
        store.set_text("textBox3", folder.path().string());
        // The export names are built from this prefix and counter: the first export is numbered 1
        // (for example "run_rose_plot_1.csv"), and the next one written in the same test gets 2.
        store.set_text("split_filename", "run");
        store.set_text("split_counter", "1");
        // Keeps the old pointer so the destructor can restore it; otherwise later code would keep
        // reading a store destroyed with this fixture.
        previous_controls = input_services().controls;
        input_services().controls = &store;
    }
    ~Release() override {
        lower_every_deferred_flag();
        view3d_pending_counter().reset();
        release_trace() = nullptr;
        vis_ui_port() = nullptr;
        input_services().controls = previous_controls;
        // The height-handle modes are reset here because HeightHandlesSwitchTheirMode leaves them
        // set.
        which_3d_white_lines_adjust_height = which_3d_marked_events_adjust_height = which_3d_bookmarks_adjust_height = 0;
        which_3d_2d_marked_events_height_ready = false;
    }
    // How many times the named deferred request was queued since the constructor reset the
    // counter.
    int pending(std::string_view name) const { return view3d_pending_counter().calls(name); }
    // The files written whose names start with `prefix`.
    int files(std::string_view prefix) const {
        // `rfind(prefix, 0) == 0` matches only at position 0, so this is a starts-with test; a
        // full file name used as the prefix counts 1 exactly when that file exists.
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
        return n;
    }

    InputHarness h;
    test::ScriptedUi ui;
    test::TempFolder folder{"zark_release_exports"};
    ControlStore store{control_table(), polled_controls()};
    ControlStore* previous_controls = nullptr;
    // The names of the deferred actions, in the order the release ran them.
    std::vector<std::string> ran;
};

// Arming every deferred flag and leaving left-button state set shows that a right release ends
// only the 1D cut export and touches nothing else.
TEST_F(Release, RightReleaseRunsOnlyTheOneDimensionalCutExport) {
    h.add_instance(4, 0, 0);
    for (const ReleaseRow& row : deferred_release_rows()) row.flag.set(true);
    which_3d_1d_cut_export_ready_go = true;
    my_viz_mouse_up_prepare = 1;
    my_viz_mouse_up_prepare_instance = 0;
    buttons.white_lines_height_hover = true;
    mouse_left_down = 1;

    // (450, 300) is the middle of the harness's 900 × 600 view.
    h.release(kRightButton, 450, 300);

    EXPECT_EQ(ran, std::vector<std::string>{"which_3d_1d_cut_export_ready_go"});
    EXPECT_EQ(files("1D_hist_cut_plot_data_run_data_1.csv"), 1);
    EXPECT_FALSE(which_3d_1d_cut_export_ready_go);
    for (const ReleaseRow& row : deferred_release_rows()) EXPECT_TRUE(row.flag.get()) << row.name << " stays armed";
    EXPECT_TRUE(h.builds.empty()) << "the deferred rebuild waits for a left release";
    EXPECT_EQ(my_viz_mouse_up_prepare, 1);
    EXPECT_EQ(which_3d_white_lines_adjust_height, 0);
    EXPECT_EQ(mouse_left_down, 1) << "no left-button clean-up";
    EXPECT_EQ(ui.of_kind("balloon").size(), 1u) << "the export's balloon alone";
    EXPECT_EQ(ui.shown.size(), 1u);

    // The first release cleared the flag, so this second right release writes no second file.
    h.release(kRightButton, 450, 300);
    EXPECT_EQ(files("1D_hist_cut"), 1) << "the flag was cleared: one export per arming";
}

// The second left release finds every flag already cleared, so each action appears once in `ran`
// and writes once.
TEST_F(Release, DeferredActionsRunInTheirOrderOnceEach) {
    h.add_instance(2, 0, 0);
    which_3d_all_mag_alignment_ready = true;
    // Armed in the reverse of the order they run in.
    which_3d_mouse_export_3d_point_ready_go = true;
    cannot_use_exclude_sphere_message = 1;
    export_dr_total_track_go = true;
    import_bh_structure_go = true;
    which_3d_roseplot_export_histogram_ready_go = true;
    ui.file_answers.push_back(std::nullopt);  // the structure import's dialog, cancelled

    h.release(kLeftButton, 450, 300);
    h.release(kLeftButton, 450, 300);

    const std::vector<std::string> order = {"which_3d_roseplot_export_histogram_ready_go", "import_bh_structure_go",
                                            "export_dr_total_track_go", "cannot_use_exclude_sphere_message",
                                            "which_3d_mouse_export_3d_point_ready_go"};
    EXPECT_EQ(ran, order);
    // The magnetometer-alignment flag queues one load, counted once across both releases.
    EXPECT_EQ(pending("load_acc_mag_total_data"), 1);
    EXPECT_EQ(files("run_rose_plot_1.csv"), 1);
    // The rose plot took counter 1, so the 3D point export that follows gets 2.
    EXPECT_EQ(files("3d_plot_data_run_data_2.csv"), 1) << "written after the rose plot";
    EXPECT_EQ(ui.of_kind("open").size(), 1U) << "the structure import asks for its file once";
    EXPECT_TRUE(ui.of_kind("question").empty()) << "the structure export, not armed, asks nothing";
    EXPECT_FALSE(which_3d_all_mag_alignment_ready);
    const auto messages = ui.of_kind("message");
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text,
              "Cannot use exclude or include spheres with scale mode other than 'Data defines limits'. "
              "Exclude/Include spheres have been disabled.");
    const auto on_top = ui.of_kind("on_top");
    ASSERT_EQ(on_top.size(), 2U) << "stay-on-top cleared around the message";
}

TEST_F(Release, MessageOfTheLinkedRosePlot) {
    which_3d_warn_user_delete_linked_roseplot_first_before_delete_dr_vis_go = true;
    h.release(kLeftButton, 450, 300);
    const auto messages = ui.of_kind("message");
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text, "Please first delete the roseplot, and then delete the dead-reckoning visualisation");
    // The flag is cleared once the message has been shown, so a later release does not show it
    // again.
    EXPECT_FALSE(which_3d_warn_user_delete_linked_roseplot_first_before_delete_dr_vis_go);
}

// Only type 4 with its 2D histogram on writes the file. Ctrl alone adds every histogram instance
// to the file, Ctrl + Shift writes the engaged one only, and type 2 or a type 4 without 2D writes
// nothing.
TEST_F(Release, TwoDimensionalHistogramExportOnlyForATwoDimensionalHistogram) {
    struct Case {
        int type;
        bool two_d;
        std::uint32_t mods;
        bool written;
        bool every_histogram;  // Ctrl alone: every histogram instance in the file
    };
    const Case cases[] = {
        {4, true, 0, true, false},
        {4, true, kCtrlKey, true, true},
        {4, true, kCtrlKey | kShiftKey, true, false},
        {4, false, 0, false, false},
        {2, true, 0, false, false},
    };
    // The expected file number advances only when a file was written: the three writing cases
    // produce _1, _2 and _3.
    int counter = 1;
    for (const Case& c : cases) {
        // Setting `myVizCreated` to 0 makes each case's `add_instance` calls fill slots 0 and 1
        // again, so slot 0 is always the engaged instance.
        myVizCreated = 0;
        h.add_instance(c.type, 0, 0);
        h.add_instance(4, 1, 0);
        myViz[0].hist_2d_on = c.two_d;
        myViz[0].vis_name = "engaged";
        myViz[1].vis_name = "other";
        which_3d_engaged = 1;
        which_3d_1d2d_hist_export_ready_go = true;
        h.release(kLeftButton, 450, 300, c.mods);
        const auto file = folder / ("2D_hist_plot_data_run_data_" + std::to_string(counter) + ".csv");
        EXPECT_EQ(std::filesystem::exists(file), c.written) << "type " << c.type;
        if (c.written) {
            ++counter;
            std::string text;
            // Reads up to 1 << 20 bytes and copies them one char at a time into a string so its
            // rows can be searched.
            for (char ch : read_file(file, 1 << 20).bytes) text.push_back(static_cast<char>(ch));
            EXPECT_NE(text.find("Histogram name,engaged"), std::string::npos);
            EXPECT_EQ(text.find("Histogram name,other") != std::string::npos, c.every_histogram) << "mods " << c.mods;
        }
        // The flag is cleared even in the cases that write nothing.
        EXPECT_FALSE(which_3d_1d2d_hist_export_ready_go);
    }
}

// Alt held alone keeps the linked instance still; every other case tried, including Alt + Shift,
// copies the engaged instance's angles to it.
TEST_F(Release, TurnIsCopiedToLinkedInstancesUnlessAltAlone) {
    struct Case {
        std::uint32_t mods;
        bool linked_follows;
    };
    const Case cases[] = {{0, true}, {kAltKey, false}, {kAltKey | kShiftKey, true}};
    for (const Case& c : cases) {
        myVizCreated = 0;
        h.add_instance(2, -1, 0, 0.5f, false);
        h.add_instance(2, 1, 0, 0.5f, false);
        for (int i : {0, 1}) {
            myViz[static_cast<std::size_t>(i)].is_linked = true;
            // Both instances get the same mother ident, 555, so instance 1 takes part in the
            // engaged instance's committed turn.
            myViz[static_cast<std::size_t>(i)].linked_mother_ident = 555;
        }
        which_3d_engaged = 1;
        // A snapshot of instance 1 before the drag, used to check that the Alt case left it
        // unchanged.
        const Visualisation before = myViz[1];
        const PixelPoint p = h.pixel_of_view(-1, 0);
        // The move and press land 20 px right of instance 0's centre so the drag starts on it; the
        // 60 px right, 30 px down drag then turns it.
        h.move(p.x + 20, p.y, c.mods);
        h.press(kLeftButton, p.x + 20, p.y, c.mods);
        h.move(p.x + 80, p.y + 30, c.mods);
        h.release(kLeftButton, p.x + 80, p.y + 30, c.mods);

        const Visualisation& e = myViz[0];
        const Visualisation& l = myViz[1];
        const bool engaged_turned = e.view_angle_x != before.view_angle_x || e.view_angle_y != before.view_angle_y ||
                                    e.view_angle_z != before.view_angle_z;
        ASSERT_TRUE(engaged_turned) << "mods " << c.mods;
        EXPECT_EQ(e.drag_mode, 0);
        // The press angles take the released view angles, so the next drag starts from the turned
        // pose instead of jumping back.
        EXPECT_DOUBLE_EQ(e.press_angle_x, e.view_angle_x) << "the turn is kept for the next press";
        EXPECT_DOUBLE_EQ(e.press_angle_y, e.view_angle_y);
        EXPECT_DOUBLE_EQ(e.press_angle_z, e.view_angle_z);
        if (c.linked_follows) {
            EXPECT_DOUBLE_EQ(l.view_angle_x, e.view_angle_x) << "mods " << c.mods;
            EXPECT_DOUBLE_EQ(l.view_angle_y, e.view_angle_y) << "mods " << c.mods;
            EXPECT_DOUBLE_EQ(l.view_angle_z, e.view_angle_z) << "mods " << c.mods;
            // The linked instance's press angle is updated as well, so its own next drag also
            // starts from the copied turn.
            EXPECT_DOUBLE_EQ(l.press_angle_y, e.view_angle_y) << "mods " << c.mods;
        } else {
            EXPECT_DOUBLE_EQ(l.view_angle_x, before.view_angle_x) << "mods " << c.mods;
            EXPECT_DOUBLE_EQ(l.view_angle_y, before.view_angle_y) << "mods " << c.mods;
            EXPECT_DOUBLE_EQ(l.view_angle_z, before.view_angle_z) << "mods " << c.mods;
            EXPECT_DOUBLE_EQ(l.press_angle_y, before.press_angle_y) << "mods " << c.mods;
        }
        which_3d_engaged = 0;
    }
}

// Each case begins with Marked Events and bookmarks on. A release on a button switches its mode:
// white lines go from off to on while the other two go off, and a plain release on Marked Events
// or bookmarks turns that mode off. With Ctrl or Alt, the Marked Events button leaves all three
// modes as they were.
TEST_F(Release, HeightHandlesSwitchTheirMode) {
    struct Case {
        bool BUTTONS::*hover;
        std::uint32_t mods;
        int white, marked, bookmarks;  // the three modes after the release
    };
    // Each case starts with the Marked Events and bookmarks modes on.
    const Case cases[] = {
        {&BUTTONS::white_lines_height_hover, 0, 1, 0, 0},
        {&BUTTONS::me_height_hover, 0, 0, 0, 1},
        {&BUTTONS::me_height_hover, kCtrlKey, 0, 1, 1},
        {&BUTTONS::me_height_hover, kAltKey, 0, 1, 1},
        {&BUTTONS::bookmarks_height_hover, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // A fresh BUTTONS clears every hover flag, so only this case's button counts as hovered.
        buttons = BUTTONS{};
        buttons.*c.hover = true;
        which_3d_white_lines_adjust_height = 0;
        which_3d_marked_events_adjust_height = 1;
        which_3d_bookmarks_adjust_height = 1;
        which_3d_2d_marked_events_height_ready = true;  // as the press on the button leaves it
        // The pixel is arbitrary: the hover flag, not the pointer's place, decides which button
        // was released on.
        h.release(kLeftButton, 10, 10, c.mods);
        EXPECT_EQ(which_3d_white_lines_adjust_height, c.white);
        EXPECT_EQ(which_3d_marked_events_adjust_height, c.marked);
        EXPECT_EQ(which_3d_bookmarks_adjust_height, c.bookmarks);
    }
    // Clears the hover flags again because `buttons` is a global that later tests read.
    buttons = BUTTONS{};
}

// Instance 1 is asked to rebuild. The first release builds it and copies the correction counter,
// 3, into its stored corrections. The first release also clears the request, so the second release
// builds nothing more.
TEST_F(Release, DeferredRebuildRunsOnceForAnInstanceThatExists) {
    h.add_instance(2, -1, 0, 0.5f, false);
    h.add_instance(12, 1, 0, 0.5f, false);
    global_rotation_correction_counter = 3;
    my_viz_mouse_up_prepare = 1;
    my_viz_mouse_up_prepare_instance = 1;
    h.release(kLeftButton, 10, 10);
    h.release(kLeftButton, 10, 10);
    EXPECT_EQ(h.builds, std::vector<int>{1});
    EXPECT_EQ(myViz[1].stored_corrections, 3);

    h.builds.clear();
    my_viz_mouse_up_prepare = 1;
    my_viz_mouse_up_prepare_instance = 2;  // no such instance
    h.release(kLeftButton, 10, 10);
    EXPECT_TRUE(h.builds.empty());
    // A request naming an instance that does not exist builds nothing but is still cleared.
    EXPECT_EQ(my_viz_mouse_up_prepare, 0);
    global_rotation_correction_counter = 0;
}

// With the instance system off, the release still ends translation, but no deferred action runs
// and the armed export stays armed.
TEST_F(Release, NothingRunsWithTheInstanceSystemOff) {
    export_3d_hist_data_new_vis_go = true;
    which_3d_translating = 1;
    opengl_new_system_enable = false;
    h.release(kLeftButton, 10, 10);
    // The global is switched back on straight after the release, before any check, so later tests
    // get it back even if a check fails.
    opengl_new_system_enable = true;
    EXPECT_EQ(which_3d_translating, 0);
    EXPECT_TRUE(export_3d_hist_data_new_vis_go);
    EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace zark
