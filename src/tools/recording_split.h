// The split and cut tools for logger recordings: a recording whose data
// sectors hold a fixed number of points is divided into K recordings, or cut
// at a sector number into two. Every part keeps the two header sectors (the
// command sector and the header sector), so it opens like the original.
//
// The analysis here has its own state and never touches the loaded
// recording's: the tool may run while another recording is open.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zark {

inline constexpr int kSplitSectorBytes = 512;
inline constexpr int kSplitHeaderBytes = 2 * kSplitSectorBytes;
// Byte of the header copy (byte 448 of the header sector) that marks a cut recording.
inline constexpr int kSplitCutMarkByte = kSplitSectorBytes + 448;
// The structure code sits at bytes 494-496 of the header sector.
inline constexpr int kSplitCodeByte = kSplitSectorBytes + 494;

inline constexpr const char* kSplitUnknownCode =
    "This file cannot currently be split; only the 40:13:4:4 ratio type of files can be broken down for now";

enum class SplitAnalysisOutcome { analysed, unable_to_open, too_short, not_splittable, dud_file };

struct SplitAnalysis {
    SplitAnalysisOutcome outcome = SplitAnalysisOutcome::unable_to_open;
    std::string message;            // why it was not analysed
    std::string code;               // structure code
    int points_per_sector = 0;      // ZVR, ZVO 54; ZJO 52; ZBO 38
    bool acc_mag_32gb = false;      // ZBO
    std::int64_t sectors = 0;       // data sectors from sector 2 on carrying the recording's markers
    std::int64_t points = 0;        // points_per_sector x sectors
    std::vector<std::string> day_lines;  // "Day counter [...] : d" where the hour falls back
    std::array<std::uint8_t, kSplitHeaderBytes> head{};  // the two header sectors
};

// Called with the running sector count every 50,001 sectors.
using SplitCountReport = std::function<void(std::int64_t sectors)>;

// Analyses the recording `file` for the split tool.
SplitAnalysis split_file_analyse_textfile(const std::filesystem::path& file, const SplitCountReport& running = {});

// K typed in the box: 1 when it is not a whole number of at least 1.
std::int64_t split_file_count(std::string_view k_text);
// P: the data points / K, rounded up to a multiple of the points per sector
// (never below one sector).
std::int64_t split_points_per_file(std::int64_t points, std::int64_t k, int points_per_sector);

// One file the split or the cut writes: the header bytes, then `sectors` data
// sectors from data sector `first_sector` (counted from 0 after the header
// sectors; -1 sectors: to the end of the recording).
struct SplitPart {
    std::filesystem::path file;
    std::int64_t first_sector = 0;
    std::int64_t sectors = 0;
    bool skip = false;  // the user kept an existing file: nothing is written for it
};

// The parts of a split into K files in `folder`, named simple_name "_" i ".txt":
// each of P points, the last what is left. When K asks for more files than the
// recording fills, only the files that get data are planned.
std::vector<SplitPart> plan_split(const SplitAnalysis& a, std::int64_t k, const std::filesystem::path& folder,
                                  const std::string& simple_name);
// The two parts of a cut of `recording` at sector S: its full path followed by
// "_0.txt" (the S sectors after the headers) and "_1.txt" (the rest).
std::vector<SplitPart> plan_cut(const std::filesystem::path& recording, std::int64_t s);
// S typed in the box: 0 when it is not a whole number of at least 0.
std::int64_t cut_sector_value(std::string_view s_text);

struct SplitProgress {
    int file = 0, files = 0;     // the part being written (from 0) and all parts
    double file_fraction = 0;    // of the current part's sectors
    double whole_fraction = 0;   // of all parts' sectors
    std::int64_t sectors_read = 0;  // since the start of the run
};
using SplitProgressReport = std::function<void(const SplitProgress&)>;

struct SplitRunResult {
    bool ok = false;
    std::string message;                          // why it stopped
    std::vector<std::filesystem::path> written;   // complete files, in order
    std::vector<std::int64_t> sectors_written;    // data sectors of each
};

// Writes `parts` from `recording`: each the header bytes `head`, then its
// sectors (only whole sectors actually read). Each file is written beside
// its name and put in place when complete. Progress every 5000 sectors and
// at the end of each part.
SplitRunResult write_split_parts(const std::filesystem::path& recording,
                                 std::span<const std::uint8_t, kSplitHeaderBytes> head, std::span<const SplitPart> parts,
                                 const SplitProgressReport& progress = {});

// The header bytes a split writes: the recording's, with "C" at the cut mark when K > 1.
std::array<std::uint8_t, kSplitHeaderBytes> split_head(const SplitAnalysis& a, std::int64_t files);

// The first 1024 bytes of `recording` for the cut; false with `message` when
// it cannot be read or is shorter.
bool read_split_head(const std::filesystem::path& recording, std::array<std::uint8_t, kSplitHeaderBytes>& head,
                     std::string& message);

}  // namespace zark
