#include "channels/ppam_variance.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>


#include "channels/dynamic_acceleration.h"
#include "channels/dynamic_acceleration_lanes.h"
#include "channels/activity_inputs.h"
#include "channels/differentials.h"
#include "channels/later_steps.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/channel_pairs.h"
#include "core/control_store.h"
#include "core/fresh_pages.h"
#include "core/fixed_point.h"
#include "core/notifications.h"
#include "core/point_blocks.h"
#include "core/smoothing.h"
#include "core/split_points.h"
#include "core/state.h"
#include "core/text_number.h"
#include "orientation/state.h"

namespace zark {
namespace {


void smooth_into(int source, int destination, int width, int passes) {
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return;
    ensure_smoothing_scratch();
    // The smoothing writes every point of the destination.
    channel_smooth_int(std::as_const(graph_data).row(source), 0, n, passes, width,
                       graph_data.row_for_overwrite(destination, n), graph_data_temp_for_smoothing.data(), n);
}

// A number box: its value, or 0 when it is not a number; the box shows the value used.
double read_number_box(std::string_view name, std::string_view start) {
    const auto v = parse_number(given_text(name, start));
    const double x = v && std::isfinite(*v) ? *v : 0.0;
    if (!v) set_given_text(name, "0");
    return x;
}

}  // namespace

std::span<const ActivityInput> ppam_inputs() { return kPpamInputs; }
std::span<const ActivityInput> variance_inputs() { return kVarianceInputs; }

namespace {

// Where an input's values come from: a vector length of three rows (less
// offsets), one row, or a differential row in its physical unit; each over
// the input's divisor and negated when asked.
class InputReader {
public:
    static InputReader activity(const ActivityInput& in, bool negate) {
        InputReader r;
        r.sign_ = negate ? -1.0 : 1.0;
        r.divisor_ = in.divisor;
        const ChannelMatrix& m = graph_data;
        if (in.code >= 200 && in.code <= 203) {
            static constexpr std::array<int, 4> kFirst{ch::acc_x, ch::acc_smoothed_x, ch::mag_x, ch::mag_smoothed_x};
            const int first = kFirst[static_cast<std::size_t>(in.code - 200)];
            // The working magnetometer holds the hard-iron offsets: its length is taken without them.
            if (in.code == 202) r.off_ = {double(magxoff), double(magyoff), double(magzoff)};
            for (int k = 0; k < 3; ++k) r.rows_[k] = m.row(r.channels_[k] = first + k);
            r.kind_ = r.rows_[0] && r.rows_[1] && r.rows_[2] ? Kind::length : Kind::zeros;
        } else {
            r.rows_[0] = m.row(r.channels_[0] = in.code);
            r.kind_ = r.rows_[0] ? Kind::row : Kind::zeros;
        }
        return r;
    }
    static InputReader differential(int row, bool negate) {
        InputReader r;
        r.sign_ = negate ? -1.0 : 1.0;
        r.floats_ = row < differentials.selection.processed ? differentials.row(row) : std::span<const float>{};
        r.kind_ = Kind::floats;
        return r;
    }

    // Whether every value read comes from rows of the matrix (or is 0), so
    // the rows' write generations and the offsets tell whether they changed.
    bool from_matrix() const { return kind_ != Kind::floats; }
    // The matrix rows read (-1 for none).
    const std::array<int, 3>& channels() const { return channels_; }
    const std::array<double, 3>& offsets() const { return off_; }

    // Whether a value is read from `row`.
    bool reads(const std::int32_t* row) const {
        return row != nullptr && (kind_ == Kind::length || kind_ == Kind::row) &&
               (rows_[0] == row || rows_[1] == row || rows_[2] == row);
    }

