// The GPS plate: its table scrolls over the fixes (fewer than a table's rows
// included), its map puts each fix where the turn, magnification and shift
// say (a track of one place in the middle, not nowhere), clicks become the
// codes and actions of the plate, and "Update/remove selected" keeps exactly
// the enabled fixes with their steps measured again.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "gps/fixes.h"
#include "gps/plate.h"
#include "gps/state.h"

namespace zark {
namespace {

// `n` fixes along a diagonal (0.001 degrees apart), a fix every 10 s.
GpsFixes diagonal(int n, double step = 0.001) {
    GpsFixes f;
    f.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        f.longitude[k] = 10.0 + step * i;
        f.latitude[k] = 50.0 + step * i;
        f.altitude[k] = 100 + i;
        f.day[k] = 5, f.month[k] = 8, f.year[k] = 2016;
        f.accum_time[k] = 32703 + 10.0 * i;
        f.time_diff[k] = i == 0 ? 0.0 : 10.0;
    }
    f.file_counts = {n};
    f.slab = n;
    compute_track_geometry(f);
    return f;
}

// Plate places relative to the centre of a default 1040 x 560 plate.
constexpr int kCx = 520, kCy = 280;

bool any_of_colour_in(const cv::Mat& m, cv::Rect r, bool (*match)(cv::Vec3b)) {
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (match(m.at<cv::Vec3b>(y, x))) return true;
    return false;
}
bool greenish(cv::Vec3b c) { return c[1] > 120 && c[1] > c[0] + 60 && c[1] > c[2] + 60; }
bool reddish(cv::Vec3b c) { return c[2] > 150 && c[2] > c[1] + 80 && c[2] > c[0] + 80; }

TEST(GpsPlate, TableStartsWhereTheScrollBarSaysAndFewFixesNeverScroll) {
    struct Case {
        int select_pos, fixes, first;
    };
    const Case cases[] = {
        {kCy - 220, 100, 0},   // bar at its top
        {kCy + 220, 100, 62},  // at its bottom: the last 38 fixes
        {kCy, 100, 31},        // half way
        {kCy + 400, 100, 62},  // below the bar: held at the end
        {kCy - 400, 100, 0},
        {kCy + 220, 38, 0},    // exactly a table: nothing to scroll
        {kCy + 220, 5, 0},     // fewer fixes than rows: never a negative row
        {kCy + 220, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gps_plate_first_row(c.select_pos, 560, c.fixes), c.first) << c.select_pos << " over " << c.fixes;
}

TEST(GpsPlate, FewerFixesThanRowsFillOnlyTheirRows) {
    GpsFixes f = diagonal(5);
    GpsPlate p;
    p.select_pos = kCy + 220;
    const cv::Mat m = draw_gps_plate(f, 5, p);
    ASSERT_EQ(m.cols, 1040);
    ASSERT_EQ(m.rows, 560);
    EXPECT_EQ(p.coord_ctr, 0);
    // Row 1 (fix 1) has green text in its counter cell; row 6 has none.
    EXPECT_TRUE(any_of_colour_in(m, cv::Rect(kCx - 490, kCy - 220, 60, 11), greenish));
    EXPECT_FALSE(any_of_colour_in(m, cv::Rect(kCx - 495, kCy - 220 + 6 * 11, 440, 11 * 32), greenish));
    // A count above the fixes held is held to them.
    EXPECT_NO_THROW(draw_gps_plate(f, 500, p));
}

TEST(GpsPlate, MapPlacesFixesAndATrackOfOnePlaceSitsInTheMiddle) {
    // Every fix at one place: no range at all.
    GpsFixes still = diagonal(3, 0.0);
    GpsPlate p;
    const cv::Mat m = draw_gps_plate(still, 3, p);
    // The map's middle is (260, 0) from the plate's centre; the listed fixes are green there.
    EXPECT_TRUE(any_of_colour_in(m, cv::Rect(kCx + 259, kCy - 1, 3, 3), greenish));

    // A diagonal: the ends sit on the map's edges, so fix 2 is 0.4 of the
    // span left of and below the middle (46 pixels from the lower left
    // corner), fix 10 as far up and right.
    GpsFixes f = diagonal(11);
    const cv::Mat d = draw_gps_plate(f, 11, p);
    const cv::Rect second(kCx + 30 + 46 - 1, kCy - 230 + 414 - 1, 3, 3), tenth(kCx + 30 + 414 - 1, kCy - 230 + 46 - 1, 3, 3);
    EXPECT_TRUE(any_of_colour_in(d, second, greenish));
    EXPECT_TRUE(any_of_colour_in(d, tenth, greenish));
    // Turned by a half turn they swap places; a quarter turn puts fix 10 at the lower right.
    p.rotation = 3.14159265358979;
    const cv::Mat turned = draw_gps_plate(f, 11, p);
    EXPECT_TRUE(any_of_colour_in(turned, tenth, greenish));
    EXPECT_TRUE(any_of_colour_in(turned, second, greenish));
    p.rotation = 3.14159265358979 / 2;
    const cv::Mat quarter = draw_gps_plate(f, 11, p);
    EXPECT_TRUE(any_of_colour_in(quarter, cv::Rect(kCx + 30 + 414 - 1, kCy - 230 + 414 - 1, 3, 3), greenish));
    EXPECT_FALSE(any_of_colour_in(quarter, tenth, greenish));
    // A disabled fix is a red cross.
    p.rotation = 0;
    f.enabled[5] = 0;
    const cv::Mat crossed = draw_gps_plate(f, 11, p);
    EXPECT_TRUE(any_of_colour_in(crossed, cv::Rect(kCx + 250, kCy - 10, 21, 21), reddish));
    EXPECT_FALSE(any_of_colour_in(d, cv::Rect(kCx + 250, kCy - 10, 21, 21), reddish));
    // "Show selected removed": the disabled fix is not drawn at all.
    p.remove_points = true;
    const cv::Mat removed = draw_gps_plate(f, 11, p);
    EXPECT_FALSE(any_of_colour_in(removed, cv::Rect(kCx + 250, kCy - 10, 21, 21), reddish));
}

TEST(GpsPlate, ClicksBecomeTheirCodes) {
    struct Case {
        const char* where;
        int dx, dy;
        PlateButton button;
        bool ctrl, shift;
        int code;
    };
    const Case cases[] = {
        {"Close", 470, 248, PlateButton::left, false, false, 30},
        {"Save GPS", 200, 248, PlateButton::left, false, false, 30},
        {"scroll bar", -25, 100, PlateButton::left, false, false, 30},
        {"map's offset pad", 265, 5, PlateButton::left, false, false, 31},
        {"map away from the pad", 100, 100, PlateButton::left, false, false, 0},
        {"map with Ctrl", 100, 100, PlateButton::left, true, false, 32},
        {"table row", -300, -200, PlateButton::left, false, false, 33},
        {"table row, right", -300, -200, PlateButton::right, false, false, 34},
        {"map, right", 100, -100, PlateButton::right, false, false, 35},
        {"middle anywhere", 0, 0, PlateButton::middle, false, false, 36},
        {"table row, Shift right", -300, -150, PlateButton::right, false, true, 37},
        {"table row, Shift left", -300, -150, PlateButton::left, false, true, 38},
        {"background", 0, -250, PlateButton::left, false, false, 0},
        {"background, right", 0, -250, PlateButton::right, false, false, 0},
    };
    GpsPlate p;
    for (const Case& c : cases)
        EXPECT_EQ(gps_plate_click_code(p, kCx + c.dx, kCy + c.dy, c.button, c.ctrl, c.shift), c.code) << c.where;
}

TEST(GpsPlate, ClickActionsChangeThePlateAndTheMarks) {
    GpsFixes f = diagonal(50);
    GpsPlate p;
    draw_gps_plate(f, 50, p);
    const auto click = [&](int code, int dx, int dy) { return gps_plate_click(p, f, 50, code, kCx + dx, kCy + dy); };
    const auto row_y = [](int row) { return -220 + row * 11 + 5; };

    // Buttons.
    EXPECT_EQ(click(30, 470, 248), GpsPlateAction::close);
    EXPECT_EQ(click(30, 200, 248), GpsPlateAction::save);
    EXPECT_EQ(click(30, -300, 248), GpsPlateAction::resync);
    EXPECT_EQ(click(30, 100, 248), GpsPlateAction::update_remove);
    EXPECT_EQ(click(30, 300, 248), GpsPlateAction::link_extremes);
    EXPECT_EQ(click(30, -100, 248), GpsPlateAction::none);
    EXPECT_TRUE(p.join_up_lines);
    EXPECT_EQ(click(30, -400, 248), GpsPlateAction::none);
    EXPECT_TRUE(p.remove_points);
    EXPECT_EQ(click(36, 0, 0), GpsPlateAction::stop_drawing);
    // The scroll bar, the map's offset, magnification and turn.
    click(30, -25, 110);
    EXPECT_EQ(p.select_pos, kCy + 110);
    click(31, 262, -3);
    EXPECT_EQ(p.x_offset, 64);
    EXPECT_EQ(p.y_offset, -96);
    click(32, 80, 0);
    EXPECT_EQ(p.mag, 50);
    click(35, 100, 115);
    EXPECT_NEAR(p.rotation, 1.57, 1e-12);

    // Rows: toggle 2, then Shift-toggle 2 … 5 flips each of them; select.
    p.select_pos = kCy - 220;
    draw_gps_plate(f, 50, p);
    click(34, -300, row_y(2));
    EXPECT_EQ(f.enabled[2], 0);
    EXPECT_EQ(p.last_toggle, 2);
    click(37, -300, row_y(5));
    EXPECT_EQ((std::vector<int>(f.enabled.begin(), f.enabled.begin() + 7)), (std::vector<int>{1, 1, 1, 0, 0, 0, 1}));
    EXPECT_EQ(p.last_toggle, 5);
    click(33, -300, row_y(9));
    click(38, -300, row_y(7));
    std::vector<int> selected(f.selected.begin(), f.selected.begin() + 11);
    EXPECT_EQ(selected, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 0}));
    click(33, -300, row_y(1));
    EXPECT_EQ(std::count(f.selected.begin(), f.selected.end(), 1), 1);
    EXPECT_EQ(f.selected[1], 1);
    // A click below the last row of a short table touches nothing.
    GpsFixes few = diagonal(3);
    GpsPlate q;
    draw_gps_plate(few, 3, q);
    EXPECT_EQ(gps_plate_click(q, few, 3, 34, kCx - 300, kCy + row_y(10)), GpsPlateAction::none);
    EXPECT_EQ((std::vector<int>(few.enabled.begin(), few.enabled.end())), (std::vector<int>{1, 1, 1}));
    // "Clear selected" enables every fix again.
    click(30, -200, 248);
    EXPECT_EQ(std::count(f.enabled.begin(), f.enabled.end(), 0), 0);
}

