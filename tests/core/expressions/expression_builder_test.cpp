// The behaviour expression services the rest of the program uses: code lists
// and their text, evaluation over the loaded split, the searches, the
// time-series mask and markers, and clearing Marked Events. A generated
// recording is loaded so the split and the per-load arrays exist.
#include "../loop/loop_fixture.h"

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "display2d/state.h"
#include "expressions/expression_builder.h"
#include "expressions/expression_codes.h"
#include "expressions/state.h"
#include "import/state.h"
#include "export/export_all.h"
#include "export/state.h"
#include "core/controls_record.h"
#include "core/text_number.h"
#include "markers/marked_events.h"
#include "markers/state.h"

namespace zark::test {
namespace {

using namespace expr;

// Each test loads a generated recording through the analysis loop, so the split, graph_data and
// the per-load arrays exist. The checks below treat the split as 600 points, since marks stop at
// 599. The kCount channel is then overwritten with 0, 1, 2, ..., so each point's value equals its
// index. The time-series globals are reset because they outlive a test.
class Expressions : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        RecordFormat f;
        choose_recording(f, 600, 1000);
        loop = std::make_unique<AnalysisLoop>(ports());
        ASSERT_EQ(loop->analysis_loop(), LoadOutcome::loaded);
        // The analogue channel counts 0, 1, 2, ... along the split.
        for (std::int64_t i = 0; i < target_events; ++i) graph_data.set(kCount, i, static_cast<std::int32_t>(i));
        time_series_markers_counter = 0;
        time_series_bit_limit_reported = false;
    }
    void TearDown() override {
        // The loop is released before the base fixture tears down.
        loop.reset();
        LoopTest::TearDown();
    }
    static constexpr int kCount = ch::analogue;  // scale 1; this recording has no analogue input
    std::unique_ptr<AnalysisLoop> loop;
};

TEST_F(Expressions, ReadableTextOfTheSelectedEquation) {
    ASSERT_EQ(channel_info(kCount).scale, 1.0);
    // Codes form a flat list. kChannel and kConstant each take the next number as their operand,
    // and kNextEquation separates equations. kSm is followed by its parameter count 2 and the
    // parameters 10 and 3.
    const std::vector<double> codes = {kIf, kChannel, 0, kGreater, kConstant, 1.5, kClose, kNextEquation,
                                       kAbs, kChannel, 1, kSub, kConstant, 0, kClose, kAnd, kSm, 2, 10, 3, kEnd};
    ASSERT_TRUE(store_expression_codes(codes));
    // The combo picks which equation the two boxes show, and the constants box lists only that
    // equation's constants.
    controls.set_value("expression_builder_adjust_values_eqn_select_combo", 0);
    expression_builder_rebuild_expression(controls);
    // Channels show by the names of the channel selector, so that X and Y differ.
    const std::string ch0 = "Ch ( Accel X ) ";
    EXPECT_EQ(controls.text("expression_build_tb"), "If ( " + ch0 + "> 1.5 ) ");
    EXPECT_EQ(controls.text("expression_builder_adjust_values_tb"), "1.5");
    // The second equation: a constant 0 and the compound term's "|" parameters.
    controls.at("expression_builder_adjust_values_eqn_select_combo").value = 1;
    expression_builder_rebuild_expression(controls);
    const std::string ch1 = "Ch ( Accel Y ) ";
    EXPECT_EQ(controls.text("expression_build_tb"), "ABS (" + ch1 + "- 0 ) & SM ( 10|3 ) ");
    EXPECT_EQ(controls.text("expression_builder_adjust_values_tb"), "0");
    // No such equation: both boxes empty.
    controls.at("expression_builder_adjust_values_eqn_select_combo").value = 5;
    expression_builder_rebuild_expression(controls);
    EXPECT_EQ(controls.text("expression_build_tb"), "");
}

