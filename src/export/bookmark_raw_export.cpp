/*
 * Exports bookmarked stretches of the loaded split in two ways: as one .raw bookmark collection
 * per split, or by saving each bookmark as the white-line selection so that a running bookmark
 * multisession gets its rows. It also saves the data between bookmarks. Per-bookmark exported
 * flags in the per-load arena and the global terminate_export_all_bookmarks_function carry state
 * between calls, so a batch run over several splits exports each bookmark once and stops after the
 * last one of the range. The entry functions clear those flags, then either work on the loaded
 * split at once or start the batch run, which calls export_bookmarks_of_loaded_split after each
 * split loads.
 */
#include "export/bookmark_raw_export.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "channels/cumulative_heading.h"
#include "core/binary_io.h"
#include "core/channel_matrix.h"
#include "core/display_state.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "core/text_number.h"
#include "export/bookmark_multisession.h"
#include "export/export_all.h"
#include "platform/export_prompts.h"
#include "export/save.h"
#include "export/state.h"
#include "export/raw_writer.h"
#include "import/state.h"
#include "markers/bookmarks.h"
#include "markers/per_load_arrays.h"
#include "markers/state.h"
#include "orientation/heading.h"
#include "orientation/state.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// The exported flags of the bookmark table (the load's array, grown to the table).
std::span<bool> exported_flags() {
    // Returns an empty span when the load has no such array, which bookmarks_to_export treats as
    // nothing exported yet. Growing first keeps one flag per table entry after bookmarks are
    // added.
    PerLoadArena& arena = per_load_arena();
    const ArraySpec& id = markers_arrays::bookmark_export_all_raw_done;
    if (!arena.exists(id)) return {};
    arena.grow(id, static_cast<std::int64_t>(bookmark_table.size()));
    return arena.get<bool>(id);
}

// Reads a list-position box as an integer; a missing box or text that does not parse gives
// `fallback`.
std::int64_t list_box(const ControlStore& c, std::string_view name, std::int64_t fallback) {
    if (!c.has(name)) return fallback;
    return parse_integer(c.text(name)).value_or(fallback);
}

}  // namespace

std::vector<std::size_t> bookmarks_to_export(const SplitWindow& loaded, std::int64_t first, std::int64_t last,
                                             int category, std::span<const bool> done) {
    std::vector<std::size_t> out;
    const auto n = static_cast<std::int64_t>(bookmark_table.size());
    // Held to the table: with 8 bookmarks, first 0 becomes 1 and last 12 becomes 8. With an empty
    // table first is 1 and last 0, so the loop does nothing.
    first = std::clamp<std::int64_t>(first, 1, std::max<std::int64_t>(n, 1));
    last = std::clamp<std::int64_t>(last, 0, n);
    const std::int64_t window_end = loaded.first_point + loaded.points;  // one past the split
    for (std::int64_t k = first - 1; k < last; ++k) {
        const Bookmark& b = bookmark_table[static_cast<std::size_t>(k)];
        // Kept only when wholly inside the split: with first point 1000 and 500 points, a bookmark
        // 1200..1499 is kept and 1200..1500 is not. A reversed bookmark is skipped too.
        if (b.start < loaded.first_point || b.stop >= window_end || b.stop < b.start) continue;
        if (static_cast<std::size_t>(k) < done.size() && done[static_cast<std::size_t>(k)]) continue;
        if (category >= 0 && b.category != category) continue;
        out.push_back(static_cast<std::size_t>(k));
    }
    return out;
}

