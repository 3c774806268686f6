/*
 * Turns the state of a visualisation into CSV or KML text and writes it to a file once the user
 * agrees to overwrite. Each format_ function builds a whole document in one string with the small
 * append helpers, which write numbers through std::to_chars in general or fixed notation with an
 * explicit precision. The wrappers at the end each pair one formatter with a file name, extension
 * and question, and hand both to run_vis_export. That function builds the path from the naming
 * controls, asks, calls the formatter only after consent, writes, and on success advances the
 * "split_counter" control so the next export gets a new name. The turning-point summary export
 * repeats the same sequence inline because its name has no "_data_" part.
 */
#include "export/vis_exports.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "core/binary_io.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "core/vis_channel_table.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {

namespace {

// Formats into a stack buffer and appends only the characters to_chars produced, so nothing is
// terminated or padded and no locale is involved.
void append_chars(std::string& s, double value, std::chars_format form, int precision) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, form, precision);
    s.append(buf, r.ptr);
}

// These helpers let the formatters build a document piece by piece; line always ends with '\n' and
// with no argument just ends the current line.
void add(std::string& s, std::string_view t) { s.append(t); }
void line(std::string& s, std::string_view t = {}) {
    s.append(t);
    s.push_back('\n');
}
// Whole numbers are written through to_chars so they never take a decimal point or exponent,
// whatever precision the other columns use.
void add_int(std::string& s, std::int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}
// A zero whole gives 0 instead of dividing, e.g. share(3, 0) is 0 and share(3, 12) is 0.25.
double share(double part, double whole) { return whole != 0 ? part / whole : 0.0; }

// Lets shorter input spans fill their columns with zeros: any index at or past the end gives a
// value-initialised T, so 0 for numbers and false for bool.
template <typename T>
T at_or_zero(std::span<const T> s, std::size_t i) {
    return i < s.size() ? s[i] : T{};
}

}  // namespace

// General notation keeps `precision` significant digits and switches to an exponent only when the
// value needs it, e.g. 0.000012345 with 3 digits becomes "1.23e-05".
void append_general(std::string& s, double value, int precision) {
    append_chars(s, value, std::chars_format::general, precision);
}
// Fixed notation always has six decimals, e.g. 22.5 becomes "22.500000"; the rose labels,
// cumulative bins and hull shares use it.
void append_fixed6(std::string& s, double value) { append_chars(s, value, std::chars_format::fixed, 6); }

// ---------------------------------------------------------------- the run

std::filesystem::path vis_export_path(const ControlStore& c, const VisExportFile& f) {
    // The name is built from the texts of the controls "textBox3", "split_filename" and
    // "split_counter"; the counter is the part that changes between exports.
    const ExportNaming n{c.text("textBox3"), c.text("split_filename"), c.text("split_counter")};
    // The prefixed form puts "_data_" between the export's own name and the rest of the name; the
    // suffix form leaves it out.
    return f.form == VisNameForm::prefix ? export_path_prefixed(n, f.name, "_data_", f.extension)
                                         : export_path(n, f.name, f.extension);
}

std::string vis_export_question(const VisExportFile& f, const std::filesystem::path& path) {
    // With no custom text the standard overwrite question is used; otherwise the question is the
    // two parts with the path between them, e.g. "Overwrite existing 3d_hist file? (" + path + ",
    // csv)".
    if (f.question_before.empty()) return overwrite_question(path);
    return std::string(f.question_before) + path.string() + std::string(f.question_after);
}

// Runs one export in a fixed order: path, question, text, write, counter. `text` is called only
// after the user agrees, so a declined export never builds the document.
VisExportOutcome run_vis_export(UiPort& ui, ControlStore& c, const VisExportFile& f,
                                const std::function<std::string()>& text) {
    VisExportOutcome out;
    out.path = vis_export_path(c, f);
    // A declined question returns at once with the path filled in and nothing written; the counter
    // stays the same.
    if (!may_overwrite(ui, out.path, vis_export_question(f, out.path), c.checked("stay_on_top"))) {
        out.status = VisExportStatus::declined;
        return out;
    }
    std::string why;
    // A failed write shows the reason in an error message and also leaves the counter unchanged,
    // so a retry uses the same name.
    if (!write_text_file(out.path, text(), &why)) {
        ui.show_message(file_creation_error(why), "", MessageIcon::error);
        out.status = VisExportStatus::failed;
        return out;
    }
    // Advancing the counter only after a successful write keeps the next export from asking about
    // the file just made.
    c.set_text("split_counter", next_counter(c.text("split_counter")));
    // Only exports whose description sets the balloon flag announce the created file.
    if (f.balloon) announce_files_created(ui);
    return out;
}

// ---------------------------------------------------------------- rose plot

std::string rose_sector_label(int i, int sectors) {
    // Sector i is centred on i × w degrees, so its lower edge is half a width back. With 8 sectors
    // w is 45: sector 0 reads "337.500000 to 22.500000" because the negative lower edge wraps, and
    // sector 1 reads "22.500000 to 67.500000". The upper edge is never wrapped.
    const float w = 360.0f / static_cast<float>(std::max(sectors, 1));
    float lo = static_cast<float>(i) * w - w / 2.0f;
    if (lo < 0) lo += 360.0f;
    const float hi = static_cast<float>(i) * w + w / 2.0f;
    std::string s;
    append_fixed6(s, lo);
    add(s, " to ");
    append_fixed6(s, hi);
    return s;
}

