// The global rotation correction matrix file (.grm): binary, little-endian,
// no header. int32 N (data points of the recording), int32 K (definitions);
// K triples of int32 angles x, y, z in millionths of a degree (truncated);
// K labels, each an int32 length and its bytes (Latin-1); then N pairs of
// int32: each data point's definition number (0 none) and its Marked Event
// value.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zark {

class ControlStore;
class UiPort;

struct GrmContents {
    std::int32_t points = 0;                       // N
    std::vector<std::array<double, 3>> angles;     // K definitions, degrees
    std::vector<std::string> labels;               // K labels as read (Latin-1 bytes)
    std::vector<std::int32_t> rotation;            // N definition numbers (empty: not read)
    std::vector<std::int32_t> marked_event_value;  // N values
};

// The bytes of a file. Labels are given in UTF-8 and written as Latin-1 (a
// character outside it becomes '?'); `rotation` and `values` hold N entries.
std::vector<std::uint8_t> encode_grm(const std::vector<std::array<double, 3>>& angles,
                                     const std::vector<std::string>& labels, std::span<const float> rotation,
                                     std::span<const std::uint8_t> values);

enum class GrmStatus {
    read,             // definitions read (and the pairs, when N was the expected one)
    no_definitions,   // K of 0 or less
    too_many,         // K above the table's room
    damaged,          // shorter than its counts, a bad length or a bad pair
};
struct GrmRead {
    GrmStatus status = GrmStatus::damaged;
    bool pairs_read = false;  // N equalled the expected count and the pairs were read
    GrmContents contents;
};
// Reads the file's bytes, checking every count against the bytes left before
// anything is taken; the pairs are read only when N equals `expected_points`.
GrmRead decode_grm(std::span<const std::uint8_t> bytes, std::int64_t expected_points);

// The label a definition read from a file gets: " R = " z ", P = " y ", Y = " x,
// each with six decimals.
std::string grm_definition_label(const std::array<double, 3>& angles);

// "Export Global Rotation (correction) Matrix": writes the stored rotations and
// the loaded recording's matrix next to the outputs (asking before replacing a
// file) and advances the output counter.
void export_global_rotation_matrix_actual(ControlStore& c, UiPort& ui);
// "Load Global Rotation matrix": reads a file chosen by the user; its
// definitions replace the list, and its matrix is taken when it belongs to this
// recording. A damaged file changes nothing. Returns true when something was
// loaded (the split is then to be loaded again).
bool load_global_rotation_actual(ControlStore& c, UiPort& ui);
// The same from a given path (without the dialog).
bool load_global_rotation_file(ControlStore& c, UiPort& ui, const std::filesystem::path& path);

}  // namespace zark
