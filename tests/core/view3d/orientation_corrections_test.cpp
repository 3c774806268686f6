// Orientation corrections applied to one Marked Event value of a small split.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/channel_matrix.h"
#include "view3d/orientation_corrections.h"

namespace zark {
namespace {

// 100 points, the split at the start of the recording; points 10 … 19 carry
// Marked Event 2; acceleration (1 g, 0, 0), magnetometry (offset + 0.5 g, 0, 0).
struct CorrectionFixture {
    ChannelMatrix split;
    PagedBytes me = PagedBytes(100);
    std::vector<float> rotation = std::vector<float>(100, 0.0f);
    std::vector<std::uint8_t> rotated_value = std::vector<std::uint8_t>(100, 0);
    CorrectionFixture() {
        split.allocate(100);
        for (int i = 0; i < 100; ++i) {
            // Channel 87 holds each point's Marked Event value, which is 2 on points 10 … 19, the
            // points the correction selects.
            split.set(87, i, (i >= 10 && i < 20) ? 2 : 0);
            // Channel 49 is acceleration x at 4096, and channel 50 is left at 0.
            split.set(49, i, 4096);
            // Magnetometer x is its offset 100 plus 2048, while y and z equal their offsets -50
            // and 7, so only x lies off the offset point.
            split.set(134, i, 100 + 2048);
            split.set(135, i, -50);
            split.set(136, i, 7);
        }
    }
    // The whole-recording arrays are the fixture's own members, so the tests read back what the
    // call stored. The magnetometer offsets match channels 134 … 136.
    CorrectionTarget target() {
        CorrectionTarget t;
        t.marked_events_whole = &me;
        t.rotation_whole = rotation;
        t.rotation_value_whole = rotated_value;
        t.split = &split;
        t.split_first = 0;
        t.split_points = 100;
        t.mag_offset[0] = 100;
        t.mag_offset[1] = -50;
        t.mag_offset[2] = 7;
        return t;
    }
};

TEST(OrientationCorrectionApply, QuarterTurnOfYawOnTheMarkedPointsOnly) {
    CorrectionFixture f;
    // The call takes value 2, definition 0 and a yaw of 90. The stored mark is the definition plus
    // one, so 1.0 here, and 2.0 for definition 1 in a later test.
    const CorrectionOutcome out = apply_orientation_correction_to_value(f.target(), 2, 0, {0, 0, 90});
    ASSERT_TRUE(out.applied);
    EXPECT_EQ(out.rotated, 10);
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        const bool marked = i >= 10 && i < 20;
        EXPECT_EQ(f.me[static_cast<std::size_t>(i)], marked ? 2 : 0) << "the split's Marked Events are stored";
        EXPECT_EQ(f.rotation[static_cast<std::size_t>(i)], marked ? 1.0f : 0.0f) << "definition 1, whole";
        EXPECT_EQ(f.rotated_value[static_cast<std::size_t>(i)], marked ? 2 : 0);
        if (marked) {
            // A yaw of 90 moves the 4096 of x onto y. The sign is not checked, so only magnitudes
            // within 1 are compared.
            EXPECT_LE(std::abs(f.split.at(49, i)), 1);
            EXPECT_LE(std::abs(std::abs(f.split.at(50, i)) - 4096), 1) << "x turns onto y";
            EXPECT_EQ(f.split.at(50, i), f.split.at(1, i)) << "the copy in channel 1";
            // Magnetometry turns about its offsets, which are added back.
            EXPECT_LE(std::abs(f.split.at(134, i) - 100), 1);
            // The offset is removed first, so 2148 - 100 = 2048 turns onto y and -50 is added
            // back, giving |y + 50| = 2048.
            EXPECT_LE(std::abs(std::abs(f.split.at(135, i) + 50) - 2048), 1);
            EXPECT_EQ(f.split.at(136, i), 7);
            EXPECT_EQ(f.split.at(135, i), f.split.at(4, i));
        } else {
            EXPECT_EQ(f.split.at(49, i), 4096);
            EXPECT_EQ(f.split.at(50, i), 0);
            EXPECT_EQ(f.split.at(134, i), 2148);
        }
    }
}

TEST(OrientationCorrectionApply, AValueAlreadyRotatedIsRefusedAndNothingTurns) {
    CorrectionFixture f;
    f.rotation[15] = 3;
    f.rotation[17] = 1;
    // Points 15 and 17 already hold marks, and 17 is the conflict reported. The whole call is
    // refused, so no point turns and rotation[10] stays 0.
    const CorrectionOutcome out = apply_orientation_correction_to_value(f.target(), 2, 0, {90, 0, 0});
    EXPECT_FALSE(out.applied);
    EXPECT_EQ(out.conflict_at, 17);
    EXPECT_EQ(out.message,
              "At least one conflict of rotation at (total) event number 17 - rotation already set for this event. "
              "No rotations applied at this time");
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(f.split.at(49, i), 4096);
        EXPECT_EQ(f.split.at(50, i), 0);
    }
    EXPECT_EQ(f.rotation[10], 0.0f);
}

