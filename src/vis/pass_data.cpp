#include "vis/pass_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "channels/dynamic_acceleration_lanes.h"
#include "core/streamed_stores.h"
#include "core/per_load_arrays.h"
#include "core/channel_catalogue.h"
#include "core/fixed_point.h"
#include "core/fresh_pages.h"
#include "core/point_blocks.h"
#include "core/state.h"
#include "import/state.h"
#include "orientation/state.h"
#include "vis/state.h"
#include "vis/per_load_arrays.h"

namespace zark {

namespace {

// One block of triplets: three channels and the offsets taken off them.
struct BlockSource {
    int block;
    int first;  // channel of x; y and z follow
    std::array<std::int32_t, 3> offsets;
};

// Copies `count` floats to `to` past the caches: the blocks are written once
// here and read much later, so keeping them would only push other rows out,
// and a streamed store need not read the line it writes first.
//
// Where the pages are fresh (`fresh_pages`: the first load), the first value
// of every page of the range is first written by a plain store: the first
// write to a fresh page faults, and taken by a plain store the fault costs
// far less than in the middle of streamed stores. Pages already mapped are
// only streamed to.
void stream_floats(float* to, const float* from, std::int64_t count, bool fresh_pages) {
#if defined(__SSE2__)
    if (fresh_pages) {
        constexpr std::uintptr_t kPage = 4096;
        const auto start = reinterpret_cast<std::uintptr_t>(to);
        const std::uintptr_t end = start + static_cast<std::uintptr_t>(count) * sizeof(float);
        for (std::uintptr_t at = start; at < end; at = (at / kPage + 1) * kPage) {
            const auto k = static_cast<std::int64_t>((at - start) / sizeof(float));
            *static_cast<volatile float*>(to + k) = from[k];
        }
    }
#else
    (void)fresh_pages;
#endif
    stream_copy(to, from, static_cast<std::size_t>(count));
}

// Writes blocks of triplets, (channel - offset) / divisor, all blocks of a
// stretch of points on one thread. Dividing by a power of two is the same as
// multiplying by its reciprocal (both round the same exact quotient), which is
// what the loop does for such a divisor.
void write_blocks(const PassDataInputs& in, std::initializer_list<BlockSource> blocks, double divisor) {
    const std::int64_t n = std::min(in.points, in.data->points());
    if (n <= 0 || in.pass_data.size() < static_cast<std::size_t>(kPassDataBlocks * 3 * in.points)) return;
    int exponent = 0;
    const bool power_of_two = std::isfinite(divisor) && divisor > 0 && std::frexp(divisor, &exponent) == 0.5 &&
                              exponent > -1000 && exponent < 1000;
    const double reciprocal = 1.0 / divisor;
    struct Rows {
        const std::int32_t* r[3];
        double off[3];
        float* out;
    };
    std::vector<Rows> rows;
    for (const BlockSource& s : blocks) {
        Rows r{};
        for (int a = 0; a < 3; ++a) {
            r.r[a] = std::as_const(*in.data).row(s.first + a);
            r.off[a] = s.offsets[static_cast<std::size_t>(a)];
        }
        r.out = in.pass_data.data() + static_cast<std::size_t>(s.block) * static_cast<std::size_t>(in.points) * 3;
        rows.push_back(r);
    }
    for_point_pieces(0, n, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
        constexpr std::int64_t kRun = 1024;
        float run[3 * kRun];
        for (const Rows& r : rows) {
            const bool fresh = !page_mapped(r.out + 3 * b);
            for (std::int64_t s = b; s < e; s += kRun) {
                const std::int64_t m = std::min(kRun, e - s);
                const std::int32_t* x = r.r[0] + s;
                const std::int32_t* y = r.r[1] + s;
                const std::int32_t* z = r.r[2] + s;
                // In double: a reading minus an offset at the ends of the 32-bit range overflows int.
                if (power_of_two) {
                    for (std::int64_t i = 0; i < m; ++i) {
                        run[3 * i] = static_cast<float>((static_cast<double>(x[i]) - r.off[0]) * reciprocal);
                        run[3 * i + 1] = static_cast<float>((static_cast<double>(y[i]) - r.off[1]) * reciprocal);
                        run[3 * i + 2] = static_cast<float>((static_cast<double>(z[i]) - r.off[2]) * reciprocal);
                    }
                } else {
                    for (std::int64_t i = 0; i < m; ++i) {
                        run[3 * i] = static_cast<float>((static_cast<double>(x[i]) - r.off[0]) / divisor);
                        run[3 * i + 1] = static_cast<float>((static_cast<double>(y[i]) - r.off[1]) / divisor);
                        run[3 * i + 2] = static_cast<float>((static_cast<double>(z[i]) - r.off[2]) / divisor);
                    }
                }
                stream_floats(r.out + 3 * s, run, 3 * m, fresh);
            }
        }
        finish_streaming();
    });
}

bool usable(const PassDataInputs& in) {
    return in.data != nullptr && !in.data->empty() &&
           in.pass_data.size() >= static_cast<std::size_t>(kPassDataBlocks * 3 * std::max<std::int64_t>(in.points, 0));
}

// With `clear_unwritten`: 0 in the triplets of `blocks` past the points the
// matrix holds (none when it holds them all).
void clear_points_past_matrix(const PassDataInputs& in, std::initializer_list<int> blocks) {
    if (!in.clear_unwritten) return;
    const std::int64_t n = std::max<std::int64_t>(0, std::min(in.points, in.data->points()));
    for (const int block : blocks) {
        float* first = in.pass_data.data() + static_cast<std::size_t>(block) * static_cast<std::size_t>(in.points) * 3;
        std::fill(first + 3 * n, first + 3 * in.points, 0.0f);
    }
}

}  // namespace

