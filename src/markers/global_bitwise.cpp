/*
 * Moves the whole recording's 16-bit bitwise words between the loaded split's channel 161 and the
 * per-load span, writes and reads their low bytes as .gbw files, and sets or clears single layers.
 * Each editing operation first stores the split into the span, changes the span, then refreshes
 * the split from it and announces the bitwise group so the trace is rebuilt and redrawn. Overlap
 * limits both copies to split points that fall inside the span. The send and clear operations
 * refuse embedded layers.
 */
#include "markers/global_bitwise.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/binary_io.h"
#include "core/channel_catalogue.h"
#include "core/notifications.h"
#include "core/state.h"
#include "core/text_number.h"
#include "import/state.h"
#include "markers/marked_events.h"
#include "markers/pending_hooks.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// The number of layers, one per bit of the 16-bit word.
constexpr int kLayers = 16;

// The split's points that lie inside the whole-recording array.
struct Overlap {
    std::int64_t from = 0, to = 0;  // split offsets
};
// Gives split offsets [from, to) whose whole-recording index first_point + i lies in the span,
// with points limited to what graph_data holds; e.g. first_point -3, 10 points, span size 5 gives
// from 3 and to clamp(8, 3, 10) = 8, i.e. whole indices 0 to 4.
Overlap overlap(const SplitWindow& w, std::size_t whole_size) {
    const std::int64_t points = std::min(w.points, graph_data.points());
    const std::int64_t from = std::clamp<std::int64_t>(-w.first_point, 0, points);
    // Clamping to at least `from` keeps to >= from, so an empty overlap gives to == from and the
    // callers return early.
    const std::int64_t to = std::clamp<std::int64_t>(static_cast<std::int64_t>(whole_size) - w.first_point, from, points);
    return {from, to};
}

// The bitwise trace is built again from channel 161 and drawn.
void bitwise_changed() {
    notifications().announce({Notice::group_channels_changed, static_cast<int>(ChannelGroup::bitwise)});
    request_marker_redraw();
}

// A layer box: 1 to 16, anything else "1"; rewritten with the value used.
int layer_box(std::string& text) {
    // An unparsable or out-of-range text such as "abc" or "17" becomes layer 1, and the box then
    // reads "1".
    const auto v = parse_integer(text);
    const int layer = (v && *v >= 1 && *v <= kLayers) ? static_cast<int>(*v) : 1;
    text = std::to_string(layer);
    return layer;
}

}  // namespace

void store_split_bitwise(const SplitWindow& w, std::span<std::int16_t> whole) {
    const Overlap o = overlap(w, whole.size());
    // An unwritten channel 161 leaves the whole-recording words as they were.
    if (o.to <= o.from || !graph_data.row_written(ch::bitwise)) return;
    const std::int32_t* row = std::as_const(graph_data).row(ch::bitwise);
    for (std::int64_t i = o.from; i < o.to; ++i)
        whole[static_cast<std::size_t>(w.first_point + i)] = static_cast<std::int16_t>(static_cast<std::uint16_t>(row[i]));
}

void refresh_split_bitwise(const SplitWindow& w, std::span<const std::int16_t> whole) {
    const Overlap o = overlap(w, whole.size());
    if (o.to <= o.from) return;
    std::int32_t* row = graph_data.row(ch::bitwise);
    if (!row) return;
    for (std::int64_t i = o.from; i < o.to; ++i)
        row[i] = static_cast<std::uint16_t>(whole[static_cast<std::size_t>(w.first_point + i)]);
}

std::vector<std::uint8_t> encode_gbw(std::span<const std::int16_t> whole) {
    ByteWriter w;
    w.i32(static_cast<std::int32_t>(whole.size()));
    // Four bytes for the count plus one byte per word.
    w.bytes().reserve(4 + whole.size());
    // Only the low byte is written, so 0x0312 becomes 0x12.
    for (std::int16_t v : whole) w.u8(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) & 0xFF));
    return std::move(w.bytes());
}

