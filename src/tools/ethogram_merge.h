// Merging machine-learning ethograms: files of 17 header lines, then one
// bookmark per line, "999," start "," stop "," category. The merged file has
// the first file's header and every bookmark of all files sorted by start;
// of bookmarks with the same start the one read last (from the later file,
// or later in its file) is kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zark {

inline constexpr int kEthogramHeaderLines = 17;

struct EthogramEntry {
    std::int64_t start = 0, stop = 0, category = 0;
    friend bool operator==(const EthogramEntry&, const EthogramEntry&) = default;
};

// A bookmark line: four integers, each pair separated by one character (the
// first, the type, is not kept). Nothing may follow the fourth but blanks, a
// comma or the line end. Nothing for any other line.
std::optional<EthogramEntry> parse_ethogram_line(std::string_view line);

// Sorts by start, keeping the read order of equal starts, then keeps of each
// run of equal starts only the last.
void sort_and_keep_last(std::vector<EthogramEntry>& entries);

// "<first path without its last four characters>_merged_ethogram.csv".
std::filesystem::path merged_ethogram_name(const std::filesystem::path& first);

struct EthogramMergeOutcome {
    bool written = false;
    std::string error;  // why the output could not be made
    std::vector<std::filesystem::path> unreadable;  // inputs left out
    std::size_t read = 0;       // bookmarks read from all files
    std::size_t kept = 0;       // bookmarks written
    std::size_t malformed = 0;  // lines after a header that are no bookmark (blank lines not counted)
};

// Merges `inputs` (earliest first) into `output`; `console` receives the
// progress lines.
EthogramMergeOutcome merge_ethograms(std::span<const std::filesystem::path> inputs, const std::filesystem::path& output,
                                     const std::function<void(const std::string&)>& console = {});

}  // namespace zark
