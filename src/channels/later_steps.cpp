#include "channels/later_steps.h"

#include "channels/differential_page.h"
#include "channels/ppam_variance.h"
#include "core/notifications.h"
#include "vis/instances.h"
#include "vis/pass_data.h"

namespace zark {
namespace {

LaterStepCounts counts;
std::array<bool, kLaterStepCount> requested{};
int depth = 0;

void announce_group(ChannelGroup g) {
    notifications().announce({Notice::group_channels_changed, static_cast<int>(g)});
}

// Runs a follow-up: the white-line fill is announced (the view computes it at
// once), the trace-buffer steps announce that their group's
// channels changed (the view refreshes those buffers at its next frame), the
// redraw announces that a redraw is wanted, the visualisation steps run their
// builders, PPAM recomputes its channels, the differential refresh recomputes
// the differential rows and the turning-point step the heading change points;
// the GPS sub-range only counts until its subsystem exists.
void run_step(LaterStep step) {
    ++counts.runs[static_cast<std::size_t>(step)];
    switch (step) {
        case LaterStep::white_line_fill_buffers: notifications().announce(Notice::white_line_fill_wanted); break;
        case LaterStep::acc_trace_buffers: announce_group(ChannelGroup::acc); break;
        case LaterStep::mag_trace_buffers: announce_group(ChannelGroup::mag); break;
        case LaterStep::orientation_trace_buffers: announce_group(ChannelGroup::orientation); break;
        case LaterStep::analogue_trace_buffer: announce_group(ChannelGroup::analogue); break;
        case LaterStep::pressure_trace_buffers: announce_group(ChannelGroup::pressure); break;
        case LaterStep::redraw: notifications().announce(Notice::redraw_wanted); break;
        case LaterStep::normalise_acc_data: normalise_acc_data(); break;
        case LaterStep::acc_pass_data: transfer_acc_data_to_pass_data(); break;
        case LaterStep::mag_pass_data: transfer_mag_data_to_pass_data(); break;
        case LaterStep::rebuild_visualisations: rebuild_all_instances(); break;
        case LaterStep::ppam: calculate_pam_actual(); break;
        case LaterStep::differential_refresh: differential_refresh(); break;
        case LaterStep::turning_point_data: calculate_turning_point_data(); break;
        default: break;
    }
}

// Runs the requested steps in order. A step may ask for others (PPAM asks
// for the redraw): those join this flush instead of running on their own, so
// each still runs once.
void flush() {
    ++depth;
    for (bool again = true; again;) {
        again = false;
        for (int i = 0; i < kLaterStepCount; ++i) {
            if (!requested[static_cast<std::size_t>(i)]) continue;
            requested[static_cast<std::size_t>(i)] = false;
            run_step(static_cast<LaterStep>(i));
            again = true;
        }
    }
    --depth;
}

}  // namespace

void request_later_step(LaterStep step) {
    if (depth == 0) {
        run_step(step);
        return;
    }
    requested[static_cast<std::size_t>(step)] = true;
}

RecomputeScope::RecomputeScope() { ++depth; }
RecomputeScope::~RecomputeScope() {
    if (--depth == 0) flush();
}

const LaterStepCounts& later_step_counts() { return counts; }
void reset_later_step_counts() { counts = LaterStepCounts{}; }
void count_pitch_roll_heading_smoothing() { ++counts.pitch_roll_heading_smoothing; }
void count_aav() { ++counts.aav; }

namespace pending {
void calc_smooth_fly() { ++counts.calc_smooth_fly; }
std::array<int, 3> last_trial_mag_offsets() { return {0, 0, 0}; }
void update_point_compass_instances(const std::array<float, 4>&, float, float, float, float) {
    ++counts.point_compass_updates;
}
void console(std::string_view) {}
}  // namespace pending

}  // namespace zark
