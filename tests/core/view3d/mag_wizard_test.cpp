// The magnetometer-correction screens worked out apart from the drawing: the
// screens the flags choose, the bookmarks of the loaded split in the centre
// and right clouds, the central square's points, the flip line, and the
// background pattern's arrays; the screens' buttons hovered and pressed in
// the view only while their screen is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "markers/state.h"
#include "core/state.h"
#include "orientation/mag_calibration_multi_sphere.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/state.h"
#include "support/input_harness.h"
#include "view3d/mag_wizard.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

TEST(MagWizardScreens, ChosenByTheFlagTable) {
    struct Case {
        bool selection, end_found, single, several;
        bool bookmarks, ellipsoid, several_shown, single_shown;
    };
    const Case cases[] = {
        {false, false, false, false, false, false, false, false},
        {true, false, false, false, true, false, false, false},   // choosing bookmarks
        {true, true, false, false, false, true, false, false},    // the ellipsoid
        {true, true, true, false, false, false, false, true},     // the single sphere replaces the ellipsoid
        {false, false, true, false, false, false, false, true},   // the single sphere on its own
        {false, false, false, true, false, false, true, false},   // several spheres
        {true, false, false, true, true, false, true, false},     // several spheres over the bookmarks
        {true, true, false, true, false, true, true, false},      // ... and over the ellipsoid
        {false, true, false, false, false, false, false, false},  // an end found without the selection: none
    };
    for (const Case& c : cases) {
        const MagWizardScreens s = mag_wizard_screens(c.selection, c.end_found, c.single, c.several);
        SCOPED_TRACE(testing::Message() << c.selection << c.end_found << c.single << c.several);
        EXPECT_EQ(s.bookmarks, c.bookmarks);
        EXPECT_EQ(s.ellipsoid, c.ellipsoid);
        EXPECT_EQ(s.several, c.several_shown);
        EXPECT_EQ(s.single, c.single_shown);
    }
}

Bookmark bm(std::int64_t start, std::int64_t stop, int category = 0, int enabled = 1, int chosen = 0) {
    Bookmark b;
    b.start = start;
    b.stop = stop;
    b.category = category;
    b.enabled = enabled;
    b.selected_mag_correction = static_cast<std::uint8_t>(chosen);
    b.colour = {0.1 * (category + 1), 0.2, 0.3, 0.5};
    return b;
}

std::vector<std::pair<std::int64_t, std::int64_t>> spans(const std::vector<CloudStretch>& s) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const CloudStretch& c : s) out.emplace_back(c.from, c.to);
    return out;
}

std::array<bool, kBookmarkCategories> all_on() {
    std::array<bool, kBookmarkCategories> a{};
    a.fill(true);
    return a;
}

TEST(MagWizardClouds, SplitOriginsFollowTheSplitNumber) {
    // E = 1000: splits 1 to 4 start at 0, 500, 1000 and 1500; a bookmark 10
    // points into each is drawn from offset 10 of its split.
    const std::int64_t origins[] = {0, 500, 1000, 1500};
    for (int split = 1; split <= 4; ++split) {
        const std::int64_t o = origins[split - 1];
        const std::vector<Bookmark> table{bm(o + 10, o + 20)};
        const auto cats = all_on();
        const BookmarkClouds c = mag_wizard_bookmark_clouds(table, cats, split, 1000, 1000);
        ASSERT_TRUE(c.split_has_bookmark) << "split " << split;
        EXPECT_EQ(spans(c.centre), (std::vector<std::pair<std::int64_t, std::int64_t>>{{10, 20}})) << "split " << split;
        // One point before the split's start: not wholly inside it.
        const std::vector<Bookmark> before{bm(o - 1, o + 20)};
        if (o > 0) {
            EXPECT_FALSE(mag_wizard_bookmark_clouds(before, cats, split, 1000, 1000).split_has_bookmark);
        }
    }
}