    // x[i - from] for every point i of [from, to).
    void read(std::int64_t from, std::int64_t to, double* x) const {
        const double zero = sign_ * 0.0;
        switch (kind_) {
            case Kind::zeros: std::fill(x, x + (to - from), zero); break;
            case Kind::length:
                for (std::int64_t i = from + length_pairs(from, to, x); i < to; ++i) {
                    const double a = rows_[0][i] - off_[0], b = rows_[1][i] - off_[1], c = rows_[2][i] - off_[2];
                    x[i - from] = sign_ * (std::sqrt(a * a + b * b + c * c) / divisor_);
                }
                break;
            case Kind::row: scaled_row(to - from, rows_[0] + from, sign_, divisor_, x); break;
            case Kind::floats: {
                // 0 past the row's end.
                const std::int64_t held = static_cast<std::int64_t>(floats_.size());
                for (std::int64_t i = from; i < to; ++i)
                    x[i - from] = i < held ? sign_ * floats_[static_cast<std::size_t>(i)] : zero;
                break;
            }
        }
    }

private:
    // The vector lengths of the points [from, to) two at a time in vector
    // registers, with the same double operations in the same order as one
    // point at a time, into x[i - from]; returns how many points it read (an
    // odd one at the end is left).
    std::int64_t length_pairs(std::int64_t from, std::int64_t to, double* x) const {
        std::int64_t i = from;
#if defined(__SSE2__)
        const __m128d off[3] = {_mm_set1_pd(off_[0]), _mm_set1_pd(off_[1]), _mm_set1_pd(off_[2])};
        const __m128d divisor = _mm_set1_pd(divisor_), sign = _mm_set1_pd(sign_);
        for (; i + 2 <= to; i += 2) {
            const __m128d a = _mm_sub_pd(pair_of(rows_[0], i), off[0]);
            const __m128d b = _mm_sub_pd(pair_of(rows_[1], i), off[1]);
            const __m128d c = _mm_sub_pd(pair_of(rows_[2], i), off[2]);
            const __m128d squares = _mm_add_pd(_mm_add_pd(_mm_mul_pd(a, a), _mm_mul_pd(b, b)), _mm_mul_pd(c, c));
            _mm_storeu_pd(x + (i - from), _mm_mul_pd(sign, _mm_div_pd(_mm_sqrt_pd(squares), divisor)));
        }
#else
        (void)to, (void)x;
#endif
        return i - from;
    }

    enum class Kind { zeros, length, row, floats };
    Kind kind_ = Kind::zeros;
    const std::int32_t* rows_[3] = {nullptr, nullptr, nullptr};
    std::array<int, 3> channels_{-1, -1, -1};
    std::array<double, 3> off_{0, 0, 0};
    std::span<const float> floats_;
    double divisor_ = 1, sign_ = 1;
};

// The input's value at every point of [0, n) of x.
void read_input(const InputReader& input, std::int64_t n, double* x) {
    for_point_blocks(0, n, kPointsPerThread, [&](std::int64_t from, std::int64_t to) { input.read(from, to, x + from); });
}

// Working room for an input row, kept from one computation to the next: a
// fresh row of a million doubles would cost its pages again every time.
double* input_scratch(std::int64_t n) {
    static std::vector<double> scratch;
    if (scratch.size() < static_cast<std::size_t>(n)) scratch.resize(static_cast<std::size_t>(n));
    return scratch.data();
}

}  // namespace

std::vector<double> activity_input_values(const ActivityInput& in, std::int64_t n) {
    std::vector<double> x(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)), 0.0);
    if (n > 0) read_input(InputReader::activity(in, false), n, x.data());
    return x;
}

void ppam_channel(const std::int32_t* vedba_smoothed, const double* x, std::int64_t n, const PpamSettings& s,
                  std::int32_t* dest) {
    for_point_blocks(0, n, kPointsPerThread, [&](std::int64_t from, std::int64_t to) {
        ppam_points(to - from, vedba_smoothed + from, x + from, s, dest + from);
    });
}

