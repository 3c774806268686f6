// The small rules of the update block's reactions, case by case.
#include <gtest/gtest.h>

#include <cmath>

#include "loop/update_rules.h"
#include "settings/tdo_file.h"

namespace zark {
namespace {

// Positions 1 to 3 give the fine steps 0.1, 0.2 and 0.5; from 4 on the text is the position less
// 3, so 4 shows "1" and 103 shows "100".
TEST(UpdateRules, ResolutionTextOfAPosition) {
    const std::pair<int, const char*> cases[] = {{1, "0.1"}, {2, "0.2"}, {3, "0.5"}, {4, "1"}, {5, "2"}, {103, "100"}};
    for (const auto& [position, text] : cases) EXPECT_EQ(resolution_text_for_position(position), text) << position;
}

TEST(UpdateRules, ResolutionPositionOfATypedText) {
    struct Case {
        const char* typed;
        int position;
        const char* box;
    };
    // Unreadable, negative or unlisted small text such as "0.3" falls back to position 4 and "1";
    // "2.7" takes position 5 yet keeps its own text; anything past the top, "5000" or "1e9", is
    // held at position 3000, shown as "2997".
    const Case cases[] = {{"0.1", 1, "0.1"}, {"0.2", 2, "0.2"},  {"0.5", 3, "0.5"},       {"0.3", 4, "1"},
                          {"abc", 4, "1"},   {"", 4, "1"},       {"-2", 4, "1"},          {"1", 4, "1"},
                          {"2.7", 5, "2.7"}, {"97", 100, "97"},  {"5000", 3000, "2997"}, {"1e9", 3000, "2997"}};
    for (const Case& c : cases) {
        const ResolutionSetting r = resolution_position_from_text(c.typed);
        EXPECT_EQ(r.position, c.position) << c.typed;
        EXPECT_EQ(r.text, c.box) << c.typed;
        // What the box then shows leads back to the same position.
        EXPECT_EQ(resolution_position_from_text(r.text).position, r.position) << c.typed;
    }
}

TEST(UpdateRules, TransparencyIsHeldToSixty) {
    struct Case {
        const char* typed;
        int value;
        const char* box;
        double opacity;
    };
    // Opacity is one less the value in hundredths, so 30 gives 0.7 and the cap of 60 gives 0.4;
    // negative, unreadable and fractional text all give 0 and full opacity.
    const Case cases[] = {{"75", 60, "60", 0.4}, {"60", 60, "60", 0.4}, {"30", 30, "30", 0.7},
                          {"0", 0, "0", 1.0},    {"-5", 0, "0", 1.0},   {"abc", 0, "0", 1.0},
                          {"2.5", 0, "0", 1.0}};
    for (const Case& c : cases) {
        const Transparency t = transparency_from_text(c.typed);
        EXPECT_EQ(t.value, c.value) << c.typed;
        EXPECT_EQ(t.text, c.box) << c.typed;
        EXPECT_DOUBLE_EQ(t.opacity, c.opacity) << c.typed;
    }
}

TEST(UpdateRules, AccelerometerOffsetBoxesAndSliders) {
    struct Case {
        const char* typed;
        int position;
    };
    // The slider counts 1000 steps per g around the centre 250, so 0.1 g sits at 350 and ±0.25 g
    // at the ends; 0.2501 and unreadable text go back to 250, and 0.0004 rounds to 250 while
    // 0.0006 reaches 251.
    const Case cases[] = {{"0.1", 350}, {"0.3", 250},   {"-0.1", 150}, {"0.25", 500}, {"-0.25", 0},
                          {"0.2501", 250}, {"x", 250}, {"", 250},     {"0.0004", 250}, {"0.0006", 251}};
    for (const Case& c : cases)
        EXPECT_EQ(acc_offset_slider_position(acc_offset_from_text(c.typed)), c.position) << c.typed;
    // Each of these positions survives the trip to g and back unchanged.
    for (const int position : {0, 150, 250, 350, 500})
        EXPECT_EQ(acc_offset_slider_position(offset_g_from_position(position)), position);
    EXPECT_DOUBLE_EQ(offset_g_from_position(350), 0.1);
}

TEST(UpdateRules, TwoVectorsAndTheAngleBetweenThem) {
    // Each check works on unit vectors, so x, y and z here are the three axes.
    const auto x = two_vec_direction(0, 0);
    const auto y = two_vec_direction(90, 0);
    const auto z = two_vec_direction(90, 90);
    EXPECT_NEAR(x[0], 1, 1e-12);
    EXPECT_NEAR(y[1], 1, 1e-12);
    EXPECT_NEAR(y[0], 0, 1e-12);
    EXPECT_NEAR(z[2], 1, 1e-12);
    EXPECT_NEAR(angle_between_degrees(x, y), 90, 1e-9);
    EXPECT_NEAR(angle_between_degrees(y, z), 90, 1e-9);
    EXPECT_NEAR(angle_between_degrees(two_vec_direction(30, 0), two_vec_direction(75, 0)), 45, 1e-9);
    // Equal and opposite vectors stay inside acos's domain despite rounding.
    const auto v = two_vec_direction(33.3, 71.1);
    // The same vector gives exactly 0, and a zero-length vector also gives 0 rather than an
    // undefined angle.
    EXPECT_EQ(angle_between_degrees(v, v), 0.0);
    EXPECT_NEAR(angle_between_degrees(v, {-v[0], -v[1], -v[2]}), 180, 1e-9);
    EXPECT_EQ(angle_between_degrees(v, {0, 0, 0}), 0.0);
}

TEST(UpdateRules, LineThickness) {
    // Anything under 1 or not a whole number falls back to 1, and the box then shows that value.
    const std::pair<const char*, int> cases[] = {{"3", 3}, {"1", 1}, {"0", 1}, {"-4", 1}, {"abc", 1}, {"2.5", 1}};
    for (const auto& [typed, value] : cases) {
        const Thickness t = line_thickness_from_text(typed);
        EXPECT_EQ(t.value, value) << typed;
        EXPECT_EQ(t.text, std::to_string(value)) << typed;
    }
}

}  // namespace
}  // namespace zark
