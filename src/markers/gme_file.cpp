/*
 * Reads and writes the global Marked Events file, whose layout the header gives, plus an optional
 * per-point text copy. encode_gme and decode_gme convert between that byte image and a label list
 * with one value per data point. The export path first stores the loaded split's channel into
 * marked_events_global so that the file holds the split's latest edits. The load path checks the
 * whole file before it changes anything, then replaces the labels and merges the values into the
 * same array. It then refreshes the split's channel from that array.
 */
#include "markers/gme_file.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/export_prompts.h"
#include "core/binary_io.h"
#include "import/state.h"
#include "markers/marked_events.h"
#include "markers/pending_hooks.h"
#include "markers/state.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

constexpr int kLabelCount = 9;

// The nine labels written to a file: the first nine, "ME-v" where missing.
std::vector<std::string> nine_labels(const std::vector<std::string>& labels) {
    std::vector<std::string> out;
    for (int v = 1; v <= kLabelCount; ++v)
        out.push_back(v <= static_cast<int>(labels.size()) ? labels[v - 1] : "ME-" + std::to_string(v));
    return out;
}

}  // namespace

// The leading N is values.size() and the label count is always nine. For example, three values
// with the labels "ME-1" to "ME-9" give 4 + 4 + 9 × (4 + 4) + 3 = 83 bytes.
std::vector<std::uint8_t> encode_gme(const std::vector<std::string>& labels, std::span<const std::uint8_t> values) {
    ByteWriter w;
    w.i32(static_cast<std::int32_t>(values.size()));
    w.i32(kLabelCount);
    for (const std::string& l : nine_labels(labels)) {
        w.i32(static_cast<std::int32_t>(l.size()));
        w.text(l);
    }
    // The values go in raw, one byte per data point, straight after the last label, with no length
    // of their own because N already leads the image.
    w.bytes().insert(w.bytes().end(), values.begin(), values.end());
    return std::move(w.bytes());
}

GmeDecodeResult decode_gme(std::span<const std::uint8_t> bytes, std::int64_t recording_points) {
    GmeDecodeResult r;
    ByteReader in(bytes);
    GmeContents c;
    // The sign of this first int32 chooses the form. A positive value is N in the labelled form,
    // while zero or less marks the older form, whose N follows in the next int32.
    std::int32_t n = in.i32();
    if (!in.ok()) {
        r.error = "Marked events file is too short to hold its data point count";
        return r;
    }
    if (n > 0) {
        c.has_labels = true;
        const std::int32_t count = in.i32();
        // The count does not have to be nine. Any count from 0 to kGmeMaxLabels is accepted, and
        // the loader later pads a short list to nine.
        if (!in.ok() || count < 0 || count > kGmeMaxLabels) {
            r.error = "Marked events file has an unreadable label count";
            return r;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t length = in.i32();
            // Each length is checked against the bytes still unread before any text is taken, so a
            // corrupt length fails here instead of reading past the image.
            if (!in.ok() || length < 0 || length > kGmeMaxLabelLength || !in.has(static_cast<std::size_t>(length))) {
                r.error = "Marked events file has an unreadable label " + std::to_string(i + 1);
                return r;
            }
            c.labels.push_back(in.text(static_cast<std::size_t>(length)));
        }
    } else {
        n = in.i32();
        if (!in.ok()) {
            r.error = "Marked events file is too short to hold its data point count";
            return r;
        }
    }
    if (n <= 0) {
        r.error = "Marked events file holds no data points";
        return r;
    }
    // N may be smaller than the recording. Only the first N data points then receive incoming
    // values.
    if (n > recording_points) {
        r.error = "Marked events file larger than the current data file";
        return r;
    }
    if (in.remaining() < static_cast<std::size_t>(n)) {
        r.error = "Marked events file is truncated: it holds " + std::to_string(in.remaining()) + " of its " +
                  std::to_string(n) + " values";
        return r;
    }
    const auto values = in.bytes(static_cast<std::size_t>(n));
    // The image must end exactly after the N values. Trailing bytes are rejected rather than
    // ignored.
    if (in.remaining() != 0) {
        r.error = "Marked events file holds " + std::to_string(in.remaining()) + " bytes after its " +
                  std::to_string(n) + " values";
        return r;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] > 9) {
            r.error = "Marked events file holds a value outside 0 to 9 at data point " + std::to_string(i + 1);
            return r;
        }
    }
    c.values.assign(values.begin(), values.end());
    r.contents = std::move(c);
    return r;
}

std::string gme_text_copy(const std::vector<std::string>& labels, std::span<const std::uint8_t> values,
                          std::int64_t total_events) {
    // With 256 counters, any byte value indexes the array without a check, but only the counts for
    // 1 to 9 are reported.
    std::array<std::int64_t, 256> counts{};
    for (std::uint8_t v : values) ++counts[v];
    std::string out = "Number of data points:," + std::to_string(total_events) + "\n";
    out += "Marked Event labels\n";
    const auto nine = nine_labels(labels);
    for (int v = 1; v <= kLabelCount; ++v) {
        // The share is taken against total_events, not against the number of values. For example,
        // 25 points of value 3 out of 200 events give 12.5, written as "3,label,12.5 %". Zero
        // events give 0 for every value.
        const float share =
            total_events > 0 ? static_cast<float>(counts[v]) / static_cast<float>(total_events) * 100.0f : 0.0f;
        char pct[32];
        std::snprintf(pct, sizeof pct, "%.7g", static_cast<double>(share));
        out += std::to_string(v) + "," + nine[v - 1] + "," + pct + " %\n";
    }
    out += "Marked events below\n";
    // The reserve allows about ten characters for each "point,value" line.
    out.reserve(out.size() + values.size() * 10);
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += std::to_string(i + 1);
        out += ',';
        out += std::to_string(values[i]);
        out += '\n';
    }
    return out;
}

