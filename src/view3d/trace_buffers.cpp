#include "view3d/trace_buffers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "core/per_load_arrays.h"
#include "channels/differentials.h"
#include "channels/per_load_arrays.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/count_range.h"
#include "core/display_state.h"
#include "core/fresh_pages.h"
#include "core/point_blocks.h"
#include "core/state.h"
#include "core/text_number.h"
#include "display2d/state.h"
#include "import/state.h"
#include "markers/state.h"
#include "orientation/state.h"
#include "view3d/overlay_tables.h"
#include "view3d/state.h"
#include "view3d/stroke_font.h"
#include "view3d/trace_columns.h"
#include "import/per_load_arrays.h"
#include "view3d/per_load_arrays.h"
#include "vis/per_load_arrays.h"

namespace zark {
namespace {

constexpr double kPointsPerPixel = 0.8886666;
constexpr int kMaxSubsampleStep = 31;
constexpr float kStripAlpha = 0.6f;
constexpr float kPi = 3.14159265358979f;

// Points of the split the buffers hold: the matrix, the split and the stride
// all bound it.
std::int64_t held_points() {
    return std::max<std::int64_t>(0, std::min({trace_buffer_stride, target_events, graph_data.points()}));
}

int slot_count() { return kTraceFixedSlots + std::max(0, num_burst_chans) + kDifferentialGroupRows; }

float sq(float v) { return v * v; }

// Vector sum of the selected axes of three channels / 4096.
float selected_vector_sum(const std::int32_t* x, const std::int32_t* y, const std::int32_t* z, std::int64_t i) {
    const float a = acc_vec_sum_consists_x_val ? static_cast<float>(x[i]) / 4096.0f : 0.0f;
    const float b = acc_vec_sum_consists_y_val ? static_cast<float>(y[i]) / 4096.0f : 0.0f;
    const float c = acc_vec_sum_consists_z_val ? static_cast<float>(z[i]) / 4096.0f : 0.0f;
    return std::sqrt(a * a + b * b + c * c);
}

// ---- What each slot holds ----

// Slots taken straight from one channel.
struct Copy { int slot, channel; float divisor; };
constexpr Copy kCopies[] = {
    {0, 0, 4096}, {1, 1, 4096}, {2, 2, 4096}, {6, 14, 4096}, {7, 15, 4096}, {8, 16, 4096},
    {9, 108, 4096}, {10, 109, 4096}, {11, 110, 4096}, {12, 6, 100}, {13, 7, 1000}, {14, 32, 1000},
    {15, 9, 4096}, {16, 111, 4096}, {17, 28, 4096}, {18, 65, 4096}, {19, 57, 4096}, {20, 128, 4096},
    {21, 47, 4096}, {22, 66, 4096}, {29, 156, 1000}, {30, 82, 1000}, {31, 8, 4096}, {32, 141, 4096},
    {33, 161, 1}, {34, 38, 4096}, {42, 130, 4096}, {43, 131, 4096}, {44, 132, 4096}, {49, 171, 1000},
    {51, 158, 4096}, {52, 159, 4096}, {53, 39, 4096}, {54, 162, 4096}, {55, 170, 4096}, {56, 173, 1000},
    {57, 174, 1000}, {58, 175, 100}, {59, 176, 1000}, {60, 177, 1000}, {35, 52, 1000},
};
// The angle slots: a fraction of a turn, or the cosine when column 25 of the
// angle's group is set.
struct Angle { int slot, channel, group; };
constexpr Angle kAngles[] = {{23, 140, 8}, {24, 67, 8}, {25, 61, 9}, {26, 68, 9}, {27, 133, 10}, {28, 69, 10}};

void zeros(float* out, std::int64_t n) { std::fill(out, out + n, 0.0f); }

// The slots read the matrix only (a row taken for reading is not counted as
// written, so the next split change need not clear it).
const ChannelMatrix& matrix() { return graph_data; }

// out[i] = value(i) for every held point, a block of points per thread.
template <typename Value>
void each_point(float* out, std::int64_t n, Value value) {
    for_point_blocks(0, n, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i) out[i] = value(i);
    });
}

// Slot 23 to 28 in cosine form: cos(angle) of the channel's angle.
void cosine_of_angle(float* out, std::int64_t n, int channel) {
    const std::int32_t* row = matrix().row(channel);
    if (row == nullptr) return zeros(out, n);
    each_point(out, n, [&](std::int64_t i) {
        const float degrees = static_cast<float>(row[i]) / 500.0f;
        return std::cos(degrees * kPi / 180.0f);
    });
}

// Magnetometry vector sum less its offsets (slot 47).
void magnetometry_vector_sum(float* out, std::int64_t n) {
    const std::int32_t *x = matrix().row(3), *y = matrix().row(4), *z = matrix().row(5);
    if (x == nullptr || y == nullptr || z == nullptr) return zeros(out, n);
    const auto axis = [](const std::int32_t* r, std::int32_t off, std::int64_t i) {
        return static_cast<float>(r[i] - off) / 4096.0f;
    };
    each_point(out, n, [&](std::int64_t i) {
        return std::sqrt(sq(axis(x, magxoff, i)) + sq(axis(y, magyoff, i)) + sq(axis(z, magzoff, i)));
    });
}

// What a slot that is a per-point function of one row works its values out
// from: the channel copies, the magnetometry axes and their running medians
// less the offsets of the moment (3 to 5, 36 to 38), and the angles as a
// fraction of a turn. False for every other slot (the cosine form of the
// angles costs a cos per point: it is held).
bool row_form(int slot, TraceSlot& t) {
    const auto set = [&](TraceSlot::Form form, int channel, int last, std::int32_t offset, float divisor) {
        t.form = form;
        t.channel = channel;
        t.last_channel = last;
        t.offset = offset;
        t.divisor = divisor;
        return true;
    };
    for (const Copy& c : kCopies)
        if (c.slot == slot) return set(TraceSlot::Form::row, c.channel, c.channel, 0, c.divisor);
    for (const Angle& a : kAngles)
        if (a.slot == slot)
            return trace_group_value(a.group, 25) == 0.0f && set(TraceSlot::Form::turn, a.channel, a.channel, 0, 500.0f);
    // A magnetometry axis reads 0 unless all three axes are in the matrix.
    const std::int32_t offsets[3] = {magxoff, magyoff, magzoff};
    if (slot >= 3 && slot <= 5) return set(TraceSlot::Form::row, slot, 5, offsets[slot - 3], 4096.0f);
    if (slot >= 36 && slot <= 38) return set(TraceSlot::Form::row, 53 + slot - 36, 55, offsets[slot - 36], 4096.0f);
    return false;
}

// Vector sum of three channels / 4096, all axes.
void vector_sum(float* out, std::int64_t n, int first_channel) {
    const std::int32_t *x = matrix().row(first_channel), *y = matrix().row(first_channel + 1),
                       *z = matrix().row(first_channel + 2);
    if (x == nullptr || y == nullptr || z == nullptr) return zeros(out, n);
    each_point(out, n, [&](std::int64_t i) {
        return std::sqrt(sq(static_cast<float>(x[i]) / 4096.0f) + sq(static_cast<float>(y[i]) / 4096.0f) +
                         sq(static_cast<float>(z[i]) / 4096.0f));
    });
}

// Slot 46: vector sum of the smoothed acceleration, or its power: mass × 9.81
// × velocity × |vector sum − 1 g| (folded about 1 g), summed over a moving
// window and divided by its length.
void smoothed_vector_sum(float* out, std::int64_t n) {
    const std::int32_t *x = matrix().row(14), *y = matrix().row(15), *z = matrix().row(16);
    if (x == nullptr || y == nullptr || z == nullptr) return zeros(out, n);
    if (!vecsum_force_power_cb_val) return each_point(out, n, [&](std::int64_t i) { return selected_vector_sum(x, y, z, i); });
    std::vector<float> power(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        float v = selected_vector_sum(x, y, z, i);
        if (v < 1.0f) v = 2.0f - v;
        v -= 1.0f;
        power[static_cast<std::size_t>(i)] = vecsum_force_power_mass * 9.81f * vecsum_force_power_velocity * v;
    }
    zeros(out, n);
    const int post = std::max(0, vecsum_force_power_post_smooth);
    const std::int64_t h = post / 2;
    const std::int64_t length = 2 * h;  // the window runs from −(post / 2) to h − 1
    if (length <= 0) return;
    double sum = 0;
    for (std::int64_t j = -h; j < h && j < n; ++j) {
        if (h + j >= 0 && h + j < n) sum += power[static_cast<std::size_t>(h + j)];
    }
    for (std::int64_t i = h; i <= n - h - 1; ++i) {
        out[i] = static_cast<float>(sum / static_cast<double>(length));
        // Slide the window by one point.
        sum -= power[static_cast<std::size_t>(i - h)];
        if (i + h < n) sum += power[static_cast<std::size_t>(i + h)];
    }
}

