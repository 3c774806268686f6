// The 3D feed `pass_data`: float triplets of acceleration and magnetometer
// vectors that several 3D types draw directly, in nine blocks of one triplet
// per data point (block b, point i at (b × points + i) × 3), and the range
// table of the distance selection that scales block 5.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/channel_matrix.h"
#include "core/per_load_arrays.h"
#include "vis/state.h"

namespace zark {

inline constexpr int kPassDataBlocks = 9;
inline constexpr int kDistanceSelections = 10;

struct PassDataInputs {
    ChannelMatrix* data = nullptr;
    std::int64_t points = 0;                 // `target_events`
    std::int32_t magxoff = 0, magyoff = 0, magzoff = 0;
    std::int32_t magspdxoff = 0, magspdyoff = 0, magspdzoff = 0;
    std::span<float> pass_data;              // 27 × points floats
    std::span<double> maxminarray;           // (min, max) per distance selection, 20 doubles
    std::int32_t distance_selection = 0;     // `opengl_distance_selection_val`, 0 = none
    bool distance_invert = false;            // `opengl_distance_selection_range_button_invert_val`
    double second_sphere_radius = 1.0;
    // `pass_data` may hold values of a previous load: the transfers also
    // write 0 wherever they would leave a value as it is (points past the
    // matrix, the floats past the nine blocks, the whole array when the
    // blocks do not fit), which is what a cleared array holds there.
    bool clear_unwritten = false;
};

// Channel and divisor of each distance selection (`radius_range_channels`,
// `radius_range_div`); selection 0 has none (channel −1).
struct DistanceSource {
    int channel;
    double divisor;
};
const std::array<DistanceSource, kDistanceSelections>& radius_range_table();

// Blocks 0 and 2 (and, with `clear_unwritten`, 0 past the nine blocks, or
// in the whole array when the blocks cannot be written); returns the
// acceleration in g at data point `white_line`.
std::array<float, 3> transfer_acc_data_to_pass_data(const PassDataInputs& in, std::int64_t white_line);
// That acceleration alone ({0, 0, 0} where the blocks cannot be written).
std::array<float, 3> acceleration_at_white_line(const PassDataInputs& in, std::int64_t white_line);
// Blocks 1, 3, 4, 7 and 8, then opengl_pressure_range_calculate.
void transfer_mag_data_to_pass_data(const PassDataInputs& in);
// Blocks 6 and 5: the unit vector of the smoothed acceleration, and the same
// scaled by the distance selection (0 at points whose channel 88 is 0).
void opengl_pressure_range_calculate(const PassDataInputs& in);
// Channel 88: magnitude of channels 14-16 in g, times 4096.
void normalise_acc_data(ChannelMatrix& data, std::int64_t points);
// The (min, max) pair of every distance selection over the split.
void calculate_min_max_pressure(const PassDataInputs& in);

// The transfers over the loaded split, asked for: each marks its blocks of
// the feed out of date, to be written from the rows and the view's settings
// at the next pass_data_feed(). They set at once `wlvector_data` (the
// acceleration at the white line), `wlcolour`, `opengl_size_val` = 0 and
// `redraw_screen`.
void transfer_acc_data_to_pass_data();
void transfer_mag_data_to_pass_data();
// The inputs of the transfers over the loaded split: the matrix, the split's
// points, the offsets and the view's settings as they stand, and the load's
// feed and range table.
PassDataInputs pass_data_inputs_of_load();
// The feed of the loaded split, its out-of-date blocks written first. Every
// reader of the feed reads it here, never from the arena directly.
std::span<const float> pass_data_feed();
void normalise_acc_data();
void calculate_min_max_pressure();

// The load's arena handed out `pass_data` (as a previous load may have left
// it): the first acceleration and magnetometer transfers written after it
// write every element of the array (`clear_unwritten`), and none asked for
// before it is still owed. Its start contents.
void pass_data_allocated(PerLoadArena& arena, const ArraySpec& spec);
// Whether the steps of the load about to be allocated run both transfers:
// every load runs them from the acceleration and magnetometer recomputation
// (recalc_vedba), except that an own raw recording may turn out undersampled,
// whose load runs no magnetometer transfer.
bool pass_data_rewritten_at_load();

}  // namespace zark
