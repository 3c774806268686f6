// The global Marked Events file (.gme): the Marked Event of every data point
// of the recording with the nine labels, and its optional text copy (.csv).
//
//   int32 N (data points), int32 label count, per label int32 length + bytes,
//   then N bytes of values 0 to 9.
// An older form starts with an int32 of 0 or less, holds no labels and gives
// N in the next int32.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/export_naming.h"
#include "markers/split_window.h"

namespace zark {

class UiPort;

// Largest label count and label length a file may hold.
inline constexpr std::int32_t kGmeMaxLabels = 64;
inline constexpr std::int32_t kGmeMaxLabelLength = 4096;
// The most bytes a .gme file of a recording of `recording_points` data points
// can hold: the two counts, the longest label list the reader takes, and one
// value per data point. A larger file is larger than the current data file.
constexpr std::uint64_t gme_max_bytes(std::int64_t recording_points) {
    return 4 + 4 + static_cast<std::uint64_t>(kGmeMaxLabels) * (4 + kGmeMaxLabelLength) +
           static_cast<std::uint64_t>(recording_points > 0 ? recording_points : 0);
}

struct GmeContents {
    bool has_labels = false;
    std::vector<std::string> labels;
    std::vector<std::uint8_t> values;
};

std::vector<std::uint8_t> encode_gme(const std::vector<std::string>& labels, std::span<const std::uint8_t> values);

// Reads a .gme image, checking every count and length against the file and
// `recording_points` before anything is used. On failure `error` says why.
struct GmeDecodeResult {
    std::optional<GmeContents> contents;
    std::string error;
};
GmeDecodeResult decode_gme(std::span<const std::uint8_t> bytes, std::int64_t recording_points);

// The text copy: count, labels with the share of each value in per cent, then
// one line per data point.
std::string gme_text_copy(const std::vector<std::string>& labels, std::span<const std::uint8_t> values,
                          std::int64_t total_events);

// "Export Global Marked Events": stores the split, writes
// <folder>/<partial>_global_marked_events_<counter>.gme (asking before
// replacing a file) and, when `text_copy` ("Omit column header labels from
// ASCIII text file") is set, the .csv copy; then the balloon, and the counter
// rises by one. Returns the path written, or nothing.
std::optional<std::filesystem::path> global_marked_events_export_actual(UiPort& ui, const SplitWindow& loaded,
                                                                        ExportNaming& naming, bool stay_on_top,
                                                                        bool text_copy);

// "Load Global Marked Events": asks for a file and loads it.
bool load_global_marked_events_actual(UiPort& ui, const SplitWindow& loaded, bool stay_on_top);
// Loads a .gme file: checks it, asks whether incoming values overwrite marked
// points (Yes) or only fill unmarked ones (No), and refreshes the split. A file
// that cannot be read or does not fit changes nothing and says why.
bool load_global_marked_events_file(UiPort& ui, const SplitWindow& loaded, const std::filesystem::path& path,
                                    bool stay_on_top);

}  // namespace zark
