// The recording tools' buttons on the control store: a split chosen, analysed
// and written into three files through the dialogs and questions, a kept file,
// the cut of the recording in textBox2, and a merge of a selection into
// "full_merged.raw" with its questions and messages.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/recording_tools_page.h"
#include "core/control_store.h"
#include "import/raw_reader.h"
#include "support/logger_generator.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "tools/state.h"
#include "ui/control_table.h"

namespace zark {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file in binary. The default-constructed iterator marks the end, and a missing
// file gives an empty vector.
Bytes file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Builds a logger recording with the given structure code and `sectors` sectors. Judging by the
// size checks below, each file has a 1024-byte header followed by 512-byte sectors.
void make_recording(const std::filesystem::path& p, std::string_view code, std::int64_t sectors) {
    test::LoggerFile file;
    file.command(0, "AMTP").command(9, "20");
    file.structure(code);
    file.sectors(test::sector_format(code), sectors, test::steady_time(10, 0, 0, 20));
    file.write(p);
}

// A named .raw file of n points, channel c holding c + 100 f.
void make_raw(const std::filesystem::path& p, int f, std::int32_t n, const std::string& name) {
    // Layout: "RV", the int32 point count, the int32 name length and the name, then n int32 values
    // for each channel in kRawPlainChannels. Channel 59 always holds 2020, channels 10 to 17 and
    // 58 hold 1, and any other channel c holds c + 100 f, so channel 3 of file f = 1 holds 103.
    // Values are written in host byte order.
    std::ofstream out(p, std::ios::binary);
    const auto put = [&](std::int32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    out << "RV";
    put(n);
    put(static_cast<std::int32_t>(name.size()));
    out << name;
    for (int c : kRawPlainChannels)
        for (std::int32_t i = 0; i < n; ++i) put(c == 59 ? 2020 : (c >= 10 && c <= 17) || c == 58 ? 1 : c + 100 * f);
}

class RecordingTools : public ::testing::Test {
protected:
    void SetUp() override { recording_tools_start(c); }
    // merge_multi is a global, so it is reset here to keep one test's merge from leaking into the
    // next.
    void TearDown() override { merge_multi = 0; }
    // Returns false for a button the page does not know. Lines the page prints go into console.
    bool click(std::string_view b) { return recording_tools_click(c, ui, b, [&](std::string_view l) { console.emplace_back(l); }); }
    test::TempFolder dir{"zark_tools"};
    test::ScriptedUi ui;
    ControlStore c{control_table(), polled_controls()};
    std::vector<std::string> console;
};

// At start every panel and the merge progress box are hidden and merge_file_go is disabled. The
// panel buttons open and close their panels, and every button the page lists exists in the store.
TEST_F(RecordingTools, PanelsAndStart) {
    EXPECT_FALSE(c.at("split_vl_files_panel").visible);
    EXPECT_FALSE(c.at("split_current_panel").visible);
    EXPECT_FALSE(c.at("merge_file_go").enabled);
    EXPECT_FALSE(c.at("merge_files_progress_tb").visible);
    ASSERT_TRUE(click("split_vl_files_panel_button"));
    EXPECT_TRUE(c.at("split_vl_files_panel").visible);
    ASSERT_TRUE(click("split_vl_files_panel_close"));
    EXPECT_FALSE(c.at("split_vl_files_panel").visible);
    ASSERT_TRUE(click("split_current_panel_button"));
    EXPECT_TRUE(c.at("split_current_panel").visible);
    EXPECT_FALSE(click("no_such_button"));
    for (std::string_view b : recording_tools_buttons()) EXPECT_TRUE(c.has(b)) << b;
}

// Chosen, analysed, P calculated, written into three files in the chosen folder.
TEST_F(RecordingTools, SplitThroughTheButtons) {
    make_recording(dir / "rec.txt", "ZVR", 20);
    std::filesystem::create_directory(dir / "out");
    // A file already in the output folder, used to check that answering no to the overwrite
    // question leaves it untouched.
    std::filesystem::path existing = dir / "out" / "rec_1.txt";
    std::ofstream(existing) << "keep me";
    ui.file_answers.push_back(FileDialogResult{{dir / "rec.txt"}, 1});
    ASSERT_TRUE(click("split_file_select_file_button"));
    // The 20 sectors analyse to 1080 events, which is 54 per sector.
    EXPECT_EQ(c.text("split_file_original_events_tb"), "1080");
    EXPECT_EQ(c.text("split_file_simple_filename_tb"), "rec");
    EXPECT_EQ(c.text("split_file_select_file_button"), "File analysed");
    c.set_text("split_file_number_of_files_tb", "3");
    ASSERT_TRUE(click("split_file_calculate_events_button"));
    // The value 378 is 7 sectors of 54 events. The file sizes below agree, with 7 + 7 + 6 sectors
    // covering all 20.
    EXPECT_EQ(c.text("split_file_events_per_file_tb"), "378");
    // No output folder yet: nothing is written anywhere.
    ASSERT_TRUE(click("split_file_go_button"));
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text, "Please select the output directory first.");
    // Checks the process's current directory, showing that nothing was written without a chosen
    // folder.
    EXPECT_FALSE(std::filesystem::exists("rec_0.txt"));
    ui.folder_answers.push_back(dir / "out");
    ASSERT_TRUE(click("split_file_set_directory_button"));
    ui.yes_no_answers.push_back(false);  // keep rec_1.txt
    ASSERT_TRUE(click("split_file_go_button"));
    // Every scripted dialog answer was consumed, so the overwrite question was asked exactly once.
    EXPECT_TRUE(ui.script_used_up());
    EXPECT_EQ(std::filesystem::file_size(dir / "out" / "rec_0.txt"), 1024u + 7 * 512);
    EXPECT_EQ(file_bytes(existing), (Bytes{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    const Bytes last = file_bytes(dir / "out" / "rec_2.txt");
    const Bytes original = file_bytes(dir / "rec.txt");
    ASSERT_EQ(last.size(), 1024u + 6 * 512);
    // The third file starts at sector 14 of the original, after the two 7-sector files.
    EXPECT_TRUE(std::equal(last.begin() + 1024, last.end(), original.begin() + 1024 + 14 * 512));
    EXPECT_EQ(c.text("split_file_full_progress"), "100 %");
    EXPECT_EQ(ui.of_kind("balloon").size(), 1u);
    EXPECT_EQ(c.text("split_file_select_file_button"), "Select file to split");
}

TEST_F(RecordingTools, UnknownCodeIsRefusedWithItsMessage) {
    make_recording(dir / "zoi.txt", "ZOI", 3);
    ui.file_answers.push_back(FileDialogResult{{dir / "zoi.txt"}, 1});
    ASSERT_TRUE(click("split_file_select_file_button"));
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text,
              "This file cannot currently be split; only the 40:13:4:4 ratio type of files can be broken down for now");
    ASSERT_TRUE(click("split_file_go_button"));
    // With no file analysed, Go only shows a second message.
    EXPECT_EQ(ui.of_kind("message").size(), 2u);  // nothing analysed to split
}

TEST_F(RecordingTools, CutOfTheRecordingInTextBox2) {
    make_recording(dir / "rec.txt", "ZVR", 10);
    c.set_text("textBox2", (dir / "rec.txt").string());
    c.set_text("cut_file_at_total_event_tb", "0");
    // A cut at event 0 gives a header-only first file and a second file holding all 10 sectors.
    // The outputs append _0.txt and _1.txt to the whole name, ".txt" included.
    ASSERT_TRUE(click("cut_file_at_total_event_button"));
    EXPECT_EQ(std::filesystem::file_size(dir / "rec.txt_0.txt"), 1024u);
    EXPECT_EQ(std::filesystem::file_size(dir / "rec.txt_1.txt"), 1024u + 10 * 512);
    EXPECT_EQ(c.text("split_file_at_sector_progress_bar"), "100 %");
}

// Three named files selected, the folder set, merged into A_merged_1.raw and full_merged.raw.
TEST_F(RecordingTools, MergeOfASelection) {
    make_raw(dir / "A.raw", 0, 3, "a");
    make_raw(dir / "B.raw", 1, 4, "b");
    make_raw(dir / "C.raw", 2, 5, "c");
    std::filesystem::create_directory(dir / "out");
    ui.file_answers.push_back(FileDialogResult{{dir / "A.raw", dir / "B.raw", dir / "C.raw"}, 1});
    ASSERT_TRUE(click("merge_multiple_files_button"));
    // The three files hold 3, 4 and 5 points.
    EXPECT_EQ(c.text("merge_multiple_files_tb"), "3");
    EXPECT_EQ(c.at("merge_multi_filenames").items.size(), 3u);
    EXPECT_NE(std::find(console.begin(), console.end(), "AOD: 4"), console.end());
    ui.folder_answers.push_back(dir / "out");
    ASSERT_TRUE(click("merge_file_set_working_directory_button"));
    // Go is enabled only once an output folder is chosen.
    EXPECT_TRUE(c.at("merge_file_go").enabled);
    ASSERT_TRUE(click("merge_file_go"));
    ASSERT_TRUE(ui.script_used_up());
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "A_merged_1.raw"));
    EXPECT_EQ(c.text("filenameb_tb"), (dir / "B.raw").string());
    EXPECT_EQ(c.text("file_b_events"), "4");
    EXPECT_FALSE(c.checked("merge_file_a_bookmark_raw_cb"));
    RawHeader h;
    std::string message;
    ASSERT_TRUE(read_raw_header(dir / "out" / "full_merged.raw", h, message)) << message;
    // 12 is the sum 3 + 4 + 5, and the source names keep the order of the selection.
    EXPECT_EQ(h.points, 12);
    EXPECT_EQ(h.sources, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_FALSE(ui.of_kind("message").empty());
    EXPECT_EQ(ui.of_kind("message").back().text,
              "Please delete all newly created files in the working directory. Your fully merged file is named " +
                  (dir / "out" / "full_merged.raw").string());
    EXPECT_FALSE(c.at("merge_files_progress_tb").visible);

    // Again: the first output exists; keeping it merges nothing at all.
    ui.yes_no_answers.push_back(false);
    // full_merged.raw is removed so that its absence afterwards shows the kept A_merged_1.raw
    // stopped the whole merge.
    std::filesystem::remove(dir / "out" / "full_merged.raw");
    ASSERT_TRUE(click("merge_file_go"));
    EXPECT_TRUE(ui.script_used_up());
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "full_merged.raw"));

    // Reset empties the selection and disables Go again.
    ASSERT_TRUE(click("merge_files_reset_button"));
    EXPECT_EQ(c.text("merge_multiple_files_tb"), "0");
    EXPECT_FALSE(c.at("merge_file_go").enabled);
    EXPECT_TRUE(c.at("merge_multi_filenames").items.empty());
}

}  // namespace
}  // namespace zark
