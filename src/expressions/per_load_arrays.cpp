// The rows of expressions/per_load_arrays.h in allocation order.
#include "expressions/per_load_arrays.h"

namespace zark::expressions_arrays {
namespace {

// Each entry points to an ArraySpec from the header; this table's order is the order part() gives
// them in.
constexpr const ArraySpec* kRows[] = {
    &time_series_edge_eqns_forward, &time_series_edge_eqns_forward_range,
    &expression_build_expression_values_backtrack, &expression_build_expression_string_backtrack,
    &expression_build_conditional_stack, &expression_build_opcode_stack, &expression_build_opcode_stack_precedence,
    &time_series_edge_eqns_forward_end_stop, &expression_build_condition_stack,
    &expression_build_bookmark_or_marked_events_in_store, &time_series_store, &time_series_etne_stop,
    &time_series_etne_tb_val, &time_series_etne_stop_store, &time_series_etne_tb_val_store,
    &time_series_etne_en_store, &time_series_etne_en, &time_series_markers, &expression_build_expression_values,
    &expression_build_start_codes, &expression_build_original_start_codes, &expression_build_stop_codes,
    &expression_build_original_stop_codes, &expression_build_stack, &expression_build_bookmark_store,
    &expression_build_original_bookmark_store,
};

}  // namespace

// kPart is a constant-initialised static, so every call returns a reference to the same object
// wrapping kRows.
const PerLoadPart& part() {
    static constexpr PerLoadPart kPart{kRows};
    return kPart;
}

}  // namespace zark::expressions_arrays
