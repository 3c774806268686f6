#include "orientation/heading_unit_vectors.h"

#include <algorithm>
#include <numbers>
#include <vector>

#include "orientation/angle_tables.h"

namespace zark {
namespace {

struct Kept {
    std::vector<std::int32_t> heading;
    std::vector<double> cos, sin;
    bool valid = false;
};

Kept& kept() {
    static Kept k;
    return k;
}

}  // namespace

HeadingUnitVectors heading_unit_vectors(const std::int32_t* heading, std::int64_t n) {
    Kept& k = kept();
    const auto un = static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
    const bool same = k.valid && k.heading.size() == un && std::equal(heading, heading + un, k.heading.begin());
    if (!same) {
        k.valid = false;
        k.heading.assign(heading, heading + un);
        k.cos.resize(un);
        k.sin.resize(un);
        // Degrees x 4096 to radians: the division by 4096 is exact, so this
        // is also heading x (pi / (180 x 4096)) to the last bit.
        constexpr double kRad = std::numbers::pi / 180.0;
        sines_and_cosines(heading, n, [](std::int32_t v) { return v / 4096.0 * kRad; }, k.sin.data(), k.cos.data());
        k.valid = true;
    }
    return {k.cos.data(), k.sin.data()};
}

}  // namespace zark