std::optional<std::filesystem::path> global_marked_events_export_actual(UiPort& ui, const SplitWindow& w,
                                                                        ExportNaming& naming, bool stay_on_top,
                                                                        bool text_copy) {
    // The split is stored first so that the loaded window's unsaved channel edits reach the array
    // that is written.
    store_split_marked_events(w);
    const std::filesystem::path path = export_path(naming, "_global_marked_events_", ".gme");
    if (!may_overwrite(ui, path, "Overwrite existing global marked events file? " + path.string(), stay_on_top))
        return std::nullopt;
    const std::vector<std::uint8_t> values = marked_events_global.to_vector();
    const auto bytes = encode_gme(MarkedEvents_labels, values);
    std::string why;
    // On any write failure the function returns nothing and the naming counter is not advanced.
    if (!write_file(path, bytes, &why)) {
        ui.show_message("Could not write " + path.string() + "\n" + why, "", MessageIcon::error);
        return std::nullopt;
    }
    // The text copy has the same folder and stem as the .gme file, with only the extension
    // changed.
    if (text_copy) {
        std::filesystem::path csv = path;
        csv.replace_extension(".csv");
        const std::string text = gme_text_copy(MarkedEvents_labels, values, w.total_events);
        if (!write_text_file(csv, text, &why)) {
            ui.show_message("Could not write " + csv.string() + "\n" + why, "", MessageIcon::error);
            return std::nullopt;
        }
    }
    announce_files_created(ui);
    // The counter is advanced only after every requested file has been written.
    naming.counter = next_counter(naming.counter);
    return path;
}

bool load_global_marked_events_actual(UiPort& ui, const SplitWindow& w, bool stay_on_top) {
    FileDialogRequest request;
    request.title = "Load Global Marked Events";
    request.filter = "Global Marked Events files (*.gme)|*.gme";
    // The dialog opens in HOME when that variable is set, and in the dialog's default folder
    // otherwise.
    if (const char* home = std::getenv("HOME")) request.initial_folder = home;
    const auto chosen = ui.open_file(request);
    // A cancelled dialog, or one with no path, returns false and changes nothing. Only the first
    // chosen path is loaded.
    if (!chosen || chosen->paths.empty()) return false;
    return load_global_marked_events_file(ui, w, chosen->paths.front(), stay_on_top);
}

bool load_global_marked_events_file(UiPort& ui, const SplitWindow& w, const std::filesystem::path& path,
                                    bool stay_on_top) {
    const std::int64_t recording = marked_events_global.size();
    // The read limit comes from the array size, so an oversized file is refused before its bytes
    // are held.
    const FileBytes file = read_file(path, gme_max_bytes(recording));
    if (file.status == FileReadStatus::too_large) {
        // Past the most a file of this recording can hold: its count must be too.
        ui.show_message("Marked events file larger than the current data file", "", MessageIcon::error);
        return false;
    }
    if (!file) {
        ui.show_message("Marked events file could not be read: " + path.string() + "\n" + file.error, "",
                        MessageIcon::error);
        return false;
    }
    GmeDecodeResult r = decode_gme(file.bytes, recording);
    if (!r.contents) {
        ui.show_message(r.error, "", MessageIcon::error);
        return false;
    }
    GmeContents& c = *r.contents;
    // Only the labelled form replaces the labels. An older-form file keeps the current ones.
    if (c.has_labels) {
        for (std::size_t i = 0; i < c.labels.size(); ++i)
            marker_console("Incoming Marked Events label " + std::to_string(i) + " --> " + c.labels[i]);
        // Every value 1 to 9 keeps a label.
        std::vector<std::string> labels = c.labels;
        for (int v = static_cast<int>(labels.size()) + 1; v <= kLabelCount; ++v) labels.push_back("ME-" + std::to_string(v));
        MarkedEvents_labels = labels;
        // Only the first nine labels reach the boxes, while MarkedEvents_labels keeps every
        // incoming label. Padding to nine above ensures that labels[v] exists here.
        for (int v = 0; v < kLabelCount; ++v) marked_event_controls.marked_event_label_tb[v] = labels[v];
    }
    // Stay-on-top is turned off while the question is shown and is restored straight afterwards.
    ui.set_stay_on_top(false);
    const bool overwrite = ui.ask_yes_no(
        "Merge (+overwrite) existing Marked Events (incoming Marked Events > 0 will overwrite existing Marked "
        "Events)? (If NO selected, then only existing Marked Events with value = 0 will be overwritten)",
        "Overwrite Existing Marked Events?", MessageIcon::question);
    ui.set_stay_on_top(stay_on_top);
    // The split's own edits go into the array first, so the refresh below
    // cannot lose them.
    store_split_marked_events(w);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        const std::uint8_t v = c.values[i];
        const auto p = static_cast<std::int64_t>(i);
        // An incoming 0 never clears anything, in either mode.
        if (v == 0) continue;
        // For example, with existing 4 and incoming 2, Yes gives 2 and No keeps 4. With existing
        // 0, both answers give 2.
        if (overwrite || marked_events_global.get(p) == 0) marked_events_global.set(p, v);
    }
    // The refresh brings the merged values back into the loaded split's channel before the display
    // is told of the change.
    refresh_split_marked_events(w);
    marked_events_changed();
    return true;
}

}  // namespace zark
