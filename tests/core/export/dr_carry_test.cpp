// The continuous dead-reckoning run's stretches: where the instance reckons
// in each split and which points are saved, so that consecutive splits join
// at the point handed on, with and without the inherited start.
#include <gtest/gtest.h>

#include <vector>

#include "export/export_all.h"

namespace zark {
namespace {

// A split of 8000 points (E = 8000: 25% at 2000, 75% at 6000; fixes are
// searched from 75% up to 7000) with fixes at `at`.
std::vector<std::int32_t> fixes_at(std::initializer_list<std::int64_t> at, std::int64_t points = 8000) {
    std::vector<std::int32_t> f(static_cast<std::size_t>(points), 0);
    std::int32_t n = 1;
    for (std::int64_t p : at) f[static_cast<std::size_t>(p)] = n++;
    return f;
}

TEST(DrCarry, StretchesOfEachSplit) {
    const std::vector<std::int32_t> none = fixes_at({});
    const std::vector<std::int32_t> some = fixes_at({500, 6100, 6300, 5990});
    const std::vector<std::int32_t> late = fixes_at({7500});  // within the last 1000 points: not searched
    struct Case {
        const char* name;
        bool first, inherit, end_split, last_of_recording;
        std::int64_t target, instance_start, previous_stop;
        const std::vector<std::int32_t>* fixes;
        DrCarryRange want;
    };
    const Case cases[] = {
        // First split: from the instance's start; inheriting, the right line on the first fix from 75%.
        {"first, plain: 75%", true, false, false, false, 8000, 200, 0, &some, {200, 6000, 200, 6000, 6000}},
        {"first, inherited, a fix past 75%", true, true, false, false, 8000, 200, 0, &some, {200, 6000, 200, 6100, 6100}},
        {"first, inherited, no fix: 75%", true, true, false, false, 8000, 200, 0, &none, {200, 6000, 200, 6000, 6000}},
        {"first, inherited, a fix only near the end", true, true, false, false, 8000, 0, 0, &late, {0, 6000, 0, 6000, 6000}},
        // Later splits without the inherited start: 25% to 75%, or to the end.
        {"middle", false, false, false, false, 8000, 0, 6100, &some, {2001, 6000, 2000, 6000, 6100}},
        {"the run's last split", false, false, true, false, 8000, 0, 6000, &some, {2001, 7999, 2000, 7999, 6000}},
        {"the recording's last, short", false, false, false, true, 2500, 0, 6000, &none, {2001, 2499, 2000, 2499, 6000}},
        // Inherited: from the stop before (seen from this split) to the first fix from 75%.
        {"inherited middle", false, true, false, false, 8000, 0, 6100, &some, {2101, 6100, 2100, 6100, 6100}},
        {"inherited, no fix: 75%", false, true, false, false, 8000, 0, 6100, &none, {2101, 6000, 2100, 6000, 6000}},
        {"inherited end split: the last fix", false, true, true, false, 8000, 0, 6100, &some, {2101, 6300, 2100, 6300, 6300}},
        {"inherited, the recording's last", false, true, false, true, 2500, 0, 6100, &none, {2101, 2499, 2100, 2499, 2499}},
    };
    for (const Case& c : cases) {
        DrCarryInput in;
        in.first_split = c.first;
        in.inherit = c.inherit;
        in.end_split = c.end_split;
        in.last_of_recording = c.last_of_recording;
        in.e = 8000;
        in.target = c.target;
        in.event_25 = 2000;
        in.event_75 = 6000;
        in.instance_start = c.instance_start;
        in.previous_stop = c.previous_stop;
        in.fixes = std::span<const std::int32_t>(*c.fixes).first(static_cast<std::size_t>(c.target));
        const DrCarryRange r = dr_carry_range(in);
        EXPECT_EQ(r.data_start, c.want.data_start) << c.name;
        EXPECT_EQ(r.data_stop, c.want.data_stop) << c.name;
        EXPECT_EQ(r.left, c.want.left) << c.name;
        EXPECT_EQ(r.right, c.want.right) << c.name;
        EXPECT_EQ(r.previous_stop, c.want.previous_stop) << c.name;
    }
}

// Consecutive stretches join: the point a split ends on is, seen from the next
// split (E / 2 later), the point before the next stretch's first saved point.
TEST(DrCarry, ConsecutiveStretchesJoinWithoutGapOrOverlap) {
    for (const bool inherit : {false, true}) {
        const std::vector<std::int32_t> fixes = fixes_at({6100, 6200, 6300});
        DrCarryInput in;
        in.inherit = inherit;
        in.e = 8000;
        in.target = 8000;
        in.event_25 = 2000;
        in.event_75 = 6000;
        in.fixes = fixes;
        in.first_split = true;
        DrCarryRange r = dr_carry_range(in);
        std::int64_t saved_to = r.right;  // whole-recording point, split 1 starts at 0
        std::int64_t split_start = 0;
        for (int split = 2; split <= 6; ++split) {
            split_start += 4000;
            in.first_split = false;
            in.end_split = split == 6;
            in.previous_stop = r.previous_stop;
            r = dr_carry_range(in);
            // A later split is reckoned and saved from one point past its left white line.
            EXPECT_EQ(split_start + r.left + 1, saved_to + 1) << (inherit ? "inherited" : "plain") << " split " << split;
            EXPECT_EQ(r.data_start, r.left + 1) << "the instance reckons from there, split " << split;
            saved_to = split_start + r.right;
        }
    }
}

}  // namespace
}  // namespace zark
