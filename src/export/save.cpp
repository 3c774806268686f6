/*
 * Carries out "Save data (current split)". save() first makes the range boxes exclusive and copies
 * the "What to save" ticks into `save_item_vals`, then reads the controls. From them it works out
 * the row range, the file name and the row filter. It then writes either tab-separated text,
 * through a SavePlan built from the ticked items, or the binary .raw file through
 * write_raw_records. Each write goes into an AtomicFile that is committed only after the whole
 * write succeeds; otherwise the file is discarded. The functions share program-wide state:
 * `graph_data`, `target_events`, the range snapshots such as `save_split_cb_val`,
 * `min_value`/`max_value`/`stepping_value`, `multi_counter` and `controls.save_progress`.
 */
#include "export/save.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "channels/differentials.h"
#include "core/binary_io.h"
#include "channels/turning_points.h"
#include "core/per_load_arrays.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/export_naming.h"
#include "platform/export_prompts.h"
#include "export/raw_writer.h"
#include "export/bookmark_multisession.h"
#include "export/data_multisession.h"
#include "core/geometry.h"
#include "core/state.h"
#include "core/text_number.h"
#include "export/state.h"
#include "export/text_writer.h"
#include "gps/state.h"
#include "gps/sync.h"
#include "import/state.h"
#include "markers/marker_channels.h"
#include "markers/split_window.h"
#include "markers/state.h"
#include "orientation/state.h"
#include "platform/ui_port.h"
#include "core/controls_record.h"
#include "markers/per_load_arrays.h"
#include "vis/dead_reckoning_load.h"
#include "vis/per_load_arrays.h"

namespace zark {
namespace {

// Takes the progress display away however the writing ends.
struct ProgressHiddenAtEnd {
    UiPort& ui;
    // Runs on every return path of the function that declares it, including the early return
    // through discarded_save, so the progress bar is never left on screen.
    ~ProgressHiddenAtEnd() { ui.hide_progress(); }
};

// The save's progress, shown as the writing goes on (the window kept responsive).
struct SaveProgress {
    UiPort& ui;
    // A fraction of 0.375 becomes 37 of 100 through truncation; pump_events lets the window handle
    // input between chunks of a long write.
    void operator()(double fraction) const {
        controls.save_progress = static_cast<float>(fraction);
        ui.show_progress(static_cast<int>(fraction * 100.0), 100, "");
        ui.pump_events();
    }
};


// split_tag("_extremes_", "2") gives "_extremes_split#2_".
std::string split_tag(std::string_view head, const std::string& n) {
    std::string s(head);
    s.append("split#").append(n).append("_");
    return s;
}

// The text of a box, or `fallback` when the table has no such control (boxes
// of pages not built yet).
std::string text_or(const ControlStore& c, std::string_view name, std::string_view fallback) {
    return c.has(name) ? c.text(name) : std::string(fallback);
}
// The check box counterpart of text_or: `fallback` is returned when the store has no such box.
bool checked_or(const ControlStore& c, std::string_view name, bool fallback) {
    return c.has(name) ? c.checked(name) : fallback;
}

// The three mutually exclusive range boxes; "Raw data" (output_raw_cb) is not among them.
constexpr std::string_view kRangeBoxes[] = {"save_split_cb", "extremes_cb", "save_between_white_lines_cb"};

// A read-only view of one per-load array, or an empty span when the arena holds no array of that
// id for this load. The view points into arena storage, so it is usable only while the arena keeps
// that array.
template <class T> std::span<const T> load_array(const ArraySpec& id) {
    PerLoadArena& arena = per_load_arena();
    if (!arena.exists(id)) return {};
    auto s = arena.get<T>(id);
    return {s.data(), s.size()};
}

// The rows of a .raw save: the range, less the points a filter leaves out.
std::vector<std::int64_t> raw_rows(const ChannelMatrix& m, const SaveRowRules& rules) {
    std::vector<std::int64_t> rows;
    // The end is clipped to the matrix's points so that a range past the loaded data never reads
    // beyond it.
    const std::int64_t end = std::min(rules.end, m.points());
    // Reserves nothing when the range is empty or reversed (first >= end).
    rows.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, end - rules.first)));
    // No thinning happens here: the raw path is never half sampled, and undersampled .raw rows
    // come from undersampled_raw_rows instead.
    for (std::int64_t i = std::max<std::int64_t>(0, rules.first); i < end; ++i) {
        // "marked" keeps only points where channel 86 or channel 87 is nonzero.
        if (rules.filter == SaveRowRules::Filter::marked && m.at(86, i) == 0 && m.at(87, i) == 0) continue;
        // Points beyond the end of the bookmarked array count as not bookmarked and are kept, so
        // an empty array keeps every point.
        if (rules.filter == SaveRowRules::Filter::not_bookmarked && i < static_cast<std::int64_t>(rules.bookmarked.size()) &&
            rules.bookmarked[static_cast<std::size_t>(i)])
            continue;
        rows.push_back(i);
    }
    return rows;
}

