// Running sums of the unit vectors of the smoothed heading of the split,
// shared by the passes that read them (the Kalman-filtered heading keeps
// them as it goes along its row, the heading change points read them).
//
// The running sums of heading[0, n) (degrees x 4096) are
// S[i] = cos(heading[0]) + ... + cos(heading[i - 1]), added one after the
// other from 0 (S[0] = 0), the same for sin, for i in [0, n]. Only every
// kHeadingSumStride-th sum and the last are kept: any stretch of them is
// added again from the kept sum before it, in the same order of additions,
// so every value is bit for bit the one the whole row's loop gives, and no
// row of the split's length is held.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace zark {

struct SinCosTable;

inline constexpr std::int64_t kHeadingSumStride = 256;

// Sums kept for a row of n points: S[k * kHeadingSumStride] for
// k = 0 .. n / kHeadingSumStride, then S[n].
inline std::int64_t heading_sums_kept(std::int64_t n) { return n / kHeadingSumStride + 2; }

// For a pass that goes along the row anyway (the Kalman filter): the rows
// (heading_sums_kept(n) values each) to keep the running sums of the row it
// goes along in, exactly as they are added here. running_sums_filled() then
// keeps them for rows of n points; until then they count as not filled. One
// thread at a time (the user-interface thread, or a pass it runs beside
// itself and waits for).
struct HeadingRunningSumRows {
    double* cos;
    double* sin;
    // Keeps S[i + 1], the sums after point i, where it is one of the kept ones.
    void after_point(std::int64_t i, double c, double s) const {
        if (((i + 1) & (kHeadingSumStride - 1)) == 0) {
            cos[(i + 1) / kHeadingSumStride] = c;
            sin[(i + 1) / kHeadingSumStride] = s;
        }
    }
    // Keeps S[n], the sums of the whole row of n points.
    void at_end(std::int64_t n, double c, double s) const {
        cos[n / kHeadingSumStride + 1] = c;
        sin[n / kHeadingSumStride + 1] = s;
    }
};
HeadingRunningSumRows prepare_heading_pass(const std::int32_t* heading, std::int64_t n);
void running_sums_filled();

// The running sums of one row, from the kept ones. Those a pass along a row
// of the same length left (the Kalman filter's) are taken as they are, and
// confirmed as stretches are added again: each stretch added from one kept
// sum to the next must end on the next one bit for bit. Every kept sum so
// confirmed, from S[0] = 0 on, makes every value added from them the row's
// own, whatever row the pass went along. Otherwise the sums are added along
// this row here. One object at a time (same thread rule as above); its
// stretches may be asked for from many threads at once.
class HeadingSums {
public:
    HeadingSums(const std::int32_t* heading, std::int64_t n);
    ~HeadingSums();
    HeadingSums(const HeadingSums&) = delete;
    HeadingSums& operator=(const HeadingSums&) = delete;

    // S[from, to) into cos[0, to - from) and sin[0, to - from), for
    // 0 <= from < to <= n + 1: added from the kept sum at or before `from`,
    // and on to the kept sum at or after to - 1, which confirms the stretches
    // passed.
    void over(std::int64_t from, std::int64_t to, double* cos, double* sin) const;
    // S[at[j]] into cos[j] and sin[j] for j in [0, count), for rising
    // points at[j] in [0, n].
    void at(const std::int32_t* at, std::int64_t count, double* cos, double* sin) const;

    // Whether every kept sum is this row's: the stretches over() has not
    // passed are added again now, over point pieces. When false, what over()
    // and at() gave may be wrong: add_along(), then ask again.
    bool confirmed();
    // Adds the kept sums along this row, which are then its own.
    void add_along();

private:
    // Adds the sums from the kept one at or before `from` on to the kept one
    // at or after `last`, calling keep(j, c, s) with each S[j] on the way
    // and confirming (or not) each kept sum reached.
    template <typename Keep>
    void walk(std::int64_t from, std::int64_t last, Keep&& keep) const;
    // Adds stretch k again from its kept sum: whether it ends on the next.
    bool confirm_stretch(std::int64_t k) const;

    const std::int32_t* heading_;
    std::int64_t n_;
    const double* kept_cos_ = nullptr;
    const double* kept_sin_ = nullptr;
    std::shared_ptr<const SinCosTable> table_;
    bool own_ = false;  // the kept sums were added along this row
    // Per stretch between kept sums: confirmed (1) or not yet (0).
    std::unique_ptr<std::atomic<unsigned char>[]> confirmed_;
    mutable std::atomic<bool> mismatch_{false};
};

// Sizes the kept rows for rows of n points (a few values per thousand
// points). What the functions above give is unchanged.
void make_heading_rows_ready_beside(std::int64_t n);
// Waits until the rows are ready.
void wait_for_heading_rows_ready();

}  // namespace zark
