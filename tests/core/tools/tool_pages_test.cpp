/*
 * Drives the tool pages through a scripted UI. A ControlStore built from the control table holds
 * each control's visibility, text and check state. A ScriptedUi answers file dialogs from a queue
 * and records every request and message it shows. A temporary folder holds the files the tools
 * read and write. Each test queues dialog answers with `choose` before the click that opens the
 * dialog, then checks the store, the recorded messages and the bytes on disk.
 */
#include "tools/tool_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console_sink.h"
#include "core/control_store.h"
#include "core/tools/tool_files.h"
#include "export/state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "tools/state.h"
#include "ui/control_table.h"

namespace zark {
namespace {

using test::file_bytes;
using test::put_file;

// The fixture's globals (`csv_tab_convert_file_index`, `pw_tb_val`, the console sink) outlive a
// test, so SetUp and TearDown put them back to known values around each test.
class ToolPages : public ::testing::Test {
protected:
    // The first checks of PagesAreReachedFromInputOutput rely on this call: every test begins from
    // the start screen's page visibility.
    void SetUp() override {
        tool_pages_at_start(store);
        csv_tab_convert_file_index = 0;
    }
    // The ethogram test points the console sink at a lambda that captures a local vector by
    // reference; clearing it here keeps later writes from reaching that destroyed vector.
    void TearDown() override {
        console_sink() = nullptr;
        csv_tab_convert_file_index = 0;
        pw_tb_val = 0;
    }
    // Queues one dialog answer; dialogs take answers in the order queued. `filter` is the filter
    // number the dialog reports as chosen, 1 unless given.
    void choose(std::vector<std::filesystem::path> files, int filter = 1) {
        ui.file_answers.push_back(FileDialogResult{std::move(files), filter});
    }
    // Only the recorded entries of kind "message", in the order they were shown.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : ui.of_kind("message")) out.push_back(m.text);
        return out;
    }
    // `store.at` throws std::out_of_range for a name the table lacks, so a misspelt control fails
    // the test instead of reading as hidden.
    bool shown(std::string_view name) const { return store.at(name).visible; }

