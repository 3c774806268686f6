/*
 * Checks the differential channels: the table of sources, differential_row on ramps, headings and
 * magnitude sources, and process_differentials over interleaved "Diff of" entries, on private
 * ChannelMatrix objects. It also drives the differential page through a ControlStore, covering the
 * selection, the refresh, the PPAM and histogram combos, the bookmark turning-point search,
 * colours and the offset and amplitude bars. The page tests share the global graph_data, and some
 * share per_load_arena, bookmark_table and the split globals. Each page test allocates what it
 * uses and ends by clearing the selection and releasing it, so the next test starts empty. On the
 * page, "add to selected" must come before "process": the combos only offer entries once they are
 * processed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "channels/differential_page.h"
#include "channels/differentials.h"
#include "channels/ppam_variance.h"
#include "core/channel_catalogue.h"
#include "markers/state.h"
#include "core/control_store.h"
#include "core/state.h"
#include "ui/control_table.h"
#include "core/channel_matrix.h"
#include "channels/per_load_arrays.h"
#include "core/per_load_arrays.h"
#include "support/scripted_ui.h"
#include "view3d/trace_buffers.h"

namespace zark {
namespace {

// Each index points into differential_sources() and is also that item's position in the page's
// enable checklist, which is why the page tests tick enable.ticks[kAnalog] and
// enable.ticks[kTemperature].
constexpr int kAnalog = 34;        // source index: channel 8, divisor 1
constexpr int kHeading = 42;       // channel 133, divisor 4096
constexpr int kTemperature = 22;   // channel 6, divisor 100

// Channel 8 holds i, so the undivided "Analog" source reads i. Channel 6 holds 100·i², so with
// divisor 100 the temperature source reads i², and any difference of it has a known closed form.
ChannelMatrix ramp_matrix(std::int64_t n) {
    ChannelMatrix m;
    m.allocate(n);
    for (std::int64_t i = 0; i < n; ++i) {
        m.set(8, i, static_cast<std::int32_t>(i));
        m.set(6, i, static_cast<std::int32_t>(100 * i * i));  // temperature i^2 degrees
    }
    return m;
}

// An entry that reads a source of the table directly (source_index set, no source_row), named
// after it, with its other fields left at their defaults.
DifferentialEntry plain(int source, int range) {
    DifferentialEntry e;
    e.source_index = source;
    e.range = range;
    e.name = std::string(differential_sources()[static_cast<std::size_t>(source)].name);
    return e;
}

// Spot checks from both ends and the middle of the table: the display name, the numeric code and
// the divisor the raw channel value is divided by.
TEST(DifferentialSources, TableHasSixtyThreeEntriesWithTheirCodesAndDivisors) {
    const auto& t = differential_sources();
    ASSERT_EQ(t.size(), 63u);
    struct Row { int index; std::string_view name; int code; int divisor; };
    const Row rows[] = {{0, "Accel vectorial sum", 200, 4096}, {3, "Geomag sm vectorial sum", 203, 4096},
                        {5, "Accel X smoothed", 14, 4096},     {13, "Geomag X Median", 53, 4096},
                        {21, "Geomag Z Median", 55, 4096},     {23, "Pressure", 7, 100000},
                        {35, "Analog smoothed", 141, 1},       {38, "Pitch", 140, 500},
                        {43, "Heading smoothed", 69, 4096},    {44, "Longitude GPS", 79, 10000000},
                        {53, "PPAM", 162, 4096},               {62, "Pressure diff (P1-P2) sm", 177, 100000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(t[static_cast<std::size_t>(r.index)].name, r.name);
        EXPECT_EQ(t[static_cast<std::size_t>(r.index)].code, r.code);
        EXPECT_EQ(t[static_cast<std::size_t>(r.index)].divisor, r.divisor);
    }
}

// Over the ramp every written point holds range − 1, so R = 7 gives 6. With half width h = R / 2,
// R = 7 gives h = 3, so points 4 to 16 of 20 are written.
TEST(DifferentialRow, RampGivesRangeMinusOneFromItsFirstPoint) {
    const std::int64_t n = 20;
    const ChannelMatrix m = ramp_matrix(n);
    struct Case { int range; float value; std::int64_t first; std::int64_t last; };
    // odd R: i = h+1 ... < n-h; even R: i = h ... <= n-h.
    const Case cases[] = {{1, 0.0f, 1, 19}, {2, 1.0f, 1, 19}, {3, 2.0f, 2, 18}, {4, 3.0f, 2, 18}, {7, 6.0f, 4, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        // The -99 fill makes an unwritten point visible: the function must leave points outside
        // its reach untouched, not zero them.
        std::vector<float> out(n, -99.0f);
        // The arguments after the source are the point count, the range, the step (1 here) and the
        // absolute flag.
        differential_row({&m, 8, 1, {}}, n, c.range, 1, false, out);
        for (std::int64_t i = 0; i < n; ++i) {
            if (i >= c.first && i <= c.last) EXPECT_EQ(out[i], c.value) << i;
            else EXPECT_EQ(out[i], -99.0f) << "point " << i << " must stay unwritten";
        }
    }
}

// The heading is stored as degrees × 4096 on channel 133. With R = 2 the value at point 1 compares
// points 0 and 1, so 350 → 10 must give +20 rather than −340.
TEST(DifferentialRow, HeadingWrapsTheShortWayAndAbsoluteTakesTheMagnitude) {
    ChannelMatrix m;
    m.allocate(4);
    struct Case { int from, to; bool absolute; float expected; };
    const Case cases[] = {{350, 10, false, 20.0f}, {10, 350, false, -20.0f}, {10, 350, true, 20.0f},
                          {90, 100, false, 10.0f}};
    for (const Case& c : cases) {
        m.set(133, 0, c.from * 4096);
        m.set(133, 1, c.to * 4096);
        m.set(133, 2, c.to * 4096);
        std::vector<float> out(4, 0.0f);
        // Point 2 repeats point 1 so that any point the row reaches past 1 holds a zero change,
        // but only out[1] is checked.
        differential_row({&m, 133, 4096, {}}, 4, 2, 1, c.absolute, out);
        EXPECT_FLOAT_EQ(out[1], c.expected) << c.from << " -> " << c.to;
    }
}

// Code 200 stands in the place of a channel and reads a magnitude. Channels 0 and 1 hold 3·4096·i
// and 4·4096·i, so point i is 5i after the divisor, and each one-point difference is 5.
TEST(DifferentialRow, MagnitudeSourcesAndDivisorsAndStepsBelowOne) {
    ChannelMatrix m;
    m.allocate(6);
    for (std::int64_t i = 0; i < 6; ++i) {
        m.set(0, i, static_cast<std::int32_t>(3 * 4096 * i));
        m.set(1, i, static_cast<std::int32_t>(4 * 4096 * i));
    }
    std::vector<float> out(6, 0.0f);
    // A step of 0 must still let the loop finish, and out[5] shows the row still reaches the last
    // point.
    differential_row({&m, 200, 4096, {}}, 6, 2, 0, false, out);  // step 0 must still end
    EXPECT_FLOAT_EQ(out[1], 5.0f);
    EXPECT_FLOAT_EQ(out[5], 5.0f);
}

TEST(ProcessDifferentials, DiffOfEntriesReadTheirOwnSourceRowWhenInterleaved) {
    const std::int64_t n = 30;
    const ChannelMatrix m = ramp_matrix(n);
    // [A, Diff of A, B, Diff of B]: the second "Diff of" must read row 2, not
    // the second plain entry counted among plain entries only.
    std::vector<DifferentialEntry> e = {plain(kTemperature, 2), {}, plain(kAnalog, 3), {}};
    // source_index -1 marks a "Diff of" entry, and source_row names the output row it
    // differentiates.
    e[1].source_index = -1, e[1].source_row = 0, e[1].range = 2, e[1].name = "Diff of A";
    e[3].source_index = -1, e[3].source_row = 2, e[3].range = 2, e[3].name = "Diff of B";
    std::vector<float> rows;
    // An empty string means no complaint. rows comes back as one block of n floats per entry, in
    // entry order, which is how the lambda below indexes it.
    EXPECT_EQ(process_differentials(m, n, e, 1, nullptr, rows), "");
    ASSERT_EQ(rows.size(), 4u * n);
    auto at = [&](int k, std::int64_t i) { return rows[static_cast<std::size_t>(k * n + i)]; };
    // A: i^2 - (i-1)^2 = 2i - 1; Diff of A: 2.
    EXPECT_FLOAT_EQ(at(0, 10), 19.0f);
    EXPECT_FLOAT_EQ(at(1, 10), 2.0f);
    // B: ramp with R = 3 gives 2 from i = 2; Diff of B with R = 2: 0 inside, 2 at its first point.
    EXPECT_FLOAT_EQ(at(2, 10), 2.0f);
    EXPECT_FLOAT_EQ(at(3, 10), 0.0f);
    EXPECT_FLOAT_EQ(at(3, 2), 2.0f);
}

// A "Diff of" entry that points at a later row cannot read a computed source. The call still runs,
// returns the message, leaves that row at 0 and computes the rest.
TEST(ProcessDifferentials, ADiffOfBeforeItsSourceIsRefusedAndStaysZero) {
    const std::int64_t n = 10;
    const ChannelMatrix m = ramp_matrix(n);
    std::vector<DifferentialEntry> e(2);
    e[0].source_index = -1, e[0].source_row = 1, e[0].range = 2, e[0].name = "Diff of Analog (R=2)";
    e[1] = plain(kAnalog, 2);
    std::vector<float> rows;
    const std::string msg = process_differentials(m, n, e, 1, nullptr, rows);
    EXPECT_NE(msg.find("comes before its source"), std::string::npos) << msg;
    for (std::int64_t i = 0; i < n; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)], 0.0f);
    // Row 1 is Analog with R = 2, so its point 5 holds 5 − 4 = 1.
    EXPECT_EQ(rows[static_cast<std::size_t>(n + 5)], 1.0f);
}

// Running process_differentials again into the same rows vector must zero whatever the previous
// run wrote. Otherwise the R = 2 values would survive at points the wider range or larger step no
// longer writes.
TEST(ProcessDifferentials, ProcessingAgainLeavesNothingOfTheLastProcessing) {
    const std::int64_t n = 20;
    const ChannelMatrix m = ramp_matrix(n);
    std::vector<float> rows;
    std::vector<DifferentialEntry> e = {plain(kAnalog, 2)};
    process_differentials(m, n, e, 1, nullptr, rows);
    ASSERT_EQ(rows[1], 1.0f);
    struct Case { int range, step; std::vector<std::int64_t> written; float value; };
    // With R = 3 and step 5 the first point is h + 1 = 2, then every fifth point: 7, 12, 17. The
    // next one, 22, lies past n.
    const Case cases[] = {{7, 1, {4, 5, 16}, 6.0f}, {3, 5, {2, 7, 12, 17}, 2.0f}};
    for (const Case& c : cases) {
        e[0].range = c.range;
        process_differentials(m, n, e, c.step, nullptr, rows);
        for (std::int64_t i = 0; i < n; ++i) {
            const bool written = c.step == 1 ? (i >= c.written.front() && i <= c.written.back())
                                             : std::find(c.written.begin(), c.written.end(), i) != c.written.end();
            EXPECT_EQ(rows[static_cast<std::size_t>(i)], written ? c.value : 0.0f) << "R " << c.range << " point " << i;
        }
    }
}

TEST(ProcessDifferentials, SmoothingWidthAboveOneSmoothsTheRow) {
    const std::int64_t n = 40;
    ChannelMatrix m;
    m.allocate(n);
    m.set(8, 20, 9);  // a spike: R = 2 gives +9 at 20 and -9 at 21
    std::vector<DifferentialEntry> e = {plain(kAnalog, 2)};
    e[0].smoothing_width = 3;
    std::vector<float> rows;
    // A width-3 average centred on each point: point 19 averages 0, 0 and 9 to give 3, point 20
    // averages 0, 9 and −9 to give 0, and point 22 averages −9, 0 and 0 to give −3.
    process_differentials(m, n, e, 1, [](int) { return 1; }, rows);
    EXPECT_FLOAT_EQ(rows[19], 3.0f);
    EXPECT_FLOAT_EQ(rows[20], 0.0f);
    EXPECT_FLOAT_EQ(rows[22], -3.0f);
}

// The selection's enable list is the 63 sources, followed by one "Diff of" item for each processed
// plain entry. Item 63 is therefore Diff of Analog and item 64 Diff of Heading.
TEST(DifferentialSelection, DiffOfItemsFollowProcessedPlainEntriesAndStoreTheirRow) {
    DifferentialSelection s;
    const int a[] = {kAnalog, kHeading};
    ASSERT_TRUE(s.add(a, 4));
    EXPECT_EQ(s.selected_texts(), (std::vector<std::string>{"Analog Range: 4", "Heading Range: 4"}));
    EXPECT_EQ(s.enable_items().size(), 63u);  // nothing processed yet
    s.processed = 2;
    const auto items = s.enable_items();
    ASSERT_EQ(items.size(), 65u);
    EXPECT_EQ(items[64].text, "Diff of Heading (R=4)");
    // Adding item 64 makes entry 2 read row 1, the Heading entry's output, and take its name from
    // that item.
    const int b[] = {64};
    s.add(b, 2);
    EXPECT_EQ(s.entries[2].source_row, 1);
    EXPECT_EQ(s.entries[2].name, "Diff of Heading (R=4)");
    s.processed = 3;
    EXPECT_EQ(s.enable_items().size(), 65u);  // a "Diff of" entry offers no further "Diff of"
    EXPECT_EQ(s.view_texts().back(), "Diff of Heading (R=4) (R=2)");
}

// Adding all 63 sources twice would make 126 entries. The second add returns false, and the list
// stands at exactly 100.
TEST(DifferentialSelection, HoldsAtMostOneHundredEntries) {
    DifferentialSelection s;
    std::vector<int> all(63);
    for (int i = 0; i < 63; ++i) all[static_cast<std::size_t>(i)] = i;
    EXPECT_TRUE(s.add(all, 5));
    EXPECT_FALSE(s.add(all, 5));
    EXPECT_EQ(s.entries.size(), 100u);
    s.clear();
    EXPECT_TRUE(s.entries.empty());
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// The refresh after a source changed recomputes the rows and keeps the view
// list's ticks of every entry, past the first 50 too.
TEST(DifferentialRefresh, KeepsTheTicksOfEveryProcessedEntry) {
    // The page tests bind a ControlStore over the control table as the given controls, then size
    // graph_data and target_events to the same point count.
    ControlStore c{control_table(), polled_controls()};
    GivenControlsScope given(c);
    graph_data.allocate(50);
    target_events = 50;
    for (std::int64_t i = 0; i < 50; ++i) graph_data.set(8, i, static_cast<std::int32_t>(i));
    // Ticking all 63 sources gives 63 processed entries, so ticks past index 50 can be checked.
    c.at("differential_channels_channels_enable_cbl").ticks.assign(63, 1);
    differential_page_click(c, "differential_channels_channels_add_to_selected_button");
    differential_page_click(c, "differential_channels_process_channels_button");
    ASSERT_EQ(differentials.selection.processed, 63);
    auto& view = c.at("differential_channels_channels_view_cbl");
    ASSERT_EQ(view.items.size(), 63u);
    view.ticks[55] = 0;
    view.ticks[60] = 0;
    graph_data.set(8, 10, 1000);  // the source changes
    // differential_refresh recomputes the rows from the changed channel 8. It must not rebuild the
    // view checklist's ticks, or 55 and 60 would come back ticked.
    differential_refresh();
    // Entry 34 reads Analog with R = 5. Point 8's window spans points 6 to 10, so the raised value
    // at point 10 shows up as 1000 − 6.
    EXPECT_FLOAT_EQ(differentials.row(34)[8], 994.0f);  // "Analog" with R = 5: v(10) - v(6) after the change
    for (std::size_t k = 0; k < 63; ++k) EXPECT_EQ(c.at("differential_channels_channels_view_cbl").ticked(k), k != 55 && k != 60) << k;
    differential_page_click(c, "differentials_clear_selected_button");
    EXPECT_EQ(differentials.selection.entries.size(), 0u);
    graph_data.release();
}


// A processed entry is offered to PPAM as "Diff " and its label after the 64
// inputs of its own list; choosing it reads the entry's row (undivided).
TEST(DifferentialRefresh, PpamOffersAndReadsEveryProcessedEntry) {
    // Channel 8 holds 3i, so Analog with R = 2 gives 3 at every written point. vedba_smoothed
    // holds 10 × 4096 everywhere, which sets the 10 in the expected PPAM values.
    ControlStore c{control_table(), polled_controls()};
    GivenControlsScope given(c);
    graph_data.allocate(40);
    target_events = 40;
    for (std::int64_t i = 0; i < 40; ++i) {
        graph_data.set(8, i, static_cast<std::int32_t>(3 * i));  // "Analog", divisor 1
        graph_data.set(ch::vedba_smoothed, i, 10 * 4096);
    }
    auto& enable = c.at("differential_channels_channels_enable_cbl");
    enable.ticks.assign(enable.items.size(), 0);
    enable.ticks[kTemperature] = 1;
    enable.ticks[kAnalog] = 1;
    c.set_text("differential_channels_stepping_tb", "2");
    differential_page_click(c, "differential_channels_channels_add_to_selected_button");
    differential_page_click(c, "differential_channels_process_channels_button");
    const auto& combo = c.at("ppam_combo");
    // PPAM's 64 own inputs are followed by the two processed entries in selection order:
    // Temperature, then Analog.
    ASSERT_EQ(combo.items.size(), 66u);
    EXPECT_EQ(combo.items[63], "Euler Orientation Z");
    EXPECT_EQ(combo.items[64], "Diff Temperature (R=2)");
    EXPECT_EQ(combo.items[65], "Diff Analog (R=2)");
    // The histograms' channel lists offer them after their own rows.
    struct Histogram {
        const char* combo;
        std::size_t own;
        const char* last_own;
    };
    for (const Histogram& h : {Histogram{"opengl_even_select_3d_graph_combo_x", 48, "Light level"},
                               Histogram{"opengl_even_select_3d_graph_combo_y", 48, "Light level"},
                               Histogram{"opengl_even_select_3d_graph_combo_z", 48, "Light level"},
                               Histogram{"opengl_box4_1d2d_histplot_y", 50, "PPAM Smoothed"},
                               Histogram{"opengl_box4_1d2d_histplot_x", 52, "Consecutiveness of nodes"}}) {
        const auto& items = c.at(h.combo).items;
        ASSERT_EQ(items.size(), h.own + 2) << h.combo;
        EXPECT_EQ(items[0], "Accel vectorial sum") << h.combo;
        EXPECT_EQ(items[h.own - 1], h.last_own) << h.combo;
        EXPECT_EQ(items[h.own], "Diff Temperature (R=2)") << h.combo;
        EXPECT_EQ(items[h.own + 1], "Diff Analog (R=2)") << h.combo;
    }
    // Adding entries to the combo must not reset PPAM's current choice, 39.
    EXPECT_EQ(combo.value, 39) << "the previous choice stays while it is valid";

    struct Case {
        const char* what;
        int input;
        std::int64_t point;
        std::int32_t expected;  // (10 - x) x 4096 with the cubic reduced to x
    };
    const Case cases[] = {
        {"Analog R = 2 from point 1: x = 3", 65, 20, 7 * 4096},
        {"Analog at point 0 is not computed: x = 0", 65, 0, 10 * 4096},
        {"Temperature (row 0) is constant: x = 0", 64, 20, 10 * 4096},
    };
    // These two texts set up the reduction named in Case::expected, so that PPAM comes out as (10
    // − x) × 4096.
    c.set_text("pam_cx_tb", "1");
    c.set_text("pam_minimum_pitch_tb", "-1000");
    for (const Case& k : cases) {
        // Inputs 64 and 65 are the first and second processed entries. Their rows are read as they
        // stand, with no divisor applied.
        c.set_value("ppam_combo", k.input);
        calculate_pam_actual();
        EXPECT_EQ(graph_data.at(ch::ppam, k.point), k.expected) << k.what;
    }
    // On combo z, item 49 is the second entry (48 own items, then the entries). The clear removes
    // it, so the choice must fall back to 0.
    c.set_value("opengl_even_select_3d_graph_combo_z", 49);
    differential_page_click(c, "differentials_clear_selected_button");
    EXPECT_EQ(c.at("ppam_combo").items.size(), 64u);
    EXPECT_EQ(c.at("opengl_even_select_3d_graph_combo_x").items.size(), 48u) << "the entries leave with \"Clear channels\"";
    EXPECT_EQ(c.at("opengl_box4_1d2d_histplot_x").items.size(), 52u);
    EXPECT_EQ(c.value("opengl_even_select_3d_graph_combo_z"), 0) << "a choice that left falls back to the first row";
    graph_data.release();
}


// Split s begins (s − 1) × e / 2 points into the recording and spans e points: split 4 with e =
// 100 gives 150 to 250. Split 0 is taken as split 1.
TEST(BookmarkTurningPoints, SplitRangeOfOddAndEvenSplits) {
    struct Case {
        std::int64_t split, e, first, end;
    };
    for (const Case& c : {Case{1, 100, 0, 100}, Case{2, 100, 50, 150}, Case{3, 100, 100, 200}, Case{4, 100, 150, 250},
                          Case{0, 100, 0, 100}}) {
        const SplitRange r = bookmark_search_range(c.split, c.e);
        EXPECT_EQ(r.first, c.first) << c.split;
        EXPECT_EQ(r.end, c.end) << c.split;
    }
}

// Each bookmark of a category shown in 2D is searched between its ends and
// its marks are added to the Marked Events; bookmarks of a hidden category and
// the events already there are left alone.
TEST(BookmarkTurningPoints, SearchesEveryShownBookmarkAndKeepsTheEventsThere) {
    ControlStore c{control_table(), polled_controls()};
    GivenControlsScope given(c);
    const std::int64_t n = 200;
    graph_data.allocate(n);
    target_events = n;
    // initial_events_per_file = n together with split 2 puts this split at whole-recording points
    // 100 to 299.
    current_split = 2;  // an even split: it starts half a split in, at whole-recording point 100
    initial_events_per_file = n;
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t p = i % 20;
        // A triangle of period 20 peaks at i ≡ 10 and bottoms at i ≡ 0 (mod 20), so the searched
        // span 20 to 60 holds turning points of both signs.
        graph_data.set(8, i, static_cast<std::int32_t>(p < 10 ? p : 20 - p));  // a triangle: slopes +1, -1
    }
    // An event already in the Marked Events row, outside every searched span, to show that the
    // search adds marks without clearing the row.
    graph_data.set(ch::marked_events, 100, 5);
    auto& enable = c.at("differential_channels_channels_enable_cbl");
    enable.ticks.assign(enable.items.size(), 0);
    enable.ticks[kAnalog] = 1;
    c.set_text("differential_channels_stepping_tb", "2");
    differential_page_click(c, "differential_channels_channels_add_to_selected_button");
    differential_page_click(c, "differential_channels_process_channels_button");
    c.set_checked("diffs_turning_points_pos_cb", true);
    c.set_checked("diffs_turning_points_neg_cb", true);
    c.set_checked("diffs_turning_points_mark_events_cb", true);
    bookmark_categ_2d_enabled.fill(1);
    bookmark_categ_2d_enabled[1] = 0;
    bookmark_table.clear();
    bookmark_table.push_back(Bookmark{.start = 120, .stop = 160, .category = 0});
    // Category 1 is switched off for 2D just above, so this bookmark is skipped even though it
    // falls inside the split.
    bookmark_table.push_back(Bookmark{.start = 220, .stop = 260, .category = 1});  // hidden category
    bookmark_table.push_back(Bookmark{.start = 20, .stop = 40, .category = 0});    // before the split
    // Bookmark 120 to 160 maps to local points 20 to 60. That is where the value sliders end up
    // and where the search may mark.
    EXPECT_TRUE(differential_page_click(c, "diffs_turning_points_mark_events_bookmark_button"));
    EXPECT_EQ(Left_extreme_value, 0);
    EXPECT_EQ(Right_extreme_value, n - 1);
    EXPECT_EQ(values_slider_value, 20);
    EXPECT_EQ(values2_slider_value, 60);
    int inside = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int32_t e = graph_data.at(ch::marked_events, i);
        if (i >= 20 && i <= 60) inside += e != 0;
        else if (i == 100) EXPECT_EQ(e, 5) << "the event already there stays";
        else EXPECT_EQ(e, 0) << i;
    }
    EXPECT_GT(inside, 0);
    // Resets the globals this test set, because the later tests share them.
    bookmark_table.clear();
    current_split = 0;
    initial_events_per_file = 0;
    Left_extreme_value = Right_extreme_value = values_slider_value = values2_slider_value = 0;
    differential_page_click(c, "differentials_clear_selected_button");
    graph_data.release();
}

// "Pick colour" gives the entry chosen in the combo the colour picked in the
// dialog, which its trace then draws with; a cancelled dialog or no chosen
// entry changes nothing.
TEST(DifferentialColour, PickColourStoresTheChosenEntrysColour) {
    ControlStore c{control_table(), polled_controls()};
    GivenControlsScope given(c);
    graph_data.allocate(40);
    target_events = 40;
    // Only the colour array is allocated, with D = 63 rows, one per possible entry, and each is
    // filled with 128 so that an untouched entry can be told apart.
    static constexpr const ArraySpec* kRows[] = {&channels_arrays::differential_channels_array_channels_colours};
    const PerLoadPart part{kRows};
    const PerLoadTable table{std::span<const PerLoadPart>(&part, 1)};
    SizeSymbols symbols;
    symbols.D = 63;
    // allocate returns nullptr when it succeeds.
    ASSERT_EQ(per_load_arena().allocate(table, symbols, {}), nullptr);
    per_load_arena().fill<std::int32_t>(channels_arrays::differential_channels_array_channels_colours, 128);
    test::ScriptedUi ui;

    // No entry yet: no dialog.
    ui.colour_answers.push_back(Rgb{1, 2, 3});
    // With no entry chosen the button returns false without opening the dialog, so the queued
    // answer is still there afterwards.
    EXPECT_FALSE(differential_channels_colour_select_button_Click(c, ui));
    EXPECT_EQ(ui.colour_answers.size(), 1u);
    ui.colour_answers.clear();

    auto& enable = c.at("differential_channels_channels_enable_cbl");
    enable.ticks.assign(enable.items.size(), 0);
    enable.ticks[kTemperature] = 1;
    enable.ticks[kAnalog] = 1;
    differential_page_click(c, "differential_channels_channels_add_to_selected_button");
    differential_page_click(c, "differential_channels_process_channels_button");
    // Entries follow the enable order, so index 0 is Temperature (source 22) and index 1 is Analog
    // (source 34).
    c.set_value("differential_channels_colour_select_combo", 1);  // "Analog"
    ui.colour_answers.push_back(Rgb{10, 200, 30});
    EXPECT_TRUE(differential_channels_colour_select_button_Click(c, ui));
    EXPECT_EQ(differential_entry_colour(c).green, 200);
    // The trace style divides each stored byte by 255.
    const DifferentialTraceStyle analog = differential_trace_style(1), temperature = differential_trace_style(0);
    EXPECT_FLOAT_EQ(analog.red, 10 / 255.0f);
    EXPECT_FLOAT_EQ(analog.green, 200 / 255.0f);
    EXPECT_FLOAT_EQ(analog.blue, 30 / 255.0f);
    EXPECT_FLOAT_EQ(temperature.green, 128 / 255.0f) << "the other entry keeps its colour";

    // A nullopt answer stands for a cancelled dialog: the button returns false and the stored red
    // of 10 stays.
    ui.colour_answers.push_back(std::nullopt);  // cancelled
    EXPECT_FALSE(differential_channels_colour_select_button_Click(c, ui));
    EXPECT_EQ(differential_entry_colour(c).red, 10);

    differential_page_click(c, "differentials_clear_selected_button");
    per_load_arena().release();
    graph_data.release();
}

// The offset and amplitude bars show the chosen entry's own values and, moved,
// store them for that entry alone.
TEST(DifferentialPlace, BarsFollowTheChosenEntryAndStoreItsValues) {
    ControlStore c{control_table(), polled_controls()};
    GivenControlsScope given(c);
    graph_data.allocate(40);
    target_events = 40;
    // Both bar arrays are sized for 63 entries and filled with distinct values (500 and 75), so a
    // value read from the wrong entry or the wrong array shows.
    static constexpr const ArraySpec* kRows[] = {&channels_arrays::differential_channels_array_offset_slider,
                                                 &channels_arrays::differential_channels_array_amplitude_slider};
    const PerLoadPart part{kRows};
    const PerLoadTable table{std::span<const PerLoadPart>(&part, 1)};
    SizeSymbols symbols;
    symbols.D = 63;
    ASSERT_EQ(per_load_arena().allocate(table, symbols, {}), nullptr);
    per_load_arena().fill<std::int32_t>(channels_arrays::differential_channels_array_offset_slider, 500);
    per_load_arena().fill<std::int32_t>(channels_arrays::differential_channels_array_amplitude_slider, 75);
    auto& enable = c.at("differential_channels_channels_enable_cbl");
    enable.ticks.assign(enable.items.size(), 0);
    enable.ticks[kTemperature] = 1;
    enable.ticks[kAnalog] = 1;
    differential_page_click(c, "differential_channels_channels_add_to_selected_button");
    differential_page_click(c, "differential_channels_process_channels_button");

    c.set_value("differential_channels_colour_select_combo", 1);  // "Analog"
    // differential_entry_selected copies the chosen entry's stored values onto the bars.
    // differential_entry_place_changed goes the other way, from the bars into that entry's slot.
    differential_entry_selected(c);
    EXPECT_EQ(c.value("differential_channels_offset_slider"), 500);
    c.set_value("differential_channels_offset_slider", 320);
    c.set_value("differential_channels_amplitude_slider", 12);
    differential_entry_place_changed(c);
    const auto offsets = per_load_arena().get<std::int32_t>(channels_arrays::differential_channels_array_offset_slider);
    const auto amplitudes = per_load_arena().get<std::int32_t>(channels_arrays::differential_channels_array_amplitude_slider);
    EXPECT_EQ(offsets[1], 320);
    EXPECT_EQ(amplitudes[1], 12);
    EXPECT_EQ(offsets[0], 500) << "the other entry keeps its offset";
    EXPECT_FLOAT_EQ(differential_trace_style(1).amplitude, 12.0f) << "the in-view trace takes the amplitude";

    // Back to "Temperature": its own values on the bars, then "Analog"'s again.
    c.set_value("differential_channels_colour_select_combo", 0);
    differential_entry_selected(c);
    EXPECT_EQ(c.value("differential_channels_offset_slider"), 500);
    EXPECT_EQ(c.value("differential_channels_amplitude_slider"), 75);
    // Showing an entry's values must not mark the bar as changed, or the display would store
    // itself back as a change of its own.
    EXPECT_FALSE(c.changed("differential_channels_offset_slider")) << "shown, not a change of its own";
    c.set_value("differential_channels_colour_select_combo", 1);
    differential_entry_selected(c);
    EXPECT_EQ(c.value("differential_channels_offset_slider"), 320);
    EXPECT_EQ(c.value("differential_channels_amplitude_slider"), 12);

    differential_page_click(c, "differentials_clear_selected_button");
    per_load_arena().release();
    graph_data.release();
}

}  // namespace
}  // namespace zark