// Writes the n held values of `slot` from its sources (a slot with a row
// form holds none). Slots no source writes (39 to 41, the audio trigger's 61)
// hold zeros.
void compute_slot(int slot, float* out, std::int64_t n) {
    for (const Angle& a : kAngles)
        if (a.slot == slot) return cosine_of_angle(out, n, a.channel);
    switch (slot) {
    case 47: return magnetometry_vector_sum(out, n);
    case 48: return vector_sum(out, n, 108);
    case 45: {
        const std::int32_t *x = matrix().row(0), *y = matrix().row(1), *z = matrix().row(2);
        if (x == nullptr || y == nullptr || z == nullptr) return zeros(out, n);
        return each_point(out, n, [&](std::int64_t i) { return selected_vector_sum(x, y, z, i); });
    }
    case 46: return smoothed_vector_sum(out, n);
    case 50: {
        const auto& t = trace_sources.turning_points;
        for (std::int64_t i = 0; i < n; ++i)
            out[i] = static_cast<std::size_t>(i) < t.size() ? t[static_cast<std::size_t>(i)] : 0.0f;
        return;
    }
    default: break;
    }
    const int diff = slot - differential_trace_slot(0);
    if (diff >= 0 && diff < kDifferentialGroupRows) {
        // Differential entry: its row scaled by its amplitude coefficient.
        const std::span<const float> row = differentials.row(diff);
        const auto& entries = differentials.selection.entries;
        const double coefficient =
            static_cast<std::size_t>(diff) < entries.size() ? entries[static_cast<std::size_t>(diff)].coefficient : 0.0;
        const auto scale = static_cast<float>(coefficient * 0.01);
        for (std::int64_t i = 0; i < n; ++i) out[i] = value_or_zero(row, i) * scale;
        return;
    }
    if (slot >= kTraceFixedSlots) {
        // Burst channels; values above 50,000,000 are shown as −20.
        const auto& b = trace_sources.burst_data;
        const std::int64_t k = slot - kTraceFixedSlots;
        for (std::int64_t i = 0; i < n; ++i) {
            const std::size_t at = static_cast<std::size_t>(k * target_events + i);
            const float v = at < b.size() ? b[at] : 0.0f;
            out[i] = v > 50000000.0f ? kBurstOverflowValue : v;
        }
        return;
    }
    zeros(out, n);
}

// A slot, filled at the first read after it was marked stale: its values
// computed from its sources, or for a slot with a row form what its function
// takes besides the row; nullptr for an empty slot or when memory runs out.
const TraceSlot* read_slot(int slot) {
    if (!trace_buffers_ready() || slot < 0 || slot >= static_cast<int>(trace_slots.size())) return nullptr;
    TraceSlot& t = trace_slots[static_cast<std::size_t>(slot)];
    if (t.state == TraceSlot::State::empty) return nullptr;
    const std::int64_t n = held_points();
    if (t.state == TraceSlot::State::filled && t.size == n) return &t;
    if (row_form(slot, t)) {
        t.values.reset();  // values worked out from the row hold no memory
        t.size = n;
        t.state = TraceSlot::State::filled;
        return &t;
    }
    t.form = TraceSlot::Form::values;
    if (t.size != n || t.values == nullptr) {
        t.values.reset();
        t.size = 0;
        if (n > 0) {
            t.values.reset(new (std::nothrow) float[static_cast<std::size_t>(n)]);  // uninitialised
            if (t.values == nullptr) return nullptr;
        }
        t.size = n;
    }
    compute_slot(slot, t.values.get(), n);
    t.state = TraceSlot::State::filled;
    return &t;
}

bool refresh_allowed() { return enable_2d_trace_cb_val && trace_buffers_ready(); }

// A refresher's work: its slots are refilled at their next read.
void mark_stale(std::initializer_list<int> slots) {
    if (!refresh_allowed()) return;
    for (int s : slots)
        if (s >= 0 && s < static_cast<int>(trace_slots.size())) {
            trace_slots[static_cast<std::size_t>(s)].state = TraceSlot::State::stale;
            mark_trace_slot_written(s);
        }
}

// Grows or shrinks a strip buffer to n floats without filling it.
void size_for(TraceFloats& v, std::int64_t n) {
    const auto need = static_cast<std::size_t>(std::max<std::int64_t>(0, n));
    if (need > v.capacity()) TraceFloats().swap(v);
    v.resize(need);
}

// The window a strip was built for; it is rebuilt when its data was refreshed
// or the window (or the subsample step) changed.
struct StripKey {
    std::int64_t left = 0, right = -1;
    int step = 0;
    bool operator==(const StripKey&) const = default;
};
struct StripState {
    bool stale = true;
    StripKey built;
    void done(const StripKey& k) {
        built = k;
        stale = false;
        mark_trace_strips_written();
    }
    bool due(const StripKey& k) const { return stale || !(built == k); }
};
StripState g_marked_events_strip, g_gps_strip, g_turning_points_strip, g_bitwise_strip;

// The Marked Event strip's runs of entries of one value, for the buffers and
// the number of entries its last build left (see marked_events_strip_runs).
struct MarkedEventRuns {
    const float* xy = nullptr;
    const float* rgba = nullptr;
    std::int64_t entries = 0;
    std::vector<std::int64_t> starts;
};
MarkedEventRuns g_marked_events_runs;

void mark_strips_stale() {
    mark_trace_strips_written();
    for (StripState* s : {&g_marked_events_strip, &g_gps_strip, &g_turning_points_strip, &g_bitwise_strip})
        s->stale = true;
}

bool group_shown(int group) { return trace_group_enabled(group); }

// Colour c of the 2D colour scheme as (red, green, blue), each / divisor.
StripKey current_strip_key();

std::array<float, 3> scheme_colour(int c, float divisor) {
    const auto& s = trace_sources.colour_scheme;
    const auto at = [&](std::size_t k) { return k < s.size() ? static_cast<float>(s[k]) / divisor : 0.0f; };
    const std::size_t base = static_cast<std::size_t>(c) * 3;
    return {at(base + 2), at(base + 1), at(base)};
}

void put_rgba(TraceFloats& buf, std::size_t vertex, const std::array<float, 3>& rgb, float alpha) {
    float* p = buf.data() + vertex * 4;
    p[0] = rgb[0];
    p[1] = rgb[1];
    p[2] = rgb[2];
    p[3] = alpha;
}

// The visible window clipped to the held points; false when it is empty.
bool window(std::int64_t& left, std::int64_t& right) {
    left = std::max<std::int64_t>(0, Left_extreme_value);
    right = std::min<std::int64_t>(held_points() - 1, Right_extreme_value);
    return right >= left;
}

StripKey current_strip_key() {
    StripKey k;
    if (window(k.left, k.right)) k.step = current_trace_subsample_step();
    return k;
}

// A Marked Event value with a colour (1 to 20).
bool is_marked_event(std::int32_t v) {
    return v >= 1 && v <= static_cast<std::int32_t>(marked_events_colours_array.size());
}

// Marked Event colour of value v (1 to 20), or nothing for other values.
bool marked_event_colour(std::int32_t v, std::array<float, 3>& rgb) {
    if (!is_marked_event(v)) return false;
    const auto& c = marked_events_colours_array[static_cast<std::size_t>(v - 1)];
    rgb = {static_cast<float>(c[0]) / 255.0f, static_cast<float>(c[1]) / 255.0f, static_cast<float>(c[2]) / 255.0f};
    return true;
}

// A subsampled strip of (x, low), (x, high) pairs over L, L + s, ... R.
template <class Colour>
std::int64_t build_subsampled_strip(TraceFloats& xy, TraceFloats& rgba, Colour colour) {
    mark_trace_strips_written();
    std::int64_t left = 0, right = 0;
    if (!window(left, right)) return 0;
    const int s = current_trace_subsample_step();
    const std::int64_t entries = (right - left) / s + 1;
    size_for(xy, entries * 4);
    size_for(rgba, entries * 8);
    std::int64_t k = 0;
    for (std::int64_t i = left; i <= right; i += s, ++k) {
        const float x = trace_x(i, Left_extreme_value, Right_extreme_value);
        xy[static_cast<std::size_t>(k * 4)] = x;
        xy[static_cast<std::size_t>(k * 4 + 2)] = x;
        std::array<float, 3> rgb{};
        const bool shown = colour(i, rgb);
        put_rgba(rgba, static_cast<std::size_t>(k * 2), rgb, shown ? kStripAlpha : 0.0f);
        put_rgba(rgba, static_cast<std::size_t>(k * 2 + 1), rgb, shown ? kStripAlpha : 0.0f);
    }
    return k;
}

void set_strip_heights(TraceFloats& xy, std::int64_t count, float low, float high) {
    mark_trace_strips_written();
    for (std::int64_t k = 0; k < count; ++k) {
        xy[static_cast<std::size_t>(k * 4 + 1)] = low;
        xy[static_cast<std::size_t>(k * 4 + 3)] = high;
    }
}


constexpr std::string_view kFixedLabels[kFixedTraceGroups] = {
    "Acceleration", "Magnetometry", "Temperature", "Pressure", "VeDBA", "VeSBA", "ODBA", "VeSBA+",
    "Pitch", "Roll", "Heading", "Variance", "GPS", "Analogue", "Bitwise", "Battery", "Gyro", "Euler",
    "Behavioural Cascade", "Marked Events", "Acc Compass", "Acc vectorial sum", "Acc sm vectorial sum",
    "Mag vectorial sum", "Mag sm vectorial sum", "Turning points", "Acc vectorial sum+",
    "Acc smoothed vectorial sum+", "Light", "PPAM", "Pressure 2", "Temperature 2",
    "Pressure diff (P1-P2)", "Audio trigger"};

