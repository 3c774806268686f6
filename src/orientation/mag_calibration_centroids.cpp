/*
 * Finds, shows, stores, saves and loads centroids: unit mean directions of the normalised
 * magnetometer over the white-line interval, each with that interval's start and stop times and
 * pressures. find_centroid fills the centroid boxes and the start and stop globals, and
 * store_centroid appends the boxes' vector with those globals, so the stored times are those of
 * the last found interval. The CSV helpers turn the stored list into text and back, refusing a
 * whole file on any bad line. The centroid combo's items are appended on store and rebuilt on
 * load.
 */
#include "orientation/mag_calibration_centroids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analyses/per_load_arrays.h"
#include "analyses/state.h"
#include "core/binary_io.h"
#include "core/channel_catalogue.h"
#include "core/channel_matrix.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "core/text_number.h"
#include "platform/export_prompts.h"
#include "markers/split_window.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// Ends every written line; the reader also takes plain LF because trimmed drops a trailing CR.
constexpr std::string_view kNewline = "\r\n";

// %.8g keeps 8 significant digits and switches to exponent form for very small or large values,
// e.g. 0.000012345678 becomes 1.2345678e-05.
std::string eight_digits(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.8g", v);
    return b;
}

// Empty parts are kept, so "a,,b" gives three parts and a trailing separator a final empty one; an
// empty input still gives one empty part, which lets parse_centroids_csv take lines.front()
// unchecked.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (true) {
        const std::size_t next = s.find(sep, at);
        parts.push_back(s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) break;
        at = next + 1;
    }
    return parts;
}

// Only spaces and CR are removed, so CR LF lines split on LF read like LF lines; a tab stays and
// makes a number fail to parse.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// Combo entry text, e.g. "3: 1200 to 1850" for the third centroid with the white lines at 1200 and
// 1850 in either order.
std::string interval_text(std::size_t number) {
    const WhiteLines w = current_white_lines();
    return std::to_string(number) + ": " + std::to_string(w.lower()) + " to " + std::to_string(w.higher());
}

void set_box(std::string_view name, double v) { set_given_text(name, eight_digits(v)); }

// The interval's start and stop times (hour:minute:second) and pressures (bar).
void show_interval(const std::array<double, 8>& when) {
    // The casts truncate and nothing is zero-padded, so 9 h 5 min 3.7 s shows as 9:5:3.
    const auto time = [](double h, double m, double sec) {
        char text[48];
        std::snprintf(text, sizeof text, "%d:%d:%d", static_cast<int>(h), static_cast<int>(m), static_cast<int>(sec));
        return std::string(text);
    };
    set_given_text("centroid_time_start_tb", time(when[0], when[1], when[2]));
    set_given_text("centroid_time_stop_tb", time(when[4], when[5], when[6]));
    // The stored pressure divided by 100000, e.g. 101325 shows as 1.01325.
    set_box("centroid_pressure_start_tb", when[3] / 100000.0);
    set_box("centroid_pressure_stop_tb", when[7] / 100000.0);
}

}  // namespace

std::string format_centroids_csv(std::span<const Centroid> centroids) {
    // The count line ends in a comma like every value; the reader takes only its first field.
    std::string out = std::to_string(centroids.size()) + ",";
    out += kNewline;
    for (const Centroid& c : centroids) {
        // Three vector components then the eight times and pressures: the eleven values
        // parse_centroids_csv reads back.
        for (const double v : c.v) out += eight_digits(v) + ",";
        for (const double v : c.when) out += eight_digits(v) + ",";
        out += kNewline;
    }
    return out;
}

CentroidFile parse_centroids_csv(std::string_view text) {
    CentroidFile f;
    // Split on LF only; each line's CR is removed later by trimmed.
    std::vector<std::string_view> lines = split(text, '\n');
    const std::vector<std::string_view> head = split(trimmed(lines.front()), ',');
    const auto count = parse_integer(trimmed(head.front()));
    // A negative count is refused like a missing one; a count of 0 gives an empty list and no
    // error.
    if (!count || *count < 0) {
        f.error = "its first line does not start with the number of centroids";
        return f;
    }
    if (*count > static_cast<std::int64_t>(kMaxCentroids)) {
        f.error = "it holds " + std::to_string(*count) + " centroids, more than " + std::to_string(kMaxCentroids);
        return f;
    }
    // Only the count lines after the head are read; later lines are ignored.
    for (std::int64_t k = 0; k < *count; ++k) {
        const std::size_t line = static_cast<std::size_t>(k) + 1;
        // A blank line within the count refuses the file, e.g. a count of 3 with an empty second
        // centroid line.
        if (line >= lines.size() || trimmed(lines[line]).empty()) {
            f.error = "it ends after " + std::to_string(k) + " of its " + std::to_string(*count) + " centroids";
            // Cleared on every refusal so no caller can use part of a file.
            f.centroids.clear();
            return f;
        }
        const std::vector<std::string_view> fields = split(trimmed(lines[line]), ',');
        Centroid c;
        // Fields past the eleventh, including the empty one after the trailing comma, are ignored;
        // NaN or infinity refuses the line.
        for (std::size_t i = 0; i < 11; ++i) {
            const auto v = i < fields.size() ? parse_number(trimmed(fields[i])) : std::nullopt;
            if (!v || !std::isfinite(*v)) {
                f.error = "line " + std::to_string(line + 1) + " does not hold 11 numbers";
                f.centroids.clear();
                return f;
            }
            (i < 3 ? c.v[i] : c.when[i - 3]) = *v;
        }
        f.centroids.push_back(c);
    }
    return f;
}