namespace {

constexpr std::int64_t kVarianceBlock = 1 << 16;

// Working rows the variance's blocks read their input into, lent to each
// chunk of blocks; kVarianceBlock + 2 x (width / 2) values hold a block's.
LentRows<double> lent_variance_rooms;  // outlives any work that makes its rows ready
LentRows<double>& variance_rooms() { return lent_variance_rooms; }
std::size_t variance_room_length(int width) {
    return static_cast<std::size_t>(kVarianceBlock + std::max(width, 2) / 2 * 2);
}

// The running variance into dest with the values of x over [from, to) given
// by values(from, to, room): a pointer to x[from] ... x[to - 1], good for the
// block being computed; `room` is a row of variance_room_length(width) values
// lent to the chunk of blocks for it when `with_room`, null otherwise.
template <typename Values>
void variance_blocks(std::int64_t n, int width, std::int32_t* dest, bool with_room, Values&& values) {
    if (n <= 0) return;
    const std::int64_t half = std::max(width, 2) / 2, count = 2 * half;
    const std::int64_t first = half, last = n - half;  // computed points: [first, last)
    // Every other point is written below.
    if (first >= last) return std::fill(dest, dest + n, 0);
    std::fill(dest, dest + first, 0);
    std::fill(dest + last, dest + n, 0);
    // Sums slide along the row; they are taken about the window's first value
    // (for precision) and started afresh every block so no rounding builds up.
    // The blocks are independent, so they run on threads of their own.
    const std::int64_t blocks = (last - first + kVarianceBlock - 1) / kVarianceBlock;
    const int per_thread_chunks = static_cast<int>(std::min<std::int64_t>(blocks, point_block_threads()));
    run_chunks(per_thread_chunks, [&](int chunk) {
        std::optional<LentRows<double>::Lease> room;
        if (with_room) room.emplace(variance_rooms().borrow(variance_room_length(width)));
        for (std::int64_t block = chunk; block < blocks; block += per_thread_chunks) {
            const std::int64_t begin = first + block * kVarianceBlock, end = std::min(last, begin + kVarianceBlock);
            // The block reads x[begin - half] ... x[end + half - 2].
            const std::int64_t base = begin - half;
            const double* x = values(base, end + half - 1, room ? room->data() : nullptr);
            const double ref = x[0];
            double s1 = 0, s2 = 0;
            for (std::int64_t j = begin - half; j < begin + half; ++j) {
                const double d = x[j - base] - ref;
                s1 += d;
                s2 += d * d;
            }
            for (std::int64_t i = begin; i < end; ++i) {
                if (i > begin) {
                    const double in = x[i + half - 1 - base] - ref, out = x[i - half - 1 - base] - ref;
                    s1 += in - out;
                    s2 += in * in - out * out;
                }
                const double mean = s1 / static_cast<double>(count);
                const double var = std::max(0.0, s2 / static_cast<double>(count) - mean * mean);
                dest[i] = to_channel(var * 4096.0);
            }
        }
    });
}

}  // namespace

void variance_channel(const double* x, std::int64_t n, int width, std::int32_t* dest) {
    variance_blocks(n, width, dest, false, [x](std::int64_t from, std::int64_t, double*) { return x + from; });
}

std::vector<double> ppam_differential_input(int row, std::int64_t n) {
    std::vector<double> x(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)), 0.0);
    if (n > 0) read_input(InputReader::differential(row, false), n, x.data());
    return x;
}

