/*
 * Grows behavioural cascades over the loaded split. Each root owns one bit of ch::cascade_bits,
 * and each node is an address whose points hold that value in the channel. A Ctrl+Shift link click
 * on a filtered dot plot (type 2) or histogram (type 4) adds the lowest free bit above the plot's
 * address as a sub-node, moves the picked points there, stores a record of the plot and places the
 * node in the cascade's parallel lists. Records can be reported or rebuilt as new plots, and the
 * whole structure is written and read as comma-separated text.
 */
#include "vis/behavioural_cascade.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <utility>

#include "core/channel_catalogue.h"
#include "core/console_sink.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "import/per_load_arrays.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {

namespace {

void say(std::string_view line) { console_out(line); }

// myVizCreated is clamped so it never indexes past myViz.
int live_instances() { return std::clamp(myVizCreated, 0, kMaxVisualisations); }

// This returns null for any index outside the live instances, and each entry point below checks
// for it.
Visualisation* instance(int index) {
    if (index < 0 || index >= live_instances()) return nullptr;
    return &myViz[static_cast<std::size_t>(index)];
}

// Type 14 is the type link_click also looks for as the cascade instance.
bool cascade_instance_exists() {
    for (int i = 0; i < live_instances(); ++i)
        if (myViz[static_cast<std::size_t>(i)].vis_type == 14) return true;
    return false;
}

// This is the index of the highest set bit: 10 (binary 1010) gives 3, 0 gives −1, and a negative
// value gives 63 through the unsigned cast.
int highest_bit(std::int64_t a) {
    const auto u = static_cast<std::uint64_t>(a);
    for (int b = 63; b >= 0; --b)
        if (u & (std::uint64_t{1} << b)) return b;
    return -1;
}

std::string number(std::int64_t v) { return std::to_string(v); }

// Channel 169 of the split as a row; null without a loaded split.
std::int32_t* cascade_row() { return graph_data.empty() ? nullptr : graph_data.row(ch::cascade_bits); }

// The row may hold more points than the split's target, and the lower of the two bounds every loop
// over the channel.
std::int64_t split_points() { return std::min<std::int64_t>(target_events, graph_data.points()); }

// Keeps cascade_rings a copy of the channel. The copy is emptied when the rings are not shown;
// otherwise it is resized to the split's points and overwritten from the row when a split is
// loaded.
void refill_rings() {
    if (!cascade_rings_shown()) {
        cascade_rings.clear();
        return;
    }
    const std::int64_t n = std::max<std::int64_t>(split_points(), 0);
    cascade_rings.resize(static_cast<std::size_t>(n));
    const std::int32_t* row = graph_data.empty() ? nullptr : std::as_const(graph_data).row(ch::cascade_bits);
    if (row != nullptr) std::copy(row, row + n, cascade_rings.begin());
}

// The per-cascade lists hold one entry per root.
void size_lists(BehaviouralCascade& bc) {
    // resize keeps existing entries, and a cascade added since the last call starts with its
    // first-layer flag false and empty lists. Callers run this before indexing any list by
    // cascade.
    const std::size_t n = bc.behavioural_cascade_roots.size();
    bc.behav_cascade_first_layer.resize(n, false);
    bc.behaviour_cascade_addresses.resize(n);
    bc.bc_rung_layer.resize(n);
    bc.bc_spheres_per_rung.resize(n);
    bc.bc_rung_spheres.resize(n);
    bc.bc_rung_stack.resize(n);
}

// Writes `value` into channel 169 over [from, to) of the split.
void write_bits(std::int64_t from, std::int64_t to, std::int32_t value) {
    std::int32_t* row = cascade_row();
    if (row == nullptr) return;
    // Nothing happens without a loaded split. The range is clipped to [0, split_points()), so the
    // extremes passed in may lie outside it.
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, split_points());
    for (std::int64_t i = from; i < to; ++i) row[i] = value;
}

// This keeps the low 32 bits as a signed value: 1 << 31 (2147483648) becomes −2147483648, the
// pattern the int32 channel holds, so addresses using bit 31 still compare equal.
std::int32_t low32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v))); }

// Moves the points a dot plot or histogram picks from node `from` into `to`.
void move_points(const Visualisation& p, std::int32_t from, std::int32_t to, bool inclusive_stop) {
    std::int32_t* row = cascade_row();
    if (row == nullptr) return;
    const std::int64_t n = split_points();
    // Types 1, 2 and 3 keep each drawn point's offset from data_start_event in reference. Only
    // points still at `from` move; with cascade_node k above 0 only points tagged k − 1 move, so
    // cascade_node 0 takes them all.
    if (p.vis_type == 1 || p.vis_type == 2 || p.vis_type == 3) {
        const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(p.point_count, 0)),
                                                 p.buffers.reference.size());
        for (std::size_t i = 0; i < count; ++i) {
            const std::int64_t d = p.data_start_event + p.buffers.reference[i];
            if (d < 0 || d >= n || row[d] != from) continue;
            if (p.cascade_node != 0) {
                if (i >= p.buffers.node_tag.size() || p.buffers.node_tag[i] != p.cascade_node - 1) continue;
            }
            row[d] = to;
        }
    } else if (p.vis_type == 4) {
        // The histogram's tags are kept from the start of its range held in the split.
        const std::int64_t first = std::max<std::int64_t>(p.data_start_event, 0);
        // With inclusive_stop the event data_stop_event itself is included. Only points with a
        // positive tag move.
        const std::int64_t stop = std::min(inclusive_stop ? p.data_stop_event + 1 : p.data_stop_event, n);
        for (std::int64_t d = first; d < stop; ++d) {
            const auto t = static_cast<std::size_t>(d - first);
            if (row[d] != from || t >= p.buffers.node_tag.size() || p.buffers.node_tag[t] <= 0) continue;
            row[d] = to;
        }
    }
}

