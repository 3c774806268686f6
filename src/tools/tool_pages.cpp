/*
 * Handles the tool pages' buttons and page switches, reading and writing controls by name through
 * the ControlStore and showing dialogs, progress and messages through the UiPort. Each go handler
 * reads only what its select handler stored in list boxes and text boxes, then calls the text
 * tools, the ethogram merge or the .cap converter and reports the outcome. The merge and ethogram
 * pages share one file list, and the conversion and cut share the filter index kept in
 * csv_tab_convert_file_index. The start, load and return functions switch which tool pages and
 * return buttons are visible, and the developer box toggles a hidden text box guarding the
 * converter.
 */
#include "tools/tool_pages.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/binary_io.h"
#include "core/console_sink.h"
#include "core/control_store.h"
#include "export/state.h"
#include "platform/ui_port.h"
#include "tools/cap_converter.h"
#include "tools/ethogram_merge.h"
#include "tools/state.h"
#include "tools/text_tools.h"

namespace zark {
namespace {

namespace fs = std::filesystem;

// This is the order input_output_page_chosen falls back through when its wanted page is absent.
constexpr std::string_view kToolPages[] = {"merge_raw_tab", "convertcsvtab_tab", "merge_csvtab_tab",
                                           "merge_ML_etho_tab"};
constexpr std::string_view kReturnButtons[] = {"button37", "button38", "button39", "button40"};
constexpr std::string_view kButtons[] = {
    "merge_csv_files_select_button",       "merge_csv_files_go_button",
    "merge_csv_files_reset_button",        "select_file_tab_to_csv_button",
    "select_file_tab_to_csv_clear_button", "select_file_tab_to_csv_convert_button",
    "csv_cut_button",                      "csv_cut_process_button",
    "merge_multiple_999_ethograms_select_files_button",
    "merge_multiple_999_ethograms_convert_button"};

constexpr const char* kAccessWord = "qoz";
constexpr const char* kFileList = "merge_multi_filenames";
constexpr const char* kConvertList = "tab_csv_convert_multi_filenames";

fs::path home() {
    // Without HOME the dialogs open at the root folder.
    const char* h = std::getenv("HOME");
    return h ? fs::path(h) : fs::path("/");
}

void console(const std::string& line) { console_out(line); }

std::vector<fs::path> listed(const ControlStore& c, std::string_view list) {
    std::vector<fs::path> out;
    for (const std::string& item : c.at(list).items) out.emplace_back(item);
    return out;
}

// The chosen files into a list box of the store and a text box, one per line.
void show_chosen(ControlStore& c, std::string_view list, std::string_view box, const std::vector<fs::path>& paths) {
    std::string text;
    // Items are appended, not replaced, so callers clear the list first.
    for (const fs::path& p : paths) {
        c.at(list).items.push_back(p.string());
        text += p.string() + "\n";
    }
    c.set_text(box, text);
}

void clear_list(ControlStore& c, std::string_view list) {
    c.at(list).items.clear();
    c.set_value(list, -1);
}

std::string unreadable_message(const std::vector<fs::path>& files) {
    std::string text = "These files could not be read and were left out:";
    for (const fs::path& f : files) text += "\n" + f.string();
    return text;
}

// ---- Merging CSV/tab files ----

void merge_select(ControlStore& c, UiPort& ui) {
    // The boxes and list are cleared before the dialog opens, so a cancelled selection leaves
    // nothing to merge.
    c.set_text("merge_csv_files_select_tb", "");
    c.set_text("merge_csv_files_found_tb", "0");
    clear_list(c, kFileList);
    FileDialogRequest request;
    request.title = "Select files to merge";
    request.filter = "csv files (*.csv)|*.csv|tab files (*.txt)|*.txt";
    request.filter_index = 1;
    request.initial_folder = home();
    request.multiple = true;
    const auto chosen = ui.open_file(request);
    if (!chosen) return;
    show_chosen(c, kFileList, "merge_csv_files_select_tb", chosen->paths);
    c.set_text("merge_csv_files_found_tb", std::to_string(chosen->paths.size()));
}

void merge_reset(ControlStore& c) {
    clear_list(c, kFileList);
    c.set_text("merge_csv_files_select_tb", "");
    c.set_text("merge_csv_files_found_tb", "0");
}

void merge_go(ControlStore& c, UiPort& ui) {
    const std::vector<fs::path> files = listed(c, kFileList);
    // A merge needs at least two files, and the output is named from the first file in list order.
    if (files.size() < 2) {
        ui.show_message("Please select 2 or more files to merge, and try again");
        return;
    }
    c.set_text("label1004", "files merged");
    merge_files_filename = merged_text_name(files.front()).string();
    const std::size_t n = files.size();
    const TextToolOutcome outcome =
        merge_text_files(files, merge_files_filename, c.checked("merge_csv_omit_cb"), [&](std::size_t i, std::size_t) {
            // `i` is 1-based, so the bar shows i - 1 files done while input i is read: 0, 1 and
            // then 2 of 3.
            c.set_text("merge_csv_files_found_tb", std::to_string(i) + " of " + std::to_string(n));
            ui.show_progress(static_cast<int>(i - 1), static_cast<int>(n), "Merging files");
        });
    ui.hide_progress();
    c.set_text("merge_csv_files_found_tb", std::to_string(n));
    c.set_text("label1004", "files found");
    // An output that could not be made is an error, while inputs left out only give a warning
    // after the completion message.
    if (!outcome.written) {
        ui.show_message(file_creation_error(outcome.error), "", MessageIcon::error);
        return;
    }
    ui.show_message("Merge complete");
    if (!outcome.unreadable.empty()) ui.show_message(unreadable_message(outcome.unreadable), "", MessageIcon::warning);
}

// ---- Delimiter conversion ----

void convert_select(ControlStore& c, UiPort& ui) {
    FileDialogRequest request;
    request.title = "Select file to convert from semi-colon, csv, or tab";
    request.filter =
        "tab delimited text (to csv) files (*.txt)|*.txt|comma separated csv (to tab delimited) files "
        "(*.csv)|*.csv|semi-colon (to csv) files (*.csv)|*.csv";
    request.filter_index = 1;
    request.initial_folder = home();
    request.multiple = true;
    const auto chosen = ui.open_file(request);
    if (!chosen) return;
    // The dialog's filter sets the conversion with the same numbers as DelimiterConversion: 1 tab
    // to comma, 2 comma to tab, 3 semicolon to comma. It and the list change only when files were
    // chosen.
    csv_tab_convert_file_index = std::clamp(chosen->filter_index, 1, 3);
    clear_list(c, kConvertList);
    show_chosen(c, kConvertList, "select_file_tab_to_csv_tb", chosen->paths);
}

void convert_clear(ControlStore& c) {
    clear_list(c, kConvertList);
    c.set_text("select_file_tab_to_csv_tb", "");
}

void convert_go(ControlStore& c, UiPort& ui) {
    const std::vector<fs::path> files = listed(c, kConvertList);
    if (files.empty()) {
        ui.show_message("Please select the files to convert first.");
        return;
    }
    // The filter chosen in the last conversion or cut dialog (shared with the cut).
    const auto how = static_cast<DelimiterConversion>(std::clamp(csv_tab_convert_file_index, 1, 3));
    // Files are converted in list order and the first failure stops the rest; files already
    // converted stay.
    for (const fs::path& file : files) {
        ui.show_progress(0, 100, "Converting " + file.filename().string());
        const TextToolOutcome outcome = convert_delimiters(file, converted_name(file, how), how);
        ui.show_progress(100, 100, "Converting " + file.filename().string());
        if (!outcome.written) {
            ui.hide_progress();
            ui.show_message(file.string() + " could not be converted.\n" + outcome.error, "", MessageIcon::error);
            return;
        }
    }
    ui.hide_progress();
    ui.show_message("Conversion complete");
}

// ---- Cut at a line ----

void cut_select(ControlStore& c, UiPort& ui) {
    FileDialogRequest request;
    request.title = "Select file to split";
    request.filter =
        "comma separated csv (to tab delimited) files (*.csv)|*.csv|tab delimited text (to csv) files (*.txt)|*.txt";
    request.filter_index = 1;
    request.initial_folder = home();
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty()) return;
    c.set_text("csv_cut_filename_tb", chosen->paths.front().string());
    // In this dialog filter 1 is csv and 2 is txt, and cut_process reads index 1 as a request for
    // csv names.
    csv_tab_convert_file_index = std::clamp(chosen->filter_index, 1, 3);
}

void cut_process(ControlStore& c, UiPort& ui) {
    const std::string file = c.text("csv_cut_filename_tb");
    if (file.empty()) {
        ui.show_message("Please select a file to split first.");
        return;
    }
    const std::int64_t line = cut_line_from_text(c.text("csv_cut_line_tb"));
    const CutNames names = cut_names(file, csv_tab_convert_file_index == 1);
    ui.show_progress(0, 100, "Splitting " + fs::path(file).filename().string());
    const TextToolOutcome outcome = cut_text_file(file, line, names, console, [&ui](std::uint64_t done, std::uint64_t size) {
        // Bytes read become a percentage, with the size held at 1 or more. Example: 50 of 200 MiB
        // read gives 25.
        ui.show_progress(static_cast<int>(done * 100 / std::max<std::uint64_t>(size, 1)), 100, "Splitting the file");
    });
    ui.hide_progress();
    if (!outcome.written) {
        ui.show_message(file + " could not be split.\n" + outcome.error, "", MessageIcon::error);
        return;
    }
    ui.show_message("File split complete");
}

// ---- Ethograms ----

void ethogram_select(ControlStore& c, UiPort& ui) {
    c.set_text("merge_multiple_999_ethograms_list", "");
    // The ethogram list reuses the merge list, so selecting here drops any files chosen for the
    // text merge.
    clear_list(c, kFileList);
    FileDialogRequest request;
    request.title = "Select files to merge (chorono order top to bottom)";
    request.filter = "Ethogram csv files (*.csv)|*.csv";
    request.filter_index = 1;
    request.initial_folder = home();
    request.multiple = true;
    const auto chosen = ui.open_file(request);
    if (!chosen) return;
    show_chosen(c, kFileList, "merge_multiple_999_ethograms_list", chosen->paths);
}

void ethogram_merge(ControlStore& c, UiPort& ui) {
    const std::vector<fs::path> files = listed(c, kFileList);
    if (files.empty()) {
        ui.show_message("Please select the ethogram files to merge first.");
        return;
    }
    ui.show_progress(0, 1, "Merging ethograms");
    // The output is named from the first file, and the list order is taken as the chronological
    // order the dialog title asks for.
    const EthogramMergeOutcome outcome = merge_ethograms(files, merged_ethogram_name(files.front()), console);
    ui.hide_progress();
    if (!outcome.written) {
        ui.show_message(file_creation_error(outcome.error), "", MessageIcon::error);
        return;
    }
    ui.show_message("Merge complete");
    if (!outcome.unreadable.empty()) ui.show_message(unreadable_message(outcome.unreadable), "", MessageIcon::warning);
    if (outcome.malformed > 0)
        ui.show_message(std::to_string(outcome.malformed) +
                            " lines after the headers were no bookmark (four whole numbers) and were left out.",
                        "", MessageIcon::warning);
}

// ---- The text-to-.cap converter ----

void run_cap_converter(UiPort& ui) {
    FileDialogRequest request;
    request.filter = "txt files (*.txt)|*.txt";
    request.filter_index = 2;
    request.initial_folder = home();
    const auto chosen = ui.open_file(request);
    // Cancel converts nothing.
    if (!chosen || chosen->paths.empty()) return;
    // The window stays responsive through the progress, which the converter's own reports (its console lines) go beside.
    const CapConversion result =
        convert_text_to_cap(chosen->paths.front(), console, [&ui](std::uint64_t done, std::uint64_t size) {
            ui.show_progress(static_cast<int>(done * 100 / std::max<std::uint64_t>(size, 1)), 100, "Converting to .cap");
        });
    ui.hide_progress();
    // Errors and left-out lines go only to the console; no message box is shown.
    if (!result.error.empty()) console("Conversion stopped: " + result.error);
    if (result.unreadable_lines > 0)
        console("Lines left out (no numbers) " + std::to_string(result.unreadable_lines));
}

}  // namespace