std::string format_rose_export(const Visualisation& v) {
    std::string s;
    line(s, "Rose-plot");
    // At least one sector, so a zero bin count still writes one row and the width above stays
    // finite.
    const int n = std::max(v.rose_bins, 1);
    const bool bearing = v.bearing_error_link;
    // Writes one layer; the mean heading and r value lines appear only when the bearing-error link
    // is off.
    const auto layer = [&](int L) {
        if (!bearing) {
            add(s, "Mean heading,");
            append_general(s, v.rose_mean_angle[static_cast<std::size_t>(L)]);
            line(s);
            add(s, "r value,");
            append_general(s, v.rose_mean_length[static_cast<std::size_t>(L)]);
            line(s);
        }
        const std::int32_t ring = v.rose_ring_max[static_cast<std::size_t>(L)];
        // With the bearing link the ring maximum is divided by 1000 in whole numbers before it
        // scales the sector values, e.g. a ring of 2500 gives a factor of 2; without it the ring
        // itself is the factor.
        const double factor = bearing ? static_cast<double>(ring / 1000) : static_cast<double>(ring);
        for (int i = 0; i < n; ++i) {
            add(s, rose_sector_label(i, n));
            add(s, ",");
            // The point buffer holds the layers one after another, n values each, so sector i of
            // layer L sits at L × n + i; a short buffer gives 0.
            const std::size_t at = static_cast<std::size_t>(L) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i);
            append_general(s, (at < v.buffers.points.size() ? v.buffers.points[at] : 0.0) * factor);
            line(s);
        }
    };
    // With no marked-events filter only layer 0 is written. Otherwise layers 1 to 9 follow, each
    // under its own "Marked Events =" line, and a layer whose maximum is not positive is skipped.
    if (v.marked_events_filter == 0) {
        layer(0);
    } else {
        for (int L = 1; L <= 9; ++L) {
            if (v.rose_layer_max[static_cast<std::size_t>(L)] <= 0) continue;
            add(s, "Marked Events = ");
            add_int(s, L);
            line(s);
            layer(L);
        }
    }
    return s;
}

// ---------------------------------------------------------------- histograms

namespace {

// The X and Y ranges of a 1D/2D histogram as its export states them: the
// locked range, otherwise the data range; and the cell widths from them.
struct HistRanges {
    // Cell widths default to 1 so a range that cannot give a width still yields finite edges.
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0, wx = 1, wy = 1;
};
HistRanges hist_ranges(const Visualisation& v) {
    HistRanges r;
    // The locked range is in channel_limits[8..11] and the data range in [0..3], each as x min, x
    // max, y min, y max.
    const std::size_t base = v.hist_lock_range ? 8 : 0;
    r.x0 = v.channel_limits[base];
    r.x1 = v.channel_limits[base + 1];
    r.y0 = v.channel_limits[base + 2];
    r.y1 = v.channel_limits[base + 3];
    const int bx = std::max(v.bins_x, 1), by = std::max(v.bins_y, 1);
    // E.g. x from 0 to 10 with 5 bins gives cells 2 wide; when x1 is not above x0 the width stays
    // 1.
    r.wx = r.x1 > r.x0 ? (r.x1 - r.x0) / bx : 1.0;
    r.wy = r.y1 > r.y0 ? (r.y1 - r.y0) / by : 1.0;
    return r;
}

double cell_height(const Visualisation& v, int column, int row) {
    // Heights are stored row by row with bins_x cells per row; an index past the buffer reads as
    // 0.
    const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(std::max(v.bins_x, 1)) +
                           static_cast<std::size_t>(column);
    return at < v.buffers.hist_heights.size() ? v.buffers.hist_heights[at] : 0.0;
}

void hist_header(std::string& s, const Visualisation& v) {
    line(s);
    add(s, "Histogram name,");
    line(s, v.vis_name);
    line(s, "Axes labels");
    add(s, "X Axis label:,");
    line(s, hist_channel_name(v.channel_x, true));
    add(s, "Y Axis label:,");
    line(s, hist_channel_name(v.channel_y, false));
}

// The two leading commas put the first edge under the first cell column, after the row label
// columns. Edges use 8 significant digits.
void x_cell_edges(std::string& s, const Visualisation& v, const HistRanges& r) {
    add(s, ",,");
    for (int i = 0; i < std::max(v.bins_x, 1); ++i) {
        append_general(s, r.x0 + i * r.wx, 8);
        add(s, " to ");
        append_general(s, r.x0 + (i + 1) * r.wx, 8);
        add(s, ",");
    }
    line(s);
}

// Writes one Y row, upper edge first, because rows are printed from the top down. With y from 0 to
// 10 in 5 rows, row 4 reads "<Y name>,10 to 8," and row 0 reads ",2 to 0,"; only the top row
// carries the Y channel name and states y1 itself rather than a computed edge.
void hist_row(std::string& s, const Visualisation& v, const HistRanges& r, int row) {
    const int by = std::max(v.bins_y, 1);
    const double lower = r.y0 + row * r.wy;
    if (row == by - 1) {
        add(s, hist_channel_name(v.channel_y, false));
        add(s, ",");
        append_general(s, r.y1, 8);
    } else {
        add(s, ",");
        append_general(s, lower + r.wy, 8);
    }
    add(s, " to ");
    append_general(s, lower, 8);
    add(s, ",");
    for (int i = 0; i < std::max(v.bins_x, 1); ++i) {
        append_general(s, cell_height(v, i, row));
        add(s, ",");
    }
    line(s);
}

}  // namespace

// Channel rows inside the vis channel table use its name, with the first "smoothed" shortened to
// "smooth" from row 4 on. Rows 48 and 49 have fixed names, 50 and 51 are named only on the X axis,
// and any other row gives an empty label.
std::string hist_channel_name(int row, bool x_axis) {
    const auto table = vis_channel_table();
    if (row >= 0 && row < static_cast<int>(table.size())) {
        std::string n = table[static_cast<std::size_t>(row)].name;
        if (const auto at = n.find("smoothed"); at != std::string::npos && row >= 4) n.replace(at, 8, "smooth");
        return n;
    }
    if (row == 48) return "PPAM";
    if (row == 49) return "PPAM Smoothed";
    if (x_axis && row == 50) return "Time";
    if (x_axis && row == 51) return "Consecutiveness of nodes";
    return "";
}

// The same table names as the histogram labels but without the shortening, and other fixed names
// for rows 48 and 49.
std::string kmeans_channel_name(int row) {
    const auto table = vis_channel_table();
    if (row >= 0 && row < static_cast<int>(table.size())) return table[static_cast<std::size_t>(row)].name;
    if (row == 48) return "Altitude";
    if (row == 49) return "Climb rate";
    return "";
}

