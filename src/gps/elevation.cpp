// The elevation grid, its files and its mesh (see elevation.h).
#include "gps/elevation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <tuple>

#include "core/binary_io.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "core/notifications.h"
#include "core/state.h"
#include "core/text_number.h"
#include "gps/scene.h"
#include "gps/state.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// Strips only spaces, tabs, carriage returns and line feeds from both ends; other whitespace
// stays, so a number padded with it fails to parse in number_of.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// A value counts only when the trimmed text is not empty, parses as a number and is finite, so
// "inf" or "nan" give no value even when parse_number accepts them.
std::optional<double> number_of(std::string_view s) {
    s = trim(s);
    if (s.empty()) return std::nullopt;
    const auto v = parse_number(s);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

// Lines of a text, without their line ends.
template <class F>
void for_each_line(std::string_view text, F&& fn) {
    // Line numbers start at 1 and are counted before each call, so error messages can quote them
    // directly.
    std::size_t start = 0;
    std::int64_t number = 0;
    // A final line feed yields no extra empty line because the loop stops once start reaches the
    // end; an empty text calls fn never, and "a\n\nb" passes an empty second line.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Returning false from fn ends the walk at once, which the readers use to stop at their
        // first error.
        if (!fn(line, ++number)) return;
        start = end + 1;
    }
}

// Splits a line at every character of `separators` into at most `limit` cells.
std::vector<std::string_view> cells_of(std::string_view line, std::string_view separators) {
    // The result always holds at least one cell: an empty line gives one empty cell, and "a,b,"
    // gives three cells, the last empty, since every separator starts a new cell.
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find_first_of(separators, start);
        out.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// These setters skip controls the store does not have, so a page without a given box is left alone
// instead of failing.
void put_text(ControlStore& c, std::string_view name, std::string text) {
    if (c.has(name)) c.set_text(name, std::move(text));
}
void put_value(ControlStore& c, std::string_view name, int v) {
    if (c.has(name)) c.set_value(name, v);
}
void put_enabled(ControlStore& c, std::string_view name, bool on) {
    if (c.has(name)) c.set_enabled(name, on);
}

// Empty when the control is missing or its text is not a finite number, so callers can tell "no
// box" and "not a number" apart only by c.has.
std::optional<double> box(const ControlStore& c, std::string_view name) {
    if (!c.has(name)) return std::nullopt;
    return number_of(c.text(name));
}

// Ordered as the fields of ElevationLimits (longitude min, longitude max, latitude min, latitude
// max); limits_of and the percentage and preload code index both in this order.
constexpr std::string_view kLimitBoxes[] = {"gps_long_min_lim_val_tb", "gps_long_max_lim_val_tb",
                                            "gps_lat_min_lim_val_tb", "gps_lat_max_lim_val_tb"};

// The four GPS limit boxes, when all hold numbers.
std::optional<ElevationLimits> limits_of(const ControlStore& c) {
    // The first box that is missing or not a number ends the read; no check is made that a minimum
    // lies below its maximum.
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const auto n = box(c, kLimitBoxes[i]);
        if (!n) return std::nullopt;
        v[i] = *n;
    }
    return ElevationLimits{v[0], v[1], v[2], v[3]};
}

std::optional<int> divisions_of(const ControlStore& c, std::string_view name) {
    const auto n = box(c, name);
    // Accepts only whole values from 1 to kGridMaxDivisions: "12.5", "0" and "4001" give no value.
    if (!n || *n != std::floor(*n) || *n < 1 || *n > kGridMaxDivisions) return std::nullopt;
    return static_cast<int>(*n);
}

// An empty split name when the box is missing still gives usable names, such as
// "GPS_Grid_data__0.txt".
std::string split_name(const ControlStore& c) { return c.has("split_filename") ? c.text("split_filename") : ""; }

std::string limits_message() {
    return "Please type numbers into the four GPS limit boxes (\"Coord limits\"): longitude min, longitude max, "
           "latitude min and latitude max.";
}
std::string divisions_message() {
    return "Please type whole numbers of divisions from 1 to " + std::to_string(kGridMaxDivisions) +
           " into the longitude and latitude division boxes.";
}

}  // namespace

std::string gps_grid_file_name(std::string_view split, int n) {
    return "GPS_Grid_data_" + std::string(split) + "_" + std::to_string(n) + ".txt";
}