std::filesystem::path centroids_path() {
    // Output folder, split file name and split counter (defaulting to "1") from the controls;
    // export_path combines them with "_centroids_" and ".csv".
    const ExportNaming n{given_text("textBox3", ""), given_text("split_filename", ""), given_text("split_counter", "1")};
    return export_path(n, "_centroids_", ".csv");
}

bool find_centroid(UiPort& ui) {
    // Nothing loaded or no target events: false without a message.
    if (graph_data.empty() || target_events <= 0) return false;
    const WhiteLines w = current_white_lines();
    if (w.first == w.second) {
        ui.show_message("Please select data using the white lines");
        return false;
    }
    // The window is clamped to the data, e.g. lines at -5 and 9000 with 5000 points and 4000
    // target events give 0 to 3999; if a ends past b the sum stays zero and the length check
    // returns false.
    const std::int64_t a = std::max<std::int64_t>(w.lower(), 0);
    const std::int64_t b = std::min<std::int64_t>(w.higher(), std::min(target_events, graph_data.points()) - 1);
    double s[3] = {0, 0, 0};
    for (std::int64_t i = a; i <= b; ++i)
        for (int k = 0; k < 3; ++k) s[k] += graph_data.at(ch::mag_normalised_x + k, i) / 4096.0;
    const double len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    // The negated test also fails on a NaN length from a NaN sample.
    if (!(len > 0)) return false;  // no direction: the boxes keep their values
    centroid_x_val = s[0] / len;
    centroid_y_val = s[1] / len;
    centroid_z_val = s[2] / len;
    set_box("centroid_x_tb", centroid_x_val);
    set_box("centroid_y_tb", centroid_y_val);
    set_box("centroid_z_tb", centroid_z_val);
    // Reads hour, minute, second and pressure at one point into the int references, truncating the
    // channel values.
    auto hms = [](std::int64_t i, int& h, int& m, int& sec, int& p) {
        h = graph_data.at(ch::hour, i);
        m = graph_data.at(ch::minute, i);
        sec = graph_data.at(ch::second, i);
        p = graph_data.at(ch::pressure, i);
    };
    // store_centroid saves these globals as the centroid's times, so they match the boxes only
    // when find_centroid ran last.
    hms(a, centroid_time_start_hour, centroid_time_start_minute, centroid_time_start_second, centroid_pressure_start);
    hms(b, centroid_time_stop_hour, centroid_time_stop_minute, centroid_time_stop_second, centroid_pressure_stop);
    show_interval({static_cast<double>(centroid_time_start_hour), static_cast<double>(centroid_time_start_minute),
                   static_cast<double>(centroid_time_start_second), static_cast<double>(centroid_pressure_start),
                   static_cast<double>(centroid_time_stop_hour), static_cast<double>(centroid_time_stop_minute),
                   static_cast<double>(centroid_time_stop_second), static_cast<double>(centroid_pressure_stop)});
    return true;
}

void select_centroid(int index) {
    PerLoadArena& arena = per_load_arena();
    if (arena.ready() && arena.exists(analyses_arrays::centroids_array_col)) {
        std::span<double> colours = arena.get<double>(analyses_arrays::centroids_array_col);
        // Eight colour values per centroid, so a short array limits how many centroids are
        // painted.
        const std::size_t used = std::min(stored_centroids.size(), colours.size() / 8);
        for (std::size_t k = 0; k < used; ++k) {
            const bool chosen = static_cast<int>(k) == index;
            const double entry[4] = {1.0, chosen ? 0.5 : 1.0, chosen ? 0.3 : 1.0, 1.0};
            // entry[e % 4] writes the four-value colour twice, e.g. the chosen one gets 1, 0.5,
            // 0.3, 1, 1, 0.5, 0.3, 1.
            for (int e = 0; e < 8; ++e) colours[8 * k + static_cast<std::size_t>(e)] = entry[e % 4];
        }
    }
    // The colours are reset before this check, so an index such as -1 clears the highlight.
    if (index < 0 || static_cast<std::size_t>(index) >= stored_centroids.size()) return;
    const Centroid& c = stored_centroids[static_cast<std::size_t>(index)];
    set_box("centroid_x_tb", c.v[0]);
    set_box("centroid_y_tb", c.v[1]);
    set_box("centroid_z_tb", c.v[2]);
    show_interval(c.when);
}

