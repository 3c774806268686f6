#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../channels/channel_fixture.h"
#include "channels/cumulative_heading.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "orientation/heading.h"
#include "orientation/state.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

TEST(CumulativeHeading, SectorOfAHeading) {
    struct Case {
        double heading;
        int sector;
    };
    const Case cases[] = {{0, 0},     {4.99, 0},  {5, 1},     {357.4, 71}, {359.99, 71},
                          {360, 0},   {365, 1},   {-5, 71},   {720, 0},    {180, 36}};
    for (const auto& c : cases) EXPECT_EQ(provide_current_sector(c.heading), c.sector) << c.heading;
}

// Channel 71 over the white-line interval for a heading sequence in degrees.
std::vector<std::int32_t> cumulative(const std::vector<double>& headings) {
    load_empty_split(static_cast<std::int64_t>(headings.size()));
    for (std::size_t i = 0; i < headings.size(); ++i)
        graph_data.set(ch::heading, static_cast<std::int64_t>(i), static_cast<std::int32_t>(headings[i] * 4096));
    values_slider_value = static_cast<std::int64_t>(headings.size()) - 1;  // reversed lines are swapped
    values2_slider_value = 0;
    calculate_cumulative_heading_percentage();
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < headings.size(); ++i) out.push_back(graph_data.at(ch::cumulative_heading, static_cast<std::int64_t>(i)));
    return out;
}

std::int32_t percent_of(int sectors) { return static_cast<std::int32_t>(sectors / 72.0 * 100.0 * 4096.0); }

TEST(CumulativeHeading, SweepsTheShorterWay) {
    // 355 to 5 crosses north: sectors 71, 0 and 1.
    EXPECT_EQ(cumulative({355, 5}), (std::vector<std::int32_t>{percent_of(1), percent_of(3)}));
    EXPECT_EQ(percent_of(3), 17066);
    // And back the other way.
    EXPECT_EQ(cumulative({5, 355}).back(), percent_of(3));
    // 10 to 190 (36 sectors apart) goes forward through 2 .. 38: 37 sectors.
    EXPECT_EQ(cumulative({10, 190}).back(), percent_of(37));
    // A heading of exactly 360 is sector 0, not a 73rd sector.
    EXPECT_EQ(cumulative({360, 0}).back(), percent_of(1));
}

TEST(CumulativeHeading, FullCircleRestartsFromTheCurrentSector) {
    std::vector<double> h;
    for (int i = 0; i <= 72; ++i) h.push_back(i * 5.0 + 1);  // 1, 6, ..., 356, 361
    h.push_back(367);
    h.push_back(372);
    const auto c = cumulative(h);
    EXPECT_EQ(c[70], percent_of(71));
    EXPECT_EQ(c[71], 409600);  // all 72 sectors at 356
    // The next point starts again: its sweep from sector 71 to 0 (361 degrees) counts.
    EXPECT_EQ(c[72], percent_of(2));
    EXPECT_EQ(c[73], percent_of(3));
    EXPECT_EQ(c[74], percent_of(4));
}

}  // namespace
}  // namespace zark
