// The recording tools of the main window (see recording_tools_page.h).
#include "app/recording_tools_page.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/control_store.h"
#include "core/export_naming.h"
#include "loop/select_file.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"
#include "tools/raw_merge.h"
#include "tools/recording_split.h"
#include "tools/state.h"
#include "tools/tool_job.h"

namespace zark {
namespace {

// recording_tools_buttons returns these names in this order. A name without a branch in
// recording_tools_click would make it return false.
constexpr std::string_view kButtons[] = {
    "split_vl_files_panel_button",     "split_vl_files_panel_close",         "split_file_select_file_button",
    "split_file_calculate_events_button", "split_file_set_directory_button", "split_file_go_button",
    "split_current_panel_button",      "split_current_panel_close",          "cut_file_at_total_event_button",
    "merge_multiple_files_button",     "merge_file_set_working_directory_button", "merge_file_go",
    "merge_files_reset_button"};

// The select button's idle caption, put back after a failed analysis and after a split.
constexpr const char* kSelectToSplit = "Select file to split";

// The tools' own state: the analysed recording of the split tool (never the
// loaded recording's) and the merge selection.
struct ToolsState {
    // Set only by a successful analysis, and cleared when an analysis fails.
    std::optional<SplitAnalysis> split;
    // The last merge selection, replaced by each reset and by each new selection.
    MergeSelection selection;
    // True while a click is being run, so a click that arrives while a job pumps events is
    // swallowed.
    bool busy = false;
};
// A function-local static: one state for the program, built on first use.
ToolsState& tools() {
    static ToolsState s;
    return s;
}

// A per cent of a fraction, as the progress read-outs show it.
std::string per_cent(double f) { return std::to_string(static_cast<int>(std::lround(100.0 * f))) + " %"; }

// With no console given, the lines are dropped.
void say(const std::function<void(std::string_view)>& console, const std::string& line) {
    if (console) console(line);
}

// The data points per file for the K in its box, shown in its box.
std::int64_t show_points_per_file(ControlStore& c) {
    const auto& a = tools().split;
    const std::int64_t k = split_file_count(c.text("split_file_number_of_files_tb"));
    // Without an analysis the per-file count is 0.
    const std::int64_t p = a ? split_points_per_file(a->points, k, a->points_per_sector) : 0;
    c.set_text("split_file_events_per_file_tb", std::to_string(p));
    return p;
}

void select_file_to_split(ControlStore& c, UiPort& ui, const std::function<void(std::string_view)>& console,
                          const std::function<void()>& refresh) {
    FileDialogRequest request;
    request.title = "Select file to split";
    request.filter = "txt files (*.txt)|*.txt";
    request.filter_index = 1;
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty()) return;
    const std::filesystem::path file = chosen->paths.front();
    std::string simple = file.filename().string();
    // Drops the last four characters, which for a file picked with the filter is ".txt". For
    // example, "day3.txt" becomes "day3"; names shorter than four characters become empty.
    simple.resize(simple.size() >= 4 ? simple.size() - 4 : 0);
    c.set_text("split_file_simple_filename_tb", simple);
    c.set_text("split_file_filename_tb", file.string());
    // The caption is set and the window refreshed before the long analysis, so "Analysing" shows
    // while the analysis runs.
    c.set_text("split_file_select_file_button", "Analysing");
    if (refresh) refresh();