// Bit palette of the bitwise strip.
constexpr std::array<std::array<float, 3>, kBitSlots> kBitColours = {{
    {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1},
    {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1},
    {1, 0, 1}, {0, 1, 1}, {1, 0, 1}, {0, 1, 1},
}};

// Trace value of horizontal-line channel 0..5: acceleration X, Y, Z raw or smoothed.
struct LineTrace {
    const std::int32_t* row = nullptr;
    float sign = 1.0f;
    float at(std::int64_t i) const { return sign * static_cast<float>(row[i]) / 4096.0f; }
};

LineTrace line_trace(std::int32_t line_channel) {
    const int lc = std::clamp(line_channel, 0, 5);
    const int channel = lc < 3 ? lc : lc + 11;
    LineTrace t;
    t.row = matrix().row(channel);
    t.sign = trace_group_value(0, 25 + lc % 3) == 1.0f ? -1.0f : 1.0f;
    return t;
}

struct Areas {
    float above = 0, below = 0;
};

// Trapezoid areas of the trace above and below level λ over [first, last].
Areas line_areas(const LineTrace& t, std::int64_t first, std::int64_t last, float level) {
    Areas a;
    for (std::int64_t i = first + 1; i <= last; ++i) {
        const float p = t.at(i - 1), q = t.at(i);
        const float piece = p == q ? q - level : std::fabs(q - p) * 0.5f + (std::min(p, q) - level);
        if (p >= level && q >= level) a.above += piece;
        else if (p <= level && q <= level) a.below += piece;
    }
    return a;
}

// Ratio above / −below; ±infinity-free: an empty area below counts as a very
// large ratio when there is area above, and as balanced when both are empty.
float area_ratio(const Areas& a) {
    if (a.below == 0.0f) return a.above > 0.0f ? std::numeric_limits<float>::max() : 1.0f;
    return a.above / -a.below;
}

bool balanced(float ratio) { return ratio > 0.98f && ratio < 1.02f; }

// Fills one horizontal line's buffer over the white-line range; returns the
// level in data units (or nothing when the group has no amplitude).
struct LineResult {
    bool drawn = false;
    float level = 0;
    Areas areas;
};

LineResult fill_line(TraceFloats& fill, std::int32_t line_channel, double& level_gl, bool auto_balance,
                     std::int64_t origin, std::int64_t first, std::int64_t last) {
    LineResult r;
    const float a0 = trace_group_value(0, 0);
    const float a2 = trace_group_value(0, 2);
    const LineTrace t = line_trace(line_channel);
    // With no amplitude the level has no data value: nothing is filled.
    if (a0 == 0.0f || t.row == nullptr || last < first) return r;
    const auto level_of = [&](double gl) { return static_cast<float>((gl - (3.0 * a2 - 1.5)) / a0); };
    float level = level_of(level_gl);
    r.areas = line_areas(t, first, last, level);
    if (auto_balance) {
        float mn = t.at(first), mx = mn;
        for (std::int64_t i = first; i <= last; ++i) {
            mn = std::min(mn, t.at(i));
            mx = std::max(mx, t.at(i));
        }
        double lo = a0 * mn + 3.0 * a2 - 1.5, hi = a0 * mx + 3.0 * a2 - 1.5;
        double mid = (lo + hi) / 2;
        for (int pass = 0; pass < 41; ++pass) {
            level_gl = mid;
            level = level_of(mid);
            r.areas = line_areas(t, first, last, level);
            const float ratio = area_ratio(r.areas);
            if (balanced(ratio) || !(lo < hi)) break;
            if (ratio > 1.02f) lo = mid;
            if (ratio < 0.98f) hi = mid;
            mid = (lo + hi) / 2;
        }
    }
    // The buffer runs from the window's first point: points before the range
    // are cleared, then the range is set.
    size_for(fill, (last - origin + 1) * 4);
    std::fill(fill.begin(), fill.begin() + (first - origin) * 4, 0.0f);
    for (std::int64_t i = first; i <= last; ++i) {
        const float x = trace_x(i, Left_extreme_value, Right_extreme_value);
        float* p = fill.data() + (i - origin) * 4;
        p[0] = x;
        p[1] = t.at(i);
        p[2] = x;
        p[3] = level;
    }
    r.drawn = true;
    r.level = level;
    return r;
}

template <class T> std::span<const T> arena_span(const ArraySpec& id) {
    PerLoadArena& arena = per_load_arena();
    if (!arena.ready() || !arena.exists(id)) return {};
    return arena.get<T>(id);
}

}  // namespace

void bind_trace_sources_to_load() {
    trace_sources.burst_data = arena_span<float>(import_arrays::burst_data);
    trace_sources.turning_points = arena_span<float>(vis_arrays::turning_points);
    trace_sources.turning_points_detected = arena_span<bool>(vis_arrays::turning_points_detected);
    trace_sources.colour_scheme = std::span<const std::int32_t>(colourscheme_2d_array);
}

bool prepare_trace_buffers_for_load() {
    if (!allocate_trace_buffers()) return false;
    bind_trace_sources_to_load();
    initialise_3d_2d_amp_offs_sliders();
    create_3d_2d_smoothing_channels();
    create_2d_in_3d_channel_labels();
    rebuild_overlay_select_list(trace_sources.burst_names, {});
    reset_overlay_selections_for_load();
    transfer_graph_data_to_double();
    return true;
}

// ---- Window geometry ----

int trace_subsample_step(std::int64_t left, std::int64_t right, int view_width, bool enabled) {
    if (!enabled || view_width <= 0) return 1;
    const double s = static_cast<double>(right - left) / (view_width * kPointsPerPixel);
    if (!(s >= 1.0)) return 1;
    return static_cast<int>(std::min<double>(s, kMaxSubsampleStep));
}

int current_trace_subsample_step() {
    return trace_subsample_step(Left_extreme_value, Right_extreme_value, opengl_3d_width_val,
                                which_3d_2d_graphs_subsample_enabled);
}

// ---- Buffers ----

bool allocate_trace_buffers() {
    // The strips keep their memory (the next split's window is built into it
    // again); the slots keep theirs when the next split has as many slots, and
    // read as empty until the refresh reaches them. Reused memory spares the
    // page faults and the kernel's zeroing of fresh pages at every split change.
    for (TraceFloats* v : {&graph_data_d2, &graph_data_d2c, &graph_data_gps, &graph_data_gps_c, &graph_data_d2_temp_me,
                           &graph_data_d2_temp_me_c, &graph_data_d5, &graph_data_d5c, &graph_data_d4, &graph_data_d4c,
                           &graph_data_d_horiz_line_fill, &graph_data_d_horiz_line2_fill,
                           &graph_data_d_horiz_line_crossover})
        v->clear();
    graph_data_d_horiz_line_crossover_bool.clear();
    if (trace_slots.size() == static_cast<std::size_t>(slot_count())) {
        for (TraceSlot& t : trace_slots) t.state = TraceSlot::State::empty;
    } else {
        try {
            std::vector<TraceSlot>(static_cast<std::size_t>(slot_count())).swap(trace_slots);
        } catch (const std::bad_alloc&) {
            std::vector<TraceSlot>().swap(trace_slots);
            trace_buffer_stride = 0;
            return false;
        }
    }
    trace_buffer_stride = std::max<std::int64_t>(1, target_events);
    graph_data_d2c_count = graph_data_d5c_count = 0;
    graph_data_gps_count = graph_data_d4_width = 0;
    graph_data_d2c_temp_me_count = 0;
    _3d_2d_diffs_count = 0;
    mark_all_trace_slots_written();
    mark_strips_stale();
    return true;
}

bool trace_buffers_ready() {
    return trace_buffer_stride > 0 && trace_slots.size() == static_cast<std::size_t>(slot_count());
}

TraceSlotValues trace_slot_values(int slot) {
    const TraceSlot* t = read_slot(slot);
    if (t == nullptr) return {};
    if (t->form == TraceSlot::Form::values)
        return {TraceSlotValues::Form::held, t->values.get(), nullptr, t->size, 0, 1.0f};
    // A matrix without the slot's channels reads as zeros, as a copy would.
    if (t->last_channel >= matrix().channels()) return {};
    const std::int32_t* row = matrix().row(t->channel);  // a row nothing wrote reads as zeros
    if (row == nullptr) return {};
    const std::int64_t count = std::min(t->size, matrix().points());
    if (t->form == TraceSlot::Form::turn)
        return {TraceSlotValues::Form::turn, nullptr, row, count, t->offset, t->divisor};
    int exponent = 0;
    if (std::frexp(t->divisor, &exponent) == 0.5f)  // a power of two
        return {TraceSlotValues::Form::multiply, nullptr, row, count, t->offset, 1.0f / t->divisor};
    return {TraceSlotValues::Form::divide, nullptr, row, count, t->offset, t->divisor};
}

float trace_slot_value(int slot, std::int64_t point) {
    return trace_slot_values(slot).visit([&](const auto& v) { return value_or_zero(v, point); });
}

bool trace_slot_filled(int slot) {
    return slot >= 0 && slot < static_cast<int>(trace_slots.size()) &&
           trace_slots[static_cast<std::size_t>(slot)].state == TraceSlot::State::filled;
}

