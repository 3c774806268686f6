// The behavioural cascade as a model: roots over the view window, sub-node
// addresses and their places in the structure lists, the points a pick moves
// into channel 169, the 32 bits that channel holds, the selected address, and
// the structure file written and read back (a file that is short or wrong
// leaves the structure as it was).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/console_sink.h"
#include "core/state.h"
#include "vis/behavioural_cascade.h"
#include "vis/state.h"

namespace zark {
namespace {

// 100 points fill the channels, and the view window [10, 60) holds 50 of them; kPlot and kCascade
// are the slots of myViz that the tests use.
constexpr std::int64_t kPoints = 100;
constexpr std::int64_t kLeft = 10, kRight = 60;
constexpr int kPlot = 0, kCascade = 1;

// 100 points, the view window [10, 60), an XYZ plot over the window whose
// points carry k-means tags 0 and 1 in turn (data point d has tag d % 2), and
// a cascade instance.
class Cascade : public ::testing::Test {
protected:
    // The structure, the channels and the view window are shared state, so each test starts from
    // an empty structure and a fresh allocation of 100 points.
    void SetUp() override {
        behavioural_cascade = BehaviouralCascade{};
        ASSERT_TRUE(graph_data.allocate(kPoints));
        target_events = kPoints;
        Left_extreme_value = kLeft;
        Right_extreme_value = kRight;
        myVizCreated = 2;
        myViz[kPlot] = Visualisation{};
        Visualisation& p = myViz[kPlot];
        p.vis_type = 2;
        p.vis_active = true;
        p.data_start_event = kLeft;
        p.data_stop_event = kRight;
        // reference holds each point's place in the window, 0 to 49, and node_tag holds its tag;
        // both count from the window's left edge.
        p.point_count = static_cast<std::int32_t>(kRight - kLeft);
        for (std::int64_t d = kLeft; d < kRight; ++d) {
            p.buffers.reference.push_back(static_cast<std::int32_t>(d - kLeft));
            p.buffers.node_tag.push_back(static_cast<std::int32_t>(d % 2));
        }
        myViz[kCascade] = Visualisation{};
        myViz[kCascade].vis_type = 14;
        myViz[kCascade].vis_active = true;
        // Console lines are gathered in lines, so said() can look for a message.
        console_sink() = [this](std::string_view line) { lines.emplace_back(line); };
    }
    // The sink is dropped first because its lambda holds this. The rest puts every shared value
    // back, so the next test sees nothing of this one.
    void TearDown() override {
        console_sink() = nullptr;
        behavioural_cascade = BehaviouralCascade{};
        cascade_rings.clear();
        myViz[kPlot] = myViz[kCascade] = Visualisation{};
        myVizCreated = 0;
        graph_data.release();
        target_events = 0;
        Left_extreme_value = Right_extreme_value = 0;
    }
    // Links the plot at `address` of cascade `c` and picks k-means node 0.
    void link(std::int64_t address, int c = 0) {
        myViz[kPlot].cascade_index = c;
        myViz[kPlot].cascade_address = address;
        myViz[kPlot].cascade_filter_on = true;
        myViz[kPlot].cascade_node = 1;
        myViz[kCascade].cascade_linked_plot = kPlot;
        myViz[kCascade].cascade_link_state = 1;
    }
    // Reads channel 169 at every point, inside the window or not, so a write outside the window
    // would show.
    std::vector<std::int32_t> bits() const {
        std::vector<std::int32_t> b;
        for (std::int64_t i = 0; i < kPoints; ++i) b.push_back(graph_data.at(ch::cascade_bits, i));
        return b;
    }
    bool said(std::string_view line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    const BehaviouralCascade& bc() const { return behavioural_cascade; }
    std::vector<std::string> lines;
};

// The new root is numbered roots_before + 1 and writes bit 1 << roots_before over the window only;
// with 5 roots before, that bit is 32.
TEST_F(Cascade, RootsClaimTheViewWindowWithTheirBit) {
    struct Case {
        int roots_before;  // cascades that already have a first layer
        std::int32_t bit;  // written over the window
    };
    for (const Case& k : {Case{0, 1}, Case{1, 2}, Case{2, 4}, Case{5, 32}}) {
        SCOPED_TRACE(k.roots_before);
        behavioural_cascade = BehaviouralCascade{};
        for (int r = 0; r < k.roots_before; ++r) {
            behavioural_cascade.behavioural_cascade_roots.push_back(r + 1);
            behavioural_cascade.behav_cascade_first_layer.push_back(true);
        }
        ASSERT_TRUE(behavioural_cascade_root_check(kCascade));
        EXPECT_EQ(myViz[kCascade].cascade_root, k.roots_before + 1);
        const auto b = bits();
        for (std::int64_t i = 0; i < kPoints; ++i)
            EXPECT_EQ(b[static_cast<std::size_t>(i)], i >= kLeft && i < kRight ? k.bit : 0) << i;
    }
}

// A root that has no first layer yet is reused, so two checks make one root. The first sub-node
// call gives that root its first layer and returns 0. Only after that does a check add root 2 and
// write 2 over the window.
TEST_F(Cascade, ASecondRootOnlyAfterTheFirstCascadeHasItsFirstLayer) {
    ASSERT_TRUE(behavioural_cascade_root_check(kCascade));
    ASSERT_TRUE(behavioural_cascade_root_check(kCascade));
    EXPECT_EQ(bc().behavioural_cascade_roots, (std::vector<std::int32_t>{1})) << "the root without a layer is reused";
    link(1);
    EXPECT_EQ(create_behav_cascade_sub_node(kCascade, kPlot), 0);
    ASSERT_TRUE(behavioural_cascade_root_check(kCascade));
    EXPECT_EQ(bc().behavioural_cascade_roots, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(graph_data.at(ch::cascade_bits, kLeft), 2);
    EXPECT_TRUE(said("behavioural_cascade_roots --> 2"));
}

// All kCascadeAddressBits roots already hold a first layer, and the test expects 32 of them, so no
// bit is left for a further root.
TEST_F(Cascade, EveryRootBitOfTheChannelInUseMakesNoThirtyThirdRoot) {
    for (int r = 0; r < kCascadeAddressBits; ++r) {
        behavioural_cascade.behavioural_cascade_roots.push_back(r + 1);
        behavioural_cascade.behav_cascade_first_layer.push_back(true);
    }
    EXPECT_FALSE(behavioural_cascade_root_check(kCascade));
    EXPECT_EQ(bc().behavioural_cascade_roots.size(), 32U);
    EXPECT_EQ(graph_data.at(ch::cascade_bits, kLeft), 0) << "no bit is written for a root that was not made";
}

// The fixture's path: a root, the first sub-node call (first layer only) and
// two picks of k-means node 0; the lists after each call and channel 169.
TEST_F(Cascade, FirstLayerThenSubNodesWithTheirListsAndPoints) {
    ASSERT_TRUE(behavioural_cascade_root_check(kCascade));
    link(1);

    struct Step {
        std::int64_t made;
        std::vector<std::int32_t> layers, stack, per_rung, children;
        std::vector<std::int64_t> addresses;
        int records;
    };
    // Each step lists what one call leaves behind: the address made, the layer of each node, the
    // stack, the nodes in each layer, the children of each node, the addresses and the record
    // count. The first call makes the root's layer and no address. The second makes 3, which is
    // the root's bit 0 plus bit 1. The third makes 5 with bit 2, a second child of 1 in layer 2,
    // so the layer counts become 1,2 and the root has 2 children.
    const Step steps[] = {
        {0, {1}, {1}, {1}, {0}, {1}, 0},
        {3, {1, 2}, {1}, {1, 1}, {1, 0}, {1, 3}, 1},
        {5, {1, 2, 2}, {1}, {1, 2}, {2, 0, 0}, {1, 3, 5}, 2},
    };
    for (std::size_t s = 0; s < std::size(steps); ++s) {
        SCOPED_TRACE(s);
        const Step& k = steps[s];
        const auto before = bits();
        EXPECT_EQ(create_behav_cascade_sub_node(kCascade, kPlot), k.made);
        EXPECT_EQ(bc().bc_rung_layer[0], k.layers);
        EXPECT_EQ(bc().bc_rung_stack[0], k.stack);
        EXPECT_EQ(bc().bc_spheres_per_rung[0], k.per_rung);
        EXPECT_EQ(bc().bc_rung_spheres[0], k.children);
        EXPECT_EQ(bc().behaviour_cascade_addresses[0], k.addresses);
        EXPECT_EQ(bc().number_cherrys_created, k.records);
        if (s == 0) {
            EXPECT_EQ(bits(), before) << "the first call moves no point";
        }
    }
    // The first pick took every tag-0 point in the window; the second found
    // none left at address 1 with tag 0.
    const auto b = bits();
    for (std::int64_t d = 0; d < kPoints; ++d) {
        // The even points of the window had tag 0 and moved from 1 to 3 at the first pick. The odd
        // points keep the root's 1, and points outside the window stay 0. The second pick made
        // node 5 but found no point still at 1 with tag 0.
        const std::int32_t want = d < kLeft || d >= kRight ? 0 : (d % 2 == 0 ? 3 : 1);
        EXPECT_EQ(b[static_cast<std::size_t>(d)], want) << d;
    }
    // The record of the first pick: source type 2 is the plot's vis_type, and its origin and
    // parent are both the root, 1.
    const Behavioural_Cascade_Cherry& r = bc().cherry_struct[0];
    EXPECT_EQ(r.source_type, 2);
    EXPECT_EQ(r.address, 3);
    EXPECT_EQ(r.origin_address, 1);
    EXPECT_EQ(r.parent_address, 1);
    EXPECT_EQ(r.cascade_node, 1);
    EXPECT_TRUE(said("First sub node creation!"));
    EXPECT_TRUE(said("Create sub-node at address --> 3"));
    EXPECT_TRUE(said("\r\nAddresses now --> 1,3,5,"));
    // The copy the address rings draw is held only while they are drawn:
    // turned on, they hold the channel, and follow it when nodes change.
    EXPECT_TRUE(cascade_rings.empty()) << "no copy while the rings are off";
    behav_cascade_toggle_rings(kCascade);
    EXPECT_EQ(cascade_rings, b) << "the rings hold the channel";
    // The clear zeroes the channel; the copy keeps its 100 entries and now matches the zeroed
    // channel.
    behav_cascade_clear();
    ASSERT_EQ(cascade_rings.size(), b.size());
    EXPECT_EQ(cascade_rings, bits()) << "the rings follow the channel";
    behav_cascade_toggle_rings(kCascade);
    behav_cascade_clear();
    EXPECT_TRUE(cascade_rings.empty()) << "turned off, a refill empties the copy";
}

// With cascade_node 0 no node is picked, so the second call's address 3 lands on all 50 points of
// the window. Point 9, left of the window, stays 0.
TEST_F(Cascade, AllPointsOfThePlotWhenNoNodeIsPicked) {
    ASSERT_TRUE(behavioural_cascade_root_check(kCascade));
    link(1);
    myViz[kPlot].cascade_node = 0;
    create_behav_cascade_sub_node(kCascade, kPlot);
    EXPECT_EQ(create_behav_cascade_sub_node(kCascade, kPlot), 3);
    for (std::int64_t d = kLeft; d < kRight; ++d) EXPECT_EQ(graph_data.at(ch::cascade_bits, d), 3) << d;
    EXPECT_EQ(graph_data.at(ch::cascade_bits, kLeft - 1), 0);
}

// A histogram pick: the points of its range with the parent's address and a
// positive tag (its marking), the range's stop excluded.
TEST_F(Cascade, AHistogramPickTakesItsTaggedPointsOfTheHalfOpenRange) {
    ASSERT_TRUE(behavioural_cascade_root_check(kCascade));
    Visualisation& p = myViz[kPlot];
    p.vis_type = 4;
    // The tags number 51, one more than the window holds, so d = 60, the range's stop, can also be
    // tagged at position 50. That point must not move.
    p.buffers.node_tag.assign(static_cast<std::size_t>(kRight - kLeft + 1), 0);
    for (std::int64_t d : {kLeft, kLeft + 7, kRight - 1, kRight}) p.buffers.node_tag[static_cast<std::size_t>(d - kLeft)] = 2;
    link(1);
    create_behav_cascade_sub_node(kCascade, kPlot);
    ASSERT_EQ(create_behav_cascade_sub_node(kCascade, kPlot), 3);
    for (std::int64_t d = kLeft; d < kRight; ++d) {
        const bool tagged = d == kLeft || d == kLeft + 7 || d == kRight - 1;
        // Only 10, 17 and 59 carry tag 2 inside the half-open range, so they move to 3; every
        // other point keeps the root's 1.
        EXPECT_EQ(graph_data.at(ch::cascade_bits, d), tagged ? 3 : 1) << d;
    }
    EXPECT_EQ(bc().cherry_struct[0].source_type, 4);
    // A histogram record always holds kCherryPaintedCells painted cells.
    EXPECT_EQ(bc().cherry_struct[0].painted_cells.size(), static_cast<std::size_t>(kCherryPaintedCells));
}

// Addresses: the lowest free bit above the parent's highest, within the 32
// bits of channel 169.
TEST_F(Cascade, SubNodeAddressesTakeTheLowestFreeBitWithinThirtyTwo) {
    struct Case {
        const char* why;
        std::vector<std::int64_t> existing;  // nodes of cascade 0 after its root
        std::int64_t parent;
        std::int64_t made;
    };
    // full holds the root and one child at each bit from 1 to 31, each 1 + 2^b, so every one of
    // the 32 bits is in use.
    std::vector<std::int64_t> full{1};
    for (int b = 1; b < 32; ++b) full.push_back(1 + (std::int64_t{1} << b));
    // Traced: parent 5 holds bits 0 and 2, and 13 already takes bit 3, so the lowest free bit
    // above 2 is bit 4, giving 5 + 16 = 21. Parent 1, with 3 and 5 already made, gets bit 3 and so
    // 9. The call returns 0 in three cases: no bit is free, the parent's highest bit is already
    // 31, or the parent is no node of the cascade.
    const Case cases[] = {
        {"first child of the root", {1}, 1, 3},
        {"second child of the root", {1, 3}, 1, 5},
        {"third child of the root", {1, 3, 5}, 1, 9},
        {"5 with 13 existing", {1, 5, 13}, 5, 21},
        {"the last bit the channel holds", std::vector<std::int64_t>(full.begin(), full.end() - 1), 1,
         1 + (std::int64_t{1} << 31)},
        {"every bit of the channel used", full, 1, 0},
        {"a parent already at bit 31", {1, 1 + (std::int64_t{1} << 31)}, 1 + (std::int64_t{1} << 31), 0},
        {"a parent that is no node of the cascade", {1, 3}, 7, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        behavioural_cascade = BehaviouralCascade{};
        BehaviouralCascade& s = behavioural_cascade;
        s.behavioural_cascade_roots = {1};
        s.behav_cascade_first_layer = {true};
        // A chain: each node the only child of the one before.
        const auto n = k.existing.size();
        s.behaviour_cascade_addresses = {k.existing};
        s.bc_rung_layer = {{}};
        s.bc_spheres_per_rung = {{}};
        s.bc_rung_spheres = {{}};
        // Node i sits in layer i + 1, each layer holds one node, and every node but the last has
        // one child.
        for (std::size_t i = 0; i < n; ++i) {
            s.bc_rung_layer[0].push_back(static_cast<std::int32_t>(i + 1));
            s.bc_spheres_per_rung[0].push_back(1);
            s.bc_rung_spheres[0].push_back(i + 1 < n ? 1 : 0);
        }
        s.bc_rung_stack = {{1}};
        // Kept so the test can show that a failed call leaves every list unchanged.
        const BehaviouralCascade before = s;
        // The address passes through uint32, so one with bit 31 set, 1 + 2^31, is stored as its
        // bit pattern in the int32 channel.
        const std::int32_t parent_bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(k.parent));
        // The window's points carry the parent's address, so a node that is made has points to
        // move.
        for (std::int64_t d = kLeft; d < kRight; ++d) graph_data.set(ch::cascade_bits, d, parent_bits);
        link(k.parent);
        // With no node picked every point of the window moves, so the channel at point 10 shows
        // the new address.
        myViz[kPlot].cascade_node = 0;
        EXPECT_EQ(create_behav_cascade_sub_node(kCascade, kPlot), k.made);
        if (k.made == 0) {
            EXPECT_EQ(behavioural_cascade, before) << "nothing is made";
            EXPECT_EQ(graph_data.at(ch::cascade_bits, kLeft), parent_bits) << "no point moves";
        } else {
            EXPECT_EQ(s.behaviour_cascade_addresses[0].size(), n + 1);
            EXPECT_EQ(graph_data.at(ch::cascade_bits, kLeft), static_cast<std::int32_t>(static_cast<std::uint32_t>(k.made)));
        }
    }
}

// Parent 5 in layer 2 already has child 13 in layer 3. Adding 21 to layer 3 makes that layer count
// 2 and gives 5 two children. 21 is appended with no children.
TEST_F(Cascade, FiveWithThirteenExistingPlacesTwentyOneBesideThirteen) {
    BehaviouralCascade& s = behavioural_cascade;
    s.behavioural_cascade_roots = {1};
    s.behav_cascade_first_layer = {true};
    s.behaviour_cascade_addresses = {{1, 5, 13}};
    s.bc_rung_layer = {{1, 2, 3}};
    s.bc_spheres_per_rung = {{1, 1, 1}};
    s.bc_rung_spheres = {{1, 1, 0}};
    s.bc_rung_stack = {{1}};
    link(5);
    ASSERT_EQ(create_behav_cascade_sub_node(kCascade, kPlot), 21);
    EXPECT_EQ(s.bc_rung_layer[0], (std::vector<std::int32_t>{1, 2, 3, 3}));
    EXPECT_EQ(s.bc_spheres_per_rung[0], (std::vector<std::int32_t>{1, 1, 2}));
    EXPECT_EQ(s.bc_rung_spheres[0], (std::vector<std::int32_t>{1, 2, 0, 0}));
    EXPECT_EQ(s.behaviour_cascade_addresses[0], (std::vector<std::int64_t>{1, 5, 13, 21}));
}

TEST_F(Cascade, RecordsStopAtOneThousand) {
    ASSERT_TRUE(behavioural_cascade_root_check(kCascade));
    link(1);
    create_behav_cascade_sub_node(kCascade, kPlot);
    // With the record count at kMaxCherries, the next call returns 0 and the whole structure
    // compares equal to the copy taken before it.
    behavioural_cascade.number_cherrys_created = kMaxCherries;
    const BehaviouralCascade before = behavioural_cascade;
    EXPECT_EQ(create_behav_cascade_sub_node(kCascade, kPlot), 0);
    EXPECT_EQ(behavioural_cascade, before);
}

// The address index is the count of nodes in all earlier layers plus the node number. Layer 1,
// node 1 gives 1 + 1 = 2, which is address 5. A selection past the structure, such as layer 2 node
// 5 or layer 9 node 9, gives the last address, 7.
TEST_F(Cascade, TheSelectedAddressCountsTheLayersBefore) {
    BehaviouralCascade& s = behavioural_cascade;
    s.behavioural_cascade_roots = {1};
    s.behav_cascade_first_layer = {true};
    s.behaviour_cascade_addresses = {{1, 3, 5, 7}};
    s.bc_spheres_per_rung = {{1, 2, 1}};
    struct Case {
        int layer, node;
        std::int32_t address;
    };
    for (const Case& k : {Case{0, 0, 1}, Case{1, 0, 3}, Case{1, 1, 5}, Case{2, 0, 7}, Case{2, 5, 7}, Case{9, 9, 7}}) {
        myViz[kPlot].cascade_layer = k.layer;
        myViz[kPlot].cascade_layer_node = k.node;
        EXPECT_EQ(behav_cascade_get_address(kPlot), k.address) << k.layer << "/" << k.node;
    }
    s.bc_spheres_per_rung = {{}};
    myViz[kPlot].cascade_index = 0;
    EXPECT_EQ(behav_cascade_get_address(kPlot), 0) << "without nodes per layer: the cascade index";
}

// There are two roots, and cascade 0 has layers of 1 and 2 nodes. The layer wheel turned by 3
// stops at the last layer, 1. The cell wheel turned by 30 stops at node 1, so the index 1 + 1 = 2
// gives address 5.
TEST_F(Cascade, TheWheelKeepsItsSelectionWithinTheStructure) {
    BehaviouralCascade& s = behavioural_cascade;
    s.behavioural_cascade_roots = {1, 2};
    s.behav_cascade_first_layer = {true, false};
    s.behaviour_cascade_addresses = {{1, 3, 5}, {}};
    s.bc_rung_layer = {{1, 2, 2}, {}};
    s.bc_spheres_per_rung = {{1, 2}, {}};
    s.bc_rung_spheres = {{2, 0, 0}, {}};
    s.bc_rung_stack = {{1}, {}};
    Visualisation& p = myViz[kPlot];
    behav_cascade_wheel_select(kPlot, CascadeWheel::layer, 3);
    behav_cascade_wheel_select(kPlot, CascadeWheel::cell, 30);
    EXPECT_EQ(p.cascade_layer, 1);
    EXPECT_EQ(p.cascade_layer_node, 1) << "two nodes in the layer";
    EXPECT_EQ(p.cascade_address, 5);
    // The root wheel stops at the last root, index 1, and puts the layer and the node back to 0.
    behav_cascade_wheel_select(kPlot, CascadeWheel::root, 30);
    EXPECT_EQ(p.cascade_index, 1);
    EXPECT_EQ(p.cascade_address, 2) << "a cascade without a first layer: its root bit";
    EXPECT_EQ(p.cascade_layer, 0);
    EXPECT_EQ(p.cascade_layer_node, 0);
    // Turned back by 30, the root wheel stops at the first root, 0.
    behav_cascade_wheel_select(kPlot, CascadeWheel::root, -30);
    EXPECT_EQ(p.cascade_index, 0);
}

TEST_F(Cascade, ClearEmptiesTheStructureAndTheChannel) {
    ASSERT_TRUE(behavioural_cascade_root_check(kCascade));
    link(1);
    create_behav_cascade_sub_node(kCascade, kPlot);
    create_behav_cascade_sub_node(kCascade, kPlot);
    behav_cascade_clear();
    // The clear returns the structure to its default and zeroes channel 169 at all 100 points,
    // inside and outside the window.
    EXPECT_EQ(behavioural_cascade, BehaviouralCascade{});
    EXPECT_EQ(bits(), std::vector<std::int32_t>(kPoints, 0));
}

TEST_F(Cascade, LinkingWithoutACascadeRaisesTheFirstMessage) {
    myVizCreated = 1;  // the plot only
    // The flag is shared, so it is set false before the click and again after it.
    which_3d_behav_cascade_first_message_go = false;
    // With no cascade instance the click returns false and leaves the plot's filter off.
    EXPECT_FALSE(behav_cascade_link_click(kPlot, false));
    EXPECT_TRUE(which_3d_behav_cascade_first_message_go);
    EXPECT_FALSE(myViz[kPlot].cascade_filter_on);
    which_3d_behav_cascade_first_message_go = false;
}

TEST_F(Cascade, TheReportOfANodeNamesItsSettings) {
    // The report names the plot through visualisation_names at its vis_type, 2; the name is
    // cleared at the end because the table is shared.
    visualisation_names[2].name = "3D Plot";
    Behavioural_Cascade_Cherry r;
    r.source_type = 2;
    r.address = 3;
    r.node_count = 1;
    r.channel_x = 5;
    r.cascade_node = 1;
    r.manual_x[0] = 0.5f;
    behavioural_cascade.cherry_struct = {r};
    behavioural_cascade.number_cherrys_created = 1;
    // With false, the address comes from the plot's selection, which gives 0 in this structure,
    // and no record has address 0.
    behav_cascade_find_and_report_address(kPlot, false, 0);
    EXPECT_TRUE(lines.empty()) << "the selected address (0) has no record";
    behav_cascade_find_and_report_address(kPlot, true, 3);
    EXPECT_TRUE(said("\r\nVisualisation type: 3D Plot"));
    EXPECT_TRUE(said("Cherry address: 3"));
    EXPECT_TRUE(said("Visualisation Channel 1: 5"));
    EXPECT_TRUE(said("Selected k-means node used: 1"));
    EXPECT_TRUE(said("Node 0 x coord: 0.5 y coord: 0 z coord: 0"));
    lines.clear();
    myVizCreated = 1;  // no cascade instance: the address search only
    behav_cascade_find_and_report_address(kPlot, false, 0);
    behav_cascade_find_and_report_address(kPlot, true, 3);
    // Without a cascade instance only the type and address lines are written; the channel, node
    // and coordinate lines are not.
    EXPECT_EQ(lines, (std::vector<std::string>{"\r\nVisualisation type: 3D Plot", "Cherry address: 3"}));
    visualisation_names[2].name.clear();
}

TEST_F(Cascade, RunSelectedClaimsTheWindowForTheRootAndListsTheAddresses) {
    BehaviouralCascade& s = behavioural_cascade;
    s.behavioural_cascade_roots = {1, 2};
    s.behav_cascade_first_layer = {true, false};
    s.behaviour_cascade_addresses = {{1}, {}};
    s.bc_spheres_per_rung = {{1}, {}};
    // cascade_root counts from 1, so 2 selects the second root; its bit 2 goes over the window but
    // not onto point 60.
    myViz[kCascade].cascade_root = 2;
    behav_cascade_run_selected(kCascade);
    EXPECT_EQ(graph_data.at(ch::cascade_bits, kLeft), 2);
    EXPECT_EQ(graph_data.at(ch::cascade_bits, kRight), 0);
    EXPECT_TRUE(said("Addresses (0 / 0) --> 1"));
    // A root of 0 is raised to 1, and the window gets bit 1.
    myViz[kCascade].cascade_root = 0;
    behav_cascade_run_selected(kCascade);
    EXPECT_EQ(myViz[kCascade].cascade_root, 1);
    EXPECT_EQ(graph_data.at(ch::cascade_bits, kLeft), 1);
}

// ------------------------------------------------------------ structure file

TEST_F(Cascade, NoRecordsWriteZeroAndAnEmptyAddressLine) {
    ASSERT_TRUE(behavioural_cascade_root_check(kCascade));
    // One root with no first layer and no records gives exactly this text; its record count is 0
    // and the address line after it is empty.
    EXPECT_EQ(format_bh_structure(bc()), "1\n1\n0,\n0,0,0,0,0\n\n\n\n\n\n0\n\n");
}

TEST_F(Cascade, ExportClearImportRestoresTheStructure) {
    ASSERT_TRUE(behavioural_cascade_root_check(kCascade));
    link(1);
    // Two k-means nodes with manual coordinates and one axis limit give the records values other
    // than their defaults to carry through the round trip.
    myViz[kPlot].node_count = 2;
    myViz[kPlot].manual_node_x[0] = 0.25f;
    myViz[kPlot].manual_node_y[1] = -1.5f;
    myViz[kPlot].axis_limits[0] = -0.75;
    create_behav_cascade_sub_node(kCascade, kPlot);
    create_behav_cascade_sub_node(kCascade, kPlot);
    create_behav_cascade_sub_node(kCascade, kPlot);
    ASSERT_TRUE(behavioural_cascade_root_check(kCascade));  // a second cascade, root only
    const BehaviouralCascade saved = behavioural_cascade;
    const std::string text = format_bh_structure(saved);
    behav_cascade_clear();
    BehaviouralCascade read;
    // The parser returns an empty string on success and a message otherwise.
    ASSERT_EQ(parse_bh_structure(text, read), "");
    EXPECT_EQ(read, saved);
    EXPECT_EQ(format_bh_structure(read), text) << "written again, the same file";
}

TEST_F(Cascade, NumbersOfTheFileKeepSixSignificantDigits) {
    BehaviouralCascade s;
    Behavioural_Cascade_Cherry r;
    r.source_type = 2;
    r.address = 3;
    r.data_limits[0] = 0.123456789f;
    r.data_limits[1] = -98765.4321f;
    s.cherry_struct = {r};
    s.number_cherrys_created = 1;
    BehaviouralCascade read;
    ASSERT_EQ(parse_bh_structure(format_bh_structure(s), read), "");
    // The numbers keep six significant digits: 0.123456789 comes back within 1e-6, and -98765.4321
    // comes back within 0.1.
    EXPECT_NEAR(read.cherry_struct[0].data_limits[0], 0.123456789, 1e-6);
    EXPECT_NEAR(read.cherry_struct[0].data_limits[1], -98765.4321, 0.1);
}

// A file that ends early or holds what no structure can be leaves the
// structure it was read into as it was.
TEST_F(Cascade, AShortOrWrongFileChangesNothing) {
    ASSERT_TRUE(behavioural_cascade_root_check(kCascade));
    link(1);
    create_behav_cascade_sub_node(kCascade, kPlot);
    create_behav_cascade_sub_node(kCascade, kPlot);
    // This text holds a root, its first layer and nodes 3 and 5; each case below cuts it short or
    // edits it.
    const std::string good = format_bh_structure(bc());
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string t = good;
        const auto at = t.find(from);
        // A pattern that is not found fails here, so a change in the written format cannot let a
        // case pass without editing anything.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    struct Case {
        const char* why;
        std::string text;
    };
    // 33 roots is more than the 32 bits allow, 4294967299 is 2^32 + 3 and so past 32 bits, and
    // 1001 records is past 1000.
    const Case cases[] = {
        {"empty", ""},
        {"the format line only", "1\n"},
        {"another format", replaced("1\n1\n", "2\n1\n")},
        {"ends inside the lists", good.substr(0, good.find("1,3,") + 2)},
        {"ends inside the painted cells", good.substr(0, good.size() / 2)},
        {"ends before the last line cells", good.substr(0, good.size() - 8)},
        {"a list size that does not match", replaced("2,1,2,2,2\n", "3,1,2,2,2\n")},
        {"more roots than bits", replaced("1\n1\n1,\n", "1\n33\n1,\n")},
        {"an address past 32 bits", replaced("\n1,3,\n", "\n1,4294967299,\n")},
        {"nodes per layer that do not add up", replaced("\n1,1,\n1,3,", "\n1,2,\n1,3,")},
        {"a record count past 1000", replaced("\n1\n3,\n", "\n1001\n3,\n")},
        {"a letter among the numbers", replaced("\n1,3,\n", "\n1,x,\n")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        // The file is read into a copy of the filled structure, so a parse that stored part of the
        // file before it failed would show as a difference.
        BehaviouralCascade target = behavioural_cascade;
        const BehaviouralCascade before = target;
        EXPECT_NE(parse_bh_structure(k.text, target), "");
        EXPECT_EQ(target, before);
    }
}

}  // namespace
}  // namespace zark