const std::array<DistanceSource, kDistanceSelections>& radius_range_table() {
    static const std::array<DistanceSource, kDistanceSelections> table = {{
        {-1, 1.0},
        {ch::pressure, 100000.0},
        {ch::pressure_smoothed, 100000.0},
        {ch::temperature, 100.0},
        {89, 1.0},
        {ch::vedba, 4096.0},
        {ch::vesba, 4096.0},
        {ch::odba, 4096.0},
        {ch::vesba_plus, 4096.0},
        {ch::marked_events, 1.0},
    }};
    return table;
}

std::array<float, 3> transfer_acc_data_to_pass_data(const PassDataInputs& in, std::int64_t white_line) {
    if (!usable(in)) {
        if (in.clear_unwritten) std::fill(in.pass_data.begin(), in.pass_data.end(), 0.0f);
        return {0, 0, 0};
    }
    write_blocks(in, {{0, ch::acc_x, {0, 0, 0}}, {2, ch::acc_smoothed_x, {0, 0, 0}}}, 4096.0);
    clear_points_past_matrix(in, {0, 2});
    if (in.clear_unwritten) {
        // Past the nine blocks: floats of a split longer than this one.
        const std::size_t blocks_end = static_cast<std::size_t>(kPassDataBlocks * 3 * std::max<std::int64_t>(in.points, 0));
        std::fill(in.pass_data.begin() + static_cast<std::ptrdiff_t>(blocks_end), in.pass_data.end(), 0.0f);
    }
    return acceleration_at_white_line(in, white_line);
}

std::array<float, 3> acceleration_at_white_line(const PassDataInputs& in, std::int64_t white_line) {
    if (!usable(in)) return {0, 0, 0};
    return {static_cast<float>(in.data->at(ch::acc_x, white_line) / 4096.0),
            static_cast<float>(in.data->at(ch::acc_y, white_line) / 4096.0),
            static_cast<float>(in.data->at(ch::acc_z, white_line) / 4096.0)};
}

void transfer_mag_data_to_pass_data(const PassDataInputs& in) {
    if (!usable(in)) {
        if (in.clear_unwritten) std::fill(in.pass_data.begin(), in.pass_data.end(), 0.0f);
        return;
    }
    const std::array<std::int32_t, 3> off{in.magxoff, in.magyoff, in.magzoff};
    write_blocks(in,
                 {{1, ch::mag_x, off},
                  {3, ch::mag_median_x, off},
                  {4, ch::mag_normalised_x, {0, 0, 0}},
                  {7, ch::mag_smoothed_x, {0, 0, 0}},
                  {8, 120, {in.magspdxoff, in.magspdyoff, in.magspdzoff}}},
                 4096.0);
    clear_points_past_matrix(in, {1, 3, 4, 7, 8});
    opengl_pressure_range_calculate(in);
}

