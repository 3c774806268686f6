/*
 * Writes and reads the .grm file and connects both to the UI. Export collects the stored
 * definitions, takes the labels from the list control and the per-point arrays from the per-load
 * arena, encodes them, writes the file and advances the split counter. Load reads the file with a
 * size cap and decodes it. On success it replaces the definition table and the list together, and
 * copies the per-point pairs into the arena only when they belong to this recording. It then flags
 * the split for reloading and redrawing.
 */
#include "orientation/grm_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "channels/later_steps.h"
#include "core/console_sink.h"
#include "core/binary_io.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "platform/export_prompts.h"
#include "orientation/per_load_arrays.h"
#include "orientation/rotation_correction.h"
#include "orientation/state.h"
#include "platform/ui_port.h"

namespace zark {

namespace {

// The list control whose items are written out as labels and rebuilt from a loaded file.
constexpr std::string_view kList = "rotation_correction_set_orientation19_combo";

// UTF-8 to one byte per character; characters beyond Latin-1 become '?'.
std::string latin1_from_utf8(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // The lead byte sets the sequence length, and a stray continuation byte counts as one.
        // Only two-byte sequences are decoded: C3 A9 gives 0xE9, which is kept, while C4 80 gives
        // 0x100, which becomes '?'. Three- and four-byte sequences always become '?'.
        std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (len == 2 && i + 1 < s.size()) {
            const unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
        } else {
            out.push_back('?');
        }
        // The step is clipped to the bytes left, so a sequence cut off at the end (a lone trailing
        // E2, say) gives one '?' and ends the loop.
        i += std::min(len, s.size() - i);
    }
    return out;
}

std::int32_t millionths(double degrees) {
    // Truncated, except that an angle read from a file (a whole number of
    // millionths divided by a million) gives back its own number.
    const double x = degrees * 1000000.0;
    const double nearest = std::round(x);
    // 12.345678 x 1e6 comes out a hair below 12345678 and snaps to it. 1.0000005 gives 1000000.5,
    // which is 0.5 from the nearest whole number, so it truncates to 1000000. -2.5e-7 truncates
    // toward zero, giving 0.
    const double v = std::abs(x - nearest) < 1e-6 ? nearest : std::trunc(x);
    // The clamp keeps the cast defined for angles beyond about +-2147 degrees.
    return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// The stored rotations as the list shows them now.
std::vector<std::array<double, 3>> stored_angles() {
    std::vector<std::array<double, 3>> a;
    // Definitions are numbered from 1 up to the counter.
    for (int n = 1; n <= global_rotation_correction_counter; ++n) a.push_back(rotation_definition(n));
    return a;
}

}  // namespace

std::vector<std::uint8_t> encode_grm(const std::vector<std::array<double, 3>>& angles,
                                     const std::vector<std::string>& labels, std::span<const float> rotation,
                                     std::span<const std::uint8_t> values) {
    ByteWriter w;
    // N is the shorter span, so the header count and the pairs written agree; when the arrays are
    // absent both spans are empty and N is 0.
    const std::size_t n = std::min(rotation.size(), values.size());
    w.i32(static_cast<std::int32_t>(n));
    w.i32(static_cast<std::int32_t>(angles.size()));
    for (const auto& a : angles)
        for (double v : a) w.i32(millionths(v));
    for (std::size_t k = 0; k < angles.size(); ++k) {
        // A definition with no list item gets an empty label (length 0).
        const std::string text = latin1_from_utf8(k < labels.size() ? labels[k] : std::string());
        w.i32(static_cast<std::int32_t>(text.size()));
        w.text(text);
    }
    for (std::size_t i = 0; i < n; ++i) {
        // The float definition number is truncated toward zero.
        w.i32(static_cast<std::int32_t>(rotation[i]));
        w.i32(values[i]);
    }
    return std::move(w.bytes());
}

GrmRead decode_grm(std::span<const std::uint8_t> bytes, std::int64_t expected_points) {
    GrmRead out;
    ByteReader r(bytes);
    const std::int32_t n = r.i32();
    const std::int32_t k = r.i32();
    // An unreadable header or a negative N leaves the default status, damaged.
    if (!r.ok() || n < 0) return out;
    if (k <= 0) {
        out.status = GrmStatus::no_definitions;
        return out;
    }
    if (k > kMaxRotationDefinitions) {
        out.status = GrmStatus::too_many;
        return out;
    }
    GrmContents& c = out.contents;
    c.points = n;
    // All K angle triples (12 bytes each) must be present before any is read.
    if (!r.has(static_cast<std::size_t>(k) * 12)) return out;
    for (std::int32_t d = 0; d < k; ++d) {
        std::array<double, 3> a{};
        // This is the inverse of millionths: 12345678 reads back as 12.345678.
        for (double& v : a) v = r.i32() / 1000000.0;
        c.angles.push_back(a);
    }
    for (std::int32_t d = 0; d < k; ++d) {
        const std::int32_t len = r.i32();
        // Each label length is checked against the bytes left before its text is taken.
        if (!r.ok() || len < 0 || !r.has(static_cast<std::size_t>(len))) return out;
        c.labels.push_back(r.text(static_cast<std::size_t>(len)));
    }
    // When N is not the expected count the pairs are skipped entirely, yet the definitions still
    // load with status read.
    if (n == expected_points) {
        // The remaining bytes must be exactly 8 per point; a file that is short or has extra bytes
        // stays damaged.
        if (r.remaining() != static_cast<std::size_t>(n) * 8) return out;  // truncated, or more than its count
        c.rotation.resize(static_cast<std::size_t>(n));
        c.marked_event_value.resize(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t rot = r.i32();
            const std::int32_t value = r.i32();
            // A definition number must be 0 (none) to K, and a value must fit a byte. One bad pair
            // leaves the status damaged, so the loader takes nothing, even though the contents are
            // partly filled.
            if (rot < 0 || rot > k || value < 0 || value > 255) return out;
            c.rotation[static_cast<std::size_t>(i)] = rot;
            c.marked_event_value[static_cast<std::size_t>(i)] = value;
        }
        out.pairs_read = true;
    }
    // Catches a read that ran short anywhere along the way.
    if (!r.ok()) return out;
    out.status = GrmStatus::read;
    return out;
}

std::string grm_definition_label(const std::array<double, 3>& a) {
    char buf[200];
    // Printed as z, y, x under R, P, Y. Angles decoded from a file lie within about +-2148
    // degrees, so the text fits the buffer.
    std::snprintf(buf, sizeof buf, " R = %.6f, P = %.6f, Y = %.6f", a[2], a[1], a[0]);
    return buf;
}

void export_global_rotation_matrix_actual(ControlStore& c, UiPort& ui) {
    if (global_rotation_correction_counter < 1) {
        ui.show_message("Can't export Global Rotation Matrix without stored rotations");
        return;
    }
    const ExportNaming naming{c.text("textBox3"), c.text("split_filename"), c.text("split_counter")};
    const std::filesystem::path path = export_path(naming, "_global_rotation_correction_matrix_", ".grm");
    // Stay-on-top counts as on when the control is absent. It is turned off while the overwrite
    // question is asked and restored only when the export goes ahead.
    const bool stay_on_top = !c.has("stay_on_top") || c.checked("stay_on_top");
    ui.set_stay_on_top(false);
    if (std::filesystem::exists(path) &&
        !may_overwrite(ui, path, "Overwrite existing global rotation correction matrix file? " + path.string(),
                       stay_on_top))
        return;
    ui.set_stay_on_top(stay_on_top);
    PerLoadArena& arena = per_load_arena();
    std::span<const float> rotation;
    std::span<const std::uint8_t> values;
    // Pairs are exported only when both arrays exist; otherwise the spans stay empty and the file
    // carries N = 0.
    if (arena.exists(orientation_arrays::global_rotation_matrix) &&
        arena.exists(orientation_arrays::global_rotation_matrix_marked_event_value)) {
        rotation = arena.get<float>(orientation_arrays::global_rotation_matrix);
        values = arena.get<std::uint8_t>(orientation_arrays::global_rotation_matrix_marked_event_value);
    }
    const std::vector<std::array<double, 3>> angles = stored_angles();
    // The labels come from the list's items; if there are fewer items than angles, the rest are
    // written empty.
    const std::vector<std::string>& labels = c.at(kList).items;
    console_out("Exporting rotation corrections");
    for (const auto& a : angles) {
        char line[160];
        std::snprintf(line, sizeof line, "Rotation parameters %g %g %g", a[0], a[1], a[2]);
        console_out(line);
    }
    std::string why;
    // A failed write returns before the announcement, so the split counter advances only after a
    // file is written.
    if (!write_file(path, encode_grm(angles, labels, rotation, values), &why)) {
        ui.show_message("The global rotation correction matrix file could not be written:\n" + path.string() + "\n" +
                        why);
        return;
    }
    announce_files_created(ui);
    c.set_text("split_counter", next_counter(c.text("split_counter")));
}

bool load_global_rotation_file(ControlStore& c, UiPort& ui, const std::filesystem::path& path) {
    // The largest file the format holds for this recording: every definition
    // with a long label, and one pair per data point.
    const std::uint64_t most = 8 + static_cast<std::uint64_t>(kMaxRotationDefinitions) * (12 + 4 + 4096) +
                               static_cast<std::uint64_t>(std::max<std::int64_t>(total_events, 0)) * 8;
    const FileBytes file = read_file(path, std::max<std::uint64_t>(most, 1u << 20));
    if (!file) {
        ui.show_message("The global rotation correction matrix file could not be read: " + path.string() + "\n" +
                        file.error);
        return false;
    }
    // The recording's event count is the expected N; a file made for another recording still gives
    // its definitions.
    const GrmRead read = decode_grm(file.bytes, total_events);
    switch (read.status) {
        case GrmStatus::no_definitions:
            ui.show_message("No rotation were stored within the Global Rotation Matrix file");
            return false;
        case GrmStatus::too_many:
            ui.show_message("The Global Rotation Matrix file holds more than " +
                            std::to_string(kMaxRotationDefinitions) + " rotations; nothing was loaded.");
            return false;
        case GrmStatus::damaged:
            ui.show_message("The Global Rotation Matrix file is damaged or shorter than its counts; nothing was loaded:\n" +
                            path.string());
            return false;
        case GrmStatus::read:
            break;
    }
    // The file's definitions take positions 1 to K: the list starts again with
    // them so that list and table stay in step.
    console_out("Loading rotation corrections");
    // The table is cleared first so the definitions take positions 1 to K. The list items and the
    // strings are appended in the same loop, which keeps their order matched to the table.
    clear_rotation_definitions();
    ControlState& list = c.at(kList);
    list.items.clear();
    for (std::size_t d = 0; d < read.contents.angles.size(); ++d) {
        const auto& a = read.contents.angles[d];
        store_rotation_definition(a);
        for (double v : a) console_out(std::to_string(d + 1) + " " + std::to_string(v));
        const std::string label = grm_definition_label(a);
        list.items.push_back(label);
        rotation_correction_strings.push_back(label);
    }
    // The selection goes back to the first entry.
    list.value = 0;
    PerLoadArena& arena = per_load_arena();
    const bool have_arrays = arena.exists(orientation_arrays::global_rotation_matrix) &&
                             arena.exists(orientation_arrays::global_rotation_matrix_marked_event_value);
    if (read.pairs_read && have_arrays) {
        auto rotation = arena.get<float>(orientation_arrays::global_rotation_matrix);
        auto values = arena.get<std::uint8_t>(orientation_arrays::global_rotation_matrix_marked_event_value);
        // Copies only as many pairs as the shortest of the arena arrays and the decoded rows.
        const std::size_t n = std::min({rotation.size(), values.size(), read.contents.rotation.size()});
        for (std::size_t i = 0; i < n; ++i) {
            rotation[i] = static_cast<float>(read.contents.rotation[i]);
            values[i] = static_cast<std::uint8_t>(read.contents.marked_event_value[i]);
        }
    } else {
        ui.show_message(
            "Only rotation correction definitions loaded as this .grm file does not originate from this data file. "
            "Please use the rotation correction visual to apply one of the corrections to this data set");
    }
    // These flags make the main loop reload the current split (at least split 1) and redraw with
    // the correction applied.
    global_rotation_applied = true;
    if (c.has("rotation_correction_view_cb")) c.set_checked("rotation_correction_view_cb", true);
    selecting_data_split_value = std::max(1, current_split);
    load_new_data = true;
    redraw_screen = true;
    return true;
}

bool load_global_rotation_actual(ControlStore& c, UiPort& ui) {
    FileDialogRequest request;
    request.title = "Load Global Rotation matrix";
    request.filter = "Global rotation correction matrix files (*.grm)|*.grm";
    // The dialog starts in the folder named by textBox3 when that control exists.
    request.initial_folder = folder_path(c.has("textBox3") ? c.text("textBox3") : std::string());
    const std::optional<FileDialogResult> chosen = ui.open_file(request);
    // A cancelled dialog, or one with no path, changes nothing and returns false.
    if (!chosen || chosen->paths.empty()) return false;
    return load_global_rotation_file(c, ui, chosen->paths.front());
}

}  // namespace zark
