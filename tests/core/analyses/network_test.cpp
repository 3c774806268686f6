/*
 * Exercises the network analysis. The pick helper maps a 15-bit generator value into a count.
 * generate builds a seeded point cloud in which each point holds a row of link slots, and point
 * i's slot k sits at i times the requested links plus k. The tests also cover the text parsers
 * behind its boxes, capture and recolour for overlays cut from a float block, and find_val_line
 * reading places in a split.
 */
#include "analyses/network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/channel_matrix.h"

namespace zark::network {
namespace {

// Generator values run from 0 to 32767, and the counts straddle 32768, so every pick is checked to
// stay inside [0, n) for counts below, at and above the generator's own range.
TEST(NetworkPick, AlwaysBelowTheCount) {
    for (int n : {1, 2, 3, 1000, 32767, 32768, 32769, 100000})
        for (int r : {0, 1, 16384, 32766, 32767}) {
            EXPECT_GE(pick(r, n), 0);
            EXPECT_LT(pick(r, n), n) << r << " " << n;
        }
    // 99996 lies just under 100000, so the top generator value reaches close to the end of a count
    // larger than the generator's range.
    EXPECT_EQ(pick(32767, 100000), 99996);  // above 32,768 points every part is reached
}

TEST(NetworkGenerate, SeededRunsEndWithLinksInRange) {
    // With links at most 4, every point must get exactly that many. Above 4, each point's amount
    // falls strictly between 3 and links. The {2, 3, 100, 0} case asks for three links from only
    // two points.
    struct Case { int points, links, interdist, fails; };
    const Case cases[] = {{200, 2, 500, 100}, {200, 4, 100, 25}, {200, 5, 500, 100}, {2, 3, 100, 0},
                          {500, 33, 300, 100}, {40000, 6, 100, 5}};
    for (const Case& c : cases) {
        Random15 rng(7);
        const Network n = generate(rng, {c.points, c.links, c.interdist, c.fails});
        ASSERT_EQ(n.points, c.points);
        // Every slot a point was given ends up either made or failed, so the two totals add up to
        // the summed amounts.
        EXPECT_EQ(n.made + n.failed, [&] {
            std::int64_t t = 0;
            for (int a : n.amount) t += a;
            return t;
        }());
        for (int i = 0; i < n.points; ++i) {
            const int a = n.amount[std::size_t(i)];
            if (c.links <= 4) EXPECT_EQ(a, c.links);
            else {
                EXPECT_GT(a, 3);
                EXPECT_LT(a, c.links);
            }
            for (int k = 0; k < a; ++k) {
                // The row stride is the requested links, not the point's own amount, so a point's
                // unused slots sit at the end of its row.
                const int j = n.connections[std::size_t(i) * std::size_t(c.links) + std::size_t(k)];
                EXPECT_GE(j, 0);
                ASSERT_LT(j, c.points) << i;
            }
            EXPECT_GE(n.thresholds[std::size_t(i)], 0.0);
            EXPECT_LT(n.thresholds[std::size_t(i)], 1.0);
        }
        // One console line is expected for each failed link.
        EXPECT_EQ(n.console.size(), std::size_t(n.failed));
        for (double x : n.xyz) {
            EXPECT_GE(x, -1.0);
            EXPECT_LT(x, 1.0);
        }
    }
}

// Two generators started from the same seed must produce identical connections, weights and cycle
// text.
TEST(NetworkGenerate, SameSeedSameNetworkAndLinksWithinReach) {
    Random15 a(99), b(99);
    const Network x = generate(a, {300, 10, 500, 100});
    const Network y = generate(b, {300, 10, 500, 100});
    EXPECT_EQ(x.connections, y.connections);
    EXPECT_EQ(x.weights, y.weights);
    EXPECT_EQ(cycles_text(x), cycles_text(y));
    // A made link lies within the widest reach (0.5 x 1.2^4) and is not the point itself.
    for (int i = 0; i < x.points; ++i)
        for (int k = 0; k < x.amount[std::size_t(i)]; ++k) {
            const std::size_t place = std::size_t(i) * 10 + std::size_t(k);
            // A zero weight marks a slot that holds no made link, so only made links are measured.
            if (x.weights[place] == 0) continue;
            const int j = x.connections[place];
            EXPECT_NE(j, i);
            double d2 = 0;
            for (int c = 0; c < 3; ++c) {
                const double d = x.xyz[std::size_t(j) * 3 + std::size_t(c)] - x.xyz[std::size_t(i) * 3 + std::size_t(c)];
                d2 += d * d;
            }
            // 0.5 x 1.2^4 = 0.5 x 2.0736 = 1.0368, in the same units as xyz.
            EXPECT_LT(std::sqrt(d2), 0.5 * std::pow(1.2, 4));
        }
    EXPECT_GE(failure_share(x), 0.0);
    EXPECT_LE(failure_share(x), 1.0);
}

TEST(NetworkBoxes, TextsAndDefaults) {
    EXPECT_EQ(allowed_fails_from_text("100"), 100);
    // Text that is not a number, including an empty box, falls back to 25 allowed fails.
    EXPECT_EQ(allowed_fails_from_text("abc"), 25);
    EXPECT_EQ(allowed_fails_from_text(""), 25);
    // Colour text is a 0 to 255 channel scaled to [0, 1]: 51 / 255 = 0.2. Unreadable text gives
    // the full 1.0.
    EXPECT_DOUBLE_EQ(colour_from_text("51"), 0.2);
    EXPECT_DOUBLE_EQ(colour_from_text("x"), 1.0);
}

TEST(CaptureOverlay, RangeInclusiveAndColoured) {
    // The block holds ten rows of three floats, with row i column k storing i x 10 + k.
    std::vector<float> block;
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 3; ++k) block.push_back(float(i * 10 + k));
    // Asking for 7 to 3 gives rows 3 to 7 inclusive: five rows, running from 30 to 72. The '?' box
    // gives 1.0 like the 255 box, and the fourth colour value is 1.0.
    Overlay o = capture(block, 7, 3, "255", "0", "?");
    ASSERT_EQ(o.size, 5);
    EXPECT_EQ(o.xyz.front(), 30);
    EXPECT_EQ(o.xyz.back(), 72);
    EXPECT_EQ(o.colour[0], 1.0);
    EXPECT_EQ(o.colour[1], 0.0);
    EXPECT_EQ(o.colour[2], 1.0);
    EXPECT_EQ(o.colour[3], 1.0);
    recolour(o, "0", "0", "0");
    EXPECT_EQ(o.colour[0], 0.0);
    // 8 to 50 is cut at the block's last row, leaving rows 8 and 9. A range lying wholly past the
    // block captures nothing.
    EXPECT_EQ(capture(block, 8, 50, "1", "1", "1").size, 2);
    EXPECT_EQ(capture(block, 20, 30, "1", "1", "1").size, 0);
}

TEST(FindVal, LineAndPlacesOutsideTheSplit) {
    ChannelMatrix m;
    m.allocate(10);
    for (int i = 0; i < 10; ++i) {
        m.row(133)[i] = i * 3;
        m.row(137)[i] = -i;
    }
    // Row 133 holds 3i and row 137 holds -i. For 4, the line shows 12 from row 133 at 4, then 18
    // from row 133 at 6, then -3 from row 137 at 3. A place outside the split prints '-', as row
    // 137 at -1 does for 0 and row 133 at 11 does for 9.
    EXPECT_EQ(find_val_line(m, 4), "ii: 4 : 12 : 18 : -3");
    EXPECT_EQ(find_val_line(m, 0), "ii: 0 : 0 : 6 : -");
    EXPECT_EQ(find_val_line(m, 9), "ii: 9 : 27 : - : -8");
    EXPECT_EQ(find_val_line(m, 10000), "ii: 10000 : - : - : -");
}

}  // namespace
}  // namespace zark::network
