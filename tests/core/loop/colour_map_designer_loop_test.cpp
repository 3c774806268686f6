// The colour-map designer through the interactive loop: the change test
// keeps moved stop bars in order, a burst of bar changes rebuilds the
// designer's followers once per pass, a chosen map loads its values, and the
// stored maps survive loading a recording again.
#include "loop_fixture.h"

#include "core/display_state.h"
#include "gps/colours.h"
#include "gps/state.h"
#include "vis/colour_maps.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark::test {
namespace {

// The counter is global because the builder placed in the type table is a plain function pointer
// taking an int, so it cannot carry state of its own.
int follower_builds = 0;
void count_follower_build(int) { ++follower_builds; }

// SetUp resets the colour-map bank, saves the type table that two_followers overwrites, then loads
// a 600-point recording and settles it. TearDown puts the table back, clears the instance count
// and resets the bank, so stored maps and counting builders do not reach other tests.
class DesignerLoop : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        reset_colour_map_bank();
        saved_table = vis_type_table();
        RecordFormat f;
        choose_recording(f, 600, 1000);
        loop = std::make_unique<AnalysisLoop>(ports());
        ASSERT_EQ(loop->analysis_loop(), LoadOutcome::loaded);
        settle();
    }
    void TearDown() override {
        loop.reset();
        vis_type_table() = saved_table;
        myVizCreated = 0;
        reset_colour_map_bank();
        LoopTest::TearDown();
    }
    // Passes run until one reports something other than updated. The cap of 20 keeps a loop that
    // keeps changing from hanging the test.
    void settle() {
        for (int i = 0; i < 20 && loop->run_pass() == PassOutcome::updated; ++i) {
        }
    }
    // Two live instances follow the designer through a counting builder.
    void two_followers() {
        // Every type-2 entry gets the counting builder, and two active instances are set to type 2
        // and to follow the designer map, so each follower rebuild adds one. The counter is zeroed
        // last, so building this setup is not counted.
        for (VisTypeEntry& e : vis_type_table())
            if (e.type == 2) e.builder = &count_follower_build;
        opengl_new_system_enable = true;
        myVizCreated = 2;
        for (int i = 0; i < 2; ++i) {
            myViz[static_cast<std::size_t>(i)] = Visualisation{};
            myViz[static_cast<std::size_t>(i)].vis_type = 2;
            myViz[static_cast<std::size_t>(i)].vis_active = true;
            myViz[static_cast<std::size_t>(i)].use_designer_map = true;
        }
        follower_builds = 0;
    }
    std::unique_ptr<AnalysisLoop> loop;
    // Its type must match the table's, since TearDown assigns it back whole.
    std::array<VisTypeEntry, 19> saved_table{};
};

TEST_F(DesignerLoop, ABurstOfBarChangesRebuildsTheFollowersOncePerPass) {
    two_followers();
    // All 21 colour bars are set to 0, 3, ..., 60, and one stop bar to 400, before a single pass
    // runs. The expected count of 2 is one build per follower, not one per changed bar.
    for (int k = 0; k < 21; ++k) controls.set_value(colour_bar_names()[static_cast<std::size_t>(k)], 3 * k);
    controls.set_value("opengl_colourmap_horiz_track2", 400);
    ASSERT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(follower_builds, 2) << "each follower once, not once per bar";
    // The bars now define the designer block. Building the 3000-value user map from that block
    // must reproduce the start of the bank exactly.
    const ColourMapBlock want = designer_block_from_bars(controls);
    EXPECT_EQ(colour_map_designer(), want);
    std::vector<double> preview(3000);
    build_user_colour_map(want, preview);
    EXPECT_TRUE(std::equal(preview.begin(), preview.end(), colourmap_bank().begin()));
    // Once settled, the values the pass wrote back must not count as new changes, so the build
    // count stays at 2.
    settle();
    EXPECT_EQ(follower_builds, 2) << "what the reaction set is no change for the next pass";
}