// Snapshots the plot that made a node. Only dot plots (type 2) and histograms (type 4) store
// settings; other types keep just their type and the two addresses.
Behavioural_Cascade_Cherry record_from(const Visualisation& p, std::int64_t address, std::int64_t origin) {
    Behavioural_Cascade_Cherry r;
    r.source_type = p.vis_type;
    r.address = low32(address);
    r.origin_address = low32(origin);
    if (p.vis_type != 2 && p.vis_type != 4) return r;
    r.parent_address = p.cascade_address;
    r.node_count = p.node_count;
    r.cluster_mode = p.cluster_mode;
    // Node coordinates are copied up to kMaxClusterNodes, whatever node_count says.
    const int nodes = std::clamp(p.node_count, 0, kMaxClusterNodes);
    for (int k = 0; k < nodes; ++k) {
        r.manual_x[static_cast<std::size_t>(k)] = p.manual_node_x[static_cast<std::size_t>(k)];
        r.manual_y[static_cast<std::size_t>(k)] = p.manual_node_y[static_cast<std::size_t>(k)];
        r.manual_z[static_cast<std::size_t>(k)] = p.manual_node_z[static_cast<std::size_t>(k)];
    }
    r.channel_x = p.channel_x;
    r.channel_y = p.channel_y;
    r.channel_z = p.channel_z;
    r.normalise_mode = p.normalise_mode;
    r.cascade_node = p.cascade_node;
    for (std::size_t k = 0; k < 6; ++k) {
        // Slots 0–5 of axis_limits hold the data limits and 8–13 the manual ones; channel_limits
        // likewise uses 0–3 and 8–11.
        r.data_limits[k] = static_cast<float>(p.axis_limits[k]);
        r.manual_limits[k] = static_cast<float>(p.axis_limits[8 + k]);
    }
    r.clustering_on = p.clustering_on;
    r.manual_node_count = p.manual_node_count;
    r.island_threshold = p.island_threshold;
    r.two_dimensional = p.hist_2d_on;
    r.bins_x = p.bins_x;
    r.bins_y = p.bins_y;
    for (std::size_t k = 0; k < 4; ++k) {
        r.data_ranges[k] = static_cast<float>(p.channel_limits[k]);
        r.locked_ranges[k] = static_cast<float>(p.channel_limits[8 + k]);
    }
    r.limits_locked = p.hist_lock_range;
    r.selection_mode = p.selection_mode;
    r.hist_channel_x = p.channel_x;
    r.hist_channel_y = p.channel_y;
    r.island_count = p.islands_found;
    r.island_selected = p.island_selected;
    if (p.vis_type == 4) {
        // Only histograms keep cells: kCherryPaintedCells entries, with the selection copied as 0
        // or 1 and cut or zero-padded to fit.
        r.painted_cells.assign(kCherryPaintedCells, 0);
        const std::size_t n = std::min<std::size_t>(p.bin_selection.size(), kCherryPaintedCells);
        for (std::size_t k = 0; k < n; ++k) r.painted_cells[k] = p.bin_selection[k] ? 1 : 0;
        for (std::size_t k = 0; k < static_cast<std::size_t>(kCherryLineCells); ++k) r.line_cells[k] = p.line_selection[k];
    }
    r.island_on = p.island_on;
    r.island_panel_on = p.island_panel_on;
    r.mark_selected_island = p.mark_selected_island;
    return r;
}

const Behavioural_Cascade_Cherry* find_record(std::int64_t address) {
    const BehaviouralCascade& bc = behavioural_cascade;
    // Only the records created so far are searched, and the first whose address matches the low 32
    // bits wins.
    const int n = std::clamp<int>(bc.number_cherrys_created, 0, static_cast<int>(bc.cherry_struct.size()));
    for (int k = 0; k < n; ++k)
        if (bc.cherry_struct[static_cast<std::size_t>(k)].address == low32(address))
            return &bc.cherry_struct[static_cast<std::size_t>(k)];
    return nullptr;
}

std::string yes_no(bool b) { return b ? "Yes" : "No"; }

template <typename T>
std::string text_of(T v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "1" : "0";
    } else if constexpr (std::is_floating_point_v<T>) {
        // The stream's default form: six significant digits.
        char buf[64];
        // For example, 0.1234567 prints as 0.123457 and 1e-7 prints as 1e-07.
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    } else {
        return std::to_string(v);
    }
}

}  // namespace

// Every value is followed by a comma, the last one too: {1, 2} gives "1,2,".
std::string cascade_list_text(const std::vector<std::int64_t>& values) {
    std::string s;
    for (std::int64_t v : values) s += std::to_string(v) + ",";
    return s;
}
std::string cascade_list_text(const std::vector<std::int32_t>& values) {
    std::string s;
    for (std::int32_t v : values) s += std::to_string(v) + ",";
    return s;
}

// ------------------------------------------------------------ roots

bool behavioural_cascade_root_check(int vis) {
    // Gives the instance a root and tags the split's extreme range with that root's bit. It
    // returns false for a bad index or when every bit is already a root.
    Visualisation* v = instance(vis);
    if (v == nullptr) return false;
    BehaviouralCascade& bc = behavioural_cascade;
    size_lists(bc);
    // A new root is made when there is none or the newest root already has its first layer.
    // Otherwise the newest root is reused, so two calls before any sub-node share root 1.
    const bool need_root = bc.behavioural_cascade_roots.empty() || bc.behav_cascade_first_layer.back();
    if (need_root) {
        // Root r takes bit r − 1 of the 32 bits channel 169 holds.
        if (static_cast<int>(bc.behavioural_cascade_roots.size()) >= kCascadeAddressBits) return false;
        // Roots are numbered 1, 2, … in order of creation.
        bc.behavioural_cascade_roots.push_back(static_cast<std::int32_t>(bc.behavioural_cascade_roots.size() + 1));
        size_lists(bc);
        for (std::int32_t r : bc.behavioural_cascade_roots) say("behavioural_cascade_roots --> " + number(r));
    }
    // The instance always takes the newest root.
    v->cascade_root = static_cast<std::int32_t>(bc.behavioural_cascade_roots.size());
    // Every point in [Left_extreme_value, Right_extreme_value) is overwritten with the root's bit,
    // wiping earlier tags there; root 3, for example, writes 4.
    write_bits(Left_extreme_value, Right_extreme_value, low32(std::int64_t{1} << (v->cascade_root - 1)));
    return true;
}

// ------------------------------------------------------------ sub-nodes

