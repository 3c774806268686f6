#include "export/export_all.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "core/control_store.h"
#include "core/geometry.h"
#include "core/per_load_arrays.h"
#include "channels/differentials.h"
#include "core/state.h"
#include "core/text_number.h"
#include "export/save.h"
#include "export/split_list.h"
#include "expressions/expression_builder.h"
#include "expressions/state.h"
#include "core/controls_record.h"
#include "export/state.h"
#include "export/statistics.h"
#include "export/by_day.h"
#include "gps/state.h"
#include "import/per_load_arrays.h"
#include "import/state.h"
#include "markers/bookmarks.h"
#include "markers/state.h"
#include "platform/ui_port.h"
#include "core/channel_matrix.h"
#include "core/channel_catalogue.h"
#include "vis/state.h"
#include "vis/per_load_arrays.h"
#include "vis/dead_reckoning_load.h"

namespace zark {

namespace {

void console(const std::string& line);

// The marks of the run: the loaded recording's split_list, one per split.
std::span<bool> run_marks() {
    PerLoadArena& arena = per_load_arena();
    if (!arena.exists(import_arrays::split_list)) return {};
    return arena.get<bool>(import_arrays::split_list);
}
int& run_origin() {
    static int origin = 0;
    return origin;
}
// The run collects statistics instead of saving; whether medians are taken.
struct StatisticsRun {
    bool active = false;
    bool medians = false;
};
StatisticsRun& statistics_run() {
    static StatisticsRun run;
    return run;
}

void console(const std::string& line) {
    if (export_console_sink) export_console_sink(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
}

// The data points of a total-datapoint export (whole-recording, both included).
struct TotalPointRun {
    std::int64_t start = 0, stop = 0;
};
TotalPointRun& total_point_run() {
    static TotalPointRun run;
    return run;
}

bool marked(int split) {
    const std::span<bool> m = run_marks();
    return split >= 1 && split <= static_cast<int>(m.size()) && m[static_cast<std::size_t>(split - 1)];
}

// The first marked split after `split`, or 0 when none is left.
int next_marked(int split) {
    for (int s = std::max(split + 1, 1); s <= static_cast<int>(run_marks().size()); ++s)
        if (marked(s)) return s;
    return 0;
}

void set_white_lines(ControlStore& c, std::int64_t left, std::int64_t right) {
    values_slider_value = left;
    values2_slider_value = right;
    for (const auto& [bar, v] : {std::pair{"values_slider", left}, std::pair{"values2_slider", right}}) {
        if (!c.has(bar)) continue;
        ControlState& s = c.at(bar);
        if (v > s.maximum) s.maximum = static_cast<int>(std::min<std::int64_t>(v, 2147483647));
        c.set_value_and_snapshot(bar, static_cast<int>(v));
    }
}

// Bookmarks of the list range (1-based positions in "Range from" and "to";
// the start 1 when not a number), held to the table, as table indices first .. last.
std::pair<std::int64_t, std::int64_t> bookmark_run_range(const ControlStore& c) {
    const auto b = static_cast<std::int64_t>(bookmark_table.size());
    const auto box = [&](std::string_view name, std::int64_t fallback) {
        return c.has(name) ? parse_integer(c.text(name)).value_or(fallback) : fallback;
    };
    const std::int64_t first = std::clamp<std::int64_t>(box("bookmark_export_start", 1), 1, std::max<std::int64_t>(b, 1));
    const std::int64_t last = std::clamp<std::int64_t>(box("bookmark_export_stop", b), first, std::max<std::int64_t>(b, 1));
    return {first - 1, last - 1};
}

// The split of the first bookmark of the range whose split lies after `split`
// (0 when none). Bookmarks are in order of start, so one whose split is not
// after the loaded one lies wholly in it and was exported with it.
int next_bookmark_split(const ControlStore& c, int split) {
    const auto [first, last] = bookmark_run_range(c);
    const std::int64_t e = std::max<std::int64_t>(initial_events_per_file, 2);
    for (std::int64_t k = first; k <= last && k < static_cast<std::int64_t>(bookmark_table.size()); ++k) {
        const Bookmark& b = bookmark_table[static_cast<std::size_t>(k)];
        const auto s = static_cast<int>(std::max<std::int64_t>(bookmark_split(b.start, b.stop, e), 1));
        if (s > split) return s;
    }
    return 0;
}

// Collects the loaded split n into the statistics store.
void collect_loaded_split(int n) {
    DifferentialRows rows;
    for (int k = 0; k < differentials.selection.processed; ++k) {
        rows.rows.push_back(differentials.row(k));
        const std::vector<std::string> items = differentials.selection.view_texts();
        rows.names.push_back("Diff " + (k < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(k)] : ""));
    }
    const std::int64_t first = split_start(n, initial_events_per_file);
    all_file_stats_data_collection(graph_data, target_events, first, rows, statistics_run().medians,
                                   all_file_stats_timing);
}

// The statistics CSV at the end of a statistics run, and the blocks no
// loaded split held whole, which it could not take.
void finish_statistics(UiPort& ui, ControlStore& c) {
    StatisticsRun& run = statistics_run();
    if (!run.active) return;
    run.active = false;
    ui.hide_progress();
    export_all_file_stats(ui, c, all_file_stats_timing);
    const std::vector<std::vector<int>> missed = all_file_stats_timing.missed_blocks();
    if (missed.empty()) return;
    std::string text(kStatisticsMissedBlocksMessage);
    for (std::size_t k = 0; k < missed.size(); ++k)
        text += (k ? ", " : "") + block_time_text(missed[k], all_file_stats_timing.per_minute);
    console(text);
    ui.show_message(text);
}

void end_run(UiPort& ui, ControlStore& c) {
    finish_statistics(ui, c);
    load_new_data = false;
    load_and_save_all_data = false;
    export_total_event_to_total_event = 0;
    save_specific_events = 0;
    actual_load_save_all_selective = 0;
    export_all_data_by_split_list = 0;
    export_all_splits_alternate_25_75 = 0;
    export_all_data_first_pass = 0;
    selecting_data_split_value = std::max<std::int64_t>(selecting_data_split_value_store, 1);
    run_origin() = 0;
    if (c.has("export_all_tb1")) c.set_text("export_all_tb1", "1");
    dr_continuous_calc_export_to_split_x_running = false;
    dead_reckon_continuous_was_selected = 0;
    dr_continuous_export_economise_on_redraw_vis = 0;
    dr_continuous_run_vis = -1;
    controls.dr_continuous_busy = false;
    load_and_split_by_day_run = false;
    expression_build_bookmark_whole_file_cb_val = false;
    expression_build_bookmark_whole_file_cb_val_do = false;
    controls.search_busy = false;
    if (export_all_bookmarks_all_splits) {
        export_all_bookmarks_all_splits = 0;
        terminate_export_all_bookmarks_function = 1;
        bookmark_export_in_range_and_category = 0;
        bookmarks_export_as_text_multisession = 0;
        bookmarks_export_as_text_multisession_by_category = 0;
    }
    ui.hide_progress();
    ui.show_message(kExportAllDoneMessage);
}

// Saves the loaded split from offset `left` to `right` (both included)
// through the save page's own save, the left view extreme held at 0 meanwhile.
// False when the save could not write (no folder, the disk full): the run ends.
bool save_between(UiPort& ui, ControlStore& c, std::int64_t left, std::int64_t right) {
    const std::int64_t left_extreme = Left_extreme_value;
    Left_extreme_value = 0;
    c.set_checked("save_split_cb", false);
    c.set_checked("extremes_cb", false);
    c.set_checked("save_between_white_lines_cb", true);
    check_for_save_request_checkboxes(c);
    set_white_lines(c, left, right);
    const SaveOutcome saved = save(ui, c);
    Left_extreme_value = left_extreme;
    set_white_lines(c, 0, 0);
    return saved.status != SaveStatus::creation_failed && saved.status != SaveStatus::nothing_loaded;
}

// The continuous dead-reckoning carry over loaded split n: the instance's
// range and the white lines set, the track reckoned again from the position
// the split before handed on (not in the instance's first split, whose track
// is the one the run started from), the position at the right white line
// kept for the next split; `w` becomes the stretch to save.
void dr_carry_step(ControlStore& c, int n, BatchSelection& w) {
    const int vis = dr_continuous_run_vis;
    if (vis < 0 || vis >= std::min(myVizCreated, kMaxVisualisations)) return;
    Visualisation& v = myViz[static_cast<std::size_t>(vis)];
    if (!v.vis_active || v.vis_type != 11) return;
    DrCarryInput in;
    in.first_split = n == run_origin();
    in.inherit = v.dr.inherit_start;
    in.end_split = n >= static_cast<int>(dr_continuous_calc_export_to_split_x);
    in.last_of_recording = n >= number_of_splits_in_file;
    in.e = initial_events_per_file;
    in.target = std::min(target_events, graph_data.points());
    in.event_25 = event_25_percent;
    in.event_75 = event_75_percent;
    in.instance_start = v.data_start_event;
    in.previous_stop = dr_previous_continuous_export_stop;
    if (graph_data.row(ch::gps_fix_number) != nullptr)
        in.fixes = std::span<const std::int32_t>(graph_data.row(ch::gps_fix_number),
                                                 static_cast<std::size_t>(std::max<std::int64_t>(in.target, 0)));
    const DrCarryRange r = dr_carry_range(in);
    v.data_start_event = r.data_start;
    v.data_stop_event = r.data_stop;
    // The white lines take the stretch saved (an instance that follows them reckons over it).
    const std::int64_t first_saved = in.first_split ? r.left : r.data_start;
    set_white_lines(c, first_saved, r.right);
    const auto position_at = [&](std::int64_t point) {
        PerLoadArena& arena = per_load_arena();
        if (!arena.exists(vis_arrays::new_3d_dr_array_export)) return;
        const std::span<const double> a = arena.get<double>(vis_arrays::new_3d_dr_array_export);
        const auto k = static_cast<std::size_t>(std::max<std::int64_t>(point, 0));
        if (4 * k + 3 >= a.size() || a[4 * k + 3] == 0) return;  // no track position there
        v.dr.carry_long = a[4 * k];
        v.dr.carry_lat = a[4 * k + 1];
        v.dr.carry_alt = a[4 * k + 2];
        v.dr.carry_event = static_cast<std::int32_t>(point);
    };
    if (in.first_split) {
        position_at(r.right);
        // The instances are not rebuilt at each load for the rest of the run.
        dr_continuous_export_economise_on_redraw_vis = 1;
        dr_previous_continuous_export_start = 0;
    } else {
        v.dr.start_long = v.dr.carry_long;
        v.dr.start_lat = v.dr.carry_lat;
        v.dr.start_alt = v.dr.carry_alt;
        const int economise = dr_continuous_export_economise_on_redraw_vis;
        dr_continuous_export_economise_on_redraw_vis = 0;
        create_dead_reckoned_arrays_new_vis(vis);
        dr_continuous_export_economise_on_redraw_vis = economise;
        v.data_start_event = r.data_start;
        v.data_stop_event = r.data_stop;
        if (!in.last_of_recording) position_at(r.right);
        redraw_screen = true;
    }
    dr_previous_continuous_export_stop = r.previous_stop;
    // A later split's stretch starts one point past the one the split before ended on.
    w.left = first_saved;
    w.right = r.right;
    w.skip = w.left > w.right;
}

// Asks the loop for split `next`, or ends the run when there is none.
BatchStepResult go_to(UiPort& ui, ControlStore& c, int next, int last_split, const std::string& status) {
    if (next < 1 || next > last_split) {
        end_run(ui, c);
        return BatchStepResult::done;
    }
    ui.show_progress(next, std::max(last_split, 1), status + std::to_string(next));
    // Window events run between two loads of a long run.
    ui.pump_events();
    if (c.has("export_all_tb1")) c.set_text("export_all_tb1", std::to_string((next + 1) / 2));
    selecting_data_split_value = next;
    load_new_data = true;
    return BatchStepResult::next_split;
}

}  // namespace

BatchSelection batch_selection(bool alternating, int split, int origin, int last_split, std::int64_t target_events,
                               std::int64_t event_25, std::int64_t event_75) {
    const std::int64_t end = std::max<std::int64_t>(target_events - 1, 0);
    if (!alternating) return {0, end};
    if (split == origin) return {0, std::min(event_75, end)};
    // The left white line moves one point on: the previous split's piece ends at its 75%.
    if (event_25 >= end) return {0, 0, true};
    const std::int64_t right = split >= last_split ? end : std::min(event_75, end);
    return {event_25 + 1, right};
}

bool split_list_run_active() { return actual_load_save_all_selective != 0 && load_and_save_all_data; }

bool export_all_data_actual(UiPort& ui, ControlStore& c) {
    SplitListInput in;
    in.splits = number_of_splits_in_file;
    in.current = static_cast<int>(parse_integer(c.text("split_loaded_tb")).value_or(1));
    in.total_events = total_events;
    in.events_per_split = initial_events_per_file;
    const SplitList list = parse_split_list(c.text("textBox15"), in);
    if (!list.syntax_ok) {
        ui.show_message(kSplitListSyntaxMessage);
        return false;
    }
    export_all_splits_alternate_25_75 = list.alternating ? 1 : 0;
    run_origin() = list.first;
    // The continuous dead-reckoning export ends where the alternating export
    // does; one that runs keeps the splits up to its end split.
    if (list.alternating) dr_continuous_calc_export_to_split_x = list.last;
    const int xfiles = static_cast<int>(parse_integer(c.text("xfiles")).value_or(1));
    const auto dr_end = static_cast<std::size_t>(std::max(0.0, dr_continuous_calc_export_to_split_x));
    const bool dr_limit = xfiles > 1 && dr_continuous_calc_export_to_split_x_running;
    const std::span<bool> marks = run_marks();
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i] = i < list.marked.size() && list.marked[i] != 0 && !(dr_limit && i + 1 > dr_end);
    event_25_percent = initial_events_per_file / 4;
    event_75_percent = 3 * event_25_percent;
    // The view shows the whole split; the saves take the selection the batch sets.
    Left_extreme_value = 0;
    Right_extreme_value = std::max<std::int64_t>(target_events - 1, 0);
    c.set_checked("save_split_cb", false);
    c.set_checked("extremes_cb", false);
    c.set_checked("save_between_white_lines_cb", true);
    check_for_save_request_checkboxes(c);