GbwDecodeResult decode_gbw(std::span<const std::uint8_t> bytes, std::int64_t recording_points) {
    GbwDecodeResult r;
    ByteReader in(bytes);
    const std::int32_t n = in.i32();
    if (!in.ok()) {
        r.error = "Bitwise file is too short to hold its data point count";
        return r;
    }
    if (n <= 0) {
        r.error = "Bitwise file holds no data points (count " + std::to_string(n) + ")";
        return r;
    }
    // The count is checked against the recording before the length, so an oversized count is
    // flagged as larger than the recording even when the byte length is also wrong.
    if (n > recording_points) {
        r.error = kBitwiseTooLargeMessage;
        r.larger_than_recording = true;
        return r;
    }
    // Short or trailing data is refused; the count must match the rest of the image exactly.
    if (in.remaining() != static_cast<std::size_t>(n)) {
        r.error = "Bitwise file holds " + std::to_string(in.remaining()) + " bytes after its count where " +
                  std::to_string(n) + " values are expected";
        return r;
    }
    const auto values = in.bytes(static_cast<std::size_t>(n));
    r.values.assign(values.begin(), values.end());
    return r;
}

std::optional<std::filesystem::path> export_global_bitwise_actual(UiPort& ui, const SplitWindow& w,
                                                                  std::span<std::int16_t> whole, ExportNaming& naming,
                                                                  bool stay_on_top) {
    store_split_bitwise(w, whole);
    const std::filesystem::path path = export_path(naming, "_global_bitwise_events_", ".gbw");
    if (!may_overwrite(ui, path, "Overwrite existing global bitwise events file? " + path.string(), stay_on_top))
        return std::nullopt;
    std::string why;
    if (!write_file(path, encode_gbw(whole), &why)) {
        ui.show_message(file_creation_error(why), "", MessageIcon::error);
        return std::nullopt;
    }
    // The file holds one byte per point: what layers 9 to 16 hold is not kept.
    if (std::any_of(whole.begin(), whole.end(), [](std::int16_t v) { return (static_cast<std::uint16_t>(v) & 0xFF00) != 0; }))
        ui.show_message("Bitwise layers 9 to 16 are not kept in a .gbw file: only layers 1 to 8 were saved", "",
                        MessageIcon::warning);
    announce_files_created(ui);
    // The counter advances only after a successful write, so a refused overwrite or a failed write
    // reuses the same name next time.
    naming.counter = next_counter(naming.counter);
    return path;
}

bool load_global_bitwise_actual(UiPort& ui, const SplitWindow& w, std::span<std::int16_t> whole, int embedded_layers) {
    FileDialogRequest request;
    request.title = "Load Global Bitwise matrix";
    request.filter = "Global Bitwise Events files (*.gbw)|*.gbw";
    // Starts the dialog in the home folder when HOME is set.
    if (const char* home = std::getenv("HOME")) request.initial_folder = home;
    const auto chosen = ui.open_file(request);
    // A cancelled dialog changes nothing.
    if (!chosen || chosen->paths.empty()) return false;
    return load_global_bitwise_file(ui, w, whole, embedded_layers, chosen->paths.front());
}

