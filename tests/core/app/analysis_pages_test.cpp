// The urchin, motion-capture and network pages driven as the window drives
// them, headless: buttons pressed and the checks of a pass run on the main
// window's control table, then the store, the results and the files checked.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/analysis_pages.h"
#include "analyses/state.h"
#include "core/console_sink.h"
#include "core/control_store.h"
#include "core/state.h"
#include "support/fake_image_windows.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"

namespace zark {
namespace {

using test::ScriptedUi;

class AnalysisPages : public ::testing::Test {
protected:
    // The globals are cleared before analysis_pages_start runs, so each test sees the page's start
    // state over a zeroed urchin, network and motion-capture state, with graph_data and
    // target_events both at kPoints.
    void SetUp() override {
        urchin = brain = 0;
        urchin1_set = urchin2_set = 0;
        vicon_sync() = {};
        vicon_viewer() = {};
        vicon_pending_click = 0;
        graph_data.allocate(kPoints);
        target_events = kPoints;
        Left_extreme_value = 0;
        values_slider_value = values2_slider_value = 0;
        analysis_pages_start(c);
        // Each line the pages print is kept in `console`, so FindValShowsItsLine can compare the
        // exact text.
        console_sink() = [this](std::string_view line) { console.emplace_back(line); };
    }
    // The sink lambda captures `this`, so it must be cleared here or a later print would reach a
    // destroyed fixture's vector.
    void TearDown() override {
        console_sink() = nullptr;
        graph_data.release();
        target_events = 0;
    }
    // A failed ASSERT inside a helper returns only from the helper, so the calling test goes on
    // after a click the page did not handle.
    void click(std::string_view button) { ASSERT_TRUE(analysis_page_click(c, ui, button)); }
    // Point i points along spine `s` of the 11.5 degree layout with magnitude m g.
    void point_along(std::int64_t i, int s, double m) {
        // The spine directions come from urchin_result, so this helper relies on the page start
        // having laid them out.
        const gsphere::Spines& sp = urchin_result().spines;
        for (int k = 0; k < 3; ++k) {
            // xyz is a flat array of triples, so spine s component k sits at s * 3 + k.
            graph_data.row(14 + k)[i] = std::int32_t(std::lround(sp.xyz[std::size_t(s) * 3 + std::size_t(k)] * 4096));
            graph_data.row(k)[i] = std::int32_t(std::lround(sp.xyz[std::size_t(s) * 3 + std::size_t(k)] * 4096 * m));
        }
    }

