/*
 * Lays out every behavioural cascade in the unit square, each in an equal-width column. A cascade
 * with a first layer and its address and rung lists has its nodes filled layer by layer from y =
 * 0.4 downward and spread evenly across the column. Parent links are then handed out by giving
 * each parent, in order, the next unassigned places of the layer below. Any other cascade shows
 * only a root. When a rings list is given, each place also counts the ring entries equal to the
 * low 32 bits of its address.
 */
#include "view3d/cascade_layout.h"

#include <algorithm>
#include <unordered_map>

namespace zark {

std::vector<CascadeNodePlace> cascade_layout(const BehaviouralCascade& bc, const std::vector<std::int32_t>* rings) {
    std::vector<CascadeNodePlace> places;
    const std::size_t cascades = bc.behavioural_cascade_roots.size();
    if (cascades == 0) return places;
    // Columns share the unit width equally; with no cascades the list is returned empty above, so
    // this never divides by zero.
    const float column = 1.0f / static_cast<float>(cascades);
    for (std::size_t c = 0; c < cascades; ++c) {
        // Column centre: with 4 cascades the column is 0.25 wide and cascade 1 is centred at -0.5
        // + 0.25 × 1.5 = -0.125.
        const float cx = -0.5f + column * (static_cast<float>(c) + 0.5f);
        const bool layered = c < bc.behav_cascade_first_layer.size() && bc.behav_cascade_first_layer[c] &&
                             c < bc.behaviour_cascade_addresses.size() && c < bc.bc_spheres_per_rung.size();
        if (!layered) {
            CascadeNodePlace root;
            root.x = cx;
            root.y = 0.4f;
            // A root-only cascade takes bit c as its address, with the shift capped at 62 so it
            // stays inside a signed 64-bit value.
            root.address = std::int64_t{1} << std::min<std::size_t>(c, 62);
            root.cascade = static_cast<int>(c);
            places.push_back(root);
            continue;
        }
        const auto& addresses = bc.behaviour_cascade_addresses[c];
        const auto& per_rung = bc.bc_spheres_per_rung[c];
        const std::vector<std::int32_t> no_children;
        const auto& children = c < bc.bc_rung_spheres.size() ? bc.bc_rung_spheres[c] : no_children;
        const std::size_t first = places.size();
        const std::size_t layers = per_rung.size();
        // Layers span 0.8 from y = 0.4 down to -0.4; 5 layers give a pitch of 0.2, and a single
        // layer a pitch of 0.
        const float pitch = layers > 1 ? 0.8f / static_cast<float>(layers - 1) : 0.0f;
        std::size_t node = 0;
        for (std::size_t layer = 0; layer < layers && node < addresses.size(); ++layer) {
            // Negative per-layer counts are read as empty layers. Placement stops once the address
            // list runs out, even mid-layer.
            const std::size_t n = static_cast<std::size_t>(std::max(per_rung[layer], 0));
            for (std::size_t k = 0; k < n && node < addresses.size(); ++k, ++node) {
                CascadeNodePlace p;
                // Node k of n is centred in its share of 90% of the column width; n = 2 puts the
                // nodes at cx ∓ 0.225 × column.
                p.x = cx + column * 0.9f * ((static_cast<float>(k) + 0.5f) / static_cast<float>(n) - 0.5f);
                p.y = 0.4f - pitch * static_cast<float>(layer);
                p.address = addresses[node];
                p.cascade = static_cast<int>(c);
                places.push_back(p);
            }
        }
        // Parents: the children of each node take the next free places of the layer below.
        std::size_t next_child = 1;
        // next_child starts at 1 because the cascade's first place is never handed out as a child.
        // layer_start is the index, within this cascade, of the current layer's first node.
        std::size_t layer_start = 0;
        for (std::size_t layer = 0; layer + 1 < layers; ++layer) {
            const std::size_t n = static_cast<std::size_t>(std::max(per_rung[layer], 0));
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t parent = layer_start + k;
                // A missing or negative child count means no children. Assignment stops at the end
                // of this cascade's places, so surplus children are dropped rather than spilling
                // into the next cascade.
                const std::size_t count = parent < children.size() ? static_cast<std::size_t>(std::max(children[parent], 0)) : 0;
                for (std::size_t j = 0; j < count && first + next_child < places.size(); ++j, ++next_child)
                    places[first + next_child].parent = static_cast<int>(first + parent);
            }
            layer_start += n;
        }
    }
    // Without rings, every place keeps its default of 0 points.
    if (rings != nullptr && !rings->empty()) {
        std::unordered_map<std::int32_t, std::int64_t> counts;
        for (std::int32_t v : *rings) ++counts[v];
        for (CascadeNodePlace& p : places) {
            // The address is cut to its low 32 bits and read as signed, to match the 32-bit ring
            // values. A place whose address never occurs gets 0.
            const auto it = counts.find(static_cast<std::int32_t>(static_cast<std::uint32_t>(p.address)));
            p.points = it == counts.end() ? 0 : it->second;
        }
    }
    return places;
}

}  // namespace zark
