// The bitwise channel of the whole recording: a 16-bit word of independent
// flags ("layers" 1 to 16, bit k - 1 is layer k) per data point. The loaded
// split holds its words in channel 161; the whole recording's words are the
// per-load array `global_bitwise_matrix`, handed to these operations as a span.
// Layers 1 to c of a recording with c embedded analogue layers come from the
// recording itself and are protected from the operations below.
//
// .gbw, little-endian: int32 N (data points), then N bytes, the low byte
// (layers 1 to 8) of each data point's word.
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

// Channel 161 of the loaded split -> whole-recording words, and back.
void store_split_bitwise(const SplitWindow& loaded, std::span<std::int16_t> whole);
void refresh_split_bitwise(const SplitWindow& loaded, std::span<const std::int16_t> whole);

std::vector<std::uint8_t> encode_gbw(std::span<const std::int16_t> whole);

// Reads a .gbw image: N must be above 0, at most `recording_points`, and
// followed by exactly N bytes.
struct GbwDecodeResult {
    std::vector<std::uint8_t> values;  // the N low bytes when read
    std::string error;
    bool larger_than_recording = false;
};
GbwDecodeResult decode_gbw(std::span<const std::uint8_t> bytes, std::int64_t recording_points);

inline constexpr const char* kBitwiseTooLargeMessage = "Bitwise file larger than the current data file";

// "Export Global Bitwise channel data": stores the split and writes
// <folder>/<partial>_global_bitwise_events_<counter>.gbw (asking before
// replacing a file); the counter rises by one. Layers 9 to 16 have no place
// in the file: when any is set the user is told they are not kept. Returns
// the path written.
std::optional<std::filesystem::path> export_global_bitwise_actual(UiPort& ui, const SplitWindow& loaded,
                                                                  std::span<std::int16_t> whole, ExportNaming& naming,
                                                                  bool stay_on_top);

// "Load Global Bitwise matrix": asks for a file and loads it.
bool load_global_bitwise_actual(UiPort& ui, const SplitWindow& loaded, std::span<std::int16_t> whole,
                                int embedded_layers);
// Loads a .gbw file into the first N words: without embedded layers each word
// becomes its byte; with c embedded layers only layers 1 to c come from the
// byte. A file that cannot be read, holds no points or is larger than the
// recording changes nothing and says why.
bool load_global_bitwise_file(UiPort& ui, const SplitWindow& loaded, std::span<std::int16_t> whole,
                              int embedded_layers, const std::filesystem::path& path);

// The boxes of "Copy Marked Events to Bitwise Ch" and "Clear bit 1-16".
struct BitwiseBoxes {
    std::string bitwise_send_val_tb = "1";       // target layer, 1 to 16
    std::string bitwise_marked_event_tb = "1";   // Marked Event value, 1 to 16
    bool bitwise_send_merge_cb = false;          // "Merge?"
    std::string bitwise_clear_bit_tb = "1";      // layer to clear, 1 to 16
};

// "Copy Marked Events to Bitwise Ch": layer L becomes 1 where the Marked Event
// equals V; without "Merge?" it becomes 0 elsewhere, with it stays as it was.
// Refused with its message when L is an embedded layer. Both boxes are
// rewritten with the values used. False when refused.
bool bitwise_send_me_button_actual(UiPort& ui, const SplitWindow& loaded, std::span<std::int16_t> whole,
                                   int embedded_layers, BitwiseBoxes& boxes);
inline constexpr const char* kBitwiseClearRefusedMessage =
    "Bitwise bit out of range (1 - 16) or trying to clear embedded bitwise data layers";
// "Clear bit 1-16": clears layer L in every word. A box that does not parse,
// lies outside 1 to 16 or names an embedded layer is reset to "1" and the
// range message shown. False when refused.
bool bitwise_clear_bit_button_Click(UiPort& ui, const SplitWindow& loaded, std::span<std::int16_t> whole,
                                    int embedded_layers, BitwiseBoxes& boxes);

}  // namespace zark
