/*
 * Tries folder/name, then folder/assets/name, each as a regular file. The error_code overload
 * makes a failed check count as absent instead of throwing.
 */
#include "app/picture_files.h"

#include <system_error>

namespace zark {

std::filesystem::path picture_file(std::string_view name, const std::filesystem::path& folder) {
    const std::filesystem::path direct = folder / name;
    std::error_code error;
    if (std::filesystem::is_regular_file(direct, error)) return direct;
    const std::filesystem::path in_assets = folder / "assets" / name;
    if (std::filesystem::is_regular_file(in_assets, error)) return in_assets;
    return direct;
}

}  // namespace zark