std::string format_hist_cumu_freq(const Visualisation& v) {
    std::string s;
    line(s, "1D Histogram");
    line(s);
    line(s, "Bin #,Bin,Frequency,Cumulative Frequency");
    // A locked range uses the locked minimum and the initial bin width; otherwise the data minimum
    // and the current width. With x0 0 and width 0.5, bin 2 reads "1.000000 to 1.500000".
    const double x0 = v.hist_lock_range ? v.channel_limits[8] : v.channel_limits[0];
    const double w = v.hist_lock_range ? v.initial_bin_width_x : v.bin_width_x;
    // Rows stop at the shorter of the frequency and cumulative vectors so the two columns always
    // pair up.
    const std::size_t n = std::min(v.hist_frequency.size(), v.hist_cumulative.size());
    for (std::size_t i = 0; i < n; ++i) {
        add_int(s, static_cast<std::int64_t>(i));
        add(s, ",");
        append_fixed6(s, static_cast<double>(i) * w + x0);
        add(s, " to ");
        append_fixed6(s, static_cast<double>(i + 1) * w + x0);
        add(s, ",");
        add_int(s, v.hist_frequency[i]);
        add(s, ",");
        add_int(s, v.hist_cumulative[i]);
        line(s);
    }
    line(s);
    add(s, "95% Cumulative frequency at bin #");
    add_int(s, v.hist_cumulative_95_bin);
    line(s);
    return s;
}

std::string format_convex_hull(const Visualisation& v) {
    std::string s;
    line(s, "Convex hull % data and % hull occupancy");
    line(s);
    line(s, "Level,% data,% hull occupancy");
    // One row per level, with the share of data and the share of hull cells as percentages, e.g.
    // 30 of 120 gives 25.000000.
    for (std::size_t k = 0; k < v.level_sums.size(); ++k) {
        add_int(s, static_cast<std::int64_t>(k));
        add(s, ",");
        // An empty hull (no area, no amount) gives 0 rather than a division by zero.
        append_fixed6(s, share(v.level_sums[k].amount, v.hull_sum) * 100);
        add(s, ",");
        append_fixed6(s, share(v.level_sums[k].cells, v.hull_area) * 100);
        line(s);
    }
    line(s);
    return s;
}

std::string format_2d_hist(const Visualisation& v) {
    std::string s;
    // The document is the shared header, the axis ranges, the sum of all cell heights, the X label
    // and edges, then the rows from the top Y row down.
    const HistRanges r = hist_ranges(v);
    hist_header(s, v);
    line(s);
    line(s, "Axes ranges");
    add(s, "Histogram range x minimum/maximum,");
    append_general(s, r.x0, 8);
    add(s, ",");
    append_general(s, r.x1, 8);
    line(s);
    add(s, "Histogram range y minimum/maximum,");
    append_general(s, r.y0, 8);
    add(s, ",");
    append_general(s, r.y1, 8);
    line(s);
    line(s);
    double total = 0;
    for (double h : v.buffers.hist_heights) total += h;
    add(s, "Histogram total,");
    append_general(s, total);
    line(s);
    line(s);
    add(s, ",,");
    line(s, hist_channel_name(v.channel_x, true));
    x_cell_edges(s, v, r);
    for (int row = std::max(v.bins_y, 1) - 1; row >= 0; --row) hist_row(s, v, r, row);
    // The above-water grid is written only when a water level is on and the islands are not set by
    // percent.
    if (v.water_level_on && !v.island_by_percent) {
        line(s);
        line(s, "Data above water level");
        add(s, "Water level at,");
        // A negative island level is read as level 0, and a level past the table writes 0 as the
        // water level.
        const std::size_t lv = static_cast<std::size_t>(std::max(v.island_level, 0));
        append_general(s, lv < v.levels.size() ? v.levels[lv] : 0.0);
        line(s);
        add(s, "Max peak height,");
        append_general(s, v.hist_max_height);
        line(s);
        // Each grid row starts with a comma for the label column; after the last row the extra
        // comma opens a line that the following line() closes.
        add(s, ",");
        const int bx = std::max(v.bins_x, 1);
        for (int row = std::max(v.bins_y, 1) - 1; row >= 0; --row) {
            for (int i = 0; i < bx; ++i) {
                const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(bx) + static_cast<std::size_t>(i);
                append_general(s, at < v.above_water.size() ? v.above_water[at] : 0.0f);
                add(s, ",");
            }
            line(s);
            add(s, ",");
        }
        line(s);
    }
    return s;
}

std::string format_1d_cut(const Visualisation& v) {
    std::string s;
    const HistRanges r = hist_ranges(v);
    hist_header(s, v);
    x_cell_edges(s, v, r);
    // The cut row is forced into the valid rows, e.g. a cut row of 12 with 10 Y bins writes row 9,
    // and -1 writes row 0.
    hist_row(s, v, r, std::clamp(v.hist_cut_row, 0, std::max(v.bins_y, 1) - 1));
    return s;
}

std::string format_3d_hist(const Visualisation& v) {
    std::string s;
    // The three axes share one bin count, at least 1, so the cube has n × n × n cells.
    const int n = std::max(v.hist3d_bins, 1);
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        // Axis a reads its min and max at index 2a, or 8 + 2a when the range is locked, from the
        // locked channel limits or else the axis limits.
        const std::size_t at = static_cast<std::size_t>((v.hist_lock_range ? 8 : 0) + 2 * a);
        lo[a] = v.hist_lock_range ? v.channel_limits[at] : v.axis_limits[at];
        hi[a] = v.hist_lock_range ? v.channel_limits[at + 1] : v.axis_limits[at + 1];
    }
    // Writes the edges of bin i on axis a in general notation with the default digits.
    const auto range = [&](int a, int i) {
        const double w = (hi[a] - lo[a]) / n;  // twice the half width
        append_general(s, i * w + lo[a]);
        add(s, " to ");
        append_general(s, (i + 1) * w + lo[a]);
    };
    add(s, "Number of bins (X/Y/Z) = ");
    add_int(s, n);
    line(s);
    const char* names[] = {"X range ", "Y range ", "Z range "};
    for (int a = 0; a < 3; ++a) {
        add(s, names[a]);
        append_general(s, lo[a]);
        add(s, " to ");
        append_general(s, hi[a]);
        line(s);
    }
    const auto& cube = v.buffers.cube_counts;
    const std::size_t nn = static_cast<std::size_t>(n);
    // One block per X bin, each a table with Y bins down and Z bins across.
    for (int i = 0; i < n; ++i) {
        line(s);
        line(s);
        add(s, "X bin ");
        range(0, i);
        add(s, " Ordered Z along horizontal Y down");
        // The Z bin headings are written only in the first block; later blocks rely on the same
        // column order.
        if (i == 0) {
            line(s);
            add(s, "Z bins,");
            for (int k = 0; k < n; ++k) {
                range(2, k);
                add(s, ",");
            }
        }
        for (int j = 0; j < n; ++j) {
            line(s);
            add(s, "Y bin ");
            range(1, j);
            add(s, ",");
            for (int k = 0; k < n; ++k) {
                // The cube holds cell (x, y, z) at (z × n + y) × n + x.
                const std::size_t at = (static_cast<std::size_t>(k) * nn + static_cast<std::size_t>(j)) * nn +
                                       static_cast<std::size_t>(i);
                // Counts are written as whole numbers; a short cube buffer writes 0 for the
                // missing cells.
                add_int(s, at < cube.size() ? cube[at] : 0);
                add(s, ",");
            }
        }
    }
    line(s);
    return s;
}

