// The colour-map bank: the built-in maps, user maps from their stops, the
// stop-position rule, store and map choice on the main window's store, and the
// rebuild of the instances that follow the designer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/control_store.h"
#include "core/display_state.h"
#include "ui/control_table.h"
#include "vis/colour_maps.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {
namespace {

// Tests the colour-map bank: a flat array of 3000 doubles per map (1000 RGB entries), with the
// built-in maps first and the user maps after them. Each user map is built from a ColourMapBlock
// whose indices 0 … 20 hold seven RGB stops and 21 … 25 the positions of the five inner stops. The
// tests run through the main control store, which SetUp resets. They store maps into its lists,
// choose maps into the designer bars and the preview, and rebuild live instances that follow the
// designer. Rgb3, entry and bank_map read one entry out of a map span or slice map m out of the
// whole bank.
struct Rgb3 {
    double r, g, b;
};
Rgb3 entry(std::span<const double> map, int p) {
    // Entry p starts at double 3p; p runs 0 … 999.
    const double* e = map.data() + 3 * p;
    return {e[0], e[1], e[2]};
}
std::span<const double> bank_map(int m) {
    // Map m starts at double 3000 m of the bank.
    return std::span<const double>(colourmap_bank_array()).subspan(static_cast<std::size_t>(m) * 3000, 3000);
}

// A user map whose stops are all different: stop k's colour (10k, 200 - 20k, 37k mod 256).
ColourMapBlock sample_block(std::array<int, 5> positions = {100, 250, 400, 700, 900}) {
    // The first stop sits at entry 0 and the last at entry 999; only the five inner positions are
    // stored.
    ColourMapBlock b{};
    for (int k = 0; k < 7; ++k) {
        b[static_cast<std::size_t>(3 * k)] = 10 * (k + 1);
        b[static_cast<std::size_t>(3 * k + 1)] = 200 - 20 * (k + 1);
        b[static_cast<std::size_t>(3 * k + 2)] = (37 * (k + 1)) % 256;
    }
    for (std::size_t k = 0; k < 5; ++k) b[21 + k] = positions[k];
    return b;
}

class ColourMaps : public ::testing::Test {
protected:
    void SetUp() override {
        // The bank and the store are module-wide, so each test starts from the built-ins and the
        // store's start values, and TearDown clears the bank again for later suites.
        reset_colour_map_bank();
        controls.reset_to_start();
    }
    void TearDown() override { reset_colour_map_bank(); }
    ControlStore& controls = main_controls();
};

TEST_F(ColourMaps, BuiltInMapsHoldTheirRuleAtTheTableEntries) {
    struct Case {
        int map, p;
        Rgb3 want;
    };
    // Expected colours at chosen entries of the three built-in maps.
    const Case cases[] = {
        {0, 0, {0, 0, 1}},     {0, 250, {0, 1, 1}},   {0, 500, {0, 1, 0}},     {0, 750, {1, 1, 0}},
        {0, 999, {1, 0.004, 0}}, {1, 0, {0.2, 0.2, 0.2}}, {1, 999, {0.9992, 0.9992, 0.9992}},
        {2, 0, {1, 1, 1}},     {2, 500, {0.6, 0.6, 0.6}},
    };
    for (const Case& c : cases) {
        const Rgb3 got = entry(bank_map(c.map), c.p);
        EXPECT_NEAR(got.r, c.want.r, 1e-12) << c.map << " at " << c.p;
        EXPECT_NEAR(got.g, c.want.g, 1e-12) << c.map << " at " << c.p;
        EXPECT_NEAR(got.b, c.want.b, 1e-12) << c.map << " at " << c.p;
    }
    // A regenerated bank builds them again; maps past the list are empty.
    colourmap_generate_main_array(3);
    EXPECT_DOUBLE_EQ(entry(bank_map(1), 0).r, 0.2);
    EXPECT_EQ(entry(bank_map(3), 500).g, 0.0);
}

TEST_F(ColourMaps, UserMapRunsFromItsFirstStopToItsSeventhExactly) {
    const ColourMapBlock b = sample_block();
    std::vector<double> map(3000, -1.0);
    build_user_colour_map(b, map);
    EXPECT_EQ(entry(map, 0).r, b[0] / 255.0);
    EXPECT_EQ(entry(map, 0).g, b[1] / 255.0);
    EXPECT_EQ(entry(map, 0).b, b[2] / 255.0);
    EXPECT_EQ(entry(map, 999).r, b[18] / 255.0);
    EXPECT_EQ(entry(map, 999).g, b[19] / 255.0);
    EXPECT_EQ(entry(map, 999).b, b[20] / 255.0);
    // Every entry against a straight interpolation between the stops around it.
    const int s[7] = {0, b[21], b[22], b[23], b[24], b[25], 1000};
    for (int p = 0; p < 1000; ++p) {
        int k = 1;
        while (p >= s[k]) ++k;  // segment k covers s[k-1] … s[k] - 1
        // The last segment divides by 999 − s[5], so entry 999 gets f = 1 and exactly the seventh
        // stop. With the default positions, p = 50 lies in segment 1 with f = 50 / 100 = 0.5.
        const double d = k < 6 ? s[k] - s[k - 1] : 999 - s[5];
        const double f = (p - s[k - 1]) / d;
        for (int c = 0; c < 3; ++c) {
            const double a = b[static_cast<std::size_t>(3 * (k - 1) + c)] / 255.0;
            const double z = b[static_cast<std::size_t>(3 * k + c)] / 255.0;
            ASSERT_NEAR(map[static_cast<std::size_t>(3 * p + c)], a + (z - a) * f, 1e-12) << p << " " << c;
        }
    }
}

TEST_F(ColourMaps, StopsAtOrPastTheEndNeverDivideByZeroOrWritePastTheMap) {
    struct Case {
        std::array<int, 5> positions;
        const char* what;
    };
    for (const Case& c : {Case{{100, 200, 300, 400, 999}, "fifth stop on the last entry"},
                          Case{{100, 200, 300, 400, 1200}, "fifth stop past the map"},
                          Case{{500, 400, 300, 200, 100}, "stops backwards"},
                          Case{{-50, 0, 0, 0, 0}, "stops before the start"}}) {
        const ColourMapBlock b = sample_block(c.positions);
        // Three guard doubles past the 3000 handed to the builder catch any write beyond the map.
        std::vector<double> map(3003, -7.0);
        build_user_colour_map(b, std::span<double>(map).first(3000));
        // Every entry must be finite and at most 1 whatever the stop order, including segments of
        // zero or negative width.
        for (double v : std::span<const double>(map).first(3000)) ASSERT_TRUE(std::isfinite(v) && v <= 1.0) << c.what;
        EXPECT_EQ(map[3000], -7.0) << c.what << ": nothing past the map";
        // Only with the fifth stop at or before entry 999 must the last entry still be the seventh
        // stop's colour.
        if (c.positions[4] <= 999) {
            EXPECT_EQ(entry(map, 999).r, b[18] / 255.0) << c.what;
        }
    }
}

TEST_F(ColourMaps, StopPositionRuleKeepsAMovedStopBetweenItsNeighbours) {
    struct Case {
        std::array<int, 5> before;
        int moved;  // 1 … 5
        std::array<int, 5> after;
        const char* what;
    };
    const Case cases[] = {
        {{166, 166, 166, 666, 833}, 3, {166, 166, 167, 666, 833}, "3 onto 2 becomes 2 + 1"},
        {{166, 333, 700, 666, 833}, 3, {166, 333, 665, 666, 833}, "3 past 4 becomes 4 - 1"},
        {{0, 333, 500, 666, 833}, 1, {1, 333, 500, 666, 833}, "1 never below 1"},
        {{400, 333, 500, 666, 833}, 1, {332, 333, 500, 666, 833}, "1 onto or past 2"},
        {{166, 333, 500, 666, 999}, 5, {166, 333, 500, 666, 998}, "5 at most 998"},
        {{166, 333, 500, 666, 600}, 5, {166, 333, 500, 666, 667}, "5 not below 4"},
        {{166, 333, 500, 666, 833}, 2, {166, 333, 500, 666, 833}, "a stop inside stays"},
        {{166, 100, 500, 666, 833}, 0, {166, 100, 500, 666, 833}, "an unmoved bar is left alone"},
    };
    for (const Case& c : cases) {
        std::array<bool, 5> moved{};
        // A moved value of 0 leaves every flag false, so no stop is adjusted.
        if (c.moved > 0) moved[static_cast<std::size_t>(c.moved - 1)] = true;
        // Only the flagged stop is pulled back strictly between its neighbours, with stop 1 at
        // least 1 and stop 5 at most 998.
        EXPECT_EQ(apply_stop_position_rules(c.before, moved), c.after) << c.what;
    }
}

TEST_F(ColourMaps, StoreAppendsTheNameToEveryListAndTheBlockToTheBank) {
    const ColourMapBlock b = sample_block();
    // Three built-ins plus the first stored map give 4; the name is the map-name text box's start
    // value, and every list then ends with it.
    EXPECT_EQ(store_colour_map(controls, controls.text("opengl_colourmap_maps_tb"), b), 4);
    for (std::string_view list : colour_map_list_names()) {
        const auto& items = controls.at(list).items;
        ASSERT_FALSE(items.empty()) << list;
        EXPECT_EQ(items.back(), "User defined name") << list;
    }
    EXPECT_EQ(controls.at("opengl_colourmap_combo").items.size(), 4u);
    EXPECT_EQ(controls.at("opengl_3d_dotplot_colourmap").items.size(), 2u) << "lists that start with Jet alone";
    EXPECT_EQ(colourmap_block(3), b);
    std::vector<double> want(3000);
    build_user_colour_map(b, want);
    // Bank slot 3 holds the same doubles that a direct build of the block gives.
    EXPECT_TRUE(std::equal(want.begin(), want.end(), bank_map(3).begin()));
}

// The bank builds again only the maps whose block or place changed: after
// every step of a sequence of stores, block edits, shorter and longer lists
// and a reset it holds, bit for bit, what a build from zeros gives.
TEST_F(ColourMaps, RegeneratedBankMatchesABuildFromZerosBitForBit) {
    // The reference build: built-ins, then user maps from their blocks for indices below both the
    // list length and the bank's capacity, with every other map left at 0.
    const auto from_zeros = [](int entries) {
        std::vector<double> want(kColourMapDoubles * kColourMapCount, 0.0);
        const auto map = [&want](int m) {
            return std::span<double>(want).subspan(static_cast<std::size_t>(m) * kColourMapDoubles, kColourMapDoubles);
        };
        for (int m = 0; m < kBuiltInColourMaps; ++m) build_builtin_colour_map(m, map(m));
        for (int m = kBuiltInColourMaps; m < std::min(entries, kColourMapCount); ++m)
            build_user_colour_map(colourmap_block(m), map(m));
        return want;
    };
    // Stops that leave segments empty.
    const ColourMapBlock gappy = sample_block({300, 300, 300, 999, 999});
    struct Step {
        const char* what;
        int block;  // the block set before the build (-1: none)
        ColourMapBlock value;
        // The list length passed to the regeneration.
        int entries;
        bool reset_first = false;
    };
    const Step steps[] = {
        {"first user map", 3, sample_block(), 4},
        {"second user map", 4, sample_block({10, 20, 30, 40, 50}), 5},
        {"the same again", -1, {}, 5},
        {"first map's block replaced by one with empty segments", 3, gappy, 5},
        {"list shortened", -1, {}, 3},
        {"list lengthened, blocks as they were", -1, {}, 5},
        {"a block beyond the list changes nothing", 7, sample_block(), 5},
        {"whole list", -1, {}, 60},
        {"block edited while every map is held", 49, gappy, 50},
        {"after a reset", -1, {}, 4, true},
        {"built-ins only", -1, {}, 0},
    };
    for (const Step& s : steps) {
        if (s.reset_first) reset_colour_map_bank();
        if (s.block >= 0) set_colourmap_block(s.block, s.value);
        // The incremental regeneration must match the reference after each step, so changed
        // blocks, shorter or longer lists and resets must all be picked up.
        colourmap_generate_main_array(s.entries);
        const std::vector<double> want = from_zeros(s.entries);
        const std::span<const double> bank = colourmap_bank_array();
        ASSERT_EQ(bank.size(), want.size());
        // memcmp rather than a tolerance, because the rebuild must give identical bits, not close
        // values.
        EXPECT_EQ(std::memcmp(bank.data(), want.data(), want.size() * sizeof(double)), 0) << s.what;
    }
}

TEST_F(ColourMaps, AtFiftyEntriesNothingIsStored) {
    // Fill the store up to kColourMapCount; each store returns the new count.
    for (int n = 4; n <= kColourMapCount; ++n)
        ASSERT_EQ(store_colour_map(controls, "map " + std::to_string(n), sample_block()), n);
    const auto lists_before = controls.at("opengl_tort_colourmap").items;
    const ColourMapBlock last = colourmap_block(49);
    // At capacity a store returns the count unchanged and leaves the lists and block 49 as they
    // were.
    EXPECT_EQ(store_colour_map(controls, "one too many", ColourMapBlock{}), kColourMapCount);
    EXPECT_EQ(controls.at("opengl_colourmap_combo").items.size(), static_cast<std::size_t>(kColourMapCount));
    EXPECT_EQ(controls.at("opengl_tort_colourmap").items, lists_before);
    EXPECT_EQ(colourmap_block(49), last);
}

TEST_F(ColourMaps, ChoosingABuiltInMapZeroesTheDesignerColoursButNotTheBars) {
    const ColourMapBlock bars = sample_block();
    set_bars_from_block(controls, bars);
    colour_map_designer() = bars;
    colourmap_adjust_sliders_to_selected_colourmap(controls, 1);  // "Gray"
    // Index 1 is a built-in: the designer's 21 colour ints are zeroed while its positions and the
    // bar controls keep their values, the preview is cleared and the bank is rebuilt.
    EXPECT_EQ(designer_block_from_bars(controls), bars) << "the bars keep their positions";
    for (std::size_t k = 0; k < 21; ++k) EXPECT_EQ(colour_map_designer()[k], 0) << k;
    for (std::size_t k = 21; k < 26; ++k) EXPECT_EQ(colour_map_designer()[k], bars[k]) << "positions stay";
    for (double v : colourmap_bank()) ASSERT_EQ(v, 0.0) << "the preview is black";
    EXPECT_DOUBLE_EQ(entry(bank_map(1), 0).r, 0.2) << "the built-in maps are rebuilt";
}

TEST_F(ColourMaps, ChoosingAStoredMapLoadsItsValuesIntoTheBarsAndThePreview) {
    const ColourMapBlock stored = sample_block({50, 60, 70, 80, 90});
    store_colour_map(controls, "mine", stored);
    set_bars_from_block(controls, sample_block());
    // Index 3 is the stored user map, so its block reaches the bars, the designer and the preview.
    colourmap_adjust_sliders_to_selected_colourmap(controls, 3);
    EXPECT_EQ(designer_block_from_bars(controls), stored);
    EXPECT_EQ(colour_map_designer(), stored);
    EXPECT_TRUE(std::equal(colourmap_bank().begin(), colourmap_bank().end(), bank_map(3).begin()));
}

// A store pressed straight after bars were moved, before the loop's pass:
// the moved bars reach the designer; unmoved ones leave it as it is (after
// "Gray" its colours stay zero).
TEST_F(ColourMaps, MovedBarsReachTheDesignerBeforeAStore) {
    // The snapshots fix the baseline that changed() compares against, so only later set_value
    // calls count as moves.
    controls.take_all_snapshots();
    colour_map_designer() = ColourMapBlock{};
    colour_map_designer()[21] = 7;
    take_moved_bars_into_designer(controls);
    EXPECT_EQ(colour_map_designer()[0], 0) << "nothing moved";
    EXPECT_EQ(colour_map_designer()[21], 7);
    // Blue slider 4 belongs to stop index 3, so it lands at block index 3 × 3 + 2 = 11.
    controls.set_value("opengl_colourmap_blue_slider_4", 250);
    take_moved_bars_into_designer(controls);
    EXPECT_EQ(colour_map_designer()[11], 250);
    EXPECT_EQ(colour_map_designer()[0], 128) << "all 21 colours are read";
    EXPECT_EQ(colour_map_designer()[21], 7) << "no position bar moved";
    // Moving one position bar reads all five, so the fifth bar's start value of 833 comes in along
    // with the 100.
    controls.set_value("opengl_colourmap_horiz_track1", 100);
    take_moved_bars_into_designer(controls);
    EXPECT_EQ(colour_map_designer()[21], 100);
    EXPECT_EQ(colour_map_designer()[25], 833);
    EXPECT_TRUE(controls.changed("opengl_colourmap_blue_slider_4")) << "the loop still sees the move";
}

// Counts the builder calls made through the vis type table.
int designer_builds = 0;
void count_designer_build(int) { ++designer_builds; }

TEST_F(ColourMaps, RedrawRebuildsOnlyLiveInstancesThatFollowTheDesigner) {
    // The table, the instance array, its live count and the instance-system flag are globals; they
    // are saved here and restored at the end.
    const auto saved_table = vis_type_table();
    const auto saved = myViz;
    const int saved_created = myVizCreated;
    const bool saved_system = opengl_new_system_enable;
    // Each non-null builder is redirected to the counter, so the count shows only which instances
    // the redraw asks to rebuild.
    for (VisTypeEntry& e : vis_type_table())
        if (e.builder != nullptr) e.builder = &count_designer_build;
    opengl_new_system_enable = true;
    myVizCreated = 4;
    const std::int32_t types[4] = {2, 7, 1, 11};    // type 7 is not rebuilt by the designer
    const bool follows[4] = {true, true, false, true};
    for (int i = 0; i < 4; ++i) {
        myViz[static_cast<std::size_t>(i)] = Visualisation{};
        myViz[static_cast<std::size_t>(i)].vis_type = types[i];
        myViz[static_cast<std::size_t>(i)].vis_active = true;
        myViz[static_cast<std::size_t>(i)].use_designer_map = follows[i];
    }
    designer_builds = 0;
    colour_map_designer() = sample_block();
    // Of four active instances, types 2 and 11 follow the designer and are rebuilt; type 7 follows
    // but is not rebuilt, and type 1 does not follow.
    EXPECT_EQ(redraw_colourmap_bands_assign_to_colourmap(), 2);
    EXPECT_EQ(designer_builds, 2) << "the XYZ plot and the dead reckoning, not the rose or the plain XY plot";
    std::vector<double> want(3000);
    build_user_colour_map(sample_block(), want);
    // The preview is rebuilt from the designer block.
    EXPECT_TRUE(std::equal(want.begin(), want.end(), colourmap_bank().begin()));
    opengl_new_system_enable = false;
    designer_builds = 0;
    EXPECT_EQ(redraw_colourmap_bands_assign_to_colourmap(), 0) << "without the instance system";
    EXPECT_EQ(designer_builds, 0);
    vis_type_table() = saved_table;
    myViz = saved;
    myVizCreated = saved_created;
    opengl_new_system_enable = saved_system;
}

}  // namespace
}  // namespace zark
