// Follow-up steps of other subsystems that the derived channels and the
// heading ask for. Each step counts its runs so tests can check how often a
// change reaches it. The trace buffers and the redraw are announced (the view
// refreshes and draws at its next frame); the acceleration magnitude, the pass
// data and the visualisation rebuilds are announced too, and the
// visualisations, subscribed, do them at once; PPAM, the differential refresh
// and the heading change points run their subsystem's code; the GPS sub-range
// and track colours are announced and worked out at once by the visualisations.
//
// Side-effecting follow-ups (trace buffers, visualisation rebuilds, redraws,
// PPAM, differential channels, turning points) are not run where they are
// asked for: they are requested, and run once each when the outermost
// recomputation ends. So one change runs each follow-up once, whichever and
// however many of recalc_vedba, reset_ch108 and calculate_magnetic_heading it
// passes through.
#pragma once

#include <array>
#include <string_view>

namespace zark {

enum class LaterStep {
    ppam,                      // PPAM from smoothed VeDBA (activity and PPAM channels)
    differential_refresh,      // differential channels (runs only when the differential list has entries)
    turning_point_data,        // heading change points (dead reckoning's turning points)
    normalise_acc_data,        // acceleration magnitude channel of the visualisations
    white_line_fill_buffers,   // fill buffers of the horizontal white-line controls
    acc_trace_buffers,         // 2D-in-3D trace buffers: acceleration, VeDBA, VeSBA, ODBA, animal g
    mag_trace_buffers,         // 2D-in-3D trace buffers: magnetometer
    orientation_trace_buffers, // 2D-in-3D trace buffers: pitch, roll, heading
    analogue_trace_buffer,     // 2D-in-3D trace buffer: smoothed analogue input
    pressure_trace_buffers,    // 2D-in-3D trace buffers: pressure, smoothed pressure, depth difference
    acc_pass_data,             // acceleration pass data of the visualisations
    mag_pass_data,             // magnetometer pass data of the visualisations
    rebuild_visualisations,    // every active visualisation instance rebuilt over the visible window
    gps_subrange_and_colour,   // GPS sub-range and colour channel
    redraw,                    // 2D and 3D redraw
    count
};
inline constexpr int kLaterStepCount = static_cast<int>(LaterStep::count);

// Asks for a follow-up step. Inside a recomputation it runs once when the
// outermost recomputation ends; outside one it runs at once.
void request_later_step(LaterStep step);

// Marks a recomputation; the requested follow-ups run when the outermost
// scope closes, in the order of LaterStep.
class RecomputeScope {
public:
    RecomputeScope();
    ~RecomputeScope();
    RecomputeScope(const RecomputeScope&) = delete;
    RecomputeScope& operator=(const RecomputeScope&) = delete;
};

// Times each follow-up has run, and counters of the direct stand-ins below.
struct LaterStepCounts {
    std::array<int, kLaterStepCount> runs{};
    int pitch_roll_heading_smoothing = 0;
    int aav = 0;
    int point_compass_updates = 0;
    // Turning-point steps whose arithmetic ran beside the other steps of their flush.
    int turning_points_beside = 0;
    int run(LaterStep s) const { return runs[static_cast<std::size_t>(s)]; }
};
const LaterStepCounts& later_step_counts();
// Counted by the angle smoothing and AAV runs of the heading pass.
void count_pitch_roll_heading_smoothing();
void count_aav();
void reset_later_step_counts();

// ---- Direct stand-ins (their results would be read by the steps after them) ----
namespace pending {
// Trial magnetometer offsets of the last visualisation instance with trial
// offsets switched on: none until visualisation instances exist, so 0.
std::array<int, 3> last_trial_mag_offsets();
// Orientation of the point-compass visualisation instances: no-op until
// visualisation instances exist.
void update_point_compass_instances(const std::array<float, 4>& quaternion, float heading, float pitch, float roll,
                                    float heading_smoothed);
}  // namespace pending

}  // namespace zark