// ---------------------------------------------------------------- clusters and patterns

std::string format_kmeans_node_stats(const Visualisation& v) {
    std::string s;
    line(s, "3D plot k-means node stats");
    add(s, "Number of nodes: ");
    add_int(s, v.node_count);
    line(s);
    line(s);
    // Each of the three plotted channels is named through the k-means table, so rows 48 and 49
    // read as their own fixed names.
    const int channels[] = {v.channel_x, v.channel_y, v.channel_z};
    for (int a = 0; a < 3; ++a) {
        add(s, "Channel ");
        add_int(s, a + 1);
        add(s, ":,");
        line(s, kmeans_channel_name(channels[a]));
    }
    line(s);
    line(s, ",,Mean,Variance");
    // The node count is clamped into 0 .. kMaxClusterNodes, so a negative count writes no nodes
    // and a large one stops at that limit.
    const int nodes = std::clamp(v.node_count, 0, kMaxClusterNodes);
    for (int k = 0; k < nodes; ++k) {
        const NodePointStatistics& st = v.node_point_statistics[static_cast<std::size_t>(k)];
        for (int a = 0; a < 3; ++a) {
            // Each node takes three lines, one per channel, and only the first carries "Node # "
            // with the one-based node number.
            if (a == 0) {
                add(s, "Node # ");
                add_int(s, k + 1);
            }
            add(s, ",Ch");
            add_int(s, a + 1);
            add(s, ",");
            append_general(s, st.mean_raw[static_cast<std::size_t>(a)]);
            add(s, ",");
            append_general(s, st.var_raw[static_cast<std::size_t>(a)]);
            line(s);
        }
    }
    return s;
}

namespace {
void triplets(std::string& s, const NodeSequence& q) {
    // The three parallel vectors are read only up to the shortest one.
    const std::size_t runs = std::min({q.values.size(), q.durations.size(), q.activity.size()});
    // The last run is left out: with 3 runs, runs 0 and 1 are written as node, persistence,
    // activity triplets, and with 1 run the line is empty.
    for (std::size_t r = 0; r + 1 < runs; ++r) {
        add_int(s, q.values[r]);
        add(s, ",");
        add_int(s, q.durations[r]);
        add(s, ",");
        append_general(s, q.activity[r]);
        add(s, ",");
    }
    line(s);
}
}  // namespace

// Lists every sequence first, then the sequences again grouped by the distinct sequence they
// matched.
std::string format_node_to_node(const Visualisation& v) {
    std::string s;
    add(s, "Total number of sequences, ");
    add_int(s, static_cast<std::int64_t>(v.n2n_sequences.size()));
    line(s);
    line(s, "All sequences listed chronologically in triplets (node# / persistence within node / variance of those "
            "datapoints within the node)");
    for (const NodeSequence& q : v.n2n_sequences) triplets(s, q);
    add(s, "Total number of unique sequences, ");
    add_int(s, static_cast<std::int64_t>(v.n2n_unique.size()));
    line(s);
    line(s, "All sequences within a common grouping listed chronologically in triplets (node# / persistence within "
            "node / variance of those datapoints within the node)");
    // Entry 0 of the distinct sequences is a placeholder.
    for (std::size_t u = 0; u + 1 < v.n2n_unique.size(); ++u) {
        // Groups u from 0 to the distinct count minus 2 are written; each holds every sequence
        // whose match index equals u, in their original order.
        line(s, "New sequence");
        for (std::size_t q = 0; q < v.n2n_sequences.size() && q < v.n2n_match_index.size(); ++q)
            if (v.n2n_match_index[q] == static_cast<std::int32_t>(u)) triplets(s, v.n2n_sequences[q]);
    }
    return s;
}

// ---------------------------------------------------------------- centripetal tracks

std::string format_centripetal(std::span<const CentripetalTrackExport> tracks) {
    // Tracks sit side by side in blocks of five columns: summary rows put one value at the start
    // of each block, and point rows fill the block with X, Y, Radius, Roll and VeSBA.
    std::string s;
    // Each track gives one value followed by five commas, which moves the next track's value to
    // the start of its own five-column block.
    const auto row_of_values = [&](std::string_view caption, auto value_of) {
        add(s, caption);
        for (const CentripetalTrackExport& t : tracks) {
            value_of(t);
            add(s, ",,,,,");
        }
        line(s);
    };
    const auto value = [&](const CentripetalTrackExport& t, std::size_t i) {
        append_general(s, i < t.values.size() ? t.values[i] : 0.0f);
    };
    // The mutable counter numbers the tracks 1, 2, 3 across the one row it writes.
    row_of_values("Buffer,", [&, k = 0](const CentripetalTrackExport&) mutable { add_int(s, ++k); });
    row_of_values("Track start time,", [&](const CentripetalTrackExport& t) { add(s, t.start); });
    row_of_values("Track stop time,", [&](const CentripetalTrackExport& t) { add(s, t.stop); });
    row_of_values("Num data points,", [&](const CentripetalTrackExport& t) { add_int(s, t.count); });
    // values[0] and values[1] are the first two values of each track; a shorter track writes 0
    // through the bounds check in `value`.
    row_of_values("Velocity Sqd,", [&](const CentripetalTrackExport& t) { value(t, 0); });
    row_of_values("Data sampling frequency,", [&](const CentripetalTrackExport& t) { value(t, 1); });
    const char* summary[] = {"Seconds to max VeSBA value,", "Total manoeuvre duration (s),", "Track length to max VeSBA,",
                             "Total track length,",          "Mean angular velocity,",        "SD angular velocity,",
                             "Max angular velocity,"};
    // The seven summary rows read the last seven values of each track. With 24 values, row k reads
    // index 17 + k; with fewer than seven values the index equals the size and `value` writes 0.
    for (std::size_t k = 0; k < 7; ++k)
        row_of_values(summary[k], [&](const CentripetalTrackExport& t) {
            value(t, t.values.size() >= 7 ? t.values.size() - 7 + k : t.values.size());
        });
    add(s, ",");
    for (std::size_t t = 0; t < tracks.size(); ++t) add(s, "X,Y,Radius,Roll,VeSBA,");
    line(s);
    std::size_t longest = 0;
    for (const CentripetalTrackExport& t : tracks)
        longest = std::max(longest, t.values.size() >= 9 ? (t.values.size() - 9) / 5 : std::size_t{0});
    for (std::size_t r = 0; r < longest; ++r) {
        add(s, ",");
        for (const CentripetalTrackExport& t : tracks) {
            const std::size_t points = t.values.size() >= 9 ? (t.values.size() - 9) / 5 : 0;
            // A track with fewer points than the current row leaves its five columns empty, so
            // later tracks keep their column positions.
            if (r >= points) {
                add(s, ",,,,,");
                continue;
            }
            for (std::size_t k = 0; k < 5; ++k) {
                // Point r of a track starts at index 2 + 5r, and its values are written with 5
                // significant digits.
                append_general(s, t.values[2 + 5 * r + k], 5);
                add(s, ",");
            }
        }
        line(s);
    }
    return s;
}

