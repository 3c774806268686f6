// The behavioural cascade: roots that claim the data points of the view
// window, sub-nodes that take the points a linked dot plot or histogram picks,
// the node address of every data point in channel 169, the saved settings of
// every pick ("cherry" records) that can be reported and run again, and the
// structure's text file. No drawing here: the renderer takes the lists.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zark {

// Most saved sub-node settings.
inline constexpr int kMaxCherries = 1000;
// Painted cells and line cells a record keeps.
inline constexpr int kCherryPaintedCells = 90000;
inline constexpr int kCherryLineCells = 300;
inline constexpr int kCherryManualNodes = 100;
// Channel 169 holds 32 bits: node addresses and roots stay within them.
inline constexpr int kCascadeAddressBits = 32;

// The settings of the plot a sub-node was picked from.
struct Behavioural_Cascade_Cherry {
    std::int32_t source_type = 0;
    std::int32_t address = 0;             // the node's address (32-bit)
    std::int64_t parent_address = 0;      // the plot's cascade address
    std::int32_t origin_address = 0;      // the plot's cascade address (32-bit)
    std::int32_t node_count = 0, cluster_mode = 0;
    std::array<float, kCherryManualNodes> manual_x{}, manual_y{}, manual_z{};
    std::int32_t channel_x = 0, channel_y = 0, channel_z = 0;
    std::int32_t normalise_mode = 0, cascade_node = 0;
    std::array<float, 6> data_limits{}, manual_limits{};
    bool clustering_on = false;
    std::int32_t manual_node_count = 0;
    std::int32_t island_threshold = 0;
    bool two_dimensional = false;
    std::int32_t bins_x = 0, bins_y = 0;
    std::array<float, 4> data_ranges{}, locked_ranges{};
    bool limits_locked = false;
    std::int32_t selection_mode = 0;
    std::int32_t hist_channel_x = 0, hist_channel_y = 0;
    std::int32_t island_count = 0, island_selected = 0;
    std::vector<std::uint8_t> painted_cells;  // 0 or 1, kCherryPaintedCells (empty reads 0)
    std::array<bool, kCherryLineCells> line_cells{};
    bool island_on = false, island_panel_on = false, mark_selected_island = false;

    bool operator==(const Behavioural_Cascade_Cherry&) const = default;
};

// The whole structure: one entry per cascade (c = root − 1) in each list,
// nodes in layer order with the children of one node together, and the
// saved records. An import builds a second one and swaps it in whole.
struct BehaviouralCascade {
    std::vector<std::int32_t> behavioural_cascade_roots;
    std::vector<bool> behav_cascade_first_layer;
    std::vector<std::vector<std::int64_t>> behaviour_cascade_addresses;
    std::vector<std::vector<std::int32_t>> bc_rung_layer;        // 1-based layer of each node
    std::vector<std::vector<std::int32_t>> bc_spheres_per_rung;  // nodes per layer
    std::vector<std::vector<std::int32_t>> bc_rung_spheres;      // children of each node
    std::vector<std::vector<std::int32_t>> bc_rung_stack;        // drawing stack of the layers
    std::vector<Behavioural_Cascade_Cherry> cherry_struct;       // the first number_cherrys_created are in use
    std::int32_t number_cherrys_created = 0;

    bool operator==(const BehaviouralCascade&) const = default;
};

inline BehaviouralCascade behavioural_cascade;
// The cascade's band in the 2D traces (pixel rows).
inline std::int32_t bc_events_start = 0, bc_events_stop = 0;

// Makes or reuses a root for instance `vis` and writes its bit over the view
// window [Left_extreme_value, Right_extreme_value) of channel 169. False when
// every one of the 32 root bits is in use (nothing changes then).
bool behavioural_cascade_root_check(int vis);

// Adds a sub-node under the plot linked to cascade instance `bc_vis`
// (its `cascade_linked_plot`); the first call on a cascade only makes its
// first layer. Returns the new node's address, 0 when none was made.
std::int64_t create_behav_cascade_sub_node(int bc_vis, int plot);

// The address of the node selected on instance `vis` (cascade, layer, node).
std::int32_t behav_cascade_get_address(int vis);

// Reports the saved settings of a node on the console and, with
// `run_cherry`, builds a plot from them and moves its points into the node.
void behav_cascade_find_and_report_address(int vis, bool run_cherry, std::int64_t cherry_add);

// "Run currently selected data through the cascade" on the engaged instance.
void behav_cascade_run_selected(int vis);

// Empties the structure, channel 169 of the split and the whole-recording
// array.
void behav_cascade_clear();

// The wheel over a linked plot: what it selects.
// `rebuild` builds an instance by its type (empty: the type table's builder).
using CascadeRebuild = std::function<void(int index)>;
enum class CascadeWheel { root, layer, cell };
void behav_cascade_wheel_select(int vis, CascadeWheel what, int notches, const CascadeRebuild& rebuild = {});

// The click that links a dot plot or histogram to the cascade (Ctrl + Shift:
// also tags its pick and makes a sub-node). False when no cascade instance
// exists (the first-cascade message is raised then).
bool behav_cascade_link_click(int plot, bool ctrl_and_shift, const CascadeRebuild& rebuild = {});

// The address rings on the cascade instance: on, they are refilled.
void behav_cascade_toggle_rings(int vis);

// Channel 169 of the split into the whole-recording array at the split's
// offset (not while loading by days).
void behav_cascade_store_split_bits();

// The structure file: its text, and the text read back into a structure.
// The parse fills `out` only when the whole file is read and consistent;
// otherwise it returns a reason and `out` is untouched.
std::string format_bh_structure(const BehaviouralCascade& bc);
std::string parse_bh_structure(std::string_view text, BehaviouralCascade& out);

// Console lines of the lists ("1,2,3,").
std::string cascade_list_text(const std::vector<std::int64_t>& values);
std::string cascade_list_text(const std::vector<std::int32_t>& values);

}  // namespace zark