    // The job's progress callback writes `counted` while the pump callback reads it, hence the
    // atomic. `a` is read right after run_tool_job returns.
    std::atomic<std::int64_t> counted{0};
    SplitAnalysis a;
    run_tool_job(
        ui, [&] { a = split_file_analyse_textfile(file, [&](std::int64_t n) { counted = n; }); },
        [&] {
            // A count of 0 leaves the box as it is while the job runs.
            if (counted > 0) c.set_text("split_file_original_events_tb", std::to_string(counted.load()));
            if (refresh) refresh();
        });
    // The day lines go to the console even when the analysis fails.
    for (const std::string& line : a.day_lines) say(console, line);
    // On failure the previous analysis is dropped as well, so split_go refuses until a new file
    // has been analysed.
    if (a.outcome != SplitAnalysisOutcome::analysed) {
        tools().split.reset();
        c.set_text("split_file_original_events_tb", "0");
        c.set_text("split_file_select_file_button", kSelectToSplit);
        ui.show_message(a.message);
        return;
    }
    c.set_text("split_file_original_events_tb", std::to_string(a.points));
    c.set_text("split_file_select_file_button", "File analysed");
    tools().split = std::move(a);
}

void split_go(ControlStore& c, UiPort& ui, const std::function<void()>& refresh) {
    auto& a = tools().split;
    // The checks run in order: the analysis first, then the output folder.
    if (!a) {
        ui.show_message("Please select and analyse the file to split first.");
        return;
    }
    if (c.text("split_file_working_directory_tb").empty()) {
        ui.show_message("Please select the output directory first.");
        return;
    }
    const std::int64_t k = split_file_count(c.text("split_file_number_of_files_tb"));
    // Refreshes the per-file box for the same K used by the plan.
    show_points_per_file(c);
    c.set_text("split_file_indiv_progress", "0 %");
    c.set_text("split_file_full_progress", "0 %");
    const std::filesystem::path folder = folder_path(c.text("split_file_working_directory_tb"));
    std::vector<SplitPart> parts = plan_split(*a, k, folder, c.text("split_file_simple_filename_tb"));
    // A part the user will not overwrite is skipped; the other parts are still written.
    for (SplitPart& p : parts)
        if (!may_overwrite(ui, p.file, overwrite_question(p.file), c.checked("stay_on_top"))) p.skip = true;
    const auto head = split_head(*a, k);
    std::atomic<int> file_pc{0}, whole_pc{0};
    SplitRunResult r;
    const std::filesystem::path recording = c.text("split_file_filename_tb");
    run_tool_job(
        ui,
        [&] {
            r = write_split_parts(recording, head, parts, [&](const SplitProgress& p) {
                // Fractions are rounded to whole per cents; for example, 0.456 becomes 46.
                file_pc = static_cast<int>(std::lround(100 * p.file_fraction));
                whole_pc = static_cast<int>(std::lround(100 * p.whole_fraction));
            });
        },
        [&] {
            c.set_text("split_file_indiv_progress", std::to_string(file_pc.load()) + " %");
            c.set_text("split_file_full_progress", std::to_string(whole_pc.load()) + " %");
            if (refresh) refresh();
        });
    if (!r.ok) {
        ui.show_message(r.message);
        return;
    }
    announce_files_created(ui);
    // On success only the caption returns to idle. The analysis stays in tools().split, so another
    // split can run without re-analysing.
    c.set_text("split_file_select_file_button", kSelectToSplit);
}

void cut_go(ControlStore& c, UiPort& ui, const std::function<void()>& refresh) {
    const std::int64_t s = cut_sector_value(c.text("cut_file_at_total_event_tb"));
    // Half the analysed recording's data points, rounded up to whole sectors.
    if (const auto& a = tools().split)
        c.set_text("split_file_events_per_file_tb",
                   std::to_string(split_points_per_file(a->points, 2, a->points_per_sector)));
    // The cut reads the recording named in textBox2, not the file analysed for the split.
    const std::filesystem::path recording = c.text("textBox2");
    std::array<std::uint8_t, kSplitHeaderBytes> head{};
    std::string message;
    // The header is read first; if that fails, the message is shown and nothing is written.
    if (!read_split_head(recording, head, message)) {
        ui.show_message(message);
        return;
    }
    const std::vector<SplitPart> parts = plan_cut(recording, s);
    std::atomic<std::int64_t> read{0};
    SplitRunResult r;
    c.set_text("split_file_at_sector_progress_bar", "0 %");
    run_tool_job(
        ui,
        [&] {
            r = write_split_parts(recording, head, parts, [&](const SplitProgress& p) {
                // -1 marks the file as complete; otherwise this holds the sectors read so far.
                read = p.file_fraction >= 1.0 ? -1 : p.sectors_read;
            });
        },
        [&] {
            const std::int64_t n = read.load();
            // Shows the sectors read modulo a million as a per cent of a million. For example,
            // 2,350,000 sectors shows "35 %", and -1 shows "100 %".
            c.set_text("split_file_at_sector_progress_bar",
                       n < 0 ? "100 %" : per_cent(static_cast<double>(n % 1000000) / 1000000.0));
            if (refresh) refresh();
        });
    if (!r.ok) {
        ui.show_message(r.message);
        return;
    }
    announce_files_created(ui);
}

void reset_merge(ControlStore& c) {
    // merge_multi 0 means pair mode, with the two files named in the boxes.
    merge_multi = 0;
    tools().selection = MergeSelection{};
    c.set_text("merge_multiple_files_tb", "0");
    c.set_text("merge_files_list_tb", "");
    c.at("merge_multi_filenames").items.clear();
    // -1 leaves no entry selected in the now empty list.
    c.set_value("merge_multi_filenames", -1);
    // The go button stays disabled until enable_merge_go finds something to merge.
    c.set_enabled("merge_file_go", false);
}

void enable_merge_go(ControlStore& c) {
    // atoll gives 0 for text that is not a number, so such a box counts as no events. For example,
    // "abc" gives 0.
    const bool pair = std::atoll(c.text("file_a_events").c_str()) > 0 && std::atoll(c.text("file_b_events").c_str()) > 0;
    // Enabled in multi mode, or when both pair counts are above zero.
    c.set_enabled("merge_file_go", merge_multi != 0 || pair);
}

void select_merge(ControlStore& c, UiPort& ui, const std::function<void(std::string_view)>& console) {
    // The reset comes first and multi mode is set before the dialog. A cancelled dialog therefore
    // leaves multi mode on with no files, and merge_go then refuses.
    reset_merge(c);
    merge_multi = 1;
    FileDialogRequest request;
    request.title = "Merge multiple .raw files";
    request.filter = "raw files (*.raw)|*.raw";
    request.multiple = true;
    const auto chosen = ui.open_file(request);
    if (!chosen) return;
    MergeSelection s = select_merge_files(chosen->paths);
    for (const std::string& line : s.console) say(console, line);
    // Each refused file is shown as its own message.
    for (const std::string& why : s.refused) ui.show_message(why);
    std::string list;
    for (const auto& f : s.files) {
        // The list box gets one path per line, each ended by CR LF.
        list += f.string() + "\r\n";
        c.at("merge_multi_filenames").items.push_back(f.string());
    }
    c.set_text("merge_files_list_tb", list);
    c.set_text("merge_multiple_files_tb", std::to_string(s.files.size()));
    tools().selection = std::move(s);
    // In multi mode the go button is enabled whatever the file count.
    enable_merge_go(c);
}

void merge_go(ControlStore& c, UiPort& ui, const std::function<void()>& refresh) {
    // Read once and used for every overwrite question.
    const bool on_top = c.checked("stay_on_top");
    if (c.text("textBox3").empty()) {
        ui.show_message("Please set the working directory first.");
        return;
    }
    const std::filesystem::path folder = folder_path(c.text("textBox3"));
    MergeSelection s;
    std::vector<std::filesystem::path> outputs;
    if (merge_multi != 0) {
        // A copy, so the stored selection is left as it was.
        s = tools().selection;
        if (s.files.size() < 2) {
            ui.show_message("Please select at least two .raw files to merge.");
            return;
        }
        // The first two files and their counts are shown in the pair boxes.
        c.set_text("filenamea_tb", s.files[0].string());
        c.set_text("filenameb_tb", s.files[1].string());
        c.set_text("file_a_events", std::to_string(s.points[0]));
        c.set_text("file_b_events", std::to_string(s.points[1]));
        // Each side's "Bookmark file?" shows whether it is a bookmark collection.
        c.set_checked("merge_file_a_bookmark_raw_cb", s.letters[0] == 'M' || s.letters[0] == 'F');
        c.set_checked("merge_file_b_bookmark_raw_cb", s.letters[1] == 'M' || s.letters[1] == 'F');
        // One output per selected file, named from the first file's base name.
        outputs = merge_outputs(folder, merge_base_name(s.files[0]), s.files.size());
    } else {
        // The pair named in the two boxes, into the output folder under the partial name and counter.
        s.files = {c.text("filenamea_tb"), c.text("filenameb_tb")};
        // Pair mode passes zero counts for both files.
        s.points = {0, 0};
        const ExportNaming n{c.text("textBox3"), c.text("split_filename"), c.text("split_counter")};
        // Pair mode writes a single file, named from the folder, the partial name and the counter.
        outputs = {export_path(n, "_merged_", ".raw")};
    }
    // Every question first: a kept file would leave the next merge reading an old file.
    for (const auto& out : outputs)
        if (!may_overwrite(ui, out, overwrite_question(out), on_top)) {
            // The first declined overwrite stops the whole merge before any file is written.
            ui.show_message("Nothing was merged: " + out.string() + " was kept.");
            return;
        }
    std::atomic<int> step{0}, pc{0};
    MergeRunResult r;
    c.set_visible("merge_files_progress_tb", true);
    const int files = static_cast<int>(s.files.size());
    run_tool_job(
        ui,
        [&] {
            r = merge_selection(s, outputs, [&](const MergeStep& m) {
                step = m.step;
                pc = static_cast<int>(std::lround(100 * m.fraction));
            });
        },
        [&] {
            // `step` counts from zero, so it is shown plus one. For example, step 0 at fraction
            // 0.5 of 3 files shows "Merged 1 of 3 (50 %)".
            c.set_text("merge_files_progress_tb", "Merged " + std::to_string(step.load() + 1) + " of " +
                                                      std::to_string(files) + " (" + std::to_string(pc.load()) + " %)");
            if (refresh) refresh();
        });
    // The progress box is hidden whether the merge succeeded or not.
    c.set_visible("merge_files_progress_tb", false);
    if (!r.ok) {
        ui.show_message(r.message);
        return;
    }
    announce_files_created(ui);
    if (merge_multi == 0) {
        // The counter advances only after a successful pair merge.
        c.set_text("split_counter", next_counter(c.text("split_counter")));
        if (c.checked("confirms")) ui.show_message("File created: " + outputs.back().string());
        return;
    }
    // In multi mode the last output is the fully merged file.
    ui.show_message("Please delete all newly created files in the working directory. Your fully merged file is named " +
                    outputs.back().string());
}

}  // namespace

