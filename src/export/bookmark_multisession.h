// The bookmark multisession's header file: one summary row per bookmark, with
// the statistics of the chosen column groups over the bookmark's points.
// Here: the statistics, the header file's column names and its rows'
// statistics cells, and the two files of a running multisession (header and
// master), written beside their names and completed when it stops.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/export_naming.h"

namespace zark {

class UiPort;
class AtomicFile;

// Statistics of a bookmark's values: maximum and minimum (the first point
// holding each), mean (sum / n), median (element n div 2 of the sorted
// values: 3 of 1, 2, 3, 4), standard deviation over n and its square.
struct BmStatistics {
    double max = 0, min = 0, mean = 0, median = 0, sd = 0, variance = 0;
    std::int64_t at_max = 0, at_min = 0;  // index of the first maximum and minimum
};
// Nothing for no values.
std::optional<BmStatistics> bm_statistics(std::span<const double> values);

// The check boxes of "Bookmarks header parameters", in column order.
struct BmHeaderParameters {
    bool max = false, min = false, mean = false, median = false;
    bool sd = false;      // "Standard deviation and Variance": two columns
    bool at_max = false;  // "+ d'point/time/date of max..."
    bool at_min = false;  // "+ d'point/time/date of min..."
};

// The statistics columns of one group, in statistic order.
std::vector<std::string> bm_statistics_headers(const std::string& group, const BmHeaderParameters& p);

// The statistics cells of one group in the order of its headers; `time_of`
// gives the time and date text of a value's index (for the extremes).
std::vector<std::string> bm_statistics_cells(const BmStatistics& s, const BmHeaderParameters& p,
                                             const std::function<std::string(std::int64_t)>& time_of);

// What decides the header file's columns.
struct BmHeaderLayout {
    bool wildboar = false;                          // "Wild-Boar output format"
    std::array<bool, 10> marked_events_present{};   // values 1 to 9 present in the recording
    std::string integral_item;                      // the checked integral item; empty for none
    bool range_column = false;                      // "Bookmark Range"
    std::vector<std::string> statistics_groups;     // the chosen groups, in file order
    BmHeaderParameters parameters;
};
std::vector<std::string> bm_header_file_columns(const BmHeaderLayout& layout);

// A line of either file: each field followed by a tab, then the line end.
std::string bm_line(const std::vector<std::string>& fields);

// The files of a running multisession: <folder>/<partial>_bookmark_multi_header_<counter>.txt
// and, unless only the summaries are written, ..._bookmark_multi_master_<counter>.txt.
class BmMultisessionFiles {
public:
    BmMultisessionFiles();
    ~BmMultisessionFiles();
    // Asks before replacing an existing header file ("Overwrite existing
    // file? " + name); false when refused or a file cannot be made (nothing
    // is then started).
    bool start(UiPort& ui, const ExportNaming& naming, bool summaries_only, bool stay_on_top,
               const std::vector<std::string>& header_columns, const std::vector<std::string>& master_columns);
    bool running() const { return header_ != nullptr; }
    bool append_header_row(const std::vector<std::string>& fields);
    // Master rows count on `multi_counter`.
    bool append_master_row(const std::vector<std::string>& fields);
    std::int64_t multi_counter() const { return counter_; }
    // Completes both files under their names; false when either could not be written.
    bool stop(UiPort& ui);
    // Completes both files without a word (program exit).
    bool close();
    std::filesystem::path header_path() const { return header_path_; }
    std::filesystem::path master_path() const { return master_path_; }

private:
    std::unique_ptr<AtomicFile> header_, master_;
    std::filesystem::path header_path_, master_path_;
    std::int64_t counter_ = 0;
};

}  // namespace zark

namespace zark {

class ControlStore;
struct SavePlan;
struct SaveRowSources;
struct SaveRowRules;
class ChannelMatrix;

// ---- The running bookmark multisession ----
// Caption of the start/stop button in each state.
inline constexpr const char* kBmMultisessionStartCaption = "Initialise BM multisession (text/column)";
inline constexpr const char* kBmMultisessionStopCaption = "Stop BM multisession";

bool bm_multisession_running();
// The page's controls as the session stands: the button's caption, the
// choices locked and the two save buttons enabled while it runs.
void show_bm_multisession_state(ControlStore& c);
// The button: starts the session (header and, unless "Header summaries only",
// master file with their header lines) or, while one runs, stops it and
// completes its files. Returns whether a session runs afterwards.
bool initialise_bm_multisession_actual(UiPort& ui, ControlStore& c);
// Stops a running session, completing both files (nothing when none runs).
void stop_bm_multisession(UiPort& ui, ControlStore& c);
// Closes the files of a running session as they stand (program exit).
void keep_bm_multisession_files();

// The columns of the header file for the page's choices and the save's column plan.
BmHeaderLayout bm_header_layout(const ControlStore& c, const SavePlan& plan);
// The master file's columns: "Counter", "Category", "Bookmark number" (not in
// the Wild-Boar format), then the text writer's columns.
std::vector<std::string> bm_master_columns(bool wildboar, const SavePlan& plan);

// What a save tells the session about the rows it wrote.
struct BmSaveRows {
    std::int64_t split_number = 1;
    std::int64_t bookmark = -1;   // index of the bookmark written (-1: none selected)
    std::string file_name;        // "Filename" box
    std::int64_t ground_pressure = 1000;
};
// One header row for the save's range (rules.first .. rules.end - 1) and, with
// a master file, one master row per point the text writer writes, in the
// columns fixed when the session started. False when nothing runs or a write
// failed (the message is shown).
bool append_bm_multisession_rows(UiPort& ui, const SaveRowSources& src, const SaveRowRules& rules,
                                 const BmSaveRows& what);

}  // namespace zark
