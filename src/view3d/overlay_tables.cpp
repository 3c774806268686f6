/*
 * Builds the tables behind the values overlay of the 2D traces and writes them into shared view
 * state. These are the list of row names a user can pick, the shown and integer flags per row,
 * and, per overlay row, its item counts, colours and labels. Names come either from the 45
 * start-up names or from a 47-name list rebuilt with burst and differential names appended. Row
 * tables come from the 50 fixed rows, relabelled while the power switch is on, plus one row per
 * differential item. Each builder replaces its target wholesale, so calling it again leaves no
 * earlier entries behind.
 */
#include "view3d/overlay_tables.h"

#include <vector>

#include "channels/state.h"
#include "core/display_state.h"
#include "view3d/state.h"

namespace zark {
namespace {

// One overlay item: how many numbers it shows, its colour number and its label;
// create_2d_in_3d_channel_labels splits the three fields into three tables that run in parallel by
// row.
struct Item {
    int numbers;
    int colour;
    const char* label;
};
using Row = std::vector<Item>;

// The fixed overlay rows; the labels are those shown while the power switch is off.
const std::vector<Row>& fixed_rows() {
    // Built once on the first call and shared by every later call; the order fixes each row's
    // zero-based index (0 to 49), and kPowerLabels addresses rows by that index.
    static const std::vector<Row> rows = {
        {{3, 0, "Selected data point"}, {3, 0, "Data point whole file"}, {3, 0, "Extreme data point"}},
        {{3, 0, "Datapoint date/times / HH:MM:SS.ddd"}},
        {{2, 0, "Data point at sector"}},
        {{3, 1, "Acceleration X"}, {3, 2, "Acceleration Y"}, {3, 3, "Acceleration Z"}},
        {{1, 0, "Acceleration mean X"}, {1, 0, "Acceleration mean Y"}, {1, 0, "Acceleration mean Z"},
         {2, 0, "Acc X Variance, Stand Dev"}, {2, 0, "Acc Y Variance, Stand Dev"}, {2, 0, "Acc Z Variance, Stand Dev"}},
        {{2, 69, "Acc Vectorial sum"}, {1, 0, "Acc Vec sum+ mean"}, {2, 0, "Acc Vec sum min / max"},
         {1, 0, "Acc Vec sum mean"}, {2, 0, "Acc Vec sum+"}},
        {{3, 4, "Acceleration smoothed X"}, {3, 5, "Acceleration smoothed Y"}, {3, 6, "Acceleration smoothed Z"}},
        {{2, 105, "Acc sm Vec sum"}, {2, 93, "Acc sm Vec sum+"}, {1, 0, "Acc sm Vec sum mean"}},
        {{3, 26, "VeDBA"}, {3, 27, "VeDBA smoothed"}},
        {{2, 0, "VeDBA sum raw / smoothed"}, {2, 0, "VeDBA mean raw / smoothed"}, {2, 0, "VeDBA raw variance / Stand Dev"},
         {2, 0, "VeDBA smoothed min / max"}, {1, 0, "VeDBA smoothed mean"}},
        {{3, 28, "VeSBA"}, {3, 102, "VeSBA smoothed"}},
        {{2, 0, "VeSBA raw sum / mean"}, {2, 0, "VeSBA Variance / Stand Dev"}, {2, 0, "(GPS) Vel/VeDBA"},
         {2, 0, "VeSBA raw min / max"}, {1, 0, "VeSBA raw mean"}},
        {{3, 30, "ODBA"}, {3, 104, "ODBA smoothed"}},
        {{2, 0, "ODBA raw / smoothed sum"}, {2, 0, "ODBA raw / smoothed mean"}},
        {{3, 29, "VeSBA+"}, {3, 103, "VeSBA+ smoothed"}, {2, 0, "VeSBA+ raw / smoothed sum"},
         {2, 0, "VeSBA+ raw / smoothed mean"}, {2, 0, "VeSBA+ raw Variance / Stand Dev"}},
        {{3, 7, "Geomag X"}, {3, 8, "Geomag Y"}, {3, 9, "Geomag Z"}},
        {{3, 10, "Geomag smoothed X"}, {3, 11, "Geomag smoothed Y"}, {3, 12, "Geomag smoothed Z"}},
        {{3, 13, "Geomag normalised X"}, {3, 14, "Geomag normalised Y"}, {3, 15, "Geomag normalised Z"}},
        {{3, 54, "Geomag Vectorial sum"}, {3, 55, "Geomag smoothed Vectorial sum"}},
        {{3, 20, "Temperature"}},
        {{3, 21, "Pressure"}, {2, 0, "Pressume raw min / max"}},
        {{3, 22, "Pressure smoothed"}, {2, 0, "Pressure smoothed min / max"}},
        {{3, 0, "Pressure smoothed altitude (m)"}},
        {{3, 78, "Acceleration smoothed compass X"}, {3, 79, "Acceleration smoothed compass Y"},
         {3, 80, "Acceleration smoothed compass Z"}},
        {{3, 82, "Heading"}, {3, 88, "Heading smoothed"}, {2, 0, "Heading raw / smoothed mean"}},
        {{3, 46, "Pitch"}, {3, 86, "Pitch smoothed"}},
        {{2, 0, "Pitch raw min / max"}, {1, 0, "Pitch raw mean"}},
        {{3, 83, "Roll"}, {3, 87, "Roll smoothed"}},
        {{2, 0, "Roll raw min / max"}, {1, 0, "Roll raw mean"}},
        {{2, 84, "Absolute angular velocity (Mag XYZ)"}},
        {{3, 0, "Angular velocity"}},
        {{2, 0, "Marked Events"}},
        {{3, 90, "Variance"}, {2, 106, "Variance smoothed"}},
        {{2, 94, "PPAM"}, {2, 101, "PPAM smoothed"}},
        {{2, 95, "Gyro X"}, {2, 96, "Gyro Y"}, {2, 97, "Gyro Z"}},
        {{2, 98, "Euler X"}, {2, 99, "Euler Y"}, {2, 100, "Euler Z"}},
        {{2, 0, "GPS Longitude"}, {2, 0, "GPS Latitude"}, {2, 0, "GPS Altitude"}},
        {{2, 33, "GPS present"}, {3, 31, "GPS velocity"}, {3, 0, "GPS mean velocity"}, {3, 91, "GPS ground speed"}},
        {{2, 0, "Behavioural Cascade node"}},
        {{2, 0, "Dead-Reckoning Longitude"}, {2, 0, "Dead-Reckoning Latitude"}, {2, 0, "Dead-Reckoning Altitude"}},
        {{3, 24, "Analogue"}, {3, 25, "Analogue smoothed"}},
        {{3, 38, "Battery voltage"}},
        {{2, 0, "Turning point detected"}, {2, 0, "Turning point angle"}},
        {{3, 37, "Light level"}},
        {{3, 108, "Pressure 2 bar"}, {3, 109, "Pressure 2 smoothed bar"}},
        {{3, 110, "Temperature 2"}},
        {{3, 111, "Pressure diff bar (P1-P2)"}, {3, 112, "Pressure diff (P1-P2) smoothed"}},
        {{3, 0, "User channel 1"}},
        {{3, 0, "User channel 2"}},
        {{3, 0, "User channel 3"}},
    };
    return rows;
}

// Labels that differ while the power switch is on: (row, item, label).
struct PowerLabel {
    // Zero-based row index into fixed_rows() and item index within that row; row 7, item 0 is "Acc
    // sm Vec sum", which becomes "Power".
    int row, item;
    const char* label;
};
// Every entry must name a row and item that exist in fixed_rows(), because
// create_2d_in_3d_channel_labels writes through these indices without checking them; rows 44 and
// 46 are the "Pressure 2 bar" and "Pressure diff bar (P1-P2)" rows, whose labels lose "bar" (row
// 46's second label comes out the same as before).
constexpr PowerLabel kPowerLabels[] = {
    {7, 0, "Power"},
    {44, 0, "Pressure 2"}, {44, 1, "Pressure 2 smoothed"},
    {46, 0, "Pressure diff (P1-P2)"}, {46, 1, "Pressure diff (P1-P2) smoothed"},
};

// The 45 start-up names, built once; rebuild_overlay_select_list copies indices 2 to 31 of this
// list, so reordering these names also changes the rebuilt list.
const std::vector<std::string>& start_up_names() {
    static const std::vector<std::string> names = {
        "Default", "Default extra", "Acceleration XYZ", "Acceleration XYZ (stats)", "Acceleration raw vectorial sum",
        "Acceleration XYZ Smoothed", "Acceleration smoothed vectorial sum", "VeDBA raw/smoothed",
        "VeDBA raw/smoothed (stats)", "VeSBA raw/smoothed", "VeSBA (stats)", "ODBA raw/smoothed",
        "ODBA raw/smoothed (stats)", "VeSBA+ raw/smoothed", "Geomag XYZ", "Geomag XYZ smoothed",
        "Geomag XYZ normalised", "Geomag Vectorial sum", "Temperature", "Pressure", "Pressure smoothed",
        "Altitude (from barometric pressure)", "Acceleration XYZ Compass smoothed", "Magnetic heading",
        "Pitch raw / smoothed", "Pitch raw / smoothed (stats)", "Roll raw / smoothed", "Roll raw / smoothed (stats)",
        "Absolute angular velocity (magnetic)", "Angular velocity (pitch/heading)", "Marked Events",
        "Variance (user selected channel)", "PPAM", "Gyro XYZ", "Euler XYZ", "GPS long/lat/alt coord's", "GPS extra",
        "Behaviour Cascade node address", "Dead reckoned long/lat/alt coord's", "Analogue raw/smoothed",
        "Battery voltage", "Acceleration vectorial sum", "Acceleration smoothed vectorial sum",
        "Geomagnetism vectorial sum", "Geomagnetism smoothed vectorial sum"};
    return names;
}

}  // namespace

// Replaces the whole shared list with a copy of the 45 start-up names.
void set_start_up_overlay_select_list() { _3d_2d_overlay_display_select_list = start_up_names(); }

void rebuild_overlay_select_list(std::span<const std::string> burst_names,
                                 std::span<const std::string> differential_items) {
    const auto& start = start_up_names();
    // The rebuilt list starts with three names of its own in place of the start-up "Default" and
    // "Default extra".
    std::vector<std::string> list = {"Default", "Timing", "Sector"};
    // "Acceleration XYZ" to "Variance (user selected channel)".
    list.insert(list.end(), start.begin() + 2, start.begin() + 32);
    // Fourteen more names follow, and they are not a plain copy of start-up indices 32 onward:
    // "PPAM raw/smoothed" replaces "PPAM", turning-point, light and second-pressure names are
    // added, and the four vectorial-sum names at the end of the start-up list are left out; 3 + 30
    // + 14 gives 47 fixed names.
    for (const char* name : {"PPAM raw/smoothed", "Gyro XYZ", "Euler XYZ", "GPS long/lat/alt coord's", "GPS extra",
                             "Behaviour Cascade node address", "Dead reckoned long/lat/alt coord's",
                             "Analogue raw/smoothed", "Battery voltage", "Turning points", "Light",
                             "Pressure 2 raw/smoothed", "Temperature 2", "Pressure diff (P1-P2)"})
        list.emplace_back(name);
    // Burst names, then differential names, follow in the order given; with 2 burst names and 1
    // differential item "X" the list has 50 entries, the last being "Diff X".
    for (const std::string& b : burst_names) list.push_back(b);
    for (const std::string& d : differential_items) list.push_back("Diff " + d);
    // Moved in whole, so the previous list is dropped rather than extended.
    _3d_2d_overlay_display_select_list = std::move(list);
}

void reset_overlay_selections_for_load() {
    // The flag arrays are sized 100 past the list, so a 47-name list gives 147 entries; this keeps
    // indices 1 and 3 below in range even when the list is empty.
    const std::size_t n = _3d_2d_overlay_display_select_list.size() + 100;
    // assign overwrites every earlier flag, so all rows start hidden before the two set below.
    _3d_2d_overlay_display_select_list_selected.assign(n, 0);
    _3d_2d_overlay_display_select_list_selected[1] = 1;
    _3d_2d_overlay_display_select_list_selected[3] = 1;
    // The integer flags are a separate array of the same length; of these, only rows 0 and 1 are
    // set.
    _3d_2d_overlay_display_select_list_selected_integer.assign(n, false);
    _3d_2d_overlay_display_select_list_selected_integer[0] = true;
    _3d_2d_overlay_display_select_list_selected_integer[1] = true;
}

void create_2d_in_3d_channel_labels(std::span<const std::string> differential_items) {
    // The three tables are parallel by row: values[r] holds the item count followed by each item's
    // numbers, while colours[r] and labels[r] hold one entry per item without the count, so item
    // i's numbers sit at values[r][i + 1].
    auto& values = _3d_display_overlay_values_struct_values;
    auto& colours = _3d_display_overlay_colours_struct_values;
    auto& labels = _3d_display_overlay_values_struct_row_labels;
    // Cleared first so that a second build does not append to the previous tables.
    values.clear();
    colours.clear();
    labels.clear();
    for (const Row& row : fixed_rows()) {
        // Brace initialisation makes a one-element vector holding the count, not a vector of that
        // size; the "VeDBA" row, for example, gives values {2, 3, 3} and colours {26, 27}.
        std::vector<int> v{static_cast<int>(row.size())};
        std::vector<int> c;
        std::vector<std::string> l;
        for (const Item& item : row) {
            v.push_back(item.numbers);
            c.push_back(item.colour);
            l.emplace_back(item.label);
        }
        values.push_back(std::move(v));
        colours.push_back(std::move(c));
        labels.push_back(std::move(l));
    }
    // Power labels go in only after every fixed row exists, because they overwrite labels by row
    // and item index.
    if (vecsum_force_power_cb_val) {
        for (const PowerLabel& p : kPowerLabels)
            labels[static_cast<std::size_t>(p.row)][static_cast<std::size_t>(p.item)] = p.label;
    }
    // Each differential item becomes a one-item row showing 3 numbers, with colour 200 plus its
    // index; the second item, for example, gets values {1, 3}, colour {201} and the label "Diff "
    // plus its name.
    for (std::size_t j = 0; j < differential_items.size(); ++j) {
        values.push_back({1, 3});
        colours.push_back({200 + static_cast<int>(j)});
        labels.push_back({"Diff " + differential_items[j]});
    }
    // One empty entry per row, fixed and differential alike (52 with two differential items); any
    // earlier entries are dropped.
    _3d_display_overlay_values_struct_variables_values.assign(values.size(), {});
}

}  // namespace zark
