// Cosine and sine of every smoothed heading of the split, worked out once
// and shared by the passes that read them (the Kalman-filtered heading and
// the heading change points), with their running sums.
#pragma once

#include <cstdint>

namespace zark {

struct HeadingUnitVectors {
    const double* cos;  // cos(heading[i] / 4096 degrees)
    const double* sin;  // sin(heading[i] / 4096 degrees)
};

// The unit vectors of heading[0, n) (degrees x 4096). They are kept with a
// copy of the row they came from and computed again only when a row with
// other values (or another length) is asked for, so every caller gets the
// vectors of exactly the row it passes. The pointers stay valid until the
// next call. One thread at a time (the user-interface thread, or a pass it
// runs beside itself and waits for).
HeadingUnitVectors heading_unit_vectors(const std::int32_t* heading, std::int64_t n);

// Running sums of the unit vectors: cos[i] = u.cos[0] + ... + u.cos[i - 1]
// added one after the other from 0 (cos[0] = 0), the same for sin; n + 1
// values each.
struct HeadingRunningSums {
    const double* cos;
    const double* sin;
};

// The running sums of heading[0, n)'s unit vectors: kept with the unit
// vectors and computed along the row only when they were not yet filled for
// this row. Same thread rule and lifetime as heading_unit_vectors.
HeadingRunningSums heading_running_sums(const std::int32_t* heading, std::int64_t n);

// For a pass that goes along the row anyway (the Kalman filter): the rows
// (n + 1 values each) to fill with the running sums of the unit vectors
// last returned by heading_unit_vectors, exactly as heading_running_sums
// adds them; running_sums_filled() then keeps them for that row.
struct HeadingRunningSumRows {
    double* cos;
    double* sin;
};
HeadingRunningSumRows running_sum_rows_to_fill();
void running_sums_filled();

// For the caller of such a pass on a thread of its own: works out the unit
// vectors of heading[0, n) and sizes the running-sum rows here, over point
// blocks on the pool, so that the pass finds them ready and takes no fresh
// page faults along the row; returns the unit vectors (as
// heading_unit_vectors). Same thread rule as heading_unit_vectors.
HeadingUnitVectors prepare_heading_pass(const std::int32_t* heading, std::int64_t n);

// Sizes the kept rows (the row's copy, the unit vectors and their running
// sums) for rows of n points and first-writes their pages on a thread of its
// own; the functions above wait for it before they use the rows. What they
// return is unchanged (the rows hold no vectors until a row is asked for).
void make_heading_rows_ready_beside(std::int64_t n);
// Waits until the rows are ready.
void wait_for_heading_rows_ready();

}  // namespace zark