    console("Export list");
    for (std::size_t s = 0; s < marks.size(); ++s)
        console("Split " + std::to_string(s + 1) + " " + (marks[s] ? "1" : "0"));

    load_and_save_all_data = true;
    load_and_save_all_data_done = false;
    actual_load_save_all_selective = 1;
    export_all_data_by_split_list = 1;
    export_all_data_first_pass = 0;
    selecting_data_split_value_store = static_cast<int>(selecting_data_split_value);
    selecting_data_split_value = -1;
    return true;
}

BatchStepResult load_and_save_step(UiPort& ui, ControlStore& c) {
    if (!split_list_run_active() || load_and_save_all_data_done) return BatchStepResult::idle;
    const int splits = static_cast<int>(run_marks().size());
    int next = 0;
    if (export_all_data_first_pass == 0) {
        // The first step only chooses the first marked split.
        export_all_data_first_pass = 1;
        next = next_marked(0);
    } else {
        const int n = static_cast<int>(selecting_data_split_value);
        const int loaded = static_cast<int>(parse_integer(c.text("split_loaded_tb")).value_or(0));
        BatchSelection w = batch_selection(export_all_splits_alternate_25_75 != 0, n, run_origin(),
                                           number_of_splits_in_file, target_events, event_25_percent,
                                           event_75_percent);
        if (export_total_event_to_total_event && save_specific_events && !w.skip) {
            // The first split is saved from the start, the last one up to the stop.
            const std::int64_t base = split_start(n, initial_events_per_file);
            if (n == save_specific_events_start_split) w.left = total_point_run().start - base;
            if (n == save_specific_events_stop_split) w.right = total_point_run().stop - base;
            w.left = std::clamp<std::int64_t>(w.left, 0, std::max<std::int64_t>(target_events - 1, 0));
            w.right = std::clamp<std::int64_t>(w.right, w.left, std::max<std::int64_t>(target_events - 1, 0));
        }
        if (dead_reckon_continuous_was_selected && export_all_splits_alternate_25_75 && marked(n) && loaded == n &&
            !w.skip)
            dr_carry_step(c, n, w);
        if (marked(n) && loaded == n && !w.skip && statistics_run().active) {
            collect_loaded_split(n);
        } else if (marked(n) && loaded == n && !w.skip) {
            if (!save_between(ui, c, w.left, w.right)) {
                end_run(ui, c);
                return BatchStepResult::done;
            }
        }
        next = next_marked(n);
    }
    return go_to(ui, c, next, splits, statistics_run().active ? "Statistics of split " : "Exporting split ");
}