// ---------------------------------------------------------------- dead reckoning

std::int64_t kml_stride(std::int64_t points) { return 1 + std::max<std::int64_t>(points, 0) / 50000; }

// Escapes the five XML special characters so a badge name cannot break the KML markup; other
// characters, including non-ASCII bytes, pass through unchanged.
std::string xml_escaped(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
            case '<': s += "&lt;"; break;
            case '>': s += "&gt;"; break;
            case '&': s += "&amp;"; break;
            case '"': s += "&quot;"; break;
            case '\'': s += "&apos;"; break;
            default: s += ch;
        }
    }
    return s;
}

std::string kml_altitude(double altitude) {
    std::string s;
    // Altitudes keep up to 12 significant digits.
    append_general(s, altitude, 12);
    // A value written without a point, exponent, "nan" or "inf" gets ".0" appended, so 100 becomes
    // "100.0" and 12.5 stays as it is.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

namespace {
// Writes one KML coordinate as longitude, latitude, altitude, the first two with 12 significant
// digits.
void kml_coordinates(std::string& s, double lon, double lat, double alt) {
    append_general(s, lon, 12);
    add(s, ",");
    append_general(s, lat, 12);
    add(s, ",");
    add(s, kml_altitude(alt));
}
}  // namespace

std::string format_dr_kml(const KmlTrack& t) {
    std::string s;
    // The track is stored as longitude, latitude, altitude triples; a trailing partial triple is
    // ignored.
    const std::int64_t n = static_cast<std::int64_t>(t.track.size() / 3);
    const auto lon = [&](std::int64_t k) { return t.track[static_cast<std::size_t>(3 * k)]; };
    const auto lat = [&](std::int64_t k) { return t.track[static_cast<std::size_t>(3 * k + 1)]; };
    // A 3D track adds the pseudo altitude to each stored altitude; a 2D track uses the pseudo
    // altitude alone.
    const auto alt = [&](std::int64_t k) {
        return t.three_d ? t.track[static_cast<std::size_t>(3 * k + 2)] + t.pseudo_altitude : t.pseudo_altitude;
    };
    // The stride keeps the line to at most 50,000 points: 120,001 points give a stride of 1 + 2 =
    // 3 and 40,001 written points, while 49,999 points give a stride of 1.
    const std::int64_t stride = kml_stride(n);
    // The last index the stride loop reaches, e.g. (120,000 / 3) × 3 = 120,000; the end marker
    // takes its altitude from that point.
    const std::int64_t last_visited = n > 0 ? ((n - 1) / stride) * stride : 0;
    for (const char* l : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<kml xmlns=\"http://earth.google.com/kml/2.1\">",
                          "<Document>", "<name>", "~Dead reckoned data", "</name>", "<Folder>",
                          "<name>Placemarks</name>"})
        line(s, l);
    // Start and end markers use absolute altitude; badge markers are written without an altitude
    // mode.
    const auto placemark = [&](std::string_view name, double lo, double la, double al, bool absolute) {
        line(s, "<Placemark>");
        add(s, "<name>");
        add(s, name);
        line(s, "</name>");
        line(s, "<tilt>0.5575073395506</tilt>");
        if (absolute) line(s, "<altitudeMode>absolute</altitudeMode>");
        line(s, "<Point>");
        add(s, "<coordinates>");
        kml_coordinates(s, lo, la, al);
        line(s, "</coordinates>");
        line(s, "</Point>");
        line(s, "</Placemark>");
    };
    // An empty track writes no start or end marker but still writes the badges and an empty
    // coordinate list.
    if (n > 0) {
        placemark("Start of dead-reckoning", lon(0), lat(0), alt(0), true);
        placemark("End of dead-reckoning", lon(n - 1), lat(n - 1), alt(last_visited), true);
    }
    // Badge names are user text and are escaped; every other piece of the document is fixed text.
    for (const KmlBadge& b : t.badges) placemark(xml_escaped(b.name), b.longitude, b.latitude, b.altitude, false);
    for (const char* l :
         {"</Folder>", "<Placemark id=\"plot\">", "<name>", "ge_plot", "</name>", "<visibility>", "1", "</visibility>",
          "<description>", "<![CDATA[]]>", "</description>", "<Style>", "<LineStyle>", "<color>", "ffffffff", "</color>",
          "<width>", "2.00", "</width>", "</LineStyle>", "</Style>", "<LineString id=\"poly_plot\">",
          "<extrude>0</extrude>", "<tessellate>1</tessellate>"})
        line(s, l);
    // Only a 2D track with clamping on is drawn on the ground; every other case uses absolute
    // altitude.
    line(s, !t.three_d && t.clamp_to_ground ? "<altitudeMode>clampToGround</altitudeMode>"
                                            : "<altitudeMode>absolute</altitudeMode>");
    line(s, "<coordinates>");
    for (std::int64_t k = 0; k < n; k += stride) {
        kml_coordinates(s, lon(k), lat(k), alt(k));
        line(s);
    }
    for (const char* l : {"</coordinates>", "</LineString>", "</Placemark>", "</Document>", "</kml>"}) line(s, l);
    return s;
}

