// Ready-to-draw data of the 2D traces shown inside the 3D view: float copies
// of the channels as value slots, the coloured marker strips, the
// horizontal-line fills, the per-group display settings and the group labels.
// The view never reads the channel matrix itself; the owners of the channels
// call the refreshers here after they recompute.
//
// A slot has a value per held point and no x (x of point i is
// trace_x(i, L, R)). It is filled only when something reads it: the
// refreshers, the full refresh and the announcements only mark slots stale,
// and the first read after that fills the slot once, so the slots of hidden
// groups cost nothing. A slot that is a per-point function of one channel
// row (a scaled copy, a magnetometer axis less its offset, an angle as a
// fraction of a turn) takes no memory even then: its readers work its values
// out from the row, the same floats a copy would hold. The others hold one
// float per held point. The strips and fills are built for the window on
// screen (R − L + 1 points), the strips only while their group is shown.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/notifications.h"

namespace zark {

inline constexpr int kTraceFixedSlots = 62;      // slots before the burst channels
inline constexpr int kTraceGroupFields = 32;     // floats per group settings row
inline constexpr int kFixedTraceGroups = 34;     // groups 0 to 33
inline constexpr int kDifferentialGroupRows = 100;
inline constexpr int kTraceLabelRows = 142;      // rows of _3d_2d_smoothing_channels
inline constexpr int kTraceLabelRowInts = 35;    // glyph count + at most 34 glyphs
inline constexpr int kTraceLabelMaxGlyphs = 34;
inline constexpr int kBitSlots = 16;
inline constexpr float kBurstOverflowValue = -20.0f;

// Data of other subsystems that the buffers copy from, bound for each load
// (bind_trace_sources_to_load) or set directly by tests. Empty spans read as 0.
struct TraceSources {
    std::span<const float> burst_data;               // num_burst_chans × target_events
    std::span<const float> turning_points;           // per point
    std::span<const bool> turning_points_detected;   // per point
    std::span<const std::int32_t> colour_scheme;     // 2D colour scheme, (blue, green, red) per colour
    std::span<const std::string> burst_names;        // names of the burst channels
};
inline TraceSources trace_sources;

// Binds trace_sources to the current load's per-load arrays (those that exist).
void bind_trace_sources_to_load();

// Everything a load does for the traces, in order: buffers sized for the
// split, sources bound, group rows, labels and enables, overlay tables and
// selections, then the full refresh. Returns false (buffers left empty) when
// memory runs out. The load set-up calls it after the split is read.
bool prepare_trace_buffers_for_load();

// ---- Window geometry ----

// Horizontal coordinate of data point i in the window L..R: −2 at L, just
// below +2 at R (single precision). 0 when the window is empty (R < L).
// Inline: the column reductions of a moved window call it for every column.
inline float trace_x(std::int64_t i, std::int64_t left, std::int64_t right) {
    if (right < left) return 0.0f;
    const float span = static_cast<float>(right - left + 1);
    return (static_cast<float>(i - left) * 2.0f / span - 1.0f) * 2.0f;
}
// Subsample step: (R − L) / (width × 0.8886666), truncated, within 1..31; 1
// when subsampling is off.
int trace_subsample_step(std::int64_t left, std::int64_t right, int view_width, bool enabled);
// The step of the current window and view settings.
int current_trace_subsample_step();

// ---- Buffers ----

// Sets the buffers up for the current load: one empty slot per trace
// (stride = target_events, at least 1, bounds the points a slot holds) and
// no strip. No slot memory is taken here. Returns false when memory runs out.
bool allocate_trace_buffers();
// The buffers are sized for the current matrix and the view keeps them.
bool trace_buffers_ready();
// Value (y) of point i of slot n, the slot filled first when stale; 0
// outside the buffers and for a slot no refresh has reached.
float trace_slot_value(int slot, std::int64_t point);
// Value i of a slot's values, 0 outside them.
inline float value_or_zero(std::span<const float> values, std::int64_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : 0.0f;
}

// ---- A slot's values as its readers take them ----
// A slot either holds its values or works them out from one channel row when
// read. A reader takes them in one of the two forms below, chosen once for a
// pass over the points, so the loops over the points go straight to the
// values (no test of the form, no call through a pointer, per point).

// Values the slot holds.
struct HeldTraceValues {
    const float* values = nullptr;
    std::int64_t count = 0;
    std::int64_t size() const { return count; }
    float operator()(std::int64_t i) const { return values[i]; }
};
// Values worked out from a channel row: float(row[i] − offset) / divisor,
// then / 360 for an angle in 1/500 degree as a fraction of a turn. A divisor
// that is a power of two is applied as a product with its reciprocal: both
// only move the exponent of a float made from an int32 (never small enough
// to lose a bit), so the values are the same floats, at less cost per point.
enum class RowScaling : std::uint8_t { divide, multiply, turn };
template <RowScaling Scaling>
struct RowTraceValues {
    const std::int32_t* row = nullptr;
    std::int64_t count = 0;
    std::int32_t offset = 0;
    float factor = 1.0f;  // the divisor, or its reciprocal for RowScaling::multiply
    std::int64_t size() const { return count; }
    float operator()(std::int64_t i) const {
        const float v = static_cast<float>(row[i] - offset);
        if constexpr (Scaling == RowScaling::multiply) return v * factor;
        else if constexpr (Scaling == RowScaling::divide) return v / factor;
        else return v / factor / 360.0f;
    }
};
// Value i of either form, 0 outside its points.
template <class Values>
float value_or_zero(const Values& values, std::int64_t i) {
    return i >= 0 && i < values.size() ? values(i) : 0.0f;
}

// Every held value of slot n, filled first when stale; no points when the
// slot is not available. visit(f) calls f with the values in their own form.
class TraceSlotValues {
public:
    enum class Form : std::uint8_t { held, divide, multiply, turn };
    TraceSlotValues() = default;
    TraceSlotValues(Form form, const float* values, const std::int32_t* row, std::int64_t count, std::int32_t offset,
                    float factor)
        : form_(form), values_(values), row_(row), count_(count), offset_(offset), factor_(factor) {}