std::int64_t create_behav_cascade_sub_node(int bc_vis, int plot) {
    (void)bc_vis;
    // Returns the new node's address, or 0 when no node was made; the first call for each cascade
    // also returns 0.
    BehaviouralCascade& bc = behavioural_cascade;
    Visualisation* p = instance(plot);
    if (p == nullptr || bc.behavioural_cascade_roots.empty()) return 0;
    size_lists(bc);
    // cascade_index picks the cascade and cascade_address is the plot's selected node. The new
    // node's bit must lie above that address's highest bit h.
    const int c = p->cascade_index;
    if (c < 0 || c >= static_cast<int>(bc.behavioural_cascade_roots.size())) return 0;
    const std::size_t cc = static_cast<std::size_t>(c);
    const std::int64_t a = p->cascade_address;
    const int h = highest_bit(a);
    // An address of 0 gives h = −1 and a negative one gives h = 63, so both end here.
    if (h < 0 || h >= kCascadeAddressBits) return 0;

    auto& addresses = bc.behaviour_cascade_addresses[cc];
    auto& layers = bc.bc_rung_layer[cc];
    auto& per_rung = bc.bc_spheres_per_rung[cc];
    auto& children = bc.bc_rung_spheres[cc];
    auto& stack = bc.bc_rung_stack[cc];

    // The first call for a cascade makes no sub-node. It seeds the lists with the primary node 1
    // << h as the only node of layer 1 and returns 0, leaving the points in place. From root 3,
    // address 4 gives h = 2 and addresses {4}.
    if (!bc.behav_cascade_first_layer[cc]) {
        say("First sub node creation!");
        say("Node address --> " + number(a));
        say("Test bit maxed at --> " + number(h));
        say("Use existing primary node at address --> " + number(std::int64_t{1} << h));
        bc.behav_cascade_first_layer[cc] = true;
        say("Current split = " + number(current_split));
        layers = {1};
        stack = {1};
        per_rung = {1};
        children = {0};
        addresses = {std::int64_t{1} << h};
        return 0;
    }

    say("Find existing sub-node and create new sub-node");
    say("Node address --> " + number(a));
    say("Test bit maxed at --> " + number(h));
    say("Find a useable sub-node address");
    std::int64_t n = 0;
    // Channel 169 holds 32 bits: a bit above them would leave the points where they are.
    for (int b = h + 1; b < kCascadeAddressBits; ++b) {
        const std::int64_t candidate = a + (std::int64_t{1} << b);
        say("Original address --> " + number(a) + " Testing address --> " + number(candidate));
        say("Existing addresses --> " + cascade_list_text(addresses));
        if (std::find(addresses.begin(), addresses.end(), candidate) == addresses.end()) {
            say("\r\n" + number(candidate) + " is a new address");
            n = candidate;
            break;
        }
        say(number(candidate) + " is an existing address");
    }
    // Every higher bit is already used by a node of this cascade.
    if (n == 0) return 0;
    // The parent must be a node of this cascade, and the records have room.
    const auto at = std::find(addresses.begin(), addresses.end(), a);
    if (at == addresses.end()) return 0;
    if (bc.number_cherrys_created >= kMaxCherries) return 0;

    // cherry_struct grows to hold the next record.
    if (bc.cherry_struct.size() <= static_cast<std::size_t>(bc.number_cherrys_created))
        bc.cherry_struct.resize(static_cast<std::size_t>(bc.number_cherrys_created) + 1);
    // The record stores the new address and the parent as its origin, so running it later moves
    // points from a to n again.
    bc.cherry_struct[static_cast<std::size_t>(bc.number_cherrys_created)] = record_from(*p, n, a);
    say("Origin address --> " + number(a));
    ++bc.number_cherrys_created;
    say("Create sub-node at address --> " + number(n));
    say("Current split = " + number(current_split));
    say("Plot selected address --> " + number(a));

    // Only points still tagged with the parent move, and a histogram's range is half-open here.
    move_points(*p, low32(a), low32(n), false);
    refill_rings();

    // Placement in the lists.
    const auto pos = static_cast<std::size_t>(at - addresses.begin());
    say("Original address (" + number(a) + ") is at --> " + number(static_cast<std::int64_t>(pos)));
    std::int32_t layer = 0;
    std::size_t seen = 0;
    // Finds the parent's layer from cumulative node counts: with per_rung {1, 2}, index 0 is in
    // layer 1 and indexes 1–2 are in layer 2.
    for (std::size_t k = 0; k < per_rung.size(); ++k) {
        seen += static_cast<std::size_t>(std::max(per_rung[k], 0));
        if (pos < seen) {
            layer = static_cast<std::int32_t>(k + 1);
            break;
        }
    }
    // A position past every count falls back to the last layer.
    if (layer == 0) layer = static_cast<std::int32_t>(per_rung.size());
    say("New sphere to be placed into layer --> " + number(layer));
    // q is the insertion index: one past the children of every node up to and including the
    // parent. With addresses {4, 12} and children {1, 0}, a second child of 4 gets q = 2.
    std::size_t q = 1;
    for (std::size_t k = 0; k <= pos && k < children.size(); ++k) q += static_cast<std::size_t>(std::max(children[k], 0));
    q = std::min(q, addresses.size());

    // The child goes one layer below its parent.
    const auto existing = std::find(layers.begin(), layers.end(), layer + 1);
    const bool new_layer = existing == layers.end();
    // No node is in that layer yet, so the node opens a new layer and goes at the end of every
    // list. The first child of 4 (n = 12) gives layers {1, 2}, per_rung {1, 1}, children {0, 0}
    // and addresses {4, 12}.
    if (new_layer) {
        layers.push_back(layer + 1);
        per_rung.push_back(1);
        children.push_back(0);
        addresses.push_back(n);
    } else {
        // Otherwise the node joins the existing layer. The second child of 4 (n = 20) gives layers
        // {1, 2, 2}, per_rung {1, 2}, children {1, 0, 0} and addresses {4, 12, 20} before the
        // parent's count rises to 2.
        layers.insert(existing + 1, layer + 1);
        if (static_cast<std::size_t>(layer) < per_rung.size()) ++per_rung[static_cast<std::size_t>(layer)];
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(std::min(q, children.size())), 0);
        addresses.insert(addresses.begin() + static_cast<std::ptrdiff_t>(q), n);
    }
    if (pos < children.size()) ++children[pos];
    // The stack drops non-positive entries and always starts with 1.
    std::erase_if(stack, [](std::int32_t s) { return s <= 0; });
    if (stack.empty()) stack.push_back(1);
    stack[0] = 1;
    say("\r\nRung layer now --> " + cascade_list_text(layers));
    say("\r\nSpheres per rung now --> " + cascade_list_text(per_rung));
    say("\r\nRung spheres now --> " + cascade_list_text(children));
    say("\r\nAddresses now --> " + cascade_list_text(addresses));
    say("\r\nRung stack now --> " + cascade_list_text(stack));
    return n;
}

// ------------------------------------------------------------ selection

namespace {
// Uses the caller's rebuild when one is given, otherwise the default sweep rebuild.
void build_by(const CascadeRebuild& rebuild, int index) {
    if (rebuild) rebuild(index);
    else rebuild_instance_by_type(index, kRebuildSweep);
}
}  // namespace

std::int32_t behav_cascade_get_address(int vis) {
    const Visualisation* v = instance(vis);
    if (v == nullptr) return 0;
    const BehaviouralCascade& bc = behavioural_cascade;
    const int c = v->cascade_index;
    // Without lists for the cascade, cascade_index itself is returned unchanged.
    if (c < 0 || c >= static_cast<int>(bc.bc_spheres_per_rung.size()) ||
        bc.bc_spheres_per_rung[static_cast<std::size_t>(c)].empty())
        return v->cascade_index;
    const auto& per_rung = bc.bc_spheres_per_rung[static_cast<std::size_t>(c)];
    const auto& addresses = bc.behaviour_cascade_addresses[static_cast<std::size_t>(c)];
    // The node index is the node count of all earlier layers plus cascade_layer_node. With
    // per_rung {1, 2} and addresses {4, 12, 20}, layer 1 node 1 gives 1 + 1 = 2 and so address 20.
    std::int64_t before = 0;
    for (int k = 0; k < v->cascade_layer && k < static_cast<int>(per_rung.size()); ++k)
        before += std::max(per_rung[static_cast<std::size_t>(k)], 0);
    say("Cell count to layer before --> " + number(before));
    std::int64_t n = before + std::max(v->cascade_layer_node, 0);
    if (addresses.empty()) return v->cascade_index;
    // An index past the end picks the last node.
    n = std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(addresses.size()) - 1);
    const std::int64_t address = addresses[static_cast<std::size_t>(n)];
    say("Total cell count --> " + number(n) + " Address --> " + number(address));
    return low32(address);
}

