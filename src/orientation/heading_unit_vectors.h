// Cosine and sine of every smoothed heading of the split, worked out once
// and shared by the passes that read them (the Kalman-filtered heading and
// the heading change points).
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
// next call. User-interface thread only.
HeadingUnitVectors heading_unit_vectors(const std::int32_t* heading, std::int64_t n);

}  // namespace zark
