// The merge of the own .raw files (layouts in import/raw_reader.h), two at a
// time: a selection of several files is merged into "_merged_1.raw", that
// with the third into "_merged_2.raw" and so on, the last into
// "full_merged.raw".
//
// The output letter follows the inputs: "M" (or "F") when file A is a
// bookmark collection, "U" when both are undersampled, "W" when both are
// named ("V", "G") or merged ("W"), else "S". Each channel array of the output
// holds A's values followed by B's; a "W" output lists its sources (name and
// data points) in data order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "import/raw_reader.h"

namespace zark {

// Most files one selection takes.
inline constexpr std::size_t kMergeFileLimit = 1000;

inline constexpr const char* kMergeMixNote =
    "Please note that only pure RAW files, OR pure bookmark-RAW files\r\ncan be merged, not combinations of the two";

enum class MergeKind { none, plain, undersampled, bookmarks, named };

// The files of a multiple selection that were accepted, with their data points
// (`merge_AOD`) and bookmark counts (`merge_BMI`).
struct MergeSelection {
    MergeKind kind = MergeKind::none;
    bool clash = false;
    std::vector<std::filesystem::path> files;
    std::vector<std::int64_t> points;
    std::vector<std::int64_t> bookmarks;
    std::vector<char> letters;           // each file's type letter
    std::vector<std::string> names;      // the stored source names of a named selection
    std::vector<std::string> console;    // the lines the selection writes to the console
    std::vector<std::string> refused;    // one message per file that is no .raw file, or beyond the limit
};

// Takes `chosen` in order under the clash rules: the first file with a known
// letter sets the kind ("S" plain, "U" undersampled, "M" bookmarks, "V"
// named); a later "S" or "V" clashes unless the kind is named, a later "U" or
// "M" always clashes, other letters never do; from the first clash on, files
// are left out. A file that is no .raw file is left out with its reason.
MergeSelection select_merge_files(std::span<const std::filesystem::path> chosen);

// The output letter of a merge of a and b, or 0 when they cannot be merged
// (`message` says why).
char merged_raw_letter(const RawHeader& a, const RawHeader& b, std::string& message);

// Called with the fraction of the output written.
using MergeProgress = std::function<void(double)>;

// Merges the files a and b into `out` (written beside it and put in place
// when complete). False with `message` when an input cannot be read or
// written, or the two cannot be merged.
bool merge_2_files(const std::filesystem::path& a, const std::filesystem::path& b, const std::filesystem::path& out,
                   std::string& message, const MergeProgress& progress = {});

// The outputs of a multiple merge of n files: base "_merged_" i ".raw" in
// `folder` for i = 1 .. n - 2, and "full_merged.raw" last; with two files only
// base "_merged_1.raw". Empty for fewer than two files.
std::vector<std::filesystem::path> merge_outputs(const std::filesystem::path& folder, const std::string& base,
                                                 std::size_t n);
// The base of a multiple merge: the first file's name without its folder and last four characters.
std::string merge_base_name(const std::filesystem::path& first);

struct MergeStep {
    int step = 0, steps = 0;  // the merge running (from 1) and all of them
    double fraction = 0;      // of this merge's output
};
using MergeStepProgress = std::function<void(const MergeStep&)>;

struct MergeRunResult {
    bool ok = false;
    std::string message;
    std::vector<std::filesystem::path> written;
};

// The whole chain over the selection's files into `outputs` (from
// merge_outputs). Stops at the first merge that fails.
MergeRunResult merge_selection(const MergeSelection& s, std::span<const std::filesystem::path> outputs,
                               const MergeStepProgress& progress = {});

}  // namespace zark