BookmarkExportOutcome export_all_bookmarks_all_splits_function(UiPort& ui, ControlStore& c, const SplitWindow& loaded,
                                                               bool category_only) {
    BookmarkExportOutcome outcome;
    const auto n = static_cast<std::int64_t>(bookmark_table.size());
    const std::int64_t first = list_box(c, "bookmark_export_start", 1);
    const std::int64_t last = list_box(c, "bookmark_export_stop", n);
    // -1 means any category; a combo value out of range is held to the first or last category.
    const int category = category_only ? std::clamp(c.value("bookmark_category_combo"), 0, kBookmarkCategories - 1) : -1;
    std::span<bool> done = exported_flags();
    outcome.exported = bookmarks_to_export(loaded, first, last, category, done);
    // Nothing due: the status stays none_to_export and no file is asked for or made.
    if (outcome.exported.empty()) return outcome;

    RawCollection collection;
    collection.fly_wire = fly_wire_loaded != 0;
    // Colour components are clamped to 0..255 before they are narrowed to bytes.
    for (std::size_t k = 0; k < collection.category_names.size(); ++k) {
        collection.category_names[k] = bookmark_category_names[k];
        for (std::size_t j = 0; j < 3; ++j)
            collection.category_colours[k][j] = static_cast<std::uint8_t>(std::clamp(bookmark_categ_colour_array[k][j], 0, 255));
    }
    for (const std::size_t k : outcome.exported) {
        const Bookmark& b = bookmark_table[k];
        // Start and stop are rebased to the split, matching the indices of graph_data written with
        // them.
        collection.bookmarks.push_back({b.start - loaded.first_point, b.stop - loaded.first_point, b.enabled, b.category,
                                        b.order, b.colour});
    }

    ExportNaming naming;
    naming.folder = c.text("textBox3");
    naming.partial_name = c.text("split_filename");
    naming.counter = c.text("split_counter");
    // The suffix comes from the counter box, which is raised only after a successful write.
    outcome.path = export_path(naming, "_multi_raw_from_bookmarks_", ".raw");
    if (!may_overwrite(ui, outcome.path, kBookmarkRawOverwriteQuestion + outcome.path.string(), c.checked("stay_on_top"))) {
        outcome.status = BookmarkExportStatus::declined;
        return outcome;
    }
    AtomicFile file(outcome.path);
    std::FILE* f = file.stream();
    if (f == nullptr) {
        ui.show_message(file_creation_error(file.error()));
        outcome.status = BookmarkExportStatus::failed;
        return outcome;
    }
    // Names the last bookmark due by its 1-based list number.
    const std::string waiting = "Please wait, exporting bookmark " + std::to_string(outcome.exported.back() + 1);
    if (c.has("bookmarks_processing_tb")) c.set_text("bookmarks_processing_tb", waiting);
    // Pumping events in the progress callback lets the UI process events between progress steps of
    // the write.
    const auto progress = [&](double fraction) {
        ui.show_progress(static_cast<int>(fraction * 100.0), 100, waiting);
        ui.pump_events();
    };
    const bool written = write_raw_collection(f, collection, graph_data, {magxoff, magyoff, magzoff}, progress);
    // commit runs only after a full write; hide_progress comes before the failure check so the bar
    // goes in either case.
    const bool completed = written && file.commit();
    ui.hide_progress();
    if (!completed) {
        // On a failed write or commit the partial file is discarded and the bookmarks stay
        // unflagged, so a later run exports them again.
        file.discard();
        ui.show_message(file_creation_error(file.error()));
        outcome.status = BookmarkExportStatus::failed;
        return outcome;
    }
    // Flags are set only after the commit, so a flag set here stands for a committed file.
    for (const std::size_t k : outcome.exported)
        if (k < done.size()) done[k] = true;
    // The last bookmark of the range is written: nothing is left for later splits.
    if (static_cast<std::int64_t>(outcome.exported.back()) + 1 >= std::min(last, n)) terminate_export_all_bookmarks_function = 1;
    announce_files_created(ui);
    // Raising the counter box gives the next split's file a new suffix instead of a question about
    // overwriting.
    c.set_text("split_counter", next_counter(naming.counter));
    outcome.status = BookmarkExportStatus::written;
    return outcome;
}

BookmarkExportOutcome export_all_bookmarks_as_raw(UiPort& ui, ControlStore& c, const SplitWindow& loaded,
                                                  bool category_only) {
    // Clearing the flags and the terminate value starts a fresh pass over the range.
    std::span<bool> done = exported_flags();
    std::fill(done.begin(), done.end(), false);
    terminate_export_all_bookmarks_function = 0;
    BookmarkExportOutcome outcome;
    // The batch run is used only for a split text recording; a .raw file or a single split is
    // loaded whole, so one call covers it.
    if (!raw && number_of_files > 1) {
        // The loop loads the split of each bookmark due in turn and exports
        // what it holds (export_bookmarks_of_loaded_split); the run ends with "All done!".
        bookmark_export_in_range_and_category = category_only ? 1 : 0;
        start_bookmark_run();
        outcome.status = BookmarkExportStatus::run_started;
        return outcome;
    }
    outcome = export_all_bookmarks_all_splits_function(ui, c, loaded, category_only);
    // No "All done!" after a refusal or a failure.
    if (outcome.status == BookmarkExportStatus::written || outcome.status == BookmarkExportStatus::none_to_export)
        ui.show_message(kAllDoneMessage);
    return outcome;
}

