// Per-load arrays of the expression builder and the time-series markers.
// Each row is its array's id: `per_load_arena().get<T>(expressions_arrays::NAME)` (the arena:
// core/per_load_arrays.h). A row's first number is its place in the program's
// allocation order, which decides the array named when memory runs out; the
// places of all owners together run from 0 without a gap or a repeat.
#pragma once

#include "core/per_load_arrays.h"

namespace zark::expressions_arrays {

// Place 113 opens this file's rows. The places rise down the list but leave gaps (120 to 139, 143
// to 171 and others). The places of all owners run from 0 with no gap or repeat, so those gaps
// belong to other owners' rows, and renumbering a row here means moving a row elsewhere as well.
// Each row repeats its identifier as both of its name strings.
inline constexpr ArraySpec time_series_edge_eqns_forward{113, "time_series_edge_eqns_forward", "time_series_edge_eqns_forward", ElementType::i32, 0, 1000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec time_series_edge_eqns_forward_range{114, "time_series_edge_eqns_forward_range", "time_series_edge_eqns_forward_range", ElementType::i32, 0, 1000, ArrayCondition::always, ArrayPlacement::load, false};
// From here on, every expression_build_ row ends in true and every time_series_ row in false. Rows
// 113 to 119 all hold i32 elements and share 1000 as their sixth field.
inline constexpr ArraySpec expression_build_expression_values_backtrack{115, "expression_build_expression_values_backtrack", "expression_build_expression_values_backtrack", ElementType::i32, 0, 1000, ArrayCondition::always, ArrayPlacement::load, true};
inline constexpr ArraySpec expression_build_expression_string_backtrack{116, "expression_build_expression_string_backtrack", "expression_build_expression_string_backtrack", ElementType::i32, 0, 1000, ArrayCondition::always, ArrayPlacement::load, true};
inline constexpr ArraySpec expression_build_conditional_stack{117, "expression_build_conditional_stack", "expression_build_conditional_stack", ElementType::i32, 0, 1000, ArrayCondition::always, ArrayPlacement::load, true};
inline constexpr ArraySpec expression_build_opcode_stack{118, "expression_build_opcode_stack", "expression_build_opcode_stack", ElementType::i32, 0, 1000, ArrayCondition::always, ArrayPlacement::load, true};
inline constexpr ArraySpec expression_build_opcode_stack_precedence{119, "expression_build_opcode_stack_precedence", "expression_build_opcode_stack_precedence", ElementType::i32, 0, 1000, ArrayCondition::always, ArrayPlacement::load, true};
// The boolean rows 140 to 142 follow straight after the gap at 120 to 139, which other owners'
// rows fill.
inline constexpr ArraySpec time_series_edge_eqns_forward_end_stop{140, "time_series_edge_eqns_forward_end_stop", "time_series_edge_eqns_forward_end_stop", ElementType::boolean, 0, 1000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec expression_build_condition_stack{141, "expression_build_condition_stack", "expression_build_condition_stack", ElementType::boolean, 0, 1000, ArrayCondition::always, ArrayPlacement::load, true};
inline constexpr ArraySpec expression_build_bookmark_or_marked_events_in_store{142, "expression_build_bookmark_or_marked_events_in_store", "expression_build_bookmark_or_marked_events_in_store", ElementType::boolean, 0, 1000, ArrayCondition::always, ArrayPlacement::load, true};
// time_series_store and the etne rows carry 100000 in their sixth field, a hundred times the
// builder's rows of 1000.
inline constexpr ArraySpec time_series_store{172, "time_series_store", "time_series_store", ElementType::f64, 0, 100000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec time_series_etne_stop{176, "time_series_etne_stop", "time_series_etne_stop", ElementType::i32, 0, 100000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec time_series_etne_tb_val{177, "time_series_etne_tb_val", "time_series_etne_tb_val", ElementType::i32, 0, 100000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec time_series_etne_stop_store{178, "time_series_etne_stop_store", "time_series_etne_stop_store", ElementType::i32, 0, 100000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec time_series_etne_tb_val_store{179, "time_series_etne_tb_val_store", "time_series_etne_tb_val_store", ElementType::i32, 0, 100000, ArrayCondition::always, ArrayPlacement::load, false};
// Place 180 is skipped between 179 and 181, so another owner holds it. Here en_store comes before
// en, the reverse of the stop and tb_val pairs above.
inline constexpr ArraySpec time_series_etne_en_store{181, "time_series_etne_en_store", "time_series_etne_en_store", ElementType::boolean, 0, 100000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec time_series_etne_en{182, "time_series_etne_en", "time_series_etne_en", ElementType::boolean, 0, 100000, ArrayCondition::always, ArrayPlacement::load, false};
// This is the only row whose fifth field is kMarkerChannels rather than 0.
inline constexpr ArraySpec time_series_markers{183, "time_series_markers", "time_series_markers", ElementType::i32, kMarkerChannels, 1000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec expression_build_expression_values{189, "expression_build_expression_values", "expression_build_expression_values", ElementType::f64, 0, 1000, ArrayCondition::always, ArrayPlacement::load, true};
inline constexpr ArraySpec expression_build_start_codes{190, "expression_build_start_codes", "expression_build_start_codes", ElementType::f64, 0, 1000, ArrayCondition::always, ArrayPlacement::load, true};
// Each original_ row matches the row before it in element type and sixth field (f64, 1000), and
// the two bookmark stores below match each other at 400000. Changing one row of such a pair leaves
// the two unequal.
inline constexpr ArraySpec expression_build_original_start_codes{191, "expression_build_original_start_codes", "expression_build_original_start_codes", ElementType::f64, 0, 1000, ArrayCondition::always, ArrayPlacement::load, true};
inline constexpr ArraySpec expression_build_stop_codes{192, "expression_build_stop_codes", "expression_build_stop_codes", ElementType::f64, 0, 1000, ArrayCondition::always, ArrayPlacement::load, true};
inline constexpr ArraySpec expression_build_original_stop_codes{193, "expression_build_original_stop_codes", "expression_build_original_stop_codes", ElementType::f64, 0, 1000, ArrayCondition::always, ArrayPlacement::load, true};
inline constexpr ArraySpec expression_build_stack{194, "expression_build_stack", "expression_build_stack", ElementType::f64, 0, 1000, ArrayCondition::always, ArrayPlacement::load, true};
// These are the two largest rows, with 400000 in the sixth field, four times the time-series
// store's 100000. Places 199 and 200 close the file, and 195 to 198 are left to other owners.
inline constexpr ArraySpec expression_build_bookmark_store{199, "expression_build_bookmark_store", "expression_build_bookmark_store", ElementType::f64, 0, 400000, ArrayCondition::always, ArrayPlacement::load, true};
inline constexpr ArraySpec expression_build_original_bookmark_store{200, "expression_build_original_bookmark_store", "expression_build_original_bookmark_store", ElementType::f64, 0, 400000, ArrayCondition::always, ArrayPlacement::load, true};

// These rows and their start contents, for the allocation step.
const PerLoadPart& part();

}  // namespace zark::expressions_arrays
