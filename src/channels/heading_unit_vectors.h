// Running sums of the unit vectors of the smoothed heading of the split,
// worked out once and shared by the passes that read them (the
// Kalman-filtered heading fills them as it goes along its row, the heading
// change points read them).
#pragma once

#include <cstdint>

namespace zark {

// Running sums of the unit vectors of heading[0, n) (degrees x 4096):
// cos[i] = cos(heading[0]) + ... + cos(heading[i - 1]) added one after the
// other from 0 (cos[0] = 0), the same for sin; n + 1 values each.
struct HeadingRunningSums {
    const double* cos;
    const double* sin;
};

// The running sums of heading[0, n)'s unit vectors. They are kept with a
// copy of the row they came from and added along the row again only when a
// row with other values (or another length) is asked for, so every caller
// gets the sums of exactly the row it passes. The pointers stay valid until
// the next call. One thread at a time (the user-interface thread, or a pass
// it runs beside itself and waits for).
HeadingRunningSums heading_running_sums(const std::int32_t* heading, std::int64_t n);

// For a pass that goes along the row anyway (the Kalman filter): keeps a
// copy of heading[0, n) and sizes the running-sum rows here, over point
// blocks on the pool, so that the pass (on a thread of its own, if need be)
// takes no fresh page faults along the row; returns the rows (n + 1 values
// each) to fill with the row's running sums, exactly as heading_running_sums
// adds them. running_sums_filled() then keeps them for that row; until then
// they count as not filled. Same thread rule as heading_running_sums.
struct HeadingRunningSumRows {
    double* cos;
    double* sin;
};
HeadingRunningSumRows prepare_heading_pass(const std::int32_t* heading, std::int64_t n);
void running_sums_filled();

// Sizes the kept rows (the row's copy and the running sums) for rows of n
// points and first-writes their pages on a thread of its own; the functions
// above wait for it before they use the rows. What they return is unchanged
// (the rows hold no sums until a row is asked for).
void make_heading_rows_ready_beside(std::int64_t n);
// Waits until the rows are ready.
void wait_for_heading_rows_ready();

}  // namespace zark
