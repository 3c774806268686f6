// The data multisession: from "Initialise multi file" to "Stop multisession"
// every save adds one summary row to the multisession header file and, unless
// only the header file is kept, its data rows to the multisession master file.
// Both files are written beside their names and take them when the session
// stops, so a session cut short never leaves half a table under the name.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/channel_matrix.h"
#include "export/save_columns.h"
#include "export/text_writer.h"

namespace zark {

class ControlStore;
class UiPort;

// Behaviour flags of the multisession rows: a row's behaviour k is flag k x
// multiplier k. Cleared when the analysis loop starts; nothing sets them yet.
inline std::array<int, 10> behaviour_selected{};

struct MultisessionPaths {
    std::filesystem::path header;  // folder / partial + "_multi_header_" + suffix + ".txt"
    std::filesystem::path master;  // folder / partial + "_multi_master_" + suffix + ".txt"
};
MultisessionPaths multisession_paths(const std::string& folder, const std::string& partial, const std::string& suffix);

// Seconds from point `first` to point `last` of the split: the whole seconds
// (channel 13, one day added when the count went back over midnight) plus the
// milliseconds (channel 40).
double range_duration_seconds(const ChannelMatrix& m, std::int64_t first, std::int64_t last);

// The facts of one save that its summary row reports.
struct MultisessionSummary {
    std::string description;
    std::string file_name;           // the save's text file, without the folder
    std::int64_t pointer = 0;        // counter at the start of the save
    std::int64_t split_first_point = 0;
    std::int64_t first = 0, end = 0;  // range: points first .. end - 1
    std::array<double, 10> behaviours{};
    int pressure_smoothing = 0;
    std::int64_t ground_pressure = 1000;
    double fft_peak = 0;
    // Undersampled saves: the step of the data-resolution bar and the
    // sampling rate the master rows are picked by (step 0: every row).
    int undersample_step = 0;
    double sampling_rate = 0;
};
// The column names of the header file, each followed by a tab, and a line end.
std::string multisession_summary_header(const std::array<std::string, 10>& behaviour_labels);
// One summary row (each field followed by a tab, a line end after the last).
// The white-line statistics are read from their read-outs; an empty range has
// "NA" for its altitudes.
std::string multisession_summary_row(const ChannelMatrix& m, const MultisessionSummary& s);

// The ten behaviour labels and multipliers (text that is not a whole number counts as 0).
std::array<std::string, 10> behaviour_labels(const ControlStore& c);
std::array<double, 10> behaviour_multipliers(const ControlStore& c);

// The master rows of an undersampled save, picked by the clock: a new second
// starts at every point whose milliseconds (channel 40) are 0 and gives a row
// (from step 4 only every (step - 3)-th new second). For steps 1, 2, 3 a row
// is also written every q points after it while fewer than rate / q rows were
// written in the second, q being the rate / 10, 5 or 2 (at least 1), so a
// second gives at most 10, 5 or 2 rows. No row before the first new second.
std::vector<std::int64_t> master_undersampled_points(const ChannelMatrix& m, std::int64_t first, std::int64_t end,
                                                     int step, double sampling_rate);

bool data_multisession_running();

// "Initialise multi file". False when nothing started (No to the overwrite
// question, a session already run, a file that could not be made).
bool initialise_multi_session(UiPort& ui, ControlStore& c);
// "Stop multisession": the files take their names; no further saves.
void stop_multi_session(UiPort& ui, ControlStore& c);

// Called by the save after its own file is complete (or in header-only mode
// instead of it): the summary row, then the master rows under `rules`, each
// raising multi_counter by one. False when a write failed (reported).
bool append_data_multisession_rows(UiPort& ui, const SavePlan& plan, SaveRowSources sources, SaveRowRules rules,
                                   const MultisessionSummary& summary);

// The program ends while a session runs: both files take their names with
// the rows written so far (no message: the window is gone).
void keep_data_multisession_files();
// Ends a session without keeping its files (tests).
void abandon_data_multisession();

inline constexpr const char* kMultisessionHeaderUpdated = "Multi_header file updated with this save";
inline constexpr const char* kMultisessionStopped = "Please click Close. No further saves can be made.";
inline constexpr const char* kMultisessionInitialised = "Multi-session initialised";
inline constexpr const char* kMultisessionCloseHint = "(Stop Multi-session to re-show Close application button)";

}  // namespace zark