    ControlStore store{control_table(), polled_controls()};
    test::ScriptedUi ui;
    test::TempFolder dir{"zark_tool_pages"};
};

// On the start screen the tool pages are beside the start page; while a
// recording is open they wait for the Input/Output pages that lead to them,
// and "Return to main app" hides them again.
TEST_F(ToolPages, PagesAreReachedFromInputOutput) {
    // On the start screen these pages are visible and the three return buttons hidden; loading a
    // recording reverses both.
    const char* pages[] = {"convertcsvtab_tab", "merge_csvtab_tab", "merge_ML_etho_tab"};
    const char* returns[] = {"button38", "button39", "button40"};
    for (const char* p : pages) EXPECT_TRUE(shown(p)) << p;
    for (const char* b : returns) EXPECT_FALSE(shown(b)) << b;
    EXPECT_FALSE(shown("pw_tb"));

    tool_pages_at_load(store);
    for (const char* p : pages) EXPECT_FALSE(shown(p)) << p;
    for (const char* b : returns) EXPECT_TRUE(shown(b)) << b;

    struct Case {
        const char* page;
        bool leads;
    } cases[] = {{"tab_merge", true}, {"tabPage23", true}, {"tabPage30", false}, {"tab_what_to_save", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Each case starts again from the loaded state, so pages shown by an earlier case cannot
        // satisfy a case that expects them hidden.
        tool_pages_at_load(store);
        // An empty optional means the chosen page does not lead to the tools and the tool pages
        // stay hidden.
        const auto choice = input_output_page_chosen(store, c.page);
        ASSERT_EQ(choice.has_value(), c.leads);
        for (const char* p : pages) EXPECT_EQ(shown(p), c.leads) << p;
        if (choice) {
            // "Merge VL files" opens the .raw merge, the CSV/tab choice the text tools.
            const bool raw = std::string_view(c.page) == "tab_merge" && store.has("merge_raw_tab");
            EXPECT_EQ(choice->outer, raw ? "merge_raw_tab" : "convertcsvtab_tab");
            EXPECT_EQ(choice->inner, "");
        }
    }
    // With a recording open, returning hides the tool pages and names Input/Output with its "what
    // to save" page as the page to show.
    const ToolPageChoice back = return_to_main_app(store, true);
    EXPECT_EQ(back.outer, "tab_input_out");
    EXPECT_EQ(back.inner, "tab_what_to_save");
    for (const char* p : pages) EXPECT_FALSE(shown(p)) << p;
    // With no recording open the pages stay where the start screen has them.
    tool_pages_at_start(store);
    // With no recording open, the visibility set by `tool_pages_at_start` is left as it was.
    return_to_main_app(store, false);
    for (const char* p : pages) EXPECT_TRUE(shown(p)) << p;
}

TEST_F(ToolPages, MergeButtons) {
    put_file(dir / "a.csv", "h\r\n1\r\n2\r\n");
    put_file(dir / "b.csv", "h\r\n3\r\n");
    // One file: asked for more, nothing written.
    choose({dir / "a.csv"});
    // The found box shows the number of files selected as text, here "1".
    text_tool_click(store, ui, "merge_csv_files_select_button");
    EXPECT_EQ(store.text("merge_csv_files_found_tb"), "1");
    // With fewer than two files selected, the go button only shows the message and creates no
    // output file.
    text_tool_click(store, ui, "merge_csv_files_go_button");
    EXPECT_EQ(messages(), (std::vector<std::string>{"Please select 2 or more files to merge, and try again"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "a_merged_1.csv"));
    // Two files, a new selection replacing the first, headers omitted.
    choose({dir / "a.csv", dir / "b.csv"});
    text_tool_click(store, ui, "merge_csv_files_select_button");
    // The merge dialog offers csv and tab filters and allows several files at once.
    ASSERT_EQ(ui.file_requests.back().filter, "csv files (*.csv)|*.csv|tab files (*.txt)|*.txt");
    EXPECT_TRUE(ui.file_requests.back().multiple);
    EXPECT_EQ(store.text("merge_csv_files_found_tb"), "2");
    // The select box lists each chosen path followed by its own line feed.
    EXPECT_EQ(store.text("merge_csv_files_select_tb"), (dir / "a.csv").string() + "\n" + (dir / "b.csv").string() + "\n");
    // With omit ticked, b.csv's header line is dropped, and the output is named after the first
    // input with `_merged_1` added.
    store.set_checked("merge_csv_omit_cb", true);
    text_tool_click(store, ui, "merge_csv_files_go_button");
    EXPECT_EQ(messages().back(), "Merge complete");
    EXPECT_EQ(file_bytes(dir / "a_merged_1.csv"), "h\r\n1\r\n2\r\n3\r\n");
    // The global `merge_files_filename` keeps the path of the last merge's output.
    EXPECT_EQ(merge_files_filename, (dir / "a_merged_1.csv").string());
    EXPECT_EQ(store.text("merge_csv_files_found_tb"), "2");
    EXPECT_EQ(store.text("label1004"), "files found");
    // Reset empties the list: a merge asks for files again.
    text_tool_click(store, ui, "merge_csv_files_reset_button");
    EXPECT_EQ(store.text("merge_csv_files_found_tb"), "0");
    EXPECT_EQ(store.text("merge_csv_files_select_tb"), "");
    text_tool_click(store, ui, "merge_csv_files_go_button");
    EXPECT_EQ(messages().back(), "Please select 2 or more files to merge, and try again");
}

// The filter chosen applies to every file chosen, and the cut follows the
// filter of whichever dialog was used last.
TEST_F(ToolPages, ConvertAndCutButtons) {
    put_file(dir / "x.csv", "1;2\r\n");
    put_file(dir / "y.csv", "3;4\r\n");
    // Filter 3 is copied into `csv_tab_convert_file_index`; with it the semicolons become commas
    // and each file is rewritten under its own name.
    choose({dir / "x.csv", dir / "y.csv"}, 3);
    text_tool_click(store, ui, "select_file_tab_to_csv_button");
    EXPECT_EQ(csv_tab_convert_file_index, 3);
    text_tool_click(store, ui, "select_file_tab_to_csv_convert_button");
    EXPECT_EQ(messages().back(), "Conversion complete");
    EXPECT_EQ(file_bytes(dir / "x.csv"), "1,2\r\n");
    EXPECT_EQ(file_bytes(dir / "y.csv"), "3,4\r\n");
    // Clearing empties the list as well as the box, so convert then asks for files first.
    text_tool_click(store, ui, "select_file_tab_to_csv_clear_button");
    EXPECT_EQ(store.text("select_file_tab_to_csv_tb"), "");
    text_tool_click(store, ui, "select_file_tab_to_csv_convert_button");
    EXPECT_EQ(messages().back(), "Please select the files to convert first.");

    std::string text = "h\n";
    for (int i = 1; i <= 8; ++i) text += std::to_string(i) + "\n";
    put_file(dir / "c.txt", text);
    // Choosing filter 2 for the cut gives `.txt` output names, c_cut.txt and c_cut2.txt.
    choose({dir / "c.txt"}, 2);
    text_tool_click(store, ui, "csv_cut_button");
    EXPECT_EQ(store.text("csv_cut_filename_tb"), (dir / "c.txt").string());
    store.set_text("csv_cut_line_tb", "not a number");  // cut at line 5
    text_tool_click(store, ui, "csv_cut_process_button");
    EXPECT_EQ(messages().back(), "File split complete");
    EXPECT_EQ(file_bytes(dir / "c_cut.txt"), "h\n1\n2\n3\n4\n5\n");
    EXPECT_EQ(file_bytes(dir / "c_cut2.txt"), "h\n6\n7\n8\n");
    // A file that cannot be read says so and writes nothing.
    store.set_text("csv_cut_filename_tb", (dir / "gone.csv").string());
    text_tool_click(store, ui, "csv_cut_process_button");
    // On failure the message includes "could not be split" and no `_cut` file is created.
    EXPECT_NE(messages().back().find("could not be split"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "gone_cut.txt"));
}

TEST_F(ToolPages, EthogramButtons) {
    std::string header;
    // Each ethogram starts with 17 header lines; the merged file is expected to carry them once.
    for (int i = 0; i < 17; ++i) header += "header\r\n";
    put_file(dir / "e1.csv", header + "999,50,60,1\r\n999,10,20,2\r\n");
    put_file(dir / "e2.csv", header + "999,10,30,3\r\n");
    choose({dir / "e1.csv", dir / "e2.csv"});
    text_tool_click(store, ui, "merge_multiple_999_ethograms_select_files_button");
    EXPECT_EQ(ui.file_requests.back().filter, "Ethogram csv files (*.csv)|*.csv");
    std::vector<std::string> console;
    // Collects each console line so the test can check the first one names the first input.
    console_sink() = [&](std::string_view line) { console.emplace_back(line); };
    text_tool_click(store, ui, "merge_multiple_999_ethograms_convert_button");
    EXPECT_EQ(messages(), (std::vector<std::string>{"Merge complete"}));
    // The output is named after the first input with `_merged_ethogram`. The expected rows are
    // e2's row followed by e1's 50,60 row, with no row for e1's 10,20 entry.
    EXPECT_EQ(file_bytes(dir / "e1_merged_ethogram.csv"), header + "999,10,30,3\r\n999,50,60,1\r\n");
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.front(), "Starting ethogram --> " + (dir / "e1.csv").string());
}

// The developer box: the first change shows the word's box; the next hides
// it and runs the converter only for the word; a wrong word (or Cancel in
// the dialog) does nothing, silently.
TEST_F(ToolPages, DeveloperBoxNeedsTheWord) {
    // The expected `text_re_press.txt` holds two rows, both ending in 1.5.
    put_file(dir / "acc.txt", "0.5\t-1\t0.25\t1.5\n0.5\t-1\t0.25\tnan\n0.5\t-1\t0.25\t2\n");
    struct Case {
        const char* word;
        bool cancel;
        bool dialog, converted;
    } cases[] = {{"qo", false, false, false}, {"QOZ", false, false, false}, {"qoz ", false, false, false},
                 {"qoz", true, true, false},  {"qoz", false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + (c.cancel ? " cancelled" : ""));
        // Removing both outputs first means each case's existence checks see only what that case
        // wrote.
        std::filesystem::remove(dir / "acc.txt.cap");
        std::filesystem::remove(dir / "text_re_press.txt");
        ui.file_requests.clear();
        // The first change shows the word box.
        developer_box_changed(store, ui);
        EXPECT_TRUE(shown("pw_tb"));
        store.set_text("pw_tb", c.word);
        if (c.dialog) {
            // A nullopt answer makes the scripted dialog return as if cancelled.
            if (c.cancel) ui.file_answers.push_back(std::nullopt);
            else choose({dir / "acc.txt"});
        }
        // The second change hides the box and checks the word; it opens the dialog only for the
        // right word.
        developer_box_changed(store, ui);
        EXPECT_FALSE(shown("pw_tb"));
        EXPECT_EQ(ui.file_requests.size(), c.dialog ? 1u : 0u);
        if (c.dialog) {
            EXPECT_EQ(ui.file_requests.back().filter, "txt files (*.txt)|*.txt");
        }
        // `script_used_up` holds only when every queued answer was taken. With the size check
        // above, this shows the dialog opened exactly when an answer was queued. No case shows a
        // message.
        EXPECT_TRUE(ui.script_used_up());
        EXPECT_TRUE(ui.of_kind("message").empty());
        // The converter writes `acc.txt.cap` beside its input and `text_re_press.txt` in the same
        // folder, only when it runs.
        EXPECT_EQ(std::filesystem::exists(dir / "acc.txt.cap"), c.converted);
        if (c.converted) {
            EXPECT_EQ(file_bytes(dir / "text_re_press.txt"), "0.5\t-1\t0.25\t1.5\n0.5\t-1\t0.25\t1.5\n");
        }
    }
}

}  // namespace
}  // namespace zark
