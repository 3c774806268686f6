// Instance management: the instance limit, creation defaults, deleting and
// copying with every array of an instance, rebuilding by type, arranging.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "app/per_load_parts.h"
#include "app/state.h"
#include "core/per_load_arrays.h"
#include "core/channel_catalogue.h"
#include "core/notifications.h"
#include "core/state.h"
#include "vis/instances.h"
#include "vis/state.h"
#include "vis/per_load_arrays.h"

namespace zark {
namespace {

// Every instance and its counters live in globals shared by all tests, so each test starts and
// ends from the same reset state.
class VisInstances : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Resets every slot to a default Visualisation, the counts to zero, the limit to 18 and both
    // refusal flags. It also empties the frame requester so a counting callback from one test
    // cannot outlive it.
    static void clear() {
        for (Visualisation& v : myViz) v = Visualisation{};
        myVizCreated = 0;
        which_3d_engaged = 0;
        maxNumberOfVisualisations = 18;
        which_3d_dubai_plot_processing = 0;
        which_3d_warn_user_delete_linked_roseplot_first_before_delete_dr_vis_go = false;
        vis_frame_requester() = {};
    }
    // Returns the slot the new instance took, or -1 when creation is refused. The context's
    // right_extreme of 99 becomes data_stop_event. All calls default to the same seed, which lets
    // the limit test show that identifiers stay unique anyway.
    static int create(int type, std::uint32_t seed = 7) {
        CreateVisualisationArgs a;
        a.which_3d_main_menu_selected = type;
        CreationContext c;
        c.seed = seed;
        c.right_extreme = 99;
        c.target_events = 100;
        return create_new_visualisation(a, c);
    }
    // Fills every array an instance owns with a marker value.
    static void mark(Visualisation& v, int m) {
        // Each container gets a non-empty run of the marker, so a slot whose data was moved can be
        // told apart from a cleared one. point_count of 2 matches the two-entry per-point arrays.
        InstanceBuffers& b = v.buffers;
        b.points.assign(6, m);
        b.colours.assign(8, static_cast<float>(m));
        b.temp_points.assign(6, static_cast<float>(m));
        b.temp_origin.assign(6, static_cast<float>(m));
        b.reference.assign(2, m);
        b.radius.assign(2, static_cast<float>(m));
        b.node_tag.assign(2, m);
        b.prev_node_tag.assign(2, m);
        b.node_dist.assign(2, static_cast<float>(m));
        b.cluster_numbers.assign(5, m);
        v.dotplot_values_x.assign(2, static_cast<float>(m));
        v.dotplot_events.assign(2, m);
        v.neighbour_lists.assign(2, std::vector<std::int32_t>(5, m));
        v.axis_hist_x.fill(static_cast<float>(m));
        v.node_x.fill(static_cast<float>(m));
        v.point_count = 2;
    }
    static void expect_marked(const Visualisation& v, int m) {
        const InstanceBuffers& b = v.buffers;
        // An empty container fails, so an array that a move left behind cannot pass vacuously. The
        // marker is cast to each element type, so one lambda serves the int, float and vector
        // containers alike.
        const auto all = [m](const auto& c) {
            if (c.empty()) return false;
            for (const auto& x : c) {
                if (x != static_cast<std::decay_t<decltype(x)>>(m)) return false;
            }
            return true;
        };
        EXPECT_TRUE(all(b.points));
        EXPECT_TRUE(all(b.colours));
        EXPECT_TRUE(all(b.temp_points));
        EXPECT_TRUE(all(b.temp_origin));
        EXPECT_TRUE(all(b.reference));
        EXPECT_TRUE(all(b.radius));
        EXPECT_TRUE(all(b.node_tag));
        EXPECT_TRUE(all(b.prev_node_tag));
        EXPECT_TRUE(all(b.node_dist));
        EXPECT_TRUE(all(b.cluster_numbers));
        EXPECT_TRUE(all(v.dotplot_values_x));
        EXPECT_TRUE(all(v.dotplot_events));
        EXPECT_TRUE(all(v.axis_hist_x));
        EXPECT_TRUE(all(v.node_x));
        // The size is asserted first so that indexing the second inner list cannot read past the
        // end.
        ASSERT_EQ(v.neighbour_lists.size(), 2u);
        EXPECT_TRUE(all(v.neighbour_lists[1]));
    }
};

// The requested limit is clamped before use: 40 accepts only 18 instances, and 0 or -3 still
// accept one. In each case the next creation returns -1 and leaves both counters at the accepted
// number.
TEST_F(VisInstances, CreationStopsAtTheLimitOfTheLoad) {
    struct Case { int limit; int accepted; };
    // The box's limit is kept within 1 to 18: the record array has 18 entries.
    const Case cases[] = {{18, 18}, {4, 4}, {1, 1}, {40, 18}, {0, 1}, {-3, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.limit);
        clear();
        maxNumberOfVisualisations = k.limit;
        std::set<std::int32_t> idents;
        for (int i = 0; i < k.accepted; ++i) {
            // Slots fill in order, so the nth accepted instance lands in slot n.
            ASSERT_EQ(create(2, 11), i);
            idents.insert(myViz[static_cast<std::size_t>(i)].vis_ident);
        }
        EXPECT_EQ(create(1), -1);
        EXPECT_EQ(myVizCreated, k.accepted);
        EXPECT_EQ(which_3d_engaged, k.accepted);
        // Same seed every time: the identifiers are still unique.
        EXPECT_EQ(idents.size(), static_cast<std::size_t>(k.accepted));
    }
}

// Each menu type gets its own display name, X/Y channels and guide-sphere scale. Every type shares
// the rest: active, the event range 0 to 99 from the context, 200 numbered cluster names and the
// axis-limit pairs.
TEST_F(VisInstances, CreationDefaultsByType) {
    struct Case { int type; const char* name; int cx, cy; float sphere; };
    const Case cases[] = {
        {0, "General vis", 1, 7, 0.5f},   {1, "X or XY", 5, 7, 0.5f},         {2, "XYZ", 5, 7, 0.5f},
        {3, "XYZ Norm'd + Height mod", 0, 23, 1.0f}, {5, "Dubai plot", 0, 0, 0.5f},
        {12, "Rotation correction", 5, 7, 0.5f}, {13, "Device orientation", 0, 1, 1.5f},
        {15, "Full magnetometry", 1, 7, 5.0f}, {50, "Node-to-node", 1, 7, 3.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        clear();
        ASSERT_EQ(create(k.type), 0);
        const Visualisation& v = myViz[0];
        EXPECT_EQ(v.vis_name, k.name);
        EXPECT_EQ(v.channel_x, k.cx);
        EXPECT_EQ(v.channel_y, k.cy);
        EXPECT_FLOAT_EQ(v.sphere_scale, k.sphere);
        EXPECT_TRUE(v.vis_active);
        EXPECT_EQ(v.data_start_event, 0);
        EXPECT_EQ(v.data_stop_event, 99);
        EXPECT_EQ(v.cluster_names.size(), 200u);
        EXPECT_EQ(v.cluster_names.back(), "Cluster #200");
        // Index 16 is the low end of the ninth pair, the last one set.
        EXPECT_DOUBLE_EQ(v.axis_limits[16], -0.5);
        EXPECT_DOUBLE_EQ(v.axis_limits[18], 0.0);  // only nine pairs are set
        // Creation records the type it built in this global.
        EXPECT_EQ(my_viz_mouse_up_prepare_type, k.type);
    }
}

TEST_F(VisInstances, PositionFromTheMenuClick) {
    CreateVisualisationArgs a;
    a.which_3d_main_menu_selected = 1;
    CreationContext c;
    // The view is 3 units tall and its width scales with the aspect ratio. A 900×600 view is
    // therefore 4.5 units wide, or 200 px per unit.
    c.view_width = 900;
    c.view_height = 600;
    c.menu_x = 750;   // 300 px right of the centre: 300/900 × 1.5 × 3 = 1.5
    c.menu_y = 150;   // 150 px above the centre: 0.75
    c.target_events = 10;
    ASSERT_EQ(create_new_visualisation(a, c), 0);
    EXPECT_NEAR(myViz[0].screen_pos_x, 1.5f, 1e-6);
    EXPECT_NEAR(myViz[0].screen_pos_y, 0.75f, 1e-6);
    // The pixel slot keeps the click itself, not a converted value.
    EXPECT_EQ(myViz[0].screen_slot_x, 750);
    EXPECT_EQ(myViz[0].screen_slot_y, 150);
}

// A menu click near an edge or a corner opens the instance whole inside the
// view (its extent, turned any way, within the view's edges); a click well
// inside keeps the click's place.
TEST_F(VisInstances, OpensWholeInsideTheViewWhereverTheClickWas) {
    // mx and my are the click in pixels; moved says whether creation must shift the centre away
    // from the click.
    struct Case {
        double mx, my;
        bool moved;
    };
    const Case cases[] = {
        {2, 2, true},       // top left corner
        {898, 598, true},   // bottom right corner
        {450, 1, true},     // top edge
        {1, 300, true},     // left edge
        {899, 300, true},   // right edge
        {450, 300, false},  // the centre
        {600, 200, false},  // well inside
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.mx << ", " << k.my);
        myVizCreated = 0;
        CreateVisualisationArgs a;
        a.which_3d_main_menu_selected = 2;  // XYZ plot
        CreationContext c;
        c.view_width = 900;
        c.view_height = 600;
        c.menu_x = k.mx;
        c.menu_y = k.my;
        c.target_events = 10;
        ASSERT_EQ(create_new_visualisation(a, c), 0);
        const Visualisation& v = myViz[0];
        // The XYZ cube turned any way at the scale it opens with (its fade-in
        // ends a little smaller).
        const double r = 0.7 * 0.8660254;
        EXPECT_LE(instance_half_extent(v), r + 1e-6);
        // The view edges for 900×600 are ±2.25 units wide (4.5/2) and ±1.5 units tall.
        EXPECT_GE(v.screen_pos_x - r, -2.25 - 1e-6);
        EXPECT_LE(v.screen_pos_x + r, 2.25 + 1e-6);
        EXPECT_GE(v.screen_pos_y - r, -1.5 - 1e-6);
        EXPECT_LE(v.screen_pos_y + r, 1.5 + 1e-6);
        // The click is converted to view units with y pointing up. (600, 200) gives (0.75, 0.5),
        // and 0.5 + 0.606 < 1.5, so it stays. (450, 1) gives cy 1.495, and 1.495 + 0.606 > 1.5, so
        // it moves.
        const double cx = (k.mx - 450) / 200.0, cy = -(k.my - 300) / 200.0;
        EXPECT_EQ(std::hypot(v.screen_pos_x - cx, v.screen_pos_y - cy) > 1e-5, k.moved);
        // The pixel place follows the moved centre.
        EXPECT_NEAR(v.screen_slot_x, v.screen_pos_x * 200 + 450, 1.0);
        EXPECT_NEAR(v.screen_slot_y, 600 - (v.screen_pos_y * 200 + 300), 1.0);
    }
}

// A view narrower than an instance centres it on that axis; bad numbers
// become the centre.
TEST_F(VisInstances, KeptInsideAViewSmallerThanItOrFromBadNumbers) {
    // The Visualisation is built standalone, so the clamp is tested without going through
    // creation.
    Visualisation v;
    v.vis_scale = 0.7f;
    v.sphere_scale = 0.5f;
    v.screen_pos_x = 0.3f;
    v.screen_pos_y = 1.4f;
    // Along y the instance fits: 1.4 + 0.606 passes the 1.5 edge, so it is pulled back to 1.5 −
    // 0.606 ≈ 0.894.
    keep_instance_inside_view(v, 100, 300);  // 1 unit wide: narrower than 2 × 0.606
    EXPECT_EQ(v.screen_pos_x, 0.0f);
    EXPECT_NEAR(v.screen_pos_y, 1.5 - 0.7 * 0.8660254, 1e-5);
    v.screen_pos_x = std::numeric_limits<float>::quiet_NaN();
    v.screen_pos_y = -std::numeric_limits<float>::infinity();
    // NaN and infinite positions go to the centre on both axes.
    keep_instance_inside_view(v, 900, 600);
    EXPECT_EQ(v.screen_pos_x, 0.0f);
    EXPECT_EQ(v.screen_pos_y, 0.0f);
    v.sphere_scale = 5;  // a large guide sphere counts as the unit sphere
    EXPECT_NEAR(instance_half_extent(v), 0.7, 1e-6);
}

TEST_F(VisInstances, ScreenSlotsBothWays) {
    ASSERT_EQ(create(1), 0);
    myViz[0].screen_pos_x = -0.75f;
    myViz[0].screen_pos_y = 0.3f;
    calculate_xy_object_position(900, 600);
    // Unit position to pixels: x = pos × 200 + 450; y is flipped, so 0.3 up becomes 240 px from
    // the top.
    EXPECT_EQ(myViz[0].screen_slot_x, 300);   // −0.75 × 200 + 450
    EXPECT_EQ(myViz[0].screen_slot_y, 240);   // 600 − (0.3 × 200 + 300)
    myViz[0].screen_slot_x = 600;
    myViz[0].screen_slot_y = 150;
    // This converts the other way, from pixel slots back to unit positions.
    calculate_xy_object_position_initial(900, 600);
    // Slot 600 is 150 px right of the 450 px centre; the expected expression works out to about
    // 1.111.
    EXPECT_NEAR(myViz[0].screen_pos_x, (150 * (100.0 / 900)) / 1.5 / 10, 1e-6);
    // Slot y 150 is 150 px above the centre; 150/200 = 0.75.
    EXPECT_NEAR(myViz[0].screen_pos_y, 0.75, 1e-6);
}

// A second type-16 instance is refused, while other types still take the next slot.
TEST_F(VisInstances, OnlyOneParallelCoordinatesInstance) {
    ASSERT_EQ(create(16), 0);
    EXPECT_EQ(create(16), -1);
    EXPECT_EQ(create(2), 1);
}

TEST_F(VisInstances, FadeInDrawsFourteenFrames) {
    int frames = 0;
    // Set before create, so the callback counts every frame that creation's fade-in requests.
    vis_frame_requester() = [&] { ++frames; };
    ASSERT_EQ(create(1), 0);
    EXPECT_EQ(frames, 14);
    // The fade-in ends at 0.65, below the 0.7 the instance opens at.
    EXPECT_FLOAT_EQ(myViz[0].vis_scale, 0.65f);
}

// Four XYZ instances are marked 1 to 4. Deleting slot 1 shifts slots 2 and 3 down one, along with
// every array and identifier.
TEST_F(VisInstances, DeleteMovesEveryArrayOfTheLaterInstances) {
    for (int i = 0; i < 4; ++i) ASSERT_EQ(create(2, 100 + i), i);
    std::int32_t idents[4];
    for (int i = 0; i < 4; ++i) {
        mark(myViz[static_cast<std::size_t>(i)], i + 1);
        idents[i] = myViz[static_cast<std::size_t>(i)].vis_ident;
    }
    // The engaged count is set apart from myVizCreated here; deleting one instance brings it from
    // 2 to 1.
    which_3d_engaged = 2;
    ASSERT_EQ(delete_visualisation(1), DeleteResult::deleted);
    EXPECT_EQ(myVizCreated, 3);
    EXPECT_EQ(which_3d_engaged, 1);
    expect_marked(myViz[0], 1);
    expect_marked(myViz[1], 3);
    expect_marked(myViz[2], 4);
    EXPECT_EQ(myViz[0].vis_ident, idents[0]);
    EXPECT_EQ(myViz[1].vis_ident, idents[2]);
    EXPECT_EQ(myViz[2].vis_ident, idents[3]);
    // The freed slot keeps nothing of the instance that was there.
    EXPECT_TRUE(myViz[3].buffers.points.empty());
    EXPECT_TRUE(myViz[3].buffers.cluster_numbers.empty());
    // A new instance in the freed slot starts clean.
    ASSERT_EQ(create(2), 3);
    EXPECT_TRUE(myViz[3].buffers.points.empty());
    EXPECT_EQ(myViz[3].point_count, 0);
}

TEST_F(VisInstances, DeletingTheOnlyInstance) {
    ASSERT_EQ(create(1), 0);
    // Deleting the last instance must hand control back to the 2D graphs, so the flag is cleared
    // first to see it set again.
    _2d_graphs_controllable = 0;
    ASSERT_EQ(delete_visualisation(0), DeleteResult::deleted);
    EXPECT_EQ(myVizCreated, 0);
    EXPECT_EQ(which_3d_engaged, 0);
    EXPECT_EQ(_2d_graphs_controllable, 1);
    // A slot at or past myVizCreated is reported as missing, not deleted.
    EXPECT_EQ(delete_visualisation(0), DeleteResult::no_such_instance);
}

// A type-11 instance whose bearing_error_link is set cannot be deleted, and the refusal raises the
// warning flag. A Dubai plot cannot be deleted while its processing flag is set. Only the final,
// allowed delete lowers the count.
TEST_F(VisInstances, DeleteRefusals) {
    ASSERT_EQ(create(11), 0);
    myViz[0].bearing_error_link = true;
    EXPECT_EQ(delete_visualisation(0), DeleteResult::refused_linked_rose);
    EXPECT_TRUE(which_3d_warn_user_delete_linked_roseplot_first_before_delete_dr_vis_go);
    ASSERT_EQ(create(5), 1);
    which_3d_dubai_plot_processing = 1;
    EXPECT_EQ(delete_visualisation(1), DeleteResult::refused_dubai_processing);
    which_3d_dubai_plot_processing = 0;
    EXPECT_EQ(delete_visualisation(1), DeleteResult::deleted);
    EXPECT_EQ(myVizCreated, 1);
}

// Slot 0 is the mother and slot 1 its partner. After slot 0 goes, the partner sits in slot 0 and
// must no longer count as linked or name a mother.
TEST_F(VisInstances, DeleteDissolvesLinksToTheDeletedInstance) {
    for (int i = 0; i < 3; ++i) ASSERT_EQ(create(4, 200 + i), i);
    Visualisation& a = myViz[0];
    Visualisation& b = myViz[1];
    a.is_linked = b.is_linked = true;
    a.link_mode = b.link_mode = true;
    a.linked_partner_ident = b.vis_ident;
    b.linked_mother_ident = a.vis_ident;
    // The partner identifier 4242 belongs to no instance here; deleting slot 0 must not touch it.
    myViz[2].linked_partner_ident = 4242;  // a link to someone else stays
    ASSERT_EQ(delete_visualisation(0), DeleteResult::deleted);
    // No surviving instance may be left linked while still holding a mother identifier.
    for (int i = 0; i < myVizCreated; ++i) {
        EXPECT_FALSE(myViz[static_cast<std::size_t>(i)].is_linked && myViz[static_cast<std::size_t>(i)].linked_mother_ident != 0);
    }
    EXPECT_FALSE(myViz[0].is_linked);
    EXPECT_EQ(myViz[0].linked_mother_ident, 0);
    EXPECT_EQ(myViz[1].linked_partner_ident, 4242);
}

// The copy goes to the next free slot, 2, without changing the engaged count. It carries the
// source's identifier and its name with " (Copy)" added.
TEST_F(VisInstances, CopyTakesEveryArrayAndKeepsTheIdentifier) {
    ASSERT_EQ(create(2), 0);
    ASSERT_EQ(create(2, 9), 1);
    mark(myViz[0], 5);
    which_3d_engaged = 2;
    ASSERT_EQ(which_3d_copy_instance(0), 2);
    EXPECT_EQ(myVizCreated, 3);
    EXPECT_EQ(which_3d_engaged, 2);
    expect_marked(myViz[2], 5);
    EXPECT_EQ(myViz[2].vis_ident, myViz[0].vis_ident);
    EXPECT_EQ(myViz[2].vis_name, "XYZ (Copy)");
    // The copy owns its data: changing it leaves the source alone.
    myViz[2].buffers.points[0] = -1.0;
    EXPECT_EQ(myViz[0].buffers.points[0], 5.0);
}

// With a limit of 4 and two instances, one copy fits. With one slot left the next copy is refused,
// because a copy needs two free slots. A source index past the created instances is also refused.
TEST_F(VisInstances, CopyNeedsTwoFreeSlots) {
    maxNumberOfVisualisations = 4;
    for (int i = 0; i < 2; ++i) ASSERT_EQ(create(1, 30 + i), i);
    EXPECT_EQ(which_3d_copy_instance(0), 2);
    EXPECT_EQ(which_3d_copy_instance(0), -1);  // one slot left
    EXPECT_EQ(myVizCreated, 3);
    EXPECT_EQ(which_3d_copy_instance(7), -1);
}

// Counting builders put in the table for the rebuild tests.
std::vector<std::pair<int, int>> g_calls;  // (builder, instance)
// Each counter records its builder code with the instance index, so a test can compare both the
// order and the targets of the calls.
void count_xy(int i) { g_calls.push_back({1, i}); }
void count_xyz(int i) { g_calls.push_back({2, i}); }
void count_hist(int i) { g_calls.push_back({4, i}); }
void count_dubai(int i) { g_calls.push_back({5, i}); }

// While alive, this holds a copy of the type table and points types 1, 2, 12, 4 and 5 at the
// counting builders. The destructor puts the saved table back so later tests get the real
// builders.
class TableOverride {
public:
    TableOverride() : saved_(vis_type_table()) {
        for (VisTypeEntry& e : vis_type_table()) {
            if (e.type == 1) e.builder = &count_xy;
            if (e.type == 2 || e.type == 12) e.builder = &count_xyz;
            if (e.type == 4) e.builder = &count_hist;
            if (e.type == 5) e.builder = &count_dubai;
        }
        g_calls.clear();
    }
    ~TableOverride() { vis_type_table() = saved_; }

private:
    // The size matches the table returned by vis_type_table(), so the whole table is saved and
    // restored.
    std::array<VisTypeEntry, 19> saved_;
};

// Slots 0 to 6 hold types 1, 0, 12, 2, 4, 5 and 10. Slots 4 and 6 are switched off, so slot 4's
// counting builder must not run.
TEST_F(VisInstances, RebuildByTypeCallsItsBuilderOnce) {
    TableOverride table;
    const int types[] = {1, 0, 12, 2, 4, 5, 10};
    for (int i = 0; i < 7; ++i) ASSERT_EQ(create(types[i], 50 + i), i);
    myViz[6].vis_active = false;
    myViz[4].vis_active = false;
    Left_extreme_value = 10;
    Right_extreme_value = 20;
    // Called with true, the rebuild returns 0 and calls no builder.
    EXPECT_EQ(rebuild_all_instances(true), 0);
    EXPECT_TRUE(g_calls.empty());
    // Four builds: slot 0 (xy), slots 2 and 3 (xyz), slot 5 (dubai). Each rebuilt instance takes
    // the 10 to 20 event range from the extreme values.
    EXPECT_EQ(rebuild_all_instances(), 4);
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {2, 2}, {2, 3}, {5, 5}};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(myViz[3].data_start_event, 10);
    EXPECT_EQ(myViz[3].data_stop_event, 20);
    EXPECT_TRUE(myViz[3].built);
    EXPECT_FALSE(myViz[1].built);  // no builder for type 0