// A file cut short is not kept as if it were a save: it is removed, the
// user is told, and the outcome says the save failed.
SaveOutcome discarded_save(UiPort& ui, AtomicFile& file, SaveOutcome outcome) {
    // The temporary file goes; a file saved earlier under the name stays.
    file.discard();
    // The message is built from the AtomicFile's own error, read after discard().
    ui.show_message(file_creation_error(file.error()));
    outcome.status = SaveStatus::creation_failed;
    return outcome;
}

// Writes the .raw file of a save whose file is open, then what every save
// does at its end (name, confirmation, suffix, balloon). A failed write keeps
// no file.
SaveOutcome finish_raw_save(UiPort& ui, ControlStore& store, const SaveControls& c, AtomicFile& file, RawLayout layout,
                            std::span<const std::int64_t> rows, SaveOutcome outcome) {
    // Declared before the write so the progress bar is hidden on both the failure and the success
    // return.
    const ProgressHiddenAtEnd progress_hidden_at_end{ui};
    const SaveProgress progress{ui};
    // The current magnetometer offsets are passed in for the writer to subtract from channels 3 to
    // 5. The stored source name is the last path component of the text in textBox2.
    const bool written = write_raw_records(file.stream(), layout, graph_data, rows, {magxoff, magyoff, magzoff},
                                           raw_source_name(store.text("textBox2")), progress);
    // Set before the check, so a failed outcome still reports how many rows were meant for the
    // file.
    outcome.rows = static_cast<std::int64_t>(rows.size());
    // Thanks to short-circuiting, commit() is never reached after a failed write, so a partial
    // file never replaces the target.
    if (!written || !file.commit()) return discarded_save(ui, file, outcome);
    controls.save_progress = 1.0f;
    announce_files_created(ui);
    store.set_text("save_filename", outcome.path.string());
    if (c.confirms) ui.show_message("File created: " + outcome.path.string());
    // The suffix counter advances only once a file has actually been committed.
    store.set_text("split_counter", next_counter(c.split_counter));
    outcome.status = SaveStatus::written;
    return outcome;
}

// When several boxes are ticked, the selection wins over the extremes, which win over the full
// split. With none ticked (possible when "Raw data" is ticked) the full split is used.
SaveRange chosen_range(const SaveControls& c) {
    if (c.save_between_white_lines_cb) return SaveRange::selection;
    if (c.extremes_cb) return SaveRange::extremes;
    return SaveRange::full_split;
}

}  // namespace