namespace {

// Everything one computation of channels 162 and 170 read or wrote: its
// settings and the write generations of its rows, taken after it wrote them.
// When all are the same again, computing anew would write the same values.
struct PpamRun {
    std::int64_t n = 0;
    std::array<std::uint64_t, 6> settings{};  // the PpamSettings, bit for bit
    int input = 0;
    bool invert = false;
    std::array<std::uint64_t, 3> offsets{};  // bit for bit
    int width = 0, passes = 0;
    // vedba_smoothed, the input's rows (0 for none), 162 and 170.
    std::array<std::uint64_t, 6> generations{};
    bool operator==(const PpamRun&) const = default;
};

std::optional<PpamRun> last_ppam_run;
std::uint64_t ppam_computations = 0;

std::uint64_t generation_of(int channel) { return channel < 0 ? 0 : graph_data.row_generation(channel); }

PpamRun ppam_run_of(std::int64_t n, const PpamSettings& s, int k, bool invert, const InputReader& input, int width,
                    int passes) {
    PpamRun r;
    r.n = n;
    r.settings = {std::bit_cast<std::uint64_t>(s.minimum), std::bit_cast<std::uint64_t>(s.below_minimum),
                  std::bit_cast<std::uint64_t>(s.a), std::bit_cast<std::uint64_t>(s.b),
                  std::bit_cast<std::uint64_t>(s.c), std::bit_cast<std::uint64_t>(s.d)};
    r.input = k;
    r.invert = invert;
    for (std::size_t i = 0; i < 3; ++i) r.offsets[i] = std::bit_cast<std::uint64_t>(input.offsets()[i]);
    r.width = width;
    r.passes = passes;
    r.generations = {generation_of(ch::vedba_smoothed), generation_of(input.channels()[0]),
                     generation_of(input.channels()[1]), generation_of(input.channels()[2]),
                     generation_of(ch::ppam), generation_of(ch::ppam_smoothed)};
    return r;
}

// The PPAM smoothing width from its box (or slider), written back to both.
int ppam_smoothing_width() {
    // Without its box on a page the slider's position is the width.
    const int slider = given_value("ppam_smoothing_slider", 5);
    const auto v = parse_integer(given_text("ppam_smoothing_tb", std::to_string(slider)));
    const int w = v ? static_cast<int>(std::clamp<std::int64_t>(*v, 2, 200)) : 5;
    set_given_text("ppam_smoothing_tb", std::to_string(w));
    set_given_value("ppam_smoothing_slider", w);
    return w;
}

}  // namespace

std::uint64_t ppam_computation_count() { return ppam_computations; }

void calculate_pam_actual() {
    const std::int64_t n = loaded_split_points();
    PpamSettings s;
    s.minimum = read_number_box("pam_minimum_pitch_tb", "-89");
    s.below_minimum = read_number_box("pam_minimum_pitch_vedba_val_tb", "0");
    s.a = read_number_box("pam_ax3_tb", "0");
    s.b = read_number_box("pam_bx2_tb", "0");
    s.c = read_number_box("pam_cx_tb", "0");
    s.d = read_number_box("pam_d_tb", "0");
    if (n <= 0) return;
    const int k = given_value("ppam_combo", 39);
    const bool invert = given_value("ppam_invert_cb", ppam_invert_cb_val ? 1 : 0) != 0;
    const InputReader input = k >= 0 && k < static_cast<int>(kPpamInputs.size())
                                  ? InputReader::activity(kPpamInputs[static_cast<std::size_t>(k)], invert)
                                  : InputReader::differential(k - 64, invert);
    const int width = ppam_smoothing_width();
    const int passes = smoothing_passes(passes_row::ppam_smoothed);
    // An input read from a differential row, or from PPAM's own rows, can
    // change without (or with) the generations telling: always computed.
    const auto reads_output = [&input] {
        for (const int c : input.channels())
            if (c == ch::ppam || c == ch::ppam_smoothed) return true;
        return false;
    };
    const bool comparable = input.from_matrix() && !reads_output();
    if (comparable && last_ppam_run && *last_ppam_run == ppam_run_of(n, s, k, invert, input, width, passes)) {
        // Nothing it reads or writes changed since it last ran: the rows
        // hold what it would write. The smoothing's working room is readied
        // as the smoothing readies it.
        ensure_smoothing_scratch();
    } else {
        ++ppam_computations;
        // The input is read a run of points at a time, beside the formula,
        // not into a row of its own.
        const std::int32_t* vedba_smoothed = std::as_const(graph_data).row(ch::vedba_smoothed);
        std::int32_t* dest = graph_data.row_for_overwrite(ch::ppam, n);
        for_point_pieces(0, n, kPointsPerThread, [&](std::int64_t from, std::int64_t to) {
            constexpr std::int64_t kRun = 1024;
            double x[kRun];
            for (std::int64_t b = from; b < to; b += kRun) {
                const std::int64_t e = std::min(to, b + kRun);
                input.read(b, e, x);
                ppam_points(e - b, vedba_smoothed + b, x, s, dest + b);
            }
        });
        smooth_into(ch::ppam, ch::ppam_smoothed, width, passes);
        if (comparable) last_ppam_run = ppam_run_of(n, s, k, invert, input, width, passes);
        else last_ppam_run.reset();
        // The view refreshes its PPAM traces at its next frame.
        notifications().announce({Notice::group_channels_changed, static_cast<int>(ChannelGroup::ppam)});
    }
    request_later_step(LaterStep::redraw);
    request_later_step(LaterStep::rebuild_visualisations);
}

