#include "orientation/angle_smoothing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "channels/dynamic_acceleration.h"
#include "channels/later_steps.h"
#include "channels/load_trace.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/count_range.h"
#include "core/display_state.h"
#include "core/fixed_point.h"
#include "core/fresh_pages.h"
#include "core/point_blocks.h"
#include "core/smoothing.h"
#include "core/split_points.h"
#include "core/state.h"
#include "core/text_number.h"
#include "core/angle_tables.h"
#include "orientation/angle_channels.h"
#include "channels/heading_unit_vectors.h"
#include "core/run_beside.h"
#include "orientation/state.h"

namespace zark {
namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Heading channels hold degrees x 4096, pitch and roll degrees x 500.
constexpr double kHeadingScale = 4096.0, kAngleScale = 500.0;
// Radians per count of a roll (degrees x 500), as its circular smoothing
// turns them into its sines and cosines.
constexpr double kRollRadiansPerCount = std::numbers::pi / (180.0 * kAngleScale);
// The heading smoothing's product shares its kept sine table with the heading's unit vectors.
static_assert(std::numbers::pi / (180.0 * kHeadingScale) == kHeadingRadiansPerCount);

double wrap_360(double deg) {
    if (deg > 359.0) deg -= 360.0;
    if (deg < 0.0) deg += 360.0;
    return deg;
}

// Difference b - a of two angle counts taken the short way round a circle of
// `full` counts.
std::int64_t circular_difference(std::int64_t a, std::int64_t b, std::int64_t full) {
    std::int64_t d = b - a;
    if (d <= -full || d >= full) d %= full;  // the remainder only where it changes the value
    if (d > full / 2) d -= full;
    if (d < -full / 2) d += full;
    return d;
}

// A width box: a whole number held to 2 ... 200, 2 when it is not one; box
// and slider show the width used.
int read_smoothing_width(std::string_view box, std::string_view slider, int current) {
    const auto v = parse_integer(given_text(box, std::to_string(current)));
    const int w = v ? static_cast<int>(std::clamp<std::int64_t>(*v, 2, 200)) : 2;
    set_given_text(box, std::to_string(w));
    set_given_value(slider, w);
    return w;
}

void after_width_set() {
    request_later_step(LaterStep::orientation_trace_buffers);
    calculate_aav();
    request_later_step(LaterStep::redraw);
}

// Where the sines and cosines of a pass's counts come from: the table of the
// product count x radians-per-count kept from row to row, else a table of
// the row's own counts where they are fewer than half its points, else each
// point's own sine and cosine. Every way gives the same bits.
class PassSines {
public:
    PassSines() = default;
    PassSines(const std::int32_t* row, std::int64_t n, double to_radians) : to_radians_(to_radians) {
        const CountRange range = count_range(row, n);
        kept_ = kept_sin_cos_table(to_radians, range, n);
        if (!kept_ && range.span() <= n / 2)
            own_ = sin_cos_table_over(range, [to_radians](std::int32_t v) { return v * to_radians; });
    }
    const SinCosTable* table() const { return kept_ ? kept_.get() : own_.empty() ? nullptr : &own_; }
    // s[j] and c[j] of counts[j] for j in [0, m).
    void fill(const std::int32_t* counts, std::int64_t m, double* s, double* c) const {
        if (const SinCosTable* t = table()) return sines_and_cosines_from_table(*t, counts, 0, m, m, s, c);
        for (std::int64_t j = 0; j < m; ++j) {
            const double r = counts[j] * to_radians_;
            s[j] = std::sin(r);
            c[j] = std::cos(r);
        }
    }

private:
    double to_radians_ = 0;
    std::shared_ptr<const SinCosTable> kept_;
    SinCosTable own_;
};

// The working rooms of circular smoothings' blocks: each block borrows one
// for the sines and cosines of its windows' points while it works them out,
// and every room is kept for the next. Made ready ahead of a first load,
// their pages are mapped before the pool's threads write them. At
// namespace scope: they outlive the work that makes them ready.
LentRows<double> lent_block_rooms;
LentRows<double>& block_rooms() { return lent_block_rooms; }

// The two rooms of the Kalman filter's pass along the row: each the unit
// vectors of a stretch of blocks, one filled while the filter steps through
// the other. Kept and made ready ahead of a first load as the blocks' rooms
// are.
LentRows<double> lent_stretch_rooms;
LentRows<double>& stretch_rooms() { return lent_stretch_rooms; }

// Doubles of a block's room for windows of width w: the sines, then the
// cosines, of its points and the window's reach.
std::size_t block_room_length(int w) { return 2 * static_cast<std::size_t>(kCircularSumBlock + std::max(w, 1) + 1); }

// One row's circular smoothing in two stages per pass, neither of which
// keeps a row of its own. Along the row (one thread): the sliding sums of the
// window, whose rounding depends on their order, kept only at the end of
// every block of kCircularSumBlock points. Over those blocks (the pool):
// each block's sines and cosines with the window's reach either side, its
// sums again from the block's starting sums in the very same order of
// additions, and their angles. The point before the first block (the first
// computed point) takes the first window's sums.
class CircularSmoothing {
public:
    CircularSmoothing(const CircularAngleRow& row) : row_(row) {
        int w = std::max(row.width, 1);
        if (w % 2 == 0 && row.passes > 1) ++w;
        const std::int64_t half = w / 2;
        back_ = half;
        ahead_ = (w % 2 == 0) ? half - 1 : half;
        first_ = half;
        last_ = row.n - half;
        reach_ = back_ + ahead_ + 1;
    }