std::string format_turning_point_summaries(const TurningPointInputs& in) {
    std::string s;
    line(s, "Count,Time point,Date point,Global event number,No. points before,mean VeDBA before,No. points after, "
            "mean VeDBA after,Heading sm,Turn angle,r value,Longitude,Latitude");
    // Without a channel matrix the file holds the header alone.
    if (in.data == nullptr) return s;
    const ChannelMatrix& m = *in.data;
    // Points past the requested count, the matrix or the detection flags are never read, so
    // `turning` is false for all of them.
    const std::int64_t points = std::min({in.points, m.points(), static_cast<std::int64_t>(in.detected.size())});
    const auto turning = [&](std::int64_t i) { return i >= 0 && i < points && in.detected[static_cast<std::size_t>(i)]; };
    const auto ch = [&](int c, std::int64_t i) { return m.at(c, i); };
    // Channel 9 divided by 4096 gives the values averaged here; a range that is empty (b below a)
    // averages to 0.
    const auto mean_vedba = [&](std::int64_t a, std::int64_t b) {  // a … b inclusive
        double sum = 0;
        for (std::int64_t i = a; i <= b; ++i) sum += ch(9, i) / 4096.0;
        return b >= a ? sum / static_cast<double>(b - a + 1) : 0.0;
    };
    std::int64_t count = 0;
    // Only turning points inside left .. right − 1 become rows, with left raised to 0 and right
    // lowered to the point count.
    const std::int64_t stop = std::min(in.right, points);
    for (std::int64_t d = std::max<std::int64_t>(in.left, 0); d < stop; ++d) {
        if (!turning(d)) continue;
        // With marked_only, a turning point whose channel 87 is not positive is skipped and does
        // not take a count.
        if (in.marked_only && ch(87, d) <= 0) continue;
        // The window before a turn covers up to 200 points but stops after the nearest earlier
        // turning point. With d = 500 and an earlier turn at 450 the window is 451 .. 499, 49
        // points; with d = 100 and no earlier turn it is 0 .. 99.
        std::int64_t b0 = std::max<std::int64_t>(0, d - 200);
        for (std::int64_t i = d - 1; i >= b0; --i)
            if (turning(i)) {
                b0 = i + 1;
                break;
            }
        const std::int64_t b1 = d - 1;
        // The window after a turn covers up to 200 points, stops at the last point, and ends just
        // before the next turning point.
        std::int64_t a1 = std::min(d + 200, points - 1);
        for (std::int64_t i = d + 1; i <= a1; ++i)
            if (turning(i)) {
                a1 = i - 1;
                break;
            }
        const std::int64_t a0 = d + 1;
        // A turn at point 0 or at the last point has an empty window, which counts 0 points and a
        // mean of 0.
        const std::int64_t before = std::max<std::int64_t>(b1 - b0 + 1, 0), after = std::max<std::int64_t>(a1 - a0 + 1, 0);
        add_int(s, ++count);
        add(s, ",");
        // The time is channels 12, 11 and 10 joined with colons, without zero padding, e.g.
        // "9:5:3".
        add_int(s, ch(12, d)), add(s, ":"), add_int(s, ch(11, d)), add(s, ":"), add_int(s, ch(10, d));
        add(s, ",");
        // The date is channels 17 and 58 followed by the year, joined with slashes and not padded.
        add_int(s, ch(17, d)), add(s, "/"), add_int(s, ch(58, d)), add(s, "/");
        // The year channel holds the whole year; a two-digit year gets its century.
        const std::int32_t year = ch(59, d);
        add_int(s, year < 100 ? 2000 + year : year);
        add(s, ",");
        add_int(s, d);
        add(s, ",");
        add_int(s, before);
        add(s, ",");
        append_general(s, mean_vedba(b0, b1));
        add(s, ",");
        add_int(s, after);
        add(s, ",");
        append_general(s, mean_vedba(a0, a1));
        add(s, ",");
        // The heading column is channel 69 scaled the same way as the VeDBA values.
        append_general(s, ch(69, d) / 4096.0);
        add(s, ",");
        append_general(s, at_or_zero(in.angle, static_cast<std::size_t>(d)));
        add(s, ",");
        append_general(s, at_or_zero(in.r, static_cast<std::size_t>(d)));
        add(s, ",");
        // The dead-reckoning export holds four values per point, so point d starts at 4d.
        // Longitude and latitude are written with 16 significant digits, and a short export writes
        // zeros.
        append_general(s, at_or_zero(in.dr_export, static_cast<std::size_t>(4 * d)), 16);
        add(s, ",");
        append_general(s, at_or_zero(in.dr_export, static_cast<std::size_t>(4 * d + 1)), 16);
        line(s);
    }
    return s;
}

std::string format_dr_corrections(std::span<const DrCorrection> corrections, const CorrectionFixTimes& fixes) {
    std::string s;
    add(s, "Dead reckoning bearing and range correction data - number of segments: ");
    add_int(s, static_cast<std::int64_t>(corrections.size()));
    line(s);
    line(s, "Number,DR Bearing,GPS Bearing,Bearing correction,DR length,GPS length,Length ratio (DR/GPS),Range "
            "correction (normalised / adjusted),GPS segment start time,GPS segment start date,GPS segment stop "
            "time,GPS segment stop date");
    // A fix outside the table (the track's own start) writes zeros.
    const auto fix_time = [&](std::int32_t f) {
        // A negative fix is first clamped to index 0 so the cast stays in range; the f >= 0 checks
        // below still write zeros for it.
        const std::size_t i = static_cast<std::size_t>(std::max(f, 0));
        const bool known = f >= 0 && i < fixes.seconds_of_day.size();
        const std::int64_t t = known ? static_cast<std::int64_t>(fixes.seconds_of_day[i]) : 0;
        add(s, ",");
        // Seconds of day become unpadded h:m:s, e.g. 45296 gives "12:34:56" and 3661 gives
        // "1:1:1".
        add_int(s, t / 3600), add(s, ":"), add_int(s, t / 60 % 60), add(s, ":"), add_int(s, t % 60);
        add(s, ",");
        add_int(s, f >= 0 ? at_or_zero(fixes.day, i) : 0), add(s, "/");
        add_int(s, f >= 0 ? at_or_zero(fixes.month, i) : 0), add(s, "/");
        add_int(s, f >= 0 ? at_or_zero(fixes.year, i) : 0);
    };
    // Segments are numbered from 1; the seven measured values use general notation with the
    // default digits.
    for (std::size_t k = 0; k < corrections.size(); ++k) {
        const DrCorrection& c = corrections[k];
        add_int(s, static_cast<std::int64_t>(k + 1));
        for (double x : {c.dr_bearing, c.gps_bearing, c.bearing_error, c.dr_distance, c.gps_distance, c.ratio,
                         c.range_error}) {
            add(s, ",");
            append_general(s, x);
        }
        fix_time(c.start_fix);
        fix_time(c.end_fix);
        line(s);
    }
    return s;
}

