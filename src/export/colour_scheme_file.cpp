/*
 * Writes the 2D graph's colour scheme as one line of comma-terminated integers and reads such a
 * line back. Saving asks before replacing the file named from the export boxes, then hands the
 * text to the counted export. Loading reads a dialog-chosen file within kMaxColourSchemeFileBytes
 * and parses it into the caller's span.
 */
#include "export/colour_scheme_file.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/binary_io.h"
#include "export/counted_export.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {

std::string format_colour_scheme_csv(std::span<const std::int32_t> values) {
    std::string out;
    // Four characters per value allows up to three digits and a comma; longer numbers only make
    // the string grow.
    out.reserve(values.size() * 4);
    for (std::int32_t v : values) {
        out += std::to_string(v);
        out += ',';
    }
    return out;
}

std::size_t parse_colour_scheme_csv(std::string_view text, std::span<std::int32_t> out) {
    const std::size_t line_end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, line_end);
    std::size_t at = 0, numbers = 0;
    // Every element of `out` is written. Once `at` is past the line end no field is left, and the
    // remaining slots get 0. Example: "12,,300" read into four slots gives 12, 0, 255, 0 and
    // returns 2.
    for (std::size_t k = 0; k < out.size(); ++k) {
        std::int32_t value = 0;
        if (at <= line.size()) {
            const std::size_t comma = line.find(',', at);
            std::string_view field = line.substr(at, comma == std::string_view::npos ? line.npos : comma - at);
            while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
            while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
            long long v = 0;
            // from_chars takes a leading '-' but not a '+', so "-5" counts and clamps to 0, while
            // "+5" gives 0 and is not counted.
            const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
            if (!field.empty() && r.ec == std::errc() && r.ptr == field.data() + field.size()) {
                value = static_cast<std::int32_t>(std::clamp<long long>(v, 0, 255));
                ++numbers;
            }
            // A field that is no number still moves on to the next one, so later values keep their
            // positions.
            at = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
        }
        out[k] = value;
    }
    return numbers;
}

std::filesystem::path colour_scheme_file_path(const ControlStore& c) {
    const ExportNaming n{c.text("textBox3"), c.text("split_filename"), c.text("split_counter")};
    return export_path_prefixed(n, "colourscheme_2Dgraph_", "_data_", ".csv");
}

bool save_colour_scheme_file(UiPort& ui, ControlStore& c, std::span<const std::int32_t> values) {
    const std::filesystem::path path = colour_scheme_file_path(c);
    const std::string question = "Overwrite existing frequency file? (" + path.filename().string() + ", csv)";
    if (!may_overwrite(ui, path, question, c.checked("stay_on_top"))) return false;
    return write_counted_export(ui, c, path, format_colour_scheme_csv(values));
}

bool load_colour_scheme_file(UiPort& ui, std::span<std::int32_t> out) {
    FileDialogRequest request;
    request.filter = "Colourscheme 2d Graph csv files CSV files (*.csv)|*.csv";
    request.filter_index = 1;
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty()) return false;
    const std::filesystem::path& path = chosen->paths.front();
    const FileBytes bytes = read_file(path, kMaxColourSchemeFileBytes);
    if (!bytes) {
        ui.show_message("The colour scheme file could not be read: " + path.string() + "\n" + bytes.error);
        return false;
    }
    // The count of numbers is not used: any file that reads overwrites all of `out`, with 0
    // wherever it holds no number.
    parse_colour_scheme_csv({reinterpret_cast<const char*>(bytes.bytes.data()), bytes.bytes.size()}, out);
    return true;
}

}  // namespace zark