bool load_global_bitwise_file(UiPort& ui, const SplitWindow& w, std::span<std::int16_t> whole, int embedded_layers,
                              const std::filesystem::path& path) {
    // Capping by the span size keeps N, and with it the loop below, within `whole`.
    const std::int64_t recording = std::min<std::int64_t>(w.total_events, static_cast<std::int64_t>(whole.size()));
    // Reads at most the count's four bytes plus one byte per point; anything longer is reported as
    // too large.
    const FileBytes file = read_file(path, 4 + static_cast<std::uint64_t>(std::max<std::int64_t>(recording, 0)));
    if (file.status == FileReadStatus::too_large) {
        // Past the most a file of this recording can hold: its count must be too.
        ui.show_message(kBitwiseTooLargeMessage);
        return false;
    }
    if (!file) {
        ui.show_message("Bitwise file could not be read: " + path.string() + "\n" + file.error, "", MessageIcon::error);
        return false;
    }
    const GbwDecodeResult r = decode_gbw(file.bytes, recording);
    if (!r.error.empty()) {
        // The too-large case is shown without an icon, every other decode error as an error.
        ui.show_message(r.error, "", r.larger_than_recording ? MessageIcon::none : MessageIcon::error);
        return false;
    }
    // The split's own edits go into the array first, so the refresh below
    // cannot lose them.
    store_split_bitwise(w, whole);
    const int c = std::clamp(embedded_layers, 0, kLayers);
    // With c = 3 the mask is 0b111 and only layers 1 to 3 take the file's bits; with c = 0 or 16
    // it is 0xFFFF and the word becomes the zero-extended byte, clearing layers 9 to 16.
    const auto from_file = static_cast<std::uint16_t>(c > 0 ? (1u << c) - 1u : 0xFFFFu);
    // Words past the file's N keep their values.
    for (std::size_t i = 0; i < r.values.size(); ++i) {
        const auto old = static_cast<std::uint16_t>(whole[i]);
        whole[i] = static_cast<std::int16_t>((old & ~from_file) | (r.values[i] & from_file));
    }
    refresh_split_bitwise(w, whole);
    bitwise_changed();
    return true;
}

bool bitwise_send_me_button_actual(UiPort& ui, const SplitWindow& w, std::span<std::int16_t> whole, int embedded_layers,
                                   BitwiseBoxes& boxes) {
    const int layer = layer_box(boxes.bitwise_send_val_tb);
    const int value = layer_box(boxes.bitwise_marked_event_tb);
    // The boxes have already been rewritten with the values used when this refusal is shown.
    if (layer <= embedded_layers) {
        ui.show_message("Cannot transfer Marked Events over the top of embedded Bitwise data layers (layers 1 - " +
                        std::to_string(embedded_layers) + ")");
        return false;
    }
    store_split_bitwise(w, whole);
    // Marked Events are also stored from the split so the comparison below sees its current edits.
    store_split_marked_events(w);
    // Layer 3 gives bit value 4.
    const auto bit = static_cast<std::uint16_t>(1u << (layer - 1));
    marker_console("Where it's going: " + std::to_string(bit));
    // Walks only the points both arrays hold.
    const std::int64_t points = std::min<std::int64_t>(static_cast<std::int64_t>(whole.size()), marked_events_global.size());
    for (std::int64_t p = 0; p < points; ++p) {
        auto word = static_cast<std::uint16_t>(whole[static_cast<std::size_t>(p)]);
        if (marked_events_global.get(p) == value)
            word |= bit;
        else if (!boxes.bitwise_send_merge_cb)
            word &= static_cast<std::uint16_t>(~bit);
        whole[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(word);
    }
    refresh_split_bitwise(w, whole);
    bitwise_changed();
    return true;
}

bool bitwise_clear_bit_button_Click(UiPort& ui, const SplitWindow& w, std::span<std::int16_t> whole, int embedded_layers,
                                    BitwiseBoxes& boxes) {
    const auto v = parse_integer(boxes.bitwise_clear_bit_tb);
    // Refuses a box that does not parse, lies outside 1 to 16, or names a layer at or below the
    // embedded count.
    const bool ok = v && *v >= 1 && *v <= kLayers && *v > embedded_layers;
    if (!ok) {
        boxes.bitwise_clear_bit_tb = "1";
        ui.show_message(kBitwiseClearRefusedMessage);
        // The trace is announced and redrawn even when the clear is refused.
        bitwise_changed();
        return false;
    }
    // The split's own edits go into the array first, so the refresh below
    // cannot lose them.
    store_split_bitwise(w, whole);
    // Layer 5 gives the mask ~0x10, so every other bit of each word is kept.
    const auto keep = static_cast<std::uint16_t>(~(1u << (*v - 1)));
    for (std::int16_t& word : whole) word = static_cast<std::int16_t>(static_cast<std::uint16_t>(word) & keep);
    refresh_split_bitwise(w, whole);
    bitwise_changed();
    return true;
}

}  // namespace zark
