// The 2D colour scheme's CSV file: one line of integers, colour 0 first, each
// colour as blue, green, red, every integer followed by a comma (so the line
// ends with a comma), no line end and no header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace zark {

class ControlStore;
class UiPort;

// The file's text for `values` (3 per colour).
std::string format_colour_scheme_csv(std::span<const std::int32_t> values);

// Reads the first line's comma-separated fields into `out` in order; a field
// missing or not a whole number gives 0, and a component outside 0 to 255 is
// brought inside. Returns the number of fields that held a number.
std::size_t parse_colour_scheme_csv(std::string_view text, std::span<std::int32_t> out);

// Folder `textBox3`, "colourscheme_2Dgraph_" + `split_filename` + "_data_" +
// `split_counter` + ".csv".
std::filesystem::path colour_scheme_file_path(const ControlStore& c);

// "Save colour scheme": asks before replacing a file, writes it whole or not
// at all ("File creation error. Disk full?" and the reason when it cannot),
// shows the tray balloon and advances `split_counter`. Returns whether the
// file was written.
bool save_colour_scheme_file(UiPort& ui, ControlStore& c, std::span<const std::int32_t> values);

// "Load colour scheme": asks for a file and reads it into `out`. A cancelled
// dialog or a file that cannot be read changes nothing (the latter says why).
// Returns whether a file was read.
bool load_colour_scheme_file(UiPort& ui, std::span<std::int32_t> out);

// The largest file the load reads (339 fields of a few digits each, with room).
inline constexpr std::uint64_t kMaxColourSchemeFileBytes = 1u << 20;

}  // namespace zark
