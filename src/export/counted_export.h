// The common end of an export that names its file with the split counter:
// the text written whole (temporary file, then renamed), a failure reported,
// the tray balloon, and the counter stepped on for the next file.
#pragma once

#include <filesystem>
#include <string_view>

namespace zark {

class ControlStore;
class UiPort;

// Writes `text` to `path`. On failure shows "File creation error. Disk
// full?" with the reason and returns false; on success announces the file and
// advances "split_counter".
bool write_counted_export(UiPort& ui, ControlStore& c, const std::filesystem::path& path, std::string_view text);

}  // namespace zark