std::string elevation_file_name(std::string_view split) { return "elev_" + std::string(split) + "_data_" + ".csv"; }

std::vector<std::string> gps_grid_file_texts(const ElevationLimits& b, int dlong, int dlat, std::size_t per_file) {
    std::vector<std::string> files;
    // No files for fewer than one division or a zero file size, which also keeps the divisions
    // below from being zero.
    if (dlong < 1 || dlat < 1 || per_file == 0) return files;
    // Starting at per_file makes the first point open the first file with its header, so the loop
    // needs no special first case.
    std::size_t in_file = per_file;  // a new file at the first point
    // Latitude is the outer loop, so points run row by row from lat_min; (dlat + 1) x (dlong + 1)
    // points include both limits, e.g. dlong = dlat = 500 gives 251,001 points, split with the
    // default size into files of 250,001 and 1,000 points.
    for (int j = 0; j <= dlat; ++j) {
        const double lat = b.lat_min + j * (b.lat_max - b.lat_min) / dlat;
        for (int i = 0; i <= dlong; ++i) {
            // Each new file repeats the header, so every file can be uploaded and read back on its
            // own.
            if (in_file == per_file) {
                files.emplace_back("Longitude\tLatitude\n");
                in_file = 0;
            }
            const double lon = b.long_min + i * (b.long_max - b.long_min) / dlong;
            std::string& out = files.back();
            out += format_general(lon, 8);
            out += '\t';
            out += format_general(lat, 8);
            out += '\n';
            ++in_file;
        }
    }
    return files;
}

GridPointsRead read_gps_grid_points(std::string_view text) {
    GridPointsRead r;
    bool header = true;
    for_each_line(text, [&](std::string_view line, std::int64_t number) {
        if (header) {
            header = false;
            const auto cells = cells_of(line, "\t");
            // The header must be exactly two tab-separated cells, "Longitude" and "Latitude" after
            // trimming, which is what gps_grid_file_texts writes.
            if (cells.size() != 2 || trim(cells[0]) != "Longitude" || trim(cells[1]) != "Latitude") {
                r.error = "This is not a GPS grid file: its first line should be \"Longitude\", a tab, \"Latitude\".";
                return false;
            }
            return true;
        }
        // Blank lines anywhere after the header are skipped rather than counted as errors.
        if (trim(line).empty()) return true;
        const auto cells = cells_of(line, "\t");
        // A line with more or fewer than two cells fails as well as one whose cells are not
        // numbers.
        const auto lon = cells.size() == 2 ? number_of(cells[0]) : std::nullopt;
        const auto lat = cells.size() == 2 ? number_of(cells[1]) : std::nullopt;
        if (!lon || !lat) {
            r.error = "Line " + std::to_string(number) + " of the GPS grid file is not a longitude and a latitude: " +
                      std::string(line.substr(0, 80));
            return false;
        }
        r.longitude.push_back(*lon);
        r.latitude.push_back(*lat);
        return true;
    });
    // header still true means no line at all was seen, i.e. the text was empty.
    if (header && r.error.empty()) r.error = "The GPS grid file is empty.";
    // On any error both columns are cleared, so callers never see half a grid next to an error.
    if (!r.error.empty()) r.longitude.clear(), r.latitude.clear();
    return r;
}

