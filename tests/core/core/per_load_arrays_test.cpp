// Per-load allocation: sizes from the size symbols, conditions, start contents,
// failure messages, per-instance and growable arrays, reloads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <span>
#include <cmath>
#include <string>
#include <vector>

#include "analyses/state.h"
#include "loop/allocation.h"
#include "core/per_load_arrays.h"
#include "core/fresh_pages.h"
#include "app/per_load_parts.h"
#include "app/state.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "gps/state.h"
#include "import/state.h"
#include "loop/state.h"
#include "markers/state.h"
#include "support/scripted_ui.h"
#include "core/control_store.h"
#include "ui/control_table.h"
#include "view3d/state.h"
#include "vis/state.h"
#include "vis/per_load_arrays.h"

namespace zark {
namespace {

// Prefix of the failure message for arrays whose owner advises loading fewer events; other arrays
// get only the part from "Memory allocation error:" on. Both forms end with two spaces and the
// array name, so the name can be cut from the message after the last double space.
constexpr const char* kAdvice = "Please lower the number of events you are trying to load. Memory allocation error:  ";

// Small load settings: E=10, V=2, T=25, B=7, G=3; restored after each test.
class PerLoadTest : public ::testing::Test {
protected:
    // Saves the six globals that TearDown puts back, then sets small sizes so the expected counts
    // can be worked by hand: with E=10 and num_burst_chans=4, burst_data holds 4 x 10 = 40
    // elements. The other globals set here are set again before each test and are not saved.
    void SetUp() override {
        // Index order here (events per file, total, day maximum) is the order TearDown reads back
        // from saved_.
        saved_ = {events_per_file, total_events, max_events_in_one_day};
        saved_v_ = maxNumberOfVisualisations;
        saved_b_ = number_of_bookmarks;
        saved_g_ = GPS_coords;
        events_per_file = 10;
        // With day splitting off and no day maximum, the event count E comes from events_per_file;
        // LoadingByDays shows the other case.
        max_events_in_one_day = 0;
        load_and_split_by_day_max_events = false;
        maxNumberOfVisualisations = 2;
        total_events = 25;
        number_of_bookmarks = 7;
        GPS_coords = 3;
        num_burst_chans = 4;
        number_of_values = 101;
        image_width = 1600;
        byte_length = 5;
        // These three flags are the conditions of the conditional groups; while they are off the
        // brain, vicon and fly arrays are not made.
        enable_network_cb_val = false;
        vic = false;
        fly_wire_loaded = 0;
        exit_app = 0;
        opengl_3d_width_val = 1111;
        opengl_3d_height_val = 500;
        // An xfiles text of "1" gives one split per file.
        controls_.set_text("xfiles", "1");
        // An empty predicate refuses no allocation.
        per_load_arena().set_refuse({});
    }
    void TearDown() override {
        // Clears any refusal a failure test installed, then frees every per-load array so the next
        // test starts with nothing reserved.
        per_load_arena().set_refuse({});
        per_load_arena().release();
        // The conditions of the conditional groups are left off for the tests after.
        enable_network_cb_val = false;
        vic = false;
        fly_wire_loaded = 0;
        events_per_file = saved_[0];
        total_events = saved_[1];
        max_events_in_one_day = saved_[2];
        maxNumberOfVisualisations = saved_v_;
        number_of_bookmarks = saved_b_;
        GPS_coords = saved_g_;
        load_and_split_by_day_max_events = false;
        exit_app = 0;
    }
    // Looks an array up by name in the full table. A missing name records a test failure and still
    // returns a valid spec, so the caller gets a reference and no crash.
    const ArraySpec& id(const char* name) {
        const ArraySpec* found = table_.find(name);
        EXPECT_NE(found, nullptr) << name;
        return found != nullptr ? *found : vis_arrays::turning_points;
    }
    // Reads the element count through a view whose element size matches the array's, because
    // get<T> throws std::logic_error on a view of another size. Bool, byte and other one-byte
    // types all fall to the char case.
    std::int64_t count(const char* name) {
        const ArraySpec& which = id(name);
        switch (element_size(which.type)) {
            case 8: return static_cast<std::int64_t>(per_load_arena().get<double>(which).size());
            case 4: return static_cast<std::int64_t>(per_load_arena().get<float>(which).size());
            case 2: return static_cast<std::int64_t>(per_load_arena().get<std::int16_t>(which).size());
            default: return static_cast<std::int64_t>(per_load_arena().get<char>(which).size());
        }
    }

