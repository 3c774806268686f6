/*
 * Writes the user colour maps, the entries after the built-in ones, to a CSV and reads such a file
 * back into the map lists and the block bank. format_colour_map_csv lays out one column per map
 * under a count line and a name line. parse_colour_map_csv reads it back column by column: it
 * fills gaps with new-map defaults, skips empty built-in names, stops at the free slots and clamps
 * out-of-range values. The import writes blocks and lists only after a parse without error, then
 * rebuilds the main array for the built-in plus imported maps.
 */
#include "export/colour_map_file.h"

#include <algorithm>
#include <charconv>

#include "core/binary_io.h"
#include "export/counted_export.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// 47 maps of 26 numbers and a name of a few dozen characters each fit many
// times over; a larger file is no colour-map file.
constexpr std::uint64_t kMaxColourMapFileBytes = 1 << 20;
// The slots left for user maps after the built-in ones; the parse stops taking maps here and the
// import's "first N were imported" note names it.
constexpr int kUserMapsMax = kColourMapCount - kBuiltInColourMaps;

const std::array<std::string, kColourMapBlockSize>& element_labels() {
    // Built once on the first call. Colour entries sit at 3*(stop-1)+c, so "Green #2: " is index 4
    // and "Blue #7: " index 20; sliders 1 to 5 take indices 21 to 25.
    static const std::array<std::string, kColourMapBlockSize> labels = [] {
        std::array<std::string, kColourMapBlockSize> l;
        const char* colours[3] = {"Red", "Green", "Blue"};
        for (int stop = 1; stop <= 7; ++stop)
            for (int c = 0; c < 3; ++c)
                l[static_cast<std::size_t>(3 * (stop - 1) + c)] = std::string(colours[c]) + " #" + std::to_string(stop) + ": ";
        for (int k = 1; k <= 5; ++k) l[static_cast<std::size_t>(20 + k)] = "Slider #" + std::to_string(k) + ": ";
        return l;
    }();
    return labels;
}

// Strips spaces and tabs at both ends but a CR only at the end, so the last field of a CR LF line
// still reads as a number.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Always returns at least one field: an empty line gives one empty field, and "a,b," gives "a",
// "b" and an empty third.
std::vector<std::string_view> split(std::string_view line, char sep) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find(sep, from);
        fields.push_back(line.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return fields;
}

// A leading '+' is removed by hand because from_chars takes a '-' but not a '+'. The function
// fails and leaves `out` untouched on an empty field, trailing text or a value outside int.
bool whole_number(std::string_view s, int& out) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

// A block whose colours or stop positions are outside what the designer's
// bars can hold is brought inside: colours to 0 … 255, positions strictly
// increasing within 1 … 998 (a fifth stop at 999 or beyond would leave the
// last segment no width). Returns whether anything changed.
bool keep_block_in_range(ColourMapBlock& b) {
    const ColourMapBlock before = b;
    for (std::size_t k = 0; k < 21; ++k) b[k] = std::clamp(b[k], 0, 255);
    // Each stop's floor is the previous stop plus one, taken after that stop was clamped, and its
    // ceiling of 994+k leaves room for the stops after it. The floor never passes the ceiling
    // because the previous stop is at most 993+k. Example: five stops of 999 become 994, 995, 996,
    // 997, 998; stops 500 then 400 make the second one 501.
    for (std::size_t k = 0; k < 5; ++k) {
        const int lowest = k == 0 ? 1 : b[20 + k] + 1;
        const int highest = 994 + static_cast<int>(k);
        b[21 + k] = std::clamp(b[21 + k], lowest, highest);
    }
    return b != before;
}

bool is_built_in_name(std::string_view name) {
    return std::find(kBuiltInColourMapNames.begin(), kBuiltInColourMapNames.end(), trimmed(name)) !=
           kBuiltInColourMapNames.end();
}

// A name holding the separators or a line end would shift every later field
// of its line: those characters are written as "_".
std::string field_text(std::string name) {
    for (char& c : name)
        if (c == ',' || c == ';' || c == '\r' || c == '\n') c = '_';
    return name;
}

}  // namespace

// Every name and value is followed by a comma, and each of the element lines is preceded by CR LF,
// so the text ends without a line end.
std::string format_colour_map_csv(const std::vector<NamedColourMap>& maps) {
    std::string out = "Number of maps: ," + std::to_string(maps.size()) + ",\r\nMap name: ,";
    for (const NamedColourMap& m : maps) out += field_text(m.name) + ",";
    for (std::size_t e = 0; e < kColourMapBlockSize; ++e) {
        out += "\r\n" + element_labels()[e] + ",";
        for (const NamedColourMap& m : maps) out += std::to_string(m.block[e]) + ",";
    }
    return out;
}

