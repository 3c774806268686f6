// What the view's overlay shows, worked out without GL: pies, the radial
// menu's opening, the keyboard's keys, the hover card, title labels, the
// guide sphere and the limits panels with their keypad.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "markers/state.h"
#include "view3d/number_entry.h"
#include "view3d/overlay.h"
#include "view3d/state.h"
#include "vis/colour_maps.h"
#include "vis/state.h"

namespace zark {
namespace {

// ---- caption tables ----

TEST(OverlayCaptions, TablesHoldTheirRowsAndAreBuiltOnce) {
    // Returns a reference, so comparing addresses shows that a second call hands back the same
    // tables rather than building new ones.
    const OverlayCaptionTables& t = overlay_caption_tables();
    EXPECT_EQ(&overlay_caption_tables(), &t);
    // Each case gives a list, its expected row count and its last entry. A null last entry skips
    // the check on the last entry.
    struct Case {
        const std::vector<std::string>* list;
        std::size_t rows;
        const char* last;
    } cases[] = {
        {&t.settings_items, 21, "Rotation sphere"},
        {&t.sphere_sources, 9, " Speed (geomag #2)"},
        {&t.height_parameters, 10, " Accel normalised + height param: Surfaced"},
        {&t.short_settings, 4, "X scale adjust"},
        {&t.axes, 6, "-z"},
        {&t.housings, 5, "Ombrel 2.0"},
        {&t.radius_sources, 9, "Animal-g"},
        {&t.radius_sources_diff, 13, "Diff Roll"},
        {&t.channels, 48, nullptr},
        {&t.channels_time, 49, "Time"},
        {&t.channels_51, 51, "Time"},
        {&t.channels_53, 53, "Diff O-Sphere (heading vs pitch)"},
        {&t.channels_59, 59, "Time"},
        {&t.short_channels, 31, "VeDBA smoothed"},
        {&t.short_channels_time, 32, "Time"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.list->size(), c.rows) << (c.last ? c.last : "channels");
        // The emptiness guard keeps back() from being called on an empty list when a size check
        // has already failed.
        if (c.last && !c.list->empty()) {
            EXPECT_EQ(c.list->back(), c.last);
        }
    }
    EXPECT_EQ(t.channels_53[1], "Accel vectorial smoothed sum");
    EXPECT_EQ(t.channels_59[48], "Marked events #1");
    EXPECT_EQ(t.channels_59[57], "Marked events All");
}

// ---- Marked Event pies ----

// A colour bar shows the map its instance is coloured by: its own map of the
// bank, the designer's preview when it follows the designer, map 0 for the
// cross-hairs' range error.
TEST(OverlayColourBars, EntriesComeFromTheInstancesMap) {
    // Resetting the colour map bank makes indices 0 to 2 the built-in maps. The test resets it
    // again at the end because the bank is shared with other tests.
    reset_colour_map_bank();
    Visualisation v;
    v.colour_map_index = 1;  // "Gray": 0.2 at entry 0, 0.2 + 0.8 x 0.999 at 999
    EXPECT_NEAR(colour_bar_map_entry(v, 0).r, 0.2f, 1e-6);
    // Entry 999 of 1000 gives 0.2 + 0.8 × 0.999 = 0.9992 in every channel.
    EXPECT_NEAR(colour_bar_map_entry(v, 999).g, 0.2 + 0.8 * 0.999, 1e-6);
    v.colour_map_index = 2;  // "Rev-Gray" starts white
    EXPECT_NEAR(colour_bar_map_entry(v, 0).b, 1.0f, 1e-6);
    v.colour_map_index = 0;  // "Jet" starts blue
    const OverlayColour jet = colour_bar_map_entry(v, 0);
    EXPECT_EQ(jet.r, 0.0f);
    EXPECT_EQ(jet.b, 1.0f);
    v.colour_map_index = 2;
    // The cross-hairs override the chosen index 2, so entry 0 reads map 0's blue (b 1, g 0)
    // instead of Rev-Gray's white.
    v.correction_hairs_shown = true;
    EXPECT_EQ(colour_bar_map_entry(v, 0).b, 1.0f) << "the cross-hairs keep map 0";
    EXPECT_EQ(colour_bar_map_entry(v, 0).g, 0.0f);
    v.correction_hairs_shown = false;
    v.use_designer_map = true;
    std::span<double> preview = colourmap_bank();
    // The preview is read from the span that colourmap_bank() returns, with three doubles per
    // entry. Entry 500's red, green and blue therefore sit at offsets 1500, 1501 and 1502.
    preview[3 * 500] = 0.25, preview[3 * 500 + 1] = 0.5, preview[3 * 500 + 2] = 0.75;
    const OverlayColour d = colour_bar_map_entry(v, 500);
    EXPECT_FLOAT_EQ(d.r, 0.25f);
    EXPECT_FLOAT_EQ(d.g, 0.5f);
    EXPECT_FLOAT_EQ(d.b, 0.75f);
    v.use_designer_map = false;
    v.colour_map_index = 99;  // past the bank: its last map, never outside it
    // The only expectation here is that the call completes.
    EXPECT_NO_FATAL_FAILURE(colour_bar_map_entry(v, 1200));
    reset_colour_map_bank();
}

TEST(OverlayPies, AllZeroSharesDrawNothing) {
    // A default PieShares is all zeros, so no segment is made.
    EXPECT_TRUE(pie_segments(PieShares{}).empty());
    // Negative shares count as none.
    PieShares negative{};
    negative[3] = -50;
    EXPECT_TRUE(pie_segments(negative).empty());
}

TEST(OverlayPies, OneSegmentCoversTheTurnAndClosesAtTheTop) {
    for (int value : {0, 4, 9}) {
        PieShares s{};
        // Shares are counted in steps of 1/kPieTurn. The rim has one point per step plus a closing
        // point. It starts at the top (0, 1) and runs clockwise, so index 2500 being a quarter
        // turn implies a turn of 10000 steps.
        s[static_cast<std::size_t>(value)] = kPieTurn;
        const auto segs = pie_segments(s);
        ASSERT_EQ(segs.size(), 1u) << value;
        EXPECT_EQ(segs[0].value, value);
        ASSERT_EQ(segs[0].rim.size(), static_cast<std::size_t>(kPieTurn) + 1);
        EXPECT_EQ(segs[0].rim.front().x, 0.0);
        EXPECT_EQ(segs[0].rim.front().y, 1.0);
        EXPECT_EQ(segs[0].rim.back().x, 0.0) << "closes at (0, 1) exactly";
        EXPECT_EQ(segs[0].rim.back().y, 1.0);
        // A quarter of the way round is (1, 0).
        EXPECT_NEAR(segs[0].rim[2500].x, 1.0, 1e-12);
        EXPECT_NEAR(segs[0].rim[2500].y, 0.0, 1e-12);
    }
}

TEST(OverlayPies, SegmentsFollowValueOrderAndShareTheirEdges) {
    PieShares s{};
    s[2] = 2500;
    s[0] = 5000;
    // The shares are set out of value order, yet the segments come back ordered 0, 2, 7. Together
    // they fill exactly one turn: 5000 + 2500 + 2500.
    s[7] = 2500;
    const auto segs = pie_segments(s);
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_EQ(segs[0].value, 0);
    EXPECT_EQ(segs[1].value, 2);
    EXPECT_EQ(segs[2].value, 7);
    // Each segment starts on the last rim point of the one before it.
    for (std::size_t i = 1; i < segs.size(); ++i) {
        EXPECT_EQ(segs[i].rim.front().x, segs[i - 1].rim.back().x) << i;
        EXPECT_EQ(segs[i].rim.front().y, segs[i - 1].rim.back().y) << i;
    }
    // Value 0 spans half a turn: its last point is just before the bottom.
    EXPECT_NEAR(segs[0].rim.back().y, std::cos(2 * M_PI * 4999 / kPieTurn), 1e-12);
    EXPECT_EQ(segs[2].rim.back().y, 1.0);
    // Middle segments hold exactly their share of points, and only the final segment adds the
    // closing point: 2500 + 1 = 2501.
    EXPECT_EQ(segs[0].rim.size(), 5000u);
    EXPECT_EQ(segs[2].rim.size(), 2501u) << "the last one gains the closing point";
}

TEST(OverlayPies, ValueZeroIsGreyOthersTheirMarkedEventColour) {
    // The colour array is global, so the test saves it here and restores it at the end.
    const auto saved = marked_events_colours_array;
    marked_events_colours_array[3] = {255, 0, 51};
    const OverlayColour grey = pie_segment_colour(0);
    EXPECT_FLOAT_EQ(grey.r, 0.5f);
    EXPECT_FLOAT_EQ(grey.b, 0.5f);
    // Value 3 reads entry 3 of the array, divided by 255: 51 / 255 = 0.2.
    const OverlayColour three = pie_segment_colour(3);
    EXPECT_FLOAT_EQ(three.r, 1.0f);
    EXPECT_FLOAT_EQ(three.g, 0.0f);
    EXPECT_FLOAT_EQ(three.b, 0.2f);
    marked_events_colours_array = saved;
}

// ---- radial menu ----

TEST(OverlayRadialMenu, StageAdvancesOnTheTwentiethFrameAndThenGrowsByTwo) {
    float scale = 0;
    std::int32_t stage = 0;
    for (int frame = 1; frame <= 19; ++frame) {
        advance_radial_menu(scale, stage);
        ASSERT_EQ(stage, 0) << "frame " << frame;
    }
    // At stage 0 the scale grows by 4.5 per frame: 19 frames give 85.5, and frame 20 reaches 90.
    EXPECT_FLOAT_EQ(scale, 85.5f);
    advance_radial_menu(scale, stage);
    EXPECT_EQ(stage, 1) << "frame 20: 90 is above 89";
    // Advancing the stage puts the scale back to 0, so stage 1 again takes 20 frames, 21 to 40.
    EXPECT_EQ(scale, 0.0f);
    for (int frame = 21; frame <= 39; ++frame) advance_radial_menu(scale, stage);
    EXPECT_EQ(stage, 1);
    advance_radial_menu(scale, stage);
    EXPECT_EQ(stage, 2) << "frame 40";
    advance_radial_menu(scale, stage);
    advance_radial_menu(scale, stage);
    EXPECT_EQ(stage, 2);
    // Starting from 0 at stage 2, the scale grows by 2 per frame, so two frames give 4.
    EXPECT_FLOAT_EQ(scale, 4.0f);
}

TEST(OverlayRadialMenu, NamesOfTheItems) {
    // There are 18 short names, indexed 0 to 17. Long names are indexed 1 to 18, so long name n
    // pairs with short name n − 1, and indices 0 and 19 give empty text.
    ASSERT_EQ(radial_menu_short_names().size(), 18u);
    EXPECT_EQ(radial_menu_short_names()[0], "XY");
    EXPECT_EQ(radial_menu_short_names()[17], "Phoenix");
    EXPECT_EQ(radial_menu_long_name(1), "XY plot");
    EXPECT_EQ(radial_menu_long_name(17), "Centripetal track");
    EXPECT_EQ(radial_menu_long_name(18), "Phoenix");
    EXPECT_TRUE(radial_menu_long_name(0).empty());
    EXPECT_TRUE(radial_menu_long_name(19).empty());
}

// ---- keyboard ----

TEST(OverlayKeyboard, KeysAndTheirCaptions) {
    // Each case is a point in view coordinates and the column and row of the key expected under
    // it.
    struct Case {
        double x, y;
        int col, row;
    } cases[] = {
        {-1.9, 0.35, 0, 0},    // Q
        {-0.1, 0.35, 9, 0},    // P
        {-0.1, 0.15, 9, 1},    // Space
        {-0.5, -0.05, 7, 2},   // "-"
        {-0.1, -0.05, 9, 2},   // Ent
    };
    for (const Case& c : cases) {
        const auto k = keyboard_key_at(c.x, c.y);
        ASSERT_TRUE(k.has_value()) << c.x << "," << c.y;
        EXPECT_EQ((*k)[0], c.col);
        EXPECT_EQ((*k)[1], c.row);
    }
    // x = −2.05 lies left of the leftmost key column, which the Q case hits at x = −1.9, and y =
    // 0.5 lies above the top row.
    EXPECT_FALSE(keyboard_key_at(-2.05, 0.35).has_value());
    EXPECT_FALSE(keyboard_key_at(-1.0, 0.5).has_value());
    // 26 letters, "-", Space, Del, Ent; every caption on the key it names.
    const auto captions = keyboard_captions();
    // 26 letters plus "-", Space, Del and Ent make 30 captions.
    EXPECT_EQ(captions.size(), 30u);
    std::set<std::string_view> seen;
    for (const KeyCaption& c : captions) {
        seen.insert(c.text);
        // A caption is placed at its text baseline. Lifting the point by 0.02 puts it inside the
        // key the caption belongs to.
        EXPECT_TRUE(keyboard_key_at(c.x, c.y + 0.02).has_value()) << c.text;
    }
    EXPECT_TRUE(seen.count("Space") && seen.count("Del") && seen.count("Ent") && seen.count("-"));
    EXPECT_EQ((*keyboard_key_at(-0.5 + 0.01, -0.08 + 0.02))[0], 7) << "\"-\" on key (7, 2)";
}

// ---- clustering panels ----

TEST(OverlayClustering, PanelsOfTheFeaturesThatAreOn) {
    // In all three cases the text is eleven characters long, so a larger integer part leaves fewer
    // decimals: 1.500000000 against -12345.6789.
    EXPECT_EQ(node_table_number(1.5), "1.500000000");
    EXPECT_EQ(node_table_number(-12345.678901), "-12345.6789");
    EXPECT_EQ(node_table_number(0), "0.000000000");
    Visualisation v;
    // Clustering is off by default, so there are no panels.
    EXPECT_TRUE(clustering_panels(v).empty());
    v.clustering_on = true;
    v.cluster_mode = 0;
    v.node_count = 2;
    v.node_point_statistics[0].mean_raw = {1, 2, 3};
    v.node_point_statistics[1].var_raw = {0.25, 0, 0};
    v.exclusion_on = true;
    v.centroid_x = 0.1;
    v.exclusion_radius = 0.25;
    const auto panels = clustering_panels(v);
    ASSERT_EQ(panels.size(), 2u);
    // The node table's rows alternate per node, a mean line then a variance line. Node 1's mean is
    // at 2 and node 2's variance is at 5.
    ASSERT_EQ(panels[0].size(), 6u) << "two header lines and two lines per node";
    EXPECT_EQ(panels[0][2], "1.000000000    2.000000000    3.000000000");
    EXPECT_EQ(panels[0][5], "0.250000000    0.000000000    0.000000000");
    EXPECT_EQ(panels[1][0], "Exclude");
    // Coordinates are shown at twice their stored value (centroid 0.1 shows as 0.2), while the
    // radius is shown as stored.
    EXPECT_EQ(panels[1][2], "X: 0.2");
    EXPECT_EQ(panels[1][5], "r: 0.25");
    v.cluster_mode = 1;
    v.manual_coord = {0.5, 0, -0.25};
    const auto manual = clustering_panels(v);
    // Manual mode opens with "Add nodes", and its coordinates are doubled too: 0.5 shows as 1 and
    // −0.25 as −0.5.
    EXPECT_EQ(manual[0], (std::vector<std::string>{"Add nodes", "Manual coords", "X: 1", "Y: 0", "Z: -0.5"}));
}

// The node spread shows only for a k-means plot of the three acceleration
// axes (raw or smoothed) without normalisation; nodes without points say so;
// more than four nodes go into two columns.
TEST(OverlayClustering, NodeSpreadOfAccelerationPlots) {
    Visualisation v;
    v.clustering_on = true;
    v.cluster_mode = 0;
    v.node_count = 3;
    // The first field is the node's point count, and the third is a variance whose square root
    // appears in the spread: 0.25 gives 0.5 and 0.0001 gives 0.01.
    v.node_point_statistics[0] = {10, 0, 0.25, {}, {}};
    v.node_point_statistics[1] = {0, 0, 0, {}, {}};
    v.node_point_statistics[2] = {4, 0, 0.0001, {}, {}};
    struct Case {
        std::int32_t x, y, z, mode;
        bool shown;
    };
    // Channels (4, 6, 8), (5, 7, 9) and the mix (4, 7, 8) show the spread. Normalise modes 1 and
    // 2, the swapped x and y (6, 4, 8), z = 10 and all zeros hide it.
    for (const Case& c : {Case{4, 6, 8, 0, true}, Case{5, 7, 9, 0, true}, Case{4, 7, 8, 0, true},
                          Case{4, 6, 8, 1, false}, Case{4, 6, 8, 2, false}, Case{6, 4, 8, 0, false},
                          Case{4, 6, 10, 0, false}, Case{0, 0, 0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z) + " mode " +
                     std::to_string(c.mode));
        v.channel_x = c.x;
        v.channel_y = c.y;
        v.channel_z = c.z;
        v.normalise_mode = c.mode;
        const auto panels = clustering_panels(v);
        const bool found = std::any_of(panels.begin(), panels.end(), [](const auto& p) { return p[0] == "Node StdDev"; });
        EXPECT_EQ(found, c.shown);
    }
    v.channel_x = 4;
    v.channel_y = 6;
    v.channel_z = 8;
    v.normalise_mode = 0;
    // Node 2 has a count of 0, so it reports "0 datapoints" in place of a deviation.
    EXPECT_EQ(node_spread_lines(v), (std::vector<std::string>{"Node StdDev", "(1): 0.5", "(2): 0 datapoints", "(3): 0.01"}));
    // Seven nodes: 1-4 in the first column, 5-7 beside them.
    v.node_count = 7;
    // A variance of 4(n + 1)² gives a deviation of 2(n + 1), so nodes 1 to 7 show 2, 4, … 14.
    for (int n = 0; n < 7; ++n) v.node_point_statistics[static_cast<std::size_t>(n)] = {1, 0, 4.0 * (n + 1) * (n + 1), {}, {}};
    const std::vector<std::string> lines = node_spread_lines(v);
    // There is a header and four rows. Rows 1 to 3 pair nodes 1–3 with 5–7, the right-hand entry
    // starting at kNodeSpreadColumnWidth, and row 4 holds node 4 alone.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].substr(0, 7), "(1): 2 ");
    EXPECT_EQ(lines[1].substr(kNodeSpreadColumnWidth), "(5): 10");
    EXPECT_EQ(lines[3].substr(kNodeSpreadColumnWidth), "(7): 14");
    EXPECT_EQ(lines[4], "(4): 8") << "the first column's last node has no neighbour";
    // Not a k-means: no table, no spread.
    v.cluster_mode = 2;
    // Mode 2 is not a k-means, so nothing at all is shown.
    EXPECT_TRUE(clustering_panels(v).empty());
}

// The node table shows for a k-means from manual nodes too; the inclusion
// spheres while the node radius keeps points; the excursion panel lists the
// nodes that ended loops, in the Part's order after the exclusion sphere.
TEST(OverlayClustering, InclusionAndExcursionPanels) {
    Visualisation v;
    v.clustering_on = true;
    v.cluster_mode = 1;
    v.node_count = 3;
    v.exclusion_on = true;
    v.node_radius_limit_on = true;
    v.node_radius = 0.3f;
    v.distant_loops_on = true;
    // Only nodes 1 and 3 have ended loops. Node 2, with a count of 0, gets no entry in the
    // excursion panel.
    v.node_loop_statistics[0].count = 2;
    v.node_loop_statistics[0].mean_position = {0.5, -0.25, 1};
    v.node_loop_statistics[0].sd_distance = 0.125;
    v.node_loop_statistics[2].count = 7;
    v.node_loop_statistics[2].sd_distance = 2;
    auto panels = clustering_panels(v);
    std::vector<std::string> heads;
    for (const auto& p : panels) heads.push_back(p[0]);
    EXPECT_EQ(heads, (std::vector<std::string>{"Add nodes", "Node mean Ch1  Node mean Ch2  Node mean Ch3", "Exclude",
                                               "Include spheres", "Sphere/Node #1"}));
    EXPECT_EQ(panels[3], (std::vector<std::string>{"Include spheres", "Radius 0.3"}));
    // Each looping node adds six lines, headed by its 1-based number. Its position is shown as
    // stored, unlike the doubled exclusion coordinates. Node 3's position was never set, so it
    // shows zeros.
    EXPECT_EQ(panels[4], (std::vector<std::string>{"Sphere/Node #1", "X: 0.5", "Y: -0.25", "Z: 1", "Loop count: 2",
                                                   "SD: 0.125", "Sphere/Node #3", "X: 0", "Y: 0", "Z: 0",
                                                   "Loop count: 7", "SD: 2"}));
    // Loops need the exclusion sphere; no loop ended: no panel.
    v.exclusion_on = false;
    panels = clustering_panels(v);
    EXPECT_EQ(panels.back()[0], "Include spheres");
    v.exclusion_on = true;
    // Clearing the loop statistics leaves no node that ended a loop, so the excursion panel goes.
    v.node_loop_statistics = {};
    panels = clustering_panels(v);
    EXPECT_EQ(panels.back()[0], "Include spheres");
    v.node_radius_limit_on = false;
    panels = clustering_panels(v);
    // With the node radius limit off, the inclusion panel goes too, and the exclusion panel comes
    // last.
    EXPECT_EQ(panels.back()[0], "Exclude");
}

// ---- hover card ----

TEST(OverlayHoverCard, EveryTypeHasAName) {
    struct Case {
        int type;
        const char* name;
    } cases[] = {{0, "General"},   {4, "1D/2D hist "},         {11, "Dead reckoning"},
                 {12, "Rotation correction"},                 {13, "Device orientation"},
                 {14, "Behavioural cascade"},                 {17, "Centripetal track"},
                 {50, "Marked Event pie"},                    {18, "Type 18"},
                 {-1, "Type -1"}};
    // Types 18 and −1 have no name of their own and fall back to "Type n". Type 4's name keeps its
    // trailing space.
    for (const Case& c : cases) EXPECT_EQ(hover_card_type_name(c.type), c.name) << c.type;
}

TEST(OverlayHoverCard, LinesOfAPlotAndOfALockedHistogram) {
    Visualisation v;
    v.vis_type = 2;
    v.split_loaded = 3;
    v.vis_rebuild = true;
    v.data_start_event = 0;
    v.data_stop_event = 1999;
    v.vis_ident = 7;
    // Event indices are shown 1-based, so 0 and 1999 appear as 1 and 2000. vis_rebuild set gives
    // "Yes", and type 2 adds an "XYZ" line.
    EXPECT_EQ(hover_card_lines(v), (std::vector<std::string>{"Split origin: 3", "This datafile? Yes", "Data start: 1",
                                                             "Data stop: 2000", "XYZ", "Visual ident #7"}));
    v.vis_type = 4;
    v.hist_2d_on = true;
    v.bins_x = 30;
    v.bins_y = 20;
    v.limit_lock = true;
    v.vis_rebuild = false;
    v.channel_limits[8] = -1;
    v.channel_limits[9] = 1;
    v.channel_limits[10] = 0;
    v.channel_limits[11] = 2.5;
    // A locked 2D histogram adds its bins and shows channel_limits 8–9 as the X range and 10–11 as
    // the Y range. With vis_rebuild cleared, the datafile line reads "No".
    EXPECT_EQ(hover_card_lines(v),
              (std::vector<std::string>{"Split origin: 3", "This datafile? No", "Data start: 1", "Data stop: 2000",
                                        "Bins: 30 x 20", "Locked X: -1 to 1", "Locked Y: 0 to 2.5", "Visual ident #7"}));
    EXPECT_DOUBLE_EQ(hover_card_corner(4).y, -0.455);
    // Each step of the argument raises the corner by 0.03: 4 gives −0.455 and 7 gives −0.365.
    EXPECT_DOUBLE_EQ(hover_card_corner(7).y, -0.365);
}

// ---- title labels ----

TEST(OverlayTitleLabel, TextPlaceAndBox) {
    Visualisation v;
    v.vis_name = "XYZ";
    v.vis_ident = 4;
    v.screen_pos_x = 0.5f;
    v.screen_pos_y = 0.2f;
    v.vis_scale = 0.5f;
    const std::string t = title_label_text(v, 2);
    EXPECT_EQ(t, "(2) XYZ #4");
    TitleLabelPlace p = title_label_place(v, t.size());
    // The label sits at the position plus 0.15 plus the scale: 0.2 + 0.15 + 0.5 = 0.85. The
    // ten-character text gives the half width and text start below.
    EXPECT_NEAR(p.y, 0.2 + 0.15 + 0.5, 1e-6);
    EXPECT_NEAR(p.half_width, 9 * 0.02, 1e-12);
    EXPECT_NEAR(p.text_x, -4.5 * 0.037 - 0.01, 1e-12);
    // Near the top it is pulled down to stay inside the view.
    v.screen_pos_y = 1.2f;
    p = title_label_place(v, t.size());
    const double y0 = 1.2 + 0.06 + 0.5;
    // The box top is 1.2 + 0.06 + 0.5 + 0.1 = 1.86, which is 0.41 above the limit of 1.45. The
    // label therefore drops from 1.85 to 1.44.
    EXPECT_NEAR(p.y, 1.2 + 0.15 + 0.5 + (1.45 - (y0 + 0.1)), 1e-6);
    // The label's own offset moves it, and counts in the pull at the top.
    struct OffsetCase {
        float pos_y, offset;
        double y;
    };
    // At 0.2 with +0.3 the top is 1.16, so there is no pull. At 0.6 with +0.3 the top is 1.56, so
    // it is pulled down by 0.11. At 1.2 with −1.0 the top is 0.86, so there is no pull.
    for (const OffsetCase& c : {OffsetCase{0.2f, 0.3f, 0.2 + 0.15 + 0.5 + 0.3}, OffsetCase{0.2f, -0.4f, 0.2 + 0.15 + 0.5 - 0.4},
                                OffsetCase{0.6f, 0.3f, 0.6 + 0.15 + 0.5 + 0.3 + (1.45 - (0.6 + 0.06 + 0.5 + 0.3 + 0.1))},
                                OffsetCase{1.2f, -1.0f, 1.2 + 0.15 + 0.5 - 1.0}}) {
        v.screen_pos_y = c.pos_y;
        v.label_offset = c.offset;
        EXPECT_NEAR(title_label_place(v, t.size()).y, c.y, 1e-6) << c.pos_y << " " << c.offset;
    }
    v.label_offset = 0;
    v.vis_type = 11;
    v.dr_whole_file_shown = true;
    // A type 11 plot showing the whole file replaces the name and ident with "All mag data".
    EXPECT_EQ(title_label_text(v, 1), "(1) All mag data");
    // The outline stays within the box's half sizes.
    for (const PiePoint& q : title_label_outline(0.2)) {
        EXPECT_LE(std::abs(q.x), 0.2 + 0.0175 + 1e-9);
        EXPECT_LE(std::abs(q.y), 2 * 0.0175 + 1e-9);
    }
}

// ---- guide sphere ----

TEST(OverlayGuideSphere, PointsOnTheUnitSphereKeptPerCount) {
    const std::vector<float>& a = guide_sphere_points(8);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size() % 3, 0u);
    for (std::size_t i = 0; i < a.size(); i += 3)
        ASSERT_NEAR(std::sqrt(a[i] * a[i] + a[i + 1] * a[i + 1] + a[i + 2] * a[i + 2]), 1.0, 1e-5) << i;
    EXPECT_EQ(&guide_sphere_points(8), &a) << "worked out once";
    // Each count keeps its own cached point set, and a larger count gives more points.
    EXPECT_GT(guide_sphere_points(16).size(), a.size());
}

// ---- limits panels ----

struct OverlayLimits : ::testing::Test {
    void SetUp() override { reset(); }
    void TearDown() override {
        // The tests write myVizCreated and myViz[0], so teardown clears them along with the limits
        // globals.
        reset();
        myVizCreated = 0;
        myViz[0] = Visualisation{};
    }
    static void reset() {
        which_3d_view_2d3d_limits = which_3d_view_1d2d_hist_limits = 0;
        which_3d_view_dr_threshold_coeff = which_3d_dr_define_long_lat_alt = which_3d_dr_define_min_alt = 0;
        which_3d_set_2d3d_limits = which_3d_set_1d2d_hist_limits = 0;
        which_3d_view_2d3d_limits_box = which_3d_view_1d2d_hist_limits_box = 0;
        which_3d_limits_dialog_x = 0.3;
        which_3d_limits_dialog_y = 0.6;
        which_3d_input_string.clear();
        which_input_3d_string_neg = 0;
        which_3d_engaged = 0;
        limits_box_hover = 0;
    }
};

// Types 1, 2, 6 and 8 have nine rows, with "Not used" where the type has no Ch3, no channels or no
// colour. Type 3 has six height rows.
TEST_F(OverlayLimits, RowsOfEachPanel) {
    Visualisation v;
    struct Case {
        int type;
        std::vector<std::string> labels;
    } cases[] = {
        {2, {"Extremes rng Ch1", "Extremes rng Ch2", "Extremes rng Ch3", "Extremes range Col", "Set range Ch1",
             "Set range Ch2", "Set range Ch3", "Set Col range", "x2 zoom?"}},
        {1, {"Extremes rng Ch1", "Extremes rng Ch2", "Not used", "Extremes range Col", "Set range Ch1",
             "Set range Ch2", "Not used", "Set Col range", "x2 zoom?"}},
        {6, {"Not used", "Not used", "Not used", "Extremes range Col", "Not used", "Not used", "Not used",
             "Set Col range", "x2 zoom?"}},
        {8, {"Extremes rng Ch1", "Extremes rng Ch2", "Extremes rng Ch3", "Not used", "Set range Ch1",
             "Set range Ch2", "Set range Ch3", "Not used", "x2 zoom?"}},
        {3, {"Height range", "Not used", "Not used", "Set Height range", "Not used", "Not used"}},
    };
    // Only the 2D/3D panel is opened, so each type must give exactly one panel.
    which_3d_view_2d3d_limits = 1;
    for (const Case& c : cases) {
        v.vis_type = c.type;
        const auto open = open_limits_panels(&v);
        ASSERT_EQ(open.size(), 1u);
        std::vector<std::string> labels;
        for (const LimitsRow& r : open[0].rows) labels.push_back(r.label);
        EXPECT_EQ(labels, c.labels) << "type " << c.type;
        // Type 6 alone gets the O-Sphere title.
        EXPECT_EQ(open[0].title, c.type == 6 ? "O-Sphere colour min/max limits" : "2D/3D  min/max limits");
    }
}

// A press on a value field opens the keypad for that box; keypad presses
// type the number; Enter writes it where the box says.
TEST_F(OverlayLimits, PressesTypeAValueIntoTheChosenBox) {
    myVizCreated = 1;
    myViz[0] = Visualisation{};
    myViz[0].vis_type = 2;
    myViz[0].axis_limits[10] = -5;  // Ch2 from
    myViz[0].axis_limits[11] = 5;   // Ch2 to
    which_3d_engaged = 1;
    which_3d_view_2d3d_limits = 1;
    // "Set range Ch2" is row 6; its second field is box 4 (Ch2 to).
    const ViewRect field = limits_field_rect(6, 1);
    // Pressing the field chooses box 4 and raises the set flag, which opens the keypad.
    ASSERT_TRUE(limits_panels_press(field.cx, field.cy));
    EXPECT_EQ(which_3d_view_2d3d_limits_box, 4);
    EXPECT_EQ(which_3d_set_2d3d_limits, 1);
    // Hovering a field lights its box.
    EXPECT_TRUE(limits_panels_hover(field.cx, field.cy));
    EXPECT_EQ(limits_box_hover, 4);
    // "1", "2", ".", "5" on the keypad.
    for (auto [c, r] : {std::pair{1, 1}, {2, 1}, {1, 4}, {2, 2}}) {
        const ViewRect k = keypad_key_rect(c, r);
        ASSERT_TRUE(limits_panels_press(k.cx, k.cy)) << c << "," << r;
    }
    EXPECT_EQ(which_3d_input_string, "12.5");
    // The typed string and the keypad's display agree while there is text.
    EXPECT_EQ(keypad_text(), "12.5");
    which_3d_numpad_col = which_3d_numpad_row = 0;
    // With the keypad column and row at 0, set_numerical_value takes the value as Enter. Only box
    // 4's limit, index 11, changes, and the flag and input are cleared.
    set_numerical_value();  // Enter
    EXPECT_DOUBLE_EQ(myViz[0].axis_limits[11], 12.5);
    EXPECT_DOUBLE_EQ(myViz[0].axis_limits[10], -5);
    EXPECT_EQ(which_3d_set_2d3d_limits, 0);
    EXPECT_EQ(keypad_text(), "_") << "an empty line shows the caret only";
}

TEST_F(OverlayLimits, ShownRowsAndFreeSpaceTakeNoPress) {
    myVizCreated = 1;
    myViz[0] = Visualisation{};
    myViz[0].vis_type = 2;
    which_3d_engaged = 1;
    which_3d_view_2d3d_limits = 1;
    const ViewRect extremes = limits_field_rect(1, 0);
    EXPECT_FALSE(limits_panels_press(extremes.cx, extremes.cy)) << "the extremes are shown only";
    // A point far from the panel is ignored.
    EXPECT_FALSE(limits_panels_press(-2.0, -1.2));
    EXPECT_EQ(which_3d_set_2d3d_limits, 0);
    // Keys only while the keypad is open.
    const ViewRect k = keypad_key_rect(1, 1);
    // The key is ignored because no field press has opened the keypad.
    EXPECT_FALSE(limits_panels_press(k.cx, k.cy));
    which_3d_view_2d3d_limits = 0;
    const ViewRect f = limits_field_rect(5, 0);
    EXPECT_FALSE(limits_panels_press(f.cx, f.cy)) << "no panel open";
}

TEST_F(OverlayLimits, HistogramAndDeadReckoningBoxes) {
    Visualisation v;
    v.vis_type = 4;
    which_3d_view_1d2d_hist_limits = 1;
    auto open = open_limits_panels(&v);
    ASSERT_EQ(open.size(), 1u);
    std::vector<std::int32_t> boxes;
    for (const LimitsRow& r : open[0].rows)
        for (const LimitsField& f : r.fields)
            if (f.box > 0) boxes.push_back(f.box);
    // Box 9 does not appear, and fields with box 0 only show values, so they are left out.
    EXPECT_EQ(boxes, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 10}));
    EXPECT_EQ(open[0].rows[3].aside, "Data outside limits");
    which_3d_view_1d2d_hist_limits = 0;
    which_3d_view_dr_threshold_coeff = 1;
    v.vis_type = 11;
    v.marked_events_only = true;
    open = open_limits_panels(&v);
    ASSERT_EQ(open[0].rows.size(), 10u);
    // With Marked Events only, the threshold panel grows to ten rows, one per Marked Event
    // setting.
    EXPECT_EQ(open[0].rows[2].fields[0].box, 5) << "value 3's threshold";
    EXPECT_EQ(open[0].rows[9].label, "(Individual Marked Events settings) ");
}

}  // namespace
}  // namespace zark
