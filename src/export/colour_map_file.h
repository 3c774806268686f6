// The colour maps' CSV file: the stored user maps written with their names and
// the 26 values of each, and read back into the map lists and the bank.
//
// Layout (every field followed by a comma, lines ended by CR LF except the
// last): "Number of maps: ," N ","; "Map name: ," the N names; then 26 lines
// "Red #1: ", "Green #1: ", "Blue #1: " … "Blue #7: ", "Slider #1: " …
// "Slider #5: ", each followed by the value of every map in name order.
// The reader takes a comma or, when line 1 holds none, a semicolon as the
// separator. Files written before the built-in maps were left out name
// "Gray" and "Rev-Gray" first with empty values: those names are skipped.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "vis/colour_maps.h"

namespace zark {

class ControlStore;
class UiPort;

struct NamedColourMap {
    std::string name;
    ColourMapBlock block{};
};

std::string format_colour_map_csv(const std::vector<NamedColourMap>& maps);

struct ColourMapFile {
    std::vector<NamedColourMap> maps;  // the maps read, at most `kColourMapCount` - 3
    int maps_in_file = 0;              // the number line 1 gives (or the names found)
    std::vector<std::string> corrected;  // maps whose stop positions or colours were out of range
    std::string error;                 // non-empty: the file is refused
};
ColourMapFile parse_colour_map_csv(std::string_view text);

// The file's place: folder `textBox3`, "colourmap_" + `split_filename` +
// "_data_" + `split_counter` + ".csv".
std::filesystem::path colour_map_file_path(const ControlStore& c);

// "Export colour maps": writes the user maps (entries 3 onwards of the
// designer's list), asking before it replaces a file, shows the tray balloon
// and advances `split_counter`. Returns whether a file was written.
bool opengl_colourmap_export_actual(UiPort& ui, ControlStore& c);

// "Import colour maps": asks for a file and reads it; only a file read whole
// replaces the lists' user maps and the blocks (a cancel or a refused file
// leaves every stored map). Then the bank is rebuilt. Returns whether maps
// were imported.
bool opengl_colourmap_import_actual(UiPort& ui, ControlStore& c);

}  // namespace zark