void behav_cascade_wheel_select(int vis, CascadeWheel what, int notches, const CascadeRebuild& rebuild) {
    Visualisation* v = instance(vis);
    if (v == nullptr) return;
    const BehaviouralCascade& bc = behavioural_cascade;
    const int cascades = static_cast<int>(bc.behavioural_cascade_roots.size());
    // Three notches make one step, truncated toward zero: 1 or 2 notches move nothing, 3 to 5
    // notches move one step, and −4 moves one step back.
    const int step = static_cast<int>(notches / 3.0);
    const auto per_rung = [&]() -> const std::vector<std::int32_t>* {
        const int c = v->cascade_index;
        if (c < 0 || c >= static_cast<int>(bc.bc_spheres_per_rung.size())) return nullptr;
        return &bc.bc_spheres_per_rung[static_cast<std::size_t>(c)];
    };
    switch (what) {
    case CascadeWheel::root:
        // Roots, layers and nodes are each clamped to what exists, down to 0 when there are none.
        v->cascade_index = std::clamp(v->cascade_index + step, 0, std::max(cascades - 1, 0));
        break;
    case CascadeWheel::layer: {
        const auto* r = per_rung();
        const int layers = r != nullptr ? static_cast<int>(r->size()) : 0;
        v->cascade_layer = std::clamp(v->cascade_layer + step, 0, std::max(layers - 1, 0));
        // A newly picked layer starts at its first node.
        v->cascade_layer_node = 0;
        break;
    }
    case CascadeWheel::cell: {
        const auto* r = per_rung();
        int nodes = 0;
        if (r != nullptr && v->cascade_layer >= 0 && v->cascade_layer < static_cast<int>(r->size()))
            nodes = (*r)[static_cast<std::size_t>(v->cascade_layer)];
        v->cascade_layer_node = std::clamp(v->cascade_layer_node + step, 0, std::max(nodes - 1, 0));
        break;
    }
    }
    const int c = v->cascade_index;
    const bool has_layer = c >= 0 && c < static_cast<int>(bc.behav_cascade_first_layer.size()) &&
                           bc.behav_cascade_first_layer[static_cast<std::size_t>(c)];
    // Before the first layer exists, the address is the root's primary node: bit c, the same bit
    // root_check gives root c + 1. The layer picks are reset.
    if (has_layer) {
        v->cascade_address = static_cast<std::uint32_t>(behav_cascade_get_address(vis));
    } else {
        v->cascade_address = std::int64_t{1} << std::clamp(c, 0, kCascadeAddressBits - 1);
        v->cascade_layer = v->cascade_layer_node = 0;
    }
    // With the filter on, the selection's record is reported and the plot rebuilt for the new
    // address.
    if (v->cascade_filter_on) {
        behav_cascade_find_and_report_address(vis, false, 0);
        build_by(rebuild, vis);
    }
}

// ------------------------------------------------------------ report and run

