/*
 * Keeps expression code lists and time series in per-load arena arrays, compiles them, and applies
 * them over the loaded split. The search marks events, adds bookmarks for runs of matches, sets
 * match bits in a channel row, or flags time-series markers. The typed search parses the
 * expression box and may swap in the constants box's numbers. It then stores the codes as the only
 * equation, rewrites both boxes from them and runs the search. Time-series markers are rows in one
 * flat array, each starting where the previous one's gap ends, and `time_series_markers_counter`
 * tracks how many are in use.
 */
#include "expressions/expression_builder.h"

#include <algorithm>
#include <optional>
#include <string>

#include "channels/differential_page.h"
#include "core/per_load_arrays.h"
#include "core/channel_catalogue.h"
#include "core/notifications.h"
#include "core/geometry.h"
#include "core/split_geometry.h"
#include "core/state.h"
#include "core/text_number.h"
#include "export/state.h"
#include "expressions/expression_codes.h"
#include "expressions/expression_pending.h"
#include "expressions/state.h"
#include "vis/marked_event_pie.h"
#include "import/state.h"
#include "markers/bookmarks.h"
#include "markers/marked_events.h"
#include "markers/state.h"
#include "platform/ui_port.h"
#include "core/control_store.h"
#include "core/controls_record.h"
#include "vis/instances.h"
#include "vis/state.h"
#include "expressions/per_load_arrays.h"

