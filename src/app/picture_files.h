// Where the program finds its picture files ("opening_screen3.bmp",
// "capture.bmp", "bookmark_help1.bmp"...): in the working folder, as the
// program has always looked, or else in the "assets" folder below it, where a
// checkout of the project keeps them.
#pragma once

#include <filesystem>
#include <string_view>

namespace zark {

// The first existing place of the picture `name`, looking in `folder` and then
// in `folder`/assets; when neither holds it, `folder`/`name`.
std::filesystem::path picture_file(std::string_view name,
                                   const std::filesystem::path& folder = std::filesystem::current_path());

}  // namespace zark