// The GPS track that follows the dynamic map: ticking "Col" and "Dynamic
// colourmap" colours it in one pass; a burst of designer bars recolours it
// once in the next, in the new map.
TEST_F(DesignerLoop, ABurstOfBarChangesRecoloursTheGpsTrackOncePerPass) {
    // Three fixes in one file, 0.01 degrees apart, with altitudes 1, 11 and 21. gps_link_extremes
    // and vis_controls are globals, and the test restores them at its end.
    GpsFixes f;
    f.resize(3);
    f.file_counts = {3};
    f.slab = 3;
    for (std::size_t i = 0; i < 3; ++i) f.longitude[i] = 0.01 * i, f.latitude[i] = 0.01 * i, f.altitude[i] = 10.0 * i + 1;
    install_gps_fixes(std::move(f));
    const int link_was = gps_link_extremes;
    gps_link_extremes = 1;
    vis_controls() = &controls;  // as the main window sets it
    controls.set_text("gps_3dwindow_range_start", "1");
    controls.set_text("gps_3dwindow_range_stop", "3");
    const std::int64_t before = gps_colour_rebuilds();
    controls.set_checked("opengl_gps_colour_by_cb", true);
    controls.set_checked("opengl_gps_dyn_colourmap_cb", true);
    ASSERT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(gps_colour_rebuilds(), before + 1);
    settle();
    const std::vector<float> first = gps_track_colours();
    // 12 floats for the 3 fixes, four per fix.
    ASSERT_EQ(first.size(), 12u);
    // The bars are set to 250, 243, ..., 110. This differs from the map used for the first
    // colouring, so the colours must change, after exactly one extra rebuild.
    for (int k = 0; k < 21; ++k) controls.set_value(colour_bar_names()[static_cast<std::size_t>(k)], 250 - 7 * k);
    ASSERT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(gps_colour_rebuilds(), before + 2) << "once per pass, not once per bar";
    EXPECT_NE(gps_track_colours(), first);
    settle();
    EXPECT_EQ(gps_colour_rebuilds(), before + 2);
    gps_link_extremes = link_was;
    vis_controls() = nullptr;
    clear_gps_fixes();
}

// The cases run in order on the same state, so each starts from the previous case's stops. Track3
// moved onto track2's 333 ends at 334. Track5 asked for 999 ends at 998, and track1 asked for 0
// ends at 1. Entries 21 to 25 of the designer block mirror the five stops.
TEST_F(DesignerLoop, TheChangeTestKeepsAMovedStopBetweenItsNeighbours) {
    struct Case {
        const char* bar;
        int value;
        std::array<int, 5> after;
    };
    for (const Case& c : {Case{"opengl_colourmap_horiz_track3", 333, {166, 333, 334, 666, 833}},
                          Case{"opengl_colourmap_horiz_track5", 999, {166, 333, 334, 666, 998}},
                          Case{"opengl_colourmap_horiz_track1", 0, {1, 333, 334, 666, 998}}}) {
        controls.set_value(c.bar, c.value);
        loop->run_pass();
        std::array<int, 5> got{};
        for (std::size_t k = 0; k < 5; ++k) got[k] = controls.value(stop_bar_names()[k]);
        EXPECT_EQ(got, c.after) << c.bar;
        for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(colour_map_designer()[21 + k], c.after[k]) << c.bar;
    }
}

// Setting b[0] to 250 makes the stored map's first bank value 250/255. The stored map's 3000
// values begin at offset 9000, that is block 3 times 3000.
TEST_F(DesignerLoop, StoredMapsStayListedAndInTheBankAfterALoadAgain) {
    ColourMapBlock b = designer_block_from_bars(controls);
    b[0] = 250;
    b[20] = 5;
    set_bars_from_block(controls, b);
    settle();
    store_colour_map(controls, "Kept", colour_map_designer());
    std::vector<double> before(colourmap_bank_array().begin() + 9000, colourmap_bank_array().begin() + 12000);
    ASSERT_EQ(before[0], 250 / 255.0);

    // The old loop is destroyed before a second recording is loaded. The name in both lists, the
    // bank values at offset 9000 and block 3 must all survive the new load.
    loop.reset();
    RecordFormat f;
    choose_recording(f, 600, 1000, "again.txt");
    loop = std::make_unique<AnalysisLoop>(ports());
    ASSERT_EQ(loop->analysis_loop(), LoadOutcome::loaded);
    settle();
    EXPECT_EQ(colour_map_names(controls).back(), "Kept");
    EXPECT_EQ(controls.at("opengl_ball_colourmap").items.back(), "Kept");
    EXPECT_TRUE(std::equal(before.begin(), before.end(), colourmap_bank_array().begin() + 9000));
    EXPECT_EQ(colourmap_block(3), b);

    // Choosing it in the designer's list loads its values into the bars.
    set_bars_from_block(controls, ColourMapBlock{});
    settle();
    controls.set_value("opengl_colourmap_combo", 3);
    loop->run_pass();
    EXPECT_EQ(designer_block_from_bars(controls), b);
    EXPECT_EQ(colourmap_bank()[0], 250 / 255.0);
}

}  // namespace
}  // namespace zark::test