    // This is the length of graph_data and of target_events, so every loop over the points covers
    // the whole buffer.
    static constexpr std::int64_t kPoints = 400;
    // A fresh store is built for each test from the control table, so set values do not carry from
    // one test to the next.
    ControlStore c{control_table(), polled_controls()};
    ScriptedUi ui;
    std::vector<std::string> console;
    test::TempFolder dir{"zark_analysis_pages"};
};

TEST_F(AnalysisPages, ControlsSitOnTheirPagesWithTheirCaptions) {
    struct Case { const char* name; const char* page; const char* caption; };
    const Case cases[] = {
        {"gsphere_go", "tab_urchin", "Search dataset"},
        {"gsphere_create_urchin", "tab_urchin", "Create urchin"},
        {"urchin_export", "tab_urchin", "Export urchins 1, 2, and diff"},
        {"apply_urchin2_offset", "tab_urchin_ranges", "Apply"},
        {"urchin1_set_button", "tab_urchin_ranges", "Set"},
        {"opengl_gs_angle", "tab_3d", ""},
        {"opengl_gs_angle2", "tab_3d", ""},
        {"vicon_vl_vicon_link_cb", "tab_2d_display", "Link datasets"},
        {"enable_network_cb", "tab_input_out", "NW en?"},
        {"button7", "tab_brain", "Find val"},
        {"nop_capture", "tab_brain", "Capture"},
        {"opengl_brain_cb", "tab_brain", "network"},
    };
    // Each failure is labelled with the control's name, so one run reports every misplaced
    // control.
    for (const Case& k : cases) {
        const ControlRow* row = find_control(k.name);
        ASSERT_NE(row, nullptr) << k.name;
        EXPECT_EQ(row->page, k.page) << k.name;
        EXPECT_EQ(row->caption, k.caption) << k.name;
    }
    EXPECT_EQ(find_control("tab_3d")->caption, "3D controls");
    // Create stays disabled until a search has been run, as
    // SearchAndCreateCountTheVectorsOfEachSpine checks.
    EXPECT_FALSE(c.at("gsphere_create_urchin").enabled);
    // The count of 293 facets matches the 293 spines that the search test spreads its points over.
    EXPECT_EQ(c.text("opengl_facets"), "293");
    EXPECT_EQ(c.at("opengl_facets_combo").items.size(), 7u);
    EXPECT_EQ(c.text("vicon_vl_sync_ratio"), "1");
}

TEST_F(AnalysisPages, SearchAndCreateCountTheVectorsOfEachSpine) {
    // Every point along a spine chosen by its index, magnitude from 0.5 to 2 g.
    std::vector<int> spine_of(kPoints);
    for (std::int64_t i = 0; i < kPoints; ++i) {
        // Each point gets spine (i * 37) % 293. For example, i = 8 gives 296 % 293 = 3.
        spine_of[std::size_t(i)] = int((i * 37) % 293);
        // Magnitudes cycle 0.5, 1, 1.5 and 2 g, so the search reports a maximum amplitude of 2.0.
        point_along(i, spine_of[std::size_t(i)], 0.5 + double(i % 4) * 0.5);
    }
    click("gsphere_create_urchin");  // nothing searched yet: nothing made
    EXPECT_FALSE(urchin_result().generated);
    click("gsphere_go");
    EXPECT_TRUE(c.at("gsphere_create_urchin").enabled);
    EXPECT_NEAR(std::stod(c.text("opengl_urchin_max_amplitude_tb")), 2.0, 1e-3);
    // The histogram scale is set to 2.5, above the largest magnitude, so no bin index passes the
    // last one.
    c.set_text("opengl_urchin_max_amplitude_set_tb", "2.5");
    c.set_text("urchin1_start", "0");
    c.set_text("urchin1_stop", "199");
    c.set_text("urchin2_start", "200");
    c.set_text("urchin2_stop", "399");
    click("gsphere_create_urchin");
    const UrchinResult& r = urchin_result();
    ASSERT_TRUE(r.generated);
    EXPECT_TRUE(c.checked("opengl_gs_hist"));
    EXPECT_TRUE(c.checked("opengl_hist_cb2"));
    // The test's own assignment: each point of range 1 in its spine and bin.
    std::vector<double> expected(std::size_t(293) * gsphere::kBinsPerSpine, 0);
    for (std::int64_t i = 0; i < 199; ++i) {
        // The magnitude is read back from the result rather than taken from the m that was set, so
        // the rounding to whole counts in point_along cannot move a point into a different bin.
        // With m = 2 the bin is floor(2 / 2.5 * 199) = 159, and with 0.5 it is 39.
        const double m = r.acc_magnitude[std::size_t(i)];
        expected[std::size_t(spine_of[std::size_t(i)]) * gsphere::kBinsPerSpine + std::size_t(m / 2.5 * 199)] += 1;
    }
    EXPECT_EQ(r.histograms.hist1, expected);
}

TEST_F(AnalysisPages, ChecksFollowPresetsAnglesAndRotationBars) {
    urchin_controls_checks(c);
    urchin_result().generated = true;
    c.set_checked("opengl_gs_hist", true);
    c.set_value("opengl_facets_combo", 0);
    // With a result generated and the preset combo moved, the page must report a change.
    EXPECT_TRUE(urchin_controls_moved(c));
    // The preset sets both bars; so moved, the spines are counted again and the histograms go.
    urchin_controls_checks(c);
    // Preset 0 sets both angle bars, the facet count and the two acceptance angles together.
    EXPECT_EQ(c.value("opengl_gs_angle"), 136);
    EXPECT_EQ(c.value("opengl_gs_angle2"), 108);
    EXPECT_EQ(c.text("opengl_facets"), "33");
    EXPECT_EQ(c.text("opengl_gs_accep_angle"), "34");
    EXPECT_EQ(c.text("opengl_gs_accep_angle2"), "27");
    EXPECT_FALSE(urchin_result().generated);
    EXPECT_FALSE(c.checked("opengl_gs_hist"));
    EXPECT_FALSE(c.at("opengl_gs_hist").enabled);
    EXPECT_TRUE(c.checked("opengl_gs_show_actual"));
    EXPECT_TRUE(c.checked("opengl_view_coverage"));
    // The checks pass above consumed the change, so nothing is reported as moved now.
    EXPECT_FALSE(urchin_controls_moved(c));
    c.set_value("opengl_urchin_offset_rot_y", 905);
    urchin_controls_checks(c);
    // The bar holds tenths of a degree, so 905 is shown as 90.5.
    EXPECT_EQ(c.text("opengl_urchin_offset_rot_y_tb"), "90.5");
    c.set_value("opengl_gs_hist_bins", 0);  // bins 0: shown, and counting nothing is safe
    urchin_controls_checks(c);
    EXPECT_EQ(c.text("opengl_gs_hist_bins_tb"), "0");
}

TEST_F(AnalysisPages, RangeSetExportAndApply) {
    Left_extreme_value = 100;
    values_slider_value = 150;
    values2_slider_value = 50;
    // With a left edge of 100 and white-line offsets of 150 and 50, set 1 gives 150 to 250 and set
    // 2 gives 151 to 251. Both ranges are 100 points long and start one point apart.
    click("urchin1_set_button");
    click("urchin2_set_button");
    EXPECT_EQ(c.text("urchin1_start"), "150");
    EXPECT_EQ(c.text("urchin1_stop"), "250");
    EXPECT_EQ(c.text("urchin2_start"), "151");
    EXPECT_EQ(c.text("urchin2_stop"), "251");
    EXPECT_EQ(urchin1_set, 1);
    EXPECT_EQ(urchin2_set, 1);
    // All points lie along spine 0 at 1 g, so the search and create calls that come before the
    // export have data.
    for (std::int64_t i = 0; i < kPoints; ++i) point_along(i, 0, 1.0);
    click("gsphere_go");
    click("gsphere_create_urchin");
    c.set_text("textBox3", dir.path().string());
    c.set_text("split_filename", "rec");
    c.set_text("split_counter", "3");
    // The file name is built from split_filename and split_counter in the folder typed in
    // textBox3, and the counter then advances by one.
    click("urchin_export");
    EXPECT_TRUE(std::filesystem::exists(dir / "rec_urchin_3.csv"));
    EXPECT_EQ(c.text("split_counter"), "4");
    // Apply: urchin 2 (151 .. 250) turned 90 degrees about Z.
    for (std::int64_t i = 0; i < kPoints; ++i) graph_data.row(49)[i] = 4096;
    // 900 tenths is 90 degrees about Z. After the rotation, row 0 at point 151 becomes 0 and row 1
    // reaches the full 4096 scale.
    c.set_value("opengl_urchin_offset_rot_z", 900);
    urchin_controls_checks(c);
    click("apply_urchin2_offset");
    EXPECT_EQ(graph_data.row(0)[151], 0);
    EXPECT_GE(std::abs(graph_data.row(1)[151]), 4095);
    // Points 150 and 251 lie outside urchin 2, so row 49 keeps its 4096 there.
    EXPECT_EQ(graph_data.row(49)[150], 4096);
    EXPECT_EQ(graph_data.row(49)[251], 4096);
    // After Apply, the rotation bar and its box go back to zero, so a second Apply would not turn
    // the data again.
    EXPECT_EQ(c.value("opengl_urchin_offset_rot_z"), 0);
    EXPECT_EQ(c.text("opengl_urchin_offset_rot_z_tb"), "0");
}

TEST_F(AnalysisPages, MotionCaptureSetButtonsAndTheWindow) {
    values_slider_value = 1000;
    values2_slider_value = 3000;
    vicon_viewer().cursor1 = 10;
    vicon_viewer().cursor2 = 13;
    click("vicon_vl_start_button");
    click("vicon_vl_stop_button");
    click("vicon_vicon_start_button");
    click("vicon_vicon_stop_button");
    // The logger marks at 1000 and 3000 are 2000 apart, and the frame cursors at 10 and 13 are 3
    // apart, so the ratio is 2000 / 3.
    EXPECT_EQ(c.text("vicon_vl_event_diff_tb"), "2000");
    EXPECT_EQ(c.text("vicon_vicon_event_diff_tb"), "3");
    EXPECT_EQ(c.text("vicon_vl_sync_ratio"), "666.6666666666666");  // the frame buttons need > 3 data points
    click("vicon_vl_stop_button");  // the logger buttons need > 3 frames
    EXPECT_EQ(c.text("vicon_vl_sync_ratio"), "0");
    // The viewer over frames the test fills, a click on "vicon", the picture.
    vicon::Viewer& v = vicon_viewer();
    v.frames = 100;
    // The viewer gets 100 frames, with every coordinate of every marker set to 1.0.
    v.data.assign(100 * vicon::kMarkers * 3, 1.0f);
    test::FakeImageWindows windows;
    vicon_controls_checks(c, &windows);  // the bars take the frame count as their range
    // The bar's range runs from 0 to frames - 1, which is 99.
    EXPECT_EQ(c.at("vicon_window").maximum, 99);
    c.set_value("vicon_window", 50);
    c.set_value("vicon_point_loop", 36);
    vicon_controls_checks(c, &windows);
    EXPECT_EQ(c.text("vicon_point_index_tb"), "COM");
    ASSERT_TRUE(windows.is_open("vicon"));
    vicon_pending_click = vicon_click_code(false, false, true, false, false);  // middle: centre
    // The pending click sits at the picture's right edge.
    vicon_pending_x = v.width - 1;
    vicon_controls_checks(c, &windows);
    // A checks pass consumes the pending click and resets it to zero.
    EXPECT_EQ(vicon_pending_click, 0);
    EXPECT_EQ(c.value("vicon_window_start"), 50);
    // Three checks passes ran with the fake windows, and the window was shown once on each.
    EXPECT_EQ(windows.windows.at("vicon").shows, 3);
}

TEST_F(AnalysisPages, NetworkTickedSetAndCleared) {
    c.set_value("opengl_brain_neurons", 300);
    c.set_value("opengl_brain_links", 2);
    // Moving the bars while the network box is unticked leaves brain at 0, so the whole expression
    // is false either way.
    EXPECT_FALSE(brain_controls_moved(c) && brain);
    c.set_checked("opengl_brain_cb", true);
    ASSERT_TRUE(brain_controls_moved(c));
    brain_controls_checks(c);
    EXPECT_EQ(brain, 1);
    EXPECT_EQ(brain_network().points, 300);
    EXPECT_EQ(c.text("opengl_brain_neurons_tb"), "300");
    EXPECT_EQ(c.text("opengl_brain_links_tb"), "2");
    // The checks pass consumed the tick, so nothing is reported as moved now.
    EXPECT_FALSE(brain_controls_moved(c));
    c.set_checked("opengl_brain_cb", false);
    // Unticking the box clears both the flag and the built network.
    brain_controls_checks(c);
    EXPECT_EQ(brain, 0);
    EXPECT_EQ(brain_network().points, 0);
}

TEST_F(AnalysisPages, FindValShowsItsLine) {
    // For event 7 the line reads row 133 at 7, row 133 at 9 and row 137 at 6, giving "ii: 7 : 5 :
    // 6 : 7".
    graph_data.row(133)[7] = 5;
    graph_data.row(133)[9] = 6;
    graph_data.row(137)[6] = 7;
    c.set_text("debug_event_tb", "7");
    click("button7");
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0], "ii: 7 : 5 : 6 : 7");
}

}  // namespace
}  // namespace zark