float trace_slot_x(int slot, std::int64_t point) {
    if (!trace_buffers_ready() || slot < 0 || slot >= slot_count() || point < 0 || point >= trace_buffer_stride)
        return 0.0f;
    return trace_x(point, Left_extreme_value, Right_extreme_value);
}

std::vector<int> trace_group_slots(int group) {
    static const std::vector<int> kFixed[kFixedTraceGroups] = {
        {0, 1, 2, 6, 7, 8}, {3, 4, 5, 9, 10, 11, 36, 37, 38}, {12}, {13, 14, 35}, {15, 16}, {17, 18}, {19, 20}, {21, 22},
        {23, 24}, {25, 26}, {27, 28}, {29, 49}, {}, {31, 32}, {}, {34}, {}, {}, {}, {}, {42, 43, 44}, {45},
        {46}, {47}, {48}, {50}, {51}, {52}, {53}, {54, 55}, {56, 57}, {58}, {59, 60}, {61}};
    if (group < 0) return {};
    if (group < kFixedTraceGroups) {
        // The running medians are drawn once a median width was set.
        if (!median_traces_shown() && (group == 1 || group == 3)) {
            std::vector<int> slots = kFixed[group];
            std::erase_if(slots, [](int s) { return s >= 35 && s <= 38; });
            return slots;
        }
        return kFixed[group];
    }
    if (group < first_differential_group()) return {kTraceFixedSlots + group - kFixedTraceGroups};
    if (group < first_differential_group() + _3d_2d_diffs_count) return {differential_trace_slot(group - first_differential_group())};
    return {};
}

std::size_t trace_buffer_bytes() {
    std::size_t bytes = trace_slots.capacity() * sizeof(TraceSlot);
    for (const TraceSlot& t : trace_slots)
        if (t.values != nullptr) bytes += static_cast<std::size_t>(t.size) * sizeof(float);
    for (const TraceFloats* v : {&graph_data_d2, &graph_data_d2c, &graph_data_gps, &graph_data_gps_c,
                                 &graph_data_d2_temp_me, &graph_data_d2_temp_me_c, &graph_data_d5, &graph_data_d5c,
                                 &graph_data_d4, &graph_data_d4c, &graph_data_d_horiz_line_fill,
                                 &graph_data_d_horiz_line2_fill, &graph_data_d_horiz_line_crossover})
        bytes += v->capacity() * sizeof(float);
    return bytes + graph_data_d_horiz_line_crossover_bool.capacity();
}

void transfer_graph_data_to_double() {
    if (!refresh_allowed()) return;
    for (TraceSlot& t : trace_slots) t.state = TraceSlot::State::stale;
    mark_all_trace_slots_written();
    mark_strips_stale();
    create_3d_2d_smoothing_channels_diffs();
    recalc_3d_accel_trace();
}

void transfer_graph_data_to_double_acc() { mark_stale({0, 1, 2, 45, 51, 52}); }
void transfer_graph_data_to_double_acc_sm() { mark_stale({6, 7, 8, 46, 51, 52}); }
void transfer_graph_data_to_double_acc_sm_vecsum() { mark_stale({46}); }
void transfer_graph_data_to_double_mag() { mark_stale({3, 4, 5, 36, 37, 38, 47}); }
void transfer_graph_data_to_double_mag_sm() { mark_stale({9, 10, 11, 48}); }
void transfer_graph_data_to_double_pressure_sm() { mark_stale({14, 35, 57, 59, 60}); }

namespace {
bool g_median_traces_shown = false;
}  // namespace
void show_median_traces() { g_median_traces_shown = true; }
bool median_traces_shown() { return g_median_traces_shown; }
void transfer_graph_data_to_double_analogue_sm() { mark_stale({32}); }
void transfer_graph_data_to_double_turning_points() {
    mark_stale({50});
    if (refresh_allowed()) g_turning_points_strip.stale = true;  // the detected marks
}
void transfer_graph_data_to_double_variance_sm() { mark_stale({29, 49}); }
void transfer_graph_data_to_double_vedba_sm() { mark_stale({15, 16}); }
void transfer_graph_data_to_double_vesba_sm() { mark_stale({17, 18}); }
void transfer_graph_data_to_double_odba_sm() { mark_stale({19, 20}); }
void transfer_graph_data_to_double_vesbap_sm() { mark_stale({21, 22}); }
void transfer_graph_data_to_double_pitch() { mark_stale({23, 24}); }
void transfer_graph_data_to_double_roll() { mark_stale({25, 26}); }
void transfer_graph_data_to_double_heading() { mark_stale({27, 28}); }
void transfer_graph_data_to_double_acccomp_sm() { mark_stale({42, 43, 44}); }

void transfer_graph_data_to_double_bitwise() {
    if (refresh_allowed()) g_bitwise_strip.stale = true;
}

void build_bitwise_strip_for_window() {
    if (!refresh_allowed()) return;
    g_bitwise_strip.done(current_strip_key());
    std::int64_t left = 0, right = 0;
    if (!window(left, right)) {
        graph_data_d4_width = 0;
        return;
    }
    const std::int32_t* row = graph_data.row(161);
    const std::int64_t w = right - left + 1;
    size_for(graph_data_d4, kBitSlots * w * 2);
    size_for(graph_data_d4c, kBitSlots * w * 4);
    graph_data_d4_width = w;
    for (int b = 0; b < kBitSlots; ++b) {
        const float value = static_cast<float>(b + 1) * 0.0001f;
        for (std::int64_t k = 0; k < w; ++k) {
            const std::int64_t i = left + k;
            const std::size_t at = static_cast<std::size_t>(b * w + k);
            const bool set = row != nullptr && ((static_cast<std::uint32_t>(row[i]) >> b) & 1u);
            graph_data_d4[at * 2] = trace_x(i, Left_extreme_value, Right_extreme_value);
            graph_data_d4[at * 2 + 1] = set ? value : 0.0f;
            put_rgba(graph_data_d4c, at, set ? kBitColours[static_cast<std::size_t>(b)] : std::array<float, 3>{},
                     set ? 1.0f : 0.0f);
        }
    }
}

void prepare_shown_trace_strips() {
    if (!trace_buffers_ready()) return;
    const StripKey k = current_strip_key();
    if (which_3d_show_2d_trace && group_shown(19) && g_marked_events_strip.due(k))
        _3d_2d_marked_events_graph_data_transfer();
    if (group_shown(12) && g_gps_strip.due(k)) _3d_2d_gps_graph_data_transfer();
    if (group_shown(25) && g_turning_points_strip.due(k)) _3d_2d_detected_turning_points_graph_data_transfer();
    if (group_shown(14) && trace_group_value(14, 11) == 1.0f && g_bitwise_strip.due(k))
        build_bitwise_strip_for_window();
}

namespace {

// Extremes of a channel row per block of points, kept while the row holds the
// same values (its write generation), so that a window that moves finds its
// extremes from the blocks it covers whole and reads only its two ends.
class RowBlockExtremes {
public:
    static constexpr std::int64_t kBlock = 4096;
    CountRange over(int channel, const std::int32_t* row, std::int64_t left, std::int64_t right) {
        const std::uint64_t gen = graph_data.row_generation(channel);
        const std::int64_t points = graph_data.points();
        if (row != row_ || gen != generation_ || points != points_ || gen == 0) {
            row_ = row;
            generation_ = gen;
            points_ = points;
            const std::int64_t n = points / kBlock;
            blocks_.assign(static_cast<std::size_t>(n), CountRange{});
            for_point_blocks(0, n, 16, [&](std::int64_t b, std::int64_t e) {
                for (std::int64_t k = b; k < e; ++k)
                    blocks_[static_cast<std::size_t>(k)] =
                        count_range_here(row + k * kBlock, std::min(kBlock, points - k * kBlock));
            });
        }
        CountRange r;
        const auto take = [&](const CountRange& c) {
            r.lo = std::min(r.lo, c.lo);
            r.hi = std::max(r.hi, c.hi);
        };
        const std::int64_t end = right + 1;
        std::int64_t i = left;
        const std::int64_t first_whole = (left + kBlock - 1) / kBlock;
        const std::int64_t end_whole = std::min<std::int64_t>(end / kBlock, static_cast<std::int64_t>(blocks_.size()));
        if (first_whole >= end_whole) {
            take(count_range_here(row + left, end - left));
            return r;
        }
        take(count_range_here(row + i, first_whole * kBlock - i));
        for (std::int64_t k = first_whole; k < end_whole; ++k) take(blocks_[static_cast<std::size_t>(k)]);
        i = end_whole * kBlock;
        take(count_range_here(row + i, end - i));
        return r;
    }

private:
    const std::int32_t* row_ = nullptr;
    std::uint64_t generation_ = 0;
    std::int64_t points_ = -1;
    std::vector<CountRange> blocks_;
};

}  // namespace