ElevationCsvMade make_elevation_csv(std::string_view answer, int nlat, int nlong, const ElevationLimits& b) {
    ElevationCsvMade m;
    std::string& out = m.text;
    out = std::to_string(nlat) + "," + std::to_string(nlong) + "\n";
    out += format_shortest(b.long_min) + "," + format_shortest(b.long_max) + "," + format_shortest(b.lat_min) + "," +
           format_shortest(b.lat_max) + ",\n";
    // The service's first line is skipped unread; an answer with no line feed at all has no
    // records.
    const std::size_t first_end = answer.find('\n');
    if (first_end == std::string_view::npos) {
        m.error = "The elevation service's answer holds no points after its first line.";
        return m;
    }
    std::string_view rest = answer.substr(first_end + 1);
    // Fields each end at a tab; line ends do not separate them.
    std::string_view field[5];
    int k = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = rest.find('\t', start);
        // A record cut short (fewer than five tabs left) is dropped without error, and so is any
        // text after the last tab.
        if (tab == std::string_view::npos) break;  // text after the last tab ends no field
        field[k++] = rest.substr(start, tab - start);
        start = tab + 1;
        // Fields gather until five are held; then the record is checked and k restarts at 0 for
        // the next one.
        if (k < 5) continue;
        k = 0;
        const auto a = number_of(field[2]), bb = number_of(field[3]);
        const std::string_view h = trim(field[4]);
        // An empty height field counts as 0, so points the service left without a height become
        // sea level rather than an error.
        const auto height = h.empty() ? std::optional<double>(0.0) : number_of(h);
        if (!a || !bb || !height) {
            // Records are counted from 1 in the message; the partly built text stays in m, but the
            // error tells callers not to write it.
            m.error = "Record " + std::to_string(m.records + 1) +
                      " of the elevation service's answer does not hold two coordinates and a height where they "
                      "belong (fields 3, 4 and 5): \"" +
                      std::string(trim(field[2])) + "\", \"" + std::string(trim(field[3])) + "\", \"" +
                      std::string(h.substr(0, 40)) + "\". No elevation file was made.";
            return m;
        }
        // The coordinate and height texts are copied as trimmed, not re-formatted, so the file
        // keeps the service's own digits; e.g. fields "x", "y", "-1.2", "50.3", "12" give
        // "-1.2,50.3,12".
        out += std::string(trim(field[2])) + "," + std::string(trim(field[3])) + "," +
               (h.empty() ? std::string("0") : std::string(h)) + "\n";
        ++m.records;
    }
    if (m.records == 0)
        m.error = "The elevation service's answer holds no record of five tab-separated fields after its first line.";
    return m;
}

ElevationRead read_elevation_csv(std::string_view text) {
    ElevationRead r;
    // First pass: the lines that start with a number.
    for_each_line(text, [&](std::string_view line, std::int64_t) {
        // This first pass only counts lines starting with a digit or a minus; the count is stored
        // in r and not used by the reading below.
        if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '-')) ++r.numeric_lines;
        return true;
    });
    // Every failure goes through here so that heights and sizes are emptied and only the message
    // remains; it returns a copy of r.
    const auto fail = [&](std::string message) {
        r.error = std::move(message);
        r.heights.clear();
        r.nlat = r.nlong = 0;
        return r;
    };
    // The lines are read as a small state machine: the size line, the limits line, the grid points
    // in order, then whatever follows.
    enum class Stage { size, limits, grid, after } stage = Stage::size;
    std::int64_t cells = 0, k = 0, extra = 0;
    std::string problem;
    for_each_line(text, [&](std::string_view line, std::int64_t number) {
        const std::string at = " (line " + std::to_string(number) + ")";
        switch (stage) {
            case Stage::size: {
                const auto v = cells_of(line, ",");
                const auto a = v.size() >= 2 ? number_of(v[0]) : std::nullopt;
                const auto b = v.size() >= 2 ? number_of(v[1]) : std::nullopt;
                // The product is checked in double before any cast to int, so huge values cannot
                // overflow; e.g. "4000,4000" is accepted (16,000,000 points) and "4001,4000" is
                // refused. A blank first line fails too, since it gives a single cell.
                if (!a || !b || *a != std::floor(*a) || *b != std::floor(*b) || *a < 2 || *b < 2 ||
                    *a * *b > static_cast<double>(kElevationMaxPoints)) {
                    problem = "The first line of an elevation file gives the grid's rows and columns, two whole numbers "
                              "of at least 2 whose product is at most " +
                              std::to_string(kElevationMaxPoints) + at + ": \"" + std::string(line.substr(0, 80)) + "\"";
                    return false;
                }
                // Cells beyond the first two on the size line are ignored.
                r.nlat = static_cast<int>(*a), r.nlong = static_cast<int>(*b);
                cells = std::int64_t{r.nlat} * r.nlong;
                stage = Stage::limits;
                return true;
            }
            case Stage::limits: {
                const auto v = cells_of(line, ",");
                double lim[4];
                for (int i = 0; i < 4; ++i) {
                    // Only the first four cells count; more cells are ignored and fewer fail.
                    const auto n = static_cast<std::size_t>(i) < v.size() ? number_of(v[i]) : std::nullopt;
                    if (!n) {
                        problem = "The second line of an elevation file gives longitude min, longitude max, latitude "
                                  "min and latitude max" + at + ": \"" + std::string(line.substr(0, 80)) + "\"";
                        return false;
                    }
                    lim[i] = *n;
                }
                r.box = {lim[0], lim[1], lim[2], lim[3]};
                // The heights are sized and zeroed here, once the size is known, so the grid stage
                // can store by index.
                r.heights.assign(static_cast<std::size_t>(cells), 0.0);
                stage = Stage::grid;
                return true;
            }
            case Stage::grid: {
                if (trim(line).empty()) return true;
                const auto v = cells_of(line, ",");
                const auto h = v.size() == 3 ? number_of(v[2]) : std::nullopt;
                // The first two numbers must parse but are not kept: each point's place comes only
                // from its order in the file, row by row, matching heights[r x nlong + c].
                if (v.size() != 3 || !number_of(v[0]) || !number_of(v[1]) || !h) {
                    problem = "A grid line of an elevation file holds three numbers separated by commas" + at + ": \"" +
                              std::string(line.substr(0, 80)) + "\"";
                    return false;
                }
                r.heights[static_cast<std::size_t>(k++)] = *h;
                // After the last promised point further lines are only counted, so a longer file
                // still loads.
                if (k == cells) stage = Stage::after;
                return true;
            }
            case Stage::after:
                if (!trim(line).empty()) ++extra;
                return true;
        }
        return true;
    });
    // Checks go in order: a bad line first, then a file that ends inside its headers, then a short
    // grid; extra lines only give a warning.
    if (!problem.empty()) return fail(problem + ". Nothing was loaded.");
    if (stage == Stage::size || stage == Stage::limits)
        return fail("The elevation file ends before its two header lines. Nothing was loaded.");
    if (k < cells)
        return fail("The elevation file promises " + std::to_string(r.nlat) + " x " + std::to_string(r.nlong) + " = " +
                    std::to_string(cells) + " grid points but holds " + std::to_string(k) +
                    ". Nothing was loaded.");
    if (extra > 0)
        r.warning = "The elevation file holds " + std::to_string(extra) + " lines after its " + std::to_string(cells) +
                    " grid points; they were not read.";
    return r;
}