TEST(GpsPlate, UpdateRemoveKeepsTheEnabledFixesAndMeasuresThemAgain) {
    GpsFixes f = diagonal(6);
    f.records.assign(6, {});
    for (std::size_t i = 0; i < 6; ++i) f.records[i][0] = static_cast<std::uint8_t>('0' + i);
    EXPECT_FALSE(gps_remove_disabled_fixes(f)) << "nothing disabled";
    f.enabled[1] = 0;
    f.enabled[2] = 0;
    f.enabled[5] = 0;
    ASSERT_TRUE(gps_remove_disabled_fixes(f));
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f.first_file_count(), 3);
    EXPECT_EQ(f.longitude, (std::vector<double>{10.0, 10.003, 10.004}));
    EXPECT_EQ(f.altitude, (std::vector<double>{100, 103, 104}));
    // Time steps: fix 3 stands for the three steps since fix 0.
    EXPECT_EQ(f.time_diff, (std::vector<double>{0, 30, 10}));
    EXPECT_NEAR(f.dist[0], gps_step_distance_km(10.0, 50.0, 10.003, 50.003), 1e-12);
    EXPECT_NEAR(f.dist[1], gps_step_distance_km(10.003, 50.003, 10.004, 50.004), 1e-12);
    EXPECT_EQ(f.dist[2], 0.0);
    ASSERT_TRUE(f.from_records());
    EXPECT_EQ(f.records[1][0], '3');
    EXPECT_EQ(std::count(f.enabled.begin(), f.enabled.end(), 1), 3);

    // Several files share slabs: nothing is removed.
    GpsFixes two = diagonal(4);
    two.file_counts = {2, 2};
    two.slab = 2;
    two.enabled[0] = 0;
    EXPECT_FALSE(gps_remove_disabled_fixes(two));
    EXPECT_EQ(two.size(), 4u);
}

TEST(GpsPlate, SizeBoxesFallBackTo100) {
    struct Case {
        const char* text;
        int size;
    };
    for (const Case& c : {Case{"1040", 1040}, Case{"560", 560}, Case{"", 100}, Case{"abc", 100}, Case{"-5", 100},
                          Case{"0", 100}, Case{"99999999", 100}})
        EXPECT_EQ(gps_plate_dimension(c.text), c.size) << c.text;
}

}  // namespace
}  // namespace zark