// Example: range extremes, split "2", undersampled gives
// "_extremes_split#2__undersampled_split#2_". The alternating export ignores the range, and with
// exclude_split_tag set its tag is just "_". A by-day load appends
// "Dated_<day>_<month>_<year>_Suffix_".
std::string save_middle_part(const SaveNameInput& in) {
    const std::string& n = in.split_number;
    std::string middle;
    if (in.alternating_export) {
        middle = in.exclude_split_tag ? "_" : split_tag("_continuous_export_", n);
    } else {
        switch (in.range) {
            case SaveRange::full_split: middle = split_tag("_", n); break;
            case SaveRange::extremes: middle = split_tag("_extremes_", n); break;
            case SaveRange::selection: middle = split_tag("_selection_", n); break;
        }
    }
    if (in.undersampled) middle += split_tag("_undersampled_", n);
    if (in.halfsampled) middle += split_tag("_halfsampled_", n);
    if (in.by_day) {
        middle += "Dated_" + std::to_string(in.day) + "_" + std::to_string(in.month) + "_" + std::to_string(in.year) +
                  "_Suffix_";
    }
    return middle;
}

std::filesystem::path save_file_path(const SaveNameInput& in) {
    ExportNaming naming;
    // Over-long parts are replaced by empty strings rather than shortened: the folder at 200
    // characters or more, the partial name and the counter at 50 or more.
    naming.folder = in.folder.size() >= 200 ? std::string() : in.folder;
    naming.partial_name = in.partial_name.size() >= 50 ? std::string() : in.partial_name;
    naming.counter = in.counter.size() >= 50 ? std::string() : in.counter;
    return export_path(naming, save_middle_part(in), in.extension);
}

SaveRangeResult save_range(const SaveRangeInput& in) {
    // The step matters only when undersampling, and is at least 1, so a data resolution of 0 or
    // below still pulls the end back by one point.
    const std::int64_t step = in.undersampled ? std::max(1, in.step) : 0;
    std::int64_t first = 0, last = 0;
    switch (in.range) {
        case SaveRange::full_split:
            first = 0;
            // The full split spans points 0 to target_events - 1 inclusive; `last` is inclusive
            // until the +1 further down.
            last = in.target_events - 1;
            break;
        case SaveRange::extremes:
            first = in.left_extreme;
            last = in.right_extreme;
            break;
        case SaveRange::selection:
            // The white lines are offsets from the left extreme, in either order. Left extreme 100
            // with sliders 30 and 10 gives first 110 and last 130.
            first = in.left_extreme + std::min(in.values_slider, in.values2_slider);
            last = in.left_extreme + std::max(in.values_slider, in.values2_slider);
            break;
    }
    // Undersampling pulls the last row back by one step. Example: a full split of 1000 points with
    // step 3 gives last 996 and max_value 997.
    if (in.undersampled) last -= step;
    SaveRangeResult r;
    // Clamps the result to [0, target_events]; max_value is one past the last row. empty() is true
    // only when max < min, so a range of zero rows is not reported as empty.
    r.min_value = std::max<std::int64_t>(first, 0);
    r.max_value = std::min<std::int64_t>(last + 1, in.target_events);
    // For an undersampled save this holds the resolution step, not the points-per-row count from
    // undersample_count.
    r.stepping_value = in.undersampled ? step : (in.halfsampled ? 2 : 1);
    return r;
}

// Examples at 50 Hz: step 1 gives 5, step 3 gives 25, step 5 gives 100. At 4 Hz, step 1 gives 0.4,
// which is raised to 1.
std::int64_t undersample_count(int step, double sampling_rate) {
    double k = 0;
    if (step <= 1)
        k = 0.1 * sampling_rate;
    else if (step == 2)
        k = 0.2 * sampling_rate;
    else if (step == 3)
        k = 0.5 * sampling_rate;
    else
        k = (step - 3) * sampling_rate;
    // The cast truncates toward zero, and any result below 1 becomes 1, so the thinning always
    // moves forward.
    const auto whole = static_cast<std::int64_t>(k);
    return whole < 1 ? 1 : whole;
}