BookmarkExportOutcome save_bookmarks_of_loaded_split_to_multisession(UiPort& ui, ControlStore& c,
                                                                     const SplitWindow& loaded, bool category_only) {
    BookmarkExportOutcome outcome;
    const auto n = static_cast<std::int64_t>(bookmark_table.size());
    // A range box that does not parse counts as 1.
    const std::int64_t first = list_box(c, "bookmark_export_start", 1);
    const std::int64_t last = list_box(c, "bookmark_export_stop", 1);
    const int category = category_only ? std::clamp(c.value("bookmark_category_combo"), 0, kBookmarkCategories - 1) : -1;
    std::span<bool> done = exported_flags();
    outcome.exported = bookmarks_to_export(loaded, first, last, category, done);
    if (outcome.exported.empty()) return outcome;
    // Each bookmark becomes the white-line selection of the whole split and is saved.
    for (std::string_view box : {"save_split_cb", "extremes_cb"})
        if (c.has(box)) c.set_checked(box, false);
    if (c.has("save_between_white_lines_cb")) c.set_checked("save_between_white_lines_cb", true);
    // The extremes span the whole split so only the white lines bound each save; with
    // target_events 0 the right extreme is held at 0.
    Left_extreme_value = 0;
    Right_extreme_value = std::max<std::int64_t>(target_events - 1, 0);
    std::vector<std::size_t> saved;
    for (const std::size_t k : outcome.exported) {
        const Bookmark& b = bookmark_table[k];
        // These globals set the selection for the save that follows: the bookmark index, and the
        // white lines at its rebased start and stop.
        bookmark_combo_val = static_cast<int>(k);
        values_slider_value = b.start - loaded.first_point;
        values2_slider_value = b.stop - loaded.first_point;
        const SaveOutcome s = save(ui, c);
        // On a refusal or failure the outcome lists only the bookmarks already saved, and the
        // terminate value ends any batch run; the bookmarks after it stay unflagged.
        if (s.status != SaveStatus::written) {
            outcome.status = s.status == SaveStatus::declined ? BookmarkExportStatus::declined : BookmarkExportStatus::failed;
            outcome.exported = saved;
            terminate_export_all_bookmarks_function = 1;
            return outcome;
        }
        // The path reported is that of the last save.
        outcome.path = s.path;
        saved.push_back(k);
        if (k < done.size()) done[k] = true;
    }
    // Example: range stop 10 with 8 bookmarks gives min 8; when the last one exported is table
    // position 7, 7 + 1 >= 8 ends the run.
    if (static_cast<std::int64_t>(outcome.exported.back()) + 1 >= std::min(last, n)) terminate_export_all_bookmarks_function = 1;
    outcome.status = BookmarkExportStatus::written;
    return outcome;
}

BookmarkExportOutcome save_bookmarks_in_range_to_multisession_actual(UiPort& ui, ControlStore& c,
                                                                     const SplitWindow& loaded, bool category_only) {
    BookmarkExportOutcome outcome;
    // Returns none_to_export without a message when no session runs or there are no bookmarks.
    if (!bm_multisession_running() || bookmark_table.empty()) return outcome;
    bm_multisession_save_by_category = category_only ? 1 : 0;
    clear_and_regenerate_channel78_with_sorted_bookmarks(loaded);
    std::span<bool> done = exported_flags();
    std::fill(done.begin(), done.end(), false);
    terminate_export_all_bookmarks_function = 0;
    // These flags make export_bookmarks_of_loaded_split choose saves over the raw export during
    // the batch run. They stay set while the run goes on and are cleared here only on the direct
    // path.
    bookmarks_export_as_text_multisession = 1;
    bookmarks_export_as_text_multisession_by_category = category_only ? 1 : 0;
    if (!raw && number_of_files > 1) {
        // The loop loads the split of each bookmark due in turn and saves
        // what it holds (export_bookmarks_of_loaded_split).
        bookmark_export_in_range_and_category = category_only ? 1 : 0;
        start_bookmark_run();
        outcome.status = BookmarkExportStatus::run_started;
        return outcome;
    }
    outcome = save_bookmarks_of_loaded_split_to_multisession(ui, c, loaded, category_only);
    bookmarks_export_as_text_multisession = 0;
    bookmarks_export_as_text_multisession_by_category = 0;
    if (outcome.status == BookmarkExportStatus::written || outcome.status == BookmarkExportStatus::none_to_export)
        ui.show_message(kAllDoneMessage);
    return outcome;
}