TotalPointSplits total_point_splits(std::int64_t start, std::int64_t stop, std::int64_t e, int last_split) {
    e = std::max<std::int64_t>(e, 1);
    last_split = std::max(last_split, 1);
    const std::int64_t quarter = e / 4, three_quarters = 3 * quarter;
    TotalPointSplits r;
    // The start: in the odd split holding it unless past its 75%, then in the
    // even split that follows (past that one's 25%).
    const std::int64_t ks = std::max<std::int64_t>(start, 0) / e;
    std::int64_t s1 = ks * 2 + 1;
    if (std::max<std::int64_t>(start, 0) - ks * e > three_quarters) ++s1;
    // The stop: in the odd split's middle; at or before its 25% in the even
    // split before it, past its 75% in the even split after it.
    const std::int64_t k = std::max<std::int64_t>(stop, 0) / e;
    const std::int64_t o = std::max<std::int64_t>(stop, 0) - k * e;
    std::int64_t s2 = 2 * k + 1;
    if (o > three_quarters) s2 = 2 * k + 2;
    else if (o <= quarter && k >= 1) s2 = 2 * k;
    s1 = std::min<std::int64_t>(s1, last_split);
    // The first split of the run is saved from its start: a stop in it needs no later split.
    s2 = std::clamp<std::int64_t>(s2, s1, last_split);
    r.first = static_cast<int>(s1);
    r.last = static_cast<int>(s2);
    return r;
}