ElevationMesh create_elevation_mesh(const std::vector<double>& h, int nlat, int nlong, int step, double lat_min_deg,
                                    double lat_max_deg, std::size_t max_quads) {
    ElevationMesh m;
    // Bad sizes, a zero step or too few heights give an empty mesh with step 0, which callers read
    // as "no mesh".
    if (nlat < 1 || nlong < 1 || step < 1 || h.size() < static_cast<std::size_t>(nlat) * nlong) return m;
    // Counts the quads the loops below make: (nlat - 1) / s per column times (nlong - 1) / s per
    // row, e.g. 10 rows with step 3 give rows 0, 3 and 6, three quads high.
    const auto quads_of = [&](int s) {
        return static_cast<std::size_t>(nlat > s ? (nlat - 1) / s : 0) * static_cast<std::size_t>(nlong > s ? (nlong - 1) / s : 0);
    };
    while (quads_of(step) > max_quads) ++step;
    m.step = step;
    double lo = h[0], hi = h[0];
    for (std::size_t i = 0; i < static_cast<std::size_t>(nlat) * nlong; ++i) lo = std::min(lo, h[i]), hi = std::max(hi, h[i]);
    // The extremes are truncated toward zero before scaling; e.g. heights 10.7 to 110.2 give hmin
    // 10 and span 100, so a height of 60 gets z 0.1.
    const double hmin = std::trunc(lo), hmax = std::trunc(hi);
    const double span = hmax - hmin;
    const double phi0 = lat_min_deg / 180.0 * std::numbers::pi, phi1 = lat_max_deg / 180.0 * std::numbers::pi;
    const double delta = phi1 - phi0;
    // The cosine at the middle latitude is the reference, so rows there keep full width and rows
    // nearer the poles narrow relative to it; a zero cosine is replaced by 1 to avoid dividing by
    // zero.
    const double kk = std::cos(phi0 + delta / 2);
    const double k_safe = kk != 0 ? kk : 1.0;
    const auto z_of = [&](int r, int c) {
        return span != 0 ? (h[static_cast<std::size_t>(r) * nlong + c] - hmin) / span * 0.2 : 0.0;
    };
    // Row 0 maps to y = -1 and row nlat would map to y = 1.
    const auto y_of = [&](int r) { return (static_cast<double>(r) / nlat - 1.0) * 2.0 + 1.0; };
    const std::size_t quads = quads_of(step);
    // Each quad is two triangles of three vertices: 18 coordinates and 24 colour values, so the
    // reservations match quads_of exactly.
    m.vertices.reserve(quads * 18);
    m.colours.reserve(quads * 24);
    for (int r = 0; r < nlat - step; r += step) {
        const double cosr = std::cos(phi0 + delta * r / nlat);
        // x maps column 0 to 1 - 2 x cosr / k_safe and column nlong to 1, so narrowing pulls the
        // left edge in while the right edge stays fixed.
        const auto x_of = [&](int c) { return cosr * (static_cast<double>(c) / nlong - 1.0) / k_safe * 2.0 + 1.0; };
        for (int c = 0; c < nlong - step; c += step) {
            // Corners in (column, row) order: triangles (c, r), (c + step, r), (c, r + step) and
            // (c + step, r), (c + step, r + step), (c, r + step).
            const int corners[6][2] = {{c, r}, {c + step, r}, {c, r + step}, {c + step, r}, {c + step, r + step}, {c, r + step}};
            const double z1 = z_of(r, c);
            const double dz = z1 - z_of(r + step, c);
            const double dy = y_of(r + step) - y_of(r);
            // The angle between the quad's left edge and the y axis: 0 on flat ground, growing
            // with the rise dz from the lower to the upper row; dy is never 0 because step is at
            // least 1.
            const double slope = std::acos(dy / std::sqrt(dy * dy + dz * dz));
            for (int v = 0; v < 6; ++v) {
                const int cc = corners[v][0], rr = corners[v][1];
                m.vertices.push_back(x_of(cc));
                m.vertices.push_back(y_of(rr));
                m.vertices.push_back(z_of(rr, cc));
                // The last two vertices of each quad take the factor of row r + 1, the first four
                // that of row r.
                const double f = v < 4 ? 0.3 * r : 0.3 * (r + 1);
                // Red and blue follow the height of the quad's lower left corner, so each quad is
                // one shade apart from its green term, which adds the slope weighted by the row.
                m.colours.push_back(2.5 * z1);
                m.colours.push_back(2.5 * z1 + 0.2 + slope * f / nlat);
                m.colours.push_back(2.5 * z1);
                m.colours.push_back(1.0);
            }
            m.vertex_count += 6;
        }
    }
    return m;
}