    // Writes the points outside the window's reach (the whole row when no
    // point is computed); false when nothing is left to compute.
    bool clear_edges() {
        if (row_.n <= 0) return false;
        if (row_.passes <= 0 || first_ >= last_) {
            std::fill(row_.dest, row_.dest + row_.n, 0);
            return false;
        }
        std::fill(row_.dest, row_.dest + first_, 0);
        std::fill(row_.dest + last_, row_.dest + row_.n, 0);
        return true;
    }

    // The sums along the row of the pass's source (the row, then the
    // previous pass's result) at every block start; a later pass, whose
    // blocks write the points their neighbours read, also keeps the counts
    // around every block edge as they were.
    void along(int pass) {
        source_ = pass == 0 ? row_.src : row_.dest;
        sines_ = PassSines(source_, row_.n, row_.to_radians);
        const std::int64_t blocks = (last_ - first_ - 1 + kCircularSumBlock - 1) / kCircularSumBlock;
        block_sums_.resize(2 * static_cast<std::size_t>(std::max<std::int64_t>(blocks, 1)));
        if (sines_.table()) sums_from_table(*sines_.table());
        else sums_worked_out();
        edges_.clear();
        if (pass == 0) return;
        edges_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(blocks - 1, 0) * reach_));
        for (std::int64_t k = 1; k < blocks; ++k) {
            const std::int32_t* from = row_.dest + block_begin(k) - back_ - 1;
            edges_.insert(edges_.end(), from, from + reach_);
        }
    }

    // The angle of each window's sums: degrees in the row's range times its scale.
    void angles() {
        const AngleChannelForm form{kDegreesPerRadian,
                                    row_.range == AngleRange::minus_180_to_180 ? DegreeFold::minus_180_to_180
                                                                               : DegreeFold::zero_to_360,
                                    row_.scale};
        const std::int64_t blocks = (last_ - first_ - 1 + kCircularSumBlock - 1) / kCircularSumBlock;
        run_chunks(static_cast<int>(blocks), [&](int k) { block_angles(k, form); });
        // Read by the first block of a later pass: written after it.
        row_.dest[first_] = exact_angle_channel(block_sums_[0], block_sums_[1], form);
    }

    void run() {
        if (!clear_edges()) return;
        for (int pass = 0; pass < row_.passes; ++pass) {
            along(pass);
            angles();
        }
    }