namespace {
void set_total_point_box(ControlStore& c, std::string_view box, std::int64_t split_first_point) {
    const std::int64_t point = split_first_point + values_slider_value + Left_extreme_value;
    c.set_text(box, std::to_string(point));
}
}  // namespace

void save_total_set_start(ControlStore& c, std::int64_t split_first_point) {
    set_total_point_box(c, "save_total_event_start_tb", split_first_point);
}
void save_total_set_stop(ControlStore& c, std::int64_t split_first_point) {
    set_total_point_box(c, "save_total_event_stop_tb", split_first_point);
}

bool save_total_event_button_actual(UiPort& ui, ControlStore& c) {
    if (split_list_run_active() || bookmark_run_active()) return false;
    const std::int64_t last_point = std::max<std::int64_t>(total_events - 1, 0);
    const std::int64_t start = std::max<std::int64_t>(parse_integer(c.text("save_total_event_start_tb")).value_or(0), 0);
    const std::int64_t stop =
        std::min(std::max<std::int64_t>(parse_integer(c.text("save_total_event_stop_tb")).value_or(0), 0), last_point);
    if (start > last_point) {
        ui.show_message(kTotalPointOutsideMessage);
        return false;
    }
    if (stop < start) {
        ui.show_message(kTotalPointOrderMessage);
        return false;
    }
    const TotalPointSplits splits = total_point_splits(start, stop, initial_events_per_file, number_of_splits_in_file);
    const std::string list = c.text("textBox15");
    c.set_text("textBox15", "a" + std::to_string(splits.first) + "-" + std::to_string(splits.last));
    const bool started = export_all_data_actual(ui, c);
    c.set_text("textBox15", list);
    if (!started) return false;
    total_point_run() = {start, stop};
    save_specific_events = 1;
    save_specific_events_start_split = splits.first;
    save_specific_events_stop_split = splits.last;
    save_specific_events_stop_early = 0;
    export_total_event_to_total_event = 1;
    return true;
}