TEST_F(Expressions, TypedTextIsReadIntoCodes) {
    struct Case {
        const char* text;
        std::vector<double> codes;
    };
    // "Analog" reads as the kCount channel. Names match regardless of case or blanks, and the
    // longest matching name wins, so "accel x smoothed" is 14, not Accel X's 0. Compound terms
    // carry their parameter count before the parameters: 0 for Variance, 2 for WLV.
    const Case cases[] = {
        {"If ( Ch ( Analog ) > 590 )", {kIf, kChannel, kCount, kGreater, kConstant, 590, kClose}},
        // As the boxes show it: no blank after "ABS (", compound parameters with "|".
        {"ABS (Ch ( Accel Y ) - 0 ) & SM ( 10|3 ) ", {kAbs, kChannel, 1, kSub, kConstant, 0, kClose, kAnd, kSm, 2, 10, 3}},
        // Any case, no blanks, a longer name that starts with a shorter one, a signed exponent.
        {"ch(accel x smoothed)*-2.5e1", {kChannel, 14, kMul, kConstant, -25}},
        {"Ch ( Accel X ) - -1", {kChannel, 0, kSub, kConstant, -1}},
        // A name holding brackets; a channel by number, with or without "Channel".
        {"Ch ( Pressure diff (P1-P1) ) > 1", {kChannel, 176, kGreater, kConstant, 1}},
        {"Ch ( Channel 37 ) = 1 & Ch ( 8 ) < 3", {kChannel, 37, kEqual, kConstant, 1, kAnd, kChannel, 8, kLess, kConstant, 3}},
        {"Variance ( ) + WLV ( 1 | 2 )", {kVariance, 0, kAdd, kWlv, 2, 1, 2}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedExpression parsed = parse_expression_text(c.text);
        EXPECT_EQ(parsed.unreadable, "");
        EXPECT_EQ(parsed.codes, c.codes);
        // What the boxes show of the codes reads back as the same codes.
        const ExpressionText shown = expression_text(parsed.codes);
        ASSERT_TRUE(shown.well_formed);
        EXPECT_EQ(parse_expression_text(shown.expression).codes, c.codes) << shown.expression;
    }
    // Channel 37 shows as "Channel 37", a form the reader accepts back, as the case above shows.
    EXPECT_EQ(expression_text(std::vector<double>{kChannel, 37}).expression, "Ch ( Channel 37 ) ");

    struct Bad {
        const char* text;
        const char* unreadable;  // the text from the first word not understood
    };
    // ">>" fails at its second ">", so the text from there on is returned. A bad channel name or
    // number, an unknown operator, a non-number parameter or an unclosed bracket each fail at the
    // first word of their term.
    const Bad bad[] = {
        {"Ch ( Nothing ) > 1", "Ch ( Nothing ) > 1"},
        {"If ( Ch ( Analog ) >> 2 )", "> 2 )"},
        {"Ch ( 179 ) > 0", "Ch ( 179 ) > 0"},   // past the last channel
        {"Ch ( 3.5 ) > 0", "Ch ( 3.5 ) > 0"},
        {"2 ^ 3", "^ 3"},
        {"SM ( 1|x )", "SM ( 1|x )"},
        {"Ch ( Analog", "Ch ( Analog"},
    };
    for (const Bad& b : bad) EXPECT_EQ(parse_expression_text(b.text).unreadable, b.unreadable) << b.text;
}

TEST_F(Expressions, TypedSearchStoresShowsAndMarks) {
    // Marked Events are on with value 4, so each matching point gets 4 in the marked-events
    // channel.
    controls.set_checked("exp_builder_marked_events_cb", true);
    set_marked_event_value_boxes("4");
    const auto marked = [] {
        std::vector<std::int64_t> out;
        for (std::int64_t i = 0; i < target_events; ++i)
            if (graph_data.at(ch::marked_events, i) == 4) out.push_back(i);
        return out;
    };
    // Typed compactly, the text is read, stored and written back with the boxes' own spacing. Its
    // one constant, 595, fills the constants box, and one equation fills the combo. Points 596 to
    // 599 hold, as the split ends at 599.
    controls.set_text("expression_build_tb", "If(ch(analog)>595)");
    ASSERT_TRUE(expression_build_typed_search(ui, controls));
    EXPECT_EQ(marked(), (std::vector<std::int64_t>{596, 597, 598, 599}));
    EXPECT_EQ(controls.text("expression_build_tb"), "If ( Ch ( Analog ) > 595 ) ");
    EXPECT_EQ(controls.text("expression_builder_adjust_values_tb"), "595");
    EXPECT_EQ(controls.at("expression_builder_adjust_values_eqn_select_combo").items,
              (std::vector<std::string>{"Equation 1"}));

    // Only the constants box changed: its number takes the constant's place.
    expression_build_clear_all_marked_events_button_actual();
    // The clear first removes the earlier marks. 597 takes 595's place, so only 598 and 599 hold,
    // and the expression box is rebuilt with 597.
    controls.set_text("expression_builder_adjust_values_tb", "597");
    ASSERT_TRUE(expression_build_typed_search(ui, controls));
    EXPECT_EQ(marked(), (std::vector<std::int64_t>{598, 599}));
    EXPECT_EQ(controls.text("expression_build_tb"), "If ( Ch ( Analog ) > 597 ) ");

    // A new expression typed: it runs as typed, whatever the constants box holds.
    expression_build_clear_all_marked_events_button_actual();
    controls.set_text("expression_build_tb", "Ch ( Analog ) < 2");
    controls.set_text("expression_builder_adjust_values_tb", "900");
    ASSERT_TRUE(expression_build_typed_search(ui, controls));
    // count < 2 marks points 0 and 1, and the 900 in the constants box plays no part.
    EXPECT_EQ(marked(), (std::vector<std::int64_t>{0, 1}));

    // Refused with a message, nothing stored or marked: unreadable text, an
    // incomplete equation, a constants box with the wrong count of numbers.
    struct Refused {
        const char* expression;
        const char* constants;
        const char* message;
    };
    // Each refusal leaves the codes of the last good search, count < 2, in place. The last two
    // cases retype that same expression, so the constants box is checked. It needs one number:
    // "1|2" has two and "two" has none.
    const Refused refused[] = {
        {"Ch ( Anolog ) < 5", "", "The expression cannot be read from here on: Ch ( Anolog ) < 5"},
        {"Ch ( Analog ) <", "", "Bad equation; halting search"},
        {"", "", "Bad equation; halting search"},
        {"Ch ( Analog ) < 2 ", "1|2", "The constants box needs as many numbers as the expression has (1), separated by |"},
        {"Ch ( Analog ) < 2 ", "two", "The constants box needs as many numbers as the expression has (1), separated by |"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.expression);
        // Clearing before each case means any mark found comes from that case alone.
        expression_build_clear_all_marked_events_button_actual();
        controls.set_text("expression_build_tb", r.expression);
        controls.set_text("expression_builder_adjust_values_tb", r.constants);
        EXPECT_FALSE(expression_build_typed_search(ui, controls));
        EXPECT_EQ(ui.of_kind("message").back().text, r.message);
        EXPECT_TRUE(marked().empty());
        EXPECT_EQ(stored_expression_codes(), (std::vector<double>{kChannel, kCount, kLess, kConstant, 2}));
    }
}

TEST_F(Expressions, EvaluationPrecedenceAndBadEquations) {
    // 2 + count * 3 > 20 & count < 10: holds for counts 7, 8, 9.
    const std::vector<double> e = {kConstant, 2,  kAdd,  kChannel,  kCount, kMul,   kConstant, 3,
                                   kGreater,  kConstant, 20, kAnd, kChannel, kCount, kLess, kConstant, 10};
    // Multiplication binds tighter than addition, arithmetic comes before comparison, and & comes
    // last. At count 7, 2 + 7 × 3 = 23 > 20 and 7 < 10. At 6 the sum is exactly 20 and fails, and
    // from 10 on the second test fails.
    const auto c = CompiledExpression::compile(e);
    ASSERT_TRUE(c);
    std::vector<std::int64_t> holds;
    for (std::int64_t i = 0; i < 20; ++i)
        if (c->holds_at(i)) holds.push_back(i);
    EXPECT_EQ(holds, (std::vector<std::int64_t>{7, 8, 9}));
    // Read as (7 − 2) − 1 = 4, not 7 − (2 − 1) = 6.
    EXPECT_DOUBLE_EQ(CompiledExpression::compile(std::vector<double>{kConstant, 7, kSub, kConstant, 2, kSub,
                                                                     kConstant, 1})->value_at(0),
                     4.0);  // left to right
    // ABS wraps everything up to its closing code, so at point 10 the value is |3 − 10| = 7.
    EXPECT_DOUBLE_EQ(CompiledExpression::compile(std::vector<double>{kAbs, kConstant, 3, kSub, kChannel, kCount,
                                                                     kClose})->value_at(10),
                     7.0);
    // Division by zero never holds.
    EXPECT_FALSE(CompiledExpression::compile(std::vector<double>{kConstant, 1, kDiv, kChannel, kCount})->holds_at(0));
    // Each list is malformed in one way, and compile must return something that tests false for
    // each.
    const std::vector<std::vector<double>> bad = {
        {},                                        // nothing
        {kConstant, 1, kAdd},                      // operand missing
        {kIf, kChannel, kCount},                   // bracket not closed
        {kChannel, kCount, kClose},                // closing nothing
        {kConstant, 1, kConstant, 2},              // two operands in a row
        {kChannel},                                // channel number missing
        {kSm, 5, 1},                               // parameters missing
        {42, 1}};                                  // unknown code
    for (const auto& b : bad) EXPECT_FALSE(CompiledExpression::compile(b)) << b.size();
}

TEST_F(Expressions, SearchMarksTheSplitWithTheMarkedEventValue) {
    // With Marked Events value 4, points 591 onwards get 4 and the earlier points keep 0. The
    // screen is also flagged for a redraw.
    ASSERT_TRUE(store_expression_codes(std::vector<double>{kIf, kChannel, kCount, kGreater, kConstant, 590, kClose}));
    controls.set_checked("exp_builder_marked_events_cb", true);
    set_marked_event_value_boxes("4");
    ASSERT_TRUE(expression_build_search_button_function(ui, controls));
    for (std::int64_t i = 585; i < target_events; ++i)
        EXPECT_EQ(graph_data.at(ch::marked_events, i), i > 590 ? 4 : 0) << i;
    EXPECT_TRUE(redraw_screen);

    // A bad equation stops with its message and marks nothing.
    ASSERT_TRUE(store_expression_codes(std::vector<double>{kChannel, kCount, kGreater}));
    graph_data.set(ch::marked_events, 0, 0);
    EXPECT_FALSE(expression_build_search_button_function(ui, controls));
    EXPECT_EQ(ui.of_kind("message").back().text, "Bad equation; halting search");
}

TEST_F(Expressions, SearchBookmarksEachRunOfMatches) {
    // 9 < count < 20: one run, points 10 to 19.
    ASSERT_TRUE(store_expression_codes(std::vector<double>{kChannel, kCount, kGreater, kConstant, 9, kAnd, kChannel,
                                                           kCount, kLess, kConstant, 20}));
    // With Marked Events off, the search adds bookmarks instead, one per run of consecutive
    // matches. Each bookmark's stop is the last matching point (19), not one past it.
    controls.set_checked("exp_builder_marked_events_cb", false);
    const std::size_t before = bookmark_table.size();
    ASSERT_TRUE(expression_build_search_button_function(ui, controls));
    ASSERT_EQ(bookmark_table.size(), before + 1);
    EXPECT_EQ(bookmark_table.back().start, 10);
    EXPECT_EQ(bookmark_table.back().stop, 19);
}

TEST_F(Expressions, WholeFileSearchOfOneSplitSearchesAtOnce) {
    ASSERT_EQ(number_of_files, 1);
    ASSERT_TRUE(store_expression_codes(std::vector<double>{kChannel, kCount, kEqual, kConstant, 3}));
    controls.set_checked("exp_builder_marked_events_cb", true);
    set_marked_event_value_boxes("2");
    // A recording of one split needs no run over splits. A "no" to the first call searches
    // nothing, while a "yes" to the second searches the split at once and leaves both whole-file
    // flags false.
    ui.yes_no_answers = {false, true};
    expression_build_search_button_actual(ui, controls, false);
    EXPECT_EQ(graph_data.at(ch::marked_events, 3), 0) << "No searches nothing";
    expression_build_search_button_actual(ui, controls, false);
    EXPECT_EQ(ui.of_kind("question").back().caption, "Bookmark entire file?");
    EXPECT_EQ(graph_data.at(ch::marked_events, 3), 2);
    EXPECT_FALSE(load_and_save_all_data);
    EXPECT_FALSE(expression_build_bookmark_whole_file_cb_val_do);
}

TEST_F(Expressions, ClearingMarkedEventsBetweenTheWhiteLines) {
    // Every point starts at 3. Clearing runs from Left_extreme_value plus the smaller slider to
    // Left_extreme_value plus the larger, both ends included: 100 + 5 = 105 to 100 + 10 = 110.
    for (std::int64_t i = 0; i < target_events; ++i) graph_data.set(ch::marked_events, i, 3);
    Left_extreme_value = 100;
    values_slider_value = 10;
    values2_slider_value = 5;
    expression_build_clear_marked_events_button_actual();
    for (std::int64_t i = 100; i < 115; ++i)
        EXPECT_EQ(graph_data.at(ch::marked_events, i), i >= 105 && i <= 110 ? 0 : 3) << i;
    EXPECT_TRUE(redraw_screen);
    // A range reaching past the split clears only inside it.
    Left_extreme_value = target_events - 3;
    values_slider_value = 0;
    values2_slider_value = 50;
    expression_build_clear_marked_events_button_actual();
    EXPECT_EQ(graph_data.at(ch::marked_events, target_events - 4), 3);
    EXPECT_EQ(graph_data.at(ch::marked_events, target_events - 1), 0);
    // These globals outlive the test, so they are set back to 0.
    Left_extreme_value = values_slider_value = values2_slider_value = 0;
}

TEST_F(Expressions, ClearingAllMarkedEvents) {
    for (std::int64_t i = 0; i < target_events; ++i) graph_data.set(ch::marked_events, i, 5);
    // Both the split's channel and marked_events_global are cleared, and every global entry must
    // read 0.
    marked_events_global.fill(0, marked_events_global.size(), 7);
    expression_build_clear_all_marked_events_button_actual();
    for (std::int64_t i = 0; i < target_events; ++i) ASSERT_EQ(graph_data.at(ch::marked_events, i), 0);
    EXPECT_EQ(marked_events_global.count(0), marked_events_global.size());
}

TEST_F(Expressions, TimeSeriesMaskHasABitPerElement) {
    // Element 0: count < 5; element 1: count > 2 and count < 8.
    ASSERT_TRUE(store_time_series({{{kChannel, kCount, kLess, kConstant, 5},
                                    {kChannel, kCount, kGreater, kConstant, 2, kAnd, kChannel, kCount, kLess,
                                     kConstant, 8}},
                                   {{kChannel, kCount, kEqual, kConstant, 0}}}));
    // Series 0 is chosen, and point 300 is preset to 99 to check that the channel is cleared
    // before the mask is written.
    time_series_combo_val = 0;
    graph_data.set(ch::time_series_match, 300, 99);
    ASSERT_TRUE(time_series_validate_expressions_for_live(ui, controls));
    // Bit 0 is element 0 and bit 1 is element 1. Counts 0 to 2 give 1, counts 3 and 4 give 1 + 2 =
    // 3, counts 5 to 7 give 2, and count 8 onwards gives 0.
    const int expected[10] = {1, 1, 1, 3, 3, 2, 2, 2, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(graph_data.at(ch::time_series_match, i), expected[i]) << i;
    EXPECT_EQ(graph_data.at(ch::time_series_match, 300), 0) << "the channel is cleared first";
    // The second stored series, and a local range.
    time_series_combo_val = 1;
    time_series_local_test = 1;
    time_series_expression_builder_range_start_tb_val = 1;
    time_series_expression_builder_range_stop_tb_val = 5;
    ASSERT_TRUE(time_series_validate_expressions_for_live(ui, controls));
    EXPECT_EQ(graph_data.at(ch::time_series_match, 0), 0) << "outside the range";
    time_series_local_test = 0;
    time_series_combo_val = 0;
}

TEST_F(Expressions, TimeSeriesMaskKeepsToThirtyOneBits) {
    // Thirty-three elements that all hold at point 0 would need 33 bits, but the mask keeps 31,
    // 0x7fffffff, and says so in one message. The second run adds no message, because the flag
    // reset in SetUp stays set.
    std::vector<std::vector<double>> series(33, std::vector<double>{kChannel, kCount, kLess, kConstant, 2});
    ASSERT_TRUE(store_time_series({series}));
    time_series_combo_val = 0;
    ASSERT_TRUE(time_series_validate_expressions_for_live(ui, controls));
    EXPECT_EQ(graph_data.at(ch::time_series_match, 0), 0x7fffffff);
    EXPECT_EQ(ui.of_kind("message").size(), 1u);
    ASSERT_TRUE(time_series_validate_expressions_for_live(ui, controls));
    EXPECT_EQ(ui.of_kind("message").size(), 1u) << "told once";
}

TEST_F(Expressions, TimeSeriesMarkersChainAndEvaluate) {
    // Markers chain from Left_extreme_value 50. The first starts at 50 + 4 = 54. Each later one
    // starts at the previous start plus the previous marker's first argument: 54 + 20 = 74, then
    // 74 + 30 = 104.
    Left_extreme_value = 50;
    ASSERT_TRUE(time_series_add_marker(ui, 20, 10, 5, 4));
    ASSERT_TRUE(time_series_add_marker(ui, 30, 10, 5, 99));
    ASSERT_TRUE(time_series_add_marker(ui, 7, 10, 5, 99));
    EXPECT_EQ(time_series_markers_counter, 3);
    EXPECT_EQ(time_series_marker_row(0)[ts_start], 54);
    EXPECT_EQ(time_series_marker_row(1)[ts_start], 74);  // previous start + its gap
    EXPECT_EQ(time_series_marker_row(2)[ts_start], 104);
    // Ranges [74, 84), [104, 114), [111, 121): element k searches row k.
    ASSERT_TRUE(store_time_series({{{kChannel, kCount, kEqual, kConstant, 80},
                                    {kChannel, kCount, kEqual, kConstant, 80},
                                    {kChannel, kCount, kGreater, kConstant, 119}}}));
    time_series_combo_val = 0;
    // Element 0 finds 80 inside [74, 84), and element 1 looks for 80 in [104, 114) and misses.
    // Element 2 finds 120 > 119 in [111, 121). The running flag is down once evaluate returns.
    time_series_expression_builder_evaluate(ui);
    EXPECT_EQ(time_series_marker_row(0)[ts_found], 1);
    EXPECT_EQ(time_series_marker_row(1)[ts_found], 0);
    EXPECT_EQ(time_series_marker_row(2)[ts_found], 1);
    EXPECT_FALSE(time_series_expression_builder_evaluate_running);
    time_series_clear_markers();
    EXPECT_EQ(time_series_markers_counter, 0);
    Left_extreme_value = 0;
}

TEST_F(Expressions, TheThousandAndFirstMarkerIsRefused) {
    // Every marker row is filled. The next add is refused with the memory message, and the counter
    // stays at kTimeSeriesMarkerRows.
    for (int k = 0; k < kTimeSeriesMarkerRows; ++k) ASSERT_TRUE(time_series_add_marker(ui, 1, 1, 1, 0)) << k;
    EXPECT_FALSE(time_series_add_marker(ui, 1, 1, 1, 0));
    EXPECT_EQ(time_series_markers_counter, kTimeSeriesMarkerRows);
    EXPECT_EQ(ui.of_kind("message").back().text,
              "Please lower the number of events you are trying to load. Memory allocation error:  time_series_markers");
    time_series_clear_markers();
}

}  // namespace
}  // namespace zark::test

