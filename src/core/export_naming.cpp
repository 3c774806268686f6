/*
 * Builds output file paths from the three naming boxes and advances the counter after an export.
 * The folder text has its backslashes turned into forward slashes before the file name is joined
 * to it.
 */
#include "core/export_naming.h"

#include <algorithm>

#include "core/text_number.h"

namespace zark {

std::filesystem::path folder_path(std::string_view folder_text) {
    std::string s(folder_text);
    std::replace(s.begin(), s.end(), '\\', '/');
    return std::filesystem::path(s);
}

std::filesystem::path export_path(const ExportNaming& n, std::string_view tag, std::string_view extension) {
    std::string name = n.partial_name;
    // Pieces are joined with no separators. For example, partial name "run", tag "_hist", counter
    // "7" and extension ".csv" give "run_hist7.csv" inside the folder.
    name.append(tag).append(n.counter).append(extension);
    return folder_path(n.folder) / name;
}

std::filesystem::path export_path_prefixed(const ExportNaming& n, std::string_view prefix, std::string_view middle,
                                           std::string_view extension) {
    std::string name(prefix);
    name.append(n.partial_name).append(middle).append(n.counter).append(extension);
    return folder_path(n.folder) / name;
}

std::string next_counter(std::string_view counter) {
    const auto v = parse_integer(counter);
    // If the counter text parses as a number, that value is advanced: "12" gives "13". If
    // parse_integer finds no number, the base is 50, so the next counter is "51".
    const std::int64_t base = v ? *v : 50;
    return std::to_string(base + 1);
}

std::string overwrite_question(const std::filesystem::path& path) {
    return "Overwrite existing file? " + path.string();
}

}  // namespace zark