bool store_centroid(UiPort& ui) {
    // Checked before appending, so the list stays within kMaxCentroids, the same limit parsing
    // enforces.
    if (stored_centroids.size() >= kMaxCentroids) {
        ui.show_message("Sorry, maximum of 100 centroids already stored");
        return false;
    }
    Centroid c;
    const char* boxes[] = {"centroid_x_tb", "centroid_y_tb", "centroid_z_tb"};
    // Box text that is not a number stores 0 for that component; the vector is not scaled to unit
    // length again.
    for (int k = 0; k < 3; ++k) c.v[static_cast<std::size_t>(k)] = parse_number(given_text(boxes[k], "0")).value_or(0.0);
    // Taken from the globals of the last find_centroid, not from the time and pressure boxes.
    c.when = {static_cast<double>(centroid_time_start_hour), static_cast<double>(centroid_time_start_minute),
              static_cast<double>(centroid_time_start_second), static_cast<double>(centroid_pressure_start),
              static_cast<double>(centroid_time_stop_hour), static_cast<double>(centroid_time_stop_minute),
              static_cast<double>(centroid_time_stop_second), static_cast<double>(centroid_pressure_stop)};
    stored_centroids.push_back(c);
    // `centroids` follows the list's size.
    centroids = static_cast<int>(stored_centroids.size());
    // Without the combo the centroid is still stored.
    if (ControlStore* s = given_controls(); s && s->has("centroid_combo")) {
        s->at("centroid_combo").items.push_back(interval_text(stored_centroids.size()));
        // Selects the new entry, whose index is the new size minus 1.
        s->set_value_and_snapshot("centroid_combo", static_cast<int>(stored_centroids.size()) - 1);
    }
    return true;
}

bool export_centroids(UiPort& ui) {
    const std::filesystem::path path = centroids_path();
    const std::string name = path.stem().string();
    // Asks before replacing an existing file, showing its name without extension.
    if (!may_overwrite(ui, path, "Overwrite existing centroids file? (" + name + ", csv)", false)) return false;
    // An empty list is written too, as the single line "0,".
    const std::string text = format_centroids_csv(stored_centroids);
    std::string why;
    if (!write_text_file(path, text, &why)) {
        ui.show_message("The centroid file could not be written:\n" + path.string() + "\n" + why);
        return false;
    }
    announce_files_created(ui);
    ui.show_message("Centroid data saved");
    return true;
}

bool load_centroids(UiPort& ui) {
    FileDialogRequest request;
    request.filter = "Centroid CSV files (*.csv)|*.csv";
    const auto chosen = ui.open_file(request);
    // A cancelled dialog or no path gives false; only the first chosen path is read.
    if (!chosen || chosen->paths.empty()) return false;
    const std::filesystem::path& path = chosen->paths.front();
    const FileBytes bytes = read_file(path, kMaxCentroidFileBytes);
    if (!bytes) {
        ui.show_message("The centroid file could not be read: " + path.string() + "\n" + bytes.error);
        return false;
    }
    const CentroidFile f =
        parse_centroids_csv({reinterpret_cast<const char*>(bytes.bytes.data()), bytes.bytes.size()});
    // A refused file leaves the stored list, the count and the combo as they were.
    if (!f.error.empty()) {
        ui.show_message("The centroid file could not be read: " + path.string() + "\n" + "It is refused: " + f.error +
                        ". Nothing was changed.");
        return false;
    }
    // The file's centroids replace the list rather than being appended.
    stored_centroids = f.centroids;
    centroids = static_cast<int>(stored_centroids.size());
    if (ControlStore* s = given_controls(); s && s->has("centroid_combo")) {
        auto& items = s->at("centroid_combo").items;
        items.clear();
        // Rebuilt numbered from 1 so the entries line up with the new list.
        for (std::size_t k = 1; k <= stored_centroids.size(); ++k) items.push_back(interval_text(k));
    }
    return true;
}

}  // namespace zark