std::span<const std::string_view> tool_page_names() { return kToolPages; }
std::span<const std::string_view> return_button_names() { return kReturnButtons; }

void tool_pages_at_start(ControlStore& c) {
    // Each control is checked with has before use, so a layout missing a page or button is passed
    // over.
    for (std::string_view page : kToolPages)
        if (c.has(page)) c.set_visible(page, true);
    for (std::string_view button : kReturnButtons)
        if (c.has(button)) c.set_visible(button, false);
    if (c.has("pw_tb")) c.set_visible("pw_tb", false);
    // pw_tb_val 0 means the next developer-box change shows the access box.
    pw_tb_val = 0;
}

void tool_pages_at_load(ControlStore& c) {
    for (std::string_view page : kToolPages)
        if (c.has(page)) c.set_visible(page, false);
    for (std::string_view button : kReturnButtons)
        if (c.has(button)) c.set_visible(button, true);
}

std::optional<ToolPageChoice> input_output_page_chosen(ControlStore& c, std::string_view page) {
    // Only the two input/output tab names lead to a tool page; any other gives nothing.
    if (page != "tab_merge" && page != "tabPage23") return std::nullopt;
    // "Merge VL files" leads to the .raw merge, "Convert/Merge CSV/Tab files"
    // to the text tools; either falls back to the first tool page there is.
    const std::string_view wanted = page == "tab_merge" ? "merge_raw_tab" : "convertcsvtab_tab";
    std::string_view first, chosen;
    for (std::string_view tool : kToolPages) {
        if (!c.has(tool)) continue;
        // Every tool page present is made visible, not only the chosen one.
        c.set_visible(tool, true);
        if (first.empty()) first = tool;
        if (tool == wanted) chosen = tool;
    }
    // With no tool page in the layout, no page is chosen.
    if (first.empty()) return std::nullopt;
    return ToolPageChoice{chosen.empty() ? first : chosen, {}};
}