double elevation_sea_noise(int roughness, Random15& rng) {
    // Scales roughness by a fraction from 0 to 1 and then by 1/20; e.g. roughness 10 with the
    // generator at its largest value gives 0.5, and roughness 0 always gives 0.
    return roughness * static_cast<double>(rng.next()) / Random15::max_value / 20.0;
}

void apply_water_level(std::vector<double>& heights, const std::vector<double>& backup, int level, int roughness,
                       Random15& rng) {
    // Only the common length is walked, so a backup of another size leaves the extra heights as
    // they are.
    const std::size_t n = std::min(heights.size(), backup.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double h = backup[i];
        // Heights are always taken from backup, so raising and then lowering the level restores
        // land that an earlier, higher level had flooded.
        heights[i] = (h < level || h == 0.0) ? elevation_sea_noise(roughness, rng) : h;
    }
}

Random15& elevation_noise_engine() {
    // A function-local generator with a fixed seed of 1, made on first use, so the noise sequence
    // is the same in every run.
    static Random15 engine(1);
    return engine;
}

void create_elevation_matrix(ControlStore& c) {
    // The latitude boxes take precedence; when either is missing or not a number, the limits read
    // from the elevation file are used.
    const auto lat0 = box(c, "lat_min_val_tb").value_or(elevation_lat_min);
    const auto lat1 = box(c, "lat_max_val_tb").value_or(elevation_lat_max);
    ElevationMesh m = create_elevation_mesh(elevation_data, elevation_lat_points, elevation_long_points,
                                            std::max(1, elevation_sub_sample), lat0, lat1);
    // The step is kept only when a mesh was made, so a widened step is remembered for later calls
    // and a failed build leaves it as it was.
    if (m.step > 0) elevation_sub_sample = m.step;
    elev_vertices = std::move(m.vertices);
    elev_vertices_col = std::move(m.colours);
    elevation_vertices = m.vertex_count;
    elevation_points = elevation_lat_points * elevation_long_points;
    // The slider, when present, refreshes the stored roughness before the noise is drawn.
    if (c.has("opengl_gps_elevation_sea_roughness_slider"))
        opengl_gps_elevation_sea_roughness_slider_val = c.value("opengl_gps_elevation_sea_roughness_slider");
    // The heights as loaded are kept; the sea (heights of exactly 0) gets its noise.
    elevation_data_backup = elevation_data;
    // The noise is added after the mesh was built, so this call changes the heights used by the
    // water level and later work but not the mesh just made.
    for (double& h : elevation_data)
        if (h == 0.0) h = elevation_sea_noise(opengl_gps_elevation_sea_roughness_slider_val, elevation_noise_engine());
    notifications().announce(Notice::redraw_wanted);
}