private:
    std::int64_t block_begin(std::int64_t k) const { return first_ + 1 + k * kCircularSumBlock; }

    // The sums along the row, each point's sine and cosine read from the
    // table as the window reaches it and again as it leaves it (by then in
    // the cache). Where the table is larger than the caches hold, each entry
    // is asked for from memory a stretch of points ahead.
    void sums_from_table(const SinCosTable& t) {
        const std::int32_t* const row = source_;
        const double* const sc = t.sc.data();
        const std::int64_t lo = t.lo, n = row_.n;
        double sum_s = 0, sum_c = 0;
        for (std::int64_t j = first_ - back_; j <= first_ + ahead_; ++j) {
            const std::int64_t at = 2 * (row[j] - lo);
            sum_s += sc[at];
            sum_c += sc[at + 1];
        }
        block_sums_[0] = sum_s;
        block_sums_[1] = sum_c;
        constexpr std::int64_t kAhead = 64, kCachedCounts = std::int64_t{1} << 18;
        const auto slide_block = [&]<bool Ahead>(std::int64_t b, std::int64_t e) {
            for (std::int64_t i = b; i < e; ++i) {
                const std::int64_t in = i + ahead_;
                if constexpr (Ahead) __builtin_prefetch(sc + 2 * (row[std::min(in + kAhead, n - 1)] - lo));
                const std::int64_t at = 2 * (row[in] - lo), gone = 2 * (row[i - back_ - 1] - lo);
                sum_s += sc[at] - sc[gone];
                sum_c += sc[at + 1] - sc[gone + 1];
            }
        };
        const bool ahead = t.counts() > kCachedCounts;
        std::size_t k = 1;
        for (std::int64_t b = first_ + 1; b < last_; b += kCircularSumBlock, ++k) {
            const std::int64_t e = std::min(b + kCircularSumBlock, last_);
            if (ahead) slide_block.template operator()<true>(b, e);
            else slide_block.template operator()<false>(b, e);
            if (e < last_) {
                block_sums_[2 * k] = sum_s;
                block_sums_[2 * k + 1] = sum_c;
            }
        }
    }

    // The same where each point's sine and cosine is worked out on its own:
    // a stretch of blocks at a time over point pieces on the pool, then
    // their sums along it.
    void sums_worked_out() {
        constexpr std::int64_t kStretch = 8 * kCircularSumBlock;
        std::vector<double> s(static_cast<std::size_t>(kStretch + reach_)), c(s.size());
        double sum_s = 0, sum_c = 0;
        std::size_t k = 1;
        for (std::int64_t from = first_ + 1;; from += kStretch) {
            const std::int64_t to = std::min(from + kStretch, last_);
            // Positions [from - back - 1, to + ahead): the windows of points [from, to).
            const std::int64_t base = from - back_ - 1;
            for_point_pieces(0, to - from + reach_, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
                sines_.fill(source_ + base + b, e - b, s.data() + b, c.data() + b);
            });
            if (from == first_ + 1) {
                for (std::int64_t j = 0; j < reach_; ++j) {
                    sum_s += s[static_cast<std::size_t>(j)];
                    sum_c += c[static_cast<std::size_t>(j)];
                }
                block_sums_[0] = sum_s;
                block_sums_[1] = sum_c;
            }
            for (std::int64_t b = from; b < to; b += kCircularSumBlock, ++k) {
                const std::int64_t e = std::min(b + kCircularSumBlock, last_);
                for (std::int64_t i = b; i < e; ++i) {
                    sum_s += s[static_cast<std::size_t>(i + ahead_ - base)] - s[static_cast<std::size_t>(i - back_ - 1 - base)];
                    sum_c += c[static_cast<std::size_t>(i + ahead_ - base)] - c[static_cast<std::size_t>(i - back_ - 1 - base)];
                }
                if (e < last_) {
                    block_sums_[2 * k] = sum_s;
                    block_sums_[2 * k + 1] = sum_c;
                }
            }
            if (to >= last_) break;
        }
    }

    // Block k: the sines and cosines of its windows' points into a room it
    // borrows, its sums from the block's starting sums written over the
    // point each window has just left, and the angles of those sums.
    void block_angles(int k, const AngleChannelForm& form) const {
        const std::int64_t b = block_begin(k), e = std::min(b + kCircularSumBlock, last_), m = e - b;
        const std::int64_t len = m + reach_;
        const LentRows<double>::Lease room = block_rooms().borrow(2 * static_cast<std::size_t>(len));
        double* const bs = room.data();
        double* const bc = bs + len;
        thread_local std::vector<std::int32_t> counts;
        const std::int32_t* from = source_ + b - back_ - 1;
        if (!edges_.empty()) {
            // A later pass: the points of the neighbouring blocks as they were.
            if (counts.size() < static_cast<std::size_t>(len)) counts.resize(static_cast<std::size_t>(len));
            const std::int64_t blocks = static_cast<std::int64_t>(block_sums_.size() / 2);
            const std::int32_t* before = k == 0 ? from : edges_.data() + (k - 1) * reach_;
            const std::int32_t* after =
                k + 1 == blocks ? source_ + e : edges_.data() + k * reach_ + back_ + 1;
            std::int32_t* into = counts.data();
            into = std::copy(before, before + back_ + 1, into);
            into = std::copy(source_ + b, source_ + e, into);
            std::copy(after, after + ahead_, into);
            from = counts.data();
        }
        sines_.fill(from, len, bs, bc);
        double sum_s = block_sums_[2 * static_cast<std::size_t>(k)];
        double sum_c = block_sums_[2 * static_cast<std::size_t>(k) + 1];
        for (std::int64_t j = 0; j < m; ++j) {
            sum_s += bs[j + reach_] - bs[j];
            sum_c += bc[j + reach_] - bc[j];
            bs[j] = sum_s;
            bc[j] = sum_c;
        }
        angle_channels_of_vectors(bs, bc, m, form, row_.dest + b);
    }

    CircularAngleRow row_;
    std::int64_t back_ = 0, ahead_ = 0, first_ = 0, last_ = 0, reach_ = 0;
    const std::int32_t* source_ = nullptr;
    PassSines sines_;
    // The sums at the point before each block (sine, cosine).
    std::vector<double> block_sums_;
    // A later pass's counts around each block edge: reach_ points from
    // block_begin(k) - back_ - 1 for blocks k = 1, 2, ...
    std::vector<std::int32_t> edges_;
};

}  // namespace

int circular_smoothing_widest() { return std::max(heading_smoothing_val, roll_smoothing_val); }

void make_angle_smoothing_rooms_ready(int count, int width) {
    block_rooms().make_ready(count, block_room_length(width));
    // Each a stretch's vectors, and past the first's the filter's own block.
    stretch_rooms().make_ready(2, 2 * static_cast<std::size_t>((kKalmanStretchBlocks + 1) * kKalmanBlock));
}

void build_roll_sin_cos_table() {
    build_kept_sin_cos_table(kRollRadiansPerCount, CountRange{-180 * 500, 180 * 500});
}

void smooth_angles_circular(const std::int32_t* src, std::int64_t n, int width, int passes, double scale,
                            double to_radians, AngleRange range, std::int32_t* dest) {
    CircularSmoothing({src, n, width, passes, scale, to_radians, range, dest}).run();
}

void smooth_two_angle_rows_circular(const CircularAngleRow& a, const CircularAngleRow& b,
                                    const std::function<void()>& second_done) {
    CircularSmoothing first(a), second(b);
    const bool first_computed = first.clear_edges(), second_computed = second.clear_edges();
    if (!first_computed || !second_computed || a.passes != 1 || b.passes != 1) {
        if (first_computed) first.run();
        if (second_computed) second.run();
        if (second_done) second_done();
        return;
    }
    // a's sums run along its row on a thread of their own while b's row is
    // worked out whole (its sums along the row here, then its blocks on the
    // pool) and second_done() runs; a's blocks follow.
    run_beside([&] { first.along(0); },
               [&] {
                   second.along(0);
                   second.angles();
                   if (second_done) second_done();
               });
    first.angles();
}

