// resync: copies every snapshotted control of the main window into its
// snapshot global (with the control's transform), then applies the white-line
// side effects and the VeDBA smoothing range.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>

namespace zark {

class ControlStore;

// Work that resync starts in other subsystems. An empty member does nothing.
// The defaults (default_resync_hooks) rebuild the instances that follow the
// white lines and run the live-sound range test stand-in; the motion-capture
// trace, the turning points and the device-orientation instances stay empty
// until their subsystems land. Tests replace them with spies.
struct ResyncHooks {
    // The motion-capture trace is redrawn (scale changed while the link is on).
    std::function<void()> redraw_motion_capture_trace;
    // Every active instance that follows the white lines is rebuilt by its type.
    std::function<void()> rebuild_white_line_instances;
    // The turning points are found again (turning-point marking on).
    std::function<void()> find_turning_points;
    // Device-orientation instances take the Euler angles (channels 166 to 168)
    // at this data point of the split, in radians.
    std::function<void(std::int64_t data_point)> orient_devices_at_left_line;
};

ResyncHooks default_resync_hooks();
void set_resync_hooks(ResyncHooks hooks);

// A pointer to a snapshot global of any of the types the snapshots use.
using SnapshotTarget = std::variant<bool*, int*, std::int64_t*, float*, double*>;

// The snapshot global of that name, or nullopt.
const SnapshotTarget* find_snapshot_target(std::string_view snapshot_name);

// The snapshot value of a control's current state after its row's transform,
// or nullopt when the control has no snapshot or (FFT multiplier) an index
// outside 0..4. Text boxes that are not numbers are rewritten with the fallback.
std::optional<double> snapshot_value(ControlStore& controls, std::string_view control);

void resync(ControlStore& controls);

}  // namespace zark