void behav_cascade_find_and_report_address(int vis, bool run_cherry, std::int64_t cherry_add) {
    // Reports the record at the selection's address, or at cherry_add when run_cherry is set. With
    // run_cherry, a matching dot-plot or histogram record is also rebuilt as a new instance.
    const std::int64_t address = run_cherry ? cherry_add : behav_cascade_get_address(vis);
    const Behavioural_Cascade_Cherry* found = find_record(address);
    if (found == nullptr) return;
    const Behavioural_Cascade_Cherry r = *found;  // the run below may add instances, not records
    // The type is clamped so visualisation_names is indexed within 0 to 14.
    const std::size_t type = static_cast<std::size_t>(std::clamp(r.source_type, 0, 14));
    say("\r\nVisualisation type: " + visualisation_names[type].name);
    say("Cherry address: " + number(r.address));
    // Without a cascade instance only the type and address are printed, and nothing is run.
    if (!cascade_instance_exists()) return;

    if (r.source_type == 2) {
        say("Number of k-means nodes assigned: " + number(r.node_count));
        say("Mode of k-means used: " + number(r.cluster_mode));
        say("Visualisation Channel 1: " + number(r.channel_x));
        say("Visualisation Channel 2: " + number(r.channel_y));
        say("Visualisation Channel 3: " + number(r.channel_z));
        say("Visualisation limits mode: " + number(r.normalise_mode));
        say("Selected k-means node used: " + number(r.cascade_node));
        for (int k = 0; k < 3; ++k) {
            say("Channel " + number(k + 1) + " min: " + text_of(r.data_limits[static_cast<std::size_t>(2 * k)]));
            say("Channel " + number(k + 1) + " max: " + text_of(r.data_limits[static_cast<std::size_t>(2 * k + 1)]));
        }
        for (int k = 0; k < 3; ++k) {
            say("Channel " + number(k + 1) + " user min: " + text_of(r.manual_limits[static_cast<std::size_t>(2 * k)]));
            say("Channel " + number(k + 1) + " user max: " + text_of(r.manual_limits[static_cast<std::size_t>(2 * k + 1)]));
        }
        const int nodes = std::clamp(r.node_count, 0, kCherryManualNodes);
        for (int k = 0; k < nodes; ++k) {
            const auto kk = static_cast<std::size_t>(k);
            say("Node " + number(k) + " x coord: " + text_of(r.manual_x[kk]) + " y coord: " + text_of(r.manual_y[kk]) +
                " z coord: " + text_of(r.manual_z[kk]));
        }
        if (run_cherry) {
            CreateVisualisationArgs args;
            args.which_3d_main_menu_selected = 2;
            args.assign_axes = true;
            args.assign_axis_1 = r.channel_x;
            args.assign_axis_2 = r.channel_y;
            args.assign_axis_3 = r.channel_z;
            args.y_axis_enabled = false;
            // The value passed is derived from the address in wrapping unsigned 32-bit arithmetic:
            // address 12 gives 12 × 7919 + 3 = 95031.
            const int made = create_new_visualisation(args, creation_context_from_globals(static_cast<std::uint32_t>(r.address) * 7919u + 3u));
            if (Visualisation* v = instance(made)) {
                v->node_count = r.node_count;
                v->cluster_mode = r.cluster_mode;
                v->normalise_mode = r.normalise_mode;
                v->cascade_node = r.cascade_node;
                v->clustering_on = r.clustering_on;
                v->manual_node_count = r.manual_node_count;
                for (std::size_t k = 0; k < 6; ++k) {
                    v->axis_limits[k] = r.data_limits[k];
                    v->axis_limits[8 + k] = r.manual_limits[k];
                }
                const int n = std::clamp(r.node_count, 0, kMaxClusterNodes);
                for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
                    v->manual_node_x[k] = r.manual_x[k];
                    v->manual_node_y[k] = r.manual_y[k];
                    v->manual_node_z[k] = r.manual_z[k];
                }
                // The new plot filters on the parent. It is rebuilt first so its buffers are
                // current, and only then do its points move from the origin to the record's
                // address.
                v->cascade_address = r.parent_address;
                v->cascade_filter_on = true;
                rebuild_instance_by_type(made, kRebuildSweep);
                move_points(*v, r.origin_address, r.address, false);
                refill_rings();
            }
        }
    } else if (r.source_type == 4) {
        say("Number of bins X: " + number(r.bins_x));
        if (r.two_dimensional) say("Number of bins Y: " + number(r.bins_y));
        say("Visualisation Channel 1: " + number(r.hist_channel_x));
        say("Visualisation Channel 2: " + number(r.hist_channel_y));
        say(std::string("Limits locked: ") + yes_no(r.limits_locked));
        if (r.selection_mode == 0) say("data selection mode: Island Selection");
        if (r.selection_mode == 1) say("data selection mode: Line Selection");
        if (r.selection_mode == 2) say("data selection mode: Bin Selection");
        if (r.selection_mode == 0) {
            say("Number of islands present: " + number(r.island_count));
            say("Water level %: " + number(r.island_threshold));
            say("Island number selected: " + number(r.island_selected));
        }
        if (run_cherry) {
            CreateVisualisationArgs args;
            args.which_3d_main_menu_selected = 4;
            args.assign_axes = true;
            args.assign_axis_1 = r.hist_channel_x;
            args.assign_axis_2 = r.hist_channel_x;
            args.assign_axis_3 = 0;
            args.y_axis_enabled = r.two_dimensional;
            const int made = create_new_visualisation(args, creation_context_from_globals(static_cast<std::uint32_t>(r.address) * 7919u + 5u));
            if (Visualisation* v = instance(made)) {
                v->bins_x = r.bins_x;
                v->bins_y = r.bins_y;
                v->channel_x = r.hist_channel_x;
                v->channel_y = r.hist_channel_y;
                v->hist_2d_on = r.two_dimensional;
                v->hist_lock_range = r.limits_locked;
                v->islands_found = r.island_count;
                v->island_threshold = r.island_threshold;
                v->island_on = r.island_on;
                v->island_panel_on = r.island_panel_on;
                v->node_count = r.node_count;
                v->cluster_mode = r.cluster_mode;
                v->clustering_on = r.clustering_on;
                v->selection_mode = r.selection_mode;
                v->island_selected = r.island_selected;
                for (std::size_t k = 0; k < 4; ++k) {
                    v->channel_limits[k] = r.data_ranges[k];
                    v->channel_limits[8 + k] = r.locked_ranges[k];
                }
                v->bin_selection.assign(r.painted_cells.size(), false);
                for (std::size_t k = 0; k < r.painted_cells.size(); ++k) v->bin_selection[k] = r.painted_cells[k] != 0;
                for (std::size_t k = 0; k < static_cast<std::size_t>(kCherryLineCells); ++k) v->line_selection[k] = r.line_cells[k];
                v->mark_bin_selection = true;
                v->mark_tag_only = true;
                v->cascade_address = r.parent_address;
                v->cascade_filter_on = true;
                rebuild_instance_by_type(made, kRebuildSweep);
                say("Hist cherry address --> " + number(r.address));
                // The points the new histogram tags with its selected island,
                // over its range (half-open, as at the sub-node's creation).
                std::int32_t* row = cascade_row();
                const std::int64_t first = std::max<std::int64_t>(v->data_start_event, 0);
                const std::int64_t stop = std::min(v->data_stop_event, split_points());
                // Nothing moves unless an island is selected, and only points still at the origin
                // and tagged with that island move.
                if (row != nullptr && v->island_selected > 0) {
                    for (std::int64_t d = first; d < stop; ++d) {
                        const auto t = static_cast<std::size_t>(d - first);
                        if (row[d] == r.origin_address && t < v->buffers.node_tag.size() &&
                            v->buffers.node_tag[t] == v->island_selected)
                            row[d] = r.address;
                    }
                }
                refill_rings();
            }
        }
    }
    say("\r\n");
}

// Replays the whole structure. Every point of the extreme range goes back to the root's bit, then
// each address of every cascade is run in list order.
void behav_cascade_run_selected(int vis) {
    Visualisation* v = instance(vis);
    if (v == nullptr) return;
    // A root of 0 counts as root 1, and roots are clamped to 1 through kCascadeAddressBits.
    if (v->cascade_root == 0) v->cascade_root = 1;
    const int root = std::clamp(v->cascade_root, 1, kCascadeAddressBits);
    write_bits(Left_extreme_value, Right_extreme_value, low32(std::int64_t{1} << (root - 1)));
    // A copy: running a record creates instances, never nodes.
    const std::vector<std::vector<std::int64_t>> lists = behavioural_cascade.behaviour_cascade_addresses;
    for (std::size_t c = 0; c < lists.size(); ++c) {
        for (std::size_t k = 0; k < lists[c].size(); ++k) {
            say("Addresses (" + number(static_cast<std::int64_t>(c)) + " / " + number(static_cast<std::int64_t>(k)) +
                ") --> " + number(lists[c][k]));
            // An address with no record, such as a primary node, prints only this list line.
            behav_cascade_find_and_report_address(vis, true, lists[c][k]);
        }
    }
}

// ------------------------------------------------------------ clear, link, rings

void behav_cascade_clear() {
    // Wipes the structure and zeroes the channel in the split, and also in the whole-load array
    // when the arena holds one. The rings are then refreshed.
    behavioural_cascade = BehaviouralCascade{};
    if (std::int32_t* row = cascade_row()) std::fill(row, row + split_points(), 0);
    PerLoadArena& arena = per_load_arena();
    if (arena.ready() && arena.exists(import_arrays::behavioural_cascade_array)) {
        auto whole = arena.get<std::int32_t>(import_arrays::behavioural_cascade_array);
        std::fill(whole.begin(), whole.end(), 0);
    }
    refill_rings();
}