void smooth_angles_circular_beside(const CircularAngleRow& row, const std::function<void()>& beside) {
    CircularSmoothing smoothing(row);
    if (row.passes != 1 || !smoothing.clear_edges()) {
        beside();
        smoothing.run();
        return;
    }
    run_beside([&] { smoothing.along(0); }, beside);
    smoothing.angles();
}

void shift_heading_offset(std::int32_t* heading, std::int64_t n, int width, double old_offset, double new_offset) {
    const std::int64_t half = std::max(width, 1) / 2;
    for_point_blocks(half, n - half, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i)
            heading[i] = to_channel(wrap_360(heading[i] / kHeadingScale - old_offset + new_offset) * kHeadingScale);
    });
}

namespace {

// The filters' state at one point of the row: each stage's estimates of the
// cosine and the sine, the gain and error the two filters of a stage share
// (they share their noise, so their gains are the same numbers), and
// whether each stage's gain has stopped changing. A fresh filter per run:
// the result depends on the input alone.
struct KalmanState {
    ScalarKalman first = HeadingKalman{}.x, second = HeadingKalman{}.x2;
    double ex = first.estimate, ey = HeadingKalman{}.y.estimate;
    double ex2 = second.estimate, ey2 = HeadingKalman{}.y2.estimate;
    bool first_settled = false, second_settled = false;
};

// Steps the filters from state s over the unit vectors (uc[j], us[j]) of
// points j in [0, m), calling each(j, x, y) with the filtered vector of
// point j; s is left at the state after point m - 1. The gain depends on
// the step alone: once both stages' gains stop changing, the rest runs with
// them fixed. Every run from the same state over the same vectors gives the
// same bits, whichever stretch of the row it is part of.
template <typename Each>
inline void kalman_steps(KalmanState& s, const double* uc, const double* us, std::int64_t m, Each&& each) {
    const auto next_gain = [](ScalarKalman& f, bool& settled) {
        if (settled) return f.gain;
        const double p = f.p, gain = f.gain;
        f.gain = f.p / (f.p + 10.0);
        f.p = (1.0 - f.gain) * f.p + f.q;
        settled = f.p == p && f.gain == gain;
        return f.gain;
    };
    double ex = s.ex, ey = s.ey, ex2 = s.ex2, ey2 = s.ey2;
    std::int64_t j = 0;
    for (; j < m && !(s.first_settled && s.second_settled); ++j) {
        const double g1 = next_gain(s.first, s.first_settled);
        ex += g1 * (uc[j] - ex);
        ey += g1 * (us[j] - ey);
        const double g2 = next_gain(s.second, s.second_settled);
        ex2 += g2 * (ex - ex2);
        ey2 += g2 * (ey - ey2);
        each(j, ex2, ey2);
    }
    const double g1 = s.first.gain, g2 = s.second.gain;
    for (; j < m; ++j) {
        ex += g1 * (uc[j] - ex);
        ey += g1 * (us[j] - ey);
        ex2 += g2 * (ex - ex2);
        ey2 += g2 * (ey - ey2);
        each(j, ex2, ey2);
    }
    s.ex = ex;
    s.ey = ey;
    s.ex2 = ex2;
    s.ey2 = ey2;
}

// The Kalman filter's two stretch rooms, taken in turn by the stretches of
// its pass along the row, and what the thread that fills them and the one
// that steps the filters through them tell each other: the stretches opened
// for filling and stepped through so far, and for each block of a room
// whether its vectors are free to be worked out, being worked out, or there.
// A room is opened for stretch t once stretch t - 2, the last in it, has been
// stepped through.
struct StretchTurns {
    enum : int { free = 0, taken = 1, there = 2 };
    std::atomic<std::int64_t> opened{0};
    std::int64_t stepped = 0;  // under lock
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<int> blocks[2][kKalmanStretchBlocks] = {};

    // Takes block i of stretch t's room for the caller to fill: false when
    // the room is not yet open for t or another has taken the block.
    bool take(std::int64_t t, std::int64_t i) {
        if (opened.load(std::memory_order_acquire) <= t) return false;
        int expected = free;
        return blocks[t % 2][i].compare_exchange_strong(expected, taken, std::memory_order_relaxed);
    }
    bool filled(std::int64_t t, std::int64_t i) const {
        return opened.load(std::memory_order_acquire) > t &&
               blocks[t % 2][i].load(std::memory_order_acquire) == there;
    }
    void mark_filled(std::int64_t t, std::int64_t i) { blocks[t % 2][i].store(there, std::memory_order_release); }
};

}  // namespace

