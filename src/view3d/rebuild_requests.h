// Instances to be built again at the next frame: a burst of changes (wheel
// notches, clicks) between two frames asks once per instance, and the frame
// builds each asked-for instance once before it draws.
#pragma once

#include <functional>

namespace zark {

// Instance `index` (0-based) is built again before the next frame draws.
void request_instance_rebuild(int index);
// Whether instance `index` waits for its rebuild.
bool instance_rebuild_pending(int index);
// Builds every waiting instance once with `build`, in index order, and
// forgets the requests; returns how many were built.
int run_instance_rebuilds(const std::function<bool(int)>& build);

}  // namespace zark
