// The animated change after a rebuild: the easing weight, a dot plot at rest
// after exactly 20 passes with the drawn points at their targets, types that
// only count their progress, a progress off the step grid, and the point
// compasses' heading, pitch and roll.
#include <gtest/gtest.h>

#include <cmath>

#include "orientation/state.h"
#include "vis/instances.h"
#include "vis/state.h"
#include "vis/transitions.h"

namespace zark {
namespace {

// Each test works on the shared instance table `myViz`, whose first three slots the fixture fills
// and clears; `myVizCreated` is the count of slots in use.
class Transitions : public ::testing::Test {
protected:
    void TearDown() override {
        // Resets every slot the tests can fill, so no instance or count carries over into the next
        // test.
        for (int i = 0; i < 3; ++i) myViz[static_cast<std::size_t>(i)] = Visualisation{};
        myVizCreated = 0;
    }
    // A gliding instance of `points` points from origin (k, 0, −k) to target (0, 2k, k).
    Visualisation& gliding(int type, int points) {
        // Slots are handed out in order, so the first `gliding` call returns slot 0 and the second
        // slot 1.
        const int i = myVizCreated++;
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        v = Visualisation{};
        v.vis_type = type;
        v.vis_active = true;
        v.point_count = points;
        for (int k = 0; k < points; ++k) {
            // For k = 2, the origin is (2, 0, −2) and the target is (0, 4, 2); point 0 sits at the
            // origin in both.
            const float o[3] = {float(k), 0, -float(k)}, t[3] = {0, 2.0f * k, float(k)};
            for (int a = 0; a < 3; ++a) {
                v.buffers.temp_origin.push_back(o[a]);
                v.buffers.temp_points.push_back(t[a]);
                v.buffers.points.push_back(t[a]);
            }
        }
        // Progress 0 puts the change at its start, with the weight near 1 and the points drawn at
        // their origins.
        v.transition_progress = 0;
        return v;
    }
};

TEST_F(Transitions, TheWeightOfTheOldPosition) {
    struct Case {
        double p, w;
    };
    for (const Case& k : {Case{0, 0.9975273768}, Case{50, 0.5}, Case{100, 0.0024726232}, Case{25, 0.9525741268}}) {
        EXPECT_NEAR(transition_weight(k.p), k.w, 1e-9) << k.p;
        // The weight is a logistic curve in progress that falls through 0.5 at 50; at p = 0 it is
        // 1/(1+e^−6), about 0.9975, so the start is near but not exactly the origin.
        EXPECT_NEAR(transition_weight(k.p), 1.0 / (1.0 + std::exp(0.12 * (k.p - 50.0))), 1e-15);
    }
}

TEST_F(Transitions, ADotPlotGlidesAndIsAtRestAfterExactlyTwentyPasses) {
    Visualisation& v = gliding(2, 4);
    // Both flags are set so the pass counts this as a running change; the last pass clears them.
    v.transition_armed = v.transition_running = true;
    for (int pass = 1; pass <= 19; ++pass) {
        ASSERT_EQ(check_3d_transitions(), 1) << pass;
        // Inside the loop this is always true: the change is still under way until the twentieth
        // pass.
        EXPECT_EQ(transitions_under_way(), pass < 20);
        // A dot plot steps 5 per pass, so 100 / 5 = 20 passes reach rest.
        EXPECT_EQ(v.transition_progress, 5 * pass);
        const double w = transition_weight(5 * pass);
        for (std::size_t k = 0; k < v.buffers.points.size(); ++k)
            EXPECT_NEAR(v.buffers.points[k], w * v.buffers.temp_origin[k] + (1 - w) * v.buffers.temp_points[k], 1e-9);
        // Element 3 is x of point 1, from 1 to 0; while the weight is above 0 it stays away from
        // 0.
        EXPECT_NE(v.buffers.points[3], v.buffers.temp_points[3]) << "still on its way at pass " << pass;
    }
    EXPECT_EQ(check_3d_transitions(), 1);
    EXPECT_EQ(v.transition_progress, 100);
    for (std::size_t k = 0; k < v.buffers.points.size(); ++k) {
        EXPECT_EQ(v.buffers.points[k], v.buffers.temp_points[k]);
        // At rest the origin is set to the target, so a later start glides from where the points
        // now are.
        EXPECT_EQ(v.buffers.temp_origin[k], v.buffers.temp_points[k]) << "the target is the next change's origin";
    }
    EXPECT_FALSE(v.transition_armed);
    EXPECT_FALSE(v.transition_running);
    // A pass with nothing moving reports 0 instances changed.
    EXPECT_EQ(check_3d_transitions(), 0) << "at rest";
    EXPECT_FALSE(transitions_under_way());
}

TEST_F(Transitions, TypesAndProgressSteps) {
    struct Case {
        const char* why;
        int type;
        int start;
        int passes_to_rest;
        bool blends;
    };
    // GPS and rose plots step 2 (100 / 2 = 50 passes); starting at 3 on the 5 grid, 3 + 5·19 = 98
    // still needs a twentieth pass; at 100 no pass is needed.
    const Case cases[] = {
        {"GPS counts by 2 and blends nothing", 9, 0, 50, false},
        {"rose plot", 7, 0, 50, false},
        {"orientation sphere glides", 6, 0, 20, true},
        {"off the 5-step grid, it still ends", 2, 3, 20, true},
        {"the 1D/2D histogram steps by 5 (its points are not its bars)", 4, 0, 20, false},
        {"at rest already", 1, 100, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        // Each case reuses slot 0 instead of taking the next one.
        myVizCreated = 0;
        Visualisation& v = gliding(k.type, 3);
        v.transition_progress = k.start;
        const std::vector<double> before = v.buffers.points;
        int passes = 0;
        bool moved = false;
        // The 200-pass cap keeps the loop finite if a type never comes to rest.
        while (check_3d_transitions() > 0 && passes < 200) {
            ++passes;
            // Movement only counts before rest, since at rest the points are set to the target.
            if (v.transition_progress < 100 && v.buffers.points != before) moved = true;
        }
        EXPECT_EQ(passes, k.passes_to_rest);
        EXPECT_EQ(v.transition_progress >= 100, true);
        EXPECT_EQ(moved, k.blends);
        if (!k.blends) {
            EXPECT_EQ(v.buffers.points, before) << "its drawn values are left alone";
        }
    }
}

TEST_F(Transitions, CreatedOutsideTheRadialMenuAnInstanceGlidesIn) {
    for (const bool radial : {false, true}) {
        SCOPED_TRACE(radial);
        myVizCreated = 0;
        CreateVisualisationArgs args;
        args.which_3d_main_menu_selected = 2;
        CreationContext ctx;
        ctx.radial_selector_open = radial;
        ctx.lidar = true;  // no fade-in frames
        const int i = create_new_visualisation(args, ctx);
        ASSERT_EQ(i, 0);
        // With the radial selector open the instance starts at rest; otherwise it starts at 0 and
        // glides in.
        EXPECT_EQ(myViz[0].transition_progress, radial ? 100 : 0);
    }
}

// The histograms glide their cells: the 1D/2D heights as reals with their
// top, the 3D cube counts as whole numbers with their extremes, each drawn
// mesh made again from them; at rest the built values are the origin.
TEST_F(Transitions, HistogramCellsAndCubeCountsGlide) {
    // Two slots are filled by hand below, so the count is set to match.
    myVizCreated = 2;
    Visualisation& h = myViz[0];
    h = Visualisation{};
    h.vis_type = 4;
    h.bins_x = 3;
    h.buffers.hist_origin = {0, 10, 4};
    h.buffers.hist_target = {8, 2, 4};
    h.buffers.hist_heights = h.buffers.hist_target;
    h.transition_progress = 0;
    Visualisation& c = myViz[1];
    c = Visualisation{};
    c.vis_type = 8;
    c.hist3d_bins = 1;
    c.buffers.cube_origin = {1000};
    c.buffers.cube_target = {0};
    c.buffers.cube_counts = {0};
    c.transition_progress = 0;
    check_3d_transitions();
    // One pass moves progress from 0 to 5, so the blend uses the weight at 5.
    const double w = transition_weight(5);
    EXPECT_NEAR(h.buffers.hist_heights[0], (1 - w) * 8, 1e-12);
    EXPECT_NEAR(h.buffers.hist_heights[1], w * 10 + (1 - w) * 2, 1e-12);
    // The top follows the tallest blended cell: at p = 5, cell 1 is still near 10.
    EXPECT_NEAR(h.hist_max_height, w * 10 + (1 - w) * 2, 1e-12);
    EXPECT_FALSE(h.buffers.mesh_vertices.empty()) << "the bars drawn from the blended heights";
    // The blended count is cut to a whole number toward zero.
    EXPECT_EQ(c.buffers.cube_counts[0], static_cast<std::int32_t>(w * 1000));
    EXPECT_EQ(c.hist3d_count_max, c.buffers.cube_counts[0]);
    for (int pass = 2; pass <= 20; ++pass) check_3d_transitions();
    EXPECT_EQ(h.transition_progress, 100);
    EXPECT_EQ(h.buffers.hist_heights, h.buffers.hist_target);
    EXPECT_EQ(h.buffers.hist_origin, h.buffers.hist_target);
    // At rest the top is the largest target height, 8.
    EXPECT_EQ(h.hist_max_height, 8);
    EXPECT_EQ(c.buffers.cube_counts, std::vector<std::int32_t>{0});
    EXPECT_EQ(c.buffers.cube_origin, std::vector<std::int32_t>{0});
    EXPECT_EQ(c.hist3d_count_max, 0);
}

TEST_F(Transitions, StartingFromTheDrawnPoints) {
    Visualisation& v = gliding(1, 2);
    v.transition_progress = 100;
    v.buffers.points = {9, 8, 7, 6, 5, 4};
    // Starting takes the drawn points, not the old target, as the new origin and resets progress
    // to 0.
    start_transition(0, true);
    EXPECT_EQ(v.transition_progress, 0);
    EXPECT_EQ(v.buffers.temp_origin, (std::vector<float>{9, 8, 7, 6, 5, 4}));
    // Slot 5 holds no created instance, and the call must leave the table as it is.
    start_transition(5, true);  // no such instance: nothing happens
}

TEST_F(Transitions, PointCompassesTakeHeadingPitchAndRoll) {
    Visualisation& compass = gliding(10, 0);
    Visualisation& other = gliding(2, 0);
    const bool present = heading_or_magnetometry_present;
    // The flag is saved and restored around the call so later tests see its old value.
    heading_or_magnetometry_present = false;  // the values as they stand
    compass_heading_to3d = 123.5;
    compass_heading_pitch = -0.25;
    compass_heading_roll = 0.5;
    compass_heading_checked = false;
    determine_HPR();
    EXPECT_EQ(compass.compass_heading, 123.5);
    EXPECT_EQ(compass.compass_pitch, -0.25);
    EXPECT_EQ(compass.compass_roll, 0.5);
    EXPECT_TRUE(compass.built);
    EXPECT_TRUE(compass_heading_checked);
    // A dot plot keeps its default heading of 0.
    EXPECT_EQ(other.compass_heading, 0.0) << "only point compasses";
    heading_or_magnetometry_present = present;
    compass_heading_checked = false;
}

}  // namespace
}  // namespace zark