// The Kalman-filtered heading of one row in two stages, neither of which
// keeps a row of doubles. Along the row (one thread): each block's unit
// vectors from the sines and cosines of its counts, the running sums of
// the unit vectors (read by the heading change points) and the filters,
// whose state is kept at the start of every block. Over those blocks (the
// pool): each block's unit vectors again, the filters again from the
// block's kept state (the same operations in the same order, so the same
// bits) and the angles of the filtered vectors, shifted back by the lag.
class KalmanFilterRow {
public:
    KalmanFilterRow(const std::int32_t* heading, std::int64_t n, std::int32_t* dest, std::int64_t block)
        : heading_(heading), n_(n), dest_(dest), block_(std::max<std::int64_t>(block, 1)),
          // The running sums of the row's unit vectors, shared with the
          // heading change points, are filled along the way.
          sums_(prepare_heading_pass(heading, n)),
          // Degrees x 4096 to radians: heading / 4096 x (pi / 180). Scaling
          // by 4096 is exact, so this is heading x (pi / 180 / 4096) to the
          // last bit, the product the heading's circular smoothing uses: both
          // share one table.
          sines_(heading, n, kHeadingRadiansPerCount) {}

    ~KalmanFilterRow() {
        if (!filler_.joinable()) return;
        // Whatever ended the pass along the row, the filler waits for no
        // further stretch.
        {
            const std::lock_guard hold(turns_.lock);
            turns_.stepped = std::numeric_limits<std::int64_t>::max();
        }
        turns_.changed.notify_all();
        filler_.join();
    }
    KalmanFilterRow(const KalmanFilterRow&) = delete;
    KalmanFilterRow& operator=(const KalmanFilterRow&) = delete;

    void along() {
        // The unit vectors of a stretch of blocks at a time: looked up in a
        // large table, each waits on memory, so they are worked out ahead of
        // the filters' steps over blocks on a thread of their own and the
        // pool, where many threads wait at once, into two stretch rooms in
        // turn. The filters never wait for them: a block whose vectors are
        // not there yet when the filters reach it, the filters' thread works
        // out itself (in its room when no other thread has taken it, else
        // beside, in a block of its own: the same values either way).
        stretch_ = std::min(kStretchBlocks * block_, n_);
        const std::int64_t stretches = (n_ + stretch_ - 1) / stretch_;
        const std::size_t room = 2 * static_cast<std::size_t>(stretch_ + block_);
        rooms_[0].emplace(stretch_rooms().borrow(room));
        if (stretches > 1) rooms_[1].emplace(stretch_rooms().borrow(room));
        starts_.resize(static_cast<std::size_t>(blocks()));
        try {
            filler_ = std::thread([this, stretches] { fill_ahead(stretches); });
        } catch (const std::system_error&) {
            // No thread to fill ahead: the filters' thread works out every block.
        }
        KalmanState s;
        // The running sums' additions go in the filters' loop: they hide in
        // the filters' longer chains. Every so many of them are kept.
        double sc = 0.0, ss = 0.0;
        sums_.cos[0] = sums_.sin[0] = 0.0;
        // The filters' own block, past the first room's stretch.
        double* const own_c = rooms_[0]->data() + 2 * stretch_;
        double* const own_s = own_c + block_;
        for (std::int64_t t = 0; t < stretches; ++t) {
            const std::int64_t first = t * kStretchBlocks, last = std::min(first + kStretchBlocks, blocks());
            for (std::int64_t k = first; k < last; ++k) {
                starts_[static_cast<std::size_t>(k)] = s;
                const std::int64_t i = k - first, b = k * block_, m = std::min(block_, n_ - b);
                const double* c = own_c;
                const double* sn = own_s;
                if (turns_.filled(t, i)) {
                    c = room_cos(t) + i * block_;
                    sn = room_sin(t) + i * block_;
                } else if (turns_.take(t, i)) {
                    unit_vectors(b, m, room_cos(t) + i * block_, room_sin(t) + i * block_);
                    turns_.mark_filled(t, i);
                    c = room_cos(t) + i * block_;
                    sn = room_sin(t) + i * block_;
                } else {
                    unit_vectors(b, m, own_c, own_s);
                }
                kalman_steps(s, c, sn, m, [&](std::int64_t j, double, double) {
                    sc = c[j] + sc;
                    ss = sn[j] + ss;
                    sums_.after_point(b + j, sc, ss);
                });
            }
            {
                const std::lock_guard hold(turns_.lock);
                turns_.stepped = t + 1;
            }
            turns_.changed.notify_all();
        }
        sums_.at_end(n_, sc, ss);
        running_sums_filled();
    }

    // dest at i - lag = the angle of the filtered vector at i for every i
    // above the lag; point 0 and the last `lag` points are 0.
    void angles() const {
        dest_[0] = 0;
        std::fill(dest_ + std::max<std::int64_t>(1, n_ - kKalmanLag), dest_ + n_, 0);
        const AngleChannelForm form{kDegreesPerRadian, DegreeFold::none, kHeadingScale};
        run_chunks(static_cast<int>(blocks()), [&](int k) {
            const std::int64_t b = k * block_, e = std::min(b + block_, n_), from = std::max(b, kKalmanLag + 1);
            if (from >= e) return;
            // A block's filtered vectors go into a room of the circular
            // smoothings' blocks, at least as long and made ready with them.
            const LentRows<double>::Lease room = block_rooms().borrow(2 * static_cast<std::size_t>(e - b));
            double* const xs = room.data();
            double* const ys = xs + (e - b);
            filtered_block(k, xs, ys);
            angle_channels_of_vectors(ys + (from - b), xs + (from - b), e - from, form, dest_ + (from - kKalmanLag));
        });
    }

