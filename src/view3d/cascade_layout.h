// Where the behavioural cascade instance (type 14) draws its nodes: every
// cascade in a column of its own, layer under layer, the nodes of a layer
// side by side, each joined to its parent (the children of one node follow
// each other in the next layer, in the order of their parents).
#pragma once

#include <cstdint>
#include <vector>

#include "vis/behavioural_cascade.h"

namespace zark {

struct CascadeNodePlace {
    float x = 0, y = 0;         // in the instance's unit square (±0.5)
    std::int64_t address = 0;
    int cascade = 0;
    int parent = -1;            // index into the places, −1 for a root
    std::int64_t points = 0;    // data points of the split at this address (address rings)
};

// The places of every node of every cascade; a cascade without a first
// layer shows its root alone. With `rings` (channel 169 of the split), each
// place counts the data points at its address.
std::vector<CascadeNodePlace> cascade_layout(const BehaviouralCascade& bc, const std::vector<std::int32_t>* rings);

}  // namespace zark