void elevation_adjust_sea_roughness(ControlStore& c) {
    constexpr std::string_view kLevel = "opengl_gps_altitude_by_depth_and_land_water_level_tb";
    int level = 0;
    if (c.has(kLevel)) {
        // The level is limited to -100000 .. 100000 with 0 as the default, and the box is
        // rewritten with the reader's text so it shows the value actually used.
        const BoxInteger v = read_box_integer(c.text(kLevel), 0, -100000, 100000);
        level = static_cast<int>(v.value);
        c.set_text(kLevel, v.text);
    }
    if (c.has("opengl_gps_elevation_sea_roughness_slider"))
        opengl_gps_elevation_sea_roughness_slider_val = c.value("opengl_gps_elevation_sea_roughness_slider");
    // Only the heights change here; a redraw is asked for without rebuilding the mesh.
    apply_water_level(elevation_data, elevation_data_backup, level, opengl_gps_elevation_sea_roughness_slider_val,
                      elevation_noise_engine());
    notifications().announce(Notice::redraw_wanted);
}

bool gps_visualiser_prepare_process(ControlStore& c, UiPort& ui) {
    const auto b = limits_of(c);
    const auto dlong = divisions_of(c, "divisions_long_tb");
    // Limits are checked before divisions, so a page with both wrong shows only the limits message
    // first.
    if (!b) {
        ui.show_message(limits_message(), "", MessageIcon::none);
        return false;
    }
    if (!dlong) {
        ui.show_message(divisions_message(), "", MessageIcon::none);
        return false;
    }
    const double long_span = std::fabs(b->long_max - b->long_min), lat_span = std::fabs(b->lat_max - b->lat_min);
    // Either span being zero would make the aspect or the latitude divisions divide by zero, so
    // both must be non-zero.
    if (long_span == 0 || lat_span == 0) {
        ui.show_message("The GPS limits span no area (longitude span " + format_shortest(long_span) +
                            ", latitude span " + format_shortest(lat_span) +
                            "): please set limits that differ before making a grid.",
                        "", MessageIcon::none);
        return false;
    }
    const double aspect = long_span / lat_span;
    // Shown to 12 digits, without the rounding noise of decimal limits.
    put_text(c, "long_diff_tb", format_general(long_span, 12));
    put_text(c, "lat_diff_tb", format_general(lat_span, 12));
    put_text(c, "aspect_ratio_tb", format_general(aspect, 12));
    // Truncated, but spans typed equal that differ only by the rounding of
    // their decimal limits (0.02 and 0.019999999999996) keep their count.
    const double dlat = std::clamp(std::trunc(*dlong / aspect * (1 + 1e-9)), 1.0, static_cast<double>(kGridMaxDivisions));
    put_text(c, "divisions_lat_tb", std::to_string(static_cast<int>(dlat)));
    return true;
}

void gps_visualiser_prepare_percentage_increase(ControlStore& c) {
    // A missing or non-numeric box counts as 0, so an empty percentage leaves the limits
    // unchanged.
    const double q = box(c, "gps_visualiser_percentage_increase_tb").value_or(0) / 100.0;
    double v[4];
    for (int i = 0; i < 4; ++i) v[i] = box(c, kLimitBoxes[i]).value_or(0);
    // Each side moves out by the span times q, so the span grows by twice the percentage: 0 .. 10
    // with 10 gives -1 .. 11.
    const double dl = (v[1] - v[0]) * q, da = (v[3] - v[2]) * q;
    v[0] -= dl, v[1] += dl, v[2] -= da, v[3] += da;
    for (int i = 0; i < 4; ++i) put_text(c, kLimitBoxes[i], format_shortest(v[i]));
}

