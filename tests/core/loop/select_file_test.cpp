// Choosing the recording: the dialog's filters, the kind of file from its
// extension, cancelling, and files that hold no data points.
#include "import/state.h"
#include "loop_fixture.h"

#include <cstdlib>
#include <fstream>

#include "analyses/state.h"
#include "orientation/state.h"

namespace zark::test {
namespace {

using SelectFile = LoopTest;

TEST_F(SelectFile, DialogOffersTheSeventeenFiltersAtTheChosenIndex) {
    // The chosen index is handed to the dialog as its starting filter, as the request recorded
    // below shows.
    select_data_file_selection = 2;
    // An empty answer stands for the user cancelling the dialog.
    ui.file_answers.push_back(std::nullopt);
    EXPECT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::cancelled);
    ASSERT_EQ(ui.file_requests.size(), 1u);
    const auto& r = ui.file_requests[0];
    EXPECT_EQ(r.filter_index, 2);
    // rfind with position 0 only matches at the start, so this checks that the filter string
    // begins with the .dat and .txt pairs.
    EXPECT_EQ(r.filter.rfind("data files (*.dat)|*.dat|txt files (*.txt)|*.txt|", 0), 0u);
    EXPECT_NE(r.filter.find("|LAS files(*.ldat)|*.ldat|QEV files (*.qev)|*.qev"), std::string::npos);
    EXPECT_EQ(data_file_filters()[7].text, "Goose accx csv file (accx ###.csv)");
}

TEST_F(SelectFile, CancelResetsTheFileKindSilently) {
    // The flags and the presence flag are set away from their start values, so the test can see
    // that cancelling puts them back.
    cap_file = 1;
    col_file = 1;
    heading_or_magnetometry_present = false;
    controls.set_text("select_file_to_convert_button", "File analysed");
    controls.set_enabled("select_file_to_convert_button", false);
    ui.file_answers.push_back(std::nullopt);
    EXPECT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::cancelled);
    EXPECT_TRUE(ui.of_kind("message").empty());
    EXPECT_EQ(cap_file, 0);
    EXPECT_EQ(col_file, 0);
    EXPECT_TRUE(heading_or_magnetometry_present);
    EXPECT_EQ(controls.text("select_file_to_convert_button"), "Select data file");
    EXPECT_TRUE(controls.at("select_file_to_convert_button").enabled);
    // Cancelling leaves the working-directory button disabled; it is enabled only once a file is
    // analysed.
    EXPECT_FALSE(controls.at("set_working_directory_button").enabled);
}

TEST_F(SelectFile, ExtensionSelectsTheKindOfFile) {
    struct Case {
        const char* name;
        int* flag;
    };
    const Case cases[] = {{"a.dat", &finger_acc}, {"a.cap", &cap_file}, {"a.zark", &zark_file},
                          {"a.cat", &cat_file},   {"a.raw", &raw},      {"a.old", &old},
                          {"a.csv", &csv},        {"a.obx", &obx_file}, {"a.qev", &qev_file}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the flags before each case means the sum below counts only what this extension
        // set, so exactly one flag is 1.
        reset_file_type_state(controls);
        EXPECT_TRUE(select_file_kind_by_extension(c.name));
        EXPECT_EQ(*c.flag, 1);
        int set = 0;
        for (const auto& other : cases) set += *other.flag;
        EXPECT_EQ(set, 1);
    }
    reset_file_type_state(controls);
    // A .txt file and a name without an extension pick no kind here.
    EXPECT_FALSE(select_file_kind_by_extension("logger.txt"));
    EXPECT_FALSE(select_file_kind_by_extension("x"));
}

TEST_F(SelectFile, AnalysedRecordingReadyToLoad) {
    RecordFormat f;
    // 1500 points in splits of up to 1000 give two splits, the "2" shown in xfiles.
    const auto path = choose_recording(f, 1500, 1000);
    EXPECT_EQ(controls.text("textBox2"), path.string());
    EXPECT_EQ(controls.text("vl_filename_tb"), "rec.txt");
    EXPECT_EQ(controls.text("save_file_name_tb"), "rec.txt");
    EXPECT_EQ(controls.text("textBox4"), "1500");
    EXPECT_EQ(controls.text("xfiles"), "2");
    EXPECT_EQ(controls.text("select_file_to_convert_button"), "File analysed");
    EXPECT_FALSE(controls.at("select_file_to_convert_button").enabled);
    EXPECT_TRUE(controls.at("set_working_directory_button").enabled);
    EXPECT_TRUE(ui.of_kind("message").empty());
}

// The output folder a recording sets: the desktop folder where the home
// folder has one, else the home folder itself (a save must find it); the
// folder chosen with "Set working directory" is kept past "Load new file".
TEST_F(SelectFile, OutputFolderIsAnExistingDesktopOrHomeAndTheChosenOneIsKept) {
    // HOME points at an empty temporary folder, so it is known whether a Desktop folder exists.
    TempFolder home{"zark_home"};
    const char* old_home = std::getenv("HOME");
    // The old value is copied because setenv can overwrite the string getenv returned.
    const std::string kept_home = old_home ? old_home : "";
    ::setenv("HOME", home.path().c_str(), 1);
    // A folder chosen in another test would override the desktop or home folder, so it is cleared
    // first.
    chosen_working_folder.clear();
    RecordFormat f;

    choose_recording(f, 1500, 1000);
    EXPECT_EQ(controls.text("textBox3"), home.path().string()) << "no desktop folder: the home folder";
    EXPECT_TRUE(std::filesystem::is_directory(controls.text("textBox3")));

    std::filesystem::create_directories(home / "Desktop");
    // The defaults and the start page are reset before the second recording, as "Load new file"
    // would do, so the folder is worked out again and now finds the Desktop.
    reset_defaults();
    controls.reset_to_start();
    choose_recording(f, 1500, 1000);
    EXPECT_EQ(controls.text("textBox3"), (home / "Desktop").string());

    const auto chosen = dir / "results";
    std::filesystem::create_directories(chosen);
    ui.folder_answers.push_back(chosen);
    set_working_directory_actual(ui, controls);
    EXPECT_EQ(controls.text("textBox3"), chosen.string());
    // "Load new file" resets the start page; the next file keeps the folder.
    reset_defaults();
    controls.reset_to_start();
    choose_recording(f, 1500, 1000, "second.txt");
    EXPECT_EQ(controls.text("textBox3"), chosen.string());

    chosen_working_folder.clear();
    // HOME is process-wide, so it is restored, or unset if it was unset, for the tests that
    // follow.
    if (old_home) ::setenv("HOME", kept_home.c_str(), 1);
    else ::unsetenv("HOME");
}

// "not a recording" is shorter than the two header sectors, so the file is refused before any data
// point is read.
TEST_F(SelectFile, FileWithoutDataIsIncompatible) {
    const auto path = dir / "short.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "not a recording";
    }
    FileDialogResult answer;
    answer.paths = {path};
    // The .cap filter index is given to show that it is not what decides the kind of file.
    answer.filter_index = 11;  // the .cap filter; the extension decides the kind
    ui.file_answers.push_back(answer);
    EXPECT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::incompatible);
    const auto shown = ui.of_kind("message");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "The file is too short to be a logger recording: it ends inside its two header sectors.\n"
              "File incompatible with ZARK. Please select a different file");
    // After the refusal the button is enabled again so that another file can be chosen.
    EXPECT_EQ(controls.text("select_file_to_convert_button"), "Select data file");
    EXPECT_TRUE(controls.at("select_file_to_convert_button").enabled);
}

}  // namespace
}  // namespace zark::test