TEST(MagWizardClouds, BookmarksOfTheSplitInCentreAndRight) {
    // Split 3 of E = 1000 covers 1000 … 1999.
    auto cats = all_on();
    cats[2] = false;  // category C switched off in the 3D view
    const std::vector<Bookmark> table{
        bm(900, 1100),                 // straddles the start: before f
        bm(1100, 1200, 0, 1, 1),       // f, chosen
        bm(1300, 1350, 1, 0, 1),       // disabled: neither cloud
        bm(1400, 1450, 2, 1, 1),       // switched-off category: neither cloud
        bm(1500, 1600, 1),             // centre only
        bm(1900, 2100, 0, 1, 1),       // l: stops past the end, cut at the split's end
        bm(2200, 2300, 0, 1, 1),       // after l
    };
    const BookmarkClouds c = mag_wizard_bookmark_clouds(table, cats, 3, 1000, 1000);
    ASSERT_TRUE(c.split_has_bookmark);
    using Spans = std::vector<std::pair<std::int64_t, std::int64_t>>;
    EXPECT_EQ(spans(c.centre), (Spans{{100, 200}, {500, 600}, {900, 999}}));
    EXPECT_EQ(spans(c.right), (Spans{{100, 200}, {900, 999}}));
    EXPECT_FLOAT_EQ(c.right[0].colour[0], 0.1f);

    // The split holding fewer points than E: the stretch is cut at its last point.
    const BookmarkClouds short_split = mag_wizard_bookmark_clouds(table, cats, 3, 1000, 950);
    EXPECT_EQ(spans(short_split.centre).back(), (std::pair<std::int64_t, std::int64_t>{900, 949}));

    // Without a bookmark wholly inside the split only the left cloud is drawn.
    const std::vector<Bookmark> outside{bm(900, 1100), bm(1900, 2100)};
    const BookmarkClouds none = mag_wizard_bookmark_clouds(outside, cats, 3, 1000, 1000);
    EXPECT_FALSE(none.split_has_bookmark);
    EXPECT_TRUE(none.centre.empty());
    EXPECT_TRUE(none.right.empty());
    // No bookmarks, no split length, a category beyond the list: nothing, no crash.
    EXPECT_FALSE(mag_wizard_bookmark_clouds({}, cats, 1, 1000, 1000).split_has_bookmark);
    EXPECT_FALSE(mag_wizard_bookmark_clouds(table, cats, 3, 0, 1000).split_has_bookmark);
    const std::vector<Bookmark> odd{bm(1100, 1200, 40, 1, 1)};
    EXPECT_TRUE(mag_wizard_bookmark_clouds(odd, cats, 3, 1000, 1000).centre.empty());
}

TEST(MagWizardSquare, PointsKeptOnTheSquare) {
    // 900 x 600: 200 pixels per unit, centre (450, 300).
    struct Case {
        int mx, my;
        double x, y;
    };
    const Case cases[] = {
        {450, 300, 0, 0},
        {490, 260, 0.2, 0.2},
        {900, 300, 0.4, 0},      // right of the square: on its right edge
        {0, 0, -0.4, 0.4},       // far up left: the corner
        {450, 599, 0, -0.4},
    };
    for (const Case& c : cases) {
        const SquarePoint p = mag_wizard_chosen_point(c.mx, c.my, 900, 600);
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.mx << "," << c.my;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.mx << "," << c.my;
    }
    const SquarePoint best = mag_wizard_best_point(90, -179);
    EXPECT_NEAR(best.x, 0.2, 1e-9);
    EXPECT_NEAR(best.y, -0.4 * 179 / 180, 1e-9);
    EXPECT_NEAR(mag_wizard_best_point(400, -400).x, 0.4, 1e-12);
    EXPECT_NEAR(mag_wizard_best_point(400, -400).y, -0.4, 1e-12);
}