    template <class F>
    decltype(auto) visit(F&& f) const {
        switch (form_) {
        case Form::divide: return f(RowTraceValues<RowScaling::divide>{row_, count_, offset_, factor_});
        case Form::multiply: return f(RowTraceValues<RowScaling::multiply>{row_, count_, offset_, factor_});
        case Form::turn: return f(RowTraceValues<RowScaling::turn>{row_, count_, offset_, factor_});
        case Form::held: break;
        }
        return f(HeldTraceValues{values_, count_});
    }
    std::size_t size() const { return static_cast<std::size_t>(count_); }
    // Value i (i < size()).
    float operator[](std::size_t i) const {
        return visit([&](const auto& v) { return v(static_cast<std::int64_t>(i)); });
    }
    // The values the slot holds; empty for a slot worked out from its row.
    std::span<const float> held() const {
        return form_ == Form::held && values_ != nullptr ? std::span<const float>(values_, size())
                                                         : std::span<const float>();
    }

private:
    Form form_ = Form::held;
    const float* values_ = nullptr;
    const std::int32_t* row_ = nullptr;
    std::int64_t count_ = 0;
    std::int32_t offset_ = 0;
    float factor_ = 1.0f;
};
TraceSlotValues trace_slot_values(int slot);
// The slot holds values filled since it was last marked stale.
bool trace_slot_filled(int slot);
// x of point i in the current window, for any slot.
float trace_slot_x(int slot, std::int64_t point);
// Slots group g draws (raw, then smoothed or further components; the running
// medians only once they are shown); empty for groups drawn from strips or
// for no group.
std::vector<int> trace_group_slots(int group);
// Bytes the trace, strip and fill buffers hold at the moment.
std::size_t trace_buffer_bytes();

// The full refresh: every slot and strip marked stale, then the window's
// Marked Event strip and ranges.
void transfer_graph_data_to_double();

// Group refreshers: each marks only its own slots stale.
void transfer_graph_data_to_double_acc();              // 0, 1, 2, 45, 51, 52
void transfer_graph_data_to_double_acc_sm();           // 6, 7, 8, 46, 51, 52
void transfer_graph_data_to_double_acc_sm_vecsum();    // 46
void transfer_graph_data_to_double_mag();              // 3, 4, 5, 36, 37, 38, 47
void transfer_graph_data_to_double_mag_sm();           // 9, 10, 11, 48
void transfer_graph_data_to_double_pressure_sm();      // 14, 35, 57, 59, 60
// Slots 35 to 38 hold the running medians of the pressure (channel 52 / 1000)
// and of the magnetometer X, Y, Z (channels 53 to 55 less the offsets,
// / 4096). The pressure and magnetometry groups draw them once a median
// width has been set; a load starts with them hidden.
void show_median_traces();
bool median_traces_shown();
void transfer_graph_data_to_double_analogue_sm();      // 32
void transfer_graph_data_to_double_turning_points();   // 50
void transfer_graph_data_to_double_variance_sm();      // 29, 49
void transfer_graph_data_to_double_vedba_sm();         // 15, 16
void transfer_graph_data_to_double_vesba_sm();         // 17, 18
void transfer_graph_data_to_double_odba_sm();          // 19, 20
void transfer_graph_data_to_double_vesbap_sm();        // 21, 22
void transfer_graph_data_to_double_pitch();            // 23, 24
void transfer_graph_data_to_double_roll();             // 25, 26
void transfer_graph_data_to_double_heading();          // 27, 28
void transfer_graph_data_to_double_bitwise();          // the bitwise strip
// The bitwise strip of the window: 16 rows of graph_data_d4_width points.
void build_bitwise_strip_for_window();
void transfer_graph_data_to_double_acccomp_sm();       // 42, 43, 44

// The window moved or was resized: the Marked Event strip and the ranges of
// the auto-ranged groups (the other strips follow at their next draw).
void recalc_3d_accel_trace();
// Before a draw: each shown strip is built for the window when its data was
// refreshed or the window changed since it was built.
void prepare_shown_trace_strips();

// Strips of the window.
void _3d_2d_marked_events_graph_data_transfer();
void _3d_2d_temp_marked_events_graph_data_transfer();
void _3d_2d_detected_turning_points_graph_data_transfer();
void _3d_2d_gps_graph_data_transfer();
void _3d_2d_marked_events_graph_height_adjust();
// The first entry of each run of entries of one Marked Event value in the
// Marked Event strip held now (so of one colour and one pair of heights, in
// order of x, as its build leaves them and a change of its heights keeps
// them); null where the held strip is not the one its last build made (its
// buffers or its number of entries changed since) or holds no entry.
const std::vector<std::int64_t>* marked_events_strip_runs();
// The entries of the Marked Event strip's last build that kept the x the
// build before had written (a moved window of the same length), for tests.
std::int64_t marked_events_strip_entries_kept();
void _3d_2d_temp_marked_events_graph_height_adjust();
void _3d_2d_turning_points_graph_height_adjust();

// Horizontal-line fills, areas, balance and downward crossings of line 1
// (which may write Marked Events into channel 87).
void generate_horiz_line_acc_fill();
// Marked Event value used for crossings, from the value box text: a negative
// number gives 1, text that is no integer and numbers above 7 give 7.
int crossing_marked_event_value(std::string_view text);

// ---- Group settings, enables and labels ----

// Settings row of group r (kTraceGroupFields floats), or nullptr when the
// group does not exist.
float* trace_group_row(int group);
float trace_group_value(int group, int column);  // 0 when the group does not exist
// The initial rows of every group (fixed, burst, differential).
void initialise_3d_2d_amp_offs_sliders();
// Groups 0 to 4 and 19 shown, the other fixed groups hidden.
void create_3d_2d_smoothing_channels_enables();

// Whether trace group `group` is drawn, and setting it. The Marked Events
// strip (group 19) has one value, the check box "Display marked events on 2D
// graphs" of the control store: the strip, the box and the view's group toggle
// read and write it (without a store the group's entry of
// `_3d_2d_channels_enabled` stands in). Every other group is its entry.
inline constexpr int kMarkedEventsTraceGroup = 19;
bool trace_group_enabled(int group);
void set_trace_group_enabled(int group, bool on);
// Labels of every group, then the differential enables, then the default enables.
void create_3d_2d_smoothing_channels();
// The labels of the fixed groups and of the overlay rows written again after
// a setting they show changed (group 22 reads "Power" while the power of the
// vector sum is shown); the enables and the differential groups stay.
void relabel_fixed_trace_groups();
// Stores `label` (at most 34 characters kept) as glyph row `row`; rows at or
// beyond 142 are not stored.
void translate_3d_2d_chars_to_number_array(std::string_view label, int row, int axis = 0);
// Label text of group r as shown ("" when none).
std::string trace_group_label(int group);
// ---- Differential groups ----

// Group of differential j: after the fixed and the burst groups.
int first_differential_group();
// Slot of differential j: after the fixed and the burst slots (kDifferentialGroupRows of them).
int differential_trace_slot(int j);
// The differential groups follow the processed entries: one labelled group
// per entry (its list label), _3d_2d_diffs_count set to their number, groups
// of entries new since the last call enabled, their slots marked stale (a
// slot holds the entry's row × its amplitude coefficient × 0.01) and the
// overlay name list rebuilt.
void create_3d_2d_smoothing_channels_diffs();
// How differential j is drawn: the amplitude track-bar value stored for it
// and its colour (red, green, blue, 0 to 1).
struct DifferentialTraceStyle {
    float amplitude = 75.0f;
    float red = 0.5f, green = 0.5f, blue = 0.5f;
};
DifferentialTraceStyle differential_trace_style(int j);

// ---- Announcements ----

// The in-view traces follow what the logic announces: "Marked Events changed"
// (with its range) and "channels of a group changed" mark their buffers stale;
// the next frame refreshes each stale buffer once. The window subscribes at
// start-up and keeps the subscriptions.
std::vector<Notifications::Subscription> subscribe_trace_buffers(Notifications& n);
// The work the marks asked for, once each (the frame calls it every time): the
// Marked Event strip when its range meets the window, the group refreshers.
void refresh_stale_trace_buffers();
bool trace_buffers_stale();

// Fixed-group labels, indexed by group.
std::string_view fixed_trace_group_label(int group);

}  // namespace zark