std::string format_3d_plot(const PlotPointInputs& in) {
    std::string s;
    add(s, "X,Y,Z");
    // Header columns are added in the same order as the values each row writes: base, then the
    // gravity differences, force and depth blocks, each only when its flag is set.
    if (in.second_smoothing)
        add(s, ",(-gravity): X - X_sm,(-gravity): Y - Y_sm,(-gravity): Z - Z_sm");
    if (in.force)
        add(s, ",(force): (X - X_sm) * mass * 9.81,(force): (Y - Y_sm ) * mass * 9.81,(force): (Z - Z_sm) * mass * "
               "9.81");
    if (in.depth_speed)
        add(s, ",Depth (m) (pressure * 10.3),Diff depth (m/s),Speed (m/s),Pitch (Deg),(work done/s aka power): (X - "
               "X_sm) * mass * diff_depth * samp_freq / diff_step / sin(pitch_sm),(work done/s aka power): (Y - Y_sm) * "
               "mass * diff_depth * samp_freq / diff_step / sin(pitch_sm),(work done/s aka power): (Z - Z_sm) * mass * "
               "diff_depth * samp_freq / diff_step / sin(pitch_sm)");
    line(s);
    // The row count comes from the drawn points in every mode, and the raw and gravity spans are
    // read at the same indices, with zeros past their ends.
    const std::size_t n = in.drawn.size() / 3;
    // Reserving about 64 characters per row avoids repeated growth of the string on large plots.
    s.reserve(s.size() + n * 64);
    // A zero sphere scale is read as 1, so the drawn points are written unscaled rather than
    // divided by zero.
    const double scale = in.sphere_scale != 0 ? in.sphere_scale : 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        double d[3];
        // With second smoothing the row starts with the raw X, Y, Z and then raw minus gravity;
        // otherwise it is the drawn point divided by the scale. Either way d holds the last three
        // values written.
        if (in.second_smoothing) {
            const double raw[3] = {at_or_zero(in.raw_x, i), at_or_zero(in.raw_y, i), at_or_zero(in.raw_z, i)};
            const double g[3] = {at_or_zero(in.gravity_x, i), at_or_zero(in.gravity_y, i), at_or_zero(in.gravity_z, i)};
            for (int a = 0; a < 3; ++a) {
                append_general(s, raw[a], 12);
                add(s, a < 2 ? "," : "");
                d[a] = raw[a] - g[a];
            }
            for (int a = 0; a < 3; ++a) {
                add(s, ",");
                append_general(s, d[a], 12);
            }
        } else {
            for (int a = 0; a < 3; ++a) {
                d[a] = in.drawn[3 * i + static_cast<std::size_t>(a)] / scale;
                append_general(s, d[a], 12);
                if (a < 2) add(s, ",");
            }
        }
        // Without force, f keeps d, so the power columns then multiply d by the depth difference.
        double f[3] = {d[0], d[1], d[2]};
        if (in.force) {
            for (int a = 0; a < 3; ++a) {
                // Force is each value times mass times 9.81, e.g. 0.5 with a mass of 2 gives 9.81.
                f[a] = d[a] * in.mass * 9.81;
                add(s, ",");
                append_general(s, f[a], 12);
            }
        }
        if (in.depth_speed) {
            const double diff = at_or_zero(in.depth_diff, i), pitch = at_or_zero(in.pitch, i);
            // Speed is the depth difference over the sine of the pitch in degrees: a pitch of 30
            // and a difference of 2 give 4. A sine of exactly 0 writes 0 instead.
            const double sine = std::sin(pitch * std::numbers::pi / 180.0);
            const double row[4] = {at_or_zero(in.depth, i), diff, sine != 0 ? diff / sine : 0.0, pitch};
            for (double x : row) {
                add(s, ",");
                append_general(s, x, 12);
            }
            for (int a = 0; a < 3; ++a) {
                add(s, ",");
                append_general(s, f[a] * diff, 12);
            }
        }
        line(s);
    }
    return s;
}

// ---------------------------------------------------------------- runs

namespace {
constexpr std::string_view kCsv = ".csv";
}