TEST(MagWizardFlipLine, ShownEntryPlusOneOfTheSets) {
    const std::vector<std::int32_t> list{4, 9};
    const std::string line = mag_wizard_flip_line(list, 1, 2);
    EXPECT_EQ(line, "Ctrl + mousewheel on the yellow button to flip through all selected mag spheres (10 of 2)");
    EXPECT_TRUE(mag_wizard_flip_line(list, 0, 7).ends_with("(5 of 7)"));
    // No such entry (empty list, past the end, negative): no number, no read.
    EXPECT_TRUE(mag_wizard_flip_line({}, 0, 0).ends_with("(none of 0)"));
    EXPECT_TRUE(mag_wizard_flip_line(list, 2, 2).ends_with("(none of 2)"));
    EXPECT_TRUE(mag_wizard_flip_line(list, -1, 2).ends_with("(none of 2)"));

    const std::vector<float> x{0.1f, 0.2f}, y{0.3f}, z{};
    const auto o = mag_wizard_entry_offset(x, y, z, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(o[0]), 0.2f);
    EXPECT_EQ(o[1], 0.0);  // y holds no entry 1
    EXPECT_EQ(o[2], 0.0);
    EXPECT_EQ(mag_wizard_entry_offset(x, y, z, -3)[0], 0.0);
}

TEST(BackgroundPattern, ArraysAreTheSameEveryTimeAndLeaveTheProcessGeneratorAlone) {
    std::srand(77);
    const int expected_next = std::rand();
    std::srand(77);
    const std::vector<float> a = square_field_shades(), b = square_field_shades();
    EXPECT_EQ(std::rand(), expected_next) << "the field draws from its own generator";
    ASSERT_EQ(a.size(), 400u * 400u);
    EXPECT_EQ(a, b);
    const auto [lo, hi] = std::minmax_element(a.begin(), a.end());
    EXPECT_GE(*lo, 0.005f - 1e-7f);
    EXPECT_LE(*hi, 0.5f + 1e-7f);
    EXPECT_GT(*hi - *lo, 0.4f) << "the shades vary over the field";
    EXPECT_EQ(square_field_corners().size(), 400u * 400u * 8);

    // Hexagon edges: 200 x 200 + 200 x 100 hexagons, or 100 x 100 twice turned.
    const std::vector<float> plain = hexagon_pattern_edges(false), turned = hexagon_pattern_edges(true);
    EXPECT_EQ(plain.size() / 4, 60000u * 6);
    EXPECT_EQ(turned.size() / 4, 20000u * 6);
    // The first hexagon (row −100, column −100) has its top corner at (−100 x 0.0866, −15 + 0.05).
    EXPECT_NEAR(plain[0], -100 * 2 * 0.866 * 0.05, 1e-4);
    EXPECT_NEAR(plain[1], -100 * 3 * 0.05 + 0.05, 1e-4);
    // Each edge has the hexagon's side length r.
    for (std::size_t e = 0; e < plain.size(); e += 4 * 997) {
        const double dx = plain[e + 2] - plain[e], dy = plain[e + 3] - plain[e + 1];
        EXPECT_NEAR(std::hypot(dx, dy), 0.05, 1e-3) << "edge " << e / 4;
    }
}

// The screens' buttons: hovered and pressed only while their screen is shown.
struct WizardState {
    WizardState() {
        which_3d_mag_corr_bm_selection = 0;
        which_3d_mag_synth = 0;
        which_3d_multi_mag_synth = 0;
        mag_calibration_work.end_found = false;
        mag_calibration_work.synth_sphere.clear();
    }
    ~WizardState() {
        which_3d_mag_corr_bm_selection = 0;
        which_3d_mag_synth = 0;
        which_3d_multi_mag_synth = 0;
        mag_calibration_work.end_found = false;
        mag_calibration_work.synth_sphere.clear();
    }
};

