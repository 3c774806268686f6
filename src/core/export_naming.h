// How every writer names its output file (pure naming; the questions and the
// balloon around a file are in platform/export_prompts.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zark {

// The three text boxes that name outputs: the output folder, the partial file
// name and the counter.
struct ExportNaming {
    std::string folder;        // textBox3
    std::string partial_name;  // split_filename
    std::string counter;       // split_counter
};

// A folder typed or stored as a Windows path ("c:\data\run 1") becomes a path
// of this system: backslashes separate folders.
std::filesystem::path folder_path(std::string_view folder_text);

// folder / (partial_name + tag + counter + extension)
std::filesystem::path export_path(const ExportNaming& n, std::string_view tag, std::string_view extension);
// folder / (prefix + partial_name + middle + counter + extension)
std::filesystem::path export_path_prefixed(const ExportNaming& n, std::string_view prefix, std::string_view middle,
                                           std::string_view extension);

// The counter after an export: its value + 1, where a text that is not a whole
// number counts as 50.
std::string next_counter(std::string_view counter);

// The usual question: "Overwrite existing file? " followed by the file name.
std::string overwrite_question(const std::filesystem::path& path);

}  // namespace zark