VisExportOutcome which_3d_export_roseplot_hist_data(UiPort& ui, ControlStore& c, const Visualisation& v) {
    // The braces give the name form, the name, the extension, the two question parts and the
    // balloon flag. The suffix forms here use the standard question and show no balloon.
    return run_vis_export(ui, c, {VisNameForm::suffix, "_rose_plot_", kCsv, {}, {}, false},
                          [&] { return format_rose_export(v); });
}
VisExportOutcome which_3d_export_1d2d_hist_cumu_freq(UiPort& ui, ControlStore& c, const Visualisation& v) {
    return run_vis_export(ui, c, {VisNameForm::suffix, "_x_hist_and_cumu_freq_", kCsv, {}, {}, false},
                          [&] { return format_hist_cumu_freq(v); });
}
VisExportOutcome which_3d_export_1d2d_hist_convex_hull(UiPort& ui, ControlStore& c, const Visualisation& v) {
    return run_vis_export(ui, c, {VisNameForm::suffix, "_convex_hull_", kCsv, {}, {}, false},
                          [&] { return format_convex_hull(v); });
}
VisExportOutcome export_3d_dotplot_cluster_stats_fn(UiPort& ui, ControlStore& c, const Visualisation& v) {
    return run_vis_export(ui, c,
                          {VisNameForm::suffix, "_kmeans_node_stats_data_", kCsv,
                           "Overwrite existing 3D dotplot kmeans node file? (", ")", true},
                          [&] { return format_kmeans_node_stats(v); });
}
VisExportOutcome export_3d_hist_data_new_vis(UiPort& ui, ControlStore& c, const Visualisation& v) {
    // The prefixed forms add "_data_" after the name, ask their own question with the path between
    // the two parts, and announce the created file.
    return run_vis_export(ui, c, {VisNameForm::prefix, "3d_hist_", kCsv, "Overwrite existing 3d_hist file? (", ", csv)", true},
                          [&] { return format_3d_hist(v); });
}
VisExportOutcome export_node_to_node_pattern_data_new_vis(UiPort& ui, ControlStore& c, const Visualisation& v) {
    return run_vis_export(ui, c,
                          {VisNameForm::prefix, "node_to_node_pattern_", kCsv, "Overwrite existing node pattern file? (",
                           ", csv)", true},
                          [&] { return format_node_to_node(v); });
}
VisExportOutcome which_3d_centripetal_export(UiPort& ui, ControlStore& c, const Visualisation& v) {
    // Tracks are copied into the export form before the question is asked. A track with fewer than
    // two labels keeps empty start and stop texts, and a missing count writes 0.
    std::vector<CentripetalTrackExport> tracks;
    for (std::size_t t = 0; t < v.buffered_track_values.size(); ++t) {
        CentripetalTrackExport e;
        const auto& labels = t < v.buffered_track_labels.size() ? v.buffered_track_labels[t] : std::vector<std::string>{};
        if (labels.size() >= 2) e.start = labels[0], e.stop = labels[1];
        e.count = t < v.buffered_track_counts.size() ? v.buffered_track_counts[t] : 0;
        e.values = v.buffered_track_values[t];
        tracks.push_back(std::move(e));
    }
    return run_vis_export(ui, c,
                          {VisNameForm::prefix, "centripetal_track_", kCsv,
                           "Overwrite existing centripetal track data file? (", ", csv)", true},
                          [&] { return format_centripetal(tracks); });
}
VisExportOutcome which_3d_2d_hist_export(UiPort& ui, ControlStore& c, std::span<const Visualisation> live, int vis,
                                         bool all_hist) {
    return run_vis_export(ui, c,
                          {VisNameForm::prefix, "2D_hist_plot_data_", kCsv, "Overwrite existing dead reckoned file? (",
                           ", csv)", true},
                          [&] {
                              // With all_hist every visualisation of type 4 is written, one after
                              // another in list order; otherwise only the one at index `vis`, so
                              // an index outside the list writes an empty file.
                              std::string s;
                              for (int k = 0; k < static_cast<int>(live.size()); ++k) {
                                  const Visualisation& h = live[static_cast<std::size_t>(k)];
                                  if (all_hist ? h.vis_type == 4 : k == vis) s += format_2d_hist(h);
                              }
                              return s;
                          });
}
VisExportOutcome which_3d_1d_cut_export(UiPort& ui, ControlStore& c, const Visualisation& v) {
    return run_vis_export(ui, c,
                          {VisNameForm::prefix, "1D_hist_cut_plot_data_", kCsv,
                           "Overwrite existing dead reckoned file? (", ", csv)", true},
                          [&] { return format_1d_cut(v); });
}
VisExportOutcome export_dr_kml_data(UiPort& ui, ControlStore& c, const Visualisation&, const KmlTrack& track) {
    // The same flow as the CSV exports, with a ".kml" extension and the KML formatter.
    VisExportOutcome out = run_vis_export(
        ui, c, {VisNameForm::prefix, "dead_reckoned_", ".kml", "Overwrite existing dead reckoned file? (", ", kml)", true},
        [&] { return format_dr_kml(track); });
    return out;
}
VisExportOutcome export_dr_turning_point_summaries(UiPort& ui, ControlStore& c, const TurningPointInputs& in) {
    // This file's name has no "_data_": folder / turning_point_summaries_ + name + counter.
    VisExportOutcome out;
    // The naming controls are read here as in vis_export_path, but with an empty middle part, so
    // the name is "turning_point_summaries_" followed directly by the rest.
    const ExportNaming n{c.text("textBox3"), c.text("split_filename"), c.text("split_counter")};
    out.path = export_path_prefixed(n, "turning_point_summaries_", "", ".csv");
    const std::string question = "Overwrite existing summaries file? (" + out.path.string() + ", csv)";
    // The same order as run_vis_export: ask, write, then advance the counter only on success.
    if (!may_overwrite(ui, out.path, question, c.checked("stay_on_top"))) {
        out.status = VisExportStatus::declined;
        return out;
    }
    std::string why;
    if (!write_text_file(out.path, format_turning_point_summaries(in), &why)) {
        ui.show_message(file_creation_error(why), "", MessageIcon::error);
        out.status = VisExportStatus::failed;
        return out;
    }
    c.set_text("split_counter", next_counter(c.text("split_counter")));
    // This export always announces the created file.
    announce_files_created(ui);
    return out;
}
VisExportOutcome export_dr_correction_data(UiPort& ui, ControlStore& c, std::span<const DrCorrection> corrections,
                                           const CorrectionFixTimes& fixes) {
    // The corrections and fix times are read by reference when the formatter runs, which happens
    // before this call returns.
    return run_vis_export(ui, c,
                          {VisNameForm::prefix, "dead_reckoning_bearing_range_correction_data_", kCsv,
                           "Overwrite existing dead reckoned file? (", ", csv)", true},
                          [&] { return format_dr_corrections(corrections, fixes); });
}
VisExportOutcome which_3d_3d_export(UiPort& ui, ControlStore& c, const PlotPointInputs& in) {
    // The point inputs are formatted only after the user agrees to overwrite, so a declined export
    // does no per-point work.
    return run_vis_export(ui, c,
                          {VisNameForm::prefix, "3d_plot_data_", kCsv, "Overwrite existing dead reckoned file? (",
                           ", csv)", true},
                          [&] { return format_3d_plot(in); });
}

}  // namespace zark
