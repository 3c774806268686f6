// The resolution template "resolution.ini" in the per-user settings folder:
// five lines, each a decimal number: main graphs window width and height, the
// second window's width and height, and 1 when the console box is ticked.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/ui_port.h"

namespace zark {

class ControlStore;

inline constexpr const char* kResolutionFileName = "resolution.ini";

// The most bytes a template may hold. Its five values need at most 65 bytes
// (11 characters for "-1000000000", the widest value read, and CR LF each),
// but a hand-edited file may carry spaces or a note after them; anything past
// 4 KiB is not a template.
inline constexpr std::uint64_t kResolutionMaxBytes = 4096;

// The five values of the template; a missing file, or one that is not a
// regular file of at most kResolutionMaxBytes, gives nullopt (no template).
// Lines that are missing or do not hold a whole number count as 0; LF and
// CRLF line ends are both read.
std::optional<std::array<int, 5>> read_resolution_template(const std::filesystem::path& file);

// Reads the template from `folder` into the four resolution boxes (width_textbox,
// height_textbox, main_form_max_width_tb, main_form_max_height_tb) when its
// width is above 0 and every size is above 0, capping widths at `max_width`
// and heights at `max_height`, and ticks `debug_console` when the fifth value
// is above 0 (clears it otherwise, also when the file is missing).
// Sets check_for_resolution_file_found.
void check_for_resolution_file(ControlStore& controls, const std::filesystem::path& folder, int max_width,
                               int max_height);

// "Store as default resolution": writes the four boxes and the console flag.
// When a box does not hold a whole number above 0 nothing is written, the user
// is told, and the result is false.
bool save_resolution_template(ControlStore& controls, const std::filesystem::path& folder, UiPort& ui);

}  // namespace zark
