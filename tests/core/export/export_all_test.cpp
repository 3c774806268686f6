// The white lines the splits-list run sets before saving a split: the whole
// split, or for the alternating export the middle half, the first split from
// its start and the last to its end, so that the pieces join without overlap.
#include <gtest/gtest.h>

#include "export/export_all.h"

namespace zark {
namespace {

TEST(BatchSelection, WholeSplitsAndMiddleHalves) {
    struct Case {
        bool alternating;
        int split, origin, last;
        std::int64_t target;
        std::int64_t left, right;
    };
    // Split length 1000: 25% = 250, 75% = 750.
    const Case cases[] = {
        {false, 3, 1, 7, 1000, 0, 999},
        {false, 7, 1, 7, 300, 0, 299},   // a short last split
        {true, 1, 1, 7, 1000, 0, 750},   // the origin from its start
        {true, 2, 1, 7, 1000, 251, 750}, // a middle half, after the origin's 750
        {true, 3, 2, 7, 1000, 251, 750},
        {true, 7, 1, 7, 1000, 251, 999}, // the last split to its end
        {true, 7, 1, 7, 400, 251, 399},
    };
    for (const Case& c : cases) {
        const BatchSelection s = batch_selection(c.alternating, c.split, c.origin, c.last, c.target, 250, 750);
        EXPECT_EQ(s.left, c.left) << c.split << " of " << c.target;
        EXPECT_EQ(s.right, c.right) << c.split << " of " << c.target;
        EXPECT_FALSE(s.skip);
    }
    // A later split that ends before its 25%: skipped; the origin never is.
    EXPECT_TRUE(batch_selection(true, 7, 1, 7, 200, 250, 750).skip);
    EXPECT_TRUE(batch_selection(true, 7, 1, 7, 251, 250, 750).skip);
    EXPECT_FALSE(batch_selection(true, 7, 1, 7, 252, 250, 750).skip);
    EXPECT_FALSE(batch_selection(true, 1, 1, 7, 200, 250, 750).skip);
    EXPECT_FALSE(batch_selection(false, 7, 1, 7, 200, 250, 750).skip);
}

TEST(BatchSelection, AlternatingPiecesJoinWithoutOverlap) {
    // Split s starts at (s - 1) x 500 in the recording; each piece continues where the one before ended.
    std::int64_t next = 0;
    for (int s = 1; s <= 5; ++s) {
        const BatchSelection w = batch_selection(true, s, 1, 5, 1000, 250, 750);
        const std::int64_t start = (s - 1) * 500;
        EXPECT_EQ(start + w.left, next) << s;
        next = start + w.right + 1;
    }
    EXPECT_EQ(next, 3000);
}

}  // namespace
}  // namespace zark