void opengl_pressure_range_calculate(const PassDataInputs& in) {
    if (!usable(in)) return;
    clear_points_past_matrix(in, {5, 6});
    const std::int64_t n = std::min(in.points, in.data->points());
    float* block5 = in.pass_data.data() + static_cast<std::size_t>(5 * 3 * in.points);
    float* block6 = in.pass_data.data() + static_cast<std::size_t>(6 * 3 * in.points);
    const std::int32_t* sx = std::as_const(*in.data).row(ch::acc_smoothed_x);
    const std::int32_t* sy = std::as_const(*in.data).row(ch::acc_smoothed_y);
    const std::int32_t* sz = std::as_const(*in.data).row(ch::acc_smoothed_z);
    const std::int32_t* norm = std::as_const(*in.data).row(ch::acc_normalised);
    const int s = in.distance_selection;
    const bool scaled_distance = s > 0 && s < kDistanceSelections;
    double lo = 0, hi = 0;
    if (scaled_distance && in.maxminarray.size() >= static_cast<std::size_t>(2 * s + 2)) {
        lo = in.maxminarray[2 * s];
        hi = in.maxminarray[2 * s + 1];
    }
    const DistanceSource src = radius_range_table()[static_cast<std::size_t>(std::clamp(s, 0, kDistanceSelections - 1))];
    // The distance channel's row (none reads as 0).
    const std::int32_t* distance = scaled_distance ? std::as_const(*in.data).row(src.channel) : nullptr;
    const double radius = in.second_sphere_radius;
    const bool invert = in.distance_invert;
    // Points whose channel 88 is 0 have no direction: their triplets read 0,
    // whatever a previous transfer left there.
    for_point_pieces(0, n, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
        constexpr std::int64_t kRun = 1024;
        float unit[3 * kRun], scaled[3 * kRun];
        double factor[kRun];
        const bool fresh6 = !page_mapped(block6 + 3 * b), fresh5 = !page_mapped(block5 + 3 * b);
        for (std::int64_t s = b; s < e; s += kRun) {
            const std::int64_t m = std::min(kRun, e - s);
            for (std::int64_t j = 0; j < m; ++j) {
                const std::int64_t i = s + j;
                if (norm[i] == 0) {
                    for (int a = 0; a < 3; ++a) unit[3 * j + a] = 0.0f;
                    factor[j] = 0.0;
                    continue;
                }
                const double len = norm[i];
                const float u[3] = {static_cast<float>(sx[i] / len), static_cast<float>(sy[i] / len),
                                    static_cast<float>(sz[i] / len)};
                double k = 1.0;
                if (scaled_distance) {
                    const double value = (distance ? distance[i] : 0) / src.divisor;
                    double f = 0.0;
                    if (hi != lo) f = invert ? (hi - value) / (hi - lo) : (value - lo) / (hi - lo);
                    k = (1.0 + f) * radius;
                }
                for (int a = 0; a < 3; ++a) unit[3 * j + a] = u[a];
                factor[j] = k;
            }
            // The scaled triplet from the unit one as stored, in a loop of
            // its own: folded into the loop above, the vectoriser of some
            // compilers at -O3 multiplies the quotient before its rounding
            // to float, and the values then depend on the optimisation level.
            for (std::int64_t t = 0; t < 3 * m; ++t)
                scaled[t] = static_cast<float>(static_cast<double>(unit[t]) * factor[t / 3]);
            stream_floats(block6 + 3 * s, unit, 3 * m, fresh6);
            stream_floats(block5 + 3 * s, scaled, 3 * m, fresh5);
        }
        finish_streaming();
    });
}

void normalise_acc_data(ChannelMatrix& data, std::int64_t points) {
    const std::int64_t n = std::min(points, data.points());
    // Every value of [0, n) is written below: a row cleared since its last
    // use is zeroed past n only.
    std::int32_t* out = data.row_for_overwrite(ch::acc_normalised, n);
    const std::int32_t* x = data.row(ch::acc_smoothed_x);
    const std::int32_t* y = data.row(ch::acc_smoothed_y);
    const std::int32_t* z = data.row(ch::acc_smoothed_z);
    if (out == nullptr) return;
    // sqrt(gx^2 + gy^2 + gz^2) x 4096 with g = value / 4096, as a channel value.
    for_point_blocks(0, n, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
        magnitude_points(e - b, x + b, y + b, z + b, out + b);
    });
}

void calculate_min_max_pressure(const PassDataInputs& in) {
    if (in.data == nullptr || in.maxminarray.size() < 2 * kDistanceSelections) return;
    const std::int64_t n = std::min(in.points, in.data->points());
    const auto& table = radius_range_table();
    for (int s = 0; s < kDistanceSelections; ++s) {
        double lo = 0, hi = 0;
        if (s == 4) {
            hi = static_cast<double>(n);
        } else if (table[static_cast<std::size_t>(s)].channel >= 0 && n > 0) {
            const std::int32_t* row = std::as_const(*in.data).row(table[static_cast<std::size_t>(s)].channel);
            const auto [mn, mx] = std::minmax_element(row, row + n);
            lo = *mn / table[static_cast<std::size_t>(s)].divisor;
            hi = *mx / table[static_cast<std::size_t>(s)].divisor;
        }
        in.maxminarray[2 * s] = lo;
        in.maxminarray[2 * s + 1] = hi;
    }
}