namespace zark {
namespace {

constexpr const char* kBadEquation = "Bad equation; halting search";
constexpr const char* kTooManyMarkers =
    "Please lower the number of events you are trying to load. Memory allocation error:  time_series_markers";

// An array that is not allocated gives an empty span, which every caller treats as a store that
// cannot be read or written.
std::span<double> arena_doubles(const ArraySpec& id) {
    PerLoadArena& arena = per_load_arena();
    if (!arena.exists(id)) return {};
    return arena.get<double>(id);
}

// One code list read from `codes` at `pos` up to its end code (operands are
// skipped, so an operand of 0 does not end it); `pos` moves past the end code.
std::vector<double> read_code_list(std::span<const double> codes, std::size_t& pos) {
    std::vector<double> out;
    while (pos < codes.size()) {
        const double c = codes[pos];
        if (c == expr::kEnd) {
            ++pos;
            break;
        }
        const auto op = static_cast<int>(c);
        std::size_t operands = 0;
        // Codes 20 and 21 carry one operand. Codes 30–33 carry a count followed by that many
        // operands, so 30, 2, a, b copies four values. A 30 in the last slot has no count to read
        // and is copied alone.
        if (op == 20 || op == 21) operands = 1;
        if (op >= 30 && op <= 33 && pos + 1 < codes.size()) operands = static_cast<std::size_t>(codes[pos + 1]) + 1;
        for (std::size_t k = 0; k <= operands && pos < codes.size(); ++k) out.push_back(codes[pos++]);
    }
    return out;
}

// Refreshes what shows Marked Events after they changed.
void marked_events_cleared() {
    redraw_screen = true;
    notifications().announce(Notice::marked_events_changed);
    create_marked_events_new_vis();
}

// Every loop that writes a channel row stays below this bound: the smaller of `target_events` and
// the points graph_data holds.
std::int64_t split_length() { return std::min<std::int64_t>(target_events, graph_data.points()); }

// Either bar may be absent, so each one is toggled only if it exists.
void show_progress(ControlStore& c, bool on) {
    for (const char* bar : {"time_series_progress_bar", "time_series_progress_bar_full"})
        if (c.has(bar)) c.set_visible(bar, on);
}

}  // namespace

bool store_expression_codes(std::span<const double> codes) {
    std::span<double> store = arena_doubles(expressions_arrays::expression_build_original_start_codes);
    // One slot beyond the codes must fit, so a store of 10 takes at most 9 codes. On failure the
    // old contents stay as they were.
    if (store.empty() || codes.size() + 1 > store.size()) return false;
    // Zero-filling first keeps the tail of a longer earlier equation from trailing the new one.
    std::fill(store.begin(), store.end(), 0.0);
    std::copy(codes.begin(), codes.end(), store.begin());
    return true;
}

std::vector<double> stored_expression_codes() {
    const std::span<double> store = arena_doubles(expressions_arrays::expression_build_original_start_codes);
    // Only the first code list is read. An empty or unallocated store gives an empty equation,
    // which fails to compile later.
    std::size_t pos = 0;
    return read_code_list(store, pos);
}

// The layout is the series count, then for each series its element count and each element's codes
// followed by an end code. For example, one series with elements [a,b] and [c] becomes 1, 2, a, b,
// END, c, END.
bool store_time_series(const std::vector<std::vector<std::vector<double>>>& all_series) {
    std::span<double> store = arena_doubles(expressions_arrays::time_series_store);
    std::vector<double> flat{static_cast<double>(all_series.size())};
    for (const auto& series : all_series) {
        flat.push_back(static_cast<double>(series.size()));
        for (const auto& element : series) {
            flat.insert(flat.end(), element.begin(), element.end());
            flat.push_back(expr::kEnd);
        }
    }
    if (store.empty() || flat.size() > store.size()) return false;
    std::fill(store.begin(), store.end(), 0.0);
    std::copy(flat.begin(), flat.end(), store.begin());
    return true;
}

// Elements vary in length, so every series before the requested one must be walked to find it. An
// index outside 0 … count − 1 gives an empty result.
std::vector<std::vector<double>> stored_time_series(int series) {
    const std::span<double> store = arena_doubles(expressions_arrays::time_series_store);
    if (store.empty() || series < 0 || series >= static_cast<int>(store[0])) return {};
    std::size_t pos = 1;
    for (int s = 0; s <= series && pos < store.size(); ++s) {
        // A negative element count is read as 0.
        const auto elements = static_cast<std::size_t>(std::max(0.0, store[pos++]));
        std::vector<std::vector<double>> out;
        for (std::size_t k = 0; k < elements && pos < store.size(); ++k) out.push_back(read_code_list(store, pos));
        if (s == series) return out;
    }
    return {};
}

void expression_builder_rebuild_expression(ControlStore& controls) {
    controls.set_text("expression_build_tb", "");
    controls.set_text("expression_builder_adjust_values_tb", "");
    // No selection in the combo reads as below 0 and falls back to the first equation.
    const int index = std::max(0, controls.value("expression_builder_adjust_values_eqn_select_combo"));
    const ExpressionText text = expression_text(equation_codes(stored_expression_codes(), index));
    controls.set_text("expression_build_tb", text.expression);
    controls.set_text("expression_builder_adjust_values_tb", text.constants);
}

void expression_build_clear_marked_events_button_actual() {
    // The two sliders can be in either order and are offsets from `Left_extreme_value`. With Left
    // 100 and sliders 30 and 10, points 110 to 130 are cleared after clamping to the split.
    const std::int64_t lo = Left_extreme_value + std::min(values_slider_value, values2_slider_value);
    const std::int64_t hi = Left_extreme_value + std::max(values_slider_value, values2_slider_value);
    const std::int64_t first = std::max<std::int64_t>(lo, 0);
    const std::int64_t last = std::min<std::int64_t>(hi, split_length() - 1);
    if (std::int32_t* row = graph_data.row(ch::marked_events)) {
        for (std::int64_t i = first; i <= last; ++i) row[i] = 0;
    }
    marked_events_cleared();
}

void expression_build_clear_all_marked_events_button_actual() {
    if (std::int32_t* row = graph_data.row(ch::marked_events)) std::fill(row, row + split_length(), 0);
    marked_events_global.assign(marked_events_global.size());
    marked_events_cleared();
}

bool expression_build_search_button_function(UiPort& ui, ControlStore& controls) {
    // Differential channels are brought up to date first, so the expression reads their current
    // values.
    if (ControlStore* c = given_controls()) differential_channels_process_actual(*c);
    // Only equation 0 of the stored codes is searched.
    const auto compiled = CompiledExpression::compile(equation_codes(stored_expression_codes(), 0));
    if (!compiled) {
        ui.show_message(kBadEquation);
        return false;
    }
    const std::int64_t n = split_length();
    const bool mark = controls.checked("exp_builder_marked_events_cb");
    // In marking mode each matching point gets the current marked-event value, and points that do
    // not match keep theirs.
    if (mark) {
        const int value = marked_event_value();
        if (std::int32_t* row = graph_data.row(ch::marked_events)) {
            for (std::int64_t i = 0; i < n; ++i)
                if (compiled->holds_at(i)) row[i] = value;
        }
        marked_events_cleared();
        return true;
    }
    // Each run of matching points becomes a bookmark (whole-recording points).
    const std::int64_t loaded = parse_integer(controls.text("split_loaded_tb")).value_or(1);
    const std::int64_t offset = split_start(std::max<std::int64_t>(1, loaded), initial_events_per_file);
    std::int64_t run_start = -1;
    // The loop runs to n inclusive, so a run that reaches the last point is closed at i == n.
    for (std::int64_t i = 0; i <= n; ++i) {
        const bool holds = i < n && compiled->holds_at(i);
        if (holds && run_start < 0) run_start = i;
        if (!holds && run_start >= 0) {
            // Split indices become whole-recording points: with an offset of 1000, matches at 5 to
            // 8 give a bookmark from 1005 to 1008. When add_bookmark refuses, no further bookmarks
            // are added.
            if (!add_bookmark(offset + run_start, offset + i - 1)) break;
            run_start = -1;
        }
    }
    redraw_screen = true;
    return true;
}

bool expression_build_typed_search(UiPort& ui, ControlStore& controls) {
    const ParsedExpression typed = parse_expression_text(controls.text("expression_build_tb"));
    if (!typed.unreadable.empty()) {
        ui.show_message("The expression cannot be read from here on: " + typed.unreadable);
        return false;
    }
    std::vector<double> equation = typed.codes;
    // The constants box changed by itself (the expression box still reads as
    // the stored equation): its numbers take the places of the constants.
    const std::vector<double> stored = equation_codes(
        stored_expression_codes(), std::max(0, controls.value("expression_builder_adjust_values_eqn_select_combo")));
    const ExpressionText stored_text = expression_text(stored);
    const std::string& constants = controls.text("expression_builder_adjust_values_tb");
    // The constants box is used only when the typed codes equal the stored equation. If the
    // expression text was edited, the constants box is ignored.
    if (equation == stored && constants != stored_text.constants) {
        const auto values = parse_constants(constants);
        if (!values || values->size() != constant_count(equation)) {
            ui.show_message("The constants box needs as many numbers as the expression has (" +
                            std::to_string(constant_count(equation)) + "), separated by |");
            return false;
        }
        equation = with_constants(equation, *values);
    }
    if (equation.empty() || !CompiledExpression::compile(equation)) {
        ui.show_message(kBadEquation);
        return false;
    }
    if (!store_expression_codes(equation)) {
        ui.show_message("The expression is too long to be stored");
        return false;
    }
    // The accepted equation becomes the only entry, "Equation 1", and is selected before the boxes
    // are rewritten from the stored codes.
    ControlState& select = controls.at("expression_builder_adjust_values_eqn_select_combo");
    select.items = {"Equation 1"};
    controls.set_value_and_snapshot("expression_builder_adjust_values_eqn_select_combo", 0);
    expression_builder_rebuild_expression(controls);
    return expression_build_search_button_function(ui, controls);
}

void expression_build_search_button_actual(UiPort& ui, ControlStore& controls, bool expression_batch_running) {
    // A running batch skips the question.
    if (!expression_batch_running &&
        !ui.ask_yes_no("Process entire file; this may take a while...?", "Bookmark entire file?",
                       MessageIcon::question))
        return;
    zark::controls.search_busy = true;
    expression_build_bookmark_whole_file_cb_val = true;
    expression_build_bookmark_whole_file_cb_val_do = true;
    // With several files the flags are left set, and `search_busy` stays true, for the batch run
    // to use. Only a single file is searched here, after which the flags are cleared.
    if (number_of_files > 1) {
        // The batch run visits every split and searches each after its load.
        load_and_save_all_data = true;
        export_all_data_first_pass = 0;
        return;
    }
    expression_build_search_button_function(ui, controls);
    expression_build_bookmark_whole_file_cb_val_do = false;
    zark::controls.search_busy = false;
}

bool time_series_validate_expressions_for_live(UiPort& ui, ControlStore& controls) {
    std::int32_t* mask = graph_data.row(ch::time_series_match);
    const std::int64_t n = split_length();
    // The whole split is cleared, even when only the local range is then tested.
    if (mask) std::fill(mask, mask + n, 0);
    std::int64_t first = 0, last = n - 1;
    if (time_series_local_test) {
        first = std::max<std::int64_t>(0, time_series_expression_builder_range_start_tb_val);
        last = std::min<std::int64_t>(n - 1, time_series_expression_builder_range_stop_tb_val);
    }
    show_progress(controls, true);
    const auto elements = stored_time_series(time_series_combo_val);
    bool ok = true;
    // Element k adds bit 1 << k at each point it matches. If elements 0 and 2 both hold at a
    // point, the mask there is 5. A missing mask row skips the loop, and the result is still true.
    for (std::size_t k = 0; k < elements.size() && mask; ++k) {
        const auto compiled = CompiledExpression::compile(elements[k]);
        // A bad element stops the loop, and the bits already set by earlier elements are kept.
        if (!compiled) {
            ui.show_message(kBadEquation);
            ok = false;
            break;
        }
        // The limit is reported only while `time_series_bit_limit_reported` is unset. Once
        // reported, later runs stop silently.
        if (k > 30) {
            // Channel 76 holds 31 bits of matches; later elements cannot be shown.
            if (!time_series_bit_limit_reported)
                ui.show_message("Only the first 31 elements of a time series can be tested; the rest are left out");
            time_series_bit_limit_reported = true;
            break;
        }
        const std::int32_t bit = std::int32_t{1} << k;
        for (std::int64_t i = first; i <= last; ++i)
            if (compiled->holds_at(i)) mask[i] += bit;
    }
    show_progress(controls, false);
    return ok;
}

std::span<std::int32_t> time_series_marker_row(int k) {
    PerLoadArena& arena = per_load_arena();
    if (!arena.exists(expressions_arrays::time_series_markers) || k < 0 || k >= kTimeSeriesMarkerRows) return {};
    auto all = arena.get<std::int32_t>(expressions_arrays::time_series_markers);
    // Rows are at least 7 wide. With width 7, row 2 covers entries 14 to 20.
    const auto width = static_cast<std::size_t>(std::max(time_series_markers_num_of_channels, 7));
    const std::size_t begin = static_cast<std::size_t>(k) * width;
    // A row that would run past the allocated array counts as missing, as does k outside 0 …
    // kTimeSeriesMarkerRows − 1.
    if (begin + width > all.size()) return {};
    return all.subspan(begin, width);
}

bool time_series_add_marker(UiPort& ui, std::int32_t gap, std::int32_t width, std::int32_t length,
                            std::int32_t first_offset) {
    // The new marker goes into the next unused row. If there is no row, nothing changes and the
    // counter is not advanced.
    const int k = time_series_markers_counter;
    std::span<std::int32_t> row = time_series_marker_row(k);
    if (row.empty()) {
        ui.show_message(kTooManyMarkers);
        return false;
    }
    std::fill(row.begin(), row.end(), 0);
    if (k == 0) {
        // The first marker starts `first_offset` points after `Left_extreme_value`.
        row[ts_start] = static_cast<std::int32_t>(Left_extreme_value) + first_offset;
    } else {
        const std::span<std::int32_t> before = time_series_marker_row(k - 1);
        // Each later marker starts where the previous one's gap ends. A start of 100 with a gap of
        // 20 gives a next start of 120.
        row[ts_start] = before[ts_start] + before[ts_gap];
    }
    row[ts_gap] = gap;
    row[ts_width] = width;
    row[ts_length] = length;
    ++time_series_markers_counter;
    return true;
}

void time_series_clear_markers() {
    // Only rows in use are zeroed, and the counter returns to 0 so the next marker becomes the
    // first again.
    for (int k = 0; k < time_series_markers_counter; ++k) {
        std::span<std::int32_t> row = time_series_marker_row(k);
        std::fill(row.begin(), row.end(), 0);
    }
    time_series_markers_counter = 0;
}

void time_series_expression_builder_evaluate(UiPort& ui) {
    time_series_expression_builder_evaluate_running = true;
    const auto elements = stored_time_series(time_series_combo_val);
    const std::int64_t n = split_length();
    for (int k = 0; k < time_series_markers_counter; ++k) {
        std::span<std::int32_t> row = time_series_marker_row(k);
        // A missing row also stops evaluation for every later marker.
        if (row.empty()) break;  // more markers counted than the store holds
        row[ts_found] = 0;
        // Markers beyond the series' element count are left with found = 0.
        if (static_cast<std::size_t>(k) >= elements.size()) continue;
        const auto compiled = CompiledExpression::compile(elements[static_cast<std::size_t>(k)]);
        if (!compiled) {
            ui.show_message(kBadEquation);
            break;
        }
        // Marker k is tested only against element k, over width points that begin gap points after
        // its start. For start 100, gap 20 and width 10, that is points 120 to 129, cut at the
        // split's end. Widening to 64 bits before adding keeps the sum from overflowing. A
        // negative width tests nothing.
        const std::int64_t from = std::max<std::int64_t>(0, std::int64_t{row[ts_start]} + row[ts_gap]);
        const std::int64_t to = std::min<std::int64_t>(n, from + std::max(0, row[ts_width]));
        for (std::int64_t i = from; i < to; ++i) {
            if (compiled->holds_at(i)) {
                // One match is enough, so the scan stops at the first.
                row[ts_found] = 1;
                break;
            }
        }
    }
    time_series_expression_builder_evaluate_running = false;
}

}  // namespace zark