bool expression_run_active() { return expression_build_bookmark_whole_file_cb_val_do && load_and_save_all_data; }

void halt_expression_run(UiPort& ui) {
    ui.hide_progress();
    load_new_data = false;
    load_and_save_all_data = false;
    export_all_data_first_pass = 0;
    selecting_data_split_value = std::max<std::int64_t>(selecting_data_split_value_store, 1);
    expression_build_bookmark_whole_file_cb_val = false;
    expression_build_bookmark_whole_file_cb_val_do = false;
    controls.search_busy = false;
}

bool stop_expression_run(UiPort& ui) {
    if (!expression_run_active() && !controls.search_busy) return false;
    halt_expression_run(ui);
    return true;
}

BatchStepResult expression_run_step(UiPort& ui, ControlStore& c) {
    if (!expression_run_active() || load_and_save_all_data_done) return BatchStepResult::idle;
    const int last_split = std::max(number_of_splits_in_file, 1);
    if (export_all_data_first_pass == 0) {
        export_all_data_first_pass = 1;
        selecting_data_split_value_store = static_cast<int>(std::max<std::int64_t>(selecting_data_split_value, 1));
        return go_to(ui, c, 1, last_split, "Searching split ");
    }
    const int n = static_cast<int>(selecting_data_split_value);
    const int loaded = static_cast<int>(parse_integer(c.text("split_loaded_tb")).value_or(0));
    if (loaded == n && !expression_build_search_button_function(ui, c)) {
        // "Bad equation; halting search" was shown: the run stops there.
        halt_expression_run(ui);
        return BatchStepResult::done;
    }
    // The next split that does not overlap the one searched.
    int next = n + 2;
    if (next == 2 * number_of_files) next = 2 * number_of_files - 1;
    return go_to(ui, c, next, last_split, "Searching split ");
}

