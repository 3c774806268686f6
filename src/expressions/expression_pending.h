// Parts of the behaviour expression builder that are not built yet: each is a
// named no-op until the builder itself lands.
#pragma once

#include <cstdint>
#include <vector>

namespace zark {

// Value of a compound term (white-line value, FFT, smoothing, variance) at a
// data point: NaN until those terms are built, so a condition using one never
// holds.
double compound_term_value_pending(int code, const std::vector<double>& params, std::int64_t point);
// The differential channels the builder recomputes before a search.

}  // namespace zark