// Snapshots every save control from the store. Each "What to save" tick goes into the slot indexed
// by its item.
SaveControls read_save_controls(const ControlStore& c) {
    SaveControls s;
    for (const SaveItemInfo& info : save_item_table())
        s.what_to_save[static_cast<std::size_t>(info.item)] = c.checked(info.check_box);
    s.save_split_cb = c.checked("save_split_cb");
    s.extremes_cb = c.checked("extremes_cb");
    s.save_between_white_lines_cb = c.checked("save_between_white_lines_cb");
    s.output_raw_cb = c.checked("output_raw_cb");
    s.save_undersample_cb = c.checked("save_undersample_cb");
    s.save_extended_cb = c.checked("save_extended_cb");
    s.save_omit_headers_cb = c.checked("save_omit_headers_cb");
    s.save_expression_builder_marked_events_cb = c.checked("save_expression_builder_marked_events_cb");
    s.save_tagged_only_cb = c.checked("save_tagged_only_cb");
    s.bookmarks_populate_behaviour_cb = c.checked("bookmarks_populate_behaviour_cb");
    s.confirms = c.checked("confirms");
    // These three boxes may be missing from the store and then read as unticked; the other boxes
    // are read directly and must exist.
    s.exclude_splitx_filename_cb = checked_or(c, "exclude_splitx_filename_cb", false);
    s.multisession_header_file_only_cb = checked_or(c, "multisession_header_file_only_cb", false);
    s.gps_save_single_instance_cb = checked_or(c, "gps_save_single_instance_cb", false);
    s.stay_on_top = c.checked("stay_on_top");
    s.data_resolution = c.value("data_resolution");
    s.freq_det_val = c.text("freq_det_val");
    s.textBox3 = c.text("textBox3");
    s.split_filename = c.text("split_filename");
    s.split_counter = c.text("split_counter");
    s.split_loaded_tb = c.text("split_loaded_tb");
    s.save_file_name_tb = c.text("save_file_name_tb");
    // A missing label box keeps the label already in SaveControls; the first box is named
    // "combined_analogue_label1_tb".
    for (std::size_t k = 0; k < s.combined_analogue_label_tb.size(); ++k) {
        const std::string box = "combined_analogue_label" + std::to_string(k + 1) + "_tb";
        s.combined_analogue_label_tb[k] = text_or(c, box, s.combined_analogue_label_tb[k]);
    }
    return s;
}

// Returns a fixed message, or an empty view when the item can be saved. mag_vec_sum_smooth is
// never offered.
std::string_view save_item_unavailable(SaveItem item) {
    switch (item) {
        case SaveItem::gps_long_lat_alt:
            // The position channels (79 to 81, 154, 157) are filled by the split synchronisation.
            if (!gps_resync_done) return "Synchronise the GPS data with the recording first (GPS page)";
            break;
        case SaveItem::DR_LLA:
            if (dr_export_positions().empty()) return "Add a dead-reckoning visualisation first";
            break;
        case SaveItem::differentials:
            if (differentials.selection.view_texts().empty())
                return "Process differential channels first (Differential channels page)";
            break;
        case SaveItem::mag_vec_sum_smooth:
            // Channel 138 has no writer: the column would only ever hold zeros.
            return "Not available: no smoothed magnetometer vector sum is computed";
        case SaveItem::cumulative_heading:
            // Channel 71 is worked out only for the cumulative heading's 2D graph.
            if (!cumulative_heading_cb_val)
                return "Not available yet: the cumulative heading is worked out for its 2D graph, which is not built";
            break;
        case SaveItem::turning_points:
            if (!turning_point_data_ready) return "Turning points are found with the heading: load a recording with heading first";
            break;
        default: break;
    }
    return {};
}

void offer_save_items(ControlStore& c) {
    for (const SaveItemInfo& info : save_item_table()) {
        const bool offered = save_item_unavailable(info.item).empty();
        c.set_enabled(info.check_box, offered);
        // Unticking as well as disabling keeps a ticked but unavailable item out of the snapshot
        // taken by sync_save_params.
        if (!offered) c.set_checked(info.check_box, false);
    }
}