bool statistics_run_active() { return statistics_run().active && split_list_run_active(); }

bool all_file_stats_actual(UiPort& ui, ControlStore& c) {
    if (split_list_run_active() || bookmark_run_active()) return false;
    // The last split of the run: from its box, 1 when not a number, held to
    // the recording's last split (the shorter splits at its end hold the
    // hours of its end).
    const int last = static_cast<int>(std::clamp<std::int64_t>(
        parse_integer(c.text("all_file_stats_per_minute_tb")).value_or(1), 1, std::max(number_of_splits_in_file, 1)));
    all_file_stats_timing.clear(c.checked("all_file_stats_per_minute_cb"));
    // The run saves nothing: the save page's list and range boxes stay as the user left them.
    const std::string list = c.text("textBox15");
    const bool whole = c.checked("save_split_cb"), extremes = c.checked("extremes_cb"),
               selection = c.checked("save_between_white_lines_cb");
    c.set_text("textBox15", "1-" + std::to_string(last));
    const bool started = export_all_data_actual(ui, c);
    c.set_text("textBox15", list);
    c.set_checked("save_split_cb", whole);
    c.set_checked("extremes_cb", extremes);
    c.set_checked("save_between_white_lines_cb", selection);
    check_for_save_request_checkboxes(c);
    if (!started) return false;
    export_all_data_by_split_list = 0;
    statistics_run() = {true, c.checked("all_file_stats_include_median_cb")};
    return true;
}

void start_bookmark_run() {
    export_all_bookmarks_all_splits = 1;
    terminate_export_all_bookmarks_function = 0;
    load_and_save_all_data = true;
    load_and_save_all_data_done = false;
    export_all_data_first_pass = 0;
}

bool bookmark_run_active() { return export_all_bookmarks_all_splits != 0 && load_and_save_all_data; }

BatchStepResult bookmark_run_step(UiPort& ui, ControlStore& c, const BookmarkSplitExport& export_split) {
    if (!bookmark_run_active() || load_and_save_all_data_done) return BatchStepResult::idle;
    const int last_split = number_of_splits_in_file;
    if (export_all_data_first_pass == 0) {
        export_all_data_first_pass = 1;
        selecting_data_split_value_store = static_cast<int>(std::max<std::int64_t>(selecting_data_split_value, 1));
        terminate_export_all_bookmarks_function = 0;
        return go_to(ui, c, next_bookmark_split(c, 0), last_split, "Exporting the bookmarks of split ");
    }
    const int n = static_cast<int>(selecting_data_split_value);
    const bool finished = export_split ? export_split(ui, c) : true;
    if (finished || terminate_export_all_bookmarks_function) {
        end_run(ui, c);
        return BatchStepResult::done;
    }
    return go_to(ui, c, next_bookmark_split(c, n), last_split, "Exporting the bookmarks of split ");
}