    // The filtered vectors of the whole row into xs (cosines) and ys (sines).
    void vectors(double* xs, double* ys) const {
        run_chunks(static_cast<int>(blocks()), [&](int k) { filtered_block(k, xs + k * block_, ys + k * block_); });
    }

private:
    // Blocks whose unit vectors the pass along the row works out ahead at a time.
    static constexpr std::int64_t kStretchBlocks = kKalmanStretchBlocks;

    std::int64_t blocks() const { return (n_ + block_ - 1) / block_; }

    // The cosines and the sines of stretch t's room.
    double* room_cos(std::int64_t t) const { return rooms_[t % 2]->data(); }
    double* room_sin(std::int64_t t) const { return room_cos(t) + stretch_; }

    // On the filler's thread: the vectors of each stretch's blocks that the
    // filters have not taken, over blocks on the pool, each stretch once its
    // room is free. Stretches the filters have reached are left to them.
    void fill_ahead(std::int64_t stretches) {
        for (std::int64_t t = 0; t < stretches; ++t) {
            {
                std::unique_lock hold(turns_.lock);
                turns_.changed.wait(hold, [&] { return turns_.stepped >= t - 1; });
                if (turns_.stepped > t) continue;
            }
            for (auto& b : turns_.blocks[t % 2]) b.store(StretchTurns::free, std::memory_order_relaxed);
            turns_.opened.store(t + 1, std::memory_order_release);
            const std::int64_t first = t * kStretchBlocks, last = std::min(first + kStretchBlocks, blocks());
            run_chunks(static_cast<int>(last - first), [&](int i) {
                if (!turns_.take(t, i)) return;
                const std::int64_t b = (first + i) * block_;
                unit_vectors(b, std::min(block_, n_ - b), room_cos(t) + i * block_, room_sin(t) + i * block_);
                turns_.mark_filled(t, i);
            });
        }
    }

    // The filtered vectors of block k into x (cosines) and y (sines), from
    // the filters' state kept at its start: each point's unit vector is
    // written there first and read before its filtered value replaces it.
    void filtered_block(std::int64_t k, double* x, double* y) const {
        const std::int64_t b = k * block_, m = std::min(block_, n_ - b);
        unit_vectors(b, m, x, y);
        KalmanState s = starts_[static_cast<std::size_t>(k)];
        kalman_steps(s, x, y, m, [x, y](std::int64_t j, double fx, double fy) {
            x[j] = fx;
            y[j] = fy;
        });
    }

    // The unit vectors of points [b, b + m) into uc (cosines) and us (sines),
    // from the kept table of heading counts where it covers the row (each
    // entry asked for from memory a stretch of points ahead, past the block).
    void unit_vectors(std::int64_t b, std::int64_t m, double* uc, double* us) const {
        if (const SinCosTable* t = sines_.table()) return sines_and_cosines_from_table(*t, heading_ + b, 0, m, n_ - b, us, uc);
        sines_.fill(heading_ + b, m, us, uc);
    }

    const std::int32_t* heading_;
    std::int64_t n_;
    std::int32_t* dest_;
    std::int64_t block_;
    HeadingRunningSumRows sums_;
    PassSines sines_;
    std::vector<KalmanState> starts_;  // the filters' state at each block's first point
    // The pass along the row's stretch rooms, points per stretch, their
    // turns and the thread that fills them ahead (joined when the row goes:
    // nothing after the pass along the row waits for it).
    std::optional<LentRows<double>::Lease> rooms_[2];
    std::int64_t stretch_ = 0;
    StretchTurns turns_;
    std::thread filler_;
};

void kalman_heading(const std::int32_t* heading, std::int64_t n, std::int32_t* dest, std::int64_t block) {
    if (n <= 0) return;
    KalmanFilterRow row(heading, n, dest, block);
    row.along();
    row.angles();
}

void kalman_filtered_vectors(const std::int32_t* heading, std::int64_t n, double* xs, double* ys,
                             std::int64_t block) {
    if (n <= 0) return;
    KalmanFilterRow row(heading, n, nullptr, block);
    row.along();
    row.vectors(xs, ys);
}

