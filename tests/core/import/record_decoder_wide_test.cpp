// The factor that stands for a magnetometer division in the wide record
// decode: found for the loggers' divisors (so their magnetometer takes the
// wide decode), refused where a product would not give every value.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/fixed_point.h"
#include "import/record_decoder_wide.h"

namespace zark {
namespace {

std::vector<std::int32_t> division_table(double divisor) {
    std::vector<std::int32_t> t(65536);
    for (int w = -32768; w <= 32767; ++w) t[static_cast<std::size_t>(w + 32768)] = to_channel(w / divisor * 4096.0);
    return t;
}

TEST(WideRecordDecode, AFactorStandsForEachLoggerDivisor) {
    for (double divisor : {1370.0, 1100.0, 980.0}) {
        SCOPED_TRACE(divisor);
        const auto table = division_table(divisor);
        const double k = factor_for_divisor(divisor);
        ASSERT_NE(k, 0.0);
        // Words whose quotient is whole (multiples of the divisor's odd
        // part) and their neighbours, where a product rounded low would
        // truncate to the number below.
        for (int w : {-32768, -27400, -685, -245, -137, -1, 0, 1, 137, 245, 275, 685, 686, 27400, 32767}) {
            SCOPED_TRACE(w);
            EXPECT_EQ(static_cast<std::int32_t>(w * k), table[static_cast<std::size_t>(w + 32768)]);
        }
    }
}

// Values beyond the 32-bit range (held at its ends) no product gives.
TEST(WideRecordDecode, NoFactorWhereTheValuesLeaveThe32BitRange) {
    EXPECT_EQ(factor_for_divisor(0.01), 0.0);
    EXPECT_EQ(factor_for_divisor(0.0), 0.0);
}

}  // namespace
}  // namespace zark