BatchStepResult by_day_run_step(UiPort& ui, ControlStore& c) {
    if (!by_day_run_active() || load_and_save_all_data_done) return BatchStepResult::idle;
    const int last_split = std::max(number_of_splits_in_file, 1);
    const int n = static_cast<int>(selecting_data_split_value);
    const int loaded = static_cast<int>(parse_integer(c.text("split_loaded_tb")).value_or(0));
    if (export_all_data_first_pass == 0) {
        export_all_data_first_pass = 1;
        return go_to(ui, c, 1, last_split, "Exporting day ");
    }
    // The loaded day is saved whole.
    if (loaded == n && !save_between(ui, c, 0, std::max<std::int64_t>(target_events - 1, 0))) {
        end_run(ui, c);
        return BatchStepResult::done;
    }
    // Splits 1, 3, 5, ...: the days in turn.
    return go_to(ui, c, n + 2, last_split, "Exporting day ");
}

DrCarryRange dr_carry_range(const DrCarryInput& in) {
    const std::int64_t end = std::max<std::int64_t>(in.target - 1, 0);
    // Points from `from` with a fix, up to 1000 points before the split's end.
    const auto fix_from = [&](std::int64_t from, bool last) {
        std::int64_t found = -1;
        const std::int64_t limit = std::min<std::int64_t>(in.target - 1000, static_cast<std::int64_t>(in.fixes.size()));
        for (std::int64_t i = std::max<std::int64_t>(from, 0); i < limit; ++i) {
            if (in.fixes[static_cast<std::size_t>(i)] <= 0) continue;
            found = i;
            if (!last) break;
        }
        return found;
    };
    DrCarryRange r;
    const std::int64_t event_75 = std::min(in.event_75, end);
    if (in.first_split) {
        r.data_start = r.left = std::clamp<std::int64_t>(in.instance_start, 0, end);
        r.data_stop = event_75;
        // Inheriting, the right line moves on to the first fix, where the next
        // split's stretch starts; otherwise the next one starts past its 25%,
        // this split's 75%, and the line stays there (on a fix it would save
        // the points between twice and hand the position on too early).
        const std::int64_t fix = in.inherit ? fix_from(event_75, false) : -1;
        r.right = fix >= 0 ? fix : event_75;
        r.previous_stop = r.right;
        return r;
    }
    // The left line: the point the split before ended on, seen from this one.
    r.left = in.inherit ? std::clamp<std::int64_t>(in.previous_stop - in.e / 2, 0, end) : std::min(in.event_25, end);
    r.right = in.last_of_recording || in.end_split ? end : event_75;
    if (in.inherit) {
        const std::int64_t fix = fix_from(event_75, in.end_split);
        r.right = fix >= 0 ? fix : r.right;
    }
    if (in.last_of_recording) r.right = end;
    // The track is reckoned on from the point after the one whose position was
    // handed over: the handed position already holds that point's step.
    r.data_start = std::min(r.left + 1, end);
    r.data_stop = r.right;
    r.previous_stop = in.inherit ? r.data_stop : in.previous_stop;
    return r;
}

bool start_continuous_dr_export(UiPort& ui, ControlStore& c) {
    const DrContinuousExportRequest request = dr_continuous_export_request;
    dr_continuous_export_request.pending = false;
    if (!request.pending) return false;
    if (!request.continuous) {
        dead_reckon_continuous_was_selected = 0;
        return all_file_stats_actual(ui, c);
    }
    if (split_list_run_active() || bookmark_run_active()) return false;
    const int first = static_cast<int>(std::clamp<std::int64_t>(parse_integer(c.text("split_loaded_tb")).value_or(1), 1,
                                                                std::max(number_of_splits_in_file, 1)));
    const int last = std::clamp(request.last_split, first, std::max(number_of_splits_in_file, 1));
    const std::string list = c.text("textBox15");
    c.set_text("textBox15", "a" + std::to_string(first) + "-" + std::to_string(last));
    const bool started = export_all_data_actual(ui, c);
    c.set_text("textBox15", list);
    if (!started) {
        dr_continuous_calc_export_to_split_x_running = false;
        return false;
    }
    dr_continuous_calc_export_to_split_x = last;
    dead_reckon_continuous_was_selected = 1;
    dr_continuous_run_vis = request.vis;
    controls.dr_continuous_busy = true;
    dr_previous_continuous_export_stop = 0;
    return true;
}

}  // namespace zark