TEST(MagWizardButtons, EachHoveredOnlyWithItsScreen) {
    test::InputHarness h;
    WizardState state;
    const ControlPlace* upper = find_control_place("which_3d_mag_corr_stage2_ready");
    ASSERT_NE(upper, nullptr);
    const PixelPoint at_upper = h.pixel_of_view(0, 0.85), at_lower = h.pixel_of_view(0, 0.77);
    struct Case {
        int selection;
        bool end_found;
        int single, several;
        const char* upper;  // the flag raised over (0, 0.85); null: none
        const char* lower;  // over (0, 0.77)
    };
    const Case cases[] = {
        {0, false, 0, 0, nullptr, nullptr},
        {1, false, 0, 0, "which_3d_mag_corr_stage2_ready", nullptr},
        {1, true, 0, 0, "which_3d_mag_corr_stage3_ready", "which_3d_mag_corr_synth_ready"},
        {1, true, 1, 0, "which_3d_mag_corr_stage2_synth_ready", nullptr},
        {1, true, 0, 1, "which_3d_mag_corr_stage2_multi_synth_ready", "which_3d_mag_corr_stage2_multi_synth_cancel_ready"},
    };
    const char* all[] = {"which_3d_mag_corr_stage2_ready", "which_3d_mag_corr_stage3_ready",
                         "which_3d_mag_corr_synth_ready", "which_3d_mag_corr_stage2_synth_ready",
                         "which_3d_mag_corr_stage2_multi_synth_ready",
                         "which_3d_mag_corr_stage2_multi_synth_cancel_ready"};
    for (const Case& c : cases) {
        which_3d_mag_corr_bm_selection = c.selection;
        mag_calibration_work.end_found = c.end_found;
        which_3d_mag_synth = c.single;
        which_3d_multi_mag_synth = c.several;
        for (int k = 0; k < 2; ++k) {
            const PixelPoint p = k == 0 ? at_upper : at_lower;
            const char* want = k == 0 ? c.upper : c.lower;
            h.move(p.x, p.y);
            for (const char* name : all) {
                const bool raised = find_control_place(name)->flag.get();
                EXPECT_EQ(raised, want != nullptr && std::string_view(want) == name)
                    << name << " at " << (k == 0 ? "0.85" : "0.77") << ", flags " << c.selection << c.end_found
                    << c.single << c.several;
            }
        }
        h.move(5, 5);
    }
}

TEST(MagWizardButtons, LowerButtonOfTheEllipsoidOpensTheSyntheticSphere) {
    test::InputHarness h;
    WizardState state;
    which_3d_mag_corr_bm_selection = 1;
    mag_calibration_work.end_found = true;
    which_3d_mag_synth_scale = 1.0;
    which_3d_mag_synth_x = which_3d_mag_synth_y = which_3d_mag_synth_z = 0;
    const PixelPoint p = h.pixel_of_view(0, 0.77);
    h.click(kLeftButton, p.x, p.y);
    EXPECT_EQ(which_3d_mag_synth, 1);
    EXPECT_GT(mag_calibration_work.synth_sphere.size(), 5000u) << "the sphere built";
    EXPECT_EQ(synth_ellipsoid_points_ctr, static_cast<int>(mag_calibration_work.synth_sphere.size()));
    EXPECT_TRUE(mag_wizard_screens_now().single);
    EXPECT_FALSE(mag_wizard_screens_now().ellipsoid);
    // The several-spheres screen's lower button cancels it.
    which_3d_multi_mag_synth = 1;
    h.move(5, 5);
    h.click(kLeftButton, p.x, p.y);
    EXPECT_EQ(which_3d_multi_mag_synth, 0);
}