namespace zark::test {
namespace {

using namespace expr;

// "Search" over the whole file of a recording of several splits: the loop
// loads splits 1, 3, 5, ... (which do not overlap) and the expression is
// searched over each; the run ends with "All done!" and the selection back.
class ExpressionWholeFileRun : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        RecordFormat f;
        choose_recording(f, 5200, 1000);
        loop = std::make_unique<AnalysisLoop>(ports());
        ASSERT_EQ(loop->analysis_loop(), LoadOutcome::loaded);
    }
    void TearDown() override {
        loop.reset();
        LoopTest::TearDown();
    }
    // Loads split v the way the selector does, by setting the selection value and the load flag,
    // and expects one pass to load it.
    void load(int v) {
        selecting_data_split_value = v;
        load_new_data = true;
        ASSERT_EQ(loop->run_pass(), PassOutcome::split_loaded);
    }
    std::unique_ptr<AnalysisLoop> loop;
};

TEST_F(ExpressionWholeFileRun, SearchesEveryNonOverlappingSplitAndEnds) {
    ASSERT_GT(number_of_files, 1);
    ASSERT_GE(number_of_splits_in_file, 5);
    // Marked where the recording's seconds pass the middle of split 1.
    const std::int32_t threshold = graph_data.at(ch::accumulated_seconds, target_events / 2);
    ASSERT_TRUE(store_expression_codes(
        std::vector<double>{kChannel, ch::accumulated_seconds, kGreater, kConstant, static_cast<double>(threshold)}));
    controls.set_checked("exp_builder_marked_events_cb", true);
    set_marked_event_value_boxes("5");
    // A "yes" to the whole-file question starts a run instead of searching here, as
    // load_and_save_all_data and expression_run_active confirm.
    ui.yes_no_answers = {true};
    expression_build_search_button_actual(ui, controls, false);
    ASSERT_TRUE(load_and_save_all_data);
    ASSERT_TRUE(expression_run_active());

    std::vector<int> searched;
    // Each pass loads at most one split, and 60 passes bound the run if it never ends. The number
    // in split_loaded_tb after each load records the order of the splits searched.
    for (int pass = 0; pass < 60 && load_and_save_all_data; ++pass) {
        if (loop->run_pass() == PassOutcome::split_loaded)
            searched.push_back(static_cast<int>(parse_integer(controls.text("split_loaded_tb")).value_or(0)));
    }
    // The run must visit exactly the odd splits, 1, 3, 5, ..., in order.
    std::vector<int> odd;
    for (int v = 1; v <= number_of_splits_in_file; v += 2) odd.push_back(v);
    EXPECT_EQ(searched, odd);
    // When the run ends, both flags are down, the search is no longer busy, "All done!" is the
    // last message and progress was shown.
    EXPECT_FALSE(load_and_save_all_data);
    EXPECT_FALSE(expression_build_bookmark_whole_file_cb_val_do);
    EXPECT_FALSE(zark::controls.search_busy);
    ASSERT_FALSE(ui.of_kind("message").empty());
    EXPECT_EQ(ui.of_kind("message").back().text, "All done!");
    EXPECT_FALSE(ui.of_kind("progress").empty());

    // Every split, loaded again, holds the marks of the expression over it.
    std::int64_t marked = 0;
    // Every split is reloaded, including those the run never loaded. Each point must hold 5
    // exactly where its seconds pass the threshold, and 0 everywhere else.
    for (int v = 1; v <= number_of_splits_in_file; ++v) {
        SCOPED_TRACE("split " + std::to_string(v));
        load(v);
        for (std::int64_t i = 0; i < target_events; ++i) {
            const bool holds = graph_data.at(ch::accumulated_seconds, i) > threshold;
            ASSERT_EQ(graph_data.at(ch::marked_events, i), holds ? 5 : 0) << "point " << i;
            marked += holds;
        }
    }
    // At least one point passed the threshold, so the per-point check covered marked points as
    // well as unmarked ones.
    EXPECT_GT(marked, 0);
}

}  // namespace
}  // namespace zark::test