ToolPageChoice return_to_main_app(ControlStore& c, bool recording_open) {
    // Tool pages are hidden only while a recording is open; without one they stay visible.
    if (recording_open)
        for (std::string_view page : kToolPages)
            if (c.has(page)) c.set_visible(page, false);
    return {"tab_input_out", "tab_what_to_save"};
}

std::span<const std::string_view> text_tool_buttons() { return kButtons; }

bool text_tool_click(ControlStore& c, UiPort& ui, std::string_view button) {
    if (button == "merge_csv_files_select_button") merge_select(c, ui);
    else if (button == "merge_csv_files_go_button") merge_go(c, ui);
    else if (button == "merge_csv_files_reset_button") merge_reset(c);
    else if (button == "select_file_tab_to_csv_button") convert_select(c, ui);
    else if (button == "select_file_tab_to_csv_clear_button") convert_clear(c);
    else if (button == "select_file_tab_to_csv_convert_button") convert_go(c, ui);
    else if (button == "csv_cut_button") cut_select(c, ui);
    else if (button == "csv_cut_process_button") cut_process(c, ui);
    else if (button == "merge_multiple_999_ethograms_select_files_button") ethogram_select(c, ui);
    else if (button == "merge_multiple_999_ethograms_convert_button") ethogram_merge(c, ui);
    else return false;
    // Returns false only for a name it does not handle, so the caller can pass every click through
    // it.
    return true;
}

void developer_box_changed(ControlStore& c, UiPort& ui) {
    // Each change toggles: the first shows pw_tb, and the next hides it and then checks its text.
    if (!pw_tb_val) {
        c.set_visible("pw_tb", true);
        pw_tb_val = 1;
        return;
    }
    c.set_visible("pw_tb", false);
    pw_tb_val = 0;
    // The converter runs only when the box's text equals kAccessWord exactly; any other text just
    // hides the box.
    if (c.text("pw_tb") == kAccessWord) run_cap_converter(ui);
}

}  // namespace zark