bool behav_cascade_link_click(int plot, bool ctrl_and_shift, const CascadeRebuild& rebuild) {
    // A plain click toggles a dot plot's or histogram's cascade filter and links it to the first
    // cascade instance. Ctrl+Shift on a filtered plot makes a sub-node from its selection.
    Visualisation* p = instance(plot);
    if (p == nullptr || (p->vis_type != 2 && p->vis_type != 4)) return false;
    int cascade = -1;
    for (int i = 0; i < live_instances() && cascade < 0; ++i)
        if (myViz[static_cast<std::size_t>(i)].vis_type == 14) cascade = i;
    if (!ctrl_and_shift) {
        if (cascade < 0) {
            // With no cascade instance, this raises the first-message flag and changes nothing
            // else.
            which_3d_behav_cascade_first_message_go = true;
            return false;
        }
        p->cascade_filter_on = !p->cascade_filter_on;
        Visualisation& bc = myViz[static_cast<std::size_t>(cascade)];
        bc.cascade_linked_plot = plot;
        bc.cascade_link_state = p->cascade_filter_on ? 1 : 0;
        build_by(rebuild, plot);
        return true;
    }
    if (!p->cascade_filter_on) return false;
    // A histogram marks its selected island (mode 0) or painted bins (mode 2), so the rebuild
    // before the sub-node runs with those marks. The marks are cleared and the plot rebuilt again
    // afterwards.
    if (p->vis_type == 4) {
        if (p->selection_mode == 0) p->mark_selected_island = p->mark_tag_only = true;
        if (p->selection_mode == 2) p->mark_bin_selection = p->mark_tag_only = true;
    }
    build_by(rebuild, plot);
    if (cascade >= 0) create_behav_cascade_sub_node(cascade, plot);
    p->mark_selected_island = p->mark_bin_selection = p->mark_tag_only = false;
    build_by(rebuild, plot);
    // The result tells whether a cascade instance exists, not whether a node was made.
    return cascade >= 0;
}

void behav_cascade_toggle_rings(int vis) {
    Visualisation* v = instance(vis);
    if (v == nullptr) return;
    v->cascade_rings_on = !v->cascade_rings_on;
    // Turning the rings off leaves the copy as it is.
    if (v->cascade_rings_on) refill_rings();
}

void behav_cascade_store_split_bits() {
    // This is skipped in split-by-day loads.
    if (load_and_split_by_day_max_events) return;
    PerLoadArena& arena = per_load_arena();
    if (!arena.ready() || !arena.exists(import_arrays::behavioural_cascade_array) || graph_data.empty()) return;
    auto whole = arena.get<std::int32_t>(import_arrays::behavioural_cascade_array);
    const std::int64_t k = std::max(current_split - 1, 0);
    // Each file holds two splits of half a file each: with events_per_file 1000, split 3 starts at
    // 1000 and split 4 at 1500.
    const std::int64_t offset = (k / 2) * events_per_file + ((k % 2) != 0 ? events_per_file / 2 : 0);
    const std::int32_t* row = std::as_const(graph_data).row(ch::cascade_bits);
    const std::int64_t n = split_points();
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t g = offset + i;
        // Copying stops at the end of the whole-load array.
        if (g < 0 || g >= static_cast<std::int64_t>(whole.size())) break;
        whole[static_cast<std::size_t>(g)] = row[i];
    }
}

// ------------------------------------------------------------ structure file

namespace {

template <typename T>
void put_list(std::string& out, const std::vector<T>& values) {
    for (const T& v : values) out += text_of(v) + ",";
    out += "\n";
}
template <typename T, std::size_t N>
void put_joined(std::string& out, const std::array<T, N>& values, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) out += text_of(values[k]) + (k + 1 < n ? "," : "");
    out += "\n";
}

}  // namespace

std::string format_bh_structure(const BehaviouralCascade& bc) {
    // Lines are written in the order parse_bh_structure reads them. The order is format 1, the
    // root count and the first-layer flags, then per root a sizes line and its five lists, then
    // the records.
    std::string out;
    out += "1\n";
    const std::size_t roots = bc.behavioural_cascade_roots.size();
    out += std::to_string(roots) + "\n";
    for (std::size_t c = 0; c < roots; ++c)
        out += text_of(c < bc.behav_cascade_first_layer.size() && bc.behav_cascade_first_layer[c]) + ",";
    out += "\n";
    // A cascade missing from a list writes that list as empty, with size 0.
    auto list_of = [](const auto& lists, std::size_t c) {
        using L = std::decay_t<decltype(lists[0])>;
        return c < lists.size() ? lists[c] : L{};
    };
    for (std::size_t c = 0; c < roots; ++c) {
        const auto layers = list_of(bc.bc_rung_layer, c);
        const auto stack = list_of(bc.bc_rung_stack, c);
        const auto children = list_of(bc.bc_rung_spheres, c);
        const auto per_rung = list_of(bc.bc_spheres_per_rung, c);
        const auto addresses = list_of(bc.behaviour_cascade_addresses, c);
        // The sizes come first, in the order the five lists follow: layers, stack, children, nodes
        // per layer, addresses.
        out += std::to_string(layers.size()) + "," + std::to_string(stack.size()) + "," +
               std::to_string(children.size()) + "," + std::to_string(per_rung.size()) + "," +
               std::to_string(addresses.size()) + "\n";
        put_list(out, layers);
        put_list(out, stack);
        put_list(out, children);
        put_list(out, per_rung);
        put_list(out, addresses);
    }
    // Only the created records are written, with the count clamped to the storage.
    const int n = std::clamp<int>(bc.number_cherrys_created, 0, static_cast<int>(bc.cherry_struct.size()));
    out += std::to_string(n) + "\n";
    for (int k = 0; k < n; ++k) out += std::to_string(bc.cherry_struct[static_cast<std::size_t>(k)].address) + ",";
    out += "\n";
    for (int k = 0; k < n; ++k) {
        const Behavioural_Cascade_Cherry& r = bc.cherry_struct[static_cast<std::size_t>(k)];
        out += text_of(r.source_type) + "," + text_of(r.node_count) + "," + text_of(r.cluster_mode) + "," +
               text_of(r.normalise_mode) + "," + text_of(r.cascade_node) + "," + text_of(r.clustering_on) + "," +
               text_of(r.manual_node_count) + "\n";
        put_joined(out, r.data_limits, 6);
        put_joined(out, r.manual_limits, 6);
        // Node lines are capped at kCherryManualNodes, and the parser demands exactly this clamped
        // count.
        const int nodes = std::clamp(r.node_count, 0, kCherryManualNodes);
        out += std::to_string(nodes) + "\n";
        for (int i = 0; i < nodes; ++i) {
            const auto ii = static_cast<std::size_t>(i);
            out += text_of(r.manual_x[ii]) + "," + text_of(r.manual_y[ii]) + "," + text_of(r.manual_z[ii]) + "\n";
        }
        // This line holds twenty fields. normalise_mode, cascade_node, clustering_on and
        // selection_mode appear again at fields 15 to 17 and 19; the parser reads only fields 0 to
        // 14 and 18.
        out += text_of(r.channel_x) + "," + text_of(r.channel_y) + "," + text_of(r.channel_z) + "," +
               text_of(r.origin_address) + "," + text_of(r.two_dimensional) + "," + text_of(r.bins_x) + "," +
               text_of(r.bins_y) + "," + text_of(r.hist_channel_x) + "," + text_of(r.hist_channel_y) + "," +
               text_of(r.limits_locked) + "," + text_of(r.selection_mode) + "," + text_of(r.island_count) + "," +
               text_of(r.island_threshold) + "," + text_of(r.island_on) + "," + text_of(r.island_panel_on) + "," +
               text_of(r.normalise_mode) + "," + text_of(r.cascade_node) + "," + text_of(r.clustering_on) + "," +
               text_of(r.parent_address) + "," + text_of(r.selection_mode) + "\n";
        for (std::size_t i = 0; i < 4; ++i) out += text_of(r.data_ranges[i]) + ",";
        for (std::size_t i = 0; i < 4; ++i) out += text_of(r.locked_ranges[i]) + (i < 3 ? "," : "");
        out += "\n";
        // Every record writes 900 lines of 100 painted cells. Cells past the record's list are 0,
        // so a record with no cells writes all zeros.
        for (int line = 0; line < 900; ++line) {
            for (int i = 0; i < 100; ++i) {
                const auto at = static_cast<std::size_t>(line * 100 + i);
                out += (at < r.painted_cells.size() && r.painted_cells[at] != 0) ? "1," : "0,";
            }
            out += "\n";
        }
        // Then come 100 lines of three line cells each.
        for (int line = 0; line < 100; ++line) {
            for (int i = 0; i < 3; ++i) {
                out += text_of(r.line_cells[static_cast<std::size_t>(line * 3 + i)]);
                if (i < 2) out += ",";
            }
            out += "\n";
        }
    }
    return out;
}

