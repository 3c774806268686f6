// The cascade's structure file from the cascade instance's menu: its name,
// the question before a file is replaced (No writes nothing), the counter and
// the balloon; the import through the file dialog, and a file that cannot be
// taken (short, a folder, cancelled) leaving the structure as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/control_store.h"
#include "export/cascade_structure_file.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"
#include "vis/behavioural_cascade.h"

namespace zark {
namespace {

using test::ScriptedUi;
using test::TempFolder;

std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds a cascade of one root with a single cherry; one painted cell and one line cell are set
// away from zero, so a round trip that lost or shifted cells would no longer compare equal to a
// fresh call.
BehaviouralCascade two_nodes() {
    BehaviouralCascade bc;
    bc.behavioural_cascade_roots = {1};
    bc.behav_cascade_first_layer = {true};
    bc.behaviour_cascade_addresses = {{1, 3}};
    bc.bc_rung_layer = {{1, 2}};
    bc.bc_spheres_per_rung = {{1, 1}};
    bc.bc_rung_spheres = {{1, 0}};
    bc.bc_rung_stack = {{1}};
    Behavioural_Cascade_Cherry r;
    r.source_type = 4;
    r.address = 3;
    r.origin_address = 1;
    r.parent_address = 1;
    r.bins_x = 30;
    r.painted_cells.assign(kCherryPaintedCells, 0);
    r.painted_cells[12345] = 1;
    r.line_cells[299] = true;
    bc.cherry_struct = {r};
    bc.number_cherrys_created = 1;
    return bc;
}

// Each test starts from the main store reset, with the output folder pointed at a temporary
// folder. The file name is built from "rec" and the counter "abc", which gives the
// `_rec_data_abc.csv` suffix the tests expect.
class StructureFile : public ::testing::Test {
protected:
    void SetUp() override {
        controls.reset_to_start();
        controls.set_text("textBox3", folder.path().string());
        controls.set_text("split_filename", "rec");
        controls.set_text("split_counter", "abc");
        behavioural_cascade = two_nodes();
    }
    // The cascade is global state, so it is cleared after each test and does not leak into later
    // ones.
    void TearDown() override { behavioural_cascade = BehaviouralCascade{}; }
    // Queues one file dialog answer that picks `p`; an import consumes it when it opens its
    // dialog.
    void choose(const std::filesystem::path& p) {
        FileDialogResult r;
        r.paths = {p};
        ui.file_answers.push_back(r);
    }
    // A reference to the shared main store, not a copy, so the export reads and updates the same
    // controls the tests check.
    ControlStore& controls = main_controls();
    ScriptedUi ui;
    TempFolder folder{"zark_cascade_structure"};
};

TEST_F(StructureFile, ExportedAndImportedBack) {
    ASSERT_TRUE(export_bh_structure_data_new_vis(ui, controls, 0));
    const auto file = folder / "behavioural_cascade_structure_rec_data_abc.csv";
    EXPECT_EQ(read_text(file), format_bh_structure(two_nodes()));
    EXPECT_EQ(controls.text("split_counter"), "51") << "a counter that is no number counts as 50";
    ASSERT_EQ(ui.of_kind("balloon").size(), 1U);
    EXPECT_EQ(ui.of_kind("balloon")[0].text, "File(s) created");

    // The structure is emptied first, so equality afterwards can only come from the file just
    // read.
    behavioural_cascade = BehaviouralCascade{};
    choose(file);
    ASSERT_TRUE(import_bh_structure_data_new_vis(ui, 0));
    EXPECT_EQ(behavioural_cascade, two_nodes());
    EXPECT_TRUE(ui.of_kind("message").empty());
}

TEST_F(StructureFile, ARefusedOverwriteWritesNothing) {
    const auto file = folder / "behavioural_cascade_structure_rec_data_abc.csv";
    std::ofstream(file) << "keep me";
    // Answers No to the overwrite question; the file keeps its text and the counter stays "abc".
    ui.yes_no_answers.push_back(false);
    EXPECT_FALSE(export_bh_structure_data_new_vis(ui, controls, 0));
    EXPECT_EQ(read_text(file), "keep me");
    EXPECT_EQ(controls.text("split_counter"), "abc");
    ASSERT_EQ(ui.of_kind("question").size(), 1U);
    EXPECT_EQ(ui.of_kind("question")[0].text, "Overwrite existing node pattern file? (" + file.string() + ", csv)");
    EXPECT_EQ(ui.of_kind("question")[0].caption, "Overwrite?");
}

TEST_F(StructureFile, WhatCannotBeTakenLeavesTheStructure) {
    const auto short_file = folder / "short.csv";
    // The first 5000 characters of a valid file make one that ends early.
    std::ofstream(short_file) << format_bh_structure(two_nodes()).substr(0, 5000);
    // A folder with a .csv name is offered in place of a file.
    std::filesystem::create_directory(folder / "a_folder.csv");
    struct Case {
        const char* why;
        std::filesystem::path file;  // empty: the dialog is cancelled
        bool message;
    };
    for (const Case& k : {Case{"ends early", short_file, true}, Case{"a folder", folder / "a_folder.csv", true},
                          Case{"missing", folder / "none.csv", true}, Case{"cancelled", {}, false}}) {
        SCOPED_TRACE(k.why);
        // Clearing what was shown lets each case count its own messages.
        ui.shown.clear();
        if (k.file.empty()) {
            // An empty answer stands for a cancelled dialog, which gives no message.
            ui.file_answers.push_back(std::nullopt);
        } else {
            choose(k.file);
        }
        EXPECT_FALSE(import_bh_structure_data_new_vis(ui, 0));
        // The cascade from `SetUp` must survive every failed import unchanged.
        EXPECT_EQ(behavioural_cascade, two_nodes());
        EXPECT_EQ(ui.of_kind("message").size(), k.message ? 1U : 0U);
    }
}

}  // namespace
}  // namespace zark
