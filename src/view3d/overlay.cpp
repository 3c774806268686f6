/*
 * Builds, as plain data, what is drawn over the 3D view: caption tables and the help list, Marked
 * Event pie rims, radial-menu names, on-screen keyboard captions, clustering and hover-card text,
 * colour-bar labels and map entries, title labels, guide-sphere points and the limits dialogs.
 * Fixed tables are built once in function-local statics and returned by reference. The hover
 * functions store what lies under the pointer in shared globals and report whether it changed. The
 * limits dialogs are read from the which_3d_* flags. Only the last open dialog takes hits, and a
 * press either feeds a key to set_numerical_value or selects the box that the next Enter writes.
 */
#include "view3d/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <span>

#include "markers/state.h"
#include "view3d/axis_captions.h"
#include "view3d/number_entry.h"
#include "view3d/state.h"
#include "vis/colour_maps.h"

namespace zark {

namespace {

// The colour channel that stands for time: the entry after the 48 channels.
constexpr std::int32_t kTimeColourChannel = 48;

std::string number_text(double v) {
    // %g keeps six significant digits and drops trailing zeros: 0.1234567 reads "0.123457", 2.50
    // reads "2.5" and 1e7 reads "1e+07".
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- caption tables

const OverlayCaptionTables& overlay_caption_tables() {
    // Built by the lambda on the first call only; every later call returns the same tables.
    static const OverlayCaptionTables tables = [] {
        OverlayCaptionTables t;
        t.settings_items = {"(Data) Sources (right-click for more controls)", "(Data) point pixel/line size",
                            "(Data) Pixel/line select", "(Sphere) Intensity", "(Sphere) Density",
                            "(Sphere) Dot/Line size", "(Sphere) Colour", "(Vectors) Line thickness",
                            "(Vectors) Invert colours", "(Vectors) Magnitude", "(Cogs) Opacity", "(Cogs) Divisions",
                            "(Cogs) Thickness", "(Quads) Opacity", "(Quads) Colour", "(Quads) Size", "(XYZ) Scale",
                            "(XYZ) Separation", "(XYZ) Translate", "(XYZ) Sphere", "Rotation sphere"};
        t.sphere_sources = {" Acceleration", " Geomagnetism", " Accel smoothed", " Geomag median filtered",
                            " Geomag normalised", " Accel normalised + height param: ", " Accel normalised",
                            " Geomag smoothed", " Speed (geomag #2)"};
        // Each height-parameter caption is the sphere-source caption with the parameter appended,
        // for example " Accel normalised + height param: Pressure".
        for (const char* h : {"None (normalised)", "Pressure", "Smoothed pressure", "Temperature", "Time", "VeDBA",
                              "VeSBA", "ODBA", "Animal-g", "Surfaced"})
            t.height_parameters.push_back(std::string(" Accel normalised + height param: ") + h);
        t.short_settings = {"(Data) Sources (right-click for more controls)", "Vertical scale adjust", "1D scale adjust",
                            "X scale adjust"};
        t.axes = {"X", "-X", "Y", "-Y", "Z", "-z"};
        t.housings = {"Varnok VL", "Drelvin V1", "Kobbin", "Ombrel", "Ombrel 2.0"};
        t.orientation_sources = {"Data sources / control (right-click for more controls)", "Flatten sphere",
                                 "Acceleration raw", "Acceleration smoothed", "Geomagnetism raw",
                                 "Geomagnetism smoothed", "Heading and pitch", "Accel smooth", "Geomag",
                                 "Geomag smooth"};
        t.radius_sources = {"Point density", "Accel vectorial sum", "Accel sm vectorial sum", "Geomag vectorial sum",
                            "Geomag sm vectorial sum", "VeDBA", "ODBA", "VeSBA", "Animal-g"};
        t.radius_sources_diff = t.radius_sources;
        // The diff list is the nine radius sources followed by four Diff entries, so its first
        // nine indices name the same sources as radius_sources.
        for (const char* d : {"Diff Pitch", "Diff Heading", "Diff OSphere", "Diff Roll"}) t.radius_sources_diff.push_back(d);
        t.channels = common_channel_captions();
        // Each channel variant starts from a copy of the common captions and only appends to it
        // (channels_53 also renames entry 1), so a shared channel keeps its index in every list.
        t.channels_time = t.channels;
        t.channels_time.push_back("Time");
        t.channels_51 = t.channels;
        for (const char* c : {"Altitude", "Climb rate", "Time"}) t.channels_51.push_back(c);
        t.channels_53 = t.channels;
        // The rename happens only when the list has at least two entries.
        if (t.channels_53.size() > 1) t.channels_53[1] = "Accel vectorial smoothed sum";
        for (const char* c : {"Time", "Marked Events", "Diff Pitch", "Diff Heading", "Diff O-Sphere (heading vs pitch)"})
            t.channels_53.push_back(c);
        t.channels_59 = t.channels;
        // Appends "Marked events #1" … "#9", then "Marked events All", then "Time".
        for (int k = 1; k <= 9; ++k) t.channels_59.push_back("Marked events #" + std::to_string(k));
        t.channels_59.push_back("Marked events All");
        t.channels_59.push_back("Time");
        t.short_channels = {"Accel vectorial sum", "Accel sm vectorial sum", "VeDBA", "ODBA", "VeSBA", "VeSBA+",
                            "Temperature", "Pressure", "Acc X", "Acc Y", "Acc Z", "Acc X sm", "Acc Y sm", "Acc Z sm",
                            "Mag X", "Mag Y", "Mag Z", "Mag X sm", "Mag Y sm", "Mag Z sm", "Mag X norm", "Mag Y norm",
                            "Mag Z norm", "Angular velocity", "Tortuosity", "Anlg or Heartrate", "Anlg or HR smoothed",
                            "Mag vec sum / turning point", "Mag vec sum smooth", "Sqrt((VS - VS sm)^2)",
                            "VeDBA smoothed"};
        t.short_channels_time = t.short_channels;
        t.short_channels_time.push_back("Time");
        return t;
    }();
    return tables;
}

// ---------------------------------------------------------------- help list

std::span<const HelpLine> help_lines() {
    static const std::vector<HelpLine> lines = [] {
        constexpr std::string_view left[] = {
            "Press H to toggle this list",
            "Press A to generate an acceleration sphere",
            "Press M to generate a geogmagnetic sphere",
            "Press D to generate a dead-reckoning visual",
            "Press O to generate an O-Sphere visual",
            "Press B to generate a 1D/2D histogram visual",
            "Press R to generate a Rose plot visual",
            "Press C to generate a Point Compass visual",
            "Press V to generate a Device Orientation visual",
            "Press P to generate a Parallel Coordinates visual",
            "Press I to toggle 'Initiate magnetometer correction algorithm'",
            "Press 2 to toggle view 2D data trace",
            "Press 3 to toggle control between 2D traces and 3D visuals",
        };
        constexpr std::string_view right[] = {
            "Ctrl + Right-click to show visual select menu",
            "To move a colourbar, Ctrl + Shift + Left-click and drag",
            "To move a manual-entry values box, Shift + Left-click to drag",
            "To unhook from a vis, Ctrl + Right-click",
            "Unhook from current vis to interact with the Colourmap generator",
            "Visuals can be rotation-linked by setting them to the same vis channel",
            "(bottom menu button to enable, mousewheel to select channel)",
            "Alt + Left-click to rotate plan-view with dead-reckoning visualisations",
            "Ctrl + Shift and rotate mousewheel to adjust vis axes font size",
            "Press O to toggle visuals 'Ortho Marker' where applicable",
        };
        std::vector<HelpLine> all;
        // The left column sits at x −2.4 and goes down 0.08 per line from y 0.10, so its 13th line
        // is at 0.10 − 0.96 = −0.86; only its first line has the last field set.
        for (std::size_t i = 0; i < std::size(left); ++i)
            all.push_back({left[i], -2.4, 0.10 - 0.08 * static_cast<double>(i), i == 0});
        // The right column sits at x 0 and uses the same line heights as the left column.
        for (std::size_t i = 0; i < std::size(right); ++i)
            all.push_back({right[i], 0.0, 0.10 - 0.08 * static_cast<double>(i), false});
        return all;
    }();
    return lines;
}

HelpPlateShades help_plate_shades(std::int32_t background_mode) {
    // Background mode 3 gets one set of shades; every other mode gets the other set.
    if (background_mode == 3) return {1.0f, 0.02f, 0.0f};
    return {0.02f, 1.0f, 1.0f};
}

// ---------------------------------------------------------------- Marked Event pies

PiePoint pie_rim_point(int k) {
    // A whole number of turns returns the top point exactly, so the rim closes without sin/cos
    // rounding.
    if (k % kPieTurn == 0) return {0.0, 1.0};  // exactly the top
    // Angles run clockwise from the top because x uses sine and y uses cosine: a quarter of
    // kPieTurn gives (1, 0).
    const double a = 2.0 * std::numbers::pi * static_cast<double>(k) / kPieTurn;
    return {std::sin(a), std::cos(a)};
}

std::vector<PieSegment> pie_segments(const PieShares& shares) {
    std::vector<PieSegment> out;
    int s = 0;
    for (int v = 0; v < 10; ++v) {
        // Shares are clamped to one full turn; a share of zero or less makes no segment.
        const int share = std::clamp(shares[static_cast<std::size_t>(v)], 0, kPieTurn);
        if (share <= 0) continue;
        PieSegment seg;
        seg.value = v;
        seg.rim.reserve(static_cast<std::size_t>(share) + 1);
        // Rim points run from k = s to s + share − 1; reserving share + 1 leaves room for the top
        // point that the last segment may get.
        for (int k = s; k < s + share; ++k) seg.rim.push_back(pie_rim_point(k));
        out.push_back(std::move(seg));
        // Advancing by share − 1 makes the next segment start at this segment's last rim point, so
        // neighbouring segments share an edge. For example, shares 3 and 2 give rims k = 0, 1, 2
        // and k = 2, 3.
        s += share - 1;
    }
    // The last segment's rim ends at the top point.
    if (!out.empty()) out.back().rim.push_back({0.0, 1.0});
    return out;
}

OverlayColour pie_segment_colour(int value) {
    // Value 0, negative values and values past the colour table are drawn grey.
    if (value <= 0 || value >= static_cast<int>(marked_events_colours_array.size())) return {0.5f, 0.5f, 0.5f};
    const auto& c = marked_events_colours_array[static_cast<std::size_t>(value)];
    // Each channel is clamped to 0 … 255 and scaled to 0 … 1, so 128 gives about 0.502.
    auto unit = [](std::int32_t x) { return static_cast<float>(std::clamp(x, 0, 255)) / 255.0f; };
    return {unit(c[0]), unit(c[1]), unit(c[2])};
}

// ---------------------------------------------------------------- radial menu

void advance_radial_menu(float& scale, std::int32_t& stage) {
    // Stages 0 and 1 each grow by 4.5 per call until the scale passes 89, which takes 20 calls
    // from 0 (4.5 × 20 = 90). The scale then restarts at 0 in the next stage. From stage 2 on, it
    // grows by 2 per call with no limit.
    if (stage < 2) {
        scale += 4.5f;
        if (scale > 89.0f) {
            ++stage;
            scale = 0.0f;
        }
    } else {
        scale += 2.0f;
    }
}

std::span<const std::string_view> radial_menu_short_names() {
    // Indexed from 0: name i belongs to item i + 1 of radial_menu_long_name, so "Dubai" at 4
    // matches item 5 and "Phoenix" at 17 matches item 18.
    static constexpr std::string_view names[] = {"XY",       "XYZ",     "XYZ + Height", "1D/2D hist",      "Dubai",
                                                 "O-Sphere", "Rose",    "3D hist",      "GPS",             "Orient",
                                                 "DR",       "Rot corr", "Dev ori",     "BC",              "Full mag",
                                                 "Parallel Coords", "Cent-Track", "Phoenix"};
    return names;
}

namespace {
// radial_menu_long_name never returns entry 0; entries 12 … 17 also give the hover card's names
// for those types.
constexpr std::string_view kLongNames[] = {"Removed",       "XY plot",
                                           "XYZ plot",      "XYZ+Height plot",
                                           "1D/2D hist plot", "Dubai plot",
                                           "Orientation/pitch plot", "Rose plot",
                                           "3D hist plot",  "GPS",
                                           "Point compass", "Dead reckoning",
                                           "Rotation correction", "Device orientation",
                                           "Behavioural cascade", "Full magnetometry",
                                           "Parallel coordinates", "Centripetal track"};
}  // namespace

std::string_view radial_menu_long_name(int item) {
    // Items 1 … 17 read the table, item 18 is handled separately, and anything else gives an empty
    // view.
    if (item >= 1 && item <= 17) return kLongNames[item];
    if (item == 18) return "Phoenix";
    return {};
}

// ---------------------------------------------------------------- on-screen keyboard

std::span<const KeyCaption> keyboard_captions() {
    static const std::vector<KeyCaption> captions = [] {
        std::vector<KeyCaption> all;
        const std::string_view rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM-"};
        const double ys[] = {0.32, 0.12, -0.08};
        // The captions hold string_views into this static string, so the string outlives the
        // returned list. Letters are taken in row order, matching rows[].
        static const std::string letters = "QWERTYUIOPASDFGHJKLZXCVBNM-";
        std::size_t at = 0;
        // Letter c of a row sits at x −2.0 + 0.2c + 0.09, so the first letter is at −1.91 and the
        // tenth at −0.11.
        for (int r = 0; r < 3; ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c, ++at)
                all.push_back({std::string_view(letters).substr(at, 1), -2.0 + static_cast<double>(c) * 0.2 + 0.09, ys[r]});
        // Space, Del and Ent are placed by hand after the letters.
        all.push_back({"Space", -0.185, 0.12, 0.85});
        all.push_back({"Del", -0.355, -0.08});
        all.push_back({"Ent", -0.155, -0.08});
        return all;
    }();
    return captions;
}

ViewRect keyboard_key_rect(int column, int row) {
    // Keys step by 0.2 in both directions from (−1.9, 0.35) for column 0, row 0, and every key has
    // 0.1 as its last two fields.
    return {-2.0 + column * 0.2 + 0.1, 0.35 - row * 0.2, 0.1, 0.1};
}

std::string keyboard_typed_line() {
    std::string line = typed_map_name();
    // Only the map name's characters pass through shown_name_char; instance_typed_name is appended
    // unchanged.
    for (char& c : line) c = shown_name_char(c);
    return line + instance_typed_name;
}

bool keyboard_hover(double xv, double yv) {
    const auto key = keyboard_key_at(xv, yv);
    const bool hover = key.has_value();
    // When the pointer is off every key, the stored column and row keep their last values and only
    // the hover flag drops.
    const int x = key ? (*key)[0] : which_3d_colourmap_name_x, y = key ? (*key)[1] : which_3d_colourmap_name_y;
    // True when the flag or the key changed, so an unchanged hover can be skipped.
    const bool changed = hover != keyboard_key_hover || x != which_3d_colourmap_name_x || y != which_3d_colourmap_name_y;
    keyboard_key_hover = hover;
    which_3d_colourmap_name_x = x;
    which_3d_colourmap_name_y = y;
    return changed;
}

// ---------------------------------------------------------------- clustering panels

std::string node_table_number(double v) {
    char text[64];
    // %f gives six decimals, and the text is then cut or padded with '0' to 11 characters: 3.5
    // becomes "3.500000000" and 12345.678 becomes "12345.67800".
    std::snprintf(text, sizeof text, "%f", v);
    std::string t(text);
    if (t.size() > 11) t.resize(11);
    while (t.size() < 11) t.push_back('0');
    return t;
}

bool node_spread_shown(const Visualisation& v) {
    const auto in = [](std::int32_t c, std::int32_t a, std::int32_t b) { return c == a || c == b; };
    // True only for x channel 4 or 5, y channel 6 or 7 and z channel 8 or 9, with normalise_mode
    // 0.
    return in(v.channel_x, 4, 5) && in(v.channel_y, 6, 7) && in(v.channel_z, 8, 9) && v.normalise_mode == 0;
}

std::vector<std::string> node_spread_lines(const Visualisation& v) {
    // Never reads past the statistics actually held, whatever node_count says.
    const int nodes = std::clamp<int>(v.node_count, 0, static_cast<int>(v.node_point_statistics.size()));
    std::vector<std::string> entries;
    for (int n = 0; n < nodes; ++n) {
        const NodePointStatistics& st = v.node_point_statistics[static_cast<std::size_t>(n)];
        std::string e = "(" + std::to_string(n + 1) + "): ";
        // The spread of the node's points about it: the standard deviation of
        // their distances (a variance below 0 from rounding counts as 0).
        e += st.count > 0 ? number_text(std::sqrt(std::max(st.var_distance, 0.0))) : std::string("0 datapoints");
        entries.push_back(std::move(e));
    }
    std::vector<std::string> lines{"Node StdDev"};
    // Up to kNodeSpreadColumnRows nodes are listed one per line under the heading.
    if (nodes <= kNodeSpreadColumnRows) {
        lines.insert(lines.end(), entries.begin(), entries.end());
        return lines;
    }
    // Two columns: the first half of the nodes, then the rest beside them.
    const std::size_t rows = (entries.size() + 1) / 2;
    for (std::size_t r = 0; r < rows; ++r) {
        std::string line = entries[r];
        if (r + rows < entries.size()) {
            // Pads the left entry to the column width, or to two spaces past the entry when it is
            // longer, so the columns never run together.
            line.resize(std::max<std::size_t>(line.size() + 2, kNodeSpreadColumnWidth), ' ');
            line += entries[r + rows];
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> excursion_lines(const Visualisation& v) {
    std::vector<std::string> lines;
    const int nodes = std::clamp<int>(v.node_count, 0, static_cast<int>(v.node_loop_statistics.size()));
    for (int n = 0; n < nodes; ++n) {
        const NodeLoopStatistics& st = v.node_loop_statistics[static_cast<std::size_t>(n)];
        // Nodes without loops are left out; each kept node adds six lines.
        if (st.count <= 0) continue;
        lines.push_back("Sphere/Node #" + std::to_string(n + 1));
        lines.push_back("X: " + number_text(st.mean_position[0]));
        lines.push_back("Y: " + number_text(st.mean_position[1]));
        lines.push_back("Z: " + number_text(st.mean_position[2]));
        lines.push_back("Loop count: " + std::to_string(st.count));
        lines.push_back("SD: " + number_text(st.sd_distance));
    }
    return lines;
}

std::vector<std::vector<std::string>> clustering_panels(const Visualisation& v) {
    std::vector<std::vector<std::string>> panels;
    // The k-means runs from random (mode 0) or manual (mode 1) nodes.
    const bool kmeans = v.clustering_on && v.cluster_mode < 2 && v.node_count > 0;
    // Manual-node coordinates are shown doubled, so a stored 0.25 reads "0.5".
    if (v.clustering_on && v.cluster_mode == 1) {
        panels.push_back({"Add nodes", "Manual coords", "X: " + number_text(v.manual_coord[0] * 2),
                          "Y: " + number_text(v.manual_coord[1] * 2), "Z: " + number_text(v.manual_coord[2] * 2)});
    }
    if (kmeans) {
        // Two heading lines, then one line of means and one line of variances per node.
        std::vector<std::string> table{"Node mean Ch1  Node mean Ch2  Node mean Ch3",
                                       "Variance Ch1   Variance Ch2   Variance Ch3"};
        // Bounded by both the node count and the number of statistics held.
        const int nodes = std::min<int>(v.node_count, static_cast<int>(v.node_point_statistics.size()));
        for (int n = 0; n < nodes; ++n) {
            const NodePointStatistics& st = v.node_point_statistics[static_cast<std::size_t>(n)];
            auto line = [](const std::array<double, 3>& a) {
                return node_table_number(a[0]) + "    " + node_table_number(a[1]) + "    " + node_table_number(a[2]);
            };
            table.push_back(line(st.mean_raw));
            table.push_back(line(st.var_raw));
        }
        panels.push_back(std::move(table));
        // The spread list is added only under the channel and normalise conditions of
        // node_spread_shown.
        if (node_spread_shown(v)) panels.push_back(node_spread_lines(v));
    }
    if (v.exclusion_on) {
        // The exclusion sphere's centre is doubled like the manual coordinates; the radius and
        // percentage are shown as stored.
        panels.push_back({"Exclude", "Sphere coords", "X: " + number_text(v.centroid_x * 2),
                          "Y: " + number_text(v.centroid_y * 2), "Z: " + number_text(v.centroid_z * 2),
                          "r: " + number_text(v.exclusion_radius), "%: " + number_text(v.exclusion_percentage)});
    }
    // The node spheres that keep only the points inside them.
    if (kmeans && v.node_radius_limit_on) panels.push_back({"Include spheres", "Radius " + number_text(v.node_radius)});
    // The loop list needs k-means, distant loops and exclusion all on, and at least one node with
    // loops.
    if (kmeans && v.distant_loops_on && v.exclusion_on) {
        std::vector<std::string> loops = excursion_lines(v);
        if (!loops.empty()) panels.push_back(std::move(loops));
    }
    return panels;
}

// ---------------------------------------------------------------- hover card

std::string hover_card_type_name(std::int32_t type) {
    static constexpr std::string_view named[] = {"General",     "X-Y",          "XYZ",  "XYZ+Height", "1D/2D hist ",
                                                 "Dubai plot",  "Orientation/pitch", "Rose", "3D hist", "GPS",
                                                 "Point compass", "Dead reckoning"};
    // Types 0 … 11 use the card names (the histogram's name has a trailing space); type 13 is
    // caught before the 12 … 17 range.
    if (type >= 0 && type <= 11) return std::string(named[type]);
    if (type == 13) return "Device orientation";
    // Types without a card name of their own show their list name.
    if (type >= 12 && type <= 17) return std::string(kLongNames[type]);
    // Type 50 has its own name; any other unlisted type reads as its number, for example "Type
    // 42".
    if (type == 50) return "Marked Event pie";
    return "Type " + std::to_string(type);
}

namespace {

// The rose plot's largest sector count comes with the rose builder.
// The rose's largest folded sector over its Marked Event layers.
double rose_maximum(const Visualisation& v) {
    // The largest value over all layers of rose_layer_max.
    return *std::max_element(v.rose_layer_max.begin(), v.rose_layer_max.end());
}

std::string range_line(std::string_view head, double a, double b) {
    return std::string(head) + number_text(a) + " to " + number_text(b);
}

}  // namespace

std::vector<std::string> hover_card_lines(const Visualisation& v) {
    std::vector<std::string> lines;
    // Start and stop are stored counting from 0 and shown counting from 1.
    lines.push_back("Split origin: " + std::to_string(v.split_loaded));
    lines.push_back(std::string("This datafile? ") + (v.vis_rebuild ? "Yes" : "No"));
    lines.push_back("Data start: " + std::to_string(v.data_start_event + 1));
    lines.push_back("Data stop: " + std::to_string(v.data_stop_event + 1));
    if (v.vis_type == 4) {
        std::string bins = "Bins: " + std::to_string(v.bins_x);
        if (v.hist_2d_on) bins += " x " + std::to_string(v.bins_y);
        lines.push_back(bins);
        const auto& t = v.channel_limits;
        // A locked histogram shows the set ranges (entries 8 … 11) and an unlocked one shows the
        // extremes (entries 0 … 3); the Y line appears only for 2D histograms.
        if (v.limit_lock) {
            lines.push_back(range_line("Locked X: ", t[8], t[9]));
            if (v.hist_2d_on) lines.push_back(range_line("Locked Y: ", t[10], t[11]));
        } else {
            const char* x = v.full_range_colouring ? "Full X: " : "Local X: ";
            const char* y = v.full_range_colouring ? "Full Y: " : "Local Y: ";
            lines.push_back(range_line(x, t[0], t[1]));
            if (v.hist_2d_on) lines.push_back(range_line(y, t[2], t[3]));
        }
    } else {
        lines.push_back(hover_card_type_name(v.vis_type));
        // Only rose cards (type 7) add the maximum.
        if (v.vis_type == 7) lines.push_back("Hist max: " + number_text(rose_maximum(v)));
    }
    lines.push_back("Visual ident #" + std::to_string(v.vis_ident));
    return lines;
}

PiePoint hover_card_corner(std::int32_t type) {
    // Rose and histogram cards, which carry extra lines, get their own corners; every other type
    // uses (0.60, −0.335).
    if (type == 7) return {0.60, -0.365};
    if (type == 4) return {0.81, -0.455};
    return {0.60, -0.335};
}

// ---------------------------------------------------------------- colour bars and titles

bool colour_bar_shown(const Visualisation& v) {
    // The cross-hairs turn the bar on even when the instance hides it.
    return (v.colour_bar_shown && v.colour_by_channel) || v.correction_hairs_shown;
}

ColourBarLabels colour_bar_labels(const Visualisation& v) {
    ColourBarLabels l;
    if (v.correction_hairs_shown) {
        l.title = "Range error";
        // The cross-hairs read entries 6 and 7 of axis_limits, the same entries that hold the
        // colour extremes.
        l.top = number_text(v.axis_limits[7]);
        l.bottom = number_text(v.axis_limits[6]);
        return l;
    }
    switch (v.vis_type) {
        case 4:
            // The histogram's top label is the typed maximum when it is above 0, otherwise the
            // computed colour maximum; the bottom label is 1 with a log scale and 0 otherwise.
            l.top = number_text(v.hist_maximum > 0 ? v.hist_maximum : v.colour_hist_max);
            l.bottom = v.hist_log_on ? "1" : "0";
            break;
        case 8:
            l.top = number_text(v.colour_hist_max);
            l.bottom = number_text(v.colour_hist_min);
            break;
        default:
            // The colour channel's limits (manual when set), or the range's
            // ends + 1 when the colour channel is time.
            if (v.channel_colour == kTimeColourChannel) {
                l.top = std::to_string(v.data_stop_event + 1);
                l.bottom = std::to_string(v.data_start_event + 1);
            } else {
                // Entries 14 and 15 are the colour pair set through boxes 7 and 8 of the 2D/3D
                // dialog; entries 6 and 7 are the colour extremes.
                const std::size_t lo = v.manual_colour_range ? 14 : 6;
                l.top = number_text(v.axis_limits[lo + 1]);
                l.bottom = number_text(v.axis_limits[lo]);
            }
    }
    return l;
}

OverlayColour colour_bar_map_entry(const Visualisation& v, int i) {
    // Each map holds 1000 RGB triples (3000 doubles), so i is clamped to 0 … 999; for example, i =
    // 500 reads doubles 1500 … 1502.
    const auto p = static_cast<std::size_t>(std::clamp(i, 0, 999));
    // The cross-hairs' range error is shown in map 0; an instance that
    // follows the designer in its preview; any other in its own map.
    std::span<const double> map;
    if (v.correction_hairs_shown) {
        map = colourmap_bank_array().subspan(0, 3000);
    } else if (v.use_designer_map) {
        map = colourmap_bank();
    } else {
        const auto m = static_cast<std::size_t>(std::clamp(v.colour_map_index, 0, kColourMapCount - 1));
        // Map m starts at double m × 3000 of the bank.
        map = colourmap_bank_array().subspan(m * 3000, 3000);
    }
    // A map too short for the entry, such as a smaller designer preview, gives black.
    if (map.size() < 3 * (p + 1)) return {0.0f, 0.0f, 0.0f};
    return {static_cast<float>(map[3 * p]), static_cast<float>(map[3 * p + 1]), static_cast<float>(map[3 * p + 2])};
}

std::string title_label_text(const Visualisation& v, int place) {
    const std::string head = "(" + std::to_string(place) + ") ";
    // A dead-reckoning instance that shows the whole file gets a fixed label instead of its name.
    if (v.vis_type == 11 && v.dr_whole_file_shown) return head + "All mag data";
    return head + v.vis_name + " #" + std::to_string(v.vis_ident);
}

TitleLabelPlace title_label_place(const Visualisation& v, std::size_t n) {
    TitleLabelPlace p;
    const double y0 = v.screen_pos_y + 0.06 + v.vis_scale + v.label_offset;
    // A label whose top would pass 1.45 is moved down by the excess.
    const double dy = y0 + 0.1 > 1.45 ? 1.45 - (y0 + 0.1) : 0.0;
    p.x = v.screen_pos_x;
    // y = y0 + 0.09 + dy: a position of 1.2 with scale 0.2 gives y0 1.46, dy −0.11 and y 1.44.
    p.y = v.screen_pos_y + 0.15 + v.vis_scale + dy + v.label_offset;
    const double glyphs = n > 0 ? static_cast<double>(n - 1) : 0.0;
    // The text is centred on n − 1 glyph steps of 0.037, so 11 glyphs give text_x −0.195 and
    // half_width 0.2.
    p.text_x = -glyphs / 2.0 * 0.037 - 0.01;
    p.text_y = -0.0175;
    p.half_width = glyphs * 0.02;
    return p;
}

std::vector<PiePoint> title_label_outline(double hw) {
    constexpr double r = 0.0175;
    std::vector<PiePoint> pts;
    auto arc = [&](double cx, double cy, double from, double below) {
        // Adds points every 0.157 rad along a corner arc of radius 0.0175, with angle 0 pointing
        // straight up and angles growing clockwise (x from sine, y from cosine); the end angle
        // itself is left out.
        for (double a = from; a < below; a += 0.157) pts.push_back({cx + r * std::sin(a), cy + r * std::cos(a)});
    };
    // Anticlockwise from the top edge's right end: top, left side, bottom, right side.
    arc(hw, r, 0.0, 1.57);           // top right corner, from the top down to the right
    // With corner centres at (±hw, ±r), the outline spans y −2r … 2r and x −hw − r … hw + r; the
    // single points join the corners with straight sides.
    pts.push_back({hw + r, -r});
    arc(hw, -r, 1.57, 3.142);        // bottom right
    pts.push_back({-hw, -2 * r});
    arc(-hw, -r, 3.142, 4.718);      // bottom left
    pts.push_back({-hw - r, r});
    arc(-hw, r, -1.57, 0.0);         // top left
    pts.push_back({hw, 2 * r});
    return pts;
}

// ---------------------------------------------------------------- guide sphere

const std::vector<float>& guide_sphere_points(std::int32_t sphere_points) {
    // Keeps one point list per clamped count, built on the first request; std::map nodes never
    // move, so references already returned stay valid after later inserts.
    static std::map<std::int32_t, std::vector<float>> cache;
    // Counts are clamped to 1 … 200, so, for example, 0 and 1 share one list.
    const std::int32_t p = std::clamp(sphere_points, 1, 200);
    auto [it, fresh] = cache.try_emplace(p);
    if (!fresh) return it->second;
    std::vector<float>& out = it->second;
    // For p = 10, meridians are 7.2° apart (about 50 of them), with steps of 0.1256 rad along
    // each, giving about 26 points per half circle.
    const double turn_step = 180.0 / (2.5 * p);     // degrees about x
    const double t_step = 3.14 / (2.5 * p);         // along each meridian
    // Runs one step past 3.14 so that the far end, near (−1, 0, 0), is included.
    const double t_end = 3.14 + t_step;
    double turn = 0;
    for (double a = 0; a < 360.0; a += turn_step) {
        // The turn is incremented before use, so the first meridian is already turned by one step
        // and the last by about 360°.
        turn += turn_step;
        const double c = std::cos(turn * std::numbers::pi / 180.0), s = std::sin(turn * std::numbers::pi / 180.0);
        for (double t = 0; t < t_end; t += t_step) {
            const double x = std::cos(t), z = std::sin(t);
            // (x, 0, z) turned about x by `turn`.
            out.push_back(static_cast<float>(x));
            out.push_back(static_cast<float>(-s * z));
            out.push_back(static_cast<float>(c * z));
        }
    }
    return out;
}

// ---------------------------------------------------------------- limits panels

namespace {

constexpr double kRowPitch = 0.08;

// Box 0 marks a field that shows a value but cannot be picked.
LimitsRow shown_pair(std::string label, double a, double b) {
    return {std::move(label), {{number_text(a), 0}, {number_text(b), 0}}, {}};
}
// The two ends take boxes first_box and first_box + 1, the odd/even pair that number_entry writes.
LimitsRow set_pair(std::string label, double a, double b, std::int32_t first_box) {
    return {std::move(label), {{number_text(a), first_box}, {number_text(b), first_box + 1}}, {}};
}
LimitsRow not_used() { return {"Not used", {}, {}}; }

LimitsPanelView instance_limits(const Visualisation* e) {
    LimitsPanelView p;
    p.kind = LimitsPanel::instance_limits;
    const bool osphere = e != nullptr && e->vis_type == 6;
    // O-Sphere instances (type 6) use only the colour range.
    p.title = osphere ? "O-Sphere colour min/max limits" : "2D/3D  min/max limits";
    p.box = which_3d_view_2d3d_limits_box;
    p.keypad = which_3d_set_2d3d_limits != 0;
    if (e == nullptr) return p;
    const auto& t = e->axis_limits;
    const int type = e->vis_type;
    // Type 3 has a single height pair: extremes in entries 0 and 1, and the set range in 8 and 9
    // through boxes 1 and 2, with filler rows keeping six rows.
    if (type == 3) {
        p.rows = {shown_pair("Height range", t[0], t[1]), not_used(), not_used(),
                  set_pair("Set Height range", t[8], t[9], 1), not_used(), not_used()};
        return p;
    }
    const char* labels[] = {"Extremes rng Ch1", "Extremes rng Ch2", "Extremes rng Ch3", "Extremes range Col",
                            "Set range Ch1",    "Set range Ch2",    "Set range Ch3",    "Set Col range"};
    for (int i = 0; i < 8; ++i) {
        const int channel = i % 4;  // 0..2 the channels, 3 the colour
        // Rows not offered: the three channels of an O-Sphere, channel 3 of type 1 and the colour
        // of type 8.
        const bool unused = (osphere && channel < 3) || (type == 1 && channel == 2) || (type == 8 && channel == 3);
        if (unused) {
            p.rows.push_back(not_used());
            continue;
        }
        // (from, to) pairs: the extremes in entries 0 to 7, the set ranges in 8 to 15.
        const std::size_t at = static_cast<std::size_t>((i < 4 ? 0 : 8) + 2 * channel);
        // For example, i = 5 is channel 1: entries 10 and 11 through boxes 3 and 4, which
        // number_entry maps back to entries 10 and 11.
        p.rows.push_back(i < 4 ? shown_pair(labels[i], t[at], t[at + 1])
                               : set_pair(labels[i], t[at], t[at + 1], 2 * channel + 1));
    }
    // Shown only; the zoom state cannot be picked here.
    p.rows.push_back({"x2 zoom?", {{which_3d_2d_3d_x2_zoom ? "Yes" : "No", 0}}, {}});
    return p;
}

LimitsPanelView histogram_limits(const Visualisation* e) {
    LimitsPanelView p;
    p.kind = LimitsPanel::histogram_limits;
    p.title = "1D/2D histogram min/max limits";
    p.box = which_3d_view_1d2d_hist_limits_box;
    p.keypad = which_3d_set_1d2d_hist_limits != 0;
    if (e == nullptr) return p;
    const auto& t = e->channel_limits;
    // Bin widths are derived from the set range, so 0 … 10 over 20 bins gives 0.5; no bins give 0.
    const double width_x = e->bins_x > 0 ? (t[9] - t[8]) / e->bins_x : 0.0;
    const double width_y = e->bins_y > 0 ? (t[11] - t[10]) / e->bins_y : 0.0;
    LimitsRow range1 = set_pair("Set range Ch1", t[8], t[9], 1);
    range1.aside = "Data outside limits";
    LimitsRow range2 = set_pair("Set range Ch2", t[10], t[11], 3);
    range2.aside = "Data outside limits";
    // Boxes 1 … 4 are the set ranges, 5 and 6 the bin counts, 7 and 8 the widths and 10 the
    // maximum, the same numbers number_entry handles; no row uses box 9.
    p.rows = {shown_pair("Extremes rng Ch1", t[0], t[1]),
              shown_pair("Extremes rng Ch2", t[2], t[3]),
              {"Histogram max", {{number_text(e->colour_hist_max), 0}}, {}},
              range1,
              range2,
              {"Set Bins Ch1/2", {{std::to_string(e->bins_x), 5}, {std::to_string(e->bins_y), 6}}, {}},
              set_pair("Set Bin width Ch1/2", width_x, width_y, 7),
              {"Set maximum hist val", {{number_text(e->hist_maximum), 10}}, {}}};
    return p;
}

LimitsPanelView dr_threshold(const Visualisation* e) {
    LimitsPanelView p;
    p.kind = LimitsPanel::dr_threshold;
    p.title = "DR VeDBA Threshold/Coefficient";
    p.box = which_3d_view_dr_threshold_coeff_box;
    p.keypad = which_3d_set_dr_vedba_threshold_coeff != 0;
    if (e == nullptr) return p;
    // Without Marked Events there is one pair: boxes 1 and 2 for threshold[0] and coefficient[0].
    if (!e->marked_events_only) {
        p.rows.push_back(set_pair("Threshold/Coeff", e->dr.threshold[0], e->dr.coefficient[0], 1));
        return p;
    }
    // Marked Event value k: boxes 2k - 1 (threshold) and 2k (coefficient).
    for (std::size_t k = 1; k <= 9; ++k)
        p.rows.push_back(set_pair("Marked Event " + std::to_string(k), e->dr.threshold[k], e->dr.coefficient[k],
                                  static_cast<std::int32_t>(2 * k - 1)));
    // A caption row with no fields, so it takes no hits.
    p.rows.push_back({"(Individual Marked Events settings) ", {}, {}});
    return p;
}

LimitsPanelView dr_start(const Visualisation* e) {
    LimitsPanelView p;
    p.kind = LimitsPanel::dr_start;
    p.title = "DR Starting Coordinates";
    p.box = which_3d_dr_define_long_lat_alt_box;
    p.keypad = which_3d_set_dr_define_long_lat_alt != 0;
    // The typed coordinates are shown; a missing instance shows zeros.
    const double lon = e ? e->dr.typed_long : 0, lat = e ? e->dr.typed_lat : 0, alt = e ? e->dr.typed_alt : 0;
    p.rows = {{"Longitude", {{number_text(lon), 1}}, {}},
              {"Latitude", {{number_text(lat), 2}}, {}},
              {"Altitude", {{number_text(alt), 3}}, {}}};
    return p;
}

LimitsPanelView dr_min_alt(const Visualisation* e) {
    LimitsPanelView p;
    p.kind = LimitsPanel::dr_min_alt;
    p.title = "DR manual min alt";
    p.box = which_3d_dr_define_min_alt_box;
    p.keypad = which_3d_set_dr_define_min_alt != 0;
    // The leading spaces are part of the label.
    p.rows = {{"                        Alt minimum", {{number_text(e ? e->dr.manual_min_alt : 0.0), 1}}, {}}};
    return p;
}

const Visualisation* engaged_instance() {
    // which_3d_engaged counts from 1; 0 or a number past the created instances means no instance.
    if (which_3d_engaged < 1 || which_3d_engaged > myVizCreated) return nullptr;
    return &myViz[static_cast<std::size_t>(which_3d_engaged - 1)];
}

}  // namespace

std::vector<LimitsPanelView> open_limits_panels(const Visualisation* e) {
    // Dialogs are added in a fixed order; the last one open is treated as the top dialog and alone
    // takes hits.
    std::vector<LimitsPanelView> open;
    if (which_3d_view_2d3d_limits) open.push_back(instance_limits(e));
    if (which_3d_view_1d2d_hist_limits) open.push_back(histogram_limits(e));
    if (which_3d_view_dr_threshold_coeff) open.push_back(dr_threshold(e));
    if (which_3d_dr_define_long_lat_alt) open.push_back(dr_start(e));
    if (which_3d_dr_define_min_alt) open.push_back(dr_min_alt(e));
    return open;
}

PiePoint limits_panel_origin() { return {which_3d_limits_dialog_x, which_3d_limits_dialog_y}; }

ViewRect limits_row_rect(int row) {
    const PiePoint o = limits_panel_origin();
    // Rows count from 1 going down, 0.08 apart, so row 1 is at o.y − 0.14.
    return {o.x - 0.5, o.y - 0.06 - kRowPitch * row, 0.25, kRowPitch / 2};
}

ViewRect limits_field_rect(int row, int field) {
    const PiePoint o = limits_panel_origin();
    // Field f sits 0.22 to the right of field f − 1, starting at o.x − 0.14.
    return {o.x - 0.14 + 0.22 * field, o.y - 0.06 - kRowPitch * row, 0.1, kRowPitch / 2 - 0.005};
}

ViewRect keypad_key_rect(int column, int row) {
    const PiePoint o = limits_panel_origin();
    // Column 2 is at o.x + 0.5, with columns and rows 0.13 apart; row 1 is at o.y − 0.0675.
    return {o.x + 0.5 + (column - 2) * 0.13, o.y - 0.0375 - 0.03 - (row - 1) * 0.13, 0.055, 0.055};
}

std::string_view keypad_key_caption(int column, int row) {
    static constexpr std::string_view keys[5][3] = {
        {"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {".", "0", "-"}, {"Clr", "", "Del"}};
    // There is no key outside the 3 × 5 pad; row 5, column 2 has an empty caption and so is never
    // hit.
    if (column < 1 || column > 3 || row < 1 || row > 5) return {};
    return keys[row - 1][column - 1];
}

// An empty entry shows "_".
std::string keypad_text() { return which_3d_input_string.empty() ? std::string("_") : which_3d_input_string; }

LimitsHit limits_hit_at(double xv, double yv) {
    LimitsHit hit;
    const std::vector<LimitsPanelView> open = open_limits_panels(engaged_instance());
    if (open.empty()) return hit;
    const LimitsPanelView& top = open.back();
    // Keys are tested only while the top dialog's set flag is on, and before the fields, so a key
    // lying over a field wins.
    if (top.keypad) {
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 3; ++c)
                if (!keypad_key_caption(c, r).empty() && keypad_key_rect(c, r).contains(xv, yv)) {
                    hit.key_col = c;
                    hit.key_row = r;
                    return hit;
                }
    }
    for (std::size_t r = 0; r < top.rows.size(); ++r) {
        const auto& fields = top.rows[r].fields;
        for (std::size_t f = 0; f < fields.size(); ++f)
            if (fields[f].box > 0 && limits_field_rect(static_cast<int>(r) + 1, static_cast<int>(f)).contains(xv, yv)) {
                hit.box = fields[f].box;
                return hit;
            }
    }
    return hit;
}

bool limits_panels_hover(double xv, double yv) {
    const LimitsHit h = limits_hit_at(xv, yv);
    // True when the box or key under the pointer differs from the stored one.
    const bool changed =
        h.box != limits_box_hover || h.key_col != limits_key_hover_col || h.key_row != limits_key_hover_row;
    limits_box_hover = h.box;
    limits_key_hover_col = h.key_col;
    limits_key_hover_row = h.key_row;
    return changed;
}

bool limits_panels_press(double xv, double yv) {
    const LimitsHit h = limits_hit_at(xv, yv);
    // Both indices are at least 1 here, so set_numerical_value treats the press as a key and never
    // as Enter.
    if (h.key_col > 0) {
        which_3d_numpad_col = h.key_col;
        which_3d_numpad_row = h.key_row;
        set_numerical_value();
        return true;
    }
    if (h.box == 0) return false;
    // A non-zero box can only come from an open dialog, so open is not empty here.
    const std::vector<LimitsPanelView> open = open_limits_panels(engaged_instance());
    const LimitsPanel kind = open.back().kind;
    // Picking a box discards any text typed so far.
    which_3d_input_string.clear();
    which_input_3d_string_neg = 0;
    // Sets the box and its set flag, so the dialog shows its keypad and the next Enter writes to
    // this box.
    switch (kind) {
        case LimitsPanel::instance_limits: which_3d_view_2d3d_limits_box = h.box, which_3d_set_2d3d_limits = 1; break;
        case LimitsPanel::histogram_limits: which_3d_view_1d2d_hist_limits_box = h.box, which_3d_set_1d2d_hist_limits = 1; break;
        case LimitsPanel::dr_threshold: which_3d_view_dr_threshold_coeff_box = h.box, which_3d_set_dr_vedba_threshold_coeff = 1; break;
        case LimitsPanel::dr_start: which_3d_dr_define_long_lat_alt_box = h.box, which_3d_set_dr_define_long_lat_alt = 1; break;
        case LimitsPanel::dr_min_alt: which_3d_dr_define_min_alt_box = h.box, which_3d_set_dr_define_min_alt = 1; break;
    }
    return true;
}

}  // namespace zark#include "vis/colour_maps.h"