namespace {

// Reads the structure file line by line; every failure names its line.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool next(std::vector<std::string_view>& fields) {
        fields.clear();
        // Once the text after the last newline is used up nothing is left, so a final empty line
        // is never returned.
        if (pos_ > text_.size() || (pos_ == text_.size())) return false;
        const std::size_t end = text_.find('\n', pos_);
        std::string_view line = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
        // A last line without a newline moves pos_ past the end, which the check above treats as
        // finished.
        pos_ = end == std::string_view::npos ? text_.size() + 1 : end + 1;
        ++line_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t from = 0;
        // Using <= keeps the empty field after a trailing comma: "1,2," splits into "1", "2" and
        // "", and the pop below leaves two. An empty line leaves no fields, which is how a size-0
        // list reads.
        while (from <= line.size()) {
            const std::size_t at = line.find(',', from);
            std::string_view f = line.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
            while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.remove_prefix(1);
            while (!f.empty() && (f.back() == ' ' || f.back() == '\t')) f.remove_suffix(1);
            fields.push_back(f);
            if (at == std::string_view::npos) break;
            from = at + 1;
        }
        // The comma after the last value leaves an empty last field.
        if (!fields.empty() && fields.back().empty()) fields.pop_back();
        return true;
    }
    int line() const { return line_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 0;
};

template <typename T>
bool read_value(std::string_view s, T& out) {
    // An empty field is an error for every type.
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        double d = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) return false;
        if (std::abs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        // Bools accept only "0" and "1".
        if (s == "0") return out = false, true;
        if (s == "1") return out = true, true;
        return false;
    } else {
        // from_chars takes no '+', so it is stripped first; a value outside T's range fails.
        if (s.front() == '+') s.remove_prefix(1);
        T v{};
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || end != s.data() + s.size()) return false;
        out = v;
        return true;
    }
}

struct ParseError {
    std::string why;
};

class StructureParser {
public:
    explicit StructureParser(std::string_view text) : in_(text) {}

    // One line holding exactly `n` values (n < 0: any number).
    const std::vector<std::string_view>& line(int n, const char* what) {
        // Every failure throws ParseError, which parse_bh_structure returns as its message.
        if (!in_.next(fields_)) throw ParseError{std::string("the file ends before ") + what};
        if (n >= 0 && static_cast<int>(fields_.size()) != n)
            throw ParseError{"line " + std::to_string(in_.line()) + " (" + what + ") holds " +
                             std::to_string(fields_.size()) + " values, not " + std::to_string(n)};
        // The returned fields are reused by the next call, so callers read them before asking for
        // another line.
        return fields_;
    }
    template <typename T>
    T value(std::string_view s, const char* what) {
        T v{};
        if (!read_value(s, v)) throw ParseError{"line " + std::to_string(in_.line()) + " (" + what + ") holds \"" + std::string(s) + "\""};
        return v;
    }
    template <typename T>
    T single(const char* what) {
        return value<T>(line(1, what)[0], what);
    }
    template <typename T>
    std::vector<T> list(int n, const char* what) {
        const auto& f = line(n, what);
        std::vector<T> out;
        out.reserve(f.size());
        for (std::string_view s : f) out.push_back(value<T>(s, what));
        return out;
    }

private:
    LineReader in_;
    std::vector<std::string_view> fields_;
};

// Checks that a cascade's lists describe a tree the drawing and the
// sub-node placement can index.
void check_cascade(const BehaviouralCascade& bc, std::size_t c) {
    // Layers, children and addresses must hold one entry per node. Per-layer counts must be
    // non-negative and add up to the node count, and layers must ascend within 1 to the layer
    // count. Child counts must be non-negative, addresses must lie in 1 to 2^32 − 1, and any nodes
    // need the first-layer flag. The stack is not checked.
    const auto& layers = bc.bc_rung_layer[c];
    const auto& per_rung = bc.bc_spheres_per_rung[c];
    const auto& children = bc.bc_rung_spheres[c];
    const auto& addresses = bc.behaviour_cascade_addresses[c];
    const std::string which = "cascade " + std::to_string(c + 1);
    if (layers.size() != addresses.size() || children.size() != addresses.size())
        throw ParseError{which + ": its layer, children and address lists differ in length"};
    std::int64_t total = 0;
    for (std::int32_t n : per_rung) {
        if (n < 0) throw ParseError{which + ": a layer with a negative node count"};
        total += n;
    }
    if (total != static_cast<std::int64_t>(addresses.size()))
        throw ParseError{which + ": the nodes per layer do not add up to its nodes"};
    for (std::size_t k = 0; k < layers.size(); ++k) {
        if (layers[k] < 1 || layers[k] > static_cast<std::int32_t>(per_rung.size()) || (k > 0 && layers[k] < layers[k - 1]))
            throw ParseError{which + ": its layers are not ascending within the layer count"};
    }
    for (std::int32_t n : children)
        if (n < 0) throw ParseError{which + ": a node with a negative number of children"};
    for (std::int64_t a : addresses)
        if (a <= 0 || a >= (std::int64_t{1} << kCascadeAddressBits))
            throw ParseError{which + ": an address outside the 32 bits of the cascade channel"};
    if (!addresses.empty() && !bc.behav_cascade_first_layer[c])
        throw ParseError{which + ": it has nodes but no first layer"};
}

}  // namespace

