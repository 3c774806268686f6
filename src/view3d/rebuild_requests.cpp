/*
 * Keeps one pending-rebuild bit per visualisation index in a process-wide bitset. Requests set
 * bits and ignore out-of-range indices. run_instance_rebuilds copies the set and clears it before
 * calling the builder, so requests made during a build wait for the next run.
 */
#include "view3d/rebuild_requests.h"

#include <bitset>

#include "vis/state.h"

namespace zark {

namespace {

// A function-local static, so the bitset exists before any caller's first use, whatever the order
// static objects are initialised in.
std::bitset<kMaxVisualisations>& waiting() {
    static std::bitset<kMaxVisualisations> w;
    return w;
}

}  // namespace

void request_instance_rebuild(int index) {
    if (index >= 0 && index < kMaxVisualisations) waiting().set(static_cast<std::size_t>(index));
}

bool instance_rebuild_pending(int index) {
    return index >= 0 && index < kMaxVisualisations && waiting().test(static_cast<std::size_t>(index));
}

int run_instance_rebuilds(const std::function<bool(int)>& build) {
    if (waiting().none()) return 0;
    // The snapshot is cleared before any build runs: a builder that asks again for an index is
    // queued for the next frame and is not lost.
    const std::bitset<kMaxVisualisations> now = waiting();
    waiting().reset();
    int built = 0;
    for (int i = 0; i < kMaxVisualisations; ++i) {
        if (!now.test(static_cast<std::size_t>(i))) continue;
        if (build) build(i);
        // Counted whether or not `build` is set or returns true.
        ++built;
    }
    return built;
}

}  // namespace zark