void recalc_3d_accel_trace() {
    if (!refresh_allowed()) return;
    std::int64_t left = 0, right = 0;
    if (!window(left, right)) return;
    // The Marked Event strip follows the window at once (menus and crossings
    // read it); the other strips are built for the window at their next draw.
    if (which_3d_show_2d_trace && group_shown(19)) _3d_2d_marked_events_graph_data_transfer();
    // Ranges of the groups over the window.
    const auto set_cols = [](int group, float c1, float c3) {
        if (float* row = trace_group_row(group)) {
            row[1] = c1;
            row[3] = c3;
        }
    };
    set_cols(0, 1, 0);
    set_cols(1, 1, 1);
    for (int g : {4, 5, 6, 7, 20}) set_cols(g, 1, 0);
    struct Ranged { int group, channel; float divisor; };
    static constexpr Ranged kRanged[] = {{2, 6, 100}, {3, 7, 1000}, {13, 8, 4096},
                                         {30, 173, 1000}, {31, 175, 100}, {32, 177, 1000}};
    constexpr std::size_t kRows = std::size(kRanged);
    std::array<const std::int32_t*, kRows> rows{};
    for (std::size_t k = 0; k < kRows; ++k) rows[k] = std::as_const(graph_data).row(kRanged[k].channel);
    // Extremes of every row over the window, from the rows' block extremes
    // (worked out again only for a row written since).
    static std::array<RowBlockExtremes, kRows> extremes;
    for (std::size_t k = 0; k < kRows; ++k) {
        const Ranged& r = kRanged[k];
        if (rows[k] == nullptr) continue;
        const CountRange range = extremes[k].over(r.channel, rows[k], left, right);
        const std::int32_t mn = range.lo, mx = range.hi;
        float scale = 0;
        if (mx != mn) scale = 1.0f / ((static_cast<float>(mx) - static_cast<float>(mn)) / r.divisor);
        else if (mx != 0) scale = 1.0f / static_cast<float>(mx);
        else scale = 1.0f;  // a flat window of zeros keeps a finite scale
        set_cols(r.group, scale, static_cast<float>(mn) / r.divisor);
    }
}

namespace {

// The points of the Marked Event row that show a Marked Event, in point
// order, and the places among them where a run of one value starts (where
// the value differs from the marked point before, and at the first). Kept
// while the row holds the same values (its write generation), so a moved
// window finds its entries by two searches and reads only its marked points.
class MarkedPoints {
public:
    void update(const std::int32_t* row, std::int64_t points) {
        const std::uint64_t gen = graph_data.row_generation(ch::marked_events);
        if (gen != 0 && row == row_ && gen == generation_ && points == points_) return;
        ++builds_;
        marked_.clear();
        changes_.clear();
        // Blocks on threads each count and then list their marked points; a
        // block's first marked point starts a run where its value differs
        // from the last marked point of the blocks before.
        const int blocks = point_blocks_for(points, kPointsPerThread);
        const auto block_points = [&](int c, std::int64_t& b, std::int64_t& e) {
            b = chunk_begin(points, blocks, c);
            e = chunk_begin(points, blocks, c + 1);
        };
        std::vector<std::int64_t> offset(static_cast<std::size_t>(blocks) + 1, 0);
        run_chunks(blocks, [&](int c) {
            std::int64_t b = 0, e = 0, n = 0;
            block_points(c, b, e);
            for (std::int64_t i = b; i < e; ++i) n += is_marked_event(row[i]) ? 1 : 0;
            offset[static_cast<std::size_t>(c) + 1] = n;
        });
        for (std::size_t c = 1; c < offset.size(); ++c) offset[c] += offset[c - 1];
        marked_.resize(static_cast<std::size_t>(offset.back()));
        std::vector<std::vector<std::int64_t>> block_changes(static_cast<std::size_t>(blocks));
        run_chunks(blocks, [&](int c) {
            std::int64_t b = 0, e = 0;
            block_points(c, b, e);
            std::int64_t k = offset[static_cast<std::size_t>(c)];
            std::int32_t last = 0;
            std::vector<std::int64_t>& changes = block_changes[static_cast<std::size_t>(c)];
            for (std::int64_t i = b; i < e; ++i) {
                const std::int32_t v = row[i];
                if (!is_marked_event(v)) continue;
                if (v != last) changes.push_back(k);
                last = v;
                marked_[static_cast<std::size_t>(k++)] = i;
            }
        });
        for (const std::vector<std::int64_t>& changes : block_changes)
            for (const std::int64_t k : changes)
                if (k == 0 || row[marked_[static_cast<std::size_t>(k)]] != row[marked_[static_cast<std::size_t>(k - 1)]])
                    changes_.push_back(k);
        gaps_.clear();
        for (std::size_t k = 0; k < marked_.size(); ++k)
            if (k == 0 || marked_[k] != marked_[k - 1] + 1) gaps_.push_back(static_cast<std::int64_t>(k));
        row_ = row;
        generation_ = gen;
        points_ = points;
    }
    // The marked points from `left` to `right`: the index of the first of
    // them in marked(), and how many there are.
    std::pair<std::int64_t, std::int64_t> within(std::int64_t left, std::int64_t right) const {
        const auto first = std::lower_bound(marked_.begin(), marked_.end(), left);
        const auto last = std::upper_bound(first, marked_.end(), right);
        return {first - marked_.begin(), last - first};
    }
    const std::vector<std::int64_t>& marked() const { return marked_; }
    // How many times the list was made: the same count, the same list.
    std::uint64_t builds() const { return builds_; }
    // The places among the marked points where a run of one value starts
    // (changes), and where a stretch of neighbouring points starts (gaps):
    // the first of them from `from` to `to` (exclusive) and the one after the last.
    using Places = std::vector<std::int64_t>::const_iterator;
    std::pair<Places, Places> changes(std::int64_t from, std::int64_t to) const { return places(changes_, from, to); }
    std::pair<Places, Places> gaps(std::int64_t from, std::int64_t to) const { return places(gaps_, from, to); }
    // The first entry of each run among the `entries` marked points from
    // index `from` on, counted from `from` (0 first where there are any).
    void runs(std::int64_t from, std::int64_t entries, std::vector<std::int64_t>& out) const {
        out.clear();
        if (entries <= 0) return;
        out.push_back(0);
        for (auto c = std::upper_bound(changes_.begin(), changes_.end(), from);
             c != changes_.end() && *c < from + entries; ++c)
            out.push_back(*c - from);
    }

private:
    const std::int32_t* row_ = nullptr;
    std::uint64_t generation_ = 0;
    std::int64_t points_ = -1;
    static std::pair<Places, Places> places(const std::vector<std::int64_t>& v, std::int64_t from, std::int64_t to) {
        const auto b = std::lower_bound(v.begin(), v.end(), from);
        return {b, std::lower_bound(b, v.end(), std::max(from, to))};
    }
    std::vector<std::int64_t> marked_;
    std::vector<std::int64_t> changes_;
    std::vector<std::int64_t> gaps_;
    std::uint64_t builds_ = 0;
};

using MarkedEventRgba = std::array<float, 4>;
using MarkedEventColours = std::array<MarkedEventRgba, std::tuple_size_v<decltype(marked_events_colours_array)>>;

// What the Marked Event strip's last build wrote, while nothing else wrote
// the strip buffers since (their write version): a build for a moved window
// writes only the entries that differ from what the buffers hold. An entry's
// colours are those held in its place where the point held there shows the
// same value; its x is the x an entry had before where its point lies as far
// from the new window's left end as that entry's point lay from the old
// one's, in a window of the same length (the same float, worked out from the
// same numbers).
struct MarkedEventsBuilt {
    bool valid = false;
    std::uint64_t index_builds = 0, strips_version = 0;
    const float* xy = nullptr;
    const float* rgba = nullptr;
    std::int64_t left = 0, right = -1;  // the x window (Left/Right_extreme_value)
    std::int64_t from = 0, entries = 0;  // the entries' first marked point in the index, and their number
    float low = 0, high = 0;
    MarkedEventColours colours{};
};
MarkedEventsBuilt g_marked_events_built;
std::int64_t g_marked_events_kept = 0;

}  // namespace

std::int64_t marked_events_strip_entries_kept() { return g_marked_events_kept; }