bool export_bookmarks_of_loaded_split(UiPort& ui, ControlStore& c, const SplitWindow& loaded) {
    // The category restriction for each split comes from the value stored when the run was
    // started. In the raw export a declined overwrite sets no terminate value, so by itself it
    // does not end the run.
    const BookmarkExportOutcome outcome =
        bookmarks_export_as_text_multisession != 0
            ? save_bookmarks_of_loaded_split_to_multisession(ui, c, loaded, bookmark_export_in_range_and_category != 0)
            : export_all_bookmarks_all_splits_function(ui, c, loaded, bookmark_export_in_range_and_category != 0);
    // A file that could not be written ends the run: the later splits would fail alike.
    return outcome.status == BookmarkExportStatus::failed || terminate_export_all_bookmarks_function != 0;
}

NonBookmarkedExport export_non_bookmarked_data(UiPort& ui, ControlStore& c, const SplitWindow& loaded) {
    NonBookmarkedExport result;
    const auto n = static_cast<std::int64_t>(bookmark_table.size());
    // The range is held to the table as in bookmarks_to_export.
    const std::int64_t first = std::clamp<std::int64_t>(list_box(c, "bookmark_export_start", 1), 1, std::max<std::int64_t>(n, 1));
    const std::int64_t last = std::clamp<std::int64_t>(list_box(c, "bookmark_export_stop", n), 0, n);
    PerLoadArena& arena = per_load_arena();
    const ArraySpec& id = markers_arrays::bookmark_mark_bookmarked_data;
    // Without points, bookmarks, a nonempty range or the bookmarked-point array, only the message
    // is shown and the status stays nothing_loaded.
    if (target_events <= 0 || n == 0 || last < first || !arena.exists(id)) {
        ui.show_message(kNoBookmarksToExportBetweenMessage);
        return result;
    }
    // Bookmarked points of the loaded split (bookmarks are kept over the whole recording).
    std::span<bool> marked = arena.get<bool>(id);
    // Cleared first so that flags from an earlier export do not carry over.
    std::fill(marked.begin(), marked.end(), false);
    const std::int64_t points = std::min<std::int64_t>(target_events, static_cast<std::int64_t>(marked.size()));
    for (std::int64_t k = first - 1; k < last; ++k) {
        const Bookmark& b = bookmark_table[static_cast<std::size_t>(k)];
        // Each bookmark's span is clipped to the split: one lying wholly outside gives lo > hi and
        // marks nothing.
        const std::int64_t lo = std::max<std::int64_t>(b.start - loaded.first_point, 0);
        const std::int64_t hi = std::min<std::int64_t>(b.stop - loaded.first_point, points - 1);
        for (std::int64_t p = lo; p <= hi; ++p) marked[static_cast<std::size_t>(p)] = true;
    }
    // The range runs from the first bookmark's start to the last bookmark's start, both rebased
    // and held to the split.
    result.first = std::clamp<std::int64_t>(bookmark_table[static_cast<std::size_t>(first - 1)].start - loaded.first_point, 0, target_events - 1);
    result.last = std::clamp<std::int64_t>(bookmark_table[static_cast<std::size_t>(last - 1)].start - loaded.first_point, 0, target_events - 1);
    // Yes picks .raw and No picks column text; the answer also sets output_raw_cb below.
    result.as_raw = ui.ask_yes_no(kExportFormatQuestion, "Output format", MessageIcon::question);
    ui.show_message(result.as_raw ? "Exporting all non-bookmarked data in-range as a single .raw file"
                                  : "Exporting all non-bookmarked data in-range as a single .txt file");
    ui.show_message("Exporting from: " + std::to_string(result.first) + " to " + std::to_string(result.last));

    for (const char* box : {"save_split_cb", "save_between_white_lines_cb", "save_undersample_cb",
                            "save_expression_builder_marked_events_cb"})
        c.set_checked(box, false);
    c.set_checked("extremes_cb", true);
    c.set_checked("output_raw_cb", result.as_raw);
    // The user's extremes and white lines are kept and put back after the save.
    const std::int64_t left = Left_extreme_value, right = Right_extreme_value;
    const std::int64_t line1 = values_slider_value, line2 = values2_slider_value;
    Left_extreme_value = result.first;
    Right_extreme_value = result.last;
    values_slider_value = 0;
    values2_slider_value = 1;
    // export_non_bm_data is set only for the duration of the save.
    export_non_bm_data = 1;
    // The saved cumulative heading column covers the export range.
    calculate_cumulative_heading_percentage();
    const SaveOutcome saved = save(ui, c);
    export_non_bm_data = 0;
    Left_extreme_value = left;
    Right_extreme_value = right;
    values_slider_value = line1;
    values2_slider_value = line2;
    result.status = saved.status;
    result.path = saved.path;
    result.rows = saved.rows;
    non_bm_number_events_to_export = static_cast<int>(saved.rows);
    return result;
}

}  // namespace zark
