/*
 * Exports, for a range of GPS fixes, the data points of the view window around each fix into one
 * text file. The range comes from the range boxes, clamped to the fixes in memory, and the columns
 * come from the save's plan with headers renamed for this export. export_gps_windows forces the
 * save range options, checks for overwriting and writes the header once. Then, for each fix, it
 * drives the point-to-point display to that fix, asks for its window, writes the window's rows and
 * marks the written points in channel 46. The file goes through a temporary file that is committed
 * only when every write succeeded.
 */
#include "export/gps_windows.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "channels/differentials.h"
#include "core/binary_io.h"
#include "core/control_store.h"
#include "core/controls_record.h"
#include "core/display_state.h"
#include "core/export_naming.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "core/text_number.h"
#include "export/save.h"
#include "export/state.h"
#include "export/text_writer.h"
#include "gps/load.h"
#include "gps/state.h"
#include "gps/sync.h"
#include "import/state.h"
#include "markers/split_window.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"
#include "vis/dead_reckoning_load.h"
#include "vis/per_load_arrays.h"

namespace zark {
namespace {

// Returns an empty span when the arena holds no array under this id, so later steps see no turning
// points instead of failing.
template <class T> std::span<const T> load_array(const ArraySpec& id) {
    PerLoadArena& arena = per_load_arena();
    if (!arena.exists(id)) return {};
    auto s = arena.get<T>(id);
    return {s.data(), s.size()};
}

// Replaces every header exactly equal to from; a name that is not present leaves the plan
// unchanged.
void rename_header(SavePlan& plan, std::string_view from, const std::string& to) {
    for (std::string& h : plan.headers)
        if (h == from) h = to;
}

// The save range the export works with: the white-line selection with the
// extremes, neither raw nor undersampled output.
void set_window_save_range(ControlStore& c) {
    // The same choices are written into the checkboxes, the globals that mirror them and the
    // controls record, so all three agree whichever one is read later.
    c.set_checked("output_raw_cb", false);
    c.set_checked("save_undersample_cb", false);
    c.set_checked("save_split_cb", false);
    c.set_checked("save_between_white_lines_cb", true);
    c.set_checked("extremes_cb", true);
    save_split_cb_val = false;
    save_between_white_lines_cb_val = true;
    extremes_cb_value = true;
    save_undersample_cb_value = false;
    controls.save_range_split = false;
    controls.save_range_white_lines = true;
    controls.save_range_extremes = true;
}

}  // namespace

GpsWindowRange gps_window_export_range(std::string_view start_text, std::string_view stop_text, int first_in_memory,
                                       int last_in_memory) {
    // A text that is not an integer, or that lies outside the int range, reads as the fallback, so
    // the narrowing cast cannot overflow.
    const auto whole = [](std::string_view text, int fallback) {
        const auto v = parse_integer(text);
        if (!v || *v < -2147483647LL || *v > 2147483647LL) return fallback;
        return static_cast<int>(*v);
    };
    GpsWindowRange r;
    // Start "0" and stop "500" with fixes 1..300 in memory give first 1 and stop 300. The stop is
    // not raised to first, so a stop below first yields no windows.
    r.first = std::max(whole(start_text, first_in_memory), first_in_memory);
    r.stop = std::min(whole(stop_text, last_in_memory), last_in_memory);
    return r;
}

namespace {
// The save's plan under the window export's names.
SavePlan window_named_plan(const SaveChoice& choice, SaveColumnContext ctx, bool master) {
    // Non-Keller plans are built with this label so their pressure headers carry it; Keller plans
    // keep their own label.
    if (!ctx.keller) ctx.pressure_label = "Pressure hbar";
    SavePlan plan = build_save_plan(choice, ctx);
    rename_header(plan, "Total Datapoint no.", "Total Event no.");
    rename_header(plan, "Datapoint no.", "Event no.");
    if (ctx.keller) {
        rename_header(plan, "Pressure diff bar (P1-P2)", "Pressure diff (P1-P2) bar");
        // These names are built from the same label the plan was built with, so they match only
        // headers made with that label.
        rename_header(plan, "Smth " + ctx.pressure_label + " sm", "Smth " + ctx.pressure_label);
        rename_header(plan, "(2) " + ctx.pressure_label + " sm", "(2) Pressure sm");
    } else {
        rename_header(plan, "Accel smoothed vectorial sum+", "Acc smoothed vectorial sum+");
        if (master) rename_header(plan, "Smth Press", "Pressure sm");
    }
    return plan;
}
}  // namespace

SavePlan gps_window_plan(const SaveChoice& choice, SaveColumnContext ctx) {
    // Turning these flags off before building removes the behaviour and fly-wire copy columns from
    // the plan.
    ctx.data_multisession = false;  // no behaviour columns
    ctx.populate_behaviour = false;
    ctx.new_flywire_2 = false;      // no fly-wire copy columns
    return window_named_plan(choice, ctx, false);
}

std::vector<std::string> multisession_master_headers(const SaveChoice& choice, const SaveColumnContext& ctx) {
    // The context is passed unchanged, so the master headers keep whatever behaviour and fly-wire
    // columns the save has; master adds the "Pressure sm" rename for non-Keller lists.
    return window_named_plan(choice, ctx, true).headers;
}

GpsWindowsOutcome export_gps_windows(UiPort& ui, ControlStore& c) {
    GpsWindowsOutcome outcome;
    // With no loaded events or points, nothing is created and no question is asked.
    if (target_events <= 0 || graph_data.points() <= 0) {
        ui.show_message(kSaveNothingLoadedMessage);
        outcome.status = GpsWindowsStatus::nothing_loaded;
        return outcome;
    }
    if (GPS_coords <= 0) {
        ui.show_message(kGpsWindowsNoFixesMessage);
        outcome.status = GpsWindowsStatus::no_fixes;
        return outcome;
    }
    // The fixes in memory, as the "In memory:" boxes show them.
    {
        const auto first = parse_integer(c.text("gps_ptp_loaded_start"));
        const auto last = parse_integer(c.text("gps_ptp_loaded_stop"));
        // Unparsable boxes fall back to 1 and to GPS_coords; these globals then bound the export
        // range.
        gps_ptp_loaded_start_val = first ? static_cast<int>(*first) : 1;
        gps_ptp_loaded_stop_val = last ? static_cast<int>(*last) : GPS_coords;
    }
    set_window_save_range(c);

    const SaveControls sc = read_save_controls(c);
    ExportNaming naming{sc.textBox3, sc.split_filename, sc.split_counter};
    outcome.path = export_path(naming, "_GPS windows_", ".txt");
    // Save parameters are synced after the save range was forced and before the column context is
    // read below.
    sync_save_params(c);
    if (!may_overwrite(ui, outcome.path, overwrite_question(outcome.path.filename()), sc.stay_on_top)) {
        outcome.status = GpsWindowsStatus::declined;
        return outcome;
    }
    AtomicFile file(outcome.path);
    // A null stream means the temporary file could not be opened; the user is told and nothing is
    // written.
    if (file.stream() == nullptr) {
        ui.show_message(file_creation_error(file.error()));
        outcome.status = GpsWindowsStatus::creation_failed;
        return outcome;
    }

    const SaveColumnContext ctx = save_column_context(read_save_controls(c), c);
    const SavePlan plan = gps_window_plan(save_item_vals, ctx);
    // An unreadable or non-positive split number reads as 1, which picks the split whose first
    // point the rows are counted from.
    const std::int64_t split_number = std::max<std::int64_t>(1, parse_integer(sc.split_loaded_tb).value_or(1));
    SaveRowSources src;
    src.matrix = &graph_data;
    src.split_first_point = loaded_split_window(split_number).first_point;
    src.counter = multi_counter;
    src.file_name_text = sc.save_file_name_tb;
    src.merged_names = merged_raw_file_filename_strings;
    src.raw_ident = raw_ident_array;
    src.gps_fix_points = gps_full_sync().points;
    src.gps_fix_numbers = gps_full_sync().fixes;
    for (int k = 0; k < static_cast<int>(ctx.differential_names.size()); ++k) src.differentials.push_back(differentials.row(k));
    src.turning_detected = load_array<bool>(vis_arrays::turning_points_detected);
    src.turning_r = load_array<float>(vis_arrays::turning_points);
    src.turning_angle = load_array<float>(vis_arrays::turning_points_detected_angle);
    src.dead_reckoned = dr_export_positions();

    // The header line is written whatever "Omit column header labels" says.
    SaveNumberStream stream;
    // A first pass with rows off writes only the header line, using the same plan and number
    // stream as the window blocks.
    SaveRowRules header_rules;
    header_rules.rows = false;
    bool ok = write_save_text(file.stream(), plan, src, header_rules, stream).ok;

    const GpsWindowRange range = gps_window_export_range(c.text("gps_window_range_start"), c.text("gps_window_range_stop"),
                                                         gps_ptp_loaded_start_val, gps_ptp_loaded_stop_val);
    // The clamped range is written back, so the boxes show what was exported.
    c.set_text("gps_window_range_start", std::to_string(range.first));
    c.set_text("gps_window_range_stop", std::to_string(range.stop));
    // Window ends are cut to the smaller of the event target and the matrix size.
    const std::int64_t points = std::min(target_events, graph_data.points());
    const int count = std::max(0, range.stop - range.first);
    for (int k = range.first; ok && k < range.stop; ++k) {
        // The view follows the export from window to window.
        c.set_text("gps_ptp_current", std::to_string(k + 1));
        ui.pump_events();
        gps_ptp_display_data(c);
        // A fix with no window writes no rows but still gets its empty line and still counts as a
        // window.
        if (const auto w = gps_ptp_window_of_fix(c, k + 1)) {
            SaveRowRules rules;
            rules.header = false;
            rules.first = w->left;
            rules.end = std::min(w->right, points);
            const SaveWriteResult written = write_save_text(file.stream(), plan, src, rules, stream);
            ok = written.ok;
            outcome.rows += written.rows;
            // Sets channel 46 to 255 for each written point; the marks stay in the matrix after
            // the export.
            for (std::int64_t i = rules.first; i < rules.end; ++i) graph_data.set(46, i, 255);
        }
        // Every block, empty or not, ends with a newline; a failing fputs ends the loop through
        // ok.
        ok = ok && std::fputs("\n", file.stream()) >= 0;
        ++outcome.windows;
        // max(1, count) keeps the progress total non-zero when the range is empty.
        ui.show_progress(k - range.first + 1, std::max(1, count), "Export windows");
    }
    ui.hide_progress();
    // Any failed write or a failed commit discards the temporary file and reports the error.
    if (!ok || !file.commit()) {
        file.discard();
        ui.show_message(file_creation_error(file.error()));
        outcome.status = GpsWindowsStatus::creation_failed;
        return outcome;
    }
    announce_files_created(ui);
    c.set_text("save_filename", outcome.path.string());
    if (sc.confirms) ui.show_message("File created: " + outcome.path.string());
    // On success the counter always advances; the declined and failure paths return before this
    // point.
    c.set_text("split_counter", next_counter(sc.split_counter));
    return outcome;
}

}  // namespace zark