TEST(MagWizardButtons, WholeFileMagnetometrySentToTheSeveralSpheresScreen) {
    test::InputHarness h;
    WizardState state;
    const int dr = h.add_instance(11, 0, 0, 0.5f, true);
    ASSERT_EQ(dr, 0);
    // Six kept points in chunks of two; chunks 0 and 2 chosen; laid out along y by 0.5.
    DrWholeFileArrays a;
    a.kept = 6;
    a.chunk = 2;
    a.axis = 1;
    a.spacing = 0.5;
    a.loaded_select = {true, false, true};
    for (int p = 0; p < 6; ++p)
        a.mag.insert(a.mag.end(), {9.0f, 9.0f, 9.0f, static_cast<float>(p), 0.1f * p, -1.0f});
    const WholeMagnetometer w = whole_magnetometer_of(a);
    EXPECT_EQ(w.point_count, 6);
    EXPECT_EQ(w.chunk_count(), 3);
    EXPECT_EQ(w.selected, (std::vector<std::uint8_t>{1, 0, 1}));
    EXPECT_EQ(w.points[3 * 4], 4.0f) << "the field vector, not the laid-out one";

    dr_whole_file = a;
    defined_total_mag_dr_data = 1;
    // The row's press with its hover flag raised (the row has no place of its
    // own in the settings column yet).
    const PixelPoint at = h.pixel_of_view(-1.0, -1.0);
    which_3d_all_mag_align_push_ready = true;
    h.press(kLeftButton, at.x, at.y);
    h.release(kLeftButton, at.x, at.y);
    EXPECT_EQ(which_3d_multi_mag_synth, 1);
    EXPECT_TRUE(mag_wizard_screens_now().several);
    EXPECT_EQ(multi_sphere_work.short_list, (std::vector<std::int32_t>{0, 2}));
    ASSERT_EQ(multi_sphere_work.single.size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<float>(multi_sphere_work.single[1].x), 1.0f);
    EXPECT_FALSE(mag_calibration_work.synth_sphere.empty());
    defined_total_mag_dr_data = 0;
    dr_whole_file = DrWholeFileArrays{};
    multi_sphere_work = MultiSphereWork{};
    all_mag_loaded_select_short_list_which_3d_mag_synth_x.clear();
    all_mag_loaded_select_short_list_which_3d_mag_synth_y.clear();
    all_mag_loaded_select_short_list_which_3d_mag_synth_z.clear();
}

TEST(MagWizardButtons, AcceptingSeveralSpheresKeysTheChunksAndLoadsTheSplitAgain) {
    test::InputHarness h;
    WizardState state;
    which_3d_multi_mag_synth = 1;
    multi_sphere_work.short_list = {4, 9};
    multi_sphere_work.final_selected = 1;
    all_mag_loaded_select_short_list_which_3d_mag_synth_x = {0.5f};  // entry 1 has no centre
    all_mag_loaded_select_short_list_which_3d_mag_synth_y = {0.25f};
    all_mag_loaded_select_short_list_which_3d_mag_synth_z = {};
    all_mag_sphere_data_size = 200000;
    all_mag_offsets_complete = false;
    load_new_data = false;
    const PixelPoint p = h.pixel_of_view(0, 0.85);
    h.click(kLeftButton, p.x, p.y);
    EXPECT_EQ(which_3d_multi_mag_synth, 0);
    EXPECT_TRUE(all_mag_offsets_complete);
    // The middle of chunks 4 and 9 (no instance engaged: every point kept).
    EXPECT_EQ(all_mag_loaded_select_short_list_by_event, (std::vector<std::int32_t>{900000, 1900000}));
    EXPECT_TRUE(load_new_data);
    ASSERT_GE(h.console.size(), 4u);
    EXPECT_EQ(h.console[0], "Sphere (0) --> 0.500000 / 0.250000 / 0.000000");
    EXPECT_EQ(h.console[1], "Sphere (1) --> 0.000000 / 0.000000 / 0.000000") << "a missing centre reads 0";
    EXPECT_EQ(h.console[2], "Short list by event number --> 900000");
    load_new_data = false;
    multi_sphere_work = MultiSphereWork{};
    all_mag_loaded_select_short_list_by_event.clear();
    all_mag_loaded_select_short_list_which_3d_mag_synth_x.clear();
    all_mag_loaded_select_short_list_which_3d_mag_synth_y.clear();
    all_mag_offsets_complete = false;
}

}  // namespace
}  // namespace zark