std::string parse_bh_structure(std::string_view text, BehaviouralCascade& out) {
    BehaviouralCascade bc;
    try {
        StructureParser p(text);
        // A wrong format number ends the parse at once with a message. Success returns the empty
        // string.
        if (p.single<std::int32_t>("the format number") != 1) return "the format number is not 1";
        const auto roots = p.single<std::int32_t>("the number of roots");
        if (roots < 0 || roots > kCascadeAddressBits) return "the number of roots is outside 0 to 32";
        const auto flags = p.list<bool>(roots, "the first-layer flags");
        // Roots are not stored in the file; they are renumbered 1 to roots.
        for (std::int32_t r = 0; r < roots; ++r) bc.behavioural_cascade_roots.push_back(r + 1);
        bc.behav_cascade_first_layer.assign(flags.begin(), flags.end());
        size_lists(bc);
        for (std::size_t c = 0; c < static_cast<std::size_t>(roots); ++c) {
            const auto sizes = p.list<std::int32_t>(5, "the sizes of the lists");
            for (std::int32_t s : sizes)
                if (s < 0 || s > 2 * kMaxCherries + kCascadeAddressBits) throw ParseError{"a list size is out of range"};
            bc.bc_rung_layer[c] = p.list<std::int32_t>(sizes[0], "the layers");
            bc.bc_rung_stack[c] = p.list<std::int32_t>(sizes[1], "the stack");
            bc.bc_rung_spheres[c] = p.list<std::int32_t>(sizes[2], "the children");
            bc.bc_spheres_per_rung[c] = p.list<std::int32_t>(sizes[3], "the nodes per layer");
            bc.behaviour_cascade_addresses[c] = p.list<std::int64_t>(sizes[4], "the addresses");
            // Each cascade is checked as soon as its five lists are read.
            check_cascade(bc, c);
        }
        const auto n = p.single<std::int32_t>("the number of records");
        if (n < 0 || n > kMaxCherries) return "the number of records is outside 0 to 1000";
        const auto addresses = p.list<std::int32_t>(n, "the record addresses");
        bc.cherry_struct.resize(static_cast<std::size_t>(n));
        bc.number_cherrys_created = n;
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
            Behavioural_Cascade_Cherry& r = bc.cherry_struct[k];
            // The record addresses come from one shared line, in record order.
            r.address = addresses[k];
            const auto& a = p.line(7, "a record's first line");
            r.source_type = p.value<std::int32_t>(a[0], "source type");
            r.node_count = p.value<std::int32_t>(a[1], "node count");
            r.cluster_mode = p.value<std::int32_t>(a[2], "cluster mode");
            r.normalise_mode = p.value<std::int32_t>(a[3], "normalise mode");
            r.cascade_node = p.value<std::int32_t>(a[4], "cascade node");
            r.clustering_on = p.value<bool>(a[5], "clustering on");
            r.manual_node_count = p.value<std::int32_t>(a[6], "manual node count");
            const auto limits = p.list<float>(6, "the data limits");
            std::copy(limits.begin(), limits.end(), r.data_limits.begin());
            const auto manual = p.list<float>(6, "the manual limits");
            std::copy(manual.begin(), manual.end(), r.manual_limits.begin());
            // The node line count must equal the clamped node_count, as format_bh_structure writes
            // it.
            const auto nodes = p.single<std::int32_t>("the node count");
            if (nodes < 0 || nodes > kCherryManualNodes || nodes != std::clamp(r.node_count, 0, kCherryManualNodes))
                throw ParseError{"a record's node count does not match its node lines"};
            for (std::size_t i = 0; i < static_cast<std::size_t>(nodes); ++i) {
                const auto xyz = p.list<float>(3, "a node");
                r.manual_x[i] = xyz[0];
                r.manual_y[i] = xyz[1];
                r.manual_z[i] = xyz[2];
            }
            // Fields 15 to 17 and 19 are ignored.
            const auto& f = p.line(20, "a record's settings");
            r.channel_x = p.value<std::int32_t>(f[0], "channel X");
            r.channel_y = p.value<std::int32_t>(f[1], "channel Y");
            r.channel_z = p.value<std::int32_t>(f[2], "channel Z");
            r.origin_address = p.value<std::int32_t>(f[3], "origin address");
            r.two_dimensional = p.value<bool>(f[4], "two-dimensional");
            r.bins_x = p.value<std::int32_t>(f[5], "bins X");
            r.bins_y = p.value<std::int32_t>(f[6], "bins Y");
            r.hist_channel_x = p.value<std::int32_t>(f[7], "histogram channel X");
            r.hist_channel_y = p.value<std::int32_t>(f[8], "histogram channel Y");
            r.limits_locked = p.value<bool>(f[9], "limits locked");
            r.selection_mode = p.value<std::int32_t>(f[10], "selection mode");
            r.island_count = p.value<std::int32_t>(f[11], "island count");
            r.island_threshold = p.value<std::int32_t>(f[12], "island threshold");
            r.island_on = p.value<bool>(f[13], "island on");
            r.island_panel_on = p.value<bool>(f[14], "island panel on");
            r.parent_address = p.value<std::int64_t>(f[18], "parent address");
            const auto ranges = p.list<float>(8, "the ranges");
            std::copy(ranges.begin(), ranges.begin() + 4, r.data_ranges.begin());
            std::copy(ranges.begin() + 4, ranges.end(), r.locked_ranges.begin());
            r.painted_cells.assign(kCherryPaintedCells, 0);
            bool any_painted = false;
            // All 900 lines of 100 cells are read, whatever the record's type.
            for (std::size_t line = 0; line < 900; ++line) {
                const auto cells = p.list<bool>(100, "the painted cells");
                for (std::size_t i = 0; i < 100; ++i) {
                    r.painted_cells[line * 100 + i] = cells[i] ? 1 : 0;
                    any_painted = any_painted || cells[i];
                }
            }
            // A record that never held painted cells keeps none.
            if (!any_painted && r.source_type != 4) r.painted_cells.clear();
            for (std::size_t line = 0; line < 100; ++line) {
                const auto cells = p.list<bool>(3, "the line cells");
                for (std::size_t i = 0; i < 3; ++i) r.line_cells[line * 3 + i] = cells[i];
            }
        }
    } catch (const ParseError& e) {
        return e.why;
    }
    // out changes only when the whole text parsed; after any error it keeps its old contents.
    out = std::move(bc);
    return {};
}

}  // namespace zark