ColourMapFile parse_colour_map_csv(std::string_view text) {
    ColourMapFile f;
    std::vector<std::string_view> lines;
    // Looping while `from` equals the size keeps the empty line after a final line end. A CR
    // before each LF is dropped, so LF and CR LF files split alike.
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t at = text.find('\n', from);
        std::string_view line = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    if (lines.size() < 2 + kColourMapBlockSize) {
        f.error = "it has fewer than the 28 lines of a colour-map file";
        return f;
    }
    const char sep = lines[0].find(',') != std::string_view::npos ? ',' : ';';
    const std::vector<std::string_view> head = split(lines[0], sep);
    int n = 0;
    if (head.size() < 2 || !whole_number(head[1], n) || n < 0) {
        f.error = "line 1 gives no number of maps";
        return f;
    }
    // names[0] is the "Map name: " label, so map k reads column k of the name line and of every
    // element row.
    const std::vector<std::string_view> names = split(lines[1], sep);
    // Only as many maps as the file names (the trailing comma leaves an empty last field).
    n = std::min(n, static_cast<int>(names.size()) - 1);
    // Counted before built-in names are skipped and before the slot cap applies, so it can exceed
    // the number of maps kept.
    f.maps_in_file = n;
    std::vector<std::vector<std::string_view>> rows;
    for (std::size_t e = 0; e < kColourMapBlockSize; ++e) rows.push_back(split(lines[2 + e], sep));
    for (int k = 1; k <= n; ++k) {
        const std::string_view name = names[static_cast<std::size_t>(k)];
        ColourMapBlock b{};
        // Values that are missing or no whole number stay as a new map starts:
        // colours 0, the stops where the designer's bars start.
        const int start_positions[5] = {166, 333, 500, 666, 833};
        for (std::size_t s = 0; s < 5; ++s) b[21 + s] = start_positions[s];
        bool any_value = false;
        for (std::size_t e = 0; e < kColourMapBlockSize; ++e) {
            const auto& row = rows[e];
            int v = 0;
            // A row too short for column k, or a field that is no whole number, keeps the default.
            // Only a nonzero value counts as content, so an all-zero map under a built-in name is
            // skipped as empty.
            if (static_cast<std::size_t>(k) < row.size() && whole_number(row[static_cast<std::size_t>(k)], v)) {
                b[e] = v;
                if (v != 0) any_value = true;
            }
        }
        // Files of earlier versions carry "Gray" and "Rev-Gray" as empty maps;
        // they are built in and not taken again.
        if (is_built_in_name(name) && !any_value) continue;
        // Once the user slots are full, the later columns are still walked but dropped.
        if (static_cast<int>(f.maps.size()) >= kUserMapsMax) continue;
        NamedColourMap m{std::string(name), b};
        if (keep_block_in_range(m.block)) f.corrected.push_back(m.name);
        f.maps.push_back(std::move(m));
    }
    return f;
}

std::filesystem::path colour_map_file_path(const ControlStore& c) {
    const ExportNaming n{c.text("textBox3"), c.text("split_filename"), c.text("split_counter")};
    return export_path_prefixed(n, "colourmap_", "_data_", ".csv");
}

bool opengl_colourmap_export_actual(UiPort& ui, ControlStore& c) {
    const std::vector<std::string> names = colour_map_names(c);
    if (static_cast<int>(names.size()) <= kBuiltInColourMaps) {
        ui.show_message("There are no stored colour maps to export. Store a map first (\"Store current map\").");
        return false;
    }
    const std::filesystem::path path = colour_map_file_path(c);
    const std::string question =
        "Overwrite existing colourmap file? (/" + path.filename().string() + ", csv)";
    if (!may_overwrite(ui, path, question, c.checked("stay_on_top"))) return false;
    std::vector<NamedColourMap> maps;
    // Only entries below kColourMapCount have a block slot, so list names beyond it are not
    // written.
    const int last = std::min(static_cast<int>(names.size()), kColourMapCount);
    for (int m = kBuiltInColourMaps; m < last; ++m)
        maps.push_back({names[static_cast<std::size_t>(m)], colourmap_block(m)});
    return write_counted_export(ui, c, path, format_colour_map_csv(maps));
}

bool opengl_colourmap_import_actual(UiPort& ui, ControlStore& c) {
    FileDialogRequest request;
    request.filter = "Colourmap CSV files (*.csv)|*.csv";
    request.filter_index = 1;
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty()) return false;
    const std::filesystem::path& path = chosen->paths.front();
    const FileBytes bytes = read_file(path, kMaxColourMapFileBytes);
    if (!bytes) {
        ui.show_message("The colour map file could not be read: " + path.string() + "\n" + bytes.error);
        return false;
    }
    const ColourMapFile f =
        parse_colour_map_csv({reinterpret_cast<const char*>(bytes.bytes.data()), bytes.bytes.size()});
    if (!f.error.empty()) {
        ui.show_message("The colour map file could not be read: " + path.string() + "\nIt is refused: " + f.error +
                        ". The stored maps were kept.");
        return false;
    }
    std::vector<std::string> names;
    // Imported map k goes to the slot just after the built-in maps plus k, in file order.
    for (std::size_t k = 0; k < f.maps.size(); ++k) {
        names.push_back(f.maps[k].name);
        set_colourmap_block(kBuiltInColourMaps + static_cast<int>(k), f.maps[k].block);
    }
    reset_colour_map_lists(c, names);
    colourmap_generate_main_array(kBuiltInColourMaps + static_cast<int>(f.maps.size()));
    std::string note;
    // `dropped` also counts the skipped empty built-in names, so the "too many maps" note appears
    // only when every user slot was filled.
    const int dropped = f.maps_in_file - static_cast<int>(f.maps.size());
    if (static_cast<int>(f.maps.size()) == kUserMapsMax && dropped > 0)
        note += "The file holds more colour maps than the " + std::to_string(kColourMapCount) +
                " the program keeps (3 built in): the first " + std::to_string(kUserMapsMax) + " were imported.";
    if (!f.corrected.empty()) {
        if (!note.empty()) note += "\n";
        note += "Stop positions or colours out of range were brought inside in:";
        for (const std::string& n : f.corrected) note += " " + n;
    }
    if (!note.empty()) ui.show_message(note);
    return true;
}

}  // namespace zark