void pam_amplitude_scale_tb_TextChanged() {
    const auto v = parse_integer(given_text("pam_amplitude_scale_tb", std::to_string(pam_amplitude_scale_tb_val)));
    pam_amplitude_scale_tb_val = v && *v >= INT32_MIN && *v <= INT32_MAX ? static_cast<int>(*v) : 1;
    request_later_step(LaterStep::redraw);
}

bool ppam_box_changed(std::string_view name) {
    if (name != "pam_amplitude_scale_tb") return false;
    pam_amplitude_scale_tb_TextChanged();
    return true;
}

void ppam_smoothing_actual() {
    const int w = ppam_smoothing_width();
    smooth_into(ch::ppam, ch::ppam_smoothed, w, smoothing_passes(passes_row::ppam_smoothed));
    notifications().announce({Notice::group_channels_changed, static_cast<int>(ChannelGroup::ppam)});
}

void create_user_variance_channel_actual() {
    const int w = variance_width_in_box();
    set_given_text("variance_width_tb", std::to_string(w));
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return;
    const int k = std::clamp(given_value("variance_combo", 0), 0, static_cast<int>(kVarianceInputs.size()) - 1);
    const InputReader input = InputReader::activity(kVarianceInputs[static_cast<std::size_t>(k)], false);
    std::int32_t* dest = graph_data.row_for_overwrite(ch::variance, n);
    if (input.reads(dest) || w > kVarianceBlock) {
        // An input that is the variance itself is read whole before it is
        // overwritten; a wide window reads too far around each block.
        double* x = input_scratch(n);
        read_input(input, n, x);
        variance_channel(x, n, w, dest);
    } else {
        // Each block reads the stretch of input values it needs into the
        // room lent to its chunk, not into a row of the whole split.
        variance_blocks(n, w, dest, true, [&input](std::int64_t from, std::int64_t to, double* room) {
            input.read(from, to, room);
            return static_cast<const double*>(room);
        });
    }
    variance_channel_smoothing();
}

void variance_smoothing_set_button_Click() {
    const auto v = parse_integer(given_text("variance_smoothing_set_tb", "20"));
    const int w = !v || *v < 2 ? 2 : static_cast<int>(std::min<std::int64_t>(*v, 300));
    set_given_text("variance_smoothing_set_tb", std::to_string(w));
    set_given_value("variance_smoothing_slider", w);
    variance_smoothing_slider_val = w;
    variance_channel_smoothing();
}

void variance_channel_smoothing() {
    variance_smoothing_slider_val = std::clamp(given_value("variance_smoothing_slider", variance_smoothing_slider_val), 2, 300);
    smooth_into(ch::variance, ch::variance_smoothed, variance_smoothing_slider_val,
                smoothing_passes(passes_row::variance_smoothed));
    // The view refreshes its variance trace buffers at its next frame.
    notifications().announce({Notice::group_channels_changed, static_cast<int>(ChannelGroup::variance)});
    request_later_step(LaterStep::redraw);
}

int variance_width_in_box() {
    const auto v = parse_integer(given_text("variance_width_tb", "100"));
    return (v && *v >= 2 && *v <= 1000000) ? static_cast<int>(*v) : 20;
}

void make_variance_rows_ready(int count, int width) {
    if (width <= kVarianceBlock) variance_rooms().make_ready(count, variance_room_length(width));
}

}  // namespace zark