TEST(OrientationCorrectionApply, ASplitLaterInTheRecordingStaysInsideTheArrays) {
    CorrectionFixture f;
    CorrectionTarget t = f.target();
    // Split point i maps to whole point 60 + i, so marked points 10 … 19 land on 70 … 79, while
    // split points 40 … 99 fall past the 100-point arrays.
    t.split_first = 60;  // the split runs past the recording's end: those points are skipped
    const CorrectionOutcome out = apply_orientation_correction_to_value(t, 2, 1, {0, 0, 0});
    ASSERT_TRUE(out.applied);
    EXPECT_EQ(f.me[70], 2);
    EXPECT_EQ(f.rotation[70], 2.0f);
    EXPECT_EQ(out.rotated, 10);
    EXPECT_EQ(f.split.at(49, 10), 4096) << "a zero rotation leaves the values";
}

TEST(OrientationCorrectionUndo, OneDefinitionOrAll) {
    std::vector<float> marks = {0, 1, 2, 1, 3};
    // Removing a definition clears the marks equal to it plus one. The result tells whether any
    // mark is left, and definition -1 clears every mark.
    EXPECT_TRUE(remove_orientation_corrections(marks, 0));
    EXPECT_EQ(marks, (std::vector<float>{0, 0, 2, 0, 3}));
    EXPECT_TRUE(remove_orientation_corrections(marks, 1));
    EXPECT_EQ(marks, (std::vector<float>{0, 0, 0, 0, 3}));
    EXPECT_FALSE(remove_orientation_corrections(marks, 2)) << "nothing remains";
    marks = {4, 0, 7};
    EXPECT_FALSE(remove_orientation_corrections(marks, -1));
    EXPECT_EQ(marks, (std::vector<float>{0, 0, 0}));
}

TEST(FlywireStore, VectorsTurnAndKeepTheirOwnLength) {
    const std::vector<float> one = {1, 0, 0, 0, 1, 0};
    const std::vector<float> two = {0, 0, 1};
    // A 90 turn in the first angle moves x onto y and y onto x, checked in magnitude for each
    // three-float vector.
    const std::vector<float> turned = rotate_flywire_vectors(one, {90, 0, 0});
    ASSERT_EQ(turned.size(), one.size());
    EXPECT_NEAR(turned[0], 0, 1e-6);
    EXPECT_NEAR(std::abs(turned[1]), 1, 1e-6);
    EXPECT_NEAR(std::abs(turned[3]), 1, 1e-6) << "y turns onto x";
    EXPECT_NEAR(turned[2], 0, 1e-6);
    EXPECT_EQ(rotate_flywire_vectors(two, {90, 0, 0}).size(), 3u) << "sized from its own source";
    // Four floats hold one whole vector and one stray value. The output keeps the input's size,
    // turns the whole vector and leaves the stray slot at 0.
    const std::vector<float> same = rotate_flywire_vectors(std::vector<float>{0.25f, -0.5f, 1, 7}, {0, 0, 0});
    ASSERT_EQ(same.size(), 4u);
    EXPECT_FLOAT_EQ(same[1], -0.5f);
    EXPECT_EQ(same[3], 0.0f) << "a partial vector stays zero";
}

}  // namespace
}  // namespace zark