// A span over the static table, valid for the whole program.
std::span<const std::string_view> recording_tools_buttons() { return kButtons; }

void recording_tools_start(ControlStore& c) {
    c.set_visible("split_vl_files_panel", false);
    c.set_visible("split_current_panel", false);
    c.set_visible("merge_files_progress_tb", false);
    // reset_merge also clears merge_multi, empties the list and disables "Merge the files".
    reset_merge(c);
}

bool recording_tools_click(ControlStore& c, UiPort& ui, std::string_view button,
                           const std::function<void(std::string_view)>& console, const std::function<void()>& refresh) {
    ToolsState& t = tools();
    if (t.busy) return true;  // a click while a job pumps events waits for the job
    // The guard clears the busy flag on every way out of this function, exceptions included.
    struct Busy {
        bool& b;
        explicit Busy(bool& x) : b(x) { b = true; }
        ~Busy() { b = false; }
    } busy(t.busy);
    if (button == "split_vl_files_panel_button") c.set_visible("split_vl_files_panel", true);
    else if (button == "split_vl_files_panel_close") c.set_visible("split_vl_files_panel", false);
    else if (button == "split_current_panel_button") c.set_visible("split_current_panel", true);
    else if (button == "split_current_panel_close") c.set_visible("split_current_panel", false);
    else if (button == "split_file_select_file_button") select_file_to_split(c, ui, console, refresh);
    else if (button == "split_file_calculate_events_button") show_points_per_file(c);
    else if (button == "split_file_set_directory_button") {
        // The box's current text is the dialog's starting folder; cancelling leaves the box
        // unchanged.
        if (const auto f = ui.choose_folder("Select output directory", c.text("split_file_working_directory_tb")))
            c.set_text("split_file_working_directory_tb", f->string());
    } else if (button == "split_file_go_button") split_go(c, ui, refresh);
    else if (button == "cut_file_at_total_event_button") cut_go(c, ui, refresh);
    else if (button == "merge_multiple_files_button") select_merge(c, ui, console);
    else if (button == "merge_file_set_working_directory_button") {
        set_working_directory_actual(ui, c);
        // The go button's state is worked out again after the folder is chosen.
        enable_merge_go(c);
    } else if (button == "merge_file_go") merge_go(c, ui, refresh);
    else if (button == "merge_files_reset_button") reset_merge(c);
    else return false;
    // True for any handled button, even one whose step only showed a message.
    return true;
}

}  // namespace zark