// ---------------------------------------------------------------- over the load

namespace {

template <class T> std::span<T> load_array(const ArraySpec& id) {
    PerLoadArena& arena = per_load_arena();
    if (!arena.ready() || !arena.exists(id)) return {};
    return arena.get<T>(id);
}

// The feed is worked out when it is read, not where a transfer is asked
// for: a transfer asked for marks its blocks out of date, and the next read
// of the feed (pass_data_feed) writes them from the rows and settings as they
// stand then. A load asks for both transfers, and only a drawing of the feed
// reads it, so a load whose visualisations do not draw it writes none of it.
struct Transfer {
    bool due = false;     // asked for since the feed was last read
    bool clears = false;  // the first since the arena handed the array out
};
Transfer acc_transfer, mag_transfer;


// The inputs of a transfer that is due, which it then no longer is.
PassDataInputs take_due(Transfer& t) {
    PassDataInputs in = pass_data_inputs_of_load();
    in.clear_unwritten = std::exchange(t.clears, false);
    t.due = false;
    return in;
}

}  // namespace

PassDataInputs pass_data_inputs_of_load() {
    PassDataInputs in;
    in.data = &graph_data;
    in.points = std::min<std::int64_t>(target_events, graph_data.points());
    in.magxoff = magxoff;
    in.magyoff = magyoff;
    in.magzoff = magzoff;
    in.magspdxoff = magspdxoff;
    in.magspdyoff = magspdyoff;
    in.magspdzoff = magspdzoff;
    in.pass_data = load_array<float>(vis_arrays::pass_data);
    in.maxminarray = load_array<double>(vis_arrays::maxminarray);
    in.distance_selection = opengl_distance_selection_val;
    in.distance_invert = opengl_distance_selection_range_button_invert_val;
    in.second_sphere_radius = second_sphere_radius;
    return in;
}

void pass_data_allocated(PerLoadArena&, const ArraySpec&) {
    // Transfers asked for over the previous load's array are not owed to this one.
    acc_transfer = {false, true};
    mag_transfer = {false, true};
}

bool pass_data_rewritten_at_load() { return raw == 0 && undersampled_raw == 0; }

void transfer_acc_data_to_pass_data() {
    acc_transfer.due = true;
    const std::int64_t line = Left_extreme_value + std::min(values_slider_value, values2_slider_value);
    const std::array<float, 3> g = acceleration_at_white_line(pass_data_inputs_of_load(), line);
    const std::span<double> vec = load_array<double>(vis_arrays::wlvector_data);
    if (vec.size() >= 6) {
        vec[0] = vec[1] = vec[2] = 0.0;
        vec[3] = g[0];
        vec[4] = g[1];
        vec[5] = g[2];
    }
    const std::span<double> colour = load_array<double>(vis_arrays::wlcolour);
    std::fill(colour.begin(), colour.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(colour.size(), 16)), 1.0);
    opengl_size_val = 0;
    redraw_screen = true;
}

void transfer_mag_data_to_pass_data() {
    mag_transfer.due = true;
    opengl_size_val = 0;
    redraw_screen = true;
}

std::span<const float> pass_data_feed() {
    // The two transfers write blocks of their own (and, clearing, the floats
    // past the blocks: the acceleration's), so their order does not matter.
    if (acc_transfer.due) transfer_acc_data_to_pass_data(take_due(acc_transfer), 0);
    if (mag_transfer.due) transfer_mag_data_to_pass_data(take_due(mag_transfer));
    return load_array<float>(vis_arrays::pass_data);
}

void normalise_acc_data() { normalise_acc_data(graph_data, target_events); }

void calculate_min_max_pressure() {
    // The load's copy of the distance-selection table.
    const std::span<std::int32_t> channels = load_array<std::int32_t>(vis_arrays::radius_range_channels);
    const std::span<std::int32_t> divisors = load_array<std::int32_t>(vis_arrays::radius_range_div);
    for (std::size_t s = 0; s < radius_range_table().size(); ++s) {
        if (s < channels.size()) channels[s] = std::max(radius_range_table()[s].channel, 0);
        if (s < divisors.size()) divisors[s] = static_cast<std::int32_t>(radius_range_table()[s].divisor);
    }
    calculate_min_max_pressure(pass_data_inputs_of_load());
}

}  // namespace zark