void aav_channel(const std::int32_t* heading, const std::int32_t* pitch, const std::int32_t* roll, std::int64_t n,
                 int heading_step, int pitch_step, int roll_step, std::int32_t* dest) {
    if (n <= 0) return;
    // The points and pair offsets of one step: its term is taken at points
    // [from, to] between i - back and i + later.
    struct Step {
        std::int64_t back, later, from, to;
    };
    auto step_of = [n](int step) {
        const std::int64_t d = std::max(step, 2), h = d / 2;
        return Step{h, (d % 2 == 1) ? h : h - 1, h + 1, n - h - 1};
    };
    const Step sh = step_of(heading_step), sp = step_of(pitch_step), sr = step_of(roll_step);
    const auto aav_points_one_by_one = [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i) {
            double sum_sq = 0.0;
            if (i >= sh.from && i <= sh.to) {
                // Half the angle between the two headings: half the short-way
                // difference (never above 90).
                const double t =
                    std::abs(circular_difference(heading[i - sh.back], heading[i + sh.later], 360 * 4096)) / 2.0 /
                    kHeadingScale;
                sum_sq += t * t;
            }
            if (i >= sp.from && i <= sp.to) {
                const double t = (static_cast<double>(pitch[i + sp.later]) - pitch[i - sp.back]) / kAngleScale;
                sum_sq += t * t;
            }
            if (i >= sr.from && i <= sr.to) {
                // Roll runs over -180 ... 180: a step across +-180 is the short way round.
                const double t = circular_difference(roll[i - sr.back], roll[i + sr.later], 360 * 500) / kAngleScale;
                sum_sq += t * t;
            }
            dest[i] = to_channel(std::sqrt(sum_sq) * 4096.0);
        }
    };
    // The points where all three terms are taken.
    const std::int64_t inner_from = std::max({sh.from, sp.from, sr.from}), inner_to = std::min({sh.to, sp.to, sr.to});
    // Every point's sum is its own: the squares are added in the same order
    // (heading, pitch, roll) as one pass per term would add them.
    for_point_blocks(0, n, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
        // The block's points where all terms are taken run over vector
        // registers when the headings and rolls they read lie within a
        // whole turn of each other; the others one by one below.
        const std::int64_t ib = std::max(b, inner_from), ie = std::min(e, inner_to + 1);
        if (ib < ie) {
            const auto within_turn = [](const std::int32_t* row, std::int64_t from, std::int64_t to, std::int64_t full) {
                const CountRange r = count_range_here(row + from, to - from);
                return static_cast<std::int64_t>(r.hi) - r.lo <= full;
            };
            const std::int64_t lo = ib - std::max(sh.back, sr.back), hi = ie + std::max(sh.later, sr.later);
            if (within_turn(heading, lo, hi, 360 * 4096) && within_turn(roll, lo, hi, 360 * 500)) {
                const AavRun run{heading + ib - sh.back, heading + ib + sh.later, pitch + ib - sp.back,
                                 pitch + ib + sp.later,  roll + ib - sr.back,     roll + ib + sr.later};
                aav_points(ie - ib, run, dest + ib);
                aav_points_one_by_one(b, ib);
                aav_points_one_by_one(ie, e);
                return;
            }
        }
        aav_points_one_by_one(b, e);
    });
}

// ---- Handlers ----

namespace {

bool roll_smoothing_is_circular() { return _3d_2d_amp_offs_sliders[passes_row::roll_smoothed][25] != 0.0f; }

CircularAngleRow circular_roll_row(std::int64_t n) {
    return {graph_data.row(ch::roll), n, std::max(roll_smoothing_val, 2), smoothing_passes(passes_row::roll_smoothed),
            kAngleScale, kRollRadiansPerCount, AngleRange::minus_180_to_180,
            graph_data.row_for_overwrite(ch::roll_smoothed, n)};
}

CircularAngleRow circular_heading_row(std::int64_t n) {
    return {graph_data.row(ch::heading), n, std::max(heading_smoothing_val, 2),
            smoothing_passes(passes_row::heading_smoothed), kHeadingScale, std::numbers::pi / (180.0 * kHeadingScale),
            AngleRange::zero_to_360, graph_data.row_for_overwrite(ch::heading_smoothed, n)};
}

void after_roll_smoothing() {
    if (calc_differentials) request_later_step(LaterStep::differential_refresh);
}

void after_heading_smoothing(KalmanRun kalman) {
    if (kalman == KalmanRun::with_smoothing) run_heading_kalman_filter_channel_160();
    request_later_step(LaterStep::redraw);
    request_later_step(LaterStep::rebuild_visualisations);
}

}  // namespace

namespace {

// The smoothings of smooth_pitch_roll_heading; heading_done(), when given,
// runs as soon as the smoothed heading is complete (with the heading only),
// before the requests that follow the heading smoothing.
void smooth_pitch_roll_heading_then(bool with_heading, KalmanRun kalman, const std::function<void()>& heading_done) {
    count_pitch_roll_heading_smoothing();
    const std::int64_t n = loaded_split_points();
    if (!with_heading || magnetic_heading_correction || n <= 0) {
        calculate_pitch_smoothing();
        calculate_roll_smoothing();
        if (!with_heading) return;
        calculate_heading_smoothing(kalman);
        if (heading_done) heading_done();
        return;
    }
    // The heading's window sums run beside the other smoothings' work.
    if (roll_smoothing_is_circular()) {
        calculate_pitch_smoothing();
        smooth_two_angle_rows_circular(circular_roll_row(n), circular_heading_row(n), heading_done);
        after_roll_smoothing();
    } else {
        smooth_angles_circular_beside(circular_heading_row(n), [] {
            calculate_pitch_smoothing();
            calculate_roll_smoothing();
        });
        if (heading_done) heading_done();
    }
    if (calc_differentials) request_later_step(LaterStep::differential_refresh);
    after_heading_smoothing(kalman);
}

}  // namespace

void smooth_pitch_roll_heading(bool with_heading, KalmanRun kalman) {
    smooth_pitch_roll_heading_then(with_heading, kalman, {});
}

void smooth_pitch_roll_heading_kalman_beside(std::optional<KalmanChannelBeside>& kalman,
                                             const std::function<void()>& heading_and_pitch_done) {
    smooth_pitch_roll_heading_then(true, KalmanRun::by_caller, [&kalman, &heading_and_pitch_done] {
        kalman.emplace();
        if (heading_and_pitch_done) heading_and_pitch_done();
    });
}