// The order matters: the GPS untick comes first, then offer_save_items unticks whatever is not
// offered, and only then is the snapshot read. This way `save_item_vals` never holds a disabled
// item.
void sync_save_params(ControlStore& c) {
    // Applies when no GPS data is loaded (`gps` is 0).
    if (!gps) c.set_checked(save_item_info(SaveItem::gps_long_lat_alt).check_box, false);
    offer_save_items(c);
    save_item_vals = read_save_controls(c).what_to_save;
}

// Ticks or unticks every box, then offer_save_items unticks the ones not offered again.
void select_all_save_items(ControlStore& c, bool ticked) {
    for (const SaveItemInfo& info : save_item_table()) c.set_checked(info.check_box, ticked);
    offer_save_items(c);
}

// Compares the boxes with the snapshots that check_for_save_request_checkboxes last stored.
bool save_range_boxes_changed(const ControlStore& c) {
    return c.checked("save_split_cb") != save_split_cb_val || c.checked("extremes_cb") != extremes_cb_value ||
           c.checked("save_between_white_lines_cb") != save_between_white_lines_cb_val ||
           c.checked("save_undersample_cb") != save_undersample_cb_value;
}

// A box counts as newly ticked when it is ticked now but was not in its snapshot. If several are
// newly ticked, the full split is preferred, then the extremes, then the selection. keep_only
// ticks that box and unticks the other two.
void check_for_save_request_checkboxes(ControlStore& c) {
    const bool split = c.checked("save_split_cb"), extremes = c.checked("extremes_cb"),
               selection = c.checked("save_between_white_lines_cb");
    const auto keep_only = [&c](std::string_view ticked) {
        for (std::string_view box : kRangeBoxes) c.set_checked(box, box == ticked);
    };
    if (split && !save_split_cb_val) keep_only("save_split_cb");
    else if (extremes && !extremes_cb_value) keep_only("extremes_cb");
    else if (selection && !save_between_white_lines_cb_val) keep_only("save_between_white_lines_cb");
    // With "Raw data" ticked, all three range boxes may stay unticked; chosen_range then gives the
    // full split.
    if (!c.checked("save_split_cb") && !c.checked("extremes_cb") && !c.checked("save_between_white_lines_cb") &&
        !c.checked("output_raw_cb"))
        c.set_checked("save_split_cb", true);
    // The snapshots are refreshed after the changes so that the next call can detect the next
    // newly ticked box; the view panel's range flags follow them.
    save_split_cb_val = c.checked("save_split_cb");
    extremes_cb_value = c.checked("extremes_cb");
    save_between_white_lines_cb_val = c.checked("save_between_white_lines_cb");
    save_undersample_cb_value = c.checked("save_undersample_cb");
    controls.save_range_split = save_split_cb_val;
    controls.save_range_extremes = extremes_cb_value;
    controls.save_range_white_lines = save_between_white_lines_cb_val;
}

SaveColumnContext save_column_context(const SaveControls& c, const ControlStore& store) {
    SaveColumnContext ctx;
    ctx.extended = c.save_extended_cb;
    ctx.keller = keller != 0;
    ctx.dual_keller = dual_keller != 0;
    ctx.new_flywire_2 = new_flywire_2 != 0;
    // Raw identification columns apply only to raw types 5 and 6.
    ctx.raw_ident = raw != 0 && (raw_type == 5 || raw_type == 6);
    ctx.gps = gps != 0;
    ctx.gps_single_fix = c.gps_save_single_instance_cb;
    ctx.vecsum_work_done = vecsum_force_power_cb_val;
    ctx.data_multisession = data_multisession_running();
    ctx.populate_behaviour = c.bookmarks_populate_behaviour_cb;
    ctx.mag_offsets = {magxoff, magyoff, magzoff};
    ctx.pressure_label = pressure_string;
    ctx.bitwise_labels = c.combined_analogue_label_tb;
    ctx.behaviour_labels = behaviour_labels(store);
    ctx.differential_names = differentials.selection.view_texts();
    return ctx;
}

