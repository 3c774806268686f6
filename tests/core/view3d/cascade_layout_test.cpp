// Where the cascade instance draws its nodes: layer under layer, each node
// joined to its parent as the children lists give them, a cascade without a
// first layer as its root alone, and the points at each address for the rings.
#include <gtest/gtest.h>

#include "view3d/cascade_layout.h"

namespace zark {
namespace {

TEST(CascadeLayout, LayersParentsAndRings) {
    BehaviouralCascade bc;
    bc.behavioural_cascade_roots = {1, 2};
    bc.behav_cascade_first_layer = {true, false};
    // Root 1 with children 3 and 5; 3 with child 11; 5 with child 13.
    bc.behaviour_cascade_addresses = {{1, 3, 5, 11, 13}, {}};
    bc.bc_spheres_per_rung = {{1, 2, 2}, {}};
    bc.bc_rung_spheres = {{2, 1, 1, 0, 0}, {}};
    bc.bc_rung_layer = {{1, 2, 2, 3, 3}, {}};
    bc.bc_rung_stack = {{1}, {}};
    const std::vector<std::int32_t> rings = {0, 1, 1, 3, 11, 11, 11, 2};
    const auto places = cascade_layout(bc, &rings);
    ASSERT_EQ(places.size(), 6U);
    struct Want {
        std::int64_t address;
        int parent;
        std::int64_t points;
    };
    const Want want[] = {{1, -1, 2}, {3, 0, 1}, {5, 0, 0}, {11, 1, 3}, {13, 2, 0}, {2, -1, 1}};
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(places[i].address, want[i].address);
        EXPECT_EQ(places[i].parent, want[i].parent);
        EXPECT_EQ(places[i].points, want[i].points);
        if (places[i].parent >= 0) {
            EXPECT_LT(places[i].y, places[static_cast<std::size_t>(places[i].parent)].y);
        }
        EXPECT_LE(std::abs(places[i].x), 0.5f);
    }
    EXPECT_LT(places[0].x, places[5].x) << "the second cascade stands in its own column";
    EXPECT_TRUE(cascade_layout(BehaviouralCascade{}, nullptr).empty());
}

}  // namespace
}  // namespace zark
