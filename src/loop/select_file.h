// Choosing the recording on the start screen: the file dialog with its 17
// filters (or the file's extension) picks the kind of file, the analysis
// counts its data points, and the start screen's buttons and boxes show the
// result. "Set working directory" picks the output folder.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace zark {

class ControlStore;
class UiPort;

// The filters of the file dialog, in order (filter index 1 to 17).
struct DataFileFilter {
    std::string_view text;
    std::string_view pattern;
};
const std::array<DataFileFilter, 17>& data_file_filters();
// The filters as the file dialog takes them: label|pattern|label|pattern...
std::string data_file_filter_string();

enum class SelectOutcome {
    cancelled,     // dialog closed without a file: the file-type state is reset
    analysed,      // a positive data-point count: ready for "Load data"
    empty_file,    // analysed but no logger data (or a motion-capture file)
    incompatible,  // no data points: "File incompatible with ZARK. ..."
    refused,       // the user declined a file that does not look plausible
};
// Every outcome but `analysed` leaves the start page as it was before the
// choice (its boxes, the analysis results, the window title), with the
// file-type state reset and "Load data" disabled. A file that is not taken
// says why in one message box (a declined one in none).

struct SelectResult {
    SelectOutcome outcome = SelectOutcome::cancelled;
    std::string window_title;  // set when a file was taken: the main window shows it
};

// Title of the main window while `short_name` is loaded.
std::string loaded_window_title(std::string_view short_name);

// Sets the file-kind flag that the last three letters of `file_name` select
// ("dat", "cap", "ark", "cat", "raw", "old", "csv", "obx", "qev"); other
// endings leave the logger format. Returns whether a flag was set.
bool select_file_kind_by_extension(std::string_view file_name);

// Clears every file-kind flag, shows the start screen's select button as
// "Select data file" (enabled) and disables "Set working directory" and
// "Load data": the start screen with no file chosen.
void reset_file_type_state(ControlStore& controls);

// "Select data file": the dialog opens with the filter index
// `select_data_file_selection`; the chosen file is analysed (analyse_textfile)
// and the start screen updated.
SelectResult select_data_file_actual(UiPort& ui, ControlStore& controls);

// The output folder a file sets: the folder the user chose with "Set working
// directory" (kept from file to file, also past "Load new file"), else the
// desktop folder inside the home folder where it exists, else the home folder.
std::filesystem::path default_output_folder();

// "Set working directory": a folder dialog; the chosen folder becomes the
// output folder (textBox3).
void set_working_directory_actual(UiPort& ui, ControlStore& controls);

}  // namespace zark