SaveOutcome save(UiPort& ui, ControlStore& store) {
    // These must run before read_save_controls, so that the controls read back are already
    // exclusive and the item snapshot is current.
    check_for_save_request_checkboxes(store);
    sync_save_params(store);
    const SaveControls c = read_save_controls(store);
    SaveOutcome outcome;
    // With no recording loaded, no file is created and no overwrite question is asked.
    if (target_events <= 0) {
        ui.show_message(kSaveNothingLoadedMessage);
        outcome.status = SaveStatus::nothing_loaded;
        return outcome;
    }

    const bool undersampled = c.save_undersample_cb;
    // Undersampling takes precedence over half sampling.
    const bool halfsampled = !undersampled && controls.save_halfsampled;
    // The undersample count comes from the sampling frequency box.
    std::int64_t undersample_every = 1;
    if (undersampled) {
        const auto rate = parse_number(c.freq_det_val);
        // The rate must parse and be above 0; the !(x > 0) test also rejects NaN.
        if (!rate || !(*rate > 0)) {
            ui.show_message(kSaveBadFrequencyMessage);
            outcome.status = SaveStatus::bad_frequency;
            return outcome;
        }
        undersample_every = undersample_count(c.data_resolution, *rate);
    }
    SaveRangeInput range_in;
    range_in.range = chosen_range(c);
    range_in.undersampled = undersampled;
    range_in.halfsampled = halfsampled;
    range_in.step = c.data_resolution;
    range_in.target_events = target_events;
    range_in.left_extreme = Left_extreme_value;
    range_in.right_extreme = Right_extreme_value;
    range_in.values_slider = values_slider_value;
    range_in.values2_slider = values2_slider_value;
    const SaveRangeResult range = save_range(range_in);
    // These globals are updated even when the range then turns out to be empty.
    min_value = range.min_value;
    max_value = range.max_value;
    stepping_value = range.stepping_value;
    if (range.empty()) {
        ui.show_message(kSaveNoSelectionMessage);
        outcome.status = SaveStatus::no_selection;
        return outcome;
    }

    // A missing or unparsable split number, or one below 1, is treated as split 1.
    const std::int64_t split_number = std::max<std::int64_t>(1, parse_integer(c.split_loaded_tb).value_or(1));
    const SplitWindow loaded = loaded_split_window(split_number);
    // The behaviour channel is filled before any rows are written, so the written rows include the
    // bookmark categories.
    if (c.bookmarks_populate_behaviour_cb) populate_behaviour_channel72_with_bookmark_categories(loaded);
    // "Raw data" writes the own binary file instead of the text (half sampling keeps the text).
    const bool as_raw = c.output_raw_cb && !halfsampled;

    SaveNameInput name_in;
    name_in.folder = c.textBox3;
    name_in.partial_name = c.split_filename;
    name_in.counter = c.split_counter;
    name_in.split_number = c.split_loaded_tb;
    name_in.range = range_in.range;
    name_in.alternating_export = export_all_splits_alternate_25_75 != 0;
    name_in.exclude_split_tag = c.exclude_splitx_filename_cb;
    name_in.undersampled = undersampled;
    name_in.halfsampled = halfsampled;
    name_in.by_day = load_and_split_by_day_max_events;
    // The date tag uses the first data point of the loaded split.
    name_in.day = graph_data.at(ch::day, 0);
    name_in.month = graph_data.at(ch::month, 0);
    name_in.year = graph_data.at(ch::year, 0);
    // Otherwise the SaveNameInput default, ".txt", applies.
    if (as_raw) name_in.extension = ".raw";
    outcome.path = save_file_path(name_in);

    // Outside a session every row's "Counter" is 0; in a session the rows of
    // this save's own file carry the count at its start.
    if (!data_multisession_running()) multi_counter = 0;
    MultisessionSummary summary;
    summary.description = text_or(store, "multi_header_desc_textbox", "");
    summary.file_name = outcome.path.filename().string();
    summary.pointer = multi_counter;
    summary.split_first_point = loaded.first_point;
    summary.first = range.min_value;
    summary.end = range.max_value;
    // When the controls are missing, smoothing is 0 and ground pressure is 1000; 1000 is also used
    // when the text is not an integer.
    summary.pressure_smoothing = store.has("pressure_smoothing_slider") ? store.value("pressure_smoothing_slider") : 0;
    summary.ground_pressure = parse_integer(text_or(store, "ground_pressure", "1000")).value_or(1000);
    {
        const std::array<double, 10> multipliers = behaviour_multipliers(store);
        // Each of the 10 behaviours stores its selection multiplied by that behaviour's
        // multiplier.
        for (std::size_t k = 0; k < 10; ++k) summary.behaviours[k] = behaviour_selected[k] * multipliers[k];
    }

    // The rate was already validated above; value_or(0) is not reached in practice on this path.
    if (undersampled) {
        summary.undersample_step = std::max(1, c.data_resolution);
        summary.sampling_rate = parse_number(c.freq_det_val).value_or(0);
    }

    const bool header_only = c.multisession_header_file_only_cb;
    // Returns before the overwrite question and before any file is created; the status is
    // header_only even when no session runs and nothing is written.
    if (header_only) {
        // The header-only mode writes the multisession summary row alone (and
        // nothing at all outside a session).
        if (data_multisession_running()) {
            append_data_multisession_rows(ui, SavePlan{}, SaveRowSources{}, SaveRowRules{}, summary);
            if (c.confirms) ui.show_message(kMultisessionHeaderUpdated);
            announce_files_created(ui);
        }
        outcome.status = SaveStatus::header_only;
        return outcome;
    }
    // A "No" leaves any existing file untouched.
    if (!may_overwrite(ui, outcome.path, overwrite_question(outcome.path), c.stay_on_top)) {
        outcome.status = SaveStatus::declined;
        return outcome;
    }
    // Written beside the target and renamed over it when complete: an old file
    // of the name survives a failed save.
    AtomicFile file(outcome.path);
    // Failing to create the file also ends a running continuous dead-reckoning export by clearing
    // both of its flags.
    if (file.stream() == nullptr) {
        ui.show_message(file_creation_error(file.error()));
        if (dr_continuous_calc_export_to_split_x_running) {
            dr_continuous_calc_export_to_split_x_running = false;
            load_and_save_all_data = false;
        }
        outcome.status = SaveStatus::creation_failed;
        return outcome;
    }

    if (as_raw) {
        SaveRowRules rules;
        rules.first = range.min_value;
        rules.end = range.max_value;
        // The marked filter takes precedence over the not-bookmarked filter.
        if (c.save_expression_builder_marked_events_cb || c.save_tagged_only_cb)
            rules.filter = SaveRowRules::Filter::marked;
        else if (export_non_bm_data) {
            rules.filter = SaveRowRules::Filter::not_bookmarked;
            rules.bookmarked = load_array<bool>(markers_arrays::bookmark_mark_bookmarked_data);
        }
        // Undersampled .raw rows come from undersampled_raw_rows with the resolution step as k,
        // and the filter in `rules` is not applied to them.
        const std::vector<std::int64_t> rows = undersampled
                                                   ? undersampled_raw_rows(graph_data, rules.first, rules.end, stepping_value)
                                                   : raw_rows(graph_data, rules);
        const RawLayout layout =
            undersampled ? RawLayout::undersampled : (fly_wire_loaded ? RawLayout::fly_wire : RawLayout::plain);
        // The raw path ends here: it adds no multisession rows and no bookmark multisession rows.
        return finish_raw_save(ui, store, c, file, layout, rows, std::move(outcome));
    }

    const SaveColumnContext ctx = save_column_context(c, store);
    // The plan uses the snapshot that sync_save_params refreshed at the start of this call.
    const SavePlan plan = build_save_plan(save_item_vals, ctx);

    SaveRowSources src;
    src.matrix = &graph_data;
    src.split_first_point = loaded.first_point;
    src.counter = multi_counter;
    src.behaviour_values = summary.behaviours;
    src.file_name_text = c.save_file_name_tb;
    src.merged_names = merged_raw_file_filename_strings;
    src.raw_ident = raw_ident_array;
    src.flywire1 = flywire1_copy_save;
    src.flywire2 = flywire2_copy_save;
    src.gps_fix_points = gps_full_sync().points;
    src.gps_fix_numbers = gps_full_sync().fixes;
    // One differential row per selected differential name, in order.
    for (int k = 0; k < static_cast<int>(ctx.differential_names.size()); ++k) src.differentials.push_back(differentials.row(k));
    src.turning_detected = load_array<bool>(vis_arrays::turning_points_detected);
    src.turning_r = load_array<float>(vis_arrays::turning_points);
    src.turning_angle = load_array<float>(vis_arrays::turning_points_detected_angle);
    src.dead_reckoned = dr_export_positions();

    SaveRowRules rules;
    rules.first = range.min_value;
    rules.end = range.max_value;
    // Text rows are thinned by the point count: at 50 Hz with step 2, every 10th row is kept; half
    // sampling keeps every 2nd row.
    rules.every = undersampled ? undersample_every : (halfsampled ? 2 : 1);
    if (c.save_expression_builder_marked_events_cb || c.save_tagged_only_cb)
        rules.filter = SaveRowRules::Filter::marked;
    else if (export_non_bm_data) {
        rules.filter = SaveRowRules::Filter::not_bookmarked;
        rules.bookmarked = load_array<bool>(markers_arrays::bookmark_mark_bookmarked_data);
    }
    rules.header = !c.save_omit_headers_cb;

    SaveNumberStream stream;
    // Hides the progress bar on both the failure and the success return.
    const ProgressHiddenAtEnd progress_hidden_at_end{ui};
    const SaveProgress progress{ui};
    const SaveWriteResult written = write_save_text(file.stream(), plan, src, rules, stream, progress);
    outcome.rows = written.rows;
    // The file is committed only after a complete write; otherwise it is discarded and the save
    // reports creation_failed.
    if (!written.ok || !file.commit()) return discarded_save(ui, file, outcome);

    controls.save_progress = 1.0f;
    // Shows 100% explicitly before the confirmation message.
    ui.show_progress(100, 100, "");
    store.set_text("save_filename", outcome.path.string());
    if (c.confirms) ui.show_message("File created: " + outcome.path.string());
    if (data_multisession_running()) {
        // The master rows follow the save's own rows (the same filter and
        // thinning), each with the next count.
        rules.header = false;
        append_data_multisession_rows(ui, plan, src, rules, summary);
        if (c.confirms) ui.show_message(kMultisessionHeaderUpdated);
    }
    if (bm_multisession_running()) {
        // The bookmark multisession: a summary row for the saved range and its
        // rows in the master file.
        BmSaveRows what;
        what.split_number = split_number;
        what.bookmark = bookmark_combo_val;
        what.file_name = c.save_file_name_tb;
        what.ground_pressure = summary.ground_pressure;
        // The bookmark rows reuse the same filter and thinning, also without a header line.
        rules.header = false;
        append_bm_multisession_rows(ui, src, rules, what);
    }
    // The suffix counter advances only after the file has been committed.
    store.set_text("split_counter", next_counter(c.split_counter));
    announce_files_created(ui);
    outcome.status = SaveStatus::written;
    return outcome;
}

}  // namespace zark
