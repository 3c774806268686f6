// The comma- and tab-separated text tools: merging several files into one,
// converting a file's delimiters and cutting a file at a line number. Every
// input is streamed (memory does not grow with the file), and every output is
// written beside its name and renamed over it only when complete, so an
// output that has an input's name replaces it only after it was read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zark {

// What a tool run did: the output complete under its name, or why not.
struct TextToolOutcome {
    bool written = false;
    std::string error;  // the system's reason when an output could not be made or an input read
    // Inputs that could not be read and were left out (merge only).
    std::vector<std::filesystem::path> unreadable;
    std::uint64_t lines = 0;         // lines written (the first output's, for the cut)
    std::uint64_t second_lines = 0;  // lines of the cut's second output
};

// The file's path without its last four characters (the dot and a
// three-letter extension). A file name of four characters or fewer keeps its
// whole name, so the cut never reaches into the folder.
std::string path_without_last(const std::filesystem::path& file, std::size_t characters);

// ---- Merging ----
// "<first without its last four characters>_merged_1.csv" when the first
// path ends in "v", else "..._merged_1.txt".
std::filesystem::path merged_text_name(const std::filesystem::path& first);
// The inputs' lines in list order into `output`; with `omit_headers` the first
// line of every input but the first is left out. A line keeps its own line
// end; an input's last line without one gets one. `progress(i, n)` is called
// before input i (1-based) of n. An input that cannot be read is left out and
// listed; the output is still written from the others.
TextToolOutcome merge_text_files(std::span<const std::filesystem::path> inputs, const std::filesystem::path& output,
                                 bool omit_headers,
                                 const std::function<void(std::size_t, std::size_t)>& progress = {});

// ---- Delimiter conversion ----
// The filter the user chose in the conversion dialog, 1-based.
enum class DelimiterConversion { tab_to_comma = 1, comma_to_tab = 2, semicolon_to_comma = 3 };
// The path with its last three characters replaced by "csv" (tab to comma and
// semicolon to comma) or "txt" (comma to tab). A semicolon file's output thus
// has the input's own name and replaces it once converted.
std::filesystem::path converted_name(const std::filesystem::path& input, DelimiterConversion how);
// Copies `input` byte for byte into `output`, only the delimiter bytes changed.
TextToolOutcome convert_delimiters(const std::filesystem::path& input, const std::filesystem::path& output,
                                   DelimiterConversion how);

// ---- Cut at a line ----
struct CutNames {
    std::filesystem::path first, second;
};
// "..._cut.csv" and "..._cut2.csv" (csv) or "..._cut.txt" and "..._cut2.txt".
CutNames cut_names(const std::filesystem::path& input, bool csv);
// The line number of the cut typed in its box: 5 when the text is no number,
// never below 0.
std::int64_t cut_line_from_text(const std::string& text);
// The first line (the header) begins both outputs; the first then receives
// the next `line` lines, the second every line after them. Each line keeps
// its characters and its own line end. `console` receives "Currently
// processing line --> " with the count at every millionth line.
// `progress(bytes read, file size)` is called every few megabytes.
TextToolOutcome cut_text_file(const std::filesystem::path& input, std::int64_t line, const CutNames& names,
                              const std::function<void(const std::string&)>& console = {},
                              const std::function<void(std::uint64_t, std::uint64_t)>& progress = {});

}  // namespace zark