void _3d_2d_marked_events_graph_data_transfer() {
    if (!which_3d_show_2d_trace || !trace_buffers_ready()) return;
    const std::uint64_t version_before = trace_strips_version();
    MarkedEventsBuilt built = std::exchange(g_marked_events_built, {});
    g_marked_events_strip.done(current_strip_key());
    graph_data_d2c_count = 0;
    g_marked_events_runs = {};
    std::int64_t left = 0, right = 0;
    const std::int32_t* me = std::as_const(graph_data).row(ch::marked_events);
    if (!window(left, right) || me == nullptr) {
        size_for(graph_data_d2, 0);
        size_for(graph_data_d2c, 0);
        return;
    }
    // The strip holds an entry only for the points of the window that show a
    // Marked Event, in point order: a point without one would be drawn fully
    // transparent and change no pixel. The window's entries are a stretch of
    // the row's marked points, written in blocks on threads.
    static MarkedPoints index;
    index.update(me, graph_data.points());
    // Plain names, not a structured binding: the lambdas below capture them.
    const std::pair<std::int64_t, std::int64_t> within = index.within(left, right);
    const std::int64_t from = within.first, entries = within.second;
    // Each entry is (x, low), (x, high) with the strip's heights, and its two
    // colours (each Marked Event's RGBA worked out once).
    MarkedEventColours colours{};
    for (std::size_t v = 0; v < colours.size(); ++v) {
        std::array<float, 3> rgb{};
        marked_event_colour(static_cast<std::int32_t>(v + 1), rgb);
        colours[v] = {rgb[0], rgb[1], rgb[2], kStripAlpha};
    }
    const float low = static_cast<float>(_3d_marked_events_end1), high = static_cast<float>(_3d_marked_events_end2);
    const std::int64_t l = Left_extreme_value, r = Right_extreme_value;
    // The last build's entries stand in the buffers as it left them.
    const std::int64_t n0 = built.entries;
    const bool keep = built.valid && built.strips_version == version_before && built.index_builds == index.builds() &&
                      built.xy == graph_data_d2.data() && built.rgba == graph_data_d2c.data() &&
                      graph_data_d2.size() == static_cast<std::size_t>(n0 * 4) &&
                      graph_data_d2c.size() == static_cast<std::size_t>(n0 * 8) && built.low == low &&
                      built.high == high && built.colours == colours && entries > 0 && n0 > 0;
    // Entry k of the new strip is marked point from + k, entry j of the old
    // one marked point built.from + j. Where the window kept its length and
    // moved by `moved` points, entry k takes the x the old entry now at k
    // (moved there by `x_shift` places) held: it is k's x where that entry's
    // point lies `moved` points before (or after) k's, so where no gap in
    // the marked points lies between them. An old entry's colours stay in
    // its place: they are entry k's where the old entry's point and k's lie
    // in one run of one value. Only the entries where neither holds are
    // written, unless they are many (the whole strip is written then).
    std::int64_t x_kept_from = 0, x_kept_to = 0, colour_kept_to = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> x_spots, colour_spots;  // [first, last) to write
    bool sparse = false;
    if (keep && r - l == built.right - built.left) {
        const std::int64_t moved = l - built.left, shift = from - built.from, x_shift = shift - moved;
        x_kept_from = std::clamp<std::int64_t>(-x_shift, 0, entries);
        x_kept_to = std::clamp<std::int64_t>(n0 - x_shift, x_kept_from, entries);
        colour_kept_to = std::min(n0, entries);
        // The entries near the places from `first` to `last` (absolute), each
        // reaching `before` places before and `after` after it.
        const auto spots = [&](std::pair<MarkedPoints::Places, MarkedPoints::Places> places, std::int64_t before,
                               std::int64_t after, std::int64_t lo, std::int64_t hi,
                               std::vector<std::pair<std::int64_t, std::int64_t>>& out) {
            for (auto p = places.first; p != places.second; ++p) {
                const std::int64_t k = *p - from;
                const std::int64_t b = std::max(lo, k - before), e = std::min(hi, k + after);
                if (b >= e) continue;
                if (!out.empty() && b <= out.back().second) out.back().second = std::max(out.back().second, e);
                else out.emplace_back(b, e);
            }
        };
        // x: a gap at marked place g spoils entries from g on (a move right)
        // or before it (a move left), |moved| of them.
        spots(index.gaps(from + x_kept_from - std::max<std::int64_t>(moved, 0) + 1,
                         from + x_kept_to - std::min<std::int64_t>(moved, 0) + 1),
              std::max<std::int64_t>(-moved, 0), std::max<std::int64_t>(moved, 0), x_kept_from, x_kept_to, x_spots);
        // Colours: a change of value at place c between from + k and
        // built.from + k spoils entry k.
        const std::int64_t lo = std::min(from, built.from), hi = std::max(from, built.from);
        spots(index.changes(lo + 1, hi + colour_kept_to), hi - from, from - lo, 0, colour_kept_to, colour_spots);
        const auto count = [](const auto& v) {
            std::int64_t n = 0;
            for (const auto& [b, e] : v) n += e - b;
            return n;
        };
        const std::int64_t writes = (entries - (x_kept_to - x_kept_from)) + count(x_spots) +
                                    (entries - colour_kept_to) + count(colour_spots);
        sparse = writes <= entries / 8;
        if (sparse) {
            if (x_shift != 0 && x_kept_to > x_kept_from) {
                if (entries > n0) graph_data_d2.resize(static_cast<std::size_t>(entries * 4));
                std::memmove(graph_data_d2.data() + x_kept_from * 4, graph_data_d2.data() + (x_kept_from + x_shift) * 4,
                             static_cast<std::size_t>(x_kept_to - x_kept_from) * 4 * sizeof(float));
            }
        }
    }
    // The kept entries stay where they are (a resize keeps what it holds).
    const bool kept_in_place = sparse;
    if (kept_in_place) {
        graph_data_d2.resize(static_cast<std::size_t>(entries * 4));
        graph_data_d2c.resize(static_cast<std::size_t>(entries * 8));
    } else {
        size_for(graph_data_d2, entries * 4);
        size_for(graph_data_d2c, entries * 8);
    }
    graph_data_d2c_count = static_cast<int>(entries);
    g_marked_events_kept = 0;
    if (entries == 0) return;
    float* const xy = graph_data_d2.data();
    float* const rgba = graph_data_d2c.data();
    const std::int64_t* const points = index.marked().data() + from;
    const auto put_x = [&, low, high, l, r, xy, points](std::int64_t k) {
        const float x = trace_x(points[k], l, r);
        const std::array<float, 4> ends{x, low, x, high};
        std::memcpy(xy + k * 4, ends.data(), sizeof ends);
    };
    const auto put_colour = [&, rgba, me, points](std::int64_t k, const MarkedEventColours& table) {
        const std::int32_t v = me[points[k]];
        const MarkedEventRgba& colour = is_marked_event(v) ? table[static_cast<std::size_t>(v - 1)] : MarkedEventRgba{};
        std::memcpy(rgba + k * 8, colour.data(), sizeof colour);
        std::memcpy(rgba + k * 8 + 4, colour.data(), sizeof colour);
    };
    if (kept_in_place) {
        std::int64_t written = 0;
        for (std::int64_t k = 0; k < x_kept_from; ++k) put_x(k);
        for (std::int64_t k = x_kept_to; k < entries; ++k) put_x(k);
        for (const auto& [b, e] : x_spots)
            for (std::int64_t k = b; k < e; ++k, ++written) put_x(k);
        for (std::int64_t k = colour_kept_to; k < entries; ++k) put_colour(k, colours);
        for (const auto& [b, e] : colour_spots)
            for (std::int64_t k = b; k < e; ++k) put_colour(k, colours);
        g_marked_events_kept = x_kept_to - x_kept_from - written;
    } else {
        const auto total = static_cast<std::int64_t>(entries);  // a plain local: lambdas take it on every compiler
        const int blocks = point_blocks_for(total, kPointsPerThread);
        run_chunks(blocks, [&, total](int c) {
            const auto table = colours;  // a copy of its own, which the stores below cannot change
            const std::int64_t end = chunk_begin(total, blocks, c + 1);
            for (std::int64_t k = chunk_begin(total, blocks, c); k < end; ++k) {
                put_x(k);
                put_colour(k, table);
            }
        });
    }
    index.runs(from, entries, g_marked_events_runs.starts);
    g_marked_events_runs.xy = xy;
    g_marked_events_runs.rgba = rgba;
    g_marked_events_runs.entries = entries;
    mark_trace_strips_written();
    g_marked_events_built = {true, index.builds(), trace_strips_version(), xy, rgba, l, r, from, entries,
                             low, high, colours};
}

const std::vector<std::int64_t>* marked_events_strip_runs() {
    const MarkedEventRuns& m = g_marked_events_runs;
    if (m.entries <= 0 || m.entries != graph_data_d2c_count || m.xy != graph_data_d2.data() ||
        m.rgba != graph_data_d2c.data() || static_cast<std::size_t>(m.entries * 4) > graph_data_d2.size() ||
        static_cast<std::size_t>(m.entries * 8) > graph_data_d2c.size())
        return nullptr;
    return &m.starts;
}

void _3d_2d_marked_events_graph_height_adjust() {
    if (!trace_buffers_ready()) return;
    set_strip_heights(graph_data_d2, graph_data_d2c_count, static_cast<float>(_3d_marked_events_end1),
                      static_cast<float>(_3d_marked_events_end2));
}

void _3d_2d_temp_marked_events_graph_data_transfer() {
    if (!trace_buffers_ready()) return;
    // Read from the arena as it stands now: the parallel coordinates write
    // these marks long after the buffers were set up, and a load in between
    // may have given the array a new place.
    std::span<const std::int32_t> marks =
        arena_span<std::int32_t>(vis_arrays::parallel_coordinates_temp_marked_events);
    // Until the parallel coordinates mark something, the array is the load's
    // fresh memory and holds no mark: reading it would only have the system
    // back every page of it, at the first frame after each load.
    if (pages_never_written(marks.data(), marks.size_bytes())) marks = {};
    graph_data_d2c_temp_me_count = build_subsampled_strip(graph_data_d2_temp_me, graph_data_d2_temp_me_c,
        [&](std::int64_t i, std::array<float, 3>& rgb) {
            const std::int32_t v = static_cast<std::size_t>(i) < marks.size() ? marks[static_cast<std::size_t>(i)] : 0;
            return marked_event_colour(v, rgb);
        });
    _3d_2d_temp_marked_events_graph_height_adjust();
}

void _3d_2d_temp_marked_events_graph_height_adjust() {
    if (!trace_buffers_ready()) return;
    set_strip_heights(graph_data_d2_temp_me, graph_data_d2c_temp_me_count,
                      static_cast<float>(_3d_marked_events_end1) + 0.5f,
                      static_cast<float>(_3d_marked_events_end2) + 0.5f);
}