    // The manual Marked Event rebuild leaves the Dubai plot out.
    g_calls.clear();
    // The first argument is a slot: 5 holds the Dubai plot, 0 holds the type-1 instance, and 7 is
    // past the seven created.
    EXPECT_FALSE(rebuild_instance_by_type(5, kRebuildManualMarked));
    EXPECT_TRUE(rebuild_instance_by_type(0, kRebuildManualMarked));
    EXPECT_EQ(g_calls, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_FALSE(rebuild_instance_by_type(7, kRebuildSweep));  // not live
}

// Each case runs one k-means outcome against two XYZ instances. It counts the notices sent, finds
// which instance got histogram cells, and checks whether the cluster selection was cleared.
TEST_F(VisInstances, AKmeansOutcomeIsCarriedOut) {
    struct Case {
        const char* what;
        KmeansOutcome outcome;
        int instance;
        bool marked_events_announced, bitwise_announced, histogram_built, selection_cleared;
    };
    // Builds an outcome that did run, with the given flags; a default KmeansOutcome{} stands for a
    // run that did not happen.
    auto outcome = [](bool me, bool bits, bool next, bool off) {
        KmeansOutcome o;
        o.ran = true;
        o.marked_events_changed = me;
        o.bitwise_changed = bits;
        o.build_next_as_histogram = next;
        o.clustering_switched_off = off;
        return o;
    };
    const Case cases[] = {
        {"did not run", KmeansOutcome{}, 0, false, false, false, false},
        {"clusters as Marked Events", outcome(true, false, false, false), 0, true, false, false, false},
        {"clusters as bits", outcome(false, true, false, false), 0, false, true, false, false},
        {"consecutive: the next instance", outcome(false, false, true, false), 0, false, false, true, false},
        {"consecutive without a next instance", outcome(false, false, true, false), 1, false, false, false, false},
        {"switched off", outcome(false, false, false, true), 0, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        create(2);
        create(2);
        int me = 0, bits = 0;
        // Only group-channel notices for the bitwise group are counted, so announcements for other
        // groups do not count.
        auto s1 = notifications().subscribe(Notice::marked_events_changed, [&](const Announcement&) { ++me; });
        auto s2 = notifications().subscribe(Notice::group_channels_changed, [&](const Announcement& a) {
            if (a.group == static_cast<int>(ChannelGroup::bitwise)) ++bits;
        });
        // A selected instance with a ready cluster lets the switched-off case show the selection
        // being cleared.
        which_3d_selected = 1;
        which_3d_kmeans_cluster_ready = true;
        apply_kmeans_outcome(c.instance, c.outcome);
        EXPECT_EQ(me, c.marked_events_announced ? 1 : 0);
        EXPECT_EQ(bits, c.bitwise_announced ? 1 : 0);
        // The next instance was built as a 1D/2D histogram (its cells sized), no other.
        std::vector<int> histograms;
        for (int i = 0; i < myVizCreated; ++i)
            if (!myViz[static_cast<std::size_t>(i)].buffers.hist_counts.empty()) histograms.push_back(i);
        // The histogram goes only to the slot after the given instance. With instance 1, the last
        // slot, no instance gets one.
        EXPECT_EQ(histograms, c.histogram_built ? std::vector<int>{c.instance + 1} : std::vector<int>{});
        EXPECT_EQ(which_3d_kmeans_cluster_ready, !c.selection_cleared);
    }
    // These globals are outside clear(), so they are reset here.
    which_3d_selected = 0;
    which_3d_kmeans_cluster_ready = false;
}

TEST_F(VisInstances, ManualMarkedEventsBetweenTheWhiteLines) {
    TableOverride table;
    // Space for 50 events. The white lines sit at Left_extreme_value plus each slider value, here
    // events 13 and 18.
    ASSERT_TRUE(graph_data.allocate(50));
    Left_extreme_value = 10;
    values_slider_value = 8;   // the lines in either order
    values2_slider_value = 3;
    struct Case { const char* typed; int value; const char* after; };
    // Each pair gives typed text and the value it becomes, which is also written back to the box:
    // "12" becomes 9, "abc" becomes 1 and "-2" becomes 0.
    const Case cases[] = {{"12", 9, "9"}, {"abc", 1, "1"}, {"4", 4, "4"}, {"-2", 0, "0"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        const ManualMarkedEvent r = manual_create_marked_events_selected(k.typed, false);
        EXPECT_EQ(r.value, k.value);
        EXPECT_EQ(r.box_text_after, k.after);
        // Events 13 through 18 take the value and their neighbours 12 and 19 stay 0, so both line
        // ends are included.
        EXPECT_EQ(graph_data.at(ch::marked_events, 12), 0);
        EXPECT_EQ(graph_data.at(ch::marked_events, 13), k.value);
        EXPECT_EQ(graph_data.at(ch::marked_events, 18), k.value);
        EXPECT_EQ(graph_data.at(ch::marked_events, 19), 0);
        // With the 3D system off (false), nothing is rebuilt.
        EXPECT_EQ(r.rebuilt, 0);
    }
    // With the 3D system on, the Marked Event types are rebuilt; a Dubai plot is not.
    ASSERT_EQ(create(5), 0);
    ASSERT_EQ(create(1, 8), 1);
    g_calls.clear();
    // With the Dubai plot in slot 0 and a type-1 instance in slot 1, only slot 1 is rebuilt.
    EXPECT_EQ(manual_create_marked_events_selected("2", true).rebuilt, 1);
    EXPECT_EQ(g_calls, (std::vector<std::pair<int, int>>{{1, 1}}));
    graph_data.release();
    Left_extreme_value = 0;
    values_slider_value = values2_slider_value = 0;
}

TEST_F(VisInstances, CreationSelectsEveryOrientationCell) {
    SizeSymbols s;
    s.E = s.V = s.T = s.B = s.F = s.D = s.G = 4;
    s.burst = s.splits = s.values = s.image_width = s.channels = s.marker_channels = 4;
    // Every size symbol is 4; allocate returns nullptr when it succeeds.
    ASSERT_EQ(per_load_arena().allocate(program_per_load_table(), s, {}), nullptr);
    std::span<bool> cells = per_load_arena().get<bool>(vis_arrays::sky_sphere_selected);
    ASSERT_EQ(cells.size(), 55000u);
    // Both end cells are cleared, so creation has to set the whole range back to true.
    cells[0] = false;
    cells[54999] = false;
    ASSERT_EQ(create(2), 0);
    EXPECT_TRUE(std::all_of(cells.begin(), cells.end(), [](bool b) { return b; }));
    per_load_arena().release();
}

TEST_F(VisInstances, ArrangementMovesInTwentyFiveFrames) {
    int frames = 0;
    ASSERT_EQ(create(1), 0);
    // Set after create, so the 14 fade-in frames are not counted.
    vis_frame_requester() = [&] { ++frames; };
    myViz[0].screen_pos_x = -1.0f;
    myViz[0].screen_pos_y = -1.0f;
    // A single instance moves over 25 frames to (0, 0.8) at scale 0.5.
    EXPECT_EQ(which_3d_clear_the_board(0, 0, 0, 900, 600), 25);
    EXPECT_EQ(frames, 25);
    EXPECT_NEAR(myViz[0].screen_pos_x, 0.0f, 1e-5);
    EXPECT_NEAR(myViz[0].screen_pos_y, 0.8f, 1e-5);
    EXPECT_NEAR(myViz[0].vis_scale, 0.5f, 1e-5);

    ASSERT_EQ(create(1, 3), 1);
    ASSERT_EQ(create(1, 4), 2);
    ASSERT_EQ(create(1, 5), 3);
    // A linked instance is left where it is, while the three unlinked ones are arranged.
    myViz[3].is_linked = true;
    myViz[3].screen_pos_x = 0.3f;
    EXPECT_EQ(which_3d_clear_the_board(0, 0, 0, 900, 600), 25);
    EXPECT_NEAR(myViz[0].screen_pos_x, -1.4f, 1e-5);
    // The unlinked instances start at −1.4 and step 2.8/3 ≈ 0.933 apart, at scale 0.25.
    EXPECT_NEAR(myViz[1].screen_pos_x, 2.8f / 3 - 1.4f, 1e-5);
    EXPECT_NEAR(myViz[2].vis_scale, 0.25f, 1e-5);
    EXPECT_FLOAT_EQ(myViz[3].screen_pos_x, 0.3f);  // linked: stays
}

}  // namespace
}  // namespace zark
