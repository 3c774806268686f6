// The slots that are a per-point function of one channel row hold no values:
// their readers work the values out from the row. Every such value must be
// the very float a copy of the row made point by point would hold.
#include "core/state.h"
#include "orientation/state.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/view3d/trace_split_fixture.h"

namespace zark {
namespace {

using tracetest::TraceSplit;

constexpr std::int64_t kPoints = 4000;

// Values at the edges of what a row holds: the int32 extremes, around zero,
// powers of two and their neighbours (where float rounding turns), odd
// multiples of the divisors, and a spread of large and small values.
std::int32_t edge_value(std::int64_t i, int channel) {
    static const std::int32_t kEdges[] = {INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1, 0, 1, -1, 2, -2,
                                          4095, 4096, 4097, -4095, -4096, -4097, 499, 500, 501, -500, 999,
                                          1000, 1001, -1000, 99, 100, 101, -100, 16777215, 16777216, 16777217,
                                          -16777217, 33554431, 33554433, 180000, -180000, 90000, 359999, 1 << 30,
                                          -(1 << 30), 2147483000};
    constexpr std::int64_t kCount = sizeof kEdges / sizeof kEdges[0];
    if ((i + channel) % 3 != 0) return kEdges[(i * 7 + channel) % kCount];
    // A pseudo-random spread over the whole range.
    std::uint32_t x = static_cast<std::uint32_t>(i * 2654435761u + static_cast<std::uint32_t>(channel) * 40503u);
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return static_cast<std::int32_t>(x);
}

// Magnetometer rows stay clear of the int32 ends so that subtracting the
// offsets cannot overflow.
std::int32_t magnetometer_value(std::int64_t i, int channel) {
    const std::int32_t v = edge_value(i, channel);
    return v / 2;
}

bool is_magnetometer(int channel) { return (channel >= 3 && channel <= 5) || (channel >= 53 && channel <= 55); }

struct Expected {
    int slot;
    int channel;
    float divisor;
};
// Every slot copied from one channel, as the traces show it.
constexpr Expected kScaledCopies[] = {
    {0, 0, 4096},     {1, 1, 4096},     {2, 2, 4096},     {6, 14, 4096},    {7, 15, 4096},    {8, 16, 4096},
    {9, 108, 4096},   {10, 109, 4096},  {11, 110, 4096},  {12, 6, 100},     {13, 7, 1000},    {14, 32, 1000},
    {15, 9, 4096},    {16, 111, 4096},  {17, 28, 4096},   {18, 65, 4096},   {19, 57, 4096},   {20, 128, 4096},
    {21, 47, 4096},   {22, 66, 4096},   {29, 156, 1000},  {30, 82, 1000},   {31, 8, 4096},    {32, 141, 4096},
    {33, 161, 1},     {34, 38, 4096},   {42, 130, 4096},  {43, 131, 4096},  {44, 132, 4096},  {49, 171, 1000},
    {51, 158, 4096},  {52, 159, 4096},  {53, 39, 4096},   {54, 162, 4096},  {55, 170, 4096},  {56, 173, 1000},
    {57, 174, 1000},  {58, 175, 100},   {59, 176, 1000},  {60, 177, 1000},  {35, 52, 1000},
};
struct AngleSlot {
    int slot, channel, group;
};
constexpr AngleSlot kAngleSlots[] = {{23, 140, 8}, {24, 67, 8}, {25, 61, 9}, {26, 68, 9}, {27, 133, 10}, {28, 69, 10}};

class TraceSlotForms : public ::testing::Test {
protected:
    TraceSlotForms() : split_(kPoints) {
        for (int c = 0; c < kNumberOfChannels; ++c) {
            if (is_magnetometer(c)) split_.fill(c, [c](std::int64_t i) { return magnetometer_value(i, c); });
            else split_.fill(c, [c](std::int64_t i) { return edge_value(i, c); });
        }
        magxoff = -12345;
        magyoff = 54321;
        magzoff = 7;
        transfer_graph_data_to_double();
    }
    ~TraceSlotForms() override {
        magxoff = magyoff = magzoff = 0;
        for (int g : {8, 9, 10}) trace_group_row(g)[25] = 0;
    }