void calculate_pitch_smoothing() {
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return;
    ensure_smoothing_scratch();
    // The smoothed rows below are written whole (0 where the window does not fit).
    channel_smooth_int(graph_data.row(ch::pitch), 0, n, smoothing_passes(passes_row::pitch_smoothed),
                       std::max(pitch_smoothing_val, 2), graph_data.row_for_overwrite(ch::pitch_smoothed, n),
                       graph_data_temp_for_smoothing.data(), n);
    request_later_step(LaterStep::ppam);
    if (calc_differentials) request_later_step(LaterStep::differential_refresh);
}

void calculate_roll_smoothing() {
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return;
    if (roll_smoothing_is_circular()) {
        const CircularAngleRow r = circular_roll_row(n);
        smooth_angles_circular(r.src, r.n, r.width, r.passes, r.scale, r.to_radians, r.range, r.dest);
    } else {
        ensure_smoothing_scratch();
        channel_smooth_int(graph_data.row(ch::roll), 0, n, smoothing_passes(passes_row::roll_smoothed),
                           std::max(roll_smoothing_val, 2), graph_data.row_for_overwrite(ch::roll_smoothed, n),
                           graph_data_temp_for_smoothing.data(), n);
    }
    after_roll_smoothing();
}

void calculate_heading_smoothing(KalmanRun kalman) {
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return;
    if (magnetic_heading_correction) {
        shift_heading_offset(graph_data.row(ch::heading_smoothed), n, std::max(heading_smoothing_val, 2),
                             old_heading_correction_val, heading_correction_val);
        old_heading_correction_val = heading_correction_val;
    } else {
        const CircularAngleRow h = circular_heading_row(n);
        smooth_angles_circular(h.src, h.n, h.width, h.passes, h.scale, h.to_radians, h.range, h.dest);
        if (calc_differentials) request_later_step(LaterStep::differential_refresh);
    }
    after_heading_smoothing(kalman);
}

void run_heading_kalman_filter_channel_160() {
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return;
    kalman_heading(std::as_const(graph_data).row(ch::heading_smoothed), n,
                   graph_data.row_for_overwrite(ch::heading_kalman, n));
}

KalmanChannelBeside::KalmanChannelBeside() {
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return;
    // The rows are taken here, on the calling thread, before the filter's thread reads them.
    const std::int32_t* heading = std::as_const(graph_data).row(ch::heading_smoothed);
    std::int32_t* dest = graph_data.row_for_overwrite(ch::heading_kalman, n);  // written whole
    // What the filter reads and fills along the row is made ready here, while
    // the pool is free: the filter's thread then runs along the row alone.
    // Only the filter's ordered steps run on that thread; its blocks, with
    // the angles of their vectors, follow in finish() on the pool.
    LoadTraceSpan span("kalman_prepare");
    row_ = std::make_unique<KalmanFilterRow>(heading, n, dest, kKalmanBlock);
    const auto run = [this] {
        LoadTraceSpan span("kalman_along");
        try {
            row_->along();
        } catch (...) {
            error_ = std::current_exception();
        }
    };
    try {
        thread_ = std::thread(run);
    } catch (const std::system_error&) {
        run();
    }
}

KalmanChannelBeside::~KalmanChannelBeside() {
    if (thread_.joinable()) thread_.join();
}

void KalmanChannelBeside::finish() {
    if (thread_.joinable()) thread_.join();
    if (error_) {
        row_.reset();
        std::rethrow_exception(std::exchange(error_, nullptr));
    }
    if (row_) {
        row_->angles();
        row_.reset();
    }
}

void calculate_aav() {
    count_aav();
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return;
    // A step is a whole number of at least 2; anything else is 5, written back.
    auto step = [](GivenText& box) {
        const auto v = parse_integer(box.get());
        const int d = (v && *v >= 2 && *v <= 1000000) ? static_cast<int>(*v) : 5;
        box = std::to_string(d);
        return d;
    };
    auto& c = orientation_controls;
    const int dh = step(c.aav_dh_tb), dp = step(c.aav_dp_tb), dr = step(c.aav_dr_tb);
    const ChannelMatrix& rows = graph_data;
    aav_channel(rows.row(ch::heading_smoothed), rows.row(ch::pitch_smoothed), rows.row(ch::roll_smoothed), n, dh, dp,
                dr, graph_data.row_for_overwrite(ch::aav, n));
}

void aav_stepping_set_button_Click() {
    RecomputeScope scope;
    calculate_aav();
    request_later_step(LaterStep::redraw);
}

void pitch_smoothing_set_Click() {
    RecomputeScope scope;
    pitch_smoothing_val = read_smoothing_width("pitch_smoothing_tb", "pitch_smoothing", pitch_smoothing_val);
    calculate_pitch_smoothing();
    after_width_set();
}

void roll_smoothing_set_Click() {
    RecomputeScope scope;
    roll_smoothing_val = read_smoothing_width("roll_smoothing_tb", "roll_smoothing", roll_smoothing_val);
    calculate_roll_smoothing();
    after_width_set();
}

void heading_smoothing_set_Click() {
    RecomputeScope scope;
    heading_smoothing_val = read_smoothing_width("heading_smoothing_tb", "heading_smoothing", heading_smoothing_val);
    calculate_heading_smoothing();
    after_width_set();
}

}  // namespace zark
