#include "channels/later_steps.h"

namespace zark {
namespace {

LaterStepCounts counts;
std::array<bool, kLaterStepCount> requested{};
int depth = 0;

// The stand-in of each follow-up: counts the run; the subsystem doing the
// work is not built yet.
void run_step(LaterStep step) { ++counts.runs[static_cast<std::size_t>(step)]; }

void flush() {
    for (int i = 0; i < kLaterStepCount; ++i) {
        if (!requested[static_cast<std::size_t>(i)]) continue;
        requested[static_cast<std::size_t>(i)] = false;
        run_step(static_cast<LaterStep>(i));
    }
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

namespace pending {
void calc_smooth_fly() { ++counts.calc_smooth_fly; }
void smooth_pitch_roll_heading(bool) { ++counts.pitch_roll_heading_smoothing; }
void calculate_aav() { ++counts.aav; }
std::array<int, 3> last_trial_mag_offsets() { return {0, 0, 0}; }
void update_point_compass_instances(const std::array<float, 4>&, float, float, float, float) {
    ++counts.point_compass_updates;
}
void console(std::string_view) {}
}  // namespace pending

}  // namespace zark
