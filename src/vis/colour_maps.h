// The colour-map bank: the three built-in maps ("Jet", "Gray", "Rev-Gray")
// and up to 47 user maps of seven colour stops and five stop positions, each
// map 1,000 RGB entries (0 to 1) looked up by position 0 to 999. The bank,
// the designer's preview map and the user maps' describing blocks live from
// start-up to exit, so a reload keeps every stored map.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zark {

class ControlStore;

inline constexpr int kColourMapCount = 50;          // maps the bank holds
inline constexpr int kColourMapEntries = 1000;      // entries per map
inline constexpr std::size_t kColourMapDoubles = 3000;  // RGB doubles per map
inline constexpr int kColourMapBlockSize = 26;      // 21 stop colours + 5 stop positions
inline constexpr int kBuiltInColourMaps = 3;
inline constexpr std::array<std::string_view, 3> kBuiltInColourMapNames{"Jet", "Gray", "Rev-Gray"};
inline constexpr std::string_view kDefaultColourMapName = "User defined name";

// Red 1, green 1, blue 1, … blue 7 (0 to 255), then stop positions 1 to 5
// (0 to 999, strictly increasing).
using ColourMapBlock = std::array<std::int32_t, kColourMapBlockSize>;

// The bank (50 maps x 1000 entries x RGB; map m is entry m of the designer's
// map list), the designer's preview (one map) and the 50 user blocks. The
// bank is written only by the builders below.
std::span<const double> colourmap_bank_array();
std::span<double> colourmap_bank();
std::span<std::int32_t> colourmap_gen_values();
ColourMapBlock colourmap_block(int map);
void set_colourmap_block(int map, const ColourMapBlock& block);
// The bank as at start-up: the built-in maps alone, the preview, the blocks
// and the designer values zero (a test's fresh start).
void reset_colour_map_bank();

// One built-in map (0 "Jet", 1 "Gray", 2 "Rev-Gray") into `out` (3000 doubles).
void build_builtin_colour_map(int map, std::span<double> out);
// A user map from its block into `out` (3000 doubles). Entry 0 is stop 1's
// colour and entry 999 stop 7's exactly; a segment whose end is not past its
// start is empty.
void build_user_colour_map(const ColourMapBlock& block, std::span<double> out);
// The whole bank as a build from zeros gives it: the built-in maps, then
// user maps 3 to entries - 1 from their blocks (`entries`: the number of
// names in the designer's list), the maps after them zeros. Only the maps
// whose block (or place in the list) changed since they were last built are
// written.
void colourmap_generate_main_array(int entries);
// The three built-in maps (written only when they do not hold their rule).
void build_builtin_colour_maps();
// The designer's preview (`colourmap_bank`) from its 26 values.
void build_designer_preview(const ColourMapBlock& designer);

// The designer's values the preview and the builders use: they follow the
// main window's bars, except that choosing a built-in map zeroes the colours.
ColourMapBlock& colour_map_designer();

// The preview from the designer's values, then every live instance that
// follows the designer (`use_designer_map`) rebuilt by its type's builder,
// the Marked Event pie once per instance; with an instance engaged every
// instance is marked for a rebuild. Returns the instances rebuilt.
int redraw_colourmap_bands_assign_to_colourmap();
// Instances rebuilt by the calls above since the program started (the
// benchmark and the tests count passes with them).
std::int64_t designer_rebuild_count();

// ---- the main window's designer controls ----

// The 21 colour bars in block order (red 1, green 1, blue 1, red 2 …) and the
// five stop-position bars.
const std::array<std::string, 21>& colour_bar_names();
const std::array<std::string, 5>& stop_bar_names();
// The 14 map lists; the first three start with the built-in names, the rest
// with "Jet" alone.
const std::array<std::string_view, 14>& colour_map_list_names();
// The designer's 26 values as the bars hold them.
ColourMapBlock designer_block_from_bars(const ControlStore& c);
void set_bars_from_block(ControlStore& c, const ColourMapBlock& block);

// The stop-position rule of the change test for the position bars that
// changed (`changed[k]` for bar k + 1), applied in the order 1 to 5: position
// 1 at least 1 and below position 2, a middle position between its
// neighbours, position 5 above position 4 and at most 998; a value outside is
// replaced by the neighbour's value +/- 1 (or 1, or 998).
std::array<int, 5> apply_stop_position_rules(std::array<int, 5> positions, const std::array<bool, 5>& changed);

// Bars moved since the loop's last pass (a store pressed straight after a
// move) reach the designer now, as that pass would take them: moved colour
// bars give all 21 colours, moved position bars the five positions. The bars
// keep their change for the loop, which redraws the preview.
void take_moved_bars_into_designer(const ControlStore& c);

// Store: appends `name` to the 14 lists and writes block n (n = entries of
// the designer's list) from `designer` when n < 50, then regenerates the
// bank. Returns the number of entries afterwards (unchanged at 50).
int store_colour_map(ControlStore& c, const std::string& name, const ColourMapBlock& designer);

// Selecting map `index` in the designer's list: a user map loads its block
// into the bars and the designer; a built-in one rebuilds the built-in maps
// and zeroes the designer colours, the bars left where they stand. Then the
// preview (above).
void colourmap_adjust_sliders_to_selected_colourmap(ControlStore& c, int index);

// The maps' names in the designer's list order.
std::vector<std::string> colour_map_names(const ControlStore& c);
// Replaces the 12 lists an import resets with the built-in names followed by
// `user_names`, each with index 0 selected (the tortuosity and urchin lists
// are left as they are).
void reset_colour_map_lists(ControlStore& c, const std::vector<std::string>& user_names);

}  // namespace zark