    // Every value of the slot, through each way a reader takes it, equals the
    // reference bit for bit.
    template <class Reference>
    static void expect_values(int slot, Reference reference) {
        SCOPED_TRACE(slot);
        const TraceSlotValues values = trace_slot_values(slot);
        ASSERT_EQ(values.size(), static_cast<std::size_t>(kPoints));
        std::int64_t mismatches = 0;
        values.visit([&](const auto& v) {
            for (std::int64_t i = 0; i < kPoints; ++i) {
                const std::uint32_t want = std::bit_cast<std::uint32_t>(reference(i));
                const std::uint32_t got = std::bit_cast<std::uint32_t>(value_or_zero(v, i));
                const std::uint32_t one = std::bit_cast<std::uint32_t>(trace_slot_value(slot, i));
                const std::uint32_t indexed = std::bit_cast<std::uint32_t>(values[static_cast<std::size_t>(i)]);
                if (got != want || one != want || indexed != want) {
                    if (++mismatches <= 5) ADD_FAILURE() << "point " << i << ": " << reference(i) << " read as " << value_or_zero(v, i);
                }
            }
            EXPECT_EQ(value_or_zero(v, -1), 0.0f);
            EXPECT_EQ(value_or_zero(v, kPoints), 0.0f);
        });
        EXPECT_EQ(mismatches, 0);
    }

    TraceSplit split_;
};

TEST_F(TraceSlotForms, ScaledCopiesAreTheRowsFloatsBitForBit) {
    for (const Expected& e : kScaledCopies) {
        const std::int32_t* row = std::as_const(graph_data).row(e.channel);
        expect_values(e.slot, [&](std::int64_t i) { return static_cast<float>(row[i]) / e.divisor; });
        EXPECT_TRUE(trace_slot_values(e.slot).held().empty()) << e.slot;  // nothing held
    }
}

TEST_F(TraceSlotForms, MagnetometryLessTheOffsetsTakenAtTheFill) {
    struct Axis {
        int slot, channel;
        std::int32_t offset;
    };
    const auto check = [](std::int32_t x, std::int32_t y, std::int32_t z) {
        const Axis axes[] = {{3, 3, x}, {4, 4, y}, {5, 5, z}, {36, 53, x}, {37, 54, y}, {38, 55, z}};
        for (const Axis& a : axes) {
            const std::int32_t* row = std::as_const(graph_data).row(a.channel);
            expect_values(a.slot, [&](std::int64_t i) { return static_cast<float>(row[i] - a.offset) / 4096.0f; });
        }
    };
    check(-12345, 54321, 7);
    // New offsets reach the slots when the magnetometry is refreshed, not before.
    magxoff = 300;
    magyoff = -300;
    magzoff = 0;
    check(-12345, 54321, 7);
    transfer_graph_data_to_double_mag();
    check(300, -300, 0);
}

TEST_F(TraceSlotForms, AnglesAsAFractionOfATurnOrAsTheirCosine) {
    constexpr float kPi = 3.14159265358979f;
    for (bool cosine : {false, true}) {
        SCOPED_TRACE(cosine);
        for (int g : {8, 9, 10}) trace_group_row(g)[25] = cosine ? 1.0f : 0.0f;
        transfer_graph_data_to_double_pitch();
        transfer_graph_data_to_double_roll();
        transfer_graph_data_to_double_heading();
        for (const AngleSlot& a : kAngleSlots) {
            const std::int32_t* row = std::as_const(graph_data).row(a.channel);
            expect_values(a.slot, [&](std::int64_t i) {
                const float degrees = static_cast<float>(row[i]) / 500.0f;
                return cosine ? std::cos(degrees * kPi / 180.0f) : degrees / 360.0f;
            });
            // The cosine costs a cos per point: it is held.
            EXPECT_EQ(trace_slot_values(a.slot).held().empty(), !cosine) << a.slot;
        }
    }
}

// The bytes counted are those held: the slots worked out from their rows add
// none, a slot holding values adds its floats, and a slot that stops holding
// values (an angle back from its cosine form) gives its memory back.
TEST_F(TraceSlotForms, OnlyHeldValuesCountAsBufferBytes) {
    const std::size_t start = trace_buffer_bytes();
    for (const Expected& e : kScaledCopies) trace_slot_values(e.slot);
    for (int slot : {3, 4, 5, 23, 24}) trace_slot_values(slot);
    EXPECT_EQ(trace_buffer_bytes(), start);
    trace_slot_values(45);
    EXPECT_EQ(trace_buffer_bytes(), start + kPoints * sizeof(float));
    trace_group_row(8)[25] = 1;
    transfer_graph_data_to_double_pitch();
    trace_slot_values(23);
    EXPECT_EQ(trace_buffer_bytes(), start + 2 * kPoints * sizeof(float));
    trace_group_row(8)[25] = 0;
    transfer_graph_data_to_double_pitch();
    trace_slot_values(23);
    EXPECT_EQ(trace_buffer_bytes(), start + kPoints * sizeof(float));
}

}  // namespace
}  // namespace zark