    // Control store built from the program's control table and its polled controls; tests set
    // xfiles and the combo values through it.
    ControlStore controls_{control_table(), polled_controls()};
    test::ScriptedUi ui_;
    // Passed as the third argument of allocate_memory_to_arrays. Without it the view's arrays are
    // not made, as TheViewsArraysComeWithTheViewsRowsOnly shows.
    const std::vector<PerLoadPart> view_ = view_per_load_parts();  // as the application hands them to the loop
    // Full table, logic rows and view rows together; id() and count() look names up here.
    const PerLoadTable table_ = program_per_load_table();
    // events_per_file, total_events and max_events_in_one_day, in that order.
    std::array<std::int64_t, 3> saved_{};
    int saved_v_ = 0, saved_g_ = 0;
    std::int64_t saved_b_ = 0;
};

TEST_F(PerLoadTest, TableHasEveryArrayOnceWithItsElementType) {
    EXPECT_EQ(table_.size(), 280u);
    // complete() holds when every place from 0 up to size-1 has one row, so no gaps and no double
    // claims.
    EXPECT_TRUE(table_.complete());  // every place from 0 to 279 declared by exactly one owner
    struct Case { const char* name; ElementType type; };
    const Case cases[] = {{"turning_points", ElementType::f32}, {"new_3d_data_array", ElementType::f64},
                          {"global_bitwise_matrix", ElementType::i16}, {"pixels", ElementType::byte},
                          {"split_list", ElementType::boolean}, {"kmeans_node_tag", ElementType::i32}};
    for (const Case& c : cases) EXPECT_EQ(id(c.name).type, c.type) << c.name;
}

// xfiles "3" gives 2 x 3 - 1 = 5 splits, which sizes split_list. The other counts are worked from
// the fixture's E=10, T=25 and number_of_values=101; for example pass_data is 10 x 27 = 270.
TEST_F(PerLoadTest, LoadArraysTakeTheirCountsFromTheSizeSymbols) {
    controls_.set_text("xfiles", "3");
    ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
    struct Case { const char* name; std::int64_t count; };
    const Case cases[] = {
        {"turning_points", 10},                 // E
        {"burst_data", 40},                     // num_burst_chans x E
        {"graph_data_temp_for_smoothing", 30},  // E x 3
        {"pass_data", 270},                     // E x 27
        {"new_3d_dr_array_export", 40},         // E x 4
        {"behavioural_cascade_array", 25},      // T
        {"global_bitwise_matrix", 25},          // T (16-bit)
        {"differential_channels_array_channels_colours", 189},  // D x 3
        {"differential_channels_left_right_whitelines_values", 252},
        {"split_list", 5},                      // 2 x 3 - 1 splits
        {"values_highlight", 303},              // number_of_values x 3
        {"averaging_multiplier", 1600},         // image_width
        {"main_array", 179},                    // number_of_channels
        {"time_series_markers", 8000},          // marker channels x 1,000
        {"pixels", 75'000'000},
        {"shs_orientation_array", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(count(c.name), c.count) << c.name;
    EXPECT_EQ(number_of_splits_in_file, 5);
    // The allocation also sizes memblock, here to 512 bytes, and sets the split-arrays flag.
    EXPECT_EQ(memblock.size(), 512u);
    EXPECT_TRUE(split_loaded_arrays_created);
}

// An instance slice is the array's size divided by V. new_3d_data_array is V x E x 3, so one slice
// is 10 x 3 = 30 doubles, and the GPS array gives 3 x 8 = 24 floats. A slice is made only on the
// first instance() call for its index, and only for that index.
TEST_F(PerLoadTest, PerInstanceSlicesAreSizedWithoutTheInstanceFactorAndMadeOnDemand) {
    ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
    PerLoadArena& arena = per_load_arena();
    const ArraySpec& data = id("new_3d_data_array");        // V x E x 3 doubles
    const ArraySpec& gps = id("dr_bearing_range_error_data_colour");  // G x V x 8 floats
    const ArraySpec& sky = id("sky_sphere_new_vis");        // V x 715,000 floats
    EXPECT_FALSE(arena.instance_allocated(data, 0));
    EXPECT_EQ(arena.instance<double>(data, 1).size(), 30u);
    EXPECT_TRUE(arena.instance_allocated(data, 1));
    EXPECT_FALSE(arena.instance_allocated(data, 0));
    EXPECT_EQ(arena.instance<float>(gps, 0).size(), 24u);
    EXPECT_EQ(arena.instance<float>(sky, 0).size(), 715'000u);
    // With V=2, index 2 and index -1 are both out of range and give an empty span, not an error.
    EXPECT_TRUE(arena.instance<double>(data, 2).empty());  // only two instances
    EXPECT_TRUE(arena.instance<double>(data, -1).empty());
    // A newly made slice reads all zeros.
    for (double v : arena.instance<double>(data, 1)) ASSERT_EQ(v, 0.0);
    EXPECT_THROW(arena.get<float>(data), std::logic_error);  // float view of a double array
}

// Capacity is F x B. With B=7 that is 14, so F is 2 here. The array starts empty and each grow()
// keeps the old values.
TEST_F(PerLoadTest, BookmarkArraysGrowUpToTheirCapacity) {
    ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
    PerLoadArena& arena = per_load_arena();
    const ArraySpec& values = id("bookmarked_values");  // F x B
    EXPECT_EQ(arena.capacity(values), 14);
    EXPECT_TRUE(arena.get<std::int32_t>(values).empty());
    ASSERT_TRUE(arena.grow(values, 3));
    auto span = arena.get<std::int32_t>(values);
    // grow(n) guarantees at least n elements and never more than the capacity; the exact size in
    // between is not fixed.
    ASSERT_GE(span.size(), 3u);
    ASSERT_LE(span.size(), 14u);
    span[2] = 42;
    ASSERT_TRUE(arena.grow(values, 14));
    span = arena.get<std::int32_t>(values);
    EXPECT_EQ(span.size(), 14u);
    EXPECT_EQ(span[2], 42);   // kept
    EXPECT_EQ(span[13], 0);   // new elements zero
    // Asking past the capacity fails and returns false.
    EXPECT_FALSE(arena.grow(values, 15));
}

// Each group is absent under the fixture's flags. After the three flags are set, the same allocate
// call makes all of the groups with their full counts.
TEST_F(PerLoadTest, ConditionalGroupsExistOnlyUnderTheirCondition) {
    ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
    for (const char* name : {"brain_data", "brain_data_connections", "brain_data_connections_amount",
                             "brain_data_weights", "brain_data_thresholds", "brain_data_link_age", "vicon_data",
                             "pass_fly_data", "fly_colour_data"}) {
        EXPECT_FALSE(per_load_arena().exists(id(name))) << name;
    }
    enable_network_cb_val = true;
    vic = true;
    fly_wire_loaded = 1;
    ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
    EXPECT_EQ(count("brain_data_weights"), 10'000'000);
    EXPECT_EQ(count("vicon_data"), 55'500'000);
    EXPECT_EQ(count("pass_fly_data"), 120);
    EXPECT_EQ(count("fly_colour_data"), 240);
}

// Checks the values that the allocation writes into a newly made array.
TEST_F(PerLoadTest, StartContents) {
    ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
    PerLoadArena& a = per_load_arena();
    auto colours = a.get<std::int32_t>(id("marked_events_colours_array"));
    EXPECT_EQ((std::array<int, 3>{colours[0], colours[1], colours[2]}), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ((std::array<int, 3>{colours[57], colours[58], colours[59]}), (std::array<int, 3>{0, 70, 255}));
    auto categories = a.get<std::int32_t>(id("bookmark_categ_colour_array"));
    EXPECT_EQ((std::array<int, 3>{categories[39], categories[40], categories[41]}), (std::array<int, 3>{128, 80, 255}));
    auto buttons = a.get<float>(id("which_3d_colourmap_buttons_locations"));
    // Buttons sit six floats apart, and x of button n is n/6 x 4 - 2: button 3 gives 0 and button
    // 6 gives 2.
    EXPECT_FLOAT_EQ(buttons[18], 0.0f);   // button 3: x = 3/6*4-2
    EXPECT_FLOAT_EQ(buttons[36], 2.0f);   // button 6
    // Button 1 gives -2 + 4/6. Integer division would give -2 instead.
    EXPECT_FLOAT_EQ(buttons[6], -2.0f + 4.0f / 6.0f);  // real division
    EXPECT_FLOAT_EQ(buttons[41], 0.5f);
    EXPECT_FLOAT_EQ(buttons[42], 0.0f);
    for (int v : a.get<std::int32_t>(id("which_3d_colourmap_buttons_value_0_255"))) ASSERT_EQ(v, 192);
    for (int v : a.get<std::int32_t>(id("turning_point_hist_array"))) ASSERT_EQ(v, 5);
    for (bool v : a.get<bool>(id("bookmark_categ_2d_enabled"))) ASSERT_TRUE(v);
    EXPECT_EQ(a.get<std::int32_t>(id("differential_channels_array_offset_slider"))[62], 500);
    EXPECT_EQ(a.get<std::int32_t>(id("differential_channels_array_amplitude_slider"))[0], 75);
    EXPECT_EQ(a.get<std::int32_t>(id("differential_channels_array_smoothing_slider"))[30], 1);
    EXPECT_EQ(a.get<std::int32_t>(id("differential_channels_array_channels_colours"))[188], 128);
    EXPECT_EQ(a.get<double>(id("differential_channels_coeffs"))[0], 1.0);
    auto rot = a.get<double>(id("vis_xy_rot_coords"));
    EXPECT_EQ(rot[891], 1.0);  // last matrix, first diagonal element
    EXPECT_EQ(rot[892], 0.0);
    auto loc = a.get<std::int32_t>(id("vis_xy_loc_coords"));
    // Nine (x, y) pairs take elements 0 to 17, so element 17 is the last y and element 18 is zero.
    // The enabled flags agree: index 8 is on and index 9 is off.
    EXPECT_EQ((std::array<int, 6>{loc[0], loc[1], loc[2], loc[3], loc[4], loc[5]}),
              (std::array<int, 6>{305, 250, 806, 250, 555, 250}));
    EXPECT_EQ(loc[17], 250);
    EXPECT_EQ(loc[18], 0);
    auto enabled = a.get<bool>(id("vis_xy_loc_coords_en"));
    EXPECT_TRUE(enabled[8]);
    EXPECT_FALSE(enabled[9]);
    for (bool v : a.get<bool>(id("turning_points_detected"))) ASSERT_FALSE(v);
}

// Checks sector_skip_length on fixed byte lengths, among them 0 and values of 512 or more, which
// give 0. The split count treats "0", a negative number and non-numeric text as one split.
// split_list always has one entry per split.
TEST_F(PerLoadTest, SkipLengthAndSplitCount) {
    struct Case { int byte_length; int skip; };
    for (const Case c : {Case{5, 2}, Case{13, 5}, Case{512, 0}, Case{23, 6}, Case{0, 0}, Case{600, 0}}) {
        EXPECT_EQ(sector_skip_length(c.byte_length), c.skip) << c.byte_length;
    }
    struct Split { const char* xfiles; int splits; };
    for (const Split s : {Split{"1", 1}, Split{"3", 5}, Split{"0", 1}, Split{"-4", 1}, Split{"abc", 1}}) {
        controls_.set_text("xfiles", s.xfiles);
        ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
        EXPECT_EQ(number_of_splits_in_file, s.splits) << s.xfiles;
        EXPECT_EQ(count("split_list"), s.splits);
    }
}

// In day mode the per-load count comes from max_events_in_one_day: pass_data is 6 x 27 = 162.
// events_per_file reads 10 again after the call, so the day size does not carry over to later
// loads.
TEST_F(PerLoadTest, LoadingByDaysSizesByTheDayAndRestoresTheSplitLength) {
    load_and_split_by_day_max_events = true;
    max_events_in_one_day = 6;
    ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
    EXPECT_EQ(count("pass_data"), 6 * 27);
    EXPECT_EQ(events_per_file, 10);
}

// Each case refuses one array and checks for one message. The name in it need not be the table's
// name, as the amplitude slider case shows. A failure sets exit_app, clears the split flag, and
// leaves the arena not ready with nothing reserved.
TEST_F(PerLoadTest, FailuresGiveTheExactMessageAndLeaveNoArray) {
    // Turns the network group on so that brain_data is asked for and can be refused.
    enable_network_cb_val = true;
    struct Case { const char* refused; std::string message; };
    const Case cases[] = {
        {"turning_points", std::string(kAdvice) + "turning_points"},
        {"brain_data", "Memory allocation error:  brain_data"},
        {"bookmark_mark_bookmarked_data", "Memory allocation error:  bookmark_mark_bookmarked_data"},
        {"expression_build_stack", "Memory allocation error:  expression_build_stack"},
        {"expression_build_bookmark_store", "Memory allocation error:  expression_build_bookmark_store"},
        {"colourscheme_2d_array_defaults", "Memory allocation error:  colourscheme_2d_array_defaults"},
        {"differential_channels_array_amplitude_slider", std::string(kAdvice) + "differential_channels_array_amplutide_slider"},
        {"time_series_store", std::string(kAdvice) + "time_series_store"},
    };
    for (const Case& c : cases) {
        ui_.shown.clear();
        exit_app = 0;
        // Copied so the lambda owns the name after the loop moves on.
        const std::string refused = c.refused;
        // The predicate gets each array's name and byte size, and a true result makes that
        // allocation fail.
        per_load_arena().set_refuse([refused](std::string_view name, std::uint64_t) { return name == refused; });
        EXPECT_FALSE(allocate_memory_to_arrays(ui_, controls_, view_)) << c.refused;
        ASSERT_EQ(ui_.of_kind("message").size(), 1u) << c.refused;
        EXPECT_EQ(ui_.of_kind("message")[0].text, c.message);
        EXPECT_EQ(exit_app, 1);
        EXPECT_FALSE(split_loaded_arrays_created);
        EXPECT_FALSE(per_load_arena().ready());
        EXPECT_FALSE(per_load_arena().exists(id("turning_points")));
        EXPECT_EQ(per_load_arena().reserved_bytes(), 0u);
    }
}

// The owners declare their rows apart; the allocation still runs in the one
// program order, so the message names the array that comes first in it.
TEST_F(PerLoadTest, TheFirstRefusedArrayInProgramOrderIsNamedWhateverItsOwner) {
    // Several arrays are refused at once. Only the one that comes first in program order is named,
    // whichever owner declares it.
    struct Case { std::vector<std::string> refused; const char* named; };
    const Case cases[] = {
        {{"array_range", "opengl_3d_graph_array_new_vis_second_depth_diff"}, "opengl_3d_graph_array_new_vis_second_depth_diff"},
        {{"marked_events_colours_array", "which_3d_colourmap_buttons_locations"}, "which_3d_colourmap_buttons_locations"},
        {{"vis_xy_rot_coords", "pixels", "main_array"}, "main_array"},
        {{"vis_xy_rot_coords", "pixels"}, "pixels"},
        // bookmarked_values grows later, so the load does not ask for it
        {{"time_series_store", "differential_channels_coeffs", "bookmarked_values"}, "differential_channels_coeffs"},
    };
    for (const Case& c : cases) {
        ui_.shown.clear();
        const std::vector<std::string> refused = c.refused;
        per_load_arena().set_refuse([refused](std::string_view name, std::uint64_t) {
            return std::find(refused.begin(), refused.end(), name) != refused.end();
        });
        EXPECT_FALSE(allocate_memory_to_arrays(ui_, controls_, view_)) << c.named;
        ASSERT_EQ(ui_.of_kind("message").size(), 1u) << c.named;
        const std::string text = ui_.of_kind("message")[0].text;
        // Takes the text after the last double space, which is the array name.
        EXPECT_EQ(text.substr(text.rfind("  ") + 2), c.named);
    }
}

// Without the view's rows (a headless loop) the view's arrays do not exist and
// the logic's are allocated as before; two rows at one place are refused.
TEST_F(PerLoadTest, TheViewsArraysComeWithTheViewsRowsOnly) {
    // Two-argument form, without the view parts: the view's arrays do not exist and the logic
    // arrays keep their counts (pass_data is still 270).
    ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_));
    EXPECT_FALSE(per_load_arena().exists(id("pixels")));
    EXPECT_FALSE(per_load_arena().exists(id("which_3d_colourmap_buttons_locations")));
    // This array is read back as an empty span after this call.
    EXPECT_TRUE(per_load_arena().get<std::int32_t>(id("which_3d_colourmap_buttons_value_0_255")).empty());
    EXPECT_EQ(count("pass_data"), 270);
    // The logic table plus the rows of the two view parts make up exactly the 280 rows of the full
    // table.
    EXPECT_EQ(per_load_table().size() + view_per_load_parts()[0].rows.size() + view_per_load_parts()[1].rows.size(),
              table_.size());
    ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
    EXPECT_EQ(count("pixels"), 75'000'000);

    const std::vector<PerLoadPart> twice = {view_[0], view_[0]};
    // Two parts that declare the same rows claim the same places, so building the table throws.
    EXPECT_THROW(PerLoadTable{twice}, std::logic_error);
}

// instance_array reports a refused slice as a message and returns an empty span. The message names
// the array without its _new_vis ending. The slice that is not refused is made as usual and adds
// no message.
TEST_F(PerLoadTest, InstanceSliceFailureNamesTheArrayAsTheUserKnowsIt) {
    ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
    per_load_arena().set_refuse([](std::string_view name, std::uint64_t) {
        return name == "opengl_3d_graph_array_new_vis" || name == "dubai_max_array_new_vis";
    });
    EXPECT_TRUE(instance_array<std::int32_t>(ui_, id("opengl_3d_graph_array_new_vis"), 0).empty());
    EXPECT_TRUE(instance_array<double>(ui_, id("dubai_max_array_new_vis"), 1).empty());
    EXPECT_FALSE(instance_array<double>(ui_, id("new_3d_data_array"), 1).empty());
    const auto messages = ui_.of_kind("message");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, std::string(kAdvice) + "opengl_3d_graph_array");
    EXPECT_EQ(messages[1].text, std::string(kAdvice) + "dubai_max_array");
}

// 15,000,000 x 18 x 8 = 2,160,000,000 elements, past 2^31 = 2,147,483,648, so the count must be
// worked in 64 bits.
TEST_F(PerLoadTest, SizesBeyond32BitsAreComputedAnd64BitOverflowFailsCleanly) {
    SizeSymbols s;
    s.E = 15'000'000;
    s.V = 18;
    // V x E x 8 passes 2^31 elements.
    EXPECT_EQ(element_count(id("dr_correction_hairs_3d_colour"), s), 2'160'000'000LL);
    // At 2^62 events, multiplying by the array factors passes 64 bits. The call must fail with the
    // advice message and not wrap to a small size.
    events_per_file = std::int64_t{1} << 62;
    EXPECT_FALSE(allocate_memory_to_arrays(ui_, controls_, view_));
    ASSERT_EQ(ui_.of_kind("message").size(), 1u);
    EXPECT_EQ(ui_.of_kind("message")[0].text.rfind(kAdvice, 0), 0u);
}

// A second load frees what the first one added. Slices made on demand and grown arrays are gone,
// and the total reserved is the same as after the first load.
TEST_F(PerLoadTest, ASecondLoadReplacesTheFirstLoadsArrays) {
    ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
    const std::uint64_t first = per_load_arena().reserved_bytes();
    per_load_arena().instance<double>(id("new_3d_data_array"), 0);
    ASSERT_TRUE(per_load_arena().grow(id("bookmark_colour"), 10));
    ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
    EXPECT_EQ(per_load_arena().reserved_bytes(), first);
    EXPECT_FALSE(per_load_arena().instance_allocated(id("new_3d_data_array"), 0));
    EXPECT_TRUE(per_load_arena().get<double>(id("bookmark_colour")).empty());
    // The new load's arrays start cleared again.
    for (bool v : per_load_arena().get<bool>(id("turning_points_detected"))) ASSERT_FALSE(v);
}

// The bytes of a `load` array, whatever its element type.
std::span<unsigned char> raw_bytes(const ArraySpec& spec) {
    PerLoadArena& a = per_load_arena();
    auto bytes = [](auto span) {
        return std::span<unsigned char>(reinterpret_cast<unsigned char*>(span.data()), span.size_bytes());
    };
    switch (element_size(spec.type)) {
        case 8: return bytes(a.get<double>(spec));
        case 4: return bytes(a.get<float>(spec));
        case 2: return bytes(a.get<std::int16_t>(spec));
        default: return bytes(a.get<char>(spec));
    }
}

// Load-placed arrays that exist, in table order. Two loads with the same conditions therefore list
// the same arrays index by index, which lets their bytes be compared pairwise.
std::vector<const ArraySpec*> load_arrays(const PerLoadTable& table) {
    std::vector<const ArraySpec*> out;
    for (const ArraySpec* spec : table.rows())
        if (spec->placement == ArrayPlacement::load && per_load_arena().exists(*spec)) out.push_back(spec);
    return out;
}

// For each pair of sizes, keeps the bytes of a fresh load at the second size as the reference. It
// then makes a load at the first size, writes over its arrays, reloads at the second size and
// compares the result with the reference.
TEST_F(PerLoadTest, AReloadHandsOutArraysExactlyAsAFreshLoadDoes) {
    // Splits long enough that the larger arrays are mapped blocks, which a
    // load asking for blocks of the same sizes takes over from the previous one.
    struct Case {
        const char* what;
        std::int64_t first, second;
    };
    for (const Case& c : {Case{"the same split length", 200'000, 200'000}, Case{"a longer split", 200'000, 250'000},
                          Case{"a shorter split", 250'000, 200'000}}) {
        SCOPED_TRACE(c.what);
        total_events = 1'000'000;
        events_per_file = c.second;
        per_load_arena().release();
        ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
        std::vector<std::vector<unsigned char>> fresh;
        for (const ArraySpec* spec : load_arrays(table_)) {
            const auto b = raw_bytes(*spec);
            fresh.emplace_back(b.begin(), b.end());
        }
        per_load_arena().release();

        // The first load's arrays hold values other than 0 everywhere, or
        // (the larger ones) on every third page, the others left untouched.
        events_per_file = c.first;
        ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
        // Kept so that, when both loads ask for the same size, the test can check that the reload
        // got the same block back.
        const void* big = raw_bytes(id("turning_points")).data();
        for (const ArraySpec* spec : load_arrays(table_)) {
            const auto b = raw_bytes(*spec);
            // Arrays over 1 MiB are marked every 3 x 4096 + 8 = 12,296 bytes. That puts a mark on
            // every third 4 KiB page at a shifting offset without touching the rest; the last byte
            // is marked as well.
            const std::size_t step = b.size() > (1u << 20) ? 3 * 4096 + 8 : 1;
            for (std::size_t i = 0; i < b.size(); i += step) b[i] = 0x5A;
            if (!b.empty()) b.back() = 0xA5;
        }
        events_per_file = c.second;
        ASSERT_TRUE(allocate_memory_to_arrays(ui_, controls_, view_));
        // Only equal sizes must reuse the block; with different sizes the address may change.
        if (c.first == c.second) {
            EXPECT_EQ(raw_bytes(id("turning_points")).data(), big) << "block not reused";
        }
        const auto arrays = load_arrays(table_);
        ASSERT_EQ(arrays.size(), fresh.size());
        for (std::size_t k = 0; k < arrays.size(); ++k) {
            // The pass data, which the load's steps write whole, is not
            // cleared (a load after another recording: the loop's reused-arena test).
            if (table_.rewritten_whole(*arrays[k])) continue;
            const auto b = raw_bytes(*arrays[k]);
            ASSERT_TRUE(std::equal(b.begin(), b.end(), fresh[k].begin(), fresh[k].end())) << arrays[k]->name;
        }
        EXPECT_TRUE(table_.rewritten_whole(id("pass_data")));
    }
}

// Blocks taken over by the next load: an array its owner rewrites whole
// gets one as the previous load left it (while its owner says the load
// rewrites it), every other array a cleared one, also where the two arrays
// ask for blocks of one size.
bool rewrites_now = true;
// Builds a two-row table by hand: a float array the owner may rewrite whole, and an int array of
// the same byte size. This lets either array take either block.
TEST(PerLoadArena, OnlyArraysRewrittenWholeTakeBlocksUncleared) {
    static constexpr ArraySpec kRewritten{0, "rewritten", "rewritten", ElementType::f32, kE, 1, ArrayCondition::always,
                                          ArrayPlacement::load, false};
    static constexpr ArraySpec kCleared{1, "cleared", "cleared", ElementType::i32, kE, 1, ArrayCondition::always,
                                        ArrayPlacement::load, false};
    static constexpr const ArraySpec* kRows[] = {&kRewritten, &kCleared};
    static constexpr RewrittenWhole kWhole[] = {{&kRewritten, [] { return rewrites_now; }}};
    const PerLoadPart parts[] = {{kRows, {}, kWhole}};
    const PerLoadTable table(parts);
    SizeSymbols symbols;
    // 300,000 elements of 4 bytes is 1,200,000 bytes per array.
    symbols.E = 300'000;  // mapped blocks
    PerLoadArena arena;
    for (const bool rewrites : {true, false}) {
        SCOPED_TRACE(rewrites);
        rewrites_now = rewrites;
        // allocate returns null when every array was made.
        ASSERT_EQ(arena.allocate(table, symbols, {}), nullptr);
        std::fill_n(arena.get<float>(kRewritten).data(), symbols.E, 2.5f);
        std::fill_n(arena.get<std::int32_t>(kCleared).data(), symbols.E, 7);
        const void* before[] = {arena.get<float>(kRewritten).data(), arena.get<std::int32_t>(kCleared).data()};
        ASSERT_EQ(arena.allocate(table, symbols, {}), nullptr);
        const auto rewritten = arena.get<float>(kRewritten);
        const auto cleared = arena.get<std::int32_t>(kCleared);
        // Both blocks were taken over, whichever array each went to.
        EXPECT_TRUE((rewritten.data() == before[0] && cleared.data() == before[1]) ||
                    (static_cast<const void*>(rewritten.data()) == before[1] && cleared.data() == before[0]));
        EXPECT_EQ(std::count(cleared.begin(), cleared.end(), 0), symbols.E);
        // A rewritten-whole array still holds the previous load's 2.5 values. When its owner says
        // the load no longer rewrites it, it is cleared like the other array.
        if (rewrites)
            EXPECT_EQ(std::count(rewritten.begin(), rewritten.end(), 0.0f), 0);  // left as the previous load left it
        else
            EXPECT_EQ(std::count(rewritten.begin(), rewritten.end(), 0.0f), symbols.E);
        arena.release();
    }
    rewrites_now = true;
}

// Blocks made ready ahead of a load: the array they were made for takes
// its block (mapped before the load writes it, when the writing had ended)
// reading 0 whether or not the writing had ended; for another size it
// takes fresh pages; no other array takes one. After the load the block's
// pages that still hold zeros go back to the system, once, and every value
// reads as it was written.
TEST(PerLoadArena, BlocksMadeReadyGoToTheirArraysAndUnwrittenPagesGoBack) {
    static constexpr ArraySpec kReadied{0, "readied", "readied", ElementType::f32, kE, 1, ArrayCondition::always,
                                        ArrayPlacement::load, false};
    static constexpr ArraySpec kOther{1, "other", "other", ElementType::f32, kE, 1, ArrayCondition::always,
                                      ArrayPlacement::load, false};
    static constexpr const ArraySpec* kRows[] = {&kReadied, &kOther};
    static constexpr const ArraySpec* kMadeReady[] = {&kReadied};
    const PerLoadPart parts[] = {{kRows}};
    const PerLoadTable table(parts);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages this is 1024 floats per page.
    const std::size_t per_page = page / sizeof(float);
    SizeSymbols ready;
    ready.E = 300'000;  // mapped blocks
    for (const bool waited : {true, false}) {
        // The exact size takes the ready block; one more point asks for another size and gets
        // fresh pages.
        for (const std::int64_t points : {ready.E, ready.E + 1}) {
            SCOPED_TRACE(std::string(waited ? "waited" : "not waited") + ", " + std::to_string(points) + " points");
            const bool taken = points == ready.E;
            SizeSymbols load;
            load.E = points;
            PerLoadArena arena;
            arena.make_blocks_ready(kMadeReady, ready);
            // In the other round the load starts while the ready blocks may still be in progress;
            // either way the array must read as zeros.
            if (waited) arena.wait_for_ready_blocks();
            ASSERT_EQ(arena.allocate(table, load, {}), nullptr);
            const std::span<float> row = arena.get<float>(kReadied);
            ASSERT_EQ(row.size(), static_cast<std::size_t>(points));
            // For 300,000 floats: 1,200,000 / 4096 = 292 full pages. The part page at the end is
            // left out.
            const std::size_t full_pages = row.size_bytes() / page;
            if (taken && waited)
                for (std::size_t k = 0; k < full_pages; ++k) EXPECT_TRUE(page_mapped(row.data() + k * per_page)) << k;
            if (!taken) EXPECT_FALSE(page_mapped(row.data()));
            EXPECT_FALSE(page_mapped(arena.get<float>(kOther).data()));
            EXPECT_EQ(static_cast<std::size_t>(std::count(row.begin(), row.end(), 0.0f)), row.size());
            // The load writes one value on every third page, then the last value.
            for (std::size_t k = 0; k < full_pages; k += 3) row[k * per_page + k % per_page] = 1.5f + static_cast<float>(k);
            row.back() = -2.0f;
            // Pages 0, 3, ... 291 are written, which is (292 + 2) / 3 = 98 pages, so 292 - 98 =
            // 194 pages go back.
            const std::size_t unwritten = full_pages - (full_pages + 2) / 3;
            EXPECT_EQ(arena.return_unwritten_ready_pages(), taken ? unwritten : 0u);
            // A second call finds nothing left to return.
            EXPECT_EQ(arena.return_unwritten_ready_pages(), 0u);
            // Page 1 was not written, so after the return it is no longer mapped.
            if (taken) EXPECT_FALSE(page_mapped(row.data() + per_page));
            for (std::size_t i = 0; i < row.size(); ++i) {
                const std::size_t k = i / per_page;
                // The expected value per index: the last value, a written page value, or zero for
                // everything else, including the returned pages, which must read zero again.
                const float want = i + 1 == row.size()                              ? -2.0f
                                   : k % 3 == 0 && k < full_pages && i % per_page == k % per_page ? 1.5f + static_cast<float>(k)
                                                                                                  : 0.0f;
                ASSERT_EQ(row[i], want) << i;
            }
        }
    }
}

// initialise_combo_boxes puts load defaults over values set earlier. It also empties the channel
// view list and disables centroid_combo.
TEST_F(PerLoadTest, ComboBoxesTakeTheirLoadDefaults) {
    controls_.set_value("ppam_combo", 3);
    controls_.set_value("bookmark_category_combo", 5);
    controls_.set_value("gps_combo", 2);
    controls_.at("differential_channels_channels_view_cbl").items = {"a", "b"};
    elevation_data_loaded = true;
    initialise_combo_boxes(controls_);
    EXPECT_EQ(controls_.value("ppam_combo"), 39);
    EXPECT_EQ(controls_.value("bookmark_category_combo"), 0);
    EXPECT_EQ(controls_.value("gps_combo"), 0);
    EXPECT_EQ(controls_.value("opengl_facets_combo"), 3);
    EXPECT_EQ(controls_.value("mag_heading_combo3"), 2);
    EXPECT_EQ(controls_.value("opengl_gps_colour"), 1);
    EXPECT_TRUE(controls_.at("differential_channels_channels_view_cbl").items.empty());
    EXPECT_FALSE(controls_.at("centroid_combo").enabled);
    // opengl_gps_colour depends on elevation_data_loaded: 1 when elevation data is loaded, 0 when
    // not.
    elevation_data_loaded = false;
    initialise_combo_boxes(controls_);
    EXPECT_EQ(controls_.value("opengl_gps_colour"), 0);
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// Lists that are appended to during a load are emptied by clear_lists_filled_at_load, whatever
// they held before.
TEST(LoadLists, ClearedBeforeEachLoadsAppends) {
    bh_ring_structure_colour.assign(3000, 0.5f);
    _3d_2d_overlay_display_select_list_selected_integer.assign(17, true);
    clear_lists_filled_at_load();
    EXPECT_TRUE(bh_ring_structure_colour.empty());
    EXPECT_TRUE(_3d_2d_overlay_display_select_list_selected_integer.empty());
}

}  // namespace
}  // namespace zark
