/*
 * Checks the overwrite prompt and the files-created notice through a scripted UI that records
 * everything it shows. A path with no file behind it is allowed without showing anything. An
 * existing file asks once per call, and the scripted yes/no answers decide the result. Each
 * question is wrapped in two recorded entries: the window is taken off top before it and set back
 * to the stay-on-top flag passed in after it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/export_naming.h"
#include "platform/export_prompts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

TEST(ExportPrompts, OverwriteQuestionOnlyForExistingFiles) {
    test::TempFolder folder("zark_export_naming");
    const auto path = folder.path() / "out_1.txt";

    test::ScriptedUi ui;
    EXPECT_TRUE(may_overwrite(ui, path, overwrite_question(path), true));
    EXPECT_TRUE(ui.shown.empty());

    std::ofstream(path) << "x";
    ui.yes_no_answers = {false, true};
    // The answers are used in order. The first call gets No and returns false, and the second gets
    // Yes and returns true, so six entries are recorded for the two calls.
    EXPECT_FALSE(may_overwrite(ui, path, overwrite_question(path), true));
    EXPECT_TRUE(may_overwrite(ui, path, overwrite_question(path), false));
    const auto questions = ui.of_kind("question");
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].text, "Overwrite existing file? " + path.string());
    EXPECT_EQ(questions[0].caption, "Overwrite?");
    EXPECT_EQ(questions[0].icon, MessageIcon::question);
    // Off top while asking, then back to the stay-on-top setting.
    ASSERT_EQ(ui.shown.size(), 6u);
    EXPECT_EQ(ui.shown[0].text, "false");
    EXPECT_EQ(ui.shown[2].text, "true");
    EXPECT_EQ(ui.shown[3].text, "false");
    EXPECT_EQ(ui.shown[5].text, "false");
}

TEST(ExportPrompts, FilesCreatedBalloon) {
    test::ScriptedUi ui;
    announce_files_created(ui);
    const auto b = ui.of_kind("balloon");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "File(s) created");
    EXPECT_EQ(b[0].caption, "3000|If minimised, double click the system tray icon to restore main control panel");
}

}  // namespace
}  // namespace zark