std::filesystem::path gps_output_folder(const ControlStore& c) {
    // The box text is used only when it names an existing folder; otherwise HOME, and without HOME
    // the current folder.
    const std::string text = c.has("textBox3") ? c.text("textBox3") : "";
    if (!trim(text).empty()) {
        const std::filesystem::path p = folder_path(text);
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) return p;
    }
    const char* home = std::getenv("HOME");
    return home ? std::filesystem::path(home) : std::filesystem::current_path();
}

namespace {
// The grid's limits and divisions from the Elevation page, or nothing after
// the message that says which is missing.
std::optional<std::tuple<ElevationLimits, int, int>> grid_of(const ControlStore& c, UiPort& ui) {
    const auto b = limits_of(c);
    // Unlike gps_visualiser_prepare_process, both division boxes are read, so the latitude
    // divisions must already be filled in.
    const auto dlong = divisions_of(c, "divisions_long_tb"), dlat = divisions_of(c, "divisions_lat_tb");
    if (!b) {
        ui.show_message(limits_message(), "", MessageIcon::none);
        return std::nullopt;
    }
    if (!dlong || !dlat) {
        ui.show_message(divisions_message(), "", MessageIcon::none);
        return std::nullopt;
    }
    return std::tuple{*b, *dlong, *dlat};
}
}  // namespace

bool gps_visualiser_create_file(ControlStore& c, UiPort& ui) {
    const auto grid = grid_of(c, ui);
    if (!grid) return false;
    const auto& [b, dlong, dlat] = *grid;
    const auto texts = gps_grid_file_texts(b, dlong, dlat);
    const std::filesystem::path folder = gps_output_folder(c);
    // Files are numbered from 0 in the order made; writing stops at the first failure, and the
    // files written before it stay in place.
    for (std::size_t n = 0; n < texts.size(); ++n) {
        const auto path = folder / gps_grid_file_name(split_name(c), static_cast<int>(n));
        std::string error;
        if (!write_text_file(path, texts[n], &error)) {
            ui.show_message(file_creation_error(error), "", MessageIcon::none);
            return false;
        }
    }
    announce_files_created(ui);
    return true;
}

bool gps_visualiser_reload_file_create_elevation_file(ControlStore& c, UiPort& ui) {
    const auto grid = grid_of(c, ui);
    if (!grid) return false;
    const auto& [b, dlong, dlat] = *grid;
    const std::filesystem::path target = gps_output_folder(c) / elevation_file_name(split_name(c));
    std::error_code ec;
    // The question is asked only when the target exists; a "no" cancels before any file is chosen.
    if (std::filesystem::exists(target, ec) &&
        !ui.ask_yes_no("Overwrite existing gps files? (" + target.string() + ", txt, kml, raw)", "Overwrite?",
                       MessageIcon::question))
        return false;
    FileDialogRequest request;
    request.filter = "Elevation txt files (*.txt)|*.txt";
    request.initial_folder = gps_output_folder(c);
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty()) return false;
    // The answer is read up to kElevationFileMaxBytes.
    const FileBytes bytes = read_file(chosen->paths.front(), kElevationFileMaxBytes);
    if (!bytes) {
        ui.show_message("Unable to open file\n" + bytes.error, "", MessageIcon::none);
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.bytes.data()), bytes.bytes.size());
    // Rows and columns are the divisions plus one, the same point counts the grid files were made
    // with, so the size line matches the grid the service answered.
    const ElevationCsvMade made = make_elevation_csv(text, dlat + 1, dlong + 1, b);
    if (!made.error.empty()) {
        ui.show_message(made.error, "", MessageIcon::none);
        return false;
    }
    std::string error;
    // The elevation file is written only after the whole answer has been read without error, so a
    // bad answer never replaces an existing file.
    if (!write_text_file(target, made.text, &error)) {
        ui.show_message(file_creation_error(error), "", MessageIcon::none);
        return false;
    }
    announce_files_created(ui);
    return true;
}