void _3d_2d_detected_turning_points_graph_data_transfer() {
    if (!trace_buffers_ready()) return;
    g_turning_points_strip.done(current_strip_key());
    const auto& flags = trace_sources.turning_points_detected;
    graph_data_d5c_count = static_cast<int>(build_subsampled_strip(graph_data_d5, graph_data_d5c,
        [&](std::int64_t i, std::array<float, 3>& rgb) {
            const bool flagged = static_cast<std::size_t>(i) < flags.size() && flags[static_cast<std::size_t>(i)];
            rgb = {1, 1, 1};
            return flagged;
        }));
    _3d_2d_turning_points_graph_height_adjust();
}

void _3d_2d_turning_points_graph_height_adjust() {
    if (!trace_buffers_ready()) return;
    set_strip_heights(graph_data_d5, graph_data_d5c_count, 0.05f, -0.05f);
}

void _3d_2d_gps_graph_data_transfer() {
    if (!trace_buffers_ready()) return;
    g_gps_strip.done(current_strip_key());
    graph_data_gps_count = 0;
    std::int64_t left = 0, right = 0;
    if (!window(left, right)) return;
    const std::int32_t* fix = graph_data.row(ch::gps_fix);
    const std::int32_t* fresh = graph_data.row(ch::gps_new_second);
    if (fix == nullptr || fresh == nullptr) return;
    size_for(graph_data_gps, (right - left + 1) * 4);
    size_for(graph_data_gps_c, (right - left + 1) * 8);
    std::size_t k = 0;
    for (std::int64_t i = left; i <= right; ++i, ++k) {
        const float x = trace_x(i, Left_extreme_value, Right_extreme_value);
        const std::size_t v = 2 * k;
        float* p = graph_data_gps.data() + v * 2;
        p[0] = x;
        p[1] = 0.0f;
        p[2] = x;
        if (fix[i] >= 2000) {
            const bool second = fresh[i] == 1;
            p[3] = second ? 1.1f : 1.0f;
            put_rgba(graph_data_gps_c, v, scheme_colour(32, 500.0f), kStripAlpha);
            put_rgba(graph_data_gps_c, v + 1, second ? scheme_colour(33, 255.0f) : std::array<float, 3>{}, kStripAlpha);
        } else {
            p[3] = 0.1f;
            put_rgba(graph_data_gps_c, v, scheme_colour(31, 255.0f), kStripAlpha);
            put_rgba(graph_data_gps_c, v + 1, scheme_colour(31, 255.0f), kStripAlpha);
        }
    }
    graph_data_gps_count = static_cast<std::int64_t>(k);
}

int crossing_marked_event_value(std::string_view text) {
    const auto v = parse_integer(text);
    if (!v) return 7;
    if (*v < 0) return 1;
    if (*v > 7) return 7;
    return static_cast<int>(*v);
}

void generate_horiz_line_acc_fill() {
    if (!refresh_allowed()) return;
    auto& c = horiz_white_line_controls;
    const std::int64_t n = held_points();
    const std::int64_t a = Left_extreme_value + std::min(values_slider_value, values2_slider_value);
    const std::int64_t b = Left_extreme_value + std::max(values_slider_value, values2_slider_value);
    // The fills and crossings run from the window's first point.
    const std::int64_t origin = std::max<std::int64_t>(0, Left_extreme_value);
    const std::int64_t first = std::max<std::int64_t>(origin, a);
    const std::int64_t last = std::min<std::int64_t>(n - 1, b);
    if (c.line1_on) {
        c.line1_area_above = c.line1_area_below = 0;
        c.line1_balanced = false;
        const LineResult r = fill_line(graph_data_d_horiz_line_fill, c.line1_channel, horiz_white_line1_f,
                                       c.line1_auto_balance, origin, first, last);
        if (r.drawn) {
            c.line1_area_above = r.areas.above;
            c.line1_area_below = r.areas.below;
            c.line1_balanced = balanced(area_ratio(r.areas)) && (r.areas.above != 0 || r.areas.below != 0);
            // Downward crossings of the line.
            const LineTrace t = line_trace(c.line1_channel);
            size_for(graph_data_d_horiz_line_crossover, (last - origin + 1) * 4);
            graph_data_d_horiz_line_crossover_bool.assign(static_cast<std::size_t>(last - origin + 1), 0);
            std::fill(graph_data_d_horiz_line_crossover.begin(),
                      graph_data_d_horiz_line_crossover.begin() + (first - origin + 1) * 4, 0.0f);
            for (std::int64_t i = first + 1; i <= last; ++i) {
                const bool down = t.at(i - 1) > r.level && t.at(i) < r.level;
                float* p = graph_data_d_horiz_line_crossover.data() + (i - origin) * 4;
                const float x = trace_x(i, Left_extreme_value, Right_extreme_value);
                p[0] = x;
                p[1] = down ? r.level + 0.1f : 0.0f;
                p[2] = x;
                p[3] = down ? r.level - 0.1f : 0.0f;
                graph_data_d_horiz_line_crossover_bool[static_cast<std::size_t>(i - origin)] = down ? 1 : 0;
            }
            // Crossings become Marked Events m + 2; other values but m are cleared.
            std::int32_t* me = graph_data.row(ch::marked_events);
            if (c.line1_marks_crossings && me != nullptr) {
                const int m = crossing_marked_event_value(marked_event_controls.bookmarks_me_value_tb);
                for (std::int64_t i = first; i <= last; ++i) {
                    if (graph_data_d_horiz_line_crossover_bool[static_cast<std::size_t>(i - origin)]) me[i] = m + 2;
                    else if (me[i] != m && me[i] != m + 2) me[i] = 0;
                }
                _3d_2d_marked_events_graph_data_transfer();
            }
        }
    }
    if (c.line2_on) {
        c.line2_area_above = c.line2_area_below = 0;
        c.line2_balanced = false;
        const LineResult r = fill_line(graph_data_d_horiz_line2_fill, c.line2_channel, horiz_white_line2_f,
                                       c.line2_auto_balance, origin, first, last);
        if (r.drawn) {
            c.line2_area_above = r.areas.above;
            c.line2_area_below = r.areas.below;
            c.line2_balanced = balanced(area_ratio(r.areas)) && (r.areas.above != 0 || r.areas.below != 0);
        }
    }
}

// ---- Group settings, enables and labels ----

float* trace_group_row(int group) {
    if (group < 0) return nullptr;
    if (group < kFixedTraceGroups) return _3d_2d_amp_offs_sliders[static_cast<std::size_t>(group)].data();
    const std::size_t at = static_cast<std::size_t>(group - kFixedTraceGroups) * kTraceGroupFields;
    if (at + kTraceGroupFields > _3d_2d_amp_offs_sliders_more_rows.size()) return nullptr;
    return _3d_2d_amp_offs_sliders_more_rows.data() + at;
}

float trace_group_value(int group, int column) {
    const float* row = trace_group_row(group);
    if (row == nullptr || column < 0 || column >= kTraceGroupFields) return 0.0f;
    return row[column];
}

void initialise_3d_2d_amp_offs_sliders() {
    const int bursts = std::max(0, num_burst_chans);
    g_median_traces_shown = false;
    // Rows are replaced, not appended: every load starts from the initial rows.
    _3d_2d_amp_offs_sliders_more_rows.assign(static_cast<std::size_t>(bursts + kDifferentialGroupRows) * kTraceGroupFields,
                                            0.0f);
    _3d_2d_amp_offs_sliders = initial_trace_group_rows();
    for (int k = 0; k < bursts; ++k) {
        float* r = trace_group_row(kFixedTraceGroups + k);
        const float head[] = {0.15f, 1, 0.143f, 3200, 0, 26, 100, 0};
        std::copy(std::begin(head), std::end(head), r);
        for (int c : {11, 12, 13, 18, 19, 20, 31}) r[c] = 1;
        r[28] = 2;
        r[30] = 10;
    }
    for (int j = 0; j < kDifferentialGroupRows; ++j) {
        float* r = trace_group_row(first_differential_group() + j);
        const float head[] = {1, 0.1f, 0.243f, 3200, 1, 1, 1000, 1};
        std::copy(std::begin(head), std::end(head), r);
        for (int c : {11, 18, 28, 30, 31}) r[c] = 1;
    }
}

void create_3d_2d_smoothing_channels_enables() {
    for (int g = 0; g < kFixedTraceGroups; ++g) set_trace_group_enabled(g, g <= 4 || g == kMarkedEventsTraceGroup);
}

bool trace_group_enabled(int group) {
    if (group < 0 || group >= static_cast<int>(_3d_2d_channels_enabled.size())) return false;
    const bool entry = _3d_2d_channels_enabled[static_cast<std::size_t>(group)];
    if (group != kMarkedEventsTraceGroup) return entry;
    const GivenCheck& box = marked_event_controls.exp_builder_marked_events_cb;
    return given_value(box.name(), entry ? 1 : 0) != 0;
}

void set_trace_group_enabled(int group, bool on) {
    if (group < 0 || group >= static_cast<int>(_3d_2d_channels_enabled.size())) return;
    _3d_2d_channels_enabled[static_cast<std::size_t>(group)] = on;
    if (group == kMarkedEventsTraceGroup) marked_event_controls.exp_builder_marked_events_cb = on;
}

