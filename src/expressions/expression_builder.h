// What the rest of the program uses of the behaviour expression builder: the
// stored expression's text, the searches of the loaded split with it, the
// time-series searches and their markers, and clearing Marked Events.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zark {

class ControlStore;
class UiPort;

inline constexpr int kTimeSeriesMarkerRows = 1000;

// ---- The stored expression and time series (per-load arrays) ----
// Writes a code list (expression_codes.h) into the stored expression; false
// when it does not fit or the arrays are not allocated.
bool store_expression_codes(std::span<const double> codes);
std::vector<double> stored_expression_codes();
// Writes the time series `series` (its elements' code lists) into the store,
// after the series before it; false when it does not fit.
bool store_time_series(const std::vector<std::vector<std::vector<double>>>& all_series);
std::vector<std::vector<double>> stored_time_series(int series);

// The expression box and the constants box show the equation chosen in
// `expression_builder_adjust_values_eqn_select_combo`.
void expression_builder_rebuild_expression(ControlStore& controls);

// Channel 87 becomes 0 between the white lines (both included, inside the
// split), or everywhere together with the whole-recording array; then the
// redraw is asked for and the Marked Event views are refreshed.
void expression_build_clear_marked_events_button_actual();
void expression_build_clear_all_marked_events_button_actual();

// Runs the stored expression (equation 0) over the loaded split: every data
// point where it holds gets the Marked Event value (with
// "exp_builder_marked_events_cb" ticked), or each run of such points becomes a
// bookmark. False after "Bad equation; halting search".
bool expression_build_search_button_function(UiPort& ui, ControlStore& controls);
// "Search the split" of the builder's page: the expression typed in
// `expression_build_tb` is read (its numbers replaced by those of the
// constants box when only that box was changed since the boxes were last
// written), stored as the expression, shown again in both boxes, and run over
// the loaded split as expression_build_search_button_function runs it. A text
// that cannot be read, or that is no complete equation, is told and nothing
// is stored or marked; false then.
bool expression_build_typed_search(UiPort& ui, ControlStore& controls);
// "Search" over the whole file: asked first (unless an expression batch
// runs); one split is searched at once, several raise the batch run.
void expression_build_search_button_actual(UiPort& ui, ControlStore& controls, bool expression_batch_running);

// Channel 76 becomes the bit mask of the selected series' elements that match
// at each point (bit k for element k; elements past bit 30 are left out and
// told once). False after "Bad equation; halting search".
bool time_series_validate_expressions_for_live(UiPort& ui, ControlStore& controls);

// ---- Time-series markers: rows of time_series_markers_num_of_channels integers ----
enum TimeSeriesField { ts_start = 0, ts_gap = 1, ts_width = 2, ts_length = 4, ts_found = 5, ts_dynamic_offset = 6 };
// Row k (from 0) of the markers; empty when it does not exist.
std::span<std::int32_t> time_series_marker_row(int k);
// Appends a row: its start is the previous row's start plus that row's gap,
// or the window's left end plus `first_offset` for the first row. The
// 1,001st row is refused with a message (returns false).
bool time_series_add_marker(UiPort& ui, std::int32_t gap, std::int32_t width, std::int32_t length,
                            std::int32_t first_offset);
void time_series_clear_markers();
// Searches each marker row's range [start + gap, start + gap + width) with
// element k of the selected series; the row's "found" field says whether any
// point matched. Sets time_series_expression_builder_evaluate_running while it runs.
void time_series_expression_builder_evaluate(UiPort& ui);

}  // namespace zark