bool preload_elevation_data_click(ControlStore& c, UiPort& ui, const std::function<void(std::string_view)>& console) {
    // Once a grid is loaded the button is disabled below and this returns at once.
    if (elevation_data_loaded) return false;  // one grid per run of the program
    FileDialogRequest request;
    request.filter = "Elevation CSV files (*.csv)|*.csv";
    request.initial_folder = gps_output_folder(c);
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty()) return false;
    const FileBytes bytes = read_file(chosen->paths.front(), kElevationFileMaxBytes);
    if (!bytes) {
        ui.show_message("Unable to open file\n" + bytes.error, "", MessageIcon::none);
        return false;
    }
    ElevationRead r;
    {
        ui.show_progress(0, 0, "Loading elevation data");
        const std::string_view text(reinterpret_cast<const char*>(bytes.bytes.data()), bytes.bytes.size());
        // The text views the bytes in place, so bytes must outlive the read; it is kept until the
        // end of the function.
        r = read_elevation_csv(text);
        ui.hide_progress();
    }
    if (!r.error.empty()) {
        ui.show_message(r.error, "", MessageIcon::none);
        return false;
    }
    if (!r.warning.empty()) ui.show_message(r.warning, "", MessageIcon::warning);
    // One line per full 100,000 heights after loading: 250,000 heights give lines for 100000 and
    // 200000.
    if (console)
        for (std::size_t k = 100000; k <= r.heights.size(); k += 100000)
            console("Elevation points loaded: " + std::to_string(k));
    // The globals change only after the read succeeded, so a failed or cancelled load leaves the
    // previous state untouched.
    elevation_lat_points = r.nlat;
    elevation_long_points = r.nlong;
    elevation_long_min = r.box.long_min, elevation_long_max = r.box.long_max;
    elevation_lat_min = r.box.lat_min, elevation_lat_max = r.box.lat_max;
    elevation_data = std::move(r.heights);
    const std::string vals[4] = {format_shortest(elevation_long_min), format_shortest(elevation_long_max),
                                 format_shortest(elevation_lat_min), format_shortest(elevation_lat_max)};
    const std::string_view grid_boxes[4] = {"long_min_val_tb", "long_max_val_tb", "lat_min_val_tb", "lat_max_val_tb"};
    // Both the grid boxes and the GPS limit boxes take the file's limits, and the limit boxes are
    // disabled so the grid and its limits stay together.
    for (int i = 0; i < 4; ++i) {
        put_text(c, grid_boxes[i], vals[i]);
        put_text(c, kLimitBoxes[i], vals[i]);
        put_enabled(c, kLimitBoxes[i], false);
    }
    // The view's defaults for a terrain.
    put_text(c, "opengl_gps_elevation_ground_offset_tb", "2");
    opengl_gps_elevation_ground_offset_tb_val = 2;
    put_value(c, "opengl_gps_rotate_x", 2800);
    put_value(c, "opengl_gps_rotate_z", 450);
    put_value(c, "opengl_gps_colour", 1);
    put_value(c, "opengl_gps_colour_full_range", 1);
    put_value(c, "opengl_gps_colour_by_cb", 1);
    elevation_data_loaded = true;
    put_enabled(c, "preload_elevation_data", false);
    // The heights are never empty here, since the reader requires at least 2 x 2 points.
    double lo = elevation_data.front(), hi = elevation_data.front();
    for (double h : elevation_data) lo = std::min(lo, h), hi = std::max(hi, h);
    elevation_data_min_value = static_cast<int>(std::trunc(lo));
    elevation_data_max_value = static_cast<int>(std::trunc(hi));
    // This builds the mesh and fills elevation_data_backup and elevation_points, which the mean
    // below needs, so it must come first.
    create_elevation_matrix(c);
    // The mean height from the heights as loaded, truncated after each addition.
    std::int64_t sum = 0;
    // Truncation after each addition means heights of 1.5, 1.5 and 1.5 sum to 3 (1, then 2, then
    // 3), not 4.5, giving a mean of 1.
    for (double h : elevation_data_backup) sum = static_cast<std::int64_t>(std::trunc(static_cast<double>(sum) + h));
    // The divisor is kept at least 1, so a zero point count cannot divide by zero.
    const std::int64_t mean = sum / std::max(1, elevation_points);
    gps_all_altitude_addition_offset = static_cast<double>(mean);
    // The offset range is how far the lowest height lies below the mean, e.g. -20 for a minimum of
    // 80 and a mean of 100.
    gps_all_altitude_addition_offset_range = static_cast<int>(elevation_data_min_value - mean);
    create_gps_3d_array_data();
    notifications().announce(Notice::redraw_wanted);
    return true;
}

}  // namespace zark