std::string_view fixed_trace_group_label(int group) {
    if (group < 0 || group >= kFixedTraceGroups) return {};
    if (group == 22 && vecsum_force_power_cb_val) return "Power";
    return kFixedLabels[group];
}

void translate_3d_2d_chars_to_number_array(std::string_view label, int row, int) {
    if (row < 0 || row >= kTraceLabelRows) return;
    if (_3d_2d_smoothing_channels.size() < static_cast<std::size_t>(kTraceLabelRows * kTraceLabelRowInts))
        _3d_2d_smoothing_channels.resize(static_cast<std::size_t>(kTraceLabelRows * kTraceLabelRowInts), 0);
    const std::size_t n = std::min<std::size_t>(label.size(), kTraceLabelMaxGlyphs);
    std::int32_t* r = _3d_2d_smoothing_channels.data() + static_cast<std::size_t>(row) * kTraceLabelRowInts;
    r[0] = static_cast<std::int32_t>(n);
    for (std::size_t k = 0; k < n; ++k) r[k + 1] = form1_convert_ascii_to_font(static_cast<unsigned char>(label[k]));
}

std::string trace_group_label(int group) {
    if (group < 0 || group >= kTraceLabelRows ||
        _3d_2d_smoothing_channels.size() < static_cast<std::size_t>(kTraceLabelRows * kTraceLabelRowInts))
        return {};
    const std::int32_t* r = _3d_2d_smoothing_channels.data() + static_cast<std::size_t>(group) * kTraceLabelRowInts;
    std::string text;
    const int n = std::clamp(r[0], 0, kTraceLabelMaxGlyphs);
    for (int k = 0; k < n; ++k) {
        const std::int32_t g = r[k + 1];
        if (g >= kGlyphA && g < kGlyphA + 26) text += static_cast<char>('A' + g - kGlyphA);
        else if (g >= kGlyphDigit0 && g < kGlyphDigit0 + 10) text += static_cast<char>('0' + g - kGlyphDigit0);
        else if (g >= 36 && g < 62) text += static_cast<char>('a' + g - 36);
        else text += static_cast<char>(reverse_form1_convert_ascii_to_font(g));
    }
    return text;
}

int first_differential_group() { return kFixedTraceGroups + std::max(0, num_burst_chans); }

int differential_trace_slot(int j) { return kTraceFixedSlots + std::max(0, num_burst_chans) + j; }

void create_3d_2d_smoothing_channels_diffs() {
    const std::vector<std::string> items = differentials.selection.view_texts();
    const int count = std::min<int>(static_cast<int>(items.size()), kDifferentialGroupRows);
    const int first = first_differential_group();
    for (int j = 0; j < count; ++j) translate_3d_2d_chars_to_number_array(items[static_cast<std::size_t>(j)], first + j);
    // Entries processed since the last rebuild start shown.
    for (int j = std::max(0, _3d_2d_diffs_count); j < count; ++j)
        if (first + j < static_cast<int>(_3d_2d_channels_enabled.size()))
            _3d_2d_channels_enabled[static_cast<std::size_t>(first + j)] = true;
    _3d_2d_diffs_count = count;
    if (trace_buffers_ready()) {
        for (int j = 0; j < kDifferentialGroupRows; ++j) {
            TraceSlot& t = trace_slots[static_cast<std::size_t>(differential_trace_slot(j))];
            t.state = TraceSlot::State::stale;
            mark_trace_slot_written(differential_trace_slot(j));
        }
    }
    rebuild_overlay_select_list(trace_sources.burst_names, std::span<const std::string>(items.data(), static_cast<std::size_t>(count)));
}

DifferentialTraceStyle differential_trace_style(int j) {
    DifferentialTraceStyle style;
    const auto amplitude = arena_span<std::int32_t>(channels_arrays::differential_channels_array_amplitude_slider);
    const auto colours = arena_span<std::int32_t>(channels_arrays::differential_channels_array_channels_colours);
    const auto at = static_cast<std::size_t>(std::max(0, j));
    if (at < amplitude.size()) style.amplitude = static_cast<float>(amplitude[at]);
    if (3 * at + 2 < colours.size()) {
        style.red = static_cast<float>(colours[3 * at]) / 255.0f;
        style.green = static_cast<float>(colours[3 * at + 1]) / 255.0f;
        style.blue = static_cast<float>(colours[3 * at + 2]) / 255.0f;
    }
    return style;
}

void create_3d_2d_smoothing_channels() {
    for (int g = 0; g < kFixedTraceGroups; ++g) translate_3d_2d_chars_to_number_array(fixed_trace_group_label(g), g);
    for (int k = 0; k < std::max(0, num_burst_chans); ++k) {
        const std::string name = static_cast<std::size_t>(k) < trace_sources.burst_names.size()
                                     ? trace_sources.burst_names[static_cast<std::size_t>(k)]
                                     : std::string();
        translate_3d_2d_chars_to_number_array("User Ch " + name, kFixedTraceGroups + k);
    }
    _3d_2d_diffs_count = 0;  // a load starts its differential groups afresh, every one enabled
    create_3d_2d_smoothing_channels_diffs();
    const int first = first_differential_group();
    which_3d_2d_graphs_controls_total = first;
    for (int g = first; g < first + 500 && g < static_cast<int>(_3d_2d_channels_enabled.size()); ++g)
        _3d_2d_channels_enabled[static_cast<std::size_t>(g)] = true;
    create_3d_2d_smoothing_channels_enables();
}

void relabel_fixed_trace_groups() {
    for (int g = 0; g < kFixedTraceGroups; ++g) translate_3d_2d_chars_to_number_array(fixed_trace_group_label(g), g);
    create_2d_in_3d_channel_labels();
}

namespace {

struct TraceStaleness {
    StaleRange marked_events;
    std::array<bool, static_cast<std::size_t>(ChannelGroup::gps) + 1> groups{};  // by ChannelGroup
};
TraceStaleness g_stale;

}  // namespace

std::vector<Notifications::Subscription> subscribe_trace_buffers(Notifications& n) {
    std::vector<Notifications::Subscription> subs;
    subs.push_back(n.subscribe(Notice::marked_events_changed,
                               [](const Announcement& a) { g_stale.marked_events.mark(a); }));
    subs.push_back(n.subscribe(Notice::group_channels_changed, [](const Announcement& a) {
        if (a.group >= 0 && a.group < static_cast<int>(g_stale.groups.size()))
            g_stale.groups[static_cast<std::size_t>(a.group)] = true;
    }));
    subs.push_back(n.subscribe(Notice::trace_group_shown, [](const Announcement& a) {
        if (a.group >= 0 && a.group < static_cast<int>(_3d_2d_channels_enabled.size()))
            set_trace_group_enabled(a.group, true);
    }));
    return subs;
}

bool trace_buffers_stale() {
    return g_stale.marked_events.stale() ||
           std::any_of(g_stale.groups.begin(), g_stale.groups.end(), [](bool b) { return b; });
}

void refresh_stale_trace_buffers() {
    const StaleRange me = g_stale.marked_events;
    if (g_stale.marked_events.take()) {
        const bool meets_window = me.whole() || (me.last() >= Left_extreme_value && me.first() <= Right_extreme_value);
        if (meets_window) {
            _3d_2d_marked_events_graph_data_transfer();
            _3d_2d_temp_marked_events_graph_data_transfer();  // the parallel coordinates' temporary marks
        }
    }
    const auto take = [](ChannelGroup g) {
        bool& b = g_stale.groups[static_cast<std::size_t>(g)];
        const bool was = b;
        b = false;
        return was;
    };
    if (take(ChannelGroup::acc)) {
        transfer_graph_data_to_double_acc();
        transfer_graph_data_to_double_acc_sm();
        transfer_graph_data_to_double_vedba_sm();
        transfer_graph_data_to_double_vesba_sm();
        transfer_graph_data_to_double_odba_sm();
        transfer_graph_data_to_double_vesbap_sm();
    }
    if (take(ChannelGroup::mag)) {
        transfer_graph_data_to_double_mag();
        transfer_graph_data_to_double_mag_sm();
    }
    if (take(ChannelGroup::orientation)) {
        transfer_graph_data_to_double_pitch();
        transfer_graph_data_to_double_roll();
        transfer_graph_data_to_double_heading();
    }
    if (take(ChannelGroup::analogue)) transfer_graph_data_to_double_analogue_sm();
    if (take(ChannelGroup::bitwise)) transfer_graph_data_to_double_bitwise();
    if (take(ChannelGroup::pressure)) {
        mark_stale({13, 56});  // pressure itself (a subtracted constant) and the second sensor
        transfer_graph_data_to_double_pressure_sm();
    }
    if (take(ChannelGroup::variance)) transfer_graph_data_to_double_variance_sm();
    if (take(ChannelGroup::differentials)) create_3d_2d_smoothing_channels_diffs();
    if (take(ChannelGroup::turning_points)) transfer_graph_data_to_double_turning_points();
    if (take(ChannelGroup::ppam)) mark_stale({54, 55});  // PPAM and its smoothing
    if (take(ChannelGroup::gps)) _3d_2d_gps_graph_data_transfer();
}

}  // namespace zark
