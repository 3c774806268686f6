#include "channels/later_steps.h"

#include <iterator>
#include <optional>
#include <system_error>
#include <thread>

#include "channels/differential_page.h"
#include "channels/load_trace.h"
#include "channels/ppam_variance.h"
#include "core/notifications.h"
#include "core/point_blocks.h"

namespace zark {
namespace {

LaterStepCounts counts;
std::array<bool, kLaterStepCount> requested{};
int depth = 0;

void announce_group(ChannelGroup g) {
    notifications().announce({Notice::group_channels_changed, static_cast<int>(g)});
}

// The steps' names in the load trace, in the order of LaterStep.
constexpr const char* kStepNames[] = {"later ppam", "later differential_refresh", "later turning_point_data",
    "later normalise_acc_data", "later white_line_fill_buffers", "later acc_trace_buffers", "later mag_trace_buffers",
    "later orientation_trace_buffers", "later analogue_trace_buffer", "later pressure_trace_buffers",
    "later acc_pass_data", "later mag_pass_data", "later rebuild_visualisations", "later gps_subrange_and_colour",
    "later redraw"};
static_assert(std::size(kStepNames) == kLaterStepCount);

// Runs a follow-up: the white-line fill is announced (the view computes it at
// once), the trace-buffer steps announce that their group's
// channels changed (the view refreshes those buffers at its next frame), the
// redraw announces that a redraw is wanted, the visualisation steps are
// announced too (the visualisations, subscribed, build their inputs at once,
// so the steps after them read them), PPAM recomputes its channels, the differential refresh recomputes
// the differential rows and the turning-point step the heading change points;
// the GPS sub-range and track colours are announced (the visualisations,
// holding the colour maps, work them out at once).
void run_step(LaterStep step) {
    LoadTraceSpan span(kStepNames[static_cast<int>(step)]);
    ++counts.runs[static_cast<std::size_t>(step)];
    switch (step) {
        case LaterStep::white_line_fill_buffers: notifications().announce(Notice::white_line_fill_wanted); break;
        case LaterStep::acc_trace_buffers: announce_group(ChannelGroup::acc); break;
        case LaterStep::mag_trace_buffers: announce_group(ChannelGroup::mag); break;
        case LaterStep::orientation_trace_buffers: announce_group(ChannelGroup::orientation); break;
        case LaterStep::analogue_trace_buffer: announce_group(ChannelGroup::analogue); break;
        case LaterStep::pressure_trace_buffers: announce_group(ChannelGroup::pressure); break;
        case LaterStep::redraw: notifications().announce(Notice::redraw_wanted); break;
        case LaterStep::normalise_acc_data: notifications().announce(Notice::acc_magnitude_wanted); break;
        case LaterStep::acc_pass_data:
            notifications().announce({Notice::pass_data_wanted, static_cast<int>(ChannelGroup::acc)});
            break;
        case LaterStep::mag_pass_data:
            notifications().announce({Notice::pass_data_wanted, static_cast<int>(ChannelGroup::mag)});
            break;
        case LaterStep::rebuild_visualisations: notifications().announce(Notice::instances_rebuild_wanted); break;
        case LaterStep::gps_subrange_and_colour: notifications().announce(Notice::gps_track_wanted); break;
        case LaterStep::ppam: calculate_pam_actual(); break;
        case LaterStep::differential_refresh: differential_refresh(); break;
        case LaterStep::turning_point_data: calculate_turning_point_data(); break;
        default: break;
    }
}

bool is_requested(LaterStep s) { return requested[static_cast<std::size_t>(s)]; }

// Runs a requested step now and takes back its request.
void run_requested(LaterStep s) {
    requested[static_cast<std::size_t>(s)] = false;
    run_step(s);
}

// The steps that run while the heading change points are worked out beside
// them. The arithmetic reads only the smoothed heading and writes only the
// turning-point arrays; none of these steps reads or writes those. The steps
// before it in the flush (PPAM, the differential refresh) run in their own
// places. At the turning-point step's place the next steps that announce
// nothing and read nothing that the steps between them and that place write
// run first (the acceleration magnitude, and the acceleration and
// magnetometer pass data, which only mark the feed out of date and set the
// white line's vector), then the turning-point step finishes there, so every
// announcement and every write to the Marked Events keeps its order.
bool overlaps_turning_points(LaterStep s) {
    switch (s) {
        case LaterStep::ppam:
        case LaterStep::differential_refresh:
        case LaterStep::normalise_acc_data:
        case LaterStep::acc_pass_data:
        case LaterStep::mag_pass_data: return true;
        default: return false;
    }
}

// The turning-point arithmetic on a thread of its own while the flush goes
// on, when other steps of the flush can run meanwhile and no instance writes
// the turning points as Marked Events (then the step runs in its place).
class TurningPointsBeside {
public:
    static bool wanted() {
        if (!is_requested(LaterStep::turning_point_data) || point_block_threads() < 2) return false;
        for (int i = 0; i < kLaterStepCount; ++i)
            if (requested[static_cast<std::size_t>(i)] && overlaps_turning_points(static_cast<LaterStep>(i))) return true;
        return false;
    }
    TurningPointsBeside() {
        if (run_.empty() || run_.writes_marked_events()) return;
        try {
            thread_ = std::thread([this] {
                LoadTraceSpan span("turning_points_compute");
                run_.compute();
            });
        } catch (const std::system_error&) {
            // No thread: the step runs in its place.
        }
    }
    ~TurningPointsBeside() {
        if (thread_.joinable()) thread_.join();
    }
    TurningPointsBeside(const TurningPointsBeside&) = delete;
    TurningPointsBeside& operator=(const TurningPointsBeside&) = delete;
    bool running() const { return thread_.joinable(); }

    // The turning-point step in its place: the overlapping steps after it
    // first, then the arithmetic waited for and the step finished.
    void run_in_place() {
        ++counts.runs[static_cast<std::size_t>(LaterStep::turning_point_data)];
        requested[static_cast<std::size_t>(LaterStep::turning_point_data)] = false;
        for (int i = static_cast<int>(LaterStep::turning_point_data) + 1; i < kLaterStepCount; ++i) {
            const auto s = static_cast<LaterStep>(i);
            if (is_requested(s) && overlaps_turning_points(s)) run_requested(s);
        }
        {
            LoadTraceSpan span("turning_points_wait");
            thread_.join();
        }
        LoadTraceSpan span("turning_points_finish");
        run_.finish();
        ++counts.turning_points_beside;
    }

private:
    TurningPointRun run_;
    std::thread thread_;
};

// Runs the requested steps in order. A step may ask for others (PPAM asks
// for the redraw): those join this flush instead of running on their own, so
// each still runs once.
void flush() {
    ++depth;
    std::optional<TurningPointsBeside> beside;
    if (TurningPointsBeside::wanted()) {
        beside.emplace();
        if (!beside->running()) beside.reset();
    }
    for (bool again = true; again;) {
        again = false;
        for (int i = 0; i < kLaterStepCount; ++i) {
            if (!requested[static_cast<std::size_t>(i)]) continue;
            again = true;
            if (beside && static_cast<LaterStep>(i) == LaterStep::turning_point_data) {
                beside->run_in_place();
                beside.reset();
                continue;
            }
            run_requested(static_cast<LaterStep>(i));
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
std::array<int, 3> last_trial_mag_offsets() { return {0, 0, 0}; }
void update_point_compass_instances(const std::array<float, 4>&, float, float, float, float) {
    ++counts.point_compass_updates;
}
}  // namespace pending

}  // namespace zark
