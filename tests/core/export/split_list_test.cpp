// The split list of the splits-list export: every item shape, the alternating
// items, the ends held inside the recording and the refused lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/split_list.h"

namespace zark {
namespace {

std::vector<int> marked_splits(const SplitList& l) {
    std::vector<int> out;
    for (int s = 1; s <= static_cast<int>(l.marked.size()); ++s)
        if (l.is_marked(s)) out.push_back(s);
    return out;
}

// Twelve splits, split 5 loaded; the recording long enough for every split
// to be whole, so no alternating end is lowered.
SplitListInput twelve() {
    SplitListInput in;
    in.splits = 12;
    in.current = 5;
    in.events_per_split = 1000;
    in.total_events = 6500;
    return in;
}

TEST(SplitList, ItemShapes) {
    struct Case {
        const char* text;
        std::vector<int> splits;
        bool alternating = false;
    };
    const std::vector<Case> cases = {
        {"1-3,O7-11", {1, 2, 3, 7, 9, 11}},
        {"c+2", {5, 7, 9}},
        {"4", {4}},
        {"3-6", {3, 4, 5, 6}},
        {"-3", {1, 2, 3}},
        {"10-", {10, 11, 12}},
        {"-", {1, 3, 5, 7, 9, 11}},
        {"O7", {7}},
        {"E7", {}},
        {"E8", {8}},
        {"O", {1, 3, 5, 7, 9, 11}},
        {"E", {2, 4, 6, 8, 10, 12}},
        {"o-", {1, 3, 5, 7, 9, 11}},
        {"e-", {2, 4, 6, 8, 10, 12}},
        {"E3-8", {4, 6, 8}},
        {"O-4", {1, 3}},
        {"E9-", {10, 12}},
        {"Oc-", {5, 7, 9, 11}},
        {"Ec-", {6, 8, 10, 12}},
        {"Oc-2", {5, 7, 9, 11}},  // anything after "Oc-"
        {"O-c", {1, 3, 5}},
        {"E-c", {2, 4}},
        {"O2-c", {3, 5}},
        {"E2-c", {2, 4}},
        {"Oc+1", {5, 7}},
        {"Ec+2", {6, 8}},
        {"c-7", {5, 6, 7}},
        {"c-", {5, 7, 9, 11}},
        {"-c", {1, 3, 5}},
        {"a-", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true},
        {"a2-6", {2, 3, 4, 5, 6}, true},
        {"a-3", {1, 2, 3}, true},
        {"a10-", {10, 11, 12}, true},
        {"ca-", {5, 6, 7, 8, 9, 10, 11, 12}, true},
        {"ca-7", {5, 6, 7}, true},
        {" 1 , 3 ", {1, 3}},
        {"1,,2,", {1, 2}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const SplitList l = parse_split_list(c.text, twelve());
        EXPECT_TRUE(l.syntax_ok) << c.text;
        EXPECT_EQ(marked_splits(l), c.splits) << c.text;
        EXPECT_EQ(l.alternating, c.alternating) << c.text;
        ASSERT_EQ(l.marked.size(), 12u) << c.text;
    }
}

TEST(SplitList, NumbersOutsideTheRecordingMarkOnlySplitsInIt) {
    const SplitListInput in = twelve();
    EXPECT_TRUE(marked_splits(parse_split_list("0", in)).empty());
    EXPECT_TRUE(marked_splits(parse_split_list("13", in)).empty());
    EXPECT_TRUE(marked_splits(parse_split_list("99-", in)).empty());
    EXPECT_TRUE(marked_splits(parse_split_list("99999999999999999999", in)).empty());
    EXPECT_EQ(marked_splits(parse_split_list("0-2", in)), (std::vector<int>{1, 2}));
    EXPECT_EQ(marked_splits(parse_split_list("11-40", in)), (std::vector<int>{11, 12}));
    EXPECT_EQ(marked_splits(parse_split_list("c+9", in)), (std::vector<int>{5, 7, 9, 11}));
    SplitListInput none = in;
    none.splits = 0;
    EXPECT_TRUE(parse_split_list("-", none).marked.empty());
    SplitListInput last = in;
    last.current = 12;
    EXPECT_EQ(marked_splits(parse_split_list("c+3", last)), (std::vector<int>{12}));
}

TEST(SplitList, RefusedListsMarkNothing) {
    for (const char* text : {"1;2", "1.5", "x", "c", "a", "1-2-3", "+2", "c+", "a-c", "ca2-", "3-c", "O+2", "1c",
                             "E-c-", "aO-"}) {
        const SplitList l = parse_split_list(text, twelve());
        EXPECT_FALSE(l.syntax_ok) << text;
        EXPECT_EQ(l.count(), 0) << text;
        EXPECT_FALSE(l.alternating) << text;
    }
}

TEST(SplitList, FirstAndLastMarked) {
    const SplitList l = parse_split_list("E3-8,2", twelve());
    EXPECT_EQ(l.first, 2);
    EXPECT_EQ(l.last, 8);
    EXPECT_EQ(l.count(), 4);
    const SplitList none = parse_split_list("13", twelve());
    EXPECT_EQ(none.first, 0);
    EXPECT_EQ(none.last, 0);
}

TEST(SplitList, AlternatingEndStopsBeforeAShortRemainder) {
    // 3 whole splits of 1000 and 300 points more: splits 1..7, the last whole
    // one is 5, and what follows it is less than half a split.
    SplitListInput in;
    in.splits = 7;
    in.current = 1;
    in.events_per_split = 1000;
    in.total_events = 3300;
    EXPECT_EQ(parse_split_list("a-5", in).last, 4);
    EXPECT_EQ(parse_split_list("a-", in).last, 7);  // the end is split 7, not the last whole one
    EXPECT_EQ(parse_split_list("1-5", in).last, 5);  // not alternating
    in.total_events = 3600;                          // 600 points follow: half a split or more
    EXPECT_EQ(parse_split_list("a-5", in).last, 5);
    // Three whole splits and nothing more: split 5 is the last and keeps its end.
    in.splits = 5;
    in.total_events = 3000;
    EXPECT_EQ(parse_split_list("a-", in).last, 5);
    EXPECT_EQ(parse_split_list("a-5", in).last, 5);
}

}  // namespace
}  // namespace zark
